/*
 * Draws piece marks as single-line letters, digits, hyphens and points. BuildStrokeFont has to
 * fill the font first: StrokeGlyphTable takes a glyph's key points and adds midpoints up to a set
 * count, and AddStrokeGlyph scales and centres them. AddPieceMarkText then copies one glyph per
 * drawable character into the part, sizes it, moves it to its place on the face and flags it as a
 * marker. The numbering of StrokeGlyphIndex ties the tables, the font and the text loop together,
 * so a change of order has to be made in all of them.
 */
#include "import/StrokeFont.h"

#include "import/ImportGeometry.h"
#include "import/Nc1Contours.h"
#include "geometry/PointList.h"

#include <cmath>

namespace vltp {

namespace {

using TPts = std::vector<TTocka>;

// Points of an elliptic arc from a0 to a1 degrees (either direction) in steps; with
// skipFirst the start point is left out (it continues a polyline already there).
TPts Arc(double cx, double cy, double rx, double ry, double a0, double a1, int steps, bool skipFirst = false)
{
    // The steps are segments: 4 of them give 5 points, or 4 points with skipFirst.
    TPts out;
    for (int k = skipFirst ? 1 : 0; k <= steps; ++k) {
        const double a = (a0 + (a1 - a0) * k / steps) * kDegToRadFactor;
        out.push_back({std::round((cx + rx * std::cos(a)) * 1000.0) / 1000.0,
                       std::round((cy + ry * std::sin(a)) * 1000.0) / 1000.0});
    }
    return out;
}

// Shared end points are not removed, so an arc that continues from the last point of the piece
// before it needs skipFirst.
TPts Join(std::initializer_list<TPts> parts)
{
    TPts out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Adds midpoints on the longest segments until the polyline has count points; the shape
// stays the same.
TPts Densified(TPts pts, size_t count)
{
    // A polyline that already has count points or more comes back unchanged; points are never
    // taken away.
    while (pts.size() >= 2 && pts.size() < count) {
        size_t best = 0;
        double bestLen = -1.0;
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            const double l = std::hypot(pts[i + 1].X - pts[i].X, pts[i + 1].Y - pts[i].Y);
            // The small margin lets the first of several equally long segments win, so rounding
            // noise does not decide where the midpoint goes.
            if (l > bestLen + 1e-9) {
                bestLen = l;
                best = i;
            }
        }
        const TTocka m{(pts[best].X + pts[best + 1].X) / 2.0, (pts[best].Y + pts[best + 1].Y) / 2.0};
        pts.insert(pts.begin() + static_cast<long>(best) + 1, m);
    }
    return pts;
}

// The glyph's point count, index order "A" to ".".
constexpr int kCounts[38] = {5, 16, 13, 10, 7, 5, 15, 6, 6, 9, 6, 3, 5, 4, 25, 9, 26, 11, 16,
                             4, 9, 3, 5, 5, 5, 4, 26, 4, 17, 20, 6, 18, 30, 3, 39, 30, 4, 5};

// The long ellipse ends at (2.2, 0), exactly where the full turn of the lower bowl begins, so
// skipFirst drops the repeated point. The result has 7 + 12 = 19 points.
TPts Six()
{
    return Join({Arc(2.2, 3.6, 2.2, 3.6, 60, 270, 6), Arc(2.2, 2.2, 2.2, 2.2, 270, 630, 12, true)});
}

// Key points by StrokeGlyphIndex number, with the baseline at y = 0. A glyph is one unbroken line,
// so strokes are retraced where the line has to go back: case 4, the E, runs out to (3, 3.6) and
// returns to the stem before going down.
TPts KeyPoints(int index)
{
    switch (index) {
    case 0: return {{0, 0}, {2.2, 7.2}, {4.4, 0}, {3.483, 3}, {0.917, 3}};
    case 1: return Join({{{0, 0}, {0, 7.2}, {2.8, 7.2}}, Arc(2.8, 5.4, 1.6, 1.8, 90, -90, 4, true),
                         {{0, 3.6}, {2.8, 3.6}}, Arc(2.8, 1.8, 1.6, 1.8, 90, -90, 4, true), {{0, 0}}});
    case 2: return Arc(2.4, 3.6, 2.2, 3.6, 45, 315, 12);
    // This gives 3 + 4 + 1 = 8 points where kCounts asks for 10, so Densified adds two midpoints,
    // both on the 7.2 long stem.
    case 3: return Join({{{0, 0}, {0, 7.2}, {2, 7.2}}, Arc(2, 3.6, 2.4, 3.6, 90, -90, 4, true), {{0, 0}}});
    case 4: return {{4.4, 7.2}, {0, 7.2}, {0, 3.6}, {3, 3.6}, {0, 3.6}, {0, 0}, {4.4, 0}};
    case 5: return {{3, 3.6}, {0, 3.6}, {0, 0}, {0, 7.2}, {4.4, 7.2}};
    case 6: return Join({Arc(2.2, 3.6, 2.2, 3.6, 45, 360, 10), {{2.4, 3.6}}});
    case 7: return {{0, 0}, {0, 7.2}, {0, 3.6}, {4.4, 3.6}, {4.4, 7.2}, {4.4, 0}};
    case 8: return {{0.8, 7.2}, {3.6, 7.2}, {2.2, 7.2}, {2.2, 0}, {0.8, 0}, {3.6, 0}};
    case 9: return Join({{{1.2, 7.2}, {4.4, 7.2}, {3.2, 7.2}, {3.2, 1.6}}, Arc(1.8, 1.6, 1.4, 1.6, 0, -180, 4, true)});
    case 10: return {{0, 7.2}, {0, 0}, {0, 2.4}, {4.4, 7.2}, {1.6, 4.1}, {4.4, 0}};
    case 11: return {{0, 7.2}, {0, 0}, {4.4, 0}};
    case 12: return {{0, 0}, {0, 7.2}, {2.2, 2.4}, {4.4, 7.2}, {4.4, 0}};
    case 13: return {{0, 0}, {0, 7.2}, {4.4, 0}, {4.4, 7.2}};
    case 14: return Arc(2.2, 3.6, 2.2, 3.6, 90, 450, 24);
    case 15: return Join({{{0, 0}, {0, 7.2}, {2.6, 7.2}}, Arc(2.6, 5.4, 1.8, 1.8, 90, -90, 4, true), {{0, 3.6}}});
    case 16: return Join({Arc(2.2, 3.6, 2.2, 3.6, -45, 315, 24), {{4.4, 0}}});
    case 17: return Join({{{0, 0}, {0, 7.2}, {2.6, 7.2}}, Arc(2.6, 5.4, 1.8, 1.8, 90, -90, 4, true),
                          {{0, 3.6}, {2.2, 3.6}, {4.4, 0}}});
    case 18: return Join({Arc(2.2, 5.4, 2.2, 1.8, 30, 270, 6), Arc(2.2, 1.8, 2.2, 1.8, 90, -150, 6, true)});
    case 19: return {{0, 7.2}, {4.4, 7.2}, {2.2, 7.2}, {2.2, 0}};
    case 20: return Join({{{0, 7.2}}, Arc(2.2, 2.2, 2.2, 2.2, 180, 360, 4), {{4.4, 7.2}}});
    case 21: return {{0, 7.2}, {2.2, 0}, {4.4, 7.2}};
    case 22: return {{0, 7.2}, {1.1, 0}, {2.2, 5}, {3.3, 0}, {4.4, 7.2}};
    case 23: return {{0, 0}, {4.4, 7.2}, {2.2, 3.6}, {0, 7.2}, {4.4, 0}};
    case 24: return {{0, 7.2}, {2.2, 3.6}, {4.4, 7.2}, {2.2, 3.6}, {2.2, 0}};
    case 25: return {{0, 7.2}, {4.4, 7.2}, {0, 0}, {4.4, 0}};
    case 26: return Arc(2.2, 3.6, 2.2, 3.6, 90, 450, 24);
    case 27: return {{0, 5.667}, {0.787, 6.213}, {1.333, 7}, {1.333, 0}};
    case 28: return Join({Arc(2.2, 5.0, 2.2, 2.2, 150, -40, 6), {{0, 0}, {4.4, 0}}});
    case 29: return Join({Arc(2.2, 5.4, 2.2, 1.8, 150, -90, 6), Arc(2.2, 1.8, 2.2, 1.8, 90, -150, 6, true)});
    case 30: return {{3.3, 0}, {3.3, 7.2}, {0, 2.2}, {4.4, 2.2}};
    case 31: return Join({{{4.0, 7.2}, {0.5, 7.2}, {0.3, 4.1}}, Arc(2.2, 2.3, 2.2, 2.3, 110, -150, 8, true)});
    case 32: return Six();
    case 33: return {{0, 7.2}, {4.4, 7.2}, {1.5, 0}};
    case 34: return Join({Arc(2.2, 5.5, 1.9, 1.7, 270, 630, 12), Arc(2.2, 1.9, 2.2, 1.9, 90, 450, 12, true)});
    case 35: {
        // The 9 is the 6 turned by half a turn about the middle of the 4.4 by 7.2 cell: (2.2, 0)
        // becomes (2.2, 7.2).
        TPts p = Six();
        for (auto& q : p)
            q = {std::round((4.4 - q.X) * 1000.0) / 1000.0, std::round((7.2 - q.Y) * 1000.0) / 1000.0};
        return p;
    }
    // The hyphen lies on the baseline here; AddPieceMarkText lifts it.
    case 36: return {{0, 0}, {1.467, 0}, {2.933, 0}, {4.4, 0}};
    case 37: return {{0, 0}, {0.6, 0}, {0.6, 0.6}, {0, 0.6}, {0, 0}};
    default: return {};
    }
}

} // namespace

std::vector<TTocka> StrokeGlyphTable(int index)
{
    if (index < 0 || index >= 38)
        return {};
    return Densified(KeyPoints(index), static_cast<size_t>(kCounts[index]));
}

int StrokeGlyphIndex(char ch)
{
    if (ch >= 'a' && ch <= 'z')
        ch = static_cast<char>(ch - 'a' + 'A');
    if (ch >= 'A' && ch <= 'Z')
        return ch - 'A';
    if (ch >= '0' && ch <= '9')
        return 26 + (ch - '0');
    if (ch == '-')
        return 36;
    if (ch == '.')
        return 37;
    if (ch == ' ')
        return 38;
    return -1;
}

void AddStrokeGlyph(TStrokeFont& font, int index, const std::vector<TTocka>& table, double scale)
{
    if (index < 0 || static_cast<size_t>(index) >= font.size() || table.size() < 2)
        return;
    double minX = table.front().X, maxX = table.front().X;
    for (const auto& p : table) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
    }
    const double offset = (40.0 - (maxX - minX) * scale) / 2.0 - minX * scale;
    TContour& glyph = font[static_cast<size_t>(index)];
    glyph.Clear();
    for (const auto& p : table)
        glyph.Add(p.X * scale + offset, p.Y * scale);
}

void BuildStrokeFont(TStrokeFont& font)
{
    font.clear();
    font.resize(kStrokeGlyphCount);
    // Index 38, the space, gets no outline here; AddPieceMarkText takes an empty glyph as a gap.
    for (int i = 0; i < 38; ++i)
        AddStrokeGlyph(font, i, StrokeGlyphTable(i), kStrokeFontScale);
}

void AddPieceMarkText(TImportStore& store, const TStrokeFont& font, const TRectPoints& face, int part,
                      int& contourIndex, const std::string& text, double sizeFactor, double& xAdjust, bool mirror)
{
    // The destructor zeroes the caller's xAdjust on every way out, the early returns included. The
    // shift therefore serves one call and has to be set again for the next.
    struct TReset {
        double& v;
        ~TReset() { v = 0.0; }
    } reset{xAdjust};

    auto& parts = store.parts;
    const int limit = std::min(static_cast<int>(parts.size()), MAX_PARTS);
    // The trimmed bounds only tell whether the text is blank. The width and the loop below use the
    // whole text, outer spaces included.
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32)
        --e;
    const double W = face.TopRight.X - face.BottomLeft.X;
    const double H = face.TopRight.Y - face.BottomLeft.Y;
    // The negated comparisons also turn away NaN sizes.
    if (part < 0 || part >= limit || b == e || !(sizeFactor > 0.0) || !(W > 0.0) || !(H > 0.0) ||
        !std::isfinite(W) || !std::isfinite(H))
        return;

    const TTocka C{face.BottomLeft.X + W / 2.0, face.BottomLeft.Y + H / 2.0};
    double F = sizeFactor;
    double h = 0.0, K = 0.0, M = 0.0, X0 = 0.0;
    auto layout = [&]() {
        // h is the advance of one character, K the nominal width of the text and M the unit for
        // lifting. F = 0.5 with 6 characters gives h = 25, K = 150 and M = 10, so the text starts
        // 75 left of the middle, less xAdjust.
        h = 50.0 * F;
        K = static_cast<double>(text.size()) * h;
        M = h / 2.5;
        X0 = C.X - K / 2.0 - xAdjust;
    };
    layout();
    // Text wider than the face is shrunk until K is W / 1.1. With W = 100 and K = 150, F goes from
    // 0.5 to about 0.303 and K to about 90.9. Only the width is fitted, and h, K, M and X0 have to
    // be worked out again from the new F.
    if (K > W) {
        F = F * (W / K) / 1.1;
        if (!(F > 0.0))
            return;
        layout();
    }
    double A = 0.0;
    auto& contours = parts[static_cast<size_t>(part)];
    for (char raw : text) {
        const int g = StrokeGlyphIndex(raw);
        // Characters without a glyph are skipped and take no room, although K counted them.
        if (g < 0 || static_cast<size_t>(g) >= font.size())
            continue;
        // Going back from the index to a character folds lower case, so an x gets the same special
        // treatment as an X.
        const char ch = static_cast<char>(g < 26 ? 'A' + g : (g < 36 ? '0' + (g - 26) : (g == 36 ? '-' : (g == 37 ? '.' : ' '))));
        const TContour& glyph = font[static_cast<size_t>(g)];
        // An empty glyph adds no contour and moves on by half a character.
        if (glyph.Empty()) {
            A += h - 0.5 * h;
            continue;
        }
        const int ci = static_cast<int>(contours.size());
        if (ci >= MAX_CONTOURS)
            break; // the part keeps at most 201 contours
        contours.push_back(NewContour());
        CopyPointList(*contours.back(), &glyph);
        // X is drawn 0.1 smaller in factor and set 0.3 h further along, which also pushes the
        // characters after it. At F = 0.5 that means factor 0.4 and 7.5 extra.
        if (ch == 'X') {
            A += 0.3 * h;
            ScaleContourAboutCentre(parts, part, ci, F - 0.1);
        } else {
            ScaleContourAboutCentre(parts, part, ci, F);
        }
        TContour& c = *contours.back();
        // The empty contour is taken out again so that the next glyph reuses its index.
        if (c.Empty()) {
            contours.pop_back();
            continue;
        }
        // Measured after scaling, because the move below starts from the bottom middle of the
        // glyph at its final size.
        double minX = c.First().X, maxX = minX, minY = c.First().Y;
        for (const auto& p : c) {
            minX = std::min(minX, p.X);
            maxX = std::max(maxX, p.X);
            minY = std::min(minY, p.Y);
        }
        // Glyphs stand with their lowest point on the face's centre height; X is raised by M / 2
        // and the hyphen by M, which is 5 and 10 at F = 0.5.
        const double lift = ch == 'X' ? M / 2.0 : (ch == '-' ? M : 0.0);
        const double toX = X0 + A + h / 2.0 - (ch == '.' ? 5.0 : 0.0);
        TranslateContour(parts, part, ci, minX + (maxX - minX) / 2.0, minY, toX, C.Y + lift, mirror);
        const auto row = static_cast<size_t>(part);
        // The flag uses the same part and contour index as the contour just added, so the two must
        // stay in step. contourIndex ends one past the last glyph drawn and keeps its old value
        // when none was.
        store.RoleRows(TRole::Markers, row + 1)[row][static_cast<size_t>(ci)] = true;
        contourIndex = ci + 1;
        // A point takes only 0.3 h, so the next character moves up close to it.
        A += h - (ch == '.' ? 0.7 * h : 0.0);
    }
}

} // namespace vltp
