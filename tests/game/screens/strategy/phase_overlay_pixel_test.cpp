// The phase overlay on the OpenGL backend (Mesa's software renderer on EGL surfaceless), over a
// flat background standing in for the map: 800 ms into the fade-in its picture covers the
// rectangle it is fitted to with its colour at alpha 128, and once it has faded out (the
// running phase) the background shows undimmed. Each frame is written as a PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "fixtures/ui/strategy_ui_files.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/ui/wizard_ui_files.h"
#include "game/screens/strategy/phase_overlay.h"
#include "game/ui/core/widget.h"
#include "tests/game/ui/toolkit_frame_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

// 64 x 48: the square picture fits as 48 x 48 from x 8, leaving a strip of map on each side.
constexpr std::int32_t kOverlayPixelWidth = 64;
constexpr std::int32_t kOverlayPixelHeight = 48;
// Grey: the same in every channel order.
constexpr std::uint32_t kOverlayMapColour = 0xFF909090u;

// A root that draws the overlay over its children, as the strategy screen does.
class OverlayRoot final : public widget {
 public:
  explicit OverlayRoot(CPhaseOverlay& overlay)
      : widget(nullptr, 0, 0, kOverlayPixelWidth, kOverlayPixelHeight, 1), overlay_(overlay) {}
  void Draw() override {
    widget::Draw();
    overlay_.Draw();
  }

 private:
  CPhaseOverlay& overlay_;
};

double OverlayLinear(std::uint8_t channel) {
  const double v = channel / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The colour over the map at the alpha, blended in linear light.
ui_pixel_test::Rgb OverlayBlend(std::uint32_t over, std::uint32_t under, std::int32_t alpha) {
  const ui_pixel_test::Rgb o = ui_pixel_test::Channels(over);
  const ui_pixel_test::Rgb u = ui_pixel_test::Channels(under);
  const double a = alpha / 255.0;
  ui_pixel_test::Rgb out{};
  for (std::size_t i = 0; i < 3; ++i)
    out[i] = std::uint8_t(
        ui_pixel_test::SrgbEncoded(OverlayLinear(o[i]) * a + OverlayLinear(u[i]) * (1.0 - a)));
  return out;
}

class PhaseOverlayPixels
    : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest, kOverlayPixelWidth,
                                        kOverlayPixelHeight> {
 protected:
  std::map<std::uint32_t, std::vector<std::uint8_t>> Packs() const override {
    std::map<std::uint32_t, std::vector<std::uint8_t>> packs;
    fixtures::AddStrategyResourceEntries(packs);
    return packs;
  }
};

TEST_F(PhaseOverlayPixels, AtTheFadeInsEndThePictureDimsItsFittedRectangleAndGoneTheMapShows) {
  CPhaseOverlay overlay;
  overlay.Build(kOverlayPixelWidth, kOverlayPixelHeight);
  SetRootWidget(new OverlayRoot(overlay));
  std::uint32_t now = 1000;
  overlay.Tick(now);
  overlay.SetState(CPhaseOverlay::kFadingIn);
  for (std::int32_t t = 0; t < phase_overlay::kFadeMs; t += 16) overlay.Tick(now += 16);
  ASSERT_EQ(overlay.GetState(), CPhaseOverlay::kShown);

  const ui_pixel_test::PixelFrame shown = Frame("phase_overlay_shown", kOverlayMapColour);
  const ui_pixel_test::Rgb map = ui_pixel_test::Channels(kOverlayMapColour);
  const ui_pixel_test::Rgb dimmed =
      OverlayBlend(fixtures::kPhaseOverlayColour, kOverlayMapColour, phase_overlay::kShownAlpha);
  const struct {
    std::int32_t x, y;
    bool covered;
  } probes[] = {{12, 4, true}, {32, 24, true}, {51, 43, true}, {3, 24, false}, {60, 24, false}};
  for (const auto& p : probes) {
    SCOPED_TRACE(testing::Message() << "at " << p.x << ", " << p.y);
    EXPECT_TRUE(ui_pixel_test::Near(shown.At(p.x, p.y), p.covered ? dimmed : map, 3))
        << testing::PrintToString(shown.At(p.x, p.y));
  }

  overlay.SetState(CPhaseOverlay::kFadingOut);
  for (std::int32_t t = 0; t <= phase_overlay::kFadeMs; t += 16) overlay.Tick(now += 16);
  ASSERT_EQ(overlay.GetState(), CPhaseOverlay::kHidden);
  const ui_pixel_test::PixelFrame running = Frame("phase_overlay_running", kOverlayMapColour);
  for (const auto& p : probes)
    EXPECT_TRUE(ui_pixel_test::Near(running.At(p.x, p.y), map, 1)) << p.x << ", " << p.y;
}

}  // namespace
