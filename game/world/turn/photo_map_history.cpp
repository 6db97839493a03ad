#include "game/world/turn/photo_map_history.h"

#include <algorithm>
#include <array>

#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/site_history.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

namespace {

// Trail state and relation bytes.
constexpr std::uint8_t kSnsTrailMarching = 0;
constexpr std::uint8_t kSnsTrailBeaten = 2;
constexpr std::uint8_t kSnsRelationOwn = 0;
constexpr std::uint8_t kSnsRelationHostile = 2;

CreationPeriod SnsSnapshotPeriod(const CWorld& world, const CGameState::OwnerRecord& record,
                                 const CSeiryoku* player) {
  CreationPeriod period;
  period.date.Assign(record.date);
  if (player == nullptr) return period;
  for (std::int32_t k = 0; k < CGameState::kProvinces; ++k) {
    if (record.clans[k] != player) continue;
    const CKuni* province = world.GetKuni(k);
    if (province != nullptr && province->IsValid()) period.provinces.push_back(k);
  }
  return period;
}

CreationPeriod SnsLivePeriod(const CWorld& world, const CGameState& state,
                             const CSeiryoku* player) {
  CreationPeriod period;
  period.date.Assign(state.GetCurrentDate());
  if (player == nullptr) return period;
  for (const CKyoten* base : world.GetKyotenList()) {
    if (base == nullptr || !base->IsHonjou() || base->GetSeiryoku() != player) continue;
    const CKuni* province = base->GetKuni();
    if (province != nullptr && province->IsValid())
      period.provinces.push_back(province->GetIndex());
  }
  return period;
}

}  // namespace

std::vector<std::int32_t> SelectCreationPeriodSources(std::int32_t n, std::int32_t years) {
  if (n <= 0) return {};
  if (years < 1) return {kCreationLiveSource};
  if (years <= 3) return {0, kCreationLiveSource};
  if (years <= 7) return {0, (n + 1) / 2, kCreationLiveSource};
  if (years <= 11) return {0, (n + 2) / 3, (2 * n + 2) / 3, kCreationLiveSource};
  return {0, (n + 3) / 4, n / 2, (3 * n + 3) / 4, kCreationLiveSource};
}

std::vector<CreationPeriod> BuildCreationPeriods(const CWorld& world) {
  CGameState* state = world.GetGameState();
  if (state == nullptr) return {};
  std::vector<const CGameState::OwnerRecord*> snapshots;
  for (std::int32_t slot = 0; slot < CGameState::kOwnerRecords; ++slot) {
    const CGameState::OwnerRecord& record = state->GetOwnerRecord(slot);
    if (record.IsInUse()) snapshots.push_back(&record);
  }
  if (snapshots.empty()) return {};
  std::stable_sort(snapshots.begin(), snapshots.end(), [](const auto* a, const auto* b) {
    return a->date.ToDays() < b->date.ToDays();
  });
  const std::int32_t n = std::int32_t(snapshots.size());
  const std::int32_t years = state->GetCurrentDate().year - snapshots.front()->date.year;
  const CSeiryoku* player = state->GetPlayerSeiryoku();
  std::vector<CreationPeriod> periods;
  for (const std::int32_t source : SelectCreationPeriodSources(n, years)) {
    if (source == kCreationLiveSource)
      periods.push_back(SnsLivePeriod(world, *state, player));
    else if (source < n)
      periods.push_back(SnsSnapshotPeriod(world, *snapshots[std::size_t(source)], player));
    else
      periods.emplace_back();
  }
  return periods;
}

AdvanceTrails SplitAdvanceTrails(const CWorld& world) {
  AdvanceTrails trails;
  for (std::int32_t id = 0;; ++id) {
    CMarchTrail* trail = world.GetMarchTrail(id);
    if (trail == nullptr) break;
    if (!trail->IsValid()) continue;
    const std::uint8_t state = trail->GetState();
    const std::uint8_t relation = trail->GetRelationToPlayer();
    if (state == kSnsTrailBeaten &&
        (relation == kSnsRelationOwn || relation == kSnsRelationHostile))
      trails.finished.push_back(trail);
    else if (state == kSnsTrailMarching)
      trails.moving.push_back(trail);
  }
  return trails;
}

bool IsRecentAdvanceTrail(const CMarchTrail& trail, const CGameDate& today, std::int32_t oldDays) {
  return trail.GetDate().ToDays() >= today.ToDays() - oldDays;
}

bool IsOnMovingTrail(const AdvanceTrails& trails, const CBushou* officer) {
  if (officer == nullptr) return false;
  return std::any_of(trails.moving.begin(), trails.moving.end(), [officer](const CMarchTrail* t) {
    for (std::int32_t i = 0; i < CMarchTrail::kOfficerSlots; ++i)
      if (t->GetOfficer(i) == officer) return true;
    return false;
  });
}

SiteOwnerChange FindSiteOwnerChange(CSiteHistory& history) {
  SiteOwnerChange change;
  const std::int32_t count =
      std::clamp<std::int32_t>(history.GetCount(), 0, CSiteHistory::kValueCount);
  if (count == 0) return change;
  std::int32_t previous = *history.GetValue(count - 1);
  for (std::int32_t k = count - 2; k >= 0; --k) {
    const std::int32_t sample = *history.GetValue(k);
    if (sample != previous) {
      change.changed = true;
      change.date.FromDays(history.GetDate().ToDays() - k);
    }
    previous = sample;
  }
  change.crest = *history.GetValue(0);
  return change;
}
