// Fuzz target: photo files as the interface reads them, the JPEG path above all (a 24-bit BMP
// is the bitmap target's). The input is the file; an accepted photo's rows are walked, their
// first and last pixel read (a photo may hold 192 MiB of pixels: reading every byte of it in
// the instrumented build takes longer than an input may).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/targets/fuzz_scratch.h"
#include "fuzz/targets/fuzz_target.h"
#include "lib/owinsys/image/photo_file.h"
#include "platform/gfx9/image_writer.h"

namespace hzfuzz {
namespace {

gfx9::RgbImage PhotoFuzzPicture(uint32_t width, uint32_t height) {
  gfx9::RgbImage picture;
  picture.width = width;
  picture.height = height;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x)
      picture.rgb.insert(picture.rgb.end(), {uint8_t(x * 9), uint8_t(y * 5), uint8_t(x ^ y)});
  }
  return picture;
}

}  // namespace

bool RunPhotoFileInput(std::span<const uint8_t> input) {
  const std::string path = WriteFuzzScratchFile("photo/photo.jpg", input);
  if (path.empty()) return false;
  PhotoPixels pixels;
  if (LoadPhotoFile(path, pixels) != PhotoError::kNone) return false;
  const std::size_t row = std::size_t(pixels.width) * 3;
  if (pixels.bgr.size() != row * std::size_t(pixels.height)) std::abort();
  uint32_t sum = 0;
  for (std::size_t at = 0; at < pixels.bgr.size(); at += row)
    sum += pixels.bgr[at] + pixels.bgr[at + row - 1];
  return sum != 0xFFFFFFFFu;
}

std::vector<FuzzBytes> PhotoFileSeeds() {
  return {gfx9::EncodeJpeg(PhotoFuzzPicture(40, 30), 90),
          gfx9::EncodeJpeg(PhotoFuzzPicture(17, 9), 50), gfx9::EncodeBmp(PhotoFuzzPicture(5, 3))};
}

}  // namespace hzfuzz
