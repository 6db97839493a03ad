// CStrategySetsueiCmdCtrl (command 7): fortifying key points of the road network. The player
// plans on the map (each click on a clickable key point raises its planned level by one up to
// 2, or drops it from the plan once it is at 2 or the gold covers no further step), picks the
// officer who builds, and confirms on the summary page:
//
//   step 0  the plan on the map (CSetsueiMapInput; the plan is the built CSetsueiPlan);
//   step 1  the officer (CSetsueiSelBushouWidget; the officer columns read list mode 7);
//   step 2  the summary page (CSetsueiConfirmWidget): labor, gold and term;
//   3       done, -1 after quitting.
//
// The order is the built IssueSetsueiOrder's. "Auto" hands the planning to the camp planner
// (AiPlanSetsuei), which issues its own orders; it ends the command and stays off until the
// game state's Auto-used flag is cleared.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/command/strategy/setsuei_command.h"
#include "game/map/overlay/map_object_marker.h"
#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/command/wizard/wizard_map_input.h"
#include "game/world/turn/help_flags.h"

class CKaidouSelectInfo;
class CMapGraphElement;
class CMapObjectMarker;
class CStrategySetsueiCmdCtrl;

namespace setsuei_panel {
inline constexpr std::int32_t kCommand = 7;
// The officer columns' list mode while the officer page is open.
inline constexpr std::int32_t kListMode = 7;
// The progress bar.
inline constexpr std::int32_t kBarIcon = 29214;
inline constexpr std::uint32_t kBarFieldMask = 15;
inline constexpr std::int32_t kBarPageCount = 3;
inline constexpr std::int32_t kTopBarState = 5;
// The planning step (no page, or a page in its first state) shows Next and Back.
inline constexpr std::int32_t kPlanningButtons = 4;
// The game state's help bit that keeps "Auto" off once it has been used.
inline constexpr std::int32_t kAutoUsedHelpBit = help_flag::kFortifyAutoUsed;
// The key points are picked below this zoom level.
inline constexpr std::int32_t kPickZoomLimit = 4;
// Guide texts of the planning step: nothing hovered, a clickable point, the plan full, the
// gold short of another step; a point in list D, C, B, else; the officer step.
inline constexpr std::int32_t kGuideNothing = 19277;
inline constexpr std::int32_t kGuideClickable = 19278;
inline constexpr std::int32_t kGuidePlanFull = 19330;
inline constexpr std::int32_t kGuideNoGold = 19331;
inline constexpr std::int32_t kGuideNoOfficer = 19109;
inline constexpr std::int32_t kGuideWorkedOn = 19117;
inline constexpr std::int32_t kGuideNotCandidate = 19111;
inline constexpr std::int32_t kGuideElse = 19119;
inline constexpr std::int32_t kGuideOfficer = 19286;
// The availability's refusals: gold, no key point free, none with an officer, labor.
inline constexpr std::int32_t kNoGoldMsg = 16844;
inline constexpr std::int32_t kNoPointMsg = 16852;
inline constexpr std::int32_t kNoOfficerMsg = 16853;
inline constexpr std::int32_t kNoWorkersMsg = 16845;
// "Auto": the question and the reports of none, one and several key points planned; the hints.
inline constexpr std::int32_t kAutoQuestion = 15907;
inline constexpr std::int32_t kAutoNoneMsg = 15908;
inline constexpr std::int32_t kAutoOneMsg = 15909;
inline constexpr std::int32_t kAutoManyMsg = 15910;
inline constexpr std::int32_t kAutoHint = 17614;
inline constexpr std::int32_t kAutoHintEnabled = 17615;
// The officer caption and list layout (Main, Sub, Traits and the three trait tabs).
inline constexpr std::int32_t kOfficerCaption = 17323;
inline constexpr std::int32_t kOfficerLayout = 12;
// The summary's advice by the days per level step: up to 30, up to 60, beyond.
inline constexpr std::int32_t kAdviceShort = 15864;
inline constexpr std::int32_t kAdviceMiddle = 15865;
inline constexpr std::int32_t kAdviceLong = 15866;
inline constexpr std::int32_t kShortDays = 30;
inline constexpr std::int32_t kMiddleDays = 60;
inline constexpr const char* kFortifyWord = "Fortify";
}  // namespace setsuei_panel

// The advice message of the summary for the days per level step (-1 none).
std::int32_t SetsueiAdviceMsg(std::int32_t daysPerStep);

// Adds the planning step's key-point markers: every key point of the map plain, those in
// `clickable` (sorted by address) with flag A, the hovered one among them highlighted. The
// count of markers added.
std::int32_t DrawSetsueiKeyPointMarkers(CMapObjectMarker& marker,
                                        std::span<const CMapGraphElement* const> clickable,
                                        const CMapGraphElement* hovered);

class CSetsueiMapInput final : public CStrategyWizardMapInput {
 public:
  explicit CSetsueiMapInput(CStrategySetsueiCmdCtrl* panel);

  void OnLButtonUp(const input_event& event) override;
  // Draws the key-point markers and targets the hovered clickable point.
  void Refresh() override;

 private:
  CStrategySetsueiCmdCtrl* panel_;
};

// The officer page: the one officer picked goes to the panel at once.
class CSetsueiSelBushouWidget final : public CPanelBushouPickPage {
 public:
  CSetsueiSelBushouWidget(widget* parent, CStrategySetsueiCmdCtrl* panel);
};

// The summary page: labor, gold and term before and after the order.
class CSetsueiConfirmWidget final : public CStrategyPanelConfirmPage {
 public:
  enum Value : std::size_t { kWorkersNow, kWorkersAfter, kGoldNow, kGoldAfter, kTerm };

  CSetsueiConfirmWidget(widget* parent, CStrategySetsueiCmdCtrl* panel);

  void Fill() override;

 private:
  CStrategySetsueiCmdCtrl* panel_;
};

// While it is open the panel owns the map's key-point markers: a planned key point's marker
// shows its planned level as the node's class, highlighted.
class CStrategySetsueiCmdCtrl final : public CStrategyPanelWizardCmdCtrl,
                                      public IMarkerClassOverride {
 public:
  explicit CStrategySetsueiCmdCtrl(widget* parent);
  ~CStrategySetsueiCmdCtrl() override;
  CStrategySetsueiCmdCtrl(const CStrategySetsueiCmdCtrl&) = delete;
  CStrategySetsueiCmdCtrl& operator=(const CStrategySetsueiCmdCtrl&) = delete;

  // The officer list's Term column of list mode 7 measures the plan while the panel lives.
  void Initialize() override;
  void Finalize() override;
  bool CanActivate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnNext() override;
  void OnAuto() override;
  void OnAutoEnter() override;
  void OnAutoLeave() override;
  void OnReturnToConfirm() override;
  void LayoutBarButtons() override;
  std::int32_t GetButtonState() override;
  std::int32_t GetCameraMode() override { return 0; }
  // The planned level of the entry standing on the node.
  bool FindNodeClass(const CMapNode& node, std::int32_t* nodeClass) const override;

  // The plan's click on a clickable key point (see CSetsueiPlan::Click).
  void ClickKeyPoint(CMapGraphElement* keyPoint);
  void SetOfficers(const GameList<CBushou*>& officers) override;
  // The four candidate lists again, and the allowed bases; list A holds only the planned
  // points while the gold covers no further step or the plan is full.
  void RefreshSetsueiCandidates();
  // The command can start (its refusal, if any).
  CommandRefusal CanStartSetsuei();

  const CSetsueiPlan& GetPlan() const { return plan_; }
  const SetsueiRequest& GetRequest() const { return request_; }
  const GameList<CMapGraphElement*>& Clickable() const { return listA_; }
  bool IsClickable(const CMapGraphElement* point) const;
  // List A sorted by address.
  std::span<const CMapGraphElement* const> SortedClickable() const { return clickable_; }
  // The guide text of the planning step for the hovered point (null: nothing hovered).
  std::int32_t PlanningGuide(const CMapGraphElement* hovered, bool target);
  // Gold per level step.
  static std::int32_t CostUnit();
  std::int32_t GetWorkerCount() const;
  // The days per level step of the chosen officers, and the term of the plan with them.
  std::int32_t GetDaysPerStep() const;
  std::int32_t GetTermDays() const;
  bool IsPlanningStepShown() const;
  // The planned posts in the selection info's post mode (shown during the planning step).
  const CKaidouSelectInfo* GetPostsInfo() const { return info_; }

 protected:
  bool OnWizardFrame() override;
  void OpenTargetStep() override;
  void OpenOfficerStep() override;
  void OpenConfirmPage() override;
  const GameList<CBushou*>& RequestOfficers() const override { return officers_; }
  void Execute() override;
  CommandRefusal PrepareNext() override;
  void RefreshBarForNext() override;
  void ClearRequest() override;

 private:
  bool AffordsAnotherStep();
  // The map's key-point markers no longer ask this panel.
  void ReleaseKeyPointMarkers();
  void ShowPlannedPosts();
  void SetPostsShown(bool shown);

  SetsueiRequest request_;
  GameList<CBushou*> officers_;
  CSetsueiPlan plan_;
  GameList<CMapGraphElement*> listA_;
  GameList<CMapGraphElement*> listB_;
  GameList<CMapGraphElement*> listC_;
  GameList<CMapGraphElement*> listD_;
  // List A sorted, for the per-frame test of every key point.
  std::vector<const CMapGraphElement*> clickable_;
  CKaidouSelectInfo* info_ = nullptr;
};
