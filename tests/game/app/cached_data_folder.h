// A data folder written once for the tests that start the application or the program on a
// data folder of their own.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

#include "fixtures/owinsys/program_cache.h"

namespace app_test {

// A data folder written once per test program: each test gets a fresh copy, so that no test
// meets another's changes and none waits for the writers again. The demo data's landscape
// takes seconds to build, and CTest runs each suite in a process of its own, so the folder is
// kept between processes beside the test program, under a name that carries the program's
// size and time: a rebuilt program writes its folders anew (and drops the old ones). Writers
// of one name take turns through a lock file, so suites run in parallel build it once. Empty
// when the writer failed.
class CCachedDataFolder {
 public:
  CCachedDataFolder(const std::string& name, const std::function<bool(const std::string&)>& write) {
    const std::optional<fixtures::ProgramCachePlace> place = fixtures::ProgramCachePlaceOf(name);
    if (!place) return;
    std::error_code error;
    std::filesystem::create_directories(place->store, error);
    if (error) return;
    const std::filesystem::path folder = place->store / place->file;
    const int lock =
        open((place->store / (place->prefix + "lock")).c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    if (lock < 0) return;
    flock(lock, LOCK_EX);
    if (std::filesystem::is_directory(folder, error) ||
        Write(place->store, place->prefix, folder, write))
      path_ = folder;
    close(lock);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  // Writes the folder under a temporary name and renames it into place, so that a folder of
  // the final name is always whole; the older programs' folders of the name go.
  static bool Write(const std::filesystem::path& store, const std::string& prefix,
                    const std::filesystem::path& folder,
                    const std::function<bool(const std::string&)>& write) {
    std::error_code error;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(store, error)) {
      const std::string entryName = entry.path().filename().string();
      if (entry.is_directory() && entryName.starts_with(prefix))
        std::filesystem::remove_all(entry.path(), error);
    }
    const std::filesystem::path temporary =
        store / (prefix + "writing_" + std::to_string(getpid()));
    std::filesystem::remove_all(temporary, error);
    std::filesystem::create_directories(temporary, error);
    if (error || !write(temporary.string())) {
      std::filesystem::remove_all(temporary, error);
      return false;
    }
    std::filesystem::rename(temporary, folder, error);
    return !error;
  }

  std::filesystem::path path_;
};

}  // namespace app_test
