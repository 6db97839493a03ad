// Base set-up.
#include "game/world/bases/kyoten_setup.h"

#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_cells.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_conversions.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object_grid.h"
#include "game/world/record_table.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/front_line_refresh.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace {

// Crest and value pairs, searched in order.
constexpr std::array<std::pair<std::int32_t, std::int32_t>, 21> kCrestValues = {{
    {182, 11}, {44, 24},  {41, 25}, {42, 26},  {53, 27},  {34, 28},  {98, 29},
    {21, 30},  {40, 31},  {46, 32}, {129, 33}, {219, 34}, {225, 35}, {94, 36},
    {124, 37}, {125, 37}, {54, 38}, {106, 39}, {176, 40}, {79, 41},  {49, 42},
}};

// CalcOpenDistrictCount stops at the first threshold the population misses, so the entries must
// stand in ascending order. Seven entries on top of the 3 districts it starts from give at most
// 10.
constexpr std::array<ParamId, 7> kOpenDistrictThresholds = {
    ParamId::JINKOU_SECT_JINKOU_1, ParamId::JINKOU_SECT_JINKOU_2, ParamId::JINKOU_SECT_JINKOU_3,
    ParamId::JINKOU_SECT_JINKOU_4, ParamId::JINKOU_SECT_JINKOU_5, ParamId::JINKOU_SECT_JINKOU_6,
    ParamId::JINKOU_SECT_JINKOU_7};

// Flag bits of a base that set-up writes: 7 and 9 cleared, 13 and 14 from the province's
// main castle.
constexpr std::int32_t kSetUpClearedBit = 7;
constexpr std::int32_t kSetUpNoPlayerBit = 9;
constexpr std::int32_t kProvinceBits[] = {13, 14};
constexpr std::int32_t kSetUpDefence = 10000;
// Slot s starts with design s * 8, so the seven slots receive designs 0, 8, 16 and so on up to 48.
constexpr std::int32_t kDesignIdStep = 8;

// The monthly growth's notices and records.
constexpr std::int32_t kMsgDistrictsOpenedTitle = 19282;
constexpr std::int32_t kMsgDistrictsOpenedShortHanded = 16861;
constexpr std::int32_t kMsgDistrictsOpened = 16850;
constexpr std::int32_t kPopulationAchievement = 1;
constexpr std::int32_t kPopulationAchievementAt = 70000;
// The notice of a basic facility built.
constexpr std::int32_t kMsgBasicFacilityBuilt = 19288;
constexpr std::int32_t kSeBasicFacilityBuilt = 12;
// The stage effect of a newly founded base.
constexpr std::int32_t kFoundingEffect = 2;

void RequestSetupView(ISimPresentation::ViewRequest kind, const void* record, std::int32_t value) {
  GetSimPresentation().RequestView(kind, record, value);
}

// A base founded on the node: the strategic-point works raised there are gone and the
// stage draws the node again.
void ClearSetupSiteMarks(CMapNode* node, const CKyoten* base) {
  if (node == nullptr) return;
  // Level and clan are cleared before the redraw is requested, so the stage finds the node already
  // without its works.
  node->SetFortLevel(0);
  node->SetFortClan(nullptr);
  RequestSetupView(ISimPresentation::ViewRequest::kRefreshStageNode, base, node->GetIndex());
}

// The stage draws again every marked road (flag bit 1) that ends at the node.
void RedrawSetupRoadsAt(const CMapNode* node) {
  const CWorld* world = GetWorld();
  const std::int32_t count = GetRecordTableCount(RecordTable::Kaidou);
  for (std::int32_t id = 0; id < count; ++id) {
    CKaidou* road = world->GetKaidou(id);
    if (road == nullptr || !road->IsClosed()) continue;
    if (road->ends[0] == node || road->ends[1] == node)
      RequestSetupView(ISimPresentation::ViewRequest::kRedrawRoad, road, 0);
  }
}

// The corps a set-up base joins: the given corps when it may take the base, else the
// slot-0 corps of the base's clan (the given one when that clan has none).
CGundan* SetupAdmittedGundan(CGundan* corps, const CKyoten* base) {
  // Only the given corps is asked whether it may take the base; the slot-0 corps is used without
  // that test. The result is null when no corps was given and the clan has none either, so the
  // caller has to test it.
  if (corps != nullptr && corps->MayTakeKyoten(base)) return corps;
  const CSeiryoku* clan = base->GetSeiryoku();
  CGundan* lordCorps = clan != nullptr ? clan->GetGundan(0) : nullptr;
  return lordCorps != nullptr ? lordCorps : corps;
}

bool IsOfPlayerLordCorps(const CKyoten* base) {
  const CGundan* corps = base->GetGundan();
  return corps != nullptr && corps->IsPlayerLordCorps();
}

// The player hears that the base's population opened new districts: an action-log entry
// from the corps' best officer.
void TellDistrictsOpened(CKyoten* base) {
  ISimPresentation& ui = GetSimPresentation();
  const CGundan* corps = base->GetGundan();
  CBushou* officer = PickBestOfficer(corps, nullptr);
  const CSeiryoku* clan = base->GetSeiryoku();
  const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  const MsgArg titleArgs[] = {MsgArg::Text(base->GetName())};
  // The title is copied into a string because a second GetMsg call follows before it is used; the
  // copy does not depend on the pointer the first call returned.
  const std::string title = ui.GetMsg(kMsgDistrictsOpenedTitle, titleArgs, 1);
  const std::int32_t workersNeeded = GetParam(ParamId::H07NUMWOKER_CMDNAISEISECTEXPAND);
  // Fewer workers than one district expansion needs selects the short-handed text. That text takes
  // all four arguments and the other only the first three, so the worker number has to stay last
  // in the list.
  const bool shortHanded = CalcWorkers(corps, false) < workersNeeded;
  const MsgArg textArgs[] = {MsgArg::Of(officer), MsgArg::Of(lord), MsgArg::Text(base->GetName()),
                             MsgArg::Number(workersNeeded)};
  const char* text = shortHanded ? ui.GetMsg(kMsgDistrictsOpenedShortHanded, textArgs, 4)
                                 : ui.GetMsg(kMsgDistrictsOpened, textArgs, 3);
  PostActionLogClanDetail(0, 0, text, clan, officer, title.c_str());
}

// The play records follow the player clan's largest base population.
void RecordPlayerPopulation(std::int32_t population) {
  if (!CanUpdateRecords()) return;
  CAchievementRecord& records = CSystemConfig::GetInstance().GetAchievements();
  // Only a larger population is written, so the record never falls here when a base shrinks. The
  // achievement below is tested against the current population, not against the record.
  if (population > records.GetTotalA()) records.SetTotalA(population);
  if (population >= kPopulationAchievementAt) records.Unlock(kPopulationAchievement);
}

}  // namespace

// Gives the direction between two map points in steps of two degrees, 0..179. The x difference is
// the first argument of atan2, so 0 points along +y and the angle grows towards +x. From (0,0) to
// (10,0) is 90 degrees, heading 45; to (-10,0) is -90, turned to 270, heading 135. Two equal
// points give 0.
std::int32_t FacingHeading(MapPoint from, MapPoint to) {
  const double degrees =
      std::atan2(static_cast<double>(to.x) - from.x, static_cast<double>(to.y) - from.y) * 180.0 /
      3.14159265358979323846;
  const double turned = degrees < 0.0 ? degrees + 360.0 : degrees;
  // A tiny negative angle plus 360 can round to exactly 360, which would halve to 180; the clamp
  // holds it at 179.
  return std::clamp(static_cast<std::int32_t>(turned / 2.0), 0, 179);
}

// Takes a building, then a base, then a name record, each only if the one before was obtained, and
// returns null when the chain breaks. The new base has its building, node, name and level 0
// durability, but no corps, population or soldiers; SetUpKyoten gives it those.
CKyoten* FoundKyotenAtNode(const CMapGraphElement* site) {
  CWorld* world = GetWorld();
  if (world == nullptr || site == nullptr) return nullptr;
  CMapNode* node = GetObjectNode(site);
  CShisetsuObj* building = world->AllocShisetsuObj();
  CKyoten* base = building != nullptr ? world->AllocKyoten(node) : nullptr;
  CKyotenName* name = base != nullptr ? PrepareKyotenName(base, node) : nullptr;
  if (name == nullptr) {
    // Nothing was founded: the building taken for it is free again.
    if (building != nullptr) {
      building->Release();
      world->RemoveShisetsuObj(building);
    }
    return nullptr;
  }
  // With a valid node the building stands on the node and faces the site's map point. Otherwise it
  // stands on the site's own point with heading 0, since there is no second point to face.
  const bool onNode = IsValidRecord(node);
  const MapPoint point = onNode ? node->GetPoint() : site->mapPoint;
  const std::int32_t heading = onNode ? FacingHeading(point, site->mapPoint) : 0;
  // A building stands on a site point, 64 a map square.
  building->Place(world->GetShisetsu(GetFoundingFacilityKind(node)), PointToFine(point),
                  static_cast<std::uint8_t>(heading), CShisetsuObj::kStateStanding, false);
  base->SetNameRecord(name);
  base->SetMainBuilding(building);
  // The position comes from the main building, so this must follow SetMainBuilding.
  base->RefreshPosition();
  if (node != nullptr) base->SetNodeIndex(node->GetIndex());
  building->SetOwnerKyoten(base);
  base->SetLevel(0);
  base->SetTaikyuu(GetParam(ParamId::TAIKYUU_H07_SHIJOU_MAX_LV0));
  ClearSetupSiteMarks(node, base);
  building->SetOwnerKyoten(base);
  if (node != nullptr) node->SetOccupantKyoten(base);
  // Each valid district's facility is told its base and its own index, so that it can be traced
  // back to the place it belongs to.
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    CKukaku& district = base->District(d);
    if (!district.IsValid()) continue;
    district.facility.base = base;
    district.facility.districtIndex = d;
  }
  return base;
}

// Kind 8 is for a node with the kKeepKind8Flag terrain flag; every other node, and a null one,
// gets kind 7.
std::int32_t GetFoundingFacilityKind(const CMapNode* node) {
  return node != nullptr && (node->GetTerrainFlags() & CMapNode::kKeepKind8Flag) != 0 ? 8 : 7;
}

bool SetKyotenNameFromNode(CKyotenName* nameRecord, const CMapNode* node) {
  if (nameRecord == nullptr || node == nullptr) return false;
  nameRecord->SetName(node->GetName());
  // A node carries no kind word of its own: the base takes the title a base on the node
  // bears, so that its name record holds both parts and counts as valid.
  nameRecord->SetSuffix(GetNodeBaseTitle(node));
  return true;
}

// The name record has the same index as the base. Bases below kFirstFoundedKyotenId keep the name
// their record already holds and need no node; from that id on the name is written from the node,
// and a null node makes the preparation fail.
CKyotenName* PrepareKyotenName(const CKyoten* base, const CMapNode* node) {
  const CWorld* world = GetWorld();
  if (world == nullptr || base == nullptr) return nullptr;
  CKyotenName* name = world->GetKyotenName(base->GetIndex());
  if (name == nullptr) return nullptr;
  if (base->GetIndex() >= kFirstFoundedKyotenId && !SetKyotenNameFromNode(name, node))
    return nullptr;
  return name;
}

// Puts a base into play at a level: corps, province, durability, population, support, designs and
// flags. With quiet set it leaves out the display, the view requests, the district models, the
// soldiers-known flag of a player base, the grid registration and the refresh of related bases. A
// base without a node gets its level, and its display unless quiet, and nothing more.
void SetUpKyoten(CGundan* corps, CKyoten* base, std::int32_t level, bool quiet) {
  CWorld* world = GetWorld();
  if (world == nullptr || base == nullptr) return;
  base->SetLevel(level);
  if (!quiet) base->EnsureDisplay();
  CMapNode* node = world->GetMapNode(base->GetNodeIndex());
  if (node == nullptr) return;
  node->SetOccupantKyoten(base);
  // A base that is already in the given corps is skipped, so it is not added to the member list a
  // second time. When the corps changes, both sides are written: the base's corps and the corps'
  // member list.
  if (base->GetGundan() != corps) {
    if (CGundan* owner = SetupAdmittedGundan(corps, base); owner != nullptr) {
      base->SetGundanOnly(owner);
      owner->AddMemberBase(base);
    }
  }
  CKuni* kuni = node->GetKuni();
  if (kuni != nullptr) kuni->AddBase(base);
  // The maximum is worked out after the level and corps are set, and the base and its main
  // building receive the same figure so that they agree.
  const std::int32_t durability = CalcMaxTaikyuu(base);
  base->SetTaikyuu(durability);
  if (CShisetsuObj* building = base->GetMainBuilding(); building != nullptr)
    building->SetTaikyuuQuiet(durability);
  world->AddKyoten(base);
  if (!quiet) {
    RequestSetupView(ISimPresentation::ViewRequest::kRefreshStageNode, base, node->GetIndex());
    RedrawSetupRoadsAt(node);
  }
  base->SetJinkou(GetParam(ParamId::JINKOU_H07_SHIJOU_CHIKUJOU));
  // Support starts at the parameter's value but not above the base's own limit: a start value of
  // 50 with a limit of 40 gives 40.
  base->SetTamichuu(std::min(CKyoten::CalcTamichuuLimit(base, false, false, 0),
                             GetParam(ParamId::NAISEI_H07_TAMICHUU_SHIJOU_CHIKUJOU)));
  if (!quiet) {
    for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
      CKukaku& district = base->District(d);
      if (!district.IsValid()) continue;
      district.specialShown = 1;
      UpdateSpecialModel(base, d);
    }
    if (base->IsPlayerClan()) base->SetFlag(CKyoten::kFlagSoldiersKnown, 1);
  }
  base->SetDefence(kSetUpDefence);
  if (const CKuni* kuni = node->GetKuni(); kuni != nullptr) {
    // The base may itself be the province's main castle; there is then nothing to copy and its own
    // bits 13 and 14 stay as they are.
    if (const CKyoten* castle = kuni->GetMainCastle(); castle != nullptr && castle != base) {
      for (const std::int32_t bit : kProvinceBits) base->SetFlag(bit, castle->TestFlag(bit));
    }
  }
  base->SetSoldiers(0);
  for (std::int32_t slot = 0; slot < CKyoten::kDesignSlots; ++slot)
    base->SetDesign(slot, world->GetKaishuuDesign(slot * kDesignIdStep));
  base->SetFlag(kSetUpClearedBit, 0);
  const CGameState* state = world->GetGameState();
  // Without a game state or a player clan, the soldiers of every base set up count as known. This
  // stands before the quiet return, so it holds for quiet set-ups too.
  if (state == nullptr || state->GetPlayerSeiryoku() == nullptr) {
    base->SetFlag(kSetUpNoPlayerBit, 0);
    base->SetFlag(CKyoten::kFlagSoldiersKnown, 1);
  }
  if (quiet) return;
  base->RegisterInGrid();
  RequestSetupView(ISimPresentation::ViewRequest::kRefreshKyotenDisplay, base, 0);
  RequestSetupView(ISimPresentation::ViewRequest::kRefreshKyotenList, nullptr, 0);
  // The province passed here is the one read from the node before the base joined it; it is null
  // when the node has no province.
  MarkRelatedKyotenForRefresh(base->GetSeiryoku(), nullptr, false, false, 0, nullptr, kuni);
}

// Founds a base around a building that already stands, such as one placed earlier by the caller.
// Without a site it uses the node vertex nearest to the building. Unlike FoundKyotenAtNode it
// needs a node for any base id, and on failure it returns null with the building untouched, so the
// building remains the caller's to deal with.
CKyoten* FoundKyotenForBuilding(CGundan* corps, CShisetsuObj* building,
                                const CMapGraphElement* site) {
  CWorld* world = GetWorld();
  if (world == nullptr || building == nullptr) return nullptr;
  if (site == nullptr)
    site = CMapGraph::GetInstance().FindNearestNodeVertex(building->GetMapPoint());
  CMapNode* node = GetObjectNode(site);
  CKyoten* base = world->AllocKyoten(node);
  CKyotenName* name = base != nullptr && node != nullptr ? PrepareKyotenName(base, node) : nullptr;
  if (name == nullptr) return nullptr;
  base->SetNameRecord(name);
  base->SetGundan(corps);
  base->SetMainBuilding(building);
  // Again, now that the main building gives the position.
  base->SetGundan(corps);
  base->SetNodeIndex(node->GetIndex());
  building->SetOwnerKyoten(base);
  base->SetLevel(0);
  base->SetTaikyuu(GetParam(ParamId::TAIKYUU_H07_SHIJOU_MAX_LV0));
  // The base keeps the current game date as its own; without a game state its date is left alone.
  if (const CGameState* state = world->GetGameState(); state != nullptr)
    base->SetDate(state->GetCurrentDate());
  WorldPoint at;
  // The founding effect is played only when the base can give a world position, which is why this
  // follows the setting of building and node.
  if (base->GetWorldPosition(at)) GetSimMapView().PlayEffect(kFoundingEffect, at, nullptr, 1.0f);
  ClearSetupSiteMarks(node, base);
  RequestSetupView(ISimPresentation::ViewRequest::kRefreshKyotenList, nullptr, 0);
  return base;
}

void CKyoten::EnsureDisplay() {
  // An existing marker is kept, so repeated calls are harmless. When no marker can be made the
  // base stays without one, and a later call tries again.
  if (GetDisplay() != nullptr) return;
  if (IKyotenRuleServices* services = GetKyotenRuleServices(); services != nullptr)
    SetDisplay(services->MakeKyotenDisplay());
}

// Runs one step of population growth and opens districts to match. An inactive base, one under
// siege or one in its second busy state is left unchanged.
void GrowKyotenJinkou(CKyoten* base) {
  if (!IsActiveMapObject(base) || !KyotenCanDevelop(base)) return;
  std::int32_t gain = 0;
  CalcPopulationChange(base, &gain, nullptr, true);
  base->SetJinkou(base->GetJinkou() + gain);
  // The old count has to be read before the new one is stored, as the notice depends on the
  // difference.
  const std::int32_t previous = base->GetOpenDistrictCount();
  // The count follows the population just stored, capped by the districts the base has: a
  // population past all thresholds gives 10, but a base with 6 districts opens 6. The count can
  // also fall, and then no notice is sent.
  const std::int32_t open =
      std::min(base->GetDistrictCount(), CalcOpenDistrictCount(base->GetJinkou()));
  base->SetOpenDistrictCount(std::clamp(open, 0, base->GetDistrictCount()));
  if (IsOfPlayerLordCorps(base) && open > previous) TellDistrictsOpened(base);
  // The population is read back from the base instead of reusing the sum, so the record takes what
  // the base really stored.
  if (base->IsPlayerClan()) RecordPlayerPopulation(base->GetJinkou());
}

// Adds up the values of the district's cells that have category c; cells of other categories add
// nothing. A null base or a missing district gives 0.
std::int32_t SumDistrictValue(const CKyoten* base, std::int32_t d, std::int32_t c) {
  const CKukaku* district = base != nullptr ? base->GetDistrict(d) : nullptr;
  if (district == nullptr) return 0;
  std::int32_t sum = 0;
  for (std::int32_t k = 0; k < district->cellCount; ++k) {
    const CKyotenCell* cell = base->GetDistrictCell(d, k);
    if (cell != nullptr && cell->category == c) sum += cell->value;
  }
  return sum;
}

// Gives each built district of the category that has no facility yet its basic facility, once the
// district is developed far enough. Without apply only the facility's kind, previous kind and
// state are written; clearing and setting through the district functions, the achievement and the
// notice all need apply, so notify alone has no effect.
void CheckKukakuUpgrade(CKyoten* base, std::int32_t category, bool notify, bool apply) {
  if (!IsActiveMapObject(base) || category < 0 || category > 2) return;
  const std::int32_t kind = CShisetsu::kBasicFacilityKinds[static_cast<std::size_t>(category)];
  const std::int32_t threshold = GetParam(ParamId::NAISEI_H07_KENSETSU_IKICHI0);
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    CKukaku& district = base->District(d);
    if (!district.IsValid() || !district.IsBuilt() || district.GetCategory() != category ||
        district.facility.HasFacility())
      continue;
    // A district with no capacity in this category is passed over, which also keeps the division
    // below from dividing by zero.
    const std::int32_t contribution = district.capacity[category];
    // The sum is multiplied by 100 before the division, because an integer ratio would be 0 until
    // the district was full. The percentage is rounded down: with capacity 400, a sum of 300 gives
    // 75 and 299 gives 74, so a threshold of 75 accepts only the first.
    if (contribution == 0 || SumDistrictValue(base, d, category) * 100 / contribution < threshold)
      continue;
    district.facility.kind = static_cast<std::uint8_t>(kind);
    district.facility.previousKind = CKukakuShisetsu::kNoKind;
    district.facility.state = CKukakuShisetsu::kStateComplete;
    if (!apply) continue;
    // The kind is handed to SetDistrictFacility from the local variable, so clearing the district
    // first cannot lose it.
    ClearDistrictFacility(base, d);
    SetDistrictFacility(base, d, kind, CKukakuShisetsu::kStateComplete, 0);
    // The item is the kind's distance from the first basic kind, 0 for category 0. It is set for a
    // base of any player corps, while the notice below is limited to the lord's own corps.
    if (base->IsPlayerClan())
      CSystemConfig::GetInstance().GetAchievements().SetItemState(
          kind - CShisetsu::kBasicFacilityKinds[0], 1);
    if (notify && IsOfPlayerLordCorps(base)) {
      ISimPresentation& ui = GetSimPresentation();
      ui.PlaySe(kSeBasicFacilityBuilt, 0, 0);
      const CWorld* world = GetWorld();
      const CShisetsu* kindRecord = world != nullptr ? world->GetShisetsu(kind) : nullptr;
      const MsgArg args[] = {MsgArg::Of(static_cast<const CMapObject*>(base)),
                             MsgArg::Text(kindRecord != nullptr ? kindRecord->GetName() : "")};
      PostActionLog(0, 0, ui.GetMsg(kMsgBasicFacilityBuilt, args, 2), base->GetSeiryoku());
    }
  }
}

std::int32_t CalcOpenDistrictCount(std::int32_t population) {
  std::int32_t count = 3;
  for (const ParamId threshold : kOpenDistrictThresholds) {
    // The count ends at the first threshold above the population. Reaching the first two but not
    // the third gives 3 + 2 = 5; a population equal to a threshold has reached it.
    if (population < GetParam(threshold)) break;
    ++count;
  }
  return count;
}

std::int32_t LookupCrestValue(std::int32_t crestId) {
  // The first pair with the crest wins. Two crests may share a value, as 124 and 125 both give 37,
  // so a value does not lead back to one crest. A crest not listed gives 0.
  for (const auto& [crest, value] : kCrestValues) {
    if (crest == crestId) return value;
  }
  return 0;
}

std::int32_t CKyoten::GetJinkouMax() const {
  static constexpr std::array<ParamId, 4> kHonjouMax = {
      ParamId::JINKOU_H07_HONJOU_MAX_LV0, ParamId::JINKOU_H07_HONJOU_MAX_LV1,
      ParamId::JINKOU_H07_HONJOU_MAX_LV2, ParamId::JINKOU_H07_HONJOU_MAX_LV3};
  static constexpr std::array<ParamId, 4> kShijouMax = {
      ParamId::JINKOU_H07_SHIJOU_MAX_LV0, ParamId::JINKOU_H07_SHIJOU_MAX_LV1,
      ParamId::JINKOU_H07_SHIJOU_MAX_LV2, ParamId::JINKOU_H07_SHIJOU_MAX_LV3};
  // The level is used directly as the index into the four-entry tables, so it must lie in 0..3.
  const auto level = static_cast<std::size_t>(GetLevel());
  return GetParam(IsHonjou() ? kHonjouMax[level] : kShijouMax[level]);
}

CKyoten* FindNearestKyoten(MapPoint point) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return nullptr;
  CKyoten* best = nullptr;
  std::int64_t bestDistance = 0;
  for (CKyoten* base : world->GetKyotenList()) {
    if (base == nullptr) continue;
    // The differences are widened to 64 bits before squaring, so distant points cannot overflow.
    // Squared distances order the bases just as real ones would, without a square root.
    const std::int64_t dx = static_cast<std::int64_t>(base->GetPosition().x) - point.x;
    const std::int64_t dy = static_cast<std::int64_t>(base->GetPosition().y) - point.y;
    const std::int64_t d = dx * dx + dy * dy;
    // The strict comparison keeps the base that comes first in the list when two are equally near.
    if (best == nullptr || d < bestDistance) {
      best = base;
      bestDistance = d;
    }
  }
  return best;
}

// Tries the road's own point first, then its two ends in order, and takes the first whose nearest
// base belongs to the player clan. A player base that lies farther from the point than a foreign
// one does not count, so the result can be null with player bases close by.
CKyoten* FindNearestPlayerKyotenOfRoad(const CKaidou* road) {
  if (road == nullptr) return nullptr;
  const auto playerBaseNear = [](MapPoint point) -> CKyoten* {
    CKyoten* base = FindNearestKyoten(point);
    return base != nullptr && base->IsPlayerClan() ? base : nullptr;
  };
  if (CKyoten* base = playerBaseNear(road->GetPoint()); base != nullptr) return base;
  for (const CMapNode* end : road->ends) {
    if (end == nullptr) continue;
    if (CKyoten* base = playerBaseNear(end->GetPoint()); base != nullptr) return base;
  }
  return nullptr;
}

void CollectObjectsAround(std::vector<CMapObject*>& out, const std::vector<CMapObject*>& sources,
                          std::int32_t radius, const CSeiryoku* clan) {
  // The output is emptied before the grid is tested, so a grid that is not ready yields an empty
  // list and not the caller's old contents.
  out.clear();
  CMapObjectGrid& grid = GetMapObjectGrid();
  if (!grid.IsReady()) return;
  const std::int64_t reach = static_cast<std::int64_t>(radius) * radius;
  for (const CMapObject* source : sources) {
    if (source == nullptr) continue;
    const MapPoint centre = source->GetPosition();
    // The results are held by the shared grid, so this source's list is read to its end before the
    // next source is collected.
    grid.CollectAround(source, radius, true, true);
    for (const MapObjectResult* r = grid.ResultHead(); r != nullptr; r = r->next) {
      CMapObject* found = r->payload;
      if (found == nullptr || (clan != nullptr && found->GetSeiryoku() != clan)) continue;
      const std::int64_t dx = static_cast<std::int64_t>(found->GetPosition().x) - centre.x;
      const std::int64_t dy = static_cast<std::int64_t>(found->GetPosition().y) - centre.y;
      // Keeps only what lies within the circle, its edge included. With radius 5 an offset of
      // (3,4) gives 25 and stays; (4,4) gives 32 and is dropped.
      if (dx * dx + dy * dy > reach) continue;
      // An object near several sources is listed once, at the place where it was first found.
      if (std::find(out.begin(), out.end(), found) == out.end()) out.push_back(found);
    }
  }
}

void ClearFlag7OfAllKyoten() {
  if (const CWorld* world = GetWorld()) {
    for (CKyoten* base : world->GetKyotenList()) SetFlag7(base, false);
  }
}

void ClearFlag7OfForeignKyoten() {
  if (const CWorld* world = GetWorld()) {
    for (CKyoten* base : world->GetKyotenList()) {
      if (base == nullptr) continue;
      const CGundan* corps = base->GetGundan();
      // Foreign here means outside the player's lord corps: bases of the player clan's other corps
      // and bases without a corps are cleared as well.
      if (corps == nullptr || !corps->IsPlayerLordCorps()) SetFlag7(base, false);
    }
  }
}

// This is the same bit that SetUpKyoten clears, so a base starts with it off.
void SetFlag7(CKyoten* base, bool on) {
  if (base != nullptr) base->SetFlag(7, on ? 1 : 0);
}

void SetFlag5(CKyoten* base, bool on) {
  if (base == nullptr) return;
  base->SetFlag(5, on ? 1 : 0);
  // The building is asked for its display model only after the flag has its new value; a base
  // without a main building just has the flag changed.
  if (CShisetsuObj* building = base->GetMainBuilding()) building->GetDisplayModel();
}

void SetJinkouOf(CKyoten* base, std::int32_t n) {
  if (base != nullptr) base->SetJinkou(n);
}

void AddJinkou(CKyoten* base, std::int32_t n) {
  // A negative n lowers the population. The sum goes through SetJinkou, so whatever that setter
  // does with a value applies here too.
  if (base != nullptr) base->SetJinkou(base->GetJinkou() + n);
}

void SetSoldiersOf(CKyoten* base, std::int32_t n) {
  if (base != nullptr) base->SetSoldiers(n);
}
