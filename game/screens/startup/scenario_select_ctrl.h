// CScenarioSelectCtrl (toolkit type 356): the start-up panel in which the player picks the
// scenario of a new game (mode 0) or the historical-data editor's scenario (mode 1). It lists
// the scenarios of BuildScenarioList in a scrolling list of rows (CScenarioListCtrl, type 415,
// of CScenarioListRowWidget, type 414), shows the name and description of the one under the
// pointer, and a click closes it to report screen id 24: the start-up scene loads the chosen
// scenario and goes on to the clan choice. Back reports 30.
#pragma once

#include <cstdint>
#include <vector>

#include "game/save/scenario_header.h"
#include "game/screens/startup/startup_base_ctrl.h"
#include "game/ui/controls/image_button.h"

class CScenarioListCtrl;
class bar_frame_widget;
class image_button;
class picture_widget;
class scrollbar;

namespace scenario_select {
inline constexpr int32_t kTypeId = 356;
inline constexpr int32_t kListTypeId = 415;
inline constexpr int32_t kRowTypeId = 414;
// The back button in slot 1.
inline constexpr uint32_t kButtonFlags = 0x40;
inline constexpr int32_t kRowHeight = 32;
// The question before a preset scenario, and the scenario a back after a confirmed choice
// loads.
inline constexpr int32_t kPresetQuestion = 19726;
inline constexpr int32_t kBackScenario = 7;
inline constexpr int32_t kHoverSound = 57;
// The list's rectangle in the panel's list holder.
inline constexpr int32_t kListWidth = 390;
inline constexpr int32_t kListHeight = 192;
// The description's wrap width and text size.
inline constexpr int32_t kDescriptionWidth = 400;
inline constexpr int32_t kDescriptionTextSize = 13;
// The kind badge in and out of the kind group.
inline constexpr int32_t kGroupBadge = 31487;
inline constexpr int32_t kOtherBadge = 31488;
// A row's button images with a scenario, as the selected row, and without one, in the
// button's order (normal, disabled, hover, lit, the extra state, lit and hovered).
inline constexpr state_image_ids kRowImages = {29261, 29267, 29270, 29261, 29267, 29270};
inline constexpr state_image_ids kSelectedRowImages = {29270, 29267, 29270, 29270, 29267, 29270};
inline constexpr state_image_ids kEmptyRowImages = {29261, 29261, 29270, 29261, 29264, 29270};
}  // namespace scenario_select

// A row of the scenario list: its button carries "year month. name".
class CScenarioListRowWidget final : public widget {
 public:
  CScenarioListRowWidget(widget* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                         CScenarioListCtrl* list);

  int32_t GetTypeId() const override { return scenario_select::kRowTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == scenario_select::kRowTypeId || widget::IsKindOf(id);
  }
  void Initialize() override;
  // The highlight shows only while the button is hovered and enabled.
  void Update() override;

  void SetScenario(const CScenarioHeader* info, bool isSelected);
  bool IsHovered() const;
  const CScenarioHeader* Item() const { return item_; }
  image_button* Button() const { return button_; }
  picture_widget* ClearedMark() const { return clearedMark_; }
  picture_widget* EmptyMark() const { return emptyMark_; }
  bar_frame_widget* Highlight() const { return highlight_; }

 private:
  void OnClick();
  void OnHover();

  image_button* button_ = nullptr;
  picture_widget* clearedMark_ = nullptr;
  picture_widget* emptyMark_ = nullptr;
  bar_frame_widget* highlight_ = nullptr;
  const CScenarioHeader* item_ = nullptr;
  CScenarioListCtrl* list_ = nullptr;
};

class CScenarioSelectCtrl;

class CScenarioListCtrl final : public widget {
 public:
  CScenarioListCtrl(widget* parent, CScenarioSelectCtrl* owner, int32_t x, int32_t y, int32_t width,
                    int32_t height, int32_t rowHeight);

  int32_t GetTypeId() const override { return scenario_select::kListTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == scenario_select::kListTypeId || widget::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  // The hovered row's scenario becomes the shown one (sound 57 on a change to a row).
  void Update() override;
  void OnMouseWheel(const input_event& event) override;
  // Rows and the scroll bar draw clipped to the list.
  void GetClipRect(CRect* out) const override;

  void SetItems(const std::vector<const CScenarioHeader*>& items);
  void SetSelected(const CScenarioHeader* info);
  void Relayout();
  int32_t ContentHeight() const { return int32_t(items_.size()) * rowHeight_; }
  // A row's click: the preset question, the scene's chosen scenario, the panel's choice.
  void ChooseRow(CScenarioListRowWidget* row, int32_t number);
  void SetInputGroup(std::vector<widget*> group) { inputGroup_ = std::move(group); }
  void SetInputGroupEnabled(bool on);

  const CScenarioHeader* Selected() const { return selected_; }
  int32_t GetVisibleRows() const { return visibleRows_; }
  int32_t GetFirstItem() const { return firstItem_; }
  int32_t GetScrollOffset() const { return scrollOffset_; }
  int32_t GetHoveredRow() const { return hoveredRow_; }
  CScenarioListRowWidget* Row(int32_t i) const { return rows_[std::size_t(i)]; }
  scrollbar* ScrollBar() const { return scrollbar_; }

 private:
  void OnScrolled();

  std::vector<const CScenarioHeader*> items_;
  std::vector<CScenarioListRowWidget*> rows_;
  scrollbar* scrollbar_ = nullptr;
  int32_t rowHeight_ = scenario_select::kRowHeight;
  int32_t visibleRows_ = 0;
  int32_t firstItem_ = 0;
  int32_t scrollOffset_ = 0;
  int32_t hoveredRow_ = -1;
  const CScenarioHeader* selected_ = nullptr;
  CScenarioSelectCtrl* owner_ = nullptr;
  std::vector<widget*> inputGroup_;
};

class CScenarioSelectCtrl final : public CStartupBaseCtrl {
 public:
  CScenarioSelectCtrl(widget* parent, int32_t mode);

  int32_t GetTypeId() const override { return scenario_select::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == scenario_select::kTypeId || CStartupBaseCtrl::IsKindOf(id);
  }
  void Initialize() override;
  // Reads the scenarios again, shows the first one and opens with the fade.
  void Open(bool animate) override;
  void Show() { Open(true); }
  void OnCloseStart() override;
  // With a confirmed choice the screen id becomes 24 first.
  void OnCloseDone() override;
  // Ignored while closing; sound 37, OnBack and the close.
  void Cancel() override { Cancel(true); }
  void Cancel(bool withSound);
  void OnBackButton() { Cancel(false); }

  void OnBack();
  void OnConfirm();
  void ReloadScenarios();
  // The chosen row: the clan choice's view mode reset, the choice confirmed and the close
  // begun; a preset scenario's close completes at once.
  void SelectScenario(CScenarioListRowWidget* row, int32_t number);
  void ShowScenarioInfo(const CScenarioHeader* info);
  // The chosen scenario's information record (FindScenarioInfo of the set-up's scenario)
  // after a confirmed choice; null before one or outside the start-up scene.
  const CScenarioHeader* GetConfirmedScenarioSlot();

  int32_t GetMode() const { return mode_; }
  bool IsConfirmed() const { return confirmed_; }
  int32_t GetSelectedNumber() const { return selectedNumber_; }
  bool IsNewGameChosen() const { return newGameChosen_ != 0; }
  const std::vector<CScenarioHeader>& Scenarios() const { return scenarios_; }
  CScenarioListCtrl* List() const { return list_; }
  framed_text_widget* NameLabel() const { return nameLabel_; }
  framed_text_widget* DescriptionLabel() const { return descriptionLabel_; }
  picture_widget* Badge() const { return badge_; }

 private:
  int32_t savedRow_ = 0;
  int32_t selectedRow_ = 0;
  bool confirmed_ = false;
  std::vector<CScenarioHeader> scenarios_;
  std::vector<const CScenarioHeader*> scenarioPtrs_;
  CScenarioHeader confirmedInfo_;
  picture_widget* badge_ = nullptr;
  framed_text_widget* nameLabel_ = nullptr;
  framed_text_widget* descriptionLabel_ = nullptr;
  CScenarioListCtrl* list_ = nullptr;
  int32_t infoEnabled_ = 1;
  int32_t mode_ = 0;
  int32_t selectedNumber_ = 0;
  int32_t newGameChosen_ = 0;
};

// The new-game setup screen's scenario list (mode 0).
CStartupBaseCtrl* MakeScenarioSelectPanel(widget* screen);
