#include "platform/store/store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace store = plat::store;

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/hz_store_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_root = pattern;
    store::SetBaseFolder(m_root + "/cloud");
  }
  void TearDown() override {
    store::SetBaseFolder({});
    store::InjectFault(store::Fault::None);
    std::filesystem::remove_all(m_root);
  }
  std::string Read(const std::string& name) {
    const int32_t size = store::GetFileSize(name);
    std::string text(static_cast<size_t>(size), '\0');
    if (size > 0) {
      EXPECT_EQ(store::FileRead(name, text.data(), size), size);
    }
    return text;
  }
  std::string m_root;
};

TEST_F(StoreTest, StartupAndShutdownAlwaysSucceed) {
  EXPECT_TRUE(store::Startup());
  store::Shutdown();
}

TEST_F(StoreTest, WriteReadExistsSize) {
  EXPECT_FALSE(store::FileExists("a.h07"));
  EXPECT_EQ(store::GetFileSize("a.h07"), 0);
  ASSERT_TRUE(store::FileWrite("a.h07", "hello", 5));
  EXPECT_TRUE(store::FileExists("a.h07"));
  EXPECT_EQ(store::GetFileSize("a.h07"), 5);
  EXPECT_EQ(Read("a.h07"), "hello");
  char small[3];
  EXPECT_EQ(store::FileRead("a.h07", small, 3), 3);
  EXPECT_EQ(store::FileRead("missing.h07", small, 3), 0);
}

TEST_F(StoreTest, FolderAndFileArePrivate) {
  ASSERT_TRUE(store::FileWrite("p.h07", "x", 1));
  struct stat st {};
  ASSERT_EQ(::stat((m_root + "/cloud").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((m_root + "/cloud/p.h07").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(StoreTest, InvalidNamesAreRefused) {
  const std::string tooLong(256, 'n');
  const std::string withNul("a\0b", 3);
  for (const std::string& name : {std::string(), std::string("."), std::string(".."),
                                  std::string("a/b"), std::string("a\\b"), withNul, tooLong}) {
    EXPECT_FALSE(store::IsValidName(name));
    EXPECT_FALSE(store::FileWrite(name, "x", 1));
    EXPECT_FALSE(store::FileExists(name));
  }
  EXPECT_TRUE(store::IsValidName(std::string(255, 'n')));
  EXPECT_TRUE(store::FileWrite(std::string(255, 'n'), "x", 1));
}

TEST_F(StoreTest, InterruptedWriteKeepsPreviousFile) {
  ASSERT_TRUE(store::FileWrite("keep.h07", "old content", 11));
  for (store::Fault fault : {store::Fault::BeforeRename, store::Fault::ShortWrite}) {
    store::InjectFault(fault);
    EXPECT_FALSE(store::FileWrite("keep.h07", "new", 3));
    EXPECT_EQ(Read("keep.h07"), "old content");
  }
  store::InjectFault(store::Fault::None);
  // No temporary file is left behind.
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(m_root + "/cloud")) {
    static_cast<void>(entry);
    ++files;
  }
  EXPECT_EQ(files, 1u);
  EXPECT_TRUE(store::FileWrite("keep.h07", "new", 3));
  EXPECT_EQ(Read("keep.h07"), "new");
}

TEST_F(StoreTest, DefaultFolderFollowsXdgDataHome) {
  store::SetBaseFolder({});
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
  EXPECT_EQ(store::GetBaseFolder(), "/xdg/data/BelduOrva/HAZU07ZV_EN/cloud");
  if (old != nullptr) {
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace
