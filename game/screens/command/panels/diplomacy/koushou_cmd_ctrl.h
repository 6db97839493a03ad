// CStrategyKoushouCmdCtrl (command 28, toolkit type 302): the negotiation with another clan's
// lord. Step 0 picks the target on the map (the place where the target clan's lord stands;
// the friendship-price legend beside it), step 1 is the negotiation dialog over the game view,
// where the player chooses the kind and its details. Executing confirms through the rules'
// ConfirmKoushou (the questions about attack requests first; a No keeps the dialog); "execute
// and continue" starts the next negotiation at step 0 while a target is left, otherwise the
// advisor says why and the command ends.
//
// Every rule is the negotiation rules' (koushou_targets.h, koushou_dialog.h): the candidates
// and the hover's guide line are TestKoushouTarget's, the refusal CheckKoushouCommand's.
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/node_pool.h"
#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/command/wizard/wizard_map_input.h"

class CGaikouShinyouPanel;
class CMapObject;
class CStrategyKoushouCmdCtrl;
class CStrategyKoushouDlg;
class CPanelBushouPickPage;

namespace koushou_panel {
inline constexpr std::int32_t kCommand = 28;
inline constexpr std::int32_t kTypeId = 302;
inline constexpr std::int32_t kHelpText = 302;
inline constexpr std::int32_t kBarIcon = 29189;
inline constexpr std::int32_t kTopBarState = 2;
inline constexpr std::int32_t kCameraMode = 3;
// The steps: the map, the dialog (the final step), done.
inline constexpr std::int32_t kMapStep = 0;
inline constexpr std::int32_t kDialogStep = 1;
inline constexpr std::int32_t kExitStep = 2;
// The map step's rest guide line.
inline constexpr std::int32_t kGuideMap = 18219;
// Picks are ignored at this zoom level.
inline constexpr std::int32_t kNoPickZoomLevel = 5;
// The marriage list shows no wizard buttons.
inline constexpr std::int32_t kNoButtons = 5;
inline constexpr std::int32_t kListCloseSound = 37;
}  // namespace koushou_panel

// The map step: the candidates marked, the hovered object explained, a click on a candidate
// taken (sound 61) or refused (41); nothing at all at zoom level 5.
class CKoushouMapPick final : public CStrategyWizardMapInput {
 public:
  explicit CKoushouMapPick(CStrategyKoushouCmdCtrl* panel);

  void OnLButtonUp(const input_event& event) override;
  void Refresh() override;

 private:
  CStrategyKoushouCmdCtrl* panel_;
  CMapObject* hovered_ = nullptr;
};

class CStrategyKoushouCmdCtrl final : public CStrategyPanelWizardCmdCtrl {
 public:
  explicit CStrategyKoushouCmdCtrl(widget* parent);
  ~CStrategyKoushouCmdCtrl() override;

  int32_t GetTypeId() const override { return koushou_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == koushou_panel::kTypeId || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  void Update() override;
  bool CanActivate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  std::int32_t GetButtonState() override;
  void UpdateBarButtons() override;
  void OnExecute() override;
  void OnExecuteAndContinue() override;
  void OnBack() override;
  void StepBack() override;
  std::int32_t GetCameraMode() override { return koushou_panel::kCameraMode; }
  std::int32_t GetConfirmStep() override { return koushou_panel::kDialogStep; }
  std::int32_t GetExitStep() override { return koushou_panel::kExitStep; }
  // The marriage list's pick.
  void SetOfficers(const GameList<CBushou*>& officers) override;

  // A click on the map: nothing at zoom level 5; else the object is kept as the picked target
  // and, when it is a candidate, the dialog opens (true).
  bool OnKoushouTargetPicked(CMapObject* object);
  const GameList<CMapObject*>& GetCandidates() const { return candidates_; }
  bool IsCandidate(const CMapObject* object) const;
  CMapObject* GetPickedTarget() const { return picked_; }
  CStrategyKoushouDlg* GetDialog() const;
  CGaikouShinyouPanel* GetPriceLegend() const { return legend_; }
  // The marriage list over the game view (the dialog hidden meanwhile), and its closing.
  void OpenCandidateList(const GameList<CBushou*>& candidates, CBushou* chosen);
  void CloseCandidateList();
  CPanelBushouPickPage* GetCandidateList() const { return candidateList_; }

 protected:
  void OpenTargetStep() override;
  // The dialog's step.
  void OpenOfficerStep() override;
  void OpenConfirmPage() override {}
  const GameList<CBushou*>& RequestOfficers() const override { return noOfficers_; }
  // The negotiation ran when it was confirmed (ConfirmKoushou in OnExecute).
  void Execute() override {}
  CommandRefusal PrepareNext() override;
  void ClearRequest() override;

 private:
  // ConfirmKoushou over the dialog's choice; false when the player said no (or no dialog).
  bool Confirm();
  void RebuildCandidates();
  // The list's own click may be running: it leaves the screen now and goes after the frame.
  void RetireCandidateList();

  CGaikouShinyouPanel* legend_ = nullptr;
  CMapObject* picked_ = nullptr;
  GameList<CMapObject*> candidates_;
  GameList<CBushou*> noOfficers_;
  CPanelBushouPickPage* candidateList_ = nullptr;
  std::vector<CPanelBushouPickPage*> retired_;
};
