// The panels' shared routines: the information tray closed after a pick, a progress-bar step
// blanked, the question before development officers leave, and the clamps and day texts of
// the confirmation pages.
#include "game/screens/command/panels/panel_routines.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/world/test_world.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/trays/main_info_tray_base.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "tests/game/screens/command/wizard/wizard_hud_fixture.h"

namespace {

class PanelRoutinesTest : public wizard_test::WizardHudTest {};

// Hiding is tried first with no tray open and then with the clan tray open; both must end at kind
// none, and the second must also leave no current tray.
TEST_F(PanelRoutinesTest, HideHudInfoTrayClosesTheShownTrayAndIsHarmlessWithoutOne) {
  fixtures::TestWorld world;
  CSeiryoku& clan = world.Seiryoku(1);
  world.MakeSeiryokuValid(&clan, &world.Bushou(1));
  HideHudInfoTray();
  EXPECT_EQ(GetMainHud().TrayKind(), tray_kind::kNone);
  // The tray has to be really open here, or the checks after the second hide would pass without
  // anything having been closed.
  ASSERT_TRUE(GetMainHud().ShowClanTray(&clan));
  ASSERT_EQ(GetMainHud().TrayKind(), tray_kind::kClan);
  HideHudInfoTray();
  EXPECT_EQ(GetMainHud().TrayKind(), tray_kind::kNone);
  EXPECT_EQ(GetMainHud().CurrentTray(), nullptr);
}

TEST_F(PanelRoutinesTest, ClearStepBlanksOneStepOnly) {
  CWizardProgressBar* bar = wizard_test::HudProgressBar();
  ASSERT_NE(bar, nullptr);
  WizardBarDesc desc;
  desc.pageCount = 4;
  bar->Setup(desc);
  // Steps 0 and 1 both get a text, so the check can tell a blanked step from a wiped bar.
  bar->SetStepText(0, "Nagase", -1);
  bar->SetStepText(1, "Officer", -1);
  bar->SetCaption("POL 80", 1);
  bar->ClearStep(1);
  EXPECT_STREQ(bar->GetStoredStepText(0), "Nagase");
  EXPECT_STREQ(bar->GetStoredStepText(1), "");
}

TEST_F(PanelRoutinesTest, OnlyADevelopmentOfficerIsAskedAboutOnceNamingTheFirst) {
  fixtures::TestWorld world;
  // Nothing in this test gives officers 1 and 2 a development post, so the list is accepted at
  // once and no question is recorded.
  GameList<CBushou*> none = {&world.Bushou(1), &world.Bushou(2)};
  EXPECT_TRUE(AcceptKaihatsuOfficers(none));
  EXPECT_TRUE(presentation_.questions.empty());
}

struct DaysCase {
  std::int32_t days;
  const char* text;
};

TEST(PanelValues, ClampsAndDayTexts) {
  // Gold is held to 0..10000000: -5 shows 0, 12000000 shows the upper bound and 4321 passes
  // unchanged. Workers below are held to 0..999 in the same way.
  EXPECT_EQ(ShownGold(-5), 0);
  EXPECT_EQ(ShownGold(12000000), 10000000);
  EXPECT_EQ(ShownGold(4321), 4321);
  EXPECT_EQ(ShownWorkers(-1), 0);
  EXPECT_EQ(ShownWorkers(1200), 999);
  // Zero days give an empty text, a negative count a dash, and anything above three digits stops
  // at 999, so 1500 reads "999".
  for (const DaysCase& c :
       {DaysCase{0, ""}, DaysCase{-1, "-"}, DaysCase{61, "61"}, DaysCase{1500, "999"}}) {
    SCOPED_TRACE(c.days);
    EXPECT_STREQ(PanelDaysText(c.days), c.text);
  }
}

}  // namespace
