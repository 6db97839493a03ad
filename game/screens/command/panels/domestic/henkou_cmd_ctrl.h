// CStrategyHenkouCmdCtrl (command 16, toolkit type 289): the district change. The player
// picks a base of his corps on the map, then one of its built districts in the close view of
// that base, the district's new use on the use page, the officer who carries the change out,
// and confirms; the panel issues the change order (IssueHenkouOrder) and the changed district
// blinks on the map for a second before the camera returns and the command closes (or, with
// Execute and Continue, starts again at the base).
//
// Steps: 0 base (map), 1 district (map), 2 use (CDistrictUsePage), 3 officer
// (CDistrictOfficerPage), 4 confirmation (CHenkouConfirmPage), 5 the changed district's blink, 6
// finished; -1 cancelled. Choices survive going back: the same base keeps district, use and
// officer, another base clears all three, another district clears the use.
#pragma once

#include <cstdint>
#include <vector>

#include "game/command/domestic/henkou_command.h"
#include "game/screens/command/panels/domestic/district_pick_routines.h"
#include "game/screens/command/panels/domestic/district_use_page.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"

class CBushou;
class CDistrictHighlight;
class CKukaku;
class CKyoten;
class CStrategyHenkouCmdCtrl;

namespace henkou_panel {
inline constexpr std::int32_t kCommand = 16;
inline constexpr std::int32_t kTypeId = 289;
inline constexpr std::int32_t kOfficerPageTypeId = 287;
// The steps.
inline constexpr std::int32_t kBaseStep = 0;
inline constexpr std::int32_t kDistrictStep = 1;
inline constexpr std::int32_t kUseStep = 2;
inline constexpr std::int32_t kOfficerStep = 3;
inline constexpr std::int32_t kConfirmStep = 4;
inline constexpr std::int32_t kBlinkStep = 5;
inline constexpr std::int32_t kFinalStep = 6;
inline constexpr std::int32_t kCancelStep = -1;
// The progress bar.
inline constexpr std::int32_t kBarIcon = 29150;
inline constexpr std::uint32_t kBarFieldMask = 15;
inline constexpr std::int32_t kBarPageCount = 5;
// The change phases after Execute.
enum Phase : std::int32_t {
  kPhaseNone = -1,
  kPhaseOpen = 0,
  kPhaseWaiting = 1,
  kPhaseStarting = 2,
  kPhaseBlinking = 3,
  kPhaseDone = 4,
};
// The blink starts this long after Execute, lasts this long, in halves of this length.
inline constexpr std::uint64_t kBlinkDelayMs = 500;
inline constexpr std::uint64_t kBlinkLengthMs = 1000;
inline constexpr std::uint64_t kBlinkHalfMs = 100;
// The highlight style of the blink's lit halves and of the hovered district.
inline constexpr std::int32_t kLitStyle = 1;
inline constexpr std::int32_t kPlainStyle = 0;
// Guide texts.
inline constexpr std::int32_t kGuidePickBase = 19157;
inline constexpr std::int32_t kGuideBaseHovered = 19224;
inline constexpr std::int32_t kGuidePickDistrict = 19160;
inline constexpr std::int32_t kGuideDistrictHovered = 19225;
inline constexpr std::int32_t kGuideUse = 19161;
inline constexpr std::int32_t kGuideOfficer = 19226;
// The officer step's caption.
inline constexpr std::int32_t kOfficerCaption = 17323;
// Sounds: a successful pick, a refused click.
inline constexpr std::int32_t kPickSound = 61;
inline constexpr std::int32_t kRefusedSound = 41;
// A base pick at this zoom level is ignored.
inline constexpr std::int32_t kIgnoredZoomLevel = 5;
// The camera's move to the changed district after Execute, and back at the end.
inline constexpr std::int32_t kFocusMoveMs = 500;
inline constexpr std::int32_t kReturnMoveMs = 1000;
inline constexpr float kFocusDistance = 80.0f;
inline constexpr float kFocusPitch = 1.32f;
// The information host's base mode while the command is open.
inline constexpr std::uint32_t kInfoBaseMode = 3;
// The district's blink half lit at that time since the blink began.
constexpr bool IsBlinkLit(std::uint64_t elapsedMs) { return (elapsedMs / kBlinkHalfMs) % 2 == 0; }
}  // namespace henkou_panel

// The changed district's blink after Execute, on the millisecond clock: it waits half a
// second, then lights the district in every other 100-ms half for a second.
class CHenkouBlink {
 public:
  void Reset(std::int32_t phase) {
    phase_ = phase;
    phaseTime_ = 0;
  }
  void Start(std::uint64_t now) {
    phase_ = henkou_panel::kPhaseWaiting;
    phaseTime_ = now;
  }
  // One frame at the time: whether the district is lit in it. The frame that passes the
  // blink's end still draws; the blink is done after it.
  bool Step(std::uint64_t now);
  bool IsRunning() const { return phaseTime_ != 0; }
  bool IsDone() const { return phase_ == henkou_panel::kPhaseDone; }
  std::int32_t Phase() const { return phase_; }

 private:
  std::int32_t phase_ = henkou_panel::kPhaseNone;
  std::uint64_t phaseTime_ = 0;
};

// The map pick of steps 0 (a base) and 1 (a district of the chosen base).
class CHenkouMapPicker final : public CDistrictSitePicker {
 public:
  explicit CHenkouMapPicker(CStrategyHenkouCmdCtrl* panel);
};

class CStrategyHenkouCmdCtrl final : public CStrategyBaseWizardCmdCtrl,
                                     public IDistrictPickPanel,
                                     public IDistrictUsePanel {
 public:
  explicit CStrategyHenkouCmdCtrl(widget* parent);
  ~CStrategyHenkouCmdCtrl() override;

  int32_t GetTypeId() const override { return henkou_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == henkou_panel::kTypeId || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  // Polls the protocol, runs the blink and closes the command once it has ended.
  void Update() override;

  // ---- the wizard
  bool CanActivate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OpenStepPage(std::int32_t step) override;
  void OnExecute() override;
  void OnExecuteAndContinue() override;
  void DeactivateMapInput() override;
  std::int32_t GetConfirmStep() override { return henkou_panel::kConfirmStep; }
  std::int32_t GetExitStep() override { return henkou_panel::kFinalStep; }
  std::int32_t GetFirstStep() override { return henkou_panel::kCancelStep; }
  std::int32_t GetCameraMode() override { return 1; }
  bool IsMapCandidate(const CEntityRef& entity, bool report) override;

  // ---- the choices (each moves the wizard on)
  void SetBase(CKyoten* base) override;
  void SetDistrict(std::int32_t index) override;
  void SetUse(std::int32_t use);
  void ChooseOfficers(const std::vector<CBushou*>& officers);

  // The base passes the change's target test; with show the reason becomes the guide text.
  bool IsValidTarget(const CKyoten* base, bool show);
  bool IsPickableBase(const CKyoten* base, bool show) override { return IsValidTarget(base, show); }
  // 0 while the changed district blinks, else 1.
  std::int32_t CanAct() const;
  // The request the choices form.
  const HenkouRequest& Request() const { return request_; }
  CKyoten* GetTargetBase() const override { return request_.base; }
  std::int32_t GetDistrictIndex() const { return request_.district; }
  std::int32_t GetNewUse() const { return request_.use; }
  // The chosen district of the target base; null without one.
  CKukaku* GetTargetDistrict() const override;
  std::int32_t GetPhase() const { return blink_.Phase(); }
  // ---- the use page
  bool TakesUseInput() const override { return CanAct() != 0; }
  void ChooseUse(std::int32_t use) override { SetUse(use); }
  void StepBackFromUses() override { StepBack(); }
  bool IsCameraPushed() const { return closeView_.IsEntered(); }
  // The guide text of a message.
  void ShowGuide(std::int32_t msgId) override;
  // Draws the district blink into the highlight (the map's by default); the lit half draws
  // the district, the dark half nothing. Runs each frame of step 5.
  void RunChangeHighlight(CDistrictHighlight* highlight);

 private:
  void SetUpProgressBar();
  void ResetChoices();
  void Finish();
  void OpenOfficerPage();
  void OpenConfirmPage();
  void EndBlink();

  HenkouRequest request_;
  CKyoten* previousBase_ = nullptr;
  std::int32_t previousDistrict_ = -1;
  CDistrictCloseView closeView_;
  CHenkouBlink blink_;
  std::int32_t repeat_ = 0;
  CHenkouMapPicker* picker_ = nullptr;
};
