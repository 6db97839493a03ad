// CStrategyKaishuuCmdCtrl: the castle renovation command (17). A five-step wizard: a base of
// the player's corps picked on the map, the part category on the condition page, the design on
// the design page, the officers, and the confirmation page; its execution issues the
// renovation order (kind 15) through IssueKaishuuOrder, as the renovation planner does. The
// progress bar's "Auto" button asks the corps' best officer to recommend renovations, which the
// planner then issues itself.
//
// CKaishuuMapPick is its map step: a click on a base the command accepts chooses it; hovering
// tells why a base is refused.
#pragma once

#include <array>
#include <cstdint>

#include "game/command/domestic/kaishuu_command.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/command/wizard/wizard_map_input.h"
#include "game/world/turn/help_flags.h"

class CKaishuuBaseInfoPanel;
class CKaishuuDesign;

namespace kaishuu_panel {
inline constexpr std::int32_t kHelpText = 282;
inline constexpr std::int32_t kConfirmStep = 4;
inline constexpr std::int32_t kDoneStep = 5;
inline constexpr std::int32_t kCancelledStep = -1;
inline constexpr std::int32_t kOfficerStep = 3;
// The progress bar: the steps' captions, the command's icon and the icon of a chosen type or
// design.
inline constexpr std::array<const char*, 4> kStepCaptions = {"Base", "Type", "Equipment",
                                                             "Assigned"};
inline constexpr std::int32_t kBarIcon = 29180;
inline constexpr std::int32_t kChosenIcon = 30887;
inline constexpr std::uint32_t kBarFields = 15;
// The hint of the map step, and with the recommendation offered.
inline constexpr std::int32_t kHintMsg = 17663;
inline constexpr std::int32_t kHintWithAutoMsg = 17664;
inline constexpr std::int32_t kNoBaseHoverMsg = 19348;
inline constexpr std::int32_t kConditionGuideMsg = 19352;
inline constexpr std::int32_t kOfficerGuideMsg = 19364;
inline constexpr std::int32_t kOfficerCaptionMsg = 17323;
// The officer page's columns (Main: officer, POL, term; the term is the chosen design's).
inline constexpr std::int32_t kOfficerListLayout = 1;
// The recommendation: the question, the answers for none, one and several orders, and the
// help flag that keeps the "Auto" button off in later openings.
inline constexpr std::int32_t kRecommendQuestion = 15934;
inline constexpr std::int32_t kRecommendNoneMsg = 15935;
inline constexpr std::int32_t kRecommendOneMsg = 15936;
inline constexpr std::int32_t kRecommendManyMsg = 15937;
inline constexpr std::int32_t kRecommendedHelpBit = help_flag::kRenovationAutoUsed;
// A pick of a base, and a refused click.
inline constexpr std::int32_t kPickSound = 61;
inline constexpr std::int32_t kRefusedSound = 41;
// Picks are ignored at the farthest zoom.
inline constexpr std::int32_t kFarthestZoom = 5;
// The button state of the confirmation page, and the one that adds execute-and-continue.
inline constexpr std::int32_t kConfirmButtonState = 7;
inline constexpr std::int32_t kConfirmAndContinueState = 8;
}  // namespace kaishuu_panel

class CStrategyKaishuuCmdCtrl;

class CKaishuuMapPick final : public CStrategyWizardMapInput {
 public:
  explicit CKaishuuMapPick(CStrategyKaishuuCmdCtrl* panel);

  void OnLButtonUp(const input_event& event) override;
  // Every frame: the hovered base's reason as guide text.
  void Refresh() override;
  // The click's work on the view's picked target (the tests call it directly).
  void PickTarget(const CEntityRef& target);

 private:
  CStrategyKaishuuCmdCtrl* panel_;
  const CKyoten* hovered_ = nullptr;
  bool hoverKnown_ = false;
};

class CStrategyKaishuuCmdCtrl final : public CStrategyBaseWizardCmdCtrl {
 public:
  explicit CStrategyKaishuuCmdCtrl(widget* parent);

  bool IsKindOf(int32_t id) const override {
    return id == kaishuu_panel::kHelpText || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  // The base panel beside the map (with a player clan), hidden until the map step.
  void Initialize() override;
  void Finalize() override;
  // Polls the panel's state first; a finished or backed-out command closes.
  void Update() override;
  // The candidate and affordable bases of the player's corps; the reason when there are none.
  bool CanActivate() override;
  // Opening: the selection cleared, the progress bar set up, the map step opened.
  void OnActivate() override;
  // Closing: the map's candidate marks go.
  void OnDeactivate() override;
  std::int32_t GetButtonState() override;
  void OpenStepPage(std::int32_t step) override;
  // The officers of the officer page are taken (and the development officers asked about)
  // before the confirmation.
  void AdvanceStep() override;
  void OnExecute() override;
  void OnExecuteAndContinue() override;
  // The progress bar's "Auto": the recommendation.
  void OnAuto() override { Recommend(); }
  bool IsMapCandidate(const CEntityRef& entity, bool report) override;
  std::int32_t GetConfirmStep() override { return kaishuu_panel::kConfirmStep; }
  std::int32_t GetExitStep() override { return kaishuu_panel::kDoneStep; }
  std::int32_t GetFirstStep() override { return kaishuu_panel::kCancelledStep; }

  // ---- the steps' results (each ends with the next step)
  void SetBase(CKyoten* base);
  void SetPartCategory(std::int32_t category);
  void SetDesign(CKaishuuDesign* design);
  void SetOfficers(const GameList<CBushou*>& officers);

  CKyoten* GetBase() const { return selection_.base; }
  CKaishuuDesign* GetDesign() const { return selection_.design; }
  const GameList<CBushou*>& GetOfficers() const { return selection_.officers; }
  std::int32_t GetPartCategory() const { return selection_.category; }
  const KaishuuSelection& GetSelection() const { return selection_; }
  // Days of the chosen design with the chosen officers (0 without either); its gold (0
  // without a design).
  std::int32_t GetTerm() const;
  std::int32_t GetCost() const;

  // The map pick's test: a candidate base, else false with its reason shown as guide text.
  bool CheckBase(const CKyoten* base, bool showReason);
  // A right release on a page steps back while system option 43 asks for it; whether it did.
  bool RightClickStepBack();
  // The corps' best officer proposes renovations; with yes the planner issues them and the
  // command ends.
  void Recommend();

  CKaishuuBaseInfoPanel* GetBaseInfoPanel() const { return infoPanel_; }
  const GameList<CKyoten*>& GetCandidateBases() const { return candidates_; }
  const GameList<CKyoten*>& GetAffordableBases() const { return affordable_; }

 private:
  void ClearSelection();
  // The design and officers of another base or part no longer apply.
  void ClearDesignAndOfficers();
  void RefreshHint();
  void ReportToTutorial();
  void CloseCommand();

  KaishuuSelection selection_;
  CKyoten* previousBase_ = nullptr;
  CKaishuuBaseInfoPanel* infoPanel_ = nullptr;
  GameList<CKyoten*> candidates_;
  GameList<CKyoten*> affordable_;
};
