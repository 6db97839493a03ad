// The toned colour packer: the whole tone curve and the packed channel order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "lib/owinsys/app/pixel_format.h"

namespace {

TEST(PackedTone, TheCurveDarkensTheLowerHalfByGammaTwoPointTwoAndKeepsTheUpper) {
  for (int i = 0; i < 256; ++i) {
    const int want = i >= 128 ? i : int(std::lround(128.0 * std::pow(i / 128.0, 2.2)));
    EXPECT_EQ(ToneOf(uint8_t(i)), want) << i;
  }
}

TEST(PackedTone, ChannelsPackAlphaBlueGreenRedFromTheTop) {
  // Red 64 tones to 28; 200 and 128 lie in the unchanged half.
  EXPECT_EQ(PackArgbToned(64, 200, 128, 255), 0xFF80C81Cu);
  EXPECT_EQ(PackArgbToned(0, 0, 0, 0), 0u);
  EXPECT_EQ(PackArgbToned(255, 255, 255, 17), 0x11FFFFFFu);
}

}  // namespace
