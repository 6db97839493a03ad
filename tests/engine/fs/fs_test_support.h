// Shared set-up of the file-system tests: a temporary Linux folder, an engine system whose
// file system mounts it as "host:", and helpers that write plain test files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/system.h"
#include "engine/fs/file_system.h"

namespace obgl::fstest {

// 8 MiB, a multiple of the 64-byte alignment, as aligned_alloc expects of its size.
inline constexpr size_t kSystemBlock = 8u << 20;

// The same seed gives the same bytes in every run; each byte is the low 8 bits of one generator
// step.
inline std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  std::mt19937 rng(seed);
  for (auto& b : bytes) b = static_cast<uint8_t>(rng());
  return bytes;
}

class TempFolder {
 public:
  TempFolder() {
    static int counter = 0;
    // The process id separates test processes running side by side, and the counter separates
    // folders within one process, since a fixture may hold two.
    path_ = std::filesystem::temp_directory_path() /
            ("hz_engine_fs_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // Clears what an earlier process with the same id may have left behind.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path Write(const std::string& relative,
                              const std::vector<uint8_t>& bytes) const {
    const auto file = path_ / relative;
    // Lets callers name files in subfolders, such as "RES/one.bin", without creating them first.
    // An existing file is truncated, so a second Write replaces its content.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return file;
  }
  // A file that cannot be opened yields an empty vector, not an error.
  std::vector<uint8_t> Read(const std::string& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path path_;
};

// An engine system with a file system of the given setup, "host:" mounted on a temporary
// folder.
class FsFixture : public ::testing::Test {
 protected:
  // Must return void, because the ASSERT macros leave the function with a plain return.
  void Start(S_FS_SETUP setup, const char* alias = "host:") {
    block_.reset(static_cast<uint8_t*>(std::aligned_alloc(64, kSystemBlock)));
    const S_SYSTEM_PARAM param{setup, nullptr};
    system_ = CDX9System::CreateInPlace(block_.get(), kSystemBlock, &param);
    ASSERT_NE(system_, nullptr);
    fs_ = system_->GetFileSystem();
    ASSERT_NE(fs_, nullptr);
    if (alias != nullptr) {
      ASSERT_EQ(fs_->Mount(folder_.Path().c_str(), alias, 0), 0);
    }
  }
  void SetUp() override { Start({0x40002, 20, 3, 1, 0, 0}); }
  // Releases the system while the block it was built in and the mounted folder still exist; both
  // are members and go only when the fixture is destroyed.
  void TearDown() override {
    if (system_ != nullptr) system_->Release();
  }

  // Memory from aligned_alloc has to go back through free, not through the delete of a default
  // unique_ptr.
  struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  TempFolder folder_;
  std::unique_ptr<uint8_t, FreeDeleter> block_;
  CDX9System* system_ = nullptr;
  CFileSystem* fs_ = nullptr;
};

}  // namespace obgl::fstest
