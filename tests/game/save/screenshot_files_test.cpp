/*
 * Checks the path of a screenshot from its names to the folder listing: one clock reading names a
 * picture and its text side file, facts from the world are formatted into the side file's lines,
 * and two readers split that text again into head and comment. Most tests work on a private folder
 * with hand-written files. The capture tests at the end run a headless application, where the side
 * file is written at the request and the picture by the next rendered frame. An existing side file
 * blocks a second capture of the same name.
 */
#include "game/save/screenshot_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fixtures/owinsys/screenshot_folder.h"
#include "fixtures/world/test_world.h"
#include "game/save/local_clock.h"
#include "lib/owinsys/app/d3dutil.h"
#include "platform/fs/drives.h"
#include "tests/lib/owinsys/app/app_fixture.h"

namespace {

namespace fs = std::filesystem;

// Month, day, hour, minute, second and millisecond all have one digit, so the padding shows: the
// file name has 07_04 and 007, while the side file's first line has 7/4 but 09:05.
LocalDateTime CaptureTime() { return {2015, 7, 4, 9, 5, 3, 7}; }

// A file that cannot be opened reads as an empty string, the same as an empty file, so callers
// compare with text that is not empty.
std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of its own per test, removed afterwards; Windows() is the form the game's file
// layer takes, with its final separator.
class ShotFolder {
 public:
  // The process id and the test name keep parallel runs apart. The folder is cleared before use
  // because a run that ended early may have left one under the same name.
  ShotFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ =
        fs::temp_directory_path() / ("hz_shots_" + std::to_string(getpid()) + "_" + info->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~ShotFolder() { fs::remove_all(root_); }
  const fs::path& Path() const { return root_; }
  // The tests append bare file names to this string, so the final backslash has to be part of it.
  std::string Windows() const { return plat::fs::ToWindowsPath(root_.string()) + "\\"; }

 private:
  fs::path root_;
};

TEST(ScreenshotNames, OneClockReadingNamesBothFilesByKind) {
  const ScreenshotNames advance = MakeScreenshotNames(PhotoMapKind::kAdvance, CaptureTime());
  EXPECT_EQ(advance.picture, "S_2015_07_04-09-05-03-007.jpg");
  EXPECT_EQ(advance.sideFile, "S_2015_07_04-09-05-03-007.txt");
  const ScreenshotNames creation =
      MakeScreenshotNames(PhotoMapKind::kCreation, {2016, 12, 31, 23, 59, 59, 999});
  EXPECT_EQ(creation.picture, "T_2016_12_31-23-59-59-999.jpg");
  EXPECT_EQ(creation.sideFile, "T_2016_12_31-23-59-59-999.txt");
}

TEST(ScreenshotSidecar, SixLinesFromTheWorldWithTheMonthSign) {
  fixtures::TestWorld world;
  world.StartGame(CGameDate().Set(1560, 3, 1, 0));
  CSeiryoku& clan = world.Seiryoku(1);
  world.MakeSeiryokuValid(&clan);
  world.GameState().SetPlayerGundan(world.CorpsOf(&clan));
  std::snprintf(world.GameState().Title, sizeof world.GameState().Title, "Demo Land");
  const std::string lord = clan.GetDaimyou()->GetName();
  // With an empty name the text with a player clan and the one without would have the same second
  // line, and the test could not tell them apart.
  ASSERT_FALSE(lord.empty());

  const std::string text = FormatScreenshotSidecar(
      CaptureTime(), CollectSidecarFacts(&world.World(), 1, "over the river"));
  // Year and month stand together without a separator: 1560 and 3 give 15603, followed by the two
  // bytes of the month sign. Difficulty 1 gives "Normal".
  EXPECT_EQ(text,
            "2015/7/4 09:05\n" + lord + "\n15603\x8C\x8E\nDemo Land\nNormal\nover the river\n");

  // Watch mode: no player clan leaves line 2 empty, the others stand.
  world.GameState().SetPlayerGundan(nullptr);
  EXPECT_EQ(FormatScreenshotSidecar(CaptureTime(), CollectSidecarFacts(&world.World(), 0, "")),
            "2015/7/4 09:05\n\n15603\x8C\x8E\nDemo Land\nEasy\n\n");
}

TEST(ScreenshotSidecar, LinesWithoutAGameAndEveryDifficulty) {
  struct Case {
    std::int32_t difficulty;
    const char* comment;
    const char* text;
  };
  constexpr Case kCases[] = {
      {0, "", "2015/7/4 09:05\n\n\n\nEasy\n\n"},
      {2, "a\nb", "2015/7/4 09:05\n\n\n\nHard\na\nb\n"},
      {3, "x", "2015/7/4 09:05\n\n\n\nExtreme\nx\n"},
      {7, "x", "2015/7/4 09:05\n\n\n\n\nx\n"},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(FormatScreenshotSidecar(CaptureTime(),
                                      CollectSidecarFacts(nullptr, c.difficulty, c.comment)),
              c.text)
        << c.difficulty;
}

TEST(ScreenshotSidecar, WritesOnceAndTheCommentReadsBackWhole) {
  ShotFolder folder;
  const std::string path = folder.Windows() + "S_a.txt";
  const std::string text = "1\n2\n3\n4\n5\na\nb\n";
  ASSERT_TRUE(WriteScreenshotSidecar(path, text));
  EXPECT_EQ(ReadWhole(folder.Path() / "S_a.txt"), text);
  // Two captures in one millisecond: the second refuses and leaves the first.
  EXPECT_FALSE(WriteScreenshotSidecar(path, "other"));
  EXPECT_EQ(ReadWhole(folder.Path() / "S_a.txt"), text);

  std::string comment;
  // The comment is all that follows the fifth line break, with its inner and final breaks kept.
  ASSERT_TRUE(ReadScreenshotComment(path, &comment));
  EXPECT_EQ(comment, "a\nb\n");
  std::string head;
  // The head reader takes the picture's path and finds the .txt beside it; the picture itself need
  // not exist, as here. The result ends before the fifth line break.
  ASSERT_TRUE(ReadScreenshotHead(folder.Windows() + "S_a.jpg", &head));
  EXPECT_EQ(head, "1\n2\n3\n4\n5");
}

TEST(ScreenshotSidecar, ReadersStopAtFiveHundredTwelveBytes) {
  ShotFolder folder;
  struct Case {
    std::string bytes;
    std::string head;
    std::string comment;
  };
  const std::string noBreaks(600, 'x');
  const std::string longComment = "1\n2\n3\n4\n5\n" + std::string(700, 'c');
  // The head holds at most 511 characters, so 512 times y loses one. The comment comes from the
  // first 512 bytes: the five numbered lines take 10 of them, which leaves 512 - 10 = 502 of the
  // 700 c's. With fewer than five line breaks the whole text counts as head, its last break
  // included, and the comment is empty.
  const Case cases[] = {
      {"one\ntwo\n", "one\ntwo\n", ""},
      {std::string(512, 'y'), std::string(511, 'y'), ""},
      {noBreaks, std::string(511, 'x'), ""},
      {longComment, "1\n2\n3\n4\n5", std::string(502, 'c')},
      {"", "", ""},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string stem = "S_" + std::to_string(i);
    fixtures::WriteBytes(folder.Path() / (stem + ".txt"), cases[i].bytes);
    // The marker text shows that a successful read of an empty file replaces the output with "",
    // whereas the missing file after the loop leaves it alone.
    std::string head = "unchanged";
    ASSERT_TRUE(ReadScreenshotHead(folder.Windows() + stem + ".jpg", &head)) << i;
    EXPECT_EQ(head, cases[i].head) << i;
    std::string comment = "unchanged";
    ASSERT_TRUE(ReadScreenshotComment(folder.Windows() + stem + ".txt", &comment)) << i;
    EXPECT_EQ(comment, cases[i].comment) << i;
  }
  std::string head = "unchanged";
  EXPECT_FALSE(ReadScreenshotHead(folder.Windows() + "missing.jpg", &head));
  EXPECT_EQ(head, "unchanged");
}

TEST(ScreenshotScan, ListsOnlyJfifPicturesWithTheirKindAndSideFile) {
  ShotFolder folder;
  const std::vector<std::string> pictures = fixtures::WriteScreenshotFixtureFolder(folder.Path());
  std::vector<ScreenshotEntry> entries;
  ASSERT_EQ(ScanScreenshots(folder.Windows(), entries), 9);
  // Indexed by the kind, so the three enumerators have to lie in 0 to 2; the counts 3, 4 and 2
  // checked below add up to the 9 entries.
  std::int32_t kinds[3] = {};
  std::vector<std::string> names;
  for (const ScreenshotEntry& e : entries) {
    ++kinds[std::size_t(e.kind)];
    const std::string name = GetFileNamePart(e.status);
    names.push_back(name);
    // In the fixture folder the pictures with an underscore as second character, as in S_ and T_,
    // have a side file and the plain ones have none.
    EXPECT_EQ(e.hasSideFile, name[1] == '_') << name;
    EXPECT_GT(e.status.size, 20u);
  }
  EXPECT_EQ(kinds[std::size_t(ScreenshotEntryKind::kCreation)], 3);
  EXPECT_EQ(kinds[std::size_t(ScreenshotEntryKind::kAdvance)], 4);
  EXPECT_EQ(kinds[std::size_t(ScreenshotEntryKind::kPlain)], 2);
  // The scan's order is not part of the check; sorting makes the names comparable with the
  // fixture's list.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, pictures);
  EXPECT_TRUE(HasScreenshots(folder.Windows()));
  EXPECT_TRUE(IsJfifFile(folder.Windows() + pictures[0]));
  EXPECT_FALSE(IsJfifFile(folder.Windows() + "S_2015_09_09-09-09-09-009.jpg"));

  // A folder that cannot be listed keeps the old entries.
  EXPECT_EQ(ScanScreenshots(folder.Windows() + "none\\", entries), 0);
  // The returned count and the vector's size differ in this case: 0 against 9.
  EXPECT_EQ(entries.size(), 9u);
  EXPECT_FALSE(HasScreenshots(folder.Windows() + "none\\"));
}

TEST(ScreenshotScan, SkipsEverythingButPictures) {
  ShotFolder folder;
  // A PNG named ".jpg", a side file, a short file with the JFIF mark, a folder.
  fixtures::WriteBytes(folder.Path() / "a.jpg", "\x89PNG\r\n\x1a\n0123456789abcdef");
  fixtures::WriteBytes(folder.Path() / "a.txt", "2015/7/4 09:05\n");
  // The explicit length of 11 keeps the zero bytes; a plain literal would end after the first
  // four. JFIF stands at offset 6 as in a real picture, so it is the length that rules this file
  // out.
  fixtures::WriteBytes(folder.Path() / "b.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11));
  fs::create_directories(folder.Path() / "c.jpg");
  // Two entries are put in first to show that a folder that can be listed but holds no picture
  // empties the vector, unlike a folder that cannot be listed.
  std::vector<ScreenshotEntry> entries(2);
  EXPECT_EQ(ScanScreenshots(folder.Windows(), entries), 0);
  EXPECT_TRUE(entries.empty());
  EXPECT_FALSE(HasScreenshots(folder.Windows()));
  EXPECT_FALSE(IsJfifFile(folder.Windows() + "b.jpg"));
  EXPECT_FALSE(IsJfifFile(folder.Windows() + "c.jpg"));
}

TEST(ScreenshotPath, SplitsIntoSideFileNameAndFolder) {
  // The mixed separators are deliberate: the side file path keeps them and changes the extension
  // alone, while the folder comes back with backslashes throughout and a final one.
  const ScreenshotPathParts parts = SplitScreenshotPath("C:/users/me/SCREENSHOT\\S_1.jpg");
  EXPECT_EQ(parts.sideFilePath, "C:/users/me/SCREENSHOT\\S_1.txt");
  EXPECT_EQ(parts.fileName, "S_1.jpg");
  EXPECT_EQ(parts.folder, "C:\\users\\me\\SCREENSHOT\\");
}

class ScreenshotCapture : public ::testing::Test {
 protected:
  // A failed assertion here makes the test framework skip the test body, so no test runs on an
  // application that was not created.
  void SetUp() override { ASSERT_EQ(app_.Create(nullptr, 0), 0); }
  void TearDown() override { app_.Destroy(); }
  fs::path Shots() {
    return env_.Root() / "home" / "Documents" / "BelduOrva" / "Hazumira??" / "SCREENSHOT";
  }
  // Declared before app_, so the environment is set up first and is still there when the
  // application is destroyed.
  app_test::HeadlessEnvironment env_;
  od3d_app app_;
};

TEST_F(ScreenshotCapture, TheSideFileComesFirstAndTheNextFrameSavesThePicture) {
  const ScreenshotNames names = MakeScreenshotNames(PhotoMapKind::kAdvance, CaptureTime());
  EXPECT_EQ(BuildScreenshotPath(names.picture),
            plat::fs::ToWindowsPath(Shots().string()) + "\\" + names.picture);
  // The request writes the side file at once and merely marks the picture as pending; Render then
  // writes it and clears the mark.
  ASSERT_TRUE(RequestScreenshotCapture(names, "side\n"));
  EXPECT_EQ(ReadWhole(Shots() / names.sideFile), "side\n");
  EXPECT_TRUE(app_.IsNamedScreenshotPending());
  EXPECT_FALSE(fs::exists(Shots() / names.picture));
  ASSERT_EQ(app_.Render(), 0);
  EXPECT_FALSE(app_.IsNamedScreenshotPending());
  const std::string jpeg = ReadWhole(Shots() / names.picture);
  // substr throws when its start lies beyond the end, so the size is asserted before the mark at
  // offset 6 is read.
  ASSERT_GT(jpeg.size(), 10u);
  EXPECT_EQ(jpeg.substr(6, 4), "JFIF");
  EXPECT_TRUE(HasScreenshots());

  // The same millisecond again: the side file exists, nothing is asked of the frame.
  EXPECT_FALSE(RequestScreenshotCapture(names, "again\n"));
  EXPECT_FALSE(app_.IsNamedScreenshotPending());
  EXPECT_EQ(ReadWhole(Shots() / names.sideFile), "side\n");
}

}  // namespace
