#pragma once
// The DXF writers of the layouts: sheet layouts (lines and circles, with the irregular sheet
// outline), the R12 form that turns point runs back into arcs, profile layouts for a rotary
// cutting plug-in, and the layouts of the tube and pipe designers.
//
// Each writer reads the session (and the settings mirror, session.settingsMirror, where a
// layout needs it), assembles the whole file in memory and writes it with WriteExportFile:
// the file appears complete or not at all. The parts a writer takes out of the session (the
// sheet, R12 and tube writers mark every written part as deleted) are marked only after the
// file is in place, so a failed write leaves them as they were. File errors throw
// EExportFileError. A layout whose geometry cannot be written in full throws
// EDxfGeometryError before anything is written. GUI thread only; no nesting run may be active.
#include "export/DxfText.h"
#include "model/GeometryTypes.h"
#include "model/ProfileLayout.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class TNestingSession;

// The layout holds geometry that a DXF file cannot carry: parts with a coordinate, radius or
// angle that is not a finite number (or, in the R12 form, a contour of fewer than two
// points), or an irregular sheet outline with a point that is not finite. The writer that
// throws it has written no file and taken no part out.
class EDxfGeometryError : public std::runtime_error {
public:
    EDxfGeometryError(std::vector<int> parts, bool sheetOutline)
        : std::runtime_error("the layout has geometry that cannot be written to DXF"), parts_(std::move(parts)),
          sheetOutline_(sheetOutline)
    {
    }
    // The part indices, in the order the writer met them.
    const std::vector<int>& Parts() const { return parts_; }
    bool SheetOutline() const { return sheetOutline_; }

private:
    std::vector<int> parts_;
    bool sheetOutline_;
};

// What a writer shows and changes outside the session while it runs: the progress window
// and the part buttons. Every member does nothing by default (headless).
class TDxfWriteHost {
public:
    virtual ~TDxfWriteHost() = default;
    // One step of the progress bar; item is the 1-based position shown beside "Part".
    virtual void ProgressStep(int /*item*/) {}
    // Part p was written and taken out of the session: its part and mirror buttons are to be
    // disabled.
    virtual void PartTakenOut(int /*p*/) {}
    // The window's caption, and one bar step without a part position (the kerf tool paths
    // of a profile layout report so).
    virtual void ProgressCaption(const std::string& /*caption*/) {}
    virtual void ProgressBarStep() {}
};

// The sheet layout: the parts of the cutting order (rebuilt first) that are present and on
// the sheet, holes first and the outer contour last, as LINEs on layer "Shapes" (colour 5 for
// markers, 7 for the outer contour, 2 for holes) or one CIRCLE for a contour recognised as a
// circle; then the irregular sheet outline on layer "IrregularSheet". Every written part gets
// deletedPatternIndex = its part index, and nestingSaveSheetCount grows by one. Returns false
// and writes nothing when the cutting order is empty.
bool WriteSheetLayoutDXF(TNestingSession& session, const std::string& fileName, TDxfWriteHost* host = nullptr);

// The R12 form of any layout: a HEADER and an ENTITIES section only, all on layer "Shapes";
// circles as CIRCLE, runs of points spaced at the arc point distance as ARC, everything else
// as LINE. Written parts get deletedPatternIndex = their position in the cutting order;
// nestedItems and itemsNestingCount follow the parts nested on the sheet, and
// nestingSaveSheetCount grows by one, all after the file is written. Returns false and
// writes nothing when the cutting order is empty.
bool WriteLayoutDXFR12(TNestingSession& session, const std::string& fileName, TDxfWriteHost* host = nullptr);

// The R12 entities of one contour of a session part (exposed for tests): the CIRCLE of a
// contour recognised as a circle, or the LINE and ARC records of the run recognition, closed
// by a LINE back to the first point unless closeContour is false; handles come from file.
// False when the contour cannot be written in full: it has fewer than two points (it gives
// nothing), or a point that is not finite (its entities with such a value are left out). An
// absent contour slot gives nothing and true.
bool AddR12ContourEntities(TNestingSession& session, int p, int c, bool closeContour, TDxfFile& file,
                           TDxfLines& lines);

// Fills nestingOrderIndex with the present pieces that lie inside the profile layout, by the
// left X of their outer contour, pieces of equal X in part order.
void BuildNestingOrderIndex(TNestingSession& session);

// The steps of the profile layout preparation that belong to other subsystems: the kerf
// tool paths of shaped plasma contours (half the kerf width; empty: the kernel's
// scalePolygonToolPathKerf_BEAMLAYERS), the shaped frames of I and U pieces and the slide
// of a piece against the previous one (previous piece, turned, previous turned, previous
// piece's rectangle, piece). An empty frame step takes ReplaceWithShapedFrame_I_AFTER or
// ReplaceWithShapedFrame_U_AFTER; an empty slide step is skipped. The 3D simulation
// window's list of profile descriptions, when given, is refilled from the session's records
// for a "PROFILES" layout (CopyProfileLayoutsToSimulation); the list is the caller's and
// must outlive the call.
struct TProfileLayoutSteps {
    std::function<void(TNestingSession&, double)> kerfToolPaths;
    std::function<void(TNestingSession&, int)> shapedFrameI;
    std::function<void(TNestingSession&, int)> shapedFrameU;
    std::function<void(TNestingSession&, int, bool, bool, const TRectPoints&, int)> adjustProfilePiece;
    simulation3d::TProfilesLayoutsParameters* simulationLayouts = nullptr;
};

// The profile layout: prepares a "PROFILES" layout for cutting in the session (kerf offsets,
// shaped frames, every second piece turned by 180 degrees with its web sides swapped, pieces
// slid together) and writes the pieces in nesting order, every contour's segments on the
// layers and in the colours of its roles. Does not take parts out of the session; sets
// dxfProfileFileSavedWithDlg, show3DSimulator and layoutBeamNestingPassed after writing.
// Returns false and writes nothing when the nesting order is empty. Pieces with a point that
// is not finite are found before the preparation (EDxfGeometryError, the session unchanged);
// should the preparation itself produce one, the prepared session stays and no file is
// written.
bool WriteProfilesLayoutDXF(TNestingSession& session, const std::string& fileName, TDxfWriteHost* host = nullptr,
                            const TProfileLayoutSteps& steps = {});

// The session fields that WriteProfilesLayoutDXF changes on a layout without shaped contours
// (its preparation then turns no piece and offsets no contour): the present flags, the
// nesting and cutting orders, the saved copy of the contours, the pieces' file names, the
// colour fill, the flags it sets and the saved-sheet count. Taken before the writer runs, put
// back by Restore when what the writer did is to be undone (a set of files that could not be
// written in full). A layout with shaped contours changes geometry that this does not keep.
class TProfileLayoutDxfState {
public:
    explicit TProfileLayoutDxfState(const TNestingSession& session);
    ~TProfileLayoutDxfState();
    TProfileLayoutDxfState(const TProfileLayoutDxfState&) = delete;
    TProfileLayoutDxfState& operator=(const TProfileLayoutDxfState&) = delete;
    void Restore(TNestingSession& session) const;

private:
    struct TSaved;
    std::unique_ptr<TSaved> saved_;
};

// The layouts of the tube and pipe designers: as the profile layout without its preparation
// beyond the kerf offset and without the AK layers; written pieces get deletedPatternIndex =
// their part index after the file is written; then, as the profile writer, sets
// dxfProfileFileSavedWithDlg, show3DSimulator and layoutBeamNestingPassed (and refills the
// simulation window's profile descriptions when given). Returns false and writes nothing
// when the nesting order is empty.
bool WriteProfilesLayoutDXFTubes(TNestingSession& session, const std::string& fileName,
                                 TDxfWriteHost* host = nullptr, const TProfileLayoutSteps& steps = {});
