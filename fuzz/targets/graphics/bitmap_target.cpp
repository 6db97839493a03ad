// Fuzz target: BMP files. The input is written to a scratch file and loaded; an accepted
// image has its pixels read and written back, is drawn into a pixel target in every way, and
// is copied, counted, halved, converted, cropped, resized and saved.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fixtures/owinsys/bmp_file_builder.h"
#include "fuzz/targets/fuzz_scratch.h"
#include "fuzz/targets/fuzz_target.h"
#include "lib/owinsys/image/dib_bitmap.h"

namespace hzfuzz {
namespace {

// Larger images are only loaded and read: resampling them would make one input slow.
constexpr int32_t kBitmapWorkPixels = 64 * 64;

void WorkOnBitmap(DibBitmap& image) {
  uint8_t pixel[4] = {};
  const int32_t w = image.Width();
  const int32_t h = image.Height();
  for (int32_t y = 0; y < h; y += std::max(1, h / 16)) {
    for (int32_t x = 0; x < w; x += std::max(1, w / 16)) {
      if (image.PixelAt(x, y, pixel)) image.SetPixelAt(x, y, pixel);
    }
  }
  image.PixelAt(w - 1, h - 1, pixel);
  image.CountIndex(1);
  // Drawing clips to the small target, so even a large image costs little here.
  PixelTarget screen(16, 12);
  image.Draw(screen, CRect{-3, -2, 20, 9});
  image.DrawAt(screen, 5, -1);
  image.DrawScaled(screen, CRect{1, 1, 300, 200});
  image.DrawAlphaGrey(screen, -2, 4);
  image.DrawAlphaMask(screen, CRect{0, 0, 16, 12});
  if (int64_t(w) * h > kBitmapWorkPixels) return;
  DibBitmap copy(image);
  copy.Halve();
  DibBitmap deeper(image);
  deeper.ConvertUp(32);
  deeper.ConvertTo24(24);
  DibBitmap cropped(image);
  cropped.Crop(CRect{0, 0, std::max(1, w / 2), std::max(1, h / 2)});
  DibBitmap canvas(image);
  canvas.ResizeCanvas(w + 3, h + 1);
  DibBitmap resized(image);
  resized.Resize(std::max(1, w * 3 / 2), std::max(1, h / 2 + 1));
  DibBitmap target;
  if (target.Create(8, 8, 32)) {
    image.CopyInto(target, 2, 3);
    image.AlphaInto(target, -1, 0);
  }
  image.SaveBmp(FuzzScratchFolder() + "/bitmap_saved.bmp");
}

fixtures::BmpContent FuzzBmp(int32_t width, int32_t height, uint16_t bits) {
  fixtures::BmpContent content;
  content.width = width;
  content.height = height;
  content.bits = bits;
  if (bits <= 8) {
    for (uint32_t i = 0; i < (1u << bits); ++i) content.palette.push_back(i * 0x010203u);
  }
  return content;
}

}  // namespace

bool RunBitmapInput(std::span<const uint8_t> input) {
  const std::string path = WriteFuzzScratchFile("bitmap_input.bmp", input);
  if (path.empty()) return false;
  DibBitmap image;
  if (!image.LoadBmp(path)) return false;
  WorkOnBitmap(image);
  return true;
}

std::vector<FuzzBytes> BitmapSeeds() {
  std::vector<FuzzBytes> seeds;
  for (uint16_t bits : {1, 4, 8, 16, 24, 32})
    seeds.push_back(fixtures::BuildBmpFile(FuzzBmp(7, 5, bits)));
  fixtures::BmpContent used = FuzzBmp(3, 3, 8);
  used.palette.resize(5);
  used.coloursUsed = 5;
  seeds.push_back(fixtures::BuildBmpFile(used));
  // A direct-colour image with a short colour table of its own.
  fixtures::BmpContent tabled = FuzzBmp(4, 3, 24);
  tabled.palette = {0x80FFFFFFu, 0x00000000u};
  tabled.coloursUsed = 2;
  seeds.push_back(fixtures::BuildBmpFile(tabled));
  return seeds;
}

}  // namespace hzfuzz
