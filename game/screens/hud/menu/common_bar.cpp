// The common command bar.
#include "game/screens/hud/menu/common_bar.h"

#include <algorithm>

#include "game/command/order_frame.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/hud_actions.h"
#include "game/screens/dialogs/quest_info_dlg.h"
#include "game/screens/hud/widgets/widget_hint.h"
#include "game/screens/photo/sns_ctrl.h"
#include "game/screens/view/game_view_screen.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/map_display_mode.h"
#include "game/world/turn/player_view.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world_accessors.h"

namespace cb = common_bar;

namespace {

// The screens that take commands, by scene: the root screen's toolkit type there.
struct CommandCapableRow {
  std::int32_t scene;
  std::int32_t screenType;
};
// A row matches when both scene and type fit, so scene 8 with a root of type 213 does not count. A
// scene without a row, such as 7, fails whatever its root is.
constexpr CommandCapableRow kCommandCapableScreens[] = {{6, 213}, {8, 217}, {9, 342}, {10, 342}};

// The toggle shortcuts 0..3 press these buttons.
constexpr std::array<std::int32_t, 4> kToggleButtons = {cb::kPlanningButton, cb::kDiplomacyButton,
                                                        cb::kMapInfoButton, cb::kProvinceButton};
constexpr std::int32_t kProvinceIndicator = 3;
constexpr std::int32_t kMapInfoIndicator = 2;

// The toggles are buttons 0, 1, 2 and 6, not one unbroken range, so membership is looked up
// instead of compared against a limit.
bool IsToggleButton(std::int32_t button) {
  return std::find(kToggleButtons.begin(), kToggleButtons.end(), button) != kToggleButtons.end();
}

// program is owned by the slot and lives as long as it does; installed is borrowed, and null
// selects program.
struct CommonBarActionSlot {
  CCommonBarActions program;
  ICommonBarActions* installed = nullptr;
};
CommonBarActionSlot& CommonBarActionsSlot() {
  // Built on the first call, so the slot can be used from any point of the program's start without
  // depending on the order of static objects.
  static CommonBarActionSlot slot;
  return slot;
}

}  // namespace

// The mode is not a plain sum of bits: province with planning gives 17, all three give 18, and
// province with diplomacy gives 19. That is why the table is searched.
std::int32_t CommonBarMode(bool province, bool planning, bool diplomacy) {
  for (const CommonBarModeRow& row : kCommonBarModes)
    if (row.province == province && row.planning == planning && row.diplomacy == diplomacy)
      return row.mode;
  // The table holds all eight combinations, so this value is a fallback for a table that has lost
  // a row.
  return 0;
}

bool IsCommandCapableScreen() {
  const widget* root = GetRootWidget();
  const std::int32_t scene = GetCurrentSceneType();
  if (root == nullptr) return false;
  return std::any_of(std::begin(kCommandCapableScreens), std::end(kCommandCapableScreens),
                     [&](const CommandCapableRow& row) {
                       return row.scene == scene && root->IsKindOf(row.screenType);
                     });
}

// ---- the dialog buttons' answers -------------------------------------------------------------

void CCommonBarActions::OpenQuestInfo() {
  // Noted before the call, so the entry is already there while the modal dialog runs.
  journal.push_back("quest info");
  RunQuestInfoDlg();
}

void CCommonBarActions::OpenDataList() {
  journal.push_back("data list");
  OpenDataListScreen();
}

void CCommonBarActions::OpenFunctionMenu() {
  journal.push_back("function menu");
  if (RunGameSystemMenu()) CloseGame();
}

// The caller keeps ownership and must keep the object alive while it is installed. Passing the
// returned pointer back in restores the former state, null included.
ICommonBarActions* SetCommonBarActions(ICommonBarActions* actions) {
  CommonBarActionSlot& slot = CommonBarActionsSlot();
  ICommonBarActions* previous = slot.installed;
  slot.installed = actions;
  return previous;
}

ICommonBarActions& GetCommonBarActions() {
  CommonBarActionSlot& slot = CommonBarActionsSlot();
  return slot.installed != nullptr ? *slot.installed : slot.program;
}

CCommonBarActions& GetProgramCommonBarActions() { return CommonBarActionsSlot().program; }

// ---- CCommonCmndDlg --------------------------------------------------------------------------

CCommonCmndDlg::CCommonCmndDlg(widget* parent)
    : transition_widget(parent, GetUiHost().GetScreenSize().cx - cb::kRightInset, cb::kTop,
                        cb::kWidth, cb::kHeight, 1) {}

// Builds the children first, then runs the base initialization, and sets the enabled states last,
// when all buttons exist.
void CCommonCmndDlg::Initialize() {
  for (std::int32_t n = 0; n < cb::kButtonCount; ++n) {
    const CommonBarButtonRow& row = kCommonBarButtons[std::size_t(n)];
    const std::int32_t first = row.firstImage;
    // The images are consecutive: 30860 gives 30860, 30861, 30862, 30863 and 30863 again.
    const button_record record{first, first + 1, first + 2, first + 3, first + 3, ""};
    image_button* button = CreateImageButton3(this, record, row.rect);
    // The three handlers are shared by all buttons; this number is how OnClick and OnEnter know
    // which one they got.
    button->user_value = n;
    button->click_sound = row.sound;
    button->sig_click.Connect([this](widget* w) { OnClick(w); });
    button->sig_enter.Connect([this](widget* w) { OnEnter(w); });
    button->sig_leave.Connect([this](widget* w) { OnLeave(w); });
    buttons_[std::size_t(n)] = button;
  }
  for (std::int32_t i = 0; i < cb::kIndicatorCount; ++i) {
    // An indicator lies on the rectangle of its button, found through the indicator table:
    // indicator 3 belongs to button 6 and so stands at x 93.
    const layout_rect& rect =
        kCommonBarButtons[std::size_t(kCommonBarIndicatorButtons[std::size_t(i)])].rect;
    picture_widget* indicator = CreatePictureWidgetInRect(this, rect, 0, true, cb::kIndicatorImage);
    // Indicators start dark, in step with the toggles cleared below.
    indicator->SetDisabled(true);
    indicators_[std::size_t(i)] = indicator;
  }
  planning_ = diplomacy_ = province_ = 0;
  widget::Initialize();
  RestrictButtons(false);
}

void CCommonCmndDlg::Finalize() {
  SetDisabled(true);
  transition_widget::Finalize();
}

// On a screen 1280 wide the bar's x becomes 1048. Home moves along with the position, so both stay
// on the new place.
void CCommonCmndDlg::Relayout() {
  SetPositionAndHome(CPoint(GetUiHost().GetScreenSize().cx - cb::kRightInset, cb::kTop));
}

bool CCommonCmndDlg::IsShown() const {
  return HasState(widget_state::kInitialized) && !HasState(widget_state::kFinalized) &&
         !HasState(widget_state::kHidden);
}

// A bar that is already shown does not slide in a second time.
void CCommonCmndDlg::Show() {
  if (IsShown()) return;
  StartTransition(transition_kind::kSlideInFromRight, cb::kSlideMs, cb::kSlideInDistance);
}

void CCommonCmndDlg::Hide() {
  StartTransition(transition_kind::kSlideOutRight, cb::kSlideMs, cb::kSlideOutDistance);
}

// Goes straight to RunButton: the input lock that OnClick checks and the button's enabled state
// play no part here.
void CCommonCmndDlg::PressToggle(std::int32_t toggle) {
  if (toggle < 0 || toggle >= std::int32_t(kToggleButtons.size()) || !IsShown()) return;
  RunButton(kToggleButtons[std::size_t(toggle)]);
}

bool CCommonCmndDlg::IsButtonUsable(std::int32_t button) const {
  const image_button* b = Button(button);
  if (b == nullptr || !IsShown() || IsRunning()) return false;
  return !b->HasState(widget_state::kHidden) && b->IsEnabled();
}

// Null for a number out of range and also before Initialize, since the array starts with null
// pointers.
image_button* CCommonCmndDlg::Button(std::int32_t button) const {
  return button >= 0 && button < cb::kButtonCount ? buttons_[std::size_t(button)] : nullptr;
}

picture_widget* CCommonCmndDlg::Indicator(std::int32_t indicator) const {
  return indicator >= 0 && indicator < cb::kIndicatorCount ? indicators_[std::size_t(indicator)]
                                                           : nullptr;
}

void CCommonCmndDlg::ShowIndicator(std::int32_t indicator, bool on) {
  if (picture_widget* picture = Indicator(indicator)) picture->SetDisabled(!on);
}

// The planning, diplomacy and province cases flip their field between 0 and 1, light their
// indicator and then apply the combined mode. Indicator numbers differ from button numbers, as
// button 6 has indicator 3.
void CCommonCmndDlg::RunButton(std::int32_t button) {
  switch (button) {
    case cb::kPlanningButton:
      planning_ ^= 1;
      ShowIndicator(0, planning_ != 0);
      ApplyMode();
      break;
    case cb::kDiplomacyButton:
      diplomacy_ ^= 1;
      ShowIndicator(1, diplomacy_ != 0);
      ApplyMode();
      break;
    case cb::kMapInfoButton:
      // The map switch is the display mode record's; the mode stays.
      if (CMapDisplayMode* display = GetMapDisplayMode()) {
        display->SetOverlayOn(!display->IsOverlayOn());
        // The state is read back from the record, so the light shows what the record holds now.
        ShowIndicator(kMapInfoIndicator, display->IsOverlayOn());
      }
      break;
    case cb::kQuestButton:
      GetCommonBarActions().OpenQuestInfo();
      break;
    case cb::kListButton:
      GetCommonBarActions().OpenDataList();
      break;
    case cb::kFunctionButton:
      GetCommonBarActions().OpenFunctionMenu();
      break;
    case cb::kProvinceButton:
      province_ ^= 1;
      ShowIndicator(kProvinceIndicator, province_ != 0);
      ApplyMode();
      break;
    default:
      break;
  }
}

// With planning on, pressing province asks for mode 17. The top bar is set only when the game
// state holds another mode, but the province option is applied in either case.
void CCommonCmndDlg::ApplyMode() {
  const std::int32_t mode = CommonBarMode(province_ != 0, planning_ != 0, diplomacy_ != 0);
  const CGameState* state = GetGameState();
  if (state != nullptr && state->SmallValue != mode) SetTopBarMode(mode);
  ApplyProvinceInfoOption();
}

// The display record takes the option first, so the refresh after it works from the new setting.
void CCommonCmndDlg::ApplyProvinceInfoOption() {
  if (CMapDisplayMode* display = GetMapDisplayMode()) display->ApplyProvinceInfoOption();
  RefreshProvinceInfo();
}

// Takes a mode over without writing one back, as ApplyMode is not called. Mode 18 turns on all
// three toggles; mode 5 has no row and clears them.
void CCommonCmndDlg::SetFromMode(std::int32_t mode, bool mapInfo) {
  const auto row = std::find_if(kCommonBarModes.begin(), kCommonBarModes.end(),
                                [mode](const CommonBarModeRow& r) { return r.mode == mode; });
  const bool known = row != kCommonBarModes.end();
  planning_ = known && row->planning ? 1 : 0;
  diplomacy_ = known && row->diplomacy ? 1 : 0;
  province_ = known && row->province ? 1 : 0;
  ShowIndicator(0, planning_ != 0);
  ShowIndicator(1, diplomacy_ != 0);
  ShowIndicator(kMapInfoIndicator, mapInfo);
  ShowIndicator(kProvinceIndicator, province_ != 0);
  // With province off, neither the display record nor the province information is touched.
  if (province_ != 0) ApplyProvinceInfoOption();
}

void CCommonCmndDlg::RestrictButtons(bool restrict) {
  // The blocked state is sampled once per call, so a later change reaches the quest button at the
  // next call.
  const bool blocked = IsRecordBlocked();
  for (std::int32_t n = 0; n < cb::kButtonCount; ++n) {
    image_button* button = buttons_[std::size_t(n)];
    if (button == nullptr) continue;
    const bool usable = IsToggleButton(n) || (!restrict && !(n == cb::kQuestButton && blocked));
    button->SetEnabled(usable);
  }
}

void CCommonCmndDlg::SetHidden(bool hidden) {
  // This comes before the comparison, so even a request to show hides a visible bar when the
  // screen has changed to one that takes no commands.
  if (!IsCommandCapableScreen()) hidden = true;
  if (HasState(widget_state::kHidden) != hidden) transition_widget::SetHidden(hidden);
}

void CCommonCmndDlg::OnClick(widget* w) {
  const auto* button = static_cast<image_button*>(w);
  if (button == nullptr) return;
  CGameViewScreen* view = CGameViewScreen::Current();
  // While the HUD is locked a click passes only if the current view screen exists and allows it.
  // OnEnter has no such exception, so captions stay away during the lock.
  if (IsHudInputLocked() && (view == nullptr || !view->AllowsHudClicks())) return;
  RunButton(button->user_value);
}

void CCommonCmndDlg::OnEnter(widget* w) {
  const auto* button = static_cast<image_button*>(w);
  if (button == nullptr || IsHudInputLocked()) return;
  const std::int32_t n = button->user_value;
  // The number indexes the button table below, so it must lie in 0..6.
  if (n < 0 || n >= cb::kButtonCount) return;
  ShowWidgetHint(this, w, kCommonBarButtons[std::size_t(n)].caption, cb::kCaptionPlacement);
}

void CCommonCmndDlg::OnLeave(widget*) { HideWidgetHint(); }
