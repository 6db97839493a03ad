// A data folder written once per test process, for the tests that start the application or
// the program on a data folder of their own.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace app_test {

// A data folder written once per process: each test gets a fresh copy, so that no test
// meets another's changes and none waits for the writers again. Empty when a writer failed.
class CCachedDataFolder {
 public:
  CCachedDataFolder(const std::string& name, const std::function<bool(const std::string&)>& write)
      : path_(std::filesystem::temp_directory_path() /
              ("hz_" + name + "_" + std::to_string(getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    if (!write(path_.string())) path_.clear();
  }
  ~CCachedDataFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace app_test
