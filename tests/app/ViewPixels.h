#pragma once
// Reading what the main window's sheet view shows: pictures grabbed from its framebuffer,
// colour distances in them, the pixel box of a part, and a pass recorded without drawing.
#include "app/MainView.h"
#include "app/NestingTable.h"
#include "geometry/BoundingRect.h"
#include "view/RecordingPainter.h"

#include <QDir>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Saves the picture as a test artefact in $VLT_ARTEFACTS_DIR; nothing when it is not set.
inline void SaveArtefact(const QImage& image, const QString& name)
{
    const QString dir = qEnvironmentVariable("VLT_ARTEFACTS_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name);
}

// The sum of the channel differences between the pixel and (r, g, b).
inline int ColourDistance(QRgb a, int r, int g, int b)
{
    return std::abs(qRed(a) - r) + std::abs(qGreen(a) - g) + std::abs(qBlue(a) - b);
}

// The smallest colour distance to (r, g, b) among the pixels of the rectangle (clipped to
// the picture); a huge number when nothing of it lies on the picture.
inline int BestMatch(const QImage& img, QRect area, int r, int g, int b)
{
    area = area.intersected(img.rect());
    int best = 1 << 30;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::min(best, ColourDistance(img.pixel(x, y), r, g, b));
    return best;
}

// What one pass of the sheet view would draw now.
inline TRecordingPainter RecordedPass(TfrmNestingTable& w)
{
    TRecordingPainter rec;
    w.View()->paintPass(rec, nullptr);
    return rec;
}

// The view pixels that the bounding box of part p's outer contour covers.
inline QRect ProjectedBox(TfrmNestingTable& w, int p)
{
    const TRectPoints r = BoundingRectOfContour(*w.partsContoursList[static_cast<size_t>(p)][0]);
    const TZoomController& z = w.View()->ZoomController();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    z.SceneToWindow(r.BottomLeft.X, -r.BottomLeft.Y, x0, y0);
    z.SceneToWindow(r.TopRight.X, -r.TopRight.Y, x1, y1);
    return QRect(QPoint(static_cast<int>(std::floor(std::min(x0, x1))), static_cast<int>(std::floor(std::min(y0, y1)))),
                 QPoint(static_cast<int>(std::ceil(std::max(x0, x1))), static_cast<int>(std::ceil(std::max(y0, y1)))));
}
