// CStrategyKaidouCmdCtrl (command 8): road building. The player picks roads on the map (each
// pick raises the level a road is to reach by one step, or takes it out again), the officer
// who leads the work, and confirms; the panel issues the kind-9 order (IssueRoadOrder). While
// the roads are picked the selection info widget (CKaidouSelectInfo, road mode) lists them at
// the lower left, and the map's road markers show each selected road at its planned level
// (the panel is the road mark set's plan).
//
// Steps: 0 roads (map), 1 officer (CKaidouBushouPage), 2 confirmation (CKaidouConfirmPage),
// 3 done, -1 cancelled. "Execute and continue" starts over at step 0 while the command stays
// possible; the Auto button leaves the roads to the road planner.
#pragma once

#include <cstdint>
#include <vector>

#include "game/command/domestic/kaidou_order.h"
#include "game/command/domestic/road_command.h"
#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/command/wizard/wizard_map_input.h"
#include "game/screens/hud/map/kaidou_marker.h"

class CKaidouSelectInfo;
class CStrategyKaidouCmdCtrl;

namespace kaidou_panel {
inline constexpr std::int32_t kCommand = 8;
inline constexpr std::int32_t kNoHelpText = -1;
inline constexpr std::int32_t kPageTypeId = 34;
inline constexpr std::int32_t kBarIcon = 29211;
inline constexpr std::uint32_t kBarFieldMask = 15;
inline constexpr std::int32_t kBarPageCount = 3;
inline constexpr std::int32_t kTopBarState = 6;
// The map step shows Next and Back.
inline constexpr std::int32_t kMapStepButtons = 4;
// Roads are picked below this zoom level.
inline constexpr std::int32_t kPickZoomLimit = 4;
// The map's pick order while the command runs: a road, then a facility, then a map point.
inline constexpr std::int32_t kRoadPickPriority = 1000;
inline constexpr std::int32_t kFacilityPickPriority = 999;
inline constexpr std::int32_t kNetworkPickPriority = 998;
// Guide texts of the road pick: no road (or a closed one), a pickable road, one more step
// unaffordable, a road without an officer to lead, one next to a hostile clan, one under
// another order, one out of reach, the limit reached; the officer step.
inline constexpr std::int32_t kGuideNoRoad = 19275;
inline constexpr std::int32_t kGuidePickable = 19276;
inline constexpr std::int32_t kGuideCannotAfford = 19326;
inline constexpr std::int32_t kGuideNoOfficer = 19109;
inline constexpr std::int32_t kGuideHostileNear = 19117;
inline constexpr std::int32_t kGuideUnderWork = 19120;
inline constexpr std::int32_t kGuideOutOfReach = 19121;
inline constexpr std::int32_t kGuideLimit = 19325;
inline constexpr std::int32_t kGuideOfficer = 19287;
inline constexpr std::int32_t kOfficerCaption = 17323;
// The recommendation: the question, then no road, one, several.
inline constexpr std::int32_t kRecommendQuestion = 15911;
inline constexpr std::int32_t kRecommendNone = 15912;
inline constexpr std::int32_t kRecommendOne = 15913;
inline constexpr std::int32_t kRecommendSeveral = 15914;
// The officer list layout (Main: officer, POL, term).
inline constexpr std::int32_t kOfficerListLayout = 1;
}  // namespace kaidou_panel

// The guide text of a hovered road (0 for none: the caller's own text), from the selection's
// candidate lists: the pickable road, then why another cannot be picked.
std::int32_t KaidouHoverGuide(const CRoadSelection& selection, const CKaidou* road);

class CKaidouMapPicker final : public CStrategyWizardMapInput {
 public:
  explicit CKaidouMapPicker(CStrategyKaidouCmdCtrl* panel);

  void OnLButtonUp(const input_event& event) override;
  void Refresh() override;

 private:
  CStrategyKaidouCmdCtrl* panel_;
};

// The officer page of step 1: one officer, reported as soon as he is chosen.
class CKaidouBushouPage final : public CStrategySelBushouWidget {
 public:
  CKaidouBushouPage(widget* parent, CStrategyKaidouCmdCtrl* panel);

  int32_t GetTypeId() const override { return kaidou_panel::kPageTypeId; }
  void OnPicked(const std::vector<void*>& selection) override;

 private:
  CStrategyKaidouCmdCtrl* panel_;
};

// The confirmation page: labor, gold and term, and the advice on the days a level takes.
class CKaidouConfirmPage final : public CStrategyPanelConfirmPage {
 public:
  enum Value : std::size_t { kWorkersNow, kWorkersAfter, kGoldNow, kGoldAfter, kTerm };

  CKaidouConfirmPage(widget* parent, CStrategyKaidouCmdCtrl* panel);

  int32_t GetTypeId() const override { return kaidou_panel::kPageTypeId; }
  void Fill() override;

 private:
  CStrategyKaidouCmdCtrl* panel_;
};

class CStrategyKaidouCmdCtrl final : public CStrategyPanelWizardCmdCtrl, public IKaidouGradePlan {
 public:
  explicit CStrategyKaidouCmdCtrl(widget* parent);
  ~CStrategyKaidouCmdCtrl() override;

  void Initialize() override;
  void Finalize() override;

  bool CanActivate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  std::int32_t GetButtonState() override;
  void UpdateBarButtons() override;
  // At the road step: the request takes the selected roads (once per level step) and their
  // cost, then the officer step opens.
  void OnNext() override;
  void OnAuto() override;

  // The level the road is to reach: -1 when it is not selected, 0 for no road.
  std::int32_t GetTargetLevel(const CKaidou* road) const;
  std::int32_t PlannedGrade(const CKaidou& road) const override { return GetTargetLevel(&road); }

  // A picked road (through the node): raised by a level, or taken out.
  void PickRoad(CMapNode* node, CKaidou* road);
  void SetOfficers(const GameList<CBushou*>& officers) override;

  const MeireiRequest& GetRequest() const { return request_; }
  CRoadSelection& Selection() { return selection_; }
  const CRoadSelection& Selection() const { return selection_; }
  CKaidouSelectInfo* GetSelectInfo() const { return info_; }
  std::int32_t GetCost() const;
  std::int32_t GetWorkerCount() const;
  // The days of the whole work for the first officer; 0 without one.
  std::int32_t GetTermDays() const;
  // The days one level of the first road takes the first officer; 0 without one.
  std::int32_t GetDaysPerLevel() const;

 protected:
  void OpenTargetStep() override;
  void OpenOfficerStep() override;
  void OpenConfirmPage() override;
  const GameList<CBushou*>& RequestOfficers() const override { return request_.officers; }
  void Execute() override;
  CommandRefusal PrepareNext() override;
  void RefreshBarForNext() override;
  void ClearRequest() override;
  bool OnWizardFrame() override;

 private:
  // The mark set's roads and the info widget follow the selection.
  void ShowSelection();

  MeireiRequest request_;
  CRoadSelection selection_;
  CKaidouSelectInfo* info_ = nullptr;
  bool tested_ = false;
};
