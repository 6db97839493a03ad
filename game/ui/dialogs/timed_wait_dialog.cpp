// CTimedWaitDialog.
#include "game/ui/dialogs/timed_wait_dialog.h"

#include "game/ui/core/ui_host.h"

CTimedWaitDialog::CTimedWaitDialog(uint32_t durationMs)
    : dialog_base(0, 0, 0, 0, false), duration_ms_(durationMs) {}

void CTimedWaitDialog::Initialize() {
  start_ms_ = GetUiHost().NowMs();
  dialog_base::Initialize();
}

void CTimedWaitDialog::Update() {
  if (GetUiHost().NowMs() - start_ms_ >= duration_ms_) Close();
  dialog_base::Update();
}
