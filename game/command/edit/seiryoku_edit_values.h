// The working copy of the clan edit dialog and its commit: the clan's innovation (with its
// fixed flag), the gold, muskets, supplies and horses of the lord's corps, the clan's
// friendship toward the player's clan and its 247 trait values. The dialog changes only
// the copy; ApplySeiryokuEditValues writes it into the clan on OK.
#pragma once

#include <array>
#include <cstdint>
#include <span>

class CSeiryoku;

class SeiryokuEditValues {
 public:
  // Indexes of Get and Set.
  static constexpr std::int32_t kInnovation = 0;
  static constexpr std::int32_t kGold = 1;
  static constexpr std::int32_t kMuskets = 2;
  static constexpr std::int32_t kFriendship = 3;
  static constexpr std::int32_t kSupplies = 4;
  static constexpr std::int32_t kHorses = 5;
  static constexpr std::int32_t kEditedValues = 6;
  static constexpr std::int32_t kFirstTrait = 6;
  static constexpr std::int32_t kTraitCount = 247;
  static constexpr std::int32_t kFriendshipLock = kFirstTrait + kTraitCount;
  static constexpr std::int32_t kValueCount = kFriendshipLock + 1;
  // The friendship read when there is no player clan to compare with, or the clan is it.
  static constexpr std::int32_t kNoFriendship = -2;

  // The upper end of edited value 0..5 (the lower is 0); 99 for a trait index.
  static std::int32_t GetMaximum(std::int32_t index);

  // Copies the clan's values; the friendship is locked (and reads -2) in watch mode and
  // for the player's own clan. Innovation reads -1 for an invalid clan.
  void InitFromSeiryoku(CSeiryoku* clan);
  // Index 0..253; 0 outside.
  std::int32_t Get(std::int32_t index) const;
  // Stores the value clamped into its range (nothing for the friendship while locked or an
  // index outside 0..252), then UpdateChanged.
  void Set(std::int32_t index, std::int32_t value);
  std::int32_t GetTraitValue(std::int32_t t) const { return Get(kFirstTrait + t); }
  // Each listed trait's value moves by delta within 0..99.
  void AdjustTraits(std::span<const std::int32_t> traits, std::int32_t delta);
  // Innovation back to the computed value, with the fixed flag off.
  void ResetInnovation();
  // An innovation other than the computed one fixes it; then the changed test against the
  // clan.
  void UpdateChanged();

  bool IsChanged() const { return changed_; }
  bool IsInnovationFixed() const { return innovationFixed_; }
  bool IsFriendshipLocked() const { return values_[kFriendshipLock] != 0; }
  // The innovation the clan's computation gives without the fixed flag (the stored value
  // when the flag is off).
  std::int32_t GetReferenceInnovation() const { return referenceInnovation_; }
  CSeiryoku* GetSeiryoku() const { return clan_; }

 private:
  std::array<std::int32_t, kValueCount> values_{};
  std::int32_t referenceInnovation_ = 0;
  bool innovationFixed_ = false;
  bool changed_ = false;
  CSeiryoku* clan_ = nullptr;
};

// Writes the working copy into the clan, its lord's corps and its friendship toward the
// player's clan (never while the friendship is locked). Nothing for a null clan.
void ApplySeiryokuEditValues(CSeiryoku* clan, const SeiryokuEditValues& values);
