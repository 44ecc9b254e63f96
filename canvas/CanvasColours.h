#pragma once
// The program-wide colours of the sheet view (RGB in 0..1), set when the main window is
// first activated; the defaults are the program's values. The routines' own constant
// colours are written where they are used.
#include "view/DrawList.h"

struct TCanvasColours {
    TDrawColour focusedPart{0.5, 0.9, 0.7};      // also the adjustment-point labels
    TDrawColour part{0.9, 0.8, 0.2};             // on the dark background
    TDrawColour partPrint{0.0, 0.0, 0.1};        // in the print picture
    TDrawColour hole{0.4, 0.8, 0.9};
    TDrawColour overlapping{0.8, 0.3, 0.2};
    TDrawColour marker{0.8, 0.8, 0.8};
    TDrawColour faceRectangle{0.9, 0.9, 0.3};
    TDrawColour radiusZone{0.9, 0.9, 0.9};
    TDrawColour strip{0.3, 0.2, 0.3};
    TDrawColour cutPath{0.9, 0.2, 0.9};
    TDrawColour alreadyCut{0.3, 0.3, 0.3};
    TDrawColour notYetCut{0.9, 0.8, 0.2};
    TDrawColour focusedOutsideOverlapping{0.4, 0.5, 0.4};
};
