// The scratch text ring and the bounded formatting into it.
#include "lib/owinsys/text/text_buffer_ring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <thread>
#include <vector>

namespace {

TEST(TextBufferRing, TheTwentyFirstBufferIsTheFirstAgainCleared) {
  TextBufferRing& ring = TextBufferRing::Instance();
  char* first = ring.GetNext();
  std::strcpy(first, "kept");
  for (int i = 0; i < 19; ++i) EXPECT_NE(ring.GetNext(), first);
  EXPECT_STREQ(first, "kept");  // valid for 20 further takes... until the 20th
  char* again = ring.GetNext();
  EXPECT_EQ(again, first);
  EXPECT_EQ(again[0], '\0');
  wchar_t* w = ring.GetNextW();
  for (int i = 0; i < 19; ++i) ring.GetNextW();
  EXPECT_EQ(ring.GetNextW(), w);
}

TEST(TextBufferRing, ThreadsNeverShareABufferWithinTwentyTakes) {
  // The ring hands its buffers out strictly in turn under its lock: over 800,000 takes
  // from 8 threads each of the 20 buffers is handed out exactly 40,000 times. A lost
  // index step would hand one buffer to two callers in one turn and unbalance the count.
  constexpr int kThreads = 8;
  constexpr int kTakes = 100000;
  std::vector<std::vector<char*>> taken(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &taken] {
      TextBufferRing& ring = TextBufferRing::Instance();
      taken[size_t(t)].reserve(kTakes);
      for (int i = 0; i < kTakes; ++i) taken[size_t(t)].push_back(ring.GetNext());
    });
  }
  for (auto& th : threads) th.join();
  std::map<char*, int> counts;
  for (auto& list : taken)
    for (char* p : list) ++counts[p];
  ASSERT_EQ(counts.size(), 20u);
  for (auto& [p, n] : counts) EXPECT_EQ(n, kThreads * kTakes / 20);
}

TEST(TextBufferRing, FormattingIsBoundedToTheBuffer) {
  std::string big(5000, 'x');
  char* b = ScratchPrintf("%s", big.c_str());
  EXPECT_EQ(std::strlen(b), TextBufferRing::kChars - 1);
  char small[8];
  EXPECT_EQ(StrPrintfN(small, sizeof small, "%d-%d", 1234, 5678), 9);
  EXPECT_STREQ(small, "1234-56");
  char* s = TextBufferRing::Instance().GetNext();
  StrPrintf(s, "%s(%s)", "a", "b");
  EXPECT_STREQ(s, "a(b)");
}

}  // namespace
