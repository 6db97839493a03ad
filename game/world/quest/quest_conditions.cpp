// The quest condition evaluator and its tests.
#include "game/world/quest/quest_conditions.h"

#include "game/army/butai.h"
#include "game/battle/field_battle.h"
#include "game/world/bases/chihou.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/quest/quest_format.h"
#include "game/world/quest/quest_manager.h"
#include "game/world/quest/quest_operands.h"
#include "game/world/quest/quest_world_effects.h"
#include "game/world/records/kahou.h"
#include "game/world/records/kaimei.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "game/world/world_contract.h"

#include <algorithm>

namespace {

// Codes from here on test the world; the ones below test the event's file state.
constexpr std::int32_t kFirstWorldCode = 200;

// Operand word i of a record (word 0 the code, word 1 the negate flag).
std::int32_t Op(const std::byte* record, std::size_t i) { return quest::WordAt(record, 4 * i); }

// Codes 1100..1160 hold only inside a trigger pass while a field battle runs.
bool InBattleTrigger() {
  // The manager is checked before its request is read, and the battle is asked last, so a missing
  // manager or request ends the test early.
  CQuestManager* manager = CQuestManager::Instance();
  return manager != nullptr && manager->GetCurrentRequest() != nullptr &&
         GetFieldBattle().IsFieldBattleRunning();
}

// The trigger type of an army unit about to leave the map; its first parameter is the unit.
constexpr std::int32_t kUnitTriggerType = 1;

// The unit of the current army-unit trigger request: `current` is false outside such a
// request, `unit` null when the unit is not on the map.
struct QuestTriggerUnit {
  // Code 740 reads this apart from `unit`: it holds when no such request is current, but fails
  // when one is current and its unit is null.
  bool current = false;
  const CButai* unit = nullptr;
};

// Serves codes 720 and 740. The unit number in the request is looked up anew on each call, so no
// unit pointer is kept between tests.
QuestTriggerUnit CurrentTriggerUnit() {
  const CQuestManager* manager = CQuestManager::Instance();
  const QuestTriggerRequest* request = manager != nullptr ? manager->GetCurrentRequest() : nullptr;
  // The empty braces give `current` false and `unit` null, the pair for "no army-unit request".
  if (request == nullptr || request->type != kUnitTriggerType) return {};
  const CWorld* world = GetWorld();
  const CButai* unit = world != nullptr ? world->GetButai(request->param1) : nullptr;
  // A request whose unit is missing or inactive still reports `current` as true, with a null unit.
  return {true, IsActiveMapObject(unit) ? unit : nullptr};
}

// The usable army unit the officer is in; null when he is in none.
const CButai* UnitOf(const CBushou* officer) { return officer->GetLocation().GetUsableUnit(); }

// One engagement holds both objects as enemies.
bool AreEngaged(const CMapObject* a, const CMapObject* b) {
  // Callers pass UnitOf results directly, so either side may be null, and two officers of one unit
  // give the same pointer twice. Both cases count as not engaged.
  return a != nullptr && b != nullptr && a != b && FindEngagementWith(a, b);
}

// Codes 910 and 920: an army unit of the engagement fought over the base (of the clan, when
// one is given). Without `anyAction` the unit must be pressing an attack: its current action
// an engagement (kind 4) in stage 3, the stage being the level of the action stack it stands
// at (the base entry is level 0).
bool HasUnitInBaseKaisen(const CKyoten* base, const CSeiryoku* clan, bool anyAction) {
  constexpr std::uint8_t kEngageKind = 4;
  constexpr std::int32_t kAttackDepth = 3;
  // The first participant that passes all the filters below decides the answer; a base without an
  // engagement has none.
  const CKaisen* kaisen = FindKaisenOf(base, true);
  if (kaisen == nullptr) return false;
  for (auto it = kaisen->ParticipantsBegin(), end = kaisen->ParticipantsEnd(); it != end; ++it) {
    const CMapObject* object = it->object;
    // The IsButai test must come before the static_cast below, because the participant list holds
    // plain map objects.
    if (!IsActiveMapObject(object) || !object->IsButai()) continue;
    const auto* unit = static_cast<const CButai*>(object);
    if (clan != nullptr && unit->GetSeiryoku() != clan) continue;
    const CButaiActionStack& actions = unit->Actions();
    // With `anyAction` false both conditions are needed: kind 4 on top at index 3 passes, while
    // kind 4 at index 2 or another kind at index 3 does not.
    if (anyAction ||
        (actions.Top().GetKind() == kEngageKind && actions.GetTopIndex() == kAttackDepth))
      return true;
  }
  return false;
}

// Effective ability 0 leadership, 1 valour, 2 intelligence, 3 politics; -1 for another.
std::int32_t Ability(const CBushou* officer, std::int32_t ability) {
  // The -1 for an unknown number is handled by the callers in different ways: code 540 refuses the
  // number before calling, and code 730 turns the -1 into 0.
  switch (ability) {
    case 0:
      return officer->GetTousotsu();
    case 1:
      return officer->GetBuyuu();
    case 2:
      return officer->GetChiryaku();
    case 3:
      return officer->GetSeiji();
    default:
      return -1;
  }
}

// Base attribute 0..2 development, 4 main-building durability, 5 population, 6 built
// districts, 7 districts the base may use; any other attribute (popular support has no
// value on the base record) reads 0.
std::int32_t BaseAttribute(const CKyoten* base, std::int32_t attribute) {
  // An attribute without a value still takes part in the comparison as 0. Attribute 3 with
  // operator 2 (equal) and right side 0 therefore holds.
  switch (attribute) {
    case 0:
    case 1:
    case 2:
      return base->GetDevelopment(attribute);
    case 4: {
      // A base without a main building counts as durability 0 and does not fail the test.
      const CShisetsuObj* building = base->GetMainBuilding();
      return building != nullptr ? building->GetTaikyuu() : 0;
    }
    case 5:
      return base->GetJinkou();
    case 6:
      return CountBuiltDistricts(base);
    case 7:
      return base->GetOpenDistrictCount();
    default:
      return 0;
  }
}

// The clan's bases over all its corps.
template <class Visit>
void ForEachClanBase(const CSeiryoku* clan, Visit visit) {
  // Goes from the clan to its corps and from each corps to its member bases, skipping null entries
  // in both lists, so visitors can use the base without a check.
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (const CKyoten* base : corps->MemberBases())
      if (base != nullptr) visit(base);
  }
}

// Placed buildings of the facility kind standing at the base.
std::int32_t CountPlacedBuildings(const CKyoten* base, std::int32_t kind) {
  // A building on the base's list counts only if it also names this base as its own, so an entry
  // that points to another base is left out.
  std::int32_t count = 0;
  for (const CShisetsuObj* building : base->Shisetsu())
    if (building != nullptr && building->IsKindId(kind) && building->GetKyoten() == base) ++count;
  return count;
}

// Code 520's facility count over the clan's bases; -1 for a kind it does not count.
std::int32_t CountClanFacilities(const CSeiryoku* clan, std::int32_t kind) {
  // The three ranges leave gaps: kinds 51, 52 and 58 to 65, and those below 9 or above 74, give
  // -1. A clan with no bases gives 0 for a counted kind, so the two cases stay distinct.
  const bool districts = kind >= 9 && kind <= 50;
  const bool buildings = kind >= 53 && kind <= 57;
  const bool builtKinds = kind >= 66 && kind <= 74;
  if (!districts && !buildings && !builtKinds) return -1;
  std::int32_t count = 0;
  ForEachClanBase(clan, [&](const CKyoten* base) {
    // Only kinds 53 to 57 are counted as placed buildings. Kinds 66 to 74 go through the district
    // count, just like 9 to 50.
    count += buildings ? CountPlacedBuildings(base, kind) : CountDistrictsOfKind(base, kind);
  });
  return count;
}

// Code 400: the lineage test of the clan's founder and lord, then the invert operand.
bool TestFounderLineage(const std::byte* r) {
  // This test does not return early on a missing clan, founder or lord: `value` stays false and
  // still passes through the invert step. With invert 1 a missing clan therefore yields true.
  const CSeiryoku* clan = FindQuestClan(Op(r, 2));
  bool value = false;
  if (clan != nullptr) {
    const CBushou* founder = clan->GetFounder();
    const CBushou* lord = clan->GetDaimyou();
    if (IsValidRecord(founder) && IsValidRecord(lord)) {
      const bool same = founder->lineage == lord->lineage;
      const std::int32_t sense = Op(r, 3);
      // Sense 0 asks for the same lineage and 1 for a different one; any other sense holds as soon
      // as both officers are valid.
      value = sense == 0 ? same : sense == 1 ? !same : true;
    }
  }
  const std::int32_t invert = Op(r, 4);
  // An invert operand other than 0 or 1 makes the result false, whatever the lineage test gave.
  return invert == 0 ? value : invert == 1 ? !value : false;
}

// Code 1210's relations of clan a toward clan b.
bool TestRelation(const CSeiryoku* a, const CSeiryoku* b, std::int32_t relation) {
  // Both clans must be non-null, which code 1210 checks before calling. Relations 1, 2 and 4 are
  // read from one side only, so swapping the clans can change the answer.
  switch (relation) {
    case 0:
      return IsEngumi(a, b);
    case 1:
      return a->GetDoumeiMonths(b) > 0;
    case 2:
      return a->GetTeisenMonths(b) > 0;
    case 3: {
      const CGameState* state = GetGameState();
      const CSeiryoku* player = state != nullptr ? state->GetPlayerSeiryoku() : nullptr;
      // When one side is the player, only the other clan's count toward the player is read.
      if (a == player) return b->GetKousenMonths(a) > 0;
      if (b == player) return a->GetKousenMonths(b) > 0;
      // Between two other clans the smaller count decides, so both must be above zero: 3 months on
      // one side and 0 on the other give 0, and the relation does not hold.
      return std::min(a->GetKousenMonths(b), b->GetKousenMonths(a)) > 0;
    }
    case 4:
      return a->GetSuzerain() == b;
    default:
      return false;
  }
}

// Handles the codes below 200. Without a file state each of them is false.
bool TestFileState(const QuestFileState* state, std::int32_t code, const std::byte* r) {
  if (state == nullptr) return false;
  switch (code) {
    case 0:
      // The index is checked before the variable is read. Word 2 is the index, word 3 the operator
      // and word 4 the right side: a variable holding 5 with operator 3 and right side 4 tests 5
      // >= 4 and holds.
      return QuestFileState::IsVariable(Op(r, 2)) &&
             CompareValues(state->GetVariable(Op(r, 2)), Op(r, 4), Op(r, 3));
    case 10:
      return QuestFileState::IsCounter(Op(r, 2)) &&
             CompareValues(state->GetCounter(Op(r, 2)), Op(r, 4), Op(r, 3));
    case 20:
      // Here word 4 is a second counter's index and not a plain value, so both indexes need the
      // range check.
      return QuestFileState::IsCounter(Op(r, 2)) && QuestFileState::IsCounter(Op(r, 4)) &&
             CompareValues(state->GetCounter(Op(r, 2)), state->GetCounter(Op(r, 4)), Op(r, 3));
    case 30:
      return state->TestFlag(Op(r, 2));
    case 40:
      return state->HasFired(Op(r, 2));
    default:
      return false;
  }
}

// Needs the game state for each code, so all of them are false before one exists.
bool TestGame(std::int32_t code, const std::byte* r) {
  const CGameState* state = GetGameState();
  if (state == nullptr) return false;
  const CGameDate& date = state->GetCurrentDate();
  switch (code) {
    case 200: {
      const std::int32_t quest = Op(r, 2);
      // The quest number comes from the script, so it is range-checked before the state look-up.
      // The state must match exactly.
      return quest >= 0 && quest < quest::kQuests && state->GetQuestState(quest) == Op(r, 3);
    }
    case 300:
      // Both dates become month counts so that one comparison works across years: year 1560 month
      // 3 is 18723 and year 1560 month 4 is 18724. The operator uses the CompareMonths table, in
      // which 1 means equal.
      return CompareMonths(date.year * 12 + date.month, Op(r, 2) * 12 + Op(r, 3), Op(r, 4));
    case 310:
      return state->GetPlayMode() == Op(r, 2);
    case 320:
      return state->IsRecordBlocked();
    case 330:
      // The operand order differs from most numeric tests: word 2 is the operator and word 3 the
      // day.
      return CompareValues(date.day, Op(r, 3), Op(r, 2));
    case 340:
      return state->IsRecomputeHeld();
    default:
      return false;
  }
}

// Serves two code ranges, 401 to 599 and 1200 to 1399, because both keep the clan in word 2. A
// clan that is not found makes every one of these codes false.
bool TestClan(std::int32_t code, const std::byte* r) {
  CSeiryoku* clan = FindQuestClan(Op(r, 2));
  if (clan == nullptr) return false;
  switch (code) {
    case 410: {
      const CBushou* officer = ResolveQuestOfficer(Op(r, 3));
      return officer != nullptr && clan->GetDaimyou() == officer;
    }
    case 420: {
      const std::int32_t kind = Op(r, 3);
      // The second kind is counted by subtraction: with 3 from CountKyoten(true) and 8 from
      // CountKyoten(false), kind 1 gives 5. An unknown kind gives 0, which is still compared.
      const std::int32_t castles = clan->CountKyoten(true);
      const std::int32_t all = clan->CountKyoten(false);
      const std::int32_t count = kind == 0   ? castles
                                 : kind == 1 ? all - castles
                                 : kind == 2 ? all
                                             : 0;
      return CompareValues(count, Op(r, 5), Op(r, 4));
    }
    case 430: {
      const CKyoten* origin = clan->GetHomeBase();
      const CChihou* region = origin != nullptr ? origin->GetChihou() : nullptr;
      return region != nullptr && region->GetIndex() == Op(r, 3);
    }
    case 440: {
      const CKyoten* base = ResolveQuestBase(Op(r, 3));
      return base != nullptr && clan->GetHomeBase() == base;
    }
    case 450: {
      const CKyoten* origin = clan->GetHomeBase();
      return origin != nullptr &&
             CompareValues(BaseAttribute(origin, Op(r, 3)), Op(r, 5), Op(r, 4));
    }
    case 455: {
      const CKyoten* origin = clan->GetHomeBase();
      // A set home base is not enough: it must also be held by this clan now.
      return origin != nullptr && origin->GetSeiryoku() == clan;
    }
    case 460: {
      const std::int32_t mark = Op(r, 3);
      // A mark other than 0 or 1 selects no bit, so the masked value is 0 and the test is false.
      const std::uint16_t bit = mark == 0   ? CSeiryoku::kFlagPolicyGate1
                                : mark == 1 ? CSeiryoku::kFlagPolicyGate2
                                            : 0;
      return (clan->GetFlags() & bit) != 0;
    }
    case 470: {
      const CGameState* state = GetGameState();
      // In watch mode no clan counts as the player's, even if the game state still returns one.
      return state != nullptr && !state->IsWatchMode() && state->GetPlayerSeiryoku() == clan;
    }
    case 480:
      return CompareValues(clan->GetInnovation(), Op(r, 4), Op(r, 3));
    case 490:
      return clan->TestFlag(Op(r, 3));
    case 500:
    case 510: {
      std::int32_t count = 0;
      // Code 500 counts kinds 56 and 57 together, and code 510 counts kinds 53 to 55. The sum over
      // all the clan's bases is compared, not the count at one base.
      const std::int32_t first = code == 500 ? 56 : 53;
      const std::int32_t last = code == 500 ? 57 : 55;
      ForEachClanBase(clan, [&](const CKyoten* base) {
        for (std::int32_t kind = first; kind <= last; ++kind)
          count += CountPlacedBuildings(base, kind);
      });
      return CompareValues(count, Op(r, 4), Op(r, 3));
    }
    case 520: {
      const std::int32_t count = CountClanFacilities(clan, Op(r, 3));
      // The -1 of an uncounted kind must be stopped here, because it would pass a "less than"
      // test: kind 51 with operator 0 and right side 1 would otherwise compare -1 < 1.
      return count >= 0 && CompareValues(count, Op(r, 5), Op(r, 4));
    }
    case 530: {
      CWorld* world = GetWorld();
      if (world == nullptr) return false;
      std::int32_t count = 0;
      for (const CKokujin* tribe : world->GetKokujinList())
        if (IsActiveMapObject(tribe) && tribe->GetSeiryoku() == clan &&
            tribe->GetKind() == Op(r, 3))
          ++count;
      return CompareValues(count, Op(r, 5), Op(r, 4));
    }
    case 540: {
      const std::int32_t ability = Op(r, 3);
      if (ability < 0 || ability > 3) return false;
      // Starts below any real ability, so that -1 after the loop means the clan has no valid
      // officer. The test is then false and nothing is compared.
      std::int32_t best = -1;
      for (auto it = clan->BushouBegin(0), end = clan->BushouEnd(0); it != end; ++it)
        if (IsValidRecord(*it)) best = std::max(best, Ability(*it, ability));
      return best >= 0 && CompareValues(best, Op(r, 5), Op(r, 4));
    }
    case 550: {
      // The script's stock number is first mapped to the corps numbering; a negative result means
      // there is no such stock.
      const std::int32_t stock = QuestStockToCorpsStock(Op(r, 3));
      if (stock < 0) return false;
      // A non-zero word 6 compares the sum over the clan's corps. Otherwise only corps 0 is read,
      // and the test fails if that corps is not valid.
      if (Op(r, 6) != 0) return CompareValues(clan->SumGundanStock(stock), Op(r, 5), Op(r, 4));
      const CGundan* main = clan->GetGundan(0);
      return IsValidRecord(main) && CompareValues(main->GetStock(stock), Op(r, 5), Op(r, 4));
    }
    case 560: {
      const std::int32_t trait = Op(r, 3);
      // The range check protects the look-ups below, which all use this script number as the trait
      // index.
      if (trait < 0 || trait >= CSeiryoku::kTokuseiCount) return false;
      const CBushou* lord = clan->GetDaimyou();
      // Words 4, 6 and 5 switch on three sources: the lord, the clan's own value and the clan's
      // officers. One hit is enough, the walk over the officers comes last, and with all three
      // words 0 the test is false.
      if (Op(r, 4) != 0 && IsValidRecord(lord) && lord->HasTokusei(trait) == 1) return true;
      if (Op(r, 6) != 0 && clan->GetTokuseiValue(trait) > 0) return true;
      if (Op(r, 5) == 0) return false;
      for (auto it = clan->BushouBegin(0), end = clan->BushouEnd(0); it != end; ++it)
        if (IsValidRecord(*it) && (*it)->HasTokusei(trait) == 1) return true;
      return false;
    }
    case 1200: {
      const CGameState* state = GetGameState();
      const CSeiryoku* player = state != nullptr ? state->GetPlayerSeiryoku() : nullptr;
      IWorldContract* contract = GetWorldContract();
      return player != nullptr && contract != nullptr &&
             CompareValues(contract->GetFriendship(clan, player), Op(r, 4), Op(r, 3));
    }
    case 1210: {
      const CSeiryoku* other = FindQuestClan(Op(r, 3));
      return other != nullptr && TestRelation(clan, other, Op(r, 4));
    }
    case 1220: {
      const CGameState* state = GetGameState();
      const CSeiryoku* player = state != nullptr ? state->GetPlayerSeiryoku() : nullptr;
      IWorldContract* contract = GetWorldContract();
      // The attitude must equal word 3 exactly; unlike code 1200, the record carries no operator.
      return IsValidRecord(player) && contract != nullptr &&
             contract->GetAttitudeToPlayer(clan, player) == Op(r, 3);
    }
    case 1230: {
      const CRengou* coalition = clan->GetRengou();
      return coalition != nullptr && coalition->GetIndex() == Op(r, 3);
    }
    default:
      return false;
  }
}

bool TestOfficer(std::int32_t code, const std::byte* r) {
  CWorld* world = GetWorld();
  // Status tests also see officers who are not (or no longer) valid records.
  const CBushou* any = world != nullptr ? world->GetBushou(Op(r, 2)) : nullptr;
  // Codes 610, 780 and 820 use the plain world look-up and must be answered before
  // ResolveQuestOfficer, whose null result ends every other code.
  if (code == 610) return any != nullptr && static_cast<std::int32_t>(any->status) == Op(r, 3);
  if (code == 780) return any != nullptr && any->IsGone() && any->GetField45() == Op(r, 3);
  if (code == 820) {
    const CSeiryoku* clan = FindQuestClan(Op(r, 3));
    return any != nullptr && clan != nullptr && any->GetHolderSeiryoku() == clan;
  }
  const CBushou* officer = ResolveQuestOfficer(Op(r, 2));
  if (officer == nullptr) return false;
  switch (code) {
    case 600: {
      const CSeiryoku* clan = FindQuestClan(Op(r, 3));
      // Word 4 set to 0 leaves prisoners out. With another value a prisoner is tested by his clan
      // like any other officer.
      if (clan == nullptr || (Op(r, 4) == 0 && officer->IsPrisoner())) return false;
      return officer->GetSeiryoku() == clan;
    }
    case 630: {
      const CKyoten* base = ResolveQuestBase(Op(r, 3));
      return base != nullptr && officer->GetLocationObject() == base;
    }
    case 640:
      return officer->GetLocationUnit() != nullptr;
    case 650: {
      const EntityKind kind = officer->GetLocation().GetKind();
      return kind == EntityKind::Butai || kind == EntityKind::Meirei;
    }
    case 670:
      return officer->HasSpouse();
    case 680: {
      const CBushou* other = ResolveQuestOfficer(Op(r, 3));
      // The marriage must be recorded on both officers; a link from one side only does not count.
      return other != nullptr && officer->IsSpouseOf(other) && other->IsSpouseOf(officer);
    }
    case 710:
      return officer->IsHeir();
    case 720: {
      const QuestTriggerUnit trigger = CurrentTriggerUnit();
      const CBushou* member = ResolveQuestOfficer(Op(r, 3));
      // The member must be in the triggering unit and the first officer in a unit engaged with it.
      // The null check on the trigger unit comes first, or a member in no unit would match a
      // missing trigger unit.
      return trigger.unit != nullptr && member != nullptr && UnitOf(member) == trigger.unit &&
             AreEngaged(UnitOf(officer), trigger.unit);
    }
    case 730: {
      const std::int32_t ability = Ability(officer, Op(r, 3));
      // An unknown ability number is compared as 0, so operator 1 (at most) with right side 10
      // holds for it. Code 540 rejects such a number instead.
      return CompareValues(ability < 0 ? 0 : ability, Op(r, 5), Op(r, 4));
    }
    case 740: {
      const QuestTriggerUnit trigger = CurrentTriggerUnit();
      // Outside an army-unit request the test holds for every officer found. Inside one, an
      // officer in no unit also passes, since his null unit differs from the trigger unit.
      if (!trigger.current) return true;
      return trigger.unit != nullptr && UnitOf(officer) != trigger.unit;
    }
    case 750: {
      // The unit's state number is its march state (9 after a reset).
      const CButai* unit = UnitOf(officer);
      return unit != nullptr && unit->GetMissionKind() == Op(r, 3);
    }
    case 760:
      return IsInKaisen(UnitOf(officer));
    case 770: {
      const CBushou* other = ResolveQuestOfficer(Op(r, 3));
      return other != nullptr && AreEngaged(UnitOf(officer), UnitOf(other));
    }
    case 800: {
      const CButai* unit = UnitOf(officer);
      // Only the unit's commander passes; for another officer riding in the same unit the soldiers
      // are not compared.
      return unit != nullptr && unit->GetCommander() == officer &&
             CompareValues(unit->GetSoldiers(), Op(r, 4), Op(r, 3));
    }
    case 810:
      return officer->HasTokusei(Op(r, 3)) == 1;
    default:
      return false;
  }
}

bool TestBase(std::int32_t code, const std::byte* r) {
  // This code has its clan in word 2 and a map node in word 3, so it is answered before word 2 is
  // resolved as a base.
  if (code == 990) {
    const CSeiryoku* clan = FindQuestClan(Op(r, 2));
    const CWorld* world = GetWorld();
    const CMapNode* node = world != nullptr ? world->GetMapNode(Op(r, 3)) : nullptr;
    const CKyoten* base = node != nullptr ? node->GetOccupant().GetKyotenRaw() : nullptr;
    // The occupant was fetched with the raw getter, so it is checked to be an active object before
    // its clan is read.
    return clan != nullptr && IsActiveMapObject(base) && base->GetSeiryoku() == clan;
  }
  const CKyoten* base = ResolveQuestBase(Op(r, 2));
  if (base == nullptr) return false;
  switch (code) {
    case 900: {
      const CSeiryoku* clan = FindQuestClan(Op(r, 3));
      return clan != nullptr && base->GetSeiryoku() == clan;
    }
    case 910:
      return HasUnitInBaseKaisen(base, nullptr, Op(r, 3) != 0);
    case 920: {
      const CSeiryoku* clan = FindQuestClan(Op(r, 3));
      return clan != nullptr && HasUnitInBaseKaisen(base, clan, Op(r, 4) != 0);
    }
    case 930:
      return CompareValues(BaseAttribute(base, Op(r, 3)), Op(r, 5), Op(r, 4));
    case 940: {
      CWorld* world = GetWorld();
      const CKaishuuDesign* design = world != nullptr ? world->GetKaishuuDesign(Op(r, 3)) : nullptr;
      // A base is asked for its design in one category, so the design's own category picks the
      // slot and the design found there must be this very one. Validity is checked before the
      // category is read.
      return IsValidRecord(design) && base->GetDesign(design->GetCategory()) == design;
    }
    case 950:
      return CompareValues(base->GetSoldiers(), Op(r, 4), Op(r, 3));
    case 960: {
      const CKyoten* other = ResolveQuestBase(Op(r, 3));
      return other != nullptr &&
             CompareValues(base->GetSoldiers() - other->GetSoldiers(), Op(r, 5), Op(r, 4));
    }
    case 970:
      return CompareValues(base->GetDefence(), Op(r, 4), Op(r, 3));
    case 980: {
      // The map objects attached to a base are the army units on its unit list.
      const CBushou* officer = ResolveQuestOfficer(Op(r, 3));
      if (officer == nullptr) return false;
      // The officer may be any resident of the unit, not just its commander.
      for (const CButai* unit : base->Units())
        if (IsActiveMapObject(unit) && ListContains(unit->GetResidents(), officer)) return true;
      return false;
    }
    case 1000: {
      const CBushou* officer = ResolveQuestOfficer(Op(r, 3));
      return officer != nullptr && base->GetJoushu() == officer;
    }
    case 1010: {
      const std::int32_t kind = Op(r, 3);
      // Accepts district kinds 9 to 50 only; kinds 53 to 57 and 66 to 74, which code 520 also
      // counts, are false here.
      return kind >= 9 && kind <= 50 &&
             CompareValues(CountDistrictsOfKind(base, kind), Op(r, 5), Op(r, 4));
    }
    case 1020:
      return base->IsHonjou();
    default:
      return false;
  }
}

// Receives all codes from 1400 up, and those without a case below are false.
bool TestRecords(std::int32_t code, const std::byte* r) {
  CWorld* world = GetWorld();
  if (world == nullptr) return false;
  switch (code) {
    case 1400: {
      const CSeiryoku* clan = FindQuestClan(Op(r, 2));
      const CKokujin* tribe = world->GetKokujin(Op(r, 3));
      return clan != nullptr && IsActiveMapObject(tribe) &&
             CompareValues(tribe->GetRate(clan), Op(r, 5), Op(r, 4));
    }
    case 1420: {
      const CKaimei* rename = world->GetKaimei(Op(r, 2));
      return IsValidRecord(rename) && rename->IsUsed();
    }
    case 1430: {
      const CKahou* treasure = world->GetKahou(Op(r, 2));
      const CSeiryoku* clan = FindQuestClan(Op(r, 3));
      if (!IsValidRecord(treasure) || clan == nullptr) return false;
      const CSeiryoku* owner = treasure->GetOwnerClan();
      // Direct ownership by the clan is enough, whatever word 4 says.
      if (owner == clan) return true;
      const CBushou* holder = treasure->GetHolder();
      // With word 4 set, a treasure owned by another clan also counts while its holder serves this
      // clan. A treasure with no owner clan does not.
      return Op(r, 4) != 0 && owner != nullptr && IsValidRecord(holder) &&
             holder->GetSeiryoku() == clan;
    }
    case 1440: {
      const CKahou* treasure = world->GetKahou(Op(r, 2));
      const CBushou* officer = ResolveQuestOfficer(Op(r, 3));
      return IsValidRecord(treasure) && officer != nullptr && treasure->GetHolder() == officer;
    }
    default:
      return false;
  }
}

bool TestBattle(std::int32_t code, const std::byte* r) {
  // Every battle code is false outside a trigger pass with a running field battle, and the battle
  // is not queried for them.
  if (!InBattleTrigger()) return false;
  IFieldBattle& battle = GetFieldBattle();
  // These two codes have no officer in word 2, so they are split off before the officer look-up,
  // which would misread their operand.
  switch (code) {
    case 1100:
      return battle.GetBattleNumber() == Op(r, 2);
    case 1160:
      // The operator is in word 2 and the value in word 3, since this record names no subject.
      return CompareValues(battle.CountBattleUnits(), Op(r, 3), Op(r, 2));
    default:
      break;
  }
  const CBushou* officer = ResolveQuestOfficer(Op(r, 2));
  if (officer == nullptr) return false;
  switch (code) {
    case 1110:
    case 1130: {
      const CBushou* other = ResolveQuestOfficer(Op(r, 3));
      if (other == nullptr) return false;
      return code == 1110 ? battle.IsInUnitListsOf(officer, other)
                          : battle.IsPairedAgainst(officer, other);
    }
    case 1120:
      return battle.IsUnpaired(officer);
    case 1140: {
      std::int32_t x = 0;
      std::int32_t y = 0;
      // Words 3 and 4 are the low x and y, words 5 and 6 the high ones, and the edges belong to
      // the area: with x from 2 to 5, cell 5 passes and cell 6 does not. The cell is read only if
      // the officer's unit was found.
      return battle.GetOfficerUnitCell(officer, x, y) && Op(r, 3) <= x && x <= Op(r, 5) &&
             Op(r, 4) <= y && y <= Op(r, 6);
    }
    case 1150: {
      FieldBattleOfficerUnit unit;
      // Strength is compared in whole hundreds with the remainder dropped: 1250 counts as 12, so a
      // test for at least 13 fails.
      return battle.FindOfficerUnit(officer, unit) &&
             CompareValues(unit.strength / 100, Op(r, 4), Op(r, 3));
    }
    default:
      return false;
  }
}

}  // namespace

// The operator is the last argument, although most records store it before the right side, so
// callers pass their words in swapped order. An unknown operator is false.
bool CompareValues(std::int32_t left, std::int32_t right, std::int32_t op) {
  switch (op) {
    case 0:
      return left < right;
    case 1:
      return left <= right;
    case 2:
      return left == right;
    case 3:
      return left >= right;
    case 4:
      return left > right;
    default:
      return false;
  }
}

// This table is not that of CompareValues: operator 1 is "equal" here and "at most" there, and 2
// is "at least" here and "equal" there. Exchanging the two functions would change what scripts
// mean.
bool CompareMonths(std::int32_t left, std::int32_t right, std::int32_t op) {
  switch (op) {
    case 0:
      return left <= right;
    case 1:
      return left == right;
    case 2:
      return left >= right;
    default:
      return false;
  }
}

const QuestFileState* QuestConditionEvaluator::FileState() const {
  // The state is fetched at the first file-state test and then reused. A separate flag marks it as
  // known, so a null result is also remembered and the manager is not asked again.
  if (!stateKnown_) {
    CQuestManager* manager = CQuestManager::Instance();
    state_ = manager != nullptr ? manager->GetActiveFileState() : nullptr;
    stateKnown_ = true;
  }
  return state_;
}

bool QuestConditionEvaluator::Test(std::int32_t code, const std::byte* r) const {
  // Must come before the range tests: TestClan returns false at once for a missing clan, while
  // this test still applies its invert operand in that case.
  if (code == 400) return TestFounderLineage(r);
  if (code < 400) return TestGame(code, r);
  if (code < 600) return TestClan(code, r);
  if (code < 900) return TestOfficer(code, r);
  if (code < 1100) return TestBase(code, r);
  if (code < 1200) return TestBattle(code, r);
  // Codes 1200 to 1399 go back to the clan tests. The bounds rise from line to line, so each range
  // relies on the lines before it and the order must stay.
  if (code < 1400) return TestClan(code, r);
  return TestRecords(code, r);
}

// The file-state codes are tested here rather than in Test: they make up most of what a
// daily pass evaluates, and the world tests behind Test cost a heavy call each.
inline const std::byte* QuestConditionEvaluator::EvaluatePlain(const std::byte* record,
                                                               std::int32_t code,
                                                               bool& value) const {
  const std::size_t size = quest::ConditionSize(code);
  // Size 0 marks a code that is not a condition. It reads false and the address does not advance,
  // since the length of the record is unknown.
  if (size == 0) {
    value = false;
    return record;
  }
  value = code < kFirstWorldCode ? TestFileState(FileState(), code, record) : Test(code, record);
  return record + size;
}

const std::byte* QuestConditionEvaluator::EvaluateRecord(const std::byte* record,
                                                         bool& value) const {
  const std::int32_t code = Op(record, 0);
  const std::byte* next = nullptr;
  if (code == quest::kAllOf || code == quest::kAnyOf) {
    // Members after the one that decides the group are skipped through its length.
    const bool allOf = code == quest::kAllOf;
    const std::int32_t count = Op(record, 2);
    // An all-of group starts true and an any-of group false, so a group with no members gives true
    // or false respectively.
    value = allOf;
    const std::byte* at = record + quest::kCompoundHeaderSize;
    for (std::int32_t i = 0; i < count; ++i) {
      const std::int32_t memberCode = Op(at, 0);
      bool member = false;
      // Groups can hold groups, which are handled by recursion; either call returns the address of
      // the next member.
      at = memberCode == quest::kAllOf || memberCode == quest::kAnyOf
               ? EvaluateRecord(at, member)
               : EvaluatePlain(at, memberCode, member);
      // All-of ends at its first false member and any-of at its first true one, and in both cases
      // the result is the opposite of the starting value.
      if (member != allOf) {
        value = !allOf;
        break;
      }
    }
    // Word 3 is the length of the members in four-byte words: a value of 10 puts the next record
    // 40 bytes past the header. The address does not depend on where the loop stopped.
    next = record + quest::kCompoundHeaderSize + 4 * static_cast<std::size_t>(Op(record, 3));
  } else {
    next = EvaluatePlain(record, code, value);
  }
  if (Op(record, 1) != 0) value = !value;
  return next;
}

const std::byte* QuestConditionEvaluator::Evaluate(const std::byte* record,
                                                   std::int32_t& result) const {
  // A missing condition counts as met, so an event without one is not held back. There is no next
  // record to return.
  if (record == nullptr) {
    result = 1;
    return nullptr;
  }
  bool value = false;
  const std::byte* next = EvaluateRecord(record, value);
  result = value ? 1 : 0;
  return next;
}

bool EvaluateQuestCondition(const std::byte* record) {
  // The starting 0 never reaches the caller, because Evaluate sets the result on each path; a null
  // record gives true.
  std::int32_t result = 0;
  QuestConditionEvaluator().Evaluate(record, result);
  return result != 0;
}

bool EvaluateQuestCondition(const std::byte* record, const QuestFileState* state) {
  std::int32_t result = 0;
  // The evaluator is built with the caller's file state and lives for this one call, so nothing it
  // remembers carries over to the next condition.
  QuestConditionEvaluator(state).Evaluate(record, result);
  return result != 0;
}
