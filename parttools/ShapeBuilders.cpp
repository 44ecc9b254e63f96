#include "parttools/ShapeBuilders.h"

#include "geometry/ArcTessellation.h"
#include "geometry/ContourEdgeIndex.h"
#include "geometry/PolygonTests.h"
#include "geometry/Primitives.h"
#include "parts/PartLoading.h"
#include "parttools/PartHandOff.h"
#include "platform/GeneralNumber.h"
#include "platform/InterfaceTexts.h"
#include "platform/MessageReporter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace {

using R = TBoxRule;
constexpr double Pi = std::numbers::pi;

std::vector<TShapeBox> ColumnBoxes()
{
    return {{"edOutterWidth", "Width", nullptr, false, R::Positive},
            {"edOutterHeight", "Height", nullptr, false, R::Positive},
            {"edHolesLeftSideDistance", "Holes left side center distance", nullptr, false, R::Positive},
            {"edHolesTopBottomDistance", "Holes top/bottom center distance", nullptr, false, R::Positive},
            {"edHoleDiameter", "Hole diameter", nullptr, false, R::Positive},
            {"edNumberOfHoles", "Number of holes", nullptr, true, R::Positive}};
}

std::vector<TShapeDefinition> MakeDefinitions()
{
    std::vector<TShapeDefinition> d(ShapeCount);
    const auto def = [&](int n, std::vector<TShapeBox> boxes, int w, int h) {
        d[static_cast<size_t>(n - 1)] = TShapeDefinition{n, std::move(boxes), w, h, n <= 4};
    };
    const TShapeBox width{"edWidth", "Width", nullptr, false, R::Positive};
    const TShapeBox height{"edHeight", "Height", nullptr, false, R::Positive};
    def(1, {{"edDiameter", "Diameter", nullptr, false, R::Positive}}, 244, 152);
    def(2, {{"edOutterDiameter", "Outer diameter", nullptr, false, R::Positive},
            {"edInnerDiameter", "Inner diameter", nullptr, false, R::Positive}}, 276, 227);
    def(3, {{"edOutterRadius", "Outer radius", nullptr, false, R::Positive},
            {"edInnerRadius", "Inner radius", nullptr, false, R::Positive},
            {"edAngle", "Angle", nullptr, false, R::Positive, 360.0}}, 276, 227);
    def(4, {{"edOutterRadius", "Outer radius", nullptr, false, R::Positive},
            {"edInnerRadius", "Inner radius", nullptr, false, R::Positive},
            {"edAngle", "Angle", nullptr, false, R::Positive, 360.0},
            {"edHolesStartAngle", "Holes start angle", nullptr, false, R::Positive},
            {"edHolesCenterRadius", "Holes center radius", nullptr, false, R::Positive},
            {"edHolesDiameter", "Holes diameter", nullptr, false, R::Positive},
            {"edNubmerOfHoles", "Number of holes", nullptr, true, R::Positive}}, 355, 219);
    def(5, {width, height}, 249, 197);
    def(6, {{"edOutterWidth", "Width", "Outer", false, R::Positive},
            {"edOutterHeight", "Height", "Outer", false, R::Positive},
            {"edInnerWidth", "Width", "Inner", false, R::Positive},
            {"edInnerHeight", "Height", "Inner", false, R::Positive}}, 252, 239);
    def(7, {width, height, {"edDiameter", "Diameter", nullptr, false, R::Free}}, 252, 223);
    def(8, {width, height,
            {"edInnerWidth", "Width", "Inner (holes centers)", false, R::Positive},
            {"edInnerHeight", "Height", "Inner (holes centers)", false, R::Positive},
            {"edHoleDiameter", "Hole diameter", nullptr, false, R::Positive}}, 248, 289);
    def(9, {{"edOutterWidth", "Width", "Outer", false, R::Positive},
            {"edOutterHeight", "Height", "Outer", false, R::Positive},
            {"edInnerWidth", "Width", "Inner", false, R::Positive},
            {"edInnerHeight", "Height", "Inner", false, R::Positive},
            {"edHolesWidth", "Width", "Holes frame", false, R::Positive},
            {"edHolesHeight", "Height", "Holes frame", false, R::Positive},
            {"edHoleDiameter", "Hole diameter", nullptr, false, R::Positive},
            {"edTopHolesNumber", "Top", "Number of holes", true, R::NonNegative},
            {"edBottomHolesNumber", "Bottom", "Number of holes", true, R::NonNegative},
            {"edLefttHolesNumber", "Left", "Number of holes", true, R::NonNegative},
            {"edRightHolesNumber", "Right", "Number of holes", true, R::NonNegative}}, 386, 360);
    def(10, {{"edBottomWidth", "Bottom width", nullptr, false, R::Positive},
             {"edBottomHeight", "Bottom height", nullptr, false, R::Positive},
             {"edTopWidth", "Top width", nullptr, false, R::Positive},
             {"edTopHeight", "Top height", nullptr, false, R::Positive}}, 252, 240);
    def(11, {width, height, {"edBottomCut", "Bottom cut", nullptr, false, R::NonNegative},
             {"edTopCut", "Top cut", nullptr, false, R::NonNegative}}, 252, 197);
    def(12, {width, height, {"edBottomRightCut", "Bottom right cut", nullptr, false, R::NonNegative},
             {"edTopLeftCutWidth", "Top left cut - width", nullptr, false, R::NonNegative},
             {"edTopLeftCutHeight", "Top left cut - height", nullptr, false, R::NonNegative}}, 274, 263);
    def(13, {width, height, {"edLeftTopHeight", "Left top distance", nullptr, false, R::NonNegative},
             {"edLeftBottomHeight", "Left bottom distance", nullptr, false, R::NonNegative},
             {"edArcBulge", "Arc bulge", nullptr, false, R::Positive}}, 252, 286);
    def(14, {width, height, {"edBottomCut", "Bottom cut", nullptr, false, R::NonNegative},
             {"edTopCut", "Top cut", nullptr, false, R::NonNegative},
             {"edArcBulge", "Arc bulge", nullptr, false, R::Positive}}, 252, 286);
    def(15, {width, height, {"edTopLeftCut", "Top left cut", nullptr, false, R::NonNegative},
             {"edTopRightCut", "Top right cut", nullptr, false, R::NonNegative},
             {"edBottomLeftCut", "Bottom left cut", nullptr, false, R::NonNegative},
             {"edBottomRightCut", "Bottom right cut", nullptr, false, R::NonNegative}}, 274, 263);
    def(16, ColumnBoxes(), 264, 283);
    auto b17 = ColumnBoxes();
    b17.push_back({"edHoleHeight", "Hole height", nullptr, false, R::Free});
    def(17, b17, 264, 347);
    auto b18 = ColumnBoxes();
    b18.push_back({"edHoleWidth", "Hole width", nullptr, false, R::Free});
    def(18, b18, 264, 347);
    def(19, {{"edHoleDiameter", "Diameter", nullptr, false, R::Positive},
             {"edHoleHeight", "Height", nullptr, false, R::Positive}}, 257, 168);
    return d;
}

// ------------------------------------------------------------------------- the arc sampling

class TSampler {
public:
    TSampler(double distance, TMessageReporter* reporter) : distance_(distance), reporter_(reporter) {}
    // arc (c, r, a, s): the grid points of the circle about (cx, cy) inside [a, a + s].
    TockePatternsLayouts Arc(double cx, double cy, double r, double a, double s)
    {
        TockePatternsLayouts out;
        if (stopped_)
            return out;
        if (!ArcPointsOnGrid(ArcStepCount(SafeRadius(r), distance_), a, s, cx, cy, r, 0.0, out, reporter_))
            stopped_ = true;
        return out;
    }
    TockePatternsLayouts Circle(double cx, double cy, double r) { return Arc(cx, cy, r, 0.0, 360.0); }
    bool Stopped() const { return stopped_; }

private:
    // The generator's own replacement of a radius it cannot take.
    static double SafeRadius(double r) { return std::isfinite(r) && r <= ShapeMaxValue ? r : 1.0; }
    double distance_;
    TMessageReporter* reporter_;
    bool stopped_ = false;
};

TockePatternsLayouts Rectangle(double w, double h)
{
    return {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}, {-w / 2, -h / 2}};
}

void AppendReversed(TockePatternsLayouts& to, const TockePatternsLayouts& from)
{
    to.insert(to.end(), from.rbegin(), from.rend());
}

void Append(TockePatternsLayouts& to, const TockePatternsLayouts& from) { to.insert(to.end(), from.begin(), from.end()); }

void CloseWithFirst(TockePatternsLayouts& c)
{
    if (!c.empty())
        c.push_back(c.front());
}

int Count(double v) { return static_cast<int>(std::clamp(v, -1.0e6, 1.0e6)); }

// The centres of the hole column of shapes 16 to 18: top, bottom, then the ones between from
// the top down.
TockePatternsLayouts ColumnCentres(const TShapeValues& v, double& pitch)
{
    const double W = v[0], H = v[1], x = -W / 2 + v[2], e = v[3];
    const int N = Count(v[5]);
    TockePatternsLayouts c{{x, H / 2 - e}, {x, -H / 2 + e}};
    pitch = (H - 2 * e) / (N - 1);
    for (int j = 1; j <= N - 2; ++j)
        c.push_back({x, H / 2 - e - j * pitch});
    return c;
}

// An upright oblong of width d and total height hh about (cx, cy).
TockePatternsLayouts UprightOblong(TSampler& arcs, double cx, double cy, double d, double hh)
{
    TockePatternsLayouts c = arcs.Arc(cx, cy + hh / 2 - d / 2, d / 2, 0, 180);
    Append(c, arcs.Arc(cx, cy - hh / 2 + d / 2, d / 2, 180, 180));
    CloseWithFirst(c);
    return c;
}

// The circle through three points and the arc from `from` counter-clockwise to `to` through
// the middle point (shapes 13 and 14).
TockePatternsLayouts ConcaveArc(TSampler& arcs, const TTocka& from, const TTocka& apex, const TTocka& to)
{
    const TTocka M = CircleCenterFromThreePoints(from.X, from.Y, apex.X, apex.Y, to.X, to.Y);
    const double radius = UdaljenostDvajuTocaka(M.X, M.Y, from.X, from.Y);
    const double aFrom = nadjiKutTockeNaKruznici(M, from) * 180.0 / Pi;
    const double aTo = nadjiKutTockeNaKruznici(M, to) * 180.0 / Pi;
    if (!std::isfinite(M.X) || !std::isfinite(M.Y) || !std::isfinite(radius))
        return {M};   // no circle: the fault check refuses the point
    return arcs.Arc(M.X, M.Y, radius, aFrom, 360.0 - aFrom + aTo);
}

TShapeBuild Build(int shape, const TShapeValues& v, TSampler& arcs)
{
    TShapeBuild b;
    auto& out = b.contours;
    switch (shape) {
    case 1: out.push_back(arcs.Circle(0, 0, v[0] / 2)); break;
    case 2:
        out.push_back(arcs.Circle(0, 0, v[0] / 2));
        out.push_back(arcs.Circle(0, 0, v[1] / 2));
        break;
    case 3: {
        TockePatternsLayouts c = arcs.Arc(0, 0, v[0], 0, v[2]);
        AppendReversed(c, arcs.Arc(0, 0, v[1], 0, v[2]));
        out.push_back(std::move(c));
        break;
    }
    case 4: {
        const double Rr = v[0], r = v[1], A = v[2], s = v[3], rc = v[4], d = v[5];
        TockePatternsLayouts c = arcs.Arc(0, 0, Rr, 0, A);
        TockePatternsLayouts inner = arcs.Arc(0, 0, r, 0, A);
        if (A < 360.0) {
            AppendReversed(c, inner);
            out.push_back(std::move(c));
        } else {
            out.push_back(std::move(c));
            out.push_back(std::move(inner));
        }
        for (const TTocka& h : nacrtajKruznicuOdZadanogKutaDoZadanogKutaFLANGE(s, A - 2 * s, 0, 0, rc, Count(v[6])))
            out.push_back(arcs.Circle(h.X, h.Y, d / 2));
        break;
    }
    case 5: out.push_back(Rectangle(v[0], v[1])); break;
    case 6:
        out.push_back(Rectangle(v[0], v[1]));
        out.push_back(Rectangle(v[2], v[3]));
        break;
    case 7:
        out.push_back(Rectangle(v[0], v[1]));
        out.push_back(arcs.Circle(0, 0, v[2] / 2));
        break;
    case 8: {
        out.push_back(Rectangle(v[0], v[1]));
        const double iw = v[2] / 2, ih = v[3] / 2, r = v[4] / 2;
        for (const TTocka& c : {TTocka{-iw, -ih}, TTocka{iw, -ih}, TTocka{iw, ih}, TTocka{-iw, ih}})
            out.push_back(arcs.Circle(c.X, c.Y, r));
        break;
    }
    case 9: {
        out.push_back(Rectangle(v[0], v[1]));
        out.push_back(Rectangle(v[2], v[3]));
        const double fw = v[4], fh = v[5], r = v[6] / 2;
        const int T = Count(v[7]), B = Count(v[8]), L = Count(v[9]), Rn = Count(v[10]);
        TockePatternsLayouts centres{{-fw / 2, -fh / 2}, {fw / 2, -fh / 2}, {fw / 2, fh / 2}, {-fw / 2, fh / 2}};
        for (int j = 1; j <= L - 2; ++j)
            centres.push_back({-fw / 2, fh / 2 - j * fh / (L - 1)});
        for (int j = 1; j <= Rn - 2; ++j)
            centres.push_back({fw / 2, fh / 2 - j * fh / (Rn - 1)});
        for (int j = 1; j <= T - 2; ++j)
            centres.push_back({-fw / 2 + j * fw / (T - 1), fh / 2});
        for (int j = 1; j <= B - 2; ++j)
            centres.push_back({-fw / 2 + j * fw / (B - 1), -fh / 2});
        for (const TTocka& c : centres)
            out.push_back(arcs.Circle(c.X, c.Y, r));
        break;
    }
    case 10: {
        const double bW = v[0], bH = v[1], tW = v[2], tH = v[3], H = bH + tH;
        out.push_back({{-bW / 2, -H / 2}, {bW / 2, -H / 2}, {bW / 2, H / 2}, {bW / 2 - tW, H / 2},
                       {bW / 2 - tW, -H / 2 + bH}, {-bW / 2, -H / 2 + bH}, {-bW / 2, -H / 2}});
        break;
    }
    case 11: {
        const double W = v[0], H = v[1], bc = v[2], tc = v[3];
        out.push_back({{-W / 2, -H / 2}, {W / 2, -H / 2 + bc}, {W / 2, H / 2 - tc}, {-W / 2, H / 2}, {-W / 2, -H / 2}});
        break;
    }
    case 12: {
        const double W = v[0], H = v[1], c = v[2], cw = v[3], ch = v[4];
        out.push_back({{-W / 2, -H / 2}, {W / 2 - c, -H / 2}, {W / 2, -H / 2 + c}, {W / 2, H / 2},
                       {-W / 2 + cw, H / 2}, {-W / 2, -H / 2 + ch}, {-W / 2, -H / 2}});
        break;
    }
    case 13: {
        const double W = v[0], H = v[1], dt = v[2], db = v[3], bulge = v[4];
        const TTocka A{-W / 2, -H / 2}, B{W / 2, -H / 2}, C{W / 2, H / 2}, D{-W / 2, H / 2};
        const TTocka E{-W / 2, H / 2 - dt}, F{-W / 2, -H / 2 + db};
        const TTocka G{-W / 2 + bulge, F.Y + std::fabs(F.Y - E.Y) / 2};
        const TockePatternsLayouts notch = ConcaveArc(arcs, F, G, E);
        TockePatternsLayouts c{A, B, C, D, E};
        AppendReversed(c, notch);
        c.push_back(F);
        c.push_back(A);
        out.push_back(std::move(c));
        break;
    }
    case 14: {
        const double W = v[0], H = v[1], cb = v[2], ct = v[3], bulge = v[4];
        const TTocka P0{-W / 2, -H / 2}, P1{W / 2, -H / 2 + cb}, P2{W / 2, H / 2 - ct}, P3{-W / 2, H / 2};
        const TTocka G{-W / 2 + bulge, P0.Y + std::fabs(P0.Y - P3.Y) / 2};
        const TockePatternsLayouts side = ConcaveArc(arcs, P0, G, P3);
        TockePatternsLayouts c{P0, P1, P2, P3};
        AppendReversed(c, side);
        c.push_back(P0);
        out.push_back(std::move(c));
        break;
    }
    case 15: {
        const double W = v[0], H = v[1], tl = v[2], tr = v[3], bl = v[4], br = v[5];
        out.push_back({{-W / 2 + bl, -H / 2}, {W / 2 - br, -H / 2}, {W / 2, -H / 2 + br}, {W / 2, H / 2 - tr},
                       {W / 2 - tr, H / 2}, {-W / 2 + tl, H / 2}, {-W / 2, H / 2 - tl}, {-W / 2, -H / 2 + bl},
                       {-W / 2 + bl, -H / 2}});
        break;
    }
    case 16:
    case 17:
    case 18: {
        out.push_back(Rectangle(v[0], v[1]));
        const double d = v[4];
        for (const TTocka& c : ColumnCentres(v, b.holesCenterDistance)) {
            if (shape == 16) {
                out.push_back(arcs.Circle(c.X, c.Y, d / 2));
            } else if (shape == 17) {
                out.push_back(UprightOblong(arcs, c.X, c.Y, d, v[6]));
            } else {
                const double hw = v[6];
                TockePatternsLayouts h = arcs.Arc(c.X - hw / 2 + d / 2, c.Y, d / 2, 90, 180);
                Append(h, arcs.Arc(c.X + hw / 2 - d / 2, c.Y, d / 2, 270, 180));
                CloseWithFirst(h);
                out.push_back(std::move(h));
            }
        }
        break;
    }
    case 19: out.push_back(UprightOblong(arcs, 0, 0, v[0], v[1])); break;
    default: break;
    }
    b.memoryStopped = arcs.Stopped();
    return b;
}

// ------------------------------------------------------------------------- cross-checks

std::string Title(int shape, int box) { return BoxTitle(ShapeDefinition(shape).boxes[static_cast<size_t>(box)]); }

// A message in the chosen language, the shown names and figures put in for its "%1" ...
std::string Say(const char* english, const std::vector<std::string>& args)
{
    return InterfaceFormat(std::string(english), args);
}

// "A", "A and B", "A, B and C".
std::string NameList(const std::vector<std::string>& names)
{
    if (names.empty())
        return std::string();
    std::string head = names[0];
    for (size_t i = 1; i + 1 < names.size(); ++i)
        head += ", " + names[i];
    return names.size() == 1 ? head : Say("%1 and %2", {head, names.back()});
}

std::string Names(int shape, const std::vector<int>& boxes)
{
    std::vector<std::string> names;
    for (int b : boxes)
        names.push_back(Title(shape, b));
    return NameList(names);
}

std::string Below(int shape, int small, int large)
{
    return Say("%1 has to be smaller than %2!", {Title(shape, small), Title(shape, large)});
}

std::string AtLeast(int shape, int large, int small)
{
    return Say("%1 has to be at least %2!", {Title(shape, large), Title(shape, small)});
}

std::string HolesNotClear(int shape, const std::vector<int>& boxes)
{
    return Say("The holes of %1 do not lie clear inside the plate!", {Names(shape, boxes)});
}

std::string Meeting(int shape, std::initializer_list<int> boxes, int side)
{
    return Say("%1 together have to be smaller than %2!", {Names(shape, boxes), Title(shape, side)});
}

// The range of a decimal box, as its rule and its largest value set it.
std::string RangeFault(const TShapeBox& box)
{
    const std::string max = GeneralNumber(box.max);
    switch (box.rule) {
    case TBoxRule::Positive: return Say("%1 has to be above 0 and at most %2!", {BoxTitle(box), max});
    case TBoxRule::NonNegative: return Say("%1 has to be between %2 and %3!", {BoxTitle(box), "0", max});
    case TBoxRule::Free: break;
    }
    return Say("%1 has to be between %2 and %3!", {BoxTitle(box), GeneralNumber(-box.max), max});
}

double PointSegmentDistance(const TTocka& p, const TTocka& a, const TTocka& b)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return UdaljenostDvajuTocaka(p.X, p.Y, a.X + t * dx, a.Y + t * dy);
}

// Every pair of circles of radius r about the centres lies apart.
bool CirclesApart(const TockePatternsLayouts& centres, double r)
{
    for (size_t i = 0; i < centres.size(); ++i)
        for (size_t j = i + 1; j < centres.size(); ++j)
            if (!(UdaljenostDvajuTocaka(centres[i].X, centres[i].Y, centres[j].X, centres[j].Y) > 2 * r))
                return false;
    return true;
}

// Contours the values make, counted without building them.
long long ContourCount(int shape, const TShapeValues& v)
{
    // Counts arrive as doubles of whole numbers up to the 64-bit range: clamped before the
    // conversion, which is undefined beyond it.
    const auto whole = [](double n) { return static_cast<long long>(std::clamp(n, -1.0e9, 1.0e9)); };
    const auto side = [&](double n) { return std::max(0LL, whole(n) - 2); };
    switch (shape) {
    case 4: return (v[2] < 360.0 ? 1 : 2) + whole(v[6]);
    case 9: return 6 + side(v[7]) + side(v[8]) + side(v[9]) + side(v[10]);
    case 16:
    case 17:
    case 18: return 1 + std::max(2LL, whole(v[5]));
    default: return 1;
    }
}

std::string CrossCheck(int shape, const TShapeValues& v)
{
    const TShapeDefinition& def = ShapeDefinition(shape);
    for (size_t i = 0; i < def.boxes.size(); ++i)
        if (!def.boxes[i].count && !(std::fabs(v[i]) <= def.boxes[i].max))
            return RangeFault(def.boxes[i]);
    if (ContourCount(shape, v) > HandOffMaxContours) {
        std::vector<std::string> counts;
        for (const TShapeBox& b : def.boxes)
            if (b.count)
                counts.push_back(BoxTitle(b));
        return Say("A part can have max. %1 contours: please reduce %2!",
                   {std::to_string(HandOffMaxContours), NameList(counts)});
    }
    switch (shape) {
    case 2:
        if (!(v[1] < v[0]))
            return Below(2, 1, 0);
        break;
    case 3:
    case 4: {
        if (!(v[1] < v[0]))
            return Below(shape, 1, 0);
        if (shape == 3)
            break;
        const double Rr = v[0], r = v[1], A = v[2], s = v[3], rc = v[4], hr = v[5] / 2;
        const int k = Count(v[6]);
        const auto holes = nacrtajKruznicuOdZadanogKutaDoZadanogKutaFLANGE(s, A - 2 * s, 0, 0, rc, k);
        // Each condition names the boxes it depends on.
        if (!(rc - hr > r))
            return HolesNotClear(4, {1, 4, 5});
        if (!(rc + hr < Rr))
            return HolesNotClear(4, {0, 4, 5});
        if (!CirclesApart(holes, hr))
            return HolesNotClear(4, {2, 3, 4, 5, 6});
        if (A < 360.0) {
            // Inside the sector: between its two straight edges, clear of both.
            bool clear = (k == 1 ? s < A : 2 * s <= A);
            const double toRad = Pi / 180.0;
            const TTocka e0a{r, 0}, e0b{Rr, 0};
            const TTocka e1a{r * std::cos(A * toRad), r * std::sin(A * toRad)};
            const TTocka e1b{Rr * std::cos(A * toRad), Rr * std::sin(A * toRad)};
            for (const TTocka& h : holes)
                if (!(PointSegmentDistance(h, e0a, e0b) > hr && PointSegmentDistance(h, e1a, e1b) > hr))
                    clear = false;
            if (!clear)
                return HolesNotClear(4, {2, 3, 5});
        }
        break;
    }
    case 6:
        if (!(v[2] < v[0]))
            return Below(6, 2, 0);
        if (!(v[3] < v[1]))
            return Below(6, 3, 1);
        break;
    case 7:
        if (!(v[2] > 0 && v[2] < v[0] && v[2] < v[1]))
            return Say("The hole of %1 has to be above 0 and lie clear inside %2!", {Title(7, 2), Names(7, {0, 1})});
        break;
    case 8: {
        // Every side at fault is named at once: the width pair (plate and frame width, or
        // the frame width against the holes) and the height pair alike.
        const double r = v[4] / 2;
        std::vector<int> boxes;
        const auto name = [&boxes](std::initializer_list<int> some) {
            for (int b : some)
                if (std::find(boxes.begin(), boxes.end(), b) == boxes.end())
                    boxes.push_back(b);
        };
        if (!(v[2] / 2 + r < v[0] / 2))
            name({0, 2});
        else if (!(v[2] > 2 * r))
            name({2});
        if (!(v[3] / 2 + r < v[1] / 2))
            name({1, 3});
        else if (!(v[3] > 2 * r))
            name({3});
        if (boxes.empty())
            break;
        boxes.push_back(4);
        return HolesNotClear(8, boxes);
    }
    case 9: {
        if (!(v[2] < v[0]))
            return Below(9, 2, 0);
        if (!(v[3] < v[1]))
            return Below(9, 3, 1);
        const double fw = v[4], fh = v[5], r = v[6] / 2;
        const int T = Count(v[7]), B = Count(v[8]), L = Count(v[9]), Rn = Count(v[10]);
        const bool insidePlate = fw / 2 + r < v[0] / 2 && fh / 2 + r < v[1] / 2;
        const bool besideX = fw / 2 - r > v[2] / 2, besideY = fh / 2 - r > v[3] / 2;
        const bool clearOfCutOut = (besideX || besideY) && (L <= 2 && Rn <= 2 ? true : besideX)
                                   && (T <= 2 && B <= 2 ? true : besideY);
        const auto spacing = [&](double length, int n) { return n <= 2 ? length > 2 * r : length / (n - 1) > 2 * r; };
        const bool apart = spacing(fh, L) && spacing(fh, Rn) && spacing(fw, T) && spacing(fw, B);
        if (!insidePlate)
            return HolesNotClear(9, {0, 1, 4, 5, 6});
        if (!clearOfCutOut)
            return HolesNotClear(9, {2, 3, 4, 5, 6});
        if (!apart)
            return HolesNotClear(9, {4, 5, 6, 7, 8, 9, 10});
        break;
    }
    case 11:
        if (!(v[2] + v[3] < v[1]))
            return Meeting(11, {2, 3}, 1);
        break;
    case 12:
        if (!(v[2] < v[0]))
            return Below(12, 2, 0);
        if (!(v[2] < v[1]))
            return Below(12, 2, 1);
        if (!(v[3] < v[0]))
            return Below(12, 3, 0);
        if (!(v[4] < v[1]))
            return Below(12, 4, 1);
        break;
    case 13:
        if (!(v[2] + v[3] < v[1]))
            return Meeting(13, {2, 3}, 1);
        if (!(v[4] < v[0]))
            return Below(13, 4, 0);
        break;
    case 14:
        if (!(v[2] + v[3] < v[1]))
            return Meeting(14, {2, 3}, 1);
        if (!(v[4] < v[0]))
            return Below(14, 4, 0);
        break;
    case 15:
        if (!(v[2] + v[3] < v[0]))
            return Meeting(15, {2, 3}, 0);
        if (!(v[4] + v[5] < v[0]))
            return Meeting(15, {4, 5}, 0);
        if (!(v[2] + v[4] < v[1]))
            return Meeting(15, {2, 4}, 1);
        if (!(v[3] + v[5] < v[1]))
            return Meeting(15, {3, 5}, 1);
        break;
    case 16:
    case 17:
    case 18: {
        const double W = v[0], H = v[1], side = v[2], e = v[3], d = v[4];
        if ((shape == 17 || shape == 18) && !(v[6] >= d))
            return AtLeast(shape, 6, 4);
        const double halfW = shape == 18 ? v[6] / 2 : d / 2;
        const double halfH = shape == 17 ? v[6] / 2 : d / 2;
        const int N = Count(v[5]);
        const double gap = N <= 2 ? H - 2 * e : (H - 2 * e) / (N - 1);
        const int across = shape == 18 ? 6 : 4, along = shape == 17 ? 6 : 4;
        if (!(side - halfW > 0))
            return HolesNotClear(shape, {2, across});
        if (!(side + halfW < W))
            return HolesNotClear(shape, {0, 2, across});
        if (!(e - halfH > 0))
            return HolesNotClear(shape, {3, along});
        if (!(gap > 2 * halfH))
            return HolesNotClear(shape, {1, 3, along, 5});
        break;
    }
    case 19:
        if (!(v[1] >= v[0]))
            return AtLeast(19, 1, 0);
        break;
    default: break;
    }
    return std::string();
}

// ------------------------------------------------------------------------- the fault check

TContour AsContour(const TockePatternsLayouts& points) { return TContour(points); }

struct TBox {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    bool Meets(const TBox& o) const { return !(o.minX > maxX || o.maxX < minX || o.minY > maxY || o.maxY < minY); }
    bool Within(const TBox& o) const { return minX >= o.minX && maxX <= o.maxX && minY >= o.minY && maxY <= o.maxY; }
};

TBox BoxOf(const TockePatternsLayouts& c)
{
    TBox b;
    for (const TTocka& p : c) {
        b.minX = std::min(b.minX, p.X);
        b.maxX = std::max(b.maxX, p.X);
        b.minY = std::min(b.minY, p.Y);
        b.maxY = std::max(b.maxY, p.Y);
    }
    return b;
}

int DistinctPoints(const TockePatternsLayouts& c, int upTo)
{
    std::vector<TTocka> seen;
    for (const TTocka& p : c) {
        if (std::none_of(seen.begin(), seen.end(), [&](const TTocka& q) { return q == p; }))
            seen.push_back(p);
        if (static_cast<int>(seen.size()) >= upTo)
            break;
    }
    return static_cast<int>(seen.size());
}

// Some edge of b (closing edge included) crosses an edge of a.
bool ContoursCross(const TContourEdgeIndex& a, const TockePatternsLayouts& b)
{
    const size_t n = b.size();
    for (size_t i = 0; i < n; ++i)
        if (a.SegmentCrosses(b[i], b[(i + 1) % n]))
            return true;
    return false;
}

bool Inside(const TContour& outer, const TTocka& p) { return PtInPolygonList(outer, p.X, -p.Y); }

std::string Fault(int shape, const std::vector<TockePatternsLayouts>& contours)
{
    const TShapeDefinition& def = ShapeDefinition(shape);
    std::vector<std::string> names;
    for (const TShapeBox& b : def.boxes)
        names.push_back(BoxTitle(b));
    const std::string advice = Say("Please check %1!", {NameList(names)});
    const auto fault = [&](const char* english) { return Say(english, {}) + " " + advice; };
    if (contours.empty())
        return fault("The values give no part.");
    for (const auto& c : contours)
        for (const TTocka& p : c)
            if (!std::isfinite(p.X) || !std::isfinite(p.Y))
                return fault("The values give a point that is no number.");
    for (const auto& c : contours)
        if (DistinctPoints(c, 3) < 3)
            return fault("The values give a contour of fewer than three points.");
    std::vector<TContour> lists;
    lists.reserve(contours.size());
    for (const auto& c : contours)
        lists.push_back(AsContour(c));
    for (const TContour& c : lists)
        if (OutlineCrossesItself(c))
            return fault("The values give a contour that crosses itself.");
    std::vector<TBox> boxes;
    for (const auto& c : contours)
        boxes.push_back(BoxOf(c));
    const TContourEdgeIndex outerIndex(lists[0]);
    for (size_t i = 1; i < contours.size(); ++i) {
        if (ContoursCross(outerIndex, contours[i]) || !boxes[i].Within(boxes[0]) || !Inside(lists[0], contours[i][0]))
            return fault("The values give a hole that does not lie inside the part.");
    }
    for (size_t i = 1; i < contours.size(); ++i) {
        std::unique_ptr<TContourEdgeIndex> index;
        for (size_t j = i + 1; j < contours.size(); ++j) {
            if (!boxes[i].Meets(boxes[j]))
                continue;
            if (!index)
                index = std::make_unique<TContourEdgeIndex>(lists[i]);
            if (ContoursCross(*index, contours[j]) || Inside(lists[i], contours[j][0]) || Inside(lists[j], contours[i][0]))
                return fault("The values give holes that meet.");
        }
    }
    return std::string();
}

// The boxes that set the part's outline, the ones a message about its size names.
std::string OutlineNames(int shape)
{
    const std::vector<int> boxes = shape <= 4 ? std::vector<int>{0} : shape == 10 ? std::vector<int>{0, 1, 2, 3}
                                                                                  : std::vector<int>{0, 1};
    std::vector<std::string> names;
    for (int b : boxes)
        names.push_back(Title(shape, b));
    return NameList(names);
}

// A length as a message gives it: millimetres to three decimals, "." whatever the locale.
std::string MillimetreText(double v) { return GeneralNumber(std::round(v * 1000.0) / 1000.0); }

// The width and height of the outline (contour 0).
std::pair<double, double> OutlineSize(const std::vector<TockePatternsLayouts>& contours)
{
    if (contours.empty() || contours[0].empty())
        return {0.0, 0.0};
    const TBox b = BoxOf(contours[0]);
    return {b.maxX - b.minX, b.maxY - b.minY};
}

// A part may measure up to the largest value a box takes either way, as the boxes' own
// limit says of a width; a size beyond it names the boxes that set the outline.
std::string SizeFault(int shape, const std::vector<TockePatternsLayouts>& contours)
{
    const auto [w, h] = OutlineSize(contours);
    if (w <= ShapeMaxValue + ShapeSizeTolerance && h <= ShapeMaxValue + ShapeSizeTolerance)
        return std::string();
    return Say("The part would measure %1 x %2 mm; a part may measure at most %3 mm either way: please reduce %4!",
               {MillimetreText(w), MillimetreText(h), MillimetreText(ShapeMaxValue), OutlineNames(shape)});
}

} // namespace

const TShapeDefinition& ShapeDefinition(int shape)
{
    static const std::vector<TShapeDefinition> definitions = MakeDefinitions();
    if (shape < 1 || shape > ShapeCount)
        throw std::out_of_range("no shape " + std::to_string(shape));
    return definitions[static_cast<size_t>(shape - 1)];
}

std::string BoxTitle(const TShapeBox& box)
{
    const std::string label = InterfaceText(std::string(box.label));
    return box.group ? "\"" + InterfaceText(std::string(box.group)) + " - " + label + "\"" : "\"" + label + "\"";
}

std::string ShapeItemName(int shape) { return "Shape-" + std::to_string(shape); }

bool ShapeValuesPass(int shape, const TShapeValues& v)
{
    const TShapeDefinition& def = ShapeDefinition(shape);
    if (v.size() != def.boxes.size())
        return false;
    for (size_t i = 0; i < v.size(); ++i) {
        const TBoxRule rule = def.boxes[i].rule;
        if (rule == TBoxRule::Positive && !(v[i] > 0))
            return false;
        if (rule == TBoxRule::NonNegative && !(v[i] >= 0))
            return false;
    }
    return true;
}

std::string ShapeValuesFault(int shape, const TShapeValues& v)
{
    const TShapeDefinition& def = ShapeDefinition(shape);
    if (v.size() != def.boxes.size())
        return std::string();
    for (size_t i = 0; i < v.size(); ++i) {
        const TBoxRule rule = def.boxes[i].rule;
        if (rule == TBoxRule::Positive && !(v[i] > 0))
            return Say("%1 has to be above 0!", {BoxTitle(def.boxes[i])});
        if (rule == TBoxRule::NonNegative && !(v[i] >= 0))
            return Say("%1 has to be 0 or above!", {BoxTitle(def.boxes[i])});
    }
    return std::string();
}

std::string ShapeCrossCheck(int shape, const TShapeValues& v)
{
    if (v.size() != ShapeDefinition(shape).boxes.size())
        return "Wrong number of values.";
    return CrossCheck(shape, v);
}

TShapeBuild BuildShape(int shape, const TShapeValues& v, double arcPointsDistance, TMessageReporter* reporter)
{
    if (v.size() != ShapeDefinition(shape).boxes.size())
        return {};
    TSampler arcs(arcPointsDistance, reporter);
    return Build(shape, v, arcs);
}

TockePatternsLayouts nacrtajKruznicuOdZadanogKutaDoZadanogKutaFLANGE(double KutOd, double KutZaKoliko,
                                                                     double CentarX, double CentarY,
                                                                     double Radius, int numPoints)
{
    TockePatternsLayouts out;
    if (numPoints <= 0)
        return out;
    const double step = KutZaKoliko < 360.0 ? KutZaKoliko / (numPoints - 1) : KutZaKoliko / numPoints;
    double angle = KutOd;
    for (int i = 0; i < numPoints; ++i) {
        const double t = angle / 57.29577951;
        out.push_back(Radius == 0.0 ? TTocka{CentarX, CentarY}
                                    : TTocka{CentarX + Radius * std::cos(t), CentarY + Radius * std::sin(t)});
        if (i + 1 < numPoints)
            angle += step;
    }
    return out;
}

std::string BuiltContoursFault(int shape, const std::vector<TockePatternsLayouts>& contours)
{
    return Fault(shape, contours);
}

bool MakeShapeContours(int shape, const TShapeValues& v, double arcPointsDistance, TMessageReporter* reporter,
                       TShapeBuild& out)
{
    out = TShapeBuild{};
    if (!ShapeValuesPass(shape, v))
        return false;
    const auto show = [&](const std::string& text) {
        if (reporter)
            reporter->Show(TMsgKind::Warning, std::string(), text);
    };
    if (const std::string m = ShapeCrossCheck(shape, v); !m.empty()) {
        show(m);
        return false;
    }
    TShapeBuild built = BuildShape(shape, v, arcPointsDistance, reporter);
    // A part cut off by the memory limit is never handed off: a broken circle is no part.
    if (built.memoryStopped)
        return false;
    if (const std::string m = BuiltContoursFault(shape, built.contours); !m.empty()) {
        show(m);
        return false;
    }
    if (const std::string m = SizeFault(shape, built.contours); !m.empty()) {
        show(m);
        return false;
    }
    out = std::move(built);
    return true;
}

std::string ShapeSheetFitQuestion(int shape, const std::vector<TockePatternsLayouts>& contours, double sheetWidth,
                                  double sheetHeight)
{
    if (!(sheetWidth > 0.0 && sheetHeight > 0.0) || contours.empty() || contours[0].empty())
        return std::string();
    const auto [w, h] = OutlineSize(contours);
    const double W = sheetWidth + ShapeSizeTolerance, H = sheetHeight + ShapeSizeTolerance;
    if ((w <= W && h <= H) || (h <= W && w <= H))
        return std::string();
    return Say("The part measures %1 x %2 mm (%3) and fits the sheet %4 x %5 mm neither as it lies nor turned: no run "
               "can place it there. Add it anyway?",
               {MillimetreText(w), MillimetreText(h), OutlineNames(shape), MillimetreText(sheetWidth),
                MillimetreText(sheetHeight)});
}
