#pragma once
// The shared engine core of the irregular-part engines (vlt1, vlt4, vlt5): one include for
// an engine that uses it.
#include "engines/core/CooperativeSession.h"
#include "engines/core/CorePrimitives.h"
#include "engines/core/EngineRun.h"
#include "engines/core/EngineTypes.h"
#include "engines/core/OverlapTests.h"
#include "engines/core/PartClassification.h"
#include "engines/core/PartContourCopies.h"
#include "engines/core/PartTransforms.h"
#include "engines/core/SheetTests.h"
#include "engines/core/StageCompaction.h"
#include "engines/core/StageGeometry.h"
#include "engines/core/StageOrientation.h"
#include "engines/core/StageOverlap.h"
#include "engines/core/StarParts.h"
#include "engines/core/Utilisation.h"
#include "engines/core/VertexAngles.h"
