#include "simulation/PlasmaGCodeExport.h"

#include "model/NestingSession.h"
#include "platform/MessageReporter.h"
#include "platform/PlainText.h"
#include "simulation/SimulationShow.h"

#include <exception>

namespace simulation {

TPlasmaExportResult RunPlasmaGCodeExport(TSimulationFrameCore& frame, simulation3d::TProfilesLayoutsParameters& windowList,
                                         TPlasmaExportContext& ctx, TPlasmaExportHost& host)
{
    TPlasmaExportResult result;
    SimulationLayoutRecords(ctx.session, windowList);
    frame.gCodeSaveMode = true;
    const bool mainTimer = host.MainRepaintTimerActive();
    const bool simulationTimer = host.SimulationRepaintTimerActive();
    const auto warn = [&](const std::string& message) {
        result.failed = true;
        ctx.reporter.Show(TMsgKind::Warning, std::string(), GCodeErrorPrefix + message, TMsgButtons::Ok);
    };
    try {
        host.SetMainRepaintTimer(false);
        host.SetSimulationRepaintTimer(false);
        host.CleanupFrameOpenGL();
        host.EnableMainOpenGLContext();
        TSimulationShowContext show{ctx.session, ctx.mirror, ctx.values, ctx.services};
        frame.FProfileType.clear(); // the type of this layout, not of an earlier show
        ShowSimulationFrame(frame, windowList, show);
        result.profileType = frame.FProfileType;
        const std::string type = UpperAscii(frame.FProfileType);
        if (type == "I" || type == "U") {
            TGCodeExportServices services{ctx.values, ctx.reporter, ctx.services.view, ctx.profileHandOff};
            result.profiles = SavePostProcessor_I_U_Profiles(frame, services);
        } else if (type == "B") {
            TGCodeExportServices services{ctx.values, ctx.reporter, ctx.services.view, ctx.tubeHandOff};
            result.tubes = SavePostProcessor_RectTube_Pipe(frame, services);
        } else {
            // Nothing to cut with the torch: the user is told why rather than left with no file.
            result.notCut = true;
            ctx.reporter.Show(TMsgKind::Information, std::string(), NoToolpathSectionText(frame.FProfileType),
                              TMsgButtons::Ok);
        }
    } catch (const std::exception& e) {
        warn(e.what());
    } catch (...) {
        warn("unknown failure");
    }
    // The closing block, whatever happened above.
    frame.gCodeSaveMode = false;
    host.SetDefaultCursor();
    host.EnableMainOpenGLContext();
    host.SetMainRepaintTimer(mainTimer);
    host.SetSimulationRepaintTimer(simulationTimer);
    host.RepaintMainWindow();
    return result;
}

} // namespace simulation
