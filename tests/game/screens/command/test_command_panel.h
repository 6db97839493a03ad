// A command panel for tests: every protocol operation it runs is noted in a shared journal as
// "<operation> <name>", and its availability, settling and step answers are the test's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/screens/command/strategy_cmd_ctrl.h"

namespace command_test {

class TestCommandPanel final : public CStrategyCmdCtrl {
 public:
  TestCommandPanel(widget* parent, std::int32_t command, std::string name,
                   std::vector<std::string>* journal)
      : CStrategyCmdCtrl(parent, command, -1), name_(std::move(name)), journal_(journal) {}

  void OnTargetChanged() override {
    // Noted before the callback runs, so whatever the callback sets off is journalled after the
    // hook that caused it.
    Note("target");
    if (onTarget) onTarget();
  }
  bool CanActivate() override {
    Note("can");
    if (!available) SetDisabledReason("not now");
    return available;
  }
  void OnActivate() override {
    Note("activate");
    CStrategyCmdCtrl::OnActivate();
  }
  // The base version is not called here, unlike in OnActivate: the note is all that happens.
  void OnDeactivate() override { Note("deactivate"); }
  void SetHidden(bool hidden) override {
    // The base runs first, so anything it notes on the way comes before "hidden" or "shown".
    CStrategyCmdCtrl::SetHidden(hidden);
    Note(hidden ? "hidden" : "shown");
  }
  void SetControlsVisible(bool on) override { Note(on ? "controls on" : "controls off"); }
  std::int32_t StartStep() override {
    Note("step");
    return stepAnswer;
  }
  void EndUnavailable() override {
    Note("end unavailable");
    CStrategyCmdCtrl::EndUnavailable();
  }
  bool IsSettled() override { return settled; }

  bool available = true;
  bool settled = false;
  std::int32_t stepAnswer = 0;
  // Runs inside the target hook, which lets a test look at the context or call back into it in the
  // middle of an opening. Empty means no callback.
  std::function<void()> onTarget;

 private:
  void Note(const char* what) {
    // A null journal makes the panel silent. The journal is the test's and must outlive the panel.
    if (journal_ != nullptr) journal_->push_back(std::string(what) + " " + name_);
  }
  std::string name_;
  std::vector<std::string>* journal_;
};

}  // namespace command_test
