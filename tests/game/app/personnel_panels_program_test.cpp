// The personnel command panels in the running program (the demo data, a new game of "Demo
// Land" from the start menu, on to the command phase's strategy screen): the strategy screen
// built the trait teaching panel from its command table; a trait brought into play, the clan
// given a stock of it and one of its officers who can learn it chosen, "Execute" teaches it: the
// world reads the trait back among his traits, the clan's stock one lower, and the command closed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "game/core/scene_types.h"
#include "game/screens/command/panels/tokusei_cmd_ctrl.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/officers/tokusei.h"
#include "game/world/record_table.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

// The trait the test brings into play.
constexpr std::int32_t kProgramTrait = 200;

class PersonnelPanelsProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  // Frames on, the clock moved over each transition, until the panel's pending state is
  // consumed.
  void Settle(const CStrategyBaseWizardCmdCtrl& panel) {
    for (int i = 0; i < 12 && panel.GetPanelState() != strategy_cmd_ctrl::kNone; ++i) {
      plat::os::AdvanceTestClockMs(200);
      RunUnreadRedrawnFrames(*app_, 1);
    }
    RunUnreadRedrawnFrames(*app_, 1);
  }
  // The current selection page's row of the item chosen, as a click on it leaves the list.
  static void Choose(CStrategyBaseWizardCmdCtrl& panel, void* item) {
    auto* page = dynamic_cast<CStrategySelListPage*>(panel.GetPage());
    ASSERT_NE(page, nullptr);
    const std::vector<void*> chosen = {item};
    static_cast<CListCtrl<void>*>(page->GetList())
        ->FocusRecords(chosen.begin(), chosen.end(), true);
  }
};

TEST_F(PersonnelPanelsProgram, ATraitTaughtThroughItsPanelIsTheOfficersInTheWorld) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandUntil(scene_type::kStrategy, &drawn));
  EndsCommandPhases() = false;
  const bool waits = RunUntilCommandPhaseWaits();
  EndsCommandPhases() = true;
  ASSERT_TRUE(waits);

  // The demo scenario names no traits: one ordinary trait comes into play, and the clan
  // holds a stock of it that an officer with room for it can learn.
  CSeiryoku* clan = GetWorld()->GetGameState()->GetPlayerSeiryoku();
  ASSERT_NE(clan, nullptr);
  CTokusei* trait = LookupRecord<CTokusei>(kProgramTrait);
  ASSERT_NE(trait, nullptr);
  std::snprintf(trait->name, sizeof trait->name, "Tea Master");
  trait->category = 4;
  trait->tier = 1;
  ASSERT_TRUE(IsValidRecord(trait));
  GameList<CBushou*> learners;
  CollectTokuseiLearners(clan, kProgramTrait, learners);
  CBushou* learner = nullptr;
  for (CBushou* officer : learners)
    if (learner == nullptr && GetTokuseiToReplaceIndex(officer, trait) == -1) learner = officer;
  ASSERT_NE(learner, nullptr) << "an officer of the clan can learn the trait";
  clan->AddTokuseiValue(trait->GetIndex(), 2);
  const std::int32_t stock = clan->GetTokuseiValue(trait->GetIndex());
  ASSERT_EQ(learner->HasTokusei(trait->GetIndex()), 0);

  auto* panel = dynamic_cast<CStrategyTokuseiCmdCtrl*>(
      CStrategyCmdContext::Instance6().FindPanel(tokusei_cmd::kCommand));
  ASSERT_NE(panel, nullptr) << "the strategy screen builds the trait teaching panel";
  CStrategyCmdContext::Instance6().OpenCommand(tokusei_cmd::kCommand);
  Settle(*panel);
  ASSERT_TRUE(panel->IsRunning()) << "reason: " << panel->GetDisabledReason();
  ASSERT_EQ(panel->GetStep(), 0);

  Choose(*panel, trait);
  panel->OnNext();
  Settle(*panel);
  ASSERT_EQ(panel->GetStep(), 1);
  Choose(*panel, learner);
  panel->OnNext();
  Settle(*panel);
  ASSERT_EQ(panel->GetStep(), tokusei_cmd::kConfirmStep);
  ASSERT_TRUE(panel->IsComplete());
  panel->OnExecute();
  Settle(*panel);

  EXPECT_EQ(learner->HasTokusei(trait->GetIndex()), 1) << "the world holds the taught trait";
  EXPECT_EQ(clan->GetTokuseiValue(trait->GetIndex()), stock - 1);
  EXPECT_NE(CStrategyCmdContext::Instance6().GetActivePanel(), panel) << "the command closed";
}

}  // namespace
}  // namespace app_test
