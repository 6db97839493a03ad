#include "platform/registry/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace reg = plat::registry;
using reg::Root;

constexpr const char* kKey = "software\\BelduOrva\\HAZU07ZV_EN\\Configs";

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/hz_reg_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_root = pattern;
    reg::SetStorePath(Root::CurrentUser, m_root + "/cfg/user.reg");
  }
  void TearDown() override {
    reg::SetStorePath(Root::CurrentUser, {});
    std::filesystem::remove_all(m_root);
  }
  std::string FileText() const {
    std::ifstream in(m_root + "/cfg/user.reg");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string m_root;
};

TEST_F(RegistryTest, MissingStoreReadsNothing) {
  uint32_t v = 7;
  EXPECT_FALSE(reg::QueryDword(Root::CurrentUser, kKey, "WIDTH", v));
  EXPECT_EQ(v, 7u);
  EXPECT_FALSE(reg::KeyExists(Root::CurrentUser, kKey));
}

TEST_F(RegistryTest, TypedValuesRoundTripCaseInsensitively) {
  ASSERT_TRUE(reg::SetDword(Root::CurrentUser, kKey, "WIDTH", 1920));
  ASSERT_TRUE(reg::SetString(Root::CurrentUser, kKey, "FB_ACCOUNT", "name \"q\" \\ \xD6 end"));
  reg::Value blob;
  blob.type = reg::ValueType::Binary;
  blob.data = {0, 1, 0xFF, 0x80};
  ASSERT_TRUE(reg::SetValue(Root::CurrentUser, kKey, "BUFFER", blob));

  uint32_t width = 0;
  EXPECT_TRUE(reg::QueryDword(Root::CurrentUser, "SOFTWARE\\belduorva\\hazu07zv_en\\configs",
                              "width", width));
  EXPECT_EQ(width, 1920u);
  std::string text;
  EXPECT_TRUE(reg::QueryString(Root::CurrentUser, kKey, "FB_ACCOUNT", text));
  EXPECT_EQ(text, "name \"q\" \\ \xD6 end");
  reg::Value read;
  EXPECT_TRUE(reg::QueryValue(Root::CurrentUser, kKey, "BUFFER", read));
  EXPECT_EQ(read.type, reg::ValueType::Binary);
  EXPECT_EQ(read.data, blob.data);
  // A string is not a DWORD.
  EXPECT_FALSE(reg::QueryDword(Root::CurrentUser, kKey, "FB_ACCOUNT", width));
  EXPECT_TRUE(reg::KeyExists(Root::CurrentUser, "software\\BelduOrva"));
}

TEST_F(RegistryTest, StoreFileIsPrivate) {
  ASSERT_TRUE(reg::CreateKey(Root::CurrentUser, kKey));
  struct stat st {};
  ASSERT_EQ(::stat((m_root + "/cfg/user.reg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RegistryTest, DeleteValueAndRecursiveDeleteKey) {
  ASSERT_TRUE(reg::SetDword(Root::CurrentUser, kKey, "A", 1));
  ASSERT_TRUE(
      reg::SetDword(Root::CurrentUser, "software\\BelduOrva\\HAZU07ZV_EN\\GameOption", "B", 2));
  EXPECT_TRUE(reg::DeleteValue(Root::CurrentUser, kKey, "a"));
  EXPECT_FALSE(reg::DeleteValue(Root::CurrentUser, kKey, "a"));
  EXPECT_TRUE(reg::KeyExists(Root::CurrentUser, kKey));
  EXPECT_TRUE(reg::DeleteKey(Root::CurrentUser, "software\\BelduOrva\\HAZU07ZV_EN"));
  EXPECT_FALSE(reg::KeyExists(Root::CurrentUser, kKey));
  EXPECT_TRUE(reg::KeyExists(Root::CurrentUser, "software\\BelduOrva"));
  uint32_t v = 0;
  EXPECT_FALSE(
      reg::QueryDword(Root::CurrentUser, "software\\BelduOrva\\HAZU07ZV_EN\\GameOption", "B", v));
}

TEST_F(RegistryTest, DamagedLinesLoseOnlyThemselves) {
  std::filesystem::create_directories(m_root + "/cfg");
  {
    std::ofstream out(m_root + "/cfg/user.reg");
    out << "HZREG1\n[" << kKey << "]\n\"A\"=dword:zz\n\"B\"=dword:0000000a\n\"C\"=hex:1,2,xyz\n"
        << "garbage line\n\"D\"=\"unterminated\n";
  }
  uint32_t v = 0;
  EXPECT_FALSE(reg::QueryDword(Root::CurrentUser, kKey, "A", v));
  EXPECT_TRUE(reg::QueryDword(Root::CurrentUser, kKey, "B", v));
  EXPECT_EQ(v, 10u);
  reg::Value c;
  EXPECT_FALSE(reg::QueryValue(Root::CurrentUser, kKey, "C", c));
  EXPECT_FALSE(reg::QueryValue(Root::CurrentUser, kKey, "D", c));
}

TEST_F(RegistryTest, ConcurrentWritersLoseNoValue) {
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([t] {
      for (int i = 0; i < 10; ++i) {
        reg::SetDword(Root::CurrentUser, kKey, "V" + std::to_string(t * 10 + i),
                      static_cast<uint32_t>(i));
      }
    });
  }
  for (auto& w : writers) w.join();
  for (int n = 0; n < 40; ++n) {
    uint32_t v = 99;
    EXPECT_TRUE(reg::QueryDword(Root::CurrentUser, kKey, "V" + std::to_string(n), v)) << n;
    EXPECT_EQ(v, static_cast<uint32_t>(n % 10));
  }
}

}  // namespace
