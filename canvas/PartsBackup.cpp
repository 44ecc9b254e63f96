#include "canvas/PartsBackup.h"

#include "geometry/PointList.h"
#include "model/NestingSession.h"

#include <vector>

namespace {

TProfilesLayoutsParameters DeepCopyProfiles(const TProfilesLayoutsParameters& source)
{
    TProfilesLayoutsParameters copy;
    copy.reserve(source.size());
    for (const auto& p : source)
        copy.push_back(p ? std::make_shared<TProfileLayoutParameters>(*p) : nullptr);
    return copy;
}

} // namespace

struct TPartsBackup::TData {
    // Part sets.
    PartsContoursList parts, kerfCheck, copy, toolPaths, sheetCam, vertices;
    TPartsContoursListColorTriangles fills;
    std::vector<std::vector<TKut>> verticesKut;
    // Per-part tables.
    std::array<TPatternDXFParameters, MAX_PARTS> dxfParams;
    std::unique_ptr<TQuantityPatternIndex> quantities = std::make_unique<TQuantityPatternIndex>();
    std::array<double, MAX_PARTS> rotation{}, rotationNF{};
    TBoolPartTable reflection{}, overlapped{}, overlappedSheet{}, outOfSheet{}, cutOrderCut{}, focused{}, nested{},
        nestedNF{}, corrupted{}, shapedFull{};
    TcenterPartsRotation centres{}, kerfCentres{};
    TPointPartTable itemsCenter{}, intersectCheck{}, arcCentreCheck{}, arcStartCheck{}, arcEndCheck{};
    TreducedPatternsIndex reduced{};
    std::array<int32_t, MAX_PARTS> removedDuplicates{};
    TProfileType profileTypes{}, newProfileTypes{};
    std::array<std::string, MAX_PARTS> folders{};
    std::vector<ContourFlagTable> roles;
    // Lists.
    TDeletedPatternIndex deleted;
    std::vector<int32_t> orderLine, nestingOrder, nestedTN, selected;
    TCuttOrderIndex cutOrder;
    TProfilesLayoutsParameters profiles;
    std::vector<std::string> names;
    std::vector<TTockeKerfLine> kerfLines[6];
    // Counters and the focus.
    int32_t loaded = 0, pointsCount = 0, reduce = 0, reduceNoLimit = 0, colourPoints = 0, verticesKerf = 0,
            partPoints = 0, rectangular = 0, star = 0, uniqueNO = 0, buttons = 0, allPoints = 0, nestingCount = 0,
            currIndex = -1, rotationPrev = -1, prevLoading = 0;
    double rotationCentreX = 0.0, rotationCentreY = 0.0;
    bool canInverse = false, canColour = false, partListKerf = false;
    std::string currFunction;
};

namespace {

std::vector<TTockeKerfLine> TNestingSession::* const kKerfLines[6] = {
    &TNestingSession::tockeKerfCheck,          &TNestingSession::tockeKerfIntersectCheck,
    &TNestingSession::tockeKerfConvexCheck,    &TNestingSession::tockeKerfConcaveCheck,
    &TNestingSession::tockeKerfSubitemConvexCheck, &TNestingSession::tockeKerfSubitemConcaveCheck};

} // namespace

TPartsBackup::TPartsBackup(TNestingSession& s) : d_(std::make_unique<TData>())
{
    TData& d = *d_;
    d.parts = DeepCopyParts(s.partsContoursList);
    d.kerfCheck = DeepCopyParts(s.PartsContoursListKERF_CHECK);
    d.copy = DeepCopyParts(s.partsContoursListCOPY);
    d.toolPaths = DeepCopyParts(s.partsContoursListToolPathsKerf);
    d.sheetCam = DeepCopyParts(s.partsContoursList_SC);
    d.vertices = DeepCopyParts(s.listVertexPoints);
    d.fills = s.partsContoursListColor;
    d.verticesKut = s.partsVerticesKut;
    d.dxfParams = s.partsContoursListDXFParams;
    *d.quantities = s.quantityPatternIndex;
    d.rotation = s.rotationAngleIndex;
    d.rotationNF = s.rotationAngleIndexNF;
    d.reflection = s.reflectionPatternIndex;
    d.overlapped = s.overlapedPatternIndex;
    d.overlappedSheet = s.overlapedSheetPatternIndex;
    d.outOfSheet = s.outOfSheetPatternIndex;
    d.cutOrderCut = s.cutOrderCuttedParts;
    d.focused = s.focusedPartsList;
    d.nested = s.nestedItems;
    d.nestedNF = s.nestedItemsNF;
    d.corrupted = s.geometryCorruptedParts;
    d.shapedFull = s.newShapedPartsFUllLayout;
    d.centres = s.centerPartsRotation;
    d.kerfCentres = s.centerPartsRotationKERF;
    d.itemsCenter = s.itemsCenter;
    d.intersectCheck = s.tockeIntersectCheck;
    d.arcCentreCheck = s.tockeCentraArcaCheck;
    d.arcStartCheck = s.tockeStartArcCheck;
    d.arcEndCheck = s.tockeEndArcCheck;
    d.reduced = s.reducedPatternsIndex;
    d.removedDuplicates = s.removedDuplicatePointsPatternsIndex;
    d.profileTypes = s.profileTypesListExportDXF;
    d.newProfileTypes = s.newProfileTypesList;
    d.folders = s.itemFolderPath;
    for (ContourFlagTable* t : s.AllContourRoleTables())
        d.roles.push_back(*t);
    d.deleted = s.deletedPatternIndex;
    d.orderLine = s.orderLineItems;
    d.nestingOrder = s.nestingOrderIndex;
    d.nestedTN = s.nestedItems_TN;
    d.selected = s.selectedPartsList;
    d.cutOrder = s.cuttOrderIndex;
    d.profiles = DeepCopyProfiles(s.profilesLayoutsParameters);
    d.names = s.cbxPartsList;
    for (int i = 0; i < 6; ++i)
        d.kerfLines[i] = s.*kKerfLines[i];
    d.loaded = s.AllLoadedPartsCount;
    d.pointsCount = s.allItemsPointsCount.load();
    d.reduce = s.allItemsPointsCountREDUCE;
    d.reduceNoLimit = s.allItemsPointsCountREDUCE_NO_LIMIT;
    d.colourPoints = s.allItemsPointsCountColor;
    d.verticesKerf = s.allItemsPointsCountVERTICES_KERF;
    d.partPoints = s.partPointsCount;
    d.rectangular = s.allRectangularPartsCount;
    d.star = s.allStarPartsCount;
    d.uniqueNO = s.uniqueNO;
    d.buttons = s.partButtonsCount;
    d.allPoints = s.allPointsCounter;
    d.nestingCount = s.itemsNestingCount;
    d.prevLoading = s.prevLoadingPartsCount;
    d.currIndex = s.CurrIndex;
    d.rotationPrev = s.RotationPrevIndex;
    d.rotationCentreX = s.RotationCenterX;
    d.rotationCentreY = s.RotationCenterY;
    d.canInverse = s.canItemsInverse;
    d.canColour = s.CanColorItems;
    d.partListKerf = s.isPartListKerf;
    d.currFunction = s.CurrFunction;
}

TPartsBackup::~TPartsBackup() = default;

void TPartsBackup::Restore(TNestingSession& s)
{
    TData& d = *d_;
    s.partsContoursList.swap(d.parts);
    s.PartsContoursListKERF_CHECK.swap(d.kerfCheck);
    s.partsContoursListCOPY.swap(d.copy);
    s.partsContoursListToolPathsKerf.swap(d.toolPaths);
    s.partsContoursList_SC.swap(d.sheetCam);
    s.listVertexPoints.swap(d.vertices);
    s.partsContoursListColor.swap(d.fills);
    s.partsVerticesKut.swap(d.verticesKut);
    s.partsContoursListDXFParams.swap(d.dxfParams);
    s.quantityPatternIndex.swap(*d.quantities);
    s.rotationAngleIndex = d.rotation;
    s.rotationAngleIndexNF = d.rotationNF;
    s.reflectionPatternIndex = d.reflection;
    s.overlapedPatternIndex = d.overlapped;
    s.overlapedSheetPatternIndex = d.overlappedSheet;
    s.outOfSheetPatternIndex = d.outOfSheet;
    s.cutOrderCuttedParts = d.cutOrderCut;
    s.focusedPartsList = d.focused;
    s.nestedItems = d.nested;
    s.nestedItemsNF = d.nestedNF;
    s.geometryCorruptedParts = d.corrupted;
    s.newShapedPartsFUllLayout = d.shapedFull;
    s.centerPartsRotation = d.centres;
    s.centerPartsRotationKERF = d.kerfCentres;
    s.itemsCenter = d.itemsCenter;
    s.tockeIntersectCheck = d.intersectCheck;
    s.tockeCentraArcaCheck = d.arcCentreCheck;
    s.tockeStartArcCheck = d.arcStartCheck;
    s.tockeEndArcCheck = d.arcEndCheck;
    s.reducedPatternsIndex = d.reduced;
    s.removedDuplicatePointsPatternsIndex = d.removedDuplicates;
    s.profileTypesListExportDXF.swap(d.profileTypes);
    s.newProfileTypesList.swap(d.newProfileTypes);
    s.itemFolderPath.swap(d.folders);
    const std::vector<ContourFlagTable*> tables = s.AllContourRoleTables();
    for (size_t i = 0; i < tables.size() && i < d.roles.size(); ++i)
        *tables[i] = d.roles[i];
    s.deletedPatternIndex.swap(d.deleted);
    s.orderLineItems.swap(d.orderLine);
    s.nestingOrderIndex.swap(d.nestingOrder);
    s.nestedItems_TN.swap(d.nestedTN);
    s.selectedPartsList.swap(d.selected);
    s.cuttOrderIndex.swap(d.cutOrder);
    s.profilesLayoutsParameters.swap(d.profiles);
    s.cbxPartsList.swap(d.names);
    for (int i = 0; i < 6; ++i)
        (s.*kKerfLines[i]).swap(d.kerfLines[i]);
    s.AllLoadedPartsCount = d.loaded;
    s.allItemsPointsCount = d.pointsCount;
    s.allItemsPointsCountREDUCE = d.reduce;
    s.allItemsPointsCountREDUCE_NO_LIMIT = d.reduceNoLimit;
    s.allItemsPointsCountColor = d.colourPoints;
    s.allItemsPointsCountVERTICES_KERF = d.verticesKerf;
    s.partPointsCount = d.partPoints;
    s.allRectangularPartsCount = d.rectangular;
    s.allStarPartsCount = d.star;
    s.uniqueNO = d.uniqueNO;
    s.partButtonsCount = d.buttons;
    s.allPointsCounter = d.allPoints;
    s.itemsNestingCount = d.nestingCount;
    s.prevLoadingPartsCount = d.prevLoading;
    s.CurrIndex = d.currIndex;
    s.RotationPrevIndex = d.rotationPrev;
    s.RotationCenterX = d.rotationCentreX;
    s.RotationCenterY = d.rotationCentreY;
    s.canItemsInverse = d.canInverse;
    s.CanColorItems = d.canColour;
    s.isPartListKerf = d.partListKerf;
    s.CurrFunction.swap(d.currFunction);
}
