/*
 * Drives the application's typed settings calls with the registry switched off, so that values
 * land in a sectioned text file under the test environment's root. Results are checked from both
 * ends: through the readers, and as the exact bytes that Text() returns. SetText() plants a file
 * as a user might have typed it, and File() must name the very path the application uses. Each
 * test gets a fresh environment and application from the fixture.
 */
#include "lib/owinsys/app/profile_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "lib/owinsys/app/d3dapp.h"
#include "platform/fs/atomic_write.h"
#include "platform/registry/registry.h"
#include "tests/lib/owinsys/app/app_fixture.h"

namespace {

using namespace app_test;

class ProfileStoreTest : public ::testing::Test {
 protected:
  // This flag selects the file instead of the registry, so it is cleared before a test reads or
  // writes anything.
  void SetUp() override { app_.m_use_registry = false; }
  std::filesystem::path File() {
    return env_.Root() / "home" / "Documents" / "BelduOrva" / "Hazumira??" / "Hazumira??";
  }
  // Binary mode keeps the \r\n line ends visible to the comparisons. A file that cannot be opened
  // gives an empty string.
  std::string Text() {
    std::ifstream in(File(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void SetText(const std::string& text) {
    // The folder may not exist before the application's first write. The temporary stream closes
    // at the end of its statement, so the text is complete before the next read.
    std::filesystem::create_directories(File().parent_path());
    std::ofstream(File(), std::ios::binary) << text;
  }
  // Declared before the application, so it is built first and destroyed last.
  HeadlessEnvironment env_;
  od3d_app app_;
};

TEST_F(ProfileStoreTest, NumbersRoundTripAsTextAndFloatsKeepTheirWholePart) {
  EXPECT_EQ(app_.ReadInt("CONFIG", "VALUE", 42), 42);
  ASSERT_TRUE(app_.WriteInt("CONFIG", "VALUE", 7));
  EXPECT_EQ(app_.ReadInt("CONFIG", "VALUE", 0), 7);
  ASSERT_TRUE(app_.WriteInt("CONFIG", "NEG", -12));
  EXPECT_EQ(app_.ReadInt("CONFIG", "NEG", 0), -12);
  ASSERT_TRUE(app_.WriteFloat("CONFIG", "RATE", 2.75f));
  // The file holds 2.750000, but reading stops at the whole part. A default is cut the same way,
  // 3.9 to 3, and one beyond the 32-bit range becomes the lowest int32_t.
  EXPECT_FLOAT_EQ(app_.ReadFloat("CONFIG", "RATE", 0.0f), 2.0f);
  EXPECT_FLOAT_EQ(app_.ReadFloat("CONFIG", "MISSING", 3.9f), 3.0f);
  EXPECT_FLOAT_EQ(app_.ReadFloat("CONFIG", "MISSING", 1e12f), -2147483648.0f);
  EXPECT_EQ(Text(), "[CONFIG]\r\nVALUE=7\r\nNEG=-12\r\nRATE=2.750000\r\n");
  // Nothing went to the registry.
  uint32_t dword = 0;
  EXPECT_FALSE(plat::registry::QueryDword(plat::registry::Root::CurrentUser,
                                          "software\\BelduOrva\\Hazumira??\\CONFIG", "VALUE",
                                          dword));
}

TEST_F(ProfileStoreTest, ByteBlocksAreTwoLettersPerByteLowNibbleFirst) {
  const uint8_t bytes[2] = {0x1F, 0xA0};
  ASSERT_TRUE(app_.WriteBinary("DATA", "BLOB", bytes, 2));
  // Nibbles map to A..P: 0x1F gives F = P then 1 = B, and 0xA0 gives 0 = A then 10 = K.
  EXPECT_NE(Text().find("BLOB=PBAK\r\n"), std::string::npos);
  std::vector<uint8_t> read;
  ASSERT_TRUE(app_.ReadBinary("DATA", "BLOB", read));
  EXPECT_EQ(read, std::vector<uint8_t>({0x1F, 0xA0}));
  // Empty, odd length and letters outside A..P are refused.
  for (const char* bad : {"", "PBA", "PBAZ", "pbak"}) {
    // Writing accepts these texts; the check is made on reading, which also empties the vector so
    // that no bytes of an earlier read remain.
    ASSERT_TRUE(app_.WriteString("DATA", "BAD", bad));
    EXPECT_FALSE(app_.ReadBinary("DATA", "BAD", read)) << bad;
    EXPECT_TRUE(read.empty());
  }
  EXPECT_FALSE(app_.ReadBinary("DATA", "NOBLOB", read));
}

TEST_F(ProfileStoreTest, StringsAndDeletionOfKeysAndSections) {
  std::string text;
  app_.ReadString("S", "NAME", "default", text);
  EXPECT_EQ(text, "default");
  ASSERT_TRUE(app_.WriteString("S", "NAME", "value"));
  ASSERT_TRUE(app_.WriteString("T", "OTHER", "x"));
  ASSERT_TRUE(app_.WriteString("S", "SECOND", "y"));
  // SECOND joins its own section although [T] was already behind it.
  EXPECT_EQ(Text(), "[S]\r\nNAME=value\r\nSECOND=y\r\n[T]\r\nOTHER=x\r\n");
  app_.ReadString("s", "name", "default", text);  // names match without regard to case
  EXPECT_EQ(text, "value");
  ASSERT_TRUE(app_.WriteString("S", "NAME", nullptr));
  app_.ReadString("S", "NAME", "default", text);
  EXPECT_EQ(text, "default");
  // A null value removes one key; a null key removes the section with its header.
  ASSERT_TRUE(app_.WriteString("S", nullptr, nullptr));
  EXPECT_EQ(Text(), "[T]\r\nOTHER=x\r\n");
  ASSERT_TRUE(app_.WriteRect("T", "WIN", {1, 2, 3, 4}));
  EXPECT_EQ(app_.ReadRect("T", "WIN", {}).bottom, 4);
}

TEST_F(ProfileStoreTest, AHandWrittenFileKeepsItsOtherLinesAndLongValuesAreCut) {
  SetText("; settings\n[Video]\n  Width = 800 \n\n[Audio]\nVolume=5\n");
  EXPECT_EQ(app_.ReadInt("VIDEO", "width", 0), 800);
  ASSERT_TRUE(app_.WriteInt("Video", "Height", 600));
  // The new key goes after the section's last key and before the blank line. Comment, indentation
  // and trailing space survive, but line ends become \r\n.
  EXPECT_EQ(Text(),
            "; settings\r\n[Video]\r\n  Width = 800 \r\nHeight=600\r\n\r\n[Audio]\r\nVolume=5\r\n");
  ASSERT_TRUE(app_.WriteString("Audio", "Long", std::string(5000, 'x').c_str()));
  std::string text;
  app_.ReadString("Audio", "Long", "", text);
  EXPECT_EQ(text.size(), profile::kMaxValueLength);
}

TEST_F(ProfileStoreTest, AFailedWriteLeavesTheOldFile) {
  ASSERT_TRUE(app_.WriteInt("CONFIG", "VALUE", 1));
  // Texts that would end a line or change its meaning are refused.
  EXPECT_FALSE(app_.WriteString("CONFIG", "VALUE", "2\r\n[X]"));
  // An equals sign in a key would read back as a shorter key, and a closing bracket would end the
  // section's name early.
  EXPECT_FALSE(app_.WriteString("CONFIG", "A=B", "2"));
  EXPECT_FALSE(app_.WriteString("CON]FIG", "VALUE", "2"));
  EXPECT_FALSE(app_.WriteString(nullptr, "VALUE", "2"));
  plat::fs::InjectAtomicWriteFault(plat::fs::AtomicWriteFault::WriteFails);
  EXPECT_FALSE(app_.WriteInt("CONFIG", "VALUE", 2));
  // The fault is cleared here so that it cannot reach later writes.
  plat::fs::InjectAtomicWriteFault(plat::fs::AtomicWriteFault::None);
  EXPECT_EQ(app_.ReadInt("CONFIG", "VALUE", 0), 1);
  EXPECT_EQ(Text(), "[CONFIG]\r\nVALUE=1\r\n");
}

}  // namespace
