// The diplomacy budget page on the OpenGL backend (Mesa's software renderer on EGL surfaceless)
// at 1280 x 720, every picture of the rows it draws from (crests, interface parts, wizard parts)
// in a colour of its own: picked on the residence of a clan in truce with the player, at trust
// 40, with an envoy pending, the page shows the clan's crest, the truce icon and the gauge's
// trust fill, forecast fill and empty track at their places. The frame is written as a PNG.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/ui/wizard_ui_files.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_work.h"
#include "game/core/param_id.h"
#include "game/screens/command/panels/diplomacy/gaikou_yosan_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/gaikou_yosan_page.h"
#include "game/screens/view/info/info_page_gaikou.h"
#include "game/ui/controls/gauge_widgets.h"
#include "tests/game/screens/command/panels/diplomacy/diplomacy_page_pixel_fixture.h"
#include "tests/game/screens/command/panels/personnel_panel_world.h"

namespace {

using ui_pixel_test::Channels;
using ui_pixel_test::Near;

constexpr std::uint32_t kYosanPixelClear = 0xFF000000u;
// The catalogue row of the crests.
constexpr std::uint32_t kYosanCrestArchive = 2421;
constexpr std::int32_t kYosanTargetCrest = 12;
constexpr std::int32_t kYosanTrust = 40;
// The gauge's parts: the trust now (part 4), the forecast (part 3), the empty track (part 1);
// each its middle picture.
constexpr std::int32_t kTrustFillMiddle = 31015;
constexpr std::int32_t kForecastFillMiddle = 31021;
constexpr std::int32_t kTrackMiddle = 30991;
// The page's places, page-relative (its layout table).
constexpr CPoint kYosanCrestAt{128, 42};
constexpr CPoint kYosanRelationAt{184, 3};
constexpr layout_rect kYosanGauge{128, 95, 324, 12};
// Where the residence is released: the page opens at (464, 302).
constexpr CPoint kYosanPickAt{700, 600};

class GaikouYosanPagePixels : public diplomacy_pixel_test::DiplomacyPagePixelTest {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    return {{fixtures::kWizardButtonArchive,
             fixtures::BuildPalettedUiRowPack(fixtures::kWizardButtonArchive)},
            {fixtures::kInterfacePartsArchive,
             fixtures::BuildPalettedUiRowPack(fixtures::kInterfacePartsArchive)},
            {kYosanCrestArchive, fixtures::BuildPalettedUiRowPack(kYosanCrestArchive)}};
  }
};

TEST_F(GaikouYosanPagePixels, TheCrestRelationIconAndTrustGaugeStandAtTheirPlaces) {
  CMainHudScreen* screen = MakeHudScreen();
  personnel_panel_test::PanelWorld world;
  fixtures::KyotenRuleServicesDouble ruleServices;
  fixtures::ParamOverride params;
  params.Set(ParamId::GAIKOU_H07_WORK_MONEY, 100);
  world.corpsA->SetGold(10000);
  CSeiryoku* player = world.clanA;
  CSeiryoku* target = world.clanB;
  world.world_.SetSeiryokuInPlay({player, target});
  // Every other clan owning a map object is a diplomacy target of the player.
  player->AddEffect(32, 1);
  target->SetKamon(kYosanTargetCrest);
  player->SetTeisenMonths(target, 6);
  target->SetTeisenMonths(player, 6);
  SetFriendship(target, player, kYosanTrust);

  auto* panel = OpenPanel<CStrategyGaikouYosanCmdCtrl>(screen);
  ASSERT_TRUE(panel->IsMapInputActive()) << panel->GetDisabledReason();
  panel->OnTargetPicked(world.baseB, kYosanPickAt.x, kYosanPickAt.y);
  ASSERT_NE(panel->GetMainPage(), nullptr) << "the rival's residence is a target";
  panel->SetPendingOfficer(world.learner);
  ASSERT_EQ(panel->GetPendingAgent(), world.learner);
  // A second of frames: the page's parts have faded in.
  for (std::int32_t i = 0; i < 5; ++i) GameViewTest::Frame(200);
  const auto attitude = static_cast<std::int32_t>(GetAttitudeToPlayer(target));
  const std::int32_t after = CalcFriendshipAfterWork(target, player, world.learner, attitude, true);
  ASSERT_GT(after, kYosanTrust + 2) << "the forecast shows beyond the trust";

  const CPoint origin = panel->GetMainPage()->GetAbsolutePosition();
  const ui_pixel_test::PixelFrame frame = Frame("gaikou_yosan_page", kYosanPixelClear);
  const auto shows = [&](std::int32_t x, std::int32_t y, std::int32_t picture) {
    return Near(frame.At(origin.x + x, origin.y + y),
                Channels(fixtures::PalettedPictureColour(picture)), 8);
  };
  EXPECT_TRUE(shows(kYosanCrestAt.x + 1, kYosanCrestAt.y + 1, target->GetKamonPictureId(0)))
      << "the target clan's crest";
  EXPECT_TRUE(shows(kYosanRelationAt.x + 1, kYosanRelationAt.y + 1, gaikou_pages::kTruceIcon))
      << "the truce's relation icon";
  const std::int32_t gaugeY = kYosanGauge.y + kYosanGauge.height / 2;
  const std::int32_t trustEnd = kYosanGauge.x + GaugeFillWidth(kYosanTrust, 100, kYosanGauge.width);
  const std::int32_t afterEnd = kYosanGauge.x + GaugeFillWidth(after, 100, kYosanGauge.width);
  EXPECT_TRUE(shows((kYosanGauge.x + trustEnd) / 2, gaugeY, kTrustFillMiddle))
      << "the trust's fill";
  EXPECT_TRUE(shows((trustEnd + afterEnd) / 2, gaugeY, kForecastFillMiddle))
      << "the forecast beyond the trust";
  EXPECT_TRUE(shows(kYosanGauge.x + kYosanGauge.width - 20, gaugeY, kTrackMiddle))
      << "the empty track beyond the forecast";
}

}  // namespace
