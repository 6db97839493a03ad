// The two survey commands' common panel: investigation (command 6, CStrategyChousaCmdCtrl)
// and patrol (command 10, CStrategyPatrolCmdCtrl) are three-step wizards on the same plan:
//
//   step 0  the target base is picked on the map (CMissionMapPicker marks every target with
//           the command effect, explains a refused base by its reason as guide text);
//   step 1  the officers who go are chosen on the officer page, nearest first (the trip days
//           stand in each candidate's list word while the page lives);
//   step 2  the confirmation page shows the gold now and after, the term and the details,
//           with the advice of the corps' best officer;
//   3       done (-1 after quitting).
//
// "Execute" and "execute and continue" run the command's report and order; "continue" starts
// the next survey at step 0 while the command stays available. The progress bar's "Auto"
// button asks the best officer to plan the surveys himself (the computer's planner for the
// player's corps) and ends the wizard. The derived commands give their messages, tests,
// executors and planner.
#pragma once

#include <cstdint>

#include "game/command/command_refusal.h"
#include "game/command/military/chousa_orders.h"
#include "game/core/node_pool.h"
#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/command/wizard/strategy_wizard_page.h"
#include "game/screens/command/wizard/wizard_map_input.h"

class CBushou;
class CGundan;
class CKyoten;
class CStrategyMissionCmdCtrl;

namespace mission_panel {
// The zoom level at which a pick is ignored.
inline constexpr std::int32_t kFarthestZoomLevel = 5;
// The officer list layout (Main: officer, INT, affiliation, overseer, term; Sub; traits).
inline constexpr std::int32_t kOfficerListLayout = 17;
// The progress bar's caption of the chosen officer (his intellect).
inline constexpr std::int32_t kOfficerCaptionMsg = 17322;
// The camera's area: the clan's bases.
inline constexpr std::int32_t kCameraMode = 1;
// The top bar's command state while the command is open.
inline constexpr std::int32_t kTopBarState = 1;
// The details text wraps at this width and font size.
inline constexpr std::int32_t kDetailsWrap = 396;
inline constexpr std::int32_t kDetailsFontSize = 18;

// What tells the two commands apart besides their rules.
struct MissionTexts {
  std::int32_t command;
  std::int32_t typeId;
  std::int32_t barIcon;
  std::uint32_t barFieldMask;
  std::int32_t pickGuideForeign;   // a target base of another clan under the cursor (-1 none)
  std::int32_t pickGuideNothing;   // nothing under the cursor
  std::int32_t officerGuide;       // the officer step's guide text
  std::int32_t detailsMsg;         // the confirmation's details
  std::int32_t recommendQuestion;  // "Auto": the officer's question
  std::int32_t recommendNone;      // ... what he says after planning nothing,
  std::int32_t recommendOne;       // one survey (the base),
  std::int32_t recommendSeveral;   // several (the first base and the count)
  std::int32_t hint;               // the "Auto" button's hover text at step 0
  std::int32_t hintRecommended;    // the same while the button is lit
};
}  // namespace mission_panel

// The base-picking map input of a survey command.
class CMissionMapPicker final : public CStrategyWizardMapInput {
 public:
  explicit CMissionMapPicker(CStrategyMissionCmdCtrl* panel);

  // A click while picking: the picked base is taken (sound 61) or the click refused (41).
  void OnLButtonUp(const input_event& event) override;
  // Every frame while picking: the targets marked, the hovered base tested.
  void Refresh() override;

 private:
  CStrategyMissionCmdCtrl* panel_;
};

// The confirmation page: gold now and after, the term, the details and the advice.
class CMissionConfirmPage final : public CStrategyPanelConfirmPage {
 public:
  // The value labels.
  enum Value : std::size_t { kGoldNow, kGoldAfter, kTerm, kDetails };

  CMissionConfirmPage(widget* parent, CStrategyMissionCmdCtrl* panel);

  void Fill() override;

 private:
  CStrategyMissionCmdCtrl* panel_;
};

class CStrategyMissionCmdCtrl : public CStrategyPanelWizardCmdCtrl {
 public:
  CStrategyMissionCmdCtrl(widget* parent, const mission_panel::MissionTexts& texts);

  int32_t GetTypeId() const override { return texts_.typeId; }
  bool IsKindOf(int32_t id) const override {
    return id == texts_.typeId || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  void Initialize() override;

  // ---- the wizard
  bool CanActivate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnAuto() override;
  void OnAutoEnter() override;
  void OnAutoLeave() override;
  bool IsMapCandidate(const CEntityRef& entity, bool report) override;
  std::int32_t GetCameraMode() override { return mission_panel::kCameraMode; }

  // ---- the steps' results
  // Step 0: ignored at the farthest zoom; a new base (or any base off the confirmation step)
  // clears the officers chosen.
  void SetBase(CKyoten* base);
  // Step 1: the officers (the first leads); the candidates' list words are cleared again.
  void SetOfficers(const GameList<CBushou*>& officers) override;
  CKyoten* GetBase() const { return request_.target; }
  const GameList<CBushou*>& GetOfficers() const { return request_.officers; }
  const ChousaArgs& GetRequest() const { return request_; }
  const GameList<CKyoten*>& GetTargets() const { return targets_; }
  const GameList<CBushou*>& GetCandidates() const { return candidates_; }
  const mission_panel::MissionTexts& Texts() const { return texts_; }

  // ---- the command's rules
  virtual std::int32_t GetCost() const = 0;
  // The targets of the corps' clan (emptied first).
  virtual void CollectTargets(const CGundan* corps, GameList<CKyoten*>& targets) const = 0;
  virtual CommandRefusal CheckAvailable(const CGundan* corps) const = 0;
  virtual CommandRefusal CheckTarget(const CGundan* corps, const CKyoten* base) const = 0;
  // The guide text for a target base under the cursor (-1 none).
  virtual std::int32_t HoverGuide(const CKyoten* base) const = 0;
  // The report and the order of the request.
  virtual void Confirm(const CGundan* corps, const ChousaArgs& request) = 0;
  // The planner for the corps; the bases it sent officers to.
  virtual void Plan(CGundan* corps, GameList<CKyoten*>* planned) = 0;
  virtual bool IsRecommended() const = 0;
  virtual void SetRecommended() = 0;
  // The confirmation's advice message (-1 none) for the chosen base and leader.
  virtual std::int32_t AdviceMsg(const CKyoten* base, const CBushou* leader) const = 0;
  // The trip days of the leader to the base.
  std::int32_t GetTermDays() const;

 protected:
  // The first frame after opening tests the command again.
  bool OnWizardFrame() override;
  void OpenTargetStep() override;
  void OpenOfficerStep() override;
  void OpenConfirmPage() override;
  const GameList<CBushou*>& RequestOfficers() const override { return request_.officers; }
  void Execute() override;
  CommandRefusal PrepareNext() override;
  void RefreshBarForNext() override;
  void ClearRequest() override;

 private:
  void ClearCandidateListWords();

  const mission_panel::MissionTexts& texts_;
  GameList<CKyoten*> targets_;
  GameList<CBushou*> candidates_;
  bool firstUpdate_ = false;
  ChousaArgs request_;
  CKyoten* previousBase_ = nullptr;
};
