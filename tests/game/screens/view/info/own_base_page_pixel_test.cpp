// The own base page drawn on OpenGL (Mesa's software renderer, EGL surfaceless): anchored at
// (640, 360) it shows its crest's colour inside the crest, its frame's colour at the frame's
// edge, and nothing of it outside its rectangle (PNG info_own_base_page.png).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "fixtures/ui/ui_pack_builder.h"
#include "game/save/system_config.h"
#include "game/screens/view/info/info_page_kyoten.h"
#include "game/world/info/base_info.h"
#include "tests/game/screens/view/info/info_pages_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using namespace info_test;
using ui_pixel_test::Channels;
using ui_pixel_test::Near;

// The back buffer only as large as the page anchored at (640, 360) needs.
constexpr std::int32_t kOwnPagePixelWidth = 816;
// The page spans x 472 to 808 and y 213 to 345, so 816 x 352 holds it with a few pixels to spare
// for the probes outside it, the farthest at x 809 and y 346.
constexpr std::int32_t kOwnPagePixelHeight = 352;
// Differs from the crest, frame and icon colours, so an untouched pixel cannot pass for a drawn
// one.
constexpr std::uint32_t kOwnPageClear = 0xFF000000u;
// The catalogue rows of the crests (28783..29035) and of the panel frame (29854..30917).
constexpr std::uint32_t kOwnPageCrestRow = 2421;
constexpr std::uint32_t kOwnPageCrestRowFirst = 28783;
// Both ends count, which gives 253 images.
constexpr std::uint32_t kOwnPageCrestRowCount = 29035 - kOwnPageCrestRowFirst + 1;
constexpr std::uint32_t kOwnPageFrameRow = 649;
constexpr std::uint32_t kOwnPageFrameRowFirst = 29854;
constexpr std::uint32_t kOwnPageFrameRowCount = 30917 - kOwnPageFrameRowFirst + 1;
constexpr std::uint32_t kOwnPageCrestColour = 0xFFE04020u;
constexpr std::uint32_t kOwnPageFrameColour = 0xFF2060C0u;
// Differs from the frame's colour, so an icon drawn at the corner probe would not pass as the
// frame.
constexpr std::uint32_t kOwnPageIconColour = 0xFF40A040u;

class OwnBasePagePixels
    : public ui_pixel_test::UiPixelTest<info_pages_test::InfoPagesWorldTest, kOwnPagePixelWidth,
                                        kOwnPagePixelHeight> {
 protected:
  std::map<std::uint32_t, std::vector<std::uint8_t>> Packs() const override {
    std::map<std::uint32_t, std::uint32_t> crests;
    // Each crest gets the same colour, so the test need not know which crest the base's clan
    // bears.
    for (std::uint32_t i = 0; i < kOwnPageCrestRowCount; ++i) crests[i] = kOwnPageCrestColour;
    std::map<std::uint32_t, std::uint32_t> frame;
    // The map is keyed by the place within the row, not by the catalogue id: 29916 to 29924 become
    // 62 to 70.
    for (std::uint32_t id = 29916; id <= 29924; ++id)
      frame[id - kOwnPageFrameRowFirst] = kOwnPageFrameColour;
    return {{kOwnPageCrestRow,
             fixtures::BuildFlatColourUiPack(kOwnPageCrestRowCount, 16, 16, 5, crests, 0)},
            {kOwnPageFrameRow, fixtures::BuildFlatColourUiPack(kOwnPageFrameRowCount, 16, 16, 5,
                                                               frame, kOwnPageIconColour)}};
  }
};

TEST_F(OwnBasePagePixels, CrestAndFrameShowInsideThePageAndNothingOutside) {
  // The options are a singleton that outlives the test, so the old value is kept here and put back
  // at the end.
  const std::int32_t option =
      CSystemConfig::GetInstance().GetOptions().Get(kyoten_page::kResidentOption);
  CSystemConfig::GetInstance().GetOptions().Set(kyoten_page::kResidentOption, 0);
  auto* page = MakePage<CInfoPageKyoten>();
  // Set before SetSubject(), which shows the page and places it by the anchor.
  environment_.fixed.anchor = CPoint(640, 360);
  CKyoten* base = Fixture().Base(kHqBase);
  // Without a crest the probe inside the crest's rectangle would have nothing to find.
  ASSERT_GE(GetMapObjectCrestId(base), 0);
  const CEntityRef ref = BaseRef(base);
  page->SetSubject(&ref);
  ASSERT_TRUE(page->IsShown());
  const CPoint origin = page->GetAbsolutePosition();
  // The page is 336 wide and centred on the anchor, so its left is 640 - 168 = 472; it is 132 high
  // and ends 15 above the anchor, so its top is 360 - 147 = 213.
  EXPECT_EQ(origin, CPoint(640 - 336 / 2, 360 - 132 - 15));

  const ui_pixel_test::PixelFrame frame = Frame("info_own_base_page", kOwnPageClear);
  const auto at = [&](std::int32_t dx, std::int32_t dy) {
    return frame.At(origin.x + dx, origin.y + dy);
  };
  EXPECT_TRUE(Near(at(18, 18), Channels(kOwnPageCrestColour), 4)) << "the crest";
  EXPECT_TRUE(Near(at(2, 2), Channels(kOwnPageFrameColour), 4)) << "the frame's corner";
  const auto clear = Channels(kOwnPageClear);
  // The points lie just past each of the four sides, and the tolerance is 0: even a faint trace of
  // the page there fails.
  for (const CPoint outside : {CPoint(-2, 2), CPoint(2, -2), CPoint(336 + 1, 60),
                               CPoint(160, 132 + 1), CPoint(-1, 131), CPoint(335, 133)})
    EXPECT_TRUE(Near(at(outside.x, outside.y), clear, 0)) << outside.x << ", " << outside.y;
  CSystemConfig::GetInstance().GetOptions().Set(kyoten_page::kResidentOption, option);
}

}  // namespace
