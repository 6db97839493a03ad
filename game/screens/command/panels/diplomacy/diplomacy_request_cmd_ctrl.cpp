// The reinforcement request's panel, its map picker and its confirmation page.
#include "game/screens/command/panels/diplomacy/diplomacy_request_cmd_ctrl.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/reinforcement.h"
#include "game/command/command_corps.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_object_effects.h"
#include "game/resource/text_format.h"
#include "game/save/system_config.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/core/ui_host.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/player_view.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace drp = diplomacy_request_panel;
namespace pw = panel_wizard;

namespace {

// The confirmation page (page-relative): the band, its dividers, the caption and the
// friendship icon; the arrow between the friendship now and after.
using K = dialog_part_kind;
constexpr std::array<dialog_part, 6> kRequestConfirmParts = {{
    {K::kFrame, {178, 112, 412, 250}, panel_values::kBandFrameImage},
    {K::kPicture, {182, 134, 404, 2}},
    {K::kPicture, {309, 284, 140, 2}},
    {K::kPicture, {182, 328, 404, 2}},
    {K::kLabel, {182, 114, 40, 20}, -1, 1, "Trust"},
    {K::kPicture, {236, 334, 20, 20}, 29367},
}};
constexpr std::array<AnimatedPictureLayout, 1> kRequestConfirmArrows = {{
    {363, 335, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
}};
// In the order of CDiplomacyRequestConfirmPage::Value.
constexpr std::array<PanelValueLabel, 2> kRequestConfirmValues = {{
    {{280, 334, 60, 20}, panel_values::kNowLook},
    {{428, 334, 60, 20}, panel_values::kAfterLook},
}};
constexpr PanelPageLayout kRequestConfirmLayout = {kRequestConfirmParts, kRequestConfirmArrows,
                                                   kRequestConfirmValues};
// The lord's face (size 3) and his plate of crest and name.
constexpr LordPlateLayout kRequestLord = {{309, 140, 140, 140},
                                          {309, 288, 20, 20},
                                          {{329, 288, 120, 20}, {"", 1, 0}},
                                          {309, 288, 140, 20}};

bool IsRequestOptionSet(std::int32_t option) {
  return CSystemConfig::GetInstance().GetOptions().Get(option) != 0;
}

// Null when the table has no row for the code. Refresh then falls back to the guide text for a
// highlighted or an empty cursor position.
const drp::ReasonGuide* FindReason(std::span<const drp::ReasonGuide> table, std::int32_t code) {
  const auto row = std::find_if(table.begin(), table.end(),
                                [code](const drp::ReasonGuide& r) { return r.code == code; });
  return row != table.end() ? &*row : nullptr;
}

// The result points into the caller's vector, so it must not be kept past the next gathering of
// the entries.
template <class T>
const CStrategyDiplomacyRequestCmdCtrl::Entry<T>* FindEntry(
    const std::vector<CStrategyDiplomacyRequestCmdCtrl::Entry<T>>& entries, const T* record) {
  const auto it = std::find_if(entries.begin(), entries.end(),
                               [record](const auto& e) { return e.record == record; });
  return it != entries.end() ? &*it : nullptr;
}

}  // namespace

// ---- CDiplomacyRequestMapPicker

CDiplomacyRequestMapPicker::CDiplomacyRequestMapPicker(CStrategyDiplomacyRequestCmdCtrl* panel)
    : CClanPickMapPicker(panel), panel_(panel) {}

// The wizard's officer step serves as the destination step here, so that mode sets the destination
// and the remaining picking mode sets the clan to ask. Both setters advance the wizard themselves.
void CDiplomacyRequestMapPicker::Take(CMapObject* object) {
  if (GetMode() == pw::kOfficerStep)
    panel_->SetDestination(object);
  else
    panel_->SetAskedClan(object);
}

// Marks the current step's candidates, works out which one the cursor is on, then sets guide text
// and cursor to match. The highlight left here is what the next click takes.
void CDiplomacyRequestMapPicker::Refresh() {
  if (!IsActive() || GetMode() < 0) return;
  const bool destinationStep = GetMode() == pw::kOfficerStep;
  const GameList<CMapObject*>& candidates =
      destinationStep ? panel_->GetDestinations() : panel_->GetCandidateResidences();
  if (CMapObjectEffects* effects = GetMapObjectEffects())
    for (const CMapObject* object : candidates) effects->Show(object, 0);
  // The marker list is shared map state, so it is rebuilt from empty each time; otherwise the clan
  // step's residences would stay marked during the destination step. The cast is allowed because
  // IsKyoten() is tested first.
  std::vector<CKyoten*>& marked = GetMapMarkerState().candidates;
  marked.clear();
  for (CMapObject* object : candidates)
    if (object != nullptr && object->IsKyoten()) marked.push_back(static_cast<CKyoten*>(object));
  // Cleared before the lookup, so a base the cursor has left cannot still be taken by a click.
  highlight_ = nullptr;
  const CGameViewScreen* view = CGameViewScreen::Current();
  CKyoten* hovered = view != nullptr ? view->GetHoveredKyoten() : nullptr;
  // Hovering is not enough: the base must also be among the step's candidates. A refused base
  // therefore gets no highlight, though its reason can still be shown below.
  if (IsActiveMapObject(hovered) &&
      std::find(candidates.begin(), candidates.end(), hovered) != candidates.end())
    highlight_ = hovered;
  const CSeiryoku* asked = panel_->GetRequest().askedClan;
  const drp::ReasonGuide* reason = nullptr;
  if (IsActiveMapObject(hovered)) {
    if (destinationStep) {
      if (const auto* entry = FindEntry<CKyoten>(panel_->GetBaseEntries(), hovered))
        reason = FindReason(drp::kBaseReasons, entry->code);
    } else {
      // At the clan step a base stands for the clan whose lord is there. The player's own clan is
      // passed over, so hovering over its lord's place gives no refusal reason.
      const CSeiryoku* player = GetPlayerSeiryoku();
      for (const auto& entry : panel_->GetClanEntries())
        if (entry.record != player && entry.record->GetDaimyouLocation() == hovered)
          reason = FindReason(drp::kClanReasons, entry.code);
    }
  }
  // A reason found for the hovered base comes first, then the text for a highlighted candidate,
  // then the general prompt. Rows with withAskedClan name the clan being asked in their message.
  if (reason != nullptr) {
    panel_->SetGuideText(reason->withAskedClan ? PanelMsg(reason->msgId, {MsgArg::Of(asked)})
                                               : PanelMsg(reason->msgId));
  } else if (highlight_ != nullptr) {
    panel_->SetGuideText(
        destinationStep ? PanelMsg(drp::kBaseGuidePicked, {MsgArg::Of(highlight_)})
                        : PanelMsg(drp::kClanGuidePicked, {MsgArg::Of(highlight_->GetSeiryoku())}));
  } else {
    panel_->SetGuideText(
        PanelMsg(destinationStep ? drp::kBaseGuideNothing : drp::kClanGuideNothing));
  }
  GetUiHost().SetCursorKind(highlight_ == nullptr ? pw::kCursorNothingPicked : pw::kCursorPicked);
}

// ---- CDiplomacyRequestConfirmPage

CDiplomacyRequestConfirmPage::CDiplomacyRequestConfirmPage(widget* parent,
                                                           CStrategyDiplomacyRequestCmdCtrl* panel)
    : CStrategyPanelConfirmPage(parent, panel, kRequestConfirmLayout), panel_(panel) {}

void CDiplomacyRequestConfirmPage::BuildOwnWidgets() { lord_.Build(this, kRequestLord); }

// The friendship figures come from a preview for the asked clan. The speaker's line depends on
// both picks: a clan without a destination still gets the incomplete line, and without a speaker
// no line is said.
void CDiplomacyRequestConfirmPage::Fill() {
  const DiplomacyRequest& request = panel_->GetRequest();
  const CSeiryoku* clan = request.askedClan;
  lord_.Show(clan);
  const FriendshipPreview preview = PreviewDiplomacyRequest(clan);
  SetValue(kFriendshipNow, NumToText(preview.now));
  SetValue(kFriendshipAfter, NumToText(preview.after));
  if (CBushou* speaker = PanelSpeaker(panel_->GetCommandGundan()))
    SayStockLine(speaker, clan != nullptr && request.destination != nullptr ? drp::kCompleteLine
                                                                            : drp::kIncompleteLine);
}

// ---- CStrategyDiplomacyRequestCmdCtrl

CStrategyDiplomacyRequestCmdCtrl::CStrategyDiplomacyRequestCmdCtrl(widget* parent)
    : CStrategyClanPickWizardCmdCtrl(parent, drp::kCommand, drp::kTypeId) {}

// The panel takes ownership of the picker, which is handed over before the base class initialises.
void CStrategyDiplomacyRequestCmdCtrl::Initialize() {
  SetMapInput(std::make_unique<CDiplomacyRequestMapPicker>(this));
  CStrategyBaseWizardCmdCtrl::Initialize();
}

// Sorts the clans by their code: 0 makes the lord's place a candidate for the first step, while
// every code, 0 or not, is kept in clanEntries_ so that the picker can explain a refusal on hover.
void CStrategyDiplomacyRequestCmdCtrl::RefreshCandidates() {
  noDestinationSeen_ = false;
  residences_.clear();
  clanEntries_.clear();
  const CSeiryoku* player = GetPlayerSeiryoku();
  const CWorld* world = GetWorld();
  if (player == nullptr || world == nullptr) return;
  std::vector<std::int32_t> codes;
  ListReinforcementSupporters(player, codes);
  // One code per valid clan of the world's list, in its order.
  std::size_t i = 0;
  // The index moves on only for valid clans, because the codes skip the others. With a list of
  // valid A, invalid B, valid C and two codes, A takes codes[0], B is passed over and C takes
  // codes[1]. Advancing on B as well would leave C without its code.
  for (CSeiryoku* clan : world->GetSeiryokuList()) {
    if (!IsValidRecord(clan) || i >= codes.size()) continue;
    const std::int32_t code = codes[i++];
    clanEntries_.push_back({clan, code});
    // Remembered for CheckAvailable, which words its refusal differently when at least one clan
    // failed for want of a destination.
    if (code == drp::kNoDestinationCode) noDestinationSeen_ = true;
    // A clan that may be asked is still left out of the candidates when its lord's place is not an
    // active map object, since there would be nothing to click.
    CMapObject* residence = code == 0 ? clan->GetDaimyouLocation() : nullptr;
    if (IsActiveMapObject(residence)) residences_.push_back(residence);
  }
}

// Depends on request_.askedClan, so it runs when the destination step opens and not with the clan
// candidates. Without an asked clan both lists stay empty.
void CStrategyDiplomacyRequestCmdCtrl::CollectDestinations() {
  destinations_.clear();
  baseEntries_.clear();
  const CSeiryoku* player = GetPlayerSeiryoku();
  const CWorld* world = GetWorld();
  if (player == nullptr || request_.askedClan == nullptr || world == nullptr) return;
  std::vector<std::int32_t> codes;
  ListReinforcementTargets(player, request_.askedClan, codes, nullptr, nullptr, false);
  // One code per base of the world's list, in its order.
  std::size_t i = 0;
  for (CKyoten* base : world->GetKyotenList()) {
    // A null base uses up no code, which keeps index and list in step as in RefreshCandidates.
    if (base == nullptr || i >= codes.size()) continue;
    const std::int32_t code = codes[i++];
    baseEntries_.push_back({base, code});
    if (code == 0) destinations_.push_back(base);
  }
}

// Besides answering, this rebuilds targets_, residences_ and clanEntries_, so the map picker works
// from the same data as the test. One residence to click is enough, and an empty refusal means
// available.
CommandRefusal CStrategyDiplomacyRequestCmdCtrl::CheckAvailable() {
  targets_.clear();
  if (const CSeiryoku* player = GetPlayerSeiryoku())
    CollectGaikouTargetClans(targets_, player, false);
  RefreshCandidates();
  if (!residences_.empty()) return {};
  const CGundan* corps = GetCommandGundan();
  // Without a commanding corps a fixed officer speaks the refusal, so the message does not depend
  // on a corps being there.
  const CBushou* speaker =
      corps != nullptr ? PickBestOfficer(corps, nullptr) : GetBushou(drp::kFallbackSpeaker);
  const CSeiryoku* player = GetPlayerSeiryoku();
  return {noDestinationSeen_ ? drp::kNoDestinationAnywhere : drp::kNobodyToAsk,
          {MsgArg::Of(speaker), MsgArg::Of(player != nullptr ? player->GetDaimyou() : nullptr)}};
}

// Choices from an earlier use of the panel are dropped and the progress bar is set up before the
// base class activates.
void CStrategyDiplomacyRequestCmdCtrl::OnActivate() {
  ClearRequest();
  if (CWizardProgressBar* bar = GetProgressBar()) {
    WizardBarDesc desc;
    desc.captions = {"Requesting Clan", "Destination", "", ""};
    // The three pages are the two map picks and the confirmation; the first two captions name the
    // picks.
    desc.pageCount = 3;
    desc.icon = drp::kBarIcon;
    desc.owner = this;
    bar->Setup(desc);
    bar->SetCurrentStep(pw::kTargetStep);
  }
  CStrategyPanelWizardCmdCtrl::OnActivate();
}

// The camera is restored first, then the gathered lists and the shared map markers are emptied so
// that no marks outlive the panel. request_ is left as it is; the next OnActivate clears it.
void CStrategyDiplomacyRequestCmdCtrl::OnDeactivate() {
  PopZoom();
  residences_.clear();
  clanEntries_.clear();
  destinations_.clear();
  baseEntries_.clear();
  targets_.clear();
  GetMapMarkerState().candidates.clear();
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
  SyncTopBarCommandState();
}

// Does nothing unless a camera state pushed by OpenOfficerStep is outstanding. That lets the step
// changes and OnDeactivate call it freely without popping a state that this panel did not push.
void CStrategyDiplomacyRequestCmdCtrl::PopZoom() {
  if (!zoomPushed_ || IsRequestOptionSet(strategy_wizard::kNoCameraMoveOption)) return;
  if (CGameState* state = GetGameState())
    state->PopCameraState(strategy_wizard::kCameraMoveMs, false);
  zoomPushed_ = false;
}

// Writes the asked clan's friendship with the player under the first step, or blanks that caption
// while no clan is chosen.
void CStrategyDiplomacyRequestCmdCtrl::ShowFriendshipCaption() {
  CWizardProgressBar* bar = GetProgressBar();
  if (bar == nullptr) return;
  const CSeiryoku* clan = request_.askedClan;
  bar->SetCaption(clan != nullptr
                      ? PanelMsg(drp::kFriendshipCaption,
                                 {MsgArg::Number(GetFriendship(clan, GetPlayerSeiryoku()))})
                      : "",
                  pw::kTargetStep);
}

void CStrategyDiplomacyRequestCmdCtrl::OpenTargetStep() {
  SetTopBarCommandState(drp::kClanStepTopBar);
  // Kept so that SetAskedClan can tell a repeated pick of the same clan from a change.
  previousClan_ = request_.askedClan;
  ActivateMapInput(pw::kTargetStep);
  // Coming back from the destination step, the map returns to the view it had before the zoom.
  PopZoom();
  if (CWizardProgressBar* bar = GetProgressBar()) {
    bar->SetCaption("", pw::kTargetStep);
    bar->SetCaption("", pw::kOfficerStep);
  }
}

void CStrategyDiplomacyRequestCmdCtrl::OpenOfficerStep() {
  if (IsMapInputActive()) return;
  SetTopBarCommandState(drp::kDestinationStepTopBar);
  // The destinations must be gathered before the picker starts, as its Refresh reads them at this
  // step.
  CollectDestinations();
  ActivateMapInput(pw::kOfficerStep);
  if (!IsRequestOptionSet(strategy_wizard::kNoCameraMoveOption)) {
    // Reopening this step from the confirmation can find the earlier zoom still pushed. Popping it
    // first keeps one saved camera state at most, so a single pop later is enough.
    PopZoom();
    if (CGameViewScreen* view = CGameViewScreen::Current()) {
      // The state is saved before the zoom starts, so that PopZoom brings back the player's own
      // view and not the zoomed one.
      if (CGameState* state = GetGameState()) state->PushCameraState();
      CMapCameraController& camera = view->GetActiveCamera();
      camera.StopMove();
      camera.StartZoomToLevel(strategy_wizard::kCameraMoveMs, drp::kDestinationZoomLevel);
      zoomPushed_ = true;
    }
  }
  ShowFriendshipCaption();
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetCaption("", pw::kOfficerStep);
}

void CStrategyDiplomacyRequestCmdCtrl::OpenConfirmPage() {
  auto* page = new CDiplomacyRequestConfirmPage(GetParent(), this);
  page->Initialize();
  SetPage(page);
  ShowFriendshipCaption();
  if (CWizardProgressBar* bar = GetProgressBar()) {
    // The second caption names the clan that owns the destination, not the base itself, and stays
    // blank when there is no destination or it has no owner.
    const CSeiryoku* owner =
        request_.destination != nullptr ? request_.destination->GetSeiryoku() : nullptr;
    bar->SetCaption(owner != nullptr ? PanelMsg(drp::kDestinationCaption, {MsgArg::Of(owner)}) : "",
                    pw::kOfficerStep);
  }
}

// The clicked object only stands for its clan: the clan is what gets stored and shown on the bar.
// An inactive object or an invalid clan leaves the request untouched and the step open.
void CStrategyDiplomacyRequestCmdCtrl::SetAskedClan(CMapObject* object) {
  if (!IsActiveMapObject(object)) return;
  CSeiryoku* clan = object->GetSeiryoku();
  if (!IsValidRecord(clan)) return;
  request_.askedClan = clan;
  CWizardProgressBar* bar = GetProgressBar();
  if (bar != nullptr) {
    CEntityRef ref;
    ref.SetSeiryoku(clan);
    bar->SetStepTarget(pw::kTargetStep, ref);
  }
  // The destination survives only if the wizard is at the confirmation step and the same clan is
  // picked again. Going back from there with clan A and choosing A keeps it; choosing B clears it
  // and its step on the bar, because destinations are gathered per asked clan.
  if (GetStep() != pw::kConfirmStep || previousClan_ != clan) {
    request_.destination = nullptr;
    if (bar != nullptr) bar->ClearStep(pw::kOfficerStep);
  }
  HideHudInfoTray();
  previousClan_ = nullptr;
  // Advancing comes last, once request_ and previousClan_ are settled, because the steps that
  // follow read them.
  AdvanceStep();
}

// Anything but an active base is ignored, which also makes the cast to CKyoten valid. The
// destination is stored before AdvanceStep, since the confirmation page reads it.
void CStrategyDiplomacyRequestCmdCtrl::SetDestination(CMapObject* object) {
  if (!IsActiveMapObject(object) || !object->IsKyoten()) return;
  request_.destination = static_cast<CKyoten*>(object);
  if (CWizardProgressBar* bar = GetProgressBar()) {
    CEntityRef ref;
    ref.SetKyoten(request_.destination);
    bar->SetStepTarget(pw::kOfficerStep, ref);
  }
  AdvanceStep();
  HideHudInfoTray();
}

void CStrategyDiplomacyRequestCmdCtrl::Execute() { IssueDiplomacyRequest(request_); }

// previousClan_ goes too, so a clan remembered from an earlier use cannot pass for an unchanged
// pick.
void CStrategyDiplomacyRequestCmdCtrl::ClearRequest() {
  request_ = {};
  previousClan_ = nullptr;
}
