// The setup block: setup records from the resource archives, the record battle prepared for
// the scene, the continuation snapshot, the battlefield files and the scripts' orders.
#include "game/battle/setup/kaisen_setup_record.h"

#include "fixtures/battle/battle_setup_files.h"
#include "fixtures/owinsys/link_archive_builder.h"
#include "fixtures/world/test_world.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/setup/kaisen_battle_ids.h"
#include "game/battle/siege/kaisen_siege_structures.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "lib/owinsys/system/process_log.h"
#include "tests/game/battle/units/battle_field.h"
#include "tests/lib/owinsys/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace {

using battle_test::BattleField;
using battle_test::UnitPlan;
using Files = std::map<std::uint32_t, std::vector<std::uint8_t>>;

// Runs the unit manager's setup work and reads back what it leaves in shared state: the setup
// block, the scene's request flag, the grid cells, the structure links and the command queue. A
// test first writes link archives into a temporary host folder and opens them, and builds the grid
// if it looks at cells. It then sets conditions.battleType, which picks the battlefield file, and
// calls the manager. The block, the scene and the file loader outlive a test, so both SetUp and
// TearDown put them back.
class KaisenSetupBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHostFolder(dir_.Path().string());
    GetSetupBlock() = {};
    CKaisenScene::Get().SetRequestFlag(0);
    ASSERT_TRUE(field_.Up());
  }
  void TearDown() override {
    Manager().conditions = {};
    Manager().sideRecord = {};
    // The grid was built with the field's heap and on stage_, so it is released here while both
    // members still live.
    Manager().Terrain().Release();
    GetSetupBlock() = {};
    CKaisenScene::Get().SetRequestFlag(0);
    CDataFileLoader::Destroy();
    SetHostFolder("");
  }
  // The archives with the fixture's setup files, changed by `changes` (an empty entry is
  // an absent file).
  void OpenArchives(const Files& changes = {}) {
    Files files = fixtures::BattleSetupFiles();
    // Assignment by id replaces a fixture file of that id or adds a new one; the remaining files
    // stay standard.
    for (const auto& [id, bytes] : changes) files[id] = bytes;
    ASSERT_TRUE(
        fixtures::WriteResourceArchives(dir_.Path().string(), fixtures::kFullArchiveCounts, files));
    ASSERT_TRUE(CDataFileLoader::Init());
  }
  // Cell() reads this grid, so a test builds it before it touches a cell.
  void BuildGrid() { ASSERT_EQ(Manager().Terrain().Init(&field_.Heap(), &stage_), 1); }
  CKaisenButaiManager& Manager() { return field_.Manager(); }
  KaisenSetupBlock& Block() { return GetSetupBlock(); }
  KaisenTerrainCell& Cell(std::int32_t x, std::int32_t z) {
    return *Manager().Terrain().CellAt(x, z);
  }
  // The commands pending for a side, in order.
  static std::vector<KaisenCommand> Pending(std::uint32_t side) {
    // The payloads are copied and the commands stay queued, so a later call lists the earlier
    // commands again, with new ones behind them.
    std::vector<KaisenCommand> out;
    for (auto* node = GetKaisenCommandQueue().Commands().Head(side); node != nullptr;
         node = node->next)
      out.push_back(node->payload);
    return out;
  }

  // Members are destroyed from the last to the first: the field and its units go before the world
  // whose officers they were given, and the folder goes last.
  owtest::TempDir dir_;
  fixtures::TestWorld world_;
  BattleField field_;
  battle_test::FlatBattleStage stage_{0.0f, 0.0f};
};

TEST_F(KaisenSetupBlockTest, ASetupRecordLoadsWithItsTroopsInWholeSoldiers) {
  OpenArchives();
  ASSERT_TRUE(Manager().LoadBattleSetupRecord(6));
  // r refers to the block's own record, which every load overwrites: what is checked through it
  // must come before record 23 is read below.
  const KaisenSetupRecord& r = Block().setupRecord;
  EXPECT_EQ(r.id, 6);
  EXPECT_EQ(r.battleType, 0);
  EXPECT_EQ(r.openingMode, -1);
  // The file keeps 25; the battle fights with 2,500.
  EXPECT_EQ(r.entries[0].troops, fixtures::kSetupRecordTroops);
  EXPECT_EQ(r.entries[0].officerIds, (std::array<std::int32_t, 3>{1, -1, -1}));
  EXPECT_EQ(r.entries[0].x, 20);
  EXPECT_EQ(r.entries[0].direction, 3);
  // State 1 marks a held-back entry, the kind ScriptClaimOfficer searches.
  EXPECT_EQ(r.entries[2].state, 1);
  EXPECT_EQ(r.entries[10].allegianceTest, 1);
  // An entry without officers has -1 in its first place, and its 0 troops stay 0 when scaled by
  // 100.
  EXPECT_EQ(r.entries[3].officerIds[0], -1);
  EXPECT_EQ(r.entries[3].troops, 0);

  // A layout keeps its slots' cells.
  ASSERT_TRUE(Manager().LoadBattleSetupRecord(23));
  EXPECT_EQ(Block().setupRecord.openingMode, 2);
  EXPECT_EQ(Block().setupRecord.secondMode, 1);
  const fixtures::SetupLayoutCell cell = fixtures::StandardLayoutCell(23, 11);
  EXPECT_EQ(Block().setupRecord.entries[11].x, cell.x);
  EXPECT_EQ(Block().setupRecord.entries[11].y, cell.y);
}

TEST_F(KaisenSetupBlockTest, AnUnknownIdLeavesTheLastRecordReadAndGivesFalse) {
  OpenArchives();
  EXPECT_FALSE(Manager().LoadBattleSetupRecord(99));
  // Records are read into the block while the id is sought, so a failed search leaves the file's
  // last one there. Callers must go by the returned false, not by what the block holds.
  EXPECT_EQ(Block().setupRecord.id, kaisen_ids::kLayoutRecordLast);
  // Troops stay as the file keeps them when nothing matched.
  EXPECT_EQ(Block().setupRecord.entries[0].troops, fixtures::kSetupRecordTroops / 100);
}

TEST_F(KaisenSetupBlockTest, AFileShorterThanOneRecordGivesFalse) {
  std::vector<std::uint8_t> shortFile =
      fixtures::SetupRecordFileBytes({fixtures::StandardSetupRecords()[0]});
  // One byte short of a record, nothing can be read whole, and the block keeps the id 0 that SetUp
  // gave it.
  shortFile.resize(KaisenSetupRecord::kBytes - 1);
  OpenArchives({{kaisen_ids::kSetupRecordFile, shortFile}});
  EXPECT_FALSE(Manager().LoadBattleSetupRecord(1));
  EXPECT_EQ(Block().setupRecord.id, 0);
}

// Troops of a record are stored in hundreds: a stored value whose whole soldiers leave an int32
// is a damaged file. The record is refused and told, and no battle is prepared from it.
TEST_F(KaisenSetupBlockTest, ARecordWhoseTroopsLeaveTheSoldierRangeIsRefused) {
  std::vector<std::uint8_t> file = fixtures::SetupRecordFileBytes(fixtures::StandardSetupRecords());
  // The first record begins the file, its header comes before its entries, and the troops word
  // lies 16 bytes into an entry.
  constexpr std::size_t kTroopsOfFirstEntry = KaisenSetupRecord::kHeaderBytes + 16;
  const std::int32_t id = fixtures::StandardSetupRecords()[0].id;
  // 30,000,000 hundreds would be 3,000,000,000 soldiers, above the int32 limit of 2,147,483,647;
  // the negative value leaves the range at the other end.
  for (const std::int32_t troops : {30'000'000, -30'000'000}) {
    std::memcpy(file.data() + kTroopsOfFirstEntry, &troops, sizeof troops);
    OpenArchives({{kaisen_ids::kSetupRecordFile, file}});
    CProcessLog::Instance().Flush();  // kept lines are dropped at 500: start clear of that
    const std::size_t lines = CProcessLog::Instance().PendingCount();
    EXPECT_FALSE(Manager().LoadBattleSetupRecord(id)) << troops;
    // The refusal adds exactly one line. It is counted before PrepareRecordBattle, which loads the
    // record a second time.
    EXPECT_EQ(CProcessLog::Instance().PendingCount(), lines + 1) << troops;
    EXPECT_FALSE(Manager().PrepareRecordBattle(id, nullptr)) << troops;
    EXPECT_EQ(CKaisenScene::Get().GetRequestFlag(), 0u) << troops;
    // The loader is dropped so that the next round's Init opens the archives written with the
    // other value.
    CDataFileLoader::Destroy();
  }
  // The largest that fits is a battle's.
  const std::int32_t largest = 21'474'836;
  // 21,474,836 * 100 is 2,147,483,600, which is 47 below the limit; one hundred more would pass
  // it.
  std::memcpy(file.data() + kTroopsOfFirstEntry, &largest, sizeof largest);
  OpenArchives({{kaisen_ids::kSetupRecordFile, file}});
  ASSERT_TRUE(Manager().LoadBattleSetupRecord(id));
  EXPECT_EQ(Block().setupRecord.entries[0].troops, largest * 100);
}

TEST_F(KaisenSetupBlockTest, PreparingARecordBattleRaisesTheScenesRequest) {
  OpenArchives();
  const std::array<float, 4> area{100.0f, 2.0f, 300.0f, 1.0f};
  // Set beforehand to show that preparing clears it: left at 1, the battle would not count as
  // scripted even once deployed.
  Block().fromEngagement = 1;
  ASSERT_TRUE(Manager().PrepareRecordBattle(7, &area));
  // State 1 is a battle prepared but not deployed; state 2 is a deployed one.
  EXPECT_EQ(Block().specialState, 1);
  EXPECT_EQ(Block().fromEngagement, 0);
  EXPECT_EQ(Block().battleArea, area);
  EXPECT_EQ(Block().setupRecord.id, 7);
  EXPECT_EQ(CKaisenScene::Get().GetRequestFlag(), 1u);
  EXPECT_TRUE(Block().IsSpecial());
  EXPECT_FALSE(Block().IsScripted());  // not yet deployed

  ASSERT_TRUE(Manager().PrepareRecordBattle(1, nullptr));
  // Without an area all four values become -1, so nothing of the area given for record 7 is left.
  EXPECT_EQ(Block().battleArea, (std::array<float, 4>{-1.0f, -1.0f, -1.0f, -1.0f}));
}

TEST_F(KaisenSetupBlockTest, AFailedPreparationLeavesNoBattleAndNoRequest) {
  OpenArchives();
  // Values of an earlier battle: if the failure left them, IsSpecial() would still report a battle
  // although no record was found.
  Block().specialState = 2;
  Block().fromEngagement = 1;
  EXPECT_FALSE(Manager().PrepareRecordBattle(99, nullptr));
  EXPECT_EQ(Block().specialState, 0);
  EXPECT_EQ(Block().fromEngagement, 0);
  EXPECT_EQ(CKaisenScene::Get().GetRequestFlag(), 0u);
}

TEST_F(KaisenSetupBlockTest, OnlyADeployedScriptBattleCountsAsScripted) {
  struct Case {
    std::int32_t state;
    std::int32_t fromEngagement;
    bool special;
    bool scripted;
  };
  // Every state but 0 is special here. Scripted needs state 2 and no engagement as well, so {2, 1}
  // is special but not scripted.
  for (const Case& c : {Case{0, 0, false, false}, Case{1, 0, true, false}, Case{2, 0, true, true},
                        Case{2, 1, true, false}}) {
    Block().specialState = c.state;
    Block().fromEngagement = c.fromEngagement;
    EXPECT_EQ(Block().IsSpecial(), c.special) << c.state << " " << c.fromEngagement;
    EXPECT_EQ(Block().IsScripted(), c.scripted) << c.state << " " << c.fromEngagement;
  }
}

TEST_F(KaisenSetupBlockTest, TheCellHighBitsReplaceBitsFiveToSeven) {
  OpenArchives();
  BuildGrid();
  Cell(0, 0).zone = 0x1F;
  // Both halves are filled beforehand to tell replacing from merging: 0xE3 keeps its low 3 and
  // takes 0x20, giving 0x23, while OR-ing 0x20 in would leave 0xE3.
  Cell(50, 60).zone = 0xE3;
  // The battle type picks the file, so it must be set before the load.
  Manager().conditions.battleType = 3;
  Manager().LoadCellHighBits();
  EXPECT_EQ(Cell(0, 0).zone, 0x5F);    // an exit cell keeps its low bits
  EXPECT_EQ(Cell(50, 60).zone, 0x23);  // the wall: blocked
  EXPECT_EQ(Cell(50, 61).zone & 0xE0, 0);
}

TEST_F(KaisenSetupBlockTest, TheCellLowBitsReplaceBitsZeroToFourAndTheLastExtraEntryWins) {
  OpenArchives();
  BuildGrid();
  // 0xFF keeps 0xE0 and takes the file's 2 as its low bits, giving 0xE2.
  Cell(50, 50).zone = 0xFF;
  // The grid is 108 by 108 cells, so this is the cell of entry 11,663. Later entries are held to
  // it instead of being written past the grid.
  Cell(107, 107).zone = 0x40;
  Manager().conditions.battleType = 0;
  Manager().LoadCellLowBits(1);
  EXPECT_EQ(Cell(50, 50).zone, 0xE2);
  EXPECT_EQ(Cell(49, 50).zone & 0x1F, 0);
  // The file lists three entries past the last cell: 1, 2 and then 3 land on it.
  EXPECT_EQ(Cell(107, 107).zone, 0x43);
}

TEST_F(KaisenSetupBlockTest, MissingShortOrNegativeBattlefieldFilesChangeNothing) {
  // Type 0, mode 0's file claims 11,664 entries but holds two.
  OpenArchives({{kaisen_ids::kCellLowBitsFile, fixtures::BattleCellBitsFileBytes(11664, {3, 3})},
                {kaisen_ids::kCellHighBitsFile, {1, 0}},
                {kaisen_ids::kCellLowBitsFile + 40, {}}});
  BuildGrid();
  Manager().conditions.battleType = 0;
  // 0xA5 has bits set in both halves, so a stray write to either the high or the low bits would
  // show.
  Cell(2, 0).zone = 0xA5;
  Cell(0, 0).zone = 0xA5;
  Manager().LoadCellHighBits();  // shorter than its count word
  EXPECT_EQ(Cell(0, 0).zone, 0xA5);
  // A negative mode names no file, and the cells stay as they are.
  Manager().LoadCellLowBits(-1);
  EXPECT_EQ(Cell(0, 0).zone, 0xA5);
  // The count word promises more than the file holds, so reading stops at the end of the bytes:
  // the first two cells get 3 (0xA0 | 3 = 0xA3) and the third, (2, 0), is not reached.
  Manager().LoadCellLowBits(0);
  EXPECT_EQ(Cell(0, 0).zone, 0xA3);
  EXPECT_EQ(Cell(2, 0).zone, 0xA5);  // past the bytes present
  // Type 4, mode 0's file is absent from the archives.
  Manager().conditions.battleType = 4;
  // The id is the first file's plus type * 10 + mode, here 40. The cell keeps the 0xA3 of the load
  // before.
  Manager().LoadCellLowBits(0);
  EXPECT_EQ(Cell(0, 0).zone, 0xA3);
}

TEST_F(KaisenSetupBlockTest, StructureLinksAppendUpToThePoolAndTheBytesPresent) {
  std::vector<fixtures::StructureLinkContent> many(400, {31, 2, 0, 5 * 1024, 6 * 1024});
  // Type 3, variant 1: 400 links for a pool of 352; variant 2 claims 10 but holds 2.
  OpenArchives(
      {{kaisen_ids::kStructureLinksFile + 31, fixtures::StructureLinksFileBytes(400, many)},
       {kaisen_ids::kStructureLinksFile + 32,
        fixtures::StructureLinksFileBytes(10, {many[0], many[1]})}});
  KaisenLinkPool& links = GetSiegeStructures().Links();
  Manager().conditions.battleType = 0;
  Manager().LoadStructureLinks(1, false);
  // Asserted, not expected, because the next lines follow Head().
  ASSERT_EQ(links.Count(), 4u);
  EXPECT_EQ(links.Head()->payload.type, 30);
  EXPECT_EQ(links.Head()->payload.x, 10 * 1024);
  EXPECT_EQ(links.Head()->payload.y, 11 * 1024);
  Manager().LoadStructureLinks(0, true);  // read and dropped
  Manager().LoadStructureLinks(-1, false);
  EXPECT_EQ(links.Count(), 4u);
  Manager().conditions.battleType = 3;
  Manager().LoadStructureLinks(2, false);
  // Loads append and clear nothing: the 4 links of type 0 stay, and the 2 that the file really
  // holds join them.
  EXPECT_EQ(links.Count(), 6u);
  Manager().LoadStructureLinks(1, false);
  // Only 346 of the 400 links find room after the 6 already there, which fills the pool at 352.
  EXPECT_EQ(links.Count(), 352u);
}

TEST_F(KaisenSetupBlockTest, TheContinuationHoldsEveryUnitTheGaugesAndTheClock) {
  CBushou& leader = world_.Bushou(10);
  Manager().sideRecord[0].gauge = 1200;
  Manager().sideRecord[1].gauge = 3400;
  CKaisenButai& unit = field_.Place({.index = 4, .side = 1, .officers = {&leader}});
  // A leftover value, to show that saving resets the word.
  Block().clearedWord = 7;
  Manager().SaveContinuation();
  // All 18 unit places are written whether active or not, so a unit's snapshot is found at its own
  // index, here 4.
  EXPECT_EQ(Block().continuationCount, 18);
  EXPECT_EQ(Block().clearedWord, 0);
  EXPECT_EQ(Block().continuationTimeRunning, 0);  // the clock has not run
  EXPECT_EQ(Block().continuationGauge0, 1200);
  EXPECT_EQ(Block().continuationGauge1, 3400);
  KaisenUnitSnapshot expected;
  // The unit's own SaveState gives the expected snapshot, so the continuation must hold the same
  // form of a unit.
  unit.SaveState(expected);
  EXPECT_EQ(Block().continuationUnits[4].officerIds, expected.officerIds);
  EXPECT_EQ(Block().continuationUnits[4].position, expected.position);
  EXPECT_EQ(Block().continuationUnits[4].side, 1);
  EXPECT_EQ(Block().continuationUnits[0].officerIds[0], -1);  // an inactive one too
  EXPECT_TRUE(Block().HoldsContinuation());

  // One frame is enough for the clock to count as running, and the second save replaces the first.
  field_.Frame(16, true);
  Manager().SaveContinuation();
  EXPECT_EQ(Block().continuationTimeRunning, 1);
}

// Towers and fences of given strengths, in the structures' own units.
class SetupBlockStrengthStructures final : public IKaisenCastleStructures {
 public:
  std::int32_t TowerCount() const override { return std::int32_t(towers.size()); }
  std::int32_t FenceCount() const override { return std::int32_t(fences.size()); }
  std::int32_t TowerStrength(std::int32_t i) const override { return towers[std::size_t(i)]; }
  std::int32_t FenceStrength(std::int32_t i) const override { return fences[std::size_t(i)]; }
  std::vector<std::int32_t> towers;
  std::vector<std::int32_t> fences;
};

TEST_F(KaisenSetupBlockTest, TheContinuationKeepsStructureStrengthsInHundredsTowersFirst) {
  SetupBlockStrengthStructures structures;
  structures.towers = {0, 50, 12345, -7};
  structures.fences = {250};
  Manager().castleStructures = &structures;
  // Filled with 99 so that a place the save does not write would show.
  Block().continuationStrength.fill(99);
  Manager().SaveContinuation();
  // The manager holds a bare pointer to a local object, so it is taken back before that object
  // ends.
  Manager().castleStructures = nullptr;
  // Strengths are divided by 100 and cut, not rounded: 12345 gives 123 and 250 gives 2. A positive
  // one below 100 becomes 1, so 50 is not kept as a destroyed 0, and -7 becomes 0. The fence
  // follows the four towers, and the sixth place, which has no structure, is cleared.
  const std::array<std::int16_t, 6> expected = {0, 1, 123, 0, 2, 0};
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), Block().continuationStrength.begin()));
  // No more than 64 are kept.
  structures.towers.assign(70, 1000);
  Manager().castleStructures = &structures;
  Manager().SaveContinuation();
  Manager().castleStructures = nullptr;
  // Seventy towers overfill the 64 places, so the last one holds a tower's 1000 / 100 = 10 and the
  // fence is left out.
  EXPECT_EQ(Block().continuationStrength.back(), 10);
}

TEST_F(KaisenSetupBlockTest, TheScriptsOrdersGoToTheNamedOfficersUnit) {
  CBushou& a = world_.Bushou(10);
  CBushou& b = world_.Bushou(11);
  CBushou& nobody = world_.Bushou(12);
  field_.Place({.index = 2, .side = 0, .officers = {&a}});
  field_.Place({.index = 11, .side = 1, .at = {60 * 1024, 20 * 1024}, .officers = {&b}});
  CKaisenButaiManager& m = Manager();
  // Cells become map units by 1024 each: cell (3, 5) is posted as (3072, 5120).
  m.ScriptMoveToCell(&a, 3, 5);
  // 259 cut to a byte is 3, so this posts the same x as the line above.
  m.ScriptMoveToCell(&a, 256 + 3, 5);  // the cell is a byte
  m.ScriptAttackUnit(&a, &b);
  m.ScriptAttackUnit(&a, &nobody);  // no target unit: nothing
  m.ScriptRoutUnit(&b);
  // An officer without a unit posts nothing, neither as the one ordered nor, as above, as the
  // target.
  m.ScriptMoveToCell(&nobody, 1, 1);
  const std::vector<KaisenCommand> side0 = Pending(0);
  // Two moves and one attack are left; the calls naming nobody added none.
  ASSERT_EQ(side0.size(), 3u);
  EXPECT_EQ(side0[0].kind, std::uint8_t(KaisenCommandKind::kSetTarget));
  EXPECT_EQ(side0[0].unit, 2);
  EXPECT_EQ(side0[0].valueA, 3072);
  EXPECT_EQ(side0[0].valueB, 5120);
  EXPECT_EQ(side0[1].valueA, 3072);
  EXPECT_EQ(side0[2].kind, std::uint8_t(KaisenCommandKind::kSetTarget));
  // An attack is a target order too, with the enemy unit's index in argA instead of a point in the
  // values.
  EXPECT_EQ(side0[2].argA, 11);
  const std::vector<KaisenCommand> side1 = Pending(1);
  // The rout order is queued for the side of the routed unit.
  ASSERT_EQ(side1.size(), 1u);
  EXPECT_EQ(side1[0].kind, std::uint8_t(KaisenCommandKind::kRout));

  // The immediate ones run at once.
  m.ScriptSetAiExcluded(&a, true);
  // The flag has changed although no frame has run, so this order does not pass through the
  // pending commands.
  EXPECT_NE(m.GetUnit(2)->flags & kUnitNoAi, 0u);
  m.ScriptSetAiExcluded(&a, false);
  EXPECT_EQ(m.GetUnit(2)->flags & kUnitNoAi, 0u);
  // Removal is queued like the moves: it lands as the fourth command, behind the three still
  // pending.
  m.ScriptRemoveOfficer(&a);
  ASSERT_EQ(Pending(0).size(), 4u);
  EXPECT_EQ(Pending(0)[3].kind, std::uint8_t(KaisenCommandKind::kRemoveSubUnit));
  EXPECT_EQ(Pending(0)[3].argA, 0);
}

TEST_F(KaisenSetupBlockTest, ClaimingAnOfficerMarksHisHeldBackEntry) {
  KaisenSetupRecord& r = Block().setupRecord;
  CBushou& held = world_.Bushou(21);
  CBushou& other = world_.Bushou(22);
  // With specialState 0 the entries are not searched.
  EXPECT_EQ(Manager().ScriptClaimOfficer(&held), 0);  // no record battle
  Block().specialState = 1;
  // No entry waits to be claimed: his id comes back.
  EXPECT_EQ(Manager().ScriptClaimOfficer(&held), 21);
  r.entries[4].officerIds = {30, 31, 21};
  r.entries[4].state = 1;
  r.entries[12].officerIds = {21, -1, -1};
  r.entries[12].state = 1;
  // Entries now wait, but none names officer 22: the answer is 3, one past the last officer place
  // of an entry.
  EXPECT_EQ(Manager().ScriptClaimOfficer(&other), 3);
  // The answer is his place in the entry's officerIds, here the third, index 2. Only the first
  // matching entry goes from state 1 to 2, so entry 12 still waits.
  EXPECT_EQ(Manager().ScriptClaimOfficer(&held), 2);
  EXPECT_EQ(r.entries[4].state, 2);
  EXPECT_EQ(r.entries[12].state, 1);
  // Entry 4 is already claimed and passed over. Entry 12 names him in place 0, so this 0 is a
  // place, unlike the 0 given when there is no record battle.
  EXPECT_EQ(Manager().ScriptClaimOfficer(&held), 0);
  EXPECT_EQ(r.entries[12].state, 2);
  // With both entries in state 2 none waits any more, and his id comes back as it did before they
  // were filled.
  EXPECT_EQ(Manager().ScriptClaimOfficer(&held), 21);
}

}  // namespace
