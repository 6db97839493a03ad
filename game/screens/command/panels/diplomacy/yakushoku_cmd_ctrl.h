// CStrategyYakushokuCmdCtrl (command 32, toolkit type 305): the player's lord, holding title
// 94, grants a title to another clan's lord. Step 0 picks the base where that lord stands,
// step 1 the title from the list of those he may receive, step 2 confirms on a page with the
// days until the grant arrives, the lord's attitude and the advisor's forecast. Every rule is
// the title grant's (yakushoku_command.h): the target codes and their guide lines, the titles,
// the days, the forecast and the execution.
#pragma once

#include <cstdint>
#include <string>

#include "game/command/diplomacy/yakushoku_command.h"
#include "game/screens/command/panels/diplomacy/arrival_page.h"
#include "game/screens/command/panels/diplomacy/lord_place_pick.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"

class CStrategyYakushokuCmdCtrl;

namespace yakushoku_panel {
inline constexpr std::int32_t kCommand = 32;
inline constexpr std::int32_t kTypeId = 305;
inline constexpr std::int32_t kBarIcon = 29206;
inline constexpr std::int32_t kTopBarState = 2;
inline constexpr std::int32_t kCameraMode = 3;
// The guide lines: the map step's rest line, the title list's.
inline constexpr std::int32_t kGuideMap = 18475;
inline constexpr std::int32_t kGuideTitles = 18481;
// The bar's captions: the target's attitude, the title.
inline constexpr std::int32_t kAttitudeCaption = 17328;
inline constexpr std::int32_t kTitleCaption = 17329;
// The title list's columns.
inline constexpr std::int32_t kTitleTabs = 1;
}  // namespace yakushoku_panel

// The title list: its pick goes to the panel at once.
class CYakushokuTitlePage final : public CStrategySelTokuseiWidget {
 public:
  CYakushokuTitlePage(widget* parent, CStrategyYakushokuCmdCtrl* panel);
  int32_t GetTypeId() const override { return yakushoku_panel::kTypeId; }
  void OnPicked(const std::vector<void*>& selection) override;

 private:
  CStrategyYakushokuCmdCtrl* panel_;
};

// The confirmation page.
class CYakushokuConfirmPage final : public CArrivalConfirmPage {
 public:
  CYakushokuConfirmPage(widget* parent, CStrategyYakushokuCmdCtrl* panel);
  int32_t GetTypeId() const override { return yakushoku_panel::kTypeId; }
  void Fill() override;

 private:
  CStrategyYakushokuCmdCtrl* panel_;
};

class CStrategyYakushokuCmdCtrl final : public CStrategyPanelWizardCmdCtrl,
                                        public ILordPlaceCommand {
 public:
  explicit CStrategyYakushokuCmdCtrl(widget* parent);

  int32_t GetTypeId() const override { return yakushoku_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == yakushoku_panel::kTypeId || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  void Initialize() override;
  // Only while the strategy scene is current.
  bool CanActivate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  std::int32_t GetCameraMode() override { return yakushoku_panel::kCameraMode; }
  // The title step has no officers.
  void SetOfficers(const GameList<CBushou*>& officers) override;

  // The map step's click: nothing at zoom level 5; else the target (the title kept only for
  // the same target picked again at the confirmation) and the next step.
  void OnTargetPicked(CMapObject* object) override;
  void OnTitlePicked(CTokusei* title);
  std::int32_t CheckTarget(const CMapObject* object) const override;
  std::string GuideOf(std::int32_t code, const CMapObject* object) const override;
  const YakushokuCommandState& State() const { return state_; }

 protected:
  void OpenTargetStep() override;
  // The title list.
  void OpenOfficerStep() override;
  void OpenConfirmPage() override;
  const GameList<CBushou*>& RequestOfficers() const override { return noOfficers_; }
  void Execute() override;
  CommandRefusal PrepareNext() override;
  void ClearRequest() override;

 private:
  CommandRefusal CheckAvailable();

  YakushokuCommandState state_;
  GameList<CBushou*> noOfficers_;
};
