// The officer selection step and its variants, answered by posted clicks: an empty choice
// confirmed where none is needed, a single choice closing on its click, the employment's
// refusers named and deselected, the successor marks while the step is open, a lord taking
// command of a unit, nothing to choose returning at once, the right button without Back, and
// the box presentation's officer questions answered here.
#include "game/screens/dialogs/bushou_select_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/screens/details/info_cards.h"
#include "game/screens/guide/main_menu_help_dlg.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/decisions/officer_choice.h"
#include "game/world/officers/bushou.h"
#include "tests/game/screens/dialogs/decision_dialogs_fixture.h"

namespace {

using dialogs_test::DecisionDialogsTest;

// Each test builds a select_dlg_record or an OfficerChoiceRequest over the four officers made in
// SetUp, runs the dialog's modal loop and answers it from a step callback. Clicks go in at fixed
// step numbers, and whatever the closing click would destroy or change is read just before it. The
// final choice and guide message are read from the dialog object once the loop has returned.
// Message boxes raised on the way land in recorder_, which stands in as the simulation's
// presentation for the length of a test.
constexpr uint16_t kSuccessorBits = 0xFFC0;

class BushouSelectDlgTest : public DecisionDialogsTest {
 protected:
  void SetUp() override {
    DecisionDialogsTest::SetUp();
    // A skip or fatal failure inside the base SetUp only leaves that function, so it has to be
    // asked for here before world_ is used.
    if (IsSkipped() || HasFatalFailure()) return;
    previous_ = SetSimPresentation(&recorder_);
    clan_ = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(clan_);
    lord_ = clan_->GetDaimyou();
    // Lord and officers share the clan's corps, so all of them count as serving it. Tests that
    // need a free officer undo this by setting Ronin and a null gundan.
    lord_->gundan = world_.CorpsOf(clan_);
    lord_->status = BushouStatus::General;
    // Officer ids 10 to 13 become officers_[0] to officers_[3]; the tests speak of them by either
    // number.
    for (int32_t id = 10; id < 14; ++id) {
      CBushou& b = world_.Bushou(id);
      b.status = BushouStatus::General;
      b.gundan = world_.CorpsOf(clan_);
      officers_.push_back(&b);
    }
  }
  void TearDown() override {
    // The earlier presentation goes back before the fixture is destroyed, since recorder_ is a
    // member and the global pointer must not outlive it.
    SetSimPresentation(previous_);
    DecisionDialogsTest::TearDown();
  }
  // All four abilities get one value, so an officer given a higher number is the abler whichever
  // ability is compared.
  static void Abilities(CBushou& b, int32_t each) {
    b.SetSeiji(each);
    b.SetTousotsu(each);
    b.SetChiryaku(each);
    b.SetBuyuu(each);
  }
  // A click on the line of the list's shown page.
  void ClickRow(const CSelectDlgBase& dialog, int32_t line) {
    // The line is a position in the list, not an officer id, so callers must know or look up where
    // an officer stands. A failed assertion here leaves only this helper; the test's callback goes
    // on.
    column_list_widget* rows = dialog.GetList()->GetCurrentList();
    ASSERT_NE(rows, nullptr);
    const CPoint at = rows->GetLineScreenPos(line);
    // The offset moves the click from the line's own corner into the row.
    Click(at.x + 80, at.y + 10);
  }
  select_dlg_record Record(const std::vector<CBushou*>& candidates) const {
    select_dlg_record record;
    record.candidates.assign(candidates.begin(), candidates.end());
    // The limit equals the number of candidates, so it never stops a click: four officers, up to
    // four selected. The fewest choice and the permission to go back keep the record's defaults
    // unless a test sets them.
    record.select_limit = static_cast<int32_t>(candidates.size());
    record.header_picture = kEmployTitleText;
    record.prompt_message = kEmployPromptText;
    return record;
  }
  static std::vector<CBushou*> Selected(const CSelectDlgBase& dialog) {
    std::vector<CBushou*> officers;
    // The dialog hands its records out as void*. The cast is valid because the candidates were put
    // in as CBushou pointers; a list of another record type must not be passed here.
    for (void* r : dialog.SelectedRecords()) officers.push_back(static_cast<CBushou*>(r));
    return officers;
  }

  CRecordingPresentation recorder_;
  // Kept only to be put back in TearDown.
  ISimPresentation* previous_ = nullptr;
  CSeiryoku* clan_ = nullptr;
  CBushou* lord_ = nullptr;
  // Pointers to officers that live in world_; nothing here owns them.
  std::vector<CBushou*> officers_;
};

TEST_F(BushouSelectDlgTest, WithNoFewestChoiceAnEmptyListIsConfirmed) {
  select_dlg_record record = Record(officers_);
  record.min_selection = 0;
  CH07BushouSelectDlg dialog(record);
  bool enabled = false;
  // Run returns the dialog's modal result: 1 for a confirmed choice, against the 0 that going back
  // gives in the right button test.
  EXPECT_EQ(Run(dialog,
                [&](int32_t step) {
                  // The callback comes on every step, so the check and the click are tied to a
                  // single one; otherwise the click would be repeated.
                  if (step != 6) return;
                  ASSERT_NE(dialog.GetConfirmButton(), nullptr);
                  EXPECT_EQ(dialog.GetBackButton(), nullptr) << "back not allowed";
                  EXPECT_TRUE(dialog.GetProgress()->IsSingleStep());
                  EXPECT_FALSE(dialog.GetProgress()->HasState(widget_state::kHidden));
                  // Read before the click, because that click ends the dialog.
                  enabled = dialog.GetConfirmButton()->IsEnabled();
                  ClickOn(*dialog.GetConfirmButton());
                }),
            1);
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(dialog.GetResult().empty());
  EXPECT_EQ(dialog.GetGuideMessage(), kEmployPromptText);

  // With a fewest choice of one, Confirm waits for a row.
  record.min_selection = 1;
  CH07BushouSelectDlg needsOne(record);
  std::vector<bool> states;
  EXPECT_EQ(Run(needsOne,
                [&](int32_t step) {
                  // Confirm is sampled twice, before any row is chosen and two steps after the row
                  // click, which gives the expected pair {false, true}.
                  if (step == 6) {
                    states.push_back(needsOne.GetConfirmButton()->IsEnabled());
                    ClickRow(needsOne, 2);
                  }
                  if (step == 8) {
                    states.push_back(needsOne.GetConfirmButton()->IsEnabled());
                    ClickOn(*needsOne.GetConfirmButton());
                  }
                }),
            1);
  EXPECT_EQ(states, (std::vector<bool>{false, true}));
  EXPECT_EQ(needsOne.GetChosenOfficers(), std::vector<CBushou*>{officers_[2]});
}

TEST_F(BushouSelectDlgTest, ASuccessorIsChosenByOneClickWithTheMarksClearedMeanwhile) {
  // 0x002A sets bits 1, 3 and 5 only. The successor bits 6 to 15 therefore start clear, and the
  // low bits reveal whether the dialog disturbs the rest of the mask.
  for (CBushou* b : officers_) b->revealMask = static_cast<int16_t>(0x002A);
  const OfficerChoiceRequest request = MakeSuccessorChoiceRequest(clan_);
  std::vector<uint16_t> whileOpen;
  OfficerChoice choice;
  {
    // The inner block ends the dialog's life before the masks are checked a second time, so its
    // destructor has run by then.
    CSuccessorSelectDlg dialog(MakeOfficerSelectRecord(request, officers_, {}));
    EXPECT_EQ(Run(dialog,
                  [&](int32_t step) {
                    if (step != 6) return;
                    // With neither Confirm nor Back there is no other button to press: the row
                    // click below must by itself end the run with 1.
                    EXPECT_EQ(dialog.GetConfirmButton(), nullptr);
                    EXPECT_EQ(dialog.GetBackButton(), nullptr);
                    for (const CBushou* b : officers_)
                      whileOpen.push_back(static_cast<uint16_t>(b->revealMask));
                    ClickRow(dialog, 1);
                  }),
              1);
    EXPECT_EQ(dialog.GetChosenOfficers(), std::vector<CBushou*>{officers_[1]});
  }
  EXPECT_EQ(whileOpen, std::vector<uint16_t>(officers_.size(), 0x002A)) << "bits 6..15 clear";
  // 0xFFC0 | 0x002A is 0xFFEA: all successor bits set and the low ones untouched. The mask is
  // signed, so it is cast to uint16_t to compare as a plain bit pattern.
  for (const CBushou* b : officers_)
    EXPECT_EQ(static_cast<uint16_t>(b->revealMask), kSuccessorBits | 0x002A) << "restored";

  // Nothing to choose returns at once, unconfirmed; so does an employment all would refuse.
  EXPECT_FALSE(RunOfficerSelectDlg(request, {}, {}).confirmed);
  // Under this effect the officers serving the clan refuse employment. All four still serve it
  // here, so nobody willing remains.
  clan_->AddEffect(60, -100);
  OfficerChoiceRequest employ;
  employ.variant = OfficerChoiceVariant::kEmploy;
  employ.minSelection = 1;
  employ.clan = clan_;
  // No click is planned for this call; it has to return by itself, without a step that waits for
  // an answer.
  const OfficerChoice none = RunOfficerSelectDlg(employ, officers_, {});
  EXPECT_FALSE(none.confirmed);
  EXPECT_TRUE(none.officers.empty());
  EXPECT_EQ(GetTopModalWindow(), nullptr);
}

TEST_F(BushouSelectDlgTest, EmploymentNamesTheFirstRefuserAndKeepsOnlyTheWilling) {
  // 10 and 11 serve the clan and refuse (11 the abler, he speaks); 12 and 13 are ronin and
  // accept.
  clan_->AddEffect(60, -100);
  // Everyone is levelled at 50 first and officers_[1] raised to 80 afterwards. In the other order
  // the loop would wipe out the difference that decides who speaks.
  for (CBushou* b : officers_) Abilities(*b, 50);
  Abilities(*officers_[1], 80);
  for (CBushou* ronin : {officers_[2], officers_[3]}) {
    ronin->status = BushouStatus::Ronin;
    ronin->gundan = nullptr;
  }
  CEmployOfficerSelectDlg dialog(Record(officers_), clan_);
  std::vector<CBushou*> afterRefusal;
  int32_t guideWithRefusers = -1;
  EXPECT_EQ(Run(dialog,
                [&](int32_t step) {
                  // Every line is clicked, so the test does not depend on the order in which the
                  // list shows the officers.
                  if (step == 6)
                    for (int32_t line = 0; line < 4; ++line) ClickRow(dialog, line);
                  if (step == 8) {
                    // The guide line must be read before Confirm, since it returns to the prompt
                    // once the refusers are deselected.
                    guideWithRefusers = dialog.GetGuideMessage();
                    // This first Confirm does not close the dialog. It raises the refusal and
                    // drops the two refusers from the selection, leaving the step open for another
                    // answer.
                    ClickOn(*dialog.GetConfirmButton());
                  }
                  if (step == 10) {
                    // Two of the four clicked officers are left. The second Confirm meets no
                    // refuser and ends the run.
                    afterRefusal = Selected(dialog);
                    ClickOn(*dialog.GetConfirmButton());
                  }
                }),
            1);
  EXPECT_EQ(guideWithRefusers, 18824);
  EXPECT_EQ(afterRefusal, (std::vector<CBushou*>{officers_[2], officers_[3]}));
  EXPECT_EQ(dialog.GetChosenOfficers(), (std::vector<CBushou*>{officers_[2], officers_[3]}));
  EXPECT_EQ(dialog.GetGuideMessage(), kEmployPromptText) << "nobody refuses any more";
  // Two officers refuse, yet only one message appears.
  ASSERT_EQ(recorder_.messageBoxes.size(), 1u);
  // officers_[0] refuses as well and comes earlier among the candidates, but his 50 loses to the
  // 80 of officers_[1]: the speaker goes by ability, not by position.
  EXPECT_EQ(recorder_.messageBoxes[0].bushou, officers_[1]);
  EXPECT_NE(recorder_.messageBoxes[0].text.find(": I will not serve the house of "),
            std::string::npos);
}

TEST_F(BushouSelectDlgTest, AHandOverWarnsWhileARefuserIsSelected) {
  clan_->AddEffect(60, -100);
  // officers_[2] becomes the one willing candidate; the other three keep serving the clan and
  // would refuse.
  officers_[2]->status = BushouStatus::Ronin;
  officers_[2]->gundan = nullptr;
  CSubjectOfficerSelectDlg dialog(Record(officers_), clan_);
  std::vector<int32_t> guides;
  std::vector<CBushou*> rows;
  EXPECT_EQ(Run(dialog,
                [&](int32_t step) {
                  // All clicks fall in one step and the guide is read straight after each, so the
                  // guide line has to follow the selection at once and not on a later step.
                  if (step == 6) {
                    std::vector<void*> items;
                    // The shown order is taken from the list itself and officers are looked up by
                    // pointer, so the test holds however this variant arranges its rows.
                    dialog.GetList()->GetCurrentList()->CollectAllItems(items);
                    for (void* r : items) rows.push_back(static_cast<CBushou*>(r));
                    guides.push_back(dialog.GetGuideMessage());
                    // The willing ronin, then a serving officer who would refuse.
                    const auto line = [&](const CBushou* b) {
                      // The distance from the start is the line number. An officer missing from
                      // the list would give rows.size(), one line below the last row.
                      return int32_t(std::find(rows.begin(), rows.end(), b) - rows.begin());
                    };
                    ClickRow(dialog, line(officers_[2]));
                    guides.push_back(dialog.GetGuideMessage());
                    ClickRow(dialog, line(officers_[0]));
                    guides.push_back(dialog.GetGuideMessage());
                    // Unlike the employment, this Confirm closes with the refuser still selected,
                    // hence two chosen officers below.
                    ClickOn(*dialog.GetConfirmButton());
                  }
                }),
            1);
  EXPECT_EQ(guides, (std::vector<int32_t>{kEmployPromptText, kEmployPromptText, 18824}));
  EXPECT_EQ(dialog.GetChosenOfficers().size(), 2u) << "the hand-over keeps them: the rule decides";
}

TEST_F(BushouSelectDlgTest, ALordSelectedWithOthersCommandsTheUnit) {
  std::vector<CBushou*> candidates = officers_;
  candidates.push_back(lord_);
  CUnitOfficerSelectDlg dialog(MakeOfficerSelectRecord(MakeUnitChoiceRequest(), candidates,
                                                       std::vector<CBushou*>{officers_[0]}));
  std::vector<std::vector<CBushou*>> observed;
  // The span only views the selection passed to the observer, so each notification is copied into
  // a vector of its own for later inspection.
  dialog.SetObserver([&](std::span<CBushou* const> selected) {
    observed.emplace_back(selected.begin(), selected.end());
  });
  int32_t guideBefore = -1;
  EXPECT_EQ(Run(dialog,
                [&](int32_t step) {
                  if (step == 6) {
                    guideBefore = dialog.GetGuideMessage();
                    // With officers_[0] preselected, these two clicks add officers_[1] and the
                    // lord, making three.
                    ClickRow(dialog, 1);
                    ClickRow(dialog, 4);
                  }
                  if (step == 8) ClickOn(*dialog.GetConfirmButton());
                }),
            1);
  EXPECT_EQ(guideBefore, kUnitChoicePromptText) << "the preselected officer commands";
  // The lord was clicked last but comes first in the result, ahead of the officers: the commander
  // leads the list.
  EXPECT_EQ(dialog.GetChosenOfficers(), (std::vector<CBushou*>{lord_, officers_[0], officers_[1]}));
  // The roles are read from the officers themselves. officers_[0], who commanded while selected
  // without the lord, is now a member, and the unselected officers_[2] has no role.
  EXPECT_EQ(GetFormationRole(*lord_), kRoleCommander);
  EXPECT_EQ(GetFormationRole(*officers_[0]), kRoleMember);
  EXPECT_EQ(GetFormationRole(*officers_[2]), kRoleNone);
  ASSERT_FALSE(observed.empty());
  // Only the last notification is checked, as the number of earlier ones is left open.
  EXPECT_EQ(observed.back().size(), 3u);
  // The side page is the unit leader card: the commander, beside the list.
  const auto* card = dynamic_cast<const CButaiLeaderCard*>(dialog.GetSidePage());
  ASSERT_NE(card, nullptr);
  // The card's position and size are turned into edges: left 622, top 59, right 774, bottom 365.
  EXPECT_EQ(CRect(card->x, card->y, card->x + card->width, card->y + card->height),
            CRect(622, 59, 622 + 152, 59 + 306));
  EXPECT_STREQ(card->GetName()->GetText(), lord_->GetNameTwoLines()) << "the lord commands";
}

TEST_F(BushouSelectDlgTest, TheRightButtonGoesBackOnlyWhereBackIsAllowed) {
  SetCancelOption(true);
  select_dlg_record record = Record(officers_);
  CH07BushouSelectDlg fixed(record);
  // Cleared so that the sound found afterwards can only come from this run.
  host_.soundCalls.clear();
  // Without Back the right button only refuses; the dialog stays until confirmed.
  EXPECT_EQ(Run(fixed,
                [&](int32_t step) {
                  if (step == 6) RightClick(400, 300);
                  // Nothing is selected at this point, so the click also relies on the record's
                  // default fewest choice letting an empty list through.
                  if (step == 8) ClickOn(*fixed.GetConfirmButton());
                }),
            1);
  // The sound is searched for among all calls, since others may be recorded around it.
  EXPECT_NE(std::find(host_.soundCalls.begin(), host_.soundCalls.end(),
                      (std::array<int32_t, 3>{41, 0, 3})),
            host_.soundCalls.end());
  record.back_allowed = true;
  // With a question set, the right click does not leave at once: a box must be answered first.
  record.back_question = 18768;
  CH07BushouSelectDlg back(record);
  bool asked = false;
  EXPECT_EQ(Run(back,
                [&](int32_t step) {
                  if (step == 6) RightClick(400, 300);
                  // The back question's box: its yes.
                  if (step == 10) {
                    modal_window* box = GetTopModalWindow();
                    // Some other window must be on top before the key is sent; otherwise Y would
                    // reach the selection step instead of the question box.
                    asked = box != &back;
                    if (asked) PressKey('Y');
                  }
                }),
            0);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(back.GetResult().empty());
}

TEST_F(BushouSelectDlgTest, FOneOpensTheHelpBrowserOverTheStep) {
  CH07BushouSelectDlg dialog(Record(officers_));
  host_.soundCalls.clear();
  bool helpOpen = false;
  bool disabledMeanwhile = false;
  bool enabledAfter = false;
  EXPECT_EQ(Run(dialog,
                [&](int32_t step) {
                  // 112 is the virtual key code of F1.
                  if (step == 6) PressKey(112);
                  if (step == 8) {
                    modal_window* top = GetTopModalWindow();
                    helpOpen = dynamic_cast<CMainMenuHelpDlg*>(top) != nullptr;
                    // Sampled while the help is still on top, because the flag is expected to be
                    // gone again once it has closed.
                    disabledMeanwhile = dialog.HasState(widget_state::kHidden);
                    // The qualified name calls modal_window's own EndModal, not an override in the
                    // help dialog.
                    if (helpOpen) top->modal_window::EndModal();
                  }
                  // The steps since the help was ended let its modal loop unwind before the dialog
                  // beneath is clicked again.
                  if (step == 12) {
                    enabledAfter = !dialog.HasState(widget_state::kHidden);
                    ClickOn(*dialog.GetConfirmButton());
                  }
                }),
            1);
  EXPECT_TRUE(helpOpen);
  EXPECT_TRUE(disabledMeanwhile);
  EXPECT_TRUE(enabledAfter);
  EXPECT_NE(std::find(host_.soundCalls.begin(), host_.soundCalls.end(),
                      (std::array<int32_t, 3>{61, 0, 3})),
            host_.soundCalls.end());
}

TEST_F(BushouSelectDlgTest, TheBoxPresentationAsksTheOfficerChoicesHere) {
  // This presentation is called directly and not installed; recorder_ sits behind it to show
  // whether a question was passed on.
  CBoxPresentation boxes(recorder_, nullptr);
  // Each dialog that comes on top is answered by its own list of (age, action).
  std::vector<std::function<void(CSelectDlgBase&, int32_t)>> answers = {
      [&](CSelectDlgBase& d, int32_t age) {
        if (age == 6) ClickRow(d, 3);
        if (age == 8) ClickOn(*d.GetConfirmButton());
      },
      [&](CSelectDlgBase& d, int32_t age) {
        if (age == 6) ClickRow(d, 0);
        if (age == 7) ClickRow(d, 2);
        if (age == 9) ClickOn(*d.GetConfirmButton());
      },
  };
  // Counts the dialogs seen so far, so the current one is answered by answers[next - 1].
  std::size_t next = 0;
  const modal_window* top = nullptr;
  int32_t age = 0;
  // ChooseOfficers and SelectOfficers create and run their dialogs inside the call, so there is no
  // object to give to Run. The host's step hook finds the dialog through the top modal window
  // instead.
  host_.onStep = [&](int32_t) {
    plat::os::AdvanceTestClockMs(50);
    auto* dialog = dynamic_cast<CSelectDlgBase*>(GetTopModalWindow());
    if (dialog == nullptr) return;
    if (dialog != top) {
      top = dialog;
      age = 0;
      ++next;
    }
    ++age;
    // Both calls block until their dialog ends. After 40 steps, two seconds of test time at 50 ms
    // each, the dialog is closed by force so that a failure does not hang.
    if (age > 40) {
      ADD_FAILURE() << "the dialog was still open";
      dialog->EndModal();
      return;
    }
    // A third dialog would have no answers; it would run into the age limit and fail there.
    if (next <= answers.size()) answers[next - 1](*dialog, age);
  };
  OfficerChoiceRequest request;
  request.minSelection = 1;
  const OfficerChoice choice = boxes.ChooseOfficers(request, officers_, {});
  const std::vector<int32_t> indices = boxes.SelectOfficers(officers_, kEmployTitleText, 18633);
  // The hook captures locals of this test by reference and must be removed before they go out of
  // scope.
  host_.onStep = nullptr;
  EXPECT_EQ(next, 2u);
  EXPECT_TRUE(choice.confirmed);
  EXPECT_EQ(choice.officers, std::vector<CBushou*>{officers_[3]});
  EXPECT_EQ(indices, (std::vector<int32_t>{0, 2}));
  EXPECT_TRUE(recorder_.officerChoices.empty()) << "nothing went behind";
}

}  // namespace
