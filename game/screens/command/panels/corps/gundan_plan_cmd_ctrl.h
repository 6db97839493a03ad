// CGundanPlanCmdCtrl: what the corps reorganization (CStrategyGundanReformCmdCtrl) and the
// new corps (CStrategyGundanNewCmdCtrl) share. Their steps play these roles, the new corps
// starting at the main base:
//
//   corps      the corps to reorganize, picked on the map by one of its bases;
//   main base  the corps' headquarters, picked on the map among CollectMainBaseCandidates;
//   bases      the member bases toggled on the map within range of the main base, which
//              always stays listed;
//   commander  the officer page (those at the listed bases first);
//   confirm    the corps change confirmation (CGundanChangeConfirmPage).
//
// The map clicks edit a working list that Next commits; the panel fills the built
// GundanCommandRequest and executes through ExecuteGundanReform / ExecuteGundanNew.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/command/strategy/gundan_commands.h"
#include "game/screens/command/panels/corps/gundan_cmd_ctrl.h"
#include "game/screens/command/panels/corps/gundan_confirm_page.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/command/wizard/wizard_map_input.h"

class CBushou;
class CGundan;
class CKyoten;
class CGundanPlanCmdCtrl;

enum class GundanPlanRole : std::int32_t { Corps, MainBase, Bases, Commander, Confirm, Exit };

// What tells the two commands apart.
struct GundanPlanTexts {
  std::int32_t command;
  std::int32_t typeId;
  std::int32_t firstRole;  // the role of step 0
  GundanChange change;
  std::int32_t barIcon;
  std::int32_t barPageCount;
  std::int32_t guideNoMainBase;
  std::int32_t guideNoBase;
  std::int32_t guideCommanderPage;
};

namespace gundan_plan {
// Map tests' refusals.
inline constexpr std::int32_t kRefusedOtherClan = 17416;
inline constexpr std::int32_t kRefusedInactiveCorps = 17707;
inline constexpr std::int32_t kRefusedNoCandidate = 17708;
inline constexpr std::int32_t kRefusedHeadquarters = 17363;
inline constexpr std::int32_t kRefusedLordsBase = 17711;
inline constexpr std::int32_t kRefusedOutOfReach = 17945;
// Guide texts with the pointer on nothing (corps step) and on a base that passes.
inline constexpr std::int32_t kGuideNoCorps = 17705;
inline constexpr std::int32_t kGuideCorps = 17706;
inline constexpr std::int32_t kGuideMainBase = 17906;
inline constexpr std::int32_t kGuideAddBase = 17710;
inline constexpr std::int32_t kGuideRemoveBase = 17908;
// The top bar's command state on the corps step and on the others.
inline constexpr std::int32_t kTopBarCorps = 16;
inline constexpr std::int32_t kTopBarPlan = 21;
inline constexpr std::int32_t kCameraMode = 1;
}  // namespace gundan_plan

// The map steps' pick: the candidates lit, the base under the pointer tested by the panel,
// the working list shown as the candidate markers' selection.
class CGundanPlanMapInput final : public CStrategyWizardMapInput {
 public:
  explicit CGundanPlanMapInput(CGundanPlanCmdCtrl* panel);

  void OnLButtonUp(const input_event& event) override;
  void Refresh() override;
  void Click();

 private:
  CGundanPlanCmdCtrl* panel_;
};

class CGundanPlanConfirmWidget final : public CGundanChangeConfirmPage {
 public:
  CGundanPlanConfirmWidget(widget* parent, CGundanPlanCmdCtrl* owner);

 protected:
  GundanCommandRequest Request() const override;

 private:
  CGundanPlanCmdCtrl* panel_;
};

class CGundanPlanCmdCtrl : public CGundanCmdCtrl {
 public:
  CGundanPlanCmdCtrl(widget* parent, const GundanPlanTexts& texts);

  int32_t GetTypeId() const override { return texts_.typeId; }
  bool IsKindOf(int32_t id) const override {
    return id == texts_.typeId || CGundanCmdCtrl::IsKindOf(id);
  }
  void Initialize() override;
  void OnActivate() override;
  void OnDeactivate() override;
  std::int32_t GetButtonState() override;
  void OpenStepPage(std::int32_t step) override;
  void OnNext() override;
  void LayoutBarButtons() override;
  std::int32_t GetCameraMode() override { return gundan_plan::kCameraMode; }
  std::int32_t GetConfirmStep() override { return StepOf(GundanPlanRole::Confirm); }
  std::int32_t GetExitStep() override { return StepOf(GundanPlanRole::Exit); }
  bool IsMapCandidate(const CEntityRef& entity, bool report) override;

  GundanPlanRole RoleOf(std::int32_t step) const;
  std::int32_t StepOf(GundanPlanRole role) const;
  // The map test of the running step (showing its refusal as the guide text with show).
  bool TestBase(GundanPlanRole role, const CKyoten* base, bool show);
  // The guide text for the base under the pointer of the running step (null: none).
  void ShowHoverGuide(GundanPlanRole role, const CKyoten* base);
  // The map clicks.
  void SetGundan(CGundan* corps);
  void SetMainBaseCandidate(CKyoten* base);
  void ToggleBase(CKyoten* base);

  GundanCommandRequest Request() const;
  GundanChange Change() const { return texts_.change; }
  CGundan* GetChosenGundan() const { return corps_; }
  CKyoten* GetMainBase() const { return mainBase_; }
  const std::vector<CKyoten*>& BaseList() const { return bases_; }
  const std::vector<CKyoten*>& WorkingList() const { return working_; }
  const std::vector<CKyoten*>& Candidates() const { return candidates_; }
  CBushou* GetCommander() const { return commander_; }
  // The corps index an officer's list word plans for him (511: a new corps or none).
  static std::int32_t PlannedGundanIndex(const CBushou* officer);
  CGundanPlanMapInput* Picker() const { return picker_; }

 protected:
  // The progress bar of the command.
  virtual void SetUpBar() = 0;
  bool CheckPossible(std::string* reason) override;
  void Execute() override;

 private:
  // The headquarters that no main base or member base may be: the lord's corps' and those of
  // active corps (but the corps being reorganized).
  bool IsReservedHeadquarters(const CKyoten* base) const;
  void CollectCorpsCandidates();
  void CollectMainBases();
  void CollectBaseCandidates();
  void OpenCommanderPage();
  // The corps each listed officer would serve in after the change, published in his list
  // word for the officer columns while the commander page is open; reset when it closes.
  void PublishPlannedGundan(const std::vector<CBushou*>& officers);
  void ResetPlannedGundan();

  GundanPlanTexts texts_;
  CGundan* corps_ = nullptr;
  CKyoten* mainBase_ = nullptr;
  std::vector<CKyoten*> bases_;
  std::vector<CKyoten*> working_;
  std::vector<CKyoten*> candidates_;
  CBushou* commander_ = nullptr;
  // The commander page's officers.
  std::vector<CBushou*> officers_;
  CGundanPlanMapInput* picker_ = nullptr;
};
