// The bounded reader of Windows cursor files.
#include "lib/owinsys/app/cursor_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "fixtures/gfx/cursor_file_builder.h"

namespace {

// All four bytes are nonzero and different, so a picture left at zero or read with its channels
// swapped cannot match it.
constexpr uint32_t kCursorTestColour = 0xFF2080C0u;

TEST(CursorFile, ReadsThePictureTheMaskAndTheHotSpot) {
  // Width differs from height and hotX from hotY, so a reader that swaps either pair fails here.
  const std::vector<uint8_t> file = fixtures::BuildCursorFile(24, 16, 3, 7, kCursorTestColour);
  CursorImage image;
  ASSERT_TRUE(ReadCursorFile(file, &image));
  EXPECT_EQ(image.hotX, 3u);
  EXPECT_EQ(image.hotY, 7u);
  ASSERT_EQ(image.colour.width, 24);
  ASSERT_EQ(image.colour.height, 16);
  EXPECT_EQ(image.mask.width, 24);
  // Inside the border the picture shows; on it the mask clears it.
  EXPECT_EQ(image.colour.pixels[size_t(2 * 24 + 5)], kCursorTestColour);
  // Index 2 * 24 + 5 = 53 is row 2, column 5, inside the border: a zero mask pixel lets the
  // picture show, all ones clears it.
  EXPECT_EQ(image.mask.pixels[size_t(2 * 24 + 5)], 0u);
  EXPECT_EQ(image.mask.pixels[0], 0xFFFFFFFFu);
  // 15 * 24 + 23 = 383 is the last of the 384 pixels, so the mask is checked to its far corner.
  EXPECT_EQ(image.mask.pixels[size_t(15 * 24 + 23)], 0xFFFFFFFFu);
  // What the window cursor is made of.
  int32_t width = 0, height = 0;
  ASSERT_TRUE(CursorPictureSize(image, &width, &height));
  EXPECT_EQ(height, 16);
}

TEST(CursorFile, DamagedFilesAreRefusedWithoutReadingPastTheirEnd) {
  const std::vector<uint8_t> good = fixtures::BuildCursorFile(32, 32, 1, 1, kCursorTestColour);
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  // The directory takes 6 bytes and its one entry 16, so the bitmap header starts at byte 22. Its
  // height field counts picture and mask rows together: 64 stands for 32 rows, 63 cannot be
  // halved, and 66 asks for a 33rd row that the data lacks. The hot spot's 40 lies outside a width
  // of 32.
  const Case cases[] = {
      {"empty", [](std::vector<uint8_t>& f) { f.clear(); }},
      {"cut in the directory", [](std::vector<uint8_t>& f) { f.resize(10); }},
      {"cut in the bitmap", [](std::vector<uint8_t>& f) { f.resize(f.size() - 1); }},
      {"an icon, not a cursor", [](std::vector<uint8_t>& f) { f[2] = 1; }},
      {"no images", [](std::vector<uint8_t>& f) { f[4] = 0; }},
      {"image past the end", [](std::vector<uint8_t>& f) { f[18] = 0xF0; }},
      {"8 bits a pixel", [](std::vector<uint8_t>& f) { f[22 + 14] = 8; }},
      {"compressed", [](std::vector<uint8_t>& f) { f[22 + 16] = 3; }},
      {"odd bitmap height", [](std::vector<uint8_t>& f) { f[22 + 8] = 63; }},
      {"taller than its data", [](std::vector<uint8_t>& f) { f[22 + 8] = 66; }},
      {"hot spot outside", [](std::vector<uint8_t>& f) { f[10] = 40; }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = good;
    // Shrinking a vector keeps its capacity, so an overrun of this one could go unnoticed.
    c.damage(file);
    // An exact-size copy, so that AddressSanitizer sees any read past the end.
    std::vector<uint8_t> exact(file.begin(), file.end());
    exact.shrink_to_fit();
    CursorImage image;
    // The marker value shows that a refused file leaves the caller's image as it was.
    image.hotX = 99;
    EXPECT_FALSE(ReadCursorFile(exact, &image)) << c.what;
    EXPECT_EQ(image.hotX, 99u) << c.what;
  }
}

}  // namespace
