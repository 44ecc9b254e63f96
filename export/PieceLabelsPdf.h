#pragma once
// The PDF piece labels of a saw and drill job: four lines a label ("Supplier: ",
// "Customer: ", "Order: ", "Profile code: " followed by the label's fields as they stand),
// in one of the three layouts the settings offer. The documents are drawn with QPdfWriter
// at 72 units per inch (one unit is one PDF point), with zero page margins and exact page
// sizes, font "Helvetica"; creator and author "Veltrop", the creation date the present
// local time. A QGuiApplication must exist (fonts); GUI thread only.
//
// Every writer builds the whole document in memory and then writes it with
// WriteExportFile: the file appears complete or not at all. An empty label list gives a
// document of one empty page.
#include "export/LabelData.h"

#include <QByteArray>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A label margin text that is no whole number; what() names the text.
class ELabelMarginError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The left and top margins L and T of the labels, in PDF points in the one-page and the
// landscape layout, in units of the portrait layout's drawing surface there.
struct TLabelMargins {
    int left = 10;
    int top = 10;
};

// The margins from the texts of the left and top margin edits, each trimmed and read as a
// whole number (an optional sign, decimal digits, nothing else; at most a million in size).
// Throws ELabelMarginError.
TLabelMargins LabelMarginsFromText(std::string_view left, std::string_view top);

enum class TLabelLayout {
    OnePage,   // all labels on A4 pages (595 x 842), four columns 150 apart, rows 70 apart
    Landscape, // one label per page of 142 x 85 (50 x 30 mm)
    Portrait,  // one label per page of 85 x 142 (30 x 50 mm), the lines turned by -90 degrees
};

// The line texts of a label, top to bottom.
std::vector<std::string> LabelLines(const TLabelData& label);

// The baselines of the one-page layout, in PDF coordinates (origin at the lower left, y up).
struct TLabelPlacement {
    int page = 0;    // from 0
    double x = 0.0;  // start of line 1's baseline
    double y = 0.0;  // line 1's baseline; line k (from 0) lies 13.2 * k lower
};

// The placements of count labels on the one-page layout: columns at L + 150 c while
// L + c <= 595 - L, rows 70 apart from 842 - T down. A row whose fourth line would come
// within T of the lower edge starts a new page, so no label leaves its page (a page always
// takes at least one row).
std::vector<TLabelPlacement> OnePageLabelPlacements(size_t count, const TLabelMargins& margins);

// The left edges of the four turned lines of a portrait label in drawing-surface units
// (96 a inch, origin at the upper left, y down), first line at the right. They stand at
// round(85 + L - 32.4 k); when a line (its text cell cellHeight wide, lying left of its edge)
// would leave the page (85 points wide), the four move together just far enough to lie on
// it, or, when they are wider than the page, so that the first line is at its right edge.
std::vector<int> PortraitLineEdges(const TLabelMargins& margins, double cellHeight);

// The document of the layout, as the bytes of its file. On the one-label pages every line
// stays on the label whatever the margins: the lines start at the margins, moved back just
// as far as the longest line (and, landscape, the last line) needs to end on the label, and a
// line longer than the label is drawn in a smaller font. Throws std::runtime_error when the
// PDF writer fails.
QByteArray PieceLabelsPdf(TLabelLayout layout, const std::vector<TLabelData>& labels, const TLabelMargins& margins);

// The three writers: the document written to fileName (created or replaced) with
// WriteExportFile. Throw EExportFileError when the file cannot be written, std::runtime_error
// when the PDF writer fails; nothing is written then.
void WritePieceLabelsPdf(const std::vector<TLabelData>& labels, const std::string& fileName,
                         const TLabelMargins& margins);
void WritePieceLabelsPdfLandscape(const std::vector<TLabelData>& labels, const std::string& fileName,
                                  const TLabelMargins& margins);
void WritePieceLabelsPdfPortrait(const std::vector<TLabelData>& labels, const std::string& fileName,
                                 const TLabelMargins& margins);
