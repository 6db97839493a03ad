// CStrategyKakuchouCmdCtrl (command 15, toolkit type 285): the district expansion. The player
// picks a base of his corps on the map, then one of its open district sites in the close view
// of that base, what the new district is for on the use page, the officer who leads the work,
// and confirms; the panel issues the expansion order (IssueExpansionOrder) and the new
// district blinks on the map for a second before the camera returns to where it stood when
// the command opened and the command closes (or, with Execute and Continue, starts again at
// the base). Input is ignored while the blink runs.
//
// Steps: 0 base (map), 1 district site (map), 2 use (CDistrictUsePage), 3 officer
// (CDistrictOfficerPage), 4 confirmation (CKakuchouConfirmPage), 5 the new district's blink, 6
// finished; -1 cancelled. The same base keeps site, use and officers; another base clears
// them; another site keeps the use and the officers.
#pragma once

#include <cstdint>
#include <vector>

#include "game/command/domestic/kakuchou_order.h"
#include "game/screens/command/panels/domestic/district_pick_routines.h"
#include "game/screens/command/panels/domestic/district_use_page.h"
#include "game/screens/command/panels/domestic/henkou_cmd_ctrl.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/world/turn/game_state.h"

class CBushou;
class CDistrictHighlight;
class CKukaku;
class CKyoten;
class CStrategyKakuchouCmdCtrl;

namespace kakuchou_panel {
inline constexpr std::int32_t kCommand = 15;
inline constexpr std::int32_t kTypeId = 285;
inline constexpr std::int32_t kHelpText = 285;
inline constexpr std::int32_t kOfficerPageTypeId = 283;
inline constexpr std::int32_t kBaseStep = 0;
inline constexpr std::int32_t kDistrictStep = 1;
inline constexpr std::int32_t kUseStep = 2;
inline constexpr std::int32_t kOfficerStep = 3;
inline constexpr std::int32_t kConfirmStep = 4;
inline constexpr std::int32_t kBlinkStep = 5;
inline constexpr std::int32_t kFinalStep = 6;
inline constexpr std::int32_t kCancelStep = -1;
inline constexpr std::int32_t kBarIcon = 29181;
inline constexpr std::uint32_t kBarFieldMask = 15;
inline constexpr std::int32_t kBarPageCount = 5;
inline constexpr std::int32_t kTopBarState = 8;
// Guide texts: a base to pick, an eligible base hovered, a site to pick, a pickable site
// hovered, the use page, the officer page.
inline constexpr std::int32_t kGuidePickBase = 19148;
inline constexpr std::int32_t kGuideBaseHovered = 19222;
inline constexpr std::int32_t kGuidePickDistrict = 19151;
inline constexpr std::int32_t kGuideDistrictHovered = 19234;
inline constexpr std::int32_t kGuideUse = 19152;
inline constexpr std::int32_t kGuideOfficer = 19223;
inline constexpr std::int32_t kOfficerCaption = 17323;
// The recommendation: the question, then no expansion, one, several.
inline constexpr std::int32_t kRecommendQuestion = 15915;
inline constexpr std::int32_t kRecommendNone = 15916;
inline constexpr std::int32_t kRecommendOne = 15917;
inline constexpr std::int32_t kRecommendSeveral = 15918;
// The camera's glide back to where it stood at the opening.
inline constexpr std::int32_t kReturnMoveMs = 1000;
// The names of the three uses on the progress bar.
inline constexpr const char* kUseNames[3] = {"Agriculture", "Crafts", "Conscripts"};
}  // namespace kakuchou_panel

// The map pick of steps 0 (a base) and 1 (a district site of the chosen base).
class CKakuchouMapPicker final : public CDistrictSitePicker {
 public:
  explicit CKakuchouMapPicker(CStrategyKakuchouCmdCtrl* panel);
};

class CStrategyKakuchouCmdCtrl final : public CStrategyBaseWizardCmdCtrl,
                                       public IDistrictPickPanel,
                                       public IDistrictUsePanel {
 public:
  explicit CStrategyKakuchouCmdCtrl(widget* parent);
  ~CStrategyKakuchouCmdCtrl() override;

  int32_t GetTypeId() const override { return kakuchou_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kakuchou_panel::kTypeId || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  // Polls the protocol, runs the blink and closes the command once it has ended.
  void Update() override;

  bool CanActivate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  std::int32_t GetButtonState() override;
  void OpenStepPage(std::int32_t step) override;
  void OnExecute() override;
  void OnExecuteAndContinue() override;
  // The progress bar's "Auto": the expansion planner issues the player corps' expansions.
  void OnAuto() override;
  void DeactivateMapInput() override;
  std::int32_t GetConfirmStep() override { return kakuchou_panel::kConfirmStep; }
  std::int32_t GetExitStep() override { return kakuchou_panel::kFinalStep; }
  std::int32_t GetFirstStep() override { return kakuchou_panel::kCancelStep; }
  std::int32_t GetCameraMode() override { return 1; }
  bool IsMapCandidate(const CEntityRef& entity, bool report) override;
  // The bar's buttons and the pages take no input while the new district blinks.
  bool IsStepOpen() const override;

  // ---- the choices (each moves the wizard on)
  void SetBase(CKyoten* base) override;
  void SetDistrict(std::int32_t index) override;
  void SetDistrictKind(std::int32_t kind);
  void SetOfficers(const std::vector<CBushou*>& officers);

  // The base passes the expansion's target test; with show the reason becomes the guide text.
  bool IsValidTarget(const CKyoten* base, bool show);
  bool IsPickableBase(const CKyoten* base, bool show) override { return IsValidTarget(base, show); }
  // 0 while the new district blinks, else 1.
  std::int32_t CanAct() const { return blink_.IsRunning() ? 0 : 1; }
  const KakuchouRequest& Request() const { return request_; }
  CKyoten* GetTargetBase() const override { return request_.base; }
  // The chosen district site of the target base; null without one.
  CKukaku* GetTargetDistrict() const override;
  std::int32_t GetPhase() const { return blink_.Phase(); }
  // ---- the use page
  bool TakesUseInput() const override { return IsStepOpen(); }
  void ChooseUse(std::int32_t use) override { SetDistrictKind(use); }
  void StepBackFromUses() override { StepBack(); }
  // Whether the new district is lit in this frame of the blink.
  bool IsBlinkLit() const { return blinkLit_; }
  // The camera as it stood when the command opened.
  const CameraRecord& OpeningCamera() const { return openingCamera_; }
  void ShowGuide(std::int32_t msgId) override;
  // Draws the blink into the highlight (the map's by default). Runs each frame of step 5.
  void RunExpansionHighlight(CDistrictHighlight* highlight);

 private:
  void SetUpProgressBar();
  void RefreshBarFigures();
  void ResetRequest();
  void Finish();
  void OpenOfficerPage();
  void EndBlink();

  KakuchouRequest request_;
  CKyoten* previousBase_ = nullptr;
  CDistrictCloseView closeView_;
  std::int32_t autoUsed_ = 0;
  CHenkouBlink blink_;
  bool blinkLit_ = false;
  std::int32_t continue_ = 0;
  CameraRecord openingCamera_{};
  bool hasOpeningCamera_ = false;
};
