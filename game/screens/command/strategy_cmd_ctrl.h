// CStrategyCmdCtrl (toolkit type 219): the base of every strategy command panel. A panel
// serves one command number (0..68), is registered with its scene's command context, is
// hidden until the context shows it, and follows one protocol from being shown to closing:
//
//   shown     the availability test (CanActivate, which stores a reason), then OnActivate:
//             the command's first-time help and StartStep, or BeginUnavailable;
//   begun     BeginCommand hides every HUD part with its exit transition (state 1);
//   per frame PollState consumes one pending event a frame, never in a frame in which a
//             widget transition has just started (unless the panel is settled);
//   closed    EndCommand shows the HUD parts again (state 3); an unavailable panel ends
//             itself at its first poll (state 4, EndUnavailable).
//
// PickMapTarget turns a click on the map into the context's target: the player's own bases
// and units become it, others play sound 39 unless they are what the view has selected.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/screens/view/movable_panel.h"

class CStrategyCmdContext;

namespace strategy_cmd_ctrl {
inline constexpr std::int32_t kTypeId = 219;
inline constexpr std::uint32_t kHelpKey = 112;  // F1
// The pending protocol events.
enum State : std::int32_t {
  kNone = 0,
  kBegun = 1,
  kStepChanged = 2,
  kEnded = 3,
  kBegunUnavailable = 4,
};
// The first-time help page of a command (commands not listed show none).
struct HelpPageRow {
  std::int32_t command;
  std::int32_t page;
};
inline constexpr std::array<HelpPageRow, 36> kHelpPages = {{
    {2, 4},   {5, 7},   {6, 34},  {7, 9},   {8, 10},  {9, 8},   {10, 13}, {12, 6},  {13, 12},
    {15, 11}, {23, 17}, {24, 16}, {25, 78}, {26, 79}, {27, 14}, {28, 35}, {29, 15}, {30, 62},
    {31, 63}, {32, 64}, {33, 18}, {34, 19}, {37, 38}, {38, 20}, {39, 33}, {43, 22}, {44, 20},
    {45, 68}, {46, 69}, {47, 70}, {48, 24}, {49, 71}, {50, 23}, {64, 77}, {65, 77}, {66, 77},
}};
inline constexpr std::int32_t kFixedCommandHelp = 67;
inline constexpr std::int32_t kFixedCommandHelpPage = 80;
// -1 for a command without a page.
std::int32_t HelpPageOf(std::int32_t command);
}  // namespace strategy_cmd_ctrl

class CStrategyCmdCtrl : public CMovablePanel {
 public:
  // Without parent and geometry (the caller places the panel later with Setup).
  CStrategyCmdCtrl(std::int32_t command, std::int32_t windowId);
  // Under the parent at (0, 0), 0 x 0, visible.
  CStrategyCmdCtrl(widget* parent, std::int32_t command, std::int32_t windowId);
  // With that rectangle (x or y of -1 centres the panel).
  CStrategyCmdCtrl(widget* parent, std::int32_t command, std::int32_t windowId, std::int32_t x,
                   std::int32_t y, std::int32_t width, std::int32_t height);

  int32_t GetTypeId() const override { return strategy_cmd_ctrl::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == strategy_cmd_ctrl::kTypeId || CMovablePanel::IsKindOf(id);
  }
  void OnKeyUp(const input_event& event) override;
  // The show and hide protocol: hiding runs OnDeactivate first, showing the availability
  // test and OnActivate, then the widget's own hide or show. A show while the activation runs
  // is the widget's own show alone.
  void SetHidden(bool hidden) override;

  // ---- the panel's operations
  virtual void OnTargetChanged() {}
  virtual void PanelHook() {}
  virtual bool CanActivate() { return true; }
  virtual std::int32_t GetScreenValue() { return 0; }
  virtual bool GetPanelFlag() { return false; }
  virtual void PanelHookWithValue(std::int32_t value) { static_cast<void>(value); }
  // Not ready; available: the first-time help and StartStep; else BeginUnavailable.
  virtual void OnActivate();
  virtual void OnDeactivate() {}
  virtual void SetControlsVisible(bool on) { static_cast<void>(on); }
  virtual void BeginCommand();
  virtual void EndCommand();
  virtual std::int32_t StartStep() { return 0; }
  virtual void LeaveStep() {}
  virtual void BeginUnavailable();
  virtual void EndUnavailable();
  // 1 when the panel skips its own update this frame.
  virtual std::int32_t PollState();
  virtual bool IsSettled() { return false; }
  virtual bool KeepsHudParts() { return false; }
  virtual void ConsumeState() { panelState_ = strategy_cmd_ctrl::kNone; }
  virtual std::int32_t GetButtonState() { return 0; }
  // The toolkit's hovered widget is the panel or its parent.
  virtual bool IsHovered();
  // True for a key-up of F1.
  virtual bool AnswerKeyUp(const input_event& event);

  // ---- non-virtual operations
  std::int32_t GetCommandNumber() const { return command_; }
  std::int32_t GetSpare() const { return spare_; }
  void SetSpare(std::int32_t value) { spare_ = value; }
  void SetGuideText(const char* text) { guideText_ = text != nullptr ? text : ""; }
  const std::string& GetGuideText() const { return guideText_; }
  void SetDisabledReason(const char* text) { disabledReason_ = text != nullptr ? text : ""; }
  const std::string& GetDisabledReason() const { return disabledReason_; }
  void SetHintText(const char* text) { hintText_ = text != nullptr ? text : ""; }
  const std::string& GetHintText() const { return hintText_; }
  std::int32_t GetPanelState() const { return panelState_; }
  void SetPanelState(std::int32_t value) { panelState_ = value; }
  bool IsUnavailable() const { return unavailable_ != 0; }
  bool IsReady() const { return ready_ != 0; }
  void SetReady(bool on) { ready_ = on ? 1 : 0; }

  // A click on the map in the panel's game view: the context's target from what lies under
  // the mouse (a context is given whenever the pick is to be kept).
  void PickMapTarget(CStrategyCmdContext* context);
  void PickMapTargetInBattleScene();
  void PickMapTargetInCurrentScene();

 private:
  void ClearProtocolWords();

  std::int32_t command_;
  std::int32_t spare_ = 0;
  std::string guideText_;
  std::string disabledReason_;
  std::string hintText_;
  std::int32_t panelState_ = strategy_cmd_ctrl::kNone;
  std::int32_t unavailable_ = 0;
  std::int32_t ready_ = 0;
  // Set while the panel runs its activation (its help page, its first step): a show asked for
  // meanwhile does not open the command a second time inside the first.
  bool activating_ = false;
};
