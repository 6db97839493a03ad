// CAchievementRecord: achievements, collection items, event states and met-entry sets kept
// across games in the system configuration. Every change but a collection item first asks
// CanUpdateRecords (the record gate of the game in progress).
#pragma once

#include "game/world/turn/turn_predicates.h"

#include <array>
#include <cstddef>
#include <cstdint>

class CArchive;

// Local date and time of an achievement's first unlock.
struct UnlockStamp {
  int16_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  uint8_t hour = 0;
};

class CAchievementRecord {
 public:
  static constexpr int32_t kAchievements = 39;
  static constexpr int32_t kCompletion = 0;
  static constexpr int32_t kItems = 55;
  static constexpr int32_t kFirstItemOfficer = 1855;
  static constexpr int32_t kEvents = 2048;
  static constexpr int32_t kTreasures = 160;
  static constexpr int32_t kTraits = 247;
  static constexpr int32_t kPolicies = 85;
  static constexpr int32_t kFacilityKinds = 42;
  static constexpr int32_t kDesigns = 85;
  static constexpr int32_t kScenarios = 40;
  static constexpr int32_t kFlagBytes = 5;

  CAchievementRecord() { Reset(); }

  void Reset();

  // Achievements 0..38.
  void Unlock(int32_t n, bool set = true, int32_t unused = 0);
  bool IsSuppressed(int32_t) const { return false; }
  void UnlockCompletion();
  bool IsUnlocked(int32_t n) const;
  bool IsAnnounced(int32_t n) const;
  void SetAnnounced(int32_t n, bool on);
  UnlockStamp GetUnlockStamp(int32_t n) const;
  UnlockStamp GetUnlockDate(int32_t n) const { return GetUnlockStamp(n); }

  // Collection items 0..54, states 0 none, 1 obtained, 2 obtained and seen.
  int32_t GetItemState(int32_t n) const;
  void SetItemState(int32_t n, int32_t state);
  void SetItemStateById(int32_t officerId, int32_t state);
  void GrantItem(int32_t n);

  // Events 0..2047, same states.
  int32_t GetEventState(int32_t i) const;
  void SetEventState(int32_t i, int32_t state);
  int32_t GetQuestState(int32_t i) const { return GetEventState(i); }

  // Met-entry sets.
  bool IsOfficerRegistered(int32_t officerId) const;
  void SetOfficerRegistered(int32_t officerId, bool on);
  bool IsBushouRegistered(int32_t officerId) const { return IsOfficerRegistered(officerId); }
  bool HasTreasure(int32_t index) const;
  void SetTreasure(int32_t index, bool on);
  bool HasKahou(int32_t index) const { return HasTreasure(index); }
  void SetKahouSeen(int32_t index, bool on) { SetTreasure(index, on); }
  bool HasTrait(int32_t trait) const;
  void SetTrait(int32_t trait, bool on);
  bool HasTokusei(int32_t trait) const { return HasTrait(trait); }
  void MarkTokusei(int32_t trait) { SetTrait(trait, true); }
  bool HasPolicy(int32_t policy) const;
  void SetPolicy(int32_t policy, bool on);
  void MarkPolicy(int32_t policy, bool on) { SetPolicy(policy, on); }
  bool HasSeisaku(int32_t policy) const { return HasPolicy(policy); }
  bool HasFacility(int32_t kind) const;
  void SetFacility(int32_t kind, bool on);
  bool TestAddedFacility(int32_t kind) const { return HasFacility(kind); }
  void MarkFacilityBuilt(int32_t kind, bool on) { SetFacility(kind, on); }
  uint32_t HasDesign(int32_t design) const;
  void SetDesign(int32_t design, bool on);
  uint32_t HasKaishuuDesign(int32_t design) const { return HasDesign(design); }
  void MarkDesignBuilt(int32_t design, bool on) { SetDesign(design, on); }
  void SetDesignSeen(int32_t design, bool on) { SetDesign(design, on); }
  uint32_t HasScenario(int32_t number) const;
  void SetScenario(int32_t number, bool on);

  // Running totals.
  int32_t GetTotalA() const { return m_totalA; }
  int32_t GetTotalB() const { return m_totalB; }
  int32_t GetTotalC() const { return m_totalC; }
  int32_t GetCounterA() const { return m_totalA; }
  int32_t GetCounterB() const { return m_totalB; }
  int32_t GetCounterC() const { return m_totalC; }
  void SetTotalA(int32_t value);
  void AddTotalB(int32_t amount);
  void AddTotalC(int32_t amount);

  // The two play-record ints, the five flag bytes and the single byte.
  int32_t GetRecordInt(int32_t index) const;
  void SetRecordInt(int32_t index, int32_t value);
  bool GetFlagByte(int32_t index) const;
  void SetFlagByte(int32_t index, bool on);
  bool HasEnding(int32_t index) const { return GetFlagByte(index); }
  uint8_t GetSingleByte() const { return m_singleByte; }
  void SetSingleByte(uint8_t value);

  bool IsDirty() const { return m_dirty != 0; }
  void SetDirty(bool dirty) { m_dirty = dirty ? 1 : 0; }

  // The collection-wide checks in their fixed order; see achievement_record.cpp.
  // The collection checks count what the world's fixed data holds (the valid facility
  // kinds, the choosable designs, the valid policies, the ordinary traits, the quest events
  // with an unset data value, the listed officers); without a world none of them holds.
  void CheckProgress(bool onlyWhenAllowed, bool finish);
  bool CheckFacilityCollection(bool onlyWhenAllowed, bool finish);
  bool CheckDesignCollection(bool onlyWhenAllowed, bool finish);
  bool CheckTokuseiCollection(bool onlyWhenAllowed, bool finish);
  // The check of one achievement of CheckProgress (false for a number without a check).
  bool CheckAchievement(int32_t achievement, bool onlyWhenAllowed, bool finish);

  // The achievement part of the configuration file, with its block tags 1..18.
  void Transfer(CArchive& ar);

 private:
  struct NoReset {};
  explicit CAchievementRecord(NoReset) {}

  struct CheckStep;
  static constexpr size_t kCheckStepCount = 16;
  static const CheckStep kCheckSteps[kCheckStepCount];
  bool RunCheck(const CheckStep& step, bool onlyWhenAllowed, bool finish);
  bool ConditionHolds(const CheckStep& step) const;
  void SetAchievementBit(int32_t n);
  bool EventsSeen(int32_t first, int32_t last) const;

  std::array<uint32_t, 2> m_unlocked{};
  std::array<uint32_t, 2> m_announced{};
  std::array<UnlockStamp, kAchievements> m_stamps{};
  std::array<uint32_t, 59> m_officers{};
  std::array<uint32_t, 5> m_treasures{};
  std::array<uint32_t, 8> m_traits{};
  std::array<uint32_t, 3> m_policies{};
  std::array<uint32_t, 2> m_facilities{};
  int32_t m_totalA = 0;
  int32_t m_totalB = 0;
  int32_t m_totalC = 0;
  std::array<uint32_t, 3> m_designs{};
  std::array<uint32_t, 2> m_scenarios{};
  std::array<uint32_t, 128> m_events{};
  std::array<uint32_t, 4> m_items{};
  std::array<int32_t, 2> m_recordInts{};
  std::array<uint8_t, kFlagBytes> m_flagBytes{};
  uint8_t m_singleByte = 0;
  uint8_t m_dirty = 0;
};
