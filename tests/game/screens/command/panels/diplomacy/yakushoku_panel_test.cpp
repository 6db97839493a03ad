// The title grant panel (command 32) over five clans on a line (clan 0 the player's, its lord
// holding title 94; clan 1's lord at the same place as the player's, clan 3's nine days away):
// the title list leaves out titles 91 to 94 and keeps 90; lords at one place give 5 days; the
// confirmation warns of an unfavourable forecast; a grant through the panel leaves the world
// of ExecuteYakushoku on the panel's state; with no target left after a grant and "execute
// and continue" the advisor says 16307 and the panel returns to its start.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/command/diplomacy/yakushoku_command.h"
#include "game/screens/command/panels/diplomacy/yakushoku_cmd_ctrl.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/tokusei.h"
#include "game/world/rules/officers/court_rank.h"
#include "tests/game/command/diplomacy/line_clans.h"
#include "tests/game/screens/command/panels/diplomacy/diplomacy_panel_stage.h"

namespace {

namespace ypw = panel_wizard;

class YakushokuPanelTest
    : public diplomacy_panel_test::DiplomacyPanelTest<CStrategyYakushokuCmdCtrl> {
 protected:
  void SetUp() override { Build(); }
  void TearDown() override { Drop(); }

  void Build() {
    world_.emplace();
    params_.emplace();
    // Officer 10 is made a general and the lord of clan 0 before the clans are placed, so the
    // player's lord is a known officer.
    world_->Bushou(10).SetStatus(BushouStatus::General);
    world_->MakeSeiryokuValid(&Clan(0), &world_->Bushou(10));
    // One unit of distance counts as one day here: clan 3 at 9 is shown as 9 days. Clans 0 and 1
    // both stand at 0, the case in which the panel gives 5 days instead of none.
    bases_ = line_clans::PlaceLineClans(*world_, *params_, ParamId::GAIKOU_H07ZV_YAKUSHOKU_SPEED,
                                        {0, 0, 40, 9, 12});
    // The titles are chosen to test the list's order and its gaps: 80 and 81 share grade 5 and
    // differ only in order, 90 is not free, and 91 is free with a higher grade than any listed
    // title.
    Title(94, 14, 0, false);
    Title(80, 5, 2, true);
    Title(81, 5, 1, true);
    Title(82, 8, 0, true);
    Title(90, 3, 0, false);
    Title(91, 9, 0, true);
    Clan(0).GetDaimyou()->SetGundan(Base(0)->GetGundan());
    Clan(0).GetDaimyou()->SetTokusei(94, 1);
    for (std::int32_t id = 1; id < 5; ++id) Clan(id).SetAttitude(static_cast<std::int32_t>(0));
    StartStage();
  }
  // The stage stops first, while the world and the overrides its panel reads are still there.
  void Drop() {
    StopStage();
    params_.reset();
    world_.reset();
  }
  void Rebuild() {
    Drop();
    Build();
  }

  CSeiryoku& Clan(std::int32_t id) { return world_->Seiryoku(id); }
  CKyoten* Base(std::int32_t id) { return bases_[static_cast<std::size_t>(id)]; }
  // Turns a title slot into a valid rank title. The grade must fit a signed byte and the order an
  // unsigned one, as both are narrowed. Whether the title is free is kept in the game state under
  // its index, not in the title itself.
  CTokusei* Title(std::int32_t index, std::int32_t grade, std::int32_t order, bool free) {
    CTokusei* t = world_->World().GetTokusei(index);
    world_->MakeTokuseiValid(t);
    t->category = CTokusei::kCategoryRank;
    t->grade = static_cast<std::int8_t>(grade);
    t->sortOrder = static_cast<std::uint8_t>(order);
    SetYakushokuAvailability(&world_->GameState(), index, free ? 1 : 0);
    return t;
  }
  CTokusei* TitleAt(std::int32_t index) { return world_->World().GetTokusei(index); }
  // Null unless the title list is the current page, so it is meant for the officer step.
  CStrategySelListPage* ListPage() const {
    return dynamic_cast<CStrategySelListPage*>(panel_->GetPage());
  }
  void ChooseTitle(CTokusei* title) { ChooseOnList(ListPage(), title); }

  CYakushokuConfirmPage* Confirmation() const {
    return dynamic_cast<CYakushokuConfirmPage*>(panel_->GetPage());
  }
  // The clan is picked on the map and the title on the list. Callers must test HasFatalFailure
  // afterwards, because a failed ASSERT returns only from this helper.
  void PlayToConfirmation(std::int32_t clan, CTokusei* title) {
    Open();
    ASSERT_EQ(panel_->GetStep(), ypw::kTargetStep) << panel_->GetDisabledReason();
    Pick(Base(clan));
    ASSERT_EQ(panel_->GetStep(), ypw::kOfficerStep);
    ChooseTitle(title);
    ASSERT_EQ(panel_->GetStep(), ypw::kConfirmStep);
    ASSERT_NE(Confirmation(), nullptr);
  }

  std::optional<fixtures::TestWorld> world_;
  std::optional<fixtures::ParamOverride> params_;
  std::vector<CKyoten*> bases_;
};

TEST_F(YakushokuPanelTest, TheListLeavesOutTheReservedTitlesAndLordsAtOnePlaceGiveFiveDays) {
  Open();
  ASSERT_EQ(panel_->GetStep(), ypw::kTargetStep) << panel_->GetDisabledReason();
  Hover(Base(0));
  EXPECT_EQ(Guide(), "msg 18475") << "the player's own base";
  Hover(Base(1));
  EXPECT_EQ(Guide(), "msg 18478");
  Click();
  ASSERT_EQ(panel_->GetStep(), ypw::kOfficerStep);
  EXPECT_EQ(panel_->State().days, 5);
  // Higher grades come first, and the lower order wins within a grade: 82 (grade 8), 81 (grade 5,
  // order 1), 80 (grade 5, order 2), 90 (grade 3). Title 91 with grade 9 would head the list if it
  // were not left out.
  EXPECT_EQ(ListRows(ListPage()),
            (std::vector<void*>{TitleAt(82), TitleAt(81), TitleAt(80), TitleAt(90)}))
      << "90 kept though not free, 91..94 never";
  ChooseTitle(TitleAt(82));
  ASSERT_NE(Confirmation(), nullptr);
  EXPECT_STREQ(Confirmation()->ValueText(0), "5 days");
}

TEST_F(YakushokuPanelTest, TheConfirmationWarnsOfAnUnfavourableForecast) {
  PlayToConfirmation(3, TitleAt(82));
  if (HasFatalFailure()) return;
  // Build sets the attitude of clans 1 to 4 to 0, and with nothing added the forecast for clan 3
  // is unfavourable.
  EXPECT_EQ(Confirmation()->ResultImage(), arrival_page::kUnfavourableIcon);
  EXPECT_STREQ(Confirmation()->SpeechText(), "msg 16310");
  EXPECT_STREQ(Confirmation()->ValueText(0), "9 days");

  Rebuild();
  // Giving clan 3 the parameter's points as a court value turns the forecast around. The result
  // image is then the same as the stance image, and the speech changes from 16310 to 16312.
  Clan(3).SetCourtValue(1, 1, GetParam(ParamId::GAIKOU_H07ZV_SHISEI_KEISAN_KANISUIKYO_POINT));
  PlayToConfirmation(3, TitleAt(82));
  if (HasFatalFailure()) return;
  EXPECT_EQ(Confirmation()->ResultImage(), Confirmation()->StanceImage());
  EXPECT_STREQ(Confirmation()->SpeechText(), "msg 16312");
}

TEST_F(YakushokuPanelTest, AGrantThroughThePanelLeavesTheWorldOfExecuteYakushoku) {
  PlayToConfirmation(3, TitleAt(81));
  if (HasFatalFailure()) return;
  panel_->OnExecute();
  Settle();
  // The granted title must be in clan 3's court record before the two worlds are compared;
  // otherwise two runs that both did nothing would match.
  EXPECT_EQ(Clan(3).GetCourtRecord(1), TitleAt(81));
  // World bytes and log are copied before Rebuild replaces the world they come from.
  const std::vector<std::uint8_t> through = panel_world_test::SerializedWorld();
  const std::vector<std::string> log = panel_world_test::ActionLogTexts();

  Rebuild();
  YakushokuCommandState state;
  RefreshYakushokuTargets(state);
  PickYakushokuTarget(state, Base(3), false);
  // The title goes straight into the state in place of a choice on the list. It is looked up again
  // because the world was rebuilt.
  state.title = TitleAt(81);
  ExecuteYakushoku(state);
  EXPECT_TRUE(through == panel_world_test::SerializedWorld()) << "the world bytes differ";
  EXPECT_EQ(log, panel_world_test::ActionLogTexts());
}

TEST_F(YakushokuPanelTest, WithNoTargetLeftAfterAGrantTheAdvisorSaysSoAndThePanelEnds) {
  // Every other clan but clan 1 has a grant on its way.
  for (const std::int32_t id : {2, 3, 4}) Clan(id).SetCourtValue(1, 0, 3);
  // Clan 1 is the only target left, so this grant uses up the last one and there is nothing to
  // continue with.
  PlayToConfirmation(1, TitleAt(82));
  if (HasFatalFailure()) return;
  panel_->OnExecuteAndContinue();
  Settle();
  EXPECT_EQ(LastSpoken(), "msg 16307");
  EXPECT_FALSE(panel_->IsMapInputActive());
  // Panel 0 being active again shows that the command has ended rather than waiting at its target
  // step.
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(),
            CStrategyCmdContext::Instance6().FindPanel(0));
}

}  // namespace
