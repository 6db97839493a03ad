// The trays and the answer row on the OpenGL backend (Mesa's software renderer on EGL
// surfaceless) at 1,280 x 720, from UI packs of one flat colour per picture: the castle
// tray's frame fills its rectangle at the right edge and nothing outside it; a rating pip of
// the row shows its colour at its place; the army-unit tray of a unit whose leader's trait
// raises its leadership shows its frame and the leadership row's last two pips; a question's
// answer row shows its buttons' colours at their laid-out x. Each frame is written as a PNG.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fixtures/ui/ui_pack_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/core/scene_types.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/hud/trays/castle_tray.h"
#include "game/screens/hud/trays/unit_tray.h"
#include "game/screens/hud/widgets/gnrc_button.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/elements/image_element.h"
#include "tests/game/screens/view/game_view_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using ui_pixel_test::Channels;
using ui_pixel_test::Near;

constexpr int32_t kTrayPixelWidth = 1280;
constexpr int32_t kTrayPixelHeight = 720;
constexpr uint32_t kTrayPixelClear = 0xFF000000u;
// The catalogue rows of the tray's frame and pips (29854..30917) and of the answer buttons
// (30923..31402).
constexpr uint32_t kTrayRow = 649;
constexpr uint32_t kTrayRowFirst = 29854;
constexpr uint32_t kTrayRowCount = 30917 - kTrayRowFirst + 1;
constexpr uint32_t kAnswerRow = 638;
constexpr uint32_t kAnswerRowFirst = 30923;
constexpr uint32_t kAnswerRowCount = 31402 - kAnswerRowFirst + 1;
constexpr uint32_t kFrameColour = 0xFF3060C0u;
constexpr uint32_t kPipColour = 0xFFE0C020u;
constexpr uint32_t kYesColour = 0xFF20C040u;
constexpr uint32_t kNoColour = 0xFFC02040u;

class TrayPixels : public ui_pixel_test::UiPixelTest<game_view_test::GameViewTest, kTrayPixelWidth,
                                                     kTrayPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    std::map<uint32_t, uint32_t> tray;
    for (uint32_t id = 30168; id <= 30176; ++id) tray[id - kTrayRowFirst] = kFrameColour;
    tray[30355 - kTrayRowFirst] = kPipColour;
    std::map<uint32_t, uint32_t> answers;
    for (uint32_t id = 31183; id <= 31186; ++id) answers[id - kAnswerRowFirst] = kYesColour;
    for (uint32_t id = 31151; id <= 31154; ++id) answers[id - kAnswerRowFirst] = kNoColour;
    return {{kTrayRow, fixtures::BuildFlatColourUiPack(kTrayRowCount, 16, 16, 5, tray, 0)},
            {kAnswerRow, fixtures::BuildFlatColourUiPack(kAnswerRowCount, 16, 16, 5, answers, 0)}};
  }
  void SetUp() override {
    UiPixelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    game_view_test::TestSceneType() = scene_type::kMainGame;
    screen_ = MakeScreen<CMainHudScreen>();
  }
  void TearDown() override {
    GetMainHud().Teardown();
    ShutdownWidgets();
    UiPixelTest::TearDown();
  }
  CMainHudScreen* screen_ = nullptr;
};

TEST_F(TrayPixels, TheCastleTrayFillsItsRectangleAtTheRightEdge) {
  fixtures::TestWorld world;
  world.MakeSeiryokuValid(&world.Seiryoku(1));
  CKyoten* base = world.PlaceKyoten(10, &world.Seiryoku(1));
  world.RepairMainBuilding(base);
  ASSERT_TRUE(GetMainHud().Build());
  GetMainHud().AttachTo(screen_);
  ASSERT_TRUE(GetMainHud().ShowBaseTray(base));
  GetMainHud().CastleTray()->FinishTransition();
  const ui_pixel_test::PixelFrame frame = Frame("castle_tray_frame", kTrayPixelClear);
  for (const CPoint p : {CPoint(1049, 157), CPoint(1150, 400), CPoint(1258, 614)})
    EXPECT_TRUE(Near(frame.At(p.x, p.y), Channels(kFrameColour), 8)) << p.x << "," << p.y;
  for (const CPoint p :
       {CPoint(1046, 300), CPoint(1262, 300), CPoint(1150, 154), CPoint(1150, 618)})
    EXPECT_TRUE(Near(frame.At(p.x, p.y), Channels(kTrayPixelClear), 8)) << p.x << "," << p.y;
}

TEST_F(TrayPixels, ARatingPipShowsAtItsPlace) {
  auto* parts = new part_widget(screen_, 100, 100, 40, 10);
  for (int32_t i = 0; i < 4; ++i) parts->AddPart(new image_element(-1), nullptr, false, true);
  for (const CPoint at : {CPoint(0, 0), CPoint(10, 0), CPoint(20, 0)})
    parts->AddPart(new image_element(-1), &at, true, true);
  parts->Initialize();
  SetRatingPips(*parts, 0, 60, 50);
  const ui_pixel_test::PixelFrame frame = Frame("tray_rating_pip", kTrayPixelClear);
  EXPECT_TRUE(Near(frame.At(125, 105), Channels(kPipColour), 8)) << "the third pip";
  EXPECT_TRUE(Near(frame.At(105, 105), Channels(kTrayPixelClear), 8)) << "the first is hidden";
}

TEST_F(TrayPixels, TheUnitTrayShowsItsFrameAndTheLastPipsOfARaisedRating) {
  fixtures::TestWorld world;
  CSeiryoku& clan = world.Seiryoku(1);
  world.MakeSeiryokuValid(&clan);
  CButai* unit = world.PlaceButai(1, &clan);
  // A trait of the leader adds 30 to his leadership's effect kind 5: two pips above the plain
  // value in the leadership row (parts 5 and 6, at x 188 and 198 of the tray).
  CTokusei* trait = world.World().GetTokusei(3);
  world.MakeTokuseiValid(trait);
  trait->values[5] = 30;
  CBushou& leader = world.Bushou(500);
  leader.SetTokusei(3, 1);
  unit->Officers().push_back(&leader);
  unit->SetSoldiers(1000);
  ASSERT_TRUE(GetMainHud().Build());
  GetMainHud().AttachTo(screen_);
  ASSERT_TRUE(GetMainHud().ShowUnitTray(unit));
  CMainInfoTrayUnit& tray = *GetMainHud().UnitTray();
  tray.FinishTransition();
  ASSERT_FALSE(tray.Parts()->IsPartVisible(tray_layout::kFirstPipPart)) << "the first pip hidden";
  ASSERT_TRUE(tray.Parts()->IsPartVisible(tray_layout::kFirstPipPart + 2));
  const ui_pixel_test::PixelFrame frame = Frame("unit_tray_pips", kTrayPixelClear);
  const CPoint origin(1280 - 232, 156);
  for (const CPoint p : {CPoint(1, 1), CPoint(100, 465), CPoint(210, 470)})
    EXPECT_TRUE(Near(frame.At(origin.x + p.x, origin.y + p.y), Channels(kFrameColour), 8))
        << "the frame at " << p.x << "," << p.y;
  for (const CPoint p : {CPoint(-2, 300), CPoint(100, 474)})
    EXPECT_TRUE(Near(frame.At(origin.x + p.x, origin.y + p.y), Channels(kTrayPixelClear), 8))
        << "outside at " << p.x << "," << p.y;
  EXPECT_TRUE(Near(frame.At(origin.x + 205, origin.y + 305), Channels(kPipColour), 8))
      << "the third pip";
  EXPECT_TRUE(Near(frame.At(origin.x + 191, origin.y + 305), Channels(kPipColour), 8))
      << "the second pip";
  EXPECT_FALSE(Near(frame.At(origin.x + 181, origin.y + 305), Channels(kPipColour), 8))
      << "the first pip is hidden";
}

TEST_F(TrayPixels, TheAnswerRowShowsItsButtonsAtTheirLaidOutX) {
  auto* row = new GnrcButton(screen_, 200, 300);
  row->SetMask(choice_mask::kYesNo);
  row->Initialize();
  const ui_pixel_test::PixelFrame frame = Frame("answer_row_yes_no", kTrayPixelClear);
  EXPECT_TRUE(Near(frame.At(200 + 52, 324), Channels(kYesColour), 8));
  EXPECT_TRUE(Near(frame.At(200 + 108 + 52, 324), Channels(kNoColour), 8));
  EXPECT_TRUE(Near(frame.At(200 + 106, 324), Channels(kTrayPixelClear), 8)) << "the gap";
}

}  // namespace
