// The imperial court panel and its three selection pages.
#include "game/screens/command/panels/diplomacy/choutei_cmd_ctrl.h"

#include <algorithm>
#include <utility>

#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/gaikou_work.h"
#include "game/command/list_orders.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/diplomacy/choutei_dlg.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/columns/tokusei_columns.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/turn/player_view.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace chp = choutei_panel;
namespace sw = strategy_wizard;

namespace {

void PlayChouteiSound(std::int32_t id) { GetUiHost().PlaySe(id, 0, sw::kSoundMode); }

// A stable sort by a key worked out once per officer, the highest first.
template <class Key>
void SortChouteiCandidates(GameList<CBushou*>& list, Key key) {
  // The comparison looks at the key alone and never at the pointer, so officers with equal keys
  // keep the order they came in. OpenAgentPage relies on this to layer its sorts.
  std::vector<std::pair<std::int32_t, CBushou*>> keyed;
  for (CBushou* officer : list) keyed.emplace_back(key(officer), officer);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  list.clear();
  for (const auto& entry : keyed) list.push_back(entry.second);
}

template <class T>
T* FirstPicked(const std::vector<void*>& selection) {
  // The cast is unchecked: T must be the type the page's items were converted from when the list
  // was filled. An empty selection gives null, which the callers ignore.
  return selection.empty() ? nullptr : static_cast<T*>(selection.front());
}

}  // namespace

// ---- the selection pages

CChouteiAgentPage::CChouteiAgentPage(widget* parent, CStrategyChouteiCmdCtrl* panel)
    : CStrategySelBushouWidget(parent, panel, 1, 1, true, false), panel_(panel) {}

// A page the panel has already let go may still report the click that closed it: only the
// open page's choice counts.
void CChouteiAgentPage::OnPicked(const std::vector<void*>& selection) {
  CBushou* officer = FirstPicked<CBushou>(selection);
  if (officer != nullptr && panel_->GetAgentPage() == this) panel_->SetAgent(officer);
}

CChouteiNomineePage::CChouteiNomineePage(widget* parent, CStrategyChouteiCmdCtrl* panel)
    : CStrategySelBushouWidget(parent, panel, 1, 1, true, false), panel_(panel) {}

void CChouteiNomineePage::OnPicked(const std::vector<void*>& selection) {
  CBushou* lord = FirstPicked<CBushou>(selection);
  if (lord != nullptr && panel_->GetNomineePage() == this) panel_->SetNominee(lord);
}

CChouteiRankPage::CChouteiRankPage(widget* parent, CStrategyChouteiCmdCtrl* panel)
    : CStrategySelTokuseiWidget(parent, panel, 1, 1, true), panel_(panel) {}

void CChouteiRankPage::OnPicked(const std::vector<void*>& selection) {
  // An empty selection leaves the rank chosen earlier untouched.
  if (selection.empty() || panel_->GetRankPage() != this) return;
  GameList<CTokusei*> ranks;
  for (void* rank : selection) ranks.push_back(static_cast<CTokusei*>(rank));
  panel_->SetRank(ranks);
}

// ---- CStrategyChouteiCmdCtrl

CStrategyChouteiCmdCtrl::CStrategyChouteiCmdCtrl(widget* parent)
    : CStrategyBaseWizardCmdCtrl(parent, chp::kCommand, chp::kTypeId) {}

CStrategyChouteiCmdCtrl::~CStrategyChouteiCmdCtrl() = default;

// ClosePages only hides and queues the pages, so the queue is emptied here as well instead of
// waiting for another Update.
void CStrategyChouteiCmdCtrl::Finalize() {
  ClosePages();
  DestroyRetiredPages();
  CStrategyBaseWizardCmdCtrl::Finalize();
}

void CStrategyChouteiCmdCtrl::Update() {
  // The state is read before the base update runs, so a panel that was busy at the start of this
  // pass does not leave during it.
  const bool pending = PollState() != 0;
  CStrategyBaseWizardCmdCtrl::Update();
  // Pages retired by their own click handlers are destroyed here, once those handlers have
  // returned.
  DestroyRetiredPages();
  if (pending || !IsRunning() || GetPage() != nullptr) return;
  if (GetStep() == chp::kExitStep || GetStep() == chp::kQuitStep) {
    ClosePages();
    // The step goes back to the court step before command 0 is opened; otherwise the exit test
    // could succeed again on the next pass.
    SetStep(chp::kCourtStep);
    OpenCommandInCurrentScene(0);
  }
}

bool CStrategyChouteiCmdCtrl::CanActivate() {
  const CommandRefusal check = CheckChouteiPossible();
  if (check.IsAvailable()) return true;
  SetDisabledReason(check.Text().c_str());
  return false;
}

void CStrategyChouteiCmdCtrl::OnActivate() {
  currentTab_ = chp::kNoTab;
  nominee_ = nullptr;
  chosenRank_.clear();
  // The serving agent is also the initial choice, so the agent tab starts out incomplete until a
  // different officer is picked.
  currentAgent_ = GetChouteiAgent(GetPlayerSeiryoku());
  chosenAgent_ = currentAgent_;
  if (CWizardProgressBar* bar = GetProgressBar()) {
    WizardBarDesc desc;
    desc.pageCount = 1;
    desc.singleStep = true;
    desc.icon = chp::kBarIcon;
    desc.owner = this;
    bar->Setup(desc);
    bar->SetCurrentStep(chp::kCourtStep);
  }
  if (!IsUnavailable()) SetTopBarCommandState(chp::kTopBarState);
  CStrategyBaseWizardCmdCtrl::OnActivate();
  if (!IsUnavailable()) OpenStepPage(chp::kCourtStep);
}

// The pages are only queued at this point; the next Update or Finalize destroys them.
void CStrategyChouteiCmdCtrl::OnDeactivate() {
  ClosePages();
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
  SyncTopBarCommandState();
}

void CStrategyChouteiCmdCtrl::OnExecute() {
  // Execution needs the court page to be the current one, so an order cannot go out while a
  // selection list covers it.
  if (!IsStepOpen() || courtPage_ == nullptr || GetPage() != courtPage_) return;
  const std::int32_t tab = courtPage_->GetCurrentTab();
  // The tab is range-checked before the cast to ChouteiTab. The parameters are gathered while the
  // court page is still open, because the travel days are read from it.
  if (tab < 0 || tab >= choutei_page::kTabCount || !IsChoiceComplete()) return;
  ConfirmChoutei(static_cast<ChouteiTab>(tab), BuildOrderParams());
  CStrategyBaseWizardCmdCtrl::OnExecute();
}

// With a selection list open, one step back returns to the court page; from the court page itself
// it goes on to the base class's OnBack.
void CStrategyChouteiCmdCtrl::StepBack() {
  if (!IsStepOpen()) return;
  PlayChouteiSound(chp::kCloseSound);
  if (agentPage_ != nullptr || nomineePage_ != nullptr || rankPage_ != nullptr)
    BackToCourtPage();
  else
    OnBack();
}

void CStrategyChouteiCmdCtrl::OnReturnToConfirm() {
  if (IsStepOpen()) BackToCourtPage();
}

void CStrategyChouteiCmdCtrl::SetGuideText(const char* text) {
  if (IsUnavailable()) return;
  // A page with its own guide bar takes the text; otherwise it goes to the HUD's progress bar, if
  // there is one.
  if (CStrategyWizardPage* page = GetPage(); page != nullptr && page->HasGuideBar()) {
    page->SetGuideText(text);
    return;
  }
  // The HUD's own part: the page's buttons report a leave while the HUD is torn down too.
  if (auto* bar = static_cast<CWizardProgressBar*>(GetMainHud().Part(HudSlot::kWizardBar)))
    bar->ShowGuideText(text);
}

// Only the court step has a page here. The selection lists open from the court page without
// changing the step.
void CStrategyChouteiCmdCtrl::OpenStepPage(std::int32_t step) {
  if (step == chp::kCourtStep) ShowCourtPage();
}

void CStrategyChouteiCmdCtrl::DestroyPage() {
  // The page is compared with the members before the base class destroys it, so that no member is
  // left pointing at a destroyed page. With no current page the comparisons match only null
  // members and change nothing.
  const CStrategyWizardPage* page = GetPage();
  if (page == courtPage_) courtPage_ = nullptr;
  if (page == agentPage_) agentPage_ = nullptr;
  if (page == nomineePage_) nomineePage_ = nullptr;
  if (page == rankPage_) rankPage_ = nullptr;
  CStrategyBaseWizardCmdCtrl::DestroyPage();
}

void CStrategyChouteiCmdCtrl::ShowCourtPage() {
  // An existing court page is rebuilt, not reused. Retiring it also clears the current page if it
  // was the current one, which lets the check below pass.
  if (courtPage_ != nullptr) {
    RetirePage(courtPage_);
    courtPage_ = nullptr;
  }
  // Still having a current page here means a different one is open, and no court page is built
  // over it.
  if (GetPage() != nullptr) return;
  courtPage_ = new CStrategyChouteiDlg(GetParent(), this);
  courtPage_->Setup(GetPlayerSeiryoku());
  courtPage_->Initialize();
  SetPage(courtPage_);
  UpdateBarButtons();
  SetGuideText(PanelMsg(chp::kGuideCourt));
}

// Three cases: no page shows no buttons, a selection list shows only the return button, and the
// court page shows execute and back, with execute enabled only for a complete choice. Call it
// after SetPage, since it judges by the current page.
void CStrategyChouteiCmdCtrl::UpdateBarButtons() {
  if (GetPage() == nullptr) {
    SetBarButtons(0);
    return;
  }
  if (GetPage() != courtPage_) {
    SetBarButtons(1u << sw::kReturnToConfirm);
    return;
  }
  SetBarButtons((1u << sw::kExecute) | (1u << sw::kBack));
  SetBarButtonEnabled(sw::kExecute, IsChoiceComplete());
}

// ---- the selection pages

void CStrategyChouteiCmdCtrl::ShowSelectionPage(CStrategySelListPage* page,
                                                const ListDefinition* tabs,
                                                std::span<void* const> items,
                                                std::span<void* const> chosen,
                                                std::int32_t guideMsg) {
  // The court page is hidden, not retired, because its tab and travel days are still read from it
  // while the list is open.
  if (courtPage_ != nullptr) courtPage_->SetHidden(true);
  page->Initialize();
  page->SetItems(tabs, items, chosen, false);
  SetPage(page);
  PageTransition(true, true);
  SetBarButtons(1u << sw::kReturnToConfirm);
  SetGuideText(PanelMsg(guideMsg));
}

void CStrategyChouteiCmdCtrl::OpenAgentPage() {
  CSeiryoku* clan = GetPlayerSeiryoku();
  const CGundan* corps = clan != nullptr ? clan->GetGundan(0) : nullptr;
  // The list opens only from the court page, so a second request while a list is already up does
  // nothing.
  if (!IsValidRecord(clan) || !IsValidRecord(corps) || GetPage() != courtPage_) return;
  CBushou* working = GetChouteiAgent(clan);
  GameList<CBushou*> candidates;
  for (const CKyoten* base : corps->MemberBases())
    if (base != nullptr) CollectObjectsAt(base, &candidates, 0);
  // The serving agent may be away from the corps' bases, so he is added if the collection missed
  // him. His place at the front does not last, as the sorts below reorder the whole list.
  if (working != nullptr && !ListContains(candidates, working)) candidates.push_front(working);
  // Stable passes, each keeping the previous order among equals: the final order is by the
  // court trust after a month of work, then the envoy trait and intellect, then the id.
  candidates.sort([](const CBushou* a, const CBushou* b) { return a->GetIndex() < b->GetIndex(); });
  SortBushouAsEnvoys(candidates);
  SortChouteiCandidates(candidates, [clan](const CBushou* officer) {
    return CalcCourtFavourAfterWork(clan, officer, true);
  });
  RetirePage(agentPage_);
  agentPage_ = new CChouteiAgentPage(GetParent(), this);
  const std::vector<void*> items(candidates.begin(), candidates.end());
  std::vector<void*> chosen;
  if (working != nullptr) chosen.push_back(working);
  ShowSelectionPage(agentPage_, GetBushouListLayout(chp::kAgentListLayout), items, chosen,
                    chp::kGuideAgents);
}

void CStrategyChouteiCmdCtrl::SetAgent(CBushou* officer) {
  // The officer check runs only when the choice comes from the open list; without that page the
  // officer is stored directly.
  if (agentPage_ != nullptr) {
    SetGuideText("");
    RetirePage(agentPage_);
    agentPage_ = nullptr;
    GameList<CBushou*> leaving;
    if (officer != nullptr) leaving.push_back(officer);
    if (!AcceptKaihatsuOfficers(leaving)) {
      // The player keeps him at his post: the list again, the choice as it was.
      SetPage(courtPage_);
      // OpenAgentPage returns at once unless the court page is current, and retiring the list left
      // no current page, hence the SetPage before it.
      OpenAgentPage();
      return;
    }
  }
  chosenAgent_ = officer;
  BackToCourtPage();
}

void CStrategyChouteiCmdCtrl::OpenDaimyouPage() {
  CSeiryoku* player = GetPlayerSeiryoku();
  const CWorld* world = GetWorld();
  if (!IsValidRecord(player) || world == nullptr || GetPage() != courtPage_) return;
  GameList<CBushou*> lords;
  // Candidates are the lords of other valid clans that pass CanNominateClan.
  for (const CSeiryoku* clan : world->GetSeiryokuList())
    if (IsValidRecord(clan) && clan != player && IsValidRecord(clan->GetDaimyou()) &&
        CanNominateClan(player, clan))
      lords.push_back(clan->GetDaimyou());
  // The strongest clan by CalcKokuryoku comes first; equal clans stay in the world's clan order.
  SortChouteiCandidates(lords,
                        [](const CBushou* lord) { return CalcKokuryoku(lord->GetSeiryoku()); });
  RetirePage(nomineePage_);
  nomineePage_ = new CChouteiNomineePage(GetParent(), this);
  const std::vector<void*> items(lords.begin(), lords.end());
  std::vector<void*> chosen;
  // A lord nominated earlier is preselected when the list is opened again.
  if (IsValidRecord(nominee_)) chosen.push_back(nominee_);
  ShowSelectionPage(nomineePage_, GetBushouListLayout(chp::kNomineeListLayout), items, chosen,
                    chp::kGuideNominees);
}

void CStrategyChouteiCmdCtrl::SetNominee(CBushou* lord) {
  nominee_ = lord;
  BackToCourtPage();
}

void CStrategyChouteiCmdCtrl::RequestRankPage() {
  if (GetPage() != courtPage_) return;
  // Only the request and nomination tabs have a rank to choose; other tabs are ignored.
  const std::int32_t tab = GetCurrentTab();
  if (tab != static_cast<std::int32_t>(ChouteiTab::kRequest) &&
      tab != static_cast<std::int32_t>(ChouteiTab::kNomination))
    return;
  const auto kind = static_cast<ChouteiTab>(tab);
  const CSeiryoku* clan = GetPlayerSeiryoku();
  // A request lists ranks for the player's own clan, a nomination those for the nominee's clan.
  // Until a lord is nominated the clan is null and the list does not open.
  if (kind == ChouteiTab::kNomination)
    clan = nominee_ != nullptr ? nominee_->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan)) return;
  GameList<CTokusei*> ranks;
  CollectChouteiRanks(clan, kind, ranks);
  RetirePage(rankPage_);
  rankPage_ = new CChouteiRankPage(GetParent(), this);
  const std::vector<void*> items(ranks.begin(), ranks.end());
  const std::vector<void*> chosen(chosenRank_.begin(), chosenRank_.end());
  ShowSelectionPage(
      rankPage_, GetTokuseiListTabs(chp::kRankListTabs), items, chosen,
      kind == ChouteiTab::kRequest ? chp::kGuideRequestRanks : chp::kGuideNominationRanks);
}

void CStrategyChouteiCmdCtrl::SetRank(const GameList<CTokusei*>& ranks) {
  // The caller may pass chosenRank_ itself, in which case there is nothing to copy.
  if (&ranks != &chosenRank_) chosenRank_ = ranks;
  BackToCourtPage();
}

void CStrategyChouteiCmdCtrl::RetireSelectionPages() {
  RetirePage(agentPage_);
  RetirePage(nomineePage_);
  RetirePage(rankPage_);
  agentPage_ = nullptr;
  nomineePage_ = nullptr;
  rankPage_ = nullptr;
}

void CStrategyChouteiCmdCtrl::BackToCourtPage() {
  // This is noted before the pages are retired, because retiring clears the three pointers it
  // tests.
  const bool wasOpen = agentPage_ != nullptr || nomineePage_ != nullptr || rankPage_ != nullptr;
  RetireSelectionPages();
  // The court page can already be gone; the lists are still retired, but there is nothing to
  // return to.
  if (courtPage_ == nullptr) return;
  SetPage(courtPage_);
  courtPage_->SetHidden(false);
  courtPage_->RefreshAll();
  UpdateBarButtons();
  // The guide text is put back only if a list had replaced it.
  if (wasOpen) SetGuideText(PanelMsg(chp::kGuideCourt));
}

// ---- the tabs

std::int32_t CStrategyChouteiCmdCtrl::GetCurrentTab() const {
  // Once the court page is closed, the stored tab answers instead; activation sets it to kNoTab,
  // for which IsChoiceComplete is false.
  return courtPage_ != nullptr ? courtPage_->GetCurrentTab() : currentTab_;
}

// The agent falls back to the serving one, not to null: a null choice would differ from a serving
// agent and count as complete.
void CStrategyChouteiCmdCtrl::ClearSelection() {
  chosenRank_.clear();
  chosenAgent_ = currentAgent_;
  nominee_ = nullptr;
}

// What counts as complete depends on the tab: an agent other than the serving one, a rank, or a
// rank together with a nominee. A nominee without a rank, for example, leaves execute disabled.
bool CStrategyChouteiCmdCtrl::IsChoiceComplete() const {
  switch (GetCurrentTab()) {
    case static_cast<std::int32_t>(ChouteiTab::kDiplomacy):
      return chosenAgent_ != currentAgent_;
    case static_cast<std::int32_t>(ChouteiTab::kRequest):
      return GetChosenRank() != nullptr;
    case static_cast<std::int32_t>(ChouteiTab::kNomination):
      return GetChosenRank() != nullptr && nominee_ != nullptr;
    default:
      return false;
  }
}

ChouteiOrderParams CStrategyChouteiCmdCtrl::BuildOrderParams() const {
  ChouteiOrderParams params;
  params.newAgent = chosenAgent_;
  params.currentAgent = currentAgent_;
  params.rank = GetChosenRank();
  // Without a court page to ask, the minimum travel time is used.
  params.travelDays =
      courtPage_ != nullptr ? courtPage_->GetTravelDays() : choutei_page::kMinTravelDays;
  // The order carries the nominee's clan, not the lord himself.
  params.nominatedClan = nominee_ != nullptr ? nominee_->GetSeiryoku() : nullptr;
  return params;
}

// ---- pages

void CStrategyChouteiCmdCtrl::RetirePage(CStrategyWizardPage* page) {
  if (page == nullptr) return;
  if (GetPage() == page) SetPage(nullptr);
  page->SetHidden(true);
  retired_.push_back(page);
}

void CStrategyChouteiCmdCtrl::DestroyRetiredPages() {
  // The queue is swapped into a local list first, so a page retired while others are being
  // destroyed lands in the emptied queue for a later pass and does not disturb this loop.
  std::vector<CStrategyWizardPage*> pages;
  pages.swap(retired_);
  for (CStrategyWizardPage* page : pages) DestroyWidget(page);
}

// Can be called repeatedly: the pointers are cleared each time, so a second call finds only nulls
// and queues nothing twice.
void CStrategyChouteiCmdCtrl::ClosePages() {
  RetireSelectionPages();
  RetirePage(courtPage_);
  courtPage_ = nullptr;
}
