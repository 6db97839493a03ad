// Fuzz target: the codec. The input is decompressed as a block into a new buffer and into a
// fixed destination; then it is compressed as plain data and must come back unchanged.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fixtures/owinsys/link_archive_builder.h"
#include "fixtures/owinsys/malloc_allocator.h"
#include "fuzz/targets/fuzz_target.h"
#include "lib/owinsys/codec/lwc_codec.h"

namespace hzfuzz {
namespace {

constexpr uint32_t kCodecDestinationSize = 64 * 1024;

}  // namespace

bool RunCodecInput(std::span<const uint8_t> input) {
  fixtures::MallocAllocator allocator;
  const auto length = static_cast<uint32_t>(input.size());
  void* out = nullptr;
  uint32_t outSize = 0;
  const LwcResult unpacked =
      LwcDecompress(input.data(), length, &out, &outSize, nullptr, 0, &allocator);
  if (unpacked == LwcResult::Ok) LwcFree(out, &allocator);
  static std::vector<uint8_t> destination(kCodecDestinationSize);
  LwcDecompressInto(input.data(), length, &out, &outSize, destination.data(),
                    kCodecDestinationSize);

  // Whatever the bytes are, compressing them and expanding the block gives them back.
  if (!input.empty()) {
    void* block = nullptr;
    uint32_t blockSize = 0;
    if (LwcCompress(input.data(), length, &block, &blockSize, nullptr, 0, &allocator) ==
        LwcResult::Ok) {
      void* back = nullptr;
      uint32_t backSize = 0;
      const LwcResult r = LwcDecompress(block, blockSize, &back, &backSize, nullptr, 0, &allocator);
      if (r != LwcResult::Ok || backSize != length || std::memcmp(back, input.data(), length) != 0)
        std::abort();
      LwcFree(back, &allocator);
      LwcFree(block, &allocator);
    }
  }
  return unpacked == LwcResult::Ok;
}

std::vector<FuzzBytes> CodecSeeds() {
  std::vector<FuzzBytes> seeds;
  for (uint32_t id : {3u, 10u, 24u, 101u}) {
    FuzzBytes block = fixtures::CompressToCodecBlock(fixtures::SampleResource(id).source);
    if (!block.empty()) seeds.push_back(std::move(block));
  }
  seeds.push_back(fixtures::CompressToCodecBlock(FuzzBytes(3000, 0)));
  return seeds;
}

}  // namespace hzfuzz
