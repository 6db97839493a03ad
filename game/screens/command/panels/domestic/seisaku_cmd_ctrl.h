// CStrategySeisakuCmdCtrl (command 12, toolkit type 249): the policy command. One step: the
// policy page (CSelectSeisakuWidget) lists the policies the clan may hold, ticked while held.
// Every change of the ticked set is applied to the clan at once through the command's
// session (bits set or cleared, the monthly cost paid or refunded from the corps' gold);
// finishing keeps the result, backing out restores the opening policies and exactly the
// opening gold.
#pragma once

#include <cstdint>

#include "game/command/strategy/seisaku_command.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"

class CSelectSeisakuWidget;

namespace seisaku_panel {
inline constexpr std::int32_t kCommand = 12;
inline constexpr std::int32_t kTypeId = 249;
inline constexpr std::int32_t kHelpText = 249;
inline constexpr std::int32_t kDoneStep = 1;
inline constexpr std::int32_t kQuitStep = -1;
inline constexpr std::int32_t kBarIcon = 29212;
inline constexpr std::int32_t kGuide = 19199;
// The adviser's voice lines: the greeting and the closing report.
inline constexpr std::int32_t kGreetingVoice = 78;
}  // namespace seisaku_panel

class CStrategySeisakuCmdCtrl final : public CStrategyBaseWizardCmdCtrl {
 public:
  explicit CStrategySeisakuCmdCtrl(widget* parent);

  int32_t GetTypeId() const override { return seisaku_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == seisaku_panel::kTypeId || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  void Initialize() override;
  void Update() override;

  bool CanActivate() override;
  void OnActivate() override;
  void OpenStepPage(std::int32_t step) override;
  // Execute and back, the execute button enabled once the ticked set differs from the
  // opening one.
  std::int32_t GetButtonState() override;
  void UpdateBarButtons() override;
  // Finishing: the question before giving up policy 21 (No stays on the page), the report,
  // then the command ends keeping the policies.
  void OnExecute() override;
  std::int32_t GetExitStep() override { return seisaku_panel::kDoneStep; }
  std::int32_t GetFirstStep() override { return seisaku_panel::kQuitStep; }

  // The page's change of the ticked set, applied in prerequisite order.
  void ApplySelection(const std::vector<CSeisaku*>& ticked);
  // The progress bar's gold, monthly cost and income follow the session.
  void RefreshBarFigures();
  SeisakuSession& Session() { return session_; }
  CSelectSeisakuWidget* GetSeisakuPage() const;

 private:
  SeisakuSession session_;
  bool greeted_ = false;
};
