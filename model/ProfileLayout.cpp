/*
 * Flattens the session's shared, possibly null profile records into plain values, so a later
 * change to a session record does not reach the simulation until the copy is made again. The
 * fields are assigned by hand; profileFullLayoutHeight, massPerMetre and holesOffsetAtLoad have no
 * counterpart in the target.
 */
#include "model/ProfileLayout.h"

void CopyProfileLayoutsToSimulation(const TProfilesLayoutsParameters& session,
                                    simulation3d::TProfilesLayoutsParameters& target)
{
    target.clear();
    target.reserve(session.size());
    for (const auto& slot : session) {
        // Added before the null check so that positions hold: records {A, null, C} give A, a
        // default entry, C.
        simulation3d::TProfileLayoutParameters& e = target.emplace_back();
        if (!slot)
            continue;
        const TProfileLayoutParameters& p = *slot;
        e.profileType = p.profileType;
        e.profileCode = p.profileCode;
        e.tubeType = p.tubeType;
        e.profilePieceMarkCode = p.profilePieceMarkCode;
        e.profileLength = p.profileLength;
        e.profileFullLength = p.profileFullLength;
        e.thicknessWeb = p.thicknessWeb;
        e.thicknessFlange = p.thicknessFlange;
        e.profileHeight = p.profileHeight;
        e.profileWidth = p.profileWidth;
        e.webRadius = p.webRadius;
        e.edgeRadius = p.edgeRadius;
        e.profileWeight = p.profileWeight;
        e.pipeDiameter = p.pipeDiameter;
        e.pipeTubeThickness = p.pipeTubeThickness;
        e.convertedToLProfile = p.convertedToLProfile;
        e.convertedToFlatProfile = p.convertedToFlatProfile;
    }
}
