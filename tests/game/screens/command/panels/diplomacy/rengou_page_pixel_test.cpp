// The coalition page on the OpenGL backend (Mesa's software renderer on EGL surfaceless) at
// 1280 x 720: once "Invite" is chosen its tab shows its selected picture, "Leave" its plain one
// and "Muster" (refused while coalitions exist) its disabled one, every picture of the tabs' row
// in a colour of its own. The frame is written as a PNG.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/ui/wizard_ui_files.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/screens/command/panels/diplomacy/rengou_cmd_ctrl.h"
#include "game/ui/controls/image_button.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "tests/game/command/diplomacy/line_clans.h"
#include "tests/game/screens/command/panels/diplomacy/diplomacy_page_pixel_fixture.h"

namespace {

using ui_pixel_test::Channels;
using ui_pixel_test::Near;

constexpr std::uint32_t kRengouPixelClear = 0xFF000000u;
// The archive of the tabs' pictures; the selected, plain and disabled pictures of the tabs
// that share the Muster tab's set.
constexpr std::uint32_t kRengouTabArchive = 638;
constexpr std::int32_t kSelectedTab = 31243;
constexpr std::int32_t kPlainTab = 31234;
constexpr std::int32_t kDisabledTab = 31237;

class RengouPagePixels : public diplomacy_pixel_test::DiplomacyPagePixelTest {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    const auto entries = fixtures::UiResourceEntries();
    return {{kRengouTabArchive, fixtures::BuildPalettedUiRowPack(kRengouTabArchive)},
            {fixtures::kPageBackgroundArchive, entries.at(fixtures::kPageBackgroundArchive)}};
  }
};

TEST_F(RengouPagePixels, TheChosenTabShowsItsSelectedPicture) {
  CMainHudScreen* screen = MakeHudScreen();
  fixtures::TestWorld world;
  fixtures::ParamOverride params;
  const std::vector<CKyoten*> bases = line_clans::PlaceLineClans(
      world, params, ParamId::GAIKOU_H07_KOUSHOU_SPEED, {0, 20, 7, 12, 3});
  params.Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, 100000);
  for (std::int32_t a = 0; a < 5; ++a)
    for (std::int32_t b = 0; b < 5; ++b)
      if (a != b) SetFriendship(&world.Seiryoku(a), &world.Seiryoku(b), 100);
  // The player's clan in coalition 0 (led by clan 1), clan 2 leading coalition 1: the
  // invitation is open to the player.
  CRengou* anti = world.World().GetRengou(0);
  CRengou* pro = world.World().GetRengou(1);
  world.MakeRengouValid(anti, &world.Seiryoku(1));
  world.MakeRengouValid(pro, &world.Seiryoku(2));
  anti->SetTarget(&world.Seiryoku(2));
  pro->SetTarget(&world.Seiryoku(1));
  for (std::int32_t id : {1, 0}) {
    if (!anti->HasMember(&world.Seiryoku(id))) anti->Members().push_back(&world.Seiryoku(id));
    world.Seiryoku(id).SetRengou(anti);
  }
  if (!pro->HasMember(&world.Seiryoku(2))) pro->Members().push_back(&world.Seiryoku(2));
  world.Seiryoku(2).SetRengou(pro);

  auto* panel = OpenPanel<CStrategyRengouCmdCtrl>(screen);
  CStrategyRengouDlg* page = panel->GetDialog();
  ASSERT_NE(page, nullptr) << panel->GetDisabledReason();
  const image_button* invite = page->GetTab(rengou_cmd::kInvite);
  ASSERT_TRUE(invite->IsEnabled());
  const CPoint at = invite->GetAbsolutePosition();
  PostMouse(toolkit_test::win::WM_LBUTTONDOWN, at.x + 4, at.y + 4);
  PostMouse(toolkit_test::win::WM_LBUTTONUP, at.x + 4, at.y + 4);
  GameViewTest::Frame(16);
  ASSERT_EQ(panel->GetAction(), rengou_cmd::kInvite);
  // The pointer away from the tabs.
  PostMouse(toolkit_test::win::WM_MOUSEMOVE, 20, 700);
  GameViewTest::Frame(16);
  const ui_pixel_test::PixelFrame frame = Frame("rengou_page", kRengouPixelClear);
  EXPECT_TRUE(Near(frame.At(at.x + 4, at.y + 4),
                   Channels(fixtures::PalettedPictureColour(kSelectedTab)), 8))
      << "the selected tab";
  const CPoint leave = page->GetTab(rengou_cmd::kLeave)->GetAbsolutePosition();
  EXPECT_TRUE(Near(frame.At(leave.x + 4, leave.y + 4),
                   Channels(fixtures::PalettedPictureColour(kPlainTab)), 8))
      << "a tab not chosen";
  const CPoint muster = page->GetTab(rengou_cmd::kMuster)->GetAbsolutePosition();
  EXPECT_TRUE(Near(frame.At(muster.x + 4, muster.y + 4),
                   Channels(fixtures::PalettedPictureColour(kDisabledTab)), 8))
      << "a refused tab";
}

}  // namespace
