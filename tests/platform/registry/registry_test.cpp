#include "platform/registry/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs/atomic_write.h"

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
    plat::fs::SetAtomicWriteObserver(nullptr);
    reg::SetStorePath(Root::CurrentUser, {});
    std::filesystem::remove_all(m_root);
  }
  // Counts from now on the writes that put a new user.reg in place.
  void CountWrites() {
    plat::fs::SetAtomicWriteObserver(
        [this](plat::fs::AtomicWriteStep step, const std::string& target) {
          if (step == plat::fs::AtomicWriteStep::Renamed && target == m_root + "/cfg/user.reg")
            ++m_writes;
        });
  }
  int m_writes = 0;
  std::string FileText() const {
    std::ifstream in(m_root + "/cfg/user.reg");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string m_root;
};

TEST_F(RegistryTest, MissingStoreReadsNothing) {
  std::vector<std::string> notices;
  reg::SetNoticeHandler([&notices](const std::string& line) { notices.push_back(line); });
  uint32_t v = 7;
  EXPECT_FALSE(reg::QueryDword(Root::CurrentUser, kKey, "WIDTH", v));
  EXPECT_EQ(v, 7u);
  EXPECT_FALSE(reg::KeyExists(Root::CurrentUser, kKey));
  // A missing file is no damage: nothing is told and no copy is made.
  EXPECT_TRUE(reg::SetDword(Root::CurrentUser, kKey, "WIDTH", 1));
  reg::SetNoticeHandler(nullptr);
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_root + "/cfg"),
                          std::filesystem::directory_iterator()),
            2);  // user.reg and its lock file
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

TEST_F(RegistryTest, AValueSetUnderAnotherSpellingKeepsTheFilesSpelling) {
  const std::string option = "software\\BelduOrva\\HAZU07ZV_EN\\GameOption";
  ASSERT_TRUE(reg::SetDword(Root::CurrentUser, option, "3Dzouhyou", 1));
  CountWrites();
  // The same value under another spelling writes nothing; another value keeps the spelling.
  EXPECT_TRUE(reg::SetDword(Root::CurrentUser, "SOFTWARE\\belduorva\\hazu07zv_en\\gameoption",
                            "3DZouhyou", 1));
  EXPECT_EQ(m_writes, 0);
  EXPECT_TRUE(reg::SetDword(Root::CurrentUser, option, "3DZouhyou", 0));
  EXPECT_EQ(m_writes, 1);
  const std::string text = FileText();
  EXPECT_NE(
      text.find("[software\\BelduOrva\\HAZU07ZV_EN\\GameOption]\n\"3Dzouhyou\"=dword:00000000"),
      std::string::npos)
      << text;
  EXPECT_EQ(text.find("3DZouhyou"), std::string::npos) << text;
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

// The copies kept beside the store file ("user_g_<time>.reg"), by name.
std::vector<std::string> KeptCopies(const std::string& folder) {
  std::vector<std::string> copies;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("user_g_", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".reg")
      copies.push_back(entry.path().string());
  }
  return copies;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A settings file that cannot be read whole is kept as a time-stamped copy with one notice
// naming both files; the values that could be read stay, those of other sections unchanged,
// and the repaired file is read without a further notice.
TEST_F(RegistryTest, ADamagedFileIsKeptAsACopyAndItsReadableValuesStay) {
  const std::string good = std::string("[") + kKey + "]\n\"WIDTH\"=dword:00000500\n";
  const std::string other = "[software\\Other]\n\"NAME\"=\"kept\"\n";
  const struct {
    const char* name;
    std::string content;
    bool keepsWidth;
    const char* fault;
  } cases[] = {
      {"garbled header", "HZ\x01\xFFG1\n" + good + other, true, "no \"HZREG1\" header"},
      {"random bytes", std::string("\x8F\x00\x17\xE2 binary\x01\n\x02\x03", 13), false,
       "no \"HZREG1\" header"},
      {"empty", "", false, "empty file"},
      {"cut off", "HZREG1\n" + other + good.substr(0, good.size() - 6), false, "line 5: cut off"},
      {"unclosed section", "HZREG1\n" + other + "[software\\Broken\n\"NAME\"=\"lost\"\n" + good,
       true, "line 4: section line without ']'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(m_root + "/cfg");
    std::filesystem::create_directories(m_root + "/cfg");
    {
      std::ofstream out(m_root + "/cfg/user.reg", std::ios::binary);
      out << c.content;
    }
    std::vector<std::string> notices;
    reg::SetNoticeHandler([&notices](const std::string& line) { notices.push_back(line); });
    uint32_t width = 0;
    EXPECT_EQ(reg::QueryDword(Root::CurrentUser, kKey, "WIDTH", width), c.keepsWidth);
    if (c.keepsWidth) {
      EXPECT_EQ(width, 0x500u);
    }
    const std::vector<std::string> copies = KeptCopies(m_root + "/cfg");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadWhole(copies[0]), c.content);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(m_root + "/cfg/user.reg"), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find(copies[0]), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find(c.fault), std::string::npos) << notices[0];
    // A section the damage did not touch keeps its value; a broken section's value never
    // moves into the section before it.
    std::string name;
    if (c.content.find(other) != std::string::npos) {
      ASSERT_TRUE(reg::QueryString(Root::CurrentUser, "software\\Other", "NAME", name));
      EXPECT_EQ(name, "kept");
    }
    EXPECT_FALSE(reg::KeyExists(Root::CurrentUser, "software\\Broken"));
    // The file is whole again: writing and reading give no further notice or copy.
    EXPECT_TRUE(reg::SetDword(Root::CurrentUser, kKey, "HEIGHT", 720));
    EXPECT_EQ(ReadWhole(m_root + "/cfg/user.reg").rfind("HZREG1\n", 0), 0u);
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(KeptCopies(m_root + "/cfg").size(), 1u);
    reg::SetNoticeHandler(nullptr);
  }
}

// Settings that cannot be saved are told once, naming the file and the reason.
TEST_F(RegistryTest, AFileThatCannotBeWrittenIsToldOnce) {
  {
    std::ofstream out(m_root + "/not_a_folder");
    out << "x";
  }
  reg::SetStorePath(Root::CurrentUser, m_root + "/not_a_folder/user.reg");
  std::vector<std::string> notices;
  reg::SetNoticeHandler([&notices](const std::string& line) { notices.push_back(line); });
  EXPECT_FALSE(reg::SetDword(Root::CurrentUser, kKey, "WIDTH", 1));
  EXPECT_FALSE(reg::SetDword(Root::CurrentUser, kKey, "HEIGHT", 2));
  reg::SetNoticeHandler(nullptr);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find(m_root + "/not_a_folder/user.reg"), std::string::npos);
  EXPECT_NE(notices[0].find("cannot be written"), std::string::npos);
}

// A settings file that is there but cannot be read (no permission; a folder in its place,
// which stops root as well) is told once with the reason; every read finds nothing, every
// change fails without a second word, in a batch too, and the file stays as it was.
TEST_F(RegistryTest, AFileThatCannotBeReadIsToldOnceAndNeverWritten) {
  const std::string path = m_root + "/cfg/user.reg";
  std::filesystem::create_directories(m_root + "/cfg");
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* reason;
  };
  std::vector<Case> cases = {
      {"a folder", [&] { std::filesystem::create_directory(path); }, "Is a directory"}};
  if (geteuid() != 0)
    cases.push_back({"no permission",
                     [&] {
                       std::ofstream(path)
                           << "HZREG1\n[" << kKey << "]\n\"WIDTH\"=dword:00000500\n";
                       std::filesystem::permissions(path, std::filesystem::perms::none);
                     },
                     "Permission denied"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(path);
    c.make();
    reg::SetStorePath(Root::CurrentUser, path);  // a fresh start for the file
    const auto before = std::filesystem::status(path).permissions();
    const auto time = std::filesystem::last_write_time(path);
    std::vector<std::string> notices;
    reg::SetNoticeHandler([&notices](const std::string& line) { notices.push_back(line); });
    uint32_t v = 7;
    EXPECT_FALSE(reg::QueryDword(Root::CurrentUser, kKey, "WIDTH", v));
    EXPECT_EQ(v, 7u);
    EXPECT_FALSE(reg::SetDword(Root::CurrentUser, kKey, "WIDTH", 1));
    {
      const reg::WriteBatch batch;
      EXPECT_FALSE(reg::SetDword(Root::CurrentUser, kKey, "HEIGHT", 2));
      EXPECT_FALSE(reg::KeyExists(Root::CurrentUser, kKey));
    }
    reg::SetNoticeHandler(nullptr);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "settings file " + path + " cannot be read (" + c.reason +
                              "); the program goes on with the default settings and leaves the "
                              "file as it is");
    EXPECT_EQ(std::filesystem::status(path).permissions(), before);
    EXPECT_EQ(std::filesystem::last_write_time(path), time);
    EXPECT_TRUE(KeptCopies(m_root + "/cfg").empty());
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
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

// A temporary that a stopped process left, also under this process's own pid (as in a PID
// namespace, where the game always gets the same pid), never stops the file from being
// written, and the next write removes it.
TEST_F(RegistryTest, ALeftoverTemporaryNeverBlocksTheFileAndGoes) {
  const std::string folder = m_root + "/cfg";
  uint32_t value = 1280;
  for (const std::string& leftover :
       {"user.reg.tmp" + std::to_string(::getpid()), std::string(".user.reg.tmp-Ab3dE5gH7jK9")}) {
    SCOPED_TRACE(leftover);
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/" + leftover) << "HZREG1\n[half";
    std::vector<std::string> notices;
    reg::SetNoticeHandler([&notices](const std::string& line) { notices.push_back(line); });
    ++value;
    EXPECT_TRUE(reg::SetDword(Root::CurrentUser, kKey, "WIDTH", value));
    reg::SetNoticeHandler(nullptr);
    EXPECT_TRUE(notices.empty()) << notices[0];
    uint32_t width = 0;
    EXPECT_TRUE(reg::QueryDword(Root::CurrentUser, kKey, "WIDTH", width));
    EXPECT_EQ(width, value);
    EXPECT_FALSE(std::filesystem::exists(folder + "/" + leftover));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              2);  // user.reg and its lock file
  }
}

// The changes of a batch are written once at its end, in the bytes the same changes made one
// by one give; reads in the batch see them before.
TEST_F(RegistryTest, ABatchWritesTheFileOnceInTheSameBytes) {
  auto change = [] {
    for (uint32_t i = 0; i < 30; ++i) {
      EXPECT_TRUE(reg::SetDword(Root::CurrentUser, kKey, "V" + std::to_string(i), i));
    }
    EXPECT_TRUE(reg::SetString(Root::CurrentUser, kKey, "FB_ACCOUNT", "name"));
    reg::Value blob{reg::ValueType::Binary, {1, 2, 3}};
    EXPECT_TRUE(reg::SetValue(Root::CurrentUser, kKey, "BUFFER", blob));
    EXPECT_TRUE(reg::CreateKey(Root::CurrentUser, "software\\BelduOrva\\HAZU07ZV_EN\\GameOption"));
    EXPECT_TRUE(reg::DeleteValue(Root::CurrentUser, kKey, "V7"));
    EXPECT_FALSE(reg::DeleteValue(Root::CurrentUser, kKey, "missing"));
  };
  change();
  const std::string oneByOne = FileText();
  std::filesystem::remove_all(m_root + "/cfg");

  CountWrites();
  {
    const reg::WriteBatch batch;
    change();
    uint32_t v = 0;
    EXPECT_TRUE(reg::QueryDword(Root::CurrentUser, kKey, "V29", v));
    EXPECT_EQ(v, 29u);
    EXPECT_FALSE(reg::QueryDword(Root::CurrentUser, kKey, "V7", v));
    EXPECT_TRUE(reg::KeyExists(Root::CurrentUser, "software\\BelduOrva\\HAZU07ZV_EN\\GameOption"));
    EXPECT_EQ(m_writes, 0);
    EXPECT_FALSE(std::filesystem::exists(m_root + "/cfg/user.reg"));
  }
  EXPECT_EQ(m_writes, 1);
  EXPECT_EQ(FileText(), oneByOne);
}

// Nested batches join the outermost; values set to what they hold, and batches that change
// nothing, write nothing.
TEST_F(RegistryTest, NestedBatchesWriteOnceAndUnchangedValuesNotAtAll) {
  ASSERT_TRUE(reg::SetDword(Root::CurrentUser, kKey, "WIDTH", 1280));
  CountWrites();
  EXPECT_TRUE(reg::SetDword(Root::CurrentUser, kKey, "WIDTH", 1280));
  EXPECT_TRUE(reg::CreateKey(Root::CurrentUser, kKey));
  { const reg::WriteBatch nothing; }
  EXPECT_EQ(m_writes, 0);
  {
    const reg::WriteBatch outer;
    EXPECT_TRUE(reg::SetDword(Root::CurrentUser, kKey, "WIDTH", 1920));
    {
      const reg::WriteBatch inner;
      EXPECT_TRUE(reg::SetDword(Root::CurrentUser, kKey, "HEIGHT", 1080));
    }
    EXPECT_EQ(m_writes, 0);
  }
  EXPECT_EQ(m_writes, 1);
  uint32_t height = 0;
  EXPECT_TRUE(reg::QueryDword(Root::CurrentUser, kKey, "HEIGHT", height));
  EXPECT_EQ(height, 1080u);
}

// A batch replays its changes on the file as it is at its end: what another writer (another
// thread here, the launcher in the field) wrote meanwhile stays.
TEST_F(RegistryTest, ABatchKeepsWhatAnotherWriterWroteMeanwhile) {
  ASSERT_TRUE(reg::SetDword(Root::CurrentUser, kKey, "SHARED", 1));
  {
    const reg::WriteBatch batch;
    EXPECT_TRUE(reg::SetDword(Root::CurrentUser, kKey, "MINE", 2));
    std::thread([] { EXPECT_TRUE(reg::SetDword(Root::CurrentUser, kKey, "THEIRS", 3)); }).join();
  }
  for (const auto& [name, expected] :
       {std::pair{"SHARED", 1u}, std::pair{"MINE", 2u}, std::pair{"THEIRS", 3u}}) {
    uint32_t v = 0;
    EXPECT_TRUE(reg::QueryDword(Root::CurrentUser, kKey, name, v)) << name;
    EXPECT_EQ(v, expected) << name;
  }
}

// A batch whose file cannot be written tells it once, as single changes do: at its end, or
// at once where the file cannot even be read.
TEST_F(RegistryTest, ABatchThatCannotBeWrittenIsToldOnce) {
  std::vector<std::string> notices;
  reg::SetNoticeHandler([&notices](const std::string& line) { notices.push_back(line); });
  std::filesystem::create_directories(m_root + "/cfg/user.reg.lock");  // no lock, no write
  {
    const reg::WriteBatch batch;
    EXPECT_TRUE(reg::SetDword(Root::CurrentUser, kKey, "WIDTH", 1));
    EXPECT_TRUE(reg::SetDword(Root::CurrentUser, kKey, "HEIGHT", 2));
    EXPECT_TRUE(notices.empty());
  }
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find(m_root + "/cfg/user.reg cannot be written"), std::string::npos)
      << notices[0];

  notices.clear();
  std::ofstream(m_root + "/not_a_folder") << "x";
  reg::SetStorePath(Root::CurrentUser, m_root + "/not_a_folder/user.reg");
  {
    const reg::WriteBatch batch;
    EXPECT_FALSE(reg::SetDword(Root::CurrentUser, kKey, "WIDTH", 1));
    EXPECT_FALSE(reg::SetDword(Root::CurrentUser, kKey, "HEIGHT", 2));
  }
  reg::SetNoticeHandler(nullptr);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("not_a_folder/user.reg cannot be written"), std::string::npos)
      << notices[0];
}

}  // namespace
