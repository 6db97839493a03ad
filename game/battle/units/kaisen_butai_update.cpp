// Battle units: the contact lists rebuilt on every full update, the under-attack state,
// the per-frame update sequence of a unit, and the unit manager's hooks that run the units
// and their sub-units through a tick in the cycle's order.
#include "game/battle/ai/kaisen_ai.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/world/officers/bushou.h"

#include <algorithm>
#include <array>

namespace {

// Units within this squared distance of each other are near (16 cells less a hair).
constexpr std::int64_t kUpdateNearSquared = 0x0FFFFFFF;
constexpr std::uint16_t kUpdateHeatMax = 32;
// Counted in full updates: combatMemory is put back to this value on each full update in melee,
// then drops by one per full update.
constexpr std::int16_t kUpdateCombatMemory = 120;
constexpr std::uint16_t kUpdateConcealDelay = 180;
constexpr std::int16_t kUpdateConfusionFade = 10;
constexpr std::uint32_t kUpdateHistoryPeriod = 4;
constexpr std::int32_t kUpdateRevealMessage = 16717;
constexpr std::int32_t kUpdateRevealSpeechFrames = 180;
constexpr std::int32_t kUpdateRevealMarker = 8;
// The periodic work's rhythms.
constexpr std::uint32_t kUpdateExchangePeriod = 4;
// A multiple of the exchange period, so castle fire falls on a tick that also exchanges and
// applies damage. RunPeriodicWork places its early return on that basis.
constexpr std::uint32_t kUpdateFirePeriod = 16;

// Appends a contact; a list whose pool is empty keeps what it has.
void ContactAppend(CKaisenButai::ContactList& list, CKaisenButai* unit, std::int64_t d,
                   std::int32_t flag) {
  // Payload order is unit, 0, squared distance, flag, 0. When Take gives no node the contact is
  // dropped silently, so callers can't assume that a unit they appended is in the list.
  if (CKaisenButai::ContactList::Node* node = list.Take(true))
    node->payload = {unit, 0, d, flag, 0};
}

// Linear search by unit pointer. Besides lookup it serves as the duplicate check for lists 2 and
// 3, where several sub-units may lead to the same unit.
CKaisenButai::ContactList::Node* ContactFind(const CKaisenButai::ContactList& list,
                                             const CKaisenButai* unit) {
  for (auto* node = list.Head(); node != nullptr; node = node->next)
    if (node->payload.unit == unit) return node;
  return nullptr;
}

// The point an alert about the unit is raised at: the lead figure of its slot-0 block, else
// the ground under the unit.
WorldPoint UpdateAlertPoint(const CKaisenButai& unit) {
  // The figure's own world point is preferred because it is what is drawn; a block without a lead
  // figure falls through to the terrain height under the unit's position.
  if (const CKaisenFigure* lead = unit.SlotLeadFigure(0)) return lead->world;
  const Vector4 ground = GetUnitManager().TerrainPoint(unit.position);
  return {ground.x, ground.y, ground.z, 1.0f};
}

// Null for a null unit, a unit without officers or an empty slot 0. The slot's officer is returned
// unchecked and may itself be null, so callers test the result.
CBushou* UpdateLeaderOf(const CKaisenButai* unit) {
  if (unit == nullptr || unit->officerCount <= 0 || unit->officerSlots[0] == nullptr)
    return nullptr;
  return unit->officerSlots[0]->officer;
}

// The reveal of a side-1 unit: an alert and the mini-map marker where it stands, and the
// officer it faces remarks on it.
void UpdateAnnounceReveal(const CKaisenButai& unit) {
  // The leader is dereferenced without a test, so the unit must have one; UpdateFrame checks
  // UpdateLeaderOf before it calls here.
  CKaisenButaiManager& manager = GetUnitManager();
  CBushou* leader = UpdateLeaderOf(&unit);
  const WorldPoint at = UpdateAlertPoint(unit);
  GetSimBattleView().RaiseUnitAlert(leader->GetIndex(), at, nullptr);
  GetSimBattleView().SetMiniMapMarker(at, kUpdateRevealMarker);
  const CKaisenButai* opponent = unit.RevealOpponent();
  CBushou* speaker =
      opponent != nullptr ? UpdateLeaderOf(opponent) : manager.sideRecord[0].commander;
  CBushou* lord = speaker != nullptr ? speaker->GetDaimyou() : nullptr;
  // The message needs a lord to name, so a speaker without one, or no speaker at all, borrows the
  // lord of side 0's commander.
  if (lord == nullptr) lord = manager.sideRecord[0].commanderLord;
  CKaisenButai* speakerUnit = manager.FindUnitByBushou(speaker);
  // By now the alert and the marker are out. A speaker with no unit in the field, or no block in
  // its leader slot, costs only the spoken remark.
  if (speakerUnit == nullptr) return;
  const std::int32_t slot = speakerUnit->GetLeaderSlot();
  CKaisenSubUnit* block = speakerUnit->OfficerSlot(slot);
  if (block == nullptr) return;
  // The order of the arguments is fixed by the message text: speaker, lord, then the leader of the
  // revealed unit.
  const MsgArg args[3] = {MsgArg::Of(speaker), MsgArg::Of(lord), MsgArg::Of(leader)};
  block->SpeakText(GetSimPresentation().GetMsg(kUpdateRevealMessage, args, 3),
                   kUpdateRevealSpeechFrames);
}

}  // namespace

void CKaisenButai::ClearContactLists() {
  for (ContactList& list : contacts) list.Clear();
}

// Fills list 0 with near units of the same side, 1 with near visible enemies, 2 with units its
// sub-units are engaged with, and adds itself to list 3 of those units. As it writes into other
// units' lists, every unit's lists must be cleared before the first unit is rebuilt.
void CKaisenButai::RebuildContactLists() {
  // Near units are listed in live-list order while nodes last; enemies are then ordered
  // by distance (the first of equal distances first).
  std::array<KaisenContact, kContactNodes> enemies{};
  std::uint32_t enemyCount = 0;
  for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next) {
    CKaisenButai* other = node->payload;
    // Inactive and out-of-play units are left out of lists 0 and 1 only; the engagement lists
    // below are built from the sub-units' targets without this test.
    if (!other->IsActive() || other->IsOutOfPlay()) continue;
    const std::int64_t d = battle_math::SquaredDistance(position, other->position);
    // The bound is exclusive. An offset of 16383 along one axis squares to 268402689 and passes;
    // 16384 gives 268435456 and is rejected.
    if (d >= kUpdateNearSquared) continue;
    if (other->side == side) {
      // The unit doesn't skip itself, so while it is in play it also stands in its own list 0 at
      // distance 0. Readers of that list must allow for this.
      ContactAppend(contacts[0], other, d, 0);
    } else if ((other->flags & kUnitConcealed) == 0 && enemyCount < kContactNodes) {
      // The array holds kContactNodes enemies, taken in live-list order before the sort; once it
      // is full, later enemies are passed over whatever their distance.
      enemies[enemyCount++] = {other, 0, d, 0, 0};
    }
  }
  std::stable_sort(enemies.begin(), enemies.begin() + enemyCount,
                   [](const KaisenContact& a, const KaisenContact& b) {
                     return a.distanceSquared < b.distanceSquared;
                   });
  for (std::uint32_t i = 0; i < enemyCount; ++i)
    ContactAppend(contacts[1], enemies[i].unit, enemies[i].distanceSquared, 0);

  for (CKaisenSubUnit* s = FirstSubUnit(); s != nullptr; s = NextSubUnit(s)) {
    // Engaged targets may be objects of other kinds; only a sub-unit has an owning unit to list,
    // and the kind test makes the cast below valid.
    if (s->engagedTarget == nullptr || s->engagedTarget->GetKind() != KaisenObjectKind::kSubUnit)
      continue;
    CKaisenButai* target = static_cast<CKaisenSubUnit*>(s->engagedTarget)->unit;
    if (target == nullptr) continue;
    // A sub-unit that is merely colliding gives 0, a real engagement 1. The values are ORed per
    // target, so with three sub-units on one enemy giving 0, 0 and 1, the contact ends up as 1.
    const std::int32_t melee = (s->flags & kSubUnitCollision) == 0 ? 1 : 0;
    if (ContactList::Node* node = ContactFind(contacts[2], target))
      node->payload.flag |= melee;
    else
      ContactAppend(contacts[2], target, 0, melee);
  }
  // True only if there is at least one engaged unit and every such contact has flag 0; a single
  // real engagement clears it.
  bool collisionOnly = contacts[2].Count() > 0;
  for (auto* node = contacts[2].Head(); node != nullptr; node = node->next) {
    const KaisenContact& c = node->payload;
    if (c.flag != 0) collisionOnly = false;
    // The mirror entry carries over this unit's own flag. The search keeps it to one entry per
    // engaging unit.
    if (ContactFind(c.unit->contacts[3], this) == nullptr)
      ContactAppend(c.unit->contacts[3], this, c.distanceSquared, c.flag);
  }
  flags = collisionOnly ? flags | kUnitCollisionOnly : flags & ~std::uint32_t{kUnitCollisionOnly};
}

// Decides melee from this unit's list 2, or from near enemies whose list 2 names this unit with
// flag 1. It therefore reads other units' lists, and all units must have been rebuilt first.
void CKaisenButai::UpdateUnderAttack() {
  const bool wasInMelee = (flags & kUnitInMelee) != 0;
  // Contacts made up of collisions alone don't count as melee here; the loop below can still find
  // an enemy that is truly engaged with this unit.
  bool inMelee = contacts[2].Count() > 0 && (flags & kUnitCollisionOnly) == 0;
  for (auto* node = contacts[1].Head(); node != nullptr && !inMelee; node = node->next) {
    const ContactList::Node* engaged = ContactFind(node->payload.unit->contacts[2], this);
    inMelee = engaged != nullptr && engaged->payload.flag == 1;
  }
  flags = inMelee ? flags | kUnitInMelee : flags & ~std::uint32_t{kUnitInMelee};
  if (!inMelee) {
    // Outside melee the memory runs down by one per call and stops at 0, so a unit that left melee
    // 120 calls ago has just run out.
    if (combatMemory > 0) --combatMemory;
    return;
  }
  combatMemory = kUpdateCombatMemory;
  // The rest is for side 0 on the update in which melee begins; wasInMelee was read before the
  // flag was rewritten, which keeps the alert from repeating throughout the fight.
  if (side != 0 || wasInMelee) return;
  const CKaisenSubUnit* leader = officerSlots[0];
  if (leader != nullptr && leader->IsActive() && leader->HasFigures() &&
      leader->officer != nullptr) {
    if (const CKaisenFigure* lead = leader->GetLeadFigure())
      GetSimBattleView().RaiseUnitAlert(leader->officer->GetIndex(), lead->world, nullptr);
  }
  statusCountdown = 0;
}

// Takes off 10 per call without going below zero: 25 becomes 15, then 5, then 0.
// UpdateUnitContacts calls it for units that nobody is engaging.
void CKaisenButai::FadeConfusion() {
  confusion = confusion <= kUpdateConfusionFade
                  ? std::int16_t{0}
                  : static_cast<std::int16_t>(confusion - kUpdateConfusionFade);
}

// Prefers a unit it is engaged with, then one engaging it, then the nearest active enemy at any
// distance, concealed or not. Equal distances keep the first in the live list; with no active
// enemy the result is null.
CKaisenButai* CKaisenButai::RevealOpponent() const {
  if (contacts[2].Head() != nullptr) return contacts[2].Head()->payload.unit;
  if (contacts[3].Head() != nullptr) return contacts[3].Head()->payload.unit;
  CKaisenButai* nearest = nullptr;
  std::int64_t best = 0;
  for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next) {
    CKaisenButai* other = node->payload;
    if (!other->IsActive() || other->side == side) continue;
    const std::int64_t d = battle_math::SquaredDistance(position, other->position);
    if (nearest == nullptr || d < best) {
      nearest = other;
      best = d;
    }
  }
  return nearest;
}

// A full call advances the simulation by one step; any other call only interpolates the drawn
// position, steps the sub-units and refreshes the status marker.
std::int32_t CKaisenButai::UpdateFrame(bool full) {
  CKaisenButaiManager& manager = GetUnitManager();
  if (full) {
    // Every fourth step the troop count goes into a ring of eight samples. The index then moves
    // on, 7 wrapping to 0, and the loss counter of the new slot is zeroed before losses collect in
    // it.
    if (manager.StepCount() % kUpdateHistoryPeriod == 0) {
      troopHistory[troopHistoryIndex] = troops;
      troopHistoryIndex = static_cast<std::uint8_t>((troopHistoryIndex + 1) % 8);
      inflictedLosses[troopHistoryIndex] = 0;
    }
    // Moves one towards zero per full update, from either side: 3, 2, 1, 0 or -3, -2, -1, 0.
    if (moraleSwing >= 2)
      --moraleSwing;
    else if (moraleSwing <= -2)
      ++moraleSwing;
    else
      moraleSwing = 0;
    if ((flags & (kUnitInMelee | kUnitCollisionOnly)) != 0 || contacts[3].Count() > 0)
      combatHeat = std::min<std::uint16_t>(combatHeat + 1, kUpdateHeatMax);
    else if (combatHeat > 0)
      --combatHeat;
    // Concealment has to go before the test below, so that a unit revealed this step takes the
    // visible branch, where its countdown starts and the reveal is announced.
    if ((flags & kUnitRevealed) != 0) flags &= ~std::uint32_t{kUnitConcealed};
    if (IsOutOfPlay()) {
      flags &= ~std::uint32_t{kUnitConcealed};
    } else if ((flags & kUnitConcealed) == 0) {
      // A visible unit starts its repositioning budget afresh.
      ResetKaisenAiTickRecord(index);
      // Each reveal restarts the delay. With 180 set, the unit is concealed again on the 180th
      // full update after the last reveal; a countdown already at 0 stays there and conceals
      // nothing.
      if ((flags & kUnitRevealed) != 0) {
        concealCountdown = kUpdateConcealDelay;
      } else if (concealCountdown > 0 && --concealCountdown == 0) {
        flags |= kUnitConcealed;
      }
      flags &= ~std::uint32_t{kUnitRevealed};
      // kUnitWasConcealed still holds the state of the previous full update here, so the
      // announcement comes once, on the change from concealed to visible. It must be rewritten
      // only after this test.
      if ((flags & kUnitWasConcealed) != 0 && side == 1 && UpdateLeaderOf(this) != nullptr)
        UpdateAnnounceReveal(*this);
    }
    flags = (flags & kUnitConcealed) != 0 ? flags | kUnitWasConcealed
                                          : flags & ~std::uint32_t{kUnitWasConcealed};
    TickEffects(true);
    ComputeCurrentStats();
    UpdateUnderAttack();
    UpdatePanicAndFormation();
    const CKaisenSubUnit* leader = officerSlots[0];
    // A unit is beaten at or below its rout threshold, or when its slot-0 block has no figures
    // left. An empty slot 0 doesn't count as a defeat, and units out of play aren't defeated
    // again.
    if (!IsOutOfPlay() &&
        (troops <= routThreshold || (leader != nullptr && !leader->HasFigures()))) {
      Defeat(true, true);
      flags |= kUnitDefeatedNow;
    }
    ShowCasualties();
    UpdateStatusCode();
    MoveStep();
  }
  // Runs on every call, after MoveStep on full ones, so frames between two steps glide from the
  // previous position to the current one.
  displayPosition = {manager.Interpolate(previousPosition.x, position.x),
                     manager.Interpolate(previousPosition.y, position.y)};
  StepSubUnits(full);
  if (full) {
    RefreshThinkPeriods();
    if (orderCountdown > 0) --orderCountdown;
  }
  return static_cast<std::int32_t>(UpdateStatusMarker(full));
}

// ---- the unit manager's hooks of the update cycle

void CKaisenButaiManager::UpdateSubUnitStates() {
  // Two passes: every sub-unit of every unit finishes ThinkStep before any TargetStep runs, so
  // targeting doesn't meet a mix of old and new states that depends on list order.
  for (UnitList::Node* node = LiveUnits().Head(); node != nullptr; node = node->next) {
    CKaisenButai& unit = *node->payload;
    const bool outOfPlay = unit.IsOutOfPlay();
    for (CKaisenSubUnit* s = unit.FirstSubUnit(); s != nullptr; s = CKaisenButai::NextSubUnit(s))
      s->ThinkStep(outOfPlay, outOfPlay || unit.panicTime != 0);
  }
  for (UnitList::Node* node = LiveUnits().Head(); node != nullptr; node = node->next)
    for (CKaisenSubUnit* s = node->payload->FirstSubUnit(); s != nullptr;
         s = CKaisenButai::NextSubUnit(s))
      s->TargetStep();
}

void CKaisenButaiManager::RunPeriodicWork() {
  // The value before the increment decides. For c = 4 damage is exchanged and applied, for c = 16
  // the castle fires as well, and for c = 5 nothing happens.
  const std::uint32_t c = periodicCounter++;
  if (c % kUpdateExchangePeriod == 0) {
    for (UnitList::Node* node = LiveUnits().Head(); node != nullptr; node = node->next) {
      // Units out of play stop exchanging damage, but the later loops have no such test: they
      // still apply what is pending and shed figures.
      if (node->payload->IsOutOfPlay()) continue;
      for (CKaisenSubUnit* s = node->payload->FirstSubUnit(); s != nullptr;
           s = CKaisenButai::NextSubUnit(s))
        s->ExchangeDamage();
    }
    if (castleStructures != nullptr) castleStructures->SettlePendingDamage();
  }
  if (c % kUpdateFirePeriod == 0 && castleStructures != nullptr) castleStructures->DefensiveFire();
  if (c % kUpdateExchangePeriod != 0) return;
  // Damage is applied only after all exchanges and the castle's work are done, and figures are
  // shed after all damage is applied. Merging these loops would make the outcome depend on the
  // order of the units.
  for (UnitList::Node* node = LiveUnits().Head(); node != nullptr; node = node->next)
    for (CKaisenSubUnit* s = node->payload->FirstSubUnit(); s != nullptr;
         s = CKaisenButai::NextSubUnit(s))
      s->ApplyPendingDamage();
  for (UnitList::Node* node = LiveUnits().Head(); node != nullptr; node = node->next)
    node->payload->ShedFigures();
}

void CKaisenButaiManager::UpdateUnitContacts() {
  // Clearing is a pass of its own because RebuildContactLists adds to other units' list 3;
  // clearing each unit just before its rebuild would wipe entries written by units ahead of it.
  for (UnitList::Node* node = LiveUnits().Head(); node != nullptr; node = node->next) {
    node->payload->ComputeFootprint();
    node->payload->ClearContactLists();
  }
  for (UnitList::Node* node = LiveUnits().Head(); node != nullptr; node = node->next)
    node->payload->RebuildContactLists();
  for (UnitList::Node* node = LiveUnits().Head(); node != nullptr; node = node->next)
    if (node->payload->EngagedByList().Count() == 0) node->payload->FadeConfusion();
  // Comes last, since the rebuild above walks the sub-units and follows their engaged targets.
  for (UnitList::Node* node = LiveUnits().Head(); node != nullptr; node = node->next)
    node->payload->RemoveDeadSubUnits();
}

void CKaisenButaiManager::UpdateUnitFrames(bool full) {
  // The next node is read after the call, so UpdateFrame must leave the unit's node in the live
  // list. Its return value isn't used here.
  for (UnitList::Node* node = LiveUnits().Head(); node != nullptr; node = node->next)
    node->payload->UpdateFrame(full);
}
