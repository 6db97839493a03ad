// The tribe absorption panel, its tribe picker and its confirmation page.
#include "game/screens/command/panels/stratagem/torikomi_cmd_ctrl.h"

#include <algorithm>
#include <array>

#include "game/resource/text_format.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/tribes/kokujin_soldiers.h"
#include "game/world/turn/player_view.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace absorb_p = torikomi_panel;
namespace pw = panel_wizard;

namespace {

using K = dialog_part_kind;
constexpr std::int32_t kTorikomiBand = panel_values::kBandFrameImage;
constexpr std::int32_t kTorikomiSeparator = 30127;
// The confirmation page (page-relative, as drawn): five bands of caption, values and arrow.
constexpr std::array<dialog_part, 16> kTorikomiConfirmParts = {{
    {K::kFrame, {188, 80, 412, 52}, kTorikomiBand},
    {K::kFrame, {188, 144, 412, 52}, kTorikomiBand},
    {K::kFrame, {188, 208, 412, 52}, kTorikomiBand},
    {K::kFrame, {188, 272, 412, 52}, kTorikomiBand},
    {K::kFrame, {188, 336, 412, 52}, kTorikomiBand},
    {K::kLabel, {192, 82, 40, 20}, -1, 1, "Gold"},
    {K::kLabel, {192, 146, 40, 20}, -1, 1, "Population"},
    {K::kLabel, {192, 210, 40, 20}, -1, 1, "Max Soldiers"},
    {K::kLabel, {192, 274, 40, 20}, -1, 1, "To:"},
    {K::kLabel, {192, 338, 40, 20}, -1, 1, "Joining Officer"},
    {K::kPicture, {192, 102, 404, 2}, kTorikomiSeparator},
    {K::kPicture, {192, 166, 404, 2}, kTorikomiSeparator},
    {K::kPicture, {192, 230, 404, 2}, kTorikomiSeparator},
    {K::kPicture, {192, 294, 404, 2}, kTorikomiSeparator},
    {K::kPicture, {192, 358, 404, 2}, kTorikomiSeparator},
    {K::kResourceIcon, {246, 108, 20, 20}, -1, panel_values::kGoldResource},
}};
// Only the first three bands compare a present value with a later one, so only they have an arrow.
// Bands repeat every 64 px and the arrow sits 29 px below its frame's top: frames at 80, 144 and
// 208 give arrows at 109, 173 and 237.
constexpr std::array<AnimatedPictureLayout, 3> kTorikomiConfirmArrows = {{
    {373, 109, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
    {373, 173, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
    {373, 237, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
}};
// In CTorikomiConfirmWidget::Value order.
constexpr std::array<PanelValueLabel, 8> kTorikomiConfirmValues = {{
    {{270, 108, 80, 20}, panel_values::kNowLook},
    {{438, 108, 80, 20}, panel_values::kAfterLook},
    {{270, 172, 80, 20}, panel_values::kNowLook},
    {{438, 172, 80, 20}, panel_values::kAfterLook},
    {{270, 236, 80, 20}, panel_values::kNowLook},
    {{438, 236, 80, 20}, panel_values::kAfterLook},
    {{334, 300, 120, 20}, panel_values::kDetailsLook},
    {{334, 364, 120, 20}, panel_values::kDetailsLook},
}};
constexpr PanelPageLayout kTorikomiConfirmLayout = {kTorikomiConfirmParts, kTorikomiConfirmArrows,
                                                    kTorikomiConfirmValues};

// Null when there is no tribe, when the tribe has no province object, or when that province has no
// main castle; SetTribe stores the result as it is and Fill copes with a null base.
CKyoten* TorikomiMainCastle(const CKokujin* tribe) {
  const CKuni* kuni = tribe != nullptr ? tribe->GetKuni() : nullptr;
  return kuni != nullptr ? kuni->GetMainCastle() : nullptr;
}

}  // namespace

// ---- CTorikomiMapPicker

CTorikomiMapPicker::CTorikomiMapPicker(CStrategyTorikomiCmdCtrl* panel)
    : CTribeMapPicker(panel), panel_(panel) {}

// The panel holds the target states, so the picker passes the question on; report decides whether
// the guide text is rewritten as well.
bool CTorikomiMapPicker::IsTribeSelectable(const CKokujin* tribe, bool report) {
  return panel_->CheckTribe(tribe, report);
}

void CTorikomiMapPicker::TakeTribe(CKokujin* tribe) { panel_->SetTribe(tribe); }

void CTorikomiMapPicker::ShowNoTribeGuide() {
  panel_->SetGuideText(PanelMsg(absorb_p::kGuideNothing));
}

// ---- CTorikomiConfirmWidget

CTorikomiConfirmWidget::CTorikomiConfirmWidget(widget* parent, CStrategyTorikomiCmdCtrl* panel)
    : CStrategyPanelConfirmPage(parent, panel, kTorikomiConfirmLayout), panel_(panel) {}

// Every figure is computed from the live corps, base and request without changing them, so the
// page is a preview of what Execute would do.
void CTorikomiConfirmWidget::Fill() {
  const CGundan* corps = panel_->GetCommandGundan();
  const TorikomiRequest& request = panel_->GetRequest();
  const CKyoten* base = request.base;
  if (corps == nullptr || base == nullptr) {
    // Blanks every value, both ends included, so the loop relies on kGoldNow being the first and
    // kOfficer the last of the consecutive value indices.
    for (std::size_t i = kGoldNow; i <= kOfficer; ++i) SetValue(i, "");
    Advise(absorb_p::kAdviceNoCorps);
    return;
  }
  SetValue(kGoldNow, NumToText(ShownGold(corps->GetGold())));
  // The cost comes off the raw gold before ShownGold is applied, so the display rule works on the
  // true remainder and not on an already converted figure.
  SetValue(kGoldAfter, NumToText(ShownGold(corps->GetGold() - panel_->GetCost())));
  // Worked out once because two bands depend on it: the population after the absorption, and the
  // soldier limit which follows from that population.
  const std::int32_t population = CalcTorikomiPopulation(request.tribe, base);
  SetValue(kPopulationNow, NumToText(base->GetJinkou()));
  SetValue(kPopulationAfter, NumToText(population));
  SetValue(kSoldiersNow, NumToText(CKyoten::CalcMaxSoldiers(base)));
  // Only the population is replaced by its later value here; the other input is the base's present
  // one.
  SetValue(kSoldiersAfter, NumToText(CalcMaxSoldiersFor(base, population, base->GetTamichuu())));
  SetValue(kDestination, base->GetName());
  const CBushou* joining = request.tribe != nullptr ? request.tribe->GetJoiningOfficer() : nullptr;
  SetValue(kOfficer, joining != nullptr ? joining->GetName() : absorb_p::kNoOfficer);
  Advise(absorb_p::kAdvice);
}

// ---- CStrategyTorikomiCmdCtrl

CStrategyTorikomiCmdCtrl::CStrategyTorikomiCmdCtrl(widget* parent)
    : CStrategyBaseWizardCmdCtrl(parent, absorb_p::kCommand, absorb_p::kTypeId) {}

void CStrategyTorikomiCmdCtrl::Initialize() {
  SetMapInput(std::make_unique<CTorikomiMapPicker>(this));
  CStrategyBaseWizardCmdCtrl::Initialize();
}

// Rebuilds states_, which CheckTribe reads by tribe index, and returns whether any tribe can be
// absorbed. With a clan but no commanding corps the old states stay in place, so noTarget_ is what
// keeps them from being used.
bool CStrategyTorikomiCmdCtrl::RefreshStates() {
  const CSeiryoku* clan = GetPlayerSeiryoku();
  // The order matters: the clan and corps are tested before the clan is dereferenced for its first
  // corps.
  const bool any = clan != nullptr && GetCommandGundan() != nullptr &&
                   GetTorikomiTargetStates(clan->GetGundan(0), states_);
  if (!any && clan == nullptr) states_.clear();
  noTarget_ = !any;
  return any;
}

bool CStrategyTorikomiCmdCtrl::CanActivate() {
  // The states decide; the built refusal gives the words (none when no rule names them).
  if (RefreshStates()) return true;
  // Reached only with no selectable tribe, so the command is refused even if the check yields an
  // empty text.
  SetDisabledReason(CheckTorikomiPossible().Text().c_str());
  return false;
}

void CStrategyTorikomiCmdCtrl::OnActivate() {
  // Clearing first drops the tribe of an earlier run, so the GetCost call for the bar below gives
  // 0 until a new tribe is picked.
  ClearRequest();
  if (CWizardProgressBar* bar = GetProgressBar()) {
    WizardBarDesc desc;
    desc.captions = {"Target Clan", "", "", ""};
    desc.pageCount = 2;
    desc.icon = absorb_p::kBarIcon;
    desc.owner = this;
    desc.fieldMask = absorb_p::kBarFieldMask;
    bar->Setup(desc);
    bar->SetNumber2(GetCost());
  }
  // The states must be current before the target step opens, since the map picker judges tribes by
  // them.
  RefreshStates();
  if (!IsUnavailable()) SetTopBarCommandState(absorb_p::kTopBarState);
  CStrategyBaseWizardCmdCtrl::OnActivate();
  ShowTribeInfoPanels();
  if (!IsUnavailable()) OpenStepPage(absorb_p::kTargetStep);
}

void CStrategyTorikomiCmdCtrl::OnDeactivate() {
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
  SyncTopBarCommandState();
}

// Only the plain confirm state is swapped for the one that also offers to continue; every other
// state passes through unchanged.
std::int32_t CStrategyTorikomiCmdCtrl::GetButtonState() {
  const std::int32_t state = CStrategyBaseWizardCmdCtrl::GetButtonState();
  return state == pw::kConfirmButtons ? pw::kConfirmAndContinueButtons : state;
}

// Finds the tribe's position in the world's list and reads the state at the same index, so states_
// must follow that list's order. The guide text changes only when report is set, which lets
// callers test a tribe silently.
bool CStrategyTorikomiCmdCtrl::CheckTribe(const CKokujin* tribe, bool report) {
  if (noTarget_ || tribe == nullptr) return false;
  const auto& tribes = GetWorld()->GetKokujinList();
  const auto at = std::find(tribes.begin(), tribes.end(), tribe);
  const auto index = static_cast<std::size_t>(std::distance(tribes.begin(), at));
  // A tribe that is not in the list, or lies beyond the computed states, counts as having no
  // castle: index 5 with 4 states gives kNoCastle, hence not selectable, instead of reading past
  // the end.
  const TorikomiTargetState state = at != tribes.end() && index < states_.size()
                                        ? states_[index]
                                        : TorikomiTargetState::kNoCastle;
  if (report) {
    // The state's numeric value is the table index, so kStateGuides needs one entry per state in
    // the enum's order; an id of 0 or less clears the guide.
    const std::int32_t msgId = absorb_p::kStateGuides[static_cast<std::size_t>(state)];
    SetGuideText(msgId > 0 ? PanelMsg(msgId, {MsgArg::Of(tribe)}) : "");
  }
  return state == TorikomiTargetState::kSelectable;
}

// The request and the progress bar are filled before AdvanceStep, because the confirmation page
// takes its tribe and base from the request.
void CStrategyTorikomiCmdCtrl::SetTribe(CKokujin* tribe) {
  request_.tribe = tribe;
  request_.base = TorikomiMainCastle(tribe);
  if (CWizardProgressBar* bar = GetProgressBar()) {
    CEntityRef ref;
    ref.SetKokujin(tribe);
    bar->SetStepTarget(absorb_p::kTargetStep, ref);
    bar->SetNumber2(GetCost());
  }
  previousTribe_ = nullptr;
  AdvanceStep();
}

// The price does not depend on which tribe is chosen, only on whether one is.
std::int32_t CStrategyTorikomiCmdCtrl::GetCost() const {
  return request_.tribe != nullptr ? GetAbsorbCommandCost() : 0;
}

// Safe to call again for a step already open: active map input or an existing page is left alone,
// so no second page is made over the first.
void CStrategyTorikomiCmdCtrl::OpenStepPage(std::int32_t step) {
  if (step == absorb_p::kTargetStep) {
    if (IsMapInputActive()) return;
    if (CWizardProgressBar* bar = GetProgressBar()) bar->SetCurrentStep(absorb_p::kTargetStep);
    previousTribe_ = request_.tribe;
    ActivateMapInput(absorb_p::kTargetStep);
  } else if (step == absorb_p::kConfirmStep && GetPage() == nullptr) {
    auto* page = new CTorikomiConfirmWidget(GetParent(), this);
    page->Initialize();
    SetPage(page);
  }
}

void CStrategyTorikomiCmdCtrl::Execute() {
  // Works on a copy and adds the corps only now, so the panel's own request stays intact until the
  // caller clears it.
  TorikomiRequest request = request_;
  request.corps = GetCommandGundan();
  ExecuteKokujinTorikomi(request);
}

// The absorption runs before anything is hidden, while the request is still set. The page is
// merely hidden here; Finish destroys it once the closing step has run.
void CStrategyTorikomiCmdCtrl::OnExecute() {
  if (!IsStepOpen()) return;
  Execute();
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetHidden(true);
  if (CStrategyWizardPage* page = GetPage()) page->SetHidden(true);
  SetBarButtons(0);
  CStrategyBaseWizardCmdCtrl::OnExecute();
}

void CStrategyTorikomiCmdCtrl::OnExecuteAndContinue() {
  if (!IsStepOpen()) return;
  Execute();
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetGoldText(-1, 0);
  // Must follow Execute, which needs the request, and precede the new cost shown below, which is 0
  // again without a tribe.
  ClearRequest();
  // This also recomputes the target states, so the next round is judged by the world as the
  // absorption left it.
  if (CanActivate()) {
    if (CWizardProgressBar* bar = GetProgressBar()) bar->SetNumber2(GetCost());
    CStrategyBaseWizardCmdCtrl::OnExecuteAndContinue();
    return;
  }
  // Nothing more to absorb: the best officer says why and the command ends.
  EndSpeakingRefusal(PanelSpeaker(GetCommandGundan()), absorb_p::kQuitStep);
}

void CStrategyTorikomiCmdCtrl::Update() {
  // Sampled before the base update: if something was pending when this call began, the panel does
  // not finish in it even when the base update completes that work, but waits for a later call.
  const bool pending = PollState() != 0;
  CStrategyBaseWizardCmdCtrl::Update();
  if (pending || !IsRunning() || GetPanelState() != strategy_cmd_ctrl::kNone) return;
  if (GetStep() == absorb_p::kDoneStep || GetStep() == absorb_p::kQuitStep) Finish();
}

void CStrategyTorikomiCmdCtrl::ClearRequest() {
  request_ = {};
  previousTribe_ = nullptr;
}

// The page goes before the request it displays, and the step returns to the target for the next
// opening. Switching the scene's command comes last, when this panel's state is already reset.
void CStrategyTorikomiCmdCtrl::Finish() {
  DestroyPage();
  ClearRequest();
  SetStep(absorb_p::kTargetStep);
  OpenCommandInCurrentScene(0);
}
