// CAchievementRecord: bit sets, two-bit states, unlock stamps and the collection checks.
#include "game/save/achievement_record.h"

#include "game/save/archive.h"
#include "game/save/bit_words.h"
#include "game/save/local_clock.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/seisaku.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/records/quest.h"
#include "game/world/world.h"

namespace {

using bit_words::ChangeBit;
using bit_words::TestBit;

// Two-bit codes: 0 none, 1 obtained, 3 obtained and seen; a stored 2 reads as none.
template <size_t N>
int32_t GetState(const std::array<uint32_t, N>& words, int32_t index) {
  // Sixteen codes share a word: index 18 lies in word 1 at shift 4, which is bits 4 and 5. The
  // index is not checked here, so callers must test the range first.
  const uint32_t code = words[static_cast<size_t>(index) / 16] >> (2 * (index % 16)) & 3u;
  if (code == 3) return 2;
  return code == 1 ? 1 : 0;
}

// State 0 clears the code; a non-zero state ORs its code in, so a state never goes down
// except through 0.
template <size_t N>
void PutState(std::array<uint32_t, N>& words, int32_t index, int32_t state) {
  // Needs an index already checked by the caller, as GetState does.
  uint32_t& word = words[static_cast<size_t>(index) / 16];
  const int shift = 2 * (index % 16);
  if (state == 0) {
    // Clears both bits of this index alone; the other fifteen codes in the word keep their values.
    word &= ~(3u << shift);
  } else {
    // ORing 1 over a stored 3 leaves 3, so marking a seen entry as obtained keeps it seen. A
    // stored 2 becomes 3 with either state.
    word |= (state == 1 ? 1u : 3u) << shift;
  }
}

// Officer ids 0..1854 use their own bit, 1930..1959 the bits 1855..1884; -1 outside.
int32_t OfficerBit(int32_t id) {
  if (id >= 0 && id <= 1854) return id;
  // The second id range is packed right behind the first: 1930 - 75 = 1855 and 1959 - 75 = 1884.
  // Ids 1855..1929 have no bit.
  if (id >= 1930 && id <= 1959) return id - 75;
  return -1;
}

// One more than the highest bit OfficerBit returns, 1884.
constexpr int32_t kOfficerBits = 1885;
// The officer check walks ids 0..1854 only, so officers 1930..1959 can be registered but are not
// needed for it.
constexpr int32_t kDirectoryOfficers = 1855;

// What the collection checks count of the world's fixed data.
bool IsCountedFacilityKind(const CWorld& world, int32_t kind) {
  // A kind the world has no data for is not counted, so a gap in the ids cannot block the
  // collection.
  const CShisetsu* facility = world.GetShisetsu(kind);
  return facility != nullptr && facility->IsValid();
}

bool IsCountedDesign(const CWorld& world, int32_t id) {
  const CKaishuuDesign* design = world.GetKaishuuDesign(id);
  // Designs are counted by IsChoosable, not IsValid: one that cannot be chosen is not asked for.
  return design != nullptr && design->IsChoosable();
}

bool IsCountedPolicy(const CWorld& world, int32_t id) {
  const CSeisaku* policy = world.GetSeisaku(id);
  return policy != nullptr && policy->IsValid();
}

// Valid, not one of the traits kept out of ordinary use and not of category 9.
bool IsCountedTrait(const CWorld& world, int32_t id) {
  const CTokusei* trait = world.GetTokusei(id);
  return trait != nullptr && trait->IsOrdinary();
}

// A quest event with data whose data value is unset.
bool IsCountedEvent(const CWorld& world, int32_t id) {
  const CQuest* event = world.GetQuest(id);
  return event != nullptr && event->IsValid() && event->IsDataValueUnset();
}

// A valid officer whom the directory lists (his birth year is set).
bool IsCountedOfficer(const CWorld& world, int32_t id) {
  const CBushou* officer = world.GetBushou(id);
  return officer != nullptr && officer->IsValid() && officer->birthYear != -1;
}

}  // namespace

// Selects the condition that ConditionHolds tests; a new kind needs a case there, or its step does
// not hold.
enum class CheckKind : uint8_t {
  TotalCAtLeast50,
  AllFacilities,
  AllDesigns,
  TotalAAbove69999,
  TotalBAbove4999,
  AllPolicies,
  AllTraits,
  AllTreasures,
  EventsSeen,
  AllOfficers,
  AllFlagBytes,
};

// One row of the check table: when the condition of `kind` holds, `achievement` is unlocked and
// the first itemCount entries of `items` are granted.
struct CAchievementRecord::CheckStep {
  int32_t achievement;
  CheckKind kind;
  // Both ends are inclusive, and ConditionHolds reads them for EventsSeen rows only; the other
  // rows hold 0.
  int32_t firstEvent;
  int32_t lastEvent;
  // Must match the numbers listed in the row. Unlisted places are zero-filled, and 0 is itself a
  // valid item number, so too large a count would grant item 0.
  int32_t itemCount;
  int32_t items[3];
};

// The steps of CheckProgress, in their order.
const CAchievementRecord::CheckStep CAchievementRecord::kCheckSteps[kCheckStepCount] = {
    {10, CheckKind::TotalCAtLeast50, 0, 0, 1, {13}},
    {11, CheckKind::AllFacilities, 0, 0, 1, {14}},
    {13, CheckKind::AllDesigns, 0, 0, 1, {34}},
    {15, CheckKind::TotalAAbove69999, 0, 0, 1, {15}},
    {16, CheckKind::TotalBAbove4999, 0, 0, 1, {16}},
    {18, CheckKind::AllPolicies, 0, 0, 1, {18}},
    {19, CheckKind::AllTraits, 0, 0, 1, {19}},
    {20, CheckKind::AllTreasures, 0, 0, 1, {24}},
    {21, CheckKind::EventsSeen, 400, 499, 3, {21, 22, 23}},
    {22, CheckKind::EventsSeen, 500, 599, 1, {26}},
    {23, CheckKind::EventsSeen, 600, 699, 1, {20}},
    {24, CheckKind::EventsSeen, 1000, 1099, 1, {31}},
    {25, CheckKind::EventsSeen, 1100, 1199, 2, {33, 35}},
    {36, CheckKind::AllOfficers, 0, 0, 1, {49}},
    {37, CheckKind::EventsSeen, 400, 1399, 1, {50}},
    {38, CheckKind::AllFlagBytes, 0, 0, 1, {51}},
};

// The named checks other code runs on their own.
constexpr size_t kFacilityStep = 1;
// A position in kCheckSteps, not an achievement number: row 2 is the design check for achievement
// 13. Adding, removing or moving rows before it means changing this index too.
constexpr size_t kDesignStep = 2;
constexpr size_t kTraitStep = 6;

void CAchievementRecord::Reset() {
  *this = CAchievementRecord(NoReset{});
  // Has to follow the assignment, which replaces the flag along with the rest of the record.
  m_dirty = 1;
}

// Tests neither the range of n nor CanUpdateRecords: callers do both, since n indexes m_stamps
// directly.
void CAchievementRecord::SetAchievementBit(int32_t n) {
  // Read before the bit is changed; afterwards a first unlock could not be told from a repeated
  // one.
  const bool wasSet = TestBit(m_unlocked, n, kAchievements);
  ChangeBit(m_unlocked, n, kAchievements, true);
  m_dirty = 1;
  // Setting a bit that is already set keeps the time of the first unlock. After Unlock has cleared
  // the bit, the next set writes a new stamp.
  if (!wasSet) {
    const LocalDateTime now = GetLocalDateTimeNow();
    UnlockStamp& stamp = m_stamps[static_cast<size_t>(n)];
    stamp.year = static_cast<int16_t>(now.year);
    stamp.month = static_cast<uint8_t>(now.month);
    stamp.day = static_cast<uint8_t>(now.day);
    stamp.hour = static_cast<uint8_t>(now.hour);
  }
}

// The third argument is accepted but has no effect.
void CAchievementRecord::Unlock(int32_t n, bool set, int32_t) {
  if (n < 0 || n >= kAchievements || !CanUpdateRecords()) return;
  if (set) {
    SetAchievementBit(n);
  } else {
    // Only the unlocked bit is cleared; the stamp and the announced bit stay as they were.
    ChangeBit(m_unlocked, n, kAchievements, false);
    m_dirty = 1;
  }
}

void CAchievementRecord::UnlockCompletion() {
  // Achievement 0 is not asked for: the loop starts at 1, and one locked number from there on ends
  // the call without a change.
  for (int32_t n = 1; n < kAchievements; ++n) {
    if (!IsUnlocked(n)) return;
  }
  if (!CanUpdateRecords()) return;
  SetAchievementBit(kCompletion);
}

bool CAchievementRecord::IsUnlocked(int32_t n) const {
  return TestBit(m_unlocked, n, kAchievements);
}
bool CAchievementRecord::IsAnnounced(int32_t n) const {
  return TestBit(m_announced, n, kAchievements);
}

// Unlike Unlock, this does not ask CanUpdateRecords, so the mark can change while records are
// locked.
void CAchievementRecord::SetAnnounced(int32_t n, bool on) {
  if (n < 0 || n >= kAchievements) return;
  ChangeBit(m_announced, n, kAchievements, on);
  m_dirty = 1;
}

UnlockStamp CAchievementRecord::GetUnlockStamp(int32_t n) const {
  // A number out of range yields the stamp of achievement 0, so the result does not show that the
  // number was bad.
  if (n < 0 || n >= kAchievements) return m_stamps[0];
  return m_stamps[static_cast<size_t>(n)];
}

int32_t CAchievementRecord::GetItemState(int32_t n) const {
  if (n < 0 || n >= kItems) return 0;
  return GetState(m_items, n);
}

// States are 0 none, 1 obtained, 2 seen; other values are ignored. There is no CanUpdateRecords
// test here, while SetEventState has one.
void CAchievementRecord::SetItemState(int32_t n, int32_t state) {
  if (n < 0 || n >= kItems || state < 0 || state > 2) return;
  PutState(m_items, n, state);
  m_dirty = 1;
}

void CAchievementRecord::SetItemStateById(int32_t officerId, int32_t state) {
  // Items are numbered from officer id kFirstItemOfficer, which is item 0; ids before it give a
  // negative number and are dropped.
  const int32_t n = officerId - kFirstItemOfficer;
  if (n < 0 || n >= kItems) return;
  SetItemState(n, state);
}

// Gives an item only if it reads as none, so a repeated check neither resets a seen item nor marks
// the record dirty.
void CAchievementRecord::GrantItem(int32_t n) {
  if (n < 0 || n >= kItems) return;
  if (GetItemState(n) != 0) return;  // a stored code 2 reads as none and is granted too
  PutState(m_items, n, 1);
  m_dirty = 1;
}

int32_t CAchievementRecord::GetEventState(int32_t i) const {
  if (i < 0 || i >= kEvents) return 0;
  return GetState(m_events, i);
}

void CAchievementRecord::SetEventState(int32_t i, int32_t state) {
  if (i < 0 || i >= kEvents || state < 0 || state > 2 || !CanUpdateRecords()) return;
  PutState(m_events, i, state);
  m_dirty = 1;
}

bool CAchievementRecord::IsOfficerRegistered(int32_t officerId) const {
  return TestBit(m_officers, OfficerBit(officerId), kOfficerBits);
}

void CAchievementRecord::SetOfficerRegistered(int32_t officerId, bool on) {
  const int32_t bit = OfficerBit(officerId);
  // An id without a bit is dropped here, before -1 can reach ChangeBit.
  if (bit < 0 || !CanUpdateRecords()) return;
  ChangeBit(m_officers, bit, kOfficerBits, on);
  m_dirty = 1;
}

bool CAchievementRecord::HasTreasure(int32_t index) const {
  return TestBit(m_treasures, index, kTreasures);
}
bool CAchievementRecord::HasTrait(int32_t trait) const { return TestBit(m_traits, trait, kTraits); }
bool CAchievementRecord::HasPolicy(int32_t policy) const {
  return TestBit(m_policies, policy, kPolicies);
}
bool CAchievementRecord::HasFacility(int32_t kind) const {
  return TestBit(m_facilities, kind, kFacilityKinds);
}
uint32_t CAchievementRecord::HasDesign(int32_t design) const {
  if (design < 0 || design >= kDesigns) return 0;
  // Returns the masked bit, not 0 or 1: design 5, when set, gives 32. Callers should compare with
  // 0, as ConditionHolds does.
  return m_designs[static_cast<size_t>(design) / 32] & (1u << (design % 32));
}
uint32_t CAchievementRecord::HasScenario(int32_t number) const {
  if (number < 0 || number >= kScenarios) return 0;
  return m_scenarios[static_cast<size_t>(number) / 32] & (1u << (number % 32));
}

namespace {

// The shared setter of the six collections below. It marks the record dirty even when the bit
// already had the value, and returns whether it wrote.
template <size_t N>
bool SetGatedBit(std::array<uint32_t, N>& words, int32_t index, int32_t limit, bool on,
                 uint8_t& dirty) {
  if (index < 0 || index >= limit || !CanUpdateRecords()) return false;
  ChangeBit(words, index, limit, on);
  dirty = 1;
  return true;
}

}  // namespace

void CAchievementRecord::SetTreasure(int32_t index, bool on) {
  SetGatedBit(m_treasures, index, kTreasures, on, m_dirty);
}
void CAchievementRecord::SetTrait(int32_t trait, bool on) {
  SetGatedBit(m_traits, trait, kTraits, on, m_dirty);
}
void CAchievementRecord::SetPolicy(int32_t policy, bool on) {
  SetGatedBit(m_policies, policy, kPolicies, on, m_dirty);
}
void CAchievementRecord::SetFacility(int32_t kind, bool on) {
  SetGatedBit(m_facilities, kind, kFacilityKinds, on, m_dirty);
}
void CAchievementRecord::SetDesign(int32_t design, bool on) {
  SetGatedBit(m_designs, design, kDesigns, on, m_dirty);
}
void CAchievementRecord::SetScenario(int32_t number, bool on) {
  SetGatedBit(m_scenarios, number, kScenarios, on, m_dirty);
}

// Replaces the total, while AddTotalB and AddTotalC add to theirs. None of the three asks
// CanUpdateRecords.
void CAchievementRecord::SetTotalA(int32_t value) {
  m_totalA = value;
  m_dirty = 1;
}

void CAchievementRecord::AddTotalB(int32_t amount) {
  m_totalB += amount;
  m_dirty = 1;
}

void CAchievementRecord::AddTotalC(int32_t amount) {
  m_totalC += amount;
  m_dirty = 1;
}

int32_t CAchievementRecord::GetRecordInt(int32_t index) const {
  if (index < 0 || index > 1) return 0;
  return m_recordInts[static_cast<size_t>(index)];
}

void CAchievementRecord::SetRecordInt(int32_t index, int32_t value) {
  if (index < 0 || index > 1 || !CanUpdateRecords()) return;
  m_recordInts[static_cast<size_t>(index)] = value;
  m_dirty = 1;
}

bool CAchievementRecord::GetFlagByte(int32_t index) const {
  if (index < 0 || index >= kFlagBytes) return false;
  // Any non-zero byte counts as on, so a loaded value other than 1 does too.
  return m_flagBytes[static_cast<size_t>(index)] != 0;
}

void CAchievementRecord::SetFlagByte(int32_t index, bool on) {
  if (index < 0 || index >= kFlagBytes || !CanUpdateRecords()) return;
  m_flagBytes[static_cast<size_t>(index)] = on ? 1 : 0;
  m_dirty = 1;
}

void CAchievementRecord::SetSingleByte(uint8_t value) {
  m_singleByte = value;
  m_dirty = 1;
}

// Holds when each counted event in first..last, both included, has state 2; merely obtained (1) is
// not enough. A range without counted events holds as well.
bool CAchievementRecord::EventsSeen(int32_t first, int32_t last) const {
  const CWorld* world = GetWorld();
  if (world == nullptr) return false;
  for (int32_t i = first; i <= last; ++i) {
    if (IsCountedEvent(*world, i) && GetEventState(i) != 2) return false;
  }
  return true;
}

bool CAchievementRecord::ConditionHolds(const CheckStep& step) const {
  const CWorld* world = GetWorld();
  // Without a world no world-dependent check holds.
  const auto all = [world](int32_t count, auto&& counted) {
    if (world == nullptr) return false;
    for (int32_t i = 0; i < count; ++i) {
      // The callbacks return true for ids that are not counted, so the first counted but
      // uncollected id ends the walk.
      if (!counted(*world, i)) return false;
    }
    return true;
  };
  switch (step.kind) {
    case CheckKind::TotalCAtLeast50:
      return m_totalC >= 50;
    case CheckKind::TotalAAbove69999:
      // 70000 is the first total that passes.
      return m_totalA > 69999;
    case CheckKind::TotalBAbove4999:
      return m_totalB > 4999;
    case CheckKind::AllFacilities:
      return all(kFacilityKinds, [&](const CWorld& w, int32_t i) {
        return !IsCountedFacilityKind(w, i) || HasFacility(i);
      });
    case CheckKind::AllDesigns:
      return all(kDesigns, [&](const CWorld& w, int32_t i) {
        return !IsCountedDesign(w, i) || HasDesign(i) != 0;
      });
    case CheckKind::AllPolicies:
      return all(kPolicies, [&](const CWorld& w, int32_t i) {
        return !IsCountedPolicy(w, i) || HasPolicy(i);
      });
    case CheckKind::AllTraits:
      return all(kTraits,
                 [&](const CWorld& w, int32_t i) { return !IsCountedTrait(w, i) || HasTrait(i); });
    case CheckKind::AllOfficers:
      return all(kDirectoryOfficers, [&](const CWorld& w, int32_t i) {
        return !IsCountedOfficer(w, i) || IsOfficerRegistered(i);
      });
    case CheckKind::AllTreasures:
      // Treasures are not filtered through the world's data: each index must be held, and the
      // check works without a world.
      for (int32_t i = 0; i < kTreasures; ++i) {
        if (!HasTreasure(i)) return false;
      }
      return true;
    case CheckKind::EventsSeen:
      // The row for 400..1399 spans the ranges of the other event rows, so it can hold only when
      // they do.
      return EventsSeen(step.firstEvent, step.lastEvent);
    case CheckKind::AllFlagBytes:
      for (int32_t i = 0; i < kFlagBytes; ++i) {
        if (!GetFlagByte(i)) return false;
      }
      return true;
  }
  return false;
}

// The result tells whether the condition holds, not whether anything changed: it is also true for
// an achievement unlocked long ago.
bool CAchievementRecord::RunCheck(const CheckStep& step, bool onlyWhenAllowed, bool finish) {
  if (onlyWhenAllowed && !CanUpdateRecords()) return false;
  if (!ConditionHolds(step)) return false;
  // Only the achievement bit depends on this test. With onlyWhenAllowed false, the items below are
  // granted even while records may not be updated.
  if (CanUpdateRecords()) SetAchievementBit(step.achievement);
  for (int32_t i = 0; i < step.itemCount; ++i) GrantItem(step.items[i]);
  // Comes after the bit is set, so that this achievement already counts towards completion.
  if (finish) UnlockCompletion();
  return true;
}

void CAchievementRecord::CheckProgress(bool onlyWhenAllowed, bool finish) {
  if (onlyWhenAllowed && !CanUpdateRecords()) return;
  // Permission was tested above, and completion is left to the single call after the loop, when
  // all rows have had their turn.
  for (const CheckStep& step : kCheckSteps) RunCheck(step, false, false);
  if (finish) UnlockCompletion();
}

bool CAchievementRecord::CheckFacilityCollection(bool onlyWhenAllowed, bool finish) {
  return RunCheck(kCheckSteps[kFacilityStep], onlyWhenAllowed, finish);
}

bool CAchievementRecord::CheckDesignCollection(bool onlyWhenAllowed, bool finish) {
  return RunCheck(kCheckSteps[kDesignStep], onlyWhenAllowed, finish);
}

bool CAchievementRecord::CheckTokuseiCollection(bool onlyWhenAllowed, bool finish) {
  return RunCheck(kCheckSteps[kTraitStep], onlyWhenAllowed, finish);
}

bool CAchievementRecord::CheckAchievement(int32_t achievement, bool onlyWhenAllowed, bool finish) {
  for (const CheckStep& step : kCheckSteps) {
    if (step.achievement == achievement) return RunCheck(step, onlyWhenAllowed, finish);
  }
  // An achievement without a row gives false, just like a condition that does not hold.
  return false;
}

// One routine serves both reading and writing, so the order of the calls is the stored layout:
// moving, adding or dropping a field shifts everything after it. m_dirty is not stored.
void CAchievementRecord::Transfer(CArchive& ar) {
  int32_t tag = 0;
  const auto blockTag = [&](int32_t n) {
    tag = n;  // written as n; read back into the scratch value without a check
    ar.Transfer(tag);
  };
  const auto words = [&](auto& array) {
    for (auto& w : array) ar.Transfer(w);
  };
  words(m_unlocked);
  blockTag(1);
  words(m_announced);
  blockTag(2);
  // Stamps go field by field, so struct padding never enters the data.
  for (UnlockStamp& s : m_stamps) {
    ar.Transfer(s.year);
    ar.Transfer(s.month);
    ar.Transfer(s.day);
    ar.Transfer(s.hour);
  }
  blockTag(3);
  words(m_officers);
  blockTag(4);
  words(m_treasures);
  blockTag(5);
  words(m_traits);
  blockTag(6);
  words(m_policies);
  blockTag(7);
  words(m_facilities);
  blockTag(8);
  ar.Transfer(m_totalA);
  blockTag(9);
  ar.Transfer(m_totalB);
  blockTag(10);
  ar.Transfer(m_totalC);
  blockTag(11);
  words(m_designs);
  blockTag(12);
  words(m_scenarios);
  blockTag(13);
  // Event and item states travel as raw packed words, so a stored code 2 survives loading and
  // saving.
  words(m_events);
  blockTag(14);
  words(m_items);
  blockTag(15);
  words(m_recordInts);
  blockTag(16);
  words(m_flagBytes);
  blockTag(17);
  ar.Transfer(m_singleByte);
  blockTag(18);
}
