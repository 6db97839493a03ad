// Message files: building and parsing, and refusing every truncated or damaged file
// without reading outside it.
#include "game/resource/msg_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Covers an empty text, one with a tag and control codes, and bytes that are not valid UTF-8, so a
// text has to pass through as plain bytes.
const std::vector<std::string> kMsgFileTestTexts = {"First", "", "Second {B1}\n\\c1x\\c0",
                                                    std::string("\xAA\xD6\x80\xFF", 4)};

// Parses the bytes from a heap block of exactly their size, so that the address sanitizer
// reports any read past their end.
MsgFileError ParseMsgFileExactCopy(const std::vector<std::uint8_t>& bytes, MsgFileView& view) {
  auto block = std::make_unique<std::uint8_t[]>(bytes.size());
  // An empty vector may return a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!bytes.empty()) std::memcpy(block.get(), bytes.data(), bytes.size());
  // Callers get only the error and the header fields of the view. A test that wants to look at the
  // texts has to parse again from a block it keeps alive itself.
  const MsgFileError error = ParseMsgFile({block.get(), bytes.size()}, view);
  view.texts.clear();  // they viewed the block
  return error;
}

// Writes the value with its lowest byte first, whatever the host's byte order: 0x01020304 becomes
// 04 03 02 01. The shift count is 8 * i, as * binds tighter than >>. There is no bounds check, so
// at + 4 must not exceed the size.
void PutMsgFileTestU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<std::size_t>(i)] = std::uint8_t(value >> 8 * i);
}

TEST(MsgFileTest, BuiltFileParsesBackToItsTexts) {
  // The bytes must outlive the view, whose texts point into them.
  const std::vector<std::uint8_t> bytes = BuildMsgFile(10930, kMsgFileTestTexts);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(std::memcmp(bytes.data(), "HMSG", 4), 0);
  MsgFileView view;
  ASSERT_EQ(ParseMsgFile(bytes, view), MsgFileError::None);
  EXPECT_EQ(view.firstId, 10930);
  ASSERT_EQ(view.texts.size(), kMsgFileTestTexts.size());
  for (std::size_t i = 0; i < kMsgFileTestTexts.size(); ++i)
    EXPECT_EQ(view.texts[i], kMsgFileTestTexts[i]) << i;
}

TEST(MsgFileTest, FileWithoutTextsIsValid) {
  MsgFileView view;
  // The built file is a temporary that is gone after this statement, so only the emptiness of the
  // texts may be checked afterwards.
  EXPECT_EQ(ParseMsgFile(BuildMsgFile(0, {}), view), MsgFileError::None);
  EXPECT_TRUE(view.texts.empty());
}

TEST(MsgFileTest, BuilderRefusesWhatTheFormatCannotHold) {
  EXPECT_TRUE(BuildMsgFile(-1, {"a"}).empty());
  // Ids count up from the first one, so a second text would need INT32_MAX + 1; with a single text
  // the largest id is still usable, as the next line shows.
  EXPECT_TRUE(BuildMsgFile(INT32_MAX, {"a", "b"}).empty());
  EXPECT_FALSE(BuildMsgFile(INT32_MAX, {"a"}).empty());
  // Texts end at their NUL in the file, so one with a NUL inside would be cut to "a" when read
  // back. The explicit length 3 keeps that NUL in the string.
  EXPECT_TRUE(BuildMsgFile(0, {std::string("a\0b", 3)}).empty());
}

TEST(MsgFileTest, EveryTruncationIsRefused) {
  const std::vector<std::uint8_t> bytes = BuildMsgFile(10930, kMsgFileTestTexts);
  // Runs from the empty file up to one byte short of the whole. Which error comes back depends on
  // where the cut falls, so the check is only that there is one.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    MsgFileView view;
    const MsgFileError error = ParseMsgFileExactCopy(
        std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)),
        view);
    EXPECT_NE(error, MsgFileError::None) << size;
  }
}

TEST(MsgFileTest, DamagedHeadersAndOffsetsAreRefused) {
  const std::vector<std::uint8_t> good = BuildMsgFile(10930, {"a", "bc"});
  // The texts start behind the 16 header bytes and two table offsets of 4 bytes each, at 24.
  const std::uint32_t textStart = 16 + 2 * 4;
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
    MsgFileError error;
  };
  // Each row overwrites one 32-bit field. The magic plus 1 turns "HMSG" into "IMSG". A count of 3
  // would stretch the table to 16 + 3 * 4 = 28, over the text start at 24, hence an offset error.
  // 0x40000000 entries of 4 bytes make 2^32, which is 0 in 32 bits and would pass for an empty
  // table; the ids still fit, so the refusal has to come from the size.
  const Case cases[] = {
      {"magic", 0, 0x47534D48u + 1, MsgFileError::BadMagic},
      {"version 0", 4, 0, MsgFileError::BadVersion},
      {"version 2", 4, 2, MsgFileError::BadVersion},
      {"negative first id", 8, 0xFFFFFFFFu, MsgFileError::BadHeader},
      {"ids past the largest", 8, 0x7FFFFFFFu, MsgFileError::BadHeader},
      {"count past the file", 12, 3, MsgFileError::BadOffset},
      {"count near 2^32", 12, 0xFFFFFFFFu, MsgFileError::BadHeader},
      {"count whose table wraps 32 bits", 12, 0x40000000u, MsgFileError::Truncated},
      {"offset into the header", 16, 0, MsgFileError::BadOffset},
      {"offset into the table", 16, textStart - 1, MsgFileError::BadOffset},
      {"offset at the end", 20, static_cast<std::uint32_t>(good.size()), MsgFileError::BadOffset},
      {"offset far away", 20, 0xFFFFFFF0u, MsgFileError::BadOffset},
  };
  for (const Case& c : cases) {
    // Every case damages a fresh copy, so errors do not add up across rows.
    std::vector<std::uint8_t> bytes = good;
    PutMsgFileTestU32(bytes, c.at, c.value);
    MsgFileView view;
    // 77 differs from the 10930 in the file, so a first id stored before the error was found would
    // show.
    view.firstId = 77;
    EXPECT_EQ(ParseMsgFileExactCopy(bytes, view), c.error) << c.what;
    EXPECT_EQ(view.firstId, 77) << c.what;  // untouched on an error
  }
}

TEST(MsgFileTest, LastTextWithoutItsNulIsRefused) {
  std::vector<std::uint8_t> bytes = BuildMsgFile(1, {"a", "bc"});
  // Overwrites the NUL that ends "bc", the last byte of the file. A search for the end of that
  // text then has nothing to stop it but the file size.
  bytes.back() = 'd';
  MsgFileView view;
  EXPECT_EQ(ParseMsgFileExactCopy(bytes, view), MsgFileError::Unterminated);
}

TEST(MsgFileTest, OversizedFileIsRefused) {
  std::vector<std::uint8_t> bytes = BuildMsgFile(1, {"a"});
  // One byte over the limit. The header and the text in front stay intact, so only the size can be
  // the reason for the refusal.
  bytes.resize(kMsgFileMaxBytes + 1);
  MsgFileView view;
  EXPECT_EQ(ParseMsgFile(bytes, view), MsgFileError::TooLarge);
}

TEST(MsgFileTest, RandomDamageNeverReadsOutsideTheFile) {
  const std::vector<std::uint8_t> good = BuildMsgFile(10930, kMsgFileTestTexts);
  // The fixed seed repeats the same damage in every run, so a failing round can be reproduced.
  std::mt19937 random(24);
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint8_t> bytes = good;
    // One to four bytes are replaced. A new byte may equal the old one, or the damage may fall
    // inside a text, so a file that still parses is no failure.
    const int flips = 1 + int(random() % 4);
    for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = std::uint8_t(random());
    // About half of the rounds also cut the file, to anything from 0 bytes to its full size.
    if (random() % 2 == 0) bytes.resize(random() % (bytes.size() + 1));
    MsgFileView view;
    const MsgFileError error = ParseMsgFileExactCopy(bytes, view);
    if (error == MsgFileError::None) {
      // Whatever parsed views bytes of the file.
      auto block = std::make_unique<std::uint8_t[]>(bytes.size());
      std::memcpy(block.get(), bytes.data(), bytes.size());
      // Parsed a second time because the helper has dropped its views along with its block; this
      // block lives until the checks below are done.
      ASSERT_EQ(ParseMsgFile({block.get(), bytes.size()}, view), MsgFileError::None);
      for (std::string_view text : view.texts) {
        EXPECT_GE(reinterpret_cast<const std::uint8_t*>(text.data()), block.get());
        // Strictly less, as the size leaves out the NUL, which must lie inside the block too.
        EXPECT_LT(reinterpret_cast<const std::uint8_t*>(text.data()) + text.size(),
                  block.get() + bytes.size());
      }
    }
  }
}

TEST(MsgFileTest, ErrorsHaveTexts) {
  EXPECT_STREQ(MsgFileErrorText(MsgFileError::Truncated), "truncated");
  EXPECT_STREQ(MsgFileErrorText(MsgFileError::TooLarge), "too large");
  EXPECT_STREQ(MsgFileErrorText(static_cast<MsgFileError>(5)), "unknown error");
}

}  // namespace
