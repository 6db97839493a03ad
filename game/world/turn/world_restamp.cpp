// Renovation fit, the date restamp and the sort orders.
#include "game/world/turn/world_restamp.h"

#include "game/army/ai_think_queue.h"
#include "game/army/butai.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/map/map_node.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <array>

namespace {

// The slot whose special designs a base may not keep, and the designs involved.
constexpr std::int32_t kFitKeepSlot = 3;
constexpr std::int32_t kMainCastleOnlyDesign = 28;
constexpr std::int32_t kBranchCastleDesign = 27;
constexpr std::int32_t kFlaggedNodeDesign = 26;
constexpr std::int32_t kFlaggedNodeFallbackDesign = 25;
constexpr std::uint8_t kFitNodeFlag = 1u << 2;
// The order in which slots give up their designs; slot s falls back to design 8 x s.
constexpr std::array<std::int32_t, 7> kFitSlotOrder{4, 3, 6, 5, 1, 0, 2};
// Design ids run in blocks of 8 per slot: slot 3 has 24..31, which takes in the special designs 25
// to 28, and its basic design is 24.
constexpr std::int32_t kDesignsPerSlot = 8;

constexpr std::int32_t kClanActivityDateA = 1;
constexpr std::int32_t kClanActivityDateB = 2;

// Indexed by province id and holding that province's rank: id 0 has rank 1, id 1 rank 4, id 75
// rank 70. The entries are a permutation of 1..76, so no two provinces tie; an edit has to keep
// that.
constexpr std::array<std::int32_t, 76> kKuniDisplayOrder{
    1,  4,  2,  5,  6,  11, 10, 3,  7,  8,  13, 14, 15, 16, 12, 20, 19, 18, 24,
    22, 23, 9,  21, 33, 34, 35, 36, 37, 17, 25, 26, 27, 30, 31, 32, 29, 28, 38,
    39, 57, 59, 58, 43, 44, 56, 40, 41, 42, 55, 53, 54, 52, 51, 50, 65, 66, 60,
    61, 62, 63, 64, 45, 46, 49, 47, 48, 67, 68, 75, 74, 76, 73, 72, 69, 71, 70};

// An empty slot holds no design, so the answer is false for whichever design is asked.
bool SlotHoldsDesign(const CKyoten* base, std::int32_t slot, std::int32_t design) {
  const CKaishuuDesign* installed = base->GetDesign(slot);
  return installed != nullptr && installed->GetIndex() == design;
}

void InstallDesign(CKyoten* base, std::int32_t slot, std::int32_t design) {
  base->SetDesign(slot, GetWorld()->GetKaishuuDesign(design));
}

// Real ranks start at 1, so 0 sets apart an object that is null or has no province: it comes first
// in the ascending order and last in the descending one.
std::int32_t KuniOrderOf(const CMapObject* object) {
  const CKuni* kuni = object != nullptr ? object->GetKuni() : nullptr;
  return kuni != nullptr ? KuniDisplayOrder(kuni->GetIndex()) : 0;
}

// A null clan, a lord without a place and a lord at a place that is not a base all give -1, which
// sorts before base 0.
std::int32_t LordKyotenId(const CSeiryoku* clan) {
  const CMapObject* place = clan != nullptr ? clan->GetDaimyouLocation() : nullptr;
  return place != nullptr && place->IsKyoten() ? place->GetIndex() : -1;
}

}  // namespace

// The two design swaps in slot 3 come before the cost loop, so the loop measures the base with the
// designs it may really keep.
void FitKaishuuDesignsToCost(CKyoten* base) {
  if (base == nullptr || GetWorld() == nullptr) return;
  if (SlotHoldsDesign(base, kFitKeepSlot, kMainCastleOnlyDesign) && !base->IsHonjou())
    InstallDesign(base, kFitKeepSlot, kBranchCastleDesign);
  const CMapNode* node = GetWorld()->GetMapNode(base->GetNodeIndex());
  if (node != nullptr && (node->GetTerrainFlags() & kFitNodeFlag) != 0 &&
      SlotHoldsDesign(base, kFitKeepSlot, kFlaggedNodeDesign))
    InstallDesign(base, kFitKeepSlot, kFlaggedNodeFallbackDesign);
  for (std::int32_t slot : kFitSlotOrder) {
    // Both costs are read again for each slot, so the fallbacks stop as soon as the base fits. If
    // slots 4 and 3 are enough, they end with designs 32 and 24 and the other slots keep theirs. A
    // base still over its limit after slot 2 stays over it.
    if (CKyoten::GetMaxCost(base, false) < GetUsedCost(base))
      InstallDesign(base, slot, kDesignsPerSlot * slot);
  }
}

void RestampDatesToToday() {
  CWorld* world = GetWorld();
  CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state == nullptr) return;
  const CGameDate today = state->GetCurrentDate();
  for (CSeiryoku* clan : world->GetSeiryokuList()) {
    clan->SetDate(kClanActivityDateA, today);
    clan->SetDate(kClanActivityDateB, today);
  }
  for (std::int32_t id = 0;; ++id) {
    // The walk ends at the first id without a base, so it reaches the bases whose ids run from 0
    // without a gap.
    CKyoten* base = world->GetKyoten(id);
    if (base == nullptr) break;
    base->SetDate(today);
  }
  state->SetAiDate(today);
  state->GetCommandCandidates().Reset();
}

bool KyotenIdDescending(const CKyoten* a, const CKyoten* b) {
  return a->GetIndex() > b->GetIndex();
}

bool ButaiIdDescending(const CButai* a, const CButai* b) { return a->GetIndex() > b->GetIndex(); }

// Policies of equal cost compare as equivalent, so their order among themselves is left to the
// sort used.
bool SeisakuCostAscending(const CSeisaku* a, const CSeisaku* b) {
  return a->baseCost < b->baseCost;
}

bool SeiryokuLordKyotenAscending(const CSeiryoku* a, const CSeiryoku* b) {
  return LordKyotenId(a) < LordKyotenId(b);
}

std::int32_t KuniDisplayOrder(std::int32_t kuni) {
  return kuni >= 0 && kuni < static_cast<std::int32_t>(kKuniDisplayOrder.size())
             ? kKuniDisplayOrder[static_cast<std::size_t>(kuni)]
             : 0;
}

bool MapObjectKuniOrderAscending(const CMapObject* a, const CMapObject* b) {
  return KuniOrderOf(a) < KuniOrderOf(b);
}

bool MapObjectKuniOrderDescending(const CMapObject* a, const CMapObject* b) {
  return KuniOrderOf(a) > KuniOrderOf(b);
}

// A clan missing from the map counts as 0 and so sorts after clans with negative values. The id
// breaks ties, which keeps the order the same from run to run: with value 5 for clans 7 and 3,
// clan 3 comes first. The map is held by reference and must outlive the comparator.
bool SeiryokuValueAscending::operator()(const CSeiryoku* a, const CSeiryoku* b) const {
  const auto valueOf = [this](const CSeiryoku* clan) {
    const auto it = values_.find(clan);
    return it != values_.end() ? it->second : 0;
  };
  const std::int32_t va = valueOf(a);
  const std::int32_t vb = valueOf(b);
  if (va != vb) return va < vb;
  return a->GetIndex() < b->GetIndex();
}
