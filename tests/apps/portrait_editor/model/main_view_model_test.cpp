// The main view and the document on a fixture store: showing, applying, deleting and saving
// a face, the repair of an entry its pictures disagree with, drops, and the name file.
#include "apps/portrait_editor/model/main_view_model.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "apps/portrait_editor/model/editor_frame_rules.h"
#include "apps/tool_common/error_log.h"
#include "fixtures/apps/tool_user_folder.h"
#include "fixtures/dlc/kao_edit_files.h"
#include "fixtures/dlc/kao_slot_file_builder.h"
#include "fixtures/dlc/kao_store_files.h"
#include "platform/fs/atomic_write.h"
#include "platform/toolui/services.h"

namespace facetool {
namespace {

namespace stdfs = std::filesystem;
namespace kf = kao_format;
using fixtures::ReadWholeFile;

// Returns 0xEE when the file is missing or too short. No test expects that value, so a failed read
// cannot pass for a cleared byte of 0.
std::uint8_t ViewByteAt(const stdfs::path& path, std::uint64_t offset) {
  std::uint8_t byte = 0xEE;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    if (fseeko(file, off_t(offset), SEEK_SET) != 0 || std::fread(&byte, 1, 1, file) != 1)
      byte = 0xEE;
    std::fclose(file);
  }
  return byte;
}

// Fills all four bytes of each pixel with the value, the fourth included, so a test may check
// whichever byte of a pixel is handy.
CDIB FlatViewPicture(std::int32_t w, std::int32_t h, std::uint8_t value) {
  CDIB picture;
  EXPECT_TRUE(picture.Create(w, h, h07tool::RowOrder::TopDown, nullptr, 32));
  for (std::int32_t y = 0; y < h; ++y) std::fill_n(picture.RowAddress(y), w * 4, value);
  return picture;
}

class MainViewModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The headless services are shared by the whole process. Resetting them before and after each
    // test keeps scripted choices and recorded message boxes from reaching the next one.
    plat::toolui::GetHeadlessServices().Reset();
    StartPortraitStore(store_);
    // The first callback records which list rows were asked to refresh and the second counts title
    // updates. The other three stay empty, since no test here looks at them.
    view_.SetListener({[this](std::int32_t face) { refreshed_.push_back(face); },
                       [this] { ++titles_; },
                       {},
                       {},
                       {}});
  }
  void TearDown() override { plat::toolui::GetHeadlessServices().Reset(); }
  std::string UserFolder() const { return user_.GameUserFolder(true).string(); }
  stdfs::path Grp() const { return user_.PortraitFolder(true); }
  stdfs::path Slot(std::int32_t size, std::int32_t n) const {
    return fixtures::KaoSlotFilePath(UserFolder(), kf::kBands[std::size_t(size)], n);
  }

  // The order of the members matters: the user folder is set up before the log and the store, and
  // the document and store exist before the view that is built on them. Destruction runs the other
  // way round.
  fixtures::ToolUserFolder user_;
  h07tool::CH07Error2 log_{h07tool::ErrorLogKind::PortraitEditor};
  PortraitStore store_;
  FaceDocument document_;
  MainViewModel view_{document_, store_};
  std::vector<std::int32_t> refreshed_;
  int titles_ = 0;
};

// Follows one face through the whole cycle: edit in memory and the temp file, save to the slot
// files, then delete and save again. Faces count from 0 and labels from 1, so face 5 reads "0006".
TEST_F(MainViewModelTest, AnEditedFaceIsAppliedSavedAndDeletedAgain) {
  document_.currentFace = 5;
  view_.ShowCurrentFace();
  EXPECT_EQ(view_.LabelText(), "0006_Name:");
  EXPECT_EQ(EditorTitle(document_), "\"TESSARU\" Portrait Editor");
  view_.SetNameText("Kotaro");
  // Two of the sizes are filled, 3 and 0. Both belong to the same face, so they share one block in
  // the temp file.
  ASSERT_TRUE(view_.PutPicture(3, FlatViewPicture(96, 82, 0x50)));
  ASSERT_TRUE(view_.PutPicture(0, FlatViewPicture(422, 600, 0x60)));
  EXPECT_EQ(store_.entries[5], (ManageEntry{1, 1, {0, 0}}));
  EXPECT_EQ(document_.names[5], "Kotaro");
  EXPECT_EQ(document_.changed[5], 1);
  EXPECT_EQ(EditorTitle(document_), "\"TESSARU\" Portrait Editor(Changed)");
  EXPECT_GE(titles_, 2);
  EXPECT_EQ(stdfs::file_size(Grp() / "TempFile.h07"), 2'572'328u);    // one block, rewritten
  EXPECT_GE(std::count(refreshed_.begin(), refreshed_.end(), 5), 2);  // its list row

  // Saving has to come before the temp file is deleted, because the edited pictures are taken from
  // it. The checks below then read the slot files alone.
  ASSERT_TRUE(SaveTempToSlotFiles(store_, nullptr));
  ASSERT_TRUE(DeleteTempFile(store_));
  const kf::Band& s = kf::kBands[3];
  // A record starts with its flag byte, and the pixels follow at kRecordPixelsOffset.
  EXPECT_EQ(ViewByteAt(Slot(3, 0), kf::RecordOffset(s, 5)), 1);
  EXPECT_EQ(ViewByteAt(Slot(3, 0), kf::RecordOffset(s, 5) + kf::kRecordPixelsOffset), 0x50);
  // Size 4 was never given a picture, so its pixels are saved as zero.
  EXPECT_EQ(ViewByteAt(Slot(4, 0), kf::RecordOffset(kf::kBands[4], 5) + kf::kRecordPixelsOffset),
            0);

  // Deleted and saved: flag 0, zero pixels, entry 0.
  view_.DeleteCurrentPortrait();
  EXPECT_EQ(store_.entries[5], ManageEntry{});
  EXPECT_TRUE(view_.NameText().empty());
  // A deletion reaches the slot files by the same save as an edit. Size 0 is checked along with
  // size 3, since both held pictures.
  ASSERT_TRUE(SaveTempToSlotFiles(store_, nullptr));
  EXPECT_EQ(ViewByteAt(Slot(3, 0), kf::RecordOffset(s, 5)), 0);
  EXPECT_EQ(ViewByteAt(Slot(3, 0), kf::RecordOffset(s, 5) + kf::kRecordPixelsOffset), 0);
  EXPECT_EQ(ViewByteAt(Slot(0, 0), kf::RecordOffset(kf::kBands[0], 5)), 0);
  // Starts with nines so that a read that reports success without filling the entry is noticed.
  ManageEntry entry{9, 9, {9, 9}};
  ASSERT_TRUE(ReadManageEntry(&entry, 5));
  EXPECT_EQ(entry, ManageEntry{});
}

TEST_F(MainViewModelTest, AFaceMarkedUnusedWithPicturesIsMarkedUsedAgain) {
  // Face 7 gets a record in every size, and the records differ only in their pixels: size 2 has a
  // colour, the others are zero.
  for (std::int32_t size = 0; size < kf::kSizes; ++size) {
    const std::vector<fixtures::KaoSlotPicture> pictures = {
        {7, 1, size == 2 ? 0xFF112233u : 0u, {}}};
    ASSERT_TRUE(
        fixtures::WriteKaoSlotFile(UserFolder(), kf::kBands[std::size_t(size)], 0, pictures));
  }
  document_.currentFace = 7;
  view_.ShowCurrentFace();
  // Size 0 has a record as well, yet counts as absent, so presence follows the pixels and not the
  // mere existence of a record.
  EXPECT_TRUE(view_.Present(2));
  EXPECT_FALSE(view_.Present(0));
  // The colour 0xFF112233 lies in memory with its lowest byte first, so byte 0 is the blue 0x33.
  EXPECT_EQ(view_.Picture(2).RowAddress(0)[0], 0x33);
  ManageEntry entry;
  // Reads the entry without going through store_, which shows that the repair was written out and
  // not just made in memory. Showing the face was enough to trigger it.
  ASSERT_TRUE(ReadManageEntry(&entry, 7));
  EXPECT_EQ(entry.inUse, 1);
  EXPECT_NE(ReadWholeFile(Grp() / "ERROR.TXT").find("Manage data is not correct. \n ID = 7\n"),
            std::string::npos);
  // Its thumbnail is its SS record; a face in the edit list shows its edited SS picture.
  EXPECT_TRUE(view_.Thumbnail(7).IsBlank());
  ASSERT_TRUE(view_.PutPicture(4, FlatViewPicture(48, 48, 0x44)));
  // Row 47, column 47 is the last pixel of the 48 x 48 picture, so a copy that stops early would
  // be caught.
  EXPECT_EQ(view_.Thumbnail(7).RowAddress(47)[47 * 4], 0x44);
}

TEST_F(MainViewModelTest, DropsAndClicksLandOnOnePreview) {
  // The edges of a preview are inclusive at the top left and exclusive at the bottom right. Size 0
  // starts at 258, 32 and measures 422 x 600, so 679, 631 is its last pixel and x 680 is already
  // outside. Two files are refused even over a preview.
  const struct {
    std::vector<std::string> files;
    std::int32_t x, y, size;
  } cases[] = {{{"a.bmp"}, 258, 32, 0},  {{"a.bmp"}, 679, 631, 0},
               {{"a.bmp"}, 680, 32, -1}, {{"a.bmp"}, 130, 460, 4},
               {{"a.bmp"}, 300, 5, -1},  {{"a.bmp", "b.bmp"}, 130, 460, -1},
               {{"a.bmp"}, 8, 302, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(MainViewModel::DropTarget(c.files, c.x, c.y), c.size);
  }
}

TEST_F(MainViewModelTest, NamesKeepTheirCp932BytesThroughTheNameFile) {
  document_.names[0] = "\xE6\x9D\xBE";  // "松", CP932 0x8F 0xBC
  document_.names[1] =
      "A\xF0\x9F\x98\x80"
      "B";  // an emoji CP932 lacks
  document_.names[2999] = "last";
  document_.MarkChanged(0);
  ASSERT_TRUE(WriteNameSettings(document_));
  EXPECT_EQ(document_.modified, 0);
  const std::string file = ReadWholeFile(Grp() / "NameSetting.txt");
  // The kanji takes two bytes and the emoji, four bytes in UTF-8, becomes one question mark. With
  // two line ends that makes 2 + 2 + 3 + 2 = 9 bytes.
  EXPECT_EQ(file.substr(0, 9), "\x8F\xBC\r\nA?B\r\n");
  EXPECT_EQ(file.size(), 2 + 3 + 4 + 2 * 3000u);

  FaceDocument read;
  // A name left over from before must be overwritten by the empty line in the file, not kept.
  read.names[5] = "stale";
  ASSERT_TRUE(ReadNameSettings(read));
  EXPECT_EQ(read.names[0], "\xE6\x9D\xBE");
  EXPECT_EQ(read.names[1], "A?B");
  EXPECT_EQ(read.names[5], "");
  EXPECT_EQ(read.names[2999], "last");

  // A short file with a line past the limit: the line is cut, missing names read empty; a
  // shorter rewrite leaves no stale tail.
  ASSERT_TRUE(fixtures::WriteKaoNameFile(UserFolder(), {"x", std::string(2000, 'y'), "z"}));
  ASSERT_TRUE(ReadNameSettings(read));
  // The rest of the long line is thrown away. If it were read as the next line, names[2] would
  // hold more of the y's instead of "z".
  EXPECT_EQ(read.names[1].size(), kf::kNameLineLimit);
  EXPECT_EQ(read.names[2], "z");
  // The earlier read put "last" here, so this shows that names past the end of the file are
  // cleared.
  EXPECT_EQ(read.names[2999], "");
  read.names.fill("");
  ASSERT_TRUE(WriteNameSettings(read));
  EXPECT_EQ(ReadWholeFile(Grp() / "NameSetting.txt"), [] {
    std::string lines;
    for (int i = 0; i < 3000; ++i) lines += "\r\n";
    return lines;
  }());
}

TEST_F(MainViewModelTest, PicturesComeThroughTheFileDialogAndTheCropOrLeaveTheSizeAsItWas) {
  // A 32-bit BMP of our own, and a PNG's first bytes in a file named ".jpg".
  const stdfs::path bmp = Grp() / "face.bmp";
  ASSERT_TRUE(FlatViewPicture(64, 64, 0x30).SaveFile(bmp.string()));
  const stdfs::path png = Grp() / "face.jpg";
  {
    std::FILE* file = std::fopen(png.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // fputs stops at the first NUL, so the length field of the chunk is written as digit
    // characters.
    std::fputs("\x89PNG\r\n\x1A\n0000IHDR", file);
    std::fclose(file);
  }
  std::vector<std::int32_t> crops;  // the target widths the crop was asked for
  bool confirm = true;
  // Stands in for the crop window. It fills the target even when it then reports a cancel, so the
  // cancelled case proves that the view ignores the target unless the answer is true.
  const PictureCrop crop = [&](const plat::toolui::Surface& shown, std::int32_t pictureWidth,
                               std::int32_t pictureHeight, std::int32_t width, std::int32_t height,
                               CDIB& target) {
    EXPECT_EQ(shown.Width(), pictureWidth);
    EXPECT_EQ(pictureHeight, 64);
    crops.push_back(width);
    target = FlatViewPicture(width, height, 0x77);
    return confirm;
  };
  plat::toolui::HeadlessServices& services = plat::toolui::GetHeadlessServices();
  document_.currentFace = 9;
  view_.ShowCurrentFace();
  const auto unchanged = [&](std::int32_t size) {
    return !view_.Present(size) && view_.Picture(size).IsBlank();
  };

  // Cancelled dialog, refused file, cancelled crop: nothing changes.
  services.ScriptFileChoices({std::nullopt, png.string(), bmp.string()});
  // Each call takes the next scripted choice: first the cancel, then the PNG, then the BMP.
  EXPECT_FALSE(view_.EditSize(3, crop));
  EXPECT_FALSE(view_.EditSize(3, crop));
  ASSERT_EQ(services.ShownMessageBoxes().size(), 1u);
  EXPECT_NE(services.ShownMessageBoxes()[0].text.find("Failed to analyze JPEG data."),
            std::string::npos);
  confirm = false;
  EXPECT_FALSE(view_.EditSize(3, crop));
  EXPECT_TRUE(unchanged(3));
  // One entry only: a cancelled dialog and a refused file never get as far as the crop.
  EXPECT_EQ(crops, std::vector<std::int32_t>{96});
  EXPECT_FALSE(TempFileExists());

  // Confirmed: the size holds the crop and the face is applied; the next dialog starts at the
  // last picture, with the picture filters.
  confirm = true;
  services.ScriptFileChoices({bmp.string()});
  ASSERT_TRUE(view_.EditSize(3, crop));
  EXPECT_TRUE(view_.Present(3));
  EXPECT_EQ(view_.Picture(3).RowAddress(40)[40 * 4], 0x77);
  EXPECT_EQ(store_.entries[9].inUse, 1);
  // Index 0 means that this is the first face in the edit list; the failed attempts before added
  // nothing to it.
  EXPECT_EQ(FindEditedFace(store_, 9), 0);
  const std::vector<plat::toolui::FileDialogRequest>& dialogs = services.ShownFileDialogs();
  // The count includes the three dialogs of the failed attempts, so index 3 is the confirmed one.
  ASSERT_EQ(dialogs.size(), 4u);
  EXPECT_EQ(dialogs[0].initialPath, "");
  EXPECT_EQ(dialogs[3].initialPath, bmp.string());
  ASSERT_EQ(dialogs[0].filters.size(), 5u);
  EXPECT_EQ(dialogs[0].filters[0].patterns, (std::vector<std::string>{"*.bmp", "*.jpg", "*.jpeg"}));

  // Drops: two files, or one outside the previews, change nothing; one on the SS preview and
  // the context menu's last picture open without a dialog.
  EXPECT_FALSE(view_.DropFiles({bmp.string(), bmp.string()}, 130, 460, crop));
  EXPECT_FALSE(view_.DropFiles({bmp.string()}, 700, 10, crop));
  EXPECT_TRUE(unchanged(4));
  ASSERT_TRUE(view_.DropFiles({bmp.string()}, 130, 460, crop));
  EXPECT_TRUE(view_.Present(4));
  ASSERT_TRUE(view_.EditSizeFromLastPicture(1, crop));
  EXPECT_TRUE(view_.Present(1));
  EXPECT_EQ(services.ShownFileDialogs().size(), 4u);
  // One width for each crop asked for: the cancelled one and the confirmed one for size 3, then
  // the drop on size 4 and the last picture into size 1. The refused drops left no entry.
  EXPECT_EQ(crops, (std::vector<std::int32_t>{96, 96, 48, 240}));

  // While a job runs a click opens nothing.
  document_.busy = true;
  EXPECT_FALSE(view_.EditSize(0, crop));
  EXPECT_EQ(services.ShownFileDialogs().size(), 4u);
  document_.busy = false;
}

TEST(EditorFrameRules, TheListColumnFollowsTheWidthAndSmallDisplaysAreRefused) {
  // The list takes what remains beside a fixed 740 pixels: 1020 gives 280 and 1024 gives 284. At
  // 900 that would be 160, but the width is held at 220, and at 600 there is no valid width at
  // all.
  EXPECT_EQ(SplitterListWidth(1020), 280);
  EXPECT_EQ(SplitterListWidth(1024), 284);
  EXPECT_EQ(SplitterListWidth(900), 220);
  EXPECT_EQ(SplitterListWidth(600), std::nullopt);
  // 1024 x 720 at 16 bits is just enough. One pixel less on either side is refused, and so are 8
  // bits or fewer at the full size.
  const struct {
    plat::toolui::ScreenInfo screen;
    bool usable;
  } displays[] = {{{1024, 720, 16}, true}, {{1024, 719, 32}, false}, {{1023, 720, 32}, false},
                  {{1024, 720, 8}, false}, {{1024, 720, 1}, false},  {{1920, 1080, 24}, true}};
  for (const auto& d : displays) {
    SCOPED_TRACE(d.screen.width * 10000 + d.screen.height * 10 + d.screen.bitsPerPixel);
    EXPECT_EQ(DisplayIsUsable(d.screen), d.usable);
  }
}

}  // namespace
}  // namespace facetool
