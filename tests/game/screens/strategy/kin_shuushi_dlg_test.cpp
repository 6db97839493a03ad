// The income-and-expenses report run modally on the toolkit frame: its 34 labels from a ledger
// whose counters are all distinct (zero rows empty, the totals shown also at 0, the refunds
// summed), its place at 1280 x 720, the reporter's voice and words closing it, and a right
// click closing it with result 0.
#include "game/screens/strategy/kin_shuushi_dlg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/save/system_config.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/window_widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_state.h"
#include "tests/game/screens/dialogs/dialogs_fixture.h"

namespace {

namespace ks = kin_shuushi;

// The player's clan 6 with its lord corps 30 (gold 4321) at base 20, its lord 10 and the
// officer 11 who reports.
class KinShuushiDlgTest : public dialogs_test::DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    // A fatal failure in the base SetUp returns from that function only, so it is checked here
    // before the world is touched.
    if (IsSkipped() || HasFatalFailure()) return;
    GetHeadlessPresentation().Clear();
    // The ledger and the headless presentation are shared objects that outlive a test, so both are
    // emptied here and again in TearDown; an entry left over could show up as a filled row or a
    // second voice.
    GetKinLedger().Clear();
    world_.ClearWorld();
    CSeiryoku* clan = &world_.Seiryoku(6);
    world_.MakeSeiryokuValid(clan);
    clan->SetPlayer(true);
    corps_ = world_.Record<CGundan>(30);
    world_.MakeGundanValid(corps_, clan);
    clan->AddGundan(corps_, false);
    CKyoten* base = world_.PlaceKyoten(20, clan);
    // The link is made from both ends, base to corps and corps to base; the officers below are
    // tied to base and corps in the same way.
    base->SetGundan(corps_);
    corps_->AddMemberBase(base);
    corps_->SetHeadquarters(base);
    corps_->SetGold(4321);
    for (std::int32_t id : {10, 11}) {
      CBushou* officer = &world_.Bushou(id);
      officer->SetStatus(BushouStatus::General);
      officer->SetGundan(corps_);
      officer->SetLocationKyoten(base);
      base->AddResident(0, officer);
      corps_->AddOfficer(officer);
    }
    // Officer 10 is both lord and commander, which leaves 11 as the one who can report.
    clan->SetDaimyou(&world_.Bushou(10));
    corps_->SetCommander(&world_.Bushou(10));
    // The dialog's constructor is given no corps, so the state set here is what leads it to the
    // gold and the officers.
    world_.GameState().SetPlayerGundan(corps_);
  }
  void TearDown() override {
    GetKinLedger().Clear();
    GetHeadlessPresentation().Clear();
    DialogsTest::TearDown();
  }
  static std::string Text(const CKinShuushiDlg& dialog, std::size_t label) {
    return dialog.Label(label)->GetText();
  }

  CGundan* corps_ = nullptr;
};

TEST_F(KinShuushiDlgTest, TheLabelsShowTheLedgerWithZeroRowsEmptyAndTheSums) {
  CExpenseLedger& ledger = GetKinLedger();
  // Totals 0..5 = 101..106 but total 2 = 0; spent c = 201 + c but category 4 = 0; refunded
  // c = 301 + c.
  for (std::int32_t i = 0; i < CExpenseLedger::kTotals; ++i)
    ledger.SetTotal(i, i == 2 ? 0 : 101 + i);
  for (std::int32_t c = 0; c < CExpenseLedger::kCategories; ++c) {
    ledger.SetCategory(c, c == 4 ? 0 : 201 + c, false);
    // The last argument picks the counter: false sets what was spent in the category, true what
    // was refunded.
    ledger.SetCategory(c, 301 + c, true);
  }
  CKinShuushiDlg dialog(false);
  // The callback ends the dialog at step 2, which lets Run return; the labels keep their texts and
  // are read afterwards.
  Run(dialog, [&](std::int32_t step) {
    if (step == 2) dialog.EndDialog();
  });
  EXPECT_EQ(Text(dialog, ks::kGoldValue), "4321");
  const char* incomes[] = {"101", "102", "", "104", "105"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(Text(dialog, ks::kFirstIncome + i), incomes[i]);
  // Eight categories of 301 + c, where 0 to 7 add up to 28: 2436, shown in a single row.
  const std::int32_t refunds = 8 * 301 + 28;
  EXPECT_EQ(Text(dialog, ks::kRefundValue), std::to_string(refunds));
  // Incomes of 412 and refunds of 2436 make 2848; with total 5, which is 106, it would be 2954.
  EXPECT_EQ(Text(dialog, ks::kIncomeValue), std::to_string(101 + 102 + 104 + 105 + refunds))
      << "total 5 is kept, never shown";
  std::int32_t spent = 0;
  for (std::int32_t c = 0; c < CExpenseLedger::kCategories; ++c) {
    const std::int32_t value = c == 4 ? 0 : 201 + c;
    spent += value;
    EXPECT_EQ(Text(dialog, ks::kFirstExpense + std::size_t(c)),
              value == 0 ? std::string() : std::to_string(value));
  }
  // The sum is 8 x 201 + 28 = 1636 less the 205 that category 4 would have had, so 1431.
  EXPECT_EQ(Text(dialog, ks::kExpenseValue), std::to_string(spent));
  EXPECT_EQ(Text(dialog, 0), "Gold");
  EXPECT_EQ(Text(dialog, 9), "Refund");
}

TEST_F(KinShuushiDlgTest, AnEmptyLedgerShowsZeroTotalsAndEmptyRowsAt327And64) {
  CKinShuushiDlg dialog(false);
  const CSize screen = GetUiHost().GetScreenSize();
  // The place is already set by the constructor, before Run. Integer division drops the half: (720
  // - 591) / 2 gives 64.
  EXPECT_EQ(dialog.x, (screen.cx - 626) / 2);
  EXPECT_EQ(dialog.y, (screen.cy - 591) / 2);
  // The fixed numbers hold for this screen size alone; the formula above covers the others.
  if (screen.cx == 1280 && screen.cy == 720) {
    EXPECT_EQ(dialog.x, 327);
    EXPECT_EQ(dialog.y, 64);
  }
  Run(dialog, [&](std::int32_t step) {
    if (step == 2) dialog.EndDialog();
  });
  EXPECT_EQ(Text(dialog, ks::kIncomeValue), "0");
  EXPECT_EQ(Text(dialog, ks::kExpenseValue), "0");
  EXPECT_EQ(Text(dialog, ks::kRefundValue), "");
  EXPECT_EQ(Text(dialog, ks::kFirstIncome), "");
}

TEST_F(KinShuushiDlgTest, TheReporterSpeaksAndTheReportClosesWithHisWords) {
  CKinShuushiDlg dialog(true);
  bool boxSeen = false;
  // Closes whatever modal window stands over the report but never the report itself, so Run
  // returning shows that the dialog ends by itself once the words are done.
  Run(dialog, [&](std::int32_t) {
    modal_window* top = GetTopModalWindow();
    if (top != nullptr && top != &dialog) {
      boxSeen = true;
      // The qualified name calls the base class's EndModal directly, past any override in the
      // box's own class.
      top->modal_window::EndModal();
    }
  });
  EXPECT_TRUE(dialog.IsReportShown());
  EXPECT_TRUE(boxSeen) << "the speech box ran over the report";
  const auto& voices = GetHeadlessPresentation().bushouVoices;
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].bushou, &world_.Bushou(11)) << "the corps' best officer";
  EXPECT_EQ(voices[0].voice, ks::kVoice) << "not senior to the lord";
}

TEST_F(KinShuushiDlgTest, TheReporterSaysLine75WhenSeniorToTheLord) {
  // The corps never picks an officer senior to its lord: with the older heir 11 the only one
  // beside the lord, the stand-in officer reports, here an older heir of the clan too.
  world_.Bushou(10).SetBirthYear(1530);
  // The earlier birth year is the greater age: 11 is now ten years older than the lord, and with
  // the heir mark below he no longer qualifies as reporter.
  world_.Bushou(11).SetBirthYear(1520);
  world_.Bushou(11).SetHeir(1);
  CBushou& standIn = world_.Bushou(kFallbackBushouId);
  std::snprintf(standIn.familyName, sizeof(standIn.familyName), "%s", "Stand-in");
  standIn.SetStatus(BushouStatus::General);
  // He is tied to the corps by this link alone; unlike 10 and 11 he is not passed to AddOfficer.
  standIn.SetGundan(corps_);
  // Fifteen years older than the lord, and an heir as well, so that the senior voice is chosen for
  // him.
  standIn.SetBirthYear(1515);
  standIn.SetHeir(1);
  CKinShuushiDlg dialog(true);
  Run(dialog, [&](std::int32_t) {
    modal_window* top = GetTopModalWindow();
    if (top != nullptr && top != &dialog) top->modal_window::EndModal();
  });
  const auto& voices = GetHeadlessPresentation().bushouVoices;
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].bushou, &standIn);
  EXPECT_EQ(voices[0].voice, ks::kSeniorVoice);
}

TEST_F(KinShuushiDlgTest, ARightClickClosesWithResult0) {
  // A copy, not a reference: the options belong to one shared object, which the next line changes.
  CSystemOptions saved = CSystemConfig::GetInstance().GetOptions();
  CSystemConfig::GetInstance().GetOptions().Set(kDialogCancelOption, 1);
  CKinShuushiDlg dialog(false);
  const std::int32_t result = Run(dialog, [&](std::int32_t step) {
    // The other steps return early, so the click is posted once.
    if (step != 2) return;
    namespace win = toolkit_test::win;
    // A point inside the dialog, which is 626 by 591, so the click lands on the report itself.
    const CPoint at(dialog.x + 100, dialog.y + 100);
    // The pointer is moved there first, then the button goes down and up at the same point.
    PostMouse(win::WM_MOUSEMOVE, at.x, at.y);
    PostMouse(win::WM_RBUTTONDOWN, at.x, at.y, win::MK_RBUTTON);
    PostMouse(win::WM_RBUTTONUP, at.x, at.y);
  });
  // Put back before the checks, so the changed option does not reach later tests.
  CSystemConfig::GetInstance().SetOptions(saved);
  EXPECT_EQ(result, 0);
  // The report counts as shown even though no reporter spoke and a click closed it.
  EXPECT_TRUE(dialog.IsReportShown());
}

}  // namespace
