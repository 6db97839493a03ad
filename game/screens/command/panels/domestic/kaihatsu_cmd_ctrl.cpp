// The development panel, its map pick, its "Orders" drop-down, its officer page and its
// advice box.
#include "game/screens/command/panels/domestic/kaihatsu_cmd_ctrl.h"

#include <algorithm>
#include <vector>

#include "game/command/advice/advice_conditions.h"
#include "game/command/base_candidates.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_object_effects.h"
#include "game/save/system_config.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/domestic/district_pick_routines.h"
#include "game/screens/command/panels/domestic/kaihatsu_base_page.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/ui/elements/frame_element.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/player_view.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace kaihp = kaihatsu_panel;
namespace kaipg = kaihatsu_page;

namespace {

// The "Orders" page: its size, the toggle and the list of six orders.
constexpr std::int32_t kOrdersWidth = 788;
constexpr std::int32_t kOrdersHeight = 76;
constexpr layout_rect kOrdersToggle{646, 48, 128, 28};
constexpr layout_rect kOrdersToggleLabel{14, 1, 80, 20};
constexpr layout_rect kOrdersToggleIcon{94, 1, 20, 20};
// The list starts at y 78, below the page's own height of 76, so a hit on it lies outside the page
// rectangle; ContainsPoint adds it while it is open. Its right edge, 632 + 156 = 788, meets the
// page's width.
constexpr layout_rect kOrdersList{632, 78, 156, 200};
constexpr std::int32_t kOrdersListImage = 30168;
constexpr std::array<std::int32_t, 4> kOrdersButtonImages = {29542, 29543, 29544, 29545};
constexpr std::int32_t kOrdersButtonX = 14;
constexpr std::int32_t kOrdersButtonY = 8;
// Row i starts at 8 + 32 * i inside the list. The sixth row starts at 168 and ends at 196, which
// just fits the list's height of 200; a seventh row would need a taller list.
constexpr std::int32_t kOrdersButtonPitch = 32;
constexpr std::int32_t kOrdersButtonWidth = 128;
constexpr std::int32_t kOrdersButtonHeight = 28;
constexpr layout_rect kOrdersLabel{14, 1, 80, 20};
constexpr layout_rect kOrdersIcon{94, 4, 20, 20};
constexpr std::uint32_t kOrdersLabelFlags = 12;
constexpr std::int32_t kOrdersLabelStyle = 36;
constexpr std::int32_t kOrdersHoverStyle = 38;
constexpr std::int32_t kOrdersDisabledStyle = 37;
// The toggle's icon: closed, closed hovered, open, open hovered.
constexpr std::array<std::int32_t, 4> kOrdersToggleIcons = {29420, 29422, 29424, 29426};
// The tutorial's action of the order buttons.
constexpr std::int32_t kOrdersTutorialAction = 20;
// Replaces the row's own disabled text while the tutorial runs, whichever order is hovered.
constexpr std::int32_t kOrdersTutorialHover = 17359;

// One row of the "Orders" list. The row's index is cast to KaihatsuOrder for the enabled check and
// for the click, so moving a row without the enum would make a button run another order. Only the
// first icon is tested for -1: such a row gets no picture, and its icon pointer stays null, which
// the later icon changes check.
struct KaihatsuOrderRow {
  const char* label;
  // The kind icon enabled, disabled, hovered (-1: no icon).
  std::array<std::int32_t, 3> icons;
  std::int32_t hover;
  std::int32_t disabledHover;
};
// In the order of KaihatsuOrder.
constexpr KaihatsuOrderRow kKaihatsuOrders[] = {
    {"Suggestions", {-1, -1, -1}, 19233, 19313},
    {"Last Order", {-1, -1, -1}, 19232, 19313},
    {"Agriculture", {29580, 29581, 29582}, 19343, 19313},
    {"Crafts", {29584, 29585, 29586}, 19344, 19313},
    {"Conscripts", {29575, 29576, 29577}, 19345, 19313},
    {"Cancel All", {-1, -1, -1}, 19346, 19371},
};

void PlayKaihatsuSound(std::int32_t id) { GetUiHost().PlaySe(id, 0, 3); }

// A missing world counts as no tutorial, so the hover texts can be chosen without a check at the
// call.
bool KaihatsuTutorialActive() {
  const CWorld* world = GetWorld();
  return world != nullptr && world->GetTutorial().IsActive();
}

bool IsKaihatsuOptionSet(std::int32_t option) {
  return CSystemConfig::GetInstance().GetOptions().Get(option) != 0;
}

image_button* MakeKaihatsuOrderButton(widget* parent, const layout_rect& rect) {
  const button_record record{kOrdersButtonImages[0], kOrdersButtonImages[3], kOrdersButtonImages[1],
                             kOrdersButtonImages[2], kOrdersButtonImages[2], nullptr};
  return HitWholeButton(CreateImageButton3(parent, record, rect));
}

}  // namespace

// ---- placement and speaker ---------------------------------------------------------------

CPoint kaihatsu_panel::KaihatsuPagePosition(std::int32_t x, std::int32_t y, const CSize& screen) {
  // std::clamp needs its lower bound not to exceed its upper one. Both maxima keep that true on a
  // screen too small for the margins, where the page then sits at the minimum x and just below the
  // top bar.
  const std::int32_t right = std::max(kPageMinX, screen.cx - kPageRightMargin);
  const std::int32_t top = TopBarHeight() + kPageTopMargin;
  const std::int32_t bottom = std::max(top, screen.cy - kPageBottomMargin);
  return CPoint(std::clamp(x - kPageOffsetX, kPageMinX, right),
                std::clamp(y - kPageOffsetY, top, bottom));
}

// Returns null only for a null base or when the fallback officer cannot be found; a null speaker
// makes the advice box hide. A base without a development officer gets the fallback speaker.
CBushou* kaihatsu_panel::KaihatsuAdviceSpeaker(const CKyoten* base) {
  if (base == nullptr) return nullptr;
  CBushou* officer = base->GetKaihatsuBushou();
  const CGundan* corps = base->GetGundan();
  // The corps's daimyou does not give the advice himself: the corps's best officer takes his
  // place, and if none is picked the fallback below speaks.
  if (officer != nullptr && corps != nullptr && officer == corps->GetDaimyou())
    officer = PickBestOfficer(corps, nullptr);
  return officer != nullptr ? officer : GetBushou(kFallbackSpeaker);
}

// ---- CKaihatsuMapPick ----------------------------------------------------------------------

CKaihatsuMapPick::CKaihatsuMapPick(CStrategyKaihatsuCmdCtrl* panel)
    : CStrategyWizardMapInput(panel), panel_(panel) {}

// Relies on the target that Refresh stored, which is set only for a base that passed CanPickBase,
// so the pick is not checked again here. The order buttons are tested first because a target from
// before the mouse reached them may still be stored.
void CKaihatsuMapPick::OnLButtonUp(const input_event& event) {
  if (!IsActive() || GetMode() != kaihp::kPickStep || !IsOwnerReady()) return;
  if (const CNaiseiConfirmWidget* orders = panel_->GetOrdersPage();
      orders != nullptr && orders->IsOverOrderButton())
    return;
  if (CKyoten* base = GetTargetBase()) {
    PlayKaihatsuSound(kaihp::kPickSound);
    // The target is cleared before the page opens, since OpenBasePage deactivates this input; the
    // local pointer carries the base across.
    SetTargetBase(nullptr);
    panel_->OpenBasePage(base, event.x, event.y);
  } else {
    PlayKaihatsuSound(kaihp::kRefusedSound);
  }
}

void CKaihatsuMapPick::OnRButtonUp(const input_event& event) {
  static_cast<void>(event);
  if (IsActive()) panel_->OnMapRightClick();
}

// Works out the pickable bases, the target under the mouse, the guide text, the advice and the
// cursor anew on each call, so a base that can no longer be picked drops out by itself.
void CKaihatsuMapPick::Refresh() {
  if (GetMode() != kaihp::kPickStep) return;
  CGameViewScreen* view = CGameViewScreen::Current();
  const CGundan* corps = panel_->GetCommandGundan();
  if (view == nullptr || corps == nullptr) return;
  std::vector<CKyoten*> pickable;
  // The check runs silently here. With reporting on, each refused member would overwrite the guide
  // text; only the base under the mouse may do that, further down.
  for (CKyoten* base : corps->MemberBases())
    if (panel_->CanPickBase(base, false)) pickable.push_back(base);
  if (CMapObjectEffects* effects = GetMapObjectEffects())
    for (const CKyoten* base : pickable) effects->Show(base, 0);
  GetMapMarkerState().candidates = pickable;
  // While an order button is hovered, HoverOrder owns the guide text, so the rest is skipped;
  // going on would replace the order's explanation with the text for the map.
  if (const CNaiseiConfirmWidget* orders = panel_->GetOrdersPage();
      orders != nullptr && orders->IsOverOrderButton())
    return;
  SetTargetBase(nullptr);
  CKyoten* under = HoveredBaseOf(view->Tracker().Hovered());
  // Three outcomes: no base gives the general prompt, a pickable base becomes the target, and for
  // a refused base CanPickBase has already written the reason, so no guide is set here and the
  // target stays null.
  if (under == nullptr) {
    panel_->ShowGuide(kaihp::kGuideNoBase);
  } else if (panel_->CanPickBase(under, true)) {
    panel_->ShowGuide(kaihp::kGuidePickable);
    SetTargetBase(under);
  }
  // Advice does not depend on the base being pickable: a base of this corps gets it even when the
  // order is refused, unless the base is delegated.
  if (under != nullptr && under->GetGundan() == corps && !under->TestFlag(kKyotenDelegatedBit))
    panel_->ShowAdvice(under);
  else
    panel_->HideAdvice();
  GetUiHost().SetCursorKind(GetTargetBase() != nullptr ? kaihp::kCursorCandidate
                                                       : kaihp::kCursorNone);
}

// ---- CNaiseiConfirmWidget ------------------------------------------------------------------

CNaiseiConfirmWidget::CNaiseiConfirmWidget(widget* parent, CStrategyKaihatsuCmdCtrl* panel)
    : CStrategyWizardPage(parent, CenteredPanelX2(), TopBarHeight(), kOrdersWidth, kOrdersHeight),
      panel_(panel) {
  // The page spans much more than its toggle, so it and its frame hand events on to the parent.
  // The list is the exception and keeps its hits.
  SetPassEventsToParent(true);
  Frame()->SetPassEventsToParent(true);
}

void CNaiseiConfirmWidget::Initialize() {
  // The widgets are built once; a later Initialize keeps them, and their click handlers are not
  // connected a second time. Closing the list and refreshing the buttons happens on every call.
  if (toggle_ == nullptr) {
    toggle_ = MakeKaihatsuOrderButton(this, kOrdersToggle);
    toggleLabel_ = CreateTextLabel(toggle_, {"Orders", kOrdersLabelFlags, kOrdersLabelStyle},
                                   kOrdersToggleLabel);
    // The label lies over the button, so it passes its events on; otherwise the text would take
    // the click meant for the toggle. The order labels below do the same.
    toggleLabel_->SetPassEventsToParent(true);
    toggleIcon_ = CreatePictureWidgetById(toggle_, kOrdersToggleIcons[0], kOrdersToggleIcon);
    toggle_->sig_click.Connect([this](widget*) { SetListOpen(!listOpen_); });
    // The list takes hits on its whole frame: its buttons, and its gaps, which keep the
    // click from the map.
    list_ =
        new part_widget(this, kOrdersList.x, kOrdersList.y, kOrdersList.width, kOrdersList.height);
    list_->state |= widget_state::kInput;
    const CPoint origin(0, 0);
    list_->AddPart(
        new frame_element(kOrdersListImage, kOrdersList.width, kOrdersList.height, false), &origin,
        true, true);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
      const KaihatsuOrderRow& row = kKaihatsuOrders[i];
      image_button* button = MakeKaihatsuOrderButton(
          list_, {kOrdersButtonX, kOrdersButtonY + kOrdersButtonPitch * std::int32_t(i),
                  kOrdersButtonWidth, kOrdersButtonHeight});
      labels_[i] =
          CreateTextLabel(button, {row.label, kOrdersLabelFlags, kOrdersLabelStyle}, kOrdersLabel);
      // The label ends where the kind's icon starts: a long order takes a size that fits.
      SetFittingText(*labels_[i], row.label);
      labels_[i]->SetPassEventsToParent(true);
      if (row.icons[0] >= 0) icons_[i] = CreatePictureWidgetById(button, row.icons[0], kOrdersIcon);
      // The order is copied into the click handler, as the index is into the hover handlers,
      // because the loop variables are gone when the handlers run.
      const auto order = static_cast<KaihatsuOrder>(i);
      button->sig_click.Connect([this, order](widget*) { RunOrder(order); });
      button->sig_enter.Connect([this, i](widget*) { HoverOrder(i, true); });
      button->sig_leave.Connect([this, i](widget*) { HoverOrder(i, false); });
      buttons_[i] = button;
    }
  }
  transition_widget::Initialize();
  SetListOpen(false);
  RefreshButtons();
}

// Counts the open list as part of the page. A point at (700, 150) from the page's corner is below
// the 76 high page and hits only while the list is open; closed, it belongs to the map.
bool CNaiseiConfirmWidget::ContainsPoint(CPoint point) const {
  return CStrategyWizardPage::ContainsPoint(point) ||
         (listOpen_ && list_ != nullptr && list_->ContainsPoint(point));
}

// Keeps the flag, the list's visibility and the toggle's icon in step, so the list should be shown
// or hidden only through here: ContainsPoint trusts the flag.
void CNaiseiConfirmWidget::SetListOpen(bool open) {
  listOpen_ = open;
  if (list_ != nullptr) list_->SetHidden(!open);
  if (toggleIcon_ != nullptr) toggleIcon_->SetImage(kOrdersToggleIcons[open ? 2 : 0]);
}

// Sets the enabled state, text style and icon together from the corps's present state. It has to
// run after anything that changes which orders are possible, as RunOrder does.
void CNaiseiConfirmWidget::RefreshButtons() {
  const CGundan* corps = panel_->GetCommandGundan();
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i] == nullptr) continue;
    // IsKaihatsuOrderEnabled answers the tutorial's action 20 while the tutorial runs.
    const bool enabled = IsKaihatsuOrderEnabled(corps, static_cast<KaihatsuOrder>(i));
    buttons_[i]->SetEnabled(enabled);
    labels_[i]->SetTextStyle(enabled ? kOrdersLabelStyle : kOrdersDisabledStyle);
    if (icons_[i] != nullptr) icons_[i]->SetImage(kKaihatsuOrders[i].icons[enabled ? 0 : 1]);
  }
}

// Entering shows the order's text, leaving restores the resting look and the map prompt. The look
// is taken from the button's enabled state as last set by RefreshButtons.
void CNaiseiConfirmWidget::HoverOrder(std::size_t i, bool on) {
  const KaihatsuOrderRow& row = kKaihatsuOrders[i];
  const bool enabled = buttons_[i]->IsEnabled();
  // Set for disabled buttons too, so a click on one does not pick the base lying beneath it on the
  // map.
  overOrder_ = on;
  if (!on) {
    labels_[i]->SetTextStyle(enabled ? kOrdersLabelStyle : kOrdersDisabledStyle);
    if (icons_[i] != nullptr) icons_[i]->SetImage(row.icons[enabled ? 0 : 1]);
    panel_->ShowGuide(kaihp::kGuideNoBase);
    return;
  }
  if (enabled) {
    labels_[i]->SetTextStyle(kOrdersHoverStyle);
    if (icons_[i] != nullptr) icons_[i]->SetImage(row.icons[2]);
    panel_->ShowGuide(row.hover);
  } else {
    panel_->ShowGuide(KaihatsuTutorialActive() ? kOrdersTutorialHover : row.disabledHover);
  }
}

// The step and the order are checked again at the click, since the enabled look dates from the
// last refresh and the corps may have changed since.
void CNaiseiConfirmWidget::RunOrder(KaihatsuOrder order) {
  if (!panel_->IsStepOpen()) return;
  CGundan* corps = panel_->GetCommandGundan();
  if (corps == nullptr || !IsKaihatsuOrderEnabled(corps, order)) return;
  switch (order) {
    case KaihatsuOrder::kSuggestions:
      DelegateDevelopmentToAi(corps);
      break;
    case KaihatsuOrder::kLastOrder:
      OrderKaihatsuByCastle(corps, 3);
      break;
    case KaihatsuOrder::kAgriculture:
    case KaihatsuOrder::kCrafts:
    case KaihatsuOrder::kConscripts:
      // The three kind orders must stay consecutive in the enum: the distance from kAgriculture is
      // the kind, so Agriculture gives 0, Crafts 1 and Conscripts 2.
      OrderKaihatsuAll(corps, static_cast<std::int32_t>(order) -
                                  static_cast<std::int32_t>(KaihatsuOrder::kAgriculture));
      break;
    case KaihatsuOrder::kCancelAll:
      CancelAllKaihatsu(corps);
      break;
  }
  // An order can change many bases at once, so the HUD, the other orders' enabled states and the
  // bar's figures are all brought up to date. After "Cancel All", for example, that order may
  // itself have nothing left to cancel.
  GetSimPresentation().RefreshHud();
  RefreshButtons();
  panel_->RefreshBarFigures();
}

// ---- CKaihatsuBushouPage -------------------------------------------------------------------

CKaihatsuBushouPage::CKaihatsuBushouPage(widget* parent, CStrategyKaihatsuCmdCtrl* panel)
    : CStrategySelBushouWidget(parent, panel, 1, 1, true, false), panel_(panel) {}

// An empty selection passes null, which leaves the base without a development officer. The cast is
// valid because OpenOfficerPage fills the list with CBushou pointers only. SetKaihatsuOfficer
// closes this page, so nothing of the page may be used after the call.
void CKaihatsuBushouPage::OnPicked(const std::vector<void*>& selection) {
  panel_->SetKaihatsuOfficer(selection.empty() ? nullptr
                                               : static_cast<CBushou*>(selection.front()));
}

// ---- CKaihatsuAdviceBox --------------------------------------------------------------------

CKaihatsuAdviceBox::CKaihatsuAdviceBox(widget* parent)
    : widget(parent, CenteredPanelX2(), TopBarHeight() + kaihp::kAdviceTop, kaihp::kAdviceWidth,
             kaihp::kAdviceHeight, 0) {
  SetPassEventsToParent(true);
  face_ = CreatePictureWidget(this, 8, 4, 56, 56, 0, true, -1);
  words_ = CreateTextLabel(this, {"", 1, kaihp::kAdviceTextStyle},
                           {72, 4, kaihp::kAdviceWrapWidth, kaihp::kAdviceHeight - 8});
  words_->SetPassEventsToParent(true);
  SetHidden(true);
}

// A null speaker hides the box, and HideAdvice uses just that. A null text becomes an empty one,
// and the words are kept in the box's own member before the label is given them.
void CKaihatsuAdviceBox::Say(const CBushou* speaker, const char* text) {
  speaker_ = speaker;
  text_ = text != nullptr ? text : "";
  if (speaker == nullptr) {
    SetHidden(true);
    return;
  }
  face_->SetImage(speaker->GetKaoPictureId(0));
  words_->SetText(text_.c_str());
  SetHidden(false);
}

// ---- CStrategyKaihatsuCmdCtrl --------------------------------------------------------------

CStrategyKaihatsuCmdCtrl::CStrategyKaihatsuCmdCtrl(widget* parent)
    : CStrategyBaseWizardCmdCtrl(parent, kaihp::kCommand, kaihp::kTypeId) {}

CStrategyKaihatsuCmdCtrl::~CStrategyKaihatsuCmdCtrl() = default;

void CStrategyKaihatsuCmdCtrl::Initialize() {
  SetHidden(true);
  SetMapInput(std::make_unique<CKaihatsuMapPick>(this));
  CStrategyBaseWizardCmdCtrl::Initialize();
  // The box is a child of the panel's parent, not of the panel, so hiding the panel does not hide
  // it; Finalize destroys it explicitly.
  if (advice_ == nullptr) advice_ = new CKaihatsuAdviceBox(GetParent());
}

void CStrategyKaihatsuCmdCtrl::Finalize() {
  if (advice_ != nullptr) {
    CKaihatsuAdviceBox* box = advice_;
    // The member is cleared before the box is destroyed, so a ShowAdvice or HideAdvice reached
    // during the teardown finds null and does nothing.
    advice_ = nullptr;
    DestroyWidget(box);
  }
  CStrategyBaseWizardCmdCtrl::Finalize();
}

bool CStrategyKaihatsuCmdCtrl::CanActivate() {
  const CommandRefusal refusal = CheckKaihatsuAvailable(GetCommandGundan());
  if (refusal.IsRefused()) SetDisabledReason(refusal.Text().c_str());
  return refusal.IsAvailable();
}

// With report set, a refusal also writes its reason to the guide text, except for a refusal marked
// as having no text, which leaves the current guide standing.
bool CStrategyKaihatsuCmdCtrl::CanPickBase(const CKyoten* base, bool report) {
  const CommandRefusal refusal = CheckKaihatsuBasePick(GetCommandGundan(), base);
  if (refusal.IsRefused() && report && refusal.msgId != CommandRefusal::kWithoutText)
    SetGuideText(refusal.Text().c_str());
  return refusal.IsAvailable();
}

bool CStrategyKaihatsuCmdCtrl::IsMapCandidate(const CEntityRef& entity, bool report) {
  return CanPickBase(entity.GetKyotenRaw(), report);
}

void CStrategyKaihatsuCmdCtrl::ShowGuide(std::int32_t msgId) { SetGuideText(PanelMsg(msgId)); }

void CStrategyKaihatsuCmdCtrl::RefreshBarFigures() {
  if (CWizardProgressBar* bar = GetProgressBar()) {
    bar->SetGoldText(-1, 0);
    bar->SetWorkerText(-1);
  }
}

void CStrategyKaihatsuCmdCtrl::OnActivate() {
  base_ = nullptr;
  if (CWizardProgressBar* bar = GetProgressBar()) {
    WizardBarDesc desc;
    desc.pageCount = 1;
    desc.icon = kaihp::kBarIcon;
    desc.singleStep = true;
    desc.owner = this;
    desc.fieldMask = 12;
    bar->Setup(desc);
  }
  CStrategyBaseWizardCmdCtrl::OnActivate();
  // An unavailable command still gets its bar, but no page and no map pick, and the top bar is not
  // marked.
  if (!IsUnavailable()) {
    SetTopBarCommandState(kaihp::kTopBarState);
    OpenStepPage(kaihp::kPickStep);
  }
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->SetInfoPanelsVisible(true);
}

void CStrategyKaihatsuCmdCtrl::OnDeactivate() {
  GetMapMarkerState().candidates.clear();
  HideAdvice();
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
  SyncTopBarCommandState();
}

// The officer page is tested first because the base page stays alive, hidden, beneath it: with
// both pointers set the answer must be 6, not 5.
std::int32_t CStrategyKaihatsuCmdCtrl::GetButtonState() {
  // The "Orders" page shows the finish button; the base page none; the officer page the
  // button that returns to the base page.
  if (officerPage_ != nullptr) return 6;
  if (basePage_ != nullptr) return 5;
  return 1;
}

// Drops the typed pointer to the page about to be destroyed, so it cannot dangle. With the officer
// page current, basePage_ differs from GetPage() and survives, which lets CloseOfficerPage bring
// the base page back.
void CStrategyKaihatsuCmdCtrl::DestroyPage() {
  if (GetPage() != nullptr && GetPage() == basePage_) basePage_ = nullptr;
  if (GetPage() != nullptr && GetPage() == officerPage_) officerPage_ = nullptr;
  CStrategyBaseWizardCmdCtrl::DestroyPage();
}

// Null when there is no page or when the base or officer page is current, so callers must test the
// result.
CNaiseiConfirmWidget* CStrategyKaihatsuCmdCtrl::GetOrdersPage() const {
  return dynamic_cast<CNaiseiConfirmWidget*>(GetPage());
}

void CStrategyKaihatsuCmdCtrl::OpenStepPage(std::int32_t step) {
  // Opens the page only when none is current, so a repeated request for the pick step does not
  // replace an open base or officer page.
  if (step == kaihp::kPickStep && GetPage() == nullptr) OpenOrdersPage();
}

void CStrategyKaihatsuCmdCtrl::OpenOrdersPage() {
  auto* page = new CNaiseiConfirmWidget(GetParent(), this);
  page->Initialize();
  SetPage(page);
  SetBarButtons(kaihp::kOrdersBarMask);
  if (!IsMapInputActive()) ActivateMapInput(kaihp::kPickStep);
}

void CStrategyKaihatsuCmdCtrl::OpenBasePage(CKyoten* base, std::int32_t x, std::int32_t y) {
  base_ = base;
  // At this zoom level a click opens nothing: the "Orders" page and the map pick stay as they are.
  if (CGameViewScreen* view = CGameViewScreen::Current();
      view != nullptr && view->GetActiveCamera().GetZoomLevel() == kaihp::kIgnoredZoomLevel)
    return;
  DestroyPage();
  // Ends the map pick while the base page is open, so a further click on the map cannot open a
  // second page. OpenOrdersPage turns it on again.
  DeactivateMapInput();
  GetMapMarkerState().candidates.clear();
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->SetInfoPanelsVisible(false);
  const CPoint at = kaihp::KaihatsuPagePosition(x, y, GetUiHost().GetScreenSize());
  basePage_ = new CSelectKaihatsuWidget(GetParent(), this, base, at.x, at.y);
  basePage_->Initialize();
  SetPage(basePage_);
  SetBarButtons(0);
}

// With revert set, the base goes back to the state the page recorded when it was constructed;
// without it the changes stand, as they were applied at once. Either way the panel returns to the
// "Orders" page and the map pick.
void CStrategyKaihatsuCmdCtrl::CloseBasePage(bool revert) {
  if (basePage_ == nullptr) return;
  if (revert) {
    std::int32_t failed = 0;
    RevertBaseKaihatsu(basePage_->GetOpened(), &failed);
    // A development the page found running is never lost without a word.
    if (failed != 0) {
      SetGuideText(PanelMsg(kaihp::kRevertFailedMsg));
      GetSimPresentation().RefreshHud();
    }
  }
  // OK, Cancel and the page's right button close it while their click is still being
  // delivered to it: the page leaves the panel and the screen's sight now and is deleted at
  // the frame's close pass.
  if (GetPage() == basePage_) SetPage(nullptr);
  basePage_->SetHidden(true);
  basePage_->RequestClose();
  basePage_ = nullptr;
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->SetInfoPanelsVisible(true);
  GetSimPresentation().RefreshHud();
  RefreshBarFigures();
  OpenOrdersPage();
}

void CStrategyKaihatsuCmdCtrl::OpenOfficerPage() {
  if (basePage_ == nullptr || base_ == nullptr) return;
  GameList<CBushou*> present;
  CollectObjectsAt(base_, &present, 0);
  std::vector<void*> items(present.begin(), present.end());
  // Politics first; equals keep the base's order.
  std::stable_sort(items.begin(), items.end(), [](const void* a, const void* b) {
    return static_cast<const CBushou*>(a)->GetSeiji() > static_cast<const CBushou*>(b)->GetSeiji();
  });
  // The base page is hidden, not destroyed: it holds the opening state that Cancel restores, and a
  // new page would record the changed state instead. While the officer page is current, basePage_
  // is how the panel finds it again.
  basePage_->SetHidden(true);
  officerPage_ = new CKaihatsuBushouPage(GetParent(), this);
  officerPage_->Initialize();
  officerPage_->SetItems(GetBushouListLayout(kaihp::kOfficerLayout), items, {}, false);
  SetPage(officerPage_);
  SetBarButtons(kaihp::kOfficerBarMask);
  ShowGuide(kaihp::kGuideOfficer);
  HideAdvice();
}

void CStrategyKaihatsuCmdCtrl::CloseOfficerPage() {
  if (officerPage_ == nullptr) return;
  SetGuideText("");
  // DestroyPage acts on the current page, which is still the officer page here, so basePage_ is
  // untouched. Only afterwards does the base page become current again.
  officerPage_ = nullptr;
  DestroyPage();
  SetBarButtons(0);
  if (basePage_ != nullptr) {
    basePage_->SetHidden(false);
    SetPage(basePage_);
  }
}

// Goes back without changing the officer. The advice is shown again because OpenOfficerPage hid
// it.
void CStrategyKaihatsuCmdCtrl::OnReturnToConfirm() {
  if (officerPage_ == nullptr) return;
  CloseOfficerPage();
  ShowAdvice(base_);
}

// Null relieves the present officer. The officer page closes first so that the base page is
// visible and current again when its figures and buttons are refreshed.
void CStrategyKaihatsuCmdCtrl::SetKaihatsuOfficer(CBushou* officer) {
  CloseOfficerPage();
  // The base may have left the map while the list was open; the officer is then not set, but the
  // pages still refresh.
  if (base_ != nullptr && IsActiveMapObject(base_)) base_->SetKaihatsuBushou(officer);
  if (basePage_ != nullptr) {
    basePage_->RefreshInfo();
    basePage_->RefreshButtons();
  }
  GetSimPresentation().RefreshHud();
  ShowAdvice(base_);
}

// Steps back one level per click, innermost first: officer page to base page, base page to
// "Orders" with its changes undone, and from there out of the command. The officer page must be
// tested first, as basePage_ is set beneath it as well.
void CStrategyKaihatsuCmdCtrl::OnMapRightClick() {
  if (!IsKaihatsuOptionSet(kaihp::kRightClickOption) || !IsStepOpen()) return;
  if (officerPage_ != nullptr) {
    PlayKaihatsuSound(kaihp::kClosePageSound);
    CloseOfficerPage();
    return;
  }
  if (basePage_ != nullptr) {
    PlayKaihatsuSound(kaihp::kClosePageSound);
    CloseBasePage(true);
    return;
  }
  PlayKaihatsuSound(kaihp::kLeaveSound);
  OnBack();
}

void CStrategyKaihatsuCmdCtrl::ShowAdvice(const CKyoten* base) {
  if (advice_ == nullptr) return;
  const CGameState* state = GetGameState();
  // Without a game state the season falls back to 0. For a null base both text and speaker are
  // null, so the box hides.
  const char* text = base != nullptr
                         ? GetDevelopmentAdviceText(base, state != nullptr ? state->GetSeason() : 0)
                         : nullptr;
  advice_->Say(base != nullptr ? kaihp::KaihatsuAdviceSpeaker(base) : nullptr, text);
}

void CStrategyKaihatsuCmdCtrl::HideAdvice() {
  if (advice_ != nullptr) advice_->Say(nullptr, nullptr);
}

void CStrategyKaihatsuCmdCtrl::OnFinish() {
  if (!IsStepOpen()) return;
  // The tutorial is told before the base class finishes the command, and only when the step is
  // open, so an ignored click does not count as executed.
  if (CWorld* world = GetWorld()) world->GetTutorial().ReportCommandExecuted(kaihp::kCommand);
  HideAdvice();
  CStrategyBaseWizardCmdCtrl::OnFinish();
}

void CStrategyKaihatsuCmdCtrl::Update() {
  // Read before the base class's update, which may change the state: a result still pending at the
  // start of this call postpones the restart below to a later one.
  const bool pending = PollState() != 0;
  CStrategyBaseWizardCmdCtrl::Update();
  // The command starts over only once it is fully at rest: running, nothing pending, no panel
  // state, no map pick, no page, and its step done or quit.
  if (!IsRunning() || pending || GetPanelState() != strategy_cmd_ctrl::kNone) return;
  if (IsMapInputActive() || GetPage() != nullptr) return;
  if (GetStep() != kaihp::kDoneStep && GetStep() != kaihp::kQuitStep) return;
  // With no current page, a base page can remain only as the hidden one kept beneath the officer
  // page, and it is destroyed here. The officer page was itself the current page, so its pointer
  // is merely cleared.
  if (basePage_ != nullptr) DestroyWidget(basePage_);
  basePage_ = nullptr;
  officerPage_ = nullptr;
  GetMapMarkerState().candidates.clear();
  SetStep(kaihp::kPickStep);
  const CGundan* corps = GetCommandGundan();
  const bool running = corps != nullptr &&
                       std::any_of(corps->MemberBases().begin(), corps->MemberBases().end(),
                                   [](const CKyoten* base) {
                                     // Only the low three bits count as a running development:
                                     // flags of 2 or 9 match, flags of 8 do not. One such base is
                                     // enough to set the help flag.
                                     return base != nullptr && (base->GetKaihatsuFlags() & 7) != 0;
                                   });
  if (CGameState* state = GetGameState(); running && state != nullptr)
    state->SetHelpFlag(kaihp::kRunningHelpFlag, true);
  OpenCommandInCurrentScene(0);
}
