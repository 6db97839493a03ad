// The unit manager's side records and its seams to the castle structures and the battle AI.
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_scene.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/succession.h"

#include <algorithm>

namespace {

// What takes part in a side's sums: an active unit in play on the field.
bool CountsForSideRecord(const CKaisenButai& unit) {
  return unit.IsActive() && (unit.flags & (kUnitOutOfPlay | kUnitOffField)) == 0;
}

CBushou* SideRecordLeader(const CKaisenButai& unit) {
  const std::int32_t slot = unit.GetLeaderSlot();
  CKaisenSubUnit* block = unit.OfficerSlot(slot);
  return block != nullptr ? block->officer : nullptr;
}

}  // namespace

void CKaisenButaiManager::RecomputeSideRecords() {
  const std::array<SideRecord, 2> old = sideRecord;
  sideRecord = {};
  // Each side's leaders in list order (the record array's size bounds them).
  std::array<std::array<CBushou*, kKaisenUnits>, 2> leaders{};
  std::array<std::size_t, 2> leaderCount{};
  std::array<std::int64_t, 2> peak{};
  for (UnitList::Node* node = unitNodes_.Head(); node != nullptr; node = node->next) {
    const CKaisenButai& unit = *node->payload;
    if (!CountsForSideRecord(unit) || unit.side < 0 || unit.side > 1) continue;
    CBushou* leader = SideRecordLeader(unit);
    if (!IsValidRecord(leader)) continue;
    const auto s = static_cast<std::size_t>(unit.side);
    if (leaderCount[s] < leaders[s].size()) leaders[s][leaderCount[s]++] = leader;
    sideRecord[s].troopsNow += unit.troops;
    sideRecord[s].thresholdNow += unit.routThreshold;
    peak[s] += unit.maxTroops;
  }
  const bool scripted = GetSetupBlock().IsSpecial();
  for (std::size_t s = 0; s < 2; ++s) {
    SideRecord& record = sideRecord[s];
    // A wiped-out side's totals fade instead of dropping to nothing.
    if (record.troopsNow == 0) {
      record.troopsNow = static_cast<std::int32_t>(std::int64_t(old[s].troopsNow) * 98 / 100);
      record.thresholdNow = old[s].thresholdNow;
    }
    record.troopsPeak = static_cast<std::int32_t>(
        std::max({peak[s], std::int64_t(old[s].troopsPeak), std::int64_t(1)}));
    if (leaderCount[s] == 0) continue;
    CBushou* commander = nullptr;
    if (scripted) {
      // A script's battle is led by its first unit in array order.
      for (std::int32_t i = 9 * std::int32_t(s); i < kKaisenUnits && commander == nullptr; ++i) {
        const CKaisenButai& unit = units_[i];
        if (CountsForSideRecord(unit) && unit.side == std::int32_t(s))
          commander = SideRecordLeader(unit);
      }
    } else {
      LeaderPrecedence precedence;
      commander = leaders[s][0];
      for (std::size_t i = 1; i < leaderCount[s]; ++i)
        if (CompareLeaderPrecedence(precedence, leaders[s][i], commander))
          commander = leaders[s][i];
    }
    if (commander == nullptr) continue;
    record.commander = commander;
    CBushou* lord = commander->GetDaimyou();
    record.commanderLord = lord != nullptr ? lord : commander;
  }
  for (std::size_t s = 0; s < 2; ++s) sideRecord[s].gauge = std::min(old[s].gauge, kGaugeMax);
}

CKaisenObject* CKaisenButaiManager::FindCastleCore(std::int32_t id) const {
  return castleStructures != nullptr ? castleStructures->FindCastleCore(id) : nullptr;
}

void CKaisenButaiManager::ForceAiReassess() const {
  if (battleAi != nullptr) battleAi->ForceReassess();
}
