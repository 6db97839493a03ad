/*
 * Shows the world's buildings as castle and facility models in the stage and keeps each building's
 * display index in step with its model. Table functions first turn building kinds, build states,
 * renovation designs and clan relations into the renderer's numbers; the binding then places,
 * reuses, refreshes or removes models with them. A display index is a castle pool slot for base
 * kinds and a facility pool slot for the others, so it means nothing without the building's kind.
 * The program holds one binding at a time, registered with the live map contract as its building
 * display sink, and the stage must outlive it.
 */
#include "game/map/view/map_display_binding.h"

#include <array>
#include <memory>

#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/stage/models/stage_facility_model.h"
#include "game/map/stage/renderer/stage_object_cells.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_projection.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/live/live_contracts.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

// Facility kinds: 51..64 are the marker kinds 0..13, 65..74 all show marker 7.
constexpr std::int32_t kFirstMarkerFacility = 51;
// Kinds up to here have a marker number of their own, found by subtraction; the kinds after it
// share one.
constexpr std::int32_t kLastOwnMarkerFacility = 64;
constexpr std::int32_t kLastFacilityKind = 74;
constexpr std::int32_t kSharedMarkerKind = 7;
// The branch castle kinds, which show a castle of their own kind.
constexpr std::int32_t kBranchCastleKind = 7;
constexpr std::int32_t kSecondBranchCastleKind = 8;
// Main castle kinds 0..6 as castle kinds.
constexpr std::array<std::int32_t, 7> kMainCastleMarker{3, 4, 5, 6, 1, 0, 2};
// Kinds 56 and 57 are not shown while their display state is 1.
constexpr std::int32_t kHiddenWhileState1[] = {56, 57};

// One renovation category's design range and the level each design of it shows; a design
// outside the range, or none, shows `none`.
struct RenovationRange {
  // `first` and `last` are both inclusive, and a design's level is found at design - first.
  std::int32_t first;
  std::int32_t last;
  std::uint8_t none;
  // Sized for the widest range, 48..84 with 37 designs. The shorter rows end in zeros that are not
  // reached, because the lookup stops at `last`.
  std::array<std::uint8_t, 37> levels;
};
// The row number is the category, so the order must match the setter and flag tables below. In
// categories 3 to 6 the first design shows the same level as having none: design 48 gives 10,
// design 50 gives levels[2] = 1.
constexpr std::array<RenovationRange, kRenovationCategories> kRenovationRanges{{
    {0, 7, 6, {0, 1, 2, 3, 4, 5, 6, 6}},
    {8, 15, 5, {0, 1, 2, 3, 4, 5, 5, 5}},
    {16, 23, 3, {0, 1, 2, 3, 3, 3, 3, 3}},
    {24, 31, 4, {4, 0, 1, 2, 3, 4, 4, 4}},
    {32, 39, 4, {4, 0, 1, 2, 3, 4, 4, 4}},
    {40, 47, 3, {3, 0, 1, 2, 3, 3, 3, 3}},
    {48, 84, 10, {10, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 10, 10, 10, 10, 10, 10, 10,
                  10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
}};
// The category whose design is always the current one.
constexpr std::int32_t kCurrentDesignCategory = 2;

// Category c's castle level and its feature flag.
using CastleLevelSetter = void (CStageCastleModel::*)(std::uint8_t);
// Indexed by category, and the part numbers do not follow it: category 3 sets part 5 and category
// 4 part 10.
constexpr std::array<CastleLevelSetter, kRenovationCategories> kCategoryLevels{
    &CStageCastleModel::SetPart1Level,  &CStageCastleModel::SetPart2Level,
    &CStageCastleModel::SetPart3Level,  &CStageCastleModel::SetPart5Level,
    &CStageCastleModel::SetPart10Level, &CStageCastleModel::SetPart7Level,
    &CStageCastleModel::SetPart9Level,
};
// A category's flag need not concern the part whose level it sets: category 2 sets the level of
// part 3, while its flag is kPart4Shown.
constexpr std::array<CastleFeature, kRenovationCategories> kCategoryFeatures{
    CastleFeature::kPart1Alternate,       CastleFeature::kPart2Alternate,
    CastleFeature::kPart4Shown,           CastleFeature::kParts5And6Alternate,
    CastleFeature::kParts10To20Alternate, CastleFeature::kParts7And8SecondColumn,
    CastleFeature::kPart9Alternate,
};

// The fine cells: 32 site points each.
constexpr std::int32_t kSitePointsPerFineCell = kFinePositionsPerCell / kFinePerCell;

// A building without a kind record gives -1, which has no facility marker and, as a base, falls
// back to a branch castle kind.
std::int32_t FacilityKindOf(const CShisetsuObj& facility) {
  const CShisetsu* kind = facility.GetShisetsu();
  return kind != nullptr ? kind->GetIndex() : -1;
}

bool IsBranchCastleKind(std::int32_t kind) {
  return kind == kBranchCastleKind || kind == kSecondBranchCastleKind;
}

// Integer division finds the fine cell holding the site point: 6400 / 32 = 200, and 6431 still
// gives 200.
FineCell FineCellOf(const CShisetsuObj& facility) {
  const MapPoint site = facility.GetSitePoint();
  return {site.x / kSitePointsPerFineCell, site.y / kSitePointsPerFineCell};
}

std::int32_t DesignIndex(const CKaishuuDesign* design) {
  // -1 lies outside all the renovation ranges, so a base without a valid design gets the
  // category's `none` level.
  return IsValidRecord(design) ? design->GetIndex() : -1;
}

std::unique_ptr<CMapDisplayBinding>& BindingSlot() {
  // Created on first use and empty until CreateMapDisplayBinding fills it.
  static std::unique_ptr<CMapDisplayBinding> binding;
  return binding;
}

}  // namespace

// ---- The tables ---------------------------------------------------------------------------

std::int32_t FacilityMarkerKind(std::int32_t facilityKind) {
  // Kind 51 gives marker 0 and kind 64 gives 13. Kind 58 gives 7 by the same subtraction, the
  // marker that 65..74 share.
  if (facilityKind >= kFirstMarkerFacility && facilityKind <= kLastOwnMarkerFacility)
    return facilityKind - kFirstMarkerFacility;
  if (facilityKind > kLastOwnMarkerFacility && facilityKind <= kLastFacilityKind)
    return kSharedMarkerKind;
  // Tells AddFacilityDisplay that there is nothing to show for this kind.
  return kNoFacilityMarker;
}

std::int32_t FacilityDisplayState(std::uint8_t state) {
  switch (state) {
    case 0:
      return 3;
    case 2:
      return 0;
    case 3:
      return 5;
    case 4:
      return 2;
    // Covers build state 1 and values above 4. Display state 1 is the one in which kinds 56 and 57
    // stay hidden.
    default:
      return 1;
  }
}

std::int32_t BaseMarkerKind(bool hasBase, bool branchCastle, std::int32_t facilityKind) {
  // The order of the tests matters: a branch castle kind keeps its own number even without a base,
  // and the main castle table is used only for a base that is not a branch castle. Kind 4 of such
  // a base gives castle kind 1.
  if (IsBranchCastleKind(facilityKind)) return facilityKind;
  if (!hasBase) return kBranchCastleKind;
  if (branchCastle) return kSecondBranchCastleKind;
  if (facilityKind >= 0 && facilityKind < std::int32_t(kMainCastleMarker.size()))
    return kMainCastleMarker[std::size_t(facilityKind)];
  return kBranchCastleKind;
}

// Build state 1 stays 1, 4 becomes 2 and the others become 0; this differs from the mapping for
// facilities.
std::int32_t BaseDisplayState(std::uint8_t state) { return state == 1 ? 1 : state == 4 ? 2 : 0; }

std::uint8_t RenovationVariant(std::int32_t category, std::int32_t designIndex) {
  if (category < 0 || category >= kRenovationCategories) return 0;
  const RenovationRange& range = kRenovationRanges[std::size_t(category)];
  // Design 10 in category 1 gives levels[10 - 8] = 2, while design 3 in the same category is out
  // of range and gives 5.
  if (designIndex < range.first || designIndex > range.last) return range.none;
  return range.levels[std::size_t(designIndex - range.first)];
}

RenovationLook BaseRenovationLook(const CKyoten& base, std::int32_t category) {
  const CKaishuuDesign* current = base.GetDesign(category);
  const CKaishuuDesign* improved = base.GetPlannedDesign(category);
  const bool upgraded = IsValidRecord(improved);
  // A valid planned design is shown in place of the current one, except in category 2. There the
  // current design sets the level, but `upgraded` still reports the plan, and so the feature flag
  // is set.
  const CKaishuuDesign* shown = upgraded && category != kCurrentDesignCategory ? improved : current;
  return {RenovationVariant(category, DesignIndex(shown)), upgraded};
}

void UpdateCastleCategory(CStageCastleModel& castle, std::int32_t category,
                          const RenovationLook& look) {
  // Both tables are indexed without a check of their own, so other categories are turned away
  // here.
  if (category < 0 || category >= kRenovationCategories) return;
  (castle.*kCategoryLevels[std::size_t(category)])(look.variant);
  castle.SetFeatureFlag(kCategoryFeatures[std::size_t(category)], look.upgraded);
}

OwnerRelation OwnerRelationOf(const CSeiryoku& owner, const CSeiryoku* player) {
  // Relation 2 is the starting answer and stays when there is no player clan or no tie to it; 0 is
  // the player's own clan and 1 a clan with any of the ties tested below.
  OwnerRelation out{owner.GetColourIndex(), 2};
  if (player == nullptr) return out;
  if (&owner == player) {
    out.relation = 0;
  } else if (owner.GetDoumeiMonths(player) != 0 || owner.GetTeisenMonths(player) != 0 ||
             IsSameRengou(&owner, player)) {
    out.relation = 1;
  }
  return out;
}

bool GetOwnerRelation(const CShisetsuObj& facility, OwnerRelation& out) {
  const CSeiryoku* owner = facility.GetOwnerClan();
  if (owner == nullptr) {
    // The output is filled even when the answer is false, so AddFacilityDisplay can ignore the
    // answer and still has a colour key and relation to pass.
    out = OwnerRelation{kNoOwnerColourKey, 2};
    return false;
  }
  out = OwnerRelationOf(*owner, GetPlayerSeiryoku());
  return true;
}

bool GetOwnerRelation(const CKyoten* base, const CShisetsuObj& facility, OwnerRelation& out) {
  // The base's clan counts before the building's own owner, which is asked only when there is no
  // base.
  const CSeiryoku* owner = base != nullptr ? base->GetSeiryoku() : facility.GetOwnerSeiryoku();
  // Unlike the overload above, this leaves `out` untouched, so the caller's initial values are
  // what an ownerless castle shows.
  if (owner == nullptr) return false;
  out = OwnerRelationOf(*owner, GetPlayerSeiryoku());
  return true;
}

// ---- The binding --------------------------------------------------------------------------

CMapDisplayBinding::CMapDisplayBinding(CStageRender& stage) : stage_(stage) {}

bool CMapDisplayBinding::IsFineCellVisible(std::int32_t fineX, std::int32_t fineY) const {
  return IsMapCellVisible(stage_, FineCellToMapCell({fineX, fineY}));
}

void CMapDisplayBinding::RequestViewRefreshAt(std::int32_t fineX, std::int32_t fineY) const {
  // Changes outside the view ask for no refresh, and neither does a binding with no callback set.
  if (viewRefresh_ && IsFineCellVisible(fineX, fineY)) viewRefresh_();
}

// Answers 1 also when the building is deliberately not shown. 0 means the renderer gave no slot,
// and then the display index is left unchanged.
std::int32_t CMapDisplayBinding::AddFacilityDisplay(CShisetsuObj& facility) {
  const std::int32_t kind = FacilityKindOf(facility);
  // Branch castles are castle models, so they take the base path with no base record.
  if (IsBranchCastleKind(kind)) return AddBaseDisplay(nullptr, facility);
  const std::int32_t marker = FacilityMarkerKind(kind);
  if (marker == kNoFacilityMarker) return 1;
  const std::int32_t state = FacilityDisplayState(facility.GetBuildState());
  for (std::int32_t hidden : kHiddenWhileState1)
    if (kind == hidden && state == 1) return 1;
  const FineCell fine = FineCellOf(facility);
  OwnerRelation owner;
  GetOwnerRelation(facility, owner);
  const MapPoint site = facility.GetSitePoint();
  const std::int32_t index = stage_.PlaceFacility(marker, site.x, site.y, facility.GetLevel(),
                                                  state, owner.colourKey, owner.relation, 0);
  if (index < 0) return 0;
  // Stored so that RemoveFacilityDisplay and GetFacilityDisplay can find the model again.
  facility.SetDisplayIndex(std::uint16_t(index));
  // Paired with UnregisterModel in RemoveFacilityDisplay.
  if (effects_ != nullptr) effects_->RegisterModel(stage_.FacilityModels().Element(index));
  RequestViewRefreshAt(fine.x, fine.y);
  return 1;
}

std::int32_t CMapDisplayBinding::AddBaseDisplay(CKyoten* base, CShisetsuObj& facility) {
  const std::int32_t kind = BaseMarkerKind(base != nullptr, base != nullptr && base->IsShijou(),
                                           FacilityKindOf(facility));
  const std::int32_t state = BaseDisplayState(facility.GetBuildState());
  const FineCell fine = FineCellOf(facility);
  const MapPoint site = facility.GetSitePoint();
  RequestViewRefreshAt(fine.x, fine.y);

  // Without an owner the castle shows no clan's colour.
  OwnerRelation owner;
  GetOwnerRelation(base, facility, owner);
  // The object cells are whole map cells, two fine cells wide: fine cell 201 looks in cell 100.
  const StageObjectCell& cell = stage_.ObjectCells().At(std::uint32_t(fine.x / kFinePerCell),
                                                        std::uint32_t(fine.y / kFinePerCell));
  CStageCastleModelPool& castles = stage_.CastleModels();
  // The cell's index is used only if the cell is marked as holding a castle and the index is
  // inside the pool, because Element is called on it next.
  if ((cell.kinds & stage_object_kind::kCastle) != 0 && cell.objectIndex < castles.Capacity()) {
    CStageCastleModel& castle = castles.Element(cell.objectIndex);
    // A living castle of the same kind is taken over instead of placing a second one: state and
    // owner marks are renewed and the building takes its index. A dead slot or another kind goes
    // on to PlaceBaseModel.
    if (castle.IsAlive() && castle.Kind() == kind) {
      castle.SetCategory(state);
      castle.SetOwnerMark(owner.colourKey, owner.relation);
      facility.SetDisplayIndex(cell.objectIndex);
      RefreshBaseDisplay(cell.objectIndex, base, facility);
      RequestViewRefreshAt(fine.x, fine.y);
      if (effects_ != nullptr) effects_->MarkModelsForRefresh();
      return 1;
    }
  }
  const std::int32_t index = stage_.PlaceBaseModel(kind, site.x, site.y, facility.GetLevel(), 0,
                                                   state, owner.colourKey, owner.relation);
  // Without a slot the building keeps its old display index and no castle details are set.
  if (index < 0) return 0;
  facility.SetDisplayIndex(std::uint16_t(index));
  // An active base's castle knows the base's map node (the town display reads it).
  if (IsActiveMapObject(base) && base->GetNodeIndex() >= 0)
    castles.Element(index).SetBaseNodeId(std::uint16_t(base->GetNodeIndex()));
  // The castle was placed with the building's level only; its part levels and feature flags come
  // from this call.
  RefreshBaseDisplay(index, base, facility);
  return 1;
}

void CMapDisplayBinding::RefreshBaseDisplay(std::int32_t index, CKyoten* base,
                                            CShisetsuObj& /*facility*/) {
  CStageCastleModelPool& castles = stage_.CastleModels();
  // Without a base there are no renovations to read, so a branch castle shown from a facility
  // alone stays as it was placed.
  if (base == nullptr || index < 0 || index >= castles.Capacity()) return;
  CStageCastleModel& castle = castles.Element(index);
  // An inactive base skips the renovation levels, but its castle still gets its layout and is set
  // on the ground below.
  if (IsActiveMapObject(base))
    for (std::int32_t category = 0; category < kRenovationCategories; ++category)
      UpdateCastleCategory(castle, category, BaseRenovationLook(*base, category));
  // The base record keeps no layout variant of its own: every castle shows layout 0.
  castle.SetLayoutVariant(0);
  stage_.SnapToGround(castle);
  stage_.CheckFlatness(castle);
}

void CMapDisplayBinding::RemoveFacilityDisplay(CShisetsuObj& facility) {
  const std::uint16_t index = facility.GetDisplayIndex();
  if (index != CShisetsuObj::kNoDisplay) {
    // The kind decides which pool the index belongs to; with the wrong one, an unrelated model
    // would be removed.
    if (facility.IsBaseKind()) {
      // The renderer takes the castle out of the effect player's models as it frees it.
      stage_.RemoveBaseModel(index);
    } else if (index < stage_.FacilityModels().Capacity()) {
      CStageFacilityModel& model = stage_.FacilityModels().Element(index);
      // Done before RemoveFacility, while the slot still holds the living model that was
      // registered.
      if (effects_ != nullptr && model.IsAlive()) effects_->UnregisterModel(model);
      stage_.RemoveFacility(index);
    }
  }
  // Reset even when nothing was shown, so a second call finds no display and removes nothing.
  facility.SetDisplayIndex(CShisetsuObj::kNoDisplay);
  const MapCell origin{facility.GetCell().x, facility.GetCell().y};
  if (viewRefresh_ && IsMapCellVisible(stage_, origin)) viewRefresh_();
}

CStageFacilityModel* CMapDisplayBinding::GetFacilityDisplay(const CShisetsuObj& facility) const {
  const std::uint16_t index = facility.GetDisplayIndex();
  CStageFacilityModelPool& pool = stage_.FacilityModels();
  // The capacity test comes first, so the pool is not asked about an index beyond it. Base kinds
  // hold castle slots, so their models are looked up with GetBaseDisplay.
  if (index >= pool.Capacity() || !pool.IsAlive(index)) return nullptr;
  return &pool.Element(index);
}

CStageCastleModel* CMapDisplayBinding::GetBaseDisplay(const CKyoten* base) const {
  // The castle's index is kept by the base's main building, so a base without one has no display
  // to find.
  if (!IsActiveMapObject(base) || base->GetMainBuilding() == nullptr) return nullptr;
  const std::uint16_t index = base->GetMainBuilding()->GetDisplayIndex();
  CStageCastleModelPool& pool = stage_.CastleModels();
  if (index >= pool.Capacity() || !pool.IsAlive(index)) return nullptr;
  return &pool.Element(index);
}

void CMapDisplayBinding::TrackFacilityEffect(CShisetsuObj& facility) {
  // The effect player is optional: without one, this and the two calls below do nothing.
  if (effects_ != nullptr) effects_->TrackFacility(facility);
}

void CMapDisplayBinding::UntrackFacilityEffect(CShisetsuObj& facility) {
  if (effects_ != nullptr) effects_->UntrackFacility(facility);
}

void CMapDisplayBinding::ClearFacilityEffectTracking() {
  if (effects_ != nullptr) effects_->ClearTrackedFacilities();
}

void CMapDisplayBinding::ShowBuilding(CShisetsuObj& building, BuildingDisplayForm form,
                                      CMapObject* base) {
  switch (form) {
    case BuildingDisplayForm::Empty:
      RemoveFacilityDisplay(building);
      return;
    case BuildingDisplayForm::PartOfBase:
      // A map object that is not a kyoten is passed on as no base, so the castle takes its owner
      // from the building and gets no renovation levels.
      AddBaseDisplay(base != nullptr && base->IsKyoten() ? AsKyoten(base) : nullptr, building);
      return;
    case BuildingDisplayForm::StandAlone:
      // A building shown again replaces its model.
      if (building.GetDisplayIndex() != CShisetsuObj::kNoDisplay) RemoveFacilityDisplay(building);
      // AddFacilityDisplay places a new model without looking for an old one, hence the removal
      // just before.
      AddFacilityDisplay(building);
      return;
    case BuildingDisplayForm::Intact:
    case BuildingDisplayForm::Damaged:
      // The durability changed: the building's own rule chooses its form again.
      building.GetDisplayModel();
      return;
  }
}

// Drops the registered models and the tracked facilities together, so neither list outlasts the
// other.
void CMapDisplayBinding::ResetEffectModels() {
  if (effects_ == nullptr) return;
  effects_->ClearModels();
  effects_->ClearTrackedFacilities();
}

std::int32_t CMapDisplayBinding::AddWorldDisplays(const CWorld& world) {
  std::int32_t shown = 0;
  for (CShisetsuObj* building : world.GetShisetsuObjList()) {
    if (building == nullptr || !building->IsValid()) continue;
    // Only the index is dropped: no model is removed here, so an index left from earlier cannot
    // make the building's next display remove a slot that now belongs to another.
    building->SetDisplayIndex(CShisetsuObj::kNoDisplay);
    building->GetDisplayModel();
    // Counts the valid buildings handled, including those whose kind or state shows no model.
    ++shown;
  }
  return shown;
}

// ---- The program's binding ----------------------------------------------------------------

CMapDisplayBinding* GetMapDisplayBinding() { return BindingSlot().get(); }

void CreateMapDisplayBinding() {
  // Without a stage root nothing is created, and GetMapDisplayBinding goes on answering what it
  // did before.
  if (CStageRoot* root = GetStageRoot()) CreateMapDisplayBinding(root->Render());
}

CMapDisplayBinding& CreateMapDisplayBinding(CStageRender& stage) {
  // The old binding leaves first, so that the contract does not keep a pointer to it once the slot
  // is refilled.
  DestroyMapDisplayBinding();
  BindingSlot() = std::make_unique<CMapDisplayBinding>(stage);
  // A building's model changed where the camera looks: the map's picture changed.
  BindingSlot()->SetViewRefresh([&stage] { stage.NoteLookChanged(); });
  GetLiveMapContract().SetBuildingDisplaySink(BindingSlot().get());
  return *BindingSlot();
}

void DestroyMapDisplayBinding() {
  std::unique_ptr<CMapDisplayBinding>& slot = BindingSlot();
  if (slot == nullptr) return;
  CLiveMapContract& contract = GetLiveMapContract();
  // Only this binding's own registration is withdrawn; a different sink set since then stays. It
  // has to happen before the reset below, or the contract would point at a freed object.
  if (contract.BuildingDisplaySink() == slot.get()) contract.SetBuildingDisplaySink(nullptr);
  slot.reset();
}
