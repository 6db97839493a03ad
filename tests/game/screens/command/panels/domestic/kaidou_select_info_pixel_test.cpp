// The road selection info widget on the OpenGL backend (Mesa's software renderer on EGL
// surfaceless) on a screen 720 px high, every picture of the interface-parts row in a colour
// of its own: the widget stands at (52, 720 - 366) with its road mode picture (29244) at
// (14, 14) inside it, and the post mode's picture (29245) there after the switch; nothing of
// it left of its place. The frames are written as PNGs.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fixtures/ui/guide_ui_files.h"
#include "game/screens/command/panels/domestic/kaidou_select_info.h"
#include "tests/game/ui/toolkit_frame_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

namespace ksi = kaidou_select_info;
using ui_pixel_test::Channels;
using ui_pixel_test::Near;

constexpr std::int32_t kSelectInfoPixelWidth = 400;
constexpr std::int32_t kSelectInfoPixelHeight = 720;

class KaidouSelectInfoPixels
    : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest, kSelectInfoPixelWidth,
                                        kSelectInfoPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    return {{fixtures::kInterfacePartsArchive,
             fixtures::BuildPalettedUiRowPack(fixtures::kInterfacePartsArchive)}};
  }
};

TEST_F(KaidouSelectInfoPixels, TheWidgetStandsAtItsPlaceWithTheModesPicture) {
  widget* root = MakeRoot(kSelectInfoPixelWidth, kSelectInfoPixelHeight);
  auto* info = new CKaidouSelectInfo(root, 0, 0);
  info->Initialize();
  const layout_rect place = GetKaidouInfoRect(kSelectInfoPixelHeight);
  ASSERT_EQ(place.x, 52);
  ASSERT_EQ(place.y, kSelectInfoPixelHeight - 366);
  ASSERT_EQ(CPoint(info->x, info->y), CPoint(place.x, place.y));
  struct Case {
    ksi::Mode mode;
    std::int32_t picture;
    const char* name;
  };
  for (const Case& c : {Case{ksi::Mode::kRoad, ksi::kRoadModeImage, "kaidou_info_road"},
                        Case{ksi::Mode::kPost, ksi::kPostModeImage, "kaidou_info_post"}}) {
    SCOPED_TRACE(c.name);
    info->SetMode(c.mode);
    const ui_pixel_test::PixelFrame frame = Frame(c.name, 0xFF000000u);
    const auto colour = Channels(fixtures::PalettedPictureColour(c.picture));
    EXPECT_TRUE(Near(frame.At(place.x + 14 + 64, place.y + 14 + 12), colour, 8)) << "inside";
    EXPECT_TRUE(Near(frame.At(place.x + 14 + 2, place.y + 14 + 2), colour, 8)) << "its corner";
    EXPECT_FALSE(Near(frame.At(place.x - 10, place.y + 14 + 12), colour, 8)) << "left of it";
  }
}

}  // namespace
