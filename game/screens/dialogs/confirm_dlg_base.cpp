// The confirmation window and the disposition confirmations.
#include "game/screens/dialogs/confirm_dlg_base.h"

#include <cstring>

#include "game/resource/get_msg.h"
#include "game/resource/text_format.h"
#include "game/resource/wrap_text.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/hud/widgets/animated_picture_widget.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/world/officers/bushou.h"

namespace {

using K = dialog_part_kind;

constexpr int32_t kConfirmPanelImage = 29694;
// Lifts the panel this many pixels above the exact vertical centre.
constexpr int32_t kConfirmPanelRaise = 10;
constexpr int32_t kConfirmRightButtonSoundMode = 3;

// The message area in the panel.
constexpr int32_t kConfirmFrameImage = 31368;
// These rectangles are relative to the panel, not to the screen-sized dialog.
constexpr layout_rect kConfirmMessageFrame = {4, 6, 408, 56};
constexpr layout_rect kConfirmPortrait = {16, 10, 48, 48};
constexpr layout_rect kConfirmMessageLabel = {80, 12, 320, 44};
constexpr uint32_t kConfirmMessageFlags = 65;
constexpr int32_t kConfirmPortraitSize = 0;
constexpr int32_t kConfirmWrapSize = 18;

// The count rows: a frame and a separator per row, the caption, the count or the before
// and after values with an arrow between them.
constexpr int32_t kRowPitch = 64;
constexpr layout_rect kRowFrame = {188, 94, 412, 52};
constexpr layout_rect kRowSeparator = {192, 116, 404, 2};
constexpr layout_rect kRowCaption = {192, 96, 40, 20};
// The last row's caption gets twice the 40 of the others; BuildRows applies it by position, not by
// the row's kind.
constexpr int32_t kRowLastCaptionWidth = 80;
constexpr label_record kRowCaptionLook = {"", 1, 19};
constexpr layout_rect kRowCount = {334, 122, 120, 20};
constexpr label_record kRowCountLook = {"", 12, 0};
constexpr layout_rect kRowBefore = {270, 122, 80, 20};
constexpr label_record kRowBeforeLook = {"", 2, 0};
constexpr layout_rect kRowAfter = {438, 122, 80, 20};
constexpr label_record kRowAfterLook = {"", 1, 0};
constexpr layout_rect kRowArrow = {373, 122, 42, 20};
constexpr int32_t kRowArrowFirst = 29053;
constexpr int32_t kRowArrowLast = 29055;
// Placed once for the window and not shifted per row; BuildRows adds it after its loop.
constexpr layout_rect kRowMark = {246, 186, 20, 20};

// Takes the rectangle by value, so the shared constant stays as it is. The row frame at y 94
// becomes 158 for row 1 and 222 for row 2; at 52 high this leaves 12 pixels between frames.
layout_rect RowRect(layout_rect r, int32_t row) {
  r.y += kRowPitch * row;
  return r;
}

}  // namespace

// The dialog itself covers the whole screen; the visible window is the panel made in Initialize.
// The text is copied into message_text_, so the caller's string need not outlive the constructor.
CConfirmDlgBase::CConfirmDlgBase(const confirm_dlg_record& record)
    : dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, false),
      record_(record) {
  // A caller's message longer than the window holds is cut, never copied past its room.
  if (record.message != nullptr)
    message_text_.assign(record.message, strnlen(record.message, kConfirmMessageMax));
  // The copied record would otherwise keep a pointer into the caller's buffer; from here on
  // message_text_ is the one source of the text.
  record_.message = nullptr;
  // Anything but a confirm counts as going back, so 0 is the answer until OnButtonClicked sets 1.
  result = 0;
}

CPoint CConfirmDlgBase::GetPanelOrigin() const {
  const CSize screen = GetUiHost().GetScreenSize();
  return CPoint((screen.cx - kPanelSize.cx) / 2,
                (screen.cy - kPanelSize.cy) / 2 - kConfirmPanelRaise);
}

// The children are built on the first call alone, guarded by panel_, while the base initialisation
// and the progress display run on each call.
void CConfirmDlgBase::Initialize() {
  if (panel_ == nullptr) {
    const CPoint origin = GetPanelOrigin();
    panel_ = new picture_widget(this, kConfirmPanelImage, origin.x, origin.y, kPanelSize.cx,
                                kPanelSize.cy, nullptr);
    // The panel takes the pointer, and hands the right button on to the window's back rule.
    panel_->state |= widget_state::kInput;
    panel_->SetPassEventsToParent(true);
    // Both buttons share this handler, which tells them apart by their user_value. They are
    // children of the dialog and not of the panel, so hiding the panel does not hide them.
    const auto clicked = [this](widget* w) { OnButtonClicked(w); };
    confirm_ =
        MakeDecisionButton(this, decision_button::kConfirm, kDecisionConfirmX, kConfirm, clicked);
    back_ = MakeDecisionButton(this, decision_button::kBack, kDecisionBackX, kBack, clicked);
    MakeDialogPart(panel_, {K::kFrame, kConfirmMessageFrame, kConfirmFrameImage});
    portrait_ =
        static_cast<picture_widget*>(MakeDialogPart(panel_, {K::kPicture, kConfirmPortrait}));
    message_label_ = CreateTextLabel(panel_, {"", kConfirmMessageFlags, 0}, kConfirmMessageLabel);
    // Without a speaker, or with one that is no longer valid, the portrait keeps no face and the
    // message is still shown.
    if (record_.speaker != nullptr && record_.speaker->IsValid())
      portrait_->SetImage(record_.speaker->GetKaoPictureId(kConfirmPortraitSize));
    std::string wrapped;
    // The text is wrapped to the label's own width of 320, so a change to the label's rectangle
    // moves the line breaks too.
    WrapText(message_text_.c_str(), wrapped, kConfirmMessageLabel.width, nullptr, true,
             kConfirmWrapSize);
    message_label_->SetText(wrapped);
    progress_ = new CWizardProgressBar(this);
    // The derived window adds its rows here, once the panel exists. Doing this from the
    // constructor would not reach the derived class's override.
    BuildContent();
  }
  dialog_base::Initialize();
  ShowDecisionProgress(*progress_, record_.header_picture);
}

// Clicks that arrive while the window is closing are ignored, so a late one cannot change the
// answer. The sender must be an image_button, as the cast is unchecked.
void CConfirmDlgBase::OnButtonClicked(widget* button) {
  if (button == nullptr || IsClosing()) return;
  if (static_cast<image_button*>(button)->user_value == kConfirm) {
    result = 1;
    Close();
    return;
  }
  OnBack();
}

// Shared by the back button and the right mouse button. A back_question of -1 skips the question;
// otherwise a "no" returns with the window open and enabled again.
void CConfirmDlgBase::OnBack() {
  if (IsClosing()) return;
  if (record_.back_question != -1) {
    // Keeps this window from reacting while the question is on top of it, and is undone before the
    // answer is looked at, so both outcomes leave it enabled.
    SetDisabled(true);
    const bool yes = AskYesNo(GetMsg(record_.back_question));
    SetDisabled(false);
    if (!yes) return;
  }
  DisableControls();
  result = 0;
  Close();
}

// Uses the controls without null checks, so it may run only after Initialize has built them.
void CConfirmDlgBase::DisableControls() {
  panel_->SetVisibleBit(false);
  confirm_->SetEnabled(false);
  back_->SetEnabled(false);
  progress_->SetVisibleBit(false);
}

// The event is passed on to the base in every case, also when cancelling is not allowed or the
// player answered "no" to the back question.
void CConfirmDlgBase::OnRButtonUp(const input_event& event) {
  if (IsDialogCancelAllowed()) {
    GetUiHost().PlaySe(kDialogCancelSound, 0, kConfirmRightButtonSoundMode);
    OnBack();
  }
  dialog_base::OnRButtonUp(event);
}

// The answer is the result field, 1 for confirm and 0 for back, and not what the base call
// returns.
int32_t CConfirmDlgBase::DoModal() {
  dialog_base::DoModal();
  return result;
}

// The span looks into count_labels_, so it is valid until BuildRows adds labels again or the
// dialog is destroyed.
std::span<framed_text_widget* const> CDispositionConfirmDlg::GetCountLabels() const {
  return count_labels_;
}

// Labels are stored in row order, one for a plain count and two for a before and after row. Two
// counts followed by one such row give four labels: indexes 0 and 1 the counts, 2 the before
// value, 3 the after value.
void CDispositionConfirmDlg::BuildRows(std::span<const confirm_count_row> rows) {
  widget* panel = GetPanel();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int32_t row = static_cast<int32_t>(i);
    const confirm_count_row& r = rows[i];
    MakeDialogPart(panel, {K::kFrame, RowRect(kRowFrame, row), kConfirmFrameImage});
    MakeDialogPart(panel, {K::kPicture, RowRect(kRowSeparator, row)});
    layout_rect caption = RowRect(kRowCaption, row);
    // Chosen by position, so the order of the rows passed in matters: the row with the longest
    // room for its caption must come last.
    if (i + 1 == rows.size()) caption.width = kRowLastCaptionWidth;
    label_record captionLook = kRowCaptionLook;
    captionLook.text = r.caption;
    CreateTextLabel(panel, captionLook, caption);
    if (!r.before_after) {
      framed_text_widget* count = CreateTextLabel(panel, kRowCountLook, RowRect(kRowCount, row));
      count->SetText(NumToText(r.count));
      count_labels_.push_back(count);
      continue;
    }
    framed_text_widget* before = CreateTextLabel(panel, kRowBeforeLook, RowRect(kRowBefore, row));
    before->SetText(NumToText(r.values.before));
    const layout_rect arrow = RowRect(kRowArrow, row);
    new CAnimatedPictureWidget(
        panel, {arrow.x, arrow.y, arrow.width, arrow.height, kRowArrowFirst, kRowArrowLast});
    framed_text_widget* after = CreateTextLabel(panel, kRowAfterLook, RowRect(kRowAfter, row));
    after->SetText(NumToText(r.values.after));
    count_labels_.push_back(before);
    count_labels_.push_back(after);
  }
  MakeDialogPart(panel, {K::kPicture, kRowMark});
}

// The 0 in the last row is never shown, because its before_after flag makes BuildRows read the
// values and skip the count.
void CDispositionTreasureConfirmDlg::BuildContent() {
  const DispositionConfirmation& c = Counts();
  const confirm_count_row rows[] = {
      {"Employed Officers", c.employed},
      {"Released Officers", c.released},
      {"Treasures", 0, true, c.last},
  };
  BuildRows(rows);
}

// One count row more than the treasure window, so the before and after labels stand at indexes 3
// and 4 instead of 2 and 3.
void CDispositionTraitConfirmDlg::BuildContent() {
  const DispositionConfirmation& c = Counts();
  const confirm_count_row rows[] = {
      {"Employed Officers", c.employed},
      {"Executed Officers", c.executed},
      {"Released Officers", c.released},
      {"Traits", 0, true, c.last},
  };
  BuildRows(rows);
}

// Returns true for a confirm alone. The kind selects the window class, and anything other than
// kTraits opens the treasure window.
bool RunDispositionConfirmDlg(const DispositionConfirmation& confirmation) {
  const CBushou* speaker = confirmation.speaker;
  std::string message;
  // A negative text number leaves the message empty. The second officer for the text is the
  // speaker's GetDaimyou, asked for only when there is a speaker.
  if (confirmation.messageText >= 0)
    message =
        GetMsg(confirmation.messageText, speaker,
               speaker != nullptr ? static_cast<const CBushou*>(speaker->GetDaimyou()) : nullptr);
  // The record points into the local message string, which stays alive past the dialog's
  // constructor, where the text is copied.
  const confirm_dlg_record record = {confirmation.headerPicture, speaker, message.c_str(),
                                     confirmation.backQuestion};
  if (confirmation.kind == DispositionConfirmation::Kind::kTraits) {
    CDispositionTraitConfirmDlg dialog(record, confirmation);
    return RunModalDialog(dialog) == 1;
  }
  CDispositionTreasureConfirmDlg dialog(record, confirmation);
  return RunModalDialog(dialog) == 1;
}

// The plain window has no speaker and no back question, so going back closes it at once with
// false. A null question gives an empty message.
bool RunOfficerConfirmDlg(const char* question) {
  CConfirmDlgBase dialog({-1, nullptr, question, -1});
  return RunModalDialog(dialog) == 1;
}
