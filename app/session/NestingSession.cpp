#include "app/session/NestingSession.h"

TNestingSession::TNestingSession() { ResetPartTables(); }
TNestingSession::~TNestingSession() = default;

void TNestingSession::ResetPartTables()
{
    partsContoursList.clear();
    PartsContoursListKERF_CHECK.clear();
    partsContoursListToolPathsKerf.clear();
    partsContoursList_SC.clear();
    listVertexPoints.clear();
    centerPartsRotation.fill(TTocka{});
    centerPartsRotationKERF.fill(TTocka{});
    deletedPatternIndex.clear();
    partsContoursListDXFParams.fill(TPatternDXFParameters{});
    reducedPatternsIndex.fill(-1);
    removedDuplicatePointsPatternsIndex.fill(-1);
    overlapedPatternIndex.fill(false);
    outOfSheetPatternIndex.fill(false);
    reflectionPatternIndex.fill(false);
    nestedItemsNF.fill(false);
    rotationAngleIndex.fill(0.0);
    for (auto& s : profileTypesListExportDXF)
        s.clear();
    AllLoadedPartsCount = 0;
    CurrIndex = -1;
    PartCurrentIndex = -1;

    // Geometry kernel block.
    mouseMovePressed = false;
    selectedPartsList.clear();
    overlapedPartIndex = 0;
    allItemsPointsCount = 0;
    initialCenterPoints.clear();
    for (ContourFlagTable* t : {&partsContoursListMarkerExportDXF, &partsLayoutFrameExportDXF,
                                &partsContoursListUVOHRectanglesExportDXF, &partsContoursListStripExportDXF,
                                &partsBOControlPointsListExportDXF})
        for (auto& row : *t)
            row.fill(false);

    // Fields of the engine core.
    partsContoursListTEST.clear();

    // Kerf kernel.
    tockeKerfCheck.clear();
    tockeKerfIntersectCheck.clear();
    tockeKerfConvexCheck.clear();
    tockeKerfConcaveCheck.clear();
    tockeKerfSubitemConvexCheck.clear();
    tockeKerfSubitemConcaveCheck.clear();
    isPartListKerf = false;
    toolPathsAdded = false;
    layoutShapedConotursCreated = false;
    cuttOrderIndex.clear();
    nestedItems_TN.clear();
    cbxPartsList.clear();
}
