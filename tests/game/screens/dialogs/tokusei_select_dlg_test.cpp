// The trait selection step: one click returns the trait in single-choice mode (the trait card
// beside the list following it), Back asks its question only under option 66, and the sort
// settings' slots are chosen through it.
#include "game/screens/dialogs/tokusei_select_dlg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "game/command/list_select_params.h"
#include "game/save/system_config.h"
#include "game/screens/details/info_cards.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/officers/tokusei.h"
#include "tests/game/screens/dialogs/decision_dialogs_fixture.h"

namespace {

using dialogs_test::DecisionDialogsTest;

constexpr int32_t kTraitBackQuestion = 17319;

class TokuseiSelectDlgTest : public DecisionDialogsTest {
 protected:
  void SetUp() override {
    DecisionDialogsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Traits 10..12 of category 0, listed in that order.
    for (int32_t i = 0; i < 3; ++i) {
      CTokusei* t = world_.Record<CTokusei>(10 + i);
      world_.MakeTokuseiValid(t);
      std::snprintf(t->name, sizeof t->name, "Trait %d", 10 + i);
      t->category = 0;
      t->sortOrder = static_cast<std::uint8_t>(i);
      traits_.push_back(t);
    }
  }
  static void SetTraitQuestionOption(bool on) {
    CSystemConfig::GetInstance().GetOptions().Set(kTraitBackQuestionOption, on ? 1 : 0);
  }
  void ClickRow(const CSelectDlgBase& dialog, int32_t line) {
    column_list_widget* rows = dialog.GetList()->GetCurrentList();
    ASSERT_NE(rows, nullptr);
    const CPoint at = rows->GetLineScreenPos(line);
    Click(at.x + 80, at.y + 10);
  }
  tokusei_select_request Request() const {
    tokusei_select_request request;
    request.candidates = traits_;
    request.header_picture = 29210;
    request.prompt_message = 18777;
    return request;
  }

  std::vector<CTokusei*> traits_;
};

TEST_F(TokuseiSelectDlgTest, OneClickReturnsTheTraitInSingleChoice) {
  CH07TokuseiSelectDlg dialog(MakeTokuseiSelectRecord(Request()));
  bool confirmShown = true;
  const CTokuseiCard* card = nullptr;
  EXPECT_EQ(Run(dialog,
                [&](int32_t step) {
                  if (step != 6) return;
                  confirmShown = dialog.GetConfirmButton() != nullptr;
                  ASSERT_NE(dialog.GetBackButton(), nullptr);
                  // Beside the list the trait card shows the trait under its cursor.
                  card = dynamic_cast<const CTokuseiCard*>(dialog.GetSidePage());
                  ASSERT_NE(card, nullptr);
                  EXPECT_EQ(CRect(card->x, card->y, card->x + card->width, card->y + card->height),
                            CRect(622, 59, 622 + 152, 59 + 207));
                  EXPECT_EQ(card->GetSubject(), dialog.GetList()->GetCursorData());
                  ClickRow(dialog, 1);
                }),
            1);
  EXPECT_FALSE(confirmShown) << "single choice has no Confirm";
  EXPECT_EQ(dialog.GetChosenTraits(), std::vector<CTokusei*>{traits_[1]});
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->GetSubject(), traits_[1]) << "the card followed the click";
  EXPECT_EQ(dialog.GetGuideMessage(), 18777);
}

TEST_F(TokuseiSelectDlgTest, BackAsksItsQuestionOnlyUnderOptionSixtySix) {
  tokusei_select_request request = Request();
  request.back_question = kTraitBackQuestion;
  for (const bool option : {false, true}) {
    SCOPED_TRACE(option);
    SetTraitQuestionOption(option);
    CH07TokuseiSelectDlg dialog(MakeTokuseiSelectRecord(request));
    int32_t asked = 0;
    const modal_window* answered = nullptr;
    bool stayed = false;
    EXPECT_EQ(
        Run(dialog,
            [&](int32_t step) {
              if (step == 6) ClickOn(*dialog.GetBackButton());
              // The first question's no keeps the step open; the second Back's yes
              // leaves.
              modal_window* top = GetTopModalWindow();
              if (top != nullptr && top != answered && top->IsKindOf(widget_type::kMessageBox)) {
                answered = top;
                PressKey(++asked == 1 ? 'N' : 'Y');
                return;
              }
              if (top == &dialog) answered = nullptr;  // the next box may reuse the address
              if (asked == 1 && top == &dialog && !stayed) {
                stayed = !dialog.IsClosing();
                ClickOn(*dialog.GetBackButton());
              }
            }),
        0);
    EXPECT_EQ(asked, option ? 2 : 0);
    EXPECT_EQ(stayed, option);
    EXPECT_TRUE(dialog.GetChosenTraits().empty());
  }
  // No candidates: nothing, at once.
  EXPECT_TRUE(RunTokuseiSelectDlg({}).empty());
  EXPECT_EQ(GetTopModalWindow(), nullptr);
}

TEST_F(TokuseiSelectDlgTest, TheSortSettingsChooseASlotsTraitHere) {
  CSystemConfig& config = CSystemConfig::GetInstance();
  for (int32_t i = 0; i < CSystemOptions::kSortSettings; ++i) {
    config.GetOptions().SetSortTrait(i, 10);
    config.GetStoredOptions().SetSortTrait(i, 10);
  }
  CTokuseiSortSettingDlg dialog(&RunTokuseiSelectDlg);
  int32_t offered = -1;
  Run(dialog, [&](int32_t step) {
    if (step == 6) ClickOn(*dialog.GetButton(2));
    if (step == 12) {
      auto* select = dynamic_cast<CH07TokuseiSelectDlg*>(GetTopModalWindow());
      ASSERT_NE(select, nullptr);
      offered = select->GetList()->GetCurrentList()->GetRowCount();
      ClickRow(*select, 2);
    }
    if (step == 20) ClickOn(*dialog.GetButton(CTokuseiSortSettingDlg::kCloseButton));
  });
  EXPECT_GE(offered, 3);
  for (const bool stored : {false, true}) {
    const CSystemOptions& options = stored ? config.GetStoredOptions() : config.GetOptions();
    EXPECT_EQ(options.GetSortTrait(1), 10);
    EXPECT_EQ(options.GetSortTrait(2), 12) << "the slot's trait";
    EXPECT_EQ(options.GetSortTrait(3), 10);
  }
}

// The officer at his traits' limit gives up the trait he picks; the box presentation asks it
// here, and the rule gets the index among the traits it offered.
TEST_F(TokuseiSelectDlgTest, TheTraitToGiveUpIsPickedHereByItsIndex) {
  CRecordingPresentation recorder;
  CBoxPresentation boxes(recorder, nullptr);
  const std::vector<const CTokusei*> offered = {traits_[2], traits_[0], traits_[1]};
  const void* picked = nullptr;
  int32_t prompt = -1;
  host_.steps = 0;
  host_.onStep = [&](int32_t step) {
    plat::os::AdvanceTestClockMs(50);
    auto* dialog = dynamic_cast<CH07TokuseiSelectDlg*>(GetTopModalWindow());
    if (dialog == nullptr || step != 6) return;
    prompt = dialog->GetGuideMessage();
    std::vector<void*> rows;
    dialog->GetList()->GetCurrentList()->CollectAllItems(rows);
    ASSERT_EQ(rows.size(), 3u);
    picked = rows[1];
    ClickRow(*dialog, 1);
  };
  const int32_t index = boxes.ChooseTraitToGiveUp(offered);
  host_.onStep = nullptr;
  ASSERT_GE(index, 0);
  EXPECT_EQ(offered[std::size_t(index)], picked);
  EXPECT_EQ(prompt, 18777);
  EXPECT_TRUE(recorder.questions.empty()) << "nothing went behind";

  // Without boxes the generic question asks it, the traits' names its choices.
  recorder.ScriptAnswer(18777, 2);
  EXPECT_EQ(recorder.ChooseTraitToGiveUp(offered), 2);
  ASSERT_EQ(recorder.questions.size(), 1u);
  EXPECT_EQ(recorder.questions[0].choices, 3);
}

// The commands' list selection is the trait selection with the record's values: the trait
// teaching's options (one trait, one needed, single choice, Back) return the clicked trait.
TEST_F(TokuseiSelectDlgTest, TheCommandsListSelectionPicksOneTrait) {
  CListSelectParams params;
  for (CTokusei* t : traits_) params.items.push_back(t);
  params.option1 = 1;
  params.option2 = 1;
  params.option3 = 1;
  params.option5 = 1;
  params.pictureId = 29210;
  params.titleMsgId = 18777;
  std::vector<void*> chosen;
  const void* clicked = nullptr;
  bool back = false;
  host_.steps = 0;
  host_.onStep = [&](int32_t step) {
    plat::os::AdvanceTestClockMs(50);
    auto* dialog = dynamic_cast<CH07TokuseiSelectDlg*>(GetTopModalWindow());
    if (dialog == nullptr || step != 6) return;
    back = dialog->GetBackButton() != nullptr;
    std::vector<void*> rows;
    dialog->GetList()->GetCurrentList()->CollectAllItems(rows);
    clicked = rows.at(2);
    ClickRow(*dialog, 2);
  };
  EXPECT_TRUE(ShowListSelectDialog(params, chosen));
  host_.onStep = nullptr;
  EXPECT_TRUE(back);
  EXPECT_EQ(chosen, std::vector<void*>{const_cast<void*>(clicked)});
  // Nothing to list: no choice, at once.
  EXPECT_FALSE(ShowListSelectDialog(CListSelectParams{}, chosen));
  EXPECT_TRUE(chosen.empty());
}

}  // namespace
