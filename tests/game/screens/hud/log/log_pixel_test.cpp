// The event log and a log landmark on the OpenGL backend (Mesa's software renderer on EGL
// surfaceless) at 1,280 x 720, from UI packs of one flat colour per picture: the collapsed log
// draws its rows' kind icons and its toggle inside (861, 383)-(1261, 673) and nothing of them
// outside it, its frame not at all; the landmark of a fixture entry shows its colour at the
// entry's projected place. Each frame is written as a PNG.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fixtures/ui/ui_pack_builder.h"
#include "game/ui/controls/image_button.h"
#include "tests/game/screens/hud/log/log_test_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using ui_pixel_test::Channels;
using ui_pixel_test::Near;

constexpr uint32_t kLogPixelClear = 0xFF000000u;
// The catalogue row of the log's pictures (29854..30917).
constexpr uint32_t kLogPixelRow = 649;
constexpr uint32_t kLogPixelRowFirst = 29854;
constexpr uint32_t kLogPixelRowCount = 30917 - kLogPixelRowFirst + 1;
constexpr uint32_t kLogFrameColour = 0xFF3060C0u;
constexpr uint32_t kLogIconColour = 0xFFE0C020u;
constexpr uint32_t kLogToggleColour = 0xFF20C040u;
constexpr uint32_t kLandmarkColour = 0xFFC02090u;
// Corners included.
constexpr CRect kCompactFaceBounds{861, 383, 1261 + 1, 673 + 1};

using LogPixelBase = ui_pixel_test::UiPixelTest<game_view_test::GameViewTest, 1280, 720>;

class LogPixels : public log_test::LogTestOn<LogPixelBase> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    std::map<uint32_t, uint32_t> colours;
    const auto paint = [&colours](uint32_t first, uint32_t last, uint32_t argb) {
      for (uint32_t id = first; id <= last; ++id) colours[id - kLogPixelRowFirst] = argb;
    };
    paint(30129, 30137, kLogFrameColour);
    paint(30138, 30151, kLogIconColour);
    paint(30161, 30163, kLandmarkColour);
    paint(30164, 30167, kLogToggleColour);
    return {
        {kLogPixelRow, fixtures::BuildFlatColourUiPack(kLogPixelRowCount, 16, 16, 5, colours, 0)}};
  }
  void Step(std::int32_t ms = 16) { game_view_test::GameViewTest::Frame(ms); }
};

TEST_F(LogPixels, TheCollapsedLogDrawsItsRowsAndToggleInsideItsRectangle) {
  PostFixture();
  Step();
  Step(log_list::kSlideMs);  // the new rows' slide ends
  const ui_pixel_test::PixelFrame frame = Frame("log_compact_face", kLogPixelClear);
  std::int32_t inside = 0;
  for (std::int32_t py = 0; py < frame.height; ++py)
    for (std::int32_t px = 0; px < frame.width; ++px) {
      const ui_pixel_test::Rgb rgb = frame.At(px, py);
      EXPECT_FALSE(Near(rgb, Channels(kLogFrameColour), 8)) << "the frame shows expanded only";
      const bool logColour =
          Near(rgb, Channels(kLogIconColour), 8) || Near(rgb, Channels(kLogToggleColour), 8);
      if (!logColour) continue;
      ASSERT_TRUE(kCompactFaceBounds.PtInRect(CPoint(px, py))) << px << ", " << py;
      ++inside;
    }
  EXPECT_GT(inside, 0);
  // Each of the three rows shows its kind icon at the row's left, the toggle its picture.
  std::int32_t rowsWithIcon = 0;
  for (CLogListRow* row : log_->CompactList()->Rows()) {
    if (row->Entry() == nullptr || row->ShownIcon() < 0) continue;
    const CPoint at = row->GetAbsolutePosition() + CPoint(8, 10);
    EXPECT_TRUE(Near(frame.At(at.x, at.y), Channels(kLogIconColour), 8)) << at.x << ", " << at.y;
    ++rowsWithIcon;
  }
  EXPECT_EQ(rowsWithIcon, 3);
  const CPoint toggle = log_->ToggleButton()->GetAbsolutePosition() + CPoint(8, 8);
  EXPECT_TRUE(Near(frame.At(toggle.x, toggle.y), Channels(kLogToggleColour), 8));
}

TEST_F(LogPixels, ALandmarkShowsItsColourAtItsEntrysProjectedPlace) {
  PostFixture();
  KoudouLogEntry* walls = Find("Our castle's walls were raised.");
  screen_->GetActiveCamera().SetTarget(LandmarkWorldPoint(*walls));
  screen_->GetActiveCamera().SetDistance(1186.0);
  Step();
  Step();
  Step();
  CPoint projected;
  ASSERT_TRUE(ProjectLandmark(LandmarkWorldPoint(*walls), &projected));
  const ui_pixel_test::PixelFrame frame = Frame("log_landmark", kLogPixelClear);
  // The button stands 32 px above the place at zoom level 4; its 16 x 16 picture from there.
  const CPoint probe = projected + CPoint(8, 8 - log_landmark::kFarLift);
  EXPECT_TRUE(Near(frame.At(probe.x, probe.y), Channels(kLandmarkColour), 8))
      << probe.x << ", " << probe.y;
  EXPECT_FALSE(Near(frame.At(projected.x + 8, projected.y + 12), Channels(kLandmarkColour), 8))
      << "nothing of it below the place";
}

}  // namespace
