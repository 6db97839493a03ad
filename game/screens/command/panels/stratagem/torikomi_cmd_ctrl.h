// CStrategyTorikomiCmdCtrl (command 34, toolkit type 294): the tribe absorption panel. The
// player picks a tribe that fully supports his clan on the map and confirms on a page that
// shows gold, population and maximum soldiers before and after, the receiving main castle
// and the joining officer; the built ExecuteKokujinTorikomi carries it out (and pays).
//
//   step 0  the tribe (CTorikomiMapPicker: every absorbable tribe highlighted, the hovered
//           one explained by its state's guide text);
//   step 1  the confirmation (CTorikomiConfirmWidget);
//   2       done, -1 after quitting.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/command/diplomacy/torikomi_command.h"
#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/command/panels/stratagem/tribe_pick.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"

class CKokujin;
class CKyoten;
class CStrategyTorikomiCmdCtrl;

namespace torikomi_panel {
inline constexpr std::int32_t kCommand = 34;
inline constexpr std::int32_t kTypeId = 294;
inline constexpr std::int32_t kConfirmPageTypeId = 293;
inline constexpr std::int32_t kTargetStep = 0;
inline constexpr std::int32_t kConfirmStep = 1;
inline constexpr std::int32_t kDoneStep = 2;
inline constexpr std::int32_t kQuitStep = -1;
inline constexpr std::int32_t kBarIcon = 29226;
inline constexpr std::uint32_t kBarFieldMask = 10;
inline constexpr std::int32_t kTopBarState = 10;
// The camera's zoom on opening (see strategy_wizard::FocusZoomLevel).
inline constexpr std::int32_t kCameraMode = 4;
// The guide text of each target state (0 none), the pick's own text.
inline constexpr std::array<std::int32_t, 9> kStateGuides = {17111, 0,     17071, 17072, 17073,
                                                             17074, 17075, 17113, 17076};
inline constexpr std::int32_t kGuideNothing = 17109;
// The advice with an acting corps, and without.
inline constexpr std::int32_t kAdvice = 15806;
inline constexpr std::int32_t kAdviceNoCorps = 15807;
// The joining officer's row for a tribe without one.
inline constexpr const char* kNoOfficer = "OFF";
}  // namespace torikomi_panel

class CTorikomiMapPicker final : public CTribeMapPicker {
 public:
  explicit CTorikomiMapPicker(CStrategyTorikomiCmdCtrl* panel);

 protected:
  bool IsTribeSelectable(const CKokujin* tribe, bool report) override;
  void TakeTribe(CKokujin* tribe) override;
  void ShowNoTribeGuide() override;

 private:
  CStrategyTorikomiCmdCtrl* panel_;
};

// The confirmation page: gold, population and maximum soldiers now and after, the receiving
// base and the joining officer.
class CTorikomiConfirmWidget final : public CStrategyPanelConfirmPage {
 public:
  enum Value : std::size_t {
    kGoldNow,
    kGoldAfter,
    kPopulationNow,
    kPopulationAfter,
    kSoldiersNow,
    kSoldiersAfter,
    kDestination,
    kOfficer,
  };

  CTorikomiConfirmWidget(widget* parent, CStrategyTorikomiCmdCtrl* panel);

  int32_t GetTypeId() const override { return torikomi_panel::kConfirmPageTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == torikomi_panel::kConfirmPageTypeId || CStrategyPanelConfirmPage::IsKindOf(id);
  }
  void Fill() override;

 private:
  CStrategyTorikomiCmdCtrl* panel_;
};

class CStrategyTorikomiCmdCtrl final : public CStrategyBaseWizardCmdCtrl {
 public:
  explicit CStrategyTorikomiCmdCtrl(widget* parent);

  int32_t GetTypeId() const override { return torikomi_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == torikomi_panel::kTypeId || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  void Initialize() override;
  // Polls the protocol and closes the command once it has ended.
  void Update() override;

  bool CanActivate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  std::int32_t GetButtonState() override;
  void OpenStepPage(std::int32_t step) override;
  void OnExecute() override;
  void OnExecuteAndContinue() override;
  std::int32_t GetConfirmStep() override { return torikomi_panel::kConfirmStep; }
  std::int32_t GetExitStep() override { return torikomi_panel::kDoneStep; }
  std::int32_t GetFirstStep() override { return torikomi_panel::kQuitStep; }
  std::int32_t GetCameraMode() override { return torikomi_panel::kCameraMode; }

  // The tribe can be absorbed now (state 0); with report its state's guide text is shown.
  bool CheckTribe(const CKokujin* tribe, bool report);
  // The tribe picked on the map, with the main castle of its province; the wizard moves on.
  void SetTribe(CKokujin* tribe);
  // The command cost once a tribe is chosen, else 0.
  std::int32_t GetCost() const;

  const TorikomiRequest& GetRequest() const { return request_; }
  const std::vector<TorikomiTargetState>& GetTargetStates() const { return states_; }

 private:
  // The states of every tribe for the player clan's first corps; true when one is selectable.
  bool RefreshStates();
  void Execute();
  void ClearRequest();
  void Finish();

  TorikomiRequest request_;
  CKokujin* previousTribe_ = nullptr;
  std::vector<TorikomiTargetState> states_;
  bool noTarget_ = false;
};
