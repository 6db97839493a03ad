// CStrategyTeisenCmdCtrl (command 26, toolkit type 34): the truce mediation between two other
// clans at war. The player picks the first clan by its lord's residence (step 0), then the
// second among the first's war partners without a truce (step 1), and sees on the
// confirmation page (step 2) both clans' friendship toward the player now and after the
// price; confirming makes the six-month truce at once. There is no repeat.
//
// The candidates and the availability are the relation code's (CollectTeisenCandidates,
// CheckTeisenPossible); the picker explains a refused residence by the first condition it
// fails while it is hovered.
#pragma once

#include <cstdint>

#include "game/command/command_refusal.h"
#include "game/command/diplomacy/gaikou_requests.h"
#include "game/core/node_pool.h"
#include "game/screens/command/panels/diplomacy/clan_pick_wizard.h"
#include "game/screens/command/panels/diplomacy/lord_plate.h"

class CMapObject;
class CSeiryoku;
class CStrategyTeisenCmdCtrl;

namespace teisen_mediation_panel {
inline constexpr std::int32_t kCommand = 26;
inline constexpr std::int32_t kTypeId = 34;
inline constexpr std::int32_t kNoHelpText = -1;
inline constexpr std::int32_t kBarIcon = 29209;
inline constexpr std::int32_t kCameraMode = 3;
inline constexpr std::int32_t kTopBarState = 2;
// The guide texts: a candidate under the cursor (its clan), nothing; a running truce with the
// first clan; the reasons a residence is refused.
inline constexpr std::int32_t kGuidePicked = 18502;
inline constexpr std::int32_t kGuideNothing = 18493;
inline constexpr std::int32_t kGuideTruceRunning = 18287;
inline constexpr std::int32_t kNotATarget = 18494;
inline constexpr std::int32_t kServesASuzerain = 18495;
inline constexpr std::int32_t kSevered = 18496;
inline constexpr std::int32_t kAtWarWithPlayer = 18497;
inline constexpr std::int32_t kRivalCoalition = 18498;
inline constexpr std::int32_t kTooLittleFriendship = 18499;
inline constexpr std::int32_t kAtWarWithNobody = 18500;
inline constexpr std::int32_t kTooPowerful = 18501;
inline constexpr std::int32_t kNotAtWarWithFirst = 18503;
inline constexpr std::int32_t kNoPartnerQualifies = 18603;
// The confirmation page's stock lines: both clans chosen, and not.
inline constexpr std::int32_t kCompleteLine = 4;
inline constexpr std::int32_t kIncompleteLine = 5;
}  // namespace teisen_mediation_panel

// The map picker of both steps: the candidates' lords' residences (at step 1 only the first
// clan's war partners without a truce).
class CTeisenMapPicker final : public CClanPickMapPicker {
 public:
  explicit CTeisenMapPicker(CStrategyTeisenCmdCtrl* panel);

  // Every frame while picking: the candidates marked, the hovered residence tested and
  // explained.
  void Refresh() override;

 protected:
  void Take(CMapObject* object) override;

 private:
  CStrategyTeisenCmdCtrl* panel_;
};

class CStrategyTeisenCmdCtrl final : public CStrategyClanPickWizardCmdCtrl {
 public:
  explicit CStrategyTeisenCmdCtrl(widget* parent);

  int32_t GetTypeId() const override { return teisen_mediation_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == teisen_mediation_panel::kTypeId || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  void Initialize() override;
  void OnActivate() override;
  void OnDeactivate() override;
  std::int32_t GetCameraMode() override { return teisen_mediation_panel::kCameraMode; }

  // ---- the steps' results: the clan of the residence (active, of a valid clan) for the
  // picking step. On the confirmation step the second clan stays only when the same first
  // clan is picked again.
  void ChooseClan(CMapObject* residence);
  CSeiryoku* GetFirstClan() const { return first_; }
  CSeiryoku* GetSecondClan() const { return second_; }
  const TeisenCandidates& GetCandidates() const { return candidates_; }
  // The guide text's reason (a message id, -1 none) for the clan's residence under the cursor
  // at the picking step.
  std::int32_t RefusalOf(const CSeiryoku* clan, std::int32_t step) const;

 protected:
  void OpenTargetStep() override;
  // The second clan's step (the plan's second step).
  void OpenOfficerStep() override;
  void OpenConfirmPage() override;
  void Execute() override;
  void ClearRequest() override;
  CommandRefusal CheckAvailable() override;

 private:
  void OpenPickStep(std::int32_t step);

  CSeiryoku* first_ = nullptr;
  CSeiryoku* second_ = nullptr;
  CSeiryoku* previousClan_ = nullptr;
  TeisenCandidates candidates_;
};

// The confirmation page: each clan's lord and its friendship toward the player now and after
// the price, with the advisor's stock line.
class CTeisenConfirmPage final : public CStrategyPanelConfirmPage {
 public:
  enum Value : std::size_t { kFirstNow, kFirstAfter, kSecondNow, kSecondAfter };

  CTeisenConfirmPage(widget* parent, CStrategyTeisenCmdCtrl* panel);

  int32_t GetTypeId() const override { return teisen_mediation_panel::kTypeId; }
  void Fill() override;
  const CLordPlate& FirstLord() const { return firstLord_; }
  const CLordPlate& SecondLord() const { return secondLord_; }

 protected:
  void BuildOwnWidgets() override;

 private:
  CStrategyTeisenCmdCtrl* panel_;
  CLordPlate firstLord_;
  CLordPlate secondLord_;
};
