// Message boxes through the desktop's dialog programs, with stand-in programs on PATH that
// record their arguments and answer with a chosen exit status.
#include "platform/win/desktop_dialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace plat::win {
namespace {

TEST(DesktopDialog, TextsBeyondLatin1) {
  // The limit is U+00FF: C3 BF decodes to 3 * 64 + 63 = 255 and still counts as Latin-1, while C5
  // 81 gives 5 * 64 + 1 = 321 and does not.
  EXPECT_FALSE(HasCharactersBeyondLatin1("plain text\n"));
  EXPECT_FALSE(HasCharactersBeyondLatin1("caf\xC3\xA9 \xC3\xBF"));  // é, ÿ
  EXPECT_TRUE(HasCharactersBeyondLatin1("\xC5\x81"));               // Ł
  EXPECT_TRUE(HasCharactersBeyondLatin1("\xE5\xA4\x89\xE6\x9B\xB4"));
}

// PATH is replaced, not extended, so dialog programs installed on the machine cannot be found and
// each test sees just the programs it adds. The folder is removed after each test, so none carries
// over to the next.
class DialogPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("hz_dialog_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    setenv("PATH", folder_.c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    std::filesystem::remove_all(folder_);
  }
  // A stand-in dialog program: writes its arguments, one a line, and exits with status.
  void AddProgram(const std::string& name, int status) {
    const std::filesystem::path file = folder_ / name;
    // The temporary stream closes the file at the end of this statement, before the script can be
    // run. Each run truncates the .args file, so Args gives the last call alone; adding a name
    // again replaces its exit status.
    std::ofstream(file) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                        << (folder_ / (name + ".args")).string() << "'\nexit " << status << "\n";
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  }
  std::string Args(const std::string& name) {
    std::ifstream in(folder_ / (name + ".args"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path folder_;
  std::string oldPath_;
};

TEST_F(DialogPrograms, ZenityShowsTheBoxAndAnswers) {
  const std::string text = "\xE5\xA4\x89\xE6\x9B\xB4\n";
  AddProgram("zenity", 0);
  EXPECT_EQ(ShowDesktopDialog(text, "HAZU07ZV", MB_ICONERROR), IDOK);
  // The text ends with its own newline and printf adds another, hence the empty line before
  // --no-markup.
  EXPECT_EQ(Args("zenity"), "--error\n--title=HAZU07ZV\n--text=" + text + "\n--no-markup\n");
  EXPECT_EQ(ShowDesktopDialog(text, "HAZU07ZV", MB_YESNO), IDYES);
  EXPECT_EQ(Args("zenity").rfind("--question\n", 0), 0u);
  AddProgram("zenity", 1);
  EXPECT_EQ(ShowDesktopDialog(text, "HAZU07ZV", MB_YESNO), IDNO);
  // The same exit status 1 that meant No above gives IDOK here, as a box with one button has no
  // other answer.
  EXPECT_EQ(ShowDesktopDialog(text, "HAZU07ZV", MB_OK), IDOK);  // closed
}

TEST_F(DialogPrograms, KdialogServesWhenZenityFailsAndNoneGivesZero) {
  EXPECT_EQ(ShowDesktopDialog("text", "caption", MB_OK), 0);  // no program on PATH
  // Status 255 counts as a failure to show the box, not as an answer, so the next program is
  // tried; with none left the result is 0.
  AddProgram("zenity", 255);
  EXPECT_EQ(ShowDesktopDialog("text", "caption", MB_OK), 0);
  // The failing zenity is still in the folder, so kdialog is reached only by falling through from
  // it.
  AddProgram("kdialog", 1);
  EXPECT_EQ(ShowDesktopDialog("text", "caption", MB_YESNO), IDNO);
  EXPECT_EQ(Args("kdialog"), "--title\ncaption\n--yesno\ntext\n");
  EXPECT_EQ(ShowDesktopDialog("text", "caption", MB_ICONWARNING), IDOK);
  EXPECT_EQ(Args("kdialog"), "--title\ncaption\n--sorry\ntext\n");
}

// Without zenity and kdialog the X server's own box shows it: its buttons' values answer.
TEST_F(DialogPrograms, XmessageServesWhenNeitherDialogProgramCan) {
  AddProgram("xmessage", 1);
  EXPECT_EQ(ShowDesktopDialog("The data cannot be read.", "HAZU07ZV", MB_YESNO), IDNO);
  EXPECT_EQ(Args("xmessage"),
            "-center\n-title\nHAZU07ZV\n-buttons\nYes:0,No:1\n-default\nYes\nThe data cannot be "
            "read.\n");
  AddProgram("xmessage", 0);
  EXPECT_EQ(ShowDesktopDialog("text", "caption", MB_ICONERROR), IDOK);
  EXPECT_NE(Args("xmessage").find("-buttons\nOK:0\n"), std::string::npos);
}

}  // namespace
}  // namespace plat::win
