// The message data: loading the tag file and its message files, lookups with argument
// slots, column references, per-thread slots, and refusing damaged data.
#include "game/resource/msg_data.h"

#include <array>
#include <barrier>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/msg/msg_data_builder.h"
#include "game/resource/get_msg.h"
#include "tests/game/resource/msg_test_support.h"

namespace {

using fixtures::MsgDataBuilder;

// Loads message data built in memory and written to a test folder, then looks texts up through
// GetMsg or through slots set by hand. GetMsg clears the calling thread's slots, fills them from
// its arguments by type and expands the tags; a problem with an argument sets an error flag but
// still yields a text. The loading tests damage one file at a time and check that a refused load
// keeps the messages loaded before. The ids here all belong to the second file, and the gap from
// 10932 to 10939 has no texts.
constexpr std::int32_t kPlacesTwoOfficersAndLord = 10940;
constexpr std::int32_t kNineteenOfficers = 10941;
constexpr std::int32_t kColumns = 10942;
constexpr std::int32_t kEveryKind = 10943;
constexpr std::int32_t kThreadMessage = 10944;
constexpr std::int32_t kLongText = 10945;

// Gives "{B1}{B2}" and so on up to "{B19}", one tag for each officer slot there is.
std::string NineteenOfficerTags() {
  std::string text;
  for (int i = 1; i <= 19; ++i) text += "{B" + std::to_string(i) + "}";
  return text;
}

// Message adds to the file named last, so the order of the calls matters. The files' ranges meet
// at 10929 and 10930 without overlapping. The builder itself is returned, so a test can write the
// files or take the bytes of one, 0 for msg_a.h07 and 1 for msg_b.h07.
MsgDataBuilder TwoFileData() {
  MsgDataBuilder builder;
  builder.File("msg_a.h07", 5000, 10929)
      .Message(5202, "{B1}'s {T1} rose to {N1}.")
      .File("msg_b.h07", 10930, 30926)
      .Message(10930, "First")
      .Message(10931, "The text of 10931.")
      .Message(kPlacesTwoOfficersAndLord, "{B2}, {B1} and {L1}.")
      .Message(kNineteenOfficers, NineteenOfficerTags())
      .Message(kColumns, "[{C1.Fnc67}][{C1.Fnc68}][{C1.Fnc0#}][{K1.Fnc63}][{K1.Fnc64#}]")
      .Message(kEveryKind, "{B1}|{L1}|{C1}|{M1}|{T1}|{N1}|{K1}|{U1}|{G1}")
      .Message(kThreadMessage, "{B1} gives {N1} to {B2}.")
      .Message(kLongText, "<{T1}>");
  return builder;
}

class MsgDataTest : public MsgTestBaseFixture {
 protected:
  void LoadTwoFiles() {
    ASSERT_TRUE(TwoFileData().Write(Folder()));
    ASSERT_EQ(CMsgData::Instance().Load(Folder()), MsgLoadError::None);
  }

  // Lookups get pointers to these, so they are members that live as long as the test. The false in
  // dead_ makes it an officer the resolver does not accept.
  MsgTestOfficer b1_{{"Nobunaga"}};
  MsgTestOfficer b2_{{"Hideyoshi"}};
  MsgTestOfficer l1_{{"Ieyasu"}};
  MsgTestOfficer dead_{{"Dead", false}};
};

TEST_F(MsgDataTest, TagFileNamingTwoFilesLoadsAndUnnamedIdsAreEmpty) {
  LoadTwoFiles();
  EXPECT_STREQ(GetMsg(10931), "The text of 10931.");
  EXPECT_STREQ(GetMsg(10930), "First");
  EXPECT_FALSE(GetMsgErrorFlag());
  // Below every range, between ranges' texts, past a file's last text, above every range.
  for (std::int32_t id : {-1, 0, 4999, 5201, 10929, 10939, 30926, 30927, INT32_MAX}) {
    // An id without a text gives an empty string, never null, and is not an error: the flag stays
    // clear.
    EXPECT_STREQ(GetMsg(id), "") << id;
    EXPECT_FALSE(GetMsgErrorFlag()) << id;
  }
}

TEST_F(MsgDataTest, ArgumentsFillSlotsInTheOrderOfTheirKind) {
  LoadTwoFiles();
  // The officers fill B1 and B2 in the order passed, while the text names B2 first. Lord moves its
  // officer to the separate L slots, so it does not become B3.
  EXPECT_STREQ(GetMsg(kPlacesTwoOfficersAndLord, &b1_, &b2_, Lord(&l1_)),
               "Hideyoshi, Nobunaga and Lord Ieyasu.");
  EXPECT_FALSE(GetMsgErrorFlag());
  EXPECT_STREQ(GetMsg(5202, &b1_, "LEA", 87), "Nobunaga's LEA rose to 87.");
}

TEST_F(MsgDataTest, EveryKindHasItsTag) {
  LoadTwoFiles();
  MsgTestBase base{{"Gifu"}};
  MsgTestMapObject object{{"Bridge"}};
  MsgTestClan clan{{"Oda"}};
  MsgTestUnit unit{{"Vanguard"}};
  MsgTestCoalition coalition{{"Anti-Oda"}};
  // The arguments come in exactly the reverse order of the tags, so only their types can have put
  // them in the right places.
  EXPECT_STREQ(GetMsg(kEveryKind, &coalition, &unit, &clan, 42, std::string("text"), &object, &base,
                      Lord(&l1_), &b1_),
               "Nobunaga|Lord Ieyasu|Gifu|Bridge|text|42|Oda|Vanguard|Anti-Oda");
  EXPECT_FALSE(GetMsgErrorFlag());
}

TEST_F(MsgDataTest, TwentiethOfficerSetsTheFlagAndIsLeftOut) {
  LoadTwoFiles();
  std::vector<MsgTestOfficer> officers;
  for (int i = 1; i <= 20; ++i) {
    MsgTestOfficer officer;
    officer.data.name.append("o").append(std::to_string(i)).append(" ");
    officers.push_back(officer);
  }
  std::string expected;
  for (int i = 0; i < 19; ++i) expected += officers[static_cast<std::size_t>(i)].data.name;
  // Addresses are taken only now that the vector is full; an earlier push_back could have moved
  // the officers.
  auto o = [&](int i) { return &officers[static_cast<std::size_t>(i)]; };
  EXPECT_EQ(GetMsg(kNineteenOfficers, o(0), o(1), o(2), o(3), o(4), o(5), o(6), o(7), o(8), o(9),
                   o(10), o(11), o(12), o(13), o(14), o(15), o(16), o(17), o(18)),
            expected);
  EXPECT_FALSE(GetMsgErrorFlag());
  // The twentieth officer changes nothing in the text, which still shows the first nineteen; only
  // the flag tells of it.
  EXPECT_EQ(GetMsg(kNineteenOfficers, o(0), o(1), o(2), o(3), o(4), o(5), o(6), o(7), o(8), o(9),
                   o(10), o(11), o(12), o(13), o(14), o(15), o(16), o(17), o(18), o(19)),
            expected);
  EXPECT_TRUE(GetMsgErrorFlag());
}

TEST_F(MsgDataTest, InvalidOfficerLeavesHisPlaceEmptyAndSetsTheFlag) {
  LoadTwoFiles();
  // The tag of the refused officer becomes empty, but the text around it stays, which leaves the
  // leading comma.
  EXPECT_STREQ(GetMsg(kPlacesTwoOfficersAndLord, &b1_, &dead_, Lord(&l1_)),
               ", Nobunaga and Lord Ieyasu.");
  EXPECT_TRUE(GetMsgErrorFlag());
  ResetMsgArgs();
  EXPECT_FALSE(GetMsgErrorFlag());
  // Every lookup starts from cleared slots: the flag of the last one does not stay.
  GetMsg(kPlacesTwoOfficersAndLord, &b1_, &dead_, Lord(&l1_));
  EXPECT_STREQ(GetMsg(10930), "First");
  EXPECT_FALSE(GetMsgErrorFlag());
}

TEST_F(MsgDataTest, NullAndUnresolvedArgumentsSetTheFlag) {
  LoadTwoFiles();
  // Typed null pointers, because the type selects the kind of slot; a bare nullptr would not say
  // which one is meant.
  const MsgTestMapObject* noObject = nullptr;
  const char* noText = nullptr;
  EXPECT_STREQ(GetMsg(kEveryKind, noObject), "||||||||");
  EXPECT_TRUE(GetMsgErrorFlag());
  // The 5 lands in N1, the sixth of nine fields, so five bars stand before it. The null text ahead
  // of it does not stop later arguments.
  EXPECT_STREQ(GetMsg(kEveryKind, noText, 5), "|||||5|||");
  EXPECT_TRUE(GetMsgErrorFlag());
  // Without a resolver nothing can vouch for an entity.
  SetMsgArgResolver(nullptr);
  // Only the officer is lost: a plain number needs no resolver and still fills its slot.
  EXPECT_STREQ(GetMsg(kEveryKind, &b1_, 5), "|||||5|||");
  EXPECT_TRUE(GetMsgErrorFlag());
  // The checks above do not end the test when they fail, so the fixture's resolver is put back in
  // either case.
  SetMsgArgResolver(&resolver_);
}

TEST_F(MsgDataTest, SetMsgArgFillsNumberedSlotsForGetText) {
  LoadTwoFiles();
  ResetMsgArgs();
  // The slot is given by number, so it need not be filled in order. Officer and lord both use a
  // slot 1 here without a clash, as each kind counts its own. GetText then uses the slots as they
  // stand.
  EXPECT_TRUE(SetMsgArg(2, &b1_));
  EXPECT_TRUE(SetMsgArg(1, Lord(&l1_)));
  EXPECT_TRUE(SetMsgArg(1, &b2_));
  EXPECT_STREQ(CMsgData::Instance().GetText(kPlacesTwoOfficersAndLord),
               "Nobunaga, Hideyoshi and Lord Ieyasu.");
  EXPECT_FALSE(GetMsgErrorFlag());
  // Slots run from 1 to 19; these are the values just outside and a negative one.
  for (std::int32_t slot : {0, 20, -1}) {
    // Clears the flag of the round before, so that each slot has to set it by itself.
    ResetMsgArgs();
    EXPECT_FALSE(SetMsgArg(slot, &b1_)) << slot;
    EXPECT_TRUE(GetMsgErrorFlag()) << slot;
  }
  ResetMsgArgs();
  EXPECT_FALSE(SetMsgArg(1, &dead_));
  EXPECT_TRUE(GetMsgErrorFlag());
  // The last slot is valid for numbers and texts alike, and each kind has its own slot 19.
  EXPECT_TRUE(SetMsgArg(19, 7));
  EXPECT_TRUE(SetMsgArg(19, "nineteen"));
}

// For the base, column 67 gives "Gifu#67", 68 is past its end and gives nothing, and column 0 in
// the "#" form gives the number 0. For the clan, 63 is the last column, so 64 gives nothing even
// in the "#" form.
TEST_F(MsgDataTest, ColumnReferencesReadTheEntitysColumnTable) {
  LoadTwoFiles();
  MsgTestBase base{{"Gifu"}};
  MsgTestClan clan{{"Oda"}};
  // Base columns end at 67, clan columns at 63: the next one inserts nothing.
  EXPECT_STREQ(GetMsg(kColumns, &base, &clan), "[Gifu#67][][0][Oda#63][]");
  // A column past the end is not an argument error, so the flag stays clear.
  EXPECT_FALSE(GetMsgErrorFlag());
  // Without a column source the references insert nothing.
  SetMsgColumnSource(nullptr);
  EXPECT_STREQ(GetMsg(kColumns, &base, &clan), "[][][][][]");
  SetMsgColumnSource(&columns_);
}

TEST_F(MsgDataTest, ResultsAreCutAt2047Bytes) {
  LoadTwoFiles();
  const std::string longText(3000, 'x');
  const char* text = GetMsg(kLongText, longText);
  EXPECT_EQ(std::strlen(text), kMsgTextMaxChars);
  std::string expected = "<";
  // The opening "<" takes one of the 2047 places and 2046 of the 3000 letters fill the rest, so
  // the closing ">" is cut off too.
  expected.append(kMsgTextMaxChars - 1, 'x');
  EXPECT_EQ(text, expected);
}

TEST_F(MsgDataTest, EachThreadKeepsItsOwnSlots) {
  LoadTwoFiles();
  constexpr int kCalls = 10000;
  // Each phase lets both threads take at most 8 scratch buffers, fewer than the ring's 20,
  // so no result is overwritten before its thread has compared it.
  constexpr int kCallsPerPhase = 8;
  std::barrier phase(2);
  std::array<int, 2> mismatches{};
  auto run = [&](int t) {
    MsgTestOfficer giver{{t == 0 ? "Alpha" : "Beta"}};
    MsgTestOfficer taker{{t == 0 ? "Gamma" : "Delta"}};
    for (int i = 0; i < kCalls; ++i) {
      // Both threads stop here at calls 0, 8, 16 and so on, 1250 times each. The counts have to
      // match, or one thread would wait at the barrier forever.
      if (i % kCallsPerPhase == 0) phase.arrive_and_wait();
      // Thread 0 uses amounts 0 to 9999 and thread 1 starts at 100000, so a number from the other
      // thread's slots would show in the text.
      const int amount = t * 100000 + i;
      const std::string expected =
          giver.data.name + " gives " + std::to_string(amount) + " to " + taker.data.name + ".";
      // The flag is read right after the lookup on the same thread, because the next lookup clears
      // it.
      if (GetMsg(kThreadMessage, &giver, amount, &taker) != expected || GetMsgErrorFlag())
        ++mismatches[static_cast<std::size_t>(t)];
    }
  };
  std::thread first(run, 0);
  std::thread second(run, 1);
  first.join();
  second.join();
  EXPECT_EQ(mismatches[0], 0);
  EXPECT_EQ(mismatches[1], 0);
}

// ---- loading ----

class MsgDataLoadTest : public MsgTestBaseFixture {
 protected:
  void SetUp() override {
    // The override replaces the base's set-up, which would not run without this call.
    MsgTestBaseFixture::SetUp();
    ASSERT_TRUE(TwoFileData().Write(Folder()));
  }
  // Replaces the tag file with raw text, one line per message file: first id, last id and file
  // name.
  void WriteTagFile(const std::string& text) {
    ASSERT_TRUE(fixtures::WriteMsgDataFile(Folder(), kMsgTagFileName,
                                           std::vector<std::uint8_t>(text.begin(), text.end())));
  }
  // Loads the good data first, so that a refused load can be seen to change nothing.
  void LoadGoodDataFirst() {
    ASSERT_EQ(CMsgData::Instance().Load(Folder()), MsgLoadError::None);
    ASSERT_STREQ(GetMsg(10930), "First");
  }
  // Needs LoadGoodDataFirst before the damage is done: the second check looks for a message from
  // that earlier load.
  void ExpectRefused(MsgLoadError error) {
    EXPECT_EQ(CMsgData::Instance().Load(Folder()), error);
    EXPECT_STREQ(GetMsg(10930), "First");
  }
};

TEST_F(MsgDataLoadTest, MissingTagFileIsRefused) {
  LoadGoodDataFirst();
  std::filesystem::remove(std::filesystem::path(fixtures::MsgDataFolder(Folder())) / "H07MsgTag");
  ExpectRefused(MsgLoadError::TagFileMissing);
}

// The reason of a refusal names the file and what is wrong with it, for the program's
// report.
TEST_F(MsgDataLoadTest, ARefusalTellsTheFileAndWhy) {
  // The first line is good, so the load gets as far as the second and fails on the file it names.
  WriteTagFile("10930 30926 msg_b.h07\n1 10 msg_missing.h07\n");
  std::string reason;
  EXPECT_EQ(CMsgData::Instance().Load(Folder(), &reason), MsgLoadError::MessageFileMissing);
  EXPECT_NE(reason.find("msg_missing.h07: missing or unreadable"), std::string::npos) << reason;
  WriteTagFile("10930 30926 msg_b.h07\n5000 x msg_a.h07\n");
  EXPECT_EQ(CMsgData::Instance().Load(Folder(), &reason), MsgLoadError::TagFileBad);
  EXPECT_NE(reason.find("H07MsgTag: bad line 2"), std::string::npos) << reason;
  // Emptied so that the check after the good load shows that a success adds no reason.
  reason.clear();
  ASSERT_TRUE(TwoFileData().Write(Folder()));
  EXPECT_EQ(CMsgData::Instance().Load(Folder(), &reason), MsgLoadError::None);
  EXPECT_EQ(reason, "");
  EXPECT_EQ(CMsgData::Instance().GetFileCount(), 2u);
}

TEST_F(MsgDataLoadTest, BadTagLineIsRefused) {
  LoadGoodDataFirst();
  WriteTagFile("10930 30926 msg_b.h07\n5000 x msg_a.h07\n");
  ExpectRefused(MsgLoadError::TagFileBad);
}

TEST_F(MsgDataLoadTest, MissingMessageFileIsRefused) {
  LoadGoodDataFirst();
  WriteTagFile("10930 30926 msg_b.h07\n1 10 msg_missing.h07\n");
  ExpectRefused(MsgLoadError::MessageFileMissing);
}

TEST_F(MsgDataLoadTest, TruncatedMessageFileIsRefused) {
  LoadGoodDataFirst();
  std::vector<std::uint8_t> bytes = TwoFileData().FileBytes(1);
  bytes.resize(bytes.size() - 1);  // the last text loses its NUL
  ASSERT_TRUE(fixtures::WriteMsgDataFile(Folder(), "msg_b.h07", bytes));
  ExpectRefused(MsgLoadError::MessageFileBad);
}

TEST_F(MsgDataLoadTest, CorruptMessageFileIsRefused) {
  LoadGoodDataFirst();
  std::vector<std::uint8_t> bytes = TwoFileData().FileBytes(0);
  bytes[12] = 0xFF;  // a count far beyond the file
  ASSERT_TRUE(fixtures::WriteMsgDataFile(Folder(), "msg_a.h07", bytes));
  ExpectRefused(MsgLoadError::MessageFileBad);
}

TEST_F(MsgDataLoadTest, FileWithIdsOutsideItsTagRangeIsRefused) {
  LoadGoodDataFirst();
  // msg_b.h07 holds 10930..10945; a range that ends before its last id refuses it.
  WriteTagFile("5000 10929 msg_a.h07\n10930 10944 msg_b.h07\n");
  ExpectRefused(MsgLoadError::OutsideTag);
  // Now the range starts one id after the file's first, 10930, which tests the lower end by
  // itself.
  WriteTagFile("5000 10929 msg_a.h07\n10931 30926 msg_b.h07\n");
  ExpectRefused(MsgLoadError::OutsideTag);
}

TEST_F(MsgDataLoadTest, EmptyTagFileLoadsNoMessages) {
  LoadGoodDataFirst();
  WriteTagFile("# nothing yet\n");
  // A tag file with only a comment line is valid. This load succeeds and replaces the earlier
  // data, so 10930 is empty now instead of keeping "First" as after a refusal.
  EXPECT_EQ(CMsgData::Instance().Load(Folder()), MsgLoadError::None);
  EXPECT_STREQ(GetMsg(10930), "");
}

}  // namespace
