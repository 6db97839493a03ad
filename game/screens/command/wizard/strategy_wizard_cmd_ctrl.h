// CStrategyBaseWizardCmdCtrl (toolkit type 218): the base of the multi-step strategy commands.
// The player walks a fixed sequence of steps, one page each (pick a base on the map, pick
// officers, confirm ...), and finally executes the command or backs out. The wizard owns the
// step machine, the bar of up to six command buttons at the bottom of the screen, the page of
// the current step, its link to the HUD's wizard progress bar, its map-input handler and the
// camera focus on the command's area. Derived commands supply the steps: OpenStepPage builds
// the page of a step, GetConfirmStep / GetExitStep / GetFirstStep number the confirmation
// page, the finished command and the command backed out of, and they carry the command out
// before calling the base's OnExecute.
//
// A step runs through the panel protocol of CStrategyCmdCtrl: StartStep fades the page and the
// bar in (state 1), a bar button or GoToStep / StepBack leaves the step (LeaveStep: state 2,
// or the end of the command at the exit or first step), and ConsumeState, once the fades have
// settled, destroys the old page and opens the next. The bar's buttons, and the pages' and
// map's input, act only once the step is open (IsStepOpen).
//
// CStrategyWizardIdleHook is the inert map sub-panel the wizard installs while its command is
// unavailable, so that the map stays inert until the reason has been spoken.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/screens/command/strategy_cmd_ctrl.h"
#include "game/screens/view/game_view_screen.h"

class CCommandOptionWidget;
class CBushou;
class CGundan;
class CStrategyWizardMapInput;
class CStrategyWizardPage;
class CWizardProgressBar;
class anim_picture;

namespace strategy_wizard {
inline constexpr std::int32_t kTypeId = 218;

// The bar buttons by index.
enum BarButton : std::int32_t {
  kExecute = 0,
  kNext = 1,
  kBack = 2,
  kExecuteAndContinue = 3,
  kReturnToConfirm = 4,
  kFinish = 5,
};
inline constexpr std::int32_t kBarButtonCount = 6;
inline constexpr std::int32_t kButtonWidth = 104;
inline constexpr std::int32_t kButtonHeight = 48;
inline constexpr std::int32_t kButtonPitch = 108;
// The six-button bar (644 px) centred on the 788-px panel column.
inline constexpr std::int32_t kFullBarWidth = kButtonPitch * kBarButtonCount - 4;

// Each bar button's inner image button: four state images and its click sound.
struct BarButtonRow {
  std::array<std::int32_t, 4> images;
  std::int32_t clickSound;
};
inline constexpr std::array<BarButtonRow, kBarButtonCount> kBarButtons = {{
    {{31035, 31036, 31037, 31038}, 35},
    {{31035, 31036, 31037, 31038}, 35},
    {{31027, 31028, 31029, 31030}, 37},
    {{31155, 31156, 31157, 31158}, 35},
    {{31023, 31024, 31025, 31026}, 37},
    {{31031, 31032, 31033, 31034}, 35},
}};

// The buttons each answer of GetButtonState shows (bit i = button i); states not listed show
// next and back.
struct ButtonStateRow {
  std::int32_t state;
  std::uint32_t mask;
};
inline constexpr std::uint32_t kNextAndBack = (1u << kNext) | (1u << kBack);
inline constexpr std::array<ButtonStateRow, 9> kButtonStateMasks = {{
    {0, 1u << kBack},
    {3, 1u << kBack},
    {1, 1u << kFinish},
    {5, 0},
    {6, 1u << kReturnToConfirm},
    {7, (1u << kExecute) | (1u << kBack)},
    {8, (1u << kExecute) | (1u << kBack) | (1u << kExecuteAndContinue)},
    {9, 1u << kExecute},
    {10, (1u << kExecute) | (1u << kExecuteAndContinue)},
}};
inline constexpr ButtonStateRow kExecuteAndReturn = {11,
                                                     (1u << kExecute) | (1u << kReturnToConfirm)};
// The bar mask of a button state, before the confirmation step's rule.
std::uint32_t BarMaskOfButtonState(std::int32_t buttonState);

// The page's transition state (CStrategyWizardPage) read as a button state: no page or 0
// gives 0, 2 gives 4, 3 gives 7, any other 3.
std::int32_t ButtonStateOfPageState(bool hasPage, std::int32_t pageState);

// The camera's zoom level for a camera mode, from the player clan (valid or not) and the
// number of its bases; -1 for no move.
std::int32_t FocusZoomLevel(std::int32_t mode, bool clanValid, std::int32_t baseCount);

// The bar's transitions and the press effect.
inline constexpr std::int32_t kButtonFadeMs = 150;
inline constexpr std::int32_t kButtonFadeDistance = 20;
inline constexpr std::int32_t kPressEffectImage = 30480;
inline constexpr float kPressEffectScale = 1.8f;
inline constexpr std::int32_t kPressEffectMs = 300;
inline constexpr std::int32_t kPageFadeMs = 150;
// The sounds of a step back, and their mode.
inline constexpr std::int32_t kStepBackSound = 37;
inline constexpr std::int32_t kSoundMode = 3;
// The question asked before a started command is discarded.
inline constexpr std::int32_t kBackOutQuestion = 17319;
// The mouse cursor the map takes back when a map step ends.
inline constexpr std::int32_t kNormalCursor = 14;
// The system options the wizard reads: no camera moves, the right-click step back, the
// question before backing out.
inline constexpr std::int32_t kNoCameraMoveOption = 32;
inline constexpr std::int32_t kRightClickBackOption = 43;
inline constexpr std::int32_t kAskBeforeBackOutOption = 66;
// The camera's moves.
inline constexpr std::int32_t kCameraMoveMs = 500;
inline constexpr std::int32_t kAutoRunZoomLevel = 5;
inline constexpr float kAutoRunPauseSeconds = 0.5f;
// The HUD parts switched off at the first step: all, or all but parts 5 and 7.
inline constexpr std::uint32_t kAllHudParts = 0xFF;
inline constexpr std::uint32_t kHudPartsKeepingMiniMapAndBar = 0x5F;
inline constexpr std::uint32_t kProgressBarPart = 0x80;

// The bar's width for n shown buttons (0 for none).
constexpr std::int32_t BarWidth(std::int32_t n) { return n <= 0 ? 0 : kButtonPitch * n - 4; }
constexpr std::int32_t GetBarButtonX(std::int32_t i) { return kButtonPitch * i; }
// The bar's screen rectangle for n shown buttons (the HUD places its own copy by it).
void GetBarRect(std::int32_t n, CPoint* position, CSize* size);
}  // namespace strategy_wizard

class CStrategyBaseWizardCmdCtrl : public CStrategyCmdCtrl {
 public:
  // Under the parent at the six-button bar's place, hidden; derived commands pass their own
  // toolkit type id as the window id.
  CStrategyBaseWizardCmdCtrl(widget* parent, std::int32_t command, std::int32_t windowId);
  ~CStrategyBaseWizardCmdCtrl() override;

  int32_t GetTypeId() const override { return strategy_wizard::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == strategy_wizard::kTypeId || id == strategy_cmd_ctrl::kTypeId ||
           CMovablePanel::IsKindOf(id);
  }
  // Builds the bar, the press effect and the map-input handlers.
  void Initialize() override;
  void Finalize() override;
  // The panel protocol; an available command hides or shows its page with it.
  void SetHidden(bool hidden) override;

  // ---- the panel protocol
  bool GetPanelFlag() override { return true; }
  void OnActivate() override;
  void OnDeactivate() override;
  void SetControlsVisible(bool on) override;
  void BeginCommand() override;
  void EndCommand() override;
  std::int32_t StartStep() override;
  void LeaveStep() override;
  void EndUnavailable() override;
  bool IsSettled() override;
  void ConsumeState() override;
  std::int32_t GetButtonState() override;

  // ---- the wizard's operations
  // The progress bar's step click (no sound) and the step back's jumps (with sound 37).
  virtual void GoToStep(std::int32_t step, bool withSound);
  // The progress bar's "Auto" button.
  virtual void OnAuto() {}
  virtual void OnAutoEnter() {}
  virtual void OnAutoLeave() {}
  // The bar buttons 0, 2, 1, 3, 4, 5.
  virtual void OnExecute();
  virtual void OnBack();
  virtual void OnNext();
  virtual void OnExecuteAndContinue();
  virtual void OnReturnToConfirm();
  virtual void OnFinish();
  virtual void OnBarButtonEnter(std::int32_t button);
  virtual void OnBarButtonLeave(std::int32_t button);
  // The next step, or the final state of the progress bar at the confirmation step.
  virtual void AdvanceStep();
  // Derived commands build the page of the step here (SetPage).
  virtual void OpenStepPage(std::int32_t step) { static_cast<void>(step); }
  virtual void WizardHook() {}
  virtual void LayoutBarButtons();
  virtual void DestroyPage();
  // Shows the text on the page's own guide line, else on the progress bar's (nothing while
  // unavailable). CStrategyCmdCtrl::SetGuideText stores the step's instruction instead.
  virtual void SetGuideText(const char* text);
  virtual bool IsRunning() const { return running_ != 0; }
  // A map step starts (its index goes to the map-input handler) or ends.
  virtual void ActivateMapInput(std::int32_t index);
  virtual void DeactivateMapInput();
  // The page's fade in (show) or out; plain fades keep the stage's blur off.
  virtual void PageTransition(bool show, bool plain);
  virtual void UpdateBarButtons();
  virtual void ShowBarButtons();
  virtual void HideBarButtons();
  virtual bool UsesPlainPageFade(bool show) {
    static_cast<void>(show);
    return false;
  }
  virtual void FocusCamera();
  virtual void RestoreCamera();
  // -1 no move; 0..5 the command's area (see strategy_wizard::FocusZoomLevel).
  virtual std::int32_t GetCameraMode() { return -1; }
  virtual bool IsStepOpen() const { return stepOpen_ != 0; }
  virtual std::int32_t GetConfirmStep() { return -1; }
  virtual std::int32_t GetExitStep() { return -1; }
  virtual std::int32_t GetFirstStep() { return -1; }
  // Map-input handlers ask before accepting a picked entity; with report the reason goes to
  // SetGuideText.
  virtual bool IsMapCandidate(const CEntityRef& entity, bool report) {
    static_cast<void>(entity);
    static_cast<void>(report);
    return true;
  }
  virtual CGundan* GetCommandGundan();
  virtual bool ShowsReasonOnHover() { return false; }
  // The right-button step back of the map and of the pages.
  virtual void StepBack();

  // ---- non-virtual operations
  // Bit i of the mask shows bar button i; then the bar is laid out.
  void SetBarButtons(std::uint32_t mask);
  void SetBarButtonEnabled(std::int32_t button, bool on);
  void PlayPressEffect(std::int32_t button);
  bool IsAtOpenConfirmStep();
  bool IsStepCurrent(std::int32_t step) const;
  void SetInfoPanelsHidden(bool on);
  // Around a derived command's computer recommendation: the bar, page and guide texts go,
  // the camera moves to the overview and half a second passes; then the camera comes back.
  void BeginAutoRun();
  void EndAutoRun();

  // ---- state the pages, the map input and the HUD read
  CCommandOptionWidget* GetBarButton(std::int32_t button) const;
  bool IsBarButtonShown(std::int32_t button) const;
  std::uint32_t GetBarMask() const;
  CStrategyWizardPage* GetPage() const { return page_; }
  CWizardProgressBar* GetProgressBar() const { return progressBar_; }
  CStrategyWizardMapInput* GetMapInput() const { return mapInput_; }
  bool IsMapInputActive() const { return mapInputActive_ != 0; }
  std::int32_t GetStep() const { return step_; }
  std::int32_t GetReturnStep() const { return returnStep_; }
  bool IsCameraFocused() const { return cameraFocused_ != 0; }
  anim_picture* GetPressEffect() const { return pressEffect_; }

 protected:
  void SetStep(std::int32_t step) { step_ = step; }
  // Nothing more can be done after an execute-and-continue: the speaker says the refusal, the
  // bar, page and bar buttons go and the command leaves at the step.
  void EndSpeakingRefusal(CBushou* speaker, std::int32_t step);
  // The page of the current step, owned from now on (OpenStepPage builds it).
  void SetPage(CStrategyWizardPage* page) { page_ = page; }
  // A derived command's own handler (a CStrategyWizardMapInput), owned; set before
  // Initialize, which otherwise makes the plain one.
  template <class Input>
  void SetMapInput(std::unique_ptr<Input> input) {
    mapInput_ = input.get();
    ownedMapInput_ = std::move(input);
  }

 private:
  // Every shown bar button starts the transition.
  void StartButtonTransitions(std::int32_t kind);

  std::array<CCommandOptionWidget*, strategy_wizard::kBarButtonCount> barButtons_{};
  std::array<bool, strategy_wizard::kBarButtonCount> barButtonShown_{};
  CWizardProgressBar* progressBar_ = nullptr;
  CStrategyWizardPage* page_ = nullptr;
  std::int32_t running_ = 0;
  std::int32_t step_ = 0;
  std::int32_t returnStep_ = -1;
  std::int32_t mapInputActive_ = 0;
  CStrategyWizardMapInput* mapInput_ = nullptr;
  std::unique_ptr<CGameViewSubPanel> ownedMapInput_;
  std::unique_ptr<CGameViewSubPanel> idleMapInput_;
  anim_picture* pressEffect_ = nullptr;
  std::int32_t cameraFocused_ = 0;
  std::int32_t stepOpen_ = 0;
};

// The map sub-panel of an unavailable command: every operation does nothing.
class CStrategyWizardIdleHook final : public CGameViewSubPanel {};
