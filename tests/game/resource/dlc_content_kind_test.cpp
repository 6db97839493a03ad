// Content file names and keys: every kind's names, the names that name nothing, and keys that
// tell every file apart.
#include "game/resource/dlc_content_kind.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using dlc::ContentKind;

struct ContentNameCase {
  ContentKind kind;
  int32_t number;
  const char* name;
};

// Numbers are padded to three digits. Quest scripts are the one kind here whose name shows another
// number than the caller's: it is 8 higher, so 0 gives qs_008 and 23 gives qs_031.
constexpr ContentNameCase kContentNameCases[] = {
    {ContentKind::kOfficer, 0, "bu_000.h07"},       {ContentKind::kOfficer, 19, "bu_019.h07"},
    {ContentKind::kScenario, 25, "sc_025.h07"},     {ContentKind::kFace, 7120, "kao_7120.h07"},
    {ContentKind::kMusicInfo, 205, "bgmi_205.h07"}, {ContentKind::kMusicStream, 0, "bgm_000.h07"},
    {ContentKind::kQuestInfo, 49, "qi_049.h07"},    {ContentKind::kQuestScript, 0, "qs_008.h07"},
    {ContentKind::kQuestScript, 23, "qs_031.h07"},  {ContentKind::kEvent, 901, "ev_901.h07"},
};

TEST(DlcContentKindTest, NamesFollowKindAndNumberAndParseBack) {
  for (const ContentNameCase& c : kContentNameCases) {
    EXPECT_EQ(dlc::ContentFileName(c.kind, c.number), c.name);
    const auto id = dlc::ParseContentFileName(c.name);
    ASSERT_TRUE(id.has_value()) << c.name;
    EXPECT_EQ(id->kind, c.kind) << c.name;
    EXPECT_EQ(id->number, c.number) << c.name;
  }
  // Letters compare without regard to case, as the file layer finds names.
  const auto upper = dlc::ParseContentFileName("KAO_7120.H07");
  ASSERT_TRUE(upper.has_value());
  EXPECT_EQ(upper->number, 7120);
}

// Both ends of each range are included. Comparing the kind as well as the number would catch two
// kinds that shared a name.
TEST(DlcContentKindTest, EveryNumberOfEveryKindRoundTrips) {
  for (const dlc::ContentKindInfo& info : dlc::kContentKinds) {
    for (int32_t n = info.first; n <= info.last; ++n) {
      const auto id = dlc::ParseContentFileName(dlc::ContentFileName(info.kind, n));
      ASSERT_TRUE(id.has_value()) << info.prefix << n;
      EXPECT_EQ(id->kind, info.kind);
      EXPECT_EQ(id->number, n);
    }
  }
}

// Most cases sit one step outside a range: scenarios run from 20 to 39, so 19 and 40 fail. The
// casts to 0 and 9 check that a value which is no kind is refused too.
TEST(DlcContentKindTest, NumbersOutsideAKindsRangeHaveNoName) {
  struct Case {
    ContentKind kind;
    int32_t number;
  };
  for (const Case c : {Case{ContentKind::kOfficer, -1}, Case{ContentKind::kOfficer, 20},
                       Case{ContentKind::kScenario, 19}, Case{ContentKind::kScenario, 40},
                       Case{ContentKind::kFace, 7099}, Case{ContentKind::kFace, 7500},
                       Case{ContentKind::kMusicInfo, 400}, Case{ContentKind::kQuestInfo, 50},
                       Case{ContentKind::kQuestScript, 24}, Case{ContentKind::kEvent, 899},
                       Case{ContentKind::kEvent, 1000}, Case{static_cast<ContentKind>(0), 0},
                       Case{static_cast<ContentKind>(9), 0}}) {
    // An empty name is the only sign of failure, and IsContentNumber must agree with it.
    EXPECT_EQ(dlc::ContentFileName(c.kind, c.number), "")
        << static_cast<int>(c.kind) << " " << c.number;
    EXPECT_FALSE(dlc::IsContentNumber(c.kind, c.number));
  }
}

// A number has one accepted spelling apart from letter case, so two differently padded files
// cannot claim the same item. "bu_+03" and "bu_ 03" have the right width but would read as 3 in a
// parser that skips signs or blanks; "qs_007" is well spelled but would be script 7 - 8 = -1.
TEST(DlcContentKindTest, OtherSpellingsAndStrayNamesNameNothing) {
  for (const char* name :
       {"bu_3.h07",     "bu_0003.h07",    "bu_020.h07", "bu_-01.h07",   "bu_+03.h07",
        "bu_.h07",      "bu_003.h07.bak", "bu_003.txt", "bu_003",       "qs_007.h07",
        "qs_032.h07",   "ev_1000.h07",    "ev_99.h07",  "kao_7500.h07", "kao_07120.h07",
        "bgmi_400.h07", "readme.txt",     "",           "h07",          "xbu_003.h07",
        "bu_00a.h07",   "bu_ 03.h07"}) {
    EXPECT_FALSE(dlc::ParseContentFileName(name).has_value()) << name;
  }
}

// Key 0 leaves bytes unscrambled, so no content file may have it. The set drops duplicates, so two
// files sharing a key would leave it smaller than the file count.
TEST(DlcContentKindTest, EveryContentFileHasItsOwnNonZeroKey) {
  std::set<uint32_t> keys;
  size_t files = 0;
  for (const dlc::ContentKindInfo& info : dlc::kContentKinds) {
    for (int32_t n = info.first; n <= info.last; ++n) {
      const uint32_t key = dlc::ContentKey(info.kind, n);
      EXPECT_NE(key, 0u);
      keys.insert(key);
      ++files;
    }
  }
  EXPECT_EQ(keys.size(), files);
}

// A separator is added after the program folder only when it does not already end in one, and a
// backslash counts as one. The content folder is followed by a forward slash in either case.
TEST(DlcContentKindTest, PathsJoinTheProgramFolderAndTheContentFolder) {
  EXPECT_EQ(dlc::ContentFilePath("/games/h07", ContentKind::kEvent, 901),
            "/games/h07/DLC_ZV/ev_901.h07");
  EXPECT_EQ(dlc::ContentFilePath("/games/h07/", ContentKind::kOfficer, 3),
            "/games/h07/DLC_ZV/bu_003.h07");
  EXPECT_EQ(dlc::ContentFilePath("C:\\H07\\", ContentKind::kScenario, 25),
            "C:\\H07\\DLC_ZV/sc_025.h07");
  // A number without a name gives no path at all, rather than the path of the bare folder.
  EXPECT_EQ(dlc::ContentFilePath("/games/h07", ContentKind::kEvent, 1000), "");
}

}  // namespace
