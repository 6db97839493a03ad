// The top bar on the OpenGL backend (Mesa's software renderer on EGL surfaceless) at 1,280 x
// 720, from UI packs of one flat colour per picture (the bar's other pictures, the crests and
// the portraits transparent): in the command phase the plate's colour fills its place inside
// the bar's rectangle (20, 20)-(860, 102), the information strip's beside it, the phase label
// 30117 at its place on the plate, nothing outside the bar; the month gauge drawn through the
// UI's mask program shows its picture over the share of a ramp mask that the month's hours
// leave, and a new level of it changes the drawing where the gauge lies alone. In the demo
// data's own pictures the speed control while time runs shows its state's centre button with
// its word over a dial, which the month gauge covers as far as the hours leave, and the stop's
// button while time halts. Each frame is written as a PNG.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "fixtures/gfx/texture_file_builder.h"
#include "fixtures/ui/ui_pack_builder.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "game/save/system_config.h"
#include "game/save/system_options.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/hud/top_bar/top_bar.h"
#include "game/screens/hud/top_bar/top_bar_speed.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/core/toolkit_frame_hooks.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/resources/ui_shaders.h"
#include "tests/game/screens/view/game_view_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

namespace tb = top_bar;
using ui_pixel_test::Channels;
using ui_pixel_test::Near;

constexpr int32_t kBarPixelWidth = 1280;
constexpr int32_t kBarPixelHeight = 720;
constexpr uint32_t kBarPixelClear = 0xFF000000u;
// The bar's row (29854..30917), the gauge mask's (30920..30922), the portraits' and crests'.
constexpr uint32_t kBarRow = 649;
constexpr uint32_t kBarRowFirst = 29854;
constexpr uint32_t kBarRowCount = 30917 - kBarRowFirst + 1;
constexpr uint32_t kMaskRow = 651;
constexpr uint32_t kMaskRowCount = 3;
constexpr uint32_t kPortraitRow = 672;
constexpr uint32_t kPortraitRowCount = 21270 - 14224 + 1;
constexpr uint32_t kCrestRow = 2420;
constexpr uint32_t kCrestRowCount = 28782 - 28532 + 1;
constexpr uint32_t kPlateColour = 0xFF3060C0u;
constexpr uint32_t kLabelColour = 0xFFE0C020u;
constexpr uint32_t kStripColour = 0xFF20A040u;
constexpr uint32_t kGaugeColour = 0xFFC03030u;
// The row's pictures are 64 x 16 (the gauge's natural size; the plate's parts are sized).
constexpr uint16_t kPictureWidth = 64;
constexpr uint16_t kPictureHeight = 16;

// The gauge's mask: its red rises from 2 at the left to 254 at the right, 4 a texel.
std::vector<uint8_t> RampMaskPack() {
  fixtures::TextureContent ramp;
  ramp.log2Width = 6;
  ramp.log2Height = 4;
  std::vector<uint8_t> texels;
  for (int y = 0; y < kPictureHeight; ++y)
    for (int x = 0; x < kPictureWidth; ++x)
      texels.insert(texels.end(), {0, 0, uint8_t(x * 4 + 2), 0xFF});
  ramp.texelBytes.push_back(texels);
  fixtures::TextureFileContent file;
  file.textures.push_back(ramp);
  fixtures::UiPackContent pack;
  pack.blocks.push_back(fixtures::BuildTextureFile(file));
  pack.entries.assign(kMaskRowCount, {0, 0, kPictureWidth, kPictureHeight, 0});
  return fixtures::BuildUiPack(pack);
}

// The gauge's picture as the control tints it (its still grey while no time runs): clearly red.
bool IsGaugeRed(const ui_pixel_test::Rgb& p) { return p[0] > 120 && p[1] < 90 && p[2] < 90; }

class TopBarPixels : public ui_pixel_test::UiPixelTest<game_view_test::GameViewTest, kBarPixelWidth,
                                                       kBarPixelHeight> {
 protected:
  // A frame drawn as the program draws it: the toolkit keeps what each layer drew.
  void DrawToolkitFrame() {
    CToolkitFrameHooks& hooks = GetToolkitFrameHooks();
    ASSERT_TRUE(device_->BeginFrame(obgl::kClearColour, 0, 1.0f, 0));
    ASSERT_TRUE(device_->Begin2D());
    ResetUiRenderStates();
    hooks.DrawWidgets();
    hooks.UpdatePopupWindows();
    hooks.DrawPopupWindows();
    device_->End2D();
    device_->EndFrame();
  }
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    const std::map<uint32_t, uint32_t> bar = {
        {tb::kPlateParts[tb::kPlateBackground].image - kBarRowFirst, kPlateColour},
        {30117 - kBarRowFirst, kLabelColour},
        {tb::kInfoBackground.image - kBarRowFirst, kStripColour},
        {tb::kGaugeImage - kBarRowFirst, kGaugeColour}};
    const auto clear = [](uint32_t count) {
      return fixtures::BuildFlatColourUiPack(count, 16, 16, 4, {}, 0x00000000u);
    };
    return {{kBarRow, fixtures::BuildFlatColourUiPack(kBarRowCount, kPictureWidth, kPictureHeight,
                                                      6, bar, 0x00000000u)},
            {kMaskRow, RampMaskPack()},
            {kPortraitRow, clear(kPortraitRowCount)},
            {kCrestRow, clear(kCrestRowCount)}};
  }
  void SetUp() override {
    UiPixelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(LoadUiShaders());
    screen_ = MakeScreen<CMainHudScreen>();
  }
  void TearDown() override {
    GetMainHud().Teardown();
    ShutdownWidgets();
    ReleaseUiShaders();
    UiPixelTest::TearDown();
  }
  CMainHudScreen* screen_ = nullptr;
};

TEST_F(TopBarPixels, InTheCommandPhaseThePlateAndItsPhaseLabelFillTheirPlacesInTheBar) {
  game_view_test::TestSceneType() = 6;
  ASSERT_TRUE(GetMainHud().Build());
  GetMainHud().AttachTo(screen_);
  CTopBar* bar = GetMainHud().TopBar();
  ASSERT_NE(bar, nullptr);
  UpdateWidgets(0);
  ASSERT_EQ(bar->PhaseCode(), 1);
  const ui_pixel_test::PixelFrame frame = Frame("top_bar_command_phase", kBarPixelClear);
  // The plate's picture: (25, 20)-(175, 102) on the screen, the label's over it at
  // (101, 46)-(173, 82).
  for (const CPoint p : {CPoint(30, 25), CPoint(90, 95), CPoint(170, 30), CPoint(95, 60)})
    EXPECT_TRUE(Near(frame.At(p.x, p.y), Channels(kPlateColour), 8)) << p.x << "," << p.y;
  for (const CPoint p : {CPoint(104, 49), CPoint(137, 64), CPoint(170, 79)})
    EXPECT_TRUE(Near(frame.At(p.x, p.y), Channels(kLabelColour), 8)) << p.x << "," << p.y;
  // The strip's background right of the plate: (179, 20)-(785, 70).
  for (const CPoint p : {CPoint(182, 22), CPoint(500, 45), CPoint(780, 66)})
    EXPECT_TRUE(Near(frame.At(p.x, p.y), Channels(kStripColour), 8)) << p.x << "," << p.y;
  // Outside the bar's rectangle, and left of the plate inside it.
  for (const CPoint p : {CPoint(10, 50), CPoint(22, 50), CPoint(400, 110), CPoint(870, 40),
                         CPoint(500, 90), CPoint(600, 10)})
    EXPECT_TRUE(Near(frame.At(p.x, p.y), Channels(kBarPixelClear), 8)) << p.x << "," << p.y;
}

TEST_F(TopBarPixels, TheMonthGaugeShowsItsPictureOverTheShareTheHoursLeave) {
  auto* speed = new CTopBarSpeed(screen_);
  speed->Initialize();
  // The gauge at (10, 9), 64 x 16. 360 hours give level 128: the mask's first half; 540
  // hours give 64: its first quarter.
  struct Case {
    int32_t hours;
    int32_t shownUpTo;  // the last x (of 64) the picture shows at
    const char* png;
  };
  for (const Case c :
       {Case{360, 31, "top_bar_gauge_half"}, Case{540, 15, "top_bar_gauge_quarter"}}) {
    speed->RefreshGauge(c.hours);
    const ui_pixel_test::PixelFrame frame = Frame(c.png, kBarPixelClear);
    const int32_t y = tb::kRingAt.y + kPictureHeight / 2;
    for (const int32_t x : {2, c.shownUpTo - 3})
      EXPECT_TRUE(IsGaugeRed(frame.At(tb::kRingAt.x + x, y))) << c.hours << " h at " << x;
    for (const int32_t x : {c.shownUpTo + 4, 60})
      EXPECT_TRUE(Near(frame.At(tb::kRingAt.x + x, y), Channels(kBarPixelClear), 12))
          << c.hours << " h at " << x;
  }
  // Hour 0: no gauge.
  speed->RefreshGauge(0);
  const ui_pixel_test::PixelFrame none = Frame("top_bar_gauge_none", kBarPixelClear);
  EXPECT_TRUE(Near(none.At(tb::kRingAt.x + 2, tb::kRingAt.y + 8), Channels(kBarPixelClear), 12));
  EXPECT_TRUE(speed->Background()->IsPartVisible(0)) << "the ring stays";
}

// The speed control in the demo data's pictures (the portraits and crests left out) on the
// time-running screen. The demo once drew every picture of the control in its row's one
// colour, the plate's: while time ran the control was a dark box.
class DemoSpeedPixels : public ui_pixel_test::UiPixelTest<game_view_test::GameViewTest,
                                                          kBarPixelWidth, kBarPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    const auto clear = [](uint32_t count) {
      return fixtures::BuildFlatColourUiPack(count, 16, 16, 4, {}, 0x00000000u);
    };
    return {{kPortraitRow, clear(kPortraitRowCount)}, {kCrestRow, clear(kCrestRowCount)}};
  }
  void SetUp() override {
    UiPixelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(LoadUiShaders());
    CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
    speed_ = options.Get(option_number::kGameSpeed);
    options.Set(option_number::kGameSpeed, 1);
    game_view_test::TestSceneType() = 10;
    MakeScreen<CProgressScreen>();
  }
  void TearDown() override {
    ShutdownWidgets();
    ReleaseUiShaders();
    CSystemConfig::GetInstance().GetOptions().Set(option_number::kGameSpeed, speed_);
    UiPixelTest::TearDown();
  }
  int32_t speed_ = 1;
};

// The pixels of an area of a frame that are nearly white: a word's ink.
int32_t InkPixels(const ui_pixel_test::PixelFrame& frame, CRect area) {
  int32_t count = 0;
  for (int32_t y = area.top; y < area.bottom; ++y)
    for (int32_t x = area.left; x < area.right; ++x) {
      const ui_pixel_test::Rgb p = frame.At(x, y);
      count += p[0] > 200 && p[1] > 200 && p[2] > 200;
    }
  return count;
}

TEST_F(DemoSpeedPixels, WhileTimeRunsTheCentreShowsItsStateOverTheDialAndTheGaugeItsShare) {
  auto* speed = new CTopBarSpeed(GetRootWidget());
  speed->Initialize();
  UpdateWidgets(0);
  ASSERT_EQ(speed->State(), tb::kStateSpeed1);
  const ui_pixel_test::Rgb row = Channels(fixtures::UiPackColour(kBarRow));
  // The centre button (21, 20)-(65, 64), its word in the middle; the dial around it from
  // (10, 9); the gauge hidden in the month's first hour.
  const CRect centre(21, 20, 65, 64);
  const auto centreFill = [](const ui_pixel_test::PixelFrame& f) { return f.At(25, 24); };
  const ui_pixel_test::PixelFrame running = Frame("top_bar_demo_speed_running", kBarPixelClear);
  EXPECT_FALSE(Near(centreFill(running), row, 40)) << "the centre is the plate's colour";
  EXPECT_GT(InkPixels(running, centre), 20) << "the centre shows no word";
  const ui_pixel_test::Rgb dial = running.At(13, 40);
  EXPECT_FALSE(Near(dial, row, 40)) << "the dial is the plate's colour";
  EXPECT_FALSE(Near(dial, centreFill(running), 40)) << "the dial and the centre are one";
  EXPECT_TRUE(Near(running.At(72, 40), dial, 8)) << "the dial right of the centre";
  // Half the month: the hours have uncovered the dial's right half (clockwise from the top);
  // the gauge still covers its left.
  speed->RefreshGauge(360);
  const ui_pixel_test::PixelFrame half = Frame("top_bar_demo_speed_gauge_half", kBarPixelClear);
  EXPECT_TRUE(Near(half.At(72, 40), dial, 8)) << "right of the centre";
  EXPECT_FALSE(Near(half.At(13, 40), dial, 40)) << "the gauge does not show left of it";
  // The start wait halts time: the stop's button, another colour, with its word.
  run_.run_sub_state = 0;
  UpdateWidgets(0);
  ASSERT_EQ(speed->State(), tb::kStateStopped);
  const ui_pixel_test::PixelFrame stopped = Frame("top_bar_demo_speed_stopped", kBarPixelClear);
  EXPECT_FALSE(Near(centreFill(stopped), centreFill(running), 40)) << "stopped looks as running";
  EXPECT_GT(InkPixels(stopped, centre), 20) << "the stop shows no word";
}

// The clan plate in the demo data's pictures, the crests one flat colour (the portraits left
// out): the phase label stands over the middle of the crest, as the plate's layout places it.
// The demo's label was a dark box of the bar's colour there, which hid half the crest.
class DemoPlatePixels : public ui_pixel_test::UiPixelTest<game_view_test::GameViewTest,
                                                          kBarPixelWidth, kBarPixelHeight> {
 protected:
  static constexpr uint32_t kCrestColour = 0xFF30C0D0u;
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    return {
        {kPortraitRow,
         fixtures::BuildFlatColourUiPack(kPortraitRowCount, 16, 16, 4, {}, 0x00000000u)},
        {kCrestRow, fixtures::BuildFlatColourUiPack(kCrestRowCount, 16, 16, 4, {}, kCrestColour)}};
  }
  void SetUp() override {
    UiPixelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(LoadUiShaders());
    screen_ = MakeScreen<CMainHudScreen>();
  }
  void TearDown() override {
    GetMainHud().Teardown();
    ShutdownWidgets();
    ReleaseUiShaders();
    UiPixelTest::TearDown();
  }
  CMainHudScreen* screen_ = nullptr;
};

TEST_F(DemoPlatePixels, ThePhaseLabelShowsItsWordOverTheCrestAndTheCrestAroundIt) {
  game_view_test::TestSceneType() = 6;
  ASSERT_TRUE(GetMainHud().Build());
  GetMainHud().AttachTo(screen_);
  CTopBar* bar = GetMainHud().TopBar();
  ASSERT_NE(bar, nullptr);
  UpdateWidgets(0);
  ASSERT_EQ(bar->PhaseCode(), 1);
  const ui_pixel_test::PixelFrame frame = Frame("top_bar_demo_plate", kBarPixelClear);
  // The crest at (99, 25)-(171, 97) on the screen; the label over it at (101, 46)-(173, 82).
  const CPoint bar0(tb::kX, tb::kY);
  const tb::PictureRow& crest = tb::kPlateParts[tb::kPlateCrest];
  const tb::PictureRow& label = tb::kPlateParts[tb::kPlateLabel];
  const CRect labelRect(bar0.x + label.at.x, bar0.y + label.at.y,
                        bar0.x + crest.at.x + crest.size.cx, bar0.y + label.at.y + label.size.cy);
  // Above and below the label, and in the label's corners: the crest.
  for (const CPoint p :
       {CPoint(135, 30), CPoint(135, 92), CPoint(labelRect.left + 3, labelRect.top + 3),
        CPoint(labelRect.right - 4, labelRect.top + 3),
        CPoint(labelRect.left + 3, labelRect.bottom - 4),
        CPoint(labelRect.right - 4, labelRect.bottom - 4)})
    EXPECT_TRUE(Near(frame.At(p.x, p.y), Channels(kCrestColour), 12))
        << "the crest at " << p.x << "," << p.y;
  EXPECT_GT(InkPixels(frame, labelRect), 20) << "the label shows its word";
}

// A new month-gauge level (the month's hours passed a step of it while time runs) changes the
// drawing where the gauge lies alone: a picture drawn after the gauge elsewhere on the screen
// stays as it was, so the frame is drawn in the gauge's area, not over both.
TEST_F(TopBarPixels, ANewGaugeLevelChangesTheDrawingWhereTheGaugeLiesAlone) {
  game_view_test::TestSceneType() = 10;
  auto* speed = new CTopBarSpeed(screen_);
  speed->Initialize();
  auto* later = new part_widget(screen_, 600, 300, 64, 16);
  later->AddPart(new image_element(tb::kInfoBackground.image), nullptr, true, true);
  speed->RefreshGauge(360);
  CToolkitFrameHooks& hooks = GetToolkitFrameHooks();
  UpdateWidgets(0);
  DrawToolkitFrame();
  UpdateWidgets(0);
  ASSERT_FALSE(hooks.HasDrawingChanged()) << "a frame that changed nothing";
  speed->RefreshGauge(372);
  UpdateWidgets(0);
  ASSERT_TRUE(hooks.HasDrawingChanged());
  gfx9::RectSet areas;
  ASSERT_TRUE(hooks.ChangedArea(&areas));
  const gfx9::RECT area = areas.Bounds();
  // The gauge: 64 x 16 at (10, 9), a pixel around it.
  EXPECT_GE(area.left, tb::kRingAt.x - 2);
  EXPECT_GE(area.top, tb::kRingAt.y - 2);
  EXPECT_LE(area.right, tb::kRingAt.x + kPictureWidth + 2);
  EXPECT_LE(area.bottom, tb::kRingAt.y + kPictureHeight + 2);
  EXPECT_LT(area.left, area.right);
}

// A frame drawn right after the toolkit measured it keeps the measure's record of what it drew;
// once the widgets stepped after the measure the drawing records itself again, so the next
// measure compares with what the frame shows.
TEST_F(TopBarPixels, AFrameDrawnAfterItsMeasureKeepsWhatItShowsAsItsRecord) {
  game_view_test::TestSceneType() = 10;
  auto* speed = new CTopBarSpeed(screen_);
  speed->Initialize();
  speed->RefreshGauge(360);
  CToolkitFrameHooks& hooks = GetToolkitFrameHooks();
  UpdateWidgets(0);
  DrawToolkitFrame();
  UpdateWidgets(0);
  ASSERT_FALSE(hooks.HasDrawingChanged()) << "a frame that changed nothing";
  // Measured, then drawn: the measure's record is what the frame shows.
  speed->RefreshGauge(372);
  UpdateWidgets(0);
  ASSERT_TRUE(hooks.HasDrawingChanged());
  DrawToolkitFrame();
  UpdateWidgets(0);
  EXPECT_FALSE(hooks.HasDrawingChanged()) << "the frame's record is not what it drew";
  // Measured, stepped to another gauge level, then drawn: the frame shows the later level.
  speed->RefreshGauge(384);
  UpdateWidgets(0);
  ASSERT_TRUE(hooks.HasDrawingChanged());
  speed->RefreshGauge(396);
  UpdateWidgets(0);
  DrawToolkitFrame();
  UpdateWidgets(0);
  EXPECT_FALSE(hooks.HasDrawingChanged()) << "the record is the measure before the step";
  speed->RefreshGauge(384);
  UpdateWidgets(0);
  EXPECT_TRUE(hooks.HasDrawingChanged()) << "the measured level was taken for the drawn one";
}

}  // namespace
