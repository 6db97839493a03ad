/*
 * Applies quest-script commands to clans, corps, bases, officers, units and treasures. Commands
 * take plain integers, and the small lookups at the top turn ids into record pointers, giving null
 * for an id that is out of range or names no usable record. A command whose operands do not
 * resolve returns without a report, since the entry points are all void. Once the operands pass,
 * the work goes to a rule function or a setter on the record. Two later groups of helpers serve
 * the commands that send units out and the one that installs a castle design.
 */
#include "game/ai/diplomacy/relation_events.h"
#include "game/army/butai.h"
#include "game/army/butai_create.h"
#include "game/battle/field_battle.h"
#include "game/command/domestic/kaishuu_candidates.h"
#include "game/command/domestic/kaishuu_order.h"
#include "game/command/personnel/joushu_command.h"
#include "game/command/personnel/kahou_grant.h"
#include "game/core/param_table.h"
#include "game/world/bases/building_work.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/seiryoku_founding.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/entity_ref.h"
#include "game/world/game_rules.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/quest/quest_world_commands.h"
#include "game/world/quest/quest_world_services.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/bases/kyoten_transfer.h"
#include "game/world/rules/corps/gundan_merge.h"
#include "game/world/rules/officers/bushou_relocation.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/rules/officers/kahou_rules.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/rules/world_small_rules.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Exclusive upper bounds for ids coming from a script: base 600 is looked up, base 601 is refused
// before the world is asked.
constexpr std::int32_t kClanCmdBaseCount = 601;
constexpr std::int32_t kClanCmdOfficerCount = 3622;
constexpr std::int32_t kClanCmdTraitCount = 247;
constexpr std::int32_t kClanCmdTreasureCount = 160;
// Compared with the script's own stock number, not with the corps stock index that
// QuestStockToCorpsStock returns.
constexpr std::int32_t kQuestGoldStock = 1;
// The gold ledger's rows for quest gold: gains are income total 4, losses category 7.
constexpr std::int32_t kQuestGoldIncomeTotal = 4;
constexpr std::int32_t kQuestGoldExpenseCategory = 7;

// The range test comes before the lookup, so GetKyoten sees only ids 0 to 600. A base that exists
// but is not active on the map also gives null, which leaves callers a single test to make.
CKyoten* ClanCmdActiveBase(const CWorld& world, std::int32_t id) {
  if (id < 0 || id >= kClanCmdBaseCount) return nullptr;
  CKyoten* base = world.GetKyoten(id);
  return IsActiveMapObject(base) ? base : nullptr;
}

// Checks the range and the record only. Whether the officer serves a clan, stands at a base or is
// in a unit is left to each command.
CBushou* ClanCmdOfficer(const CWorld& world, std::int32_t id) {
  if (id < 0 || id >= kClanCmdOfficerCount) return nullptr;
  CBushou* officer = world.GetBushou(id);
  return IsValidRecord(officer) ? officer : nullptr;
}

// The valid main corps (slot 0) of the operand's clan, or null.
CGundan* QuestMainCorps(const CWorld& world, std::int32_t houseCode) {
  CSeiryoku* clan = FindQuestClan(world, houseCode);
  // An unknown clan and an empty or invalid slot 0 both end as null, so callers need not tell them
  // apart.
  CGundan* corps = clan != nullptr ? clan->GetGundan(0) : nullptr;
  return IsValidRecord(corps) ? corps : nullptr;
}

// The main corps of a computer clan (the commands that steer the computer's corps leave
// the player's clan alone).
CGundan* ComputerMainCorps(const CWorld& world, std::int32_t houseCode) {
  CSeiryoku* clan = FindQuestClan(world, houseCode);
  // Null therefore also means "this is the player's clan", and callers treat that as nothing to
  // do.
  if (clan == nullptr || clan->IsPlayer()) return nullptr;
  CGundan* corps = clan->GetGundan(0);
  return IsValidRecord(corps) ? corps : nullptr;
}

// The army unit the officer stands in, when it is usable on the map.
CButai* UsableButaiOf(const CBushou* officer) {
  // The officer is dereferenced at once, so callers test the pointer first.
  CButai* unit = officer->GetLocation().GetUsableUnit();
  return IsActiveMapObject(unit) ? unit : nullptr;
}

// Returns a separate list rather than the base's own. Callers move officers away while walking it,
// and the walk must not depend on a resident list that may change underneath.
std::vector<CBushou*> ValidResidents(const CKyoten* base) {
  std::vector<CBushou*> officers;
  for (CBushou* officer : base->GetResidents())
    if (IsValidRecord(officer)) officers.push_back(officer);
  return officers;
}

}  // namespace

// Mark 0 opens gate 1 and mark 1 opens gate 2; other marks do nothing. This command can only
// switch a gate on.
void QuestSetClanMark(CWorld& world, std::int32_t clan, std::int32_t mark) {
  CSeiryoku* s = FindQuestClan(world, clan);
  if (s == nullptr) return;
  if (mark == 0) s->SetPolicyGate1(true);
  if (mark == 1) s->SetPolicyGate2(true);
}

// Adds a signed amount to one stock of the clan's main corps, and books gold in the ledger when
// that corps is the player's own.
void QuestAddCorpsStock(CWorld& world, std::int32_t clan, std::int32_t stock, std::int32_t amount) {
  CGundan* corps = QuestMainCorps(world, clan);
  // A negative index means the script's stock number has no corps counterpart, and the command
  // then does nothing.
  const std::int32_t index = QuestStockToCorpsStock(stock);
  if (corps == nullptr || index < 0) return;
  // The sum is made in 64 bits so it cannot wrap before the clamp. A stock of 300 with amount -500
  // gives -200 and is stored as 0; a sum above INT32_MAX is stored as INT32_MAX.
  corps->SetStock(index, static_cast<std::int32_t>(std::clamp<std::int64_t>(
                             std::int64_t{corps->GetStock(index)} + amount, 0, INT32_MAX)));
  const CGameState* state = world.GetGameState();
  // Belonging to the player's clan is not enough: the corps must also be the one the game state
  // names as the player's.
  const bool playerLordCorps =
      corps->GetSeiryoku()->IsPlayer() && state != nullptr && state->GetPlayerGundan() == corps;
  if (stock != kQuestGoldStock || !playerLordCorps) return;
  if (amount > 0) {
    GetKinLedger().AddTotal(kQuestGoldIncomeTotal, amount);
  } else if (amount < 0) {
    // Losses are booked as positive numbers. The negation is done in 64 bits because -INT32_MIN is
    // 2147483648, one more than an int32 holds; that case is booked as 2147483647.
    GetKinLedger().AddCategory(
        kQuestGoldExpenseCategory,
        static_cast<std::int32_t>(-std::int64_t{amount} > INT32_MAX ? INT32_MAX
                                                                    : -std::int64_t{amount}),
        false);
  }
}

void QuestSetCorpsPlan(CWorld& world, std::int32_t clan, std::int32_t value) {
  // Works for the player's clan too, unlike the commands built on ComputerMainCorps. The byte is
  // written through the clan, so slot 0 is checked first. Only the low eight bits of the value
  // survive: 256 is stored as 0.
  if (CSeiryoku* s = FindQuestClan(world, clan); s != nullptr && IsValidRecord(s->GetGundan(0)))
    s->SetMainGundanByte(static_cast<std::uint8_t>(value));
}

void QuestFoundClan(CWorld& world, std::int32_t base, std::int32_t officer,
                    std::int32_t houseCode) {
  CKyoten* k = ClanCmdActiveBase(world, base);
  CBushou* b = ClanCmdOfficer(world, officer);
  // The founder must already be at the base; the command does not move him there.
  if (k == nullptr || b == nullptr || b->GetLocationKyoten() != k) return;
  FoundSeiryoku(b, k, houseCode);
  // The clan is looked up again by house code, so the attitude refresh runs only when a clan can
  // really be found under that code after the founding.
  if (CSeiryoku* founded = FindSeiryokuByHouseCode(houseCode))
    RefreshAttitudeToPlayer(founded, false, false, false);
}

// Operand order matters: clanA is handed over as the source and clanB as the target. Both must
// resolve or neither is touched.
void QuestAbsorbClan(CWorld& world, std::int32_t clanA, std::int32_t clanB, std::int32_t flag) {
  CSeiryoku* source = FindQuestClan(world, clanA);
  CSeiryoku* target = FindQuestClan(world, clanB);
  if (source != nullptr && target != nullptr) AbsorbClanByQuest(source, target, flag);
}

// Takes its operands in the same source, target order as QuestAbsorbClan but runs the holdings
// routine instead of the absorption.
void QuestTakeOverHoldings(CWorld& world, std::int32_t clanA, std::int32_t clanB,
                           std::int32_t flag) {
  CSeiryoku* source = FindQuestClan(world, clanA);
  CSeiryoku* target = FindQuestClan(world, clanB);
  if (source != nullptr && target != nullptr) TakeOverClanHoldings(source, target, flag);
}

void QuestChangeLordTrait(CWorld& world, std::int32_t clan, std::int32_t trait,
                          std::int32_t remove) {
  CSeiryoku* s = FindQuestClan(world, clan);
  if (s == nullptr || trait < 0 || trait >= kClanCmdTraitCount) return;
  CBushou* lord = s->GetDaimyou();
  const CTokusei* t = world.GetTokusei(trait);
  if (!IsValidRecord(lord) || !IsValidRecord(t)) return;
  // The script operand says "remove" while this parameter has the opposite sense, hence the
  // comparison: 0 passes true, anything else passes false.
  ChangeTokusei(lord, t, remove == 0);
}

void QuestSetClanCrest(CWorld& world, std::int32_t clan, std::int32_t crest) {
  if (CSeiryoku* s = FindQuestClan(world, clan)) s->SetKamon(crest);
}

void QuestSetClanBonusA(CWorld& world, std::int32_t clan, std::int32_t value) {
  if (CSeiryoku* s = FindQuestClan(world, clan)) s->SetValue500A(value);
}

void QuestSetClanBonusB(CWorld& world, std::int32_t clan, std::int32_t value) {
  if (CSeiryoku* s = FindQuestClan(world, clan)) s->SetValue500B(value);
}

void QuestSetCorpsStrategy(CWorld& world, std::int32_t clan, std::int32_t mode) {
  CGundan* corps = ComputerMainCorps(world, clan);
  if (corps == nullptr) return;
  // Designated bases are dropped before the mode is looked at, so a mode outside 0 to 2 still
  // clears them and leaves the operation mode as it was.
  corps->ClearDesignatedBases();
  // Script modes 0, 1 and 2 become operation modes 0, 1 and 3. Modes 2 and 4 are missing because
  // QuestSetCorpsTargetBase sets those together with a designated base.
  constexpr std::int32_t kModes[3] = {0, 1, 3};
  if (mode >= 0 && mode <= 2) corps->SetOperationMode(kModes[mode]);
}

void QuestSetCorpsTargetBase(CWorld& world, std::int32_t clan, std::int32_t base,
                             std::int32_t kind) {
  CGundan* corps = ComputerMainCorps(world, clan);
  if (corps == nullptr) return;
  // Kind 0 cancels the target and returns to mode 0. The base operand is not looked up in this
  // case, so its value does not matter.
  if (kind == 0) {
    corps->ClearDesignatedBases();
    corps->SetOperationMode(0);
    return;
  }
  // The kind and the target are both checked before anything is cleared, so a command that cannot
  // be carried out leaves the corps' present target and mode alone.
  if (kind != 1 && kind != 2) return;
  CKyoten* target = ClanCmdActiveBase(world, base);
  if (target == nullptr) return;
  corps->ClearDesignatedBases();
  corps->SetDesignatedBase(0, target);
  // Kind 1 gives operation mode 2, kind 2 gives mode 4.
  corps->SetOperationMode(kind == 1 ? 2 : 4);
}

void QuestSetCorpsTargetClan(CWorld& world, std::int32_t clanA, std::int32_t clanB,
                             std::int32_t on) {
  CGundan* corps = ComputerMainCorps(world, clanA);
  if (corps == nullptr) return;
  // Zero clears the operation clan without looking at clanB. With a non-zero switch, a clanB that
  // does not resolve keeps the earlier setting.
  if (on == 0) {
    corps->SetOperationClan(nullptr);
  } else if (CSeiryoku* target = FindQuestClan(world, clanB)) {
    corps->SetOperationClan(target);
  }
}

void QuestMoveBaseOfficers(CWorld& world, std::int32_t baseA, std::int32_t baseB) {
  CKyoten* from = ClanCmdActiveBase(world, baseA);
  CKyoten* to = ClanCmdActiveBase(world, baseB);
  // The receiving base needs a valid corps because the officers are handed to that corps as well
  // as to the place.
  if (from == nullptr || to == nullptr || !IsValidRecord(to->GetGundan())) return;
  CEntityRef place;
  place.SetKyoten(to);
  for (CBushou* officer : ValidResidents(from)) MoveBushou(officer, to->GetGundan(), &place, true);
}

void QuestAddSoldiers(CWorld& world, std::int32_t base, std::int32_t amount) {
  if (CKyoten* k = ClanCmdActiveBase(world, base)) k->AddSoldiers(amount);
}

void QuestTransferBase(CWorld& world, std::int32_t base, std::int32_t clan, std::int32_t flag) {
  CKyoten* k = ClanCmdActiveBase(world, base);
  CGundan* corps = QuestMainCorps(world, clan);
  // The comparison is by corps, not by clan: a base held by another corps of the same clan still
  // passes to the main corps, while one already in the main corps is left alone.
  if (k == nullptr || corps == nullptr || k->GetGundan() == corps) return;
  const CSeiryoku* present = k->GetSeiryoku();
  // A lord living here is sent away before the base changes hands, but only if his clan counts
  // more than one base. With a count of 1 this step is skipped and he is still here when the
  // transfer runs.
  if (present != nullptr && present->CountKyoten(false) > 1) {
    for (CBushou* officer : ValidResidents(k)) {
      if (!officer->IsDaimyou()) continue;
      // EvacuateBushouList takes a list, so the lord is wrapped in a one-element array; the other
      // residents are left to the transfer.
      CBushou* const lord[] = {officer};
      EvacuateBushouList(lord);
      break;
    }
  }
  TransferKyoten(k, corps, nullptr, flag != 0, false, false, false);
  // Runs last so that the world state is validated with the new ownership in place.
  ValidateWorldState();
}

void QuestAppointCastleLord(CWorld& world, std::int32_t base, std::int32_t officer) {
  CKyoten* k = ClanCmdActiveBase(world, base);
  CBushou* b = ClanCmdOfficer(world, officer);
  // An officer who is already a castle lord is refused, whether he holds this base or another.
  if (k == nullptr || b == nullptr || b->IsJoushu()) return;
  const CBushou* present = k->GetJoushu();
  // A base whose castle lord is the clan's daimyou keeps him; a script cannot displace him this
  // way.
  if (present != nullptr && present->IsDaimyou()) return;
  // The officer must be at this base already. The request carries no move, so a candidate
  // elsewhere is turned down.
  if (b->GetLocationKyoten() != k) return;
  JoushuRequest request;
  request.base = k;
  request.officers.push_back(b);
  IssueJoushuAppointment(request, k->GetGundan(), true);
}

void QuestEvacuateBase(CWorld& world, std::int32_t base) {
  CKyoten* k = ClanCmdActiveBase(world, base);
  if (k == nullptr) return;
  // Takes every valid resident, a castle lord or daimyou included, whereas QuestTransferBase sends
  // away the daimyou alone.
  const std::vector<CBushou*> officers = ValidResidents(k);
  EvacuateBushouList(officers);
}

void QuestSetBaseSettingA(CWorld& world, std::int32_t base, std::int32_t value) {
  if (CKyoten* k = ClanCmdActiveBase(world, base)) SetQuestBaseSettingA(k, value);
}

void QuestSetBaseSettingB(CWorld& world, std::int32_t base, std::int32_t value) {
  if (CKyoten* k = ClanCmdActiveBase(world, base)) SetQuestBaseSettingB(k, value);
}

void QuestDestroyUnitSoldiers(CWorld& world, std::int32_t officer, std::int32_t any) {
  CBushou* b = ClanCmdOfficer(world, officer);
  CButai* unit = b != nullptr ? UsableButaiOf(b) : nullptr;
  // With any at 0 the officer must command the unit; with any other value it is enough that he
  // stands in it.
  if (unit == nullptr || (any == 0 && unit->GetCommander() != b)) return;
  // A unit held in a field battle (its fixed flag) ends the battle first.
  if (unit->HasFlags(CButai::kFlagFixed)) GetFieldBattle().CloseBattle();
  // Set after the battle is closed, so the closing still sees the unit with its soldiers.
  unit->SetSoldiers(0);
}

void QuestSetUnitFlag(CWorld& world, std::int32_t officer, std::int32_t on) {
  CBushou* b = ClanCmdOfficer(world, officer);
  CButai* unit = b != nullptr ? UsableButaiOf(b) : nullptr;
  if (unit == nullptr) return;
  // The whole flag word is read and written back so that only the corps-plan bit changes. The cast
  // is needed because the bit operations promote the 16-bit value to int.
  const std::uint16_t flags = unit->GetOrderFlags();
  unit->SetOrderFlags(static_cast<std::uint16_t>(on != 0 ? flags | CButai::kOrderCorpsPlan
                                                         : flags & ~CButai::kOrderCorpsPlan));
}

void QuestGrantTreasure(CWorld& world, std::int32_t treasure, std::int32_t officer) {
  CBushou* b = ClanCmdOfficer(world, officer);
  // Only an officer who belongs to a valid clan can receive a treasure.
  if (b == nullptr || !IsValidRecord(b->GetSeiryoku())) return;
  if (treasure < 0 || treasure >= kClanCmdTreasureCount) return;
  CKahou* k = world.GetKahou(treasure);
  if (!IsValidRecord(k)) return;
  KahouGrantParams params;
  params.recipients.push_back(b);
  params.treasures.push_back(k);
  ExecuteKahouGrant(params, true);
}

void QuestSetTreasureState(CWorld& world, std::int32_t treasure, std::int32_t state) {
  // States 0 to 3 are accepted; anything else is refused before the treasure is looked up.
  if (treasure < 0 || treasure >= kClanCmdTreasureCount || state < 0 || state > 3) return;
  CKahou* k = world.GetKahou(treasure);
  if (IsValidRecord(k)) SetKahouState(k, state);
}

namespace {

// Exclusive bound: nodes 0 to 1499 are accepted.
constexpr std::int32_t kClanCmdNodeCount = 1500;
// The mission kinds of a unit sent toward a base: against a hostile clan, or otherwise.
constexpr std::uint8_t kQuestHostileMission = 0;
constexpr std::uint8_t kQuestFriendlyMission = 2;

// The destination reference of a map node: its network vertex.
bool NodeDestination(std::int32_t node, CEntityRef& out) {
  // The output reference is written only on success, so callers must test the result before using
  // it.
  if (node < 0 || node >= kClanCmdNodeCount) return false;
  CMapGraphVertex* vertex =
      CMapGraph::GetInstance().GetNodeVertex(static_cast<std::uint32_t>(node));
  if (vertex == nullptr) return false;
  out.SetMapNetworkElement(vertex);
  return true;
}

// Sends a unit out of `from` toward the destination: the commander (who must stand at the
// base) and the further residents among officers 2 and 3, the camera framing the base
// first unless noCamera. Null when nothing left.
CButai* SendQuestUnit(CKyoten* from, const CEntityRef& destination, std::int32_t soldiers,
                      std::int32_t commander, std::int32_t officer2, std::int32_t officer3,
                      std::int32_t unitFlag, std::int32_t noCamera) {
  // A base without a valid castle lord sends nobody, even when the named commander is there.
  if (!IsValidRecord(from->GetJoushu())) return nullptr;
  std::vector<CBushou*> officers;
  // The commander is collected in a pass of his own so that he is first in the list, wherever he
  // comes among the residents.
  for (CBushou* resident : from->GetResidents())
    if (IsValidRecord(resident) && resident->GetIndex() == commander) officers.push_back(resident);
  if (officers.empty()) return nullptr;
  // Officers 2 and 3 join in resident order, not operand order. With commander 10, officers 20 and
  // 30, and residents 30, 10, 20, the list becomes 10, 30, 20. An id that matches no resident
  // drops out and the unit leaves with fewer officers.
  for (CBushou* resident : from->GetResidents()) {
    if (officers.size() >= 3) break;
    const std::int32_t id = resident->GetIndex();
    if (IsValidRecord(resident) && id != commander && (id == officer2 || id == officer3))
      officers.push_back(resident);
  }
  // Comes after the officer checks, so a command that finds no commander does not move the view.
  if (noCamera == 0) {
    ZoomOutQuestCamera();
    FlyQuestCamera(GetSimMapView().MapPointToWorld(from->GetPosition()));
  }
  // One switch serves both: without the camera, the dispatch is also made with its last two
  // arguments set.
  const bool quiet = noCamera != 0;
  CButai* unit = DispatchButaiFromKyoten(officers, from, soldiers, 0, 0,
                                         GetParam(ParamId::BUTAI_CARRY_FOOD_PARAM), destination,
                                         true, quiet, quiet);
  if (unit == nullptr) return nullptr;
  // The corps-plan bit is written in both directions, so a unitFlag of 0 clears it even if the
  // dispatch had set it.
  const std::uint16_t flags = unit->GetOrderFlags();
  unit->SetOrderFlags(static_cast<std::uint16_t>(unitFlag != 0 ? flags | CButai::kOrderCorpsPlan
                                                               : flags & ~CButai::kOrderCorpsPlan));
  return unit;
}

}  // namespace

void QuestSendUnitToBase(CWorld& world, std::int32_t baseA, std::int32_t baseB,
                         std::int32_t soldiers, std::int32_t commander, std::int32_t officer2,
                         std::int32_t officer3, std::int32_t unitFlag, std::int32_t noCamera) {
  CKyoten* from = ClanCmdActiveBase(world, baseA);
  CKyoten* to = ClanCmdActiveBase(world, baseB);
  if (from == nullptr || to == nullptr) return;
  CEntityRef destination;
  destination.SetKyoten(to);
  CButai* unit =
      SendQuestUnit(from, destination, soldiers, commander, officer2, officer3, unitFlag, noCamera);
  if (unit == nullptr) return;
  // The unit's stance toward its goal: sent against it when B's clan is hostile.
  const bool hostile =
      CheckSeiryokuHostility(unit->GetSeiryoku(), to->GetSeiryoku(), false, nullptr);
  // Mission and goal can be set only now, since the unit comes into being in the dispatch.
  // Hostility is judged between the unit's clan and the clan holding the target base at this
  // moment.
  unit->SetMissionKind(hostile ? kQuestHostileMission : kQuestFriendlyMission);
  unit->SetGoal(destination);
}

void QuestSendUnitToNode(CWorld& world, std::int32_t base, std::int32_t node, std::int32_t soldiers,
                         std::int32_t commander, std::int32_t officer2, std::int32_t officer3,
                         std::int32_t unitFlag, std::int32_t noCamera) {
  CKyoten* from = ClanCmdActiveBase(world, base);
  CEntityRef destination;
  // Unlike QuestSendUnitToBase, no mission kind or goal follows the dispatch: the target is a bare
  // map vertex, with no clan whose hostility could be checked.
  if (from == nullptr || !NodeDestination(node, destination)) return;
  SendQuestUnit(from, destination, soldiers, commander, officer2, officer3, unitFlag, noCamera);
}

// Any officer standing in the unit identifies it; he need not be its commander.
void QuestSetUnitDestination(CWorld& world, std::int32_t officer, std::int32_t node) {
  CBushou* b = ClanCmdOfficer(world, officer);
  CButai* unit = b != nullptr ? UsableButaiOf(b) : nullptr;
  CEntityRef destination;
  if (unit == nullptr || !NodeDestination(node, destination)) return;
  unit->SetDestination(destination);
}

// Makes the same checks as QuestSetUnitDestination but gives the unit a march order instead of
// setting its destination.
void QuestMarchUnit(CWorld& world, std::int32_t officer, std::int32_t node) {
  CBushou* b = ClanCmdOfficer(world, officer);
  CButai* unit = b != nullptr ? UsableButaiOf(b) : nullptr;
  CEntityRef destination;
  if (unit == nullptr || !NodeDestination(node, destination)) return;
  unit->OrderMarch(destination);
}

void QuestMoveLordToBase(CWorld& world, std::int32_t officer, std::int32_t base) {
  CBushou* b = ClanCmdOfficer(world, officer);
  CKyoten* k = ClanCmdActiveBase(world, base);
  if (b == nullptr || k == nullptr) return;
  CSeiryoku* clan = b->GetSeiryoku();
  CGundan* lordCorps = b->GetGundan();
  // True when a daimyou moves to a base of his own clan that a different corps holds. It is worked
  // out once and kept, because the merge changes the very corps being compared and a second test
  // afterwards could give another answer.
  const bool mergesCorps = b->IsDaimyou() && IsValidRecord(lordCorps) &&
                           IsValidRecord(k->GetGundan()) && k->GetGundan() != lordCorps &&
                           k->GetSeiryoku() == clan;
  // The merge comes before the relocation, so the corps question is settled by the time the
  // officer arrives.
  if (mergesCorps) MergeGundanInto(k->GetGundan(), lordCorps);
  RelocateBushouGroup({b}, k);
  // Done only after a merge, and last, so the headquarters is read from the corps as the merge and
  // the move have left it.
  if (mergesCorps) AssignKyotenToGundan(clan, lordCorps->GetHeadquarters(), false);
}

namespace {

// The design flags that restrict a quest installation: a graded design (class 2 and up, or
// 3 and up) in castle part 2, and no mountain site.
constexpr std::int32_t kDesignNeedsPart2Class2 = 7;
// This value and its neighbours 7 and 4 are arguments for HasFlag, not design classes; the classes
// are compared as literals in MeetsQuestDesignRequirements.
constexpr std::int32_t kDesignNeedsPart2Class3 = 6;
constexpr std::int32_t kDesignNotOnMountainSite = 4;
constexpr std::int32_t kRequiredPart = 2;

bool MeetsQuestDesignRequirements(const CWorld& world, const CKyoten* base,
                                  const CKaishuuDesign* design) {
  const CKaishuuDesign* part2 = base->GetDesign(kRequiredPart);
  // An empty part 2 counts as class -1 and so fails both graded tests. Class 2 satisfies the first
  // flag but not the second; class 3 satisfies both.
  const std::int32_t part2Class = IsValidRecord(part2) ? part2->GetDesignClass() : -1;
  if (design->HasFlag(kDesignNeedsPart2Class2) && part2Class < 2) return false;
  if (design->HasFlag(kDesignNeedsPart2Class3) && part2Class < 3) return false;
  const CMapNode* node = world.GetMapNode(base->GetNodeIndex());
  // A base whose map node cannot be found is treated as not being on a mountain.
  const bool mountain =
      node != nullptr && (node->GetTerrainFlags() & CMapNode::kKeepKind8Flag) != 0;
  return !(design->HasFlag(kDesignNotOnMountainSite) && mountain);
}

// The running renovation order of the base on the part, or null.
CMeirei* RunningRenovationOf(CKyoten* base, std::int32_t part) {
  // A base keeps its orders in two lists, and a renovation in either one counts. The first match
  // is returned.
  for (auto* list : {&base->AwayOrders(), &base->StayingOrders()}) {
    for (CMeirei* order : *list) {
      if (order == nullptr || order->GetKind() != kaishuu_candidates::kKindKaishuu) continue;
      // The part number exists only on the renovation type, so the order is cast after its kind
      // matches; a failed cast gives null and the search goes on.
      const auto* renovation = dynamic_cast<const CMeireiKaishuu*>(order);
      if (renovation != nullptr && renovation->GetPart() == part) return order;
    }
  }
  return nullptr;
}

}  // namespace

void QuestInstallDesign(CWorld& world, std::int32_t base, std::int32_t design) {
  CKyoten* k = ClanCmdActiveBase(world, base);
  if (k == nullptr || design < 0 || design >= CKaishuuDesign::kCount) return;
  CKaishuuDesign* d = world.GetKaishuuDesign(design);
  if (!IsValidRecord(d) || !MeetsQuestDesignRequirements(world, k, d)) return;
  const std::int32_t part = d->GetCategory();
  // The design's category doubles as the slot index, so it is bounded before use. The cost check
  // also stands here, before a running order is ended, so a design that does not fit leaves the
  // work in progress alone.
  if (part < 0 || part >= CKyoten::kDesignSlots || !FitsKaishuuCost(k, d)) return;
  // A renovation under way on the same part is ended before the new design goes in, as it would
  // otherwise still be running on a part that has just been replaced. Work on other parts
  // continues.
  if (CMeirei* running = RunningRenovationOf(k, part)) {
    if (IGameRules* rules = GetGameRules()) rules->EndMeirei(running);
  }
  if (!ApplyKaishuuDesign(k, part, d)) return;
  // Clears the plan for this part only once the design has been applied; if applying fails, the
  // plan and the display stay as they were.
  k->SetPlannedDesign(part, nullptr, 0);
  GetSimPresentation().RequestView(ISimPresentation::ViewRequest::kRefreshKyotenDisplay, k, 0);
}
