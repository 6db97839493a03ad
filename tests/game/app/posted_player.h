// A player for the program tests that run the program as the player does: a list of steps,
// each a widget to reach and the input to post at its middle through the null window driver
// (a click, a right click, the pointer brought over it, a key), taken in turn once the widget
// shows, takes input and has stood still for a few frames (past the fades that bring it in).
// The test polls the player once a frame: from the main loop's frames and from each nested
// frame a modal window runs. A step that only looks (a state checked) takes no input; one that
// reads the frame runs from a main-loop frame, where the program may be stepped.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/ui/core/widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/window_widget.h"
#include "lib/owinsys/app/d3dapp.h"
#include "platform/win/window.h"

namespace app_test {

// Whether the widget shows and takes the player's input: it and its parents are initialized
// and shown, it is enabled, and it lies in the top modal window when one is open.
inline bool TakesPlayerInput(const widget* target) {
  if (target == nullptr || (target->state & widget_state::kEnabled) == 0) return false;
  const widget* top = GetTopModalWindow();
  bool inTop = top == nullptr;
  for (const widget* w = target; w != nullptr; w = w->GetParent()) {
    if (!w->IsActive()) return false;
    inTop = inTop || w == top;
  }
  return inTop;
}

class CPostedPlayer {
 public:
  enum class Input { kClick, kRightClick, kHover, kKey, kLook, kFrame };
  struct Step {
    std::string what;
    // The widget the input goes to, null until it is there; for a key or a look, any widget
    // that tells the step may be taken.
    std::function<widget*()> target;
    Input input = Input::kClick;
    std::uint32_t key = 0;
    // Runs once as the input is posted (a look or a frame: instead of an input; a frame on a
    // main-loop frame).
    std::function<void(widget&)> act;
  };
  // Frames a widget stands before the input: a dialog's fade in is over by then.
  static constexpr std::int32_t kSettleFrames = 24;

  CPostedPlayer& Then(std::string what, std::function<widget*()> target,
                      Input input = Input::kClick, std::function<void(widget&)> act = {},
                      std::uint32_t key = 0) {
    steps_.push_back({std::move(what), std::move(target), input, key, std::move(act)});
    return *this;
  }
  CPostedPlayer& Key(std::string what, std::uint32_t key, std::function<widget*()> when) {
    return Then(std::move(what), std::move(when), Input::kKey, {}, key);
  }
  CPostedPlayer& Look(std::string what, std::function<widget*()> when,
                      std::function<void(widget&)> look) {
    return Then(std::move(what), std::move(when), Input::kLook, std::move(look));
  }
  CPostedPlayer& Frame(std::string what, std::function<widget*()> when,
                       std::function<void(widget&)> look) {
    return Then(std::move(what), std::move(when), Input::kFrame, std::move(look));
  }

  // Once a frame; `mainLoop` on the main loop's frames (between them), false in a nested frame.
  void Poll(bool mainLoop) {
    if (Done()) return;
    const Step& step = steps_[next_];
    if (phase_ == 0) {
      widget* target = step.target ? step.target() : nullptr;
      const bool looks = step.input == Input::kLook || step.input == Input::kFrame;
      const bool ready =
          target != nullptr && (looks || step.input == Input::kKey || TakesPlayerInput(target));
      if (!ready || target != standing_) {
        standing_ = ready ? target : nullptr;
        age_ = 0;
        return;
      }
      if (++age_ < kSettleFrames) return;
      if (looks) {
        if (step.input == Input::kFrame && !mainLoop) return;
        if (step.act) step.act(*target);
        Advance();
        return;
      }
      at_ = CentreOf(*target);
      if (step.act) step.act(*target);
    }
    Post(step);
  }
  bool Done() const { return next_ >= steps_.size(); }
  // The step the player waits at, for a failure's message.
  std::string Waiting() const { return Done() ? "nothing" : steps_[next_].what; }
  std::size_t Taken() const { return next_; }

 private:
  static CPoint CentreOf(const widget& target) {
    const CPoint at = target.GetAbsolutePosition();
    return {at.x + target.width / 2, at.y + target.height / 2};
  }
  void Send(std::uint32_t message, plat::win::WPARAM wparam) const {
    const auto where = plat::win::LPARAM((std::uint32_t(at_.y) << 16) | std::uint32_t(at_.x));
    plat::win::PostMessage(
        od3d_app::GetInstance()->GetWindow(), message, wparam,
        message == plat::win::WM_KEYDOWN || message == plat::win::WM_KEYUP ? 0 : where);
  }
  // The input's messages, one phase a frame: the pointer first (two frames for its hover),
  // then the button's press and release.
  void Post(const Step& step) {
    namespace win = plat::win;
    const std::int32_t phase = phase_++;
    switch (step.input) {
      case Input::kKey:
        Send(win::WM_KEYDOWN, step.key);
        Send(win::WM_KEYUP, step.key);
        Advance();
        return;
      case Input::kHover:
        if (phase == 0) Send(win::WM_MOUSEMOVE, 0);
        if (phase == 2) Advance();
        return;
      case Input::kClick:
      case Input::kRightClick: {
        const bool right = step.input == Input::kRightClick;
        if (phase == 0) Send(win::WM_MOUSEMOVE, 0);
        if (phase == 2)
          Send(right ? win::WM_RBUTTONDOWN : win::WM_LBUTTONDOWN,
               right ? win::MK_RBUTTON : win::MK_LBUTTON);
        if (phase == 3) {
          Send(right ? win::WM_RBUTTONUP : win::WM_LBUTTONUP, 0);
          Advance();
        }
        return;
      }
      case Input::kLook:
      case Input::kFrame:
        return;
    }
  }
  void Advance() {
    ++next_;
    phase_ = 0;
    age_ = 0;
    standing_ = nullptr;
  }

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::int32_t phase_ = 0;
  std::int32_t age_ = 0;
  const widget* standing_ = nullptr;
  CPoint at_{0, 0};
};

}  // namespace app_test
