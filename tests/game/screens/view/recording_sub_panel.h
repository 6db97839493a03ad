// A game view's sub-panel for tests: it notes every call it receives, in order, and answers
// IsModeless as asked.
#pragma once

#include <string>
#include <vector>

#include "game/screens/view/game_view_screen.h"

namespace game_view_test {

// Stands in for a game view's sub-panel and turns the calls it gets into text lines a test can
// compare. Input, hook and activation handlers append to one journal, so their order is kept,
// while Refresh and Draw only count and so never clutter that order.
class RecordingSubPanel final : public CGameViewSubPanel {
 public:
  // A test can pass its own journal to interleave these lines with notes from elsewhere; the "sub"
  // prefix then tells them apart. That vector must outlive the panel, which keeps only the
  // pointer.
  explicit RecordingSubPanel(std::vector<std::string>* journal = nullptr)
      : journal_(journal != nullptr ? journal : &own_) {}

  void OnMouseMove(const input_event&) override { Note("sub mouse move"); }
  void OnMouseWheel(const input_event&) override { Note("sub wheel"); }
  void OnLButtonDown(const input_event&) override { Note("sub l down"); }
  void OnLButtonUp(const input_event&) override { Note("sub l up"); }
  void OnRButtonDown(const input_event&) override { Note("sub r down"); }
  void OnRButtonUp(const input_event&) override { Note("sub r up"); }
  void OnRButtonDblClk(const input_event&) override { Note("sub r dbl"); }
  void OnMButtonDown(const input_event&) override { Note("sub m down"); }
  void OnMButtonUp(const input_event&) override { Note("sub m up"); }
  void OnLButtonRepeat() override { Note("sub l repeat"); }
  void OnRButtonRepeat() override { Note("sub r repeat"); }
  void OnMButtonRepeat() override { Note("sub m repeat"); }
  void OnKeyDown(const input_event&) override { Note("sub key down"); }
  void OnKeyUp(const input_event&) override { Note("sub key up"); }
  void Refresh() override { ++refreshes; }
  void Draw() override { ++draws; }
  void OnScreenHook() override { Note("sub hook"); }
  void OnActivate() override { Note("sub activate"); }
  void OnDeactivate() override { Note("sub deactivate"); }
  bool IsModeless() override { return modeless; }

  // Matches the whole line and says nothing of how often or when it was noted.
  bool Noted(const std::string& what) const {
    for (const std::string& line : *journal_)
      if (line == what) return true;
    return false;
  }
  void Note(std::string what) { journal_->push_back(std::move(what)); }
  const std::vector<std::string>& Journal() const { return *journal_; }
  // Empties a passed-in journal too, and leaves both counters as they are.
  void Clear() { journal_->clear(); }

  bool modeless = false;
  int refreshes = 0;
  int draws = 0;

 private:
  std::vector<std::string> own_;
  std::vector<std::string>* journal_;
};

}  // namespace game_view_test
