// Fuzz target: BMP files as the tools read them (CDIB::Read). An accepted picture is copied
// into small pictures of every depth pair, drawn into a small surface, hit-tested as a sprite
// and, when small, written back.
#include <cstdint>
#include <string>

#include "apps/tool_common/dib.h"
#include "fixtures/owinsys/bmp_file_builder.h"
#include "fuzz/targets/fuzz_scratch.h"
#include "fuzz/targets/fuzz_target.h"

namespace hzfuzz {
namespace {

constexpr int64_t kToolPictureWorkPixels = 64 * 64;
// The loader takes pictures of up to 64 M pixels (256 MiB at 32 bits); within the fuzzer's
// memory limits (with the sanitizer's quarantine) only files whose rows take at most 4 MiB are
// loaded.
constexpr int64_t kToolPictureLoadBytes = int64_t(4) << 20;

int64_t ClaimedRowBytes(std::span<const uint8_t> input) {
  if (input.size() < 30) return 0;
  auto le32 = [&](size_t at) {
    return int32_t(uint32_t(input[at]) | uint32_t(input[at + 1]) << 8 |
                   uint32_t(input[at + 2]) << 16 | uint32_t(input[at + 3]) << 24);
  };
  const int64_t width = le32(18), height = le32(22);
  const int64_t bits = input[28] | input[29] << 8;
  return (width < 0 ? -width : width) * (height < 0 ? -height : height) * bits / 8;
}

void WorkOnToolPicture(const h07tool::CDIB& picture) {
  for (int32_t bits : {4, 8, 16, 24, 32}) {
    h07tool::CDIB small;
    if (!small.Create(9, 7, h07tool::RowOrder::TopDown, nullptr, bits)) continue;
    picture.CopyBits(small, -2, 1, 40, 40, 3, -1, -1);
    picture.CopyBits(small, 0, 0, 9, 7, picture.GetWidth() - 4, picture.GetHeight() - 3, 0);
  }
  h07tool::Surface screen(16, 12);
  picture.Draw(screen, -3, -2);
  picture.DrawStretched(screen, h07tool::Rect{1, 1, 15, 11}, h07tool::Rect{0, 0, 5, 3});
  if (int64_t(picture.GetWidth()) * picture.GetHeight() > kToolPictureWorkPixels) return;
  h07tool::CPhasedSprite sprite;
  if (sprite.Copy(picture)) {
    sprite.SetGrid(2, 3);
    sprite.SetCell(-1);
    sprite.HitTest(1, 1);
    h07tool::CDIB cell;
    cell.Copy(sprite);
  }
  std::vector<uint8_t> written;
  picture.WriteHeader(written);
  picture.WriteBits(written);
}

}  // namespace

bool RunToolPictureInput(std::span<const uint8_t> input) {
  if (ClaimedRowBytes(input) > kToolPictureLoadBytes) return false;
  const std::string path = WriteFuzzScratchFile("tool_picture.bmp", input);
  if (path.empty()) return false;
  h07tool::CDIB picture;
  if (!picture.LoadFile(path)) return false;
  WorkOnToolPicture(picture);
  return true;
}

std::vector<FuzzBytes> ToolPictureSeeds() {
  std::vector<FuzzBytes> seeds;
  for (uint16_t bits : {1, 4, 8, 16, 24, 32}) {
    fixtures::BmpContent content;
    content.width = 7;
    content.height = bits == 24 ? -5 : 5;
    content.bits = bits;
    if (bits <= 8)
      for (uint32_t i = 0; i < (1u << bits); ++i) content.palette.push_back(i * 0x030201u);
    seeds.push_back(fixtures::BuildBmpFile(content));
  }
  fixtures::BmpContent fields;
  fields.bits = 16;
  fields.compression = fixtures::kBmpBitFields;
  fields.bitFields = fixtures::kBmpMasks565;
  seeds.push_back(fixtures::BuildBmpFile(fields));
  fixtures::BmpContent mono;
  mono.width = 33;
  mono.bits = 1;
  mono.palette = {0, 0xFFFFFF};
  mono.pixelBytes = 9;
  seeds.push_back(fixtures::BuildBmpFile(mono));
  // Run-length rows: the loader reads their bytes as they stand.
  fixtures::BmpContent runs;
  runs.width = 12;
  runs.height = 3;
  runs.bits = 8;
  runs.compression = fixtures::kBmpRle8;
  runs.palette.assign(256, 0x404040u);
  runs.pixels =
      fixtures::EncodeBmpRle8(12, 3, [](int32_t x, int32_t y) { return uint8_t(x / 4 + y); });
  seeds.push_back(fixtures::BuildBmpFile(runs));
  return seeds;
}

}  // namespace hzfuzz
