// The clan relations page and the district page drawn on OpenGL (Mesa's software renderer,
// EGL surfaceless): the relations page of a base whose clan is tied to two clans shows the two
// crests' colours in grid cells 0 and 1 and its frame's colour at its corner (PNG
// info_relations_page.png); the district page stands at its fixed place wherever the mouse is
// (PNG info_district_page.png).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "fixtures/ui/ui_pack_builder.h"
#include "game/screens/view/info/info_page_gaikou.h"
#include "game/screens/view/info/info_page_kukaku.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/world.h"
#include "tests/game/screens/view/info/info_pages_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using namespace info_test;
using ui_pixel_test::Channels;
using ui_pixel_test::Near;

// Both tests replace the crest and frame images with flat colours, so the colour of one pixel
// tells which image was drawn there. A test prepares the world, shows its page, notes the page's
// position, and only then draws a frame and probes it at offsets from that position. The first
// ties two more clans to a base's owner and looks for their crests in the grid; the second shows
// the district page under two mouse positions and checks that it has not moved.
constexpr std::int32_t kRelationsPixelWidth = 816;
constexpr std::int32_t kRelationsPixelHeight = 640;
constexpr std::uint32_t kRelationsClear = 0xFF000000u;
// The catalogue rows of the crests (28783..29035) and of the panel frame (29854..30917).
constexpr std::uint32_t kRelationsCrestRow = 2421;
constexpr std::uint32_t kRelationsCrestRowFirst = 28783;
// Counts both ends: 253 crests here, and by the same sum 1,064 images in the frame's row.
constexpr std::uint32_t kRelationsCrestRowCount = 29035 - kRelationsCrestRowFirst + 1;
constexpr std::uint32_t kRelationsFrameRow = 649;
constexpr std::uint32_t kRelationsFrameRowFirst = 29854;
constexpr std::uint32_t kRelationsFrameRowCount = 30917 - kRelationsFrameRowFirst + 1;
// The two tied clans' crests (by their crest numbers) and the frame.
constexpr std::int32_t kFirstTiedCrest = 10;
constexpr std::int32_t kSecondTiedCrest = 11;
constexpr std::uint32_t kFirstTiedColour = 0xFFE04020u;
constexpr std::uint32_t kSecondTiedColour = 0xFF20C0E0u;
constexpr std::uint32_t kRelationsFrameColour = 0xFF2060C0u;
// Painted on the images no test looks for, so a wrong crest in a cell shows as grey and matches
// neither tied clan.
constexpr std::uint32_t kRelationsOtherColour = 0xFF606060u;

class RelationsPagePixels
    : public ui_pixel_test::UiPixelTest<info_pages_test::InfoPagesWorldTest, kRelationsPixelWidth,
                                        kRelationsPixelHeight> {
 protected:
  std::map<std::uint32_t, std::vector<std::uint8_t>> Packs() const override {
    std::map<std::uint32_t, std::uint32_t> crests;
    // The key is the crest number, which is also the place within the row: crest 10 is catalogue
    // id 28793.
    crests[std::uint32_t(kFirstTiedCrest)] = kFirstTiedColour;
    crests[std::uint32_t(kSecondTiedCrest)] = kSecondTiedColour;
    std::map<std::uint32_t, std::uint32_t> frame;
    // The nine frame pieces become places 62 to 70 of their row, since the map is keyed from the
    // row's first id.
    for (std::uint32_t id = 29916; id <= 29924; ++id)
      frame[id - kRelationsFrameRowFirst] = kRelationsFrameColour;
    return {{kRelationsCrestRow, fixtures::BuildFlatColourUiPack(kRelationsCrestRowCount, 16, 16, 5,
                                                                 crests, kRelationsOtherColour)},
            {kRelationsFrameRow, fixtures::BuildFlatColourUiPack(kRelationsFrameRowCount, 16, 16, 5,
                                                                 frame, kRelationsOtherColour)}};
  }
};

TEST_F(RelationsPagePixels, TwoTiedClansShowTheirCrestsInTheFirstTwoCells) {
  CWorld& world = Fixture().World().World();
  // SetSeiryokuInPlay() is given a whole list, so the present one is copied and the two clans are
  // added to it; the clans already in play stay in.
  std::vector<CSeiryoku*> inPlay(world.GetSeiryokuList().begin(), world.GetSeiryokuList().end());
  CSeiryoku* first = world.GetSeiryoku(3);
  CSeiryoku* second = world.GetSeiryoku(4);
  inPlay.push_back(first);
  inPlay.push_back(second);
  Fixture().World().SetSeiryokuInPlay(inPlay);
  // The crests are set before the page is shown and drawn, and use the two numbers that Packs()
  // paints in their own colours.
  first->SetKamon(kFirstTiedCrest);
  second->SetKamon(kSecondTiedCrest);
  CKyoten* base = Fixture().Base(kScoutedBase);
  CSeiryoku* owner = base->GetSeiryoku();
  // The lengths differ so that the order is certain: 6 months comes before 9, which puts the first
  // clan in cell 0 and the second in cell 1.
  owner->SetDoumeiMonths(first, 6);
  owner->SetDoumeiMonths(second, 9);

  auto* page = MakePage<CInfoPageGaikou>();
  environment_.fixed.anchor = CPoint(420, 300);
  const CEntityRef ref = BaseRef(base);
  page->SetSubject(&ref);
  ASSERT_TRUE(page->IsShown());
  // Two ties fill a single grid line; with another count the cell rectangles probed below might
  // not hold these two crests.
  ASSERT_EQ(page->GridLines(), 1);
  const CPoint origin = page->GetAbsolutePosition();

  const ui_pixel_test::PixelFrame frame = Frame("info_relations_page", kRelationsClear);
  // Probes the middle of a rectangle given relative to the page, well away from the picture's
  // edges.
  const auto at = [&](const layout_rect& r) {
    return frame.At(origin.x + r.x + r.width / 2, origin.y + r.y + r.height / 2);
  };
  namespace gps = gaikou_pages;
  EXPECT_TRUE(
      Near(at(gaikou_page::kPictureRects[gps::kFirstGridCrest]), Channels(kFirstTiedColour), 4))
      << "cell 0: the shorter alliance's clan";
  // The grid's crests are consecutive pictures, so the next index is the next cell.
  EXPECT_TRUE(Near(at(gaikou_page::kPictureRects[gps::kFirstGridCrest + 1]),
                   Channels(kSecondTiedColour), 4))
      << "cell 1";
  EXPECT_TRUE(Near(frame.At(origin.x + 2, origin.y + 2), Channels(kRelationsFrameColour), 4))
      << "the frame's corner";
}

TEST_F(RelationsPagePixels, TheDistrictPageStandsAtItsFixedPlaceWhereverTheMouseIs) {
  auto* page = MakePage<CInfoPageKukaku>();
  CKyoten* base = Fixture().Base(kHqBase);
  const int second = 1;
  CPoint placed;
  // The first pass, known by its x of 10, stores the position; the second must find the page at
  // the same place with the mouse far away.
  for (const CPoint mouse : {CPoint(10, 10), CPoint(700, 400)}) {
    // The mouse is moved before the page is shown, so a page that followed it would be placed
    // elsewhere in the second pass.
    environment_.fixed.mouse = mouse;
    page->ShowDistrict(&base->District(0), &second, base, nullptr);
    ASSERT_TRUE(page->IsShown());
    if (mouse.x == 10)
      placed = page->GetAbsolutePosition();
    else
      EXPECT_EQ(page->GetAbsolutePosition(), placed);
  }
  // Worked out from the 1,280 x 720 screen, not from the smaller 816 x 640 buffer that is drawn.
  const CPoint expected =
      kukaku_page::DistrictPagePoint(CSize(page->width, page->height), CSize(1280, 720));
  // The point's x is the middle of the page, so half the width is taken off to reach its left
  // edge.
  EXPECT_EQ(placed.x, expected.x - page->width / 2);
  const ui_pixel_test::PixelFrame frame = Frame("info_district_page", kRelationsClear);
  EXPECT_TRUE(Near(frame.At(placed.x + 2, placed.y + 2), Channels(kRelationsFrameColour), 4))
      << "the frame's corner at the fixed place";
  // Two pixels left of the page the buffer must still be exactly the clear colour, which fixes the
  // frame's left side.
  EXPECT_TRUE(Near(frame.At(placed.x - 2, placed.y + 20), Channels(kRelationsClear), 0));
}

}  // namespace
