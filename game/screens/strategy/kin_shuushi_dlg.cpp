// The income-and-expenses report.
#include "game/screens/strategy/kin_shuushi_dlg.h"

#include <string>

#include "game/command/command_corps.h"
#include "game/command/order_frame.h"
#include "game/command/phase/command_phase_rules.h"
#include "game/resource/text_format.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/player_view.h"

namespace ks = kin_shuushi;

namespace {

// The two looks are templates: Initialize copies one per label and sets its text, the caption for
// a caption row and an empty string for a value row.
constexpr label_record kKinCaption = {"", 1, 19};
constexpr label_record kKinValue = {"", 2, 0};
struct KinLabelRow {
  const char* caption;  // null: a value label
  layout_rect rect;
};
// In the order of the dialog's labels (see kin_shuushi's indices).
constexpr KinLabelRow kKinLabels[ks::kLabelCount] = {
    {"Gold", {228, 71, 80, 20}},
    {nullptr, {338, 71, 80, 20}},
    {"Total Income", {96, 127, 60, 20}},
    {nullptr, {209, 127, 80, 20}},
    {"Base", {67, 161, 120, 20}},
    {"Mine/Port", {67, 191, 120, 20}},
    {"Trade", {67, 221, 120, 20}},
    {"Foreign", {67, 251, 120, 20}},
    {"Other", {67, 281, 120, 20}},
    {"Refund", {67, 311, 120, 20}},
    {nullptr, {209, 161, 80, 20}},
    {nullptr, {209, 191, 80, 20}},
    {nullptr, {209, 221, 80, 20}},
    {nullptr, {209, 251, 80, 20}},
    {nullptr, {209, 281, 80, 20}},
    {nullptr, {209, 311, 80, 20}},
    {"Total Expenses", {388, 127, 60, 20}},
    {nullptr, {501, 127, 80, 20}},
    {"Development", {359, 161, 120, 20}},
    {"Policy EXP", {359, 191, 120, 20}},
    {"Trade", {359, 221, 120, 20}},
    {"Infrastructure", {359, 251, 120, 20}},
    {"DIP EXP", {359, 281, 120, 20}},
    {"Covert", {359, 311, 120, 20}},
    {"Investigation", {359, 341, 120, 20}},
    {"Other", {359, 371, 120, 20}},
    {nullptr, {501, 161, 80, 20}},
    {nullptr, {501, 191, 80, 20}},
    {nullptr, {501, 221, 80, 20}},
    {nullptr, {501, 251, 80, 20}},
    {nullptr, {501, 281, 80, 20}},
    {nullptr, {501, 311, 80, 20}},
    {nullptr, {501, 341, 80, 20}},
    {nullptr, {501, 371, 80, 20}},
};
// The incomes shown (total 5 is kept but never shown).
constexpr std::int32_t kKinShownTotals = 5;

// A number, or empty for 0 unless always shown.
std::string KinNumber(std::int64_t value, bool always) {
  // Narrows to 32 bits for the text, so the 64-bit sums passed in must fit an int32. A 0 gives ""
  // in a detail row, but a printed zero when always is set.
  return value == 0 && !always ? std::string() : std::string(NumToText(std::int32_t(value)));
}

CGundan* KinPlayerCorps() { return GetPlayerCommandCorps(); }

}  // namespace

// The position handed to the base is a placeholder; the body replaces it once the screen size is
// known.
CKinShuushiDlg::CKinShuushiDlg(bool report)
    : dialog_base(287, 52, ks::kWidth, ks::kHeight, true), report_(report ? 1 : 0) {
  const CSize screen = GetUiHost().GetScreenSize();
  // On a 1920 x 1080 screen this gives x = (1920 - 626) / 2 = 647 and y = (1080 - 591) / 2 = 244,
  // so the dialog ends at 663 and the speech starts at 244 + 425 = 669.
  x = ks::PlacedX(screen.cx);
  y = ks::PlacedY(screen.cy);
}

void CKinShuushiDlg::Initialize() {
  new frame_widget(this, ks::kFrameImage, 0, 0, 646, ks::kHeight);
  CreatePictureWidget(this, 18, 9, 192, 32, 0, true, ks::kTitleImage);
  CreatePictureWidgetInRect(this, layout_rect{14, 41, 618, 2}, 1, true, -1);
  CreatePictureWidgetInRect(this, layout_rect{14, 99, 618, 2}, 1, true, -1);
  // Six income rows on the left, eight expense rows on the right, each column counting from its
  // own top: i = 6 gives r = 0 at y 159, i = 13 gives r = 7 at y 369. The captions in kKinLabels
  // sit 2 px below these tops, so both must move together.
  for (std::size_t i = 0; i < ks::kRowCount; ++i) {
    const bool left = i < 6;
    const std::int32_t r = std::int32_t(left ? i : i - 6);
    rows_[i] = new frame_widget(this, ks::kRowImage, left ? 57 : 349, 159 + 30 * r, 240, 24);
  }
  for (std::size_t i = 0; i < ks::kLabelCount; ++i) {
    const KinLabelRow& row = kKinLabels[i];
    label_record look = row.caption != nullptr ? kKinCaption : kKinValue;
    look.text = row.caption != nullptr ? row.caption : "";
    labels_[i] = CreateTextLabel(this, look, row.rect);
  }
  // Needs the labels made above, since FillValues writes through labels_ without a null check.
  FillValues(GetKinLedger());
  dialog_base::Initialize();
}

void CKinShuushiDlg::FillValues(const CExpenseLedger& ledger) {
  std::int64_t income = 0;
  for (std::int32_t i = 0; i < kKinShownTotals; ++i) {
    income += ledger.GetTotal(i);
    // Writes labels 10 to 14; label 15, straight after them, is the refund value set below.
    labels_[ks::kFirstIncome + std::size_t(i)]->SetText(
        KinNumber(ledger.GetTotal(i), false).c_str());
  }
  std::int64_t refunds = 0;
  std::int64_t spent = 0;
  // The category number is also the label offset: 26 + c reaches 33, the last label, at c = 7.
  // Another category needs more labels, or the index runs past the array.
  for (std::int32_t c = 0; c < CExpenseLedger::kCategories; ++c) {
    refunds += ledger.GetCategory(c, true);
    spent += ledger.GetCategory(c, false);
    labels_[ks::kFirstExpense + std::size_t(c)]->SetText(
        KinNumber(ledger.GetCategory(c, false), false).c_str());
  }
  labels_[ks::kRefundValue]->SetText(KinNumber(refunds, false).c_str());
  // Refunds count as income and are not taken off the expenses: incomes of 1000, refunds of 200
  // and 500 spent show 1200 and 500. Both totals print even when 0.
  labels_[ks::kIncomeValue]->SetText(KinNumber(income + refunds, true).c_str());
  labels_[ks::kExpenseValue]->SetText(KinNumber(spent, true).c_str());
  // Without a player corps the gold label keeps the empty text it was created with.
  if (const CGundan* corps = KinPlayerCorps())
    labels_[ks::kGoldValue]->SetText(NumToText(corps->GetGold()));
}

void CKinShuushiDlg::Update() {
  // Waits for the modal loop to run, so the speech does not start while the dialog is still being
  // set up. Without the report flag, or without a player corps, shown_ stays 0 and the dialog
  // remains until a right click.
  if (HasState(widget_state::kModalRunning) && report_ != 0 && shown_ == 0) {
    if (const CGundan* corps = KinPlayerCorps()) {
      CBushou* reporter = PickBestOfficer(corps, nullptr);
      CBushou* lord = corps->GetDaimyou();
      const CSeiryoku* clan = corps->GetSeiryoku();
      const CBushou* clanLord = clan != nullptr ? clan->GetDaimyou() : nullptr;
      // The voice depends on rank against the clan's lord, while the message below names the
      // corps' own lord.
      GetSimPresentation().PlayBushouVoice(
          reporter, CBushou::IsSeniorTo(reporter, clanLord) ? ks::kSeniorVoice : ks::kVoice);
      const std::string text = OrderMsg(ks::kReportMsg, {MsgArg::Of(reporter), MsgArg::Of(lord)});
      const CPoint at(x, y + ks::kSpeechGap);
      // Set before the box opens, so an Update that arrives during the call cannot start a second
      // speech.
      shown_ = 1;
      ShowBushouMessage(text.c_str(), reporter, &at);
    }
  }
  // shown_ doubles as the request to close; the IsClosing test keeps a later Update from ending
  // the dialog again.
  if (shown_ != 0 && !IsClosing()) EndDialog();
  dialog_base::Update();
}

void CKinShuushiDlg::OnRButtonUp(const input_event& event) {
  dialog_base::OnRButtonUp(event);
  // Set after the base handler so that 0 is the value that stands. The close itself is left to the
  // next Update, and a click before the speech also suppresses it.
  result = 0;
  shown_ = 1;
}

void ShowExpenseLedgerWindow() {
  if (KinPlayerCorps() == nullptr || !CCommandPhaseRules::HasTenDaysPassed()) return;
  CKinShuushiDlg dialog(true);
  dialog.DoModal();
  // The dialog lives on the stack, so it is finalized here unless the modal run has already done
  // so.
  if (!dialog.HasState(widget_state::kFinalized)) dialog.Finalize();
}
