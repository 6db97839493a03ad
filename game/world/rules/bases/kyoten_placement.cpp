/*
 * Raises main buildings on map nodes and brings the base around them into a matching state.
 * RebuildKyotenMainBuilding is the centre: it removes the old building, places and links the new
 * one, then either gives the base fresh values or applies a settings snapshot. SwapKyotenRoles
 * runs it once for each of two bases with the other's snapshot, while CreateChikujouSite places a
 * building that has an owner clan but no base yet. AssignDistrictResources stands apart and deals
 * specialities to districts with weighted random draws.
 */
#include "game/world/rules/bases/kyoten_placement.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

#include "game/command/domestic/kaishuu_order.h"
#include "game/core/param_table.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_cells.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_settings.h"
#include "game/world/bases/kyoten_setup.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/bases/shisetsu_obj_rules.h"
#include "game/world/map/map_conversions.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/orders/meirei.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/rules/clans/clan_tokusei_stock.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/world_restamp.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"

namespace {

// The orders at a base that its rebuild with settings ends: building, district,
// construction, castle and renovation work.
constexpr std::array<std::int32_t, 5> kRebuildEndedOrderKinds{1, 8, 12, 13, 15};
// A fresh base's renovation parts and the designs they hold.
constexpr std::array<std::pair<std::int32_t, std::int32_t>, 3> kFreshDesigns{
    {{0, 6}, {2, 19}, {5, 43}}};
constexpr std::int32_t kCastleRankKindA = 4;
constexpr std::int32_t kCastleRankKindB = 5;
constexpr std::int32_t kCastleRank = 3;
constexpr std::int32_t kBranchCastleMaxRank = 1;
constexpr std::int32_t kMaxRank = 3;
// A branch castle on this base opens three districts when it takes over settings.
constexpr std::int32_t kThreeDistrictBranchBase = 19;
constexpr std::int32_t kThreeDistricts = 3;
// Lies above the real categories 0..2, so a district the settings leave unbuilt falls into the
// same branch as an unusable category.
constexpr std::uint8_t kNoCategory = 255;

// The main-building kind the node of a base calls for when it takes another base's role.
struct RoleKind {
  std::int32_t node;
  std::int32_t kind;
};
// Nodes missing from this table get kDefaultRoleKind: node 38 answers 4, while node 100 answers 2.
constexpr std::array<RoleKind, 9> kRoleKinds{
    {{16, 0}, {32, 0}, {124, 0}, {186, 0}, {18, 1}, {183, 1}, {553, 1}, {38, 4}, {44, 5}}};
constexpr std::int32_t kDefaultRoleKind = 2;

// The resource dealing: the swaps of the drawn district order, the draw bound of a swap
// position (the tenth district therefore stays last) and the flag of scenario resources.
constexpr std::int32_t kResourceOrderSwaps = 20;
constexpr std::int32_t kResourceSwapBound = 9;
constexpr std::int32_t kScenarioResourcesFlag = 30;

bool HasResourceSpeciality(const CKukaku& district) {
  return district.specialKind >= CShisetsu::kFirstResourceKind &&
         district.specialKind <= CShisetsu::kLastResourceKind;
}

// The site point (64 a map square) and heading of a main building on the node, facing the
// map point `toward` with both points scaled to sites; without a valid node it stands at
// `toward`'s site with heading 0.
std::pair<MapPoint, std::uint8_t> BuildingPlacement(const CMapNode* node, MapPoint toward) {
  const MapPoint facing = PointToFine(toward);
  if (!IsValidRecord(node)) return {facing, 0};
  const MapPoint site = PointToFine(node->GetPoint());
  return {site, static_cast<std::uint8_t>(FacingHeading(site, facing))};
}

// Matching orders are gathered first and ended afterwards, so the manager's live list is not being
// walked while Cancel and Finish act on its orders. Finished orders are left out, which keeps an
// order from being ended twice. The predicate is a plain function pointer, so a lambda with
// captures will not fit.
void EndKyotenOrders(const CKyoten* base, bool (*ends)(CMeirei&)) {
  CMeireiManager* manager = GetMeireiManager();
  if (manager == nullptr) return;
  std::vector<CMeirei*> orders;
  for (CMeirei* order : manager->LiveOrders())
    if (order != nullptr && order->GetKyoten() == base && !order->IsFinished() && ends(*order))
      orders.push_back(order);
  for (CMeirei* order : orders) {
    order->Cancel();
    order->Finish();
  }
}

bool IsRebuildEndedOrder(CMeirei& order) {
  return std::any_of(kRebuildEndedOrderKinds.begin(), kRebuildEndedOrderKinds.end(),
                     [&order](std::int32_t kind) { return order.IsKind(kind); });
}

// A renovation of a part that the fresh designs replace.
bool IsReplacedRenovation(CMeirei& order) {
  // Orders of another class fail the cast and are kept. Renovations of parts outside kFreshDesigns
  // also go on, since their part is not overwritten.
  const auto* renovation = dynamic_cast<const CMeireiKaishuu*>(&order);
  if (renovation == nullptr) return false;
  const std::int32_t part = renovation->GetPart();
  return std::any_of(kFreshDesigns.begin(), kFreshDesigns.end(),
                     [part](const auto& entry) { return entry.first == part; });
}

// Running renovations of the replaced parts end before the designs are written, so none is left
// working on a part that has just been reset. Durability comes last, computed once rank and
// designs are in place, and base and building are given the same value.
void SetFreshKyotenValues(CKyoten* base, std::int32_t kind, CShisetsuObj* building) {
  CWorld* world = GetWorld();
  base->SetLevel(kind == kCastleRankKindA || kind == kCastleRankKindB ? kCastleRank : 0);
  EndKyotenOrders(base, IsReplacedRenovation);
  for (const auto& [part, design] : kFreshDesigns) {
    base->SetDesign(part, world->GetKaishuuDesign(design));
    // Clearing the plan as well leaves no pending design behind for the part.
    base->SetPlannedDesign(part, nullptr, 0);
  }
  building->GetDisplayModel();
  base->SetTaikyuu(CalcMaxTaikyuu(base));
  building->SetTaikyuu(base->GetTaikyuu());
}

// The districts laid out again from the settings; answers the number that took part.
std::int32_t ApplyDistrictSettings(CKyoten* base, const CKyotenSettings& settings) {
  const bool branch = base->IsShijou();
  if (branch && base->GetIndex() == kThreeDistrictBranchBase)
    base->SetDistrictCount(kThreeDistricts);
  std::int32_t taking = 0;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    CKukaku& district = base->District(d);
    // A branch castle takes only valid districts, whereas other bases take each district that has
    // cells. The number counted here becomes the base's district count in ApplyKyotenSettings.
    if (district.cellCount <= 0 || (branch && !district.IsValid())) continue;
    ++taking;
    const CKyotenSettings::District& entry = settings.districts[static_cast<std::size_t>(d)];
    const std::int32_t category = entry.built ? entry.cellKind : kNoCategory;
    if (category > 2) {
      // A branch castle's district left unused has free cells; others stay as they are.
      if (branch)
        for (std::int32_t i = 0; i < district.cellCount; ++i) {
          const std::int32_t cell = district.firstCell + i;
          if (cell >= 0 && cell < CKyoten::kCellCount) base->Cell(cell).category = -1;
        }
    } else {
      MarkDistrictBuilt(base, d, category);
      // Facilities carry over only to bases that are not branch castles, and they arrive complete,
      // with no building time. A kind outside the facility range leaves the district built but
      // without a facility.
      if (!branch && entry.kind >= CShisetsu::kFirstFacilityKind &&
          entry.kind <= CShisetsu::kLastFacilityKind)
        SetDistrictFacility(base, d, entry.kind, CKukakuShisetsu::kStateComplete, 0);
    }
    district.furtherByte = 0;
  }
  return taking;
}

// The steps build on each other: population decides the open districts, the districts decide the
// capacities, and the capacities limit the development. The new main building must already be
// linked to the base, because its build points cap the durability here.
void ApplyKyotenSettings(CKyoten* base, const CKyotenSettings& settings, CShisetsuObj* building) {
  ISimPresentation& ui = GetSimPresentation();
  ui.RequestView(ISimPresentation::ViewRequest::kRefreshStageNode, base, base->GetNodeIndex());
  ui.RequestView(ISimPresentation::ViewRequest::kRefreshKyotenDisplay, base, 0);
  // Clamped to what this base may hold, not what the source had: a castle level of 3 becomes 1 on
  // a branch castle and stays 3 elsewhere.
  base->SetLevel(
      std::clamp(settings.castleLevel, 0, base->IsShijou() ? kBranchCastleMaxRank : kMaxRank));
  base->SetTaikyuu(std::min(CalcMaxTaikyuu(base), building->GetRequiredBuildPoints()));
  building->SetTaikyuu(base->GetTaikyuu());
  base->SetJinkou(std::clamp(settings.population, 0, CKyoten::kMaxJinkou));
  base->SetTamichuu(
      std::clamp(static_cast<std::int32_t>(settings.popularSupport), 0, CKyoten::kMaxTamichuu));
  const std::int32_t taking = ApplyDistrictSettings(base, settings);
  base->SetDistrictCount(std::min(taking, CKyoten::kDistrictCount));
  // Has to come before the development values are set, since those are clamped to the maxima that
  // follow from the districts just laid out.
  RecomputeDistrictCapacities(base);
  RefreshAllDistrictMarkers(base);
  ui.RequestView(ISimPresentation::ViewRequest::kRefreshKyotenDisplay, base, 0);
  base->SetOpenDistrictCount(CalcOpenDistrictCount(base->GetJinkou()));
  for (std::int32_t c = 0; c < 3; ++c)
    base->SetDevelopment(
        c, std::clamp<std::int32_t>(settings.development[static_cast<std::size_t>(c)], 0,
                                    base->GetDevelopmentMax(c)));
  AddDevelopment(0, 0, 0, base);
  for (std::int32_t c = 0; c < 3; ++c) {
    CheckKukakuUpgrade(base, c, false, false);
    CheckKukakuConstruction(base, false);
  }
  // Slots are handled one at a time because ApplyKaishuuDurabilityChange needs both the design
  // that was there and the one replacing it. The old design is therefore read before it is
  // overwritten, and durability is set to the new maximum before the change is applied.
  for (std::int32_t part = 0; part < CKyoten::kDesignSlots; ++part) {
    CKaishuuDesign* before = base->GetDesign(part);
    CKaishuuDesign* after = settings.designs[static_cast<std::size_t>(part)];
    base->SetDesign(part, after);
    base->SetPlannedDesign(part, nullptr, 0);
    base->SetTaikyuu(CalcMaxTaikyuu(base));
    ApplyKaishuuDurabilityChange(base, before, after);
  }
  // Waits until all slots are filled, because the cost concerns the designs together and not a
  // single part.
  FitKaishuuDesignsToCost(base);
  building->GetDisplayModel();
}

std::int32_t RoleKindOfNode(std::int32_t node) {
  for (const RoleKind& entry : kRoleKinds)
    if (entry.node == node) return entry.kind;
  return kDefaultRoleKind;
}

// A speciality of positive weight in the province, drawn by weight among those `fits`
// accepts; -1 when none has weight.
template <class Fits>
std::int32_t DrawResourceKind(const CKuni& province, Fits fits) {
  // The first pass sums the weights and the second walks the same kinds, subtracting until the
  // draw turns negative. With weights 3, 0 and 5 the total is 8; a draw of 4 goes to 1, stays 1,
  // then drops to -4 and picks the third kind. A kind of weight 0 cannot be picked. `fits` must
  // answer alike in both passes, or the sum and the walk would disagree.
  std::int32_t total = 0;
  for (std::int32_t kind = CShisetsu::kFirstResourceKind; kind <= CShisetsu::kLastResourceKind;
       ++kind)
    if (fits(kind)) total += province.GetResourceWeight(kind);
  if (total <= 0) return -1;
  std::int32_t draw = RandomInt(total);
  for (std::int32_t kind = CShisetsu::kFirstResourceKind; kind <= CShisetsu::kLastResourceKind;
       ++kind) {
    if (!fits(kind)) continue;
    draw -= province.GetResourceWeight(kind);
    if (draw < 0) return kind;
  }
  return -1;
}

// The speciality's facility may stand on the district's area (its category).
bool ResourceSuitsDistrict(const CKukaku& district, std::int32_t kind) {
  const CWorld* world = GetWorld();
  // A missing world or facility record counts as unsuitable, so that kind simply adds no weight to
  // the draw.
  const CShisetsu* record = world != nullptr ? world->GetShisetsu(kind) : nullptr;
  if (record == nullptr) return false;
  switch (district.GetCategory()) {
    case 0:
      return record->ProducesCrops();
    case 1:
      return record->ProducesCrafts();
    case 2:
      return record->ProducesConscripts();
    default:
      return false;
  }
}

}  // namespace

CShisetsuObj* CreateChikujouSite(CMapGraphElement* site, CSeiryoku* owner) {
  CWorld* world = GetWorld();
  if (world == nullptr || site == nullptr) return nullptr;
  CMapNode* node = GetObjectNode(site);
  // The kind is resolved before a building is allocated, so an unknown kind does not use up a
  // building record.
  CShisetsu* kind = world->GetShisetsu(GetFoundingFacilityKind(node));
  if (kind == nullptr) return nullptr;
  CShisetsuObj* building = world->AllocShisetsuObj();
  if (building == nullptr) return nullptr;
  const auto [point, heading] = BuildingPlacement(node, site->mapPoint);
  building->Place(kind, point, heading, kCastleSiteState, true);
  building->SetOwnerSeiryoku(owner);
  if (node != nullptr) building->SetKuni(node->GetKuni());
  building->SetTaikyuuQuiet(0);
  // The node's occupant is the building itself at this stage. Once a base exists,
  // RebuildKyotenMainBuilding enters the base as occupant instead.
  if (IsValidRecord(node)) node->SetOccupantShisetsuObj(building);
  return building;
}

CKyoten* RebuildKyotenMainBuilding(CKyoten* base, std::int32_t kind,
                                   const CKyotenSettings* settings) {
  CWorld* world = GetWorld();
  if (base == nullptr || world == nullptr) return nullptr;
  if (settings != nullptr) {
    // The old town is cleared before the settings are laid over it: orders that could still alter
    // districts end first, then the districts are unbuilt and the display follows. Without
    // settings the districts are left as they are.
    EndKyotenOrders(base, IsRebuildEndedOrder);
    UnbuildAllDistricts(base, false);
    RebuildTownDisplay(base);
  }
  if (CShisetsuObj* old = base->GetMainBuilding(); old != nullptr) {
    // The link is cut before the building is removed, so the base does not point at a removed
    // building in the meantime.
    base->SetMainBuilding(nullptr);
    RemoveShisetsuObj(old, base);
  }
  CShisetsu* kindRecord = world->GetShisetsu(kind);
  CShisetsuObj* building = kindRecord != nullptr ? world->AllocShisetsuObj() : nullptr;
  // The old building is already gone here, so a caller may get back a base without a main
  // building; a non-null result does not prove that the new one stands.
  if (building == nullptr) return base;
  CMapNode* node = world->GetMapNode(base->GetNodeIndex());
  // The base's position is read for the heading before RefreshPosition moves the base to its new
  // building.
  const auto [point, heading] = BuildingPlacement(node, base->GetPosition());
  building->Place(kindRecord, point, heading, CShisetsuObj::kStateStanding, true);
  base->SetMainBuilding(building);
  // The base stands where its main building stands.
  base->RefreshPosition();
  building->SetOwnerKyoten(base);
  building->SetKuni(base->GetKuni());
  // A first value only: both branches below set the building's durability again from the base.
  building->SetTaikyuu(building->GetRequiredBuildPoints());
  if (IsValidRecord(node)) node->SetOccupantKyoten(base);
  if (settings == nullptr)
    SetFreshKyotenValues(base, kind, building);
  else
    ApplyKyotenSettings(base, *settings, building);
  return base;
}

bool SwapKyotenRoles(std::int32_t baseIdA, std::int32_t baseIdB) {
  CWorld* world = GetWorld();
  if (world == nullptr) return false;
  CKyoten* a = world->GetKyoten(baseIdA);
  CKyoten* b = world->GetKyoten(baseIdB);
  if (!IsActiveMapObject(a) || !IsActiveMapObject(b)) return false;
  // Both snapshots are taken before either rebuild. The first rebuild overwrites base a, so a
  // snapshot of it taken later would hand b its own settings back.
  const CKyotenSettings settingsA(a);
  const CKyotenSettings settingsB(b);
  RebuildKyotenMainBuilding(a, RoleKindOfNode(a->GetNodeIndex()), &settingsB);
  RebuildKyotenMainBuilding(b, GetFoundingFacilityKind(world->GetMapNode(b->GetNodeIndex())),
                            &settingsA);
  return true;
}

void AssignDistrictResources(CKyoten* base) {
  if (!IsActiveMapObject(base) || base->TestFlag(kScenarioResourcesFlag)) return;
  const CKuni* province = base->GetKuni();
  if (province == nullptr) return;
  // Specialities already present count towards the limit, so calling this again tops a base up
  // instead of dealing a full set anew.
  std::int32_t count = 0;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    const CKukaku& district = base->District(d);
    if (district.IsValid() && HasResourceSpeciality(district)) ++count;
  }
  std::array<std::int32_t, CKyoten::kDistrictCount> order{};
  std::iota(order.begin(), order.end(), 0);
  // Forty numbers are drawn here even when the base is already at its limit. Moving the limit
  // check above this loop would shift later results of the global generator. Two equal positions
  // make a swap without effect.
  for (std::int32_t i = 0; i < kResourceOrderSwaps; ++i) {
    const std::int32_t first = RandomInt(kResourceSwapBound);
    const std::int32_t second = RandomInt(kResourceSwapBound);
    std::swap(order[static_cast<std::size_t>(first)], order[static_cast<std::size_t>(second)]);
  }
  const std::int32_t limit = GetParam(ParamId::SIGEN_H07ZV_NUM_LIMIT);
  const std::int32_t unbuiltChance = GetParam(ParamId::SIGEN_H07ZV_PERCENTAGE_EXPANDED);
  const std::int32_t builtChance = GetParam(ParamId::SIGEN_H07ZV_PERCENTAGE_NOTEXPANDED);
  for (const std::int32_t d : order) {
    if (count >= limit) return;
    CKukaku& district = base->District(d);
    if (!district.IsValid() || HasResourceSpeciality(district)) continue;
    ++count;
    const bool built = district.IsBuilt();
    // With a chance of 30 the draws 0 to 29 go on and 30 to 99 leave the district without a
    // speciality; a chance of 0 never succeeds.
    if (RandomInt(100) >= (built ? builtChance : unbuiltChance)) continue;
    // A built district accepts any kind the province has weight for; an unbuilt one only kinds
    // that yield what its category stands for.
    const std::int32_t kind = built ? DrawResourceKind(*province, [](std::int32_t) { return true; })
                                    : DrawResourceKind(*province, [&district](std::int32_t k) {
                                        return ResourceSuitsDistrict(district, k);
                                      });
    // Reached with -1 when no accepted kind has weight in the province, and the district then
    // stays as it was.
    if (kind < 0) continue;
    district.specialKind = static_cast<std::int16_t>(kind);
    if (!built) UpdateSpecialModel(base, d);
  }
}
