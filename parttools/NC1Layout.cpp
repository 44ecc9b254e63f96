#include "parttools/NC1Layout.h"

#include "geometry/Primitives.h"
#include "platform/GeneralNumber.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Equal within the floating-point resolution of the values compared.
bool AtLimit(double y, double limit)
{
    return std::fabs(y - limit) <= 1e-9 * std::max({1.0, std::fabs(y), std::fabs(limit)});
}
bool Below(double y, double limit) { return y < limit && !AtLimit(y, limit); }
bool Above(double y, double limit) { return y > limit && !AtLimit(y, limit); }

void SetCentres(TLayoutSegments& s)
{
    s.AKuRelZeroY = s.AKuCenterY - s.uFullStripHeight / 2.0;
    s.AKvRelZeroY = s.AKvCenterY - s.vFullStripHeight / 2.0;
    s.AKoRelZeroY = s.AKoCenterY - s.oFullStripHeight / 2.0;
    s.AKuRelEndY = s.AKuCenterY + s.uFullStripHeight / 2.0;
    s.AKvRelEndY = s.AKvCenterY + s.vFullStripHeight / 2.0;
    s.AKoRelEndY = s.AKoCenterY + s.oFullStripHeight / 2.0;
}

// The strips of the faces of an I or U section: the flanges U and O of flat width
// flangeStrip and full width W, the web V of flat width webStrip and full width H.
void SetStrips(TLayoutSegments& s, const TNC1Section& c, double flangeStrip, double webStrip)
{
    s.uStripHeight = flangeStrip;
    s.vStripHeight = webStrip;
    s.oStripHeight = flangeStrip;
    s.uFullStripHeight = c.W;
    s.vFullStripHeight = c.H;
    s.oFullStripHeight = c.W;
}

void ClearBoundaries(TLayoutSegments& s)
{
    for (size_t i = 1; i <= 18; ++i)
        s.S[i] = 0.0;
    s.uSegmentHeight = s.vSegmentHeight = s.oSegmentHeight = 0.0;
}

// The first layout Y of a column and the step per row, by the face's rule.
struct TRowRule {
    double firstY = 0.0;
    double sign = 1.0;
};

TRowRule RowRule(const TNC1Layout& l, bool iProfile, TNC1Face face, double Yf)
{
    const auto& S = l.segments.S;
    const double rel = std::fabs(l.RelativeZeroOffset(face));
    if (iProfile) {
        switch (face) {
        case TNC1Face::O:
            return {rel + S[13] - Yf, -1.0};
        case TNC1Face::V:
            return {Yf + S[6] - rel, 1.0};
        case TNC1Face::U:
            return {Yf - rel, 1.0};
        }
    }
    switch (face) {
    case TNC1Face::O:
        return {S[1] - Yf - rel, -1.0};
    case TNC1Face::V:
        return {S[3] - Yf - rel, -1.0};
    case TNC1Face::U:
        break;
    }
    return {Yf + S[4] - rel, 1.0};
}

bool OutsideRange(const TNC1Layout& l, bool iProfile, TNC1Face face, double Y)
{
    const TLayoutSegments& s = l.segments;
    const double rel = std::fabs(l.RelativeZeroOffset(face));
    if (iProfile) {
        switch (face) {
        case TNC1Face::O:
            return Above(Y, s.oMinY) || Below(Y, rel + s.oMaxY);
        case TNC1Face::V:
            return Below(Y, s.vMinY - rel) || Above(Y, s.vMaxY - rel);
        case TNC1Face::U:
            return Below(Y, s.uMinY - rel) || Above(Y, s.uMaxY);
        }
    }
    switch (face) {
    case TNC1Face::O:
        return Above(Y, s.oMinY) || Below(Y, s.oMaxY);
    case TNC1Face::V:
        return Above(Y, s.vMinY) || Below(Y, s.vMaxY);
    case TNC1Face::U:
        break;
    }
    return Below(Y, s.uMinY) || Above(Y, s.uMaxY);
}

} // namespace

double TNC1Layout::RelativeZeroOffset(TNC1Face face) const
{
    switch (face) {
    case TNC1Face::O:
        return relativeZeroOffsetY_O;
    case TNC1Face::V:
        return relativeZeroOffsetY_V;
    case TNC1Face::U:
        break;
    }
    return relativeZeroOffsetY_U;
}

void CreateFullLayout_I(TNC1Layout& l, const TNC1Section& c, const std::array<double, 3>& d)
{
    TLayoutSegments& s = l.segments;
    ClearBoundaries(s);
    const double a = kPi * c.e / 2.0, b = kPi * c.r / 2.0, k = c.tf - 2.0 * c.e;
    const double fs = c.W - 2.0 * c.e, ws = c.H - 2.0 * c.tf - 2.0 * c.r;
    const double g = c.W / 2.0 - c.tw / 2.0 - c.r - c.e;
    l.extRadiusLength = a;
    l.webRadiusLength = b;
    l.flangeLengthK = k;
    s.innerFlangeLength = g;
    auto& S = s.S;
    const double steps[19] = {0, fs, a, k, a, g, b, ws, b, g, a, k, a, fs, a, k, a, g, b};
    for (size_t i = 1; i <= 18; ++i)
        S[i] = S[i - 1] + steps[i];
    s.uSegmentHeight = fs + a + k + a;
    s.vSegmentHeight = g + b + ws + b + g;
    s.oSegmentHeight = a + k + a + fs + a + k + a;
    SetStrips(s, c, fs, ws);
    s.AKuCenterY = fs / 2.0;
    s.AKvCenterY = S[6] + ws / 2.0;
    s.AKoCenterY = S[12] + fs / 2.0;
    SetCentres(s);
    l.relativeZeroOffsetY_U = fs / 2.0 - c.W / 2.0;
    l.relativeZeroOffsetY_V = S[6] - s.AKvRelZeroY;
    l.relativeZeroOffsetY_O = S[12] - s.AKoRelZeroY;

    const double dO = d[0], dV = d[1], dU = d[2];
    const double relU = l.relativeZeroOffsetY_U, relV = l.relativeZeroOffsetY_V, relO = l.relativeZeroOffsetY_O;
    l.minLabel[FaceIndex(TNC1Face::U)] = dU / 2.0 + 3.0;
    l.maxLabel[FaceIndex(TNC1Face::U)] = fs - 3.0 - dU / 2.0;
    s.uMinY = dU / 2.0 + 3.0;
    s.uMaxY = S[1] - 3.0 - dU / 2.0 - std::fabs(relU);
    l.minLabel[FaceIndex(TNC1Face::V)] = std::fabs(relV) + dV / 2.0 + 3.0;
    l.maxLabel[FaceIndex(TNC1Face::V)] = relV + ws - dV / 2.0 - 3.0;
    s.vMinY = relV + S[6] + dV / 2.0 + 3.0;
    s.vMaxY = relV + S[7] - 3.0 - dV / 2.0;
    l.minLabel[FaceIndex(TNC1Face::O)] = dO / 2.0 + 3.0;
    l.maxLabel[FaceIndex(TNC1Face::O)] = fs - 3.0 - dO / 2.0;
    s.oMinY = std::fabs(relO) + S[13] - 3.0 - dO / 2.0;
    s.oMaxY = S[13] - fs + dO / 2.0 + 3.0;
}

void CreateFullLayout_U(TNC1Layout& l, const TNC1Section& c, const std::array<double, 3>& d)
{
    TLayoutSegments& s = l.segments;
    ClearBoundaries(s);
    const double a = kPi * c.e / 2.0, b = kPi * c.r / 2.0, k = c.tf - 2.0 * c.e;
    const double fs = c.W - 2.0 * c.e, wU = c.H - 2.0 * c.e;
    l.extRadiusLength = a;
    l.webRadiusLength = b;
    l.flangeLengthK = k;
    auto& S = s.S;
    const double steps[7] = {0, fs, a, wU, a, fs, a};
    for (size_t i = 1; i <= 6; ++i)
        S[i] = S[i - 1] + steps[i];
    s.uSegmentHeight = fs;
    s.vSegmentHeight = wU;
    s.oSegmentHeight = fs;
    SetStrips(s, c, fs, wU);
    s.AKoCenterY = fs / 2.0;
    s.AKvCenterY = S[2] + wU / 2.0;
    s.AKuCenterY = S[4] + fs / 2.0;
    SetCentres(s);
    l.relativeZeroOffsetY_O = fs / 2.0 - c.W / 2.0;
    l.relativeZeroOffsetY_V = S[2] - s.AKvRelZeroY;
    l.relativeZeroOffsetY_U = S[4] - s.AKuRelZeroY;

    const double dO = d[0], dV = d[1], dU = d[2];
    const double relU = l.relativeZeroOffsetY_U, relV = l.relativeZeroOffsetY_V, relO = l.relativeZeroOffsetY_O;
    l.minLabel[FaceIndex(TNC1Face::O)] = dO / 2.0 + 3.0;
    l.maxLabel[FaceIndex(TNC1Face::O)] = fs - 3.0 - dO / 2.0;
    s.oMinY = relO + S[1] - 3.0 - dO / 2.0;
    s.oMaxY = relO + dO / 2.0 + 3.0;
    l.minLabel[FaceIndex(TNC1Face::V)] = dV / 2.0 + 3.0;
    l.maxLabel[FaceIndex(TNC1Face::V)] = wU - 3.0 - dV / 2.0;
    s.vMinY = S[3] - 3.0 - dV / 2.0 - std::fabs(relV);
    s.vMaxY = S[2] + 3.0 + dV / 2.0 - relV;
    l.minLabel[FaceIndex(TNC1Face::U)] = dU / 2.0 + 3.0;
    l.maxLabel[FaceIndex(TNC1Face::U)] = fs - 3.0 - dU / 2.0;
    s.uMinY = S[4] + 3.0 + dU / 2.0 - std::fabs(relU);
    s.uMaxY = S[5] - 3.0 - dU / 2.0 - std::fabs(relU);
}

std::string NC1RangeLabel(bool minimum, double value)
{
    return std::string(minimum ? "Min. " : "Max. ") + GeneralNumber(RoundToDecimals(value, 1));
}

TNC1FaceWidth NC1FaceWidth(const TNC1Section& c, const std::string& profileType, TNC1Face face)
{
    TNC1FaceWidth w;
    if (face != TNC1Face::V) {
        w.real = RoundToDecimals(c.W, 2);
        w.usable = RoundToDecimals(c.W - 2.0 * c.e, 2);
        return w;
    }
    w.real = RoundToDecimals(c.H, 2);
    if (profileType == "I")
        w.usable = RoundToDecimals(c.H - 2.0 * c.tf - 2.0 * c.r, 2);
    else if (profileType == "U")
        w.usable = RoundToDecimals(c.H - 2.0 * c.e, 2);
    return w;
}

std::vector<TNC1MatrixHole> ExpandHoleMatrix(const TNC1Layout& layout, const std::string& profileType, TNC1Face face,
                                             const TNC1HoleMatrix& m, double L)
{
    std::vector<TNC1MatrixHole> holes;
    if (m.columns < 1 || m.rows < 1)
        return holes;
    const bool iProfile = profileType == "I";
    const bool mapped = iProfile || profileType == "U";
    const double R = m.diameter / 2.0;
    const TRowRule rule = mapped ? RowRule(layout, iProfile, face, m.firstY) : TRowRule{m.firstY, 1.0};
    double x = m.firstX;
    for (long long c = 0; c < m.columns; ++c) {
        double y = m.firstY;
        double Y = rule.firstY;
        for (long long r = 0; r < m.rows; ++r) {
            if (static_cast<long long>(holes.size()) > kMaxNC1MatrixHoles)
                return holes;
            TNC1MatrixHole h;
            h.face = {x, y, m.diameter};
            h.layout = {x, Y == 0.0 ? 1e-9 : Y, R};
            if (R > 0.0)
                h.outOfRange = x > L - R || x < R || (mapped && OutsideRange(layout, iProfile, face, h.layout.Y));
            holes.push_back(h);
            y += m.vDistance;
            Y += rule.sign * m.vDistance;
        }
        x += m.hDistance;
    }
    return holes;
}

std::optional<std::string> HoleMatrixRefusal(const TNC1HoleMatrix& m, const std::vector<TNC1MatrixHole>& holes,
                                             double L, double faceWidth)
{
    if (!(m.firstX > 0.0) || !(m.firstY > 0.0))
        return std::string(kNC1FirstHoleText);
    if (!(m.diameter > 0.0))
        return std::string(kNC1DiameterText);
    if (m.columns < 1 || m.rows < 1 || holes.empty())
        return std::string(kNC1NoHolesText);
    if (static_cast<long long>(holes.size()) > kMaxNC1MatrixHoles)
        return std::string(kNC1TooManyHolesText);
    const double R = m.diameter / 2.0;
    for (const TNC1MatrixHole& h : holes)
        if (!(h.face.x - R >= 0.0) || !(h.face.x + R <= L) || !(h.face.y > 0.0) || !(h.face.y < faceWidth))
            return std::string(kNC1OffPieceText);
    return std::nullopt;
}

bool HoleMatrixOverlaps(const std::vector<TNC1MatrixHole>& matrix, const std::vector<TCircle>& accepted)
{
    for (const TNC1MatrixHole& h : matrix)
        for (const TCircle& a : accepted)
            if (h.layout.X == a.X && h.layout.Y == a.Y)
                return true;
    return false;
}
