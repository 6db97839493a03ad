/*
 * Builds a yes/no question box completely in its constructor, laying frames, pictures, heading,
 * footer, body text and answer bar onto the box's panel at fixed offsets. After that it only
 * handles input: a key release goes to the base box first and then to the Y/N check, and a cancel
 * is turned into a "no" before the box closes.
 */
#include "game/screens/photo/sns_notice_dlg.h"

#include "game/resource/get_msg.h"
#include "game/screens/photo/sns_comment_ctrl.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/transition_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/dialog_base.h"

namespace {

constexpr std::int32_t kNoticeHeadingMsg = 17561;
constexpr std::int32_t kNoticeFooterMsg = 17472;
constexpr std::int32_t kNoticeBodyMsg = 17662;

struct NoticeFrame {
  std::int32_t image;
  CRect rect;  // left, top, right, bottom inside the box
};
constexpr NoticeFrame kNoticeFrames[] = {
    {30168, {0, 0, 620, 518}},
    {29065, {40, 93, 580, 369}},
    {29074, {155, 411, 465, 435}},
};
struct NoticePicture {
  std::int32_t image;
  CRect rect;
};
constexpr NoticePicture kNoticePictures[] = {
    {31306, {120, 10, 500, 42}},
    {30127, {14, 41, 606, 43}},
    {30127, {14, 389, 606, 391}},
};

}  // namespace

CSnsNoticeDlg::CSnsNoticeDlg() : message_box(false, true) {
  auto_close_ = 0;
  cancelable_ = 1;
  click_to_close_ = 0;
  PlacePanel(BoxPosition(nullptr, kBoxSize), kBoxSize);
  // The tables hold edges while the widgets take a size, so {40, 93, 580, 369} becomes a frame of
  // 540 x 276 at (40, 93).
  for (const NoticeFrame& f : kNoticeFrames)
    new frame_widget(panel_, f.image, f.rect.left, f.rect.top, f.rect.Width(), f.rect.Height());
  for (const NoticePicture& p : kNoticePictures)
    new picture_widget(panel_, p.image, p.rect.left, p.rect.top, p.rect.Width(), p.rect.Height(),
                       nullptr);
  new text_widget(panel_, GetMsg(kNoticeHeadingMsg), 110, 53, 400, 20, 0, 15, -1, -1);
  new text_widget(panel_, GetMsg(kNoticeFooterMsg), 170, 413, 280, 20, 0, 15, -1, -1);
  body_ = new CSnsCommentCtrl(panel_, 50, 103, 520, 254, 14, 26, true);
  body_->SetText(GetMsg(kNoticeBodyMsg));
  MakeChoiceBar(kAnswerBar, choice_mask::kYesNo);
}

void CSnsNoticeDlg::OnCancel() {
  // A repeated cancel during closing stops here, so the sound is not played twice and an answer
  // already given is not overwritten.
  if (IsClosing() || !IsDialogCancelAllowed()) return;
  GetUiHost().PlaySe(kDialogCancelSound, 0, 3);
  result = message_result::kNo;
  Close();
}

void CSnsNoticeDlg::OnKeyUp(const input_event& event) {
  message_box::OnKeyUp(event);
  AnswerYesNoKey(event);
}
