// The wizard command base.
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"

#include <algorithm>

#include "game/save/system_config.h"
#include "game/screens/command/wizard/strategy_wizard_page.h"
#include "game/screens/command/wizard/wizard_map_input.h"
#include "game/screens/hud/hud_switches.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/hud/menu/main_command_menu.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/anim_buttons.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"

namespace sw = strategy_wizard;
namespace sc = strategy_cmd_ctrl;

// State 11 lives outside the table, so it is tested first. A state found in neither place falls
// through to next and back: 4, for instance, gives bits 1 and 2, a mask of 6, while 8 is found in
// the table and gives bits 0, 2 and 3, a mask of 13.
std::uint32_t strategy_wizard::BarMaskOfButtonState(std::int32_t buttonState) {
  if (buttonState == kExecuteAndReturn.state) return kExecuteAndReturn.mask;
  for (const ButtonStateRow& row : kButtonStateMasks)
    if (row.state == buttonState) return row.mask;
  return kNextAndBack;
}

// The results are keys for BarMaskOfButtonState, so a new value needs a row there or it shows next
// and back. That default is what 4 relies on, as it has no row of its own.
std::int32_t strategy_wizard::ButtonStateOfPageState(bool hasPage, std::int32_t pageState) {
  if (!hasPage || pageState == 0) return 0;
  if (pageState == strategy_wizard_page::kStateNext) return 4;
  if (pageState == strategy_wizard_page::kStateConfirm) return 7;
  return 3;
}

// A smaller territory gets a lower level. In mode 1 a valid clan with one base gives 2, with two
// bases 3 and with three or more 4; an invalid clan also gives 4. Mode 0 has no such upper step:
// anything but exactly one base of a valid clan gives 3.
std::int32_t strategy_wizard::FocusZoomLevel(std::int32_t mode, bool clanValid,
                                             std::int32_t baseCount) {
  switch (mode) {
    case 0:
      return clanValid && baseCount == 1 ? 2 : 3;
    case 1:
      if (!clanValid || baseCount > 2) return 4;
      return baseCount == 1 ? 2 : 3;
    case 2:
    case 4:
    case 5:
      return 3;
    case 3:
      return 4;
    default:
      return -1;
  }
}

// Either output may be null when the caller needs just the other. For six buttons the width is 108
// * 6 - 4 = 644, so the left edge lies 322 px left of the panel column's middle.
void strategy_wizard::GetBarRect(std::int32_t n, CPoint* position, CSize* size) {
  const std::int32_t w = BarWidth(n);
  if (position != nullptr) *position = CPoint(CenteredPanelMidX() - w / 2, BottomBarTop());
  if (size != nullptr) *size = CSize(w, kButtonHeight);
}

namespace {

bool IsOptionSet(std::int32_t option) {
  return CSystemConfig::GetInstance().GetOptions().Get(option) != 0;
}

void PlayWizardSound(std::int32_t id) { GetUiHost().PlaySe(id, 0, sw::kSoundMode); }

}  // namespace

CStrategyBaseWizardCmdCtrl::CStrategyBaseWizardCmdCtrl(widget* parent, std::int32_t command,
                                                       std::int32_t windowId)
    : CStrategyCmdCtrl(command, windowId) {
  CPoint at;
  CSize size;
  // The panel starts at the full six-button size; LayoutBarButtons later shrinks and recentres it
  // to the buttons actually shown.
  sw::GetBarRect(sw::kBarButtonCount, &at, &size);
  widget::Setup(parent, at.x, at.y, size.cx, size.cy, widget_state::kInput);
  widget::SetHidden(true);
  hit_options |= widget_hit::kViaChildren;
  SetFreePlacement(false);
}

CStrategyBaseWizardCmdCtrl::~CStrategyBaseWizardCmdCtrl() {
  // The HUD (detached from the dying screen by now) outlives its panels.
  if (auto* bar = static_cast<CWizardProgressBar*>(GetMainHud().Part(HudSlot::kWizardBar)))
    bar->ReleaseOwner(this);
}

void CStrategyBaseWizardCmdCtrl::Initialize() {
  progressBar_ = static_cast<CWizardProgressBar*>(GetMainHud().Part(HudSlot::kWizardBar));
  for (std::int32_t i = 0; i < sw::kBarButtonCount; ++i) {
    const sw::BarButtonRow& row = sw::kBarButtons[std::size_t(i)];
    auto* button = new CCommandOptionWidget(this, sw::GetBarButtonX(i), 0, sw::kButtonWidth,
                                            sw::kButtonHeight);
    button->CreateButton(row.images[0], true);
    anim_image_button* inner = button->GetAnimInner();
    button->SetItemIndex(i);
    inner->click_sound = row.clickSound;
    // The index is captured by value because the handler runs long after the loop. The captured
    // this stays valid as long as the buttons, which are created as children of this panel, do not
    // outlive it.
    inner->sig_enter.Connect([this, i](widget*) { OnBarButtonEnter(i); });
    inner->sig_leave.Connect([this, i](widget*) { OnBarButtonLeave(i); });
    barButtons_[std::size_t(i)] = button;
  }
  // The lambdas call virtual methods, so a derived command changes what a button does by
  // overriding the handler, without connecting anything itself.
  barButtons_[sw::kExecute]->GetAnimInner()->sig_click.Connect([this](widget*) { OnExecute(); });
  barButtons_[sw::kNext]->GetAnimInner()->sig_click.Connect([this](widget*) { OnNext(); });
  barButtons_[sw::kBack]->GetAnimInner()->sig_click.Connect([this](widget*) { OnBack(); });
  barButtons_[sw::kExecuteAndContinue]->GetAnimInner()->sig_click.Connect(
      [this](widget*) { OnExecuteAndContinue(); });
  barButtons_[sw::kReturnToConfirm]->GetAnimInner()->sig_click.Connect(
      [this](widget*) { OnReturnToConfirm(); });
  barButtons_[sw::kFinish]->GetAnimInner()->sig_click.Connect([this](widget*) { OnFinish(); });
  pressEffect_ = new anim_picture(this, 0, 0, sw::kButtonWidth, sw::kButtonHeight);
  pressEffect_->SetHidden(true);
  widget::SetHidden(true);
  CStrategyCmdCtrl::Initialize();
  // A handler that the derived command has already passed to SetMapInput is kept; the plain one is
  // a fallback. Calling SetMapInput after this point would destroy the handler in use.
  if (mapInput_ == nullptr) SetMapInput(std::make_unique<CStrategyWizardMapInput>(this));
  if (idleMapInput_ == nullptr) idleMapInput_ = std::make_unique<CStrategyWizardIdleHook>();
}

void CStrategyBaseWizardCmdCtrl::Finalize() {
  // A view that still holds one of the handlers gets its default back before they go.
  if (CGameViewScreen* view = CGameViewScreen::Current()) {
    const CGameViewSubPanel* active = view->GetActivePanel();
    // The view holds a plain pointer to its active panel, so it has to let go before the resets
    // below free the handler. A panel belonging to someone else is left in place.
    if (active != nullptr && (active == mapInput_ || active == idleMapInput_.get()))
      view->SetActivePanel(nullptr);
  }
  idleMapInput_.reset();
  ownedMapInput_.reset();
  // mapInput_ is a second, non-owning pointer to what ownedMapInput_ held, so it must be cleared
  // along with it.
  mapInput_ = nullptr;
  CStrategyCmdCtrl::Finalize();
}

void CStrategyBaseWizardCmdCtrl::SetHidden(bool hidden) {
  CStrategyCmdCtrl::SetHidden(hidden);
  // The page of an unavailable command was hidden in OnActivate, and showing the panel again must
  // not bring it back.
  if (!IsUnavailable() && page_ != nullptr) page_->SetHidden(hidden);
}

// ---- the panel protocol

void CStrategyBaseWizardCmdCtrl::OnActivate() {
  // The same object can be activated repeatedly, so the step machine is reset before the base
  // class runs. A returnStep_ of -1 means that no jump from the confirmation step has been
  // recorded yet.
  step_ = 0;
  returnStep_ = -1;
  running_ = 1;
  cameraFocused_ = 0;
  CStrategyCmdCtrl::OnActivate();
  CGameViewScreen* view = CGameViewScreen::Current();
  if (!IsUnavailable()) {
    GetMainHud().SetCommandOpen(true);
    // The map's clicks and hovering go to the command's map input. The camera is the
    // command's focus (FocusCamera locks it against the wheel, drags and keys until the
    // command restores it) unless the system option leaves the camera alone.
    if (view != nullptr) {
      if (mapInput_ != nullptr) {
        view->SetActivePanel(mapInput_);
        mapInput_->SetActive(true);
      }
    }
  } else {
    if (page_ != nullptr) page_->SetHidden(true);
    // With no button marked as shown, LayoutBarButtons hides the six widgets and returns early,
    // leaving the panel's own size and position alone.
    barButtonShown_.fill(false);
    LayoutBarButtons();
    if (progressBar_ != nullptr) progressBar_->SetHidden(true);
    if (view != nullptr) view->SetActivePanel(idleMapInput_.get());
  }
  if (view != nullptr) {
    view->SetInfoPanelsVisible(false);
    // A command's steps set their own pick order; every command starts from the default.
    view->Host().ResetPickPriority();
  }
}

void CStrategyBaseWizardCmdCtrl::OnDeactivate() {
  CGameViewScreen* view = CGameViewScreen::Current();
  GetMainHud().SetCommandOpen(false);
  if (progressBar_ != nullptr) {
    // An empty description clears this command's steps from the progress bar, which belongs to the
    // HUD and is shared with other commands.
    progressBar_->Setup(WizardBarDesc{});
    progressBar_->SetHidden(true);
  }
  step_ = 0;
  // From here OnBarButtonEnter and OnBarButtonLeave do nothing, so a late mouse event cannot write
  // guide text for a command that is over.
  running_ = 0;
  if (view != nullptr) {
    view->SetActivePanel(nullptr);
    if (mapInput_ != nullptr) mapInput_->SetActive(false);
    view->Host().ResetPickPriority();
    view->SetInfoPanelsVisible(true);
  }
}

// This switches the visible bit and leaves barButtonShown_ untouched, so the bar mask and the
// layout stay as they were. The click handlers use it to take the buttons away at once.
void CStrategyBaseWizardCmdCtrl::SetControlsVisible(bool on) {
  for (std::int32_t i = 0; i < sw::kBarButtonCount; ++i)
    if (barButtonShown_[std::size_t(i)] && barButtons_[std::size_t(i)] != nullptr)
      barButtons_[std::size_t(i)]->SetVisibleBit(on);
}

void CStrategyBaseWizardCmdCtrl::BeginCommand() {
  CStrategyCmdCtrl::BeginCommand();
  ShowBarButtons();
  stepOpen_ = 0;
}

void CStrategyBaseWizardCmdCtrl::EndCommand() {
  CStrategyCmdCtrl::EndCommand();
  HideBarButtons();
}

std::int32_t CStrategyBaseWizardCmdCtrl::StartStep() {
  // Called at the start of each step, but cameraFocused_ lets it move the camera just once until
  // RestoreCamera runs.
  FocusCamera();
  // This must precede the transitions below, since they run on the buttons marked as shown and
  // would otherwise animate the previous step's set.
  UpdateBarButtons();
  const CMainCommandMenu* menu = GetMainHud().CommandMenu();
  const bool menuShown = menu != nullptr && !menu->HasState(widget_state::kHidden);
  SetPanelState(sc::kBegun);
  // A command opening from the visible main menu needs the full entrance, progress bar included.
  // In other cases, such as a later step, the progress bar is already up and the buttons alone
  // slide in.
  if (step_ == 0 && menuShown)
    BeginCommand();
  else
    StartButtonTransitions(transition_kind::kSlideInFromBelow);
  PageTransition(true, UsesPlainPageFade(true));
  stepOpen_ = 0;
  return 1;
}

void CStrategyBaseWizardCmdCtrl::LeaveStep() {
  // step_ alone decides between ending and moving on, so callers set it before calling. OnExecute
  // stores the exit step and ends the command here, whereas AdvanceStep going from 1 to 2 reaches
  // the other branch, provided 2 is neither the exit nor the first step.
  if (step_ == GetExitStep() || step_ == GetFirstStep()) {
    RestoreCamera();
    EndCommand();
  } else {
    if (progressBar_ != nullptr) progressBar_->AnimateStepChange();
    SetPanelState(sc::kStepChanged);
    StartButtonTransitions(transition_kind::kFadeOut);
  }
  PageTransition(false, UsesPlainPageFade(false));
  SetGuideText("");
  // Closing the step blocks the handlers that ask IsStepOpen, so a second click during the fade
  // cannot advance twice. ConsumeState opens it again.
  stepOpen_ = 0;
}

void CStrategyBaseWizardCmdCtrl::EndUnavailable() {
  CBushou* speaker = PickBestOfficer(GetCommandGundan(), nullptr);
  GetSimPresentation().ShowBushouMessageAt(GetDisabledReason().c_str(), speaker, nullptr);
  step_ = GetFirstStep();
  // The base version is called directly because OnActivate has already hidden the bar and its
  // buttons; the override would start slide and fade animations on them.
  CStrategyCmdCtrl::EndCommand();
}

// Reports whether a left step or ended command has finished its button transitions. The progress
// bar is waited for just at the end of the command, where it slides out; its animation between
// steps does not hold up the next page.
bool CStrategyBaseWizardCmdCtrl::IsSettled() {
  const std::int32_t state = GetPanelState();
  if (state != sc::kStepChanged && state != sc::kEnded) return false;
  for (const CCommandOptionWidget* button : barButtons_)
    if (button != nullptr && button->IsRunning()) return false;
  return state != sc::kEnded || progressBar_ == nullptr || !progressBar_->IsRunning();
}

void CStrategyBaseWizardCmdCtrl::ConsumeState() {
  const std::int32_t old = GetPanelState();
  // The state is cleared before it is acted on, so the same change is not handled twice and a
  // state set while the next page opens is not overwritten.
  SetPanelState(sc::kNone);
  if (step_ == 0 && (old == sc::kBegun || old == sc::kBegunUnavailable)) {
    // The progress bar the command has just slid in is its own and stays.
    const bool all = GetButtonState() != 0 && !KeepsHudParts();
    // The progress bar's bit is removed from either mask: 0xFF becomes 0x7F, while 0x5F lacks bit
    // 7 already and stays the same. Between them they differ in bit 5, which the second mask
    // leaves switched on.
    SetHudPartsVisible(false, (all ? sw::kAllHudParts : sw::kHudPartsKeepingMiniMapAndBar) &
                                  ~sw::kProgressBarPart);
  }
  if (old == sc::kStepChanged || old == sc::kEnded) DestroyPage();
  if (old == sc::kStepChanged) {
    std::int32_t next = step_;
    if (progressBar_ != nullptr) {
      // A locked bar means GoToStep was used at the confirmation step. The lock stays while the
      // player revisits an earlier step and is released once the bar's current step is the
      // confirmation step again.
      if (progressBar_->IsLocked())
        progressBar_->FocusCurrentStep(progressBar_->GetCurrentStep() != GetConfirmStep());
      if (progressBar_->IsLocked() && progressBar_->GetCurrentStep() == GetConfirmStep())
        progressBar_->SetLocked(false);
      // The page follows the progress bar, not step_, because the two differ during a revisit.
      // With the confirmation step at 3 and a jump to 1, step_ remains 3 while the page of step 1
      // opens.
      next = progressBar_->GetCurrentStep();
    }
    OpenStepPage(next);
  }
  stepOpen_ = 1;
}

// The page alone can yield 0, 3, 4 or 7. The other button states, such as 8 with its
// execute-and-continue button, need a derived command to override this.
std::int32_t CStrategyBaseWizardCmdCtrl::GetButtonState() {
  return sw::ButtonStateOfPageState(page_ != nullptr,
                                    page_ != nullptr ? page_->GetTransitionState() : 0);
}

// ---- the wizard's operations

void CStrategyBaseWizardCmdCtrl::GoToStep(std::int32_t step, bool withSound) {
  // At the confirmation step step_ is kept as the place to return to, and just the bar's current
  // step moves. The test below sees the updated step_, so a jump to the confirmation step itself
  // locks the bar too; ConsumeState then unlocks it.
  if (step_ != GetConfirmStep()) step_ = step;
  if (progressBar_ != nullptr) {
    if (step_ == GetConfirmStep()) {
      progressBar_->SetLocked(true);
      returnStep_ = step;
    }
    progressBar_->SetCurrentStep(step);
  }
  if (withSound) PlayWizardSound(sw::kStepBackSound);
  DeactivateMapInput();
  LeaveStep();
}

void CStrategyBaseWizardCmdCtrl::OnExecute() {
  SetControlsVisible(false);
  PlayPressEffect(sw::kExecute);
  step_ = GetExitStep();
  DeactivateMapInput();
  LeaveStep();
}

void CStrategyBaseWizardCmdCtrl::OnNext() {
  SetControlsVisible(false);
  AdvanceStep();
}

void CStrategyBaseWizardCmdCtrl::OnBack() {
  // OnBack stores the first step in step_, so the second test also rejects a repeated click once
  // the command is being left.
  if (!IsStepOpen() || step_ <= GetFirstStep()) return;
  SetControlsVisible(false);
  PlayPressEffect(sw::kBack);
  // Backing out of step 0 needs no question and leaves with the usual fades. From a later step the
  // question may come first, and then the page and bar vanish at once: with the mask at 0,
  // LeaveStep finds no button to fade.
  if (step_ != 0) {
    if (IsOptionSet(sw::kAskBeforeBackOutOption) &&
        GetSimPresentation().Ask(sw::kBackOutQuestion, {}, 0) == 0)
      return;
    if (progressBar_ != nullptr) progressBar_->SetHidden(true);
    if (page_ != nullptr) page_->SetHidden(true);
    SetBarButtons(0);
  }
  step_ = GetFirstStep();
  DeactivateMapInput();
  LeaveStep();
}

void CStrategyBaseWizardCmdCtrl::OnExecuteAndContinue() {
  SetControlsVisible(false);
  if (page_ != nullptr) page_->SetHidden(true);
  SetBarButtons(0);
  // Going to step 0 makes LeaveStep change the step instead of ending the command, as long as 0 is
  // neither the exit nor the first step. The bar is unlocked first so that ConsumeState skips its
  // revisit handling and opens page 0.
  step_ = 0;
  if (progressBar_ != nullptr) {
    progressBar_->SetLocked(false);
    progressBar_->SetCurrentStep(0);
    progressBar_->ResetSteps();
  }
  DeactivateMapInput();
  LeaveStep();
}

void CStrategyBaseWizardCmdCtrl::OnReturnToConfirm() {
  SetControlsVisible(false);
  PlayPressEffect(sw::kReturnToConfirm);
  if (progressBar_ != nullptr) {
    // During a revisit step_ still holds the confirmation step, so copying it to the bar is enough
    // for ConsumeState to open that page next.
    progressBar_->SetCurrentStep(step_);
    progressBar_->FocusCurrentStep(false);
    progressBar_->SetLocked(false);
  }
  DeactivateMapInput();
  LeaveStep();
}

void CStrategyBaseWizardCmdCtrl::OnFinish() {
  if (!IsStepOpen()) return;
  SetControlsVisible(false);
  PlayPressEffect(sw::kFinish);
  step_ = GetExitStep();
  DeactivateMapInput();
  LeaveStep();
}

void CStrategyBaseWizardCmdCtrl::OnBarButtonEnter(std::int32_t button) {
  if (running_ == 0) return;
  CCommandOptionWidget* bar = GetBarButton(button);
  if (bar == nullptr) return;
  bar->SetHover();
  if (ShowsReasonOnHover() && (button == sw::kExecute || button == sw::kNext) &&
      !bar->IsButtonEnabled())
    SetGuideText(GetDisabledReason().c_str());
}

void CStrategyBaseWizardCmdCtrl::OnBarButtonLeave(std::int32_t button) {
  if (running_ == 0) return;
  CCommandOptionWidget* bar = GetBarButton(button);
  if (bar == nullptr) return;
  // A button in the middle of a transition keeps its hover state; LayoutBarButtons clears it at
  // the next layout.
  if (!bar->IsRunning()) bar->ClearHover();
  if (ShowsReasonOnHover() && (button == sw::kExecute || button == sw::kNext) &&
      !bar->IsButtonEnabled())
    SetGuideText(GetGuideText().c_str());
}

void CStrategyBaseWizardCmdCtrl::AdvanceStep() {
  if (!IsStepOpen()) return;
  PlayPressEffect(sw::kNext);
  // step_ does not move past the confirmation step. The progress bar takes its final state
  // instead, and the step is still left, so the page is rebuilt for that state.
  if (step_ == GetConfirmStep()) {
    if (progressBar_ != nullptr) progressBar_->SetFinalState(1);
  } else {
    ++step_;
  }
  if (progressBar_ != nullptr) progressBar_->SetCurrentStep(step_);
  DeactivateMapInput();
  LeaveStep();
}

void CStrategyBaseWizardCmdCtrl::LayoutBarButtons() {
  std::int32_t shown = 0;
  for (std::int32_t i = 0; i < sw::kBarButtonCount; ++i) {
    CCommandOptionWidget* button = barButtons_[std::size_t(i)];
    if (button == nullptr) continue;
    button->ClearHover();
    button->SetHidden(!barButtonShown_[std::size_t(i)]);
    if (barButtonShown_[std::size_t(i)]) ++shown;
  }
  // With nothing to show, the panel keeps its last rectangle instead of shrinking to zero width.
  if (shown == 0) return;
  CPoint at;
  CSize size;
  sw::GetBarRect(shown, &at, &size);
  width = size.cx;
  height = size.cy;
  MoveToScreenPosition(at);
  // Shown buttons are packed without gaps in index order. For next and back the bar is 212 px
  // wide, with next at x 0 and back at 108, although their indices are 1 and 2.
  std::int32_t slot = 0;
  for (std::int32_t i = 0; i < sw::kBarButtonCount; ++i) {
    CCommandOptionWidget* button = barButtons_[std::size_t(i)];
    if (button == nullptr || !barButtonShown_[std::size_t(i)]) continue;
    button->SetPositionAndHome(CPoint(sw::GetBarButtonX(slot++), 0));
  }
  SetLayoutPending(true);
}

void CStrategyBaseWizardCmdCtrl::DestroyPage() {
  if (page_ == nullptr) return;
  CStrategyWizardPage* page = page_;
  // The member is cleared before the widget goes, so code running during the destruction finds no
  // page instead of a dying one.
  page_ = nullptr;
  DestroyWidget(page);
}

void CStrategyBaseWizardCmdCtrl::SetGuideText(const char* text) {
  if (IsUnavailable()) return;
  if (page_ != nullptr && page_->HasGuideBar())
    page_->SetGuideText(text);
  else if (progressBar_ != nullptr)
    progressBar_->ShowGuideText(text);
}

void CStrategyBaseWizardCmdCtrl::ActivateMapInput(std::int32_t index) {
  // The flag is set even without a handler, so that DeactivateMapInput still hides the info panels
  // and resets the cursor when the step ends.
  mapInputActive_ = 1;
  if (mapInput_ == nullptr) return;
  mapInput_->SetMode(index);
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->SetInfoPanelsVisible(true);
}

void CStrategyBaseWizardCmdCtrl::DeactivateMapInput() {
  // The operations that leave a step call this whether or not it was a map step; the test makes
  // the extra calls harmless. Mode -1 tells the handler that no map step is running.
  if (mapInputActive_ == 0) return;
  mapInputActive_ = 0;
  if (mapInput_ != nullptr) mapInput_->SetMode(-1);
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->SetInfoPanelsVisible(false);
  GetUiHost().SetCursorKind(sw::kNormalCursor);
}

void CStrategyBaseWizardCmdCtrl::PageTransition(bool show, bool plain) {
  if (page_ == nullptr) return;
  const std::int32_t kind =
      plain ? (show ? transition_kind::kFadeIn : transition_kind::kFadeOut)
            : (show ? transition_kind::kFadeInBlurred : transition_kind::kFadeOutBlurred);
  // Activity is read before the transition starts, since starting it could change the answer. An
  // inactive page is taken straight to the end of its fade.
  const bool live = page_->IsActive();
  page_->StartTransition(kind, sw::kPageFadeMs, -1);
  if (!live) page_->FinishTransition();
}

void CStrategyBaseWizardCmdCtrl::UpdateBarButtons() {
  std::uint32_t mask = sw::BarMaskOfButtonState(GetButtonState());
  // This is a revisited step, or a confirmation page not yet in its confirm state. Back becomes
  // return-to-confirm: next and back, mask 6, loses bit 2 and gains bit 4, giving 18.
  if (step_ == GetConfirmStep() &&
      (page_ == nullptr || page_->GetTransitionState() != strategy_wizard_page::kStateConfirm)) {
    mask &= ~(1u << sw::kBack);
    mask |= 1u << sw::kReturnToConfirm;
  }
  SetBarButtons(mask);
  if (progressBar_ != nullptr && step_ == GetConfirmStep()) {
    const bool complete = progressBar_->IsComplete();
    // The command can be carried out only when the progress bar reports its steps complete.
    // Execute-and-continue has no check of its own and follows whichever of execute and finish is
    // shown.
    for (const std::int32_t lead : {sw::kExecute, sw::kFinish}) {
      if (!IsBarButtonShown(lead)) continue;
      SetBarButtonEnabled(lead, complete);
      if (IsBarButtonShown(sw::kExecuteAndContinue))
        SetBarButtonEnabled(sw::kExecuteAndContinue, complete);
    }
  }
  if (page_ != nullptr) page_->RefreshControls();
}

void CStrategyBaseWizardCmdCtrl::StartButtonTransitions(std::int32_t kind) {
  for (std::int32_t i = 0; i < sw::kBarButtonCount; ++i)
    if (barButtonShown_[std::size_t(i)] && barButtons_[std::size_t(i)] != nullptr)
      barButtons_[std::size_t(i)]->StartTransition(kind, sw::kButtonFadeMs,
                                                   sw::kButtonFadeDistance);
}

void CStrategyBaseWizardCmdCtrl::ShowBarButtons() {
  if (progressBar_ != nullptr) progressBar_->SlideIn();
  StartButtonTransitions(transition_kind::kSlideInFromBelow);
}

void CStrategyBaseWizardCmdCtrl::HideBarButtons() {
  if (progressBar_ != nullptr) progressBar_->SlideOut();
  StartButtonTransitions(transition_kind::kFadeOut);
}

void CStrategyBaseWizardCmdCtrl::FocusCamera() {
  if (IsOptionSet(sw::kNoCameraMoveOption) || cameraFocused_ != 0) return;
  CGameViewScreen* view = CGameViewScreen::Current();
  const std::int32_t mode = GetCameraMode();
  if (view == nullptr || mode < 0) return;
  const CSeiryoku* clan = GetPlayerSeiryoku();
  const bool valid = clan != nullptr && clan->IsValid();
  const std::int32_t level = sw::FocusZoomLevel(mode, valid, valid ? clan->CountKyoten(true) : 0);
  if (level < 0) return;
  // The state is saved before the lock and the zoom, so RestoreCamera brings back the view the
  // player had before the command.
  if (CGameState* state = GetGameState()) state->PushCameraState();
  CMapCameraController& camera = view->GetActiveCamera();
  camera.SetLocked(true);
  camera.StopMove();
  camera.StartZoomToLevel(sw::kCameraMoveMs, level);
  cameraFocused_ = 1;
}

void CStrategyBaseWizardCmdCtrl::RestoreCamera() {
  // The flag pairs each pop with a push made by FocusCamera. A command whose camera mode is -1
  // never pushed, so nothing is popped for it.
  if (IsOptionSet(sw::kNoCameraMoveOption) || cameraFocused_ == 0) return;
  CGameViewScreen* view = CGameViewScreen::Current();
  if (view == nullptr) return;
  if (CGameState* state = GetGameState()) state->PopCameraState(sw::kCameraMoveMs, false);
  view->GetActiveCamera().SetLocked(false);
  cameraFocused_ = 0;
}

CGundan* CStrategyBaseWizardCmdCtrl::GetCommandGundan() {
  const CGameState* state = GetGameState();
  return state != nullptr ? state->GetPlayerGundan() : nullptr;
}

void CStrategyBaseWizardCmdCtrl::StepBack() {
  if (step_ <= GetFirstStep() || !IsStepOpen()) return;
  if (step_ == GetConfirmStep()) {
    // A step reached by a jump goes back to the confirmation page, not to the step before it.
    if (page_ == nullptr || page_->GetTransitionState() != strategy_wizard_page::kStateConfirm) {
      PlayWizardSound(sw::kStepBackSound);
      OnReturnToConfirm();
      return;
    }
    // On the confirmation page with steps still incomplete, the step last jumped to is opened
    // again. Without such a jump, returnStep_ is -1 and the code below goes back one step.
    if (progressBar_ != nullptr && !progressBar_->IsComplete() && returnStep_ >= 0) {
      GoToStep(returnStep_, true);
      return;
    }
  }
  if (step_ == 0) {
    // The back button brings sound 37 as its own click sound; a right-click has no button behind
    // it, so the sound is played here.
    PlayWizardSound(sw::kStepBackSound);
    OnBack();
    return;
  }
  // Once lowered, step_ is no longer the confirmation step, so GoToStep treats this as an ordinary
  // move and does not lock the bar.
  --step_;
  GoToStep(step_, true);
}

// ---- non-virtual operations

void CStrategyBaseWizardCmdCtrl::SetBarButtons(std::uint32_t mask) {
  for (std::int32_t i = 0; i < sw::kBarButtonCount; ++i)
    barButtonShown_[std::size_t(i)] = (mask & (1u << i)) != 0;
  LayoutBarButtons();
}

void CStrategyBaseWizardCmdCtrl::EndSpeakingRefusal(CBushou* speaker, std::int32_t step) {
  GetSimPresentation().ShowBushouMessageAt(GetDisabledReason().c_str(), speaker, nullptr);
  SetReady(true);
  if (progressBar_ != nullptr) progressBar_->SetHidden(true);
  if (page_ != nullptr) page_->SetHidden(true);
  SetBarButtons(0);
  // The step should be the exit or first step; with another one LeaveStep would change the step
  // instead of ending the command.
  SetStep(step);
  DeactivateMapInput();
  LeaveStep();
}

void CStrategyBaseWizardCmdCtrl::SetBarButtonEnabled(std::int32_t button, bool on) {
  CCommandOptionWidget* bar = GetBarButton(button);
  if (bar == nullptr) return;
  if (on)
    EnableInnerButton(*bar);
  else
    DisableInnerButton(*bar);
}

void CStrategyBaseWizardCmdCtrl::PlayPressEffect(std::int32_t button) {
  CCommandOptionWidget* bar = GetBarButton(button);
  if (bar == nullptr || pressEffect_ == nullptr || !IsBarButtonShown(button) || !bar->IsActive())
    return;
  // One picture serves the six buttons, so a new press replaces an effect still running. It is
  // placed over the pressed button and takes the third of that button's images.
  pressEffect_->SetImage(sw::kBarButtons[std::size_t(button)].images[2], bar->x, bar->y);
  ZoomIn(*pressEffect_, sw::kPressEffectScale, sw::kPressEffectMs);
}

// True while step_ rests on the confirmation step but the open page is not in its confirm state,
// as during a revisit. UpdateBarButtons uses the same condition to swap the back button.
bool CStrategyBaseWizardCmdCtrl::IsAtOpenConfirmStep() {
  return step_ == GetConfirmStep() &&
         (page_ == nullptr || page_->GetTransitionState() != strategy_wizard_page::kStateConfirm);
}

bool CStrategyBaseWizardCmdCtrl::IsStepCurrent(std::int32_t step) const {
  // Two steps can be current during a revisit: with step_ at 3 and the bar at 1, both 3 and 1 give
  // true.
  return step == step_ || (progressBar_ != nullptr && progressBar_->GetCurrentStep() == step);
}

void CStrategyBaseWizardCmdCtrl::SetInfoPanelsHidden(bool on) {
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->SetInfoPanelsVisible(!on);
}

void CStrategyBaseWizardCmdCtrl::BeginAutoRun() {
  if (progressBar_ != nullptr) progressBar_->SetHidden(true);
  if (page_ != nullptr) page_->SetHidden(true);
  SetBarButtons(0);
  SetHintText("");
  // The base call clears the stored instruction and the next one the displayed text. Clearing just
  // the display would let OnBarButtonLeave bring the old instruction back.
  CStrategyCmdCtrl::SetGuideText("");
  SetGuideText("");
  if (progressBar_ != nullptr) progressBar_->Update();
  CGameViewScreen* view = CGameViewScreen::Current();
  if (view != nullptr) {
    view->HideTooltip();
    // With camera moves switched off FocusCamera saves nothing, so the state is saved here and
    // EndAutoRun restores it. Otherwise saving and restoring are left to FocusCamera and
    // RestoreCamera.
    if (IsOptionSet(sw::kNoCameraMoveOption))
      if (CGameState* state = GetGameState()) state->PushCameraState();
    CMapCameraController& camera = view->GetActiveCamera();
    camera.StopMove();
    camera.StartZoomToLevel(sw::kCameraMoveMs, sw::kAutoRunZoomLevel);
  }
  GetSimPresentation().WaitSeconds(sw::kAutoRunPauseSeconds);
}

void CStrategyBaseWizardCmdCtrl::EndAutoRun() {
  // The test mirrors the one in BeginAutoRun, so the option must not change between the two calls
  // or the pushes and pops no longer match.
  if (!IsOptionSet(sw::kNoCameraMoveOption)) return;
  if (CGameState* state = GetGameState()) state->PopCameraState(sw::kCameraMoveMs, false);
}

// ---- state

CCommandOptionWidget* CStrategyBaseWizardCmdCtrl::GetBarButton(std::int32_t button) const {
  return button >= 0 && button < sw::kBarButtonCount ? barButtons_[std::size_t(button)] : nullptr;
}

bool CStrategyBaseWizardCmdCtrl::IsBarButtonShown(std::int32_t button) const {
  return button >= 0 && button < sw::kBarButtonCount && barButtonShown_[std::size_t(button)];
}

// Rebuilds the mask that SetBarButtons unpacked: with execute and back shown it gives 1 + 4 = 5.
// Whether a button is enabled plays no part.
std::uint32_t CStrategyBaseWizardCmdCtrl::GetBarMask() const {
  std::uint32_t mask = 0;
  for (std::int32_t i = 0; i < sw::kBarButtonCount; ++i)
    if (barButtonShown_[std::size_t(i)]) mask |= 1u << i;
  return mask;
}
