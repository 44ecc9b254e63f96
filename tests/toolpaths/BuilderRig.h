#pragma once
// What the hand-made layouts of the builder tests share: contours from point lists, a view
// that counts the busy-cursor calls, and a session, settings and frame the builders run on as
// the entry runs them (edits and settings read first).
#include "geometry/PointList.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"
#include "settings/SettingsDialogValues.h"
#include "toolpaths/ToolpathEntry.h"
#include "toolpaths/ToolpathFrame.h"

#include <initializer_list>
#include <memory>
#include <utility>

namespace tprig {

// A contour through the points, moved by dx along layout X.
inline PContour Poly(std::initializer_list<std::pair<double, double>> pts, double dx)
{
    auto c = NewContour();
    for (const auto& [x, y] : pts)
        c->Add(x + dx, y);
    return c;
}

class TRecordingView final : public toolpaths::TToolpathView {
public:
    int busy = 0;
    void SetBusyCursor() override { ++busy; }
    void SetDefaultCursor() override {}
    void DrawOpenGL() override {}
};

// A "PROFILES" layout with shaped contours on; the rigs add the section and the parts.
struct TBuilderRig {
    std::unique_ptr<TNestingSession> owned = std::make_unique<TNestingSession>();
    TNestingSession& s = *owned;
    TSettingsMirror mirror;
    TSettingsDialogValues values;
    TRecordingReporter reporter;
    TRecordingView view;
    toolpaths::TToolpathFrame frame;

    TBuilderRig()
    {
        s.NESTING_TYPE = "PROFILES";
        mirror.chckShapedContours = true;
    }

    // Runs a builder as the entry does (edits and settings read first).
    template <typename Builder>
    toolpaths::TToolpathBuildContext Run(Builder&& build)
    {
        toolpaths::ReadFrameEdits(frame);
        toolpaths::ReadBuilderSettings(frame, mirror, values);
        toolpaths::TToolpathBuildContext context{frame, s, mirror, values, view, reporter};
        build(context);
        return context;
    }

    const toolpaths::TToolpathsArray& Slot(int position, int j) const
    {
        return frame.FToolpathsCollection.at(static_cast<size_t>(position)).at(static_cast<size_t>(j));
    }
};

} // namespace tprig
