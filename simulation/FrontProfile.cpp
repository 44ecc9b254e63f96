// The simulation's frame drawing: the front profile with its tool paths and rulers, the face
// order of the walk (one stage end at most per frame) and the change to the next part.
#include "simulation/SimulationFrameCore.h"

#include "platform/PlainText.h"
#include "toolpaths/RangeHelpers.h"

#include <algorithm>
#include <cstdint>

namespace simulation {

using toolpaths::TToolpathOrderSHAPED;

namespace {

// The walk flags as bits, so that a row of the face order is two masks.
struct WF {
    static constexpr uint16_t Wi = 1 << 0; // initial cut on the web done
    static constexpr uint16_t Wf = 1 << 1; // final cut on the web done
    // The same pair of initial and final flags follows for the faces U and O.
    static constexpr uint16_t Ui = 1 << 2;
    static constexpr uint16_t Uf = 1 << 3;
    static constexpr uint16_t Oi = 1 << 4;
    static constexpr uint16_t Of = 1 << 5;
    static constexpr uint16_t TV = 1 << 6; // the walk of the face is over
    static constexpr uint16_t TU = 1 << 7;
    static constexpr uint16_t TO = 1 << 8;
    static constexpr uint16_t H = 1 << 9;  // every hole, inner contour and marking done
};

enum class TFace : uint8_t { U, V, O };

// One row: the face whose walk may step when every flag of set is on and every flag of clear
// is off; guarded rows run only while the last result is False.
struct TWalkRow {
    TFace face;
    bool guarded;
    // The two masks of a row must not share a flag, or the row could never run. Each row has its
    // own face's finished flag for the stage in clear, so a finished face drops out by itself.
    uint16_t set, clear;
};

// Every final-cut row needs the initial cuts and the holes.
constexpr uint16_t FinalBase = WF::Wi | WF::Ui | WF::Oi | WF::H;

// Initial cuts.
constexpr TWalkRow InitialIEven[] = {{TFace::V, false, 0, WF::TV | WF::Wi},
                                     {TFace::O, true, WF::Wi, WF::TO | WF::Ui | WF::Oi},
                                     {TFace::U, true, WF::Wi | WF::Oi, WF::TU | WF::Ui}};
constexpr TWalkRow InitialIOdd[] = {{TFace::V, false, 0, WF::TV | WF::Wi},
                                    {TFace::U, true, WF::Wi, WF::TU | WF::Ui | WF::Oi},
                                    {TFace::O, true, WF::Wi | WF::Ui, WF::TO | WF::Oi}};
// For U the web is cut between the flanges: O, V, U on even parts and U, V, O on odd ones. The row
// of V is not guarded, so once the first flange is done it runs even if that flange's step has
// just returned true.
constexpr TWalkRow InitialUEven[] = {{TFace::O, true, 0, WF::TO | WF::Wi | WF::Ui | WF::Oi},
                                     {TFace::V, false, WF::Oi, WF::TV | WF::Wi | WF::Ui},
                                     {TFace::U, true, WF::Wi | WF::Oi, WF::TU | WF::Ui}};
constexpr TWalkRow InitialUOdd[] = {{TFace::U, true, 0, WF::TU | WF::Wi | WF::Ui | WF::Oi},
                                    {TFace::V, false, WF::Ui, WF::TV | WF::Wi | WF::Oi},
                                    {TFace::O, true, WF::Wi | WF::Ui, WF::TO | WF::Oi}};
// No row here tests a flag of face U, since an L profile has none.
constexpr TWalkRow InitialL[] = {{TFace::O, true, 0, WF::TO | WF::Wi | WF::Oi},
                                 {TFace::V, true, WF::Oi, WF::TV | WF::Wi}};
// Holes (through the web's walk).
constexpr TWalkRow HoleRows[] = {{TFace::V, true, WF::Wi | WF::Ui | WF::Oi, WF::Wf | WF::H}};
// Final cuts.
constexpr TWalkRow FinalIEven[] = {{TFace::V, true, FinalBase, WF::TV | WF::Wf},
                                   {TFace::U, true, FinalBase | WF::Wf, WF::TU | WF::Uf | WF::Of},
                                   {TFace::O, true, FinalBase | WF::Wf | WF::Uf, WF::TO | WF::Of}};
constexpr TWalkRow FinalIOdd[] = {{TFace::V, true, FinalBase, WF::TV | WF::Wf},
                                  {TFace::O, true, FinalBase | WF::Wf, WF::TO | WF::Uf | WF::Of},
                                  {TFace::U, true, FinalBase | WF::Wf | WF::Of, WF::TU | WF::Uf}};
// The final cuts of a U part run in the reverse of its initial order: an even part goes O, V, U
// initially and U, V, O finally.
constexpr TWalkRow FinalUEven[] = {{TFace::U, true, FinalBase, WF::TU | WF::Wf | WF::Of | WF::Uf},
                                   {TFace::V, true, FinalBase | WF::Uf, WF::TV | WF::Wf | WF::Of},
                                   {TFace::O, true, FinalBase | WF::Wf | WF::Uf, WF::TO | WF::Of}};
constexpr TWalkRow FinalUOdd[] = {{TFace::O, true, FinalBase, WF::TO | WF::Wf | WF::Uf | WF::Of},
                                  {TFace::V, true, FinalBase | WF::Of, WF::TV | WF::Wf | WF::Uf},
                                  {TFace::U, true, FinalBase | WF::Wf | WF::Of, WF::TU | WF::Uf}};
constexpr TWalkRow FinalL[] = {{TFace::V, true, WF::Wi | WF::Oi | WF::H, WF::TV | WF::Wf},
                               {TFace::O, true, WF::Wi | WF::Oi | WF::H | WF::Wf, WF::TO | WF::Of}};

// Lets tables of different lengths go through the same loop. It only points at the rows, so the
// table must outlive it, as the constants above do.
struct TRows {
    const TWalkRow* rows = nullptr;
    size_t count = 0;
};
template <size_t N>
constexpr TRows RowsOf(const TWalkRow (&rows)[N])
{
    return {rows, N};
}

} // namespace

// Puts the walk back to its beginning for the current part: the finished flags, the point index
// and the hole list are reset before the holes are ordered anew. With no tool paths it returns
// false and changes nothing. FrontProfilePartChange also calls it for each following part.
bool TSimulationFrameCore::StartSimulation()
{
    if (FToolpathsCollection.empty())
        return false;
    if (onSpeedChange)
        onSpeedChange();
    gCodeSaveMode = false;
    timerPozicTorchActive = true;
    if (onStartPozicTorch)
        onStartPozicTorch();
    FInitialWebCutFinished = FFinalWebCutFinished = false;
    FInitialCutFinished_U = FFinalCutFinished_U = FInitialCutFinished_O = FFinalCutFinished_O = false;
    FAllHolesCutFinished = false;
    FTorchMotionFinishead_V = FTorchMotionFinishead_U = FTorchMotionFinishead_O = FTorchMotionFinishead_All = false;
    ResetRectTubeParameters();
    FFirstPointSet = false;
    // One before the first point; FrontProfileWalkStep looks for index 0 to take the Z of the
    // beam's beginning.
    FToolPathCurrPoint = -1;
    FCurrHoleIndex_All = 0;
    // Emptied before the ordering below. If the list is still empty once the initial cuts are
    // done, FrontProfileWalkStep counts the holes as cut.
    FSortedHoles_All.clear();
    const std::string type = UpperAscii(FProfileType);
    if (type == "I" || type == "U")
        ResetAndHolesOrder_I_U_Profiles(300);
    else if (type == "B")
        ResetAndHolesOrder_RectTube(300);
    return true;
}

// Fills the lists for one frame without moving the walk, so it can be called without advancing the
// simulation. A null rulers pointer leaves the rulers out.
void TSimulationFrameCore::BuildFrontProfileFrame(const TockePatternsLayouts& ATockeFrontProfile,
                                                  const TToolpathsCollection& AToolpathsCollection,
                                                  double ACuttingLineLength, TDrawList3D& body,
                                                  TDrawList3D* rulers) const
{
    // Cleared before any early return, so that a frame with nothing to show gives empty lists and
    // not the previous picture.
    body.Clear();
    if (rulers)
        rulers->Clear();
    // The negative test has to come before the cast: -1 as size_t would be a huge index.
    if (gCodeSaveMode || FCurPartIndex < 0 || static_cast<size_t>(FCurPartIndex) >= AToolpathsCollection.size())
        return;
    const simulation3d::TProfileLayoutParameters* record = RecordAtPosition(FCurPartIndex);
    if (!record)
        return;

    TFrontSweep sweep;
    sweep.length = record->profileLength;
    sweep.cuttingLineZ = -ACuttingLineLength;
    sweep.oddPart = FCurPartIndex % 2 != 0;
    sweep.transparent = chkTransparentAll;
    BuildFrontProfileBody(body, ATockeFrontProfile, FFrontProfileElements, FProfileType, sweep);
    if (FProfileType == "B") {
        BuildFrontTubeInner(body, FTockeFrontTubeInner, FFrontTubeElementsInner, record->tubeType, sweep);
        BuildFrontTubeOuter(body, FTockeFrontTubeOuter, FFrontTubeElementsOuter, record->tubeType, sweep);
    }
    // Every part's record is looked up once per frame, not once per path.
    std::vector<bool> convertedToL(AToolpathsCollection.size(), false);
    // Without a session, or for a position that has no record, the entry stays false and the part
    // counts as not converted.
    if (session) {
        const std::vector<toolpaths::TPartAtPosition> parts = toolpaths::PartsAtPositions(*session, *this);
        for (size_t a = 0; a < convertedToL.size() && a < parts.size(); ++a)
            convertedToL[a] = parts[a].record && parts[a].record->convertedToLProfile;
    }
    BuildFrontToolpaths(body, AToolpathsCollection, FCurPartIndex, chkTransparentAll, convertedToL);
    if (chkSlowDownSegments)
        BuildSlowDownMarks(body, AToolpathsCollection, FCurPartIndex);

    if (!rulers)
        return;
    if (chkRulerV) {
        BuildProfileRulerV(*rulers, *record, FThicknessWeb, FProfileWidth, 0, 0, 0);
        BuildProfileRulerGridSpikes(*rulers, *record, 0, 5, 10);
    }
    // The last argument selects the flange: 0 for U and 1 for O.
    if (chkRulerU)
        BuildProfileFlangeRuler(*rulers, *record, record->profileType, record->profileWidth, 0);
    if (chkRulerO)
        BuildProfileFlangeRuler(*rulers, *record, record->profileType, record->profileWidth, 1);
}

// Sends one ruler list with its own drawing state. The attributes are pushed before the depth test
// and line width change and popped afterwards, so what is drawn next doesn't inherit them; an
// empty list returns before any push, which keeps pushes and pops paired.
void TSimulationFrameCore::SendRulers(const TDrawList3D& list)
{
    if (!painter || list.Empty())
        return;
    painter->PushMatrix(TMatrixStack::ModelView);
    painter->PushAttributes();
    // Lighting and texturing are never on in the program's views; the depth test goes off
    // so that the ruler shows through the body.
    painter->SetDepthTest(false);
    painter->SetLineWidth(1.0);
    SendDrawList3D(list, *painter);
    painter->PopAttributes();
    painter->PopMatrix(TMatrixStack::ModelView);
}

// The three ruler methods share frontRulers_: each clears it, fills it and sends it before
// returning, so its content is not kept for the next one. Without a painter or a record nothing is
// drawn.
void TSimulationFrameCore::DrawProfileRulerV(int APartIndex, double AY, double AX, double AZ)
{
    const simulation3d::TProfileLayoutParameters* record = RecordAtPosition(APartIndex);
    if (!record || !painter)
        return;
    frontRulers_.Clear();
    BuildProfileRulerV(frontRulers_, *record, FThicknessWeb, FProfileWidth, AY, AX, AZ);
    SendRulers(frontRulers_);
}

void TSimulationFrameCore::DrawProfileRulerGridSpikes(int APartIndex, double AY, double AGridStep,
                                                      double ASpikeLength)
{
    const simulation3d::TProfileLayoutParameters* record = RecordAtPosition(APartIndex);
    if (!record || !painter)
        return;
    frontRulers_.Clear();
    BuildProfileRulerGridSpikes(frontRulers_, *record, AY, AGridStep, ASpikeLength);
    SendRulers(frontRulers_);
}

void TSimulationFrameCore::DrawProfileFlangeRuler(int APartIndex, const std::string& AProfileType,
                                                  double AProfileWidth, int AFlangeIndex)
{
    const simulation3d::TProfileLayoutParameters* record = RecordAtPosition(APartIndex);
    if (!record || !painter)
        return;
    frontRulers_.Clear();
    BuildProfileFlangeRuler(frontRulers_, *record, AProfileType, AProfileWidth, AFlangeIndex);
    SendRulers(frontRulers_);
}

// One frame of the simulation: draws the current state, then advances the walk, then handles a
// change of part. The picture therefore shows the state before this frame's step. Without a
// painter the walk still advances.
void TSimulationFrameCore::DrawFrontProfile(const TockePatternsLayouts& ATockeFrontProfile,
                                            TToolpathsCollection& AToolpathsCollection, double ACuttingLineLength)
{
    if (gCodeSaveMode || FCurPartIndex < 0 || static_cast<size_t>(FCurPartIndex) >= AToolpathsCollection.size())
        return;
    const simulation3d::TProfileLayoutParameters* record = RecordAtPosition(FCurPartIndex);
    if (!record)
        return;
    if (painter) {
        // No ruler list is asked for, because the ruler methods below build and send their own
        // after the body.
        BuildFrontProfileFrame(ATockeFrontProfile, AToolpathsCollection, ACuttingLineLength, frontBody_, nullptr);
        painter->PushMatrix(TMatrixStack::ModelView);
        painter->SetLineWidth(1.0);
        SendDrawList3D(frontBody_, *painter);
        painter->PopMatrix(TMatrixStack::ModelView);
        if (chkRulerV) {
            DrawProfileRulerV(FCurPartIndex, 0, 0, 0);
            DrawProfileRulerGridSpikes(FCurPartIndex, 0, 5, 10);
        }
        if (chkRulerU)
            DrawProfileFlangeRuler(FCurPartIndex, record->profileType, record->profileWidth, 0);
        if (chkRulerO)
            DrawProfileFlangeRuler(FCurPartIndex, record->profileType, record->profileWidth, 1);
    }
    // The walk comes first because it can finish a part and move FCurPartIndex past the last one;
    // FrontProfilePartChange brings the index back into range in the same frame.
    FrontProfileWalkStep(AToolpathsCollection);
    FrontProfilePartChange(AToolpathsCollection);
}

void TSimulationFrameCore::FrontProfileWalkStep(const TToolpathsCollection& collection)
{
    if (onSpeedChange)
        onSpeedChange();
    // Kept for the whole step: the parity and the record belong to this part even if FCurPartIndex
    // moves on below.
    const int part = FCurPartIndex;
    const simulation3d::TProfileLayoutParameters* record = RecordAtPosition(part);
    if (!record)
        return;
    if (FToolPathCurrPoint == 0 && !FInitialWebCutFinished)
        FBeginingOfTheBeamZ = toolpaths::BeamBeginningZOfPart(collection, part);

    const bool odd = part % 2 != 0;
    const bool typeIB = FProfileType == "I" || FProfileType == "B";
    const bool typeU = FProfileType == "U";
    const bool lProfile = typeU && record->convertedToLProfile;
    const bool tube = FProfileType == "B" && (record->tubeType == "Pipe" || record->tubeType == "Rect.Tube");

    const auto flags = [&] {
        uint16_t f = 0;
        f |= FInitialWebCutFinished ? WF::Wi : 0;
        f |= FFinalWebCutFinished ? WF::Wf : 0;
        f |= FInitialCutFinished_U ? WF::Ui : 0;
        f |= FFinalCutFinished_U ? WF::Uf : 0;
        f |= FInitialCutFinished_O ? WF::Oi : 0;
        f |= FFinalCutFinished_O ? WF::Of : 0;
        f |= FTorchMotionFinishead_V ? WF::TV : 0;
        f |= FTorchMotionFinishead_U ? WF::TU : 0;
        f |= FTorchMotionFinishead_O ? WF::TO : 0;
        f |= FAllHolesCutFinished ? WF::H : 0;
        return f;
    };
    // b: the result of the last face step that ran.
    bool b = false;
    const auto run = [&](TRows rows) {
        for (size_t i = 0; i < rows.count; ++i) {
            const TWalkRow& r = rows.rows[i];
            if (r.guarded && b)
                continue;
            // Read again for each row, since the step of an earlier row can change the flags that
            // this one tests.
            const uint16_t f = flags();
            if ((f & r.set) != r.set || (f & r.clear) != 0)
                continue;
            switch (r.face) {
            case TFace::U: b = DrawTorchMotionSection_U(collection, FCurPartIndex); break;
            case TFace::V: b = DrawTorchMotionSection_V(collection, FCurPartIndex); break;
            case TFace::O: b = DrawTorchMotionSection_O(collection, FCurPartIndex); break;
            }
        }
    };
    // An L profile has no face U: its flags count as done before either stage.
    const auto markNoFaceU = [&] { FInitialCutFinished_U = FFinalCutFinished_U = FTorchMotionFinishead_U = true; };

    if (typeIB) {
        run(odd ? RowsOf(InitialIOdd) : RowsOf(InitialIEven));
    } else if (typeU && !lProfile) {
        run(odd ? RowsOf(InitialUOdd) : RowsOf(InitialUEven));
    } else if (lProfile) {
        // Must precede the rows: the hole row and the hole test below both need the initial flag
        // of U, which no step would set for an L profile.
        markNoFaceU();
        run(RowsOf(InitialL));
    }
    // A pipe or rectangular tube is cut through the web's walk alone, so the end of its initial
    // cut also ends those of U and O. Their rows then no longer match, and the holes can follow.
    if (tube && b && FInitialWebCutFinished)
        FInitialCutFinished_U = FInitialCutFinished_O = true;

    run(RowsOf(HoleRows));
    // Comes after the hole row and before the final cuts, whose rows all need this flag; a part
    // without holes would otherwise never reach them. If the last step returned true, the final
    // rows still wait for the next frame, being guarded.
    if (FSortedHoles_All.empty() && FInitialWebCutFinished && FInitialCutFinished_U && FInitialCutFinished_O)
        FAllHolesCutFinished = true;

    if (typeIB) {
        run(odd ? RowsOf(FinalIOdd) : RowsOf(FinalIEven));
    } else if (typeU && !lProfile) {
        run(odd ? RowsOf(FinalUOdd) : RowsOf(FinalUEven));
    } else if (lProfile) {
        markNoFaceU();
        run(RowsOf(FinalL));
    }
    // The final cut of the tube ends the whole part. FTorchMotionFinishead_All tells
    // FrontProfilePartChange to start the next one, and the index may now be one past the last
    // part.
    if (tube && b && FFinalWebCutFinished) {
        FFinalCutFinished_U = FFinalCutFinished_O = FTorchMotionFinishead_O = FTorchMotionFinishead_All = true;
        ++FCurPartIndex;
    }
}

// Acts once the torch has finished a part: shifts all tool paths along Z so that the new current
// part is at the cutting position, then restarts the walk. Past the last part it stops the torch
// instead.
void TSimulationFrameCore::FrontProfilePartChange(TToolpathsCollection& collection)
{
    const int last = static_cast<int>(collection.size()) - 1;
    if (FCurPartIndex > last) {
        FCurPartIndex = last;
        // While this flag is off the test below returns, so the last part is not started over.
        timerMoveTorchActive = false;
        if (onStopMoveTorch)
            onStopMoveTorch();
    }
    if (!timerMoveTorchActive || !FTorchMotionFinishead_All)
        return;
    using K = TToolpathOrderSHAPED;
    const int part = FCurPartIndex;
    // The largest Z of the initial cuts over the three faces is taken as the start of the part.
    const double z0 = std::max({toolpaths::MaxZOfToolpathKind(collection, K::toInitial_U, part),
                                toolpaths::MaxZOfToolpathKind(collection, K::toInitial_V, part),
                                toolpaths::MaxZOfToolpathKind(collection, K::toInitial_O, part)});
    const simulation3d::TProfileLayoutParameters* record = RecordAtPosition(part);
    // A part without any initial cut has no start to bring to the cutting position (its
    // "largest Z" is the -1000000 of none); the paths stay where they are.
    if (record && z0 > -1000000.0) {
        // Brings that start to half the profile length plus half the kerf: with length 1000, kerf
        // 2 and z0 = 400 the shift is 101, and the start lands at 501. Every path of every part
        // gets the same shift, which keeps the distances between the parts.
        const double dz = record->profileLength / 2 + FKerfWidth / 2 - z0;
        for (TToolpaths& paths : collection)
            for (toolpaths::TToolpathsArray& path : paths)
                toolpaths::OffsetToolpathPoints(path, 0.0, 0.0, dz);
    }
    // Also clears FTorchMotionFinishead_All; left on, it would restart the part in every frame.
    StartSimulation();
}

} // namespace simulation
