// Fuzz target: the XDG user-dirs file ("user-dirs.dirs" of the configuration folder), from
// which the program takes the user's documents folder. The input is the file, read with HOME
// and XDG_CONFIG_HOME pointing into the scratch folder; the folder it gives is a path in
// Windows form that leads to an absolute native folder (the file layer matches names without
// regard to case, as Windows does: "/srV" may lead to an "/srv" that exists).
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/targets/fuzz_scratch.h"
#include "fuzz/targets/fuzz_target.h"
#include "platform/fs/drives.h"
#include "platform/fs/known_folders.h"

namespace hzfuzz {
namespace {

// Sets an environment variable while it lives, then puts the old value back.
class UserDirsFuzzVariable {
 public:
  UserDirsFuzzVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~UserDirsFuzzVariable() {
    if (saved_)
      ::setenv(name_, saved_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  UserDirsFuzzVariable(const UserDirsFuzzVariable&) = delete;
  UserDirsFuzzVariable& operator=(const UserDirsFuzzVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

std::string UserDirsFuzzHome() { return FuzzScratchFolder() + "/user_dirs_home"; }

}  // namespace

bool RunUserDirsInput(std::span<const uint8_t> input) {
  const std::string config = FuzzScratchFolder() + "/user_dirs_config";
  if (WriteFuzzScratchFile("user_dirs_config/user-dirs.dirs", input).empty()) return false;
  const UserDirsFuzzVariable home("HOME", UserDirsFuzzHome());
  const UserDirsFuzzVariable xdg("XDG_CONFIG_HOME", config);
  std::string documents;
  if (plat::fs::GetDocumentsFolder(&documents) != plat::fs::SysError::Success) std::abort();
  std::string native;
  if (plat::fs::ToNativePath(documents, &native) != plat::fs::SysError::Success || native.empty() ||
      native[0] != '/')
    std::abort();
  // The file named a folder of its own rather than the default one.
  return native != UserDirsFuzzHome() + "/Documents";
}

// The file as the desktop's user-dirs tool writes it, naming the documents folder below the
// home folder, and one naming an absolute folder elsewhere.
std::vector<FuzzBytes> UserDirsSeeds() {
  const std::string below =
      "# This file is written by xdg-user-dirs-update\n"
      "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
      "XDG_MUSIC_DIR=\"$HOME/Music\"\n";
  const std::string elsewhere = "XDG_DOCUMENTS_DIR=\"/srv/shared/documents/\"\n";
  return {FuzzBytes(below.begin(), below.end()), FuzzBytes(elsewhere.begin(), elsewhere.end())};
}

}  // namespace hzfuzz
