// The program's field battle behind the strategy map, the tutorial and the quest scripts.
#include "game/battle/kaisen_field_battle.h"

#include "game/army/butai.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_record_log.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/setup/kaisen_battle_sides.h"
#include "game/battle/units/kaisen_sub_unit.h"
#include "game/world/officers/bushou.h"

#include <algorithm>

namespace {

// The battle's unit flags the world copies: bit 10 cavalry, bit 11 guns.
constexpr std::uint32_t kListedUnitFlags =
    FieldBattleUnitInfo::kFlagCavalry | FieldBattleUnitInfo::kFlagGuns;
// ListActiveUnits hands the unit's own bits on under the world's names without translating them,
// so the two sets of constants must stay equal; a mismatch stops the build.
static_assert(FieldBattleUnitInfo::kFlagCavalry == kUnitFlagA &&
              FieldBattleUnitInfo::kFlagGuns == kUnitFlagB);

// The slot is not checked, so callers keep it within 0..kOfficerSlots - 1. An empty slot gives
// null.
CBushou* FieldSlotOfficer(const CKaisenButai& unit, std::int32_t slot) {
  const CKaisenSubUnit* block = unit.officerSlots[slot];
  return block != nullptr ? block->officer : nullptr;
}

// Null is refused first, since it would otherwise match an empty place in the triple.
bool FieldTripleHolds(const KaisenOfficerTriple& officers, const CBushou* officer) {
  return officer != nullptr &&
         std::find(officers.begin(), officers.end(), officer) != officers.end();
}

// Looks through all officer slots of each listed unit, so an officer counts even when he isn't the
// unit's first.
bool FieldListHoldsOfficer(const CKaisenButai::ContactList& list, const CBushou* officer) {
  for (auto* node = list.Head(); node != nullptr; node = node->next)
    if (node->payload.unit != nullptr && node->payload.unit->SlotOfOfficer(officer) != kNoSlot)
      return true;
  return false;
}

}  // namespace

// A manager set on this object takes precedence over the shared one. Code here should reach units
// through this call, or it could act on a different battle's units.
CKaisenButaiManager& CKaisenFieldBattle::Manager() const {
  return manager_ != nullptr ? *manager_ : GetUnitManager();
}

// Tests with the same radius that StartFieldBattle prepares with; change both together, or a
// battle reported as possible could be refused.
bool CKaisenFieldBattle::CanSetUpFieldBattle(const CKaisen* kaisen, std::int32_t /*side*/) {
  return kaisen != nullptr && CanStartFieldBattle(*kaisen, kKaisenFormulaRadius);
}

bool CKaisenFieldBattle::StartFieldBattle(CKaisen* kaisen, std::int32_t /*side*/) {
  return kaisen != nullptr && PrepareFieldBattle(*kaisen, kKaisenFormulaRadius);
}

// Finds the battle unit made for an army unit and gives the share of troops it has lost in
// 1024ths. The loss is 0 both when no counterpart exists and when none has been lost, so the
// return value tells the two apart.
bool CKaisenFieldBattle::GetCounterpartLoss(const CButai* unit, std::int32_t& lossOutOf1024) {
  lossOutOf1024 = 0;
  const CKaisenButai* counterpart = nullptr;
  for (auto* node = Manager().LiveUnits().Head(); node != nullptr && counterpart == nullptr;
       node = node->next) {
    if (unit != nullptr && node->payload != nullptr && node->payload->armyObject == unit)
      counterpart = node->payload;
  }
  if (counterpart == nullptr) return false;
  if (counterpart->maxTroops > 0) {
    // With 2000 troops at most and 1500 left, 500 * 1024 / 2000 gives 256, a quarter. Troops above
    // the maximum count as no loss, and the 64-bit type keeps the product from overflowing for
    // large units.
    const std::int64_t lost = std::max(0, counterpart->maxTroops - counterpart->troops);
    lossOutOf1024 = static_cast<std::int32_t>(
        std::min<std::int64_t>(1024, lost * 1024 / counterpart->maxTroops));
  }
  return true;
}

std::vector<FieldBattleUnitInfo> CKaisenFieldBattle::ListActiveUnits() {
  std::vector<FieldBattleUnitInfo> out;
  for (auto* node = Manager().LiveUnits().Head(); node != nullptr; node = node->next) {
    const CKaisenButai* unit = node->payload;
    if (unit == nullptr || !unit->IsActive()) continue;
    FieldBattleUnitInfo info;
    for (std::int32_t slot = 0; slot < kOfficerSlots; ++slot)
      info.slotBushou[static_cast<std::size_t>(slot)] = FieldSlotOfficer(*unit, slot);
    info.strength = unit->troops;
    info.flags = unit->flags & kListedUnitFlags;
    info.side = unit->side;
    info.source = AsButai(unit->armyObject);
    CKaisenObject* target = unit->CurrentTarget();
    // The kind test must come before the cast, as a target can also be a castle core, which isn't
    // a unit; such a target is listed as null.
    info.firstTarget = target != nullptr && target->GetKind() == KaisenObjectKind::kUnit
                           ? static_cast<CKaisenButai*>(target)
                           : nullptr;
    out.push_back(info);
  }
  return out;
}

// Only the first officer is looked up as a unit; the second is searched for in both of its contact
// lists, whichever side began the contact.
bool CKaisenFieldBattle::IsInUnitListsOf(const CBushou* a, const CBushou* b) {
  const CKaisenButai* unit = Manager().FindUnitByBushou(a);
  return unit != nullptr && b != nullptr &&
         (FieldListHoldsOfficer(unit->EngagedList(), b) ||
          FieldListHoldsOfficer(unit->EngagedByList(), b));
}

// An officer without a unit gives false, so false alone doesn't mean he appears in the log. Events
// of every kind count, but only their first triple is searched.
bool CKaisenFieldBattle::IsUnpaired(const CBushou* officer) {
  if (Manager().FindUnitByBushou(officer) == nullptr) return false;
  const CKaisenRecordLog& log = GetRecordLog();
  for (std::uint32_t i = 0; i < log.EventCount(); ++i)
    if (FieldTripleHolds(log.Event(i).unit, officer)) return false;
  return true;
}

// The order of arguments matters: the first officer must be in the event's own triple and the
// second in the opposing one, and only defeats count.
bool CKaisenFieldBattle::IsPairedAgainst(const CBushou* a, const CBushou* b) {
  const CKaisenRecordLog& log = GetRecordLog();
  for (std::uint32_t i = 0; i < log.EventCount(); ++i) {
    const KaisenRecordEvent& event = log.Event(i);
    if (event.kind == KaisenEventKind::kDefeated && FieldTripleHolds(event.unit, a) &&
        FieldTripleHolds(event.other, b))
      return true;
  }
  return false;
}

bool CKaisenFieldBattle::GetOfficerUnitCell(const CBushou* officer, std::int32_t& x,
                                            std::int32_t& y) {
  const CKaisenButai* unit = Manager().FindUnitByBushou(officer);
  if (unit == nullptr) return false;
  // Positions hold 1024 steps to a cell, so 5119 lies in cell 4 and 5120 in cell 5. The outputs
  // are left untouched when there is no unit.
  x = unit->position.x / 1024;
  y = unit->position.y / 1024;
  return true;
}

bool CKaisenFieldBattle::StartScriptedBattle(std::int32_t setupRecord) {
  return Manager().PrepareRecordBattle(setupRecord, nullptr);
}

bool CKaisenFieldBattle::FindOfficerUnit(const CBushou* officer, FieldBattleOfficerUnit& out) {
  const CKaisenButai* unit = Manager().FindUnitByBushou(officer);
  if (unit == nullptr) return false;
  out.strength = unit->troops;
  out.side = unit->side;
  // All of the unit's flags go out here, whereas ListActiveUnits passes on just the cavalry and
  // gun bits.
  out.flags = unit->flags;
  return true;
}

std::int32_t CKaisenFieldBattle::GetOfficerUnitEffect(const CBushou* officer, std::int32_t effect) {
  const CKaisenButai* unit = Manager().FindUnitByBushou(officer);
  // The range is checked before the cast, because a negative number would turn into a huge index.
  if (unit == nullptr || effect < 0 || effect >= static_cast<std::int32_t>(kEffectKinds)) return 0;
  const auto kind = static_cast<std::uint32_t>(effect);
  if (unit->effects.IsEmpty(kind)) return 0;
  // What is left of the effect's time, at least 1 while it runs.
  return std::max(1, unit->effectTotal[kind] - unit->effectElapsed[kind]);
}

// Searches the setup record's entries by officer index, whatever their state, so the answer
// doesn't depend on a unit being on the field.
bool CKaisenFieldBattle::IsInSpawnList(const CBushou* officer) {
  if (officer == nullptr) return false;
  const std::int32_t id = officer->GetIndex();
  const auto& entries = GetSetupBlock().setupRecord.entries;
  return std::any_of(entries.begin(), entries.end(), [id](const KaisenSetupEntry& entry) {
    return std::find(entry.officerIds.begin(), entry.officerIds.end(), id) !=
           entry.officerIds.end();
  });
}

// Posts to the command queue for the officer's unit. The argument is the tactic for kUseTactic and
// an on/off value for the two flag commands; the others ignore it, and kinds not listed do
// nothing.
void CKaisenFieldBattle::PostOfficerUnitCommand(const CBushou* officer, std::int32_t kind,
                                                std::int32_t argument) {
  const CKaisenButai* unit = Manager().FindUnitByBushou(officer);
  if (unit == nullptr) return;
  CKaisenCommandQueue& queue = GetKaisenCommandQueue();
  switch (static_cast<KaisenCommandKind>(kind)) {
    case KaisenCommandKind::kTactic68:
      queue.PostTactic68(*unit, false);
      break;
    case KaisenCommandKind::kTactic69:
      queue.PostTactic69(*unit, false);
      break;
    case KaisenCommandKind::kUseTactic:
      queue.PostUseTactic(*unit, argument, 0, false);
      break;
    case KaisenCommandKind::kRout:
      queue.PostRout(*unit, false);
      break;
    case KaisenCommandKind::kSetAiExcluded:
      queue.PostSetAiExcluded(*unit, argument != 0, false);
      break;
    case KaisenCommandKind::kSetFlag27:
      queue.PostSetFlag27(*unit, argument != 0, false);
      break;
    default:
      break;
  }
}

bool CKaisenFieldBattle::IsFieldBattleRunning() {
  return CKaisenScene::IsRunningState(CKaisenScene::Get().GetState());
}

std::int32_t CKaisenFieldBattle::GetBattleNumber() {
  const KaisenSetupBlock& block = GetSetupBlock();
  // -1 covers both no running battle and a running one whose special state isn't 2.
  return IsFieldBattleRunning() && block.specialState == 2 ? block.setupRecord.id : -1;
}

std::int32_t CKaisenFieldBattle::CountBattleUnits() {
  // Counts the whole live list, inactive units included, so it can exceed the length of
  // ListActiveUnits.
  return IsFieldBattleRunning() ? static_cast<std::int32_t>(Manager().LiveUnits().Count()) : 0;
}

bool CKaisenFieldBattle::IsBattleRunning() { return IsFieldBattleRunning(); }

void CKaisenFieldBattle::CloseBattle() { CKaisenScene::Get().Conclude(); }

bool CKaisenFieldBattle::ReleaseSpawnGroup(const CBushou* officer) {
  // The claim answers the slot 0..2 of the first waiting group that lists the officer (3
  // when none does); without waiting groups it answers something else.
  const KaisenSetupBlock& block = GetSetupBlock();
  // Read before the claim, so that it describes the groups as the claim found them.
  const bool waiting =
      block.IsSpecial() &&
      std::any_of(block.setupRecord.entries.begin(), block.setupRecord.entries.end(),
                  [](const KaisenSetupEntry& e) { return e.state == 1; });
  const std::int32_t slot = Manager().ScriptClaimOfficer(officer);
  // Both tests are needed: the slot only has meaning if a group was waiting, and 3 means that no
  // group lists the officer.
  return waiting && slot >= 0 && slot < kOfficerSlots;
}

void CKaisenFieldBattle::SendOrder(const FieldBattleOrder& order) {
  CKaisenButaiManager& manager = Manager();
  switch (static_cast<KaisenCommandKind>(order.code)) {
    case KaisenCommandKind::kSetTarget:
      // A target officer wins over a cell. Without one, both coordinates must be 0 or more; a
      // negative one makes the order do nothing.
      if (order.target != nullptr)
        manager.ScriptAttackUnit(order.officer, order.target);
      else if (order.cellX >= 0 && order.cellY >= 0)
        manager.ScriptMoveToCell(order.officer, order.cellX, order.cellY);
      break;
    case KaisenCommandKind::kRout:
      manager.ScriptRoutUnit(order.officer);
      break;
    case KaisenCommandKind::kRemoveSubUnit:
      manager.ScriptRemoveOfficer(order.officer);
      break;
    case KaisenCommandKind::kSwitchSide:
      // This order is posted to the command queue, while the other cases call the manager's script
      // methods.
      GetKaisenCommandQueue().PostSwitchSideOf(order.officer, false);
      break;
    case KaisenCommandKind::kSetAiExcluded:
      manager.ScriptSetAiExcluded(order.officer, order.values[0] != 0);
      break;
    case KaisenCommandKind::kSetFlag27:
      manager.ScriptSetFlag27(order.officer, order.values[0] != 0);
      break;
    default:
      break;
  }
}

CKaisenFieldBattle& GetLiveFieldBattle() {
  static CKaisenFieldBattle battle;
  return battle;
}
