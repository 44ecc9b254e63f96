#include "settings/ProfileLayoutHeight.h"

#include <numbers>

namespace {
bool Given(const std::string& t) { return !t.empty() && t != "0"; }
} // namespace

double ProfileLayoutHeight(const TProfileSection& s)
{
    const double W = s.W, H = s.H, tf = s.tf, tw = s.tw, r = s.r;
    // A hollow section ("M") and a round section (W and H its diameter, tf its wall) are
    // laid out in the four bands of their frame in both layouts, as the NC1 reader builds
    // the frame of their pieces: the full layout unrolls only I beams and channels.
    if (!s.fullLayout || s.type == "M" || s.type == "RU")
        return 2.0 * W + 2.0 * (H - 2.0 * tf);
    double R = s.R;
    if (s.type == "I" && s.minWebRadius > 0.0 && s.minWebRadius > R)
        R = s.minWebRadius;
    const double q = std::numbers::pi * r / 2.0;
    const double Q = std::numbers::pi * R / 2.0;
    if (s.type == "I")
        return 2.0 * (W - 2.0 * r) + 2.0 * (H - 2.0 * tf - 2.0 * R) + 4.0 * (W / 2.0 - tw / 2.0 - R - r)
               + 4.0 * (tf - 2.0 * r) + 8.0 * q + 4.0 * Q;
    if (s.type == "U")
        return 2.0 * (W - 2.0 * r) + (H - 2.0 * tf - 2.0 * R) + (H - 2.0 * r) + 2.0 * (W - tw - R - r)
               + 2.0 * (tf - 2.0 * r) + 6.0 * q + 2.0 * Q;
    return 0.0;
}

std::string ProfileLayoutTextCheck(bool fullLayout, const std::string& tw, const std::string& tf,
                                   const std::string& W, const std::string& H, const std::string& R,
                                   const std::string& r)
{
    if (!Given(tw))
        return "Web thickness value must be > 0!";
    if (!Given(tf))
        return "Flange thickness value must be > 0!";
    if (!fullLayout)
        return Given(W) && Given(H) ? std::string() : "Simple layout requires: Width and height values!";
    if (Given(W) && Given(H))
        return {};
    if (Given(R) && Given(r))
        return {};
    return "Full layout requires: Width, height, R, r values!";
}
