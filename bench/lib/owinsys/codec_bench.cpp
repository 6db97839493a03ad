// The codec against zlib (levels 1 and 6) on a save-like buffer of structured records and
// on a mixture of archive entries, in the same run. Counters: MB/s through bytes_per_second
// and the packed size as a ratio of the input.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

#include "fixtures/owinsys/malloc_allocator.h"
#include "lib/owinsys/codec/lwc_codec.h"

namespace {

using Bytes = std::vector<uint8_t>;

// 8 MiB of fixed-size records like a save's: ids, counters, small flags, names, zeros.
const Bytes& SaveLike() {
  // Built on the first call and then shared by every benchmark that asks for it. The fixed seed
  // and the generator's standardized sequence give the same bytes in each run, so ratios can be
  // compared between runs.
  static const Bytes data = [] {
    Bytes b;
    b.reserve(8u << 20);
    std::mt19937 rng(1);
    static const char* names[] = {"Oda", "Takeda", "Uesugi", "Mori", "Shimazu", "Date"};
    uint32_t id = 0;
    while (b.size() < (8u << 20)) {
      // Layout: id at 0, eight 16-bit stats at 4 to 19, a flag at 20, the name from 24, gold at 56
      // to 59. The rest stays zero because the record is cleared on each pass, which also removes
      // the previous name.
      uint8_t record[96] = {};
      std::memcpy(record, &id, 4);
      uint16_t stats[8];
      for (auto& s : stats) s = uint16_t(rng() % 120);
      std::memcpy(record + 4, stats, sizeof stats);
      record[20] = uint8_t(rng() % 4);
      const char* n = names[rng() % 6];
      // Copies the name without its terminator, and the zeroed record supplies one. The longest
      // name has 7 characters, so it ends well before the gold at 56.
      std::memcpy(record + 24, n, std::strlen(n));
      uint32_t gold = rng() % 100000;
      std::memcpy(record + 56, &gold, 4);
      b.insert(b.end(), record, record + sizeof record);
      ++id;
    }
    // 96 does not divide 8 MiB: the loop stops after 87,382 records, or 8,388,672 bytes, and this
    // cuts the last 64, leaving a partial record at the end.
    b.resize(8u << 20);
    return b;
  }();
  return data;
}

// 30 MiB of mixed entries: text, records, noisy pictures and already-packed bytes.
const Bytes& Mixed() {
  static const Bytes data = [] {
    Bytes b;
    b.reserve(30u << 20);
    std::mt19937 rng(2);
    while (b.size() < (30u << 20)) {
      // Each entry has 4,096 to 204,095 bytes of a single kind, so the data changes character in
      // long runs and not from byte to byte.
      size_t n = 4096 + rng() % 200000;
      int kind = int(rng() % 4);
      for (size_t i = 0; i < n; ++i) {
        switch (kind) {
          case 0:
            // The text has 23 characters, counting the final space, so the index runs from 0 to 22
            // and never picks the terminator.
            b.push_back(uint8_t("castle town road river "[rng() % 23]));
            break;
          case 1:
            // In every 64 bytes the first 8 are random and the other 56 repeat the cycle 0 to 6,
            // like records with a changing head and a regular body.
            b.push_back(uint8_t(i % 64 < 8 ? rng() : i % 7));
            break;
          case 2:
            // A slow ramp with noise: the step rises by one every 32 bytes and starts over after
            // 256, and the noise is -4 to 4. At i = 100 the step is 3, which gives values from 127
            // to 135.
            b.push_back(uint8_t(128 + int(rng() % 9) - 4 + int(i % 256) / 32));
            break;
          default:
            b.push_back(uint8_t(rng()));
            break;
        }
      }
    }
    b.resize(30u << 20);
    return b;
  }();
  return data;
}

const Bytes& Input(int which) { return which == 0 ? SaveLike() : Mixed(); }

void LwcCompressBench(benchmark::State& state) {
  const Bytes& in = Input(int(state.range(0)));
  fixtures::MallocAllocator a;
  uint32_t packed = 0;
  for (auto _ : state) {
    // The codec gets its output block through the allocator, so each round's time includes
    // allocating and freeing it, whereas ZlibCompressBench writes into one buffer made before the
    // loop.
    void* out = nullptr;
    uint32_t size = 0;
    LwcResult r = LwcCompress(in.data(), uint32_t(in.size()), &out, &size, nullptr, 0, &a);
    // A failed compression counts as stored unpacked, which shows as a ratio of 1.
    packed = r == LwcResult::Ok ? size : uint32_t(in.size());
    LwcFree(out, &a);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
  state.counters["ratio"] = double(packed) / double(in.size());
}

void LwcDecompressBench(benchmark::State& state) {
  const Bytes& in = Input(int(state.range(0)));
  fixtures::MallocAllocator a;
  void* block = nullptr;
  uint32_t blockSize = 0;
  if (LwcCompress(in.data(), uint32_t(in.size()), &block, &blockSize, nullptr, 0, &a) !=
      LwcResult::Ok) {
    state.SkipWithError("input did not compress");
    return;
  }
  Bytes out(in.size());
  for (auto _ : state) {
    void* data = nullptr;
    uint32_t size = 0;
    LwcDecompressInto(block, blockSize, &data, &size, out.data(), uint32_t(out.size()));
    benchmark::DoNotOptimize(data);
  }
  // Throughput is measured on the unpacked size in both directions and for both codecs, so the
  // figures compare directly. Counting packed bytes would make the better compressor look slower.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
  state.counters["ratio"] = double(blockSize) / double(in.size());
  LwcFree(block, &a);
}

void ZlibCompressBench(benchmark::State& state) {
  const Bytes& in = Input(int(state.range(0)));
  int level = int(state.range(1));
  // compressBound gives zlib's worst case for this input, so compress2 cannot run out of room even
  // on the random entries.
  Bytes out(compressBound(uLong(in.size())));
  uLongf packed = 0;
  for (auto _ : state) {
    // The length is both input and output: zlib reads the capacity from it and writes back the
    // packed size. Without this reset, the second round would be offered only the first round's
    // packed size as its capacity.
    packed = uLongf(out.size());
    compress2(out.data(), &packed, in.data(), uLong(in.size()), level);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
  state.counters["ratio"] = double(packed) / double(in.size());
}

void ZlibDecompressBench(benchmark::State& state) {
  const Bytes& in = Input(int(state.range(0)));
  int level = int(state.range(1));
  Bytes packed(compressBound(uLong(in.size())));
  uLongf packedSize = uLongf(packed.size());
  compress2(packed.data(), &packedSize, in.data(), uLong(in.size()), level);
  Bytes out(in.size());
  for (auto _ : state) {
    // Reset each round for the same reason as in ZlibCompressBench: uncompress takes the capacity
    // from it and overwrites it with the unpacked length.
    uLongf size = uLongf(out.size());
    uncompress(out.data(), &size, packed.data(), packedSize);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
  state.counters["ratio"] = double(packedSize) / double(in.size());
}

// Argument 0: 0 = 8 MiB save-like, 1 = 30 MiB mixed. Argument 1: zlib level.
BENCHMARK(LwcCompressBench)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ZlibCompressBench)
    ->Args({0, 1})
    ->Args({0, 6})
    ->Args({1, 1})
    ->Args({1, 6})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(LwcDecompressBench)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ZlibDecompressBench)
    ->Args({0, 1})
    ->Args({0, 6})
    ->Args({1, 1})
    ->Args({1, 6})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
