// A temporary folder for fs tests, mapped as drive T:, removed with everything in it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fs/drives.h"

namespace plat::fs::testing {

class TempTree : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "plat_fs_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    ASSERT_TRUE(MapDrive('T', root_));
    ClearNameCache();
  }
  void TearDown() override {
    UnmapDrive('T');
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // Linux path of a file under the tree.
  std::string Native(const std::string& relative) const { return root_ + "/" + relative; }

  void Put(const std::string& relative, const std::string& contents) const {
    const std::filesystem::path p = Native(relative);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << contents;
  }
  std::string Get(const std::string& relative) const {
    std::ifstream in(Native(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string root_;
};

}  // namespace plat::fs::testing
