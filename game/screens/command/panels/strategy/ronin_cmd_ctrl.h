// CStrategyRoninCmdCtrl (command 43, toolkit type 333): hiring masterless officers. Step 0
// chooses among the masterless officers staying at the corps' bases outside engagements
// (CRoninSelBushouWidget, best first), the progress bar showing the choice's cost against
// the corps' gold; step 1 shows the gold and the officer count before and after
// (CRoninConfirmWidget). Executing hires through the built HireRonin.
#pragma once

#include <cstdint>
#include <vector>

#include "game/command/strategy/ronin_command.h"
#include "game/screens/command/panels/personnel_wizard.h"

class CGundan;

namespace ronin_panel {
inline constexpr std::int32_t kCommand = 43;
inline constexpr std::int32_t kTypeId = 333;
inline constexpr std::int32_t kOfficerPageTypeId = 331;
inline constexpr std::int32_t kConfirmTypeId = 332;
inline constexpr std::int32_t kOfficerStep = 0;
inline constexpr std::int32_t kConfirmStep = 1;
inline constexpr std::int32_t kExitStep = 2;
inline constexpr std::int32_t kBarIcon = 29241;
inline constexpr std::int32_t kBarPageCount = 2;
// The bar's cost (1) and gold (3) fields.
inline constexpr std::uint32_t kBarFieldMask = 10;
inline constexpr std::int32_t kListLayout = 1;
inline constexpr std::int32_t kGuideOfficers = 18633;
// The gold field's text style: plain, and short of the choice's cost.
inline constexpr std::int32_t kGoldStyle = 0;
inline constexpr std::int32_t kShortGoldStyle = 2;
}  // namespace ronin_panel

class CStrategyRoninCmdCtrl;

// The officer page: a choice whose cost exceeds the corps' gold keeps Next greyed.
class CRoninSelBushouWidget final : public CStrategySelBushouWidget {
 public:
  CRoninSelBushouWidget(widget* parent, CStrategyRoninCmdCtrl* owner, std::int32_t maxSelect);

  int32_t GetTypeId() const override { return ronin_panel::kOfficerPageTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == ronin_panel::kOfficerPageTypeId || CStrategySelBushouWidget::IsKindOf(id);
  }
  void RefreshControls() override;
  void OnSelectionChanged() override;
  // The chosen officers' hiring cost.
  std::int32_t ChoiceCost() const;

 private:
  CStrategyRoninCmdCtrl* panel_;
};

// Gold and the corps' officer count, now and after hiring.
class CRoninConfirmWidget final : public CPersonnelSheet {
 public:
  // The value labels after the two captions.
  enum Value : std::size_t { kGoldNow = 2, kGoldAfter, kOfficersNow, kOfficersAfter };

  CRoninConfirmWidget(widget* parent, CStrategyRoninCmdCtrl* owner);

  bool IsRequestComplete() const override;
  void RefreshInfo() override;

 private:
  CStrategyRoninCmdCtrl* panel_;
};

class CStrategyRoninCmdCtrl final : public CPersonnelWizardCmdCtrl {
 public:
  explicit CStrategyRoninCmdCtrl(widget* parent);

  // The map overlay is held off while the panel is open.
  void OnActivate() override;
  void OnDeactivate() override;
  std::int32_t GetConfirmStep() override { return ronin_panel::kConfirmStep; }
  std::int32_t GetExitStep() override { return ronin_panel::kExitStep; }
  void OpenStepPage(std::int32_t step) override;
  void OnNext() override;
  void OnExecute() override;

  const std::vector<CBushou*>& GetRequest() const { return request_; }
  bool HasOfficers() const { return !request_.empty(); }
  // The candidates in the page's order: ability sum, highest first, then officer id.
  std::vector<CBushou*> CollectCandidates();

 protected:
  CommandRefusal CheckAvailable() override { return CheckRoninAvailable(); }
  void ClearRequest() override { request_.clear(); }

 private:
  std::vector<CBushou*> request_;
};
