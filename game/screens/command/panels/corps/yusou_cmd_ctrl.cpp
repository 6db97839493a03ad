// The corps transport panel, its map pick, its settings page and the level slider.
#include "game/screens/command/panels/corps/yusou_cmd_ctrl.h"

#include <algorithm>
#include <string>

#include "game/command/order_frame.h"
#include "game/command/strategy/map_page_placement.h"
#include "game/core/param_table.h"
#include "game/map/view/map_camera.h"
#include "game/resource/text_format.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/ui/shared/resource_icon_widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/player_view.h"

namespace yu = yusou_panel;
namespace ls = level_slider;

namespace {

// Drives the corps transport settings through two map picks and a page opened beside the first
// click. Picking a source base stores it with the click position and opens the page, whose buttons
// and sliders edit the panel's one settings object and then redraw from it. Choosing a destination
// leaves the page for a second map pick and comes back to it. Closing the page either applies or
// cancels the edits. The source pointer steers this flow: while it is set, opening the source step
// brings the page back, so closing has to clear it first.
constexpr button_record_ex YusouSmall(const char* label) {
  return {31052, 31064, 31076, 31088, 31088, 31088, label};
}
// Rectangles, button records and click codes share one index: entry i here goes with
// kYusouButtons[i] and arrives as OnButtonClick(i). The tables have to be reordered together.
constexpr layout_rect kYusouButtonRects[yu::kButtonCount] = {{120, 108, 72, 26},
                                                             {117, 177, 78, 26},
                                                             {199, 177, 78, 26},
                                                             {148, 335, 104, 48},
                                                             {256, 335, 104, 48}};
constexpr button_record_ex kYusouButtons[yu::kButtonCount] = {
    YusouSmall("Auto"),
    YusouSmall("Settings"),
    YusouSmall("Delete"),
    {31035, 31036, 31037, 31038, 31038, 31038, nullptr},
    {31023, 31024, 31025, 31026, 31026, 31026, nullptr},
};
// Hover texts of "Auto", "Settings" and "Delete": enabled, disabled (-1 none).
constexpr std::int32_t kYusouHelp[3][2] = {{17771, -1}, {17772, -1}, {17773, 17941}};
constexpr std::int32_t kYusouRowsY[yu::kRowCount] = {98, 124, 150, 176, 224, 249, 276, 302};
// The last four captions are empty because Initialize puts goods icons on those rows, at y 225,
// 251, 277 and 303 against row tops of 224, 249, 276 and 302.
constexpr const char* kYusouRowCaptions[yu::kRowCount] = {"Base", "Officer", "Soldiers", "Balance",
                                                          "",     "",        "",         ""};
constexpr std::int32_t kYusouGoodsY[yu::kSliderCount] = {225, 251, 277, 303};
// The goods' resource icons: gold, supplies, horses, muskets.
constexpr std::uint32_t kYusouResources[yu::kSliderCount] = {0, 2, 1, 3};
constexpr dialog_part kYusouParts[] = {
    {dialog_part_kind::kFrame, {0, 0, yu::kWidth, yu::kHeight}, 30168},
    {dialog_part_kind::kFrame, {10, 32, 486, 56}, 31368},
    {dialog_part_kind::kFrame, {10, 104, 272, 223}, 31368},
    {dialog_part_kind::kPicture, {4, 91, 498, 2}},
    {dialog_part_kind::kPicture, {13, 211, 265, 2}},
    {dialog_part_kind::kPicture, {4, 331, 498, 2}},
    {dialog_part_kind::kPicture, {18, 14, 6, 14}, 30900},
    {dialog_part_kind::kLabel, {14, 108, 60, 20}, -1, 1, "Destination"},
};
// In the order of yusou_panel::Label: the corps, the remark, the destination, the amounts.
constexpr PanelValueLabel kYusouLabels[] = {
    {{26, 8, 100, 20}, {"", 1, 0}},   {{76, 37, 400, 44}, {"", 1, 0}},
    {{14, 130, 160, 42}, {"", 1, 0}}, {{188, 225, 88, 20}, {"", 2, 0}},
    {{188, 251, 88, 20}, {"", 2, 0}}, {{188, 277, 88, 20}, {"", 2, 0}},
    {{188, 303, 88, 20}, {"", 2, 0}},
};
constexpr std::int32_t kYusouSliderX = 56;
constexpr std::int32_t kYusouSlidersY[yu::kSliderCount] = {227, 253, 279, 305};
constexpr std::int32_t kYusouRemarkAuto = 16569;
constexpr std::int32_t kYusouRemarkDestination = 16570;
constexpr std::int32_t kYusouRemarkNone = 16571;
// Indexed by slider position. Position 0 has a hint text of its own, so the hover code reads this
// table only from entry 1 up.
constexpr ParamId kYusouRates[ls::kPositions] = {
    ParamId::GUNDAN_YUSOU_RESOURCE_RATE0, ParamId::GUNDAN_YUSOU_RESOURCE_RATE1,
    ParamId::GUNDAN_YUSOU_RESOURCE_RATE2, ParamId::GUNDAN_YUSOU_RESOURCE_RATE3};
constexpr std::int32_t kYusouHintHeight = 24;
constexpr const char* kYusouNoName = "------";

void PlayYusouSound(std::int32_t id) { GetUiHost().PlaySe(id, 0, 3); }

// An unset level is drawn at position 0, just like a stored 0, so the slider alone does not tell
// the two apart.
std::int32_t ShownLevel(std::uint8_t level) {
  return level == YusouSettings::kUnsetLevel ? 0 : std::int32_t(level);
}

}  // namespace

// ---- CLevelSlider ---------------------------------------------------------------------------

CLevelSlider::CLevelSlider(widget* parent, std::int32_t x, std::int32_t y)
    : widget(parent, x, y, ls::kWidth, ls::kHeight, widget_state::kInput) {
  CreatePictureWidget(this, 0, 0, ls::kWidth, ls::kHeight, 0, true, ls::kBarImage);
  knob_ = CreatePictureWidget(this, 0, 0, ls::kKnobWidth, ls::kHeight, 0, true, ls::kKnobImage);
}

// Takes the slider's absolute left edge off the event's x: a click at 400 on a slider starting at
// 356 gives offset 44, which PositionAt turns into a position. The result is not checked here;
// SetLevel and OnLevelHover both drop values outside the range.
std::int32_t CLevelSlider::PositionOf(const input_event& event) const {
  return ls::PositionAt(event.x - GetAbsolutePosition().x);
}

// Ignores a position out of range, keeping the level and the knob as they were. It must not call
// onChanged: ShowSettings sets the sliders through this method and is itself run by that callback,
// so the two would call each other without end.
void CLevelSlider::SetLevel(std::int32_t position) {
  if (position < 0 || position >= ls::kPositions) return;
  position_ = position;
  knob_->x = ls::KnobOffset(position);
}

void CLevelSlider::OnLButtonUp(const input_event& event) {
  widget::OnLButtonUp(event);
  if (!enabled_) return;
  SetLevel(PositionOf(event));
  // Fires after every release on an enabled slider, even when the level stays the same.
  if (onChanged) onChanged();
}

void CLevelSlider::OnMouseMove(const input_event& event) {
  widget::OnMouseMove(event);
  // Reports the position under the cursor, not the slider's level, and without testing enabled_,
  // so the rate hint does not depend on the slider being movable.
  if (onHover) onHover(PositionOf(event));
}

void CLevelSlider::OnMouseLeave() {
  widget::OnMouseLeave();
  if (onLeave) onLeave();
}

// ---- CSelectYusouWidget --------------------------------------------------------------------

CSelectYusouWidget::CSelectYusouWidget(widget* parent, CStrategyYusouCmdCtrl* owner, std::int32_t x,
                                       std::int32_t y)
    : CStrategyWizardPage(parent, x, y, yu::kWidth, yu::kHeight), owner_(owner) {}

void CSelectYusouWidget::Initialize() {
  widget* host = this;
  BuildPanelParts(host, kYusouParts);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    rows_[i] = new CInfoRowWidget(
        host, info_row_layout{294, kYusouRowsY[i], 70, kYusouRowCaptions[i], 132, 2, 1, 0});
    // Lets events on a row through to the page, where OnRButtonUp closes it.
    rows_[i]->SetPassEventsToParent(true);
  }
  for (std::size_t i = 0; i < labels_.size(); ++i)
    labels_[i] = BuildPanelValue(host, kYusouLabels[i]);
  for (std::int32_t i = 0; i < yu::kSliderCount; ++i) {
    new CResourceIconWidget(host, kYusouResources[i], CPoint(14, kYusouGoodsY[i]));
    new CResourceIconWidget(host, kYusouResources[i], CPoint(294, kYusouGoodsY[i]));
  }
  portrait_ = CreatePictureWidget(host, 13, 35, 0, 0, 0, true, -1);
  crest_ = CreatePictureWidget(host, 4, 8, 20, 20, 0, true, -1);
  for (std::int32_t i = 0; i < yu::kSliderCount; ++i) {
    auto* slider = new CLevelSlider(host, kYusouSliderX, kYusouSlidersY[i]);
    slider->onChanged = [this] { OnLevelChanged(); };
    // The index is captured by value because the callback outlives the loop; the hint needs it to
    // find the slider it belongs over.
    slider->onHover = [this, i](std::int32_t position) { OnLevelHover(i, position); };
    slider->onLeave = [this] { OnLevelLeave(); };
    sliders_[std::size_t(i)] = slider;
  }
  for (std::int32_t i = 0; i < yu::kButtonCount; ++i) {
    image_button* button =
        HitWholeButton(CreateImageButton2(host, kYusouButtons[i], kYusouButtonRects[i]));
    button->sig_click.Connect([this, i](widget*) { OnButtonClick(i); });
    // kYusouHelp has rows for the first three buttons only, so this bound also keeps the lookup
    // inside the table.
    if (i < 3) {
      button->sig_enter.Connect([this, i](widget*) {
        // Looked up at hover time because ShowSettings keeps changing which buttons are enabled. A
        // disabled "Delete" gives 17941, while a disabled "Auto" gives -1 and leaves the guide
        // line alone.
        const std::int32_t text = kYusouHelp[i][Button(i)->IsEnabled() ? 0 : 1];
        if (text >= 0) owner_->ShowGuide(text);
      });
      if (i == yu::kSettings)
        button->sig_leave.Connect([this](widget*) { owner_->ShowGuide(yu::kGuideDefault); });
    }
    buttons_[std::size_t(i)] = button;
  }
  hint_ = CreateTextLabel(host, label_record{"", 1, 0}, layout_rect{0, 0, 200, kYusouHintHeight});
  hint_->SetHidden(true);
  CStrategyWizardPage::Initialize();
  // Both calls write to the rows, labels, pictures, sliders and buttons made above, so they have
  // to come after all of them exist.
  ShowCorpsInfo();
  ShowSettings();
}

// Fills in the corps' own figures when the page is built. ShowSettings does not repeat this, so
// button and slider changes leave these rows untouched.
void CSelectYusouWidget::ShowCorpsInfo() {
  const YusouSettings& s = owner_->Settings();
  const CGundan* corps = s.SourceCorps();
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  crest_->SetImage(clan != nullptr ? clan->GetKamonPictureId(0) : -1);
  const CBushou* commander = corps != nullptr ? corps->GetCommander() : nullptr;
  portrait_->SetImage(commander != nullptr ? commander->GetKaoPictureId(0) : -1);
  std::int32_t officers = 0;
  std::int32_t soldiers = 0;
  // Officers and soldiers are added up over the member bases, so two bases with 12 and 8 residents
  // show 20. The base count and the goods are read from the corps itself.
  if (corps != nullptr)
    for (const CKyoten* base : corps->MemberBases())
      if (base != nullptr) {
        officers += std::int32_t(base->Residents(0)->size());
        soldiers += base->GetTotalSoldiers();
      }
  // Without a corps the crest and portrait have already been set to -1, and the rows keep the
  // state they were built with.
  if (corps == nullptr) return;
  rows_[0]->SetValueNumber(corps->CountKyoten(false));
  rows_[1]->SetValueNumber(officers);
  rows_[2]->SetValueNumber(soldiers);
  rows_[3]->SetValueText("");
  rows_[4]->SetValueNumber(corps->GetGold());
  rows_[5]->SetValueNumber(corps->GetSupplies());
  rows_[6]->SetValueNumber(corps->GetHorses());
  rows_[7]->SetValueNumber(corps->GetMuskets());
}

// Redraws everything that depends on the settings, which it reads through a const reference. Code
// that edits the settings calls this afterwards instead of updating single widgets, so labels,
// sliders and buttons stay in agreement.
void CSelectYusouWidget::ShowSettings() {
  const YusouSettings& s = owner_->Settings();
  const CGundan* corps = s.SourceCorps();
  labels_[yu::kCorpsName]->SetText(corps != nullptr ? corps->GetName() : "");
  labels_[yu::kDestination]->SetText(s.destination != nullptr ? s.destination->GetName()
                                                              : kYusouNoName);
  // Automatic is tested first and so decides the style of the amounts even when there is no
  // destination. The destination label needs just two styles, since a missing base already shows
  // as dashes.
  const std::int32_t style = s.automatic                ? yu::kAutomaticStyle
                             : s.destination == nullptr ? yu::kNoDestinationStyle
                                                        : yu::kPlainStyle;
  labels_[yu::kDestination]->SetTextStyle(s.automatic ? yu::kAutomaticStyle : yu::kPlainStyle);
  for (std::size_t i = 0; i < yu::kSliderGoods.size(); ++i) {
    framed_text_widget* amount = labels_[yu::kFirstAmount + i];
    amount->SetText(NumToText(YusouAmount(s, yu::kSliderGoods[i])));
    amount->SetTextStyle(style);
  }
  const CBushou* commander = corps != nullptr ? corps->GetCommander() : nullptr;
  const CBushou* lord = commander != nullptr ? commander->GetDaimyou() : nullptr;
  // Follows the same precedence as the style: automatic, then a set destination, then none. The
  // destination's name is read only in the branch that has checked the pointer.
  const std::string remark =
      s.automatic ? OrderMsg(kYusouRemarkAuto, {MsgArg::Of(commander), MsgArg::Of(lord)})
      : s.destination != nullptr
          ? OrderMsg(kYusouRemarkDestination, {MsgArg::Of(commander), MsgArg::Of(lord),
                                               MsgArg::Text(s.destination->GetName())})
          : OrderMsg(kYusouRemarkNone, {MsgArg::Of(commander), MsgArg::Of(lord)});
  labels_[yu::kRemark]->SetText(remark.c_str());
  const bool slidable = s.destination != nullptr && !s.automatic;
  for (std::size_t i = 0; i < sliders_.size(); ++i) {
    // The levels are indexed by good and the sliders by their place on the page; kSliderGoods
    // translates between the two, and using i directly could show another good's level.
    sliders_[i]->SetLevel(ShownLevel(s.levels[std::size_t(yu::kSliderGoods[i])]));
    sliders_[i]->SetEnabled(slidable);
  }
  std::vector<CKyoten*> targets;
  CollectTransportTargetBases(corps, targets);
  // In automatic mode "Settings", "Delete" and the sliders are all disabled, which leaves "Auto"
  // as the way back to manual. In manual mode "Settings" needs at least one target base, and
  // "Delete" also needs a destination.
  const bool settable = !targets.empty() && !s.automatic;
  Button(yu::kSettings)->SetEnabled(settable);
  Button(yu::kDelete)->SetEnabled(settable && s.destination != nullptr);
  Button(yu::kOk)->SetEnabled(CanConfirmYusou(s));
  GetSimPresentation().RefreshHud();
}

void CSelectYusouWidget::OnButtonClick(std::int32_t button) {
  if (!Button(button)->IsEnabled()) return;
  YusouSettings& s = owner_->Settings();
  switch (button) {
    case yu::kAuto:
      ToggleYusouAutomatic(s);
      break;
    case yu::kSettings:
      owner_->BeginDestinationPick();
      // Returns at once, as do OK and Cancel below: the owner is moving away from this page, and
      // the shared ending would go on to redraw its widgets.
      return;
    case yu::kDelete:
      DeleteYusouDestination(s);
      break;
    case yu::kOk:
      owner_->ClosePage(true);
      return;
    case yu::kCancel:
      PlayYusouSound(yu::kCancelSound);
      owner_->ClosePage(false);
      return;
    default:
      return;
  }
  hint_->SetHidden(true);
  ShowSettings();
}

void CSelectYusouWidget::OnLevelChanged() {
  PlayYusouSound(yu::kLevelSound);
  YusouSettings& s = owner_->Settings();
  // Passes on the level of every slider, not just the moved one, so a good whose level was unset
  // and drawn at 0 is now given as 0.
  for (std::size_t i = 0; i < sliders_.size(); ++i)
    SetYusouLevel(s, yu::kSliderGoods[i], sliders_[i]->GetLevel());
  ShowSettings();
}

void CSelectYusouWidget::OnLevelHover(std::int32_t slider, std::int32_t position) {
  // The position comes unchecked from the cursor and indexes kYusouRates below, so values outside
  // the table stop here.
  if (position < 0 || position >= ls::kPositions) return;
  const std::string text =
      position == 0 ? OrderMsg(yu::kHintNone, {})
                    : OrderMsg(yu::kHintRate, {MsgArg::Number(GetParam(kYusouRates[position]))});
  hint_->SetText(text.c_str());
  const CLevelSlider* s = Slider(slider);
  // Places the hint over the hovered position rather than the knob, with its bottom edge on the
  // slider's top: for the slider at y 253 it starts at 253 - 24 = 229.
  hint_->x = s->x + ls::KnobOffset(position);
  hint_->y = s->y - kYusouHintHeight;
  hint_->SetHidden(false);
}

void CSelectYusouWidget::OnLevelLeave() { hint_->SetHidden(true); }

// Does the same as the Cancel button: the sound is played and the edits are cancelled.
void CSelectYusouWidget::OnRButtonUp(const input_event& event) {
  static_cast<void>(event);
  PlayYusouSound(yu::kCancelSound);
  owner_->ClosePage(false);
}

// ---- CYusouMapPickHandler ------------------------------------------------------------------

CYusouMapPickHandler::CYusouMapPickHandler(CStrategyYusouCmdCtrl* panel)
    : CBasePickHandler(panel, &panel->Candidates()), panel_(panel) {}

// One handler serves both picks, and the mode given to ActivateMapInput tells them apart. A base
// that fails IsPickable gets its guide text from there, so none is set here.
bool CYusouMapPickHandler::Offer(CKyoten* under) {
  const bool source = GetMode() == yu::kSourceStep;
  if (under == nullptr) {
    panel_->ShowGuide(source ? yu::kGuideNoSource : yu::kGuideNoDestination);
    return false;
  }
  if (!panel_->IsPickable(GetMode(), under, true)) return false;
  panel_->ShowGuide(source ? yu::kGuideSource : yu::kGuideDestination);
  return true;
}

// Only the source pick uses the click position, because the page is placed beside it; after a
// destination pick the page returns to the stored place.
void CYusouMapPickHandler::Pick(CKyoten* base, std::int32_t x, std::int32_t y) {
  if (GetMode() == yu::kSourceStep)
    panel_->OnSourcePicked(base, x, y);
  else
    panel_->OnDestinationPicked(base);
}

// ---- CStrategyYusouCmdCtrl -----------------------------------------------------------------

CStrategyYusouCmdCtrl::CStrategyYusouCmdCtrl(widget* parent)
    : CMapPagePanel(parent, yu::kCommand, yu::kTypeId,
                    {yu::kBarPageCount, yu::kBarIcon, yu::kTopBarState, yu::kSourceStep}) {}

void CStrategyYusouCmdCtrl::Initialize() {
  auto picker = std::make_unique<CYusouMapPickHandler>(this);
  // A non-owning pointer, taken while the local unique_ptr still holds the handler.
  picker_ = picker.get();
  SetMapInput(std::move(picker));
  CMapPagePanel::Initialize();
}

CommandRefusal CStrategyYusouCmdCtrl::CheckAvailable() {
  return CheckYusouAvailable(GetCommandGundan());
}

// Gives null both when no page is open and when the open page is of another type; StepBack relies
// on this to tell whether there is a page to cancel.
CSelectYusouWidget* CStrategyYusouCmdCtrl::SettingsPage() const {
  return dynamic_cast<CSelectYusouWidget*>(GetPage());
}

void CStrategyYusouCmdCtrl::ResetSettings() {
  ResetYusouSettings(settings_);
  // A source left from an earlier use would make the first OpenStepPage open the settings page
  // instead of waiting for a pick.
  settings_.source = nullptr;
}

// The destination check also takes the settings and candidates_, so it depends on OpenStepPage
// having filled the list for that step. The source check needs only the commanding corps and the
// base.
bool CStrategyYusouCmdCtrl::IsPickable(std::int32_t step, const CKyoten* base, bool show) {
  const CGundan* player = GetCommandGundan();
  const CommandRefusal refusal =
      step == yu::kSourceStep ? CheckYusouSourcePick(player, base)
                              : CheckYusouDestinationPick(player, settings_, base, candidates_);
  if (refusal.IsRefused() && show && refusal.msgId != CommandRefusal::kWithoutText)
    SetGuideText(refusal.Text().c_str());
  return refusal.IsAvailable();
}

bool CStrategyYusouCmdCtrl::IsMapCandidate(const CEntityRef& entity, bool report) {
  const CStrategyWizardMapInput* input = GetMapInput();
  // Without a map input the base is judged as a source, the panel's first pick.
  return IsPickable(input != nullptr ? input->GetMode() : yu::kSourceStep, entity.GetKyotenRaw(),
                    report);
}

void CStrategyYusouCmdCtrl::OpenStepPage(std::int32_t step) {
  if (GetPage() != nullptr) return;
  // Both steps share this list, so it is emptied first; otherwise source bases would remain when
  // the destination step returns early.
  candidates_.clear();
  const CGundan* player = GetCommandGundan();
  if (step == yu::kSourceStep) {
    // The argument is a bit mask with one bit per button, here finish alone.
    SetBarButtons(1u << strategy_wizard::kFinish);
    if (player != nullptr && player->GetSeiryoku() != nullptr) {
      CollectTransportSourceBases(player, candidates_);
      if (!IsMapInputActive()) ActivateMapInput(yu::kSourceStep);
    }
    // A source still set means the destination pick has just ended, so the page comes back. After
    // ClosePage the source is null, and the map waits for a new one.
    if (settings_.source != nullptr) OpenSettingsPage();
    return;
  }
  if (step == yu::kDestinationStep) {
    const CGundan* source = settings_.SourceCorps();
    if (settings_.source == nullptr || source == nullptr) return;
    CollectTransportTargetBases(source, candidates_);
    ActivateMapInput(yu::kDestinationStep);
  }
}

void CStrategyYusouCmdCtrl::OpenSettingsPage() {
  CGameViewScreen* view = CGameViewScreen::Current();
  // Tested before anything is switched off, so a click at the ignored zoom level leaves the map
  // input running for another try.
  if (settings_.source == nullptr ||
      (view != nullptr && view->GetActiveCamera().GetZoomLevel() == yu::kIgnoredZoomLevel))
    return;
  DeactivateMapInput();
  if (view != nullptr) view->SetInfoPanelsVisible(false);
  if (GetPage() != nullptr) return;
  const CSize screen = GetUiHost().GetScreenSize();
  // Uses the click stored with the source, not the latest one, so the page reopens in the same
  // place after a destination pick.
  const MapPagePosition at = PlaceMapPage(kYusouPagePlacement, settings_.clickX, settings_.clickY,
                                          screen.cx, screen.cy, TopBarHeight());
  auto* page = new CSelectYusouWidget(GetParent(), this, at.x, at.y);
  page->Initialize();
  SetPage(page);
  // The wizard bar offers no buttons while the page is up; the page's own OK and Cancel lead out
  // of it.
  SetBarButtons(0);
}

void CStrategyYusouCmdCtrl::OnSourcePicked(CKyoten* base, std::int32_t x, std::int32_t y) {
  SetYusouSource(settings_, base, x, y);
  OpenSettingsPage();
}

void CStrategyYusouCmdCtrl::BeginDestinationPick() {
  if (!IsStepOpen()) return;
  HideHudInfoTray();
  // settings_.source is left set on purpose: the destination step needs its corps, and the way
  // back needs it to reopen the page.
  GoToStep(yu::kDestinationStep, false);
}

void CStrategyYusouCmdCtrl::OnDestinationPicked(CKyoten* base) {
  CGameViewScreen* view = CGameViewScreen::Current();
  if (!IsStepOpen() ||
      (view != nullptr && view->GetActiveCamera().GetZoomLevel() == yu::kIgnoredZoomLevel))
    return;
  GetMapMarkerState().candidates.clear();
  SetYusouDestination(settings_, base);
  // The source step opens with the source still set, which brings the settings page back showing
  // the new destination.
  GoToStep(yu::kSourceStep, false);
}

void CStrategyYusouCmdCtrl::ClosePage(bool apply) {
  if (apply)
    ApplyYusouSettings(settings_);
  else
    CancelYusouSettings(settings_);
  // Cleared after applying or cancelling, which still work on the settings with their source, and
  // before GoToStep, since a source left set would reopen the page just closed.
  settings_.source = nullptr;
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->SetInfoPanelsVisible(true);
  GoToStep(yu::kSourceStep, false);
}

void CStrategyYusouCmdCtrl::StepBack() {
  if (!IsStepOpen()) return;
  // With the settings page open, stepping back only cancels that page and keeps the panel at its
  // source pick; with no such page it goes on to OnFinish.
  if (SettingsPage() != nullptr) {
    PlayYusouSound(yu::kCancelSound);
    ClosePage(false);
    return;
  }
  PlayYusouSound(yu::kLeaveSound);
  OnFinish();
}
