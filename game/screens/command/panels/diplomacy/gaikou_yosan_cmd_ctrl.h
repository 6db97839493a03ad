// CStrategyGaikouYosanCmdCtrl (command 27, toolkit type 301): the diplomacy budget panel. The
// player picks another clan on the map by the residence of its lord (the map step, with the
// trust legend beside it); the budget page then opens beside the picked base and shows the
// relation and the clan's envoy, where the player appoints, relieves or replaces the envoy on
// an officer page and confirms. Every rule is CGaikouYosanCommand's: the candidate test of the
// list and of the pick is CheckTarget's, the page previews GetPendingCost on the progress
// bar's gold, and the gold moves only when the choice is confirmed; leaving the page or the
// panel any other way changes nothing. After a confirmation or a cancel the map step runs
// again; the bar's finish button ends the command.
#pragma once

#include <cstdint>
#include <vector>

#include "game/command/diplomacy/gaikou_yosan_command.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/command/wizard/wizard_map_input.h"

class CGaikouShinyouPanel;
class CKyoten;
class CSelectGaikouYosanWidget;
class CStrategyGaikouYosanCmdCtrl;

namespace gaikou_yosan_panel {
inline constexpr std::int32_t kCommand = 27;
inline constexpr std::int32_t kTypeId = 301;
inline constexpr std::int32_t kBushouPageTypeId = 301;
// The progress bar: one step, its icon and fields (gold, income, the monthly amount).
inline constexpr std::int32_t kBarIcon = 29188;
inline constexpr std::uint32_t kBarFieldMask = 56;
// The top bar's command state while the command is open.
inline constexpr std::int32_t kTopBarState = 2;
// The steps: the map step, the finished command, the command backed out of.
inline constexpr std::int32_t kMapStep = 0;
inline constexpr std::int32_t kExitStep = 1;
inline constexpr std::int32_t kQuitStep = -1;
// The guide texts: nothing under the cursor, a valid clan (naming it), the officer page.
inline constexpr std::int32_t kGuideNothing = 18133;
inline constexpr std::int32_t kGuideValid = 18136;
inline constexpr std::int32_t kGuideOfficers = 18138;
// The officer page's columns.
inline constexpr std::int32_t kOfficerListLayout = 1;
// Picks are ignored at this zoom level.
inline constexpr std::int32_t kNoPickZoomLevel = 5;
// The budget page keeps this far inside the screen and below the top bar.
inline constexpr std::int32_t kPageOffsetX = 236;
inline constexpr std::int32_t kPageOffsetY = 298;
inline constexpr std::int32_t kPageMinX = 5;
inline constexpr std::int32_t kPageRightMargin = 477;
inline constexpr std::int32_t kPageTopBarGap = 141;
inline constexpr std::int32_t kPageBottomMargin = 303;
// The sounds of a right click: a list or page closed, the command finished.
inline constexpr std::int32_t kCloseSound = 37;
inline constexpr std::int32_t kFinishSound = 35;
}  // namespace gaikou_yosan_panel

// The guide message of a CheckTarget result (kValid names the clan elsewhere).
std::int32_t GaikouYosanGuideMsg(GaikouYosanTarget reason);

// Where the budget page opens for a pick released at (x, y) on a screen of the size, below a
// top bar of the height: (x - 236, y - 298) kept within the screen.
CPoint GaikouYosanPagePosition(std::int32_t x, std::int32_t y, std::int32_t screenWidth,
                               std::int32_t screenHeight, std::int32_t topBarHeight);

// The map step's candidates, refilled into out: the bases CheckTarget accepts, in the world's
// order, the player's free officer asked once for all of them.
void CollectGaikouYosanMapTargets(const CGaikouYosanCommand& command, std::vector<CKyoten*>& out);

// The map step: every valid residence shows the command effect, the hovered one explains
// itself as guide text, a click on a valid one opens the page.
class CGaikouYosanMapPicker final : public CStrategyWizardMapInput {
 public:
  explicit CGaikouYosanMapPicker(CStrategyGaikouYosanCmdCtrl* panel);

  void OnLButtonDown(const input_event& event) override;
  void OnLButtonUp(const input_event& event) override;
  void Refresh() override;

 private:
  CStrategyGaikouYosanCmdCtrl* panel_;
};

// The envoy's officer page: the first officer chosen becomes the pending envoy.
class CGaikouYosanBushouPage final : public CStrategySelBushouWidget {
 public:
  CGaikouYosanBushouPage(widget* parent, CStrategyGaikouYosanCmdCtrl* panel);

  int32_t GetTypeId() const override { return gaikou_yosan_panel::kBushouPageTypeId; }
  void OnPicked(const std::vector<void*>& selection) override;

 private:
  CStrategyGaikouYosanCmdCtrl* panel_;
};

class CStrategyGaikouYosanCmdCtrl final : public CStrategyBaseWizardCmdCtrl {
 public:
  explicit CStrategyGaikouYosanCmdCtrl(widget* parent);
  ~CStrategyGaikouYosanCmdCtrl() override;

  int32_t GetTypeId() const override { return gaikou_yosan_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == gaikou_yosan_panel::kTypeId || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  void Update() override;

  bool CanActivate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnBack() override;
  void StepBack() override;
  // The officer page's back button (bar button 4) closes only the list.
  void OnReturnToConfirm() override;
  // Always the progress bar's guide line, whatever page is open.
  void SetGuideText(const char* text) override;
  void OpenStepPage(std::int32_t step) override;
  void UpdateBarButtons() override;
  std::int32_t GetCameraMode() override { return 3; }
  std::int32_t GetConfirmStep() override { return gaikou_yosan_panel::kMapStep; }
  std::int32_t GetExitStep() override { return gaikou_yosan_panel::kExitStep; }
  std::int32_t GetFirstStep() override { return gaikou_yosan_panel::kQuitStep; }

  // Whether the object is a target (CheckTarget); with show its guide message is shown.
  bool IsValidTarget(const CMapObject* object, bool show);
  // A valid target picked (released at x, y): the budget page opens beside it. Nothing at
  // zoom level 5 or for an object CheckTarget refuses.
  void OnTargetPicked(CMapObject* object, std::int32_t x, std::int32_t y);
  // The officer page over the main corps' free officers and the clan's envoy, best projected
  // trust gain first (then intellect, the envoy trait, the id).
  void OpenOfficerList();
  // The officer page closes and the budget page shows again.
  void CloseOfficerList();
  // The pending envoy (null relieves), from the officer page or the page's "Relieve".
  void SetPendingOfficer(CBushou* officer);
  // The page's cancel: the pending envoy becomes the standing one again.
  void RevertPendingCost();
  // The choice confirmed (the command's Confirm), then the map step again.
  void Confirm();
  // The bar's gold with the pending cost taken off, the income, and the monthly cost of
  // the budget orders as they would run after the confirmation.
  void UpdateBudgetBar();

  const CGaikouYosanCommand& Command() const { return command_; }
  CMapObject* GetTarget() const { return command_.GetTarget(); }
  CBushou* GetStandingAgent() const { return command_.GetStandingAgent(); }
  CBushou* GetPendingAgent() const { return command_.GetPendingAgent(); }
  std::int32_t GetMonthlyCost() const;
  CSelectGaikouYosanWidget* GetMainPage() const { return mainPage_; }
  CGaikouYosanBushouPage* GetOfficerPage() const { return officerPage_; }
  CGaikouShinyouPanel* GetTrustLegend() const { return trustLegend_; }

 private:
  // The map step with the trust legend, unless a page is open.
  void ShowMapStep();
  // A page leaves the screen now and is destroyed at the next update (its own button's
  // handler may be running).
  void RetirePage(CStrategyWizardPage* page);
  void DestroyRetiredPages();
  void ClosePages();

  CGaikouYosanCommand command_;
  CSelectGaikouYosanWidget* mainPage_ = nullptr;
  CGaikouYosanBushouPage* officerPage_ = nullptr;
  CGaikouShinyouPanel* trustLegend_ = nullptr;
  std::vector<CStrategyWizardPage*> retired_;
};
