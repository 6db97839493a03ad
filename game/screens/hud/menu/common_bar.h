// CCommonCmndDlg: the common command bar at the top right of the main screens. Four toggles
// choose what the strategy map shows (planning, diplomatic, map and province information)
// and three buttons open the quest information, the data list and the function menu. The
// planning, diplomatic and province toggles together are the map display mode (the mode
// table below); the map toggle is the display mode record's overlay switch, kept there, not
// here. The HUD builds the bar, shows and hides it with its parts, hands it its toggle
// shortcuts and asks it whether a button can be used; commands and dialogs restrict it to
// its toggles while they run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/screens/hud/main_hud.h"
#include "game/ui/controls/layout_records.h"
#include "game/ui/controls/transition_widget.h"

class image_button;
class picture_widget;

namespace common_bar {
inline constexpr std::int32_t kTypeId = 413;
inline constexpr std::int32_t kButtonCount = 7;
inline constexpr std::int32_t kIndicatorCount = 4;
// The bar stands this far left of the screen's right edge, at y 16, 212 x 28.
inline constexpr std::int32_t kRightInset = 232;
inline constexpr std::int32_t kTop = 16;
inline constexpr std::int32_t kWidth = 212;
inline constexpr std::int32_t kHeight = 28;
// Buttons by number.
inline constexpr std::int32_t kPlanningButton = 0;
inline constexpr std::int32_t kDiplomacyButton = 1;
inline constexpr std::int32_t kMapInfoButton = 2;
inline constexpr std::int32_t kQuestButton = 3;
inline constexpr std::int32_t kListButton = 4;
inline constexpr std::int32_t kFunctionButton = 5;
inline constexpr std::int32_t kProvinceButton = 6;
// The toggles' click sound and the three dialog buttons'.
inline constexpr std::int32_t kToggleSound = 61;
inline constexpr std::int32_t kDialogSound = 35;
inline constexpr std::int32_t kIndicatorImage = 30855;
// Show: slide in from the right by 80 over 500 ms; hide: slide out by 240 over 500 ms.
inline constexpr std::int32_t kSlideMs = 500;
inline constexpr std::int32_t kSlideInDistance = 80;
inline constexpr std::int32_t kSlideOutDistance = 240;
// The caption's place beside the hovered button.
inline constexpr int kCaptionPlacement = 3;
}  // namespace common_bar

// A button of the bar: its rectangle inside the bar, its four state images (the fourth also
// as the fifth), its caption and its click sound.
struct CommonBarButtonRow {
  layout_rect rect;
  std::int32_t firstImage;
  const char* caption;
  std::int32_t sound;
};
inline constexpr std::array<CommonBarButtonRow, common_bar::kButtonCount> kCommonBarButtons = {{
    {{0, 0, 32, 28}, 30860, "Planning Info", common_bar::kToggleSound},
    {{31, 0, 32, 28}, 30868, "Diplomatic Info", common_bar::kToggleSound},
    {{62, 0, 32, 28}, 30864, "Map Info", common_bar::kToggleSound},
    {{128, 6, 26, 22}, 30238, "Quests", common_bar::kDialogSound},
    {{156, 6, 26, 22}, 30202, "List", common_bar::kDialogSound},
    {{184, 6, 26, 22}, 30214, "Function", common_bar::kDialogSound},
    {{93, 0, 32, 28}, 30856, "Province Info", common_bar::kToggleSound},
}};
// The buttons whose indicators light up, by indicator.
inline constexpr std::array<std::int32_t, common_bar::kIndicatorCount> kCommonBarIndicatorButtons =
    {common_bar::kPlanningButton, common_bar::kDiplomacyButton, common_bar::kMapInfoButton,
     common_bar::kProvinceButton};

// The map display mode of the three toggles (province V, planning P, diplomatic D).
struct CommonBarModeRow {
  bool province;
  bool planning;
  bool diplomacy;
  std::int32_t mode;
};
inline constexpr std::array<CommonBarModeRow, 8> kCommonBarModes = {{
    {false, false, false, 0},
    {false, true, false, 1},
    {false, false, true, 2},
    {false, true, true, 3},
    {true, false, false, 16},
    {true, true, false, 17},
    {true, true, true, 18},
    {true, false, true, 19},
}};
std::int32_t CommonBarMode(bool province, bool planning, bool diplomacy);

// What the three dialog buttons open. The program's answer opens the data list, the quest
// information and the system menu.
class ICommonBarActions {
 public:
  virtual void OpenQuestInfo() = 0;
  virtual void OpenDataList() = 0;
  virtual void OpenFunctionMenu() = 0;

 protected:
  ~ICommonBarActions() = default;
};

class CCommonBarActions final : public ICommonBarActions {
 public:
  // The quest information dialog, modal.
  void OpenQuestInfo() override;
  // The data list, modal.
  void OpenDataList() override;
  // The system menu, modal; the program closes when the player chose to end it there.
  void OpenFunctionMenu() override;

  std::vector<std::string> journal;
};

// Installs the answers (null: the program's); returns the previous ones (null for the
// program's).
ICommonBarActions* SetCommonBarActions(ICommonBarActions* actions);
ICommonBarActions& GetCommonBarActions();
CCommonBarActions& GetProgramCommonBarActions();

class CCommonCmndDlg final : public transition_widget, public IHudPart {
 public:
  // At (screen width - 232, 16), 212 x 28, without buttons until Initialize.
  explicit CCommonCmndDlg(widget* parent);

  std::int32_t GetTypeId() const override { return common_bar::kTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == common_bar::kTypeId || transition_widget::IsKindOf(id);
  }
  // The buttons and indicators, the toggles cleared, every button usable.
  void Initialize() override;
  // Hidden first.
  void Finalize() override;

  // The HUD's part masks.
  void ShowPart() override { Show(); }
  void HidePart() override { Hide(); }

  // Back to (screen width - 232, 16).
  void Relayout();
  // Slides in unless shown already; slides out.
  void Show();
  void Hide();
  // The HUD's toggle shortcuts 0..3: buttons 0, 1, 2 and 6, only while the bar is shown.
  void PressToggle(std::int32_t toggle);
  // False while the bar is not shown or slides; else whether the button is shown and enabled.
  bool IsButtonUsable(std::int32_t button) const;
  void RunButton(std::int32_t button);
  // The toggles from a display mode (any mode outside the table clears them) and the map
  // toggle's indicator from mapInfo; the province list follows.
  void SetFromMode(std::int32_t mode, bool mapInfo);
  // With false every button is usable but the quest button while records are blocked; with
  // true only the four toggles.
  void RestrictButtons(bool restrict);
  // Every hiding and showing (SetDisabled, the part masks, the slides): off a command-capable
  // screen the bar stays hidden; elsewhere the flag is applied when it changes.
  void SetHidden(bool hidden) override;

  bool IsPlanningOn() const { return planning_ != 0; }
  bool IsDiplomacyOn() const { return diplomacy_ != 0; }
  bool IsProvinceOn() const { return province_ != 0; }
  image_button* Button(std::int32_t button) const;
  picture_widget* Indicator(std::int32_t indicator) const;
  // Initialized, neither finalized nor disabled.
  bool IsShown() const;

 private:
  void OnClick(widget* button);
  void OnEnter(widget* button);
  void OnLeave(widget* button);
  void ShowIndicator(std::int32_t indicator, bool on);
  void ApplyMode();
  void ApplyProvinceInfoOption();

  std::int32_t planning_ = 0;
  std::int32_t diplomacy_ = 0;
  std::int32_t province_ = 0;
  std::array<image_button*, common_bar::kButtonCount> buttons_{};
  std::array<picture_widget*, common_bar::kIndicatorCount> indicators_{};
};

// Whether the current scene shows a screen that takes commands: scene 6 with the strategy
// screen, scene 8 with its screen, scenes 9 and 10 with the time-running screen.
bool IsCommandCapableScreen();
