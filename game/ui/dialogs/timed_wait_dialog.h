// CTimedWaitDialog: an invisible modal dialog that closes itself when its duration has passed
// (on the toolkit clock); the caller's code resumes after it, with the frames running
// meanwhile. The quest camera moves wait on it.
#pragma once

#include <cstdint>

#include "game/ui/dialogs/dialog_base.h"

class CTimedWaitDialog : public dialog_base {
 public:
  explicit CTimedWaitDialog(uint32_t durationMs);

  void Initialize() override;
  void Update() override;

 private:
  uint32_t duration_ms_;
  uint32_t start_ms_ = 0;
};
