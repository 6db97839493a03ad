/*
 * Checks that protected data opens again only with the same key file and machine id, and that the
 * key file is kept private. Each test gets its own temporary folder and a fixed machine id, and
 * the first Protect call creates the key there. The tests then change one thing, such as a byte of
 * the blob, the id, the file's mode or the key's presence, and expect the next call to refuse.
 */
#include "platform/protect/protect.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace protect = plat::protect;

class ProtectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place with the name it made.
    char pattern[] = "/tmp/hz_protect_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_root = pattern;
    // This folder does not exist yet; making it is left to the first protection.
    protect::SetKeyFolder(m_root + "/keys");
    protect::SetMachineIdOverride("machine-a");
  }
  void TearDown() override {
    // The key folder and machine id are kept outside the fixture, so they are cleared here lest
    // the next test inherit them.
    protect::SetKeyFolder({});
    protect::SetMachineIdOverride({});
    std::filesystem::remove_all(m_root);
  }
  std::string KeyPath() const { return m_root + "/keys/protect.key"; }
  std::string m_root;
};

TEST_F(ProtectTest, RoundTripAndKeyFileIsPrivate) {
  const std::string secret = "hunter2-credential";
  std::vector<uint8_t> blob;
  ASSERT_TRUE(protect::Protect(secret.data(), secret.size(), blob));
  // The plain text must not appear anywhere in the blob.
  EXPECT_EQ(std::string(blob.begin(), blob.end()).find(secret), std::string::npos);
  std::vector<uint8_t> plain;
  ASSERT_TRUE(protect::Unprotect(blob.data(), blob.size(), plain));
  EXPECT_EQ(std::string(plain.begin(), plain.end()), secret);
  protect::Wipe(plain);
  EXPECT_TRUE(plain.empty());
  struct stat st {};
  ASSERT_EQ(::stat(KeyPath().c_str(), &st), 0);
  // The mask keeps only the permission bits: read and write for the owner, nothing for group or
  // others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ProtectTest, TamperedOrForeignBlobsDoNotOpen) {
  const std::string secret = "secret";
  std::vector<uint8_t> blob;
  ASSERT_TRUE(protect::Protect(secret.data(), secret.size(), blob));
  std::vector<uint8_t> plain;

  std::vector<uint8_t> tampered = blob;
  // Flipping the lowest bit of the last byte is enough to make the blob fail, and the failed call
  // leaves no partial output.
  tampered.back() ^= 1;
  EXPECT_FALSE(protect::Unprotect(tampered.data(), tampered.size(), plain));
  EXPECT_TRUE(plain.empty());
  EXPECT_FALSE(protect::Unprotect(blob.data(), 10, plain));

  // The key file stays the same, so this refusal comes from the machine id alone. Going back to
  // the first id opens the blob again, which shows that the failed tries changed neither blob nor
  // key.
  protect::SetMachineIdOverride("machine-b");
  EXPECT_FALSE(protect::Unprotect(blob.data(), blob.size(), plain));
  protect::SetMachineIdOverride("machine-a");
  EXPECT_TRUE(protect::Unprotect(blob.data(), blob.size(), plain));
}

TEST_F(ProtectTest, KeyFileWithWrongModeIsRefused) {
  std::vector<uint8_t> blob;
  ASSERT_TRUE(protect::Protect("x", 1, blob));
  // The protection above made the key, so there is a file to change. Once group and others can
  // read it, it is refused for opening and for protecting alike.
  ASSERT_EQ(::chmod(KeyPath().c_str(), 0644), 0);
  std::vector<uint8_t> plain;
  EXPECT_FALSE(protect::Unprotect(blob.data(), blob.size(), plain));
  EXPECT_FALSE(protect::Protect("x", 1, blob));
}

TEST_F(ProtectTest, MissingKeyCannotOpenOldBlob) {
  std::vector<uint8_t> blob;
  ASSERT_TRUE(protect::Protect("x", 1, blob));
  // The blob and machine id are unchanged, so the refusal below shows that the blob can't be
  // opened from those two alone.
  std::filesystem::remove(KeyPath());
  std::vector<uint8_t> plain;
  EXPECT_FALSE(protect::Unprotect(blob.data(), blob.size(), plain));
}

// A key write that a stopped process left half done, under this process's pid too, never
// blocks the key: the next protection makes it, and the leftover goes.
TEST_F(ProtectTest, ALeftoverKeyTemporaryNeverBlocksTheKey) {
  std::filesystem::create_directories(m_root + "/keys");
  // The name carries this process's own pid: with pid 42 it is protect.key.new42.
  const std::string leftover = KeyPath() + ".new" + std::to_string(::getpid());
  std::ofstream(leftover) << "half";
  const std::string secret = "credential";
  std::vector<uint8_t> blob;
  ASSERT_TRUE(protect::Protect(secret.data(), secret.size(), blob));
  std::vector<uint8_t> plain;
  ASSERT_TRUE(protect::Unprotect(blob.data(), blob.size(), plain));
  EXPECT_EQ(std::string(plain.begin(), plain.end()), secret);
  EXPECT_FALSE(std::filesystem::exists(leftover));

  // One left beside an existing key goes with the next protection.
  const std::string besideKey = m_root + "/keys/.protect.key.tmp-0123456789ab";
  std::ofstream(besideKey) << "half";
  ASSERT_TRUE(protect::Protect(secret.data(), secret.size(), blob));
  EXPECT_FALSE(std::filesystem::exists(besideKey));
  // One entry remains, the key itself: both leftovers are gone and the protections left no
  // temporaries of their own.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_root + "/keys"),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
