// The field battle's status bar on the OpenGL backend (Mesa's software renderer on EGL
// surfaceless), from the battle widgets' pack with the gauges' colours: side 0's strength
// gauge of half the other side's full strength shows its fill colour over exactly its 140
// pixels ending at the bar's middle, and side 1's half-full gauge its fill over half its
// length and its frame past it. The frame is written as a PNG.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fixtures/ui/ui_resource_archives.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/screens/battle/kaisen_status_bar.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "tests/game/screens/view/game_view_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using ui_pixel_test::Channels;
using ui_pixel_test::Near;

// The screen's width places the bar and its buttons; the frame is only as high as the bar.
constexpr int32_t kStatusPixelWidth = 1280;
constexpr int32_t kStatusPixelHeight = 112;
constexpr uint32_t kStatusPixelClear = 0xFF000000u;

class KaisenStatusBarPixels
    : public ui_pixel_test::UiPixelTest<game_view_test::GameViewTest, kStatusPixelWidth,
                                        kStatusPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    return {{fixtures::kBattleWidgetArchive, fixtures::BuildBattleWidgetRowPack()}};
  }
  void SetUp() override {
    UiPixelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    saved_ = GetUnitManager().sideRecord;
    screen_ = MakeScreen<CMainHudScreen>();
    ASSERT_TRUE(GetMainHud().Build());
    GetMainHud().AttachTo(screen_);
  }
  void TearDown() override {
    GetUnitManager().sideRecord = saved_;
    GetMainHud().Teardown();
    ShutdownWidgets();
    UiPixelTest::TearDown();
  }

  CMainHudScreen* screen_ = nullptr;
  std::array<CKaisenButaiManager::SideRecord, 2> saved_{};
};

TEST_F(KaisenStatusBarPixels, SideZerosGaugeShowsItsFillOverExactlyItsComputedLength) {
  CKaisenButaiManager& manager = GetUnitManager();
  manager.sideRecord[0] = {nullptr, nullptr, 5000, 0, 5000, 0};
  manager.sideRecord[1] = {nullptr, nullptr, 5000, 0, 10000, 0};
  CMainHud& hud = GetMainHud();
  hud.CreateBattleWidgets();
  CKaisenStatusBar* bar = hud.BattleBanner();
  ASSERT_NE(bar, nullptr);
  bar->SetDisabled(false);
  bar->RefreshBattle();
  const ui_pixel_test::PixelFrame frame = Frame("kaisen_status_bar_gauges", kStatusPixelClear);
  const int32_t left = (kStatusPixelWidth - kaisen_status_bar::kWidth) / 2;
  const int32_t y = kaisen_status_bar::kTop + kaisen_status_bar::kStrengthY + 5;
  const int32_t length = kaisen_status_bar::StrengthLength(5000, 10000);
  ASSERT_EQ(length, 140);
  const int32_t end = left + kaisen_status_bar::kMiddleX;
  const ui_pixel_test::Rgb fill = Channels(fixtures::kGaugeBarColour);
  const ui_pixel_test::Rgb frameColour = Channels(fixtures::kGaugeFrameColour);
  std::int32_t filled = 0;
  for (int32_t x = left; x < left + kaisen_status_bar::kGaugeX[1]; ++x)
    filled += Near(frame.At(x, y), fill, 8) ? 1 : 0;
  EXPECT_EQ(filled, length) << "side 0's fill over its length and nowhere else in its half";
  EXPECT_TRUE(Near(frame.At(end - length, y), fill, 8));
  EXPECT_TRUE(Near(frame.At(end - 1, y), fill, 8));
  EXPECT_FALSE(Near(frame.At(end - length - 1, y), fill, 8));
  EXPECT_FALSE(Near(frame.At(end, y), fill, 8));
  // Side 1 at half strength: its fill over its first 140 pixels, its frame after them.
  const int32_t right = left + kaisen_status_bar::kGaugeX[1];
  EXPECT_TRUE(Near(frame.At(right + 1, y), fill, 8));
  EXPECT_TRUE(Near(frame.At(right + 138, y), fill, 8));
  EXPECT_TRUE(Near(frame.At(right + 142, y), frameColour, 8));
  EXPECT_TRUE(Near(frame.At(right + 278, y), frameColour, 8));
}

}  // namespace
