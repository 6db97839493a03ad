// Base set-up.
#include "game/world/bases/kyoten_setup.h"

#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

// Crest and value pairs, searched in order.
constexpr std::array<std::pair<std::int32_t, std::int32_t>, 21> kCrestValues = {{
    {182, 11}, {44, 24},  {41, 25}, {42, 26},  {53, 27},  {34, 28},  {98, 29},
    {21, 30},  {40, 31},  {46, 32}, {129, 33}, {219, 34}, {225, 35}, {94, 36},
    {124, 37}, {125, 37}, {54, 38}, {106, 39}, {176, 40}, {79, 41},  {49, 42},
}};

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
constexpr std::int32_t kDesignIdStep = 8;

}  // namespace

std::int32_t FacingHeading(MapPoint from, MapPoint to) {
  const double degrees =
      std::atan2(static_cast<double>(to.x) - from.x, static_cast<double>(to.y) - from.y) * 180.0 /
      3.14159265358979323846;
  const double turned = degrees < 0.0 ? degrees + 360.0 : degrees;
  return std::clamp(static_cast<std::int32_t>(turned / 2.0), 0, 179);
}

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
  const bool onNode = IsValidRecord(node);
  const MapPoint point = onNode ? node->GetPoint() : site->mapPoint;
  const std::int32_t heading = onNode ? FacingHeading(point, site->mapPoint) : 0;
  building->Place(world->GetShisetsu(GetFoundingFacilityKind(node)), point,
                  static_cast<std::uint8_t>(heading), CShisetsuObj::kStateStanding, false);
  base->SetNameRecord(name);
  base->SetMainBuilding(building);
  base->RefreshPosition();
  if (node != nullptr) base->SetNodeIndex(node->GetIndex());
  building->SetOwnerKyoten(base);
  base->SetLevel(0);
  base->SetTaikyuu(GetParam(ParamId::TAIKYUU_H07_SHIJOU_MAX_LV0));
  if (node != nullptr) node->SetOccupantKyoten(base);
  return base;
}

std::int32_t GetFoundingFacilityKind(const CMapNode* node) {
  return node != nullptr && (node->GetTerrainFlags() & CMapNode::kKeepKind8Flag) != 0 ? 8 : 7;
}

bool SetKyotenNameFromNode(CKyotenName* nameRecord, const CMapNode* node) {
  if (nameRecord == nullptr || node == nullptr) return false;
  nameRecord->SetName(node->GetName());
  return true;
}

CKyotenName* PrepareKyotenName(const CKyoten* base, const CMapNode* node) {
  const CWorld* world = GetWorld();
  if (world == nullptr || base == nullptr) return nullptr;
  CKyotenName* name = world->GetKyotenName(base->GetIndex());
  if (name == nullptr) return nullptr;
  if (base->GetIndex() >= kFirstFoundedKyotenId && !SetKyotenNameFromNode(name, node))
    return nullptr;
  return name;
}

void SetUpKyoten(CGundan* corps, CKyoten* base, std::int32_t level, bool quiet) {
  CWorld* world = GetWorld();
  if (world == nullptr || base == nullptr) return;
  base->SetLevel(level);
  CMapNode* node = world->GetMapNode(base->GetNodeIndex());
  if (node == nullptr) return;
  node->SetOccupantKyoten(base);
  if (corps != nullptr && base->GetGundan() != corps) {
    base->SetGundanOnly(corps);
    corps->AddMemberBase(base);
  }
  if (CKuni* kuni = node->GetKuni(); kuni != nullptr) kuni->AddBase(base);
  const std::int32_t durability = CalcMaxTaikyuu(base);
  base->SetTaikyuu(durability);
  if (CShisetsuObj* building = base->GetMainBuilding(); building != nullptr)
    building->SetTaikyuuQuiet(durability);
  world->AddKyoten(base);
  base->SetJinkou(GetParam(ParamId::JINKOU_H07_SHIJOU_CHIKUJOU));
  base->SetTamichuu(std::min(CKyoten::CalcTamichuuLimit(base, false, false, 0),
                             GetParam(ParamId::NAISEI_H07_TAMICHUU_SHIJOU_CHIKUJOU)));
  if (!quiet && base->IsPlayerClan()) base->SetFlag(CKyoten::kFlagSoldiersKnown, 1);
  base->SetDefence(kSetUpDefence);
  if (const CKuni* kuni = node->GetKuni(); kuni != nullptr) {
    if (const CKyoten* castle = kuni->GetMainCastle(); castle != nullptr && castle != base) {
      for (const std::int32_t bit : kProvinceBits) base->SetFlag(bit, castle->TestFlag(bit));
    }
  }
  base->SetSoldiers(0);
  for (std::int32_t slot = 0; slot < CKyoten::kDesignSlots; ++slot)
    base->SetDesign(slot, world->GetKaishuuDesign(slot * kDesignIdStep));
  base->SetFlag(kSetUpClearedBit, 0);
  const CGameState* state = world->GetGameState();
  if (state == nullptr || state->GetPlayerSeiryoku() == nullptr) {
    base->SetFlag(kSetUpNoPlayerBit, 0);
    base->SetFlag(CKyoten::kFlagSoldiersKnown, 1);
  }
}

std::int32_t CalcOpenDistrictCount(std::int32_t population) {
  std::int32_t count = 3;
  for (const ParamId threshold : kOpenDistrictThresholds) {
    if (population < GetParam(threshold)) break;
    ++count;
  }
  return count;
}

std::int32_t LookupCrestValue(std::int32_t crestId) {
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
    const std::int64_t dx = static_cast<std::int64_t>(base->GetPosition().x) - point.x;
    const std::int64_t dy = static_cast<std::int64_t>(base->GetPosition().y) - point.y;
    const std::int64_t d = dx * dx + dy * dy;
    if (best == nullptr || d < bestDistance) {
      best = base;
      bestDistance = d;
    }
  }
  return best;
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
      if (corps == nullptr || !corps->IsPlayerLordCorps()) SetFlag7(base, false);
    }
  }
}

void SetFlag7(CKyoten* base, bool on) {
  if (base != nullptr) base->SetFlag(7, on ? 1 : 0);
}

void SetFlag5(CKyoten* base, bool on) {
  if (base == nullptr) return;
  base->SetFlag(5, on ? 1 : 0);
  if (CShisetsuObj* building = base->GetMainBuilding()) building->GetDisplayModel();
}

void SetJinkouOf(CKyoten* base, std::int32_t n) {
  if (base != nullptr) base->SetJinkou(n);
}

void AddJinkou(CKyoten* base, std::int32_t n) {
  if (base != nullptr) base->SetJinkou(base->GetJinkou() + n);
}

void SetSoldiersOf(CKyoten* base, std::int32_t n) {
  if (base != nullptr) base->SetSoldiers(n);
}
