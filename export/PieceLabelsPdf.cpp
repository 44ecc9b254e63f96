#include "export/PieceLabelsPdf.h"

#include "export/ProgramText.h"
#include "platform/ExportFile.h"
#include "platform/PlainText.h"

#include <QBuffer>
#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr const char* kLabelDocumentAuthor = "Veltrop";
constexpr const char* kLabelDocumentCreator = "Veltrop";
constexpr int kLabelPdfResolution = 72; // one painter unit is one PDF point

// The one-page layout: A4 in points, the column and row steps.
constexpr double kLabelA4Width = 595.0;
constexpr double kLabelA4Height = 842.0;
constexpr double kLabelColumnStep = 150.0;
constexpr double kLabelRowStep = 70.0;
// The labels' font size and line step in the one-page and landscape layouts.
constexpr double kLabelFontSize = 11.0;
constexpr double kLabelLineStep = 13.2; // 11 x 1.2
constexpr int kLabelLines = 4;

// The 50 x 30 mm label: its sides in points, and its page, the sides rounded.
constexpr double kLabelLong = 141.7325;
constexpr double kLabelShort = 85.0395;
constexpr double kLabelPageLong = 142.0;
constexpr double kLabelPageShort = 85.0;

// The portrait layout's drawing surface: 96 units an inch, origin at the upper left, y down;
// its lines stand 18 x 1.8 apart, in the surface's own font (8 points at 96 units an inch).
constexpr double kLabelSurfaceUnitsPerInch = 96.0;
constexpr double kLabelSurfaceScale = 72.0 / kLabelSurfaceUnitsPerInch; // points a surface unit
constexpr double kLabelPortraitLineStep = 18.0 * 1.8;
constexpr int kLabelSurfaceFontPixels = 11;

QString TurnedLabelText(const std::string& utf8) { return QString::fromStdString(utf8); }

// The one-page and landscape layouts show the text as Windows-1252 can.
QString AnsiLabelText(const std::string& utf8) { return QString::fromStdString(Cp1252Shown(utf8)); }

QFont LabelPdfFont()
{
    QFont font(QStringLiteral("Helvetica"));
    font.setStyleHint(QFont::Helvetica, QFont::PreferOutline);
    font.setPointSizeF(kLabelFontSize);
    return font;
}

QFont LabelSurfaceFont()
{
    QFont font(QStringLiteral("Helvetica"));
    font.setStyleHint(QFont::Helvetica, QFont::PreferOutline);
    font.setPixelSize(kLabelSurfaceFontPixels);
    return font;
}

// The XMP packet of the document: author, creator tool and the dates (QPdfWriter has no
// author of its own).
QByteArray LabelXmpMetadata(const QDateTime& now)
{
    const QByteArray when = now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate).toUtf8();
    QByteArray xmp;
    xmp += "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
           "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
           " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
           "   <dc:creator><rdf:Seq><rdf:li>";
    xmp += kLabelDocumentAuthor;
    xmp += "</rdf:li></rdf:Seq></dc:creator>\n   <xmp:CreatorTool>";
    xmp += kLabelDocumentCreator;
    xmp += "</xmp:CreatorTool>\n   <xmp:CreateDate>" + when + "</xmp:CreateDate>\n   <xmp:ModifyDate>" + when +
           "</xmp:ModifyDate>\n   <xmp:MetadataDate>" + when +
           "</xmp:MetadataDate>\n  </rdf:Description>\n </rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
    return xmp;
}

// A page layout of exactly width x height points without margins.
QPageLayout ExactLabelPage(double width, double height)
{
    const QPageSize size(QSizeF(std::min(width, height), std::max(width, height)), QPageSize::Point, QString(),
                         QPageSize::ExactMatch);
    return QPageLayout(size, width > height ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Point);
}

// The document being drawn: a PDF writer into a buffer, its pages, and the painter on it.
class TLabelDocument {
public:
    TLabelDocument(double width, double height) : writer_(&buffer_), height_(height)
    {
        if (!buffer_.open(QIODevice::WriteOnly))
            throw std::runtime_error("the PDF document cannot be started");
        writer_.setResolution(kLabelPdfResolution);
        writer_.setCreator(QString::fromLatin1(kLabelDocumentCreator));
        writer_.setDocumentXmpMetadata(LabelXmpMetadata(QDateTime::currentDateTime()));
        if (!writer_.setPageLayout(ExactLabelPage(width, height)))
            throw std::runtime_error("the PDF writer refused the page size");
        if (!painter_.begin(&writer_))
            throw std::runtime_error("the PDF document cannot be started");
    }
    QPainter& Painter() { return painter_; }
    void NewPage()
    {
        if (!writer_.newPage())
            throw std::runtime_error("the PDF writer cannot add a page");
    }
    // The text with its baseline starting at (x, y) of PDF coordinates (y up).
    void DrawAt(double x, double y, const QString& text) { painter_.drawText(QPointF(x, height_ - y), text); }
    QByteArray Finish()
    {
        if (!painter_.end())
            throw std::runtime_error("the PDF document cannot be finished");
        if (buffer_.data().isEmpty())
            throw std::runtime_error("the PDF writer wrote nothing");
        return buffer_.data();
    }

private:
    QBuffer buffer_;
    QPdfWriter writer_;
    QPainter painter_;
    double height_;
};

void DrawLabelLines(TLabelDocument& doc, double x, double y, const TLabelData& label)
{
    const std::vector<std::string> lines = LabelLines(label);
    for (int k = 0; k < kLabelLines; ++k)
        doc.DrawAt(x, y - kLabelLineStep * k, AnsiLabelText(lines[static_cast<size_t>(k)]));
}

// The widest of the lines in font.
double WidestLabelLine(const QFont& font, const QStringList& lines)
{
    const QFontMetricsF metrics(font);
    double widest = 0.0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// font, made smaller when the widest line would not fit in room (never larger).
QFont LabelFontFitting(QFont font, const QStringList& lines, double room)
{
    const double widest = WidestLabelLine(font, lines);
    if (widest > room && widest > 0.0 && room > 0.0) {
        if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, static_cast<int>(std::floor(font.pixelSize() * room / widest))));
        else
            font.setPointSizeF(font.pointSizeF() * room / widest);
    }
    return font;
}

// Where a run of length `run` starts in [0, room]: at `wanted`, moved back just as far as
// the run needs to end inside.
double LabelRunStart(double wanted, double run, double room)
{
    return std::max(0.0, std::min(wanted, room - run));
}

QByteArray OnePageLabelsPdf(const std::vector<TLabelData>& labels, const TLabelMargins& margins)
{
    TLabelDocument doc(kLabelA4Width, kLabelA4Height);
    doc.Painter().setFont(LabelPdfFont());
    const std::vector<TLabelPlacement> places = OnePageLabelPlacements(labels.size(), margins);
    int page = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        for (; page < places[i].page; ++page)
            doc.NewPage();
        DrawLabelLines(doc, places[i].x, places[i].y, labels[i]);
    }
    return doc.Finish();
}

QByteArray LandscapeLabelsPdf(const std::vector<TLabelData>& labels, const TLabelMargins& margins)
{
    TLabelDocument doc(kLabelPageLong, kLabelPageShort);
    for (size_t i = 0; i < labels.size(); ++i) {
        if (i > 0)
            doc.NewPage();
        // Every line stays on the label: a line too long for it gets a smaller font, and the
        // margins give way where the lines would run past the label's edges.
        QStringList lines;
        for (const std::string& line : LabelLines(labels[i]))
            lines << AnsiLabelText(line);
        const QFont font = LabelFontFitting(LabelPdfFont(), lines, kLabelPageLong - 2.0);
        doc.Painter().setFont(font);
        const QFontMetricsF metrics(font);
        const double x = LabelRunStart(margins.left, WidestLabelLine(font, lines) + 1.0, kLabelPageLong);
        // The first baseline the top margin below the label's unrounded upper edge, raised
        // as far as the last line's descent needs to stay on the label.
        const double below = kLabelLineStep * (kLabelLines - 1) + metrics.descent() + 1.0;
        const double y = kLabelShort - LabelRunStart(margins.top, below, kLabelPageShort);
        for (int k = 0; k < kLabelLines; ++k)
            doc.DrawAt(x, y - kLabelLineStep * k, lines[k]);
    }
    return doc.Finish();
}

QByteArray PortraitLabelsPdf(const std::vector<TLabelData>& labels, const TLabelMargins& margins)
{
    TLabelDocument doc(kLabelPageShort, kLabelPageLong);
    QPainter& painter = doc.Painter();
    const QFont surfaceFont = LabelSurfaceFont();
    const QFontMetricsF surfaceMetrics(surfaceFont);
    const std::vector<int> edges = PortraitLineEdges(margins, surfaceMetrics.ascent() + surfaceMetrics.descent());
    const int top = static_cast<int>(std::lround(kLabelLong - margins.top));
    // The page's long side in surface units: the room of a turned line.
    const double room = kLabelPageLong / kLabelSurfaceScale;
    for (size_t i = 0; i < labels.size(); ++i) {
        if (i > 0)
            doc.NewPage();
        // Each line runs down the page from `top`, moved up as far as the longest line needs
        // to end on the label; a line longer than the label gets a smaller font.
        QStringList lines;
        for (const std::string& line : LabelLines(labels[i]))
            lines << TurnedLabelText(line);
        const QFont font = LabelFontFitting(surfaceFont, lines, room - 4.0);
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        const double start = LabelRunStart(top, WidestLabelLine(font, lines) + 2.0, room);
        for (int k = 0; k < kLabelLines; ++k) {
            // The cell's top edge at the line's edge, the text running down the page.
            painter.save();
            painter.scale(kLabelSurfaceScale, kLabelSurfaceScale);
            painter.translate(edges[static_cast<size_t>(k)], start);
            painter.rotate(90.0);
            painter.drawText(QPointF(0.0, metrics.ascent()), lines[k]);
            painter.restore();
        }
    }
    return doc.Finish();
}

} // namespace

TLabelMargins LabelMarginsFromText(std::string_view left, std::string_view top)
{
    auto read = [](std::string_view text) {
        const std::string_view t = TrimSpaces(text);
        std::string_view digits = t;
        bool negative = false;
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
            negative = digits.front() == '-';
            digits.remove_prefix(1);
        }
        unsigned value = 0;
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size() || value > 1000000u)
            throw ELabelMarginError("'" + std::string(t) + "' is not a valid integer value");
        return negative ? -static_cast<int>(value) : static_cast<int>(value);
    };
    TLabelMargins m;
    m.left = read(left);
    m.top = read(top);
    return m;
}

std::vector<std::string> LabelLines(const TLabelData& label)
{
    return {"Supplier: " + label.supplier, "Customer: " + label.customer, "Order: " + label.order,
            "Profile code: " + label.profilePieceMarkCode};
}

std::vector<TLabelPlacement> OnePageLabelPlacements(size_t count, const TLabelMargins& margins)
{
    const double L = margins.left, T = margins.top;
    std::vector<TLabelPlacement> places;
    places.reserve(count);
    double c = 0.0, r = 0.0;
    int page = 0;
    bool pageUsed = false;
    for (size_t i = 0; i < count; ++i) {
        bool rowStart = i == 0;
        if (L + c > kLabelA4Width - L) {
            c = 0.0;
            r -= kLabelRowStep;
            rowStart = true;
        }
        double y = kLabelA4Height - T + r;
        if (rowStart && pageUsed && y - kLabelLineStep * (kLabelLines - 1) < T) {
            ++page;
            pageUsed = false;
            c = 0.0;
            r = 0.0;
            y = kLabelA4Height - T;
        }
        places.push_back({page, L + c, y});
        pageUsed = true;
        c += kLabelColumnStep;
    }
    return places;
}

std::vector<int> PortraitLineEdges(const TLabelMargins& margins, double cellHeight)
{
    std::vector<int> edges;
    double x = kLabelPageShort + margins.left;
    for (int k = 0; k < kLabelLines; ++k, x -= kLabelPortraitLineStep)
        edges.push_back(static_cast<int>(std::lround(x)));
    const double pageWidth = kLabelPageShort / kLabelSurfaceScale;
    const double right = edges.front(), left = edges.back() - cellHeight;
    double shift = 0.0;
    if (left < 0.0)
        shift = std::ceil(-left);
    if (right + shift > pageWidth)
        shift = std::floor(pageWidth - right);
    for (int& e : edges)
        e += static_cast<int>(shift);
    return edges;
}

QByteArray PieceLabelsPdf(TLabelLayout layout, const std::vector<TLabelData>& labels, const TLabelMargins& margins)
{
    switch (layout) {
    case TLabelLayout::OnePage: return OnePageLabelsPdf(labels, margins);
    case TLabelLayout::Landscape: return LandscapeLabelsPdf(labels, margins);
    case TLabelLayout::Portrait: break;
    }
    return PortraitLabelsPdf(labels, margins);
}

namespace {

void WriteLabelsFile(TLabelLayout layout, const std::vector<TLabelData>& labels, const std::string& fileName,
                 const TLabelMargins& margins)
{
    const QByteArray pdf = PieceLabelsPdf(layout, labels, margins);
    WriteExportFile(fileName, std::string(pdf.constData(), static_cast<size_t>(pdf.size())));
}

} // namespace

void WritePieceLabelsPdf(const std::vector<TLabelData>& labels, const std::string& fileName,
                         const TLabelMargins& margins)
{
    WriteLabelsFile(TLabelLayout::OnePage, labels, fileName, margins);
}

void WritePieceLabelsPdfLandscape(const std::vector<TLabelData>& labels, const std::string& fileName,
                                  const TLabelMargins& margins)
{
    WriteLabelsFile(TLabelLayout::Landscape, labels, fileName, margins);
}

void WritePieceLabelsPdfPortrait(const std::vector<TLabelData>& labels, const std::string& fileName,
                                 const TLabelMargins& margins)
{
    WriteLabelsFile(TLabelLayout::Portrait, labels, fileName, margins);
}
