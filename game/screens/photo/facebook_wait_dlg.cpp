/*
 * Runs a modal box around one asynchronous request to the social-network service. Initialize
 * starts the service and then the request through the derived box's StartRequest; Update pumps the
 * service and polls until a result replaces kSocialResultPending. request_ and request_result_
 * carry the state: TakeResult stores the code and drops the handle, whether Update or Finalize saw
 * the answer. Finalize has to poll before it stops the service. The runners then reduce the modal
 * result and the request's result to one outcome code.
 */
#include "game/screens/photo/facebook_wait_dlg.h"

#include "game/resource/label_tables.h"
#include "game/save/system_config.h"
#include "game/ui/controls/transition_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_body.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "lib/owinsys/system/process_log.h"

namespace {

constexpr std::int32_t kWaitFailSound = 37;
constexpr std::int32_t kWaitSoundMode = 3;
constexpr std::uint8_t kWaitCancelKey = 'N';

const char* ResultLogFormat(FacebookBoxKind kind) {
  return kind == FacebookBoxKind::kPostPhoto ? "[facebook post photo] Result: %d\n"
                                             : "[facebook enable application] Result: %d\n";
}

std::int32_t RunWaitBox(CFacebookWaitDlg& box, const std::vector<widget*>* extras) {
  box.SetCancelable(false);
  RunMessageBox(box, extras);
  return FacebookBoxOutcome(box.GetKind(), box.result, box.GetRequestResult());
}

}  // namespace

CFacebookWaitDlg::CFacebookWaitDlg(FacebookBoxKind kind, std::int32_t callerOption,
                                   std::int32_t frameChoice)
    : message_box(callerOption != 0, true), kind_(kind), animation_(kind) {
  // Only the request or the cancel ends the box: no timers, no right-button cancel, no click.
  auto_close_ = 0;
  cancelable_ = 0;
  click_to_close_ = 0;
  PlacePanel(BoxPosition(nullptr, kBoxSize), kBoxSize);
  text_ = new message_body(panel_, message_row::kPlain, CRect(0, 0, kBoxSize.cx, kBoxSize.cy),
                           GetWaitText(CFacebookWaitAnimation::BaseText(kind)), frameChoice != 0);
  // The text stays disabled until Initialize has the service running.
  text_->SetDisabled(true);
}

void CFacebookWaitDlg::Initialize() {
  MakeChoiceBar(kCancelBar, kCancelMask);
  message_box::Initialize();
  if (!StartFacebookService(0)) {
    FailToStart();
    return;
  }
  text_->SetDisabled(false);
  // StartRequest is pure virtual and needs the derived box complete, so the request starts here
  // and not in the constructor.
  request_ = StartRequest();
  if (request_ == kNoSocialRequest) FailToStart();
}

void CFacebookWaitDlg::FailToStart() {
  result = message_result::kNo;
  GetUiHost().PlaySe(kWaitFailSound, 0, kWaitSoundMode);
  Close();
}

// kYes says only that an answer came, good or bad; FacebookBoxOutcome tells them apart by the
// code. Clearing request_ keeps Finalize from asking for the same request again.
void CFacebookWaitDlg::TakeResult(std::int32_t resultCode) {
  request_result_ = resultCode;
  request_ = kNoSocialRequest;
  result = message_result::kYes;
}

void CFacebookWaitDlg::Update() {
  message_box::Update();
  // The base update may have closed the box; from then on the last poll belongs to Finalize.
  if (IsClosing()) return;
  UpdateFacebookService();
  const std::int32_t r = GetFacebookResult(request_);
  if (r != kSocialResultPending) {
    // Only the code goes to the log: the record's account and comment never do.
    if (r != 0) CProcessLog::Instance().Printf(ResultLogFormat(kind_), r);
    TakeResult(r);
    Close();
    return;
  }
  if (const std::int32_t text = animation_.Step(); text >= 0) text_->SetText(GetWaitText(text));
}

void CFacebookWaitDlg::OnChoice(int32_t index) {
  // Cancelled while request_ still names the request. request_result_ stays pending, so Finalize
  // can pick up an answer that got in first.
  CancelFacebookRequest(request_);
  message_box::OnChoice(index);
}

void CFacebookWaitDlg::OnKeyUp(const input_event& event) {
  message_box::OnKeyUp(event);
  if (IsClosing() || GetEventKeyCode(event) != kWaitCancelKey) return;
  CancelFacebookRequest(request_);
  result = message_result::kYes;
  GetUiHost().PlaySe(kWaitFailSound, 0, kWaitSoundMode);
  Close();
}

void CFacebookWaitDlg::Finalize() {
  // A request that ended in the frame of the cancel is reported.
  if (request_ != kNoSocialRequest && request_result_ == kSocialResultPending) {
    if (const std::int32_t r = GetFacebookResult(request_); r != kSocialResultPending)
      TakeResult(r);
  }
  request_ = kNoSocialRequest;
  StopFacebookService();
  message_box::Finalize();
}

SocialRequest CFacebookEnableAppDlg::StartRequest() {
  const CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  return StartFacebookEnableApplication({options.GetAccountName(), options.GetAccountCredential()});
}

std::int32_t RunFacebookPostPhotoDlg(const FacebookPhotoPost& post,
                                     const std::vector<widget*>* extras, std::int32_t callerOption,
                                     std::int32_t frameChoice) {
  // The box keeps only a reference to the post, so the caller's record and its picture buffer must
  // last until this returns.
  CFacebookPostPhotoDlg box(post, callerOption, frameChoice);
  return RunWaitBox(box, extras);
}

std::int32_t RunFacebookEnableAppDlg(const std::vector<widget*>* extras, std::int32_t callerOption,
                                     std::int32_t frameChoice) {
  CFacebookEnableAppDlg box(callerOption, frameChoice);
  return RunWaitBox(box, extras);
}
