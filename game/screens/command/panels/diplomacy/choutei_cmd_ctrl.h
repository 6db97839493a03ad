// CStrategyChouteiCmdCtrl (command 31, toolkit type 304): the imperial court panel. Its one
// step is the court page (CStrategyChouteiDlg), whose three tabs appoint or relieve the clan's
// standing court envoy, ask the court for a rank for the own clan, or nominate another clan's
// lord for one. Officers, lords and ranks are chosen on selection pages that cover the court
// page while they are open; the panel keeps every choice and the court page only shows them.
// Every rule is the built command's (game/command/diplomacy/choutei_command.h): the tab states,
// the candidates' tests, the rank list, and the confirmation, which alone changes the world.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/command/diplomacy/choutei_command.h"
#include "game/core/node_pool.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"

class CBushou;
class CSeiryoku;
class CStrategyChouteiCmdCtrl;
class CStrategyChouteiDlg;
class CTokusei;

namespace choutei_panel {
inline constexpr std::int32_t kCommand = 31;
inline constexpr std::int32_t kTypeId = 304;
inline constexpr std::int32_t kHelpText = 304;
// The selection pages and the court page share one toolkit type.
inline constexpr std::int32_t kPageTypeId = 195;
// The progress bar's icon, and the top bar's command state while the command is open.
inline constexpr std::int32_t kBarIcon = 29205;
inline constexpr std::int32_t kTopBarState = 2;
// The steps: the court page, the finished command, the command backed out of.
inline constexpr std::int32_t kCourtStep = 0;
inline constexpr std::int32_t kExitStep = 1;
inline constexpr std::int32_t kQuitStep = -1;
// No tab chosen yet.
inline constexpr std::int32_t kNoTab = -1;
// The guide texts: the court page, the envoy, lord and rank pages (request and nomination).
inline constexpr std::int32_t kGuideCourt = 18506;
inline constexpr std::int32_t kGuideAgents = 18519;
inline constexpr std::int32_t kGuideNominees = 18523;
inline constexpr std::int32_t kGuideRequestRanks = 18521;
inline constexpr std::int32_t kGuideNominationRanks = 18524;
// The lists' columns: officers, lords, and the ranks' "Main" and "Effect" tabs.
inline constexpr std::int32_t kAgentListLayout = 1;
inline constexpr std::int32_t kNomineeListLayout = 39;
inline constexpr std::int32_t kRankListTabs = 3;
// The sound of a selection page closed by a right click.
inline constexpr std::int32_t kCloseSound = 37;
}  // namespace choutei_panel

// The envoy's officer page: the officer chosen becomes the chosen envoy.
class CChouteiAgentPage final : public CStrategySelBushouWidget {
 public:
  CChouteiAgentPage(widget* parent, CStrategyChouteiCmdCtrl* panel);
  int32_t GetTypeId() const override { return choutei_panel::kPageTypeId; }
  void OnPicked(const std::vector<void*>& selection) override;

 private:
  CStrategyChouteiCmdCtrl* panel_;
};

// The nomination's lord page: the lord chosen becomes the nominee.
class CChouteiNomineePage final : public CStrategySelBushouWidget {
 public:
  CChouteiNomineePage(widget* parent, CStrategyChouteiCmdCtrl* panel);
  int32_t GetTypeId() const override { return choutei_panel::kPageTypeId; }
  void OnPicked(const std::vector<void*>& selection) override;

 private:
  CStrategyChouteiCmdCtrl* panel_;
};

// The rank page: the rank chosen becomes the chosen rank.
class CChouteiRankPage final : public CStrategySelTokuseiWidget {
 public:
  CChouteiRankPage(widget* parent, CStrategyChouteiCmdCtrl* panel);
  int32_t GetTypeId() const override { return choutei_panel::kPageTypeId; }
  void OnPicked(const std::vector<void*>& selection) override;

 private:
  CStrategyChouteiCmdCtrl* panel_;
};

class CStrategyChouteiCmdCtrl final : public CStrategyBaseWizardCmdCtrl {
 public:
  explicit CStrategyChouteiCmdCtrl(widget* parent);
  ~CStrategyChouteiCmdCtrl() override;

  int32_t GetTypeId() const override { return choutei_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == choutei_panel::kTypeId || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  void Finalize() override;
  void Update() override;

  // Available with a player corps and an open tab; else the reason 16318, 16319 or 16320.
  bool CanActivate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  // The court page's confirmation: the built command's, then the command ends.
  void OnExecute() override;
  // A right click closes the open selection page; on the court page it backs out.
  void StepBack() override;
  // The selection pages' return button closes the page.
  void OnReturnToConfirm() override;
  // The open page's own guide line, else the progress bar's.
  void SetGuideText(const char* text) override;
  void OpenStepPage(std::int32_t step) override;
  // The wizard destroys the page it faded out: the panel forgets it.
  void DestroyPage() override;
  // The court page: execute (enabled once the tab's choice is complete) and cancel; a
  // selection page: its return button.
  void UpdateBarButtons() override;
  std::int32_t GetCameraMode() override { return 3; }
  std::int32_t GetConfirmStep() override { return choutei_panel::kCourtStep; }
  std::int32_t GetExitStep() override { return choutei_panel::kExitStep; }
  std::int32_t GetFirstStep() override { return choutei_panel::kQuitStep; }

  // ---- the court page's requests
  // The officers at the bases of the clan's first corps and the working envoy, ordered as
  // envoys with the best court work last applied: court trust after a month, then the envoy
  // trait and intellect, then the id.
  void OpenAgentPage();
  // The chosen envoy; null relieves. An officer from the page who holds a development post
  // goes only when the player lets him, else the page opens again.
  void SetAgent(CBushou* officer);
  // The rank page of the current tab: the player's clan's ranks, or the nominee's clan's with
  // the power test.
  void RequestRankPage();
  void SetRank(const GameList<CTokusei*>& ranks);
  // The lords of the clans the player may nominate, the most powerful clan first.
  void OpenDaimyouPage();
  void SetNominee(CBushou* lord);

  // ---- the tabs
  std::int32_t GetDiplomacyState() const { return GetChouteiDiplomacyState(); }
  std::int32_t GetRequestState() const { return GetChouteiRequestState(); }
  std::int32_t GetNominationState() const { return GetChouteiNominationState(); }
  bool IsAnyTabOpen() const { return IsAnyChouteiTabOpen(); }
  // The court page's tab while it exists, else the panel's.
  std::int32_t GetCurrentTab() const;
  void SetCurrentTab(std::int32_t tab) { currentTab_ = tab; }
  // A tab change drops the rank and the nominee and takes the working envoy back.
  void ClearSelection();
  // Whether the current tab's choice is complete: another envoy than the working one, a
  // rank, or a rank and a nominee.
  bool IsChoiceComplete() const;
  // What the confirmation hands to the built command.
  ChouteiOrderParams BuildOrderParams() const;

  CBushou* GetCurrentAgent() const { return currentAgent_; }
  CBushou* GetChosenAgent() const { return chosenAgent_; }
  CBushou* GetNominee() const { return nominee_; }
  CTokusei* GetChosenRank() const { return chosenRank_.empty() ? nullptr : chosenRank_.front(); }
  CStrategyChouteiDlg* GetCourtPage() const { return courtPage_; }
  CChouteiAgentPage* GetAgentPage() const { return agentPage_; }
  CChouteiNomineePage* GetNomineePage() const { return nomineePage_; }
  CChouteiRankPage* GetRankPage() const { return rankPage_; }

 private:
  // The court page made anew (a step 0 shown again rebuilds it).
  void ShowCourtPage();
  // A selection page over the hidden court page, with the return button and its guide text.
  void ShowSelectionPage(CStrategySelListPage* page, const ListDefinition* tabs,
                         std::span<void* const> items, std::span<void* const> chosen,
                         std::int32_t guideMsg);
  // The open selection page goes (a choice made, the return button, a right click) and the
  // court page shows again with the choices.
  void BackToCourtPage();
  // A page leaves the screen now and is destroyed at the next update (its own handler may be
  // running).
  void RetirePage(CStrategyWizardPage* page);
  void DestroyRetiredPages();
  void RetireSelectionPages();
  void ClosePages();

  CChouteiAgentPage* agentPage_ = nullptr;
  CChouteiNomineePage* nomineePage_ = nullptr;
  CChouteiRankPage* rankPage_ = nullptr;
  CStrategyChouteiDlg* courtPage_ = nullptr;
  GameList<CTokusei*> chosenRank_;
  std::int32_t currentTab_ = choutei_panel::kNoTab;
  CBushou* currentAgent_ = nullptr;
  CBushou* chosenAgent_ = nullptr;
  CBushou* nominee_ = nullptr;
  std::vector<CStrategyWizardPage*> retired_;
};
