// The engine debug log: the kind mask, the standard writer's chunks and the hex dump.
#include "engine/core/debug_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace obgl {
namespace {

// Copies each piece into a string of its own, so a test can check both the text and where the
// pieces were split; the untyped pointer carries the instance back into the static callback.
struct Capture {
  std::vector<std::string> chunks;
  static void Output(const char* chunk, void* self) {
    static_cast<Capture*>(self)->chunks.emplace_back(chunk);
  }
};

// Mask, writer and output outlast a single test, so they are set before and restored after each
// one. The output must be dropped in TearDown because it points at a member of this fixture.
struct DebugLog : ::testing::Test {
  void SetUp() override {
    SetDebugLogMask(kInitialDebugLogMask);
    SetDebugLogWriter(nullptr);
    SetDebugOutput(&Capture::Output, &capture);
  }
  void TearDown() override {
    SetDebugOutput(nullptr, nullptr);
    SetDebugLogWriter(nullptr);
    SetDebugLogMask(kInitialDebugLogMask);
  }
  Capture capture;
};

TEST_F(DebugLog, KindFourteenNeedsTheApplicationMask) {
  DebugLogPrint(14, false, "a.cpp", 1, "F", "dropped\n");
  EXPECT_TRUE(capture.chunks.empty());
  SetDebugLogMask(GetDebugLogMask() | kApplicationDebugLogBits);
  DebugLogPrint(14, false, "a.cpp", 1, "F", "kept %d\n", 3);
  ASSERT_FALSE(capture.chunks.empty());
  EXPECT_EQ(capture.chunks.back(), "kept 3\n");
  // The label of the kind comes directly before the message, so counting from the back finds it
  // whatever pieces precede it.
  EXPECT_EQ(capture.chunks[capture.chunks.size() - 2], " - info_f - ");
  capture.chunks.clear();
  DebugLogPrint(14, true, "a.cpp", 1, "F", "suppressed\n");
  EXPECT_TRUE(capture.chunks.empty());
}

TEST_F(DebugLog, StandardWriterSendsFivePiecesInOrder) {
  // With the low three bits added, location, thread id and function precede the label and text.
  // The tests below that set bit 7 alone get only the last two pieces.
  SetDebugLogMask(kInitialDebugLogMask | 0x7);
  DebugLogPrint(9, false, "src/x.cpp", 42, "Fn", "text\n");
  ASSERT_EQ(capture.chunks.size(), 5u);
  EXPECT_EQ(capture.chunks[0], "src/x.cpp(42):");
  // The thread id differs between runs, so only the start is compared: rfind limited to position 0
  // matches nothing but a prefix.
  EXPECT_EQ(capture.chunks[1].rfind("(TID:0x", 0), 0u);
  EXPECT_EQ(capture.chunks[2], "(Fn)");
  EXPECT_EQ(capture.chunks[3], " - war1_r - ");
  EXPECT_EQ(capture.chunks[4], "text\n");
}

TEST_F(DebugLog, RegisteredWriterReplacesTheStandardOne) {
  struct Writer final : IDebugLogWriter {
    void Write(int kind, const void*, const char*, int, const char*, const char* text) override {
      seen.push_back(std::to_string(kind) + ":" + text);
    }
    std::vector<std::string> seen;
  } writer;
  SetDebugLogWriter(&writer);
  DebugLogPrint(7, false, "f", 1, "g", "one");
  DebugLogPrint(14, false, "f", 1, "g", "masked");
  EXPECT_EQ(writer.seen, (std::vector<std::string>{"7:one"}));
  EXPECT_TRUE(capture.chunks.empty());
  EXPECT_TRUE(IsDebugLogEnabled(1u << 7));
  EXPECT_FALSE(IsDebugLogEnabled(1u << 14));
}

TEST_F(DebugLog, NullFormatWritesAnEmptyMessage) {
  SetDebugLogMask(1u << 7);
  // Through a pointer, which carries no format checking, as a caller outside C++ would.
  const auto print = &DebugLogPrint;
  print(7, false, "f", 1, "g", nullptr);
  ASSERT_EQ(capture.chunks.size(), 2u);
  EXPECT_EQ(capture.chunks[1], "");
}

// The 3000 characters come out as 1023, which leaves one of the 1024 places for the terminator.
TEST_F(DebugLog, LongMessagesAreCutAt1024Characters) {
  SetDebugLogMask(1u << 7);
  const std::string text(3000, 'x');
  DebugLogPrint(7, false, "f", 1, "g", "%s", text.c_str());
  ASSERT_EQ(capture.chunks.size(), 2u);
  EXPECT_EQ(capture.chunks[1].size(), 1023u);
}

TEST_F(DebugLog, DumpWritesRowsOfSixteenBytes) {
  // Sixteen letters, the byte 0x01 and Z make 18 bytes, so the dump needs a second row at offset
  // 0x10. There the 14 absent bytes are padded with three spaces each in the hex part and one each
  // in the text part, and 0x01 shows as a dot.
  const char data[] = "ABCDEFGHIJKLMNOP\x01Z";
  DebugLogDump(data, 18);
  ASSERT_EQ(capture.chunks.size(), 2u);
  EXPECT_EQ(capture.chunks[0],
            "00000000 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 ABCDEFGHIJKLMNOP\n");
  EXPECT_EQ(capture.chunks[1],
            "00000010 01 5A " + std::string(14 * 3, ' ') + ".Z" + std::string(14, ' ') + "\n");
}

}  // namespace
}  // namespace obgl
