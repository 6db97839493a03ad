// The action log: the posting calls, the store's add rules and pruning, and its saved form.
#include "game/world/records/action_log.h"

#include "fixtures/world/test_world.h"
#include "game/save/archive.h"
#include "game/save/save_in_progress.h"
#include "game/world/records/koudou_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using fixtures::TestWorld;

// Gives each test a started world, with one clan whose code is wider than the log can store.
class ActionLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CGameDate today;
    today.Set(1560, 3, 5, 8);
    // The game must run before anything is posted, because calls without a date take the current
    // one, here 1560-3-5 hour 8.
    world_.StartGame(today);
    clan_ = &world_.Seiryoku(7);
    clan_->SetHouseCode(0x12345);  // only the low 16 bits are stored
  }

  // Looks the store up on every call. Clearing the world replaces the store, so a reference kept
  // across a clear would dangle.
  CKoudouLog& Log() { return *GetKoudouLog(); }
  // Needs at least one entry, since back() of an empty list is undefined.
  const KoudouLogEntry& Last() { return *Log().Entries().back(); }
  static CGameDate Date(int year, int month, int day, int hour) {
    CGameDate date;
    date.Set(year, month, day, hour);
    return date;
  }

  TestWorld world_;
  CSeiryoku* clan_ = nullptr;
};

// What one posting call must have stored.
struct ActionLogPostingCase {
  const char* call;
  std::uint8_t kind;  // with flag 0; the flag adds 2
  bool dated;         // the given date 1559-12-30 hour 23, else today
  bool clan;          // the clan code stored
  bool point;         // the point (300, 400) stored, else (-1, -1)
  bool subject;       // the subject officer stored
  bool title;         // the title stored
};

// One row per posting call lists what its entry must hold. Whatever a call has no argument for
// must show its default: today's date, clan -1, point (-1, -1), no subject or an empty title.
TEST_F(ActionLogTest, EachPostingCallStoresItsKindDateClanAndPoint) {
  const CGameDate given = Date(1559, 12, 30, 23);
  const MapPoint point{300, 400};
  CBushou* officer = &world_.Bushou(12);
  const ActionLogPostingCase cases[] = {
      {"PostActionLog", 4, false, true, false, false, false},
      {"PostActionLogText", 4, false, false, false, false, false},
      {"PostActionLogDated2", 4, true, true, false, false, false},
      {"PostActionLogDatedText", 4, true, false, false, false, false},
      {"PostActionLogDated", 5, true, true, false, true, true},
      {"PostActionLogDetail", 5, false, false, false, true, true},
      {"PostActionLogClanDetail", 5, false, true, false, true, true},
      {"PostActionLogNotice", 0, false, true, true, false, true},
      {"PostActionLogNoticeDetail", 0, false, true, true, true, true},
      {"PostActionLogNoticeDated", 0, true, true, true, true, true},
  };
  for (const ActionLogPostingCase& c : cases) {
    // Any nonzero flag sets the bit of value 2, whatever its own size: with 9, kind 4 becomes 6, 5
    // becomes 7 and 0 becomes 2.
    for (const std::int32_t flag : {0, 9}) {
      const std::string call = c.call;
      const char* text = "text";
      const char* title = "title";
      // Exactly one of these comparisons holds per round. A row whose name matches none would post
      // nothing, and the checks would then read the previous entry.
      if (call == "PostActionLog") PostActionLog(3, flag, text, clan_);
      if (call == "PostActionLogText") PostActionLogText(3, flag, text);
      if (call == "PostActionLogDated2") PostActionLogDated2(given, 3, flag, text, clan_);
      if (call == "PostActionLogDatedText") PostActionLogDatedText(given, 3, flag, text);
      if (call == "PostActionLogDated")
        PostActionLogDated(given, 3, flag, text, clan_, officer, title);
      if (call == "PostActionLogDetail") PostActionLogDetail(3, flag, text, officer, title);
      if (call == "PostActionLogClanDetail")
        PostActionLogClanDetail(3, flag, text, clan_, officer, title);
      if (call == "PostActionLogNotice") PostActionLogNotice(&point, 3, flag, text, clan_, title);
      if (call == "PostActionLogNoticeDetail")
        PostActionLogNoticeDetail(&point, 3, flag, text, clan_, officer, title);
      if (call == "PostActionLogNoticeDated")
        PostActionLogNoticeDated(given, &point, 3, flag, text, clan_, officer, title);

      SCOPED_TRACE(call + " flag " + std::to_string(flag));
      const KoudouLogEntry& e = Last();
      EXPECT_EQ(e.kind, flag != 0 ? c.kind | 2 : c.kind);
      EXPECT_EQ(e.category, 3);
      EXPECT_STREQ(e.text, "text");
      EXPECT_STREQ(e.title, c.title ? "title" : "");
      EXPECT_EQ(e.date.ToHours(), (c.dated ? given : Date(1560, 3, 5, 8)).ToHours());
      // 0x12345 keeps its low 16 bits, 0x2345.
      EXPECT_EQ(e.clanCode, c.clan ? 0x2345 : -1);
      EXPECT_EQ(e.point, c.point ? point : (MapPoint{-1, -1}));
      EXPECT_EQ(e.subject, c.subject ? officer : nullptr);
      EXPECT_EQ(e.levelBefore, -1);
      EXPECT_EQ(e.levelAfter, -1);
      EXPECT_EQ(e.visibility, 0u);
      EXPECT_EQ(e.reserved, -1);
    }
  }
  // Ten calls with two flags each. The count proves that every round really added an entry.
  EXPECT_EQ(Log().GetCount(), 20);
  EXPECT_TRUE(Log().HasNew());
}

TEST_F(ActionLogTest, ARelationChangeJoinsItsTitleLinesAndKeepsItsLevels) {
  const CGameDate date = Date(1560, 3, 4, 0);
  const MapPoint point{1, 2};
  // This call has no kind or category argument: it stores kind 0 and category 2 itself. The two
  // levels are the last arguments, before and after.
  PostRelationChangeLog(date, &point, "text", clan_, "one", "two", "three", 2, 5);
  EXPECT_STREQ(Last().title, "one\ntwo\nthree");
  EXPECT_EQ(Last().kind, 0);
  EXPECT_EQ(Last().category, 2);
  EXPECT_EQ(Last().levelBefore, 2);
  EXPECT_EQ(Last().levelAfter, 5);
  EXPECT_EQ(Last().point, point);
  // Line 3 needs line 2.
  PostRelationChangeLog(date, &point, "text", clan_, "one", nullptr, "three", -1, 0);
  EXPECT_STREQ(Last().title, "one");
  PostRelationChangeLog(date, &point, "text", clan_, "one", "two", nullptr, -1, 0);
  EXPECT_STREQ(Last().title, "one\ntwo");
  // A joined title beyond 176 characters is cut.
  const std::string line(100, 'x');
  PostRelationChangeLog(date, &point, "text", clan_, line.c_str(), line.c_str(), nullptr, 0, 0);
  // Two lines of 100 and the line break make 201 characters, of which the first 176 stay.
  EXPECT_EQ(std::strlen(Last().title), 176u);
}

TEST_F(ActionLogTest, EmptyOrBlankTextsAreRefusedAndLeaveNothingNew) {
  // The cast is needed because a bare nullptr and string literals do not give the braced list one
  // common type.
  for (const char* text : {static_cast<const char*>(nullptr), "", "   ", " \n\t\n", "\n"}) {
    PostActionLog(0, 0, text, clan_);
  }
  EXPECT_EQ(Log().GetCount(), 0);
  EXPECT_FALSE(Log().HasNew());
  PostActionLog(0, 0, " x ", clan_);  // anything printable counts
  EXPECT_EQ(Log().GetCount(), 1);
}

// The fields are 89 and 177 bytes wide, terminator included, which leaves 88 and 176 characters.
TEST_F(ActionLogTest, LongTextsAreCutToTheirFields) {
  const std::string text(100, 'a');
  const std::string title(200, 'b');
  PostActionLogDetail(0, 0, text.c_str(), nullptr, title.c_str());
  EXPECT_EQ(std::string(Last().text), text.substr(0, 88));
  EXPECT_EQ(std::string(Last().title), title.substr(0, 176));
}

// An add made while recording is off is lost, not queued: after switching back on, only the later
// post is there.
TEST_F(ActionLogTest, RecordingOffDropsAdds) {
  Log().SetRecording(false);
  PostActionLog(0, 0, "dropped", clan_);
  EXPECT_EQ(Log().GetCount(), 0);
  Log().SetRecording(true);
  PostActionLog(0, 0, "kept", clan_);
  EXPECT_EQ(Log().GetCount(), 1);
}

// 135 posts against a limit of 128 drop the oldest seven, so the store runs from entry 8 to entry
// 135.
TEST_F(ActionLogTest, TheStoreKeepsTheLatest128AndPruningMovesTheCursor) {
  std::vector<std::string> texts;
  for (int i = 1; i <= 135; ++i) texts.push_back("entry " + std::to_string(i));
  for (int i = 0; i < 5; ++i) PostActionLog(0, 0, texts[i].c_str(), clan_);
  // Puts the cursor on the newest entry, number 5, which is among those pruned later. The cursor
  // must not be left pointing at a deleted entry.
  Log().MarkAllRead();
  EXPECT_FALSE(Log().HasNew());
  EXPECT_STREQ(Log().GetCursorEntry()->text, "entry 5");
  for (int i = 5; i < 135; ++i) PostActionLog(0, 0, texts[i].c_str(), clan_);
  EXPECT_EQ(Log().GetCount(), CKoudouLog::kMaxEntries);
  EXPECT_STREQ(Log().Entries().front()->text, "entry 8");
  EXPECT_STREQ(Log().Entries().back()->text, "entry 135");
  // The cursor stood on entry 5; each prune of it moved it on to the next entry.
  EXPECT_STREQ(Log().GetCursorEntry()->text, "entry 8");
  EXPECT_TRUE(Log().HasNew());
}

TEST_F(ActionLogTest, ThePruneListenerHearsOfEachDeletedEntry) {
  // Static because the listener lambda captures nothing and can reach only such variables. It is
  // cleared first because it outlives a single run of the test.
  static std::vector<std::string> pruned;
  pruned.clear();
  const CKoudouLog::PruneListener previous =
      CKoudouLog::SetPruneListener([](const KoudouLogEntry* e) { pruned.emplace_back(e->text); });
  for (int i = 1; i <= 130; ++i) PostActionLog(0, 0, std::to_string(i).c_str(), clan_);
  // Removed before the fixture goes away, since the store also reports the entries it deletes at
  // its own end. 130 posts prune two, the oldest first.
  CKoudouLog::SetPruneListener(previous);
  EXPECT_EQ(pruned, (std::vector<std::string>{"1", "2"}));
}

// Clearing the world deletes its store, which reports the remaining entries from oldest to newest.
// The text has to be copied inside the listener, because the entry does not outlive the call for
// long.
TEST_F(ActionLogTest, TheListenerHearsOfEveryEntryTheStoreDeletesWithItself) {
  static std::vector<std::string> deleted;
  deleted.clear();
  for (int i = 1; i <= 3; ++i) PostActionLog(0, 0, std::to_string(i).c_str(), clan_);
  const CKoudouLog::PruneListener previous =
      CKoudouLog::SetPruneListener([](const KoudouLogEntry* e) { deleted.emplace_back(e->text); });
  world_.ClearWorld();
  CKoudouLog::SetPruneListener(previous);
  EXPECT_EQ(deleted, (std::vector<std::string>{"1", "2", "3"}));
}

// With no entry to stand on, the cursor has none, and an empty log has nothing new.
TEST_F(ActionLogTest, MarkingAnEmptyLogReadLeavesTheCursorAtTheStart) {
  Log().MarkAllRead();
  EXPECT_EQ(Log().GetCursorEntry(), nullptr);
  EXPECT_FALSE(Log().HasNew());
}

TEST_F(ActionLogTest, YesterdayIsOneDayBeforeTheCurrentDate) {
  CGameDate date;
  EXPECT_EQ(GetYesterdayDate(date).ToHours(), Date(1560, 3, 4, 8).ToHours());
  world_.StartGame(Date(1560, 1, 1, 5));
  // The result is written into the argument, and the same object is returned so that the call can
  // be used in an expression.
  EXPECT_EQ(&GetYesterdayDate(date), &date);
  EXPECT_EQ(date.year, 1559);
  EXPECT_EQ(date.month, 12);
  // Months have 30 days in this calendar, so one day before 1560-1-1 is 1559-12-30. The hour stays
  // as it was.
  EXPECT_EQ(date.day, 30);
  EXPECT_EQ(date.hour, 5);
}

TEST_F(ActionLogTest, AClearGivesTheWorldANewEmptyStore) {
  PostActionLog(0, 0, "before", clan_);
  Log().SetRecording(false);
  world_.World().Clear();
  EXPECT_EQ(Log().GetCount(), 0);
  EXPECT_FALSE(Log().HasNew());
  // The switch belongs to the store and not to the world, so the new store starts with recording
  // on although it was off before.
  EXPECT_TRUE(Log().IsRecording());
}

// Stands outside the fixture because there is no store to work on. The posting calls must look for
// the store first and return quietly when it is null.
TEST(ActionLogWithoutWorldTest, PostingBeforeTheWorldExistsDoesNothing) {
  TestWorld world;
  world.DestroyWorldNow();
  ASSERT_EQ(GetKoudouLog(), nullptr);
  PostActionLog(0, 0, "nowhere", nullptr);
  PostActionLogNotice(nullptr, 0, 0, "nowhere", nullptr, nullptr);
  EXPECT_EQ(GetKoudouLog(), nullptr);
}

// ---- the saved form

// Little-endian fields appended in order.
class KoudouLogBytes {
 public:
  // Keeps just the low byte of its argument. U16 and U32 rely on this when they pass on shifted
  // values: 1560 is 0x0618 and becomes 18 06.
  KoudouLogBytes& U8(std::uint32_t v) {
    bytes_.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  KoudouLogBytes& U16(std::uint32_t v) { return U8(v).U8(v >> 8); }
  KoudouLogBytes& U32(std::uint32_t v) { return U16(v).U16(v >> 16); }
  // Writes the text and fills the field with zeros. The text must not be longer than the field, or
  // field - n would wrap to a huge count.
  KoudouLogBytes& Text(const char* text, std::size_t field) {
    const std::size_t n = std::strlen(text);
    bytes_.insert(bytes_.end(), text, text + n);
    bytes_.insert(bytes_.end(), field - n, 0);
    return *this;
  }
  std::vector<std::uint8_t> bytes_;
};

// 64 KiB holds even a full store: 128 entries of 293 bytes and 13 bytes around them make 37,517.
// Saving is not neutral, as it leaves the store marked as having something new.
std::vector<std::uint8_t> SaveKoudouLogBytes(CKoudouLog& log) {
  std::vector<std::uint8_t> buffer(64 * 1024);
  CArchive archive;
  archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                          CArchive::kModeSave, false);
  EXPECT_TRUE(log.Serialize(archive));
  buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
  return buffer;
}

// Takes the image by value, so tests can load the same bytes repeatedly. When asked, it also
// reports how many bytes the load left unread.
bool LoadKoudouLogBytes(CKoudouLog& log, std::vector<std::uint8_t> bytes,
                        std::int32_t* left = nullptr) {
  CArchive archive;
  archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                          CArchive::kModeLoad, false);
  const bool ok = log.Serialize(archive);
  if (left != nullptr) *left = archive.GetRemaining();
  return ok;
}

// Fixes the saved layout byte by byte, so that a changed field width or order shows up here before
// it breaks existing saves. The three entries differ in which optional parts they have.
TEST_F(ActionLogTest, AStoreOfThreeEntriesSavesToItsGoldenImage) {
  const MapPoint point{-5, 70000};
  PostActionLog(1, 0, "first", clan_);
  PostActionLogNoticeDated(Date(1559, 12, 30, 23), &point, 2, 1, "second", nullptr,
                           &world_.Bushou(258), "detail");
  // Marked before the third post, so the cursor stays on the second entry and is saved as index 1.
  Log().MarkAllRead();
  PostRelationChangeLog(Date(1560, 3, 4, 0), nullptr, "third", clan_, "a", "b", nullptr, 1, 3);

  KoudouLogBytes golden;
  golden.U8(1).U32(3);
  // An entry starts with both text fields at full width, followed by the year in 16 bits and
  // month, day and hour in one byte each.
  golden.Text("first", 89).Text("", 177).U16(1560).U8(3).U8(5).U8(8);
  // Then come the point, the visibility, the levels before and after as bytes, and the subject's
  // id. Without a point, levels or subject these are all ones.
  golden.U32(0xFFFFFFFF).U32(0xFFFFFFFF).U32(0).U8(0xFF).U8(0xFF).U16(0xFFFF);
  // The clan code, the reserved field, the category and last the kind close the entry.
  golden.U16(0x2345).U16(0xFFFF).U8(1).U8(4);
  golden.Text("second", 89).Text("detail", 177).U16(1559).U8(12).U8(30).U8(23);
  // Officer 258 goes in as a 16-bit id. No clan is given here, so its code is FFFF.
  golden.U32(static_cast<std::uint32_t>(-5)).U32(70000).U32(0).U8(0xFF).U8(0xFF).U16(258);
  golden.U16(0xFFFF).U16(0xFFFF).U8(2).U8(2);
  golden.Text("third", 89).Text("a\nb", 177).U16(1560).U8(3).U8(4).U8(0);
  golden.U32(0xFFFFFFFF).U32(0xFFFFFFFF).U32(0).U8(1).U8(3).U16(0xFFFF);
  golden.U16(0x2345).U16(0xFFFF).U8(2).U8(0);
  golden.U32(1).U32(0xDADA1144);  // the cursor on the second entry, the end mark
  // 293 bytes per entry: 266 of text, 5 of date, 12 of point and visibility, 4 of levels and
  // subject, and 6 for the rest. This checks the expected image itself before it is compared.
  ASSERT_EQ(golden.bytes_.size(), 1u + 4 + 3 * 293 + 4 + 4);

  const std::vector<std::uint8_t> saved = SaveKoudouLogBytes(Log());
  EXPECT_EQ(saved, golden.bytes_);

  // Load then save gives the same bytes; the loaded store has something new.
  CKoudouLog loaded;
  std::int32_t left = -1;
  ASSERT_TRUE(LoadKoudouLogBytes(loaded, saved, &left));
  // Nothing may be left over, or a section saved after the log would be read from the wrong place.
  EXPECT_EQ(left, 0);
  EXPECT_TRUE(loaded.HasNew());
  EXPECT_STREQ(loaded.GetCursorEntry()->text, "second");
  EXPECT_EQ(loaded.Entries().front()->subject, nullptr);
  // The id is turned back into a pointer through the running world's officer table, so a store
  // outside the world still refers to the same officer.
  EXPECT_EQ((*std::next(loaded.Entries().begin()))->subject, &world_.Bushou(258));
  EXPECT_EQ(SaveKoudouLogBytes(loaded), saved);
}

// A save leaves the store with something new; on the save window's thread it writes nothing
// into the store (the main thread reads it meanwhile) and keeps the mark for the main thread.
TEST_F(ActionLogTest, ASaveOnTheSaveThreadChangesTheStoreOnlyWhenTheMainThreadAppliesIt) {
  PostActionLog(1, 0, "first", clan_);
  Log().MarkAllRead();
  const std::vector<std::uint8_t> onMainThread = SaveKoudouLogBytes(Log());
  EXPECT_TRUE(Log().HasNew());
  Log().MarkAllRead();
  std::vector<std::uint8_t> onSaveThread;
  std::thread save([&] {
    // Marks the current thread as the saving one for the length of the scope. Serialize then holds
    // its mark back instead of touching the store.
    const CSaveThreadScope scope;
    onSaveThread = SaveKoudouLogBytes(Log());
  });
  // Joined before the store and the bytes are read, so the checks do not race with the save.
  save.join();
  // The thread changes when the mark takes effect, not what is written.
  EXPECT_EQ(onSaveThread, onMainThread);
  EXPECT_FALSE(Log().HasNew());
  Log().ApplySaveMark();
  EXPECT_TRUE(Log().HasNew());
  Log().MarkAllRead();
  Log().ApplySaveMark();
  EXPECT_FALSE(Log().HasNew()) << "the mark is applied once";
}

TEST_F(ActionLogTest, TheCursorIndexLoadsOntoItsEntryOrStaysAtTheStart) {
  PostActionLog(0, 0, "one", clan_);
  PostActionLog(0, 0, "two", clan_);
  // Saved at the start: index 0, which loads onto the first entry.
  std::vector<std::uint8_t> bytes = SaveKoudouLogBytes(Log());
  CKoudouLog loaded;
  ASSERT_TRUE(LoadKoudouLogBytes(loaded, bytes));
  EXPECT_STREQ(loaded.GetCursorEntry()->text, "one");
  // An index equal to the count leaves the cursor at the start.
  const std::size_t indexAt = bytes.size() - 8;
  // The valid indexes are 0 and 1 here. Writing the low byte is enough, as the others are already
  // zero.
  bytes[indexAt] = 2;
  ASSERT_TRUE(LoadKoudouLogBytes(loaded, bytes));
  EXPECT_EQ(loaded.GetCursorEntry(), nullptr);
  // An end mark of another value is accepted.
  bytes[bytes.size() - 1] = 0;
  EXPECT_TRUE(LoadKoudouLogBytes(loaded, bytes));
}

TEST_F(ActionLogTest, ALoadReplacesTheEntriesAndBoundsWhatItReads) {
  PostActionLog(0, 0, "kept", clan_);
  const std::vector<std::uint8_t> one = SaveKoudouLogBytes(Log());

  CKoudouLog loaded;
  // An entry from before the load, which must be gone afterwards.
  loaded.AddCurrent("old", {});
  ASSERT_TRUE(LoadKoudouLogBytes(loaded, one));
  ASSERT_EQ(loaded.GetCount(), 1);
  EXPECT_STREQ(loaded.Entries().front()->text, "kept");

  // A subject id beyond the officer table loads as no subject; unterminated texts are cut.
  std::vector<std::uint8_t> bad = one;
  // The first entry follows one leading byte and the 32-bit count.
  const std::size_t entry = 5;
  // Fills both text fields with no terminator at all. The load must end them itself, or reading
  // the text would run on into the following fields.
  std::memset(&bad[entry], 'z', 89 + 177);
  // Past the texts, the date, the point with visibility and the two levels lies the subject's id.
  // It becomes 0xFFFE, which is 65534 and not the FFFF of no subject.
  bad[entry + 89 + 177 + 5 + 12 + 2] = 0xFE;
  bad[entry + 89 + 177 + 5 + 12 + 3] = 0xFF;
  ASSERT_TRUE(LoadKoudouLogBytes(loaded, bad));
  EXPECT_EQ(loaded.Entries().front()->subject, nullptr);
  EXPECT_EQ(std::strlen(loaded.Entries().front()->text), 88u);
  EXPECT_EQ(std::strlen(loaded.Entries().front()->title), 176u);

  // Counts beyond 128 entries or beyond the bytes left fail without reading entries.
  for (const std::uint32_t count : {2u, 129u, 0xFFFFFFFFu}) {
    std::vector<std::uint8_t> wrong = one;
    std::memcpy(&wrong[1], &count, 4);
    EXPECT_FALSE(LoadKoudouLogBytes(loaded, wrong)) << count;
    // A failed load also drops the entries that were there before, so a caller must not expect the
    // old log back.
    EXPECT_EQ(loaded.GetCount(), 0) << count;
  }
  // A cut image fails.
  std::vector<std::uint8_t> cut(one.begin(), one.end() - 6);
  EXPECT_FALSE(LoadKoudouLogBytes(loaded, cut));
}

// A count of exactly 128 is still accepted by a load. The limit then works as in a store filled by
// posting: the next add removes the oldest entry and the count stays at 128.
TEST_F(ActionLogTest, AFullLoadedStorePrunesOnItsNextAdd) {
  for (int i = 0; i < CKoudouLog::kMaxEntries; ++i) PostActionLog(0, 0, "x", clan_);
  std::vector<std::uint8_t> bytes = SaveKoudouLogBytes(Log());
  CKoudouLog loaded;
  ASSERT_TRUE(LoadKoudouLogBytes(loaded, bytes));
  EXPECT_EQ(loaded.GetCount(), CKoudouLog::kMaxEntries);
  loaded.AddCurrent("one more", {});
  EXPECT_EQ(loaded.GetCount(), CKoudouLog::kMaxEntries);
  EXPECT_STREQ(loaded.Entries().back()->text, "one more");
}

}  // namespace
