// The negotiation panel (command 28) over three clans (P the player's, T and Q others, each
// lord at his own base, T owning a second base without its lord): the map step explains the
// hovered base and opens the dialog only at T's lord; the dialog offers exactly the five
// negotiation kinds, the alliance waits for a term and shows the friendship after its price,
// a friendship below the shortest term's price disables every term; a No to the attack
// request question executes nothing and keeps the dialog; at zoom level 5 clicks do nothing;
// an alliance proposed through the panel leaves the same world as ConfirmKoushou on the
// dialog's record; the marriage partners come from each clan's list without the officers a
// pending negotiation names.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/command/diplomacy/koushou_command.h"
#include "game/command/diplomacy/koushou_dialog.h"
#include "game/command/diplomacy/koushou_targets.h"
#include "game/map/view/map_camera.h"
#include "game/screens/command/panels/diplomacy/koushou_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/koushou_dlg.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/ui/shared/shinyou_panels.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "tests/game/screens/command/panels/diplomacy/diplomacy_panel_stage.h"

namespace {

namespace kop = koushou_panel;
namespace ksw = strategy_wizard;

// Prices in friendship for the terms 0, 1 and 2. T starts at 50, so each term is affordable at
// first and term 1 leaves 50 - 20 = 30.
constexpr std::int32_t kTermPrices[3] = {10, 20, 40};

class KoushouPanelTest : public diplomacy_panel_test::DiplomacyPanelTest<CStrategyKoushouCmdCtrl> {
 protected:
  // Setting up goes through Build() so that Rebuild() can produce the same starting world in the
  // middle of a test, which the byte comparison at the end of the file depends on.
  void SetUp() override { Build(); }
  void TearDown() override { Drop(); }

  void Build() {
    // The world comes first because the clans and bases below live in it, and the stage comes last
    // because the panel works over the finished world. Drop() takes them down in the reverse
    // order.
    world_.emplace();
    params_.emplace();
    world_->SetSeiryokuInPlay({&P(), &T(), &Q()});
    world_->StartGame(CGameDate().Set(1560, 4, 1, 0));
    P().SetPlayer(true);
    // The prices are fixed here and not left to the table's defaults, so the expected friendship
    // and the enabled terms follow from kTermPrices.
    params_->Set(ParamId::GAIKOU_H07_KOUSHOU_SPEED, 1)
        .Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, 100000)
        .Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI0, kTermPrices[0])
        .Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI1, kTermPrices[1])
        .Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI2, kTermPrices[2])
        .Set(ParamId::GAIKOU_H07_COMMAND_ENGUMI, 25);
    ownBase_ = world_->PlaceKyotenAt(40, P(), {100, 100});
    lordBase_ = world_->PlaceKyotenAt(41, T(), {130, 100});
    // T's base without its lord: a hover there explains the refusal and a click opens nothing.
    otherBase_ = world_->PlaceKyotenAt(42, T(), {160, 100});
    qBase_ = world_->PlaceKyotenAt(43, Q(), {200, 100});
    world_->GameState().SetPlayerGundan(ownBase_->GetGundan());
    P().GetDaimyou()->SetLocationKyoten(ownBase_);
    T().GetDaimyou()->SetLocationKyoten(lordBase_);
    // Friendship has a direction. This is T's towards P, the value that the dialog shows and that
    // the alliance's price is taken from.
    SetFriendship(&T(), &P(), 50);
    StartStage();
  }
  void Drop() {
    // The stage goes first, while the world and the parameters that its panel reads still exist.
    StopStage();
    params_.reset();
    world_.reset();
  }
  void Rebuild() {
    Drop();
    Build();
  }

  // These accessors need a built world. References and base pointers taken before Rebuild() belong
  // to the old world and must not be used after it.
  CSeiryoku& P() { return world_->Seiryoku(1); }
  CSeiryoku& T() { return world_->Seiryoku(2); }
  CSeiryoku& Q() { return world_->Seiryoku(3); }
  CStrategyKoushouDlg* Dialog() const { return panel_->GetDialog(); }

  void ClickWidget(const widget* w) {
    ASSERT_NE(w, nullptr);
    const CPoint at = w->GetAbsolutePosition();
    stage_->PostClick(at.x + w->width / 2, at.y + w->height / 2);
    stage_->RunFrame(16);
    Settle();
  }
  // Just moves the pointer and runs one frame, enough for the hover text; no click is posted, so
  // the dialog's choices stay as they are.
  void MoveOver(const widget* w) {
    ASSERT_NE(w, nullptr);
    const CPoint at = w->GetAbsolutePosition();
    stage_->PostMove(at.x + w->width / 2, at.y + w->height / 2);
    stage_->RunFrame(16);
  }
  // Opened, T's lord picked: the dialog is up.
  void OpenDialog() {
    Open();
    // The step is checked with the panel's own refusal text as the message, so a world that the
    // command rejects names its reason here.
    ASSERT_EQ(panel_->GetStep(), kop::kMapStep) << panel_->GetDisabledReason();
    Pick(lordBase_);
    ASSERT_EQ(panel_->GetStep(), kop::kDialogStep);
    ASSERT_NE(Dialog(), nullptr);
  }
  bool ExecuteEnabled() const {
    const CCommandOptionWidget* button = panel_->GetBarButton(ksw::kExecute);
    // Both conditions are needed: over the candidate list the wizard's buttons are hidden, and a
    // hidden button must not count as ready even if its enabled state is still set.
    return panel_->IsBarButtonShown(ksw::kExecute) && button != nullptr &&
           button->IsButtonEnabled();
  }
  // The alliance of term 1 chosen with clicks on the dialog's buttons.
  void ChooseAllianceTermOne() {
    // The kind comes first, since choosing the alliance is what shows the term buttons. Index 1 is
    // the second term, priced at 20.
    ClickWidget(Dialog()->GetKindButton(koushou::kKindAlliance));
    auto* term =
        static_cast<CKoushouKikanWidget*>(Dialog()->GetDetail(CStrategyKoushouDlg::Detail::kTerm));
    ClickWidget(term->GetTermButton(1));
  }

  // A serving man of the clan at the base, kin of its lord (who is married).
  CBushou& Groom(std::int32_t id, CSeiryoku& clan, CKyoten* base) {
    CBushou& o = world_->Bushou(id);
    o.SetStatus(BushouStatus::General);
    o.SetFemale(0);
    o.SetGundan(base->GetGundan());
    base->AddResident(0, &o);
    // Kinship is a shared lineage number. The clan's index is added to 500, so a man is kin to his
    // own lord and men of different clans are not kin to each other.
    o.SetLineage(static_cast<std::int16_t>(500 + clan.GetIndex()));
    clan.GetDaimyou()->SetLineage(static_cast<std::int16_t>(500 + clan.GetIndex()));
    // The lord gets a wife so that he does not turn up as a marriage candidate himself. Her number
    // starts from 900, clear of the officers 200 to 204 that the test uses.
    clan.GetDaimyou()->SetSpouse(&world_->Bushou(900 + clan.GetIndex()));
    return o;
  }
  CBushou& Bride(std::int32_t id, CSeiryoku& clan) {
    CBushou& o = world_->Bushou(id);
    // A bride is found through her clan's own list of such women, so unlike a groom she needs no
    // corps, base or lineage here.
    o.SetStatus(BushouStatus::Hime);
    o.SetFemale(1);
    clan.AddHime(&o);
    return o;
  }
  // The side's choose button clicked and the officer chosen on its list.
  void ChoosePartner(std::int32_t side, CBushou& officer) {
    auto* marriage = static_cast<CKoushouEngumiWidget*>(
        Dialog()->GetDetail(CStrategyKoushouDlg::Detail::kMarriage));
    ClickWidget(marriage->GetChooseButton(side));
    // The list is fetched after the click that opens it. Choosing closes it again, and a second
    // choice for the same side replaces the first.
    ChooseOnList(panel_->GetCandidateList(), &officer);
    if (HasFatalFailure()) return;
    ASSERT_EQ(panel_->GetCandidateList(), nullptr);
  }

  // Held in optionals so that a test can destroy and recreate them; the base pointers below point
  // into this world and are set again by Build().
  std::optional<fixtures::TestWorld> world_;
  std::optional<fixtures::ParamOverride> params_;
  CKyoten* ownBase_ = nullptr;
  CKyoten* lordBase_ = nullptr;
  CKyoten* otherBase_ = nullptr;
  CKyoten* qBase_ = nullptr;
};

TEST_F(KoushouPanelTest, TheMapStepExplainsTheHoveredBaseAndOpensTheDialogAtTheLord) {
  Open();
  ASSERT_EQ(panel_->GetStep(), kop::kMapStep) << panel_->GetDisabledReason();
  EXPECT_EQ(panel_->GetCandidates(), GameList<CMapObject*>{lordBase_});
  ASSERT_NE(panel_->GetPriceLegend(), nullptr);
  EXPECT_FALSE(panel_->GetPriceLegend()->HasState(widget_state::kHidden));
  Hover(otherBase_);
  EXPECT_EQ(Guide(), "msg 18219") << "the castle without its lord";
  EXPECT_EQ(GetUiHost().GetCursorKind(), 14);
  // Hovering and opening may have played sounds already, so the record is emptied to leave just
  // the click's own.
  stage_->Host().sounds.clear();
  Click();
  EXPECT_EQ(stage_->Host().sounds, std::vector<std::int32_t>{41});
  EXPECT_EQ(panel_->GetStep(), kop::kMapStep);
  // A refused click still records the base it hit. The step decides whether the dialog opens, so a
  // recorded target alone does not mean an accepted one.
  EXPECT_EQ(panel_->GetPickedTarget(), otherBase_) << "kept, valid or not";

  Hover(lordBase_);
  EXPECT_EQ(Guide(), "msg 18222");
  EXPECT_EQ(GetUiHost().GetCursorKind(), 0);
  stage_->Host().sounds.clear();
  Click();
  ASSERT_FALSE(stage_->Host().sounds.empty());
  // Only the first sound is checked, since opening the dialog may add others after the click's.
  EXPECT_EQ(stage_->Host().sounds.front(), 61);
  ASSERT_EQ(panel_->GetStep(), kop::kDialogStep);
  CStrategyKoushouDlg* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->x, CenteredPanelX());
  // Centred for a height of 430 on the 720 high screen and then raised by 10: 145 - 10 = 135.
  EXPECT_EQ(dialog->y, (720 - 430) / 2 - 10);
  EXPECT_TRUE(panel_->GetPriceLegend()->HasState(widget_state::kHidden));
  std::vector<std::int32_t> kinds;
  // A kind that the dialog does not offer has no button and gives null, so the list collects
  // exactly the offered ones.
  for (std::int32_t kind = 0; kind < koushou_dialog::kKindCount; ++kind)
    if (dialog->GetKindButton(kind) != nullptr) kinds.push_back(kind);
  EXPECT_EQ(kinds, (std::vector<std::int32_t>{1, 2, 6, 7, 8}));
  EXPECT_STREQ(dialog->GetKindButton(1)->MainText(), "Alliance");
  EXPECT_STREQ(dialog->LabelText(CStrategyKoushouDlg::kFriendship), "50");
  EXPECT_STREQ(dialog->LabelText(CStrategyKoushouDlg::kDays), "5 days");
  EXPECT_EQ(Guide(), "msg 18161");
}

TEST_F(KoushouPanelTest, TheAllianceWaitsForATermAndShowsTheFriendshipAfterItsPrice) {
  OpenDialog();
  if (HasFatalFailure()) return;
  EXPECT_FALSE(ExecuteEnabled()) << "no kind chosen";
  ClickWidget(Dialog()->GetKindButton(koushou::kKindAlliance));
  EXPECT_EQ(Dialog()->State().kind, koushou::kKindAlliance);
  EXPECT_EQ(Dialog()->ShownDetail(), CStrategyKoushouDlg::Detail::kTerm);
  EXPECT_FALSE(ExecuteEnabled()) << "no term chosen";
  EXPECT_FALSE(panel_->GetBarButton(ksw::kExecuteAndContinue)->IsButtonEnabled());
  EXPECT_TRUE(
      Dialog()->GetPicture(CStrategyKoushouDlg::kPriceIcon)->HasState(widget_state::kHidden));
  auto* term =
      static_cast<CKoushouKikanWidget*>(Dialog()->GetDetail(CStrategyKoushouDlg::Detail::kTerm));
  EXPECT_STREQ(term->Description(), "msg 18166");
  ClickWidget(term->GetTermButton(1));
  EXPECT_EQ(Dialog()->State().term, 1);
  EXPECT_TRUE(ExecuteEnabled());
  EXPECT_TRUE(panel_->GetBarButton(ksw::kExecuteAndContinue)->IsButtonEnabled());
  EXPECT_FALSE(
      Dialog()->GetPicture(CStrategyKoushouDlg::kPriceIcon)->HasState(widget_state::kHidden));
  // 50 - 20 = 30 for term 1. Until a term is chosen there is no price, which is why the icon was
  // still hidden above.
  EXPECT_STREQ(Dialog()->LabelText(CStrategyKoushouDlg::kFriendshipAfter),
               std::to_string(50 - kTermPrices[1]).c_str());
  EXPECT_STREQ(term->Description(), "msg 18164");
  // Dissolve, Vassal and Submit have no price row.
  for (const std::int32_t kind : {koushou::kKindVassal, koushou::kKindSubmit}) {
    // A click on a disabled kind would leave the alliance chosen and its price shown, so the check
    // would fail for a reason that has nothing to do with prices.
    if (!Dialog()->GetKindButton(kind)->IsEnabled()) continue;
    ClickWidget(Dialog()->GetKindButton(kind));
    EXPECT_TRUE(
        Dialog()->GetPicture(CStrategyKoushouDlg::kPriceIcon)->HasState(widget_state::kHidden));
  }
}

TEST_F(KoushouPanelTest, AFriendshipBelowTheShortestTermsPriceDisablesEveryTerm) {
  // 9 is one below the cheapest term's 10, so no term can be paid and the highest one is kNone.
  SetFriendship(&T(), &P(), kTermPrices[0] - 1);
  // A tie to dissolve keeps T a target.
  P().SetDoumeiMonths(&T(), 6);
  // Each clan keeps its own record about the other, so the alliance's 6 months are entered on both
  // sides.
  T().SetDoumeiMonths(&P(), 6);
  OpenDialog();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Dialog()->State().highestTerm, koushou::kNone);
  auto* term =
      static_cast<CKoushouKikanWidget*>(Dialog()->GetDetail(CStrategyKoushouDlg::Detail::kTerm));
  for (std::int32_t i = 0; i < koushou::kTermCount; ++i)
    EXPECT_FALSE(term->GetTermButton(i)->IsEnabled()) << i;
  // The dissolve shows what ties the clans.
  ClickWidget(Dialog()->GetKindButton(koushou::kKindDissolve));
  ASSERT_EQ(Dialog()->ShownDetail(), CStrategyKoushouDlg::Detail::kAllianceInfo);
  EXPECT_STREQ(static_cast<CKoushouDoumeiInfoWidget*>(
                   Dialog()->GetTieInfo(CStrategyKoushouDlg::Detail::kAllianceInfo))
                   ->MonthsText(),
               " 6 months left");
  // Hovering a disabled term explains it (the widget shown as the alliance would show it).
  term->SetHidden(false);
  MoveOver(term->GetTermButton(0));
  EXPECT_STREQ(term->Description(), "msg 18165");
}

TEST_F(KoushouPanelTest, ADisabledKindExplainsItselfOnHover) {
  OpenDialog();
  if (HasFatalFailure()) return;
  const CKoushouChoiceButton* dissolve = Dialog()->GetKindButton(koushou::kKindDissolve);
  ASSERT_FALSE(dissolve->IsEnabled()) << "nothing ties the clans";
  // The expected text comes from the rule itself, so the test holds whatever the reason is, as
  // long as button and guide both show it.
  const CommandRefusal refusal = GetKoushouKindRefusal(&P(), &T(), koushou::kKindDissolve);
  EXPECT_EQ(dissolve->GetDisabledText(), refusal.Text());
  MoveOver(dissolve);
  EXPECT_EQ(Guide(), refusal.Text());
  // Moving on to an enabled kind has to bring the normal guide back; a refusal must not stay on
  // the bar.
  MoveOver(Dialog()->GetKindButton(koushou::kKindAlliance));
  EXPECT_EQ(Guide(), "msg 18161");
}

TEST_F(KoushouPanelTest, ANoToTheAttackRequestQuestionExecutesNothingAndKeepsTheDialog) {
  // The base that P has asked Q to attack belongs to T, the clan now being courted. That conflict
  // is what raises question 18119 on execution.
  P().SetEngunTarget(Q().GetIndex(), otherBase_);
  OpenDialog();
  if (HasFatalFailure()) return;
  ChooseAllianceTermOne();
  ASSERT_TRUE(ExecuteEnabled());
  // The questions listed here are answered with No.
  ui_->refused = {18119};
  ClickWidget(panel_->GetBarButton(ksw::kExecute));
  EXPECT_EQ(ui_->questions, std::vector<std::int32_t>{18119});
  // Zero days means that no negotiation is pending, so the refusal came before anything was
  // written to T's record.
  EXPECT_EQ(GetNegotiationDays(&T(), &P()), 0) << "nothing proposed";
  EXPECT_EQ(panel_->GetStep(), kop::kDialogStep);
  EXPECT_EQ(panel_->GetPage(), Dialog());
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_FALSE(Dialog()->HasState(widget_state::kHidden));
}

TEST_F(KoushouPanelTest, MarriagePartnersComeFromTheirClansListsAndTwoMenCannotMarry) {
  CBushou& ownGroom = Groom(200, P(), ownBase_);
  CBushou& bride = Bride(201, T());
  CBushou& groom = Groom(202, T(), lordBase_);
  // Another clan's pending negotiation names T's second groom.
  CBushou& promised = Groom(204, T(), lordBase_);
  // Kind, days and partner together make the negotiation a pending one that names the officer. He
  // is set up just like groom 202, so being promised is the one thing that can keep him off the
  // list.
  SetNegotiationKind(&Q(), &T(), 1);
  SetNegotiationDays(&Q(), &T(), 4);
  SetNegotiationPartnerBushou(&Q(), &T(), &promised);
  OpenDialog();
  if (HasFatalFailure()) return;
  ClickWidget(Dialog()->GetKindButton(koushou::kKindMarriage));
  ASSERT_EQ(Dialog()->ShownDetail(), CStrategyKoushouDlg::Detail::kMarriage);
  auto* marriage = static_cast<CKoushouEngumiWidget*>(
      Dialog()->GetDetail(CStrategyKoushouDlg::Detail::kMarriage));
  EXPECT_STREQ(marriage->Compatibility(), "msg 18207") << "no partner yet";

  // The target's list: its bride first, then its groom, the promised one missing.
  ClickWidget(marriage->GetChooseButton(koushou::kSideTarget));
  ASSERT_NE(panel_->GetCandidateList(), nullptr);
  EXPECT_EQ(ListRows(panel_->GetCandidateList()), (std::vector<void*>{&bride, &groom}));
  EXPECT_TRUE(Dialog()->HasState(widget_state::kHidden));
  EXPECT_EQ(Guide(), "msg 18213");
  EXPECT_FALSE(panel_->IsBarButtonShown(ksw::kExecute)) << "no wizard buttons over the list";
  // Back closes only the list.
  stage_->Host().sounds.clear();
  // Going back while the list is open must not leave the dialog step. The dialog was just hidden,
  // so it returns with the marriage kind still chosen and the marriage widget still usable.
  panel_->OnBack();
  stage_->RunFrame(16);
  EXPECT_EQ(panel_->GetCandidateList(), nullptr);
  ASSERT_FALSE(stage_->Host().sounds.empty());
  EXPECT_EQ(stage_->Host().sounds.front(), 37);
  EXPECT_FALSE(Dialog()->HasState(widget_state::kHidden));
  EXPECT_EQ(panel_->GetStep(), kop::kDialogStep);

  ChoosePartner(koushou::kSideTarget, groom);
  if (HasFatalFailure()) return;
  ChoosePartner(koushou::kSideProposer, ownGroom);
  if (HasFatalFailure()) return;
  EXPECT_EQ(Dialog()->State().otherPartner, &groom);
  EXPECT_EQ(Dialog()->State().ownPartner, &ownGroom);
  // Two men give their own message, show no pairing mark and block the execution, although both
  // sides have a partner.
  EXPECT_STREQ(marriage->Compatibility(), "msg 18202");
  EXPECT_FALSE(marriage->IsPairingMarkShown());
  EXPECT_FALSE(ExecuteEnabled());
  EXPECT_EQ(Guide(), "msg 18161");

  // Choosing again for the target's side replaces the groom and leaves P's own partner in place,
  // which makes the pair a man and a woman.
  ChoosePartner(koushou::kSideTarget, bride);
  if (HasFatalFailure()) return;
  EXPECT_EQ(Dialog()->State().proposal.bride, &bride);
  EXPECT_TRUE(marriage->IsPairingMarkShown());
  // Whether this pair may be proposed is left to the rules. The test demands just that text and
  // button agree: 18207 with the button enabled, another text with it disabled.
  EXPECT_EQ(ExecuteEnabled(), std::string(marriage->Compatibility()) == "msg 18207");
}

TEST_F(KoushouPanelTest, AtZoomLevelFiveClicksAreIgnoredWithoutASound) {
  Open();
  ASSERT_EQ(panel_->GetStep(), kop::kMapStep);
  CMapCameraController& camera = CGameViewScreen::Current()->GetActiveCamera();
  // A camera move still under way could change the distance again, so it is stopped before the new
  // distance is set.
  camera.StopMove();
  // The distance is taken from the level and the level is then read back, so the test does not
  // depend on the camera's actual numbers.
  camera.SetDistance(camera.GetZoomLevelDistance(kop::kNoPickZoomLevel));
  ASSERT_EQ(camera.GetZoomLevel(), kop::kNoPickZoomLevel);
  Hover(lordBase_);
  stage_->Host().sounds.clear();
  Click();
  EXPECT_TRUE(stage_->Host().sounds.empty());
  EXPECT_EQ(panel_->GetStep(), kop::kMapStep);
  // Unlike a click on a refused base at a nearer zoom, which plays a sound and records the base, a
  // click at this level leaves no trace, even over a valid target.
  EXPECT_EQ(panel_->GetPickedTarget(), nullptr);
}

TEST_F(KoushouPanelTest, AnAllianceThroughThePanelLeavesTheWorldOfConfirmKoushou) {
  OpenDialog();
  if (HasFatalFailure()) return;
  ChooseAllianceTermOne();
  ASSERT_TRUE(ExecuteEnabled());
  // Copied before the execution, which closes the dialog that owns the record.
  const KoushouDialog record = Dialog()->State();
  ClickWidget(panel_->GetBarButton(ksw::kExecute));
  // Plain execution ends the command, and the panel found under 0 is the active one again.
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(),
            CStrategyCmdContext::Instance6().FindPanel(0));
  // The record's kind 0 is the alliance.
  EXPECT_EQ(GetNegotiationKind(&T(), &P()), 0) << "an alliance pending in T's record about P";
  EXPECT_EQ(GetNegotiationTerm(&T(), &P()), 1);
  EXPECT_GT(GetNegotiationDays(&T(), &P()), 0);
  // World, log and questions are copied now because Rebuild() replaces them all.
  const std::vector<std::uint8_t> through = panel_world_test::SerializedWorld();
  const std::vector<std::string> log = panel_world_test::ActionLogTexts();
  const std::vector<std::int32_t> questions = ui_->questions;

  Rebuild();
  KoushouDialog headless = OpenKoushouDialog(&P(), lordBase_);
  // Only the kind and the term are taken over, as plain numbers. The proposal is made anew by the
  // headless dialog, because pointers in the old record would lead into the destroyed world.
  ASSERT_TRUE(SelectKoushouKind(headless, record.kind));
  ASSERT_TRUE(SelectAllianceTerm(headless, record.term));
  ASSERT_TRUE(ConfirmKoushou(&P(), &T(), headless.kind, headless.proposal));
  EXPECT_TRUE(through == panel_world_test::SerializedWorld()) << "the world bytes differ";
  EXPECT_EQ(log, panel_world_test::ActionLogTexts());
  // The confirmation must have asked the same questions on both routes, so the panel neither adds
  // one nor skips one.
  EXPECT_EQ(questions, ui_->questions);
}

}  // namespace
