#pragma once
// The band layout of ProfileIRig.h built as a channel: the frame gets the section of a
// UPE160 (H 160, W 70, tw 5.5, tf 9.5, rw 12, Re 4), kerf 2, cut height 1.5, and the U or the
// L builder runs. The contours, roles and positions are the I rig's.
#include "ProfileIRig.h"

#include "toolpaths/ProfileUToolpaths.h"

namespace tpu {

constexpr double kH = 160.0, kW = 70.0, kTw = 5.5, kTf = 9.5, kRw = 12.0, kRe = 4.0, kCh = 1.5, kKerf = 2.0;

struct TURig : tpi::TRig {
    bool asL = false;
    explicit TURig(bool l = false) : asL(l)
    {
        frame.FProfileType = "U";
        frame.FProfileHeight = kH;
        frame.FProfileWidth = kW;
        frame.FThicknessWeb = kTw;
        frame.FThicknessFlange = kTf;
        frame.FWebRadius = kRw;
        frame.FEdgeRadius = kRe;
        mirror.edKerfWidth = kKerf;
    }
    int AddChannel(double dx, bool takesPart = true)
    {
        const int p = AddPart(dx, takesPart);
        auto& r = frame.FProfilesLayoutsParameters.back();
        r.profileType = "U";
        r.convertedToLProfile = asL;
        return p;
    }
    toolpaths::TToolpathBuildContext BuildU()
    {
        return Run(asL ? toolpaths::CreateToolpathCollection_SHAPED_3D_Profile_L
                       : toolpaths::CreateToolpathCollection_SHAPED_3D_Profile_U);
    }
};

// Two kept parts with a deleted one between: positions 0 (part 0) and 1 (part 2).
struct TTwoChannels : TURig {
    explicit TTwoChannels(bool l = false, bool exportMode = true) : TURig(l)
    {
        AddChannel(0.0);
        AddChannel(1050.0, false);
        AddChannel(2100.0);
        frame.gCodeSaveMode = exportMode;
    }
};

} // namespace tpu
