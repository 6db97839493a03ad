// The game settings panel: quests lock events on, the stored record's repair in the new-game
// setup only, the scenario's locks, the read-only in-game view, and Confirm's options against
// the option map's own writes.
#include "game/screens/system/game_setting_ctrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/resource/get_msg.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/widget_frame.h"
#include "tests/game/screens/system/system_screens_fixture.h"

namespace {

namespace gs = game_setting;

// Drives the game settings panel with clicks and compares what it shows with the system
// configuration, which holds two option records, the active and the stored one. A test seeds the
// records, opens the panel either as a new-game page or inside the modal in-game view, and then
// reads back choices, hints, the screen id and both records. Choices carry one running number
// across all rows while a selection is asked for by row, so both kinds of index stand side by side
// in the checks.
class GameSettingTest : public system_test::SystemScreensTest {
 protected:
  CSystemOptions& Stored() { return CSystemConfig::GetInstance().GetStoredOptions(); }
  CSystemOptions& Active() { return CSystemConfig::GetInstance().GetOptions(); }
  // Stored and active options with quests on and events off, lifespan historical.
  void StoreQuestsWithoutEvents() {
    // The base is the active record, so options outside the panel keep their active values and the
    // stored record becomes an equal copy. Events off is applied after quests on, which leaves a
    // pair of choices that clicks on the panel cannot reach.
    CSystemOptions options = Active();
    ApplyGameSettingChoice(options, gs::kQuestsOn);
    ApplyGameSettingChoice(options, gs::kEventsOff);
    ApplyGameSettingChoice(options, gs::kHistorical);
    CSystemConfig::GetInstance().SetOptions(options);
    CSystemConfig::GetInstance().SetStoredOptions(options);
  }
  // A new-game page on the root, opened at once.
  CGameSettingCtrl* OpenPage(const NewGameSettingLimits* limits) {
    auto* page = new CGameSettingCtrl(GetRootWidget(), true);
    // The page keeps the pointer, not a copy of the limits, so the caller's struct has to live as
    // long as the test drives the page.
    page->limits = limits;
    page->Initialize();
    page->Open(false);
    return page;
  }
  // The widget update after the click lets callers read selections, locks and hints as they stand
  // once the panel has dealt with it.
  void ClickChoice(CGameSettingCtrl& page, std::int32_t c) {
    ClickOn(*page.Choice(c));
    UpdateWidgets(0);
  }
};

TEST_F(GameSettingTest, ClickingQuestsOnSelectsEventsOnAndLocksEventsOff) {
  const NewGameSettingLimits limits{true, 0xFFFFFFFFu, false, false, 1, false};
  CGameSettingCtrl* page = OpenPage(&limits);
  // Quests go off first because the events-off button is locked while they are on. The assertion
  // below makes sure events really start as off; otherwise the later switch to on would prove
  // nothing.
  ClickChoice(*page, gs::kQuestsOff);
  ClickChoice(*page, gs::kEventsOff);
  ASSERT_EQ(page->SelectedChoice(2), gs::kEventsOff);
  ClickChoice(*page, gs::kQuestsOn);
  EXPECT_EQ(page->SelectedChoice(1), gs::kQuestsOn);
  EXPECT_EQ(page->SelectedChoice(2), gs::kEventsOn);
  EXPECT_FALSE(page->Choice(gs::kEventsOff)->IsEnabled());
  EXPECT_EQ(std::string(page->Choice(gs::kEventsOff)->GetHint()), GetMsg(19522));
  // Quests off frees events off again.
  ClickChoice(*page, gs::kQuestsOff);
  EXPECT_TRUE(page->Choice(gs::kEventsOff)->IsEnabled());
  EXPECT_EQ(std::string(page->Choice(gs::kEventsOff)->GetHint()), GetMsg(19519));
}

TEST_F(GameSettingTest, TheNewGamePageRepairsTheStoredRecordAndTheViewRepairsNothing) {
  StoreQuestsWithoutEvents();
  {
    CGameSettingDlg view;
    // Back ends the view without a confirm, and the enclosing block destroys the view before the
    // new-game page opens.
    Run(view, [&](std::int32_t step) {
      if (step == 4) view.GetPanel()->Back();
    });
  }
  EXPECT_EQ(Stored().Get(9), 0) << "the in-game view leaves the stored record as it is";
  const NewGameSettingLimits limits{true, 0xFFFFFFFFu, false, false, 1, false};
  CGameSettingCtrl* page = OpenPage(&limits);
  // Option 9 holds the events choice, 0 for off and 1 for on. Nothing was clicked or confirmed
  // since the page opened, so opening it is enough to turn the stored 0 into 1.
  EXPECT_EQ(Stored().Get(9), 1);
  EXPECT_EQ(page->SelectedChoice(2), gs::kEventsOn);
}

TEST_F(GameSettingTest, TheViewLocksAllButTheSelectedChoicesAndClosesWith30ChangingNothing) {
  CSystemOptions options = Active();
  ApplyGameSettingChoice(options, gs::kQuestsOff);
  ApplyGameSettingChoice(options, gs::kEventsOff);
  CSystemConfig::GetInstance().SetOptions(options);
  // These are copies by value: the accessors return references, and a reference would only compare
  // each record with itself afterwards.
  const CSystemOptions activeBefore = Active();
  const CSystemOptions storedBefore = Stored();
  CGameSettingDlg view;
  std::vector<std::int32_t> enabled;
  std::int32_t screenId = 0;
  Run(view, [&](std::int32_t step) {
    if (step == 8) {
      for (std::int32_t c = 0; c < kGameSettingChoices; ++c)
        if (view.GetPanel()->Choice(c)->IsEnabled()) enabled.push_back(c);
      // The fixture's pictures are blank: the whole button takes the click.
      ClickOn(*HitWholeButton(view.GetPanel()->Button(startup_base::kBackSlot)));
    }
    // Noted at every step, so what remains after the run is the id the panel had at the last step.
    screenId = view.GetPanel()->GetScreenId();
  });
  std::vector<std::int32_t> selected;
  for (std::int32_t row = 0; row < kGameSettingRows; ++row)
    selected.push_back(GetSelectedGameSetting(activeBefore, row));
  // One list was gathered by choice number and the other by row. They can be equal only if each
  // row has exactly its selected choice enabled and the numbers rise from row to row.
  EXPECT_EQ(enabled, selected);
  EXPECT_EQ(screenId, settings_panel::kCancelResult);
  EXPECT_EQ(view.GetPanel()->Button(startup_base::kForwardSlot), nullptr);
  EXPECT_EQ(Active().GetFlagWord(), activeBefore.GetFlagWord());
  EXPECT_EQ(Active().Get(9), activeBefore.Get(9));
  EXPECT_EQ(Stored().GetFlagWord(), storedBefore.GetFlagWord());
  EXPECT_EQ(Stored().Get(9), storedBefore.Get(9));
}

TEST_F(GameSettingTest, AnAgelessScenarioForcesAgelessAndTheStoredLifespanKeepsItsValue) {
  StoreQuestsWithoutEvents();
  // Differs from the limits of the other tests only in the third field, whose true makes the
  // scenario ageless.
  const NewGameSettingLimits limits{true, 0xFFFFFFFFu, true, false, 1, false};
  CGameSettingCtrl* page = OpenPage(&limits);
  EXPECT_EQ(page->SelectedChoice(3), gs::kAgeless);
  EXPECT_FALSE(page->Choice(gs::kHistorical)->IsEnabled());
  EXPECT_FALSE(page->Choice(gs::kLongevity)->IsEnabled());
  page->Confirm();
  EXPECT_EQ(page->GetScreenId(), settings_panel::kConfirmResult);
  // Option 5 holds the lifespan. Seeding put 1, historical, into both records; Confirm writes the
  // forced 0, ageless, to the active record alone, so a scenario's lock does not replace the
  // player's stored choice.
  EXPECT_EQ(Active().Get(5), 0);
  EXPECT_EQ(Stored().Get(5), 1);
}

TEST_F(GameSettingTest, ConfirmWritesWhatTheOptionMapWritesForTheSameChoices) {
  const NewGameSettingLimits limits{true, 0xFFFFFFFFu, false, false, 1, false};
  CGameSettingCtrl* page = OpenPage(&limits);
  const std::int32_t clicks[] = {10, 12, 14};
  for (std::int32_t c : clicks) ClickChoice(*page, c);
  // The copies are taken before Confirm writes, then every row's selection is applied to them
  // through the option map.
  CSystemOptions expectedActive = Active();
  CSystemOptions expectedStored = Stored();
  for (std::int32_t row = 0; row < kGameSettingRows; ++row) {
    ApplyGameSettingChoice(expectedActive, page->SelectedChoice(row));
    ApplyGameSettingChoice(expectedStored, page->SelectedChoice(row));
  }
  page->Confirm();
  for (std::int32_t row = 0; row < kGameSettingRows; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(GetSelectedGameSetting(Active(), row), GetSelectedGameSetting(expectedActive, row));
    EXPECT_EQ(GetSelectedGameSetting(Stored(), row), GetSelectedGameSetting(expectedStored, row));
  }
  // The expected records come from the page's own selections, so ignored clicks would pass the
  // loop above. The literal numbers rule that out: choices 10, 12 and 14 belong to rows 4, 5 and
  // 6.
  EXPECT_EQ(GetSelectedGameSetting(Active(), 4), 10);
  EXPECT_EQ(GetSelectedGameSetting(Active(), 5), 12);
  EXPECT_EQ(GetSelectedGameSetting(Active(), 6), 14);
  EXPECT_EQ(Active().GetFlagWord(), expectedActive.GetFlagWord());
  EXPECT_EQ(Stored().GetFlagWord(), expectedStored.GetFlagWord());
}

}  // namespace
