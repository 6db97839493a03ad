/*
 * Checks how the configuration singleton carries its values between memory and the current user's
 * registry keys. The tests put values in through the setters or straight into the registry, run
 * Load or Save, and compare the getters or the stored entries with what went in. Load refuses a
 * store whose REG_VER is not the number 1, so tests that fill the store by hand write REG_VER
 * before a Load that must succeed, while Save writes it itself. Passwords travel as sealed blobs,
 * which some tests build or open with plat::protect to see the bytes behind the getters.
 */
#include "apps/launcher/model/outer_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/protect/protect.h"
#include "platform/registry/registry.h"
#include "tests/apps/launcher/model/launcher_test_env.h"

namespace h07launcher {
namespace {

namespace reg = plat::registry;
using testing::kUser;

// The start value 0xDEAD equals none of the numbers the callers expect (0, 1 and 900), so a query
// that leaves it alone cannot pass for a match. The check is an EXPECT because a gtest ASSERT
// cannot be used in a function that returns a value.
uint32_t StoredDword(const char* key, const char* name) {
  uint32_t value = 0xDEAD;
  EXPECT_TRUE(reg::QueryDword(kUser, key, name, value)) << key << " " << name;
  return value;
}

class OuterConfigTest : public ::testing::Test {
 protected:
  testing::LauncherTestEnv env_{"config"};
  // A reference to the one instance that every test in the process shares; building a new fixture
  // does not build a new configuration.
  COuterConfig& config_ = COuterConfig::GetInstance();
};

TEST_F(OuterConfigTest, LoadWithoutVersionOneReadsNothingAndKeepsTheValues) {
  // Stored but not yet readable: if a refused Load took it anyway, the width below would be 1600
  // and not 1280.
  reg::SetDword(kUser, kOwnConfigsKey, "WIDTH", 1600);
  config_.SetInt(kCgQuality, 2);
  config_.SetText(kFbAccount, "kept");
  // Missing, the number 2, a text: each leaves every value as it was.
  EXPECT_FALSE(config_.Load());
  EXPECT_TRUE(reg::KeyExists(kUser, kOwnConfigsKey));  // reaching the version makes the key
  reg::SetDword(kUser, kOwnConfigsKey, "REG_VER", 2);
  EXPECT_FALSE(config_.Load());
  // The digit is right but the type is text, so the version still does not count.
  reg::SetString(kUser, kOwnConfigsKey, "REG_VER", "1");
  EXPECT_FALSE(config_.Load());
  EXPECT_EQ(config_.GetInt(kWidth), 1280);
  EXPECT_EQ(config_.GetInt(kCgQuality), 2);
  EXPECT_STREQ(config_.GetText(kFbAccount), "kept");

  reg::SetDword(kUser, kOwnConfigsKey, "REG_VER", 1);
  EXPECT_TRUE(config_.Load());
  EXPECT_EQ(config_.GetInt(kWidth), 1600);
  EXPECT_EQ(config_.GetInt(kCgQuality), 1);  // missing: the default
  EXPECT_STREQ(config_.GetText(kFbAccount), "");
}

TEST_F(OuterConfigTest, AValueOfTheWrongTypeReadsAsTheDefault) {
  reg::SetDword(kUser, kOwnConfigsKey, "REG_VER", 1);
  reg::SetString(kUser, kOwnConfigsKey, "WIDTH", "1920");
  reg::SetDword(kUser, kOwnConfigsKey, "FB_ACCOUNT", 7);
  // 640 and "before" are neither the stored values nor the defaults, so the results below show
  // that Load replaced them and did not convert the text "1920" to a number.
  config_.SetInt(kWidth, 640);
  config_.SetText(kFbAccount, "before");
  ASSERT_TRUE(config_.Load());
  EXPECT_EQ(config_.GetInt(kWidth), 1280);
  EXPECT_STREQ(config_.GetText(kFbAccount), "");
}

TEST_F(OuterConfigTest, SaveDerivesTheThreeGraphicsValuesFromTheQuality) {
  for (const int quality : {0, 1, 2}) {
    config_.SetInt(kCgQuality, quality);
    ASSERT_TRUE(config_.Save());
    // Only quality 2 switches the three on: qualities 0, 1 and 2 give 0, 0 and 1.
    const uint32_t expected = quality == 2 ? 1 : 0;
    for (const char* name : {"Grass", "HDR", "3DZouhyou"}) {
      EXPECT_EQ(StoredDword(kGameOptionKey, name), expected) << quality << " " << name;
    }
    // The game's spelling of the third name reaches the same value.
    EXPECT_EQ(StoredDword(kGameOptionKey, "3Dzouhyou"), expected);
  }
  EXPECT_EQ(StoredDword(kOwnConfigsKey, "REG_VER"), 1u);
}

TEST_F(OuterConfigTest, SaveWritesEveryEntryThatLoadReadsBack) {
  // Integer entries take the indices below kFbAccount and text entries the ones from there up to
  // kConfigCount, hence the two loops and the offset into texts.
  const int32_t values[kFbAccount] = {2, 1600, 900, 1, 2, 0, 0, 1, 0, 1, 1, 0, 0, 0};
  for (int i = 0; i < kFbAccount; ++i) config_.SetInt(i, values[i]);
  const char* texts[] = {"own name", "own secret", "base name", "base secret"};
  for (int i = kFbAccount; i < kConfigCount; ++i) config_.SetText(i, texts[i - kFbAccount]);
  ASSERT_TRUE(config_.Save());
  // Clears memory so that the values compared after Load can only have come from the store; the
  // width of 1280 confirms the reset took effect first.
  config_.ResetToDefaults();
  EXPECT_EQ(config_.GetInt(kWidth), 1280);
  ASSERT_TRUE(config_.Load());
  for (int i = 0; i < kGrass; ++i) EXPECT_EQ(config_.GetInt(i), values[i]) << i;
  // Save replaces whatever was set for these entries, so they are compared with 1 and not with
  // values.
  for (int i = kGrass; i <= k3DZouhyou; ++i) EXPECT_EQ(config_.GetInt(i), 1) << i;  // quality 2
  for (int i = kFbAccount; i < kConfigCount; ++i) {
    EXPECT_STREQ(config_.GetText(i), texts[i - kFbAccount]) << i;
  }
  EXPECT_EQ(StoredDword(kOwnConfigsKey, "HEIGHT"), 900u);
}

TEST_F(OuterConfigTest, TheCredentialIsStoredSealedUnderBothKeys) {
  const std::string secret = "pass-word-42";
  config_.SetText(kBuffer, secret);
  config_.SetText(kBaseBuffer, secret);
  ASSERT_TRUE(config_.Save());
  for (const char* key : {kOwnConfigsKey, kBaseEditionConfigsKey}) {
    reg::Value blob;
    ASSERT_TRUE(reg::QueryValue(kUser, key, "BUFFER", blob)) << key;
    EXPECT_EQ(blob.type, reg::ValueType::Binary);
    EXPECT_EQ(std::search(blob.data.begin(), blob.data.end(), secret.begin(), secret.end()),
              blob.data.end());
  }
  // Nor does the plain text reach the store's file.
  std::string file;
  {
    std::ifstream in(env_.StorePath(), std::ios::binary);
    file.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(file.find(secret), std::string::npos);
  // Shows that the file was really read: an empty string would also pass the search for the secret
  // above.
  EXPECT_NE(file.find("FB_ACCOUNT"), std::string::npos);
}

TEST_F(OuterConfigTest, ABlobThatDoesNotOpenLeavesThePasswordUnchanged) {
  config_.SetText(kBuffer, "first user's");
  config_.SetText(kBaseBuffer, "first user's");
  ASSERT_TRUE(config_.Save());
  // Another user (another key folder) cannot open it; nor can random bytes.
  env_.UseKeyFolder("user_b");
  config_.SetText(kBuffer, "in memory");
  // Load still succeeds, because a blob that does not open costs only its own entry. The text in
  // memory stays, unlike an account name of the wrong type, which falls back to empty.
  ASSERT_TRUE(config_.Load());
  EXPECT_STREQ(config_.GetText(kBuffer), "in memory");
  reg::Value junk;
  junk.type = reg::ValueType::Binary;
  junk.data = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Replaces only the blob under the launcher's own key; the base edition's blob stays as the
  // first user saved it, for the last step.
  reg::SetValue(kUser, kOwnConfigsKey, "BUFFER", junk);
  ASSERT_TRUE(config_.Load());
  EXPECT_STREQ(config_.GetText(kBuffer), "in memory");
  // The first user opens the untouched copy again.
  env_.UseKeyFolder("user_a");
  // Emptied first, so the text expected below must come out of the blob.
  config_.SetText(kBaseBuffer, "");
  ASSERT_TRUE(config_.Load());
  EXPECT_STREQ(config_.GetText(kBaseBuffer), "first user's");
}

TEST_F(OuterConfigTest, TheGamesFixedCredentialFieldReadsUpToItsNul) {
  // The game stores its 257-byte field whole, padded with zeros.
  std::vector<uint8_t> field(257, 0);
  const std::string secret = "from the game";
  // The 13 characters are followed by 244 zeros, so the first zero ends the text.
  std::copy(secret.begin(), secret.end(), field.begin());
  reg::Value blob;
  blob.type = reg::ValueType::Binary;
  ASSERT_TRUE(plat::protect::Protect(field.data(), field.size(), blob.data));
  reg::SetValue(kUser, kOwnConfigsKey, "BUFFER", blob);
  reg::SetDword(kUser, kOwnConfigsKey, "REG_VER", 1);
  ASSERT_TRUE(config_.Load());
  EXPECT_EQ(std::string(config_.GetText(kBuffer)), secret);
}

TEST_F(OuterConfigTest, ASaveKeepsTheSealedValuesAndSpellingsItDidNotChange) {
  // The game's settings: its sealed 257-byte field, its spelling "3Dzouhyou", a value of its
  // own; and a blob under the base edition's key that does not open.
  std::vector<uint8_t> field(257, 0);
  const std::string secret = "from the game";
  std::copy(secret.begin(), secret.end(), field.begin());
  reg::Value game;
  game.type = reg::ValueType::Binary;
  ASSERT_TRUE(plat::protect::Protect(field.data(), field.size(), game.data));
  reg::Value junk;
  junk.type = reg::ValueType::Binary;
  junk.data = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  {
    const reg::WriteBatch batch;
    reg::SetDword(kUser, kOwnConfigsKey, "REG_VER", 1);
    reg::SetValue(kUser, kOwnConfigsKey, "BUFFER", game);
    reg::SetValue(kUser, kBaseEditionConfigsKey, "BUFFER", junk);
    reg::SetDword(kUser, kGameOptionKey, "3Dzouhyou", 1);
    reg::SetDword(kUser, kOwnConfigsKey, "AUTOSAVE_DISABLE", 1);
  }
  ASSERT_TRUE(config_.Load());
  config_.SetInt(kCgQuality, 0);
  ASSERT_TRUE(config_.Save());
  // Returns the sealed bytes as stored. Comparing these, not the opened text, reveals a rewrite:
  // sealing "from the game" anew would cover 14 bytes with its NUL, not the game's 257.
  const auto stored = [](const char* key) {
    reg::Value value;
    EXPECT_TRUE(reg::QueryValue(kUser, key, "BUFFER", value)) << key;
    return value.data;
  };
  EXPECT_EQ(stored(kOwnConfigsKey), game.data);
  // Load could not open this blob, and Save must not overwrite it with the password in memory.
  EXPECT_EQ(stored(kBaseEditionConfigsKey), junk.data);
  EXPECT_EQ(StoredDword(kGameOptionKey, "3DZouhyou"), 0u);
  EXPECT_EQ(StoredDword(kOwnConfigsKey, "AUTOSAVE_DISABLE"), 1u);
  std::string file;
  {
    std::ifstream in(env_.StorePath(), std::ios::binary);
    file.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The entry keeps the spelling it was created with while its value goes from 1 to 0, and no
  // second entry appears under the launcher's spelling.
  EXPECT_NE(file.find("\"3Dzouhyou\"=dword:00000000"), std::string::npos) << file;
  EXPECT_EQ(file.find("3DZouhyou"), std::string::npos) << file;

  // A password set is written, under both keys.
  config_.SetText(kBuffer, "new");
  config_.SetText(kBaseBuffer, "new");
  ASSERT_TRUE(config_.Save());
  for (const char* key : {kOwnConfigsKey, kBaseEditionConfigsKey}) {
    const std::vector<uint8_t> blob = stored(key);
    std::vector<uint8_t> plain;
    ASSERT_TRUE(plat::protect::Unprotect(blob.data(), blob.size(), plain)) << key;
    // Length 4 takes in the literal's terminating NUL, which Save seals along with the three
    // letters.
    EXPECT_EQ(std::string(plain.begin(), plain.end()), std::string("new", 4)) << key;
  }
}

TEST_F(OuterConfigTest, LongTextsAreCutAt511Characters) {
  const std::string longText(600, 'x');
  reg::SetDword(kUser, kOwnConfigsKey, "REG_VER", 1);
  reg::SetString(kUser, kOwnConfigsKey, "FB_ACCOUNT", longText);
  ASSERT_TRUE(config_.Load());
  EXPECT_EQ(std::string(config_.GetText(kFbAccount)), std::string(511, 'x'));
  // The setter cuts on its own path, apart from the cut Load makes above.
  config_.SetText(kBaseFbAccount, longText);
  EXPECT_EQ(std::string(config_.GetText(kBaseFbAccount)).size(), 511u);
}

TEST_F(OuterConfigTest, AccessorsRefuseIndicesOutsideTheirKind) {
  struct Case {
    int index;
    bool isInt;
  };
  // The cases sit on both sides of each boundary: 0 to 13 are integers, 14 to 17 texts, and -1 and
  // 18 belong to neither. A refused index makes the setters return false, GetInt return 0 and
  // GetText return null.
  for (const Case c : {Case{-1, false}, Case{0, true}, Case{13, true}, Case{14, false},
                       Case{17, false}, Case{18, false}}) {
    EXPECT_EQ(config_.SetInt(c.index, 5), c.isInt) << c.index;
    EXPECT_EQ(config_.GetInt(c.index), c.isInt ? 5 : 0) << c.index;
    const bool isText = c.index >= 14 && c.index <= 17;
    EXPECT_EQ(config_.SetText(c.index, "t"), isText) << c.index;
    EXPECT_EQ(config_.GetText(c.index) != nullptr, isText) << c.index;
  }
}

TEST_F(OuterConfigTest, ResetAndSaveLeaveAnEmptySealedPasswordUnderBothKeys) {
  config_.SetText(kFbAccount, "name");
  config_.SetText(kBuffer, "secret");
  config_.ResetToDefaults();
  ASSERT_TRUE(config_.Save());
  for (const char* key : {kOwnConfigsKey, kBaseEditionConfigsKey}) {
    // Starts non-empty so that the empty result must have been written by the query.
    std::string name = "x";
    EXPECT_TRUE(reg::QueryString(kUser, key, "FB_ACCOUNT", name));
    EXPECT_EQ(name, "");
    reg::Value blob;
    ASSERT_TRUE(reg::QueryValue(kUser, key, "BUFFER", blob));
    std::vector<uint8_t> plain;
    ASSERT_TRUE(plat::protect::Unprotect(blob.data.data(), blob.data.size(), plain));
    // An empty password is sealed as its NUL alone. The braces make a vector of one zero byte;
    // parentheses would make an empty vector.
    EXPECT_EQ(plain, std::vector<uint8_t>{0});
  }
}

}  // namespace
}  // namespace h07launcher
