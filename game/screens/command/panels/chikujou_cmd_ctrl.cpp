// The castle-building panel, its site picker and its confirmation page.
#include "game/screens/command/panels/chikujou_cmd_ctrl.h"

#include <algorithm>
#include <string>

#include "game/command/command_workers.h"
#include "game/command/domestic/chikujou_sites.h"
#include "game/core/param_table.h"
#include "game/map/overlay/map_object_marker.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/map/view/map_camera.h"
#include "game/resource/text_format.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/player_view.h"

namespace castle_p = chikujou_panel;
namespace pw = panel_wizard;

namespace {

// Buildable and hovered sites both count as selected; the highlight alone tells the hovered one
// apart, and a refused site has neither flag.
MarkerFlags ChikujouMarkerFlags(ChikujouSiteMarker kind) {
  return {.selected = kind != ChikujouSiteMarker::kRefused,
          .current = false,
          .highlight = kind == ChikujouSiteMarker::kHovered};
}

}  // namespace

// Returns how many markers DrawAt accepted, not how many sites were passed. Null entries are
// skipped in both lists. Hovered is compared only with the buildable sites, so a refused one is
// never highlighted, and null highlights none.
std::int32_t DrawChikujouSiteMarkers(CMapObjectMarker& marker,
                                     std::span<const CMapGraphElement* const> refused,
                                     const GameList<CMapGraphElement*>& buildable,
                                     const CMapGraphElement* hovered) {
  std::int32_t added = 0;
  const MarkerFlags refusedFlags = ChikujouMarkerFlags(ChikujouSiteMarker::kRefused);
  for (const CMapGraphElement* site : refused)
    added += site != nullptr && marker.DrawAt(*site, refusedFlags, true) ? 1 : 0;
  for (const CMapGraphElement* site : buildable) {
    if (site == nullptr) continue;
    const ChikujouSiteMarker kind =
        site == hovered ? ChikujouSiteMarker::kHovered : ChikujouSiteMarker::kBuildable;
    added += marker.DrawAt(*site, ChikujouMarkerFlags(kind), true) ? 1 : 0;
  }
  return added;
}

// The order of the tests sets the priority: an unrated site comes before the leader's trait, and
// the trait before the length of the work. An expert therefore gets his own message even at 0
// days. -1 means no advice.
std::int32_t ChikujouAdviceMsg(const CBushou* leader, const CMapGraphElement* site,
                               std::int32_t days) {
  if (leader == nullptr) return -1;
  if (RateChikujouSite(site) == 0) return castle_p::kAdviceUnknownSite;
  if (leader->HasTokusei(castle_p::kExpertFortifierTrait) != 0) return castle_p::kAdviceExpert;
  // Negative terms become 0 and so give no advice. From 1 day on, the limits are inclusive:
  // exactly kShortDays is still short, and exactly kMiddleDays still middle.
  days = std::clamp(days, 0, panel_values::kMaxShownDays);
  if (days == 0) return -1;
  if (days <= castle_p::kShortDays) return castle_p::kAdviceShort;
  if (days <= castle_p::kMiddleDays) return castle_p::kAdviceMiddle;
  return castle_p::kAdviceLong;
}

// ---- CChikujouMapPicker

CChikujouMapPicker::CChikujouMapPicker(CStrategyChikujouCmdCtrl* panel)
    : CStrategyWizardMapInput(panel), panel_(panel) {}

// The click's position is not used. What gets picked is the site the last Refresh stored as the
// target, so the click agrees with the marker and pointer shown then.
void CChikujouMapPicker::OnLButtonUp(const input_event& event) {
  static_cast<void>(event);
  if (!IsActive() || GetMode() != pw::kTargetStep || !IsOwnerReady()) return;
  if (CMapGraphElement* site = GetTargetSite()) {
    GetUiHost().PlaySe(pw::kPickedSound, 0, pw::kSoundMode);
    panel_->ChooseSite(site);
    HideHudInfoTray();
  } else {
    GetUiHost().PlaySe(pw::kRefusedSound, 0, pw::kSoundMode);
  }
}

// Works out the target anew each time: it is cleared first and set again only for a buildable site
// under the pointer, so a site the pointer has left cannot be picked by a later click.
void CChikujouMapPicker::Refresh() {
  if (!IsActive() || GetMode() != pw::kTargetStep) return;
  SetTargetSite(nullptr);
  // The lists must be there before the site is judged and the markers are drawn. The panel's flag
  // makes repeated calls cost nothing.
  panel_->CollectSitesOnce();
  CGameViewScreen* view = CGameViewScreen::Current();
  CMapGraphElement* hovered = nullptr;
  if (view != nullptr) {
    // A copy of the camera: reading the zoom level leaves the live camera alone.
    const CMapCameraController camera = view->GetActiveCamera();
    // At this zoom level or above, no site counts as hovered, so none can be picked and the guide
    // says that nothing is under the pointer.
    if (camera.GetZoomLevel() < castle_p::kPickZoomLimit)
      hovered = view->Host().Current().GetNetworkElementRaw();
  }
  const ChikujouSiteLists& lists = panel_->GetSiteLists();
  const CommandRefusal reason = GetChikujouSiteReason(lists, hovered);
  // The reason is asked for even with no site hovered, so the null test is needed here as well as
  // the availability.
  const bool buildable = hovered != nullptr && reason.IsAvailable();
  if (view != nullptr) {
    view->SuppressNodeMarkers();
    if (CMapOverlaySet* overlays = GetMapOverlaySet())
      DrawChikujouSiteMarkers(overlays->Marker(), panel_->GetRefusedSites(), lists.buildable,
                              buildable ? hovered : nullptr);
  }
  // Under an open modal window the markers are still drawn, but the guide text stays and no target
  // is set. The pointer then shows the nothing-picked shape, and a click that still arrived would
  // get the refusal sound.
  if (GetUiHost().GetModalDepth() == 0) {
    if (hovered == nullptr) {
      panel_->SetGuideText(PanelMsg(castle_p::kGuideNothing));
    } else if (buildable) {
      SetTargetSite(hovered);
      panel_->SetGuideText(PanelMsg(castle_p::kGuideBuildable));
    } else {
      panel_->SetGuideText(reason.Text().c_str());
    }
  }
  GetUiHost().SetCursorKind(GetTargetSite() == nullptr ? pw::kCursorNothingPicked
                                                       : pw::kCursorPicked);
}

// ---- CChikujouConfirmPage

CChikujouConfirmPage::CChikujouConfirmPage(widget* parent, CStrategyChikujouCmdCtrl* panel)
    : CStrategyPanelConfirmPage(parent, panel, LaborGoldTermPageLayout()), panel_(panel) {}

// Fills the page from the panel's current request. Without a corps the present workers and gold
// count as 0, and the values after the order are those minus the panel's count and cost.
void CChikujouConfirmPage::Fill() {
  const CGundan* corps = panel_->GetCommandGundan();
  const std::int32_t workers = corps != nullptr ? corps->GetFreeWorkers() : 0;
  const std::int64_t gold = corps != nullptr ? corps->GetGold() : 0;
  SetValue(kWorkersNow, NumToText(ShownWorkers(workers)));
  SetValue(kWorkersAfter, NumToText(ShownWorkers(workers - panel_->GetWorkerCount())));
  SetValue(kGoldNow, NumToText(ShownGold(gold)));
  SetValue(kGoldAfter, NumToText(ShownGold(gold - panel_->GetCost())));
  const std::int32_t days = panel_->GetTermDays();
  SetValue(kTerm, PanelDaysText(std::clamp(days, 0, panel_values::kMaxShownDays)));
  const CChikujouRequest& request = panel_->GetRequest();
  // The first officer of the list is the leader, whose trait decides the advice; SetOfficers shows
  // the same one on the progress bar.
  const CBushou* leader = request.officers.empty() ? nullptr : request.officers.front();
  const std::int32_t advice = ChikujouAdviceMsg(leader, request.site, days);
  // Only the expert and the short-term messages are given a word as argument; for the others word
  // stays null and the message goes out without one.
  const char* word = advice == castle_p::kAdviceExpert  ? castle_p::kExpandWord
                     : advice == castle_p::kAdviceShort ? castle_p::kConstructWord
                                                        : nullptr;
  if (word != nullptr)
    Advise(advice, {MsgArg::Text(word)});
  else
    Advise(advice);
}

// ---- CStrategyChikujouCmdCtrl

CStrategyChikujouCmdCtrl::CStrategyChikujouCmdCtrl(widget* parent)
    : CStrategyPanelWizardCmdCtrl(parent, castle_p::kCommand, castle_p::kTypeId) {}

void CStrategyChikujouCmdCtrl::Initialize() {
  // The picker is installed before the base set-up runs, so that set-up already finds it in place.
  SetMapInput(std::make_unique<CChikujouMapPicker>(this));
  CStrategyBaseWizardCmdCtrl::Initialize();
}

// Prepares the site lists as soon as the panel runs, unless the command is unavailable. The result
// is true only while no page is open.
bool CStrategyChikujouCmdCtrl::OnWizardFrame() {
  if (!IsUnavailable()) CollectSitesOnce();
  return GetPage() == nullptr;
}

// Collects once per activation or order; OnActivate and PrepareNext clear the flag to force a new
// pass. The refused sites are derived from lists_, so they have to be collected second.
void CStrategyChikujouCmdCtrl::CollectSitesOnce() {
  if (sitesCollected_) return;
  sitesCollected_ = true;
  CollectChikujouSiteLists(GetCommandGundan(), lists_);
  CollectNonCandidateSites(lists_, refused_);
}

// Collects the lists directly, without touching the once-flag or the refused sites; OnActivate
// clears the flag, so the full collection still follows. On refusal the text of the check is kept
// as the reason.
bool CStrategyChikujouCmdCtrl::CanActivate() {
  const CGundan* corps = GetCommandGundan();
  CollectChikujouSiteLists(corps, lists_);
  const CommandRefusal check = CheckChikujouAvailable(corps, lists_);
  if (check.IsAvailable()) return true;
  SetDisabledReason(check.Text().c_str());
  return false;
}

void CStrategyChikujouCmdCtrl::OnActivate() {
  // The old request goes before anything else, so neither the bar nor the base activation works
  // with the site or officers of an earlier run.
  ClearRequest();
  sitesCollected_ = false;
  if (CWizardProgressBar* bar = GetProgressBar()) {
    bar->SetNumber1(GetWorkerCount());
    bar->SetNumber2(GetCost());
    WizardBarDesc desc;
    desc.captions = {"Fortress Location", "Assigned", "", ""};
    // Three pages for the site, the officers and the confirmation; the captions beyond the first
    // two stay empty.
    desc.pageCount = 3;
    desc.icon = castle_p::kBarIcon;
    desc.owner = this;
    desc.fieldMask = castle_p::kBarFieldMask;
    bar->Setup(desc);
    bar->SetCurrentStep(pw::kTargetStep);
  }
  // An unavailable panel still gets its progress bar, but leaves the top bar's command state
  // alone.
  if (!IsUnavailable()) SetTopBarCommandState(castle_p::kTopBarState);
  CStrategyPanelWizardCmdCtrl::OnActivate();
}

void CStrategyChikujouCmdCtrl::OnDeactivate() {
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
  SyncTopBarCommandState();
}

void CStrategyChikujouCmdCtrl::OpenTargetStep() {
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetCurrentStep(pw::kTargetStep);
  // Remembers the site chosen so far, so that ChooseSite can tell whether the player picks the
  // same one again.
  confirmedSite_ = request_.site;
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->Host().MarkDirty();
  ActivateMapInput(pw::kTargetStep);
}

// The officers on offer depend on the site, so nothing opens before one is chosen. They are listed
// by GetSeiji, highest first; the strict comparison is what a sort needs for equal values.
void CStrategyChikujouCmdCtrl::OpenOfficerStep() {
  if (request_.site == nullptr) return;
  GameList<CBushou*> officers;
  CollectChikujouOfficers(GetCommandGundan(), request_.site, &officers);
  officers.sort([](const CBushou* a, const CBushou* b) { return a->GetSeiji() > b->GetSeiji(); });
  OpenOfficerPage(officers, castle_p::kMaxBuilders, castle_p::kOfficerListLayout,
                  castle_p::kGuideOfficers);
}

void CStrategyChikujouCmdCtrl::OpenConfirmPage() {
  auto* page = new CChikujouConfirmPage(GetParent(), this);
  page->Initialize();
  // From here GetPage is no longer null, so OnWizardFrame returns false while the page is up.
  SetPage(page);
}

void CStrategyChikujouCmdCtrl::Execute() {
  const CGundan* corps = GetCommandGundan();
  // A missing corps counts as not being the player lord's corps.
  IssueChikujouOrder(request_, corps != nullptr && corps->IsPlayerLordCorps());
}

CommandRefusal CStrategyChikujouCmdCtrl::PrepareNext() {
  // The lists are collected again for the next castle.
  sitesCollected_ = false;
  const CGundan* corps = GetCommandGundan();
  // The check needs fresh lists at once. Since the flag is clear, the next CollectSitesOnce
  // gathers them again, this time with the refused sites.
  CollectChikujouSiteLists(corps, lists_);
  return CheckChikujouAvailable(corps, lists_);
}

// Sets the same two numbers as OnActivate but does not run Setup again, so the captions and the
// page count stay.
void CStrategyChikujouCmdCtrl::RefreshBarForNext() {
  if (CWizardProgressBar* bar = GetProgressBar()) {
    bar->SetGoldText(-1, 0);
    bar->SetWorkerText(-1);
    bar->SetNumber1(GetWorkerCount());
    bar->SetNumber2(GetCost());
  }
}

void CStrategyChikujouCmdCtrl::ChooseSite(CMapGraphElement* site) {
  request_.site = site;
  // The building is derived from the site, so both must change together.
  request_.building = GetChikujouSiteBuilding(site);
  CWizardProgressBar* bar = GetProgressBar();
  if (bar != nullptr) {
    CEntityRef ref;
    ref.SetMapNetworkElement(site);
    bar->SetStepTarget(pw::kTargetStep, ref);
  }
  // The officers survive only when the player comes back from the confirmation and picks the same
  // site. With site A confirmed, picking A again keeps them; picking B clears them and their step
  // on the bar, because they were collected for A.
  if (GetStep() != pw::kConfirmStep || site != confirmedSite_) {
    request_.officers.clear();
    if (bar != nullptr) bar->ClearStep(pw::kOfficerStep);
  }
  // The advance comes last, because the test above needs the step as it was before the pick.
  AdvanceStep();
}

// Takes over the whole list, with its first officer as leader. An empty list leaves the bar as it
// was, but the step still advances.
void CStrategyChikujouCmdCtrl::SetOfficers(const GameList<CBushou*>& officers) {
  request_.officers = officers;
  if (CWizardProgressBar* bar = GetProgressBar(); bar != nullptr && !officers.empty()) {
    CEntityRef ref;
    ref.SetBushou(officers.front());
    bar->SetStepTarget(pw::kOfficerStep, ref);
    bar->SetCaption(
        PanelMsg(castle_p::kOfficerCaptionMsg, {MsgArg::Number(officers.front()->GetSeiji())}),
        pw::kOfficerStep);
  }
  AdvanceStep();
}

// Does not depend on the request, so OnActivate can show the count before a site or an officer is
// chosen.
std::int32_t CStrategyChikujouCmdCtrl::GetWorkerCount() const {
  return GetCommandWorkerCount(castle_p::kCommand, nullptr, 0);
}

// One parameter for every site, so the cost is known from the start.
std::int32_t CStrategyChikujouCmdCtrl::GetCost() const { return GetParam(ParamId::CHIKUJOU_COST); }

// 0 means not yet known: both a site and at least one officer are needed, since the term is worked
// out from the two together.
std::int32_t CStrategyChikujouCmdCtrl::GetTermDays() const {
  if (request_.site == nullptr || request_.officers.empty()) return 0;
  return GetChikujouDays(request_.officers, request_.site);
}

// The confirmed site is forgotten too; otherwise the comparison in ChooseSite could match a site
// from an earlier run.
void CStrategyChikujouCmdCtrl::ClearRequest() {
  request_.site = nullptr;
  request_.officers.clear();
  request_.building = nullptr;
  confirmedSite_ = nullptr;
}
