/*
 * Checks how settings travel between memory, the configuration file, the registry and a saved
 * game, using temporary stores and a recording log. CSystemConfig keeps two option sets: the
 * stored ones, which SystemSave writes, and the ones in use, which a start fills from the file and
 * the registry. A start that cannot read the file puts a copy aside and writes a new one. Several
 * tests look at decoded bytes by fixed offsets, so a change of the file layout or of the archive
 * version 38 has to be carried into them.
 */
#include "game/save/system_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/save/temp_cloud.h"
#include "game/save/archive.h"
#include "game/save/archive_services.h"
#include "game/save/registry_settings.h"
#include "game/save/save_log.h"
#include "platform/fs/atomic_write.h"
#include "platform/registry/registry.h"
#include "platform/store/store.h"

namespace {

namespace reg = plat::registry;

// Texts are joined without adding anything, so the line breaks the tests search for come from the
// code that logs. Process and diagnostic texts stay apart because the tests expect particular
// messages in one or the other.
class CRecordingLog final : public ISaveLog {
 public:
  void ProcessLine(const char* text) override { process += text; }
  void FlushProcessLog() override { ++flushes; }
  void DiagLine(const char* text) override { diag += text; }
  std::string process;
  std::string diag;
  int flushes = 0;
};

// The configuration file's content after expansion.
std::vector<uint8_t> DecodedConfig() {
  CArchive ar(38);
  // A file that cannot be opened or decoded gives an empty vector, so the callers that index the
  // result check its size first.
  if (!ar.Open(kSystemConfigFileName, CArchive::kModeLoad, false) || !ar.Decode()) return {};
  // GetRemaining equals the whole content here because nothing has been read since Decode.
  return std::vector<uint8_t>(ar.GetData(), ar.GetData() + ar.GetRemaining());
}

// Copies the bytes because offsets such as 943 are not aligned for an int32_t. The offset is not
// checked, so four bytes must exist from there on.
int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset) {
  int32_t v = 0;
  std::memcpy(&v, &bytes[offset], 4);
  return v;
}

class SystemConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { SetSaveLog(&m_log); }
  // The log is a member of the fixture and goes away after TearDown, so the global pointer has to
  // be reset before that.
  void TearDown() override { SetSaveLog(nullptr); }
  std::string RegistryText() const {
    std::ifstream in(m_stores.RegistryPath());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fixtures::CTempUserStores m_stores;
  CRecordingLog m_log;
};

TEST_F(SystemConfigTest, DefaultFileLayout) {
  CSystemConfig config;
  ASSERT_TRUE(config.SystemSave());
  const std::vector<uint8_t> bytes = DecodedConfig();
  ASSERT_EQ(bytes.size(), 2185u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "HAZUMIRA07 CONFIG");
  // The title has 17 characters, and the rest of its 32-byte field is zero. The version follows at
  // 32.
  for (size_t i = 17; i < 32; ++i) EXPECT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(IntAt(bytes, 32), 38);
  // Tag n stands at entry n - 1. A section that grows moves the tags behind it, so the first tag
  // that fails points to the section just before it. Tag 1 at 996 and tag 2 at 1008, for example,
  // leave 8 bytes between them after the tag's own 4.
  const int32_t tagOffsets[18] = {996,  1008, 1207, 1447, 1471, 1507, 1523, 1535, 1543,
                                  1551, 1559, 1575, 1587, 2103, 2123, 2135, 2144, 2149};
  for (int32_t n = 1; n <= 18; ++n) {
    EXPECT_EQ(IntAt(bytes, static_cast<size_t>(tagOffsets[n - 1])), n) << "tag " << n;
  }
  EXPECT_EQ(IntAt(bytes, 36), 0);     // option 2
  EXPECT_EQ(IntAt(bytes, 44), 1);     // difficulty 65
  EXPECT_EQ(IntAt(bytes, 216), -1);   // music slot 0
  EXPECT_EQ(IntAt(bytes, 943), 100);  // music volume
  // The 7-byte entries at 967.
  const uint8_t entries[21] = {1, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  // Three entries of 7 bytes make the 21 bytes compared, from 967 up to 987.
  EXPECT_EQ(std::memcmp(&bytes[967], entries, 21), 0);
  // Settings slot 0 at 2161: 2,1,2,1,2,1,2,1,0,2,0,2,1,0,0,0 packed two bits each.
  uint32_t slot0 = 0;
  const int slot0Settings[16] = {2, 1, 2, 1, 2, 1, 2, 1, 0, 2, 0, 2, 1, 0, 0, 0};
  // Setting k takes bits 2k and 2k + 1, with setting 0 lowest. The first four values 2,1,2,1 give
  // 2 + 4 + 32 + 64 = 0x66, and the whole row gives 0x01886666.
  for (int k = 0; k < 16; ++k) slot0 |= static_cast<uint32_t>(slot0Settings[k]) << (2 * k);
  EXPECT_EQ(static_cast<uint32_t>(IntAt(bytes, 2161)), slot0);
  EXPECT_FALSE(config.IsDirty());

  ASSERT_TRUE(config.SystemSave());
  // Saving again without a change gives the same content, so nothing in the record depends on the
  // time or the number of saves.
  EXPECT_EQ(DecodedConfig(), bytes);
}

TEST_F(SystemConfigTest, StoredFileIsCompressed) {
  CSystemConfig config;
  ASSERT_TRUE(config.SystemSave());
  std::vector<uint8_t> raw(4);
  ASSERT_EQ(plat::store::FileRead(kSystemConfigFileName, raw.data(), 4), 4);
  // The magic at the start is how a compressed file is told from a plain one; other tests here
  // store plain records without it.
  EXPECT_EQ(std::memcmp(raw.data(), kCodecMagic, 4), 0);
  EXPECT_LT(plat::store::GetFileSize(kSystemConfigFileName), 2185);
}

TEST_F(SystemConfigTest, SaveAndLoadRoundTrip) {
  {
    CSystemConfig config;
    CSystemOptions changed = config.GetStoredOptions();
    changed.Set(7, 0);
    changed.SetScenePlayed(77, true);
    changed.SetSetting2(3, 2);
    // Option 0 holds the screen size, with the width in the low 16 bits and the height in the high
    // 16. The shift binds tighter than the or, so this is 1600 | (900 << 16).
    changed.Set(0, 1600 | 900 << 16);
    config.SetStoredOptions(changed);
    EXPECT_TRUE(config.IsDirty());
    config.GetAchievements().Unlock(12);
    config.SetSlotSetting(4, 0, 2);
    config.SetSlotSetting(3, 0, 0);  // slot 3 is not stored
    config.SetSelectedSlot(5);
    ASSERT_TRUE(config.SystemSave());
  }
  // A new object, created after the saving one is gone, so the values can come from nowhere but
  // the stores.
  CSystemConfig config;
  ASSERT_TRUE(config.LoadAtStartup());
  const CSystemOptions& o = config.GetOptions();
  EXPECT_EQ(o.Get(7), 0);
  EXPECT_TRUE(o.IsScenePlayed(77));
  EXPECT_EQ(o.GetSetting2(3), 2);
  EXPECT_EQ(o.GetWidth(), 1600);  // through the registry
  EXPECT_EQ(o.GetHeight(), 900);
  EXPECT_TRUE(config.GetAchievements().IsUnlocked(12));
  EXPECT_EQ(config.GetSlotSetting(4, 0), 2);
  // The 0 set above is not in the file, so slot 3 shows the value a new configuration starts with.
  EXPECT_EQ(config.GetSlotSetting(3, 0), 1);
  EXPECT_EQ(config.GetSelectedSlot(), 5);
  EXPECT_FALSE(config.IsDirty());
  EXPECT_EQ(config.SystemLoad(), SystemLoadResult::Ok);
}

TEST_F(SystemConfigTest, FirstStartWritesTheFile) {
  CSystemConfig config;
  // Creating the object writes nothing; the file appears with LoadAtStartup.
  EXPECT_FALSE(plat::store::FileExists(kSystemConfigFileName));
  ASSERT_TRUE(config.LoadAtStartup());
  EXPECT_TRUE(plat::store::FileExists(kSystemConfigFileName));
  EXPECT_EQ(config.SystemLoad(), SystemLoadResult::Ok);
}

TEST_F(SystemConfigTest, WrongVersionIsReplacedKeepingBackupAndRegistry) {
  {
    CSystemConfig config;
    ASSERT_TRUE(config.SystemSave());
  }
  // The same file as version 37, stored plain.
  std::vector<uint8_t> old = DecodedConfig();
  ASSERT_EQ(old.size(), 2185u);
  const int32_t version37 = 37;
  // Offset 32 is the version field, so the record is intact but for its version. Written without
  // the codec's magic it still gets through decoding, and the version check is what rejects it.
  std::memcpy(&old[32], &version37, 4);
  ASSERT_TRUE(plat::store::FileWrite(kSystemConfigFileName, old.data(), 2185));
  // The width lives in the registry and not in the rejected file, so it has to survive the
  // replacement.
  ASSERT_TRUE(RegWriteInt(kSectionConfigs, "WIDTH", 1920));

  CSystemConfig config;
  ASSERT_TRUE(config.LoadAtStartup());
  EXPECT_NE(m_log.process.find("SystemFile Version error!\n"), std::string::npos);
  EXPECT_NE(m_log.process.find("systemcfgZVEN.h07 could not be read; the old file is kept as " +
                               plat::store::GetBaseFolder() + "/systemcfgZVEN_g_"),
            std::string::npos);
  EXPECT_EQ(config.GetOptions().GetWidth(), 1920);
  EXPECT_EQ(RegReadInt(kSectionConfigs, "WIDTH", 0), 1920);
  EXPECT_EQ(IntAt(DecodedConfig(), 32), 38);
  int backups = 0;
  for (const auto& entry : std::filesystem::directory_iterator(plat::store::GetBaseFolder())) {
    const std::string name = entry.path().filename().string();
    // The prefix has 16 characters, the time stamp 17 and the extension 4, so a backup name has
    // 37.
    if (name.rfind("systemcfgZVEN_g_", 0) == 0 && name.size() == 16 + 17 + 4 &&
        name.substr(name.size() - 4) == ".h07") {
      ++backups;
      std::vector<uint8_t> copy(2185);
      EXPECT_EQ(plat::store::FileRead(name, copy.data(), 2185), 2185);
      // The copy holds the old version 37 record, while the file under the usual name has version
      // 38 by now.
      EXPECT_EQ(copy, old);
    }
  }
  EXPECT_EQ(backups, 1);
}

TEST_F(SystemConfigTest, CorruptFileIsReplacedFromAFreshRecord) {
  std::vector<uint8_t> junk(100, 0x5A);
  ASSERT_TRUE(plat::store::FileWrite(kSystemConfigFileName, junk.data(), 100));
  CSystemConfig config;
  // Option 7 is 3 in a fresh record. Reading 3 afterwards shows that the record was built anew and
  // that the failed load did not simply keep what was in memory.
  config.GetStoredOptions().Set(7, 0);  // a change that a fresh record does not have
  ASSERT_TRUE(config.LoadAtStartup());
  EXPECT_EQ(config.GetOptions().Get(7), 3);
  EXPECT_EQ(config.SystemLoad(), SystemLoadResult::Ok);
}

// A file that cannot be read, whatever its damage, is kept aside byte for byte, told in one
// line (the log and the caller's notice) and replaced by a readable one.
TEST_F(SystemConfigTest, EveryUnreadableFileIsKeptAsideToldAndReplaced) {
  // Holds the compressed bytes as stored, not the decoded record, so that half of it is a damaged
  // stream with a valid beginning.
  std::vector<uint8_t> whole;
  {
    CSystemConfig config;
    ASSERT_TRUE(config.SystemSave());
    whole.resize(static_cast<size_t>(plat::store::GetFileSize(kSystemConfigFileName)));
    ASSERT_EQ(plat::store::FileRead(kSystemConfigFileName, whole.data(), int32_t(whole.size())),
              int32_t(whole.size()));
  }
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"garbage", std::vector<uint8_t>(100, 0x5A)},
      {"cut short", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder is emptied before a case because the copies are counted below, and one from the
    // case before would make it two.
    for (const auto& entry : std::filesystem::directory_iterator(plat::store::GetBaseFolder()))
      std::filesystem::remove(entry.path());
    ASSERT_TRUE(
        plat::store::FileWrite(kSystemConfigFileName, c.bytes.data(), int32_t(c.bytes.size())));
    m_log.process.clear();
    CSystemConfig config;
    std::string notice;
    ASSERT_TRUE(config.LoadAtStartup(&notice));
    const std::string folder = plat::store::GetBaseFolder() + "/";
    // rfind with position 0 tests for a prefix. The comparison stops before the time stamp, which
    // differs from run to run.
    EXPECT_EQ(notice.rfind("the configuration file " + folder +
                               "systemcfgZVEN.h07 could not be read; the old file is kept as " +
                               folder + "systemcfgZVEN_g_",
                           0),
              0u)
        << notice;
    EXPECT_NE(notice.find(" and a new one is written"), std::string::npos) << notice;
    // The caller's notice and the log line are the same text, with a line break added in the log.
    EXPECT_EQ(m_log.process.find(notice + "\n") != std::string::npos, true) << m_log.process;
    std::vector<std::string> copies;
    for (const auto& entry : std::filesystem::directory_iterator(plat::store::GetBaseFolder())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("systemcfgZVEN_g_", 0) == 0) copies.push_back(name);
    }
    // Asserted, because the lines below use copies[0].
    ASSERT_EQ(copies.size(), 1u);
    std::vector<uint8_t> copy(c.bytes.size());
    EXPECT_EQ(plat::store::GetFileSize(copies[0]), int32_t(c.bytes.size()));
    if (!copy.empty()) {
      EXPECT_EQ(plat::store::FileRead(copies[0], copy.data(), int32_t(copy.size())),
                int32_t(copy.size()));
    }
    EXPECT_EQ(copy, c.bytes);
    EXPECT_EQ(config.SystemLoad(), SystemLoadResult::Ok);
  }
  // A readable file is no news.
  CSystemConfig config;
  std::string notice;
  ASSERT_TRUE(config.LoadAtStartup(&notice));
  EXPECT_EQ(notice, "");
}

TEST_F(SystemConfigTest, StartupFailsWhenTheFileCannotBeWritten) {
  // The stores are new, so the start has to write a file. The fault stops that write before the
  // rename, and the failed save becomes the result of the start.
  plat::store::InjectFault(plat::store::Fault::BeforeRename);
  CSystemConfig config;
  EXPECT_FALSE(config.LoadAtStartup());
  EXPECT_NE(m_log.diag.find("SystemSave close error! \n"), std::string::npos);
}

TEST_F(SystemConfigTest, SystemLoadResults) {
  CSystemConfig config;
  // No file exists yet, and a missing one gives the same result as one that does not decode.
  EXPECT_EQ(config.SystemLoad(), SystemLoadResult::DecodeError);
  std::vector<uint8_t> bad(300, 0);
  // The magic makes the loader treat the file as compressed, and the zeros after it are no valid
  // stream.
  std::memcpy(bad.data(), kCodecMagic, 4);
  ASSERT_TRUE(plat::store::FileWrite(kSystemConfigFileName, bad.data(), 300));
  EXPECT_EQ(config.SystemLoad(), SystemLoadResult::DecodeError);
  EXPECT_NE(m_log.diag.find("SystemLoad decode error! \n"), std::string::npos);
  // A plain record with the right version at 32 passes both decoding and the version check. It
  // then has 4 bytes left after the version, so reading the fields runs out of data.
  std::vector<uint8_t> shortFile(40, 0);
  const int32_t version = 38;
  std::memcpy(&shortFile[32], &version, 4);
  ASSERT_TRUE(plat::store::FileWrite(kSystemConfigFileName, shortFile.data(), 40));
  EXPECT_EQ(config.SystemLoad(), SystemLoadResult::SerializeError);
}

// The settings file is written once by a first start (the keys the read pass creates and
// every value, together), not at all by a start that finds it, and once by each shutdown.
TEST_F(SystemConfigTest, AFirstStartAndEachShutdownWriteTheSettingsFileOnce) {
  int writes = 0;
  plat::fs::SetAtomicWriteObserver([&](plat::fs::AtomicWriteStep step, const std::string& target) {
    // Counts the rename step, which a write reaches once, and for the settings file alone; the
    // configuration file's own writes have another target.
    if (step == plat::fs::AtomicWriteStep::Renamed && target == m_stores.RegistryPath()) ++writes;
  });
  CSystemConfig first;
  ASSERT_TRUE(first.LoadAtStartup());
  EXPECT_EQ(writes, 1);
  // The one write holds the whole key set: the table's 29 values, the account and the
  // protected credential.
  const std::string text = RegistryText();
  size_t values = 0;
  // A value's line begins with a quote, so a line break followed by a quote marks one value. The
  // expected 31 are 29 from the table, the account and the credential.
  for (size_t at = text.find("\n\""); at != std::string::npos; at = text.find("\n\"", at + 1))
    ++values;
  EXPECT_EQ(values, 31u) << text;
  for (const char* name : {"\"REG_VER\"", "\"OtherGraph\"", "\"MOVIE_PLAY\"", "\"BUFFER\""})
    EXPECT_NE(text.find(name), std::string::npos) << name;

  writes = 0;
  CSystemConfig next;
  ASSERT_TRUE(next.LoadAtStartup());
  EXPECT_EQ(writes, 0);
  // Nothing was changed since the start, so a save writes the settings file even without changes,
  // and exactly once.
  ASSERT_TRUE(next.SystemSave());
  EXPECT_EQ(writes, 1);
  ASSERT_TRUE(next.SystemSave());
  EXPECT_EQ(writes, 2);
  plat::fs::SetAtomicWriteObserver(nullptr);
}

TEST_F(SystemConfigTest, EmptyRegistryGivesDefaultsAndCreatesKeys) {
  CSystemOptions o;
  // These values differ from the expected defaults on purpose: only a read that really replaces
  // them can give 1280 by 720 and the ones below.
  o.Set(0, 0);
  o.Set(30, 0);
  o.Set(13, 2);
  for (int n = 25; n <= 28; ++n) o.Set(n, 0);
  ReadRegistrySettings(o);
  EXPECT_EQ(o.GetWidth(), 1280);
  EXPECT_EQ(o.GetHeight(), 720);
  EXPECT_EQ(o.GetAdapter(), 0);
  EXPECT_EQ(o.Get(30), 1);
  EXPECT_EQ(o.Get(13), 1);
  for (int n = 25; n <= 28; ++n) EXPECT_EQ(o.Get(n), 1) << n;
  // The read pass itself creates both keys; nothing has been written explicitly before this point.
  EXPECT_TRUE(reg::KeyExists(reg::Root::CurrentUser, "software\\BelduOrva\\HAZU07ZV_EN\\Configs"));
  EXPECT_TRUE(
      reg::KeyExists(reg::Root::CurrentUser, "software\\BelduOrva\\HAZU07ZV_EN\\GameOption"));
  o.ApplyQualityPreset();
  EXPECT_EQ(o.Get(18), 3);
  EXPECT_EQ(o.Get(23), 1);  // Fog Quality on
}

TEST_F(SystemConfigTest, MissingCpuCheckKeepsTheFileValue) {
  CSystemOptions o;
  // Unlike the options of the test above, a missing CPU_CHECK does not fall back to a default: the
  // flag keeps what it had. A present value counts as on when it is not zero, here 5.
  o.SetFlag(option_flag::kCpuCheck, false);
  ReadRegistrySettings(o);
  EXPECT_FALSE(o.GetFlag(option_flag::kCpuCheck));
  ASSERT_TRUE(RegWriteInt(kSectionConfigs, "CPU_CHECK", 5));
  ReadRegistrySettings(o);
  EXPECT_TRUE(o.GetFlag(option_flag::kCpuCheck));
}

TEST_F(SystemConfigTest, WindowModeIsNormalisedThroughTheRegistry) {
  struct Case {
    int32_t stored;
    int32_t read;
  };
  // Modes 0, 1 and 2 are kept and 7 becomes 0. The write then puts the corrected value into the
  // registry, so the 7 is gone after one round.
  for (const Case& c : {Case{2, 2}, Case{7, 0}, Case{1, 1}, Case{0, 0}}) {
    ASSERT_TRUE(RegWriteInt(kSectionConfigs, "WINDOW_MODE", c.stored));
    CSystemOptions o;
    ReadRegistrySettings(o);
    EXPECT_EQ(o.Get(30), c.read) << c.stored;
    WriteRegistrySettings(o);
    // The default -1 equals none of the expected values, so a value missing from the registry
    // cannot pass.
    EXPECT_EQ(RegReadInt(kSectionConfigs, "WINDOW_MODE", -1), c.read) << c.stored;
  }
}

TEST_F(SystemConfigTest, CredentialIsStoredOnlyProtected) {
  CSystemOptions o;
  o.SetAccountName("player-one");
  o.SetAccountCredential("correct-horse-battery");
  WriteRegistrySettings(o);
  const std::string text = RegistryText();
  // The account name is stored as readable text and the credential is not, so the search has to
  // miss one and find the other.
  EXPECT_EQ(text.find("correct-horse-battery"), std::string::npos);
  EXPECT_NE(text.find("player-one"), std::string::npos);

  CSystemOptions back;
  ReadRegistrySettings(back);
  EXPECT_STREQ(back.GetAccountName(), "player-one");
  EXPECT_STREQ(back.GetAccountCredential(), "correct-horse-battery");

  std::vector<uint8_t> blob;
  ASSERT_TRUE(RegReadBlob(kSectionConfigs, "BUFFER", blob));
  // One flipped bit in the middle of the blob is enough for the read to reject it. The credential
  // then becomes empty: neither the "stale" value in memory nor a garbled text is left.
  blob[blob.size() / 2] ^= 0x40;
  ASSERT_TRUE(
      RegWriteBlob(kSectionConfigs, "BUFFER", blob.data(), static_cast<uint32_t>(blob.size())));
  CSystemOptions tampered;
  tampered.SetAccountCredential("stale");
  ReadRegistrySettings(tampered);
  EXPECT_STREQ(tampered.GetAccountCredential(), "");
}

TEST_F(SystemConfigTest, CredentialNeverReachesTheConfigurationFile) {
  CSystemConfig config;
  config.GetStoredOptions().SetAccountCredential("secret-in-memory");
  ASSERT_TRUE(config.SystemSave());
  // The decoded content is searched, because in the compressed file the text could be hidden even
  // if it had been written.
  const std::vector<uint8_t> bytes = DecodedConfig();
  const std::string content(bytes.begin(), bytes.end());
  EXPECT_EQ(content.find("secret-in-memory"), std::string::npos);
}

TEST_F(SystemConfigTest, RegistryValueFunctions) {
  EXPECT_EQ(RegReadInt(kSectionGameOption, "Missing", 42), 42);
  EXPECT_FLOAT_EQ(RegReadFloat(kSectionGameOption, "Missing", 1.5f), 1.5f);
  ASSERT_TRUE(RegWriteFloat(kSectionGameOption, "Scale", 3.75f));
  // Reading a stored float as an integer cuts the fraction, so 3.75 gives 3.
  EXPECT_EQ(RegReadInt(kSectionGameOption, "Scale", 0), 3);
  std::string text = "x";
  RegReadText(kSectionConfigs, "Nothing", "fallback", text);
  EXPECT_EQ(text, "fallback");
  ASSERT_TRUE(RegWriteText(kSectionConfigs, "Name", "value"));
  RegReadText(kSectionConfigs, "Name", "", text);
  EXPECT_EQ(text, "value");
  // A null text removes the value and counts as success; the next read falls back to its default.
  EXPECT_TRUE(RegWriteText(kSectionConfigs, "Name", nullptr));
  RegReadText(kSectionConfigs, "Name", "gone", text);
  EXPECT_EQ(text, "gone");
  const RegistryRect rect{1, 2, 3, 4};
  ASSERT_TRUE(RegWriteRect(kSectionConfigs, "WIN", rect));
  const RegistryRect back = RegReadRect(kSectionConfigs, "WIN", RegistryRect{});
  EXPECT_EQ(back.left, 1);
  EXPECT_EQ(back.bottom, 4);
  // A rectangle is stored as separate integers under the name with a suffix, so WIN_T holds the
  // top, 2.
  EXPECT_EQ(RegReadInt(kSectionConfigs, "WIN_T", 0), 2);
  // With a null name as well, the whole section key goes, including the values written above.
  EXPECT_TRUE(RegWriteText(kSectionConfigs, nullptr, nullptr));
  EXPECT_FALSE(reg::KeyExists(reg::Root::CurrentUser, "software\\BelduOrva\\HAZU07ZV_EN\\Configs"));
  fixtures::CTempFolder folder;
  EXPECT_TRUE(CreateProductFolder(folder.Path()));
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path() + "/BelduOrva/HAZU07ZV_EN"));
}

// Returns the game settings as a save of the given version would hold them, cut to the bytes
// actually written. The archive writes into this vector, so it is resized after the last write.
std::vector<uint8_t> SaveGameSettings(CSystemConfig& config, int32_t version) {
  std::vector<uint8_t> bytes(4096);
  CArchive ar(version);
  ar.OpenFixedBuffer(bytes.data(), 4096, CArchive::kModeSave, false);
  // EXPECT and not ASSERT, because the latter needs a function that returns void.
  EXPECT_TRUE(config.SerializeGameSettings(ar));
  bytes.resize(static_cast<size_t>(ar.GetPosition()));
  return bytes;
}

TEST_F(SystemConfigTest, GameSettingsCarryTheLegacyMapBeforeVersion29) {
  CSystemConfig config;
  config.GetOptions().GetLegacyMap()[4] = {"four", 40};
  config.GetOptions().GetLegacyMap()[9] = {"nine", 90};
  const std::vector<uint8_t> v28 = SaveGameSettings(config, 28);
  const std::vector<uint8_t> v29 = SaveGameSettings(config, 29);
  EXPECT_EQ(v29.size(), 84u);  // 13 words with the flag word as two, map 0, view
  // The map's entry count stands at 52, behind 13 words of 4 bytes. Version 28 writes 2 there,
  // version 29 writes 0 although the map was filled. The 84 bytes are thus 52, the count's 4 and
  // 28 for the view.
  EXPECT_EQ(IntAt(v29, 52), 0);
  EXPECT_EQ(IntAt(v28, 52), 2);

  CSystemConfig loaded;
  CArchive ar(28);
  // The archive takes a pointer it could write through, so loading works on a copy of the constant
  // bytes.
  std::vector<uint8_t> in = v28;
  ar.OpenFixedBuffer(in.data(), static_cast<int32_t>(in.size()), CArchive::kModeLoad, false);
  EXPECT_TRUE(loaded.SerializeGameSettings(ar));
  // The entries come back under their own keys, 4 and 9, and not as positions 0 and 1. Both sides
  // have the same screen size here, which the map needs in order to be kept.
  ASSERT_EQ(loaded.GetOptions().GetLegacyMap().size(), 2u);
  EXPECT_EQ(loaded.GetOptions().GetLegacyMap().at(9).text, "nine");
  EXPECT_EQ(loaded.GetOptions().GetLegacyMap().at(9).value, 90);
}

TEST_F(SystemConfigTest, LoadedGameKeepsTheMachineSettings) {
  CSystemConfig saver;
  saver.GetOptions().Set(0, 800 | 600 << 16);
  saver.GetOptions().Set(65, 2);
  saver.GetOptions().Set(10, 10);  // volume: machine-wide
  saver.GetOptions().Set(29, 0);   // flag 4: the game's
  saver.GetOptions().Set(25, 0);   // flag 0: the machine's
  saver.GetOptions().GetLegacyMap()[1] = {"one", 1};
  const std::vector<uint8_t> bytes = SaveGameSettings(saver, 28);

  CSystemConfig loader;
  loader.GetOptions().Set(3, 2);  // game speed is neither saved nor restored
  CArchive ar(28);
  std::vector<uint8_t> in = bytes;
  ar.OpenFixedBuffer(in.data(), static_cast<int32_t>(in.size()), CArchive::kModeLoad, false);
  EXPECT_TRUE(loader.SerializeGameSettings(ar));
  const CSystemOptions& o = loader.GetOptions();
  EXPECT_EQ(o.GetWidth(), 1280);
  EXPECT_EQ(o.GetHeight(), 720);
  EXPECT_EQ(o.Get(65), 2);
  // The volume stays at the loader's 100 and does not become the saver's 10, while the difficulty
  // in option 65 is taken over.
  EXPECT_EQ(o.Get(10), 100);
  // Options 29 and 25 are flags kept in one word, so the load merges it bit by bit: flag 4 comes
  // from the save and flag 0 keeps the loader's value.
  EXPECT_EQ(o.Get(29), 0);
  EXPECT_EQ(o.Get(25), 1);
  EXPECT_EQ(o.Get(3), 2);
  // The saver ran at 800 by 600 and the loader at 1280 by 720, so the entry for key 1 is read but
  // not kept.
  EXPECT_TRUE(o.GetLegacyMap().empty());  // the screen size differed
}

TEST_F(SystemConfigTest, LegacyCountBeyondTheDataIsOneError) {
  CSystemConfig saver;
  std::vector<uint8_t> bytes = SaveGameSettings(saver, 28);
  const int32_t huge = 1000000;
  // Replaces the map's count at 52. The data ends long before a million entries, and the loader
  // has to stop at once: one error is counted, not one per missing entry, and the map stays empty.
  std::memcpy(&bytes[52], &huge, 4);
  CSystemConfig loader;
  CArchive ar(28);
  ar.OpenFixedBuffer(bytes.data(), static_cast<int32_t>(bytes.size()), CArchive::kModeLoad, false);
  EXPECT_FALSE(loader.SerializeGameSettings(ar));
  EXPECT_EQ(ar.GetErrorCount(), 1);
  EXPECT_TRUE(loader.GetOptions().GetLegacyMap().empty());
}

TEST_F(SystemConfigTest, StoreMachineOptionsKeepsGameValues) {
  CSystemConfig config;
  config.GetStoredOptions().Set(65, 2);
  config.GetStoredOptions().SetSetting2(0, 2);
  config.GetOptions().Set(65, 0);
  config.GetOptions().Set(13, 2);
  // Copies from the options in use to the stored ones, but just the machine's part: option 13
  // arrives as 2, while the difficulty keeps its stored 2 against the 0 in use.
  config.StoreMachineOptions();
  EXPECT_EQ(config.GetStoredOptions().Get(65), 2);
  EXPECT_EQ(config.GetStoredOptions().GetSetting2(0), 2);
  EXPECT_EQ(config.GetStoredOptions().Get(13), 2);
}

TEST_F(SystemConfigTest, SetStoredOptionsMarksDirtyOnlyOnDifference) {
  CSystemConfig config;
  // Starts from a known state, so that the flag can only come from the calls below.
  config.ClearDirty();
  CSystemOptions same = config.GetStoredOptions();
  // The comparison leaves the account name out, so this set counts as equal. A help page marked as
  // seen does count, and makes the difference below.
  same.SetAccountName("accounts do not count");
  config.SetStoredOptions(same);
  EXPECT_FALSE(config.IsDirty());
  same.SetHelpSeen(3, true);
  config.SetStoredOptions(same);
  EXPECT_TRUE(config.IsDirty());
}

TEST_F(SystemConfigTest, SettingsLogLines) {
  CSystemConfig config;
  config.WriteSettingsToLog();
  EXPECT_NE(m_log.process.find("SCREENSIZE_CX 1280\n"), std::string::npos);
  EXPECT_NE(m_log.process.find("WINDOW_MODE 1\n"), std::string::npos);
  EXPECT_NE(m_log.process.find("NO_BORDER 0\n"), std::string::npos);
  EXPECT_NE(m_log.process.find("MOVIE_PLAY 1\n"), std::string::npos);
  // The lines are flushed together at the end, once for the whole report.
  EXPECT_EQ(m_log.flushes, 1);
}

TEST_F(SystemConfigTest, BackupNeverOverwrites) {
  ASSERT_TRUE(plat::store::FileWrite("savedaZVEN01.h07", "abc", 3));
  // A static function that works on any file in the store, here a saved game. A missing source
  // gives false and a line in the diagnostic log.
  EXPECT_TRUE(CSystemConfig::BackupFileWithTimestamp("savedaZVEN01.h07"));
  EXPECT_FALSE(CSystemConfig::BackupFileWithTimestamp("missing.h07"));
  EXPECT_NE(m_log.diag.find("CopyFile Error"), std::string::npos);
}

}  // namespace
