// Quest script file validation and selection, and the quest information table.
#include "game/world/quest/quest_files.h"
#include "fixtures/world/test_world.h"
#include "game/save/system_config.h"
#include "game/world/quest/quest_info_table.h"
#include "platform/fs/drives.h"
#include "tests/game/world/quest/quest_test_support.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

using fixtures::QuestCommand;
using fixtures::QuestCondition;
using fixtures::QuestScriptDesc;
using quest_test::FlagEvent;
using quest_test::OpenRules;
using quest_test::QuestEngine;

// Describes the smallest script used here, with one event. A house code of -1 leaves the file open
// to every house.
QuestScriptDesc ScriptFile(std::int32_t index, std::int32_t version, std::int32_t house = -1) {
  QuestScriptDesc desc;
  desc.index = index;
  desc.version = version;
  desc.houseCode = house;
  desc.events = {FlagEvent(0)};
  return desc;
}

// Copies the bytes, so the offset need not be aligned. There is no bounds check: at + 4 must not
// exceed the file size.
void PutWord(std::vector<std::byte>& file, std::size_t at, std::int32_t value) {
  std::memcpy(file.data() + at, &value, sizeof value);
}

std::int32_t WordOf(const std::vector<std::byte>& file, std::size_t at) {
  return quest::WordAt(file.data(), at);
}

// Sizes are in bytes, and 0 means that the code has no fixed size. That covers unknown codes such
// as 5 and also compounds such as kAllOf, whose records carry their own length.
TEST(QuestFormat, SizeTablesCoverEveryRecordTheWritersMake) {
  EXPECT_EQ(quest::CommandCodes().size(), 91u);
  EXPECT_EQ(quest::ConditionCodes().size(), 75u);
  EXPECT_EQ(quest::CommandSize(1295), 4u);
  EXPECT_EQ(quest::CommandSize(710), 36u);
  EXPECT_EQ(quest::CommandSize(5), 0u);
  EXPECT_EQ(quest::ConditionSize(1140), 28u);
  EXPECT_EQ(quest::ConditionSize(quest::kAllOf), 0u);
}

// Puts one record of every known code into a single event. Records lie back to back, so a size
// that differed between the table and the writer would put the validator out of step from the next
// record on. The event is added after the one ScriptFile makes, hence the count of 2.
TEST(QuestFormat, ValidatorAcceptsWrittenFilesWithEveryRecordSize) {
  QuestScriptDesc desc = ScriptFile(3, 2);
  fixtures::QuestEventDesc event;
  for (const std::int32_t code : quest::CommandCodes()) event.script0.push_back(QuestCommand(code));
  std::vector<fixtures::QuestWords> conditions;
  for (const std::int32_t code : quest::ConditionCodes())
    conditions.push_back(QuestCondition(code));
  // Wraps one compound in another so that nested conditions are checked as well.
  event.conditionA = fixtures::QuestAnyOf({fixtures::QuestAllOf(conditions)});
  desc.events.push_back(event);
  const auto header = quest::ValidateScriptFile(fixtures::WriteQuestScript(desc));
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->index, 3);
  EXPECT_EQ(header->version, 2);
  EXPECT_EQ(header->eventCount, 2);
}

// Each damage to a sound two-event file, applied to a copy.
struct FileDamage {
  // Printed when the damaged file is wrongly accepted, to tell which entry failed.
  const char* what;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*apply)(std::vector<std::byte>& file);
};

// The event count is the word at 20, and a table of event offsets follows from 24 with four bytes
// each. A count of 200 therefore needs a table that ends at byte 824, past the end of this file.
// Inside an event, the number is at +4, the first condition's offset at +16, and the script
// lengths and offsets from +24.
TEST(QuestFormat, ValidatorRejectsFilesThatReachOutsideThemselves) {
  QuestScriptDesc desc = ScriptFile(0, 1);
  desc.events.push_back(FlagEvent(1));
  desc.events[1].conditionA =
      fixtures::QuestAllOf({QuestCondition(30, {1}), QuestCondition(40, {0})});
  const std::vector<std::byte> sound = fixtures::WriteQuestScript(desc);
  // The undamaged file must pass first, or the rejections below would prove nothing.
  ASSERT_TRUE(quest::ValidateScriptFile(sound).has_value());
  const std::size_t event1 = static_cast<std::size_t>(WordOf(sound, 28));
  // Static so that the lambdas can use it without a capture. It is assigned in a separate
  // statement because a static initializer would run only once, even when the test is repeated in
  // one process.
  static std::size_t e1;
  e1 = event1;
  const FileDamage damages[] = {
      {"bad magic", [](std::vector<std::byte>& f) { f[2] = std::byte{'8'}; }},
      {"truncated header", [](std::vector<std::byte>& f) { f.resize(20); }},
      {"257 events", [](std::vector<std::byte>& f) { PutWord(f, 20, 257); }},
      {"negative event count", [](std::vector<std::byte>& f) { PutWord(f, 20, -1); }},
      {"table past the end", [](std::vector<std::byte>& f) { PutWord(f, 20, 200); }},
      {"event offset 0", [](std::vector<std::byte>& f) { PutWord(f, 24, 0); }},
      {"event past the end",
       [](std::vector<std::byte>& f) { PutWord(f, 24, static_cast<std::int32_t>(f.size()) - 8); }},
      {"unaligned event", [](std::vector<std::byte>& f) { PutWord(f, 24, WordOf(f, 24) + 2); }},
      {"number differs from position", [](std::vector<std::byte>& f) { PutWord(f, e1 + 4, 0); }},
      {"condition past the end",
       [](std::vector<std::byte>& f) { PutWord(f, e1 + 16, static_cast<std::int32_t>(f.size())); }},
      {"compound length past the end",
       [](std::vector<std::byte>& f) {
         // Follows the event's condition offset to the compound record, which holds its entry
         // count at +8 and its byte length at +12.
         PutWord(f, static_cast<std::size_t>(WordOf(f, e1 + 16)) + 12, 9999);
       }},
      {"compound count beyond its length",
       [](std::vector<std::byte>& f) {
         // The length stays valid here, so only comparing the count with that length can catch
         // this damage.
         PutWord(f, static_cast<std::size_t>(WordOf(f, e1 + 16)) + 8, 1000000);
       }},
      {"script length beyond the file",
       [](std::vector<std::byte>& f) { PutWord(f, e1 + 24, 1 << 30); }},
      {"script offset 0 with a length", [](std::vector<std::byte>& f) { PutWord(f, e1 + 28, 0); }},
      {"negative script length", [](std::vector<std::byte>& f) { PutWord(f, e1 + 32, -3); }},
      {"last record cut", [](std::vector<std::byte>& f) { f.resize(f.size() - 4); }},
  };
  for (const FileDamage& damage : damages) {
    // Each damage starts from a fresh copy, so a rejection is due to that damage alone.
    std::vector<std::byte> file = sound;
    damage.apply(file);
    EXPECT_FALSE(quest::ValidateScriptFile(file).has_value()) << damage.what;
  }
}

// With no fixed year, the last argument counts days, and whole months of 30 days are added to the
// start: 300 days are 10 months, and November 1560 plus 10 is month 21, which wraps to September
// 1561. With a year such as 1570, the same argument is the month itself. -1 in both means no
// deadline.
TEST(QuestFormat, DeadlinesCountThirtyDayMonthsFromTheStart) {
  EXPECT_EQ(quest::QuestDeadline(1560, 11, -1, 45), (quest::QuestMonth{1560, 12}));
  EXPECT_EQ(quest::QuestDeadline(1560, 3, -1, 90), (quest::QuestMonth{1560, 6}));
  EXPECT_EQ(quest::QuestDeadline(1560, 11, -1, 300), (quest::QuestMonth{1561, 9}));
  EXPECT_EQ(quest::QuestDeadline(1560, 11, 1570, 4), (quest::QuestMonth{1570, 4}));
  EXPECT_FALSE(quest::QuestDeadline(1560, 11, -1, -1).has_value());
  const quest::QuestMonth packed = quest::UnpackQuestDate(quest::PackQuestDate(1560, 11));
  EXPECT_EQ(packed, (quest::QuestMonth{1560, 11}));
}

// ---- selection

TEST(QuestFiles, EqualVersionsKeepTheFileListedFirst) {
  // The second file has one event more, so the length of the event list tells which of the two was
  // kept: 1 means a.bsf.
  QuestEngine engine;
  QuestScriptDesc first = ScriptFile(5, 3);
  QuestScriptDesc second = ScriptFile(5, 3);
  second.events.push_back(FlagEvent(1));
  engine.AddScript("a.bsf", first);
  engine.AddScript("b.bsf", second);
  engine.Load();
  EXPECT_EQ(engine.Manager().GetScriptFileCount(), 1);
  EXPECT_EQ(engine.Manager().GetEventList(0).Count(), 1);
}

// A data folder in the file layer's Windows form (as the headless game's scenario folder is
// given) lists its scripts as its Linux form does.
TEST(QuestFiles, AFolderInTheWindowsFormListsItsScripts) {
  QuestEngine engine;
  // Added in reverse order, so the expected list also shows that the names come back sorted. The
  // indexes differ, which lets both files load; with equal ones only one would remain.
  engine.AddScript("b.bsf", ScriptFile(5, 3));
  engine.AddScript("a.bsf", ScriptFile(6, 3));
  const std::string windows = plat::fs::ToWindowsPath(engine.Folder());
  ASSERT_FALSE(windows.empty());
  std::vector<std::string> names;
  // The folder goes in as a Windows path, but the paths that come out must open through the
  // standard library as they are.
  for (const std::string& path : quest::ListScriptFiles(windows)) {
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    names.push_back(std::filesystem::path(path).filename().string());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a.bsf", "b.bsf"}));
  engine.Manager().SetFileLocation({windows, nullptr});
  engine.Load();
  EXPECT_EQ(engine.Manager().GetScriptFileCount(), 2);
}

// The base file has version 3. Content version 4 replaces it, while version 2 leaves 3 in place.
// Either way one file is held for index 5, since an index never holds two.
TEST(QuestFiles, ContentFilesWinOnlyWithAHigherVersion) {
  for (const auto& [contentVersion, expected] : {std::pair{4, 4}, std::pair{2, 3}}) {
    QuestEngine engine;
    engine.AddScript("base.bsf", ScriptFile(5, 3));
    engine.AddContentScript(9, ScriptFile(5, contentVersion));
    engine.Load();
    EXPECT_EQ(engine.Manager().GetScriptFileVersion(5), expected) << contentVersion;
    EXPECT_EQ(engine.Manager().GetScriptFileCount(), 1);
  }
}

// Each load changes the rules and starts the selection over. File 6 belongs to house 12 and stays
// out while the player has house 7. File 0 is refused with option 9 at 9 and let in at 1. File 7
// has no such condition and loads in both cases.
TEST(QuestFiles, HouseCodesAndOptionsGateTheFiles) {
  QuestEngine engine;
  engine.AddScript("house.bsf", ScriptFile(6, 1, 12));
  engine.AddScript("zero.bsf", ScriptFile(0, 1));
  engine.AddScript("other.bsf", ScriptFile(7, 1));
  QuestScriptRules rules = OpenRules();
  rules.hasPlayerClan = true;
  rules.playerHouseCode = 7;
  rules.option9 = 9;
  engine.Load(rules);
  EXPECT_EQ(engine.Manager().GetScriptFile(6), nullptr);
  EXPECT_EQ(engine.Manager().GetScriptFile(0), nullptr);
  EXPECT_NE(engine.Manager().GetScriptFile(7), nullptr);
  rules.playerHouseCode = 12;
  rules.option9 = 1;
  engine.Load(rules);
  EXPECT_NE(engine.Manager().GetScriptFile(6), nullptr);
  EXPECT_NE(engine.Manager().GetScriptFile(0), nullptr);
  // Clearing bit 7 of the mask removes file 7, and turning option 39 off removes file 6. File 0
  // does not depend on option 39.
  rules.fileMask = ~(1u << 7);
  rules.option39 = false;
  engine.Load(rules);
  EXPECT_EQ(engine.Manager().GetScriptFileCount(), 1);  // file 0 alone
}

// File 0 is used because it loads even with option 39 off, so the tutorial rule is the one that
// keeps it out. The lists of all three event types must be empty as well.
TEST(QuestFiles, TheTutorialLoadsNothing) {
  QuestEngine engine;
  engine.AddScript("a.bsf", ScriptFile(0, 1));
  QuestScriptRules rules = OpenRules();
  rules.tutorialActive = true;
  engine.Load(rules);
  EXPECT_EQ(engine.Manager().GetScriptFileCount(), 0);
  for (std::int32_t type = 0; type < 3; ++type)
    EXPECT_EQ(engine.Manager().GetEventList(type).Count(), 0);
}

// Loading again lists the events of the files loaded now, not those of the blocks given back.
TEST(QuestFiles, ALoadListsOnlyTheEventsOfItsOwnFiles) {
  QuestEngine engine;
  engine.AddScript("a.bsf", ScriptFile(2, 1));
  engine.Load();
  // A list that was not cleared between the loads would now hold two events.
  engine.Load();
  EXPECT_EQ(engine.Manager().GetEventList(0).Count(), 1);
  QuestScriptRules rules = OpenRules();
  rules.tutorialActive = true;
  engine.Load(rules);
  EXPECT_EQ(engine.Manager().GetEventList(0).Count(), 0);
  // The tutorial load left no events, so this pass has nothing to run and must leave no request
  // behind.
  engine.Manager().CheckQuests(1);
  EXPECT_EQ(engine.Manager().GetRequestCount(), 0);
}

// The entry of the load and new-game paths takes the game's own rules: option 39 lets
// file 2 in, the tutorial keeps every file out.
TEST(QuestFiles, TheGamesEntryLoadsUnderTheGamesRules) {
  fixtures::TestWorld world;
  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  // The options belong to a process-wide object that outlives this test, so the old value is put
  // back at the end. The checks in between are EXPECT and not ASSERT, because a failed ASSERT
  // would return before the value is restored.
  const std::int32_t before = options.Get(39);
  QuestEngine engine;
  engine.AddScript("a.bsf", ScriptFile(2, 1));
  options.Set(39, 1);
  LoadQuestScripts();
  EXPECT_EQ(engine.Manager().GetScriptFileCount(), 1);
  options.Set(39, 0);
  LoadQuestScripts();
  EXPECT_EQ(engine.Manager().GetScriptFileCount(), 0);
  // Option 39 is switched on again so that the tutorial is the only thing that can keep the file
  // out.
  options.Set(39, 1);
  world.SetTutorialRunning(true);
  LoadQuestScripts();
  EXPECT_EQ(engine.Manager().GetScriptFileCount(), 0);
  world.SetTutorialRunning(false);
  options.Set(39, before);
}

// The bytes in use with only the good file are the baseline. Loading again with two bad files
// beside it, one with a wrong magic and one well formed but with index 40, must end at the same
// figure; a block kept for either would raise it.
TEST(QuestFiles, RejectedFilesGiveTheirBlockBack) {
  QuestEngine engine;
  engine.AddScript("good.bsf", ScriptFile(2, 1));
  engine.Load();
  const std::size_t used = engine.Manager().GetPool().BytesInUse();
  std::vector<std::byte> badMagic = fixtures::WriteQuestScript(ScriptFile(3, 1));
  badMagic[0] = std::byte{'X'};
  engine.AddScript("magic.bsf", badMagic);
  engine.AddScript("index.bsf", ScriptFile(40, 1));
  engine.Load();
  EXPECT_EQ(engine.Manager().GetScriptFileCount(), 1);
  EXPECT_EQ(engine.Manager().GetPool().BytesInUse(), used);
}

// Version 2 would normally replace version 1, but it has to be read into the pool while version 1
// still holds its block. When there is no room, the newer file is skipped and the held one stays
// in use.
TEST(QuestFiles, AFullPoolSkipsTheFileAndKeepsTheOneHeld) {
  QuestEngine engine;
  engine.AddScript("a.bsf", ScriptFile(4, 1));
  // A newer file of the same index too large for the room the held one leaves.
  QuestScriptDesc big = ScriptFile(4, 2);
  const std::size_t held = fixtures::WriteQuestScript(ScriptFile(4, 1)).size();
  // The 40 bytes are what the padding event adds before any commands.
  const std::size_t bare = fixtures::WriteQuestScript(big).size() + 40;  // with one more event
  // Fits the empty pool, not beside the held file.
  const std::size_t target = CQuestPool::kCapacity - held + 8;
  fixtures::QuestEventDesc padding;
  padding.script0.assign((target - bare) / 8, QuestCommand(110));
  big.events.push_back(padding);
  const std::vector<std::byte> bigFile = fixtures::WriteQuestScript(big);
  // The two checks pin the case down: the file fits an empty pool, so a refusal can only come from
  // the room already taken.
  ASSERT_LE(bigFile.size(), CQuestPool::kCapacity);
  ASSERT_GT(bigFile.size() + held, CQuestPool::kCapacity);
  engine.AddScript("b.bsf", bigFile);
  engine.Load();
  EXPECT_EQ(engine.Manager().GetScriptFileVersion(4), 1);
  // One block means that the failed attempt left nothing allocated.
  EXPECT_EQ(engine.Manager().GetPool().BlocksInUse(), 1u);
}

// Block b stays in use throughout. The request for 50,000 must therefore return the address of a,
// the first hole that is large enough, and not room behind b. A request that cannot be met gives
// null and leaves the existing blocks alone.
TEST(QuestPoolArena, ReusesFreedRoomFirstFit) {
  CQuestPool pool;
  ASSERT_TRUE(pool.Create());
  EXPECT_FALSE(pool.Create());
  std::byte* a = pool.Allocate(100'000);
  std::byte* b = pool.Allocate(100'000);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(pool.Allocate(200'000), nullptr);
  pool.Release(a);
  EXPECT_EQ(pool.Allocate(50'000), a);
  EXPECT_EQ(pool.Allocate(CQuestPool::kCapacity + 1), nullptr);
}

// Create reports 1 when it makes the manager and 0 when one already exists. Destroy clears the
// instance, so a later Create can succeed again.
TEST(QuestManagerLifetime, CreateOnceThenNoSecond) {
  ASSERT_EQ(CQuestManager::Create(), 1);
  EXPECT_EQ(CQuestManager::Create(), 0);
  EXPECT_NE(CQuestManager::Instance(), nullptr);
  CQuestManager::Destroy();
  EXPECT_EQ(CQuestManager::Instance(), nullptr);
  CheckQuests(0);  // nothing without a manager
}

// ---- information table

class QuestInfoTableTest : public ::testing::Test {
 protected:
  // A failed ASSERT in a helper returns from the helper only; the test that called it goes on.
  void WriteBase(std::int32_t version, const std::vector<quest::QuestInfoRecord>& records) {
    ASSERT_TRUE(fixtures::WriteQuestFile(folder_.Path() + "/QuestInfo.bqi",
                                         fixtures::WriteQuestInfoFile(version, records)));
  }
  // Passes on content_ as it is at this moment, so a test that uses content files must set it
  // before calling this.
  CQuestInfoTable& Open() {
    table_ = std::make_unique<CQuestInfoTable>(quest::QuestFileLocation{folder_.Path(), content_});
    table_->Load();
    return *table_;
  }

  fixtures::CTempFolder folder_;
  // Stays empty unless a test assigns it, and then only the base file is considered.
  quest::ContentLookup content_;
  // Declared last and so destroyed first, while the folder that it reads from still exists.
  std::unique_ptr<CQuestInfoTable> table_;
};

// Makes n consecutive records with the same quest id, which the table treats as one quest. Each
// gets a line text, because counting stops at the first empty one.
std::vector<quest::QuestInfoRecord> Group(std::int32_t quest, std::int32_t n) {
  std::vector<quest::QuestInfoRecord> records(static_cast<std::size_t>(n),
                                              fixtures::QuestInfo(quest));
  for (auto& r : records) fixtures::SetInfoText(r.lineA, sizeof r.lineA, "line");
  return records;
}

// The demo data carries the information file the program opens at every start.
TEST_F(QuestInfoTableTest, TheDemoDataCarriesTheInformationFile) {
  ASSERT_TRUE(fixtures::WriteDemoQuestFiles(folder_.Path()));
  CQuestInfoTable table(quest::QuestFileLocationIn(folder_.Path()));
  table.Load();
  EXPECT_STREQ(table.GetTitle(0), "Demo quest");
}

// The line in record 1 is emptied, so the count is 1 although record 2 still has text, which can
// be read by its index. The record count is not affected and stays at 3. The deadline year comes
// from the first record.
TEST_F(QuestInfoTableTest, CountsStopAtTheFirstEmptyLine) {
  std::vector<quest::QuestInfoRecord> records = Group(5, 3);
  records[0].targetKind = 0;
  records[1].lineA[0] = '\0';
  records[0].deadlineYear = 1570;
  WriteBase(1, records);
  CQuestInfoTable& table = Open();
  EXPECT_EQ(table.GetRecordCount(5), 3);
  EXPECT_EQ(table.CountLineTextsA(5), 1);
  EXPECT_EQ(table.CountLineTextsB(5), 0);
  EXPECT_EQ(table.CountTargets(5), 1);
  EXPECT_EQ(table.GetDeadlineYear(5), 1570);
  EXPECT_STREQ(table.GetLineTextA(5, 2), "line");
}

// The first getter reads the quest's records from the file, and the second must find them in the
// cache.
TEST_F(QuestInfoTableTest, ACachedQuestIsReadOnce) {
  WriteBase(1, Group(5, 2));
  CQuestInfoTable& table = Open();
  table.GetTitle(5);
  table.GetCategory(5);
  EXPECT_EQ(table.GetGroupReads(), 1);
}

// The first four quests fill the cache with 2 + 4 + 100 + 92 = 198 records. Quest 4 needs 5 more,
// which makes 203. Dropping quest 0 leaves 201, still too many, so quest 1 goes as well and 197
// remain. A quest is never dropped in part.
TEST_F(QuestInfoTableTest, EvictionDropsWholeQuestsFromTheOldestEnd) {
  std::vector<quest::QuestInfoRecord> records;
  const std::int32_t sizes[] = {2, 4, 100, 92, 5};
  for (std::int32_t q = 0; q < 5; ++q) {
    auto group = Group(q, sizes[q]);
    records.insert(records.end(), group.begin(), group.end());
  }
  WriteBase(1, records);
  CQuestInfoTable& table = Open();
  for (std::int32_t q = 0; q < 4; ++q) table.GetRecords(q);
  EXPECT_EQ(table.GetCachedCount(), 198);
  table.GetRecords(4);
  EXPECT_EQ(table.GetCachedCount(), 197);
  const std::int32_t reads = table.GetGroupReads();
  table.GetRecords(2);  // still cached, moved down
  EXPECT_EQ(table.GetGroupReads(), reads);
  // Eviction shifts the remaining records, so this checks that the position kept for quest 2 was
  // shifted with them.
  EXPECT_EQ(table.GetRecords(2)->questId, 2);
  // Quest 0 was evicted, so asking for it again must cost one more read.
  table.GetRecords(0);
  EXPECT_EQ(table.GetGroupReads(), reads + 1);
}

// Id 6 is valid but has no records, -1 is below the range, and 2048 is the first id above it. All
// three give the same defaults, and GetRecords returns null.
TEST_F(QuestInfoTableTest, UnknownQuestsReadEmpty) {
  WriteBase(1, Group(5, 1));
  CQuestInfoTable& table = Open();
  for (const std::int32_t q : {6, -1, 2048}) {
    EXPECT_STREQ(table.GetTitle(q), "");
    EXPECT_EQ(table.GetCategory(q), -1);
    EXPECT_EQ(table.GetRecordCount(q), 0);
    EXPECT_EQ(table.CountLineTextsA(q), 0);
    EXPECT_EQ(table.GetRecords(q), nullptr);
  }
}

TEST_F(QuestInfoTableTest, BadRecordsAreBoundedAndTerminated) {
  std::vector<quest::QuestInfoRecord> records = Group(3, 1);
  std::memset(records[0].title, 'x', sizeof records[0].title);  // no terminator
  // One record more than the cache can hold. The quest is still counted at 201, but its records
  // cannot be cached.
  auto huge = Group(7, 201);
  records.insert(records.end(), huge.begin(), huge.end());
  // These two ids lie outside the range of the index, one above and one below it, and must not be
  // used as positions in it.
  records.push_back(fixtures::QuestInfo(4000));
  records.push_back(fixtures::QuestInfo(-5));
  std::vector<std::byte> file = fixtures::WriteQuestInfoFile(1, records);
  // A count far beyond what the file holds.
  const std::int32_t count = 1'000'000;
  // The record count is the word at offset 4. Reading must be limited by the size of the file and
  // not by this number.
  std::memcpy(file.data() + 4, &count, sizeof count);
  ASSERT_TRUE(fixtures::WriteQuestFile(folder_.Path() + "/QuestInfo.bqi", file));
  CQuestInfoTable& table = Open();
  EXPECT_EQ(std::strlen(table.GetTitle(3)), sizeof records[0].title - 1);
  EXPECT_EQ(table.GetRecordCount(7), 201);
  // A quest too large for the cache gives a blank record with id -1, unlike an unknown quest,
  // which gives null. Its texts therefore count as 0.
  EXPECT_EQ(table.GetRecords(7)->questId, -1);
  EXPECT_EQ(table.CountLineTextsA(7), 0);
  // Only the single record of quest 3 was cached.
  EXPECT_EQ(table.GetCachedCount(), 1);
}

// Slot 49 offers version 3, equal to the base, and must not replace it. Slot 10 offers version 4
// and wins. GetSource then gives the slot that the table was taken from.
TEST_F(QuestInfoTableTest, ContentReplacesTheBaseOnlyWhenNewer) {
  WriteBase(3, {fixtures::QuestInfo(5, "base")});
  const std::string same = folder_.Path() + "/same.bqi";
  const std::string newer = folder_.Path() + "/newer.bqi";
  ASSERT_TRUE(fixtures::WriteQuestFile(
      same, fixtures::WriteQuestInfoFile(3, {fixtures::QuestInfo(5, "same")})));
  ASSERT_TRUE(fixtures::WriteQuestFile(
      newer, fixtures::WriteQuestInfoFile(4, {fixtures::QuestInfo(5, "newer")})));
  // Set before Open, which hands the lookup to the table. Other kinds of content and the remaining
  // slots report no file.
  content_ = [&](dlc::ContentKind kind, std::int32_t slot) -> std::optional<dlc::ContentFile> {
    if (kind != dlc::ContentKind::kQuestInfo) return std::nullopt;
    if (slot == 49) return dlc::ContentFile{same, 0};
    if (slot == 10) return dlc::ContentFile{newer, 0};
    return std::nullopt;
  };
  CQuestInfoTable& table = Open();
  EXPECT_EQ(table.GetSource(), 10);
  EXPECT_STREQ(table.GetTitle(5), "newer");
}

// Mutations of a sound information file: every mutant is indexed or refused, and every read
// of a quest it indexes stays inside its record, with its texts terminated there.
TEST_F(QuestInfoTableTest, MutatedInformationFilesAreIndexedOrRefused) {
  std::vector<quest::QuestInfoRecord> records;
  for (const std::int32_t q : {0, 5, 6, 2047}) {
    auto group = Group(q, q == 5 ? 3 : 1);
    records.insert(records.end(), group.begin(), group.end());
  }
  records[1].targetKind = 0;
  fixtures::SetInfoText(records[1].title, sizeof records[1].title, "five");
  const std::vector<std::byte> sound = fixtures::WriteQuestInfoFile(1, records);
  // A fixed seed gives the same mutants on every run, so a failing index i can be reproduced. The
  // unsigned arithmetic wraps by definition.
  std::uint32_t random = 54321;
  auto next = [&random] { return random = random * 1103515245u + 12345u; };
  int indexed = 0;
  CQuestInfoTable table({folder_.Path(), nullptr});
  for (int i = 0; i < 10'000; ++i) {
    std::vector<std::byte> file = sound;
    // Gives 1 to 4 flips: the top four bits are 0 to 15, so a value of 7 leaves 3 after the modulo
    // and makes 4 flips.
    const int flips = 1 + static_cast<int>(next() >> 28) % 4;
    for (int f = 0; f < flips; ++f) {
      // Every fourth flip lands in the header or a record's id and category.
      const std::size_t at = next() % 4 == 0 ? (next() >> 8) % 16 : (next() >> 8) % file.size();
      file[at] = static_cast<std::byte>(next() >> 24);
    }
    // About one mutant in sixteen is cut, possibly to zero bytes. This comes after the flips,
    // because they take a modulo by the file size, which must not be zero.
    if (next() % 16 == 0) file.resize((next() >> 8) % file.size());
    // Removed first: renaming over an existing file makes the file system flush it.
    const std::string path = folder_.Path() + "/QuestInfo.bqi";
    std::remove(path.c_str());
    ASSERT_TRUE(fixtures::WriteQuestFile(path, file));
    table.Load();
    // The quests the mutant can index are the ids its records hold.
    bool any = false;
    // The bound at + 4 keeps WordOf inside a file that was cut in the middle of a record.
    for (std::size_t at = quest::kInfoHeaderSize; at + 4 <= file.size();
         at += quest::kInfoRecordSize) {
      // The id may be any 32-bit value after a flip. Those outside the range, and those whose
      // record was not indexed, must give a count of 0.
      const std::int32_t q = WordOf(file, at);
      const std::int32_t n = table.GetRecordCount(q);
      if (n == 0) continue;
      any = true;
      // Every mutant is indexed; the records of every fourth are read (each read opens the
      // file again).
      if (i % 4 != 0) continue;
      ASSERT_LT(std::strlen(table.GetTitle(q)), quest::kInfoTitleSize) << i;
      ASSERT_LT(std::strlen(table.GetDescription(q)), quest::kInfoDescriptionSize) << i;
      const std::int32_t lines = table.CountLineTextsA(q);
      ASSERT_LE(lines, n) << i;
      ASSERT_LE(table.CountLineTextsB(q), n) << i;
      ASSERT_LE(table.CountTargets(q), n) << i;
      for (std::int32_t j = 0; j < lines; ++j)
        ASSERT_LT(std::strlen(table.GetLineTextA(q, j)), quest::kInfoLineSize) << i;
    }
    indexed += any ? 1 : 0;
  }
  // Both outcomes must occur; if every mutant were indexed or every one refused, the loop would
  // have tested only half of the claim.
  EXPECT_GT(indexed, 0);
  EXPECT_LT(indexed, 10'000);
}

// Creating the table also makes it the world's quest data, and destroying it sets that back to
// null. The step count is the number of records, here 1.
TEST_F(QuestInfoTableTest, TheWorldsQuestSlotsReadTheTable) {
  WriteBase(1, {fixtures::QuestInfo(9, "nine", 2)});
  ASSERT_TRUE(CQuestInfoTable::Create({folder_.Path(), nullptr}));
  EXPECT_FALSE(CQuestInfoTable::Create({folder_.Path(), nullptr}));
  const IQuestData* data = GetQuestData();
  ASSERT_EQ(data, CQuestInfoTable::Instance());
  EXPECT_STREQ(data->GetTitle(9), "nine");
  EXPECT_EQ(data->GetParent(9), 2);
  EXPECT_EQ(data->GetStepCount(9), 1);
  CQuestInfoTable::Destroy();
  EXPECT_EQ(GetQuestData(), nullptr);
}

}  // namespace

namespace {

// Mutations of a sound file: every mutant is accepted or rejected by the validator, and the
// accepted ones load and run a pass of every trigger type without a sanitizer report.
TEST(QuestFormat, MutatedScriptFilesLoadOrAreRejected) {
  // The sound file has conditions of both compound kinds and several commands, so flips can land
  // in the header, the offsets, the conditions or the script.
  QuestScriptDesc desc = ScriptFile(0, 1);
  fixtures::QuestEventDesc event;
  event.conditionA =
      fixtures::QuestAllOf({QuestCondition(0, {0, 3, 0}), QuestCondition(30, {1}, true)});
  event.conditionB = fixtures::QuestAnyOf({QuestCondition(10, {2, 2, 0}), QuestCondition(40, {1})});
  event.script0 = {QuestCommand(10, {2, 1, 1}), QuestCommand(30, {1}), QuestCommand(20, {1, 1})};
  desc.events.push_back(event);
  const std::vector<std::byte> sound = fixtures::WriteQuestScript(desc);
  std::uint32_t random = 12345;
  auto next = [&random] { return random = random * 1103515245u + 12345u; };
  // One engine serves all mutants, so each load also has to clear away what the mutant before it
  // left behind.
  QuestEngine engine;
  int accepted = 0;
  int loaded = 0;
  for (int i = 0; i < 10'000; ++i) {
    std::vector<std::byte> file = sound;
    const int flips = 1 + static_cast<int>(next() >> 28) % 4;
    for (int f = 0; f < flips; ++f) {
      const std::size_t at = (next() >> 8) % file.size();
      file[at] = static_cast<std::byte>(next() >> 24);
    }
    if (next() % 16 == 0) file.resize((next() >> 8) % file.size());
    // Only files that the validator accepts go further, so any bad access after this point means
    // that the validator let something through.
    if (!quest::ValidateScriptFile(file)) continue;
    ++accepted;
    // Only the first 200 accepted files are written to disk and run. The loop goes on validating
    // the rest of the 10,000 mutants.
    if (loaded >= 200) continue;
    ++loaded;
    engine.AddScript("m.bsf", file);
    engine.Load();
    // Queues requests of types 2 and 1 before the pass, so that the check has work for them
    // besides type 0.
    engine.Manager().PushTriggerRequest(2, -1, -1);
    engine.Manager().PushTriggerRequest(1, 3, -1);
    engine.Manager().CheckQuests(0);
  }
  EXPECT_GT(accepted, 0);
  EXPECT_LT(accepted, 10'000);
}

}  // namespace
