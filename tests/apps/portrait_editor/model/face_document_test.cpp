// The editor's name file: a file that cannot be read is never written over, a read-only one
// is read and not replaced, and a save keeps the bytes of every line whose name it did not
// change, and those after the 3,000th line.
#include "apps/portrait_editor/model/face_document.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "apps/tool_common/error_log.h"
#include "fixtures/apps/tool_user_folder.h"
#include "fixtures/dlc/kao_edit_files.h"
#include "platform/toolui/services.h"

namespace facetool {
namespace {

namespace stdfs = std::filesystem;
using fixtures::ReadWholeFile;

class FaceDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::toolui::GetHeadlessServices().Reset(); }
  void TearDown() override {
    std::error_code ignored;
    stdfs::permissions(NameFile(), stdfs::perms::owner_read | stdfs::perms::owner_write, ignored);
    plat::toolui::GetHeadlessServices().Reset();
  }
  std::string UserFolder() const { return user_.GameUserFolder(true).string(); }
  stdfs::path NameFile() const { return user_.PortraitFolder(true) / "NameSetting.txt"; }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto& box : plat::toolui::GetHeadlessServices().ShownMessageBoxes())
      texts.push_back(box.text);
    return texts;
  }
  std::string Log() const { return ReadWholeFile(user_.PortraitFolder(false) / "ERROR.TXT"); }

  fixtures::ToolUserFolder user_;
  h07tool::CH07Error2 log_{h07tool::ErrorLogKind::PortraitEditor};
};

TEST_F(FaceDocumentTest, ANameFileThatCannotBeReadIsNeverWrittenOver) {
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  std::vector<Case> cases = {
      {"a folder in its place", [&] { stdfs::create_directory(NameFile()); }}};
  if (geteuid() != 0)
    cases.push_back({"no permission", [&] {
                       ASSERT_TRUE(fixtures::WriteKaoNameFile(UserFolder(), {"Alpha", "Beta"}));
                       stdfs::permissions(NameFile(), stdfs::perms::none);
                     }});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::toolui::GetHeadlessServices().Reset();
    std::error_code ignored;
    stdfs::permissions(NameFile(), stdfs::perms::owner_all, ignored);
    stdfs::remove_all(NameFile());
    c.make();
    const bool folder = stdfs::is_directory(NameFile());
    const std::string before = folder ? std::string() : ReadWholeFile(NameFile());
    FaceDocument document;
    ASSERT_TRUE(ReadNameSettings(document));
    EXPECT_TRUE(document.namesUnread);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Failed to access " + NameSettingPath() + "."});
    // A name typed meanwhile does not let the save write over what it never read.
    document.names[0] = "Typed";
    document.MarkChanged(0);
    EXPECT_FALSE(WriteNameSettings(document));
    EXPECT_EQ(document.modified, 1);
    EXPECT_EQ(stdfs::is_directory(NameFile()), folder);
    if (!folder) {
      stdfs::permissions(NameFile(), stdfs::perms::owner_read);
      EXPECT_EQ(ReadWholeFile(NameFile()), before);
    }
  }
  EXPECT_NE(Log().find("it could not be read; it is kept as it is"), std::string::npos);
}

TEST_F(FaceDocumentTest, AReadOnlyNameFileIsReadAndNotReplaced) {
  ASSERT_TRUE(fixtures::WriteKaoNameFile(UserFolder(), {"Alpha", "Beta", "Gamma"}));
  stdfs::permissions(NameFile(), stdfs::perms::owner_read | stdfs::perms::group_read);
  const std::string before = ReadWholeFile(NameFile());
  FaceDocument document;
  ASSERT_TRUE(ReadNameSettings(document));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(document.namesUnread);
  EXPECT_EQ(document.names[1], "Beta");
  // Nothing to change: the save succeeds and leaves the file; a changed name is refused.
  document.MarkChanged(2);
  EXPECT_TRUE(WriteNameSettings(document));
  document.names[2] = "Delta";
  document.MarkChanged(2);
  EXPECT_FALSE(WriteNameSettings(document));
  EXPECT_EQ(ReadWholeFile(NameFile()), before);
  EXPECT_EQ(stdfs::status(NameFile()).permissions(),
            stdfs::perms::owner_read | stdfs::perms::group_read);
  EXPECT_NE(Log().find("(Permission denied)"), std::string::npos);
}

TEST_F(FaceDocumentTest, ASaveKeepsTheBytesOfTheLinesItDidNotChange) {
  // Line 1 holds bytes CP932 does not define, line 2 runs past the line limit, and bytes
  // follow the 3,000th line.
  std::vector<std::string> lines(3000, "n");
  lines[1] = "a\x85\x40z";
  lines[2] = std::string(1500, 'y');
  ASSERT_TRUE(fixtures::WriteKaoNameFile(UserFolder(), lines));
  {
    std::FILE* file = std::fopen(NameFile().c_str(), "ab");
    ASSERT_NE(file, nullptr);
    std::fputs("tail", file);
    std::fclose(file);
  }
  const std::string before = ReadWholeFile(NameFile());
  FaceDocument document;
  ASSERT_TRUE(ReadNameSettings(document));
  EXPECT_EQ(document.names[1], "a?z");
  document.names[0] = "First";
  document.MarkChanged(0);
  ASSERT_TRUE(WriteNameSettings(document));
  EXPECT_EQ(ReadWholeFile(NameFile()), "First\r\n" + before.substr(3));
}

}  // namespace
}  // namespace facetool
