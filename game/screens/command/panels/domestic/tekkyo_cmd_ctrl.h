// CStrategyTekkyoCmdCtrl (command 14, toolkit type 237): the fortress demolition panel. The
// acting corps tears one of its own fortresses down at once, in two steps:
//
//   step 0  the fortress is picked on the map (the demolishable ones get the pick effect;
//           hovering another explains why it cannot go);
//   step 1  the confirmation page (CTekkyoConfirmWidget) shows the labor and gold now and
//           after, and the best officer warns when a tribe of the clan would change sides;
//   2       done (-1 after quitting).
//
// Both confirm buttons run ExecuteTekkyo; "execute and continue" starts over at step 0 while
// a fortress is left to demolish, otherwise the best officer states why and the panel closes.
//
// RemoveObjectFromHudLists is the HUD's side of a base or unit leaving the map: the window's
// answer to ISimPresentation::RemoveFromObjectTray.
#pragma once

#include <cstdint>

#include "game/command/domestic/tekkyo_command.h"
#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/command/wizard/wizard_map_input.h"

class CKyoten;
class CMapObject;
class CStrategyTekkyoCmdCtrl;

namespace tekkyo_panel {
inline constexpr std::int32_t kCommand = kTekkyoCommand;
inline constexpr std::int32_t kTypeId = 237;
inline constexpr std::int32_t kHelpText = 237;
inline constexpr std::int32_t kPageTypeId = 34;
inline constexpr std::int32_t kPickStep = 0;
inline constexpr std::int32_t kConfirmStep = 1;
inline constexpr std::int32_t kFinalStep = 2;
inline constexpr std::int32_t kCancelStep = -1;
// The progress bar: its icon and fields (labor and gold needed, the corps' labor and gold).
inline constexpr std::int32_t kBarIcon = 29224;
inline constexpr std::int32_t kBarPageCount = 2;
inline constexpr std::uint32_t kBarFieldMask = 15;
inline constexpr std::int32_t kTopBarState = 5;
// The guide line: a demolishable fortress under the cursor, nothing under it.
inline constexpr std::int32_t kGuideDemolishable = 19230;
inline constexpr std::int32_t kGuideNothing = 19231;
// The advice: a tribe of the clan would change sides, the plain advice.
inline constexpr std::int32_t kAdviceTribesDefect = 16925;
inline constexpr std::int32_t kAdvicePlain = 16797;
}  // namespace tekkyo_panel

// The base or unit leaves the HUD's lists: the map jump list's bookmarks of a base, the unit
// jump list's entry of an army unit (the HUD is made when it is not yet).
void RemoveObjectFromHudLists(const CMapObject* object);

// Step 0's pick of the fortress.
class CTekkyoMapPick final : public CStrategyWizardMapInput {
 public:
  explicit CTekkyoMapPick(CStrategyTekkyoCmdCtrl* panel);

  void OnLButtonUp(const input_event& event) override;
  void Refresh() override;

 private:
  CStrategyTekkyoCmdCtrl* panel_;
};

// The confirmation page: labor and gold now and after, and the advice.
class CTekkyoConfirmWidget final : public CStrategyPanelConfirmPage {
 public:
  // The value labels.
  enum Value : std::size_t { kWorkersNow, kWorkersAfter, kGoldNow, kGoldAfter };

  CTekkyoConfirmWidget(widget* parent, CStrategyTekkyoCmdCtrl* panel);

  int32_t GetTypeId() const override { return tekkyo_panel::kPageTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == tekkyo_panel::kPageTypeId || CStrategyPanelConfirmPage::IsKindOf(id);
  }
  void Fill() override;

 private:
  CStrategyTekkyoCmdCtrl* panel_;
};

class CStrategyTekkyoCmdCtrl final : public CStrategyBaseWizardCmdCtrl {
 public:
  explicit CStrategyTekkyoCmdCtrl(widget* parent);

  int32_t GetTypeId() const override { return tekkyo_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == tekkyo_panel::kTypeId || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  void Initialize() override;
  void Update() override;

  bool CanActivate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  // The confirmation step shows "execute and continue" beside execute and back.
  std::int32_t GetButtonState() override;
  void OpenStepPage(std::int32_t step) override;
  void OnExecute() override;
  void OnExecuteAndContinue() override;
  std::int32_t GetConfirmStep() override { return tekkyo_panel::kConfirmStep; }
  std::int32_t GetExitStep() override { return tekkyo_panel::kFinalStep; }
  std::int32_t GetFirstStep() override { return tekkyo_panel::kCancelStep; }
  bool IsMapCandidate(const CEntityRef& entity, bool report) override;

  // The target test of a hovered or picked object; with report its reason becomes the guide
  // text. True only for a demolishable fortress.
  bool CheckTarget(const CMapObject* object, bool report);
  // The pick's choice: the step's label names it and the wizard moves on.
  void SetTarget(CKyoten* fortress);
  CKyoten* GetTarget() const { return target_; }
  const TekkyoLists& GetLists() const { return lists_; }
  // The lists refilled for the acting corps.
  void RefillLists();
  void ShowGuide(std::int32_t msgId);

 private:
  // Pays and demolishes (both confirm buttons).
  void Execute();
  void RefreshBarFigures();

  bool listsBuilt_ = false;
  CKyoten* target_ = nullptr;
  TekkyoLists lists_;
};
