/*
 * Runs the cloud file store against real files on disk and checks its results both through its own
 * calls and directly in the file system. The fixture gives each test a fresh root and points the
 * store at a "cloud" folder below it, which no test makes, so the store has to. The base folder
 * and the injected fault are settings of the store shared by the tests in the process, and
 * teardown therefore resets both.
 */
#include "platform/store/store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace store = plat::store;

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X in place with a unique ending, so the pattern must be a
    // writable array and not a pointer to a literal.
    char pattern[] = "/tmp/hz_store_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_root = pattern;
    store::SetBaseFolder(m_root + "/cloud");
  }
  void TearDown() override {
    store::SetBaseFolder({});
    // Cleared here too, because a failed ASSERT leaves a test before its own reset and the fault
    // would reach the next test.
    store::InjectFault(store::Fault::None);
    std::filesystem::remove_all(m_root);
  }
  // Sizes the buffer from GetFileSize, then expects one read to fill it. A missing file also has
  // size 0, so it gives the same empty text as an empty file; callers that care must ask
  // FileExists.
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
  // A buffer shorter than the file is no error: 3 of the 5 bytes are read. A missing file reads as
  // 0 bytes, not as a negative code.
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
  // The length is passed because the constructor would otherwise stop at the NUL and yield "a",
  // which would not test an embedded NUL.
  const std::string withNul("a\0b", 3);
  for (const std::string& name : {std::string(), std::string("."), std::string(".."),
                                  std::string("a/b"), std::string("a\\b"), withNul, tooLong}) {
    EXPECT_FALSE(store::IsValidName(name));
    EXPECT_FALSE(store::FileWrite(name, "x", 1));
    EXPECT_FALSE(store::FileExists(name));
  }
  // 255 characters is the longest name accepted; tooLong above is one more.
  EXPECT_TRUE(store::IsValidName(std::string(255, 'n')));
  EXPECT_TRUE(store::FileWrite(std::string(255, 'n'), "x", 1));
}

// The names in the cloud folder.
std::vector<std::string> CloudNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // A directory iterator gives names in no set order, so they are sorted for comparison with a
  // fixed list. A name starting with a dot sorts before those starting with a letter.
  std::sort(names.begin(), names.end());
  return names;
}

// A write stopped before its rename leaves the previous file and its temporary, as a process
// stopped there does; a short write leaves only the previous file. The next write removes the
// leftover.
TEST_F(StoreTest, InterruptedWriteKeepsPreviousFile) {
  ASSERT_TRUE(store::FileWrite("keep.h07", "old content", 11));
  store::InjectFault(store::Fault::BeforeRename);
  EXPECT_FALSE(store::FileWrite("keep.h07", "new", 3));
  EXPECT_EQ(Read("keep.h07"), "old content");
  // The two names are keep.h07 and the temporary that was never renamed.
  EXPECT_EQ(CloudNames(m_root + "/cloud").size(), 2u);
  store::InjectFault(store::Fault::ShortWrite);
  EXPECT_FALSE(store::FileWrite("keep.h07", "new", 3));
  EXPECT_EQ(Read("keep.h07"), "old content");
  // The failed short write began with that leftover in place, so a single name shows that both the
  // old temporary and its own are gone.
  EXPECT_EQ(CloudNames(m_root + "/cloud"), std::vector<std::string>{"keep.h07"});
  store::InjectFault(store::Fault::None);
  EXPECT_TRUE(store::FileWrite("keep.h07", "new", 3));
  EXPECT_EQ(Read("keep.h07"), "new");
}

// Leftover temporaries of a file, in the store's earlier form (this process's pid too) and in
// the shared writer's, never block the file and go with its next write; another file's stay.
TEST_F(StoreTest, TheNextWriteRemovesTheFilesLeftoverTemporaries) {
  ASSERT_TRUE(store::FileWrite("systemcfgZVEN.h07", "old", 3));
  ASSERT_TRUE(store::FileWrite("savedaZVEN01.h07", "save", 4));
  const std::string pid = std::to_string(::getpid());
  const std::string folder = m_root + "/cloud/";
  // The first two names belong to systemcfgZVEN.h07 and must go; the third belongs to
  // savedaZVEN01.h07 and must stay, although it carries the same pid.
  for (const std::string& name : {".systemcfgZVEN.h07.tmp" + pid + "_0_3141592653",
                                  std::string(".systemcfgZVEN.h07.tmp-") + "Zz09Aa18Bb27",
                                  ".savedaZVEN01.h07.tmp" + pid + "_1_2718281828"}) {
    // The stream is a temporary object, so the file is flushed and closed at the end of this
    // statement, before the store writes.
    std::ofstream(folder + name) << std::string(1000, 'x');
  }
  EXPECT_TRUE(store::FileWrite("systemcfgZVEN.h07", "new", 3));
  EXPECT_EQ(Read("systemcfgZVEN.h07"), "new");
  EXPECT_EQ(CloudNames(m_root + "/cloud"),
            (std::vector<std::string>{".savedaZVEN01.h07.tmp" + pid + "_1_2718281828",
                                      "savedaZVEN01.h07", "systemcfgZVEN.h07"}));
}

TEST_F(StoreTest, DefaultFolderFollowsXdgDataHome) {
  // Drops the fixture's folder, so that GetBaseFolder works its answer out from the environment.
  store::SetBaseFolder({});
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the pointer getenv returned. The pointer itself is later
  // only compared with null, to tell a variable that was unset from one that was empty.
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
