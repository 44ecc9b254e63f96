#pragma once
// What the tube and pipe designers record with each part they create: the part's own kind,
// section and layout, so that the bar run and the exports treat every part by what it is,
// whatever was designed after it. A slot no designer wrote holds kind None (a drawing, a
// shape or a piece of an NC1 file, which carries its own profile record).

enum class TDesignerKind : unsigned char { None, RectTube, Pipe };

struct TDesignerPart {
    TDesignerKind kind = TDesignerKind::None;
    // Laid out for rotary plasma cutting (the unrolled layout around the tube's axis).
    bool rotary = false;
    // "Shaped frame": a part the user places along the bar by hand keeps its X there.
    bool shapedFrame = false;
    // The rotary layout's offset across the bar (a tube lies this far up, a pipe this far
    // down) and the width of its slope; both above 0 for a rotary layout.
    double yHalfRadiusUp = 0.0;
    double yWidthSlopeHeight = 0.0;
    // The section, millimetres: a tube's width, height and corner radius, a pipe's diameter
    // in width and height; the wall and the length of both.
    double length = 0.0;
    double width = 0.0;
    double height = 0.0;
    double radius = 0.0;
    double thickness = 0.0;
    // The layout value of the export names: a tube's corner arc length, a pipe's unrolled
    // height (its circumference), millimetres.
    double layoutValue = 0.0;

    // A rotary layout that the bar run lifts (tube) or lowers (pipe) onto its axis.
    bool RotaryLayout() const { return kind != TDesignerKind::None && rotary && yHalfRadiusUp > 0.0 && yWidthSlopeHeight > 0.0; }
};
