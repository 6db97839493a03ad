// The saved game state: a full round trip, the layout of a reset state, the fields that
// older data versions lack or read differently, and the random generator's state.
#include "game/world/turn/game_state.h"

#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/save/archive.h"
#include "game/world/records/kahou.h"
#include "lib/owinsys/system/random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

namespace {

using fixtures::TestWorld;

// The archive takes its version as a plain integer, which also lets the tests below pass older
// version numbers directly.
constexpr std::int32_t kGameStateCurrentVersion =
    static_cast<std::int32_t>(GameStateVersion::Current);

// The byte count of a reset state at the current data version, step by step (the overlay
// word is the 4 after the ten map-object slots).
constexpr std::int32_t kResetGameStateBytes =
    28 + 4 + 16 * 8 + 5 + 22 + 266 + 4 + 2 * 5 + 3 * 2 + (1 + 5 * 4) + 4 + 4 +
    32 * (5 + 2 + 2 + 4) + (32 * 4 + 2048 + 64 * 4 + 64 * 4 + 2048 * 2) +
    30 * (5 + 21 + 4 + 8 + 8 + 76 * 2 + 4) + (4 + 2 + 1) + 4 * 4 + 4 + (4 + 4 + 4) + 4 + 4 + 9 * 2 +
    (1 + 2 + 2) + 4 * 2 + 5 + (1 + 2) + 3 * 2 + 10 * 1 + 4 + 4 + 4 + 4 + 5 + 4 * 4 +
    (6 * 4 + 8 * 2 * 4) + 250 * 12 + 2 * (5 + 120 * 4 + 4) + 247 * 4 * 2 + 12 * 4 + 2 * 4;
// The sum is checked at compile time, so a changed term must come with a changed total. It holds
// for empty lists only, since each list entry adds bytes of its own. The largest single term is
// the bit and quest block: 128 + 2048 + 256 + 256 + 4096 = 6784.
static_assert(kResetGameStateBytes == 19999);

std::vector<std::uint8_t> SaveGameStateBytes(CGameState& state, std::int32_t version) {
  std::vector<std::uint8_t> buffer(64 * 1024);
  CArchive archive;
  archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                          CArchive::kModeSave, false);
  // The version has to be set before Serialize runs, because it decides which fields are written.
  archive.SetVersion(version);
  // An EXPECT is needed here: GoogleTest's ASSERT macros return without a value and do not compile
  // in a function that returns a vector. A failed save is therefore reported, and the bytes
  // written so far are still returned.
  EXPECT_TRUE(state.Serialize(archive));
  buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
  return buffer;
}

// Meant for complete states only, since leftover bytes count as a test failure even when Serialize
// returns true. The version must match the one used for saving, otherwise the fields no longer
// line up. The bytes are copied, so a caller can load the same vector more than once.
bool LoadGameStateBytes(CGameState& state, std::vector<std::uint8_t> bytes, std::int32_t version) {
  CArchive archive;
  archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                          CArchive::kModeLoad, false);
  archive.SetVersion(version);
  const bool ok = state.Serialize(archive);
  EXPECT_EQ(archive.GetRemaining(), 0) << "every saved byte is read";
  return ok;
}

CGameDate StateDate(int year, int month, int day, int hour) {
  CGameDate date;
  date.Set(year, month, day, hour);
  return date;
}

// Compares the four parts one by one, so a failure names the part that differs.
void ExpectSameStateDate(const CGameDate& a, const CGameDate& b) {
  EXPECT_EQ(a.year, b.year);
  EXPECT_EQ(a.month, b.month);
  EXPECT_EQ(a.day, b.day);
  EXPECT_EQ(a.hour, b.hour);
}

// N is deduced from both arguments, so two arrays of different lengths do not compile. The
// elements need operator==, and a failure prints the given name and the index.
template <class T, std::size_t N>
void ExpectSameStateArray(const T (&a)[N], const T (&b)[N], const char* what) {
  for (std::size_t i = 0; i < N; ++i) EXPECT_EQ(a[i], b[i]) << what << " " << i;
}

// Gives every saved field a value other than its reset value.
void PopulateGameState(CGameState& s, TestWorld& world) {
  std::snprintf(s.Title, sizeof s.Title, "A populated game");
  s.FlagWord = 0xA5A5'0F0F;
  // Slot 2, for example, becomes {12, 6}. Keys start at 10, clear of the -1 that a reset state
  // holds.
  for (std::int32_t i = 0; i < CGameState::kScriptPairs; ++i) s.ScriptPairs[i] = {i + 10, i * 3};
  s.PlanDate.Assign(StateDate(1561, 4, 12, 6));
  // Slots 0 to 3 become {0,1}, {1,0}, {0,0} and {1,1}, which covers each combination of the two
  // flags. The test of version 32 relies on the zeros: with all flags set it could not tell a
  // forced 1 from a saved one.
  for (std::int32_t i = 0; i < CGameState::kCorpsSlots; ++i) {
    s.GundanSlotFlags[i][0] = static_cast<std::uint8_t>(i % 2);
    s.GundanSlotFlags[i][1] = static_cast<std::uint8_t>(i % 3 == 0);
  }
  // The cast keeps the low byte, so index 37 gives 259 and stores 3.
  for (std::int32_t i = 0; i < CGameState::kExtraBytes; ++i)
    s.ExtraBytes[i] = static_cast<std::uint8_t>(i * 7);
  s.WatchMode = 1;
  s.StartDate.Assign(StateDate(1560, 1, 1, 0));
  s.CurrentDate.Assign(StateDate(1562, 8, 21, 14));
  // References point at records of this world and are later compared by address, so a load has to
  // resolve each one to the very same record object.
  s.PlayerGundan = world.Record<CGundan>(17);
  s.AuxSeiryoku = world.Record<CSeiryoku>(33);
  s.PlayerKyoten = world.Record<CKyoten>(512);
  s.ModeByte = 3;
  s.StartType = 5;
  s.PlayMode = 2;
  s.ElapsedDays = 900;
  s.ElapsedTenDays = 90;
  s.ElapsedMonths = 30;
  s.GameRandomKey = 0xBEEF;
  for (std::int32_t i = 0; i < CGameState::kClanPairSlots; ++i) {
    // The two clans are i and 119 - i, which are never equal for a whole i, so a swap of first and
    // second shows up in each slot.
    s.SetClanPairSlot(i, StateDate(1560 + i, 1 + i % 12, 1 + i, 0), world.Record<CSeiryoku>(i),
                      world.Record<CSeiryoku>(119 - i), i * 100);
  }
  for (std::int32_t i = 0; i < CGameState::kFlagBitWords; ++i) s.FlagBits[i] = 0x1111u * i;
  for (std::int32_t q = 0; q < CGameState::kQuests; ++q) {
    s.QuestStates[q] = static_cast<std::uint8_t>(q % 5);
    // Dates start at -100 for quest 0 and turn positive at quest 34 (102 - 100 = 2), so the sign
    // of the 16-bit value must survive as well.
    s.QuestDates[q] = static_cast<std::int16_t>(q * 3 - 100);
  }
  for (std::int32_t w = 0; w < CGameState::kQuestBitWords; ++w) {
    // The xor with the index makes each word different, for example 0xF0F0F0F1 for word 1, so
    // words stored in the wrong order are noticed.
    s.QuestClosedBits[w] = 0xF0F0F0F0u ^ static_cast<std::uint32_t>(w);
    s.QuestShownBits[w] = 0;
  }
  // Stepping by five from 1 visits quests 1, 6, 11 and so on, which are the ones that q % 5 gave
  // state 1. The words were zeroed just before, so shown bits and quest states agree.
  for (std::int32_t q = 1; q < CGameState::kQuests; q += 5) s.SetQuestShownBit(q, true);  // state 1
  for (std::int32_t i = 0; i < CGameState::kOwnerRecords; ++i) {
    CGameState::OwnerRecord& r = s.OwnerRecords[i];
    r.date.Assign(StateDate(1570, 2, 3 + i % 20, 4));
    std::snprintf(r.text, sizeof r.text, "owner %d", static_cast<int>(i));
    r.value = i * 11;
    // The four numbers of a record are consecutive (1, 2, 3, 4 in record 0), which exposes a swap
    // within a pair or between the pairs.
    r.first[0] = 1u + i;
    r.first[1] = 2u + i;
    r.second[0] = 3u + i;
    r.second[1] = 4u + i;
    // Set and null references alternate, and the pattern shifts with the record: record 0 has
    // clans at 0, 3, 6 and record 1 at 2, 5, 8.
    for (std::int32_t k = 0; k < CGameState::kProvinces; ++k)
      r.clans[k] = (k + i) % 3 == 0 ? world.Record<CSeiryoku>(k) : nullptr;
    r.last = -i;
  }
  s.LateValue = 4444;
  s.LateKyoten = world.Record<CKyoten>(7);
  s.Countdown = 9;
  for (std::int32_t i = 0; i < CGameState::kLateValues; ++i) s.LateValues[i] = 70 + i;
  s.GetCommandCandidates().corps = {world.Record<CGundan>(3), world.Record<CGundan>(9)};
  s.GetCommandCandidates().stepsPerTick = 12;
  s.GetCommandCandidates().moduleIndex = 20;
  s.GetSeiryokuRefList() = {world.Record<CSeiryoku>(4), world.Record<CSeiryoku>(5)};
  s.PanelKind = 6;
  for (std::int32_t i = 0; i < CGameState::kMerchantSlots; ++i)
    s.MerchantKahou[i] = world.Record<CKahou>(100 + i);
  s.QuestFlag = 1;
  s.OfficerA = &world.Bushou(12);
  s.OfficerB = &world.Bushou(3000);
  for (std::int32_t i = 0; i < CGameState::kTradeGoods; ++i)
    s.TradeStock[i] = static_cast<std::uint16_t>(1000 * (i + 1));
  s.RelationDate.Assign(StateDate(1563, 11, 30, 22));
  s.StateFlags = 0x5A;
  s.HelpFlags = 0xA55A;
  for (std::int32_t i = 0; i < CGameState::kSoldierFactors; ++i)
    s.SoldierEstimateFactors[i] = static_cast<std::int16_t>(-5 - i);
  // One base and one unit, so both kinds of map object pass through the slots.
  s.MapObjectSlots[0] = world.Record<CKyoten>(44);
  s.MapObjectSlots[3] = world.Record<CButai>(600);
  s.SmallValue = 21;
  // The null in the middle has to come back in its place; dropping it would shorten the list to
  // two.
  s.MapObjectList = {world.Record<CButai>(1), nullptr, world.Record<CKyoten>(2)};
  s.TrayValue = 77;
  s.AiDate.Assign(StateDate(1562, 9, 1, 0));
  s.CoalitionRecruitCounter = 3;
  s.CoalitionFormationCounter = 4;
  s.CoalitionMessageLock = 1;
  s.QuestScriptValue = 555;
  // The constant fields hold different small numbers, so two fields read in the wrong order do not
  // compare equal.
  for (std::int32_t i = 0; i < CGameState::kPactSlots; ++i) {
    CKeiryakuSlot& p = s.PactTable[i];
    p.target = static_cast<std::int16_t>(i);
    p.targetClan = static_cast<std::uint8_t>(i % 120);
    p.delay = 1;
    p.kind = 2;
    p.activeLimit = 3;
    // One ahead of the target clan and wrapped at 120, so the two ids differ in each slot: slot
    // 119 has target 119 and plotter 0.
    p.plottingClan = static_cast<std::uint8_t>((i + 1) % 120);
    p.disloyalty = 4;
    p.remainingDays = static_cast<std::int16_t>(i * 2);
    p.reserved[0] = 5;
    p.reserved[1] = 6;
  }
  for (std::int32_t i = 0; i < CGameState::kCoalitionRecords; ++i) {
    CGameState::CoalitionRecord& r = s.CoalitionRecords[i];
    r.date.Assign(StateDate(1565, 5, 5, 0));
    // Clans 0, 7, 14 and so on carry their own index and the others -1, so a shifted array is
    // noticed.
    for (std::int32_t k = 0; k < CGameState::kClans; ++k) r.markers[k] = k % 7 == 0 ? k : -1;
    r.state = 2;
  }
  for (std::int32_t i = 0; i < CGameState::kTraits; ++i) {
    // Opposite signs tell the two arrays apart at each index but 0, where both are zero.
    s.TraitValuesA[i] = i;
    s.TraitValuesB[i] = -i;
  }
  for (std::int32_t i = 0; i < CGameState::kDelegationSettings; ++i)
    s.DelegationSettings[i] = i % 3;
  s.MonthTurnValueA = 8;
  s.MonthTurnValueB = 9;
}

// Has to stay in step with PopulateGameState: a field set there but not compared here is covered
// only by the byte comparison in the round-trip test.
void ExpectSameSavedState(const CGameState& a, const CGameState& b) {
  // The whole array is compared, including what follows the terminating zero, because the title is
  // saved at its full fixed length.
  EXPECT_EQ(std::memcmp(a.Title, b.Title, sizeof a.Title), 0);
  EXPECT_EQ(a.FlagWord, b.FlagWord);
  ExpectSameStateArray(a.ScriptPairs, b.ScriptPairs, "script pair");
  ExpectSameStateDate(a.PlanDate, b.PlanDate);
  EXPECT_EQ(std::memcmp(a.GundanSlotFlags, b.GundanSlotFlags, sizeof a.GundanSlotFlags), 0);
  ExpectSameStateArray(a.ExtraBytes, b.ExtraBytes, "extra byte");
  EXPECT_EQ(a.WatchMode, b.WatchMode);
  ExpectSameStateDate(a.StartDate, b.StartDate);
  ExpectSameStateDate(a.CurrentDate, b.CurrentDate);
  EXPECT_EQ(a.PlayerGundan, b.PlayerGundan);
  EXPECT_EQ(a.AuxSeiryoku, b.AuxSeiryoku);
  EXPECT_EQ(a.PlayerKyoten, b.PlayerKyoten);
  EXPECT_EQ(a.ModeByte, b.ModeByte);
  EXPECT_EQ(a.StartType, b.StartType);
  EXPECT_EQ(a.PlayMode, b.PlayMode);
  EXPECT_EQ(a.ElapsedDays, b.ElapsedDays);
  EXPECT_EQ(a.ElapsedTenDays, b.ElapsedTenDays);
  EXPECT_EQ(a.ElapsedMonths, b.ElapsedMonths);
  EXPECT_EQ(a.GameRandomKey, b.GameRandomKey);
  for (std::int32_t i = 0; i < CGameState::kClanPairSlots; ++i) {
    ExpectSameStateDate(a.ClanPairSlots[i].date, b.ClanPairSlots[i].date);
    EXPECT_EQ(a.ClanPairSlots[i].first, b.ClanPairSlots[i].first) << i;
    EXPECT_EQ(a.ClanPairSlots[i].second, b.ClanPairSlots[i].second) << i;
    EXPECT_EQ(a.ClanPairSlots[i].value, b.ClanPairSlots[i].value) << i;
  }
  ExpectSameStateArray(a.FlagBits, b.FlagBits, "flag word");
  ExpectSameStateArray(a.QuestStates, b.QuestStates, "quest state");
  ExpectSameStateArray(a.QuestClosedBits, b.QuestClosedBits, "closed bits");
  ExpectSameStateArray(a.QuestShownBits, b.QuestShownBits, "shown bits");
  ExpectSameStateArray(a.QuestDates, b.QuestDates, "quest date");
  for (std::int32_t i = 0; i < CGameState::kOwnerRecords; ++i) {
    const CGameState::OwnerRecord& x = a.OwnerRecords[i];
    const CGameState::OwnerRecord& y = b.OwnerRecords[i];
    ExpectSameStateDate(x.date, y.date);
    // As with the title, all of the text array counts, not just the part up to its terminator.
    EXPECT_EQ(std::memcmp(x.text, y.text, sizeof x.text), 0) << i;
    EXPECT_EQ(x.value, y.value);
    ExpectSameStateArray(x.first, y.first, "owner first");
    ExpectSameStateArray(x.second, y.second, "owner second");
    ExpectSameStateArray(x.clans, y.clans, "owner clans");
    EXPECT_EQ(x.last, y.last);
  }
  EXPECT_EQ(a.LateValue, b.LateValue);
  EXPECT_EQ(a.LateKyoten, b.LateKyoten);
  EXPECT_EQ(a.Countdown, b.Countdown);
  ExpectSameStateArray(a.LateValues, b.LateValues, "late value");
  // The contents are compared, not the pointers, so ThinkQueue must be non-null in both states by
  // now.
  EXPECT_EQ(a.ThinkQueue->corps, b.ThinkQueue->corps);
  EXPECT_EQ(a.ThinkQueue->stepsPerTick, b.ThinkQueue->stepsPerTick);
  EXPECT_EQ(a.ThinkQueue->moduleIndex, b.ThinkQueue->moduleIndex);
  EXPECT_EQ(a.SeiryokuRefList, b.SeiryokuRefList);
  EXPECT_EQ(a.PanelKind, b.PanelKind);
  ExpectSameStateArray(a.MerchantKahou, b.MerchantKahou, "merchant treasure");
  EXPECT_EQ(a.QuestFlag, b.QuestFlag);
  EXPECT_EQ(a.OfficerA, b.OfficerA);
  EXPECT_EQ(a.OfficerB, b.OfficerB);
  ExpectSameStateArray(a.TradeStock, b.TradeStock, "trade stock");
  ExpectSameStateDate(a.RelationDate, b.RelationDate);
  EXPECT_EQ(a.StateFlags, b.StateFlags);
  EXPECT_EQ(a.HelpFlags, b.HelpFlags);
  ExpectSameStateArray(a.SoldierEstimateFactors, b.SoldierEstimateFactors, "soldier factor");
  ExpectSameStateArray(a.MapObjectSlots, b.MapObjectSlots, "map-object slot");
  EXPECT_EQ(a.SmallValue, b.SmallValue);
  EXPECT_EQ(a.MapObjectList, b.MapObjectList);
  EXPECT_EQ(a.TrayValue, b.TrayValue);
  ExpectSameStateDate(a.AiDate, b.AiDate);
  EXPECT_EQ(a.CoalitionRecruitCounter, b.CoalitionRecruitCounter);
  EXPECT_EQ(a.CoalitionFormationCounter, b.CoalitionFormationCounter);
  EXPECT_EQ(a.CoalitionMessageLock, b.CoalitionMessageLock);
  EXPECT_EQ(a.QuestScriptValue, b.QuestScriptValue);
  // Whole slots are compared with their operator==, so a failure names the slot but not the field.
  ExpectSameStateArray(a.PactTable, b.PactTable, "pact slot");
  for (std::int32_t i = 0; i < CGameState::kCoalitionRecords; ++i) {
    ExpectSameStateDate(a.CoalitionRecords[i].date, b.CoalitionRecords[i].date);
    ExpectSameStateArray(a.CoalitionRecords[i].markers, b.CoalitionRecords[i].markers, "marker");
    EXPECT_EQ(a.CoalitionRecords[i].state, b.CoalitionRecords[i].state);
  }
  ExpectSameStateArray(a.TraitValuesA, b.TraitValuesA, "trait value A");
  ExpectSameStateArray(a.TraitValuesB, b.TraitValuesB, "trait value B");
  ExpectSameStateArray(a.DelegationSettings, b.DelegationSettings, "delegation setting");
  EXPECT_EQ(a.MonthTurnValueA, b.MonthTurnValueA);
  EXPECT_EQ(a.MonthTurnValueB, b.MonthTurnValueB);
}

TEST(GameStateTest, APopulatedStateComesBackFieldByField) {
  TestWorld world;
  CGameState& saved = world.GameState();
  PopulateGameState(saved, world);
  const std::vector<std::uint8_t> bytes = SaveGameStateBytes(saved, kGameStateCurrentVersion);

  // The target starts from reset values. A field that the load forgets keeps its reset value and
  // then differs from the populated one.
  CGameState loaded;
  loaded.Reset();
  ASSERT_TRUE(LoadGameStateBytes(loaded, bytes, kGameStateCurrentVersion));
  ExpectSameSavedState(saved, loaded);
  // Saving the copy again compares the entire stream, which also catches a saved value that
  // ExpectSameSavedState does not look at.
  EXPECT_EQ(SaveGameStateBytes(loaded, kGameStateCurrentVersion), bytes)
      << "and saves the same bytes again";
}

TEST(GameStateTest, AResetStateHasTheLayoutOfTheCurrentVersion) {
  TestWorld world;
  CGameState& state = world.GameState();
  state.Reset();
  const std::vector<std::uint8_t> bytes = SaveGameStateBytes(state, kGameStateCurrentVersion);
  EXPECT_EQ(static_cast<std::int32_t>(bytes.size()), kResetGameStateBytes);
  // The title's 28 bytes, then the flag word, then the first script pair's key -1.
  EXPECT_EQ(bytes[28], 0);
  // The title takes bytes 0 to 27 and the flag word 28 to 31, so the key starts at 32. Four FF
  // bytes are -1 as a 32-bit integer.
  EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + 32, bytes.begin() + 36)),
            (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
}

// Installs the display mode's overlay word for a scope.
struct GameStateOverlayWordInstalled {
  // The pointer itself is installed, and a load writes through it, so the word must outlive this
  // object. In the test below, overlay is declared first and is therefore destroyed last.
  explicit GameStateOverlayWordInstalled(std::int32_t* word) { SetSavedOverlayWord(word); }
  // Sets null rather than the previous pointer, so these objects must not be nested.
  ~GameStateOverlayWordInstalled() { SetSavedOverlayWord(nullptr); }
  // A copy would clear the installed word when it is destroyed, while the first object is still in
  // scope.
  GameStateOverlayWordInstalled(const GameStateOverlayWordInstalled&) = delete;
  GameStateOverlayWordInstalled& operator=(const GameStateOverlayWordInstalled&) = delete;
};

TEST(GameStateTest, TheOverlayWordIsSavedWithOrWithoutADisplayMode) {
  TestWorld world;
  CGameState& state = world.GameState();
  state.Reset();
  state.SetSmallValue(7);  // the saved display mode, right after the overlay word
  const std::vector<std::uint8_t> without = SaveGameStateBytes(state, kGameStateCurrentVersion);
  // Four different byte values make the byte order visible: the word is stored as 4, 3, 2, 1.
  std::int32_t overlay = 0x01020304;
  // The optional lets the installation end in the middle of the test through reset(). It is built
  // in place because the type cannot be copied.
  std::optional<GameStateOverlayWordInstalled> installed(std::in_place, &overlay);
  const std::vector<std::uint8_t> with = SaveGameStateBytes(state, kGameStateCurrentVersion);
  ASSERT_EQ(with.size(), without.size());
  // The only difference is the overlay word, 4 bytes before the saved mode 7.
  std::vector<std::size_t> differing;
  for (std::size_t i = 0; i < with.size(); ++i) {
    if (with[i] != without[i]) differing.push_back(i);
  }
  // Must stop the test on a mismatch: front() on an empty vector is undefined, and the eight-byte
  // window below assumes that the whole word was found.
  ASSERT_EQ(differing.size(), 4u);
  const std::size_t at = differing.front();
  EXPECT_EQ((std::vector<std::uint8_t>(with.begin() + at, with.begin() + at + 8)),
            (std::vector<std::uint8_t>{4, 3, 2, 1, 7, 0, 0, 0}));
  // Loading puts the word back into the installed display mode; without one it is dropped.
  overlay = 0;
  // A copy, because the archive takes a mutable pointer and the same saved bytes are needed again
  // for the second load.
  std::vector<std::uint8_t> bytes = with;
  CArchive load;
  load.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()), CArchive::kModeLoad,
                       false);
  load.SetVersion(kGameStateCurrentVersion);
  EXPECT_TRUE(state.Serialize(load));
  EXPECT_EQ(overlay, 0x01020304);
  // Runs the destructor and leaves no word installed. The next load must still consume the four
  // bytes, which the check for 0 remaining confirms.
  installed.reset();
  bytes = with;
  CArchive loadHeadless;
  loadHeadless.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                               CArchive::kModeLoad, false);
  loadHeadless.SetVersion(kGameStateCurrentVersion);
  EXPECT_TRUE(state.Serialize(loadHeadless));
  EXPECT_EQ(loadHeadless.GetRemaining(), 0);
}

TEST(GameStateTest, VersionTwoLacksTheLateFieldsAndVersionEighteenTheLateValues) {
  TestWorld world;
  CGameState& saved = world.GameState();
  PopulateGameState(saved, world);
  // Measured from the same populated state, so any difference in size comes from the version
  // alone.
  const std::size_t current = SaveGameStateBytes(saved, kGameStateCurrentVersion).size();
  struct Case {
    std::int32_t version;
    std::size_t missing;
    bool hasLateFields;
    bool hasLateValues;
  };
  // The versions sit on both sides of each change, 2 and 3, then 18 and 19. The late fields take 4
  // + 2 + 1 = 7 bytes and the four late values 16, so version 2 is 23 bytes shorter than the
  // current one.
  for (const Case& c : {Case{2, 7 + 16, false, false}, Case{3, 16, true, false},
                        Case{18, 16, true, false}, Case{19, 0, true, true}}) {
    SCOPED_TRACE(c.version);
    const std::vector<std::uint8_t> bytes = SaveGameStateBytes(saved, c.version);
    EXPECT_EQ(bytes.size(), current - c.missing);
    CGameState loaded;
    // The reset is what supplies the values expected for missing fields: -1, null and 0. A load of
    // an old version must leave them untouched.
    loaded.Reset();
    ASSERT_TRUE(LoadGameStateBytes(loaded, bytes, c.version));
    EXPECT_EQ(loaded.LateValue, c.hasLateFields ? saved.LateValue : -1);
    EXPECT_EQ(loaded.LateKyoten, c.hasLateFields ? saved.LateKyoten : nullptr);
    EXPECT_EQ(loaded.Countdown, c.hasLateFields ? saved.Countdown : 0);
    // In the populated state this is 70 + 3 = 73.
    EXPECT_EQ(loaded.LateValues[3], c.hasLateValues ? saved.LateValues[3] : 0);
    EXPECT_EQ(loaded.MonthTurnValueB, saved.MonthTurnValueB) << "the fields after them line up";
  }
}

TEST(GameStateTest, VersionThirtyTwoSetsEveryCorpsSlotFlag) {
  TestWorld world;
  CGameState& saved = world.GameState();
  PopulateGameState(saved, world);
  // The two versions on either side of the change: at 32 the saved flags are read but replaced by
  // 1, from 33 on they are kept. Slot 2, saved as {0,0}, comes back as {1,1} at version 32 and as
  // {0,0} at 33.
  for (const std::int32_t version : {32, 33}) {
    SCOPED_TRACE(version);
    CGameState loaded;
    loaded.Reset();
    ASSERT_TRUE(LoadGameStateBytes(loaded, SaveGameStateBytes(saved, version), version));
    for (std::int32_t slot = 0; slot < CGameState::kCorpsSlots; ++slot) {
      for (std::int32_t k = 0; k < 2; ++k) {
        EXPECT_EQ(loaded.GundanSlotFlags[slot][k],
                  version == 32 ? 1 : saved.GundanSlotFlags[slot][k])
            << slot << " " << k;
      }
    }
  }
}

TEST(GameStateTest, ALoadRestoresTheRandomGenerator) {
  TestWorld world;
  CGameState& state = world.GameState();
  state.Reset();
  SetRandomState(0x12345678u);
  const std::vector<std::uint8_t> bytes = SaveGameStateBytes(state, kGameStateCurrentVersion);
  EXPECT_EQ(GetRandomState(), 0x12345678u) << "saving leaves the generator as it was";
  // Moves the generator on. Without this the final check would pass even if the load restored
  // nothing, and the assertion after it makes sure that the state really changed.
  RandomInt(1000);
  ASSERT_NE(GetRandomState(), 0x12345678u);
  CGameState loaded;
  loaded.Reset();
  ASSERT_TRUE(LoadGameStateBytes(loaded, bytes, kGameStateCurrentVersion));
  EXPECT_EQ(GetRandomState(), 0x12345678u);
}

// The AI's rotation of the clans is staggered by the game's random key, which the save
// carries: a loaded game rotates them as the game that saved it, whatever the clock says.
TEST(GameStateTest, TheAiRotationSeedIsTheSavedRandomKey) {
  TestWorld world;
  CGameState& state = world.GameState();
  state.Reset();
  state.SetGameRandomKey(0x1234);
  EXPECT_EQ(state.GetAiRotationSeed(), 0x1234);
  const std::vector<std::uint8_t> bytes = SaveGameStateBytes(state, kGameStateCurrentVersion);
  CGameState loaded;
  loaded.Reset();
  // The seed is 0 after a reset, so the 0x1234 found below can only come from the loaded bytes.
  EXPECT_EQ(loaded.GetAiRotationSeed(), 0);
  ASSERT_TRUE(LoadGameStateBytes(loaded, bytes, kGameStateCurrentVersion));
  EXPECT_EQ(loaded.GetAiRotationSeed(), 0x1234);
}

TEST(GameStateTest, ATruncatedOrDamagedStateFailsTheLoad) {
  TestWorld world;
  CGameState& state = world.GameState();
  PopulateGameState(state, world);
  std::vector<std::uint8_t> bytes = SaveGameStateBytes(state, kGameStateCurrentVersion);
  CGameState loaded;
  loaded.Reset();
  // Drives the archive directly, because LoadGameStateBytes also expects its whole input to be
  // consumed, which is not a promise for a load that fails.
  CArchive archive;
  std::vector<std::uint8_t> half(bytes.begin(), bytes.begin() + bytes.size() / 2);
  archive.OpenFixedBuffer(half.data(), static_cast<std::int32_t>(half.size()), CArchive::kModeLoad,
                          false);
  archive.SetVersion(kGameStateCurrentVersion);
  // Running out of input has to show in the return value, since a caller has no other sign here
  // that the state is only partly loaded.
  EXPECT_FALSE(loaded.Serialize(archive));
}

}  // namespace
