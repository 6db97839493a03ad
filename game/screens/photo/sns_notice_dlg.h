// CSnsNoticeDlg: the notice before the first screenshot, a question box of 620 x 518 with a
// heading, the notice text in a comment view and yes and no (also Y and N). Any answer but
// yes counts as no.
#pragma once

#include "game/ui/dialogs/message_box.h"

class CSnsCommentCtrl;

class CSnsNoticeDlg final : public message_box {
 public:
  static constexpr CSize kBoxSize{620, 518};
  static constexpr CPoint kAnswerBar{206, 455};

  CSnsNoticeDlg();

  void OnKeyUp(const input_event& event) override;
  // A cancel (right button, Backspace) answers no: the box's own cancel would answer yes.
  void OnCancel() override;

  CSnsCommentCtrl* GetBody() const { return body_; }

 private:
  CSnsCommentCtrl* body_ = nullptr;
};
