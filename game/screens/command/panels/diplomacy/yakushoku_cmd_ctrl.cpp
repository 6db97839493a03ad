// The title grant panel, its title list and its confirmation page.
#include "game/screens/command/panels/diplomacy/yakushoku_cmd_ctrl.h"

#include <array>
#include <vector>

#include "game/ai/diplomacy/attitude.h"
#include "game/command/order_frame.h"
#include "game/core/scene_types.h"
#include "game/resource/text_tables.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/tokusei_columns.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/tokusei.h"
#include "game/world/world_accessors.h"

namespace ykp = yakushoku_panel;
namespace pw = panel_wizard;

namespace {

using K = dialog_part_kind;
constexpr std::int32_t kYakushokuSeparator = 30127;
// Rectangles read as x, y, width, height. The upper frame covers y 81 to 133 and the lower one 142
// to 394, and each heading sits directly on its rule: the label at y 83 is 20 high and ends at the
// separator at y 103. Moving a frame means moving the parts inside it by the same amount.
constexpr std::array<dialog_part, 8> kYakushokuParts = {{
    {K::kFrame, {188, 142, 412, 252}, panel_values::kBandFrameImage},
    {K::kFrame, {188, 81, 412, 52}, panel_values::kBandFrameImage},
    {K::kLabel, {192, 83, 80, 20}, -1, 1, "Scheduled Arrival"},
    {K::kLabel, {192, 144, 80, 20}, -1, 1, "Foreign Stance"},
    {K::kPicture, {192, 164, 404, 2}, kYakushokuSeparator},
    {K::kPicture, {319, 314, 140, 2}, kYakushokuSeparator},
    {K::kPicture, {192, 360, 404, 2}, kYakushokuSeparator},
    {K::kPicture, {192, 103, 404, 2}, kYakushokuSeparator},
}};
// Centred under the frames: 373 plus half of 42 gives x 394, the same middle as the frames' 188
// plus half of 412. The two 50-wide boxes that end the page layout, at x 300 and 438, stand
// symmetrically around that middle too.
constexpr std::array<AnimatedPictureLayout, 1> kYakushokuArrows = {{
    {373, 369, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
}};
constexpr std::array<PanelValueLabel, 1> kYakushokuValues = {{
    {{389, 109, 40, 20}, panel_values::kNowLook},
}};
constexpr ArrivalPageLayout kYakushokuLayout = {
    {kYakushokuParts, kYakushokuArrows, kYakushokuValues},
    {{319, 170, 140, 140},
     {319, 318, 20, 20},
     {{339, 318, 120, 20}, {"", 1, 0}},
     {319, 318, 140, 20}},
    {300, 365, 50, 26},
    {438, 365, 50, 26},
};

}  // namespace

// ---- CYakushokuTitlePage

CYakushokuTitlePage::CYakushokuTitlePage(widget* parent, CStrategyYakushokuCmdCtrl* panel)
    : CStrategySelTokuseiWidget(parent, panel, 1, 1, true), panel_(panel) {}

// An empty selection is dropped, so clearing the row leaves the chosen title and the step as they
// are. The cast back from void* holds because OpenOfficerStep fills this page with CTokusei
// pointers.
void CYakushokuTitlePage::OnPicked(const std::vector<void*>& selection) {
  if (!selection.empty()) panel_->OnTitlePicked(static_cast<CTokusei*>(selection.front()));
}

// ---- CYakushokuConfirmPage

CYakushokuConfirmPage::CYakushokuConfirmPage(widget* parent, CStrategyYakushokuCmdCtrl* panel)
    : CArrivalConfirmPage(parent, panel, kYakushokuLayout), panel_(panel) {}

// Reads the panel's state anew on each call, so the page shows the target, title and days chosen
// last. The forecast is requested even when no title is set; showResult is then false, which marks
// the favourable flag as not to be shown.
void CYakushokuConfirmPage::Fill() {
  const YakushokuCommandState& state = panel_->State();
  const YakushokuForecast outlook = GetYakushokuForecast(state.target, state.title);
  ArrivalForecast forecast;
  forecast.target = state.target;
  forecast.days = state.days;
  forecast.advice = outlook.advice;
  forecast.showResult = state.title != nullptr;
  forecast.favourable = outlook.favourable;
  Show(forecast);
}

// ---- CStrategyYakushokuCmdCtrl

CStrategyYakushokuCmdCtrl::CStrategyYakushokuCmdCtrl(widget* parent)
    : CStrategyPanelWizardCmdCtrl(parent, ykp::kCommand, ykp::kTypeId) {}

// The map pick is installed before the base class initializes. The panel is passed twice because
// it is both the wizard and the ILordPlaceCommand that answers the target questions.
void CStrategyYakushokuCmdCtrl::Initialize() {
  SetMapInput(std::make_unique<CLordPlaceMapPick>(this, this));
  CStrategyBaseWizardCmdCtrl::Initialize();
}

// The targets in state_ are refreshed before the check reads them. CanActivate and PrepareNext
// both come through here, so each of them also updates state_ as a side effect.
CommandRefusal CStrategyYakushokuCmdCtrl::CheckAvailable() {
  RefreshYakushokuTargets(state_);
  return CheckTitleGrantCommand(state_);
}

// A refusal by the rules leaves its text as the disabled reason. When the command is available but
// another scene is current, the result is false and no reason is set here.
bool CStrategyYakushokuCmdCtrl::CanActivate() {
  const CommandRefusal check = CheckAvailable();
  if (check.IsAvailable()) return GetCurrentSceneType() == scene_type::kStrategy;
  SetDisabledReason(check.Text().c_str());
  return false;
}

void CStrategyYakushokuCmdCtrl::OnActivate() {
  // Drops the choices of an earlier run but keeps gaikouTargets, which ClearRequest does not
  // touch.
  ClearRequest();
  if (CWizardProgressBar* bar = GetProgressBar()) {
    WizardBarDesc desc;
    // Four caption slots are filled for three pages; the two picking steps have a name and the
    // rest stay blank.
    desc.captions = {"Target Clan", "Target Title", "", ""};
    desc.pageCount = 3;
    desc.icon = ykp::kBarIcon;
    desc.owner = this;
    bar->Setup(desc);
    bar->SetCurrentStep(pw::kTargetStep);
  }
  if (!IsUnavailable()) SetTopBarCommandState(ykp::kTopBarState);
  // Runs last, so the bar already has its captions, owner and current step when the base class
  // activates.
  CStrategyPanelWizardCmdCtrl::OnActivate();
}

void CStrategyYakushokuCmdCtrl::OnDeactivate() {
  state_.gaikouTargets.clear();
  // The marker state is shared with the other map pickers, so the candidates must be emptied here
  // or they would outlast this panel.
  GetMapMarkerState().candidates.clear();
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
  SyncTopBarCommandState();
}

std::int32_t CStrategyYakushokuCmdCtrl::CheckTarget(const CMapObject* object) const {
  return CheckYakushokuTarget(state_, object);
}

// Without an object the given code is ignored and kNoTarget is explained instead, so empty ground
// gets the guide line for no target whatever code was passed.
std::string CStrategyYakushokuCmdCtrl::GuideOf(std::int32_t code, const CMapObject* object) const {
  return PickGuideText(
      ExplainYakushokuTarget(object != nullptr ? code : yakushoku::kNoTarget, object));
}

void CStrategyYakushokuCmdCtrl::SetOfficers(const GameList<CBushou*>& officers) {
  static_cast<void>(officers);
}

void CStrategyYakushokuCmdCtrl::OpenTargetStep() {
  SetGuideText(PanelMsg(ykp::kGuideMap));
  ActivateMapInput(pw::kTargetStep);
}

void CStrategyYakushokuCmdCtrl::OnTargetPicked(CMapObject* object) {
  if (IsLordPlacePickIgnored() || CheckTarget(object) != yakushoku::kOk) return;
  // Remembered before the pick, because PickYakushokuTarget may reset state_.title; the comparison
  // further down needs the old value.
  const CTokusei* title = state_.title;
  // The last argument is true just when the clan is picked again from the confirmation step, the
  // case in which an already chosen title may survive.
  PickYakushokuTarget(state_, object, GetStep() == pw::kConfirmStep);
  if (CWizardProgressBar* bar = GetProgressBar()) {
    CEntityRef ref;
    ref.SetSeiryoku(state_.target);
    bar->SetStepTarget(pw::kTargetStep, ref);
    // The attitude caption is relative to the player's clan, so it is left unchanged when there is
    // none.
    if (GetPlayerSeiryoku() != nullptr)
      bar->SetCaption(
          PanelMsg(ykp::kAttitudeCaption, {MsgArg::Text(GetAttitudeLabel(static_cast<std::int32_t>(
                                              GetAttitudeToPlayer(state_.target))))}),
          pw::kTargetStep);
    // A title was chosen and the new target made it void, so the bar must forget it as well.
    // Example: with a title set, picking a different clan at the confirmation empties
    // state_.title, and the title step loses both its target and its caption. If the title was
    // kept, or there was none before, the bar's step stays untouched.
    if (title != nullptr && state_.title == nullptr) {
      bar->ClearStep(pw::kOfficerStep);
      bar->SetCaption("", pw::kOfficerStep);
    }
  }
  HideHudInfoTray();
  // Comes after the state and the bar are updated, since the step opened next works from
  // state_.target.
  AdvanceStep();
}

// Builds the list from the titles the current target may receive, so a target must have been
// picked first. Without a player clan no page is opened. A title kept from an earlier pass is
// handed over as the preselected row.
void CStrategyYakushokuCmdCtrl::OpenOfficerStep() {
  if (GetPlayerSeiryoku() == nullptr) return;
  const std::vector<CTokusei*> titles = ListGrantableTitles(state_.target);
  auto* page = new CYakushokuTitlePage(GetParent(), this);
  page->SetTransitionState(strategy_wizard_page::kStateNext);
  // The transition state is set before this call and the rows after it; the list is filled on an
  // initialized page.
  page->Initialize();
  const std::vector<void*> items(titles.begin(), titles.end());
  std::vector<void*> chosen;
  if (state_.title != nullptr) chosen.push_back(state_.title);
  page->SetItems(GetTokuseiListTabs(ykp::kTitleTabs), items, chosen, false);
  SetPage(page);
  SetGuideText(PanelMsg(ykp::kGuideTitles));
}

// Stores the title before advancing, because the confirmation page reads it from the state. A null
// title is accepted and gives the bar's step an empty caption.
void CStrategyYakushokuCmdCtrl::OnTitlePicked(CTokusei* title) {
  state_.title = title;
  if (CWizardProgressBar* bar = GetProgressBar()) {
    CEntityRef ref;
    ref.SetTokusei(title);
    bar->SetStepTarget(pw::kOfficerStep, ref);
    bar->SetCaption(
        title != nullptr ? PanelMsg(ykp::kTitleCaption, {MsgArg::Text(title->GetName())}) : "",
        pw::kOfficerStep);
  }
  SetControlsVisible(false);
  AdvanceStep();
}

// Nothing of the request is handed over here; the page fetches it through State() when its Fill
// runs.
void CStrategyYakushokuCmdCtrl::OpenConfirmPage() {
  auto* page = new CYakushokuConfirmPage(GetParent(), this);
  page->Initialize();
  SetPage(page);
}

void CStrategyYakushokuCmdCtrl::Execute() { ExecuteYakushoku(state_); }

// Repeats the opening check between steps, so a command that has become unavailable is refused and
// the target data is renewed.
CommandRefusal CStrategyYakushokuCmdCtrl::PrepareNext() { return CheckAvailable(); }

// Resets the choices and what was derived from them. The target list is left alone, as OnActivate
// calls this after the availability check may have filled it; OnDeactivate empties that list.
void CStrategyYakushokuCmdCtrl::ClearRequest() {
  state_.target = nullptr;
  state_.title = nullptr;
  state_.days = 0;
  state_.targetBase = nullptr;
}
