/*
 * Takes a snapshot of the session's part state in its constructor and puts it back in Restore.
 * Members of the same type are reached through tables of member pointers, and both directions loop
 * over the same tables, so slot i of the snapshot belongs to entry i. Saving copies everything,
 * with new objects for contours and profile records that are held by pointer. Restoring mostly
 * swaps containers, which leaves the session's rejected state in the snapshot until that is
 * destroyed.
 */
#include "canvas/PartsBackup.h"

#include "geometry/PointList.h"
#include "model/NestingSession.h"

#include <vector>

namespace {

// Copying the vector alone would share the records, and later edits would reach the backup. Null
// entries stay null so that positions do not shift.
TProfilesLayoutsParameters DeepCopyProfiles(const TProfilesLayoutsParameters& source)
{
    TProfilesLayoutsParameters copy;
    copy.reserve(source.size());
    for (const auto& p : source)
        copy.push_back(p ? std::make_shared<TProfileLayoutParameters>(*p) : nullptr);
    return copy;
}

} // namespace

// The array lengths here must equal those of the member-pointer tables below and the loop limits
// in the constructor and Restore. A new session member needs a place in both directions, or it
// survives a rollback with its changed value.
struct TPartsBackup::TData {
    // Part sets.
    PartsContoursList partSets[6];
    TPartsContoursListColorTriangles fills;
    std::vector<std::vector<TKut>> verticesKut;
    // Per-part tables.
    std::array<TPatternDXFParameters, MAX_PARTS> dxfParams;
    // Held through a pointer of its own, so both directions dereference it to reach the table.
    std::unique_ptr<TQuantityPatternIndex> quantities = std::make_unique<TQuantityPatternIndex>();
    std::array<double, MAX_PARTS> rotation{}, rotationNF{};
    TBoolPartTable flags[10]{};
    TcenterPartsRotation centres{}, kerfCentres{};
    TPointPartTable points[5]{};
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
    int32_t counters[15]{};
    int32_t pointsCount = 0;
    double rotationCentreX = 0.0, rotationCentreY = 0.0;
    bool canInverse = false, canColour = false, partListKerf = false;
    std::string currFunction;
};

namespace {

// The session's members of one type that the backup copies and restores alike.
PartsContoursList TNestingSession::* const kPartSets[6] = {
    &TNestingSession::partsContoursList,     &TNestingSession::PartsContoursListKERF_CHECK,
    &TNestingSession::partsContoursListCOPY, &TNestingSession::partsContoursListToolPathsKerf,
    &TNestingSession::partsContoursList_SC,  &TNestingSession::listVertexPoints};

// Adding a flag table means raising the 10 here, in TData::flags and in both loops together.
TBoolPartTable TNestingSession::* const kFlags[10] = {
    &TNestingSession::reflectionPatternIndex,   &TNestingSession::overlapedPatternIndex,
    &TNestingSession::overlapedSheetPatternIndex, &TNestingSession::outOfSheetPatternIndex,
    &TNestingSession::cutOrderCuttedParts,      &TNestingSession::focusedPartsList,
    &TNestingSession::nestedItems,              &TNestingSession::nestedItemsNF,
    &TNestingSession::geometryCorruptedParts,   &TNestingSession::newShapedPartsFUllLayout};

TPointPartTable TNestingSession::* const kPoints[5] = {
    &TNestingSession::itemsCenter, &TNestingSession::tockeIntersectCheck, &TNestingSession::tockeCentraArcaCheck,
    &TNestingSession::tockeStartArcCheck, &TNestingSession::tockeEndArcCheck};

// Only plain int32_t members fit this table. allItemsPointsCount is read through load(), so it is
// saved and restored on its own; the focus travels here as CurrIndex.
int32_t TNestingSession::* const kCounters[15] = {
    &TNestingSession::AllLoadedPartsCount,       &TNestingSession::allItemsPointsCountREDUCE,
    &TNestingSession::allItemsPointsCountREDUCE_NO_LIMIT, &TNestingSession::allItemsPointsCountColor,
    &TNestingSession::allItemsPointsCountVERTICES_KERF, &TNestingSession::partPointsCount,
    &TNestingSession::allRectangularPartsCount,  &TNestingSession::allStarPartsCount,
    &TNestingSession::uniqueNO,                  &TNestingSession::partButtonsCount,
    &TNestingSession::allPointsCounter,          &TNestingSession::itemsNestingCount,
    &TNestingSession::prevLoadingPartsCount,     &TNestingSession::CurrIndex,
    &TNestingSession::RotationPrevIndex};

std::vector<TTockeKerfLine> TNestingSession::* const kKerfLines[6] = {
    &TNestingSession::tockeKerfCheck,          &TNestingSession::tockeKerfIntersectCheck,
    &TNestingSession::tockeKerfConvexCheck,    &TNestingSession::tockeKerfConcaveCheck,
    &TNestingSession::tockeKerfSubitemConvexCheck, &TNestingSession::tockeKerfSubitemConcaveCheck};

} // namespace

// Assigns nothing to the session, so running out of memory halfway leaves it as it was and the
// command can stop before its first change.
TPartsBackup::TPartsBackup(TNestingSession& s) : d_(std::make_unique<TData>())
{
    TData& d = *d_;
    // Contours are reached through pointers, so these sets need deep copies; a plain copy would
    // follow each edit of a point.
    for (int i = 0; i < 6; ++i)
        d.partSets[i] = DeepCopyParts(s.*kPartSets[i]);
    // The fills, like the tables after them, are taken by plain assignment.
    d.fills = s.partsContoursListColor;
    d.verticesKut = s.partsVerticesKut;
    d.dxfParams = s.partsContoursListDXFParams;
    *d.quantities = s.quantityPatternIndex;
    d.rotation = s.rotationAngleIndex;
    d.rotationNF = s.rotationAngleIndexNF;
    for (int i = 0; i < 10; ++i)
        d.flags[i] = s.*kFlags[i];
    d.centres = s.centerPartsRotation;
    d.kerfCentres = s.centerPartsRotationKERF;
    for (int i = 0; i < 5; ++i)
        d.points[i] = s.*kPoints[i];
    d.reduced = s.reducedPatternsIndex;
    d.removedDuplicates = s.removedDuplicatePointsPatternsIndex;
    d.profileTypes = s.profileTypesListExportDXF;
    d.newProfileTypes = s.newProfileTypesList;
    d.folders = s.itemFolderPath;
    // The role tables have no member-pointer list; they are stored in the order in which the
    // session hands them out, and Restore relies on getting that same order.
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
    d.pointsCount = s.allItemsPointsCount.load();
    for (int i = 0; i < 15; ++i)
        d.counters[i] = s.*kCounters[i];
    d.rotationCentreX = s.RotationCenterX;
    d.rotationCentreY = s.RotationCenterY;
    d.canInverse = s.canItemsInverse;
    d.canColour = s.CanColorItems;
    d.partListKerf = s.isPartListKerf;
    d.currFunction = s.CurrFunction;
}

// Defined here because destroying the unique_ptr needs the complete TData, which the header only
// declares.
TPartsBackup::~TPartsBackup() = default;

// A second call would swap the rejected containers back in while the assigned tables kept their
// saved values, leaving a mixed state, so one backup serves one rollback.
void TPartsBackup::Restore(TNestingSession& s)
{
    TData& d = *d_;
    // Swapping exchanges the containers without copying a contour. The session then holds the
    // copied contour objects, so a contour pointer taken before the rollback no longer refers to
    // one in its sets.
    for (int i = 0; i < 6; ++i)
        (s.*kPartSets[i]).swap(d.partSets[i]);
    s.partsContoursListColor.swap(d.fills);
    s.partsVerticesKut.swap(d.verticesKut);
    // The records are exchanged one by one, their strings included, so no text is copied.
    s.partsContoursListDXFParams.swap(d.dxfParams);
    s.quantityPatternIndex.swap(*d.quantities);
    // These tables hold plain numbers, so assignment needs no memory.
    s.rotationAngleIndex = d.rotation;
    s.rotationAngleIndexNF = d.rotationNF;
    for (int i = 0; i < 10; ++i)
        s.*kFlags[i] = d.flags[i];
    s.centerPartsRotation = d.centres;
    s.centerPartsRotationKERF = d.kerfCentres;
    for (int i = 0; i < 5; ++i)
        s.*kPoints[i] = d.points[i];
    s.reducedPatternsIndex = d.reduced;
    s.removedDuplicatePointsPatternsIndex = d.removedDuplicates;
    s.profileTypesListExportDXF.swap(d.profileTypes);
    s.newProfileTypesList.swap(d.newProfileTypes);
    s.itemFolderPath.swap(d.folders);
    // Bounded by both counts, so neither list is read past its end; table i receives the copy
    // taken from table i.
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
    // Stored separately, matching the load() in the constructor.
    s.allItemsPointsCount = d.pointsCount;
    for (int i = 0; i < 15; ++i)
        s.*kCounters[i] = d.counters[i];
    s.RotationCenterX = d.rotationCentreX;
    s.RotationCenterY = d.rotationCentreY;
    s.canItemsInverse = d.canInverse;
    s.CanColorItems = d.canColour;
    s.isPartListKerf = d.partListKerf;
    s.CurrFunction.swap(d.currFunction);
}
