// The three-step panel plan on the wizard base.
#include "game/screens/command/panels/panel_wizard.h"

#include <array>
#include <vector>

#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"

namespace pw = panel_wizard;

namespace {

using K = dialog_part_kind;
// The three band frames below share this one image and differ only in position and height.
constexpr std::int32_t kLaborGoldTermBand = panel_values::kBandFrameImage;
// Page-relative: the labor, gold and term bands.
constexpr std::array<dialog_part, 11> kLaborGoldTermParts = {{
    {K::kFrame, {178, 132, 412, 56}, kLaborGoldTermBand},
    {K::kFrame, {178, 200, 412, 52}, kLaborGoldTermBand},
    {K::kFrame, {178, 264, 412, 56}, kLaborGoldTermBand},
    {K::kPicture, {182, 154, 404, 2}},
    {K::kPicture, {182, 222, 404, 2}},
    {K::kPicture, {182, 286, 404, 2}},
    {K::kLabel, {182, 134, 40, 20}, -1, 1, "Labor"},
    {K::kLabel, {182, 202, 40, 20}, -1, 1, "Gold"},
    {K::kLabel, {182, 266, 40, 20}, -1, 1, "Term"},
    {K::kPicture, {286, 163, 20, 20}, panel_values::kWorkerIcon},
    {K::kPicture, {236, 228, 20, 20}, panel_values::kGoldIcon},
}};
// Rectangles are x, y, width, height. Each arrow spans x 363 to 405, in the gap between a "now"
// value ending at 340 (310 + 30 for labor, 260 + 80 for gold) and the "after" value starting at
// 428.
constexpr std::array<AnimatedPictureLayout, 2> kLaborGoldTermArrows = {{
    {363, 164, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
    {363, 229, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
}};
// The position in this table is the index that SetValue and ValueText take, so reordering entries
// would put figures into the wrong band.
constexpr std::array<PanelValueLabel, 5> kLaborGoldTermValues = {{
    {{310, 163, 30, 20}, panel_values::kNowLook},
    {{428, 163, 30, 20}, panel_values::kAfterLook},
    {{260, 228, 80, 20}, panel_values::kNowLook},
    {{428, 228, 80, 20}, panel_values::kAfterLook},
    {{359, 295, 50, 20}, panel_values::kNowLook},
}};
constexpr PanelPageLayout kLaborGoldTermLayout = {kLaborGoldTermParts, kLaborGoldTermArrows,
                                                  kLaborGoldTermValues};

}  // namespace

// The page class keeps the layout as a reference, so this must return an object with static
// storage, not a temporary.
const PanelPageLayout& LaborGoldTermPageLayout() { return kLaborGoldTermLayout; }

// Runs the base's frame first, then the command's own hook, and last the close of a wizard whose
// step is done or quit.
void CStrategyPanelWizardCmdCtrl::Update() {
  // The poll is read before the base update; a nonzero result still lets the base run but holds
  // back the hook and the close for this frame.
  const bool pending = PollState() != 0;
  CStrategyBaseWizardCmdCtrl::Update();
  if (pending || !IsRunning()) return;
  // The hook comes first in the test, so it also runs while the map pick is active; only the close
  // has to wait for the map input to end.
  if (!OnWizardFrame() || IsMapInputActive()) return;
  // GetFirstStep returns -1 in this class, so the test matches 3 (done) or -1 (quit), and steps 0
  // to 2 go on running.
  if (GetStep() == GetExitStep() || GetStep() == GetFirstStep()) {
    DestroyPage();
    ClearRequest();
    // Going back to step 0 keeps a later Update from meeting the close condition again.
    SetStep(pw::kTargetStep);
    OpenCommandInCurrentScene(0);
  }
}

void CStrategyPanelWizardCmdCtrl::OnActivate() {
  CStrategyBaseWizardCmdCtrl::OnActivate();
  if (!IsUnavailable()) OpenStepPage(pw::kTargetStep);
}

std::int32_t CStrategyPanelWizardCmdCtrl::GetButtonState() {
  const std::int32_t state = CStrategyBaseWizardCmdCtrl::GetButtonState();
  return state == pw::kConfirmButtons ? pw::kConfirmAndContinueButtons : state;
}

// Safe to call repeatedly for steps 0 and 1: an active map pick or an open page makes the call do
// nothing. Steps outside 0 to 2 are ignored.
void CStrategyPanelWizardCmdCtrl::OpenStepPage(std::int32_t step) {
  if (step == pw::kTargetStep) {
    if (!IsMapInputActive()) OpenTargetStep();
  } else if (step == pw::kOfficerStep) {
    if (GetPage() == nullptr) OpenOfficerStep();
  } else if (step == pw::kConfirmStep) {
    // Asked before the open-page test. On refusal the step falls back to 1 and the nested call
    // takes the officer branch, so the recursion is one level deep; the bar is then moved back by
    // hand to match.
    if (!AcceptKaihatsuOfficers(RequestOfficers())) {
      SetStep(pw::kOfficerStep);
      OpenStepPage(pw::kOfficerStep);
      if (CWizardProgressBar* bar = GetProgressBar()) bar->SetCurrentStep(pw::kOfficerStep);
      return;
    }
    if (GetPage() == nullptr) OpenConfirmPage();
  }
}

// Officers pass through the list page as void pointers made from CBushou*, which is what allows
// OnNext to cast them straight back. The request's present officers are handed over as the marked
// ones, so reopening the step shows the earlier choice.
void CStrategyPanelWizardCmdCtrl::OpenOfficerPage(const GameList<CBushou*>& candidates,
                                                  std::int32_t maxSelect, std::int32_t listLayout,
                                                  std::int32_t guideMsg) {
  auto* page = new CStrategySelBushouWidget(GetParent(), this, maxSelect, 1, false, false);
  page->SetTransitionState(strategy_wizard_page::kStateNext);
  page->Initialize();
  const std::vector<void*> items(candidates.begin(), candidates.end());
  const std::vector<void*> chosen(RequestOfficers().begin(), RequestOfficers().end());
  page->SetItems(GetBushouListLayout(listLayout), items, chosen, false);
  SetPage(page);
  SetGuideText(PanelMsg(guideMsg));
}

// Takes over only for an open officer step; other steps go to the base. There the base's OnNext is
// not called, because SetOfficers moves the wizard on.
void CStrategyPanelWizardCmdCtrl::OnNext() {
  if (GetStep() != pw::kOfficerStep || !IsStepOpen()) {
    CStrategyBaseWizardCmdCtrl::OnNext();
    return;
  }
  // The cast is unchecked, so whatever OpenOfficerStep opens must derive from
  // CStrategySelListPage.
  auto* page = static_cast<CStrategySelListPage*>(GetPage());
  std::vector<void*> chosen;
  if (page != nullptr) page->GetSelection(&chosen);
  if (chosen.empty()) return;
  GameList<CBushou*> officers;
  for (void* officer : chosen) officers.push_back(static_cast<CBushou*>(officer));
  SetControlsVisible(false);
  SetOfficers(officers);
}

void CStrategyPanelWizardCmdCtrl::OnExecute() {
  if (!IsStepOpen()) return;
  Execute();
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetHidden(true);
  if (CStrategyWizardPage* page = GetPage()) page->SetHidden(true);
  SetBarButtons(0);
  CStrategyBaseWizardCmdCtrl::OnExecute();
}

// The request is cleared only after Execute has used it, and availability is tested after that, so
// the test sees the state the order left behind. A refusal skips both the bar refresh and the
// base's continuation.
void CStrategyPanelWizardCmdCtrl::OnExecuteAndContinue() {
  if (!IsStepOpen()) return;
  Execute();
  ClearRequest();
  const CommandRefusal check = PrepareNext();
  if (check.IsRefused()) {
    Quit(check.Text());
    return;
  }
  RefreshBarForNext();
  CStrategyBaseWizardCmdCtrl::OnExecuteAndContinue();
}

void CStrategyPanelWizardCmdCtrl::Speak(const std::string& text) {
  GetSimPresentation().ShowBushouMessageAt(text.c_str(), PanelSpeaker(GetCommandGundan()), nullptr);
}

void CStrategyPanelWizardCmdCtrl::Quit(const std::string& reason) {
  Speak(reason);
  SetReady(true);
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetHidden(true);
  if (CStrategyWizardPage* page = GetPage()) page->SetHidden(true);
  SetBarButtons(0);
  // Step -1 is what Update recognizes as finished. The map input is switched off as well, since
  // Update puts off the close while it is active.
  SetStep(pw::kQuitStep);
  DeactivateMapInput();
  LeaveStep();
}

// ---- CPanelBushouPickPage

CPanelBushouPickPage::CPanelBushouPickPage(widget* parent, CStrategyPanelWizardCmdCtrl* panel)
    : CStrategySelBushouWidget(parent, panel, 1, 1, true, false), panel_(panel) {}

// An empty selection is dropped, so SetOfficers gets at least one officer from here and may rely
// on a leader.
void CPanelBushouPickPage::OnPicked(const std::vector<void*>& selection) {
  GameList<CBushou*> officers;
  for (void* officer : selection) officers.push_back(static_cast<CBushou*>(officer));
  if (!officers.empty()) panel_->SetOfficers(officers);
}

// ---- CStrategyPanelConfirmPage

CStrategyPanelConfirmPage::CStrategyPanelConfirmPage(widget* parent,
                                                     CStrategyBaseWizardCmdCtrl* owner,
                                                     const PanelPageLayout& layout)
    : CStrategyWizardSpeakerPage(parent, strategy_wizard_page::CentredPageX(),
                                 strategy_wizard_page::CentredPageY(strategy_wizard_page::kHeight),
                                 strategy_wizard_page::kWidth, strategy_wizard_page::kHeight),
      owner_(owner),
      layout_(layout) {
  SetTransitionState(strategy_wizard_page::kStateConfirm);
}

void CStrategyPanelConfirmPage::Initialize() {
  CStrategyWizardSpeakerPage::Initialize();
  BuildPanelParts(this, layout_.parts);
  BuildPanelArrows(this, layout_.arrows);
  BuildOwnWidgets();
  // Starting from an empty list keeps label i at index i even if the page is initialized again.
  values_.clear();
  for (const PanelValueLabel& label : layout_.values)
    values_.push_back(BuildPanelValue(this, label));
  // Fill has to come last: SetValue ignores an index without a label, so values set earlier would
  // be lost.
  Fill();
}

const char* CStrategyPanelConfirmPage::ValueText(std::size_t i) const {
  return i < values_.size() ? PanelLabelText(values_[i]) : "";
}

void CStrategyPanelConfirmPage::SetValue(std::size_t i, const char* text) {
  if (i < values_.size()) values_[i]->SetText(text);
}

// The bar is checked before the message id, so an incomplete wizard gets the stock line even when
// msgId is -1. A missing bar counts as complete, and an id of 0 is as silent as -1.
void CStrategyPanelConfirmPage::Advise(std::int32_t msgId, std::initializer_list<MsgArg> extra) {
  const CGundan* corps = owner_->GetCommandGundan();
  CBushou* speaker = PanelSpeaker(corps);
  if (speaker == nullptr) return;
  const CWizardProgressBar* bar = owner_->GetProgressBar();
  if (bar != nullptr && !bar->IsComplete()) {
    SayStockLine(speaker, pw::kIncompleteStockLine);
    return;
  }
  if (msgId > 0) Speak(speaker, PanelSpeakerMsg(corps, msgId, extra).c_str());
}
