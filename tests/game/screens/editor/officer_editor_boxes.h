// What the officer editor's dialog tests read of and answer in the message boxes over a
// dialog: the shown text, a question answered, a message closed.
#pragma once

#include <string>

#include "game/ui/controls/text_widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/message_body.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/dialogs/message_box_kinds.h"

namespace editor_test {

// The text of the message or question on top; "" when none is.
inline std::string TopBoxText() {
  modal_window* top = GetTopModalWindow();
  const message_body* body = nullptr;
  if (auto* plain = dynamic_cast<plain_message_box*>(top))
    body = plain->GetBody();
  else if (auto* question = dynamic_cast<question_box*>(top))
    body = question->GetBody();
  return body != nullptr ? body->GetText() : "";
}

// Answers the question on top; false when none is.
inline bool AnswerTop(bool yes) {
  auto* question = dynamic_cast<question_box*>(GetTopModalWindow());
  if (question == nullptr) return false;
  question->modal_window::EndModal(yes ? message_result::kYes : message_result::kNo);
  return true;
}

// Closes the message on top; false when none is.
inline bool DismissTop() {
  auto* plain = dynamic_cast<plain_message_box*>(GetTopModalWindow());
  if (plain == nullptr) return false;
  plain->modal_window::EndModal(0);
  return true;
}

}  // namespace editor_test
