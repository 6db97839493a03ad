// The sides of an engagement's field battle and the setup record prepared for it.
#include "game/battle/setup/kaisen_battle_sides.h"

#include "game/army/butai.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/setup/kaisen_battle_ids.h"
#include "game/core/formula.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/formula_values.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_object_hostility.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <vector>

namespace {

// A participant of the gathering: an army unit with its commander, or another map object.
CBushou* SidesCommanderOf(const CMapObject* object) {
  // A commander whose record fails IsValidRecord is turned into null here, so the callers below
  // need only one null test.
  CBushou* commander = KaisenCommanderOf(object);
  return IsValidRecord(commander) ? commander : nullptr;
}

// The second state test of a map object: for an army unit bit 1 of its flag word.
bool SidesSecondState(const CMapObject* object) {
  // An object that is not an army unit answers false, so it ranks with the ordinary units in the
  // sort and in the lead key.
  const CButai* unit = AsButai(object);
  return unit != nullptr && unit->HasFlags(CButai::kFlagTribeUnit);
}

// Troops times the sum of the commander's two abilities: 3,000 soldiers under a commander with 80
// and 70 give 450,000. Without a valid commander the strength is 0 however many troops there are.
// The product is widened to 64 bits before multiplying.
std::int64_t SidesStrength(const CMapObject* object) {
  const CBushou* commander = SidesCommanderOf(object);
  if (commander == nullptr) return 0;
  return std::int64_t{object->GetSoldiers()} * (commander->GetTousotsu() + commander->GetBuyuu());
}

// An id at or past the end of the store yields 0, which GatherBattleSides passes on as "no battle"
// when it is the verdict that is absent.
std::int32_t SidesFormula(std::int32_t id) {
  FormulaStore& store = GetFormulaStore();
  return id < store.Size() ? store.Evaluate(id) : 0;
}

// The clan of the officer's counting stratagem group, or null.
const CSeiryoku* SidesGroupClan(const CBushou* officer) {
  CGameState* state = GetGameState();
  if (state == nullptr || officer->pactIndex >= CGameState::kPactSlots) return nullptr;
  const CKeiryakuSlot* group = state->GetPactSlot(officer->pactIndex);
  // Only groups of kind 1 or 2 with a target, a nonzero active limit and a plotting clan count;
  // 255 in plottingClan stands for no clan and must not reach GetSeiryoku.
  if (group == nullptr || group->target == -1 || (group->kind != 1 && group->kind != 2) ||
      group->activeLimit == 0 || group->plottingClan == 255)
    return nullptr;
  return GetWorld()->GetSeiryoku(group->plottingClan);
}

// Some officer of X is tied by a stratagem group to a clan that already fights here.
bool SidesTiedToParticipantClan(const CMapObject* object, const GameList<CMapObject*>& side0,
                                const GameList<CMapObject*>& side1) {
  for (const CBushou* officer : object->GetResidents()) {
    if (officer == nullptr) continue;
    const CSeiryoku* clan = SidesGroupClan(officer);
    if (clan == nullptr) continue;
    // Both sides are searched, so a tie to either one keeps the object out of the battle
    // altogether, not just off that clan's side.
    const auto owned = [clan](const CMapObject* p) { return p->GetSeiryoku() == clan; };
    if (std::any_of(side0.begin(), side0.end(), owned) ||
        std::any_of(side1.begin(), side1.end(), owned))
      return true;
  }
  return false;
}

// Friendly means no more than not hostile, so neutrals pass. An empty side passes too, both here
// and in SidesHostileToAll.
bool SidesFriendlyToAll(const CMapObject* object, const GameList<CMapObject*>& side) {
  return std::none_of(side.begin(), side.end(),
                      [object](const CMapObject* p) { return AreHostile(object, p); });
}

bool SidesHostileToAll(const CMapObject* object, const GameList<CMapObject*>& side) {
  return std::all_of(side.begin(), side.end(),
                     [object](const CMapObject* p) { return AreHostile(object, p); });
}

// The army units (tribes' included) standing within the radius of the point, by id.
std::vector<CMapObject*> SidesCollectNear(MapPoint point, std::int32_t radius) {
  std::vector<CMapObject*> out;
  const CWorld* world = GetWorld();
  if (world == nullptr) return out;
  // Squared distances are compared in 64 bits, which avoids a square root and overflow. The edge
  // is included: with radius 5, a unit offset by 3 and 4 gives 25 <= 25 and is taken.
  const std::int64_t limit = std::int64_t{radius} * radius;
  for (std::int32_t id = 0; id < CButai::kCount; ++id) {
    CButai* unit = world->GetButai(id);
    if (!IsActiveMapObject(unit)) continue;
    const MapPoint at = unit->GetPosition();
    const std::int64_t dx = std::int64_t{at.x} - point.x;
    const std::int64_t dy = std::int64_t{at.y} - point.y;
    if (dx * dx + dy * dy <= limit) out.push_back(unit);
  }
  return out;
}

std::int32_t SidesTroopSum(const GameList<CMapObject*>& side) {
  std::int32_t sum = 0;
  for (const CMapObject* p : side) sum += p->GetSoldiers();
  return sum;
}

// The slot's reference is released before the plain number goes in, so an argument slot left over
// from an earlier evaluation does not hold on to it.
void SidesSetArgument(FormulaArg& slot, std::int32_t value) {
  slot.ref.Release();
  slot.value = value;
}

// The lead key of a participant (most significant first): its second state test fails, it
// is the player's, its owner clan's troops on the side, its commander is a daimyou, then
// its strength in 30 bits.
std::uint64_t SidesLeadKey(const CMapObject* object, const GameList<CMapObject*>& side) {
  // The sum covers every participant of the same owner, this one included, so all units of one
  // clan on a side share the same value. Without a valid owner it stays 0.
  std::uint64_t clanTroops = 0;
  if (const CSeiryoku* owner = object->GetSeiryoku(); IsValidRecord(owner)) {
    for (const CMapObject* p : side) {
      if (p->GetSeiryoku() == owner) clanTroops += static_cast<std::uint32_t>(p->GetSoldiers());
    }
  }
  const CBushou* commander = SidesCommanderOf(object);
  // The mask keeps troops in bits 32 to 61 and strength in bits 0 to 29, so a large number cannot
  // spill into the flag bits above it. Bit 30 stays unused.
  constexpr std::uint64_t kBits30 = (1u << 30) - 1;
  std::uint64_t key = 0;
  key |= std::uint64_t{!SidesSecondState(object)} << 63;
  key |= std::uint64_t{object->IsPlayerClan()} << 62;
  key |= (clanTroops & kBits30) << 32;
  key |= std::uint64_t{commander != nullptr && commander->IsDaimyou()} << 31;
  key |= static_cast<std::uint64_t>(SidesStrength(object)) & kBits30;
  return key;
}

// Spawn records 9s .. 9s + 8 take the side's commanders, the lead one first.
void SidesWriteCommanders(const GameList<CMapObject*>& side, std::int32_t s) {
  std::vector<CBushou*> commanders;
  std::uint64_t best = 0;
  std::size_t lead = 0;
  bool found = false;
  for (const CMapObject* p : side) {
    const std::uint64_t key = SidesLeadKey(p, side);
    // The strict comparison leaves a tie with the earlier participant, and a key of 0 never
    // becomes lead. The index is read before the push below, which also adds null commanders, so
    // positions match those in the side.
    if (key > best) {
      best = key;
      lead = commanders.size();
      found = true;
    }
    commanders.push_back(SidesCommanderOf(p));
  }
  // Rotating instead of swapping keeps the others in order: with A, B, C and C as lead, the result
  // is C, A, B.
  if (found)
    std::rotate(commanders.begin(), commanders.begin() + static_cast<std::ptrdiff_t>(lead),
                commanders.begin() + static_cast<std::ptrdiff_t>(lead) + 1);
  auto& entries = GetSetupBlock().setupRecord.entries;
  const std::size_t first = static_cast<std::size_t>(s) * KaisenSetupRecord::kEntriesPerSide;
  // Commanders beyond the side's entries are dropped, and entries beyond the commanders are left
  // as they were. A participant without a commander writes -1.
  for (std::size_t i = 0; i < commanders.size() && i < KaisenSetupRecord::kEntriesPerSide; ++i) {
    entries[first + i].officerIds[0] = commanders[i] != nullptr ? commanders[i]->GetIndex() : -1;
  }
}

}  // namespace

// The resulting order is participants without a commander, then daimyou, then other commanders;
// within each group non-tribe units come first, then greater strength. A daimyou of strength 100
// thus precedes an ordinary commander of 450,000. GatherBattleSides trims from the back, so this
// order also decides who is cut.
void OrderBattleSide(GameList<CMapObject*>& side) {
  std::vector<CMapObject*> order(side.begin(), side.end());
  // The last sort decides first; each stable sort keeps the order of the one before.
  std::stable_sort(order.begin(), order.end(), [](const CMapObject* a, const CMapObject* b) {
    // Participants without a commander are equal to each other here, since their strength is 0 as
    // well, and keep their incoming order.
    const bool aNone = SidesCommanderOf(a) == nullptr;
    const bool bNone = SidesCommanderOf(b) == nullptr;
    if (aNone != bNone) return aNone;
    return SidesStrength(a) > SidesStrength(b);
  });
  std::stable_sort(order.begin(), order.end(), [](const CMapObject* a, const CMapObject* b) {
    return !SidesSecondState(a) && SidesSecondState(b);
  });
  const auto rank = [](const CMapObject* object) {
    const CBushou* commander = SidesCommanderOf(object);
    if (commander == nullptr) return 0;
    return commander->IsDaimyou() ? 1 : 2;
  };
  std::stable_sort(order.begin(), order.end(),
                   [&rank](const CMapObject* a, const CMapObject* b) { return rank(a) < rank(b); });
  side.assign(order.begin(), order.end());
}

// Returns 0 when no battle can take place, otherwise the verdict formula's value. The lists are
// cleared on entry and may be filled even when the result is 0.
std::int32_t GatherBattleSides(GameList<CMapObject*>& side0, GameList<CMapObject*>& side1,
                               const CKaisen& kaisen, std::int32_t radius) {
  side0.clear();
  side1.clear();
  if (radius == kKaisenFormulaRadius) radius = SidesFormula(kKaisenGatherRadiusFormula);
  const std::vector<CMapObject*> near = SidesCollectNear(kaisen.GetCenter(), radius);
  // The split comes before the loop because nearby units are tested against the lists as they
  // stand. Each unit added there also counts in the tests of later ones, so the id order of the
  // candidates matters.
  kaisen.SplitSides(side0, side1, GetPlayerSeiryoku());
  GameList<CMapObject*>* sides[2] = {&side0, &side1};
  for (CMapObject* object : near) {
    // The cut is at 100 soldiers: 99 gives 9,900 and is skipped, 100 gives 10,000 and goes on.
    if (std::int64_t{object->GetSoldiers()} * 100 < 10'000) continue;
    if (SidesTiedToParticipantClan(object, side0, side1)) continue;
    const bool friendly[2] = {SidesFriendlyToAll(object, side0), SidesFriendlyToAll(object, side1)};
    const bool hostile[2] = {SidesHostileToAll(object, side0), SidesHostileToAll(object, side1)};
    for (std::int32_t s = 0; s < 2; ++s) {
      GameList<CMapObject*>& list = *sides[s];
      if (ListContains(list, object)) continue;
      // To join, a unit must be hostile to nobody on this side and to everybody on the other. The
      // break stops it from joining both, which could happen while both lists are empty; side 0
      // then takes it.
      if (friendly[s] && hostile[1 - s]) {
        list.push_back(object);
        break;
      }
    }
  }
  // The minimum is checked on the full lists, before the trim below.
  const std::int32_t minimum = SidesFormula(kKaisenMinSideFormula);
  if (static_cast<std::int32_t>(side0.size()) < minimum ||
      static_cast<std::int32_t>(side1.size()) < minimum)
    return 0;
  for (GameList<CMapObject*>* side : sides) {
    OrderBattleSide(*side);
    while (side->size() > static_cast<std::size_t>(kKaisenSideLimit)) side->pop_back();
  }
  // The sums are taken after the trim, so troops of participants cut from a side do not weigh in
  // the verdict.
  FormulaArg* args = GetFormulaArgs();
  SidesSetArgument(args[0], SidesTroopSum(side0));
  SidesSetArgument(args[1], SidesTroopSum(side1));
  return SidesFormula(kKaisenVerdictFormula);
}

// Runs the whole gathering on throwaway lists. It leaves the setup block alone, but formula
// arguments 0 and 1 are overwritten once both sides reach the minimum.
bool CanStartFieldBattle(const CKaisen& kaisen, std::int32_t radius) {
  GameList<CMapObject*> side0;
  GameList<CMapObject*> side1;
  return GatherBattleSides(side0, side1, kaisen, radius) != 0;
}

// The -1 that KaisenBattleSiteKind gives for no site falls to the default, the open field.
std::int32_t KaisenSetupRecordForSiteKind(std::int32_t kind) {
  switch (kind) {
    case 1:
      return kaisen_ids::kSetupRecordSiteKind1;
    case 2:
      return kaisen_ids::kSetupRecordSiteKind2;
    default:
      return kaisen_ids::kSetupRecordOpenField;
  }
}

// False does not always mean nothing changed: the first two refusals come before the setup block
// is touched, the last one after fromEngagement is set.
bool PrepareFieldBattle(const CKaisen& kaisen, std::int32_t radius) {
  if (kaisen.GetKyoten() != nullptr) return false;
  GameList<CMapObject*> side0;
  GameList<CMapObject*> side1;
  if (GatherBattleSides(side0, side1, kaisen, radius) == 0) return false;
  CKaisenButaiManager& manager = GetUnitManager();
  const std::int32_t record = KaisenSetupRecordForSiteKind(KaisenBattleSiteKind(kaisen));
  // All four values stay -1 unless side 0's first participant in battle order, which need not be
  // its lead commander, yields a world position.
  std::array<float, 4> area{-1.0f, -1.0f, -1.0f, -1.0f};
  WorldPoint at{};
  if (!side0.empty() && side0.front()->GetWorldPosition(at)) area = {at.x, at.y, at.z, 1.0f};
  manager.PrepareRecordBattle(record, &area);
  KaisenSetupBlock& block = GetSetupBlock();
  block.fromEngagement = 1;
  // Without the record the engagement is still marked, and the scene starts nothing.
  if (block.specialState == 0) return false;
  // Officer ids go in only after PrepareRecordBattle has run and specialState shows that the
  // record is there.
  SidesWriteCommanders(side0, 0);
  SidesWriteCommanders(side1, 1);
  return true;
}

std::int32_t KaisenBattleSiteKind(const CKaisen& kaisen) {
  // FindBattleSite needs a point to write to, but only the site's kind is used here.
  battle_math::IntVec point{-1, -1};
  const CMapGraphElement* site = GetUnitManager().FindBattleSite(kaisen, point);
  return site != nullptr ? site->kind : -1;
}
