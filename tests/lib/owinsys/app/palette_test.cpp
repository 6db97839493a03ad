// The palette's conversion by the presence of the device and the stage, and its own values.
#include "lib/owinsys/app/palette.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "lib/owinsys/app/pixel_format.h"

namespace {

bool g_paletteTestDevice = false;
bool g_paletteTestStage = false;

// Installs scripted device and stage tests, and puts the defaults back.
class PaletteConversion : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPaletteDeviceTest([] { return g_paletteTestDevice; });
    SetStageTest([] { return g_paletteTestStage; });
  }
  void TearDown() override {
    SetPaletteDeviceTest(nullptr);
    SetStageTest(nullptr);
  }
  static void Have(bool device, bool stage) {
    g_paletteTestDevice = device;
    g_paletteTestStage = stage;
  }
};

uint32_t TonedArgb(uint32_t argb) {
  return PackArgbToned(uint8_t(argb), uint8_t(argb >> 8), uint8_t(argb >> 16), uint8_t(argb >> 24));
}

TEST_F(PaletteConversion, GameIdsReadZeroUntilTheDeviceExists) {
  Have(false, false);
  EXPECT_EQ(GetPaletteColor(46), 0u);
  EXPECT_EQ(GetPaletteColor(629), 0u);
  EXPECT_EQ(GetPaletteColor(35), 0x80808080u);
}

TEST_F(PaletteConversion, WithTheDeviceTheValuesKeepTheirChannelsInDeviceOrder) {
  Have(true, false);
  EXPECT_EQ(GetPaletteColor(46), 0xFFE6EFF2u);  // the game's value, red and blue exchanged
  EXPECT_EQ(GetPaletteColor(54), 0xFF3243FAu);
  EXPECT_EQ(GetPaletteColor(37), 0x01010101u);  // the identity tone leaves low values
  EXPECT_EQ(GetPaletteColor(35), 0x80808080u);
}

TEST_F(PaletteConversion, TheStageConvertsAgainThroughTheToneTable) {
  Have(true, false);
  const uint32_t identity46 = GetPaletteColor(46);
  const uint32_t identity100 = GetPaletteColor(100);
  Have(true, true);
  EXPECT_EQ(GetPaletteColor(46), TonedArgb(identity46));
  EXPECT_EQ(GetPaletteColor(100), TonedArgb(identity100));
  EXPECT_EQ(GetPaletteColor(37), TonedArgb(0x01010101u));
  Have(true, false);  // the stage gone: the identity values again
  EXPECT_EQ(GetPaletteColor(46), identity46);
}

TEST_F(PaletteConversion, EveryStyleIdIsAnOpaqueColourWithAContrastingEffect) {
  Have(true, false);
  // The first id of each block of four text-style colours, and the ids no style uses.
  const int32_t blocks[][2] = {{46, 346},  {350, 434}, {438, 454}, {458, 474},
                               {478, 494}, {498, 514}, {518, 630}};
  auto brightness = [](uint32_t c) {
    return int32_t(c & 0xFF) + int32_t(c >> 8 & 0xFF) + int32_t(c >> 16 & 0xFF);
  };
  for (const auto& block : blocks) {
    for (int32_t id = block[0]; id < block[1]; id += 4) {
      SCOPED_TRACE(id);
      for (int32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(GetPaletteColor(id + slot) >> 24, 0xFFu);
      EXPECT_GE(std::abs(brightness(GetPaletteColor(id)) - brightness(GetPaletteColor(id + 1))),
                100);
    }
  }
  for (int32_t id : {45, 346, 349, 434, 517}) EXPECT_EQ(GetPaletteColor(id), 0xFF808080u) << id;
}

}  // namespace
