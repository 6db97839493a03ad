// The court's post and title reply dialog: accept open while the player's corps pays the
// donation (the gold after it shown, 0 when all is spent) and closed without a corps or a post
// to pay for; the title offer's wider heading with its byte 0xAA, its accept always open and no
// gold row; the right release and Backspace leaving it open; the answer as clicked.
#include "game/screens/diplomacy/gaikou_hentou_dlg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/core/param_table.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/tokusei.h"
#include "tests/game/screens/diplomacy/reply_dialogs_fixture.h"

namespace {

using HentouDlg = gaikou_hentou_dlg;
constexpr std::int32_t kHentouBackspace = 8;

// The tests share one post and one messenger, hand them to Setup and drive the dialog through Run,
// whose callback gets a step number: widgets are read at a given step, then a button is clicked to
// end the run.
class GaikouHentouDlgTest : public reply_dialogs_test::ReplyDialogsTest {
 protected:
  // The base set-up's skip or fatal failure returns only from the base function, so it is asked
  // for again here; without that, params_ could still be an empty optional when it is
  // dereferenced.
  void SetUp() override {
    ReplyDialogsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The expected gold below rests on this parameter and the post's grade together: 1000 with
    // grade 1 gives the donation of 2000. Change either one and the case table must follow.
    params_->Set(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_MONEY, 1000);
    std::snprintf(post_.name, sizeof post_.name, "Chamberlain");
    post_.grade = 1;  // a donation of 2000
    messenger_ = &world_.Bushou(2324);
    messenger_->SetFamilyName("Konoe");
  }
  void ClickButton(HentouDlg& dialog, HentouDlg::Button b) {
    ClickOn(*dialog.GetButton(b)->GetAnimInner());
  }

  CTokusei post_;
  CBushou* messenger_ = nullptr;
};

TEST_F(GaikouHentouDlgTest, AcceptIsOpenOnlyWhileTheCorpsPaysTheDonation) {
  // With a donation of 2000, gold of 2000 just pays and leaves 0, while 1999 is one short: accept
  // closes and the gold after shows 0, not -1. 5000 leaves 3000. Without a corps the 9000 is not
  // counted and 0 shows; without a post nothing is taken off, so 9000 stays.
  const struct {
    std::int32_t kind, gold;
    bool corps, post, enabled;
    const char* after;
  } cases[] = {
      {0, 2000, true, true, true, "0"},      {0, 1999, true, true, false, "0"},
      {1, 5000, true, true, true, "3000"},   {0, 9000, false, true, false, "0"},
      {1, 9000, true, false, false, "9000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " gold " << c.gold);
    world_.CorpsOf(Player())->SetStock(0, c.gold);
    // Set in each round, so the null of the case without a corps does not carry over into the next
    // one.
    world_.GameState().SetPlayerGundan(c.corps ? world_.CorpsOf(Player()) : nullptr);
    HentouDlg dialog;
    dialog.Setup(c.kind, c.kind == 1 ? clans_[2] : Player(), messenger_, c.post ? &post_ : nullptr,
                 false);
    bool enabled = false, shown = false;
    std::string after, heading;
    const std::int32_t answer = Run(dialog, [&](std::int32_t step) {
      if (step != 2) return;
      enabled = dialog.GetButton(HentouDlg::kAccept)->IsButtonEnabled();
      shown = !dialog.GetGoldPage(c.kind)->HasState(widget_state::kHidden);
      after = Text(dialog.GetGoldPage(c.kind)->GetLabel(gaikou_hentou_gold_page::kGoldAfter));
      heading = Text(dialog.GetLabel(HentouDlg::kHeading));
      // Decline is clicked because accept is closed in some of the cases, so the expected answer
      // is 0 throughout.
      ClickButton(dialog, HentouDlg::kDecline);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(enabled, c.enabled);
    EXPECT_TRUE(shown);
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(heading, "Petitioned Post");
  }
}

TEST_F(GaikouHentouDlgTest, TheTitleOfferKeepsByteAAInItsHeadingAndAlwaysAccepts) {
  // No gold to give: a title costs nothing.
  world_.CorpsOf(Player())->SetStock(0, 0);
  HentouDlg dialog;
  dialog.Setup(2, Player(), clans_[2]->GetDaimyou(), &post_, false);
  // The flags start at the values the checks reject, so a run that never reaches step 2 fails
  // instead of passing unnoticed.
  bool enabled = false, goldShown = true, titleShown = false;
  std::string heading, name, text;
  std::int32_t headingX = 0;
  const std::int32_t answer = Run(dialog, [&](std::int32_t step) {
    if (step != 2) return;
    enabled = dialog.GetButton(HentouDlg::kAccept)->IsButtonEnabled();
    // Either gold page being visible counts as gold shown, so both must be hidden.
    goldShown = !dialog.GetGoldPage(0)->HasState(widget_state::kHidden) ||
                !dialog.GetGoldPage(1)->HasState(widget_state::kHidden);
    titleShown = !dialog.GetTitlePage()->HasState(widget_state::kHidden);
    heading = Text(dialog.GetLabel(HentouDlg::kHeading));
    headingX = dialog.GetLabel(HentouDlg::kHeading)->x;
    name = Text(dialog.GetTitlePage()->GetTitleName());
    text = Text(dialog.GetLabel(HentouDlg::kMainText));
    ClickButton(dialog, HentouDlg::kAccept);
  });
  EXPECT_EQ(answer, 1);
  EXPECT_TRUE(enabled);
  EXPECT_FALSE(goldShown);
  EXPECT_TRUE(titleShown);
  // The hex escape ends at the g, which is no hex digit; a letter from a to f there would be read
  // into the escape.
  EXPECT_EQ(heading, "Assign Sh\xaagunate Title");
  EXPECT_EQ(headingX, 208) << "the wider heading";
  EXPECT_EQ(name, post_.GetName());
  EXPECT_NE(text.find("receive the title"), std::string::npos) << text;
}

TEST_F(GaikouHentouDlgTest, TheRightReleaseAndBackspaceLeaveItOpen) {
  // The cancel option is switched on so that the right release is tried under the setting that
  // permits cancelling.
  SetCancelOption(true);
  world_.CorpsOf(Player())->SetStock(0, 5000);
  HentouDlg dialog;
  dialog.Setup(0, Player(), messenger_, &post_, false);
  bool open = false;
  std::string text;
  const std::int32_t answer = Run(dialog, [&](std::int32_t step) {
    if (step == 2) {
      RightClick(20, 20);
      PressKey(kHentouBackspace);
    }
    // Checked three steps after the input, which gives a close time to show before accept is
    // clicked. The gold of 5000 covers the donation, so accept is open.
    if (step == 5) {
      open = !dialog.IsClosing();
      text = Text(dialog.GetLabel(HentouDlg::kMainText));
      ClickButton(dialog, HentouDlg::kAccept);
    }
  });
  EXPECT_TRUE(open);
  EXPECT_EQ(answer, 1);
  // The messenger speaks to the player's lord of the post and its donation.
  EXPECT_NE(text.find("Konoe"), std::string::npos) << text;
  EXPECT_NE(text.find("2000"), std::string::npos) << text;
}

}  // namespace
