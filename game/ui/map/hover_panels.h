// The strategy map's two hover panels: the base panel (its named values, up to three officers,
// the quick-command, cost and page buttons and the officer list's button) and the army panel (six
// order buttons laid out by what the unit may be ordered to do). The hover manager owns, opens,
// places and closes them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/ui/controls/overlay_image_buttons.h"
#include "game/ui/controls/transition_widget.h"
#include "game/ui/core/widget_signal.h"
#include "game/ui/map/map_ui_seams.h"

class CBushou;
class CButai;
class CKyoten;
class CSeiryoku;
class picture_widget;
class text_widget;

// The panels' slides: in from the left, out to the left, 75 ms over 100 px.
inline constexpr int32_t kHoverPanelSlideMs = 75;
inline constexpr int32_t kHoverPanelSlideDistance = 100;
// Clicks on the order buttons, the base panel's page buttons.
inline constexpr int32_t kHoverPanelOrderSound = 64;
inline constexpr int32_t kHoverPanelPageSound = 61;

// Both panels report to their owner through one callback: the panel and the button index.
using hover_panel_callback = void (*)(void* user, int32_t button);

class base_hover_panel : public transition_widget {
 public:
  static constexpr int32_t kWidth = 279;
  static constexpr int32_t kHeight = 321;
  static constexpr int32_t kBackgroundImage = 30168;
  static constexpr int32_t kSeparatorImage = 31368;
  static constexpr int32_t kIconImage = 30572;
  static constexpr int32_t kOverlayImage = 29894;
  // The quick-command button's hint, and its refusal texts by the test's result.
  static constexpr int32_t kQuickCommandHint = 18900;
  static constexpr int32_t kButtonCount = 4;
  // The officers a sortie of the base would take (leader first), each on a line of its own:
  // his small portrait and his name.
  static constexpr int32_t kOfficersShown = 3;
  static constexpr int32_t kValueBarImage = 30127;
  // The three value rows: kokudaka, commerce, heishitsu against their maxima.
  static constexpr int32_t kValueRowCount = 3;
  static constexpr int32_t kValueBarWidth = 160;
  static constexpr int32_t kCaptionCount = 4;
  // The small frames' figures under their captions: the base's soldiers, its corps'
  // provisions and its durability.
  static constexpr int32_t kFigureCount = 3;
  // The cost buttons (1 and 2): the price's icon sits 36 px right of the price.
  static constexpr int32_t kCostIconShift = 36;
  // The second cost button's not-enabled hint without the owning clan's flag.
  static constexpr int32_t kClanFlagHint = 19046;
  // The list button (the base's officers in the officer list dialog) needs the base's field.
  static constexpr int32_t kListButton = 3;
  // The list button's pictures: the information trays' list button's (the same sign for the
  // same dialog), their four states from the first.
  static constexpr int32_t kListButtonFirstImage = 30210;

  explicit base_hover_panel(widget* parent);

  int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(int32_t id) const override { return id == -1 || transition_widget::IsKindOf(id); }
  void Initialize() override;

  void SetCallback(hover_panel_callback function, void* user) {
    callback_ = function;
    callback_user_ = user;
  }
  // A base that is not active hides the panel and forgets the base.
  void SetBase(CKyoten* base);
  CKyoten* GetBase() const { return base_; }
  // Rebuilds officers and button states for the shown base (hides for an inactive base).
  void RefreshContents();
  // The refusal text's message id for a quick-command test result, -1 for none.
  static int32_t QuickCommandReasonMessage(int32_t result);

  CPoint GetOffset() const { return offset_; }
  void SetOffset(CPoint offset) { offset_ = offset; }
  // The place and the pointer under it.
  void Place(CPoint point);
  widget* GetPointer() const { return pointer_; }
  image_button* GetButton(int32_t index) const;
  int32_t GetPage() const { return page_; }
  const std::vector<CBushou*>& GetOfficers() const { return officers_; }
  // The portrait and the name of officer line 0..2 (hidden past the chosen officers), and the
  // portrait's picture id the line asks for (-1 for none).
  picture_widget* GetOfficerFace(int32_t line) const;
  int32_t GetOfficerPortrait(int32_t line) const;
  text_widget* GetOfficerName(int32_t line) const;
  // The base's officers by effective leadership, highest first (what the list button shows).
  std::vector<CBushou*> SortedOfficers() const;
  // A click on button 0..3: the page tabs switch the page, every button runs the callback.
  void ClickButton(int32_t index);

  // The price of cost button 0 or 1 (the panel's buttons 1 and 2): the base value times its
  // percentage over 100; -1 for another index.
  static int32_t CostPrice(const base_panel_cost_facts& facts, int32_t cost);
  int32_t GetPrice(int32_t cost) const;
  bool IsShortOfFunds(int32_t cost) const;
  picture_widget* GetCostIcon(int32_t cost) const;
  // The bar's drawn width and the row's text of value row 0..2.
  int32_t GetValueBarWidth(int32_t row) const;
  text_widget* GetValueLabel(int32_t row) const;
  // The name of value row 0..2 over its bar.
  text_widget* GetValueName(int32_t row) const;
  text_widget* GetCaption(int32_t index) const;
  // The figure 0..2 under caption 1..3 (soldiers, provisions, durability).
  text_widget* GetFigure(int32_t index) const;

 private:
  static void OnButton(void* self, widget* sender);
  void BuildContents();
  void RefreshValueRows();
  void RefreshFigures();
  void RefreshOfficerLines();
  void RefreshButtonStates();

  hover_panel_callback callback_ = nullptr;
  void* callback_user_ = nullptr;
  CKyoten* base_ = nullptr;
  CPoint offset_{0, 0};
  widget* pointer_ = nullptr;
  std::vector<CBushou*> officers_;
  std::array<image_button*, kButtonCount> buttons_{};
  int32_t page_ = 0;
  std::array<picture_widget*, kValueRowCount> value_bars_{};
  std::array<text_widget*, kValueRowCount> value_labels_{};
  std::array<text_widget*, kValueRowCount> value_names_{};
  std::array<text_widget*, kCaptionCount> captions_{};
  std::array<text_widget*, kFigureCount> figures_{};
  std::array<picture_widget*, kOfficersShown> officer_faces_{};
  std::array<text_widget*, kOfficersShown> officer_names_{};
  std::array<int32_t, kOfficersShown> officer_portraits_{-1, -1, -1};
  std::array<picture_widget*, 2> cost_icons_{};
  std::array<int32_t, 2> prices_{-1, -1};
  std::array<bool, 2> short_of_funds_{false, false};
};

// What the army panel shows of its unit's engagement: the troops of the unit's side and of the
// other side, and the clan leading each (the one with the most troops on that side).
struct army_battle_info {
  std::array<int32_t, 2> troops{0, 0};
  std::array<const CSeiryoku*, 2> leading{nullptr, nullptr};
};

class army_hover_panel : public transition_widget {
 public:
  static constexpr int32_t kWidth = 300;
  static constexpr int32_t kHeight = 45;
  static constexpr int32_t kButtonCount = 6;
  static constexpr int32_t kStateCount = 9;
  static constexpr int32_t kButtonGap = 2;
  static constexpr int32_t kNotEnabledHint = 17634;
  static constexpr int32_t kProgressOverlayImage = 29856;
  // The engagement line: both sides' troops in message 19040 between the leading clans'
  // crests, 32 px wide and 8 px more per digit.
  static constexpr int32_t kBattleInfoMessage = 19040;
  static constexpr int32_t kBattleInfoBaseWidth = 32;
  static constexpr int32_t kBattleInfoDigitWidth = 8;
  static constexpr int32_t kCrestSize = 24;
  // The information label's row, below the taller buttons.
  static constexpr int32_t kInfoLabelY = 30;
  // No engagement line; the two modes that show one.
  static constexpr int32_t kNoBattleInfo = -1;

  explicit army_hover_panel(widget* parent);

  int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(int32_t id) const override { return id == -1 || transition_widget::IsKindOf(id); }
  void Initialize() override;

  void SetCallback(hover_panel_callback function, void* user) {
    callback_ = function;
    callback_user_ = user;
  }
  // An inactive unit hides the panel.
  void SetUnit(CButai* unit);
  CButai* GetUnit() const { return unit_; }
  // The state index 0..8 of what the unit may be ordered to do.
  static int32_t ComputeStateIndex(const CButai* unit);
  // The buttons the state index shows: bit i for button i.
  static uint32_t StateButtonMask(int32_t stateIndex);
  // Lays the buttons out when the state, the unit or its hidden state changed, then updates
  // the two march buttons.
  void RefreshButtons();
  overlay_image_button* GetButton(int32_t index) const;
  int32_t GetStateIndex() const { return last_state_; }
  int32_t GetLastClicked() const { return last_clicked_; }
  CPoint GetOffset() const { return offset_; }
  void SetOffset(CPoint offset) { offset_ = offset; }
  // Anchored to the unit's name plate, else to its projected position; in a battle-info
  // mode the engagement line is refreshed.
  void Place();
  void ClickButton(int32_t index);

  // -1 none, 1 or 2 the engagement line; any other mode is none.
  void SetBattleInfoMode(int32_t mode);
  int32_t GetBattleInfoMode() const { return battle_info_mode_; }
  // The unit's engagement (in the field, else the siege it takes part in); false without one.
  static bool ReadBattleInfo(const CButai* unit, army_battle_info* out);
  // Shows the engagement line for the counts and clans.
  void ShowBattleInfo(const army_battle_info& info);
  void HideBattleInfo();
  text_widget* GetInfoLabel() const { return info_label_; }
  picture_widget* GetCrest(int32_t side) const;

 private:
  static void OnButton(void* self, widget* sender);

  hover_panel_callback callback_ = nullptr;
  void* callback_user_ = nullptr;
  CButai* unit_ = nullptr;
  int32_t last_state_ = -1;
  CButai* last_unit_ = nullptr;
  bool last_hidden_ = false;
  CPoint offset_{0, 0};
  std::array<overlay_image_button*, kButtonCount> buttons_{};
  int32_t last_clicked_ = -1;
  int32_t battle_info_mode_ = kNoBattleInfo;
  text_widget* info_label_ = nullptr;
  std::array<picture_widget*, 2> crests_{};
};

// The order kind of an army panel button, -1 for none.
int32_t ButtonToOrderKind(int32_t button);
