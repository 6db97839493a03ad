// The two commands that end a war of the player's clan with another clan. Both pick the clan
// by its lord's place on the map among the same candidates (the truce rules' own,
// teisen_command.h), and both conclude at once through the rules' executors.
//
// CStrategyTeisenTruceCmdCtrl (command 23, toolkit type 34): the truce through a third clan.
// Step 0 picks the truce clan (only clans some clan may mediate for), step 1 the mediating
// clan, step 2 confirms with the mediator's lord and his trust toward the player now and after.
// (Command 26's panel, the truce between two other clans, is CStrategyTeisenCmdCtrl.)
//
// CStrategyWakaiCmdCtrl (command 25, toolkit type 34): the reconciliation through the imperial
// court. Step 0 picks the clan, step 1 confirms with the court's officer and the player's
// court trust now and after.
#pragma once

#include <cstdint>

#include "game/command/diplomacy/teisen_command.h"
#include "game/screens/command/panels/diplomacy/clan_pick_wizard.h"
#include "game/screens/command/panels/diplomacy/lord_plate.h"

class CBushou;
class CStrategyTeisenTruceCmdCtrl;
class CStrategyWakaiCmdCtrl;
class picture_widget;

namespace truce_panel {
inline constexpr std::int32_t kTruceCommand = 23;
inline constexpr std::int32_t kWakaiCommand = 25;
inline constexpr std::int32_t kTypeId = 34;
inline constexpr std::int32_t kNoHelpText = -1;
inline constexpr std::int32_t kTruceBarIcon = 29223;
inline constexpr std::int32_t kWakaiBarIcon = 29208;
inline constexpr std::int32_t kTopBarState = 2;
// The reconciliation's steps: the clan, the confirmation, done.
inline constexpr std::int32_t kWakaiConfirmStep = 1;
inline constexpr std::int32_t kWakaiExitStep = 2;
// The court's officer the reconciliation page shows.
inline constexpr std::int32_t kCourtOfficer = 2324;
// The confirmation pages' stock lines: every choice made, and not.
inline constexpr std::int32_t kCompleteLine = 4;
inline constexpr std::int32_t kIncompleteLine = 5;
}  // namespace truce_panel

// The truce's map step: the candidates (step 0) or the possible mediators (step 1) marked,
// the hovered lord's place explained by the rules' guide.
class CTeisenTruceMapPicker final : public CClanPickMapPicker {
 public:
  explicit CTeisenTruceMapPicker(CStrategyTeisenTruceCmdCtrl* panel);
  void Refresh() override;

 protected:
  void Take(CMapObject* object) override;

 private:
  CStrategyTeisenTruceCmdCtrl* panel_;
};

class CStrategyTeisenTruceCmdCtrl final : public CStrategyClanPickWizardCmdCtrl {
 public:
  explicit CStrategyTeisenTruceCmdCtrl(widget* parent);

  int32_t GetTypeId() const override { return truce_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == truce_panel::kTypeId || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  void Initialize() override;
  void OnActivate() override;
  void OnDeactivate() override;

  // The pick of the step under way (the truce clan or the mediator).
  void ChooseClan(CMapObject* place);
  const TeisenCommandState& State() const { return state_; }

 protected:
  void OpenTargetStep() override;
  // The mediator's step.
  void OpenOfficerStep() override;
  void OpenConfirmPage() override;
  void Execute() override;
  void ClearRequest() override;
  CommandRefusal CheckAvailable() override;

 private:
  TeisenCommandState state_;
};

// The truce's confirmation: the mediator's lord and his trust toward the player.
class CTeisenConfirmWidget final : public CStrategyPanelConfirmPage {
 public:
  enum Value : std::size_t { kTrustNow, kTrustAfter };
  CTeisenConfirmWidget(widget* parent, CStrategyTeisenTruceCmdCtrl* panel);
  int32_t GetTypeId() const override { return truce_panel::kTypeId; }
  void Fill() override;
  const CLordPlate& Mediator() const { return mediator_; }

 protected:
  void BuildOwnWidgets() override;

 private:
  CStrategyTeisenTruceCmdCtrl* panel_;
  CLordPlate mediator_;
};

// The reconciliation's map step.
class CWakaiMapPicker final : public CClanPickMapPicker {
 public:
  explicit CWakaiMapPicker(CStrategyWakaiCmdCtrl* panel);
  void Refresh() override;

 protected:
  void Take(CMapObject* object) override;

 private:
  CStrategyWakaiCmdCtrl* panel_;
};

class CStrategyWakaiCmdCtrl final : public CStrategyClanPickWizardCmdCtrl {
 public:
  explicit CStrategyWakaiCmdCtrl(widget* parent);

  int32_t GetTypeId() const override { return truce_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == truce_panel::kTypeId || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  void Initialize() override;
  void OnActivate() override;
  void OnDeactivate() override;
  std::int32_t GetConfirmStep() override { return truce_panel::kWakaiConfirmStep; }
  std::int32_t GetExitStep() override { return truce_panel::kWakaiExitStep; }

  void ChooseClan(CMapObject* place);
  const WakaiCommandState& State() const { return state_; }

 protected:
  void OpenTargetStep() override;
  // The confirmation's step.
  void OpenOfficerStep() override;
  void OpenConfirmPage() override {}
  void Execute() override;
  void ClearRequest() override;
  CommandRefusal CheckAvailable() override;

 private:
  WakaiCommandState state_;
};

// The reconciliation's confirmation: the court's officer and the player's court trust.
class CWakaiConfirmWidget final : public CStrategyPanelConfirmPage {
 public:
  enum Value : std::size_t { kOfficerName, kTrustNow, kTrustAfter };
  CWakaiConfirmWidget(widget* parent, CStrategyWakaiCmdCtrl* panel);
  int32_t GetTypeId() const override { return truce_panel::kTypeId; }
  void Fill() override;
  const picture_widget* OfficerFace() const { return face_; }

 protected:
  void BuildOwnWidgets() override;

 private:
  CStrategyWakaiCmdCtrl* panel_;
  const CBushou* officer_;
  picture_widget* face_ = nullptr;
};
