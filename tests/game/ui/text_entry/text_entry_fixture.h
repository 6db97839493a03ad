// The text entry's tests: the entry runs modally on the toolkit frame fixture, and the
// messages of a case (characters, keys, the input method's) are posted to the main window
// through the window layer's null driver at the loop's first step.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/ui/text_entry/text_edit_window.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace text_entry_test {

namespace win = plat::win;

struct EntryMessage {
  win::UINT message = 0;
  win::WPARAM wParam = 0;
  win::LPARAM lParam = 0;
};
inline EntryMessage Char(uint8_t byte) { return {win::WM_CHAR, byte, 0}; }
inline EntryMessage Key(win::UINT vk) { return {win::WM_KEYDOWN, vk, 0}; }
// A key the input method took: virtual key 229 with the scan code in bits 16..24.
inline EntryMessage ImeKey(win::UINT scan) {
  return {win::WM_KEYDOWN, win::VK_PROCESSKEY, win::LPARAM(scan) << 16};
}
inline EntryMessage Composition(win::LPARAM kinds) { return {win::WM_IME_COMPOSITION, 0, kinds}; }
inline std::vector<EntryMessage> Chars(const char* text) {
  std::vector<EntryMessage> out;
  for (const char* p = text; *p != '\0'; ++p) out.push_back(Char(uint8_t(*p)));
  return out;
}

class TextEntryTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    MakeRoot();
  }
  void Post(const EntryMessage& m) {
    win::PostMessage(app_->GetWindow(), m.message, m.wParam, m.lParam);
  }
  // Runs the entry with the messages posted at the first step and `during` called at each
  // later step until the guard; true when the entry ended itself before the guard ended it.
  bool Run(text_edit_window& entry, const std::vector<EntryMessage>& messages,
           const std::function<void(int32_t)>& during = {}, int32_t guard = 6) {
    host_.steps = 0;
    bool ended = true;
    host_.onStep = [&](int32_t step) {
      if (step == 1)
        for (const EntryMessage& m : messages) Post(m);
      if (during) during(step);
      if (step == guard && entry.HasState(widget_state::kModalRunning)) {
        ended = false;
        entry.modal_window::EndModal();
      }
    };
    entry.DoModal();
    host_.onStep = nullptr;
    if (!entry.IsFinalized()) entry.Finalize();
    // What the entry left unread (a character after the Enter that ended it) goes.
    app_test::DrainMessages();
    return ended;
  }
};

}  // namespace text_entry_test
