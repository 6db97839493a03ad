// CStrategyHeadquartersCmdCtrl (command 50, toolkit type 258): the move of the lord's corps'
// headquarters. Step 0 picks the new headquarters on the map, among the clan's bases outside
// commander-led corps (hovering a candidate lights the bases that would change group); step
// 1 compares the lord's corps and the bases outside control before and after the move
// (CHeadquartersPreviewPage) and confirms it (ExecuteHonjinMove).
#pragma once

#include <cstdint>
#include <vector>

#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/command/wizard/strategy_wizard_page.h"
#include "game/screens/command/wizard/wizard_map_input.h"

class CKyoten;
class CStrategyHeadquartersCmdCtrl;

namespace headquarters_panel {
inline constexpr std::int32_t kCommand = 50;
inline constexpr std::int32_t kTypeId = 258;
inline constexpr std::int32_t kPageTypeId = 34;
inline constexpr std::int32_t kPickStep = 0;
inline constexpr std::int32_t kConfirmStep = 1;
inline constexpr std::int32_t kFinalStep = 2;
inline constexpr std::int32_t kCancelStep = -1;
inline constexpr std::int32_t kBarIcon = 29152;
inline constexpr std::int32_t kBarPageCount = 2;
inline constexpr std::int32_t kTopBarState = 16;
inline constexpr std::int32_t kGuideHovered = 17367;
inline constexpr std::int32_t kGuideInactive = 17362;
inline constexpr std::int32_t kPickSound = 61;
inline constexpr std::int32_t kRefusedSound = 41;
// The preview page's value labels.
enum PreviewLabel : std::size_t {
  kLordBasesNow = 2,
  kLordBasesAfter = 3,
  kLordOfficersNow = 5,
  kLordOfficersAfter = 6,
  kOutsideBasesNow = 9,
  kOutsideBasesAfter = 10,
  kOutsideOfficersNow = 12,
  kOutsideOfficersAfter = 13,
};
}  // namespace headquarters_panel

// Step 0's pick; the preview list is what the map lights.
class CHeadquartersMapPick final : public CStrategyWizardMapInput {
 public:
  explicit CHeadquartersMapPick(CStrategyHeadquartersCmdCtrl* panel);

  void OnLButtonUp(const input_event& event) override;
  void Refresh() override;
  void OnActivate() override;
  void OnDeactivate() override;
  // The bases that would change group while the candidate is hovered; true when some would.
  bool HoverPreview(CKyoten* candidate, const CKyoten* picked);
  void Click();
  const std::vector<CKyoten*>& PreviewList() const { return preview_; }

 private:
  CStrategyHeadquartersCmdCtrl* panel_;
  std::vector<CKyoten*> preview_;
};

class CHeadquartersPreviewPage final : public CStrategyPanelConfirmPage {
 public:
  CHeadquartersPreviewPage(widget* parent, CStrategyHeadquartersCmdCtrl* panel);

  int32_t GetTypeId() const override { return headquarters_panel::kPageTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == headquarters_panel::kPageTypeId || CStrategyPanelConfirmPage::IsKindOf(id);
  }
  // The comparison for the chosen base and its advice.
  void Fill() override;

 private:
  CStrategyHeadquartersCmdCtrl* panel_;
};

class CStrategyHeadquartersCmdCtrl final : public CStrategyBaseWizardCmdCtrl {
 public:
  explicit CStrategyHeadquartersCmdCtrl(widget* parent);

  int32_t GetTypeId() const override { return headquarters_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == headquarters_panel::kTypeId || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  void Initialize() override;
  void Update() override;

  bool CanActivate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OpenStepPage(std::int32_t step) override;
  void OnExecute() override;
  std::int32_t GetCameraMode() override { return 1; }
  std::int32_t GetConfirmStep() override { return headquarters_panel::kConfirmStep; }
  std::int32_t GetExitStep() override { return headquarters_panel::kFinalStep; }
  std::int32_t GetFirstStep() override { return headquarters_panel::kCancelStep; }
  bool IsMapCandidate(const CEntityRef& entity, bool report) override;

  // The target test; with show its reason becomes the guide text.
  bool IsValidTarget(const CKyoten* base, bool show);
  // The map pick's choice: the step's label shows it and the wizard moves on.
  void ChooseBase(CKyoten* base);
  CKyoten* GetChosenBase() const { return chosen_; }
  CHeadquartersMapPick* Picker() const { return picker_; }
  void ShowGuide(std::int32_t msgId);

 private:
  CKyoten* chosen_ = nullptr;
  CHeadquartersMapPick* picker_ = nullptr;
};
