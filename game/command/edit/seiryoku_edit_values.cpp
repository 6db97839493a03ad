/*
 * Keeps an editable copy of a clan's innovation, the stocks of its corps 0, its friendship with
 * the player and its traits, all in one array of numbers. InitFromSeiryoku fills it, Set and
 * AdjustTraits change it within limits, and UpdateChanged compares it with the live clan.
 * Innovation carries an extra flag: a value that departs from the computed reference becomes
 * fixed. ApplySeiryokuEditValues writes the copy into the clan it is given.
 */
#include "game/command/edit/seiryoku_edit_values.h"

#include "game/ai/diplomacy/clan_relations.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_stats.h"
#include "game/world/corps/gundan.h"
#include "game/world/world_accessors.h"
#include "game/world/world_record.h"

#include <algorithm>

namespace {

constexpr std::int32_t kSeiryokuEditMaxTrait = 99;
constexpr std::int32_t kSeiryokuEditMaxInnovation = 1000;
constexpr std::int32_t kSeiryokuEditMaxFriendship = 100;

// The innovation the computation gives with the fixed flag cleared for the moment.
std::int32_t ComputeFreeInnovation(CSeiryoku* clan) {
  if (!clan->IsInnovationFixed()) return clan->GetInnovation();
  // The flag is off only during CalcInnovation and is put back before returning, so the clan keeps
  // its fixed state.
  clan->SetInnovationFixed(false);
  const std::int32_t computed = CalcInnovation(clan);
  clan->SetInnovationFixed(true);
  return computed;
}

}  // namespace

// Indexes not named here get the trait limit of 99.
std::int32_t SeiryokuEditValues::GetMaximum(std::int32_t index) {
  switch (index) {
    case kInnovation:
      return kSeiryokuEditMaxInnovation;
    case kGold:
      return CGundan::kMaxGold;
    case kMuskets:
      return CGundan::kMaxMuskets;
    case kFriendship:
      return kSeiryokuEditMaxFriendship;
    case kSupplies:
      return CGundan::kMaxSupplies;
    case kHorses:
      return CGundan::kMaxHorses;
    default:
      return kSeiryokuEditMaxTrait;
  }
}

void SeiryokuEditValues::InitFromSeiryoku(CSeiryoku* clan) {
  values_.fill(0);
  clan_ = clan;
  changed_ = false;
  innovationFixed_ = false;
  referenceInnovation_ = 0;
  if (clan == nullptr) return;
  const bool valid = IsValidRecord(clan);
  // An invalid record gets -1 both here and as the reference, so the two agree and UpdateChanged
  // does not mark the innovation as fixed.
  values_[kInnovation] = valid ? clan->GetInnovation() : -1;
  referenceInnovation_ = valid ? ComputeFreeInnovation(clan) : -1;
  if (const CGundan* corps = clan->GetGundan(0)) {
    values_[kGold] = corps->GetGold();
    values_[kMuskets] = corps->GetMuskets();
    values_[kSupplies] = corps->GetSupplies();
    values_[kHorses] = corps->GetHorses();
  }
  const CSeiryoku* player = GetPlayerSeiryoku();
  // There is no friendship to edit for the player's own clan or without a player, so the entry
  // holds a marker and the lock makes Set ignore it.
  if (player == nullptr || player == clan) {
    values_[kFriendship] = kNoFriendship;
    values_[kFriendshipLock] = 1;
  } else {
    values_[kFriendship] = GetFriendship(clan, player);
  }
  for (std::int32_t t = 0; t < kTraitCount; ++t)
    values_[static_cast<std::size_t>(kFirstTrait + t)] = clan->GetTokuseiValue(t);
  innovationFixed_ = clan->IsInnovationFixed();
}

std::int32_t SeiryokuEditValues::Get(std::int32_t index) const {
  return index >= 0 && index < kValueCount ? values_[static_cast<std::size_t>(index)] : 0;
}

void SeiryokuEditValues::Set(std::int32_t index, std::int32_t value) {
  // The lock entry itself cannot be written through Set; only InitFromSeiryoku sets it.
  if (index < 0 || index >= kFriendshipLock) return;
  if (index == kFriendship && IsFriendshipLocked()) return;
  values_[static_cast<std::size_t>(index)] = std::clamp(value, 0, GetMaximum(index));
  UpdateChanged();
}

// Takes trait numbers counted from 0, not indexes of Get and Set, and skips those out of range.
// Results stay within 0..99: 97 + 5 gives 99 and 3 - 10 gives 0.
void SeiryokuEditValues::AdjustTraits(std::span<const std::int32_t> traits, std::int32_t delta) {
  for (std::int32_t t : traits) {
    if (t < 0 || t >= kTraitCount) continue;
    std::int32_t& value = values_[static_cast<std::size_t>(kFirstTrait + t)];
    value = std::min(kSeiryokuEditMaxTrait, std::max(0, value + delta));
  }
  UpdateChanged();
}

// The value goes back to the reference before the flag is cleared, because UpdateChanged would set
// the flag again while they differ. The last call is needed since the flag is part of the
// comparison.
void SeiryokuEditValues::ResetInnovation() {
  values_[kInnovation] = referenceInnovation_;
  UpdateChanged();
  innovationFixed_ = false;
  UpdateChanged();
}

void SeiryokuEditValues::UpdateChanged() {
  // Works in one direction only. With a reference of 400, entering 450 fixes the innovation, and
  // entering 400 again leaves it fixed; ResetInnovation is what clears the flag.
  if (values_[kInnovation] != referenceInnovation_) innovationFixed_ = true;
  changed_ = false;
  if (clan_ == nullptr) return;
  const CGundan* corps = clan_->GetGundan(0);
  // A missing corps counts as zero stocks, the same zeros InitFromSeiryoku leaves in the copy, so
  // its absence is not taken for a change.
  const std::int32_t stocks[] = {
      corps != nullptr ? corps->GetGold() : 0, corps != nullptr ? corps->GetMuskets() : 0,
      corps != nullptr ? corps->GetSupplies() : 0, corps != nullptr ? corps->GetHorses() : 0};
  const CSeiryoku* player = GetPlayerSeiryoku();
  // While locked, the marker is compared with itself and friendship cannot count as a change.
  const std::int32_t friendship =
      IsFriendshipLocked() ? kNoFriendship : GetFriendship(clan_, player);
  changed_ = values_[kInnovation] != clan_->GetInnovation() || values_[kGold] != stocks[0] ||
             values_[kMuskets] != stocks[1] || values_[kFriendship] != friendship ||
             values_[kSupplies] != stocks[2] || values_[kHorses] != stocks[3] ||
             innovationFixed_ != clan_->IsInnovationFixed();
  for (std::int32_t t = 0; t < kTraitCount && !changed_; ++t)
    changed_ = GetTraitValue(t) != clan_->GetTokuseiValue(t);
}

void ApplySeiryokuEditValues(CSeiryoku* clan, const SeiryokuEditValues& values) {
  if (clan == nullptr) return;
  using V = SeiryokuEditValues;
  clan->SetInnovation(std::clamp(values.Get(V::kInnovation), 0, kSeiryokuEditMaxInnovation));
  clan->SetInnovationFixed(values.IsInnovationFixed());
  if (!values.IsFriendshipLocked())
    SetFriendship(clan, GetPlayerSeiryoku(), values.Get(V::kFriendship));
  // Stocks are written to corps 0 alone, the one they were read from; without it those four
  // entries are dropped.
  if (CGundan* corps = clan->GetGundan(0)) {
    corps->SetGold(std::clamp(values.Get(V::kGold), 0, CGundan::kMaxGold));
    corps->SetMuskets(std::clamp(values.Get(V::kMuskets), 0, CGundan::kMaxMuskets));
    corps->SetSupplies(std::clamp(values.Get(V::kSupplies), 0, CGundan::kMaxSupplies));
    corps->SetHorses(std::clamp(values.Get(V::kHorses), 0, CGundan::kMaxHorses));
  }
  for (std::int32_t t = 0; t < V::kTraitCount; ++t) {
    // Traits are changed by a difference, not set: a wanted 80 over a current 65 adds 15, and a
    // wanted 60 adds -5. Equal values make no call.
    const std::int32_t delta = values.GetTraitValue(t) - clan->GetTokuseiValue(t);
    if (delta != 0) clan->AddTokuseiValue(t, delta);
  }
}
