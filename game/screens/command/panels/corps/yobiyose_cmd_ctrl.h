// CStrategyYobiyoseCmdCtrl (command 22): the officer summons. Step 0 picks the destination, a
// base of the clan that can summon someone; step 1 chooses the officers on the two-list page
// (the destination's residents on the left, the summonable officers on the right; a click on
// the left names the castellan designate); step 2 shows the destination's future residents
// (CYobiyoseConfirmPage). Executing ends the chosen officers' tasks and sends each of them
// alone under a kind-7 order (ExecuteYobiyose).
#pragma once

#include <cstdint>
#include <vector>

#include "game/command/strategy/yobiyose_command.h"
#include "game/screens/command/panels/base_pick_handler.h"
#include "game/screens/command/panels/personnel_wizard.h"

class CKyoten;
class CListCtrlBase;
class CStrategyYobiyoseCmdCtrl;

namespace yobiyose_panel {
inline constexpr std::int32_t kCommand = 22;
inline constexpr std::int32_t kTypeId = 257;
inline constexpr std::int32_t kHelpText = 257;
inline constexpr std::int32_t kSheetType = 329;
inline constexpr std::int32_t kPickStep = 0;
inline constexpr std::int32_t kOfficerStep = 1;
inline constexpr std::int32_t kConfirmStep = 2;
inline constexpr std::int32_t kExitStep = 3;
inline constexpr std::int32_t kBarIcon = 29243;
inline constexpr std::int32_t kBarPageCount = 3;
inline constexpr std::int32_t kTopBarState = 9;
// The list columns of both sides.
inline constexpr std::int32_t kListLayout = 1;
// Guide texts: no base, a destination that can summon, one that cannot, the officer page.
inline constexpr std::int32_t kGuideNoBase = 18660;
inline constexpr std::int32_t kGuideBase = 18822;
inline constexpr std::int32_t kGuideNobody = 18763;
inline constexpr std::int32_t kGuideOfficers = 18661;
inline constexpr std::int32_t kIgnoredZoomLevel = 5;
inline constexpr std::int32_t kConfirmButtons = 7;
inline constexpr std::int32_t kConfirmAndContinueButtons = 8;
}  // namespace yobiyose_panel

// Step 0's destination pick.
class CYobiyoseMapPickHandler final : public CBasePickHandler {
 public:
  explicit CYobiyoseMapPickHandler(CStrategyYobiyoseCmdCtrl* panel);

 protected:
  bool Offer(CKyoten* under) override;
  void Pick(CKyoten* base, std::int32_t x, std::int32_t y) override;

 private:
  CStrategyYobiyoseCmdCtrl* panel_;
};

// The destination's future residents.
class CYobiyoseConfirmPage final : public CResidentsConfirmSheet {
 public:
  CYobiyoseConfirmPage(widget* parent, CStrategyYobiyoseCmdCtrl* owner);

  bool IsRequestComplete() const override;

 protected:
  const IdouRequest& Request() const override;
  std::vector<CBushou*> CollectResidents() const override;
  void SortListed(std::vector<CBushou*>& officers) const override;

 private:
  CStrategyYobiyoseCmdCtrl* panel_;
};

class CStrategyYobiyoseCmdCtrl final : public CPersonnelWizardCmdCtrl {
 public:
  explicit CStrategyYobiyoseCmdCtrl(widget* parent);

  void Initialize() override;
  void OnActivate() override;
  void OnDeactivate() override;
  std::int32_t GetButtonState() override;
  std::int32_t GetConfirmStep() override { return yobiyose_panel::kConfirmStep; }
  std::int32_t GetExitStep() override { return yobiyose_panel::kExitStep; }
  void OpenStepPage(std::int32_t step) override;
  // On the officer step: the questions and refusals after the choice (ConfirmYobiyoseOfficers).
  void OnNext() override;
  void OnExecute() override;
  void OnExecuteAndContinue() override;
  bool IsMapCandidate(const CEntityRef& entity, bool report) override;

  // CheckYobiyoseDestination; with show the refusal becomes the guide text.
  bool IsDestinationAllowed(const CKyoten* base, bool show);
  bool HasSummonable(const CKyoten* base) const;
  // The destination picked: the officers and designate chosen for another one go.
  void OnDestinationPicked(CKyoten* base);
  void ShowGuide(std::int32_t msgId, const CKyoten* base = nullptr);

  const IdouRequest& Request() const { return request_; }
  const std::vector<CKyoten*>& Candidates() const { return candidates_; }
  // The destination's residents in the left list's order.
  std::vector<CBushou*> CollectResidents() const;
  CYobiyoseMapPickHandler* Picker() const { return picker_; }

 protected:
  CommandRefusal CheckAvailable() override;
  void ClearRequest() override { request_ = IdouRequest{}; }

 private:
  IdouRequest request_;
  std::vector<CKyoten*> candidates_;
  CYobiyoseMapPickHandler* picker_ = nullptr;
  std::int32_t shownStep_ = -1;
};
