/*
 * Boils the point lines of a KA block down to bend positions and one mean radius, and computes the
 * sizes of the folded tube or rolled pipe from them. Both readers take their lines from BendLines
 * and their radius from MeanRadius; only the plate reader also collects positions. Each clears the
 * summary first and sets Valid last, so an early return leaves it cleared and invalid.
 */
#include "import/Nc1Bends.h"

#include "platform/PlainText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>

namespace vltp {

namespace {

// The fields of a KA point line split at blanks, empty pieces dropped.
std::vector<std::string> Pieces(std::string_view s)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        const size_t b = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t')
            ++i;
        if (i > b)
            out.emplace_back(s.substr(b, i - b));
    }
    return out;
}

// A field with "," read as "."; nothing when it does not convert.
std::optional<double> FieldNumber(std::string t)
{
    std::replace(t.begin(), t.end(), ',', '.');
    double v = 0.0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole field has to be used up, so "12.5u" gives nothing rather than 12.5. The finite
    // test is needed because from_chars also accepts "inf" and "nan".
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// The point lines of the KA block, each split into its fields (more than five of them).
std::vector<std::vector<std::string>> BendLines(const std::vector<std::string>& lines)
{
    std::vector<std::vector<std::string>> out;
    bool inBlock = false;
    for (const auto& raw : lines) {
        const std::string t = UpperAscii(TrimControl(raw));
        if (t.empty())
            continue;
        if (t == "KA") {
            inBlock = true;
            continue;
        }
        if (!inBlock)
            continue;
        // The first of these block names after KA ends the reading, so a KA block further down is
        // not looked at.
        if (t == "ST" || t == "AK" || t == "IK" || t == "BO" || t == "SI" || t == "EN")
            break;
        auto p = Pieces(TrimControl(raw));
        if (p.size() > 5)
            out.push_back(std::move(p));
    }
    return out;
}

// Fields that are absent, unreadable, zero or negative do not count: radii 10, 0 and 20 give 15.
// The result 0 means no usable radius, and both callers stop on it.
double MeanRadius(const std::vector<std::vector<std::string>>& bends)
{
    double sum = 0.0;
    int n = 0;
    for (const auto& p : bends)
        if (p.size() > 6)
            if (const auto r = FieldNumber(p[6]); r && *r > 0.0) {
                sum += *r;
                ++n;
            }
    return n > 0 ? sum / n : 0.0;
}

} // namespace

// Halves round away from zero: 12.5 with step 5 gives 15.
double RoundToStep(double value, double step) { return step > 0.0 ? step * std::round(value / step) : value; }

void ReadPlateBends(const std::vector<std::string>& lines, TPlateBendSummary& summary, double thickness,
                    double kFactor, double step)
{
    summary = TPlateBendSummary{};
    if (!(thickness > 0.0))
        return;
    const auto bends = BendLines(lines);
    std::vector<double> positions;
    for (const auto& p : bends)
        for (size_t f : {size_t{2}, size_t{4}})
            if (const auto v = FieldNumber(p[f])) {
                const bool known = std::any_of(positions.begin(), positions.end(),
                                               [&](double q) { return std::fabs(q - *v) <= 0.01; });
                if (!known)
                    positions.push_back(*v);
            }
    const double R = MeanRadius(bends);
    // positions[3] is read below, so four entries must exist. With more than four, the descending
    // sort makes the four largest count.
    if (positions.size() <= 3 || !(R > 0.0))
        return;
    std::sort(positions.begin(), positions.end(), std::greater<>());
    // Positions 350, 250, 100 and 0 give flats 100, 150 and 100. With R 12, thickness 4 and
    // kFactor 0.5 the inner radius is 8, the neutral radius 10 and the arc 15.71, so the sides are
    // 115.71 and 165.71; step 5 makes them 115 and 165.
    summary.Flat1 = std::fabs(positions[0] - positions[1]);
    summary.Flat2 = std::fabs(positions[1] - positions[2]);
    summary.Flat3 = std::fabs(positions[2] - positions[3]);
    summary.BendRadius = R;
    summary.InnerRadius = std::max(R - thickness, 0.0);
    summary.NeutralRadius = thickness * kFactor + summary.InnerRadius;
    summary.ArcLength = summary.NeutralRadius * std::numbers::pi / 2.0;
    summary.SideB = (summary.Flat1 + summary.Flat3) / 2.0 + summary.ArcLength;
    summary.SideA = summary.Flat2 + summary.ArcLength;
    if (summary.SideA < summary.SideB)
        std::swap(summary.SideA, summary.SideB);
    summary.SideB = RoundToStep(summary.SideB, step);
    summary.SideA = RoundToStep(summary.SideA, step);
    summary.Valid = true;
}

void ReadPipeBend(const std::vector<std::string>& lines, TPlateBendSummary& summary, double thickness, double step)
{
    summary = TPlateBendSummary{};
    const double R = MeanRadius(BendLines(lines));
    if (!(R > 0.0))
        return;
    summary.BendRadius = R;
    summary.InnerRadius = std::max(R - thickness, 0.0);
    // The thickness has no part in the diameter: R 50.3 with step 5 gives 100 for both sides.
    summary.SideA = summary.SideB = RoundToStep(2.0 * R, step);
    summary.NeutralRadius = 0.33 * thickness + summary.InnerRadius;
    summary.Valid = true;
}

} // namespace vltp
