// The unit's timed effects (the 32 kinds its officers' tactics put on units), the current
// stats they give, the use of a tactic and the confusion that ends in panic.
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_unit_bucket.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/tactic_conditions.h"
#include "game/battle/units/trait_tactics.h"
#include "game/battle/units/unit_queries.h"
#include "game/core/param_table.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "game/world/tactics/senpou.h"
#include "game/world/tactics/senpou_kouka.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <array>

namespace {

// Effect kinds the unit layer reads by number.
enum EfEffectKind : std::uint32_t {
  kEfEffectSpeedUp = 0,
  kEfEffectSpeedDown = 1,
  kEfEffectAttackUp = 2,
  kEfEffectAttackDown = 3,
  kEfEffectDefenceUp = 4,
  kEfEffectDefenceDown = 5,
  kEfEffectMobilityUp = 6,
  kEfEffectMobilityDown = 7,
  kEfEffectFixedTarget = 8,
  kEfEffectForcedTarget = 10,
  kEfEffectStop = 12,
  kEfEffectAttackUser = 13,
  kEfEffectHeadingLock1 = 14,
  kEfEffectHeadingLock2 = 15,
  kEfEffectConfuses1 = 19,
  kEfEffectConfuses2 = 20,
  kEfEffectMeleeConfusion = 21,
  kEfEffectContactConfusion = 22,
  kEfEffectCleanseLosses = 23,
  kEfEffectDispelGains = 24,
  kEfEffectAreaUp = 25,
  kEfEffectEndPanic = 26,
  kEfEffectTurned = 27,
  kEfEffectSeesInDark = 28,
};

// The order in which a tick visits the kinds: the instant kinds first, so that a cleansing
// or a stop lands before the sums of the same tick.
constexpr std::array<std::uint32_t, kEffectKinds> kEfEffectTickOrder = {
    23, 24, 26, 12, 10, 13, 27, 8,  0,  1,  2,  3,  4,  5,  6,  7,
    9,  11, 14, 15, 16, 19, 20, 21, 22, 25, 28, 29, 30, 17, 18, 31,
};

// Stored in an entry's elapsed field until TickEffects first meets it. The tick replaces it with 0
// and calls StartEffect, which is how the start of an effect runs once per entry. SumEffects would
// otherwise add 65,535 to the elapsed sum, so a new entry needs a tick before its totals are read.
constexpr std::uint16_t kEfNotStarted = 0xFFFF;
constexpr std::uint8_t kEfEffectClassGain = 0;
// Compared with the effect record's effectValue. A kind without a record reads as 0xFF in
// EfEffectClassOf and matches neither class, so neither the cleansing nor the dispelling kind
// removes it.
constexpr std::uint8_t kEfEffectClassLoss = 2;
constexpr std::int32_t kEfTactic68 = 68;
constexpr std::int32_t kEfTactic69 = 69;
// The speech state a block is offered when it uses tactic 68 or 69.
constexpr std::uint8_t kEfSpeechTactic68 = 2;
constexpr std::uint8_t kEfSpeechTactic69 = 1;
constexpr std::int32_t kEfMarkerOwnSide = 106;
constexpr std::int32_t kEfMarkerOtherSide = 108;
constexpr std::int32_t kEfPanicCue = 145;
constexpr std::int32_t kEfPanicMessage = 16718;
constexpr std::int32_t kEfPanicMiniMapMarker = 6;
// ConfusionAmount gives 20 to 50 at a time, so a unit starting from zero needs 15 of the weakest
// additions or 6 of the strongest to reach this.
constexpr std::int16_t kEfPanicConfusion = 300;
constexpr std::uint32_t kEfConfusionPeriod = 5;
// The battle sound cue of each tactic type 0..5.
constexpr std::array<std::int32_t, 6> kEfTacticTypeCues = {141, 142, 143, 141, 141, 141};

// Returns a reference so that UseTactic can charge the gauge in place. Any side other than 0 maps
// to the second record.
std::int32_t& EfSideGauge(std::int32_t side) {
  return GetUnitManager().sideRecord[static_cast<std::size_t>(side != 0 ? 1 : 0)].gauge;
}

// 100 plus the largest level of the raising kind, less that of the lowering kind.
std::int32_t EfEffectPercent(const CKaisenButai& unit, std::uint32_t up, std::uint32_t down) {
  // With a raising level of 20 and a lowering level of 35 the result is 100 + 20 - 35 = 85. The
  // activity tests are needed because EffectLevel gives -1 for an inactive kind, which would shift
  // the sum by one.
  std::int32_t pct = 100;
  if (unit.IsEffectActive(up)) pct += unit.EffectLevel(up);
  // A lowering kind of kEffectKinds means that there is none, as the area percentage uses it. The
  // range test must come first, before that number reaches IsEffectActive.
  if (down < kEffectKinds && unit.IsEffectActive(down)) pct -= unit.EffectLevel(down);
  return std::max(pct, 0);
}

// The product is formed in 64 bits so a large base cannot overflow, and the division drops the
// fraction: 85 percent of 333 gives 283.
std::int32_t EfPercentOf(std::int32_t pct, std::int32_t base) {
  return static_cast<std::int32_t>(std::int64_t{pct} * base / 100);
}

std::uint8_t EfEffectClassOf(std::uint32_t kind) {
  const CSenpouKouka* effect = GetSenpouKouka(static_cast<std::int32_t>(kind));
  return effect != nullptr ? effect->effectValue : 0xFF;
}

// An entry's duration in full updates: 10,000 of the record's units last 3,000.
std::uint16_t EfEntryDuration(const CSenpou::Effect& entry) {
  // A value1 of 250 becomes 750,000, then 7,500, then 75 updates. A negative value becomes 0, and
  // such an entry starts and leaves in the same tick.
  return static_cast<std::uint16_t>(std::max(entry.value1 * 3000 / 100 / 100, 0));
}

std::int32_t EfOtherSide(std::int32_t side) { return side == 0 ? 1 : 0; }

// The tests of the special tactics 68 and 69 for the unit.
std::int32_t EfCanUseSpecialTactic(const CKaisenButai& unit, std::int32_t id,
                                   std::int32_t* reason) {
  // The tests run in a fixed order and the first that fails supplies the reason, so a short gauge
  // hides all later causes. The order therefore decides what the caller is told.
  std::int32_t why = CKaisenButai::kTacticUsable;
  std::int32_t result = 0;
  const bool is68 = id == kEfTactic68;
  const CKaisenButaiManager& manager = GetUnitManager();
  const CSenpou* tactic = GetSenpou(id);
  const std::int32_t cost =
      is68 ? CKaisenButai::SpecialTacticCost68() : CKaisenButai::SpecialTacticCost69();
  // The gauge must be strictly above the cost: a cost of 300 is refused at a gauge of 300 and
  // passes at 301. The test is made here because CanUseTactic checks the cost only for the slot's
  // own first tactic.
  if (cost >= EfSideGauge(unit.side)) {
    why = CKaisenButai::kTacticGaugeShort;
  } else if (is68 && manager.lightPreset == 3) {
    why = CKaisenButai::kTacticLightPreset3;
  } else if (!is68 && manager.lightPreset == 2 && !unit.IsEffectActive(kEfEffectSeesInDark)) {
    why = CKaisenButai::kTacticLightPreset2;
  } else if ((unit.flags & kUnitInWater) != 0) {
    why = CKaisenButai::kTacticInWater;
  } else if (tactic != nullptr && unit.panicTime == 0 &&
             (unit.flags & (is68 ? kUnitFlagA : kUnitFlagB)) != 0 &&
             unit.specialCountdowns[is68 ? 0 : 1] <= 0 &&
             !unit.IsEffectActive(kEfEffectFixedTarget)) {
    // CanUseTactic writes its own refusal into why, or leaves it at usable and returns 1.
    result = unit.CanUseTactic(unit.GetLeaderSlot(), tactic, &why);
  } else {
    why = CKaisenButai::kTacticUnavailable;
  }
  if (reason != nullptr) *reason = why;
  return why != CKaisenButai::kTacticUsable ? 0 : result;
}

// The target fell into panic: shown when it has a leader and was not panicking yet, and
// its panic time set at once.
void EfThrowIntoPanic(CKaisenButai& target) {
  CKaisenButaiManager& manager = GetUnitManager();
  const std::int32_t leaderSlot = target.GetLeaderSlot();
  const CBushou* leader = GetSlotBushou(target, leaderSlot);
  // Only the display depends on this test. A target that has no leader or is already panicking
  // still gets the command posted below.
  if (leader != nullptr && target.panicTime == 0) {
    ISimBattleView& view = GetSimBattleView();
    view.StartEffectCue(kEfPanicCue);
    const CKaisenFigure* lead = target.SlotLeadFigure(leaderSlot);
    const Vector4 ground = manager.TerrainPoint(target.position);
    // The alert is placed at the leader's lead figure, or on the terrain under the unit's position
    // when the block has no such figure.
    const WorldPoint at =
        lead != nullptr ? lead->world : WorldPoint{ground.x, ground.y, ground.z, 1.0f};
    view.RaisePanicAlert(at, leader->GetIndex());
    view.SetMiniMapMarker(at, kEfPanicMiniMapMarker + target.colourClass);
    const CBushou* lord = leader->GetDaimyou();
    // The message takes two officers, so a leader without a lord of his own is shown with the
    // commanding lord of the target's side.
    if (lord == nullptr) lord = manager.sideRecord[target.side != 0 ? 1 : 0].commanderLord;
    const MsgArg args[] = {MsgArg::Of(leader), MsgArg::Of(lord)};
    const char* text = GetSimPresentation().GetMsg(kEfPanicMessage, args, 2);
    view.ShowPanicMessage(target.officerSlots[leaderSlot]->id, text != nullptr ? text : "",
                          leader->GetIndex());
  }
  GetKaisenCommandQueue().PostSetPanic(target, CKaisenButai::PanicDuration(), true);
}

}  // namespace

// Returns false for a kind out of range or when the list yields no node. ApplyTactic relies on the
// range test, since its own filter lets an id equal to kEffectKinds through.
bool CKaisenButai::AddEffect(const KaisenEffectEntry& node) {
  if (node.kind >= kEffectKinds) return false;
  return effects.Append(node.kind, node) != nullptr;
}

// Keeps the sums behind EffectRemainingRatio from jumping when one of several entries of a kind
// ends. While the list has entries the total never shrinks, and the duration that has left it is
// counted as elapsed.
void CKaisenButai::SumEffects() {
  for (std::uint32_t kind = 0; kind < kEffectKinds; ++kind) {
    const std::int32_t carried = effects.IsEmpty(kind) ? 0 : effectTotal[kind];
    std::int32_t total = 0;
    std::int32_t elapsed = 0;
    for (const EffectList::Node* n = effects.Head(kind); n != nullptr; n = n->next) {
      total += n->payload.duration;
      elapsed += n->payload.elapsed;
    }
    // Take entries of 100 and 60 updates started together. After 60 updates the shorter is gone,
    // leaving total 100 and elapsed 60 against a carried 160. The result is 60 + 60 = 120 of 160,
    // which continues from 118 of 160 one update before. An empty list carries 0, so both sums
    // return to zero.
    effectElapsed[kind] = elapsed + std::max(carried - total, 0);
    effectTotal[kind] = std::max(carried, total);
  }
}

// With advance false, new entries are started and finished ones dropped, but nothing ages.
// ApplyTactic calls it that way so a tactic takes hold at once without costing other effects an
// update.
void CKaisenButai::TickEffects(bool advance) {
  for (std::uint32_t kind : kEfEffectTickOrder) {
    EffectList::Node* node = effects.Head(kind);
    while (node != nullptr) {
      KaisenEffectEntry& e = node->payload;
      if (e.elapsed == kEfNotStarted) {
        e.elapsed = 0;
        StartEffect(e);
      }
      // An entry started just above is aged in the same call when advance is true, so a duration
      // of 1 lasts for that single update.
      if (advance) ++e.elapsed;
      // StartEffect may have set the duration to 0, so the test must follow it: 0 < 0 fails and an
      // instant kind leaves in the pass that started it, even without advance.
      if (e.elapsed < e.duration) {
        node = node->next;
        continue;
      }
      node = effects.Remove(kind, node);
      // The flag is shared by all entries of this kind, so it falls only when the last of them has
      // gone.
      if (kind == kEfEffectTurned && effects.IsEmpty(kind)) flags &= ~kUnitTurned;
    }
  }
  // Summed after the whole walk, because starting a cleansing or dispelling entry can empty the
  // lists of other kinds.
  SumEffects();
  if (!advance) return;
  for (std::int32_t& hold : tacticHolds) hold = std::max(hold - 1, 0);
  for (std::int32_t& countdown : specialCountdowns) countdown = std::max(countdown - 1, 0);
}

// Takes the entry by reference because the instant kinds set its duration to 0 here, which makes
// TickEffects remove it right after the call. The other kinds keep their duration, and those
// without a case have no starting action.
void CKaisenButai::StartEffect(KaisenEffectEntry& node) {
  CKaisenButaiManager& manager = GetUnitManager();
  switch (node.kind) {
    case kEfEffectForcedTarget: {
      // A turned unit looks for its forced target on its own side. The unit it is already heading
      // for is excluded, so the search yields a different one, and when there is none the present
      // waypoints stay.
      const std::int32_t searched = (flags & kUnitTurned) != 0 ? side : EfOtherSide(side);
      const CKaisenButai* exclude =
          waypoints.Head() != nullptr ? waypoints.Head()->payload.targetUnit : nullptr;
      CKaisenButai* found = NearestUnit(*this, searched, exclude, true, manager.LiveUnits());
      if (found == nullptr) break;
      ClearWaypoints();
      // Where the last tick left its display (the frames between ticks move it on screen only).
      if ((found->flags & kUnitConcealed) != 0)
        AddWaypointPoint(found->previousPosition);
      else
        AddWaypointUnit(found);
      break;
    }
    case kEfEffectStop:
      node.duration = 0;
      ClearWaypoints();
      break;
    case kEfEffectAttackUser: {
      node.duration = 0;
      if (IsEffectActive(kEfEffectTurned)) break;
      CKaisenButai* user = manager.GetUnit(node.sourceUnit);
      // The source is kept as a unit index, not a pointer, so the user is looked up again and may
      // be missing, inactive or out of play. The waypoints are cleared only after this test, so a
      // failed lookup leaves the route as it was.
      if (user == nullptr || !user->IsActive() || user->IsOutOfPlay()) break;
      ClearWaypoints();
      AddWaypointUnit(user);
      GetKaisenCommandQueue().PostSetHoldMode(*this, 1, true);
      break;
    }
    case kEfEffectCleanseLosses:
    case kEfEffectDispelGains: {
      node.duration = 0;
      const std::uint8_t wanted =
          node.kind == kEfEffectCleanseLosses ? kEfEffectClassLoss : kEfEffectClassGain;
      // The node's own kind stays: it is being walked and goes at once anyway.
      std::array<std::uint32_t, kEffectKinds> kinds{};
      std::int32_t count = 0;
      for (std::uint32_t k = 0; k < kEffectKinds; ++k)
        if (k != node.kind && IsEffectActive(k) && EfEffectClassOf(k) == wanted)
          kinds[static_cast<std::size_t>(count++)] = k;
      // The level is the number of kinds to remove, and a removed kind loses all its entries. With
      // level 2 and kinds 1, 3 and 5, a first pick of index 1 removes kind 3, and the second draw
      // is between 1 and 5.
      for (std::int32_t i = 0; i < node.level && count > 0; ++i) {
        const std::int32_t pick = RandomKeyed(count, 1, node.sourceUnit, index, 0, 0);
        const std::uint32_t removed = kinds[static_cast<std::size_t>(pick)];
        effects.Clear(removed);
        // Clear bypasses the removal step in TickEffects that normally drops this flag, so without
        // this line the unit would stay turned with no entry left to end it.
        if (removed == kEfEffectTurned) flags &= ~kUnitTurned;
        // Closes the gap so the first count entries stay the valid candidates and the next draw
        // cannot land on a removed kind.
        std::copy(kinds.begin() + pick + 1, kinds.begin() + count, kinds.begin() + pick);
        --count;
      }
      break;
    }
    case kEfEffectEndPanic:
      node.duration = 0;
      // Ends the panic directly rather than through the command queue. The confusion gathered so
      // far is left as it is.
      panicTime = 0;
      break;
    case kEfEffectTurned: {
      if (CKaisenButai* found = NearestUnit(*this, side, nullptr, false, manager.LiveUnits())) {
        ClearWaypoints();
        AddWaypointUnit(found);
        GetKaisenCommandQueue().PostSetHoldMode(*this, 0, true);
      }
      // Set even when no unit was found to march at, because other steps read the flag: a forced
      // target, for one, is then sought on the unit's own side.
      flags |= kUnitTurned;
      break;
    }
    default:
      break;
  }
}

// Entries of one kind do not add up: levels 10 and 25 give 25. The -1 for an inactive kind differs
// from an active kind of level 0, and callers that do arithmetic with the result must allow for
// it.
std::int32_t CKaisenButai::EffectLevel(std::uint32_t kind) const {
  if (!IsEffectActive(kind)) return -1;
  std::int32_t level = 0;
  for (const EffectList::Node* n = effects.Head(kind); n != nullptr; n = n->next)
    level = std::max<std::int32_t>(level, n->payload.level);
  return level;
}

// 120 elapsed of a total of 160 gives 0.25. The test for a total of zero or less also prevents the
// division by zero.
float CKaisenButai::EffectRemainingRatio(std::uint32_t kind) const {
  if (kind >= kEffectKinds || effectTotal[kind] <= 0) return 0.0f;
  return 1.0f - static_cast<float>(effectElapsed[kind]) / static_cast<float>(effectTotal[kind]);
}

// Each value is worked out afresh from its base, so repeated calls do not compound. It must run
// after the effects change: a combat base of 400 with levels 30 up and 10 down gives 120 percent,
// an attack of 480.
void CKaisenButai::ComputeCurrentStats() {
  attack = EfPercentOf(EfEffectPercent(*this, kEfEffectAttackUp, kEfEffectAttackDown), combatBase);
  // The defence rises and falls from the combat base too.
  defence =
      EfPercentOf(EfEffectPercent(*this, kEfEffectDefenceUp, kEfEffectDefenceDown), combatBase);
  mobility =
      EfPercentOf(EfEffectPercent(*this, kEfEffectMobilityUp, kEfEffectMobilityDown), mobilityBase);
  speedPercent =
      EfPercentOf(EfEffectPercent(*this, kEfEffectSpeedUp, kEfEffectSpeedDown), speedBase);
  areaPercent = EfPercentOf(EfEffectPercent(*this, kEfEffectAreaUp, kEffectKinds), areaBase);
}

// A null tactic stands for the slot's own first tactic. The cost and hold tests apply only to that
// one, so a caller passing another tactic must check the gauge itself, as EfCanUseSpecialTactic
// does.
std::int32_t CKaisenButai::CanUseTactic(std::int32_t slot, const CSenpou* tactic,
                                        std::int32_t* reason) const {
  auto refuse = [reason](std::int32_t why) {
    if (reason != nullptr) *reason = why;
    return 0;
  };
  // Written before any test so the caller's variable is set on the successful path too.
  if (reason != nullptr) *reason = kTacticUsable;
  if (slot < 0 || slot >= officerCount || !IsActive() || (flags & kUnitOffField) != 0 ||
      IsOutOfPlay())
    return refuse(kTacticUnavailable);
  const CSenpou* own = GetSlotFirstTactic(*this, slot);
  if (tactic == nullptr || tactic == own) {
    const std::int32_t cost = own != nullptr ? own->GetCost() : 0;
    if (cost >= EfSideGauge(side)) return refuse(kTacticGaugeShort);
    if (tacticHolds[slot] > 0) return refuse(kTacticUnavailable);
  }
  const CSenpou* used = tactic != nullptr ? tactic : own;
  const CKaisenSubUnit* block = officerSlots[slot];
  if (used == nullptr || block == nullptr || !block->HasFigures() || !block->IsActive())
    return refuse(kTacticUnavailable);
  if (CheckTacticCondition(GetUnitManager(), *this, *used, slot == 0) == 0)
    return refuse(kTacticUnavailable);
  return 1;
}

void CKaisenButai::UseTactic(std::int32_t slot, const CSenpou* tactic) {
  if (CanUseTactic(slot, tactic) == 0) return;
  const CSenpou* used = tactic != nullptr ? tactic : GetSlotFirstTactic(*this, slot);
  CKaisenSubUnit* block = officerSlots[slot];
  // A concealed unit of a side other than 0 shows neither name nor speech, since either would
  // reveal it. The tactic itself still takes effect.
  if (side == 0 || (flags & kUnitConcealed) == 0) {
    GetSimBattleView().ShowTacticName(block->id, used->GetIndex());
    block->speechCountdown = 0;
    const std::int32_t id = used->GetIndex();
    if (id == kEfTactic68 || id == kEfTactic69) {
      block->OfferSpeech(id == kEfTactic68 ? kEfSpeechTactic68 : kEfSpeechTactic69);
    }
  }
  ApplyTactic(*used);
  std::int32_t& gauge = EfSideGauge(side);
  // The clamp matters for a tactic that is not the slot's own, whose cost CanUseTactic has not
  // compared with the gauge.
  gauge = std::max(gauge - std::int32_t{used->GetCost()}, 0);
}

void CKaisenButai::ApplyTactic(const CSenpou& tactic) {
  const std::int32_t type = tactic.GetTacticType();
  if (type >= 0 && type < static_cast<std::int32_t>(kEfTacticTypeCues.size()))
    GetSimBattleView().StartEffectCue(kEfTacticTypeCues[static_cast<std::size_t>(type)]);

  // Adds the entries that pass `wanted` to the unit; the filter of the last one added, or
  // -1 when none was.
  const auto addEntries = [&](CKaisenButai& target, auto wanted) {
    std::int32_t lastFilter = -1;
    for (std::int32_t i = 0; i < CSenpou::kEffectSlots; ++i) {
      const CSenpou::Effect& entry = tactic.GetEffect(i);
      // A negative id marks an entry that is not used, so the loop skips it and goes on to the
      // remaining slots.
      if (entry.id < 0 || entry.id > static_cast<std::int32_t>(kEffectKinds)) continue;
      if (!wanted(entry.targetClass)) continue;
      // The level is narrowed to eight bits, and PotentialEffectLevel narrows it in the same way
      // so that both report the same number.
      const KaisenEffectEntry node{static_cast<std::uint16_t>(entry.id), kEfNotStarted,
                                   EfEntryDuration(entry), static_cast<std::uint8_t>(entry.value2),
                                   static_cast<std::uint8_t>(index)};
      if (target.AddEffect(node)) lastFilter = entry.targetClass;
    }
    return lastFilter;
  };

  KaisenUnitBucket targets;
  SelectTacticTargets(GetUnitManager(), TacticTargetKind(tactic), *this, targets);
  for (auto* node = targets.Head(); node != nullptr; node = node->next) {
    CKaisenButai* target = node->payload;
    if (target == nullptr) continue;
    const bool ownSide = target->side == side;
    // Filter 0 is for the user alone and is handled after the loop, 1 is for units on the user's
    // side, 2 for those on the other, and any further value passes for both. One tactic can so
    // strengthen friends and weaken enemies in the same walk.
    const std::int32_t lastFilter = addEntries(*target, [ownSide](std::int16_t filter) {
      if (filter == 0) return false;
      if (filter == 1) return ownSide;
      if (filter == 2) return !ownSide;
      return true;
    });
    // Starts the new entries now, and the stats follow because a start may have removed other
    // effects.
    target->TickEffects(false);
    target->ComputeCurrentStats();
    if (lastFilter >= 0)
      target->pendingMarkerEffect = lastFilter == 1 ? kEfMarkerOwnSide : kEfMarkerOtherSide;
  }
  // The user need not be among the selected targets, so its own entries are added separately. As
  // the loop above rejects filter 0, a user that is also a target does not get them twice.
  if (addEntries(*this, [](std::int16_t filter) { return filter == 0; }) >= 0) {
    TickEffects(false);
    ComputeCurrentStats();
  }
}

// A missing record costs 0, so the special tactic then fails on its later null test unless an
// earlier test refuses it.
std::int32_t CKaisenButai::SpecialTacticCost68() {
  const CSenpou* tactic = GetSenpou(kEfTactic68);
  return tactic != nullptr ? tactic->GetCost() : 0;
}

std::int32_t CKaisenButai::SpecialTacticCost69() {
  const CSenpou* tactic = GetSenpou(kEfTactic69);
  return tactic != nullptr ? tactic->GetCost() : 0;
}

std::int32_t CKaisenButai::CanUseTactic68(std::int32_t* reason) const {
  return EfCanUseSpecialTactic(*this, kEfTactic68, reason);
}

std::int32_t CKaisenButai::CanUseTactic69(std::int32_t* reason) const {
  return EfCanUseSpecialTactic(*this, kEfTactic69, reason);
}

// Gives the higher of the present level and the level that an officer's currently usable first
// tactic could bring, or -1 when there is neither. The filter of an entry is not considered, so
// effects meant for other units count too.
std::int32_t CKaisenButai::PotentialEffectLevel(std::uint32_t kind) const {
  std::int32_t level = EffectLevel(kind);
  if (!IsActive() || (flags & kUnitOffField) != 0 || IsOutOfPlay()) return level;
  const std::int32_t gauge = EfSideGauge(side);
  for (std::int32_t slot = 0; slot < std::min(officerCount, kOfficerSlots); ++slot) {
    const CSenpou* tactic = GetSlotFirstTactic(*this, slot);
    const CKaisenSubUnit* block = officerSlots[slot];
    // These tests mirror those of CanUseTactic for a slot's own tactic. A new condition there has
    // to be added here as well, or the two will disagree.
    if (tactic == nullptr || tactic->GetCost() >= gauge || tacticHolds[slot] > 0) continue;
    if (block == nullptr || !block->HasFigures() || !block->IsActive()) continue;
    if (CheckTacticCondition(GetUnitManager(), *this, *tactic, slot == 0) == 0) continue;
    if (!tactic->HasEffect(static_cast<std::int32_t>(kind))) continue;
    for (std::int32_t i = 0; i < CSenpou::kEffectSlots; ++i) {
      const CSenpou::Effect& entry = tactic->GetEffect(i);
      if (entry.id == static_cast<std::int32_t>(kind))
        level = std::max<std::int32_t>(level, static_cast<std::uint8_t>(entry.value2));
    }
    level = std::max(level, 0);
  }
  return level;
}

std::int32_t CKaisenButai::PanicDuration() {
  // Scales by 3,000 per 100, as EfEntryDuration does after its percentage: a parameter of 50 gives
  // 1,500.
  return GetParam(ParamId::PANIC_TIME_BASE) * 3000 / 100;
}

std::int32_t CKaisenButai::ConfusionAmount(const CKaisenButai& attacker, const CKaisenButai& target,
                                           bool byAttack) {
  // Follows a tenth of the difference between its two limits: 600 against a mobility of 250 leaves
  // 350 and gives 35. At 200 and 500 the formula meets the fixed values 20 and 50, so there is no
  // jump.
  const std::int32_t v = (byAttack ? attacker.attack : attacker.defence) - target.mobility;
  if (v <= 200) return 20;
  if (v >= 500) return 50;
  return v / 10;
}

std::int32_t CKaisenButai::AddConfusion(std::int32_t amount) {
  // Any excess is dropped when the limit is reached: 290 plus 35 passes 300 and restarts from 0.
  // The return value 1 only reports this, and the caller has to start the panic.
  confusion = static_cast<std::int16_t>(confusion + amount);
  if (confusion < kEfPanicConfusion) return 0;
  confusion = 0;
  return 1;
}

void CKaisenButai::UpdatePanicAndFormation() {
  if (IsOutOfPlay()) {
    panicTime = 0;
    appliedFormation = 1;
    return;
  }
  if (panicTime > 0 && --panicTime == 0) highestPanicTime = 1;
  const std::uint32_t tick = GetUnitManager().TickCounter();
  // A unit that is itself panicking confuses nobody, and the others do so on every fifth tick,
  // only while their engaged list has entries.
  if (panicTime == 0 && tick % kEfConfusionPeriod == 0 && EngagedList().Head() != nullptr) {
    const bool a19 = IsEffectActive(kEfEffectConfuses1);
    const bool a20 = IsEffectActive(kEfEffectConfuses2);
    const bool a21 = IsEffectActive(kEfEffectMeleeConfusion);
    const bool a22 = IsEffectActive(kEfEffectContactConfusion);
    const std::int32_t c21 = EffectLevel(kEfEffectMeleeConfusion);
    const std::int32_t c22 = EffectLevel(kEfEffectContactConfusion);
    for (auto* node = EngagedList().Head(); node != nullptr; node = node->next) {
      CKaisenButai* p = node->payload.unit;
      if (p == nullptr || !p->IsActive() || p->IsOutOfPlay()) continue;
      const bool melee = node->payload.flag != 0;
      // Two pairs of kinds need no draw: 19 here with 14 on the opponent, and 20 here with 15
      // there.
      const bool sure = (a19 && p->IsEffectActive(kEfEffectHeadingLock1)) ||
                        (a20 && p->IsEffectActive(kEfEffectHeadingLock2));
      if (!sure) {
        if (!(melee ? a21 : a22)) continue;
        const std::int32_t draw =
            RandomKeyed(100, 1, static_cast<std::int32_t>(tick), index, p->index, 0);
        // The draw lies in 0 to 99, so a level of 30 succeeds on 0 to 29, which is 30 times in
        // 100.
        if (draw >= (melee ? c21 : c22)) continue;
      }
      // An engagement with its flag set weighs this unit's defence against the opponent's
      // mobility, one without it uses the attack.
      if (p->AddConfusion(ConfusionAmount(*this, *p, !melee)) != 0) EfThrowIntoPanic(*p);
    }
  }
  FormationHolds();
}
