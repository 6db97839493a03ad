// The corps instruction panels: capture (command 64), support (65) and defence (66). The
// player picks a corps of his clan by one of its bases, then a target of the corps' area;
// the corps raises its units, which the player reviews with the commander's assessment and
// adjusts base by base, then commits (the corps keeps the instruction for 360 days),
// commits and continues with the next corps, re-plans, or cancels. The steps, the plan and
// the commit are the instruction commands' (CKouryakuShijiCommand, CShienShijiCommand,
// CBoueiShijiCommand); the panel hands them the player's clicks and shows their state, and
// its guide line explains the object under the cursor by the rows the war council's uses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/command/military/gundan_shiji.h"
#include "game/screens/command/panels/military/military_plan_cmd_ctrl.h"

namespace gundan_shiji_panel {
inline constexpr std::int32_t kBarPageCount = 6;
inline constexpr std::int32_t kTopBarState = 16;
// Execute, Cancel (the back button), Execute and continue, Re-plan.
inline constexpr std::uint32_t kBarButtons = 29;
inline constexpr std::int32_t kFinishStep = 5;
inline constexpr std::int32_t kKouryakuIcon = 29494;
inline constexpr std::int32_t kShienIcon = 29493;
inline constexpr std::int32_t kBoueiIcon = 29495;
// The HUD parts the review hides (all but the mini map and the progress bar).
inline constexpr std::uint32_t kReviewHiddenHudParts = 95;
// The guide for a base of the clan whose corps cannot take the instruction.
inline constexpr std::int32_t kGuideCorpsCannotAct = 17942;
}  // namespace gundan_shiji_panel

// What an instruction's guide line says while the corps and then the target is picked: for a
// base of a corps that may act, for anything but a base, and the target pick's rows.
struct ShijiHoverGuide {
  std::int32_t corpsCanAct;
  std::int32_t corpsNothing;
  PlanTargetGuide target;
};

class CStrategyGundanShijiCmdCtrlBase : public CMilitaryPlanCmdCtrl {
 public:
  // guide: the hover guide's texts (null: the derived panel explains the hovered object itself).
  CStrategyGundanShijiCmdCtrlBase(widget* parent, std::unique_ptr<CGundanShijiCommand> command,
                                  std::int32_t barIcon, const ShijiHoverGuide* guide);

  std::int32_t GetExitStep() override { return gundan_shiji_panel::kFinishStep; }
  void OnDeactivate() override;
  // The bar: Execute, Cancel, Execute and continue, Re-plan.
  void OnExecute() override;
  void OnBack() override;
  void OnExecuteAndContinue() override;
  void OnReturnToConfirm() override;

  void OnMapClick(CMapObject* hovered) override;
  void OnMapBack() override;
  bool IsAcceptable(CMapObject* object) const override;
  // Picking the corps: the candidate bases, and every base of a candidate's corps under the
  // cursor in the second list; picking the target: the candidate bases and the help request
  // bases; reviewing: the corps' bases that hold a planned unit or can send one, those holding
  // one in the second list too, the last of them focused. Nothing in the other steps.
  void CollectMarks(CMapObject* hovered, PlanMapMarks& out) const override;
  // The guide line of GundanShijiHoverGuide; empty outside the corps and target picks.
  void ShowHoverGuide(CMapObject* hovered) override;
  // While the targets are found and picked every candidate shows command effect 0.
  void ShowMapEffects() override;

  const CGundanShijiCommand& Instruction() const { return *command_; }
  CGundanShijiCommand& Instruction() { return *command_; }

 protected:
  CommandRefusal CheckAvailable() override { return command_->Open(); }
  ForcesView View() const override;
  const GameList<CMapObject*>& PlanUnits() const override { return command_->State().plannedUnits; }
  bool IsReviewing() const override { return command_->State().step == ShijiStep::Review; }
  bool IsFinishing() const override;
  // The instruction's frame; while the plan is reviewed the HUD parts of mask 95 stay hidden.
  void UpdatePlan() override;
  void ClosePlan() override { command_->Close(); }
  void TakeBackForSortie(CKyoten* base) override { command_->OnBaseButton(base); }
  void OnUnitEvent(GungiUnitEvent kind, CMapObject* unit) override;
  std::int32_t FocusLevel() const override;
  // The chosen corps' assessment while the target is picked, the plan's while it is reviewed.
  std::int32_t StatusMessage() const override;
  std::uint32_t BarButtonMask() const override { return gundan_shiji_panel::kBarButtons; }
  std::int32_t BarIcon() const override { return barIcon_; }
  std::int32_t BarPageCount() const override { return gundan_shiji_panel::kBarPageCount; }
  std::int32_t TopBarState() const override { return gundan_shiji_panel::kTopBarState; }
  // The command effects this panel showed end now instead of fading out after it.
  void EndMapEffects();

 private:
  std::unique_ptr<CGundanShijiCommand> command_;
  std::int32_t barIcon_;
  const ShijiHoverGuide* guide_;
  // Every object that showed a command effect since the last EndMapEffects.
  std::vector<const CMapObject*> effectSubjects_;
};

class CStrategyGundanShijiKouryakuCmdCtrl final : public CStrategyGundanShijiCmdCtrlBase {
 public:
  explicit CStrategyGundanShijiKouryakuCmdCtrl(widget* parent);
};

class CStrategyGundanShijiShienCmdCtrl final : public CStrategyGundanShijiCmdCtrlBase {
 public:
  explicit CStrategyGundanShijiShienCmdCtrl(widget* parent);
};

class CStrategyGundanShijiBoueiCmdCtrl final : public CStrategyGundanShijiCmdCtrlBase {
 public:
  explicit CStrategyGundanShijiBoueiCmdCtrl(widget* parent);
};

// The hover of an instruction in one call: the map marks and whether the hovered object would
// be taken in the current step.
bool GundanShijiHover(const GundanShijiState& state, CMapObject* hovered, PlanMapMarks& marks);
// The guide line of the hovered object for the clan. Picking the corps: over a base, the
// reason the clan cannot pick by it, else corpsCanAct for a candidate and 17942 for any other;
// corpsNothing over anything else. Picking the target: PlanTargetGuideMessage of the target
// rows with the candidates. Empty in the other steps.
std::string GundanShijiHoverGuide(const ShijiHoverGuide& guide, const GundanShijiState& state,
                                  const CSeiryoku* clan, const CMapObject* hovered);
