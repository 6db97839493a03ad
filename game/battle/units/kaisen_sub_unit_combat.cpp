// Sub-units: target search on their think ticks, the choice of engaged and approach
// targets, the path-blocking test, the damage exchange of engaged blocks and the officers'
// speech lines.
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/kaisen_sub_unit.h"
#include "game/core/formula.h"
#include "game/save/system_config.h"
#include "game/world/formula_values.h"
#include "game/world/officers/bushou.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <array>

using battle_math::IntVec;

namespace {

// The search radius of the occupancy grid and how many blocks it hands back.
constexpr std::int32_t kCombatSearchRadius = 3072;
// Sizes the result array and is also passed to the grid as its limit, so both uses must keep
// sharing this constant.
constexpr std::int32_t kCombatSearchResults = 8;
// Squared distances (strict): engaging and listing a block, engaging and listing a core,
// and the reach of an approach.
constexpr std::int64_t kCombatEngageBlock = 2304LL * 2304;
// Wider than the engaging limit, so a block can be listed without being engaged: at 2500 the
// square is 6,250,000, above 5,308,416 and below 11,075,584.
constexpr std::int64_t kCombatCandidateBlock = 3328LL * 3328;
// Shorter than the block limit: at a distance of 2000 (4,000,000 squared) a block is engaged,
// while a core is only listed.
constexpr std::int64_t kCombatEngageCore = 1792LL * 1792;
constexpr std::int64_t kCombatCandidateCore = 2816LL * 2816;
constexpr std::int64_t kCombatApproachReach = 4096LL * 4096;
// The comrade search: own-side blocks within 512.
constexpr std::int32_t kCombatComradeRadius = 512;
constexpr std::int32_t kCombatComradeResults = 32;
// The blocks of the first occupied cell on a blocked path.
constexpr std::int32_t kCombatLineResults = 32;
// Slot template flags: blocks that only fight in melee, and those that test their path.
constexpr std::uint16_t kCombatSlotMeleeOnly = 0x80 | 0x100;
constexpr std::uint16_t kCombatSlotPathTest = 0x800;
// Tactic effects: no damage dealt, no losses taken, no friendly cover on the path.
constexpr std::uint32_t kCombatEffectNoDamage = 16;
constexpr std::uint32_t kCombatEffectNoLosses = 11;
constexpr std::uint32_t kCombatEffectIgnoreCover = 30;
// Shown damage is kept in 16 bits.
constexpr std::uint16_t kCombatShownDamageCap = 65535;
// Game settings 8 and 9 go into the damage formulas' option slots.
constexpr std::int32_t kCombatDamageSettings[2] = {8, 9};

// The speech lines of states 0..9.
constexpr std::array<std::int32_t, 10> kCombatSpeechLines = {16732, 16733, 16734, 16664, 16663,
                                                             16735, 16736, 16737, 16738, 16739};
// The two add up to at most 240, which fits the eight-bit countdown that SpeakText clamps at 255.
constexpr std::int32_t kCombatSpeechBaseFrames = 180;
constexpr std::int32_t kCombatSpeechExtraFrames = 60;

// The occupant is the second base of the sub-unit, so the static_cast has to shift the pointer; a
// reinterpret_cast would give a wrong address. It holds only for occupants that really are
// sub-units.
CKaisenSubUnit* CombatBlockOf(KaisenGridOccupant* occupant) {
  return static_cast<CKaisenSubUnit*>(occupant);
}

// The sum is formed in 32 bits and then capped, so 65000 plus 1000 gives 65535 instead of wrapping
// to a small number.
std::uint16_t CombatAddShown(std::uint16_t shown, std::int32_t damage) {
  return static_cast<std::uint16_t>(std::min<std::int32_t>(shown + damage, kCombatShownDamageCap));
}

// The crossing of the segment with the two end sides of the box (those along side B)
// nearest `from` into hit; false when it crosses neither.
bool CombatSegmentCrossesEnds(IntVec from, IntVec to, const KaisenFootprintBox& box, IntVec* hit) {
  // The box is a corner and two edge vectors. The tested ends are the side at the corner and the
  // same side moved by sideA; a segment that crosses only the sides along sideA counts as no
  // crossing.
  const IntVec farCorner{box.corner.x + box.sideA.x, box.corner.y + box.sideA.y};
  const IntVec ends[2][2] = {{box.corner, {box.corner.x + box.sideB.x, box.corner.y + box.sideB.y}},
                             {farCorner, {farCorner.x + box.sideB.x, farCorner.y + box.sideB.y}}};
  bool found = false;
  std::int64_t best = 0;
  for (const auto& end : ends) {
    IntVec at{};
    if (CKaisenButai::SegmentsIntersect(from, to, end[0], end[1], &at) == 0) continue;
    const std::int64_t d = battle_math::SquaredDistance(from, at);
    // best means nothing until the first crossing is found, hence the found test before the
    // comparison.
    if (!found || d < best) {
      found = true;
      best = d;
      *hit = at;
    }
  }
  return found;
}

// The nearest hit on a path and what it hit.
struct CombatPathHit {
  bool found = false;
  // Valid only while found is true; a distance of 0 is a real hit, so it cannot stand for "none".
  std::int64_t distanceSquared = 0;
  CKaisenObject* blocker = nullptr;
  bool isUnit = false;
};

void CombatNoteHit(CombatPathHit& nearest, std::int64_t d, CKaisenObject* blocker, bool isUnit) {
  // On equal distances the earlier hit stays, so the order in which a caller notes its hits
  // decides ties.
  if (nearest.found && d >= nearest.distanceSquared) return;
  nearest = {true, d, blocker, isUnit};
}

// The nearest box 0 of the side's other units that the segment crosses.
void CombatNearestUnitHit(CombatPathHit& nearest, const CKaisenButai& self, std::int32_t side,
                          IntVec from, IntVec to) {
  for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next) {
    CKaisenButai* other = node->payload;
    if (other == &self || !other->IsActive() || other->side != side) continue;
    IntVec hit{};
    if (!CombatSegmentCrossesEnds(from, to, other->boxes[0], &hit)) continue;
    // isUnit tells PathBlockTest to look up the actual block on the line, so this slot pointer is
    // not what gets engaged. For the own-side search only the distance matters.
    CombatNoteHit(nearest, battle_math::SquaredDistance(from, hit), other->officerSlots[0], true);
  }
}

// The battle formula context's subject slots.
void CombatSetUnitSlot(std::int32_t slot, CKaisenButai* unit) {
  // Evaluate receives just a formula id, so its inputs travel through this shared argument array
  // and must be filled before each evaluation. A unit goes in as a reference, with the number set
  // to the none value.
  FormulaArg& arg = GetFormulaArgs()[slot];
  arg.ref.SetBattleUnit(unit);
  arg.value = FORMULA_NO_VALUE;
}

// Empties the third reference and puts the lighting preset in as a plain number, so nothing an
// earlier formula left in these two slots carries over.
void CombatSetCommonSlots() {
  FormulaArg* args = GetFormulaArgs();
  args[kKaisenSlotThird].ref.Release();
  args[kKaisenSlotThird].value = FORMULA_NO_VALUE;
  args[kKaisenSlotLighting].ref.Release();
  args[kKaisenSlotLighting].value = GetUnitManager().lightPreset;
}

std::int32_t CombatFormula(std::int32_t id) {
  // An id past the end of the store yields 0, which the callers treat as no damage.
  FormulaStore& store = GetFormulaStore();
  return id < store.Size() ? store.Evaluate(id) : 0;
}

}  // namespace

std::int32_t CKaisenSubUnit::SearchSide() const {
  if (unit == nullptr) return 1;
  // Sides are 0 and 1, so 1 - side flips them: a unit of side 0 looks for side 1, and for side 0
  // once turned.
  return (unit->flags & kUnitTurned) != 0 ? unit->side : 1 - unit->side;
}

std::uint32_t CKaisenSubUnit::CandidateCount() const {
  // The list is kept in the figure pools under the block's id, not in the block itself.
  return GetFigurePools().Candidates().Count(id);
}

// Refreshes what the block knows about its surroundings but chooses no target; TargetStep does
// that from nearestEnemy, the candidate list and thinkPhase left here.
void CKaisenSubUnit::ThinkStep(bool outOfPlay, bool restricted) {
  if (!IsActive()) return;
  // A period of 0 counts as 1, which avoids a modulo by zero and makes each call a think tick.
  const std::uint8_t period = std::max<std::uint8_t>(thinkPeriod, 1);
  // With period 4 the phase runs 1, 2, 3, 0, so every fourth call thinks. Between those calls the
  // earlier results stay in place.
  thinkPhase = static_cast<std::uint8_t>((thinkPhase + 1) % period);
  if (thinkPhase != 0) return;
  GetFigurePools().Candidates().Clear(id);
  nearestEnemy = nullptr;
  comradeBlock = nullptr;
  const bool noSearch = (flags & kSubUnitAway) != 0 || outOfPlay;
  const bool meleeOnly =
      restricted || (SlotFlags() & kCombatSlotMeleeOnly) != 0 || officer != nullptr;
  // Both bits are rebuilt from scratch, and this must come before FindNearestEnemy, which reads
  // them to decide whether to search and whether to list candidates.
  flags = static_cast<std::uint16_t>((flags & ~(kSubUnitNoSearch | kSubUnitMeleeOnly)) |
                                     (noSearch ? kSubUnitNoSearch : 0) |
                                     (meleeOnly ? kSubUnitMeleeOnly : 0));
  FindNearestEnemy();
  FindComradeBlock();
}

void CKaisenSubUnit::FindNearestEnemy() {
  // ThinkStep has already emptied the list and nearestEnemy, so returning here leaves the block
  // with no enemy at all.
  if ((flags & kSubUnitNoSearch) != 0) return;
  const bool listing = (flags & kSubUnitMeleeOnly) == 0;
  CKaisenFigurePools::CandidatePool& candidates = GetFigurePools().Candidates();
  // Does two independent jobs for one object: keeps the nearest within engaging range and lists it
  // within listing range. A full list does not stop the search for the nearest.
  const auto note = [&](CKaisenObject* object, std::int64_t d, std::int64_t engage,
                        std::int64_t list, std::int64_t& best) {
    if (d < engage && (nearestEnemy == nullptr || d < best)) {
      nearestEnemy = object;
      best = d;
    }
    // Entries are taken in the order found, so a full list holds the first eight, not the eight
    // closest. Melee-only blocks list nothing.
    if (d < list && listing && candidates.Count(id) < kMaxCandidates)
      candidates.Append(id, {object, 0, d});
  };
  const std::int32_t side = SearchSide();
  std::int64_t best = 0;
  KaisenGridOccupant* found[kCombatSearchResults];
  const std::int32_t count = GetOccupancyGrid().SubUnitsAround(
      found, 0, position, kCombatSearchRadius, side, unit, kCombatSearchResults);
  for (std::int32_t i = 0; i < count; ++i) {
    CKaisenSubUnit* other = CombatBlockOf(found[i]);
    note(other, battle_math::SquaredDistance(position, other->position), kCombatEngageBlock,
         kCombatCandidateBlock, best);
  }
  const IKaisenCastleStructures* cores = GetUnitManager().castleStructures;
  if (cores == nullptr) return;
  for (std::int32_t i = 0; i < cores->CoreCount(); ++i) {
    CKaisenObject* core = cores->CoreAt(i);
    if (core == nullptr || cores->CoreStrength(core) <= 0 || cores->CoreSide(core) != side)
      continue;
    // Cores share best and the list with the blocks. A closer core can replace a block as the
    // nearest, but it is listed only if the blocks left room among the eight entries.
    note(core, battle_math::SquaredDistance(position, *core->GetPosition()), kCombatEngageCore,
         kCombatCandidateCore, best);
  }
}

void CKaisenSubUnit::FindComradeBlock() {
  if (unit == nullptr) return;
  KaisenGridOccupant* found[kCombatComradeResults];
  const std::int32_t count = GetOccupancyGrid().SubUnitsAround(
      found, 0, position, kCombatComradeRadius, unit->side, nullptr, kCombatComradeResults);
  std::int64_t best = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    CKaisenSubUnit* other = CombatBlockOf(found[i]);
    // Blocks in collision contact are passed over, as are those below with neither an engaged nor
    // an approach target, so the comrade is a nearby block that already has something to fight.
    if ((other->flags & kSubUnitCollision) != 0) continue;
    if (other->engagedTarget == nullptr && other->approachTarget == nullptr) continue;
    const std::int64_t d = battle_math::SquaredDistance(position, other->position);
    if (comradeBlock == nullptr || d < best) {
      comradeBlock = other;
      best = d;
    }
  }
}

// Runs after ThinkStep and turns its findings into one choice, in falling order: engage the
// nearest enemy, approach a candidate, or test the path for a blocker.
void CKaisenSubUnit::TargetStep() {
  if (!IsActive()) return;
  const auto clearCollision = [this] {
    flags = static_cast<std::uint16_t>(flags & ~kSubUnitCollision);
  };
  // Checked on each call, not just on think ticks, so a block barred from searching holds no
  // targets.
  if ((flags & kSubUnitNoSearch) != 0) {
    engagedTarget = approachTarget = approachTarget2 = nullptr;
    clearCollision();
    return;
  }
  // Also runs between think ticks, because a target may go inactive at any update and
  // ExchangeDamage would otherwise still use it.
  for (CKaisenObject** target : {&engagedTarget, &approachTarget, &approachTarget2})
    if (*target != nullptr && !(*target)->IsActive()) *target = nullptr;
  if (engagedTarget == nullptr) clearCollision();
  if (thinkPhase != 0) return;
  // On a think tick the whole choice is made anew; a collision contact lasts only if PathBlockTest
  // finds it again.
  clearCollision();
  approachTarget = approachTarget2 = nullptr;
  engagedTarget = nearestEnemy;
  if (engagedTarget != nullptr) {
    // Engaging reveals both sides: the target's unit when the target is a block, and this block's
    // own unit in either case.
    if (engagedTarget->GetKind() == KaisenObjectKind::kSubUnit)
      static_cast<CKaisenSubUnit*>(engagedTarget)->unit->flags |= kUnitRevealed;
    unit->flags |= kUnitRevealed;
    return;
  }
  if ((flags & kSubUnitMeleeOnly) == 0 && ChooseApproachTarget()) return;
  // Having candidates but none fit to approach, for example because their units are concealed,
  // also rules out the path test. Melee-only blocks list none and so go straight to it.
  if (CandidateCount() > 0) return;
  PathBlockTest();
}

bool CKaisenSubUnit::ChooseApproachTarget() {
  // The key orders by how busy the candidate is, then by distance / 16.
  constexpr int kPriorityShift = 60;
  bool chosen = false;
  std::uint64_t bestKey = 0;
  const CKaisenFigurePools::CandidatePool& candidates = GetFigurePools().Candidates();
  for (auto* node = candidates.Head(id); node != nullptr; node = node->next) {
    const KaisenCandidate& c = node->payload;
    if (c.distanceSquared > kCombatApproachReach) continue;
    std::uint64_t priority = 0;
    if (c.object->GetKind() == KaisenObjectKind::kSubUnit) {
      const CKaisenSubUnit& block = *static_cast<const CKaisenSubUnit*>(c.object);
      // Concealed blocks stay in the list but cannot be approached.
      if (block.unit != nullptr && (block.unit->flags & kUnitConcealed) != 0) continue;
      // Blocks already fighting rank last, those approaching someone come next, and idle blocks
      // come first. A core keeps priority 0.
      priority = block.engagedTarget != nullptr ? 2 : block.approachTarget != nullptr ? 1 : 0;
    }
    // The priority sits in bits far above any distance within reach (16,777,216 / 16 = 1,048,576).
    // An idle block at 3000 has key 562,500 and beats an engaged one at 2400, whose 360,000 is
    // added to 2 << 60.
    const std::uint64_t key =
        (priority << kPriorityShift) + static_cast<std::uint64_t>(c.distanceSquared / 16);
    if (!chosen || key < bestKey) {
      chosen = true;
      bestKey = key;
      approachTarget = c.object;
    }
  }
  return chosen;
}

void CKaisenSubUnit::PathBlockTest() {
  if (kind == kGuardBlockKind || (SlotFlags() & kCombatSlotPathTest) == 0) return;
  // Both ends are the block's position plus vectors of its unit, so blocks of one unit test
  // parallel lines, each from its own place.
  const IntVec from{position.x + unit->boxes[0].sideA.x, position.y + unit->boxes[0].sideA.y};
  const IntVec to{position.x + unit->reachVector.x, position.y + unit->reachVector.y};
  const std::int32_t side = SearchSide();
  CombatPathHit enemy;
  if (const IKaisenCastleStructures* cores = GetUnitManager().castleStructures) {
    for (std::int32_t i = 0; i < cores->CoreCount(); ++i) {
      CKaisenObject* core = cores->CoreAt(i);
      IntVec hit{};
      if (core == nullptr || cores->CoreSide(core) != side || cores->CoreStrength(core) <= 0 ||
          !cores->SegmentHits(core, from, to, &hit))
        continue;
      // Cores are noted before units, so a core wins a tie in distance.
      CombatNoteHit(enemy, battle_math::SquaredDistance(from, hit), core, false);
    }
  }
  CombatNearestUnitHit(enemy, *unit, side, from, to);
  if (!enemy.found) return;
  // A turned unit searches its own side, so the cover search would find the very units just hit
  // and cancel them; it is therefore skipped.
  if ((unit->flags & kUnitTurned) == 0 && !unit->IsEffectActive(kCombatEffectIgnoreCover)) {
    CombatPathHit own;
    CombatNearestUnitHit(own, *unit, unit->side, from, to);
    // A friendly unit at the same distance as the enemy already counts as cover.
    if (own.found && own.distanceSquared <= enemy.distanceSquared) return;
  }
  CKaisenObject* blocker = enemy.blocker;
  if (enemy.isUnit) {
    KaisenGridOccupant* found[kCombatLineResults];
    const std::int32_t count =
        GetOccupancyGrid().SubUnitsOnLine(found, 0, from, to, side, true, unit, kCombatLineResults);
    // The line can cross a unit's box without meeting any of its blocks; then there is nothing to
    // engage.
    if (count == 0) return;
    CKaisenSubUnit* block = CombatBlockOf(found[0]);
    block->unit->flags |= kUnitRevealed;
    blocker = block;
  }
  // Only a standing block makes contact. The enemy unit found above has been revealed by then even
  // if this block is moving.
  if (blocker == nullptr || !IsStationary()) return;
  engagedTarget = blocker;
  // This flag makes ExchangeDamage use the collision formulas and skip the return damage.
  flags |= kSubUnitCollision;
  if (blocker->GetKind() == KaisenObjectKind::kSubUnit)
    static_cast<CKaisenSubUnit*>(blocker)->unit->flags |= kUnitRevealed;
}

// Damage between blocks is only gathered as pending here; troops fall in ApplyPendingDamage. The
// order in which blocks exchange therefore does not weaken those that come later.
void CKaisenSubUnit::ExchangeDamage() {
  if (engagedTarget == nullptr || unit == nullptr) return;
  const bool collision = (flags & kSubUnitCollision) != 0;
  if (engagedTarget->GetKind() == KaisenObjectKind::kSubUnit) {
    CKaisenSubUnit& target = *static_cast<CKaisenSubUnit*>(engagedTarget);
    if (target.unit == nullptr || target.unit->troops <= 0) return;
    const std::int32_t dealt = KaisenUnitDamage(*unit, *target.unit, collision);
    target.pendingDamage = static_cast<std::uint16_t>(target.pendingDamage + dealt);
    target.shownDamage = CombatAddShown(target.shownDamage, dealt);
    // AddLoss is given the damage this unit dealt, not what it suffered; the target's unit
    // likewise gets its own below.
    unit->AddLoss(dealt);
    // Collision contact is one-way: the target deals nothing back in this call.
    if (collision) return;
    // The return damage always uses the melee formula and does not depend on whom the target has
    // engaged. When two blocks engage each other, a call on each makes two exchanges.
    const std::int32_t taken = KaisenUnitDamage(*target.unit, *unit, false);
    pendingDamage = static_cast<std::uint16_t>(pendingDamage + taken);
    shownDamage = CombatAddShown(shownDamage, taken);
    target.unit->AddLoss(taken);
    return;
  }
  IKaisenCastleStructures* cores = GetUnitManager().castleStructures;
  if (engagedTarget->GetKind() != KaisenObjectKind::kCastleCore || cores == nullptr ||
      cores->CoreStrength(engagedTarget) <= 0)
    return;
  const std::int32_t dealt = KaisenCoreDamage(this, collision);
  // A core takes damage but deals none back here.
  cores->AddDamage(engagedTarget, dealt);
  unit->AddLoss(dealt);
}

void CKaisenSubUnit::ApplyPendingDamage() {
  // Only pendingDamage enters the report; pendingDamage2 costs troops without being reported. With
  // 300 and 200 pending, 500 troops are lost and 300 are added to the report.
  lossesToReport = static_cast<std::uint16_t>(lossesToReport + pendingDamage);
  std::int32_t damage = std::int32_t{pendingDamage} + pendingDamage2;
  if (unit != nullptr && unit->IsEffectActive(kCombatEffectNoLosses)) {
    damage = 0;
    // The effect also wipes losses gathered for the report on earlier calls, not just this one.
    lossesToReport = 0;
  }
  // Cleared before the early return, so damage cancelled by the effect does not come back on the
  // next call.
  pendingDamage = pendingDamage2 = 0;
  if (damage <= 0 || unit == nullptr) return;
  // Both counts drop by the full damage and stop at 0: 400 troops with 500 damage leave 0.
  unit->troops = std::max(unit->troops - damage, 0);
  unit->reserveTroops = std::max(unit->reserveTroops - damage, 0);
}

std::int32_t KaisenUnitDamage(CKaisenButai& attacker, CKaisenButai& defender, bool collision) {
  if (attacker.IsEffectActive(kCombatEffectNoDamage)) return 0;
  CombatSetUnitSlot(kKaisenSlotSubject, &attacker);
  CombatSetUnitSlot(kKaisenSlotSecond, &defender);
  CombatSetCommonSlots();
  const CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  // The two setting slots are addressed by offset, so they must stay adjacent and in the same
  // order as kCombatDamageSettings.
  for (std::int32_t i = 0; i < 2; ++i) {
    FormulaArg& arg = GetFormulaArgs()[kKaisenSlotSetting8 + i];
    arg.ref.Release();
    arg.value = options.GetSetting2(kCombatDamageSettings[i]);
  }
  return CombatFormula(collision ? kFormulaUnitCollision : kFormulaUnitMelee);
}

std::int32_t KaisenCoreDamage(CKaisenSubUnit* block, bool collision) {
  if (block == nullptr || block->unit == nullptr ||
      block->unit->IsEffectActive(kCombatEffectNoDamage))
    return 0;
  CombatSetUnitSlot(kKaisenSlotSubject, block->unit);
  CombatSetCommonSlots();
  return CombatFormula(collision ? kFormulaCoreCollision : kFormulaCoreMelee);
}

// ---- speech

void CKaisenSubUnit::Speak(std::int32_t messageId, std::int32_t duration, const CBushou* subject) {
  if (officer == nullptr) return;
  const MsgArg args[2] = {MsgArg::Of(officer), MsgArg::Of(subject)};
  // The argument count leaves out the second entry when there is no subject.
  SpeakText(GetSimPresentation().GetMsg(messageId, args, subject != nullptr ? 2 : 1), duration);
}

void CKaisenSubUnit::SpeakText(const char* text, std::int32_t duration) {
  if (officer == nullptr) return;
  if ((flags & kSubUnitLeaderMark) != 0 || GetUnitManager().speechViewFlag)
    GetSimBattleView().ShowSpeechBalloon(text, officer, nullptr);
  // The countdown starts even when no balloon is shown, so the block takes no new offer in that
  // time. A duration of 300 is cut to 255.
  speechCountdown = static_cast<std::uint8_t>(std::clamp(duration, 0, 255));
  // The silent state 11 lies past the ten lines, so UpdateSpeech says nothing until OfferSpeech
  // sets a lower state.
  speechState = kSilentSpeech;
}

void CKaisenSubUnit::UpdateSpeech() {
  if (speechCountdown > 0) --speechCountdown;
  // The range test also guards the index into the line table.
  if (speechCountdown != 0 || speechState >= kCombatSpeechLines.size()) return;
  Speak(kCombatSpeechLines[speechState],
        kCombatSpeechBaseFrames + RandomInt(kCombatSpeechExtraFrames), nullptr);
}

// Lower numbers win: after offers of 5, 2 and 4 the block keeps 2 until UpdateSpeech speaks it.
void CKaisenSubUnit::OfferSpeech(std::uint8_t state) {
  if (speechCountdown == 0 && state < speechState) speechState = state;
}
