// Shared by the downloadable-content tests: a temporary program folder per test, and reading
// a whole file through DLCFile.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/resource/dlc_file.h"

// A fresh folder named after the running test, removed at the end.
class DlcTestFolder {
 public:
  DlcTestFolder() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("hz_dlc_") + std::to_string(::getpid()) + "_" +
                       test->test_suite_name() + "_" + test->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~DlcTestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  DlcTestFolder(const DlcTestFolder&) = delete;
  DlcTestFolder& operator=(const DlcTestFolder&) = delete;

  std::string Path() const { return path_.string(); }
  std::filesystem::path Content() const { return path_ / "DLC_ZV"; }

 private:
  std::filesystem::path path_;
};

// Every byte of the file read with key; empty when it does not open.
inline std::vector<uint8_t> ReadWholeDlcFile(const std::string& path, uint32_t key) {
  DLCFile file;
  if (!file.OpenToRead(path, key, 0)) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(file.GetSize()));
  const int32_t got = file.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
  bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return bytes;
}
