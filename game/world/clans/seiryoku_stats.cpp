// Clan statistics and selections.
#include "game/world/clans/seiryoku_stats.h"

#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map_contract.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_accessors.h"
#include "game/world/world_contract.h"
#include "game/world/world_lists.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr std::int32_t kMaxInnovation = 1000;
constexpr std::int32_t kNoRetainerAverage = 50;
// Serves both as the length of the preset table and as the bound of the random draw in
// ChooseSeiryokuColour; preset colour 251 lies outside that draw, so no random pick can take it.
constexpr std::int32_t kColourChoices = 251;
constexpr std::int32_t kFirstFreeKamon = 241;
constexpr std::int32_t kLastFreeKamon = 250;
// Orders of officers travelling to a base, and the officer flag bit that marks them.
constexpr std::int32_t kTravelOrderKind = 7;
constexpr int kOrderMarkBit = 4;

// Preset colour per clan index, -1 for none; indexes from 123 on have none.
constexpr std::array<std::int16_t, kColourChoices> kPresetColours = [] {
  std::array<std::int16_t, kColourChoices> t{};
  // The fill must come first: zero is a real colour index (clan 0 has it), so an entry left at its
  // initial zero would read as a preset.
  for (auto& v : t) v = -1;
  constexpr std::int16_t head[] = {0, 5, -1, 3, -1, 9, -1, -1, -1, 248};
  for (std::size_t i = 0; i < std::size(head); ++i) t[i] = head[i];
  // Historical houses of the built-in scenarios keep their colours.
  constexpr std::pair<std::int16_t, std::int16_t> rows[] = {
      {10, 12},  {11, 17},  {12, 21},  {13, 26},  {14, 30},  {15, 34},  {16, 39},  {17, 44},
      {18, 48},  {19, 52},  {20, 57},  {21, 61},  {22, 66},  {23, 70},  {24, 75},  {25, 79},
      {26, 84},  {27, 88},  {28, 93},  {29, 97},  {30, 102}, {31, 106}, {32, 111}, {33, 115},
      {34, 120}, {35, 124}, {36, 129}, {37, 133}, {38, 138}, {39, 142}, {40, 147}, {41, 251},
      {42, 151}, {43, 156}, {44, 160}, {45, 165}, {46, 169}, {47, 174}, {48, 178}, {49, 183},
      {50, 187}, {51, 192}, {52, 196}, {53, 201}, {54, 205}, {55, 210}, {56, 214}, {57, 219},
      {58, 223}, {59, 228}, {60, 232}, {61, 237}, {62, 241}, {63, 246}, {64, 250}, {65, 2},
      {66, 7}};
  // After both passes index 2 has no preset, index 9 has 248 and index 10 has 12; the rows end at
  // 66, so 67 and up stay -1.
  for (auto [i, c] : rows) t[static_cast<std::size_t>(i)] = c;
  return t;
}();
static_assert(kPresetColours[41] == 251 && kPresetColours[122] == -1);

// The clan's residents of a category, in the clan cursor's order; null entries are passed over.
template <class F>
void ForEachResident(const CSeiryoku* clan, std::int32_t category, F&& f) {
  const SeiryokuResidentCursor end = clan->BushouEnd(category);
  for (SeiryokuResidentCursor it = clan->BushouBegin(category); it != end; ++it) {
    if (*it != nullptr) f(*it);
  }
}

// Only a strictly higher value replaces the best so far, so the earliest among equals wins.
CBushou* PickBest(const CSeiryoku* seiryoku, std::int32_t (CBushou::*ability)() const) {
  if (seiryoku == nullptr) return nullptr;
  CBushou* best = nullptr;
  std::int32_t bestValue = 0;
  ForEachResident(seiryoku, 0, [&](CBushou* b) {
    const std::int32_t value = (b->*ability)();
    // The null test lets the first resident in whatever its value, so a clan whose officers all
    // have ability 0 still yields one. With values 70, 85, 85 the second officer is kept.
    if (best == nullptr || value > bestValue) {
      best = b;
      bestValue = value;
    }
  });
  return best;
}

}  // namespace

std::int32_t CalcInnovation(const CSeiryoku* seiryoku) {
  IMapContract* map = GetMapContract();
  if (!IsValidRecord(seiryoku) || map == nullptr) return 0;
  if (seiryoku->IsInnovationFixed()) return seiryoku->GetInnovation();
  const CBushou* lord = seiryoku->GetDaimyou();
  std::int64_t giriSum = 0;
  std::int32_t retainers = 0;
  std::int32_t facilities = 0;
  ForEachSeiryokuKyoten(seiryoku, [&](const CKyoten* kyoten, CMapObject*) {
    const KyotenResidentCursor end = KyotenResidentsEnd(kyoten, 0);
    for (KyotenResidentCursor it = KyotenResidentsBegin(kyoten, 0); it != end; ++it) {
      const CBushou* b = *it;
      // The lord is left out of the average because the lord's giri has its own term below;
      // counting it here would weigh it twice.
      if (b == nullptr || b == lord) continue;
      giriSum += b->giri;
      ++retainers;
    }
    facilities += kyoten->SumFacilityInnovation();
  });
  std::int32_t treasures = 0;
  for (const CKahou* k : seiryoku->GetKahouList()) treasures += map->GetKahouInnovation(k);
  // Giri of 70 and 81 gives 151 / 2 = 75. A clan with no retainers gets 50, which also avoids
  // dividing by zero.
  const std::int32_t average =
      retainers > 0 ? static_cast<std::int32_t>(giriSum / retainers) : kNoRetainerAverage;
  const std::int32_t lordGiri = lord != nullptr ? lord->giri : 0;
  // Each weight is a percentage and each product is divided by 100 on its own, so fractions are
  // dropped per term: an average of 75 at weight 50 adds 37. Facilities enter unweighted. The
  // 64-bit arithmetic keeps the products from overflowing before the clamp to 0..1000.
  const std::int64_t value =
      std::int64_t{treasures} * GetParam(ParamId::H07_SOUZOUSEI_KAHOU_PARAM) / 100 +
      std::int64_t{average} * GetParam(ParamId::H07_SOUZOUSEI_KASHIN_PARAM) / 100 +
      std::int64_t{lordGiri} * GetParam(ParamId::H07_SOUZOUSEI_DAIMYOU_PARAM) / 100 + facilities;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, kMaxInnovation));
}

CBushou* PickBestBuyuu(const CSeiryoku* s) { return PickBest(s, &CBushou::GetBuyuu); }
CBushou* PickBestChiryaku(const CSeiryoku* s) { return PickBest(s, &CBushou::GetChiryaku); }
CBushou* PickBestSeiji(const CSeiryoku* s) { return PickBest(s, &CBushou::GetSeiji); }
CBushou* PickBestTousotsu(const CSeiryoku* s) { return PickBest(s, &CBushou::GetTousotsu); }

namespace {

// Visits the map objects registered at the elements of and next to the bases, each
// element once; the visitor returns false to stop.
template <class Bases, class F>
void ForEachNearbyObject(IMapContract* map, Bases&& forEachBase, F&& f) {
  // Shared by all the bases of one search: two bases linked to the same element would otherwise
  // hand its objects to the visitor twice.
  std::vector<const CMapGraphElement*> seen;
  bool stopped = false;
  forEachBase([&](CMapObject* base) {
    if (stopped) return false;
    auto element = [&](CMapGraphElement* e) {
      // An element already seen answers true, meaning carry on, so a base whose vertex was reached
      // earlier as a neighbour still has its own neighbours visited.
      if (e == nullptr || std::find(seen.begin(), seen.end(), e) != seen.end()) return true;
      seen.push_back(e);
      // Records the refusal as well as returning it: f returning false sets stopped, which then
      // ends the object walk, the neighbour loop and the base walk in turn.
      auto object = [&](CMapObject* o) { return !(stopped = !f(o)); };
      map->VisitElementObjects(e, MakeVisitor<CMapObject, decltype(object)>(), &object);
      return !stopped;
    };
    // The graph vertex of the base, then the elements linked to it.
    CMapGraphVertex* vertex = GetKyotenNetworkVertex(AsKyoten(base));
    if (vertex == nullptr || !element(vertex)) return !stopped;
    // Takes the smaller of the two counts so that the loop stays within the slots that exist: a
    // count of 6 with 4 slots visits indexes 0 to 3.
    const std::int32_t slots =
        std::min<std::int32_t>(vertex->neighbourCount, vertex->GetNeighbourSlots());
    for (std::int32_t i = 0; i < slots; ++i) {
      if (!element(vertex->GetNeighbour(i))) break;
    }
    return !stopped;
  });
}

}  // namespace

std::int32_t CollectHostileNeighbours(const CSeiryoku* seiryoku, GameList<CSeiryoku*>& out) {
  out.clear();
  IMapContract* map = GetMapContract();
  if (!IsValidRecord(seiryoku) || map == nullptr) return 0;
  auto bases = [&](auto&& visit) {
    ForEachSeiryokuKyoten(seiryoku, [&](const CKyoten*, CMapObject* base) {
      return !IsActiveMapObject(base) || visit(base);
    });
  };
  ForEachNearbyObject(map, bases, [&](CMapObject* o) {
    if (!IsActiveMapObject(o)) return true;
    CSeiryoku* owner = o->GetSeiryoku();
    // The clan asked about is A in the hostility rule, so its own side of the relation decides.
    // With the null code the answer comes from the relation cache. An owner of several such
    // objects is pushed several times.
    if (!IsButaiCoveredByPact(o, seiryoku) &&
        CheckSeiryokuHostility(seiryoku, owner, false, nullptr)) {
      out.push_back(owner);
    }
    return true;
  });
  return static_cast<std::int32_t>(out.size());
}

bool AreSeiryokuNeighbours(const CSeiryoku* a, const CSeiryoku* b) {
  IMapContract* map = GetMapContract();
  if (a == b || a == nullptr || b == nullptr || map == nullptr) return false;
  // The walk covers the bases of the clan with fewer of them, which keeps it short; on a tie that
  // is a.
  const bool aSmaller = a->CountKyoten(false) <= b->CountKyoten(false);
  const CSeiryoku* smaller = aSmaller ? a : b;
  const CSeiryoku* other = aSmaller ? b : a;
  bool touching = false;
  auto bases = [&](auto&& visit) {
    ForEachSeiryokuKyoten(smaller, [&](const CKyoten*, CMapObject* base) { return visit(base); });
  };
  ForEachNearbyObject(map, bases, [&](CMapObject* o) {
    // Overwritten for each object, so the walk has to stop at the first hit: another clan's object
    // coming next would turn the result back to false.
    touching = o != nullptr && o->GetSeiryoku() == other;
    return !touching;
  });
  return touching;
}

CSeiryoku* FindNeighbourSeiryoku(const CSeiryoku* seiryoku,
                                 const std::function<bool(const CSeiryoku*)>& accept) {
  IMapContract* map = GetMapContract();
  if (!IsValidRecord(seiryoku) || map == nullptr) return nullptr;
  CSeiryoku* found = nullptr;
  auto bases = [&](auto&& visit) {
    ForEachSeiryokuKyoten(seiryoku, [&](const CKyoten*, CMapObject* base) {
      return !IsActiveMapObject(base) || visit(base);
    });
  };
  ForEachNearbyObject(map, bases, [&](CMapObject* o) {
    if (!IsActiveMapObject(o)) return true;
    CSeiryoku* owner = o->GetSeiryoku();
    // accept may be asked about the same clan repeatedly, once per object, until it passes. An
    // empty std::function would throw std::bad_function_call here.
    if (owner != nullptr && owner != seiryoku && accept(owner)) found = owner;
    return found == nullptr;
  });
  return found;
}

std::int32_t CollectBushouHeldBy(const CSeiryoku* a, const CSeiryoku* b, GameList<CBushou*>& out) {
  out.clear();
  if (b == nullptr) return 0;
  ForEachResident(b, 1, [&](CBushou* officer) {
    if (officer->GetSeiryoku() == a) out.push_back(officer);
  });
  return static_cast<std::int32_t>(out.size());
}

void ClearOrderMarksAt(const CSeiryoku* seiryoku, const CMapObject* base) {
  IWorldContract* world = GetWorldContract();
  if (!IsValidRecord(seiryoku) || !IsActiveMapObject(base) || world == nullptr ||
      base->GetSeiryoku() != seiryoku) {
    return;
  }
  const SeiryokuSecondListCursor end = seiryoku->BaseOrders2End();
  for (SeiryokuSecondListCursor it = seiryoku->BaseOrders2Begin(); it != end; ++it) {
    const CMeirei* order = *it;
    if (order == nullptr || !world->IsMeireiKind(order, kTravelOrderKind)) continue;
    const CEntityRef* target = world->GetMeireiFirstTarget(order);
    if (target == nullptr || target->GetMapObject() != base) continue;
    for (CBushou* officer : ListOrEmpty(world->GetMeireiOfficerList(order))) {
      if (officer != nullptr) officer->SetFlagField(kOrderMarkBit, 1, 0);
    }
  }
}

std::int32_t ChooseSeiryokuColour(std::int32_t index) {
  // The range test precedes the table read, so a negative index or one past 250 goes to the random
  // draw. A preset is returned without asking whether a clan in play has it.
  if (index >= 0 && index < kColourChoices &&
      kPresetColours[static_cast<std::size_t>(index)] >= 0) {
    return kPresetColours[static_cast<std::size_t>(index)];
  }
  // Every colour in use cannot happen with 120 clans and 251 colours, so the draw ends.
  for (;;) {
    const std::int32_t colour = RandomInt(kColourChoices);
    bool used = false;
    ForEachInList<CSeiryoku>(WorldList::SeiryokuInPlay, [&](CSeiryoku* s) {
      // The walk ends at the first clan with this colour; going on would let a later clan reset
      // used to false and the colour be given out twice.
      used = s->GetColourIndex() == colour;
      return !used;
    });
    if (!used) return colour;
  }
}

bool IsKamonInUse(std::int32_t kamon) {
  bool used = false;
  ForEachInList<CSeiryoku>(WorldList::SeiryokuInPlay, [&](CSeiryoku* s) {
    // As in the colour draw, stopping at the first match keeps later clans from overwriting used.
    // With no clans in play the answer is false.
    used = s->IsKamon(kamon);
    return !used;
  });
  return used;
}

std::int32_t CollectFreeKamon(GameList<std::int32_t>& out) {
  out.clear();
  // Both bounds are included, so ten crests are tested, each with its own walk over the clans;
  // with 243 and 250 taken the list holds the other eight.
  for (std::int32_t k = kFirstFreeKamon; k <= kLastFreeKamon; ++k) {
    if (!IsKamonInUse(k)) out.push_back(k);
  }
  return static_cast<std::int32_t>(out.size());
}
