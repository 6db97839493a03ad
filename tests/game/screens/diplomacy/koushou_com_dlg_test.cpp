// The negotiation reply dialog on scripted clans: the answer buttons by the notice flag (a
// break-off is always a notice) and the answer as clicked; the friendship after the agreement
// capped at 100 and raised to the alliance floor; the alliance page's term; the kind pages;
// the right release and Backspace, which never cancel, and the map view, which the right
// release leaves only with option 43 and in which the answers are out of reach; and the
// computer clan's alliance proposal answered by a click on accept or refuse leaving the world
// the headless script's answer leaves.
#include "game/screens/diplomacy/koushou_com_dlg.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/doubles/gaikou_rules_double.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_resolution.h"
#include "game/screens/diplomacy/koushou_reply_pages.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/world/clans/seiryoku.h"
#include "lib/owinsys/system/random.h"
#include "tests/game/screens/diplomacy/reply_dialogs_fixture.h"

namespace {

using ComDlg = koushou_com_dlg;
constexpr std::int32_t kComBackspace = 8;

// Each test fills the shared proposal, sets up a dialog on the computer clan and the player, and
// reads or clicks its widgets from the step callback that Run calls.
class KoushouComDlgTest : public reply_dialogs_test::ReplyDialogsTest {
 protected:
  void SetUp() override {
    ReplyDialogsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    proposal_.Clear();
  }
  // A null widget counts as not shown. Only the widget's own hidden flag is read, so a visible
  // button inside a hidden parent still counts as shown; for that case the parent has to be asked.
  static bool Shown(const widget* w) { return w != nullptr && !w->HasState(widget_state::kHidden); }
  void ClickButton(ComDlg& dialog, ComDlg::Button b) {
    ClickOn(*dialog.GetButton(b)->GetAnimInner());
  }

  CGaikouProposal proposal_;
};

TEST_F(KoushouComDlgTest, TheButtonsFollowTheNoticeFlagAndTheAnswerIsTheClickedOne) {
  // Kind 0 with the notice flag and kind 6 without it both expect the lone acknowledge button,
  // which answers 1 just as accept does; refuse is the click that answers 0.
  const struct {
    std::int32_t kind;
    bool notice;
    ComDlg::Button click;
    std::int32_t answer;
  } cases[] = {{1, false, ComDlg::kAccept, 1},
               {1, false, ComDlg::kRefuse, 0},
               {0, true, ComDlg::kAcknowledge, 1},
               {6, false, ComDlg::kAcknowledge, 1}};  // a break-off only acknowledges
  Computer()->SetDoumeiMonths(Player(), 12);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    ComDlg dialog;
    // Setup hands back the kind it was given, which is checked here for each case.
    EXPECT_EQ(dialog.Setup(Computer(), Player(), c.kind, &proposal_, c.notice), c.kind);
    bool accept = false, refuse = false, acknowledge = false;
    const std::int32_t answer = Run(dialog, [&](std::int32_t step) {
      if (step != 2) return;
      accept = Shown(dialog.GetButton(ComDlg::kAccept));
      refuse = Shown(dialog.GetButton(ComDlg::kRefuse));
      acknowledge = Shown(dialog.GetButton(ComDlg::kAcknowledge));
      ClickButton(dialog, c.click);
    });
    EXPECT_EQ(answer, c.answer);
    // The expected notice state comes from the flag or from kind 6 alone, and the three buttons
    // are then checked against it: accept and refuse together, or acknowledge by itself.
    const bool notice = c.notice || c.kind == 6;
    EXPECT_EQ(accept, !notice);
    EXPECT_EQ(refuse, !notice);
    EXPECT_EQ(acknowledge, notice);
  }
}

TEST_F(KoushouComDlgTest, TheResultingFriendshipIsCappedAt100AndRaisedToTheAllianceFloor) {
  // Kind 0 gains 10 and kind 1 gains 10 with a floor of 20. So 95 + 10 = 105 is cut to 100, 5 + 10
  // = 15 is raised to 20, and 50 + 10 = 60 lies above the floor and stays.
  params_->Set(ParamId::GAIKOU_H07_ENGUN_SHOUDAKU, 10)
      .Set(ParamId::GAIKOU_H07_DOUMEI_SHOUDAKU0, 10)
      .Set(ParamId::GAIKOU_H07_BASE_DOUMEI, 20);
  const struct {
    std::int32_t kind, friendship;
    const char* now;
    const char* after;
  } cases[] = {{0, 95, "95", "100"}, {1, 5, "5", "20"}, {1, 50, "50", "60"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.friendship);
    // The friendship is set before Setup, so the dialog is built with the value of this case.
    SetFriendship(Computer(), Player(), c.friendship);
    ComDlg dialog;
    dialog.Setup(Computer(), Player(), c.kind, &proposal_, false);
    std::string now, after, text;
    Run(dialog, [&](std::int32_t step) {
      if (step != 2) return;
      now = Text(dialog.GetLabel(ComDlg::kFriendship));
      after = Text(dialog.GetLabel(ComDlg::kFriendshipAfter));
      text = Text(dialog.GetLabel(ComDlg::kText));
      ClickButton(dialog, ComDlg::kAccept);
    });
    EXPECT_EQ(now, c.now);
    EXPECT_EQ(after, c.after);
    // The counterpart's lord speaks to the player's, in the kind's wording.
    EXPECT_NE(text.find("Asai"), std::string::npos) << text;
    EXPECT_NE(text.find(c.kind == 0 ? "send us your army" : "let our houses stand together"),
              std::string::npos)
        << text;
  }
}

TEST_F(KoushouComDlgTest, TheAlliancePageShowsTheTermUnlimitedFor361Months) {
  // With choice 3 the term comes from the months in the proposal's value: 12 reads as 12 months
  // and 361 as unlimited. Choice 2 stands for 24 months by itself, which is why its value can be
  // 0.
  const struct {
    std::int32_t choice, months;
    const char* term;
    const char* note;
  } cases[] = {{3, 361, "Unlimited", "has no end"},
               {3, 12, "12 months", "lasts 12 months"},
               {2, 0, "24 months", "lasts 24 months"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    // The proposal is shared between the rounds, so both fields are written each time and no term
    // is left from the round before.
    proposal_.amount = c.choice;
    proposal_.value = c.months;
    ComDlg dialog;
    dialog.Setup(Computer(), Player(), 1, &proposal_, false);
    std::string term, note;
    ComDlg::Page shown = ComDlg::Page::kNone;
    Run(dialog, [&](std::int32_t step) {
      if (step != 2) return;
      shown = dialog.GetShownPage();
      term = Text(dialog.GetDoumeiPage()->GetLabel(koushou_doumei_page::kTerm));
      note = Text(dialog.GetDoumeiPage()->GetLabel(koushou_doumei_page::kNote));
      ClickButton(dialog, ComDlg::kAccept);
    });
    EXPECT_EQ(shown, ComDlg::Page::kDoumei);
    EXPECT_EQ(term, c.term);
    EXPECT_NE(note.find(c.note), std::string::npos) << note;
  }
}

TEST_F(KoushouComDlgTest, EachKindShowsItsPage) {
  // The computer clan's officer is named first in the proposal.
  CBushou* bride = &world_.Bushou(60);
  CBushou* groom = &world_.Bushou(61);
  bride->SetFamilyName("Oichi");
  groom->SetFamilyName("Naga");
  // An officer's clan follows from his corps, and the assertion below confirms it. The marriage
  // page's order depends on which of the two belongs to the player.
  bride->SetGundan(world_.CorpsOf(Computer()));
  groom->SetGundan(world_.CorpsOf(Player()));
  ASSERT_EQ(bride->GetSeiryoku(), Computer());
  // The proposal is filled once with what the different kinds need, so the same one serves every
  // case and only the kind changes.
  proposal_.bride = bride;
  proposal_.groom = groom;
  proposal_.thirdClan = clans_[3];
  // The base is looked up with the computer clan's own index, which makes it that clan's base and
  // the target line of kind 0 a defence.
  proposal_.object = world_.World().GetKyoten(Computer()->GetIndex());
  const struct {
    std::int32_t kind;
    ComDlg::Page page;
  } cases[] = {{0, ComDlg::Page::kEngun},   {1, ComDlg::Page::kDoumei}, {2, ComDlg::Page::kEngumi},
               {3, ComDlg::Page::kTeisen},  {6, ComDlg::Page::kNone},   {7, ComDlg::Page::kJuuzoku},
               {8, ComDlg::Page::kShinjuu}, {9, ComDlg::Page::kKanyuu}, {12, ComDlg::Page::kNone}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    ComDlg dialog;
    dialog.Setup(Computer(), Player(), c.kind, &proposal_, false);
    ComDlg::Page shown = ComDlg::Page::kNone;
    std::string line;
    Run(dialog, [&](std::int32_t step) {
      if (step != 2) return;
      shown = dialog.GetShownPage();
      if (c.kind == 0)
        line = Text(dialog.GetEngunPage()->GetLabel(CHentouEngunWidget::kTargetLine));
      if (c.kind == 9) EXPECT_EQ(dialog.GetKanyuuPage()->GetLeader(), Player());
      // The proposal names the computer clan's officer as bride and the player's as groom, yet
      // portrait 0 must be the groom's: the page puts the player's side first whatever the
      // proposal's order.
      if (c.kind == 2)
        EXPECT_EQ(dialog.GetEngumiPage()->GetPortrait(0)->GetImageId(), groom->GetKaoPictureId(2))
            << "the player's officer first";
      // Kind 6 offers no accept button, so its run has to be ended with acknowledge.
      ClickButton(dialog, c.kind == 6 ? ComDlg::kAcknowledge : ComDlg::kAccept);
    });
    EXPECT_EQ(shown, c.page);
    // The computer clan's own base: defend it.
    if (c.kind == 0) EXPECT_EQ(line.rfind("Defend   ", 0), 0u) << line;
  }
}

TEST_F(KoushouComDlgTest, NothingCancelsItAndTheMapRightReleaseReturnsOnlyWithOption43) {
  ComDlg dialog;
  dialog.Setup(Computer(), Player(), 1, &proposal_, false);
  // Each flag records what one stage of the run saw. They all start false, so a stage that is
  // never reached fails its check after the run.
  struct Seen {
    bool open = false, map = false, mapAfterOff = false, backAfterOn = false, acceptHidden = false;
  } seen;
  // Input is given at one step and its effect read two or three steps later. The run goes from the
  // main view to the map, stays there with the option off, returns with it on, and ends with
  // refuse.
  const std::int32_t answer = Run(dialog, [&](std::int32_t step) {
    switch (step) {
      case 2:
        // The option is on here, so a dialog that obeyed the right release in its main view would
        // close or change its view by step 5.
        SetCancelOption(true);
        RightClick(20, 20);
        PressKey(kComBackspace);
        break;
      case 5:
        seen.open = !dialog.IsClosing() && !dialog.IsMapView();
        ClickOn(*dialog.GetMapButton());
        break;
      case 7:
        seen.map = dialog.IsMapView() && !Shown(dialog.GetMainPanel()) &&
                   Shown(dialog.GetButton(ComDlg::kReturn));
        // The buttons' parent is asked because Shown reads only a widget's own flag, and the
        // accept button's flag need not change when the panel around it is hidden.
        seen.acceptHidden = !Shown(dialog.GetButton(ComDlg::kAccept)->GetParent());
        // With the option off, neither the right release nor Backspace may leave the map view;
        // step 9 checks this before switching the option on again.
        SetCancelOption(false);
        RightClick(20, 20);
        PressKey(kComBackspace);
        break;
      case 9:
        seen.mapAfterOff = dialog.IsMapView() && !dialog.IsClosing();
        SetCancelOption(true);
        RightClick(20, 20);
        break;
      case 11:
        seen.backAfterOn = !dialog.IsMapView() && Shown(dialog.GetMainPanel());
        // Refusing after the return shows that the answers work again, and it gives the 0 expected
        // below.
        ClickButton(dialog, ComDlg::kRefuse);
        break;
      default:
        break;
    }
  });
  EXPECT_TRUE(seen.open);
  EXPECT_TRUE(seen.map);
  EXPECT_TRUE(seen.acceptHidden) << "the answers are out of reach on the map";
  EXPECT_TRUE(seen.mapAfterOff);
  EXPECT_TRUE(seen.backAfterOn);
  EXPECT_EQ(answer, 0);
}

TEST_F(KoushouComDlgTest, TheReturnButtonBringsTheDialogBack) {
  ComDlg dialog;
  dialog.Setup(Computer(), Player(), 1, &proposal_, false);
  bool back = false;
  // Map at step 2, return at step 4, check at step 6: the gaps let each click take effect before
  // the next. The return button must be hidden again once the main view is back.
  const std::int32_t answer = Run(dialog, [&](std::int32_t step) {
    if (step == 2) ClickOn(*dialog.GetMapButton());
    if (step == 4) ClickButton(dialog, ComDlg::kReturn);
    if (step == 6) {
      back = !dialog.IsMapView() && !Shown(dialog.GetButton(ComDlg::kReturn));
      ClickButton(dialog, ComDlg::kAccept);
    }
  });
  EXPECT_TRUE(back);
  EXPECT_EQ(answer, 1);
}

// The generic questions go to the recorder's script; the reply dialog is the box
// presentation's, answered by clicks.
class DialogOnlyPresentation final : public CForwardingPresentation {
 public:
  // The box presentation is held by reference and not owned, so it has to outlive this layer.
  DialogOnlyPresentation(ISimPresentation& recorder, CBoxPresentation& boxes)
      : CForwardingPresentation(recorder), boxes_(boxes) {}
  // This one question is passed to the boxes unchanged, and their return value is the answer the
  // diplomacy rules receive.
  bool AskGaikouReply(std::int32_t kind, CSeiryoku* proposer, CSeiryoku* receiver,
                      const CGaikouProposal* proposal) override {
    return boxes_.AskGaikouReply(kind, proposer, receiver, proposal);
  }

 private:
  CBoxPresentation& boxes_;
};

// The same proposal is resolved twice from identical worlds, first with the reply scripted and
// then with it clicked in the dialog, and the two resulting worlds are compared byte for byte.
TEST_F(KoushouComDlgTest, AnAllianceAnsweredByAClickLeavesTheWorldTheScriptLeaves) {
  fixtures::GaikouRulesDouble rules;
  CRecordingPresentation& headless = GetHeadlessPresentation();
  // A new proposal is built on each call, so nothing the first resolution may have written into it
  // reaches the second.
  auto propose = [&] {
    CGaikouProposal proposal;
    proposal.Clear();
    proposal.amount = 1;
    ResolveGaikouProposal(Player(), Computer(), 0, &proposal, false, false);
  };
  // Rebuilds the starting point for both runs: random state, clans, names, friendship and recorder
  // script. The clan list has to be fetched again after the world is cleared, because Player and
  // Computer read from it.
  auto arrange = [&] {
    // Both runs draw the same numbers.
    SetRandomState(1);
    world_.ClearWorld();
    clans_ = diplomacy_test::PlaceDiplomacyClans(world_, CGameDate().Set(1560, 4, 1, 0));
    const char* names[] = {"Oda", "Asai", "Takeda", "Uesugi", "Mori"};
    for (std::size_t i = 0; i < clans_.size(); ++i)
      clans_[i]->GetDaimyou()->SetFamilyName(names[i]);
    clans_[0]->SetPlayer(true);
    SetFriendship(Computer(), Player(), 50);
    // Left-over answers and failures from the previous run are dropped here, so any further
    // scripted answer has to be added after this lambda has run.
    headless.Clear();
    headless.questionScript.clear();
    // The envoy is received.
    headless.ScriptAnswer(CRecordingPresentation::kAnyQuestion, 1, 10);
  };
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "accepted" : "refused");
    arrange();
    // Kept to prove that the second call of arrange gives the same world; otherwise a difference
    // at the end could come from the set-up and not from the dialog.
    const fixtures::WorldBodyImage before = fixtures::CaptureWorldBody();
    // The reply's own answer is scripted for the first run alone. The second arrange empties the
    // script, and there the click decides.
    headless.ScriptAnswer(kGaikouReplyQuestionBase - 1, yes ? 1 : 0);
    propose();
    EXPECT_EQ(Computer()->GetDoumeiMonths(Player()) > 0, yes);
    EXPECT_TRUE(headless.questionFailures.empty());
    const fixtures::WorldBodyImage scripted = fixtures::CaptureWorldBody();

    // The same world again, the reply answered in the dialog.
    arrange();
    for (const std::string& line :
         fixtures::DescribeBodyDifferences(before, fixtures::CaptureWorldBody()))
      ADD_FAILURE() << "the rebuilt world differs: " << line;
    CBoxPresentation boxes(headless, nullptr);
    DialogOnlyPresentation layer(headless, boxes);
    // The layer lives only for this round of the loop, so the previous presentation is put back
    // before the round ends; otherwise the global pointer would be left dangling.
    ISimPresentation* previous = SetSimPresentation(&layer);
    std::int32_t opened = 0;
    host_.steps = 0;
    // The proposal opens the dialog from inside the rules, so no dialog object is at hand here;
    // the callback finds it as the top modal window.
    host_.onStep = [&](std::int32_t step) {
      plat::os::AdvanceTestClockMs(50);
      auto* dialog = dynamic_cast<ComDlg*>(GetTopModalWindow());
      // A way out if the dialog never closes: past step 80 the top modal window is ended so that
      // propose can return, and the check on the step count then fails the test. The qualified
      // call runs modal_window's own EndModal, not an override.
      if (step > 80)
        if (modal_window* top = GetTopModalWindow()) top->modal_window::EndModal();
      if (dialog == nullptr) return;
      // Counts the steps at which the dialog is on top and clicks at the second one, so the dialog
      // has had a step before the click and is clicked just once.
      if (++opened == 2) ClickButton(*dialog, yes ? ComDlg::kAccept : ComDlg::kRefuse);
    };
    propose();
    host_.onStep = nullptr;
    SetSimPresentation(previous);
    EXPECT_GE(opened, 2);
    EXPECT_LT(host_.steps, 80);
    EXPECT_EQ(Computer()->GetDoumeiMonths(Player()) > 0, yes);
    const fixtures::WorldBodyImage windowed = fixtures::CaptureWorldBody();
    // The byte comparison decides whether the worlds are equal; the described differences below
    // tell a reader where they part.
    EXPECT_TRUE(windowed.bytes == scripted.bytes);
    for (const std::string& line : fixtures::DescribeBodyDifferences(scripted, windowed))
      ADD_FAILURE() << line;
  }
}

TEST_F(KoushouComDlgTest, WithoutAComputerClanItShowsNoTextNorPageAndStillAnswers) {
  // Kind 6 stands for the case that can only be acknowledged; the other two are answered with
  // accept. All of them expect 1.
  for (const std::int32_t kind : {1, 6, 11}) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    ComDlg dialog;
    // The null clan leaves no lord to speak, so the text stays empty, and the friendship label
    // falls back to 0 instead of being blank.
    dialog.Setup(nullptr, Player(), kind, &proposal_, false);
    std::string text, now;
    const std::int32_t answer = Run(dialog, [&](std::int32_t step) {
      if (step != 2) return;
      text = Text(dialog.GetLabel(ComDlg::kText));
      now = Text(dialog.GetLabel(ComDlg::kFriendship));
      ClickButton(dialog, kind == 6 ? ComDlg::kAcknowledge : ComDlg::kAccept);
    });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(text, "");
    EXPECT_EQ(now, "0") << "the friendship is shown all the same";
  }
}

}  // namespace
