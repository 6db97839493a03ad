// The castle-repair panel, its map input and its officer, term and confirmation pages.
#include "game/screens/command/panels/strategy/shuufuku_cmd_ctrl.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/command/command_workers.h"
#include "game/command/domestic/district_candidates.h"
#include "game/command/domestic/work_rates.h"
#include "game/core/param_table.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_object_effects.h"
#include "game/resource/text_format.h"
#include "game/save/system_config.h"
#include "game/screens/command/panels/domestic/district_pick_routines.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/world/bases/building_work.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/kinds/point_orders.h"
#include "game/world/turn/player_view.h"

namespace sfp = shuufuku_panel;
namespace pw = panel_wizard;

namespace {

using K = dialog_part_kind;
constexpr std::int32_t kShuufukuBand = panel_values::kBandFrameImage;

// One term row, its y relative to the row's top r (r = offset + 84 x kind).
constexpr std::array<dialog_part, 3> kShuufukuTermRowParts = {{
    {K::kFrame, {224, 106, 412, 72}, kShuufukuBand},
    {K::kPicture, {228, 137, 404, 2}},
    {K::kLabel, {228, 117, 80, 20}, -1, 1, "HP"},
}};
// The y here is also relative to the row's top; Initialize adds the row's top to a copy before
// building the arrow.
constexpr AnimatedPictureLayout kShuufukuTermRowArrow = {
    409, 147, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage};
constexpr PanelValueLabel kShuufukuTermNow = {{346, 147, 40, 20}, panel_values::kNowLook};
constexpr PanelValueLabel kShuufukuTermAfter = {{474, 147, 40, 20}, panel_values::kAfterLook};
// It ends at x 217, just left of the row's frame at 224, so button and frame never overlap.
constexpr layout_rect kShuufukuTermButtonRect = {107, 130, 110, 27};
constexpr button_record kShuufukuTermButton = {29538, 29539, 29540, 29541, 29541, ""};

// The confirmation page: the labor, gold, term and durability bands.
constexpr std::array<dialog_part, 14> kShuufukuConfirmParts = {{
    {K::kFrame, {178, 83, 412, 56}, kShuufukuBand},
    {K::kFrame, {178, 151, 412, 56}, kShuufukuBand},
    {K::kFrame, {178, 219, 412, 56}, kShuufukuBand},
    {K::kFrame, {178, 287, 412, 86}, kShuufukuBand},
    {K::kPicture, {182, 105, 404, 2}},
    {K::kPicture, {182, 173, 404, 2}},
    {K::kPicture, {182, 241, 404, 2}},
    {K::kPicture, {182, 309, 404, 2}},
    {K::kLabel, {182, 85, 40, 20}, -1, 1, "Labor"},
    {K::kLabel, {182, 153, 40, 20}, -1, 1, "Gold"},
    {K::kLabel, {182, 221, 40, 20}, -1, 1, "Term"},
    {K::kLabel, {182, 289, 40, 20}, -1, 1, "HP"},
    {K::kPicture, {286, 114, 20, 20}, panel_values::kWorkerIcon},
    {K::kPicture, {236, 179, 20, 20}, panel_values::kGoldIcon},
}};
// One arrow each for labor, gold and HP, between the value now and the value after. The term has
// none because it shows a single value.
constexpr std::array<AnimatedPictureLayout, 3> kShuufukuConfirmArrows = {{
    {363, 115, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
    {363, 180, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
    {363, 324, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
}};
// The y tells the band: 114 labor, 179 gold, 244 term, 325 HP. Each band but the term has a pair,
// now on the left and after on the right.
constexpr std::array<PanelValueLabel, 7> kShuufukuConfirmValues = {{
    {{310, 114, 30, 20}, panel_values::kNowLook},
    {{428, 114, 30, 20}, panel_values::kAfterLook},
    {{260, 179, 80, 20}, panel_values::kNowLook},
    {{428, 179, 80, 20}, panel_values::kAfterLook},
    {{359, 244, 50, 20}, panel_values::kNowLook},
    {{300, 325, 40, 20}, panel_values::kNowLook},
    {{428, 325, 40, 20}, panel_values::kAfterLook},
}};
constexpr PanelPageLayout kShuufukuConfirmLayout = {kShuufukuConfirmParts, kShuufukuConfirmArrows,
                                                    kShuufukuConfirmValues};

// Takes the rectangle by value, so the constant row layouts stay untouched and can be placed again
// for the next row. With a top of 84 the button's y goes from 130 to 214.
layout_rect ShuufukuRowRect(layout_rect rect, std::int32_t top) {
  rect.y += top;
  return rect;
}

// Durability points gained per day: both pages multiply this by a number of days to foretell the
// HP.
std::int32_t ShuufukuPower(const GameList<CBushou*>& officers) {
  return CalcShuufukuPoints(officers);
}

// Reads the officers from the request, not from the panel's own list, so it relies on SetOfficers
// having copied them there.
std::int32_t ShuufukuMaxMonths(const CStrategyShuufukuCmdCtrl& panel) {
  return CalcRepairMaxMonths(panel.GetBase(), panel.GetRequest().officers);
}

void ShuufukuPlaySe(std::int32_t id) { GetUiHost().PlaySe(id, 0, pw::kSoundMode); }

}  // namespace

// Counts the term kinds worth offering and stops at the first one that gives no months. Kind 0
// counts even at 0 months, so the page has at least one row. If kinds 0, 1 and 2 give 6, 3 and 0
// months, the result is 2.
std::int32_t ShuufukuTermRowCount(std::int32_t maxMonths) {
  std::int32_t rows = 1;
  while (rows < sfp::kTermKinds && GetTermMonths(maxMonths, rows) > 0) ++rows;
  return rows;
}

// ---- CShuufukuMapInput

CShuufukuMapInput::CShuufukuMapInput(CStrategyShuufukuCmdCtrl* panel)
    : CStrategyWizardMapInput(panel), panel_(panel) {}

// Acts on the target that the last Refresh set, not on the event's position. A base that was
// hovered but refused never became the target, so clicking it only plays the refusal sound.
void CShuufukuMapInput::OnLButtonUp(const input_event& event) {
  static_cast<void>(event);
  if (GetMode() < 0 || !IsOwnerReady()) return;
  if (CKyoten* base = GetTargetBase()) {
    ShuufukuPlaySe(pw::kPickedSound);
    panel_->SetBase(base);
    HideHudInfoTray();
  } else {
    ShuufukuPlaySe(pw::kRefusedSound);
  }
}

void CShuufukuMapInput::Refresh() {
  if (GetMode() < 0) return;
  // Released before anything else, so every early return below leaves no stale base for a click to
  // pick.
  ReleaseTarget();
  // This list is shared map marker state, not the panel's own, so it is emptied and refilled on
  // each pass rather than appended to.
  std::vector<CKyoten*>& candidates = GetMapMarkerState().candidates;
  candidates.clear();
  if (CGundan* corps = panel_->GetCommandGundan()) {
    CMapObjectEffects* effects = GetMapObjectEffects();
    for (CKyoten* base : corps->MemberBases()) {
      // Asked without a report: this loop tests every base of the corps, and reporting would
      // overwrite the guide text with the reason of some base the player is not pointing at.
      if (!panel_->IsRepairCandidate(base, false)) continue;
      if (effects != nullptr) effects->Show(base, 0);
      candidates.push_back(base);
    }
  }
  CGameViewScreen* view = CGameViewScreen::Current();
  if (view == nullptr) return;
  CKyoten* under = HoveredBaseOf(view->Tracker().Hovered());
  // While the map is dragged the target stays released and the guide and cursor stay.
  if (view->IsPanDragging() || view->IsObjectDragging()) return;
  // There are three outcomes: nothing hovered gives the general hint, a candidate becomes the
  // target, and for a refused base IsRepairCandidate itself may put the reason into the guide
  // text, so no further branch is needed.
  if (under == nullptr) {
    panel_->SetGuideText(PanelMsg(sfp::kGuidePickBase));
  } else if (panel_->IsRepairCandidate(under, true)) {
    panel_->SetGuideText(PanelMsg(sfp::kGuideBaseHovered));
    SetTargetBase(under);
  }
  GetUiHost().SetCursorKind(GetTargetBase() != nullptr ? pw::kCursorPicked
                                                       : pw::kCursorNothingPicked);
}

// ---- CShuufukuSelBushouWidget

CShuufukuSelBushouWidget::CShuufukuSelBushouWidget(widget* parent, CStrategyShuufukuCmdCtrl* panel)
    : CPanelBushouPickPage(parent, panel) {}

// ---- CShuufukuSelTermWidget

CShuufukuSelTermWidget::CShuufukuSelTermWidget(widget* parent, CStrategyShuufukuCmdCtrl* panel)
    : CStrategyWizardPage(parent, strategy_wizard_page::CentredPageX(),
                          strategy_wizard_page::CentredPageY(strategy_wizard_page::kHeight),
                          strategy_wizard_page::kWidth, strategy_wizard_page::kHeight),
      panel_(panel) {
  SetTransitionState(strategy_wizard_page::kStateNext);
}

// Works out the longest term first, since the number of rows and all button texts follow from it,
// then builds the rows from top to bottom.
void CShuufukuSelTermWidget::Initialize() {
  const std::int32_t maxMonths = ShuufukuMaxMonths(*panel_);
  rows_ = ShuufukuTermRowCount(maxMonths);
  // The limit of 16 leaves room for a number of up to eight characters before " months" and the
  // terminator; anything longer is cut, not overrun.
  for (std::int32_t kind = 0; kind < sfp::kTermKinds; ++kind)
    std::snprintf(buttonTexts_[static_cast<std::size_t>(kind)].data(), 16, "%d months",
                  GetTermMonths(maxMonths, kind));
  CStrategyWizardPage::Initialize();
  const std::int32_t durability = GetMainBuildingTaikyuu(panel_->GetBase());
  const std::int32_t maximum = CalcMaxTaikyuu(panel_->GetBase());
  const std::int32_t power = ShuufukuPower(panel_->GetOfficers());
  for (std::int32_t kind = 0; kind < rows_; ++kind) {
    const auto i = static_cast<std::size_t>(kind);
    const std::int32_t top = GetRowOffset() + sfp::kTermRowPitch * kind;
    for (const dialog_part& part : kShuufukuTermRowParts) {
      dialog_part placed = part;
      placed.rect = ShuufukuRowRect(part.rect, top);
      MakeDialogPart(this, placed);
    }
    // A local copy, because the constant layout must keep its relative y for the other rows.
    AnimatedPictureLayout arrow = kShuufukuTermRowArrow;
    arrow.y += top;
    BuildPanelArrows(this, std::span<const AnimatedPictureLayout>(&arrow, 1));
    now_[i] =
        BuildPanelValue(this, {ShuufukuRowRect(kShuufukuTermNow.rect, top), kShuufukuTermNow.look});
    after_[i] = BuildPanelValue(
        this, {ShuufukuRowRect(kShuufukuTermAfter.rect, top), kShuufukuTermAfter.look});
    image_button* button = HitWholeButton(CreateImageButton(
        this, kShuufukuTermButton, ShuufukuRowRect(kShuufukuTermButtonRect, top)));
    button->SetText(buttonTexts_[i].data());
    button->user_value = kind;
    // The kind is captured by value: the loop variable is gone by the time the button is clicked.
    button->sig_click.Connect([this, kind](widget*) { OnTermClicked(kind); });
    buttons_[i] = button;
    const std::int32_t months = GetTermMonths(maxMonths, kind);
    now_[i]->SetText(NumToText(durability));
    // Months become days, and each day adds the officers' power. At 400 HP with a maximum of 1000,
    // 60 days at 5 points show 700, while 60 days at 12 points would reach 1120 and show 1000. The
    // inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    after_[i]->SetText(NumToText(
        std::clamp(durability + months * sfp::kDaysPerMonth * power, 0, std::max(0, maximum))));
  }
}

// Hides all the buttons once the term is handed over, so a second term is not clicked while the
// page is on its way out. Update shows them again if the step is still open.
void CShuufukuSelTermWidget::OnTermClicked(std::int32_t kind) {
  panel_->SetTerm(kind);
  for (image_button* button : buttons_)
    if (button != nullptr) button->SetHidden(true);
}

// Button visibility follows the panel's step on each update, which overrides what OnTermClicked
// set. Kinds without a row have no button, hence the null test.
void CShuufukuSelTermWidget::Update() {
  for (image_button* button : buttons_)
    if (button != nullptr) button->SetHidden(!panel_->IsStepOpen());
  CStrategyWizardPage::Update();
}

// The base page handles the click first; stepping back happens only when the player's right-click
// option is on.
void CShuufukuSelTermWidget::OnRButtonUp(const input_event& event) {
  CStrategyWizardPage::OnRButtonUp(event);
  if (CSystemConfig::GetInstance().GetOptions().Get(strategy_wizard::kRightClickBackOption) != 0)
    panel_->StepBack();
}

// Null for a kind that has no row, including negative ones.
image_button* CShuufukuSelTermWidget::GetTermButton(std::int32_t kind) const {
  return kind >= 0 && kind < rows_ ? buttons_[static_cast<std::size_t>(kind)] : nullptr;
}

const char* CShuufukuSelTermWidget::GetNowText(std::int32_t kind) const {
  return kind >= 0 && kind < rows_ ? PanelLabelText(now_[static_cast<std::size_t>(kind)]) : "";
}

const char* CShuufukuSelTermWidget::GetAfterText(std::int32_t kind) const {
  return kind >= 0 && kind < rows_ ? PanelLabelText(after_[static_cast<std::size_t>(kind)]) : "";
}

// ---- CShuufukuConfirmWidget

CShuufukuConfirmWidget::CShuufukuConfirmWidget(widget* parent, CStrategyShuufukuCmdCtrl* panel)
    : CStrategyPanelConfirmPage(parent, panel, kShuufukuConfirmLayout), panel_(panel) {}

// Foretells the state after the order from the request as it stands. Without a corps the values
// are left as they are. Without an officer the cost and the term both count as 0.
void CShuufukuConfirmWidget::Fill() {
  const CGundan* corps = panel_->GetCommandGundan();
  if (corps == nullptr) return;
  const ShuufukuRequest& request = panel_->GetRequest();
  const bool withOfficer = !request.officers.empty();
  const std::int32_t workers = corps->GetFreeWorkers();
  SetValue(kWorkersNow, NumToText(ShownWorkers(workers)));
  SetValue(kWorkersAfter, NumToText(ShownWorkers(workers - panel_->GetWorkerCount())));
  const std::int32_t goldNow = ShownGold(corps->GetGold());
  // Widened to 64 bits before the subtraction, so a large cost cannot overflow the result before
  // ShownGold turns it into the displayed number.
  const std::int32_t goldAfter = ShownGold(static_cast<std::int64_t>(corps->GetGold()) -
                                           (withOfficer ? panel_->GetCost() : 0));
  SetValue(kGoldNow, NumToText(goldNow));
  // Compares the displayed numbers, and leaves the second value blank when the order changes
  // nothing, for example when no officer is chosen and the cost is 0.
  SetValue(kGoldAfter, goldAfter != goldNow ? NumToText(goldAfter) : "");
  const std::int32_t term = withOfficer ? std::clamp(request.term, 0, 9999) : 0;
  SetValue(kTerm, PanelDaysText(term));
  const std::int32_t durability = GetMainBuildingTaikyuu(request.base);
  SetValue(kDurabilityNow, NumToText(durability));
  // The request's term is already in days, so unlike the term page there is no conversion from
  // months here. The result is capped at the base's maximum.
  SetValue(kDurabilityAfter,
           NumToText(std::min(durability + term * ShuufukuPower(panel_->GetOfficers()),
                              CalcMaxTaikyuu(request.base))));
  // The advice appears only when both a base and an officer are chosen; -1 stands for no advice.
  Advise(request.base != nullptr && withOfficer ? sfp::kAdviceMsg : -1);
}

// ---- CStrategyShuufukuCmdCtrl

CStrategyShuufukuCmdCtrl::CStrategyShuufukuCmdCtrl(widget* parent)
    : CStrategyPanelWizardCmdCtrl(parent, sfp::kCommand, sfp::kTypeId) {}

void CStrategyShuufukuCmdCtrl::Initialize() {
  SetMapInput(std::make_unique<CShuufukuMapInput>(this));
  CStrategyBaseWizardCmdCtrl::Initialize();
}

// On failure the reason found by the check becomes the command's disabled text; on success an
// earlier text is not touched.
bool CStrategyShuufukuCmdCtrl::CanActivate() {
  std::string reason;
  if (CheckRepairPossible(&reason)) return true;
  SetDisabledReason(reason.c_str());
  return false;
}

// The text is formatted into a member, so the pointer handed to the bar stays valid as long as the
// panel does. Called on activation and again after each order that leads on to another.
void CStrategyShuufukuCmdCtrl::ShowCostText() {
  std::snprintf(costText_.data(), costText_.size(), "%d/month",
                GetParam(ParamId::SHUUFUKU_COMMAND_COST));
  if (CWizardProgressBar* bar = GetProgressBar()) {
    bar->SetCostText(costText_.data());
    bar->SetNumber1(GetWorkerCount());
  }
}

// Starts from an empty request, so nothing from an earlier use of the panel shows up. The bar is
// set up before ShowCostText writes the cost and the worker count onto it.
void CStrategyShuufukuCmdCtrl::OnActivate() {
  ClearRequest();
  if (CWizardProgressBar* bar = GetProgressBar()) {
    WizardBarDesc desc;
    desc.captions = {"Base", "Assigned", "Term", nullptr};
    desc.dependencies = {0, 1, 2, 0};
    desc.pageCount = sfp::kBarPageCount;
    desc.icon = sfp::kBarIcon;
    desc.owner = this;
    desc.fieldMask = sfp::kBarFieldMask;
    bar->Setup(desc);
    bar->SetCurrentStep(sfp::kBaseStep);
  }
  ShowCostText();
  if (!IsUnavailable()) SetTopBarCommandState(sfp::kTopBarState);
  CStrategyPanelWizardCmdCtrl::OnActivate();
  SetInfoPanelsHidden(false);
  SetReady(true);
}

void CStrategyShuufukuCmdCtrl::OnDeactivate() {
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
  SyncTopBarCommandState();
}

// Handles the two steps this panel treats itself and leaves the others to the base class. The
// summary is built only when no page is open, so a repeated call does not stack a second one.
void CStrategyShuufukuCmdCtrl::OpenStepPage(std::int32_t step) {
  if (step == sfp::kTermStep) {
    OpenTermStep();
  } else if (step == sfp::kConfirmStep) {
    if (GetPage() == nullptr) OpenConfirmPage();
  } else {
    CStrategyPanelWizardCmdCtrl::OpenStepPage(step);
  }
}

// Notes the base and lead officer in force when the player enters this step. SetBase compares
// against that base to decide whether the later choices still hold: picking the same base again
// keeps officer and term, another base drops both.
void CStrategyShuufukuCmdCtrl::OpenTargetStep() {
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetCurrentStep(sfp::kBaseStep);
  rememberedBase_ = request_.base;
  rememberedOfficer_ = officers_.empty() ? nullptr : officers_.front();
  ActivateMapInput(sfp::kBaseStep);
}

// Needs a base, because the candidates are that base's officers. Officers already chosen are
// passed along as the selection, so coming back to the step keeps them marked.
void CStrategyShuufukuCmdCtrl::OpenOfficerStep() {
  if (request_.base == nullptr) return;
  const std::vector<CBushou*> candidates = CollectBaseOfficersByPolitics(request_.base);
  auto* page = new CShuufukuSelBushouWidget(GetParent(), this);
  page->SetTransitionState(strategy_wizard_page::kStateNext);
  page->Initialize();
  const std::vector<void*> items(candidates.begin(), candidates.end());
  const std::vector<void*> chosen(officers_.begin(), officers_.end());
  page->SetItems(GetBushouListLayout(sfp::kOfficerLayout), items, chosen, true);
  SetPage(page);
  SetGuideText(PanelMsg(sfp::kGuideOfficer));
  // Noted for SetOfficers, which keeps the chosen term if the same officer is confirmed again.
  rememberedOfficer_ = officers_.empty() ? nullptr : officers_.front();
}

// The officers are checked on the way into this step. If they are not accepted, the wizard goes
// back: the bar replays its step buttons, the step is set to the officers, and their page is
// opened again instead of the term page.
void CStrategyShuufukuCmdCtrl::OpenTermStep() {
  if (!AcceptKaihatsuOfficers(officers_)) {
    if (CWizardProgressBar* bar = GetProgressBar()) bar->ReplayStepButtons();
    SetStep(sfp::kOfficerStep);
    GoToStep(sfp::kOfficerStep, false);
    OpenStepPage(sfp::kOfficerStep);
    return;
  }
  // Clears the view's subject before the term page comes up; this happens even if the page is then
  // not opened.
  if (CGameViewScreen* view = CGameViewScreen::Current())
    view->Host().SetSubject(nullptr, nullptr, nullptr, nullptr);
  if (request_.base == nullptr || GetPage() != nullptr) return;
  auto* page = new CShuufukuSelTermWidget(GetParent(), this);
  page->Initialize();
  SetPage(page);
  SetGuideText(PanelMsg(sfp::kGuideTerm));
}

void CStrategyShuufukuCmdCtrl::OpenConfirmPage() {
  auto* page = new CShuufukuConfirmWidget(GetParent(), this);
  page->Initialize();
  SetPage(page);
}

// Tests in order that the base is active, belongs to the same clan, belongs to this very corps,
// and can be repaired; the first failure gives the reason. An inactive base or a missing corps is
// refused silently, even with `report` set. On success the guide text is left to the caller.
bool CStrategyShuufukuCmdCtrl::IsRepairCandidate(const CKyoten* base, bool report) {
  const CGundan* corps = GetCommandGundan();
  if (!IsActiveMapObject(base) || corps == nullptr || corps->GetSeiryoku() == nullptr) return false;
  std::string reason;
  bool candidate = false;
  const CGundan* owner = base->GetGundan();
  if (owner == nullptr || owner->GetSeiryoku() != corps->GetSeiryoku())
    reason = PanelMsg(sfp::kOtherClanMsg);
  else if (owner != corps)
    reason = PanelMsg(sfp::kOtherCorpsMsg);
  else
    candidate = CanShuufukuKyoten(base, &reason, false, true);
  if (report && !candidate) SetGuideText(reason.c_str());
  return candidate;
}

bool CStrategyShuufukuCmdCtrl::IsMapCandidate(const CEntityRef& entity, bool report) {
  return IsRepairCandidate(HoveredBaseOf(entity), report);
}

// Takes the base into the request and the progress bar, then moves on. At the ignored zoom level
// it returns before anything is stored.
void CStrategyShuufukuCmdCtrl::SetBase(CKyoten* base) {
  if (CGameViewScreen* view = CGameViewScreen::Current()) {
    // A copy of the camera: reading the zoom level leaves the live camera alone.
    const CMapCameraController camera = view->GetActiveCamera();
    if (camera.GetZoomLevel() == sfp::kIgnoredZoomLevel) return;
  }
  request_.base = base;
  CWizardProgressBar* bar = GetProgressBar();
  if (bar != nullptr) {
    CEntityRef ref;
    ref.SetKyoten(base);
    bar->SetStepTarget(sfp::kBaseStep, ref);
  }
  // The officers come from the base and the term depends on both, so a different base invalidates
  // all of them, in the request and on the bar alike.
  if (base != rememberedBase_) {
    officers_.clear();
    request_.officers.clear();
    request_.term = 0;
    if (bar != nullptr)
      for (const std::int32_t step : {sfp::kOfficerStep, sfp::kTermStep}) bar->ClearStep(step);
  }
  // The remembered values serve one comparison only. AdvanceStep comes last, so whatever it opens
  // finds the request complete.
  rememberedBase_ = nullptr;
  rememberedOfficer_ = nullptr;
  AdvanceStep();
}

// The panel's list and the request's copy must stay equal: the term calculation reads the request,
// while the HP forecasts read the panel's list.
void CStrategyShuufukuCmdCtrl::SetOfficers(const GameList<CBushou*>& officers) {
  // The caller may pass the panel's own list, in which case there is nothing to copy.
  if (&officers != &officers_) officers_ = officers;
  request_.officers.assign(officers_.begin(), officers_.end());
  CBushou* first = officers_.empty() ? nullptr : officers_.front();
  CWizardProgressBar* bar = GetProgressBar();
  if (bar != nullptr && first != nullptr) {
    CEntityRef ref;
    ref.SetBushou(first);
    bar->SetStepTarget(sfp::kOfficerStep, ref);
    bar->SetCaption(PanelMsg(sfp::kOfficerCaption, {MsgArg::Number(first->GetSeiji())}),
                    sfp::kOfficerStep);
  }
  // Only the first officer is compared. Confirming the same one keeps the term, another one resets
  // it because the longest term depends on the officers; an empty list leaves the term alone.
  if (first != nullptr && first != rememberedOfficer_) {
    request_.term = 0;
    if (bar != nullptr) bar->ClearStep(sfp::kTermStep);
  }
  rememberedOfficer_ = nullptr;
  AdvanceStep();
}

// Takes a term kind, not a length. The bar shows it in months while the request stores days, which
// is what the cost and the summary work with. Without a progress bar nothing is stored and the
// wizard does not advance.
void CStrategyShuufukuCmdCtrl::SetTerm(std::int32_t termKind) {
  CWizardProgressBar* bar = GetProgressBar();
  if (bar == nullptr) return;
  const std::int32_t months = GetTermMonths(ShuufukuMaxMonths(*this), termKind);
  std::snprintf(monthsText_.data(), monthsText_.size(), "%d months", months);
  bar->SetStepText(sfp::kTermStep, monthsText_.data(), sfp::kTermStepIcon);
  request_.term = GetRepairTermDays(request_.base, request_.officers, termKind);
  AdvanceStep();
}

// Depends on the number of officers and the term in days, so it is only meaningful once both are
// chosen.
std::int32_t CStrategyShuufukuCmdCtrl::GetCost() const {
  return CalcShuufukuCost(static_cast<std::int32_t>(request_.officers.size()), request_.term);
}

// Passes no officers, so the figure can already be shown on the bar before anyone is picked.
std::int32_t CStrategyShuufukuCmdCtrl::GetWorkerCount() const {
  return GetCommandWorkerCount(sfp::kCommand, nullptr, 0);
}

void CStrategyShuufukuCmdCtrl::Execute() {
  CGundan* corps = GetCommandGundan();
  if (corps == nullptr) return;
  // The order's gold is taken clamped at 0 (the computer clans rely on it): the panel never
  // books a term its corps cannot pay.
  if (corps->GetGold() < GetCost()) {
    // The message quotes the monthly rate, not the total that could not be paid. Gold equal to the
    // cost is enough: with a cost of 500, a corps holding 500 gets the order and one holding 499
    // gets this message.
    Speak(PanelSpeakerMsg(corps, sfp::kNoGoldMsg,
                          {MsgArg::Number(GetParam(ParamId::SHUUFUKU_COMMAND_COST))}));
    return;
  }
  IssueRepairOrder(request_, corps->IsPlayerLordCorps());
}

// Order matters: Execute reads the request, so it is cleared only afterwards, and PrepareNext must
// judge the corps as the order left it. If no further repair is possible, the command quits with
// the reason PrepareNext has just stored.
void CStrategyShuufukuCmdCtrl::OnExecuteAndContinue() {
  if (!IsStepOpen()) return;
  Execute();
  ClearRequest();
  if (PrepareNext().IsRefused()) {
    Quit(nextRefusal_);
    return;
  }
  RefreshBarForNext();
  CStrategyBaseWizardCmdCtrl::OnExecuteAndContinue();
}

// The reason goes into a member that outlives the call, because the caller passes it to Quit; the
// returned refusal therefore only carries the marker for "refused, without a text of its own".
CommandRefusal CStrategyShuufukuCmdCtrl::PrepareNext() {
  nextRefusal_.clear();
  CommandRefusal refusal;
  if (!CheckRepairPossible(&nextRefusal_)) {
    refusal.msgId = CommandRefusal::kWithoutText;
    SetDisabledReason(nextRefusal_.c_str());
  }
  return refusal;
}

// Resets the bar's gold and worker texts first, then writes the cost and worker count again for
// the next order.
void CStrategyShuufukuCmdCtrl::RefreshBarForNext() {
  if (CWizardProgressBar* bar = GetProgressBar()) {
    bar->SetGoldText(-1, 0);
    bar->SetWorkerText(-1);
  }
  ShowCostText();
}

// The remembered pointers go too: with them null, the next base or officer picked counts as new
// and no earlier choice is carried over.
void CStrategyShuufukuCmdCtrl::ClearRequest() {
  request_ = ShuufukuRequest{};
  officers_.clear();
  rememberedBase_ = nullptr;
  rememberedOfficer_ = nullptr;
}
