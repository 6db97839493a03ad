// The codec's entry points: block layout, round trips, results for data that does not
// shrink, memory failures, file variants, progress messages and mutated blocks.
#include "lib/owinsys/codec/lwc_codec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "fixtures/owinsys/malloc_allocator.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Text lines and small binary records, the mixture the save data and archives hold.
Bytes MixedData(size_t n, uint32_t seed) {
  // The standard fixes this generator's output, so a seed gives the same data on every platform.
  std::mt19937 rng(seed);
  static const char* words[] = {"castle ", "officer ", "province ", "clan ",  "gold ",
                                "rice ",   "army ",    "\r\n",      "month ", "battle "};
  Bytes b;
  b.reserve(n);
  while (b.size() < n) {
    // About one turn in three adds a record of 24 bytes: 8 random ones, then the fixed run 56, 63
    // up to 161. The random part resists compression and the rest repeats.
    if (rng() % 3 == 0) {
      for (int i = 0; i < 24 && b.size() < n; ++i)
        b.push_back(uint8_t(i < 8 ? rng() % 256 : i * 7));
    } else {
      // The size is checked at each byte, so a word may be cut and the result has exactly n bytes.
      for (const char* w = words[rng() % 10]; *w && b.size() < n; ++w) b.push_back(uint8_t(*w));
    }
  }
  return b;
}

// Data with no pattern to exploit, for the cases where a block must not get smaller.
Bytes RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& c : b) c = uint8_t(rng());
  return b;
}

// The block is empty unless the result is Ok.
struct Packed {
  LwcResult result;
  Bytes block;
};

// Copies the block and frees the codec's buffer at once, so live blocks counted later are ones the
// codec itself left behind.
Packed Compress(const Bytes& data, fixtures::MallocAllocator& a) {
  void* out = nullptr;
  uint32_t size = 0;
  LwcResult r = LwcCompress(data.data(), uint32_t(data.size()), &out, &size, nullptr, 0, &a);
  Packed p{r, {}};
  if (r == LwcResult::Ok) {
    auto* b = static_cast<uint8_t*>(out);
    p.block.assign(b, b + size);
    LwcFree(out, &a);
  }
  return p;
}

// On failure `out` keeps its former content, so callers look at the result first.
LwcResult Decompress(const Bytes& block, Bytes& out, fixtures::MallocAllocator& a) {
  void* data = nullptr;
  uint32_t size = 0;
  LwcResult r = LwcDecompress(block.data(), uint32_t(block.size()), &data, &size, nullptr, 0, &a);
  if (r == LwcResult::Ok) {
    auto* b = static_cast<uint8_t*>(data);
    out.assign(b, b + size);
    LwcFree(data, &a);
  }
  return r;
}

TEST(LwcCodec, BlockStartsWithMagicAndHoldsHeaderPlusStream) {
  fixtures::MallocAllocator a;
  Bytes data = MixedData(50000, 1);
  Packed p = Compress(data, a);
  ASSERT_EQ(p.result, LwcResult::Ok);
  // 268 is the header's length; the fields read below lie inside it.
  ASSERT_GE(p.block.size(), 268u);
  EXPECT_EQ(p.block[0], 0x4C);
  EXPECT_EQ(p.block[1], 0x57);
  EXPECT_EQ(p.block[2], 0x43);
  EXPECT_EQ(p.block[3], 0x1A);
  uint32_t unpacked = lwc::ReadLe32(p.block.data() + 4);
  uint32_t packed = lwc::ReadLe32(p.block.data() + 8);
  EXPECT_EQ(unpacked, data.size());
  // The second size counts the stream alone, so header and stream together make up the whole block
  // with nothing after it.
  EXPECT_EQ(p.block.size(), 268u + packed);
  EXPECT_EQ(a.LastTag(), 43u);
  EXPECT_EQ(a.LiveBlocks(), 0u);
}

TEST(LwcCodec, RoundTripsExactly) {
  fixtures::MallocAllocator a;
  struct Case {
    const char* name;
    Bytes data;
  };
  Bytes mixed = MixedData(1 << 20, 2);
  Bytes withBinary = mixed;
  Bytes rnd = RandomBytes(200000, 3);
  // Bytes 300,000 to 499,999 become random, so the codec meets a stretch it cannot shrink inside
  // data that shrinks overall.
  std::copy(rnd.begin(), rnd.end(), withBinary.begin() + 300000);
  // Three sizes lie just below, at and above 7,680, and others cover long runs, where an error of
  // one at a boundary would show.
  const Case cases[] = {
      {"1 MiB of text and records", mixed},
      {"1 MiB with a random stretch", withBinary},
      {"7,679 bytes", MixedData(7679, 4)},
      {"7,680 bytes", MixedData(7680, 5)},
      {"7,681 bytes", MixedData(7681, 6)},
      {"16,385 bytes", MixedData(16385, 7)},
      {"8,192 identical bytes", Bytes(8192, 0x41)},
      {"three bytes then a long run",
       [] {
         // Three distinct bytes come first, so the run of zeros does not begin at the start of the
         // data.
         Bytes b(40000, 0);
         b[0] = 1;
         b[1] = 2;
         b[2] = 3;
         return b;
       }()},
  };
  for (const Case& c : cases) {
    Packed p = Compress(c.data, a);
    // The inputs all shrink; otherwise the result would be NotSmaller and there would be no block
    // to unpack.
    ASSERT_EQ(p.result, LwcResult::Ok) << c.name;
    Bytes out;
    ASSERT_EQ(Decompress(p.block, out, a), LwcResult::Ok) << c.name;
    EXPECT_EQ(out, c.data) << c.name;
  }
  EXPECT_EQ(a.LiveBlocks(), 0u);
}

TEST(LwcCodec, DataThatDoesNotShrinkIsStoredPlain) {
  fixtures::MallocAllocator a;
  // A single byte cannot shrink, since the header alone takes 268. The random inputs fail for lack
  // of patterns, at a length below and one well above the usual gain from any header saving.
  for (const Bytes& data : {Bytes{0x55}, RandomBytes(10000, 9), RandomBytes(300, 10)}) {
    void* out = reinterpret_cast<void*>(1);
    uint32_t size = 77;
    EXPECT_EQ(LwcCompress(data.data(), uint32_t(data.size()), &out, &size, nullptr, 0, &a),
              LwcResult::NotSmaller);
    // No block is handed out and the outputs stay untouched, so a caller goes by the result and
    // keeps its own plain data.
    EXPECT_EQ(out, reinterpret_cast<void*>(1));
    EXPECT_EQ(size, 77u);
  }
  EXPECT_EQ(a.LiveBlocks(), 0u);
}

TEST(LwcCodec, ArgumentErrorsComeBeforeAnyAllocation) {
  fixtures::MallocAllocator a;
  uint8_t byte = 1;
  void* out = nullptr;
  uint32_t size = 0;
  // Each call has one argument wrong and the rest usable, so a result can be put down to that
  // argument.
  EXPECT_EQ(LwcCompress(nullptr, 1, &out, &size, nullptr, 0, &a), LwcResult::BadArgument);
  EXPECT_EQ(LwcCompress(&byte, 0, &out, &size, nullptr, 0, &a), LwcResult::BadArgument);
  EXPECT_EQ(LwcCompress(&byte, 1, nullptr, &size, nullptr, 0, &a), LwcResult::BadArgument);
  EXPECT_EQ(LwcCompress(&byte, 1, &out, nullptr, nullptr, 0, &a), LwcResult::BadArgument);
  // A length of 300 exceeds the header's 268, so the null pointer is the only thing wrong.
  EXPECT_EQ(LwcDecompress(nullptr, 300, &out, &size, nullptr, 0, &a), LwcResult::BadArgument);
  EXPECT_EQ(LwcDecompress(&byte, 0, &out, &size, nullptr, 0, &a), LwcResult::BadArgument);
  EXPECT_EQ(a.Allocations(), 0);
}

TEST(LwcCodec, DecompressChecksMagicLengthAndCapacity) {
  fixtures::MallocAllocator a;
  Bytes data = MixedData(20000, 11);
  Packed p = Compress(data, a);
  ASSERT_EQ(p.result, LwcResult::Ok);
  Bytes out;
  Bytes bad = p.block;
  bad[0] = 0x4D;
  EXPECT_EQ(Decompress(bad, out, a), LwcResult::BadMagic);
  Bytes longer = p.block;
  // The stream length in the header no longer fits the block's length; a trailing byte is refused,
  // not ignored.
  longer.push_back(0);
  EXPECT_EQ(Decompress(longer, out, a), LwcResult::BadArgument);

  Bytes dest(data.size());
  void* outData = nullptr;
  uint32_t outSize = 0;
  // This variant writes to the caller's memory and takes no allocator, so NoMemory here means that
  // the destination is one byte too small.
  EXPECT_EQ(LwcDecompressInto(p.block.data(), uint32_t(p.block.size()), &outData, &outSize,
                              dest.data(), uint32_t(data.size() - 1)),
            LwcResult::NoMemory);
  ASSERT_EQ(LwcDecompressInto(p.block.data(), uint32_t(p.block.size()), &outData, &outSize,
                              dest.data(), uint32_t(dest.size())),
            LwcResult::Ok);
  // The output pointer is the destination itself, so there is nothing to free.
  EXPECT_EQ(outData, dest.data());
  EXPECT_EQ(outSize, data.size());
  EXPECT_EQ(dest, data);
}

TEST(LwcCodec, HeaderClaimingGigabytesIsRefusedBeforeAnyAllocation) {
  fixtures::MallocAllocator a;
  Packed p = Compress(MixedData(4000, 5), a);
  ASSERT_EQ(p.result, LwcResult::Ok);
  // Counted after compressing, which allocates too; the difference is then the decompressor's
  // alone.
  const int before = a.Allocations();
  Bytes claim = p.block;
  // Replaces the unpacked size and leaves the stream as it is. Such a size is far more than a
  // stream this short can expand to, so it can be refused from the header without trying to
  // allocate it.
  for (int i = 0; i < 4; ++i) claim[4 + size_t(i)] = 0xFF;  // 4 GiB - 1 unpacked
  Bytes out;
  EXPECT_EQ(Decompress(claim, out, a), LwcResult::BadArgument);
  EXPECT_EQ(a.Allocations(), before);
  EXPECT_EQ(a.LiveBlocks(), 0u);
}

TEST(LwcCodec, TheMostCompressibleDataStaysWithinTheExpansionBound) {
  fixtures::MallocAllocator a;
  const Bytes zeros(1 << 20, 0);
  Packed p = Compress(zeros, a);
  ASSERT_EQ(p.result, LwcResult::Ok);
  // The block less its header is the stream. The bound has to hold for the best case a compressor
  // can reach, or the decompressor's size check would refuse valid blocks.
  EXPECT_LE(zeros.size(), (p.block.size() - lwc::kHeaderSize) * lwc::kMaxExpansion);
  Bytes out;
  ASSERT_EQ(Decompress(p.block, out, a), LwcResult::Ok);
  EXPECT_EQ(out, zeros);
}

TEST(LwcCodec, AllocationFailuresReturnNoMemoryAndFreeEverything) {
  Bytes data = MixedData(30000, 12);
  // Seven tables, the stream buffer and the block: a failure at each of the nine.
  for (int n = 0; n < 9; ++n) {
    // A fresh allocator for each pass restarts the count: with n = 0 the first allocation fails,
    // with n = 8 eight succeed and the ninth, the block, fails.
    fixtures::MallocAllocator a;
    a.FailAfter(n);
    void* out = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(LwcCompress(data.data(), uint32_t(data.size()), &out, &size, nullptr, 0, &a),
              LwcResult::NoMemory)
        << n;
    // What was allocated before the failure has to be given back, up to eight buffers in the last
    // pass.
    EXPECT_EQ(a.LiveBlocks(), 0u) << n;
  }
  // The block is made with an allocator that works, so the failure below belongs to decompression.
  fixtures::MallocAllocator ok;
  Packed p = Compress(data, ok);
  fixtures::MallocAllocator failing;
  failing.FailAfter(0);
  Bytes out;
  EXPECT_EQ(Decompress(p.block, out, failing), LwcResult::NoMemory);
}

// Global because the sender is a plain function without a context argument. Tests clear it before
// they count.
std::vector<uint32_t> g_messages;
void RecordMessage(LwcWindow, uint32_t message) { g_messages.push_back(message); }

TEST(LwcCodec, ProgressMessagesFollowRefillsAndSuccess) {
  // The sender is shared by the whole process, so the previous one is kept and put back at the
  // end.
  LwcMessageSender previous = SetLwcMessageSender(&RecordMessage);
  fixtures::MallocAllocator a;
  g_messages.clear();
  Bytes data = MixedData(7680 + 8192 + 10, 13);  // two refills
  int window = 0;
  void* out = nullptr;
  uint32_t size = 0;
  ASSERT_EQ(LwcCompress(data.data(), uint32_t(data.size()), &out, &size, &window, 0x8001, &a),
            LwcResult::Ok);
  // Two messages for the two refills and one for success.
  EXPECT_EQ(g_messages, (std::vector<uint32_t>{0x8001, 0x8001, 0x8001}));
  g_messages.clear();
  Bytes round;
  Bytes block(static_cast<uint8_t*>(out), static_cast<uint8_t*>(out) + size);
  void* dec = nullptr;
  uint32_t decSize = 0;
  // Decompression gets the same window and message and still sends nothing.
  ASSERT_EQ(LwcDecompress(block.data(), size, &dec, &decSize, &window, 0x8001, &a), LwcResult::Ok);
  EXPECT_TRUE(g_messages.empty());
  LwcFree(out, &a);
  LwcFree(dec, &a);
  SetLwcMessageSender(previous);
}

TEST(LwcCodec, FileVariantsRoundTripAndDeleteTheDestinationOnFailure) {
  fixtures::MallocAllocator a;
  namespace fs = std::filesystem;
  // The seed and a stack address make a clash with another run's folder unlikely.
  fs::path dir = fs::temp_directory_path() /
                 ("lwc_files_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "_" + std::to_string(reinterpret_cast<uintptr_t>(&a)));
  fs::create_directories(dir);
  Bytes data = MixedData(40000, 14);
  std::string plain = (dir / "plain.bin").string();
  std::string packed = (dir / "packed.lwc").string();
  std::string back = (dir / "back.bin").string();
  // The stream is a temporary, closed at the end of the statement, so the data is on disk before
  // the compressor opens the file.
  std::ofstream(plain, std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  ASSERT_EQ(LwcCompressFile(plain.c_str(), packed.c_str(), nullptr, 0, &a), LwcResult::Ok);
  ASSERT_EQ(LwcDecompressFile(packed.c_str(), back.c_str(), nullptr, 0, &a), LwcResult::Ok);
  std::ifstream in(back, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  Bytes got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, data);

  void* mem = nullptr;
  uint32_t memSize = 0;
  // The result is the codec's allocation, and the caller frees it with the same allocator.
  ASSERT_EQ(LwcDecompressFileToMemory(packed.c_str(), &mem, &memSize, nullptr, 0, &a),
            LwcResult::Ok);
  EXPECT_EQ(Bytes(static_cast<uint8_t*>(mem), static_cast<uint8_t*>(mem) + memSize), data);
  LwcFree(mem, &a);

  // A plain file is not a block: the destination is deleted.
  EXPECT_EQ(LwcDecompressFile(plain.c_str(), back.c_str(), nullptr, 0, &a), LwcResult::BadMagic);
  // The file existed from the round trip above, so a failure removes an older result as well and
  // leaves none that could be taken for new.
  EXPECT_FALSE(fs::exists(back));
  std::string missing = (dir / "missing.bin").string();
  EXPECT_EQ(LwcCompressFile(missing.c_str(), packed.c_str(), nullptr, 0, &a), LwcResult::ReadError);
  // Deleted although it was the source that could not be read; the packed file from above is lost
  // here and written again below.
  EXPECT_FALSE(fs::exists(packed));
  std::string nowhere = (dir / "no" / "such" / "dir.lwc").string();
  // Missing parent folders are not created.
  EXPECT_EQ(LwcCompressToFile(data.data(), uint32_t(data.size()), nowhere.c_str(), nullptr, 0, &a),
            LwcResult::WriteError);
  ASSERT_EQ(LwcCompressToFile(data.data(), uint32_t(data.size()), packed.c_str(), nullptr, 0, &a),
            LwcResult::Ok);
  EXPECT_TRUE(fs::exists(packed));
  EXPECT_EQ(a.LiveBlocks(), 0u);
  fs::remove_all(dir);
}

// Mutated blocks: flipped bits, changed bytes, changed sizes and cut streams. Every block
// must decode without touching memory outside its buffers (AddressSanitizer watches) and
// a success must always come with the header's unpacked size.
TEST(LwcCodec, MutatedBlocksNeverReadOrWriteOutOfBounds) {
  fixtures::MallocAllocator a;
  Bytes data = MixedData(6000, 15);
  Packed p = Compress(data, a);
  ASSERT_EQ(p.result, LwcResult::Ok);
  // A fixed seed makes a failing pass repeatable.
  std::mt19937 rng(16);
  for (int i = 0; i < 10000; ++i) {
    Bytes m = p.block;
    int kind = int(rng() % 4);
    if (kind == 0) {
      // The limit is drawn again at each check. The first check always passes, so there are one to
      // four flips, and fewer are likelier than with a single draw.
      for (int f = 0; f < 1 + int(rng() % 4); ++f) {
        // Positions start at 268, behind the header, so the magic and sizes stay valid and the
        // damage reaches the stream decoder.
        size_t at = 268 + rng() % (m.size() - 268);
        m[at] ^= uint8_t(1u << (rng() % 8));
      }
    } else if (kind == 1) {
      m[268 + rng() % (m.size() - 268)] = uint8_t(rng());
    } else if (kind == 2) {
      // The real size is 6000, so claims from 0 to 19,999 are both too small and too large for the
      // stream.
      lwc::WriteLe32(m.data() + 4, uint32_t(rng() % 20000));
    } else {
      // Removes from one byte up to the whole stream, but no part of the header.
      size_t cut = 1 + rng() % (m.size() - 268);
      m.resize(m.size() - cut);
      // Makes the header agree with the shortened block again; otherwise the length check would
      // refuse it before any decoding.
      lwc::WriteLe32(m.data() + 8, uint32_t(m.size() - 268));
    }
    // The decoded size is checked by the allocator double: it holds exactly the
    // header's unpacked size.
    Bytes out;
    LwcResult r = Decompress(m, out, a);
    if (r == LwcResult::Ok) {
      EXPECT_EQ(out.size(), lwc::ReadLe32(m.data() + 4));
    } else {
      // NoMemory is not accepted either: this allocator has no failure set, so it would mean that
      // a damaged size was used for an allocation.
      EXPECT_TRUE(r == LwcResult::BadArgument || r == LwcResult::BadMagic) << int(r);
    }
    // Exactly as large as the header claims, so a write one byte too far leaves the heap block and
    // is noticed.
    std::vector<uint8_t> dest(lwc::ReadLe32(m.data() + 4));
    void* outData = nullptr;
    uint32_t outSize = 0;
    if (LwcDecompressInto(m.data(), uint32_t(m.size()), &outData, &outSize, dest.data(),
                          uint32_t(dest.size())) == LwcResult::Ok) {
      EXPECT_EQ(outSize, dest.size());
    }
  }
  // The failed passes count too: a refused block must give back whatever was allocated for it.
  EXPECT_EQ(a.LiveBlocks(), 0u);
}

}  // namespace
