/*
 * Looks up the documents, temporary and program folders and checks that they come back as
 * Windows-style paths. The first two depend on environment variables, which the tests point into
 * the T: tree so that the expected results are short and independent of the user's account. The
 * program's own path cannot be redirected and is compared with what the kernel reports for the
 * running process.
 */
#include "platform/fs/known_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "temp_tree.h"

namespace plat::fs {
namespace {

using os::SysError;

// Sets environment variables for one test and restores them afterwards.
class KnownFoldersTest : public testing::TempTree {
 protected:
  void Set(const char* name, const std::string& value) {
    // Only the first change of a variable records its old value. The TMPDIR test sets it twice,
    // and saving again would replace the user's value with the test's own.
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    setenv(name, value.c_str(), 1);
  }
  // The values must be back before the next test's SetUp, which asks the standard library for the
  // temporary folder and so reads TMPDIR; a leftover value would point into a deleted tree.
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    TempTree::TearDown();
  }
  // An empty optional marks a variable that was not set at all. It is unset again on restore,
  // because an empty string would be a different state.
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(KnownFoldersTest, DocumentsComeFromTheXdgUserDirsFile) {
  Set("HOME", root_);
  Set("XDG_CONFIG_HOME", Native("config"));
  Put("config/user-dirs.dirs",
      "# written by "
      "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/"
      "Dokumente\"\n");
  std::string path;
  EXPECT_EQ(GetDocumentsFolder(&path), SysError::Success);
  // "Dokumente" differs from the fallback name, so this result can only come from the file. The
  // folder itself was never created and need not exist.
  EXPECT_EQ(path, "T:\\Dokumente");
}

TEST_F(KnownFoldersTest, DocumentsFallBackToHomeDocuments) {
  Set("HOME", root_);
  Set("XDG_CONFIG_HOME", Native("noconfig"));
  std::string path;
  EXPECT_EQ(GetDocumentsFolder(&path), SysError::Success);
  EXPECT_EQ(path, "T:\\Documents");
  // An entry that names the home folder itself is how the XDG convention switches a folder off, so
  // the fallback applies as if the entry were absent.
  Put("noconfig/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n");  // disabled entry
  EXPECT_EQ(GetDocumentsFolder(&path), SysError::Success);
  EXPECT_EQ(path, "T:\\Documents");
}

TEST_F(KnownFoldersTest, TempFolderFromTmpdirElseTmp) {
  Set("TMPDIR", Native("tmp"));
  std::string path;
  EXPECT_EQ(GetTempPath(&path), SysError::Success);
  EXPECT_EQ(path, "T:\\tmp\\");
  // An empty TMPDIR counts as unset and leads to /tmp.
  Set("TMPDIR", "");
  EXPECT_EQ(GetTempPath(&path), SysError::Success);
  EXPECT_EQ(path, ToWindowsPath("/tmp") + "\\");
}

TEST_F(KnownFoldersTest, ProgramPathAndFolderNameTheRunningTestProgram) {
  std::string module;
  std::string folder;
  ASSERT_EQ(GetModuleFileName(&module), SysError::Success);
  ASSERT_EQ(GetProgramFolder(&folder), SysError::Success);
  EXPECT_EQ(module, ToWindowsPath(std::filesystem::canonical("/proc/self/exe").string()));
  EXPECT_EQ(folder.back(), '\\');
  // The folder, with its closing backslash, has to be a prefix of the program path, and no
  // backslash may follow it. Together the two checks pin it to the immediate parent and not some
  // folder higher up.
  EXPECT_EQ(module.compare(0, folder.size(), folder), 0);
  EXPECT_EQ(module.find('\\', folder.size()), std::string::npos);
}

}  // namespace
}  // namespace plat::fs
