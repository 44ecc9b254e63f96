/*
 * Builds a tabbed window of clickable pictures and passes each click on to the matching shape
 * window or designer. The constructor draws the pictures, lays out three tabs and creates the
 * nineteen shape windows, all indexed by shape - 1. A click on a shape goes through imgShapeClick,
 * which centres that window and runs openShapeWindow; the tube and pipe pictures first ask
 * ProfilesNesting. Session and reporter are held by reference, so both must outlive the gallery.
 */
#include "parttools/ShapesGallery.h"

#include "model/NestingSession.h"
#include "parttools/ShapeWindows.h"
#include "platform/MessageReporter.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

namespace {

// Sample values of each shape for its picture.
const std::array<TShapeValues, 19>& PictureValues()
{
    static const std::array<TShapeValues, 19> v{{
        {100}, {100, 50}, {100, 45, 120}, {100, 45, 270, 20, 72, 14, 5}, {120, 70}, {120, 80, 70, 35},
        {120, 80, 40}, {120, 80, 90, 50, 14}, {160, 120, 60, 40, 130, 90, 10, 4, 4, 3, 3}, {120, 30, 40, 70},
        {120, 80, 20, 15}, {120, 90, 25, 40, 30}, {120, 100, 25, 25, 15}, {120, 100, 15, 20, 18},
        {120, 80, 15, 20, 20, 15}, {100, 120, 25, 15, 14, 4}, {100, 120, 25, 20, 12, 3, 26}, {100, 120, 30, 15, 12, 4, 30},
        {40, 110}}};
    return v;
}

// The picture of a shape: its contours, filled with the holes left open, fitted into size.
// Its caption is the tile's text (translated like every caption), under the picture.
QPixmap ShapePicture(int shape, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::white);
    TShapeBuild b = BuildShape(shape, PictureValues()[static_cast<size_t>(shape - 1)], 2.0, nullptr);
    // The limits start inverted so that the first point replaces them. If no contour has a point
    // they stay inverted, the size test below fails and the tile is left white.
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    QPainterPath path;
    // With odd-even filling a contour inside another one becomes a hole whatever direction its
    // points run in.
    path.setFillRule(Qt::OddEvenFill);
    for (const auto& c : b.contours) {
        if (c.empty())
            continue;
        QPolygonF poly;
        for (const TTocka& p : c) {
            // Qt's Y axis points down, so Y is negated here, while minY and maxY keep the part's
            // own sign.
            poly << QPointF(p.X, -p.Y);
            minX = std::min(minX, p.X);
            maxX = std::max(maxX, p.X);
            minY = std::min(minY, p.Y);
            maxY = std::max(maxY, p.Y);
        }
        path.addPolygon(poly);
        path.closeSubpath();
    }
    if (!(maxX > minX) || !(maxY > minY))
        return pm;
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // One scale for both axes keeps the proportions, and the 24 leaves 12 pixels free on either
    // side. A 120 by 80 part in a 160 pixel picture gets 136 / 120 = 1.13 and is drawn about 136
    // by 91.
    const double scale = (size - 24) / std::max(maxX - minX, maxY - minY);
    p.translate(size / 2.0, size / 2.0);
    p.scale(scale, scale);
    // Painter transforms act on the points in reverse order of the calls: centre the part on the
    // origin, scale, then move to the middle of the picture. The Y term is added because the path
    // is flipped: a part from 0 to 80 lies at -80 to 0 and needs +40.
    p.translate(-(minX + maxX) / 2, (minY + maxY) / 2);
    p.setBrush(QColor(0x6E, 0x9E, 0xC8));
    // The painter scales the pen as well, so dividing by scale keeps the outline 1.5 pixels wide.
    p.setPen(QPen(QColor(0x20, 0x40, 0x70), 1.5 / scale));
    p.drawPath(path);
    return pm;
}

// The tube (false) or pipe (true) designer's picture: an unrolled layout behind its section
// (the caption is the tile's text).
QPixmap DesignerPicture(bool pipe, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x40, 0x70), 2));
    p.setBrush(QColor(0xC8, 0xD8, 0xE8));
    p.drawRect(QRectF(size * 0.1, size * 0.5, size * 0.8, size * 0.4));
    p.setBrush(QColor(0x6E, 0x9E, 0xC8));
    if (pipe) {
        p.drawEllipse(QRectF(size * 0.35, size * 0.08, size * 0.3, size * 0.3));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(size * 0.42, size * 0.15, size * 0.16, size * 0.16));
    } else {
        p.drawRoundedRect(QRectF(size * 0.3, size * 0.08, size * 0.4, size * 0.3), 8, 8);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(size * 0.36, size * 0.14, size * 0.28, size * 0.18), 4, 4);
    }
    return pm;
}

// A tile: the picture with its caption under it; `width` leaves room for the longest caption.
QToolButton* Picture(QWidget* parent, const QString& name, const QPixmap& pm, const QString& caption, int width = 200)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setIcon(QIcon(pm));
    b->setIconSize(pm.size());
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFixedSize(width, 200);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Where each shape's picture sits in the grid (row, column).
constexpr std::array<std::array<int, 2>, 19> PicturePlaces{{
    {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 4}, {1, 5}, {2, 0}, {2, 1},
    {2, 2}, {2, 3}, {2, 4}, {2, 5}, {0, 6}, {1, 0}, {1, 1}, {1, 2}, {1, 3}}};

} // namespace

TfrmVLShapes::TfrmVLShapes(TNestingSession& session, TMessageReporter& reporter, const TPartHandOffHooks& hooks,
                           QWidget* parent)
    : QDialog(parent), session_(session), reporter_(reporter)
{
    setObjectName(QStringLiteral("frmVLShapes"));
    setWindowTitle(QStringLiteral("VL Shapes"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setModal(false);
    setFixedSize(1450, 700);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pcVLShapes = new QTabWidget(this);
    pcVLShapes->setObjectName(QStringLiteral("pcVLShapes"));
    pcVLShapes->setStyleSheet(QStringLiteral("QTabBar::tab { height: 40px; }"));
    layout->addWidget(pcVLShapes);

    auto* common = new QWidget;
    common->setObjectName(QStringLiteral("TabSheet1"));
    auto* grid = new QGridLayout(common);
    grid->setObjectName(QStringLiteral("GridPanel1"));
    for (int c = 0; c < 8; ++c)
        grid->setColumnMinimumWidth(c, 170);
    for (int shape = 1; shape <= 19; ++shape) {
        QToolButton* b = Picture(common, QStringLiteral("imgShape%1").arg(shape), ShapePicture(shape, 160),
                                  QStringLiteral("Shape %1").arg(shape));
        const auto& at = PicturePlaces[static_cast<size_t>(shape - 1)];
        grid->addWidget(b, at[0], at[1], Qt::AlignCenter);
        imgShapes[static_cast<size_t>(shape - 1)] = b;
        connect(b, &QToolButton::clicked, this, [this, shape] { imgShapeClick(shape); });
    }
    pcVLShapes->addTab(common, QStringLiteral("Common parts"));

    auto* tubes = new QWidget;
    tubes->setObjectName(QStringLiteral("TabSheet2"));
    auto* gpTubes = new QGridLayout(tubes);
    gpTubes->setObjectName(QStringLiteral("gpTubes"));
    Image21 = Picture(tubes, QStringLiteral("Image21"), DesignerPicture(false, 160),
                      QStringLiteral("Rectangular rounded tube"), 320);
    Image22 = Picture(tubes, QStringLiteral("Image22"), DesignerPicture(true, 160), QStringLiteral("Pipe"), 320);
    gpTubes->addWidget(Image21, 0, 0);
    gpTubes->addWidget(Image22, 0, 1);
    for (int c = 2; c < 4; ++c) {
        auto* empty = new QLabel(tubes);
        empty->setObjectName(QStringLiteral("Image%1").arg(21 + c));
        empty->setFixedSize(200, 200);
        gpTubes->addWidget(empty, 0, c);
    }
    // The empty row 1 and column 4 take up the spare space, which keeps the tiles together at the
    // top left.
    gpTubes->setRowStretch(1, 1);
    gpTubes->setColumnStretch(4, 1);
    connect(Image21, &QToolButton::clicked, this, [this] { Image21Click(); });
    connect(Image22, &QToolButton::clicked, this, [this] { Image22Click(); });
    pcVLShapes->addTab(tubes, QStringLiteral("Tube layouts"));

    auto* rules = new QWidget;
    rules->setObjectName(QStringLiteral("TabSheet3"));
    auto* rulesLayout = new QVBoxLayout(rules);
    for (const char* text :
         {"1) When you choose rectangular layout frame by default, do nesting using AutoNest button (function)",
          "2) When you choose shaped layout frame do nesting using toolbar Move - > Auto adjustment mode (simple). "
          "After that you have to use AutoNest button (function) to perform auto alignment Y on all nested parts."}) {
        auto* l = new QLabel(QString::fromUtf8(text), rules);
        l->setWordWrap(true);
        rulesLayout->addWidget(l);
    }
    rulesLayout->addStretch();
    pcVLShapes->addTab(rules, QStringLiteral("Tube/Pipe layouts nesting rules"));

    // The gallery is the parent, so Qt deletes the windows with it. Each window stores its own
    // copy of hooks but shares the one session.
    for (int shape = 1; shape <= 19; ++shape) {
        auto* f = new TfrmShape(shape, reporter_, this);
        f->session = &session_;
        f->handOffHooks = hooks;
        frmShapes[static_cast<size_t>(shape - 1)] = f;
    }
    // imgShapeClick calls this without a test, so a replacement must never be empty, unlike the
    // two designer functions.
    openShapeWindow = [](TfrmShape& f) { f.exec(); };
}

// Each showing starts on the first tab and recentres the window on its parent, wherever it was
// left before. With a 1450 by 700 window and a parent centred at (960, 540) the corner goes to
// (235, 190).
void TfrmVLShapes::showEvent(QShowEvent* e)
{
    pcVLShapes->setCurrentIndex(0);
    if (parentWidget()) {
        const QRect p = parentWidget()->frameGeometry();
        move(p.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(e);
}

void TfrmVLShapes::imgShapeClick(int shape)
{
    // A number outside 1 to 19 would index past frmShapes, so it is ignored without a message.
    if (shape < 1 || shape > 19)
        return;
    TfrmShape& f = *frmShapes[static_cast<size_t>(shape - 1)];
    // Centred on the main window.
    if (QWidget* main = parentWidget()) {
        const QRect p = main->frameGeometry();
        f.move(p.center() - QPoint(f.width() / 2, f.height() / 2));
    }
    openShapeWindow(f);
}

// Compares a copy of the session's text in upper case, so "Profiles" matches too. It is read at
// every click, so a changed nesting type counts from the next one.
bool TfrmVLShapes::ProfilesNesting() const
{
    std::string t = session_.NESTING_TYPE;
    // The unsigned char parameter matters: std::toupper has undefined behaviour for most negative
    // values, which a plain char can hold.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return t == "PROFILES";
}

// Refuses with a message unless ProfilesNesting holds. While openTubeDesigner is empty an allowed
// click does nothing.
void TfrmVLShapes::Image21Click()
{
    if (!ProfilesNesting()) {
        reporter_.Message(ProfilesNestingNeededText());
        return;
    }
    if (openTubeDesigner)
        openTubeDesigner();
}

// Takes the same steps as Image21Click; a changed condition belongs in both.
void TfrmVLShapes::Image22Click()
{
    if (!ProfilesNesting()) {
        reporter_.Message(ProfilesNestingNeededText());
        return;
    }
    if (openPipeDesigner)
        openPipeDesigner();
}
