// Buttons and tabs on the OpenGL backend (Mesa's software renderer on EGL surfaceless), driven
// by posted mouse messages through the window layer's null driver: what each state shows,
// probed in the frame read back and written as a PNG per frame.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fixtures/ui/ui_pack_builder.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/tab_widget.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using toolkit_test::win::MK_LBUTTON;
using toolkit_test::win::WM_LBUTTONDOWN;
using toolkit_test::win::WM_LBUTTONUP;
using toolkit_test::win::WM_MOUSEMOVE;

// Wide enough for three tabs 60, 80 and 70 wide from x 4; the button sits in its top left.
constexpr int32_t kButtonPixelWidth = 224;
constexpr int32_t kButtonPixelHeight = 40;

using ButtonPixelRgb = ui_pixel_test::Rgb;

// A picture id and the one-colour pack of its catalogue row (0xAARRGGBB).
struct ButtonPixelPicture {
  int32_t imageId;
  uint32_t archive;
  uint32_t count;  // the ids of the pack's row
  uint32_t argb;
};
// The six state pictures, in state order (normal, disabled, hover, lit, -, lit and hovered),
// each from a row of its own.
constexpr std::array<ButtonPixelPicture, 6> kButtonPixelStates = {{
    {31403, 652, 1, 0xFFFF0000u},
    {31404, 643, 2, 0xFF00FF00u},
    {30918, 650, 2, 0xFF0000FFu},
    {30920, 651, 3, 0xFFFFFF00u},
    {31726, 661, 5, 0xFF00FFFFu},
    {31731, 662, 22, 0xFFFF00FFu},
}};
// The tab strip's picture 29317 (row 639, ids 29036..29644) in white.
constexpr ButtonPixelPicture kButtonPixelStrip = {kTabUnderlineImage, 639, 29644 - 29036 + 1,
                                                  0xFFFFFFFFu};

ButtonPixelRgb ButtonPixelChannels(uint32_t argb) { return ui_pixel_test::Channels(argb); }

class ButtonPixels : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest,
                                                       kButtonPixelWidth, kButtonPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    std::map<uint32_t, std::vector<uint8_t>> packs;
    for (const ButtonPixelPicture& p : kButtonPixelStates)
      packs[p.archive] = fixtures::BuildSolidUiPack(p.count, 16, 16, 6, p.argb);
    packs[kButtonPixelStrip.archive] =
        fixtures::BuildSolidUiPack(kButtonPixelStrip.count, 16, 16, 6, kButtonPixelStrip.argb);
    return packs;
  }
  // A frame on black with each channel rounded to full or empty, so that filtering at a
  // picture's edge reads as one of the pure colours.
  ui_pixel_test::PixelFrame Frame(const char* name) {
    ui_pixel_test::PixelFrame frame = UiPixelTest::Frame(name, 0xFF000000u);
    for (ButtonPixelRgb& rgb : frame.pixels)
      for (uint8_t& channel : rgb) channel = channel >= 0x80 ? 0xFF : 0;
    return frame;
  }

  // A 16 x 16 image button at (8, 8) with the six state pictures, of the button kind.
  image_button* MakeButton(uint32_t kind) {
    widget* root = MakeRoot(kButtonPixelWidth, kButtonPixelHeight);
    state_image_ids ids{};
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = kButtonPixelStates[i].imageId;
    auto* button = new image_button(root, nullptr, 8, 8, 16, 16, ids, kind, 0);
    button->Initialize();
    return button;
  }
  // An input step and the state whose picture the button shows after it.
  struct ButtonStep {
    const char* name;
    std::function<void()> act;
    size_t shown;
  };
  std::function<void()> Move(int32_t px, int32_t py, toolkit_test::win::WPARAM bits = 0) {
    return [=, this] { PostMouse(WM_MOUSEMOVE, px, py, bits); };
  }
  // Disabled with the pointer over it: the disabled picture beats hover.
  std::function<void()> Disable(image_button* button) {
    return [=, this] {
      PostMouse(WM_MOUSEMOVE, 16, 16);
      button->SetEnabled(false);
    };
  }
  // Each step's frame: the picture covers the button's 16 x 16 and nothing around it.
  void ExpectButtonSteps(const std::vector<ButtonStep>& steps) {
    for (const ButtonStep& step : steps) {
      SCOPED_TRACE(step.name);
      step.act();
      Pump();
      const ui_pixel_test::PixelFrame frame = Frame(step.name);
      const ButtonPixelRgb shown = ButtonPixelChannels(kButtonPixelStates[step.shown].argb);
      for (const auto& [px, py] : {std::pair{16, 16}, std::pair{8, 8}, std::pair{23, 23}})
        EXPECT_EQ(frame.At(px, py), shown) << px << "," << py;
      for (const auto& [px, py] : {std::pair{7, 16}, std::pair{24, 16}, std::pair{16, 7},
                                   std::pair{16, 24}, std::pair{40, 30}})
        EXPECT_EQ(frame.At(px, py), (ButtonPixelRgb{0, 0, 0})) << px << "," << py;
    }
  }
};

TEST_F(ButtonPixels, APushButtonShowsEachStatesPictureAtItsCentre) {
  image_button* button = MakeButton(0);
  ExpectButtonSteps({
      {"push_button_rest", [] {}, 0},
      {"push_button_hover", Move(16, 16), 2},
      // Pressed under the pointer: lit and hovered.
      {"push_button_pressed", [this] { PostMouse(WM_LBUTTONDOWN, 16, 16, MK_LBUTTON); }, 5},
      // Dragged out with the button held: a push button loses hover and press at once.
      {"push_button_dragged_out", Move(40, 30, MK_LBUTTON), 0},
      {"push_button_released_outside", [this] { PostMouse(WM_LBUTTONUP, 40, 30); }, 0},
      {"push_button_disabled", Disable(button), 1},
  });
}

// A toggle is lit while checked, so it shows the lit picture without the pointer on it too.
TEST_F(ButtonPixels, ACheckedToggleShowsTheLitPictures) {
  image_button* button = MakeButton(button_kind::kToggle);
  ExpectButtonSteps({
      // The button's picture hits the pointer from its first frame on.
      {"toggle_button_rest", [] {}, 0},
      {"toggle_button_hover", Move(16, 16), 2},
      {"toggle_button_checked",
       [this] {
         PostMouse(WM_LBUTTONDOWN, 16, 16, MK_LBUTTON);
         PostMouse(WM_LBUTTONUP, 16, 16);
       },
       5},
      {"toggle_button_checked_away", Move(40, 30), 3},
      {"toggle_button_disabled", Disable(button), 1},
  });
}

TEST_F(ButtonPixels, TheSelectedTabIsLitAcrossItsOwnWidthOnly) {
  widget* root = MakeRoot(kButtonPixelWidth, kButtonPixelHeight);
  auto* tabs = new tab_widget(root, 0, 0, kButtonPixelWidth, kButtonPixelHeight, 1);
  // A bar tab reads three consecutive ids (left, middle, right): pictures from rows that hold
  // all three in one colour.
  const ButtonPixelPicture& normal = kButtonPixelStates[4];
  const ButtonPixelPicture& selected = kButtonPixelStates[3];
  for (const int32_t tabWidth : {60, 80, 70}) {
    auto* page = new widget(tabs, 0, 28, kButtonPixelWidth, 12, 1);
    tabs->AddTab(page, nullptr, tabWidth, 24, normal.imageId, kButtonPixelStates[5].imageId,
                 kButtonPixelStates[5].imageId, selected.imageId);
  }
  root->Initialize();
  tabs->SelectTab(0);
  tabs->SelectTab(1);
  // The pointer rests below the tabs, so no tab shows its hover picture.
  PostMouse(WM_MOUSEMOVE, 200, 36);
  Pump();
  const ui_pixel_test::PixelFrame frame = Frame("tab_selected_1");
  // Along a row inside the tabs: the first tab from x 4, the selected one from 64, the third
  // from 144 to 214; nothing else on the row.
  for (int32_t px = 0; px < kButtonPixelWidth; ++px) {
    const ButtonPixelRgb expected = px >= 64 && px < 144  ? ButtonPixelChannels(selected.argb)
                                    : px >= 4 && px < 214 ? ButtonPixelChannels(normal.argb)
                                                          : ButtonPixelRgb{0, 0, 0};
    EXPECT_EQ(frame.At(px, 12), expected) << "x " << px;
  }
  // The strip under the row spans the tab widget's width, 4 pixels high.
  for (int32_t px : {0, 100, kButtonPixelWidth - 1}) {
    EXPECT_EQ(frame.At(px, kTabUnderlineY), ButtonPixelChannels(kButtonPixelStrip.argb)) << px;
    EXPECT_EQ(frame.At(px, kTabUnderlineY + kTabUnderlineHeight - 1),
              ButtonPixelChannels(kButtonPixelStrip.argb))
        << px;
    EXPECT_EQ(frame.At(px, kTabUnderlineY + kTabUnderlineHeight), (ButtonPixelRgb{0, 0, 0})) << px;
  }
}

}  // namespace
