// MD5 digests of memory and files.
#include "lib/owinsys/system/md5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "lib/owinsys/file/file_object.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

// Compares the digests of the one-shot, piecewise and file functions with known values and with
// each other. CMd5 collects input through Update and gives 16 raw bytes from Final, with a Reset
// before the next message; the Md5Of functions return hexadecimal text, which is empty for a file
// that is not open.
TEST(Md5, KnownDigests) {
  EXPECT_EQ(Md5OfMemory("", 0), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5OfMemory("abc", 3), "900150983cd24fb0d6963f7d28e17f72");
  std::string alphabet =
      "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
  EXPECT_EQ(Md5OfMemory(alphabet.data(), alphabet.size()), "57edf4a22be3c955ac49da2e2107b67a");
}

TEST(Md5, PiecesAcrossBlockBoundariesGiveTheOneShotDigest) {
  const std::string text =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  CMd5 md5;
  // Pieces of 1, 3, 7, 15, 31 and 63 bytes reach offset 120, the last of them crossing the 64-byte
  // block boundary; min then cuts the next step to the 4 bytes left of 124.
  for (size_t at = 0, step = 1; at < text.size(); at += step, step = step * 2 + 1)
    md5.Update(text.data() + at, std::min(step, text.size() - at));
  uint8_t chunks[16];
  md5.Final(chunks);
  md5.Reset();
  md5.Update(text.data(), text.size());
  uint8_t whole[16];
  md5.Final(whole);
  EXPECT_EQ(std::string(chunks, chunks + 16), std::string(whole, whole + 16));
  // After 62 bytes the padding and the 8-byte length no longer fit in the first block, so a second
  // one is needed.
  EXPECT_EQ(Md5OfMemory(text.data(), 62), "d174ab98d277d9f5a5611c2c9f419d9f");
  EXPECT_EQ(Md5OfMemory(nullptr, 5), Md5OfMemory("", 0));
}

TEST(Md5, FilesAndUnopenedFiles) {
  owtest::TempDir dir;
  std::string path = dir.File("abc.txt");
  owtest::WriteFileBytes(path, "abc");
  EXPECT_EQ(Md5OfFile(path), "900150983cd24fb0d6963f7d28e17f72");
  std::string big(5000, 'q');
  owtest::WriteFileBytes(dir.File("big.txt"), big);
  EXPECT_EQ(Md5OfFile(dir.File("big.txt")), Md5OfMemory(big.data(), big.size()));
  EXPECT_EQ(Md5OfFile(dir.File("missing.txt")), "");
  CFileObject closed;
  EXPECT_EQ(Md5OfOpenFile(closed), "");
}

}  // namespace
