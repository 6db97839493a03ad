// The new daimyou's creation panel.
#include "game/screens/startup/daimyou_creation_ctrl.h"

#include <algorithm>
#include <string>

#include "game/map/overlay/map_object_marker.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/renderer/stage_render_frame.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_projection.h"
#include "game/map/view/stage_map_view.h"
#include "game/resource/get_msg.h"
#include "game/resource/text_format.h"
#include "game/screens/startup/bushou_select_dlg.h"
#include "game/screens/startup/daimyou_select_ctrl.h"
#include "game/screens/startup/framed_panel.h"
#include "game/screens/startup/kamon_select_dlg.h"
#include "game/screens/startup/scenario_select_ctrl.h"
#include "game/screens/startup/startup_scene_link.h"
#include "game/screens/startup/startup_screen.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/ui/map/map_info_display.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_conversions.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/start/daimyou_shuffle_state.h"
#include "game/world/rules/start/kamon_order.h"
#include "game/world/rules/start/new_daimyou_setup.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/player_view.h"
#include "game/world/world.h"

namespace {

namespace dcreate = daimyou_creation;

constexpr int32_t kDcTitlePicture = 31773;
constexpr int32_t kDcTitleWidth = 196;
// Inside the frame at (40, 40), but on the backdrop: the guide shows while the site pick
// hides the frame.
constexpr CPoint kDcGuideBarAt{40 + 18, 40 + 48};
constexpr int32_t kDcPortraitSize = 2;
constexpr int32_t kDcLordTitlePicture = 31770;
constexpr int32_t kDcRetainerTitlePicture = 31772;
constexpr int32_t kDcBackGuide = 17349;
constexpr const char* kDcNone = "---";

// The five buttons: caption and guide texts (enabled, disabled).
struct CreationButtonRow {
  const char* caption;
  int32_t enabledGuide;
  int32_t disabledGuide;
};
// Indexed by the button constants, so the row order must match them. RefreshButtons swaps the
// Retainer row's disabled text once a lord is chosen.
constexpr std::array<CreationButtonRow, dcreate::kButtonCount> kDcButtons = {{
    {"Main Base", 19962, 19962},
    {"Daimy\xAA", 19963, 19963},
    {"Retainer", 19964, 19965},
    {"Crest", 19981, 19981},
    {"Delete", 19987, 19987},
}};
// Button i starts at 237 + 100 * i, so the five run from 237 to 637; at a width of 92 that leaves
// 8 pixels between neighbours.
constexpr int32_t kDcButtonX = 237;
constexpr int32_t kDcButtonStep = 100;
constexpr int32_t kDcButtonY = 13;
constexpr CSize kDcButtonSize{92, 26};
constexpr state_image_ids kDcButtonImages = {31569, 31570, 31571, 31572, 31570, 31572};
constexpr uint32_t kDcPushButton = 1;
constexpr int32_t kDcRetainerWithLordGuide = 19966;

// The summary rows.
enum class Row : int32_t {
  kTenet,
  kMainBase,
  kOfficer,
  kPopulation,
  kCrops,
  kSoldiers,
  kGold,
  kSupplies,
  kHorses,
  kMuskets
};
struct InfoRowPlace {
  const char* caption;
  CPoint at;
};
constexpr int32_t kDcCaptionWidth = 82;
constexpr int32_t kDcValueWidth = 100;
// Listed in the order of Row: Initialize fills infoRows_ by position here, and RefreshInfo looks
// widgets up by the Row value, so a row moved in only one of them puts values beside the wrong
// caption.
constexpr std::array<InfoRowPlace, dcreate::kInfoRowCount> kDcInfoRows = {{
    {"Tenet", {613, 90}},
    {"Main Base", {255, 126}},
    {"Officer", {255, 182}},
    {"Population", {413, 154}},
    {"Crops", {413, 182}},
    {"Soldiers", {413, 210}},
    {"Gold", {613, 126}},
    {"Supplies", {613, 154}},
    {"Horses", {613, 182}},
    {"Muskets", {613, 210}},
}};

// The sign test has to come before the cast: -1 would otherwise turn into the index 4294967295.
CMapGraphVertex* VertexOfNode(int32_t node) {
  return node >= 0 ? CMapGraph::GetInstance().GetNodeVertex(uint32_t(node)) : nullptr;
}

// Where the site pick's camera looks: the site on the stage's surface, or on the flat ground
// the start-up screen's map lies on before a game's map data is loaded into the stage.
Vector4 SiteWorldPoint(const CMapGraphElement& site) {
  if (const CStageRender* stage = GetLoadedStageRender())
    return MapPointToWorld(*stage, site.mapPoint, true);
  Vector4 flat;
  PointToWorld(&site.mapPoint, &flat);
  return {flat.x, 0.0f, flat.z, 1.0f};
}

}  // namespace

// Either control may be null; the methods that use them test for that and fall back to an empty or
// default value.
CDaimyouCreationCtrl::CDaimyouCreationCtrl(widget* parent, CScenarioSelectCtrl* scenarioCtrl,
                                           CDaimyouSelectCtrl* daimyouCtrl)
    : CStartupBaseCtrl(parent, dcreate::kButtonFlags),
      scenarioCtrl_(scenarioCtrl),
      daimyouCtrl_(daimyouCtrl) {}

void CDaimyouCreationCtrl::Initialize() {
  CStartupBaseCtrl::Initialize();
  const ClanSummaryPanel panel = MakeClanSummaryPanel(Backdrop(), startup_base::kFramePanelImage,
                                                      kDcTitlePicture, kDcTitleWidth, kDcNone);
  frame_ = panel.frame;
  titlePicture_ = panel.title;
  crestPicture_ = panel.crest;
  stancePicture_ = panel.stance;
  portrait_ = panel.portrait;
  clanNameLabel_ = panel.clanName;
  lordNameLabel_ = panel.lordName;
  // No site is chosen yet, so this is a first list; PrepareFromClan rebuilds it around the clan's
  // own site when the panel opens.
  BuildSiteCandidates();
  for (int32_t i = 0; i < dcreate::kButtonCount; ++i) {
    const CreationButtonRow& row = kDcButtons[std::size_t(i)];
    auto* button =
        new image_button(frame_, row.caption, kDcButtonX + kDcButtonStep * i, kDcButtonY,
                         kDcButtonSize.cx, kDcButtonSize.cy, kDcButtonImages, kDcPushButton, i);
    button->SetPassEventsToParent(true);
    // The index is captured by value because the loop variable is gone by the time a click
    // arrives.
    button->sig_click.Connect([this, i](widget*) { OnButton(i); });
    AttachGuideTexts(button, row.enabledGuide, row.disabledGuide);
    buttons_[std::size_t(i)] = button;
  }
  for (std::size_t r = 0; r < kDcInfoRows.size(); ++r) {
    info_row_layout layout;
    layout.x = kDcInfoRows[r].at.x;
    layout.y = kDcInfoRows[r].at.y;
    layout.captionWidth = kDcCaptionWidth;
    layout.captionText = kDcInfoRows[r].caption;
    layout.valueWidth = kDcValueWidth;
    layout.hasValue = 1;
    infoRows_[r] = new CInfoRowWidget(frame_, layout);
    infoRows_[r]->SetPassEventsToParent(true);
  }
  // Comes after the buttons and summary rows have been created as children of the frame.
  frame_->Initialize();
  // RefreshInfo does nothing while this is 0. OnCloseStart clears it and Deactivate sets it again.
  refreshEnabled_ = 1;
  if (CStartupButton* decide = Button(startup_base::kForwardSlot)) {
    AttachGuideTexts(decide, dcreate::kDecideGuide, dcreate::kDecideDisabledGuide);
    decide->sig_click.Connect([this](widget*) { OnDecide(); });
  }
  if (CStartupButton* back = Button(startup_base::kBackSlot)) {
    AttachGuideTexts(back, kDcBackGuide, kDcBackGuide);
    back->sig_click.Connect([this](widget*) { OnBack(); });
  }
  CreateGuideBar(kDcGuideBarAt.x, kDcGuideBarAt.y, GetMsg(dcreate::kDefaultGuide), nullptr);
  RefreshButtons();
}

void CDaimyouCreationCtrl::Finalize() {
  CMapInfoDisplay::Get().SetThirdFlag(false);
  // The panel can be torn down in the middle of a site pick; without this the stage's pick switch
  // would stay on after the panel is gone.
  if (sitePick_ != 0) StagePickSwitch() = 0;
  CStartupBaseCtrl::Finalize();
}

// While shown, the button states are recomputed on every update, so handlers that change the
// selection without calling RefreshButtons are caught up here. The site markers are drawn anew
// each time as long as the pick lasts.
void CDaimyouCreationCtrl::Update() {
  if (!IsShowing()) {
    CStartupBaseCtrl::Update();
    return;
  }
  RefreshButtons();
  CStartupBaseCtrl::Update();
  if (sitePick_ != 0) DrawSiteMarkers();
}

void CDaimyouCreationCtrl::Deactivate() {
  refreshEnabled_ = 1;
  CMapInfoDisplay::Get().SetHoverInfo(true);
  CStartupBaseCtrl::Deactivate();
}

void CDaimyouCreationCtrl::OnCloseStart() {
  // Freezes the summary for the length of the closing, so later changes to the selection do not
  // show in it.
  refreshEnabled_ = 0;
  CStartupBaseCtrl::OnCloseStart();
}

void CDaimyouCreationCtrl::OnCloseDone() {
  SetScreenId(startup_screen_id::kDone);
  // The base's close-done steps: deactivate, input back, state 0, the report, the callback.
  CStartupBaseCtrl::OnCloseDone();
  // Set for every finished close, including one begun by OnDecide or by a Cancel that left the
  // request at 0.
  request_ = 1;
}

// The selection must be loaded from the clan before the two refreshes, since both read the site,
// lord, retainers and crest.
void CDaimyouCreationCtrl::Open(bool animate) {
  CStartupBaseCtrl::Open(animate);
  PrepareFromClan();
  RefreshInfo();
  RefreshButtons();
}

void CDaimyouCreationCtrl::RequestNextStep() {
  SetScreenId(startup_screen_id::kDone);
  request_ = 1;
}

// The setup scene's record takes precedence; the scenario control's selected number is used only
// without a scene, and with neither the year is 0.
int32_t CDaimyouCreationCtrl::StartYear() const {
  if (INewGameSetupScene* scene = GetNewGameSetupScene())
    return GetScenarioStartYear(scene->GetSetupRecord().scenario);
  return scenarioCtrl_ != nullptr ? GetScenarioStartYear(scenarioCtrl_->GetSelectedNumber()) : 0;
}

const std::vector<CSeiryoku*>& CDaimyouCreationCtrl::ReservedClans() const {
  // Static because the method returns a reference, which must stay valid after the call.
  static const std::vector<CSeiryoku*> kNone;
  return daimyouCtrl_ != nullptr ? daimyouCtrl_->Setup().reservedClans : kNone;
}

// Loads the working selection from the chosen reserved clan. A valid record means the clan already
// exists, so its lord, base, officers and crest become the starting values; otherwise everything
// starts empty. With no chosen clan it returns early and leaves the selection as it was.
void CDaimyouCreationCtrl::PrepareFromClan() {
  clan_ = daimyouCtrl_ != nullptr ? daimyouCtrl_->GetChosenReservedClan() : nullptr;
  if (clan_ == nullptr) return;
  retainers_.clear();
  if (IsValidRecord(clan_)) {
    lord_ = clan_->GetDaimyou();
    const CMapObject* place = lord_ != nullptr ? lord_->GetLocationObject() : nullptr;
    // The lord's own location counts as the main base if it is a base; a lord who is elsewhere, or
    // has no location, gives the clan's home base instead.
    const CKyoten* base = place != nullptr && place->IsKyoten() ? static_cast<const CKyoten*>(place)
                                                                : clan_->GetHomeBase();
    site_ = base != nullptr ? GetKyotenNetworkVertex(base) : nullptr;
    // The lord is kept out of retainers_, an invariant that SetLord and SetRetainers also keep;
    // the officer count in RefreshInfo relies on it.
    for (auto it = clan_->BushouBegin(0), end = clan_->BushouEnd(0); it != end; ++it)
      if (*it != lord_) retainers_.push_back(*it);
    crest_ = clan_->GetKamon();
  } else {
    site_ = nullptr;
    lord_ = nullptr;
    crest_ = -1;
  }
  // The candidates depend on site_, so they can be built only after it is set.
  BuildSiteCandidates();
}

// Clears the choices but keeps clan_ and the candidate list. Keeping clan_ lets RefreshButtons
// recognise an existing clan that has been emptied, which is the dissolve case.
void CDaimyouCreationCtrl::ResetSelection() {
  site_ = nullptr;
  lord_ = nullptr;
  retainers_.clear();
  crest_ = -1;
  RefreshButtons();
}

void CDaimyouCreationCtrl::BuildSiteCandidates() { candidates_ = BuildNewDaimyouSites(site_); }

// Only tests the site and optionally shows the matching guide text; site_ is changed by ChooseSite
// alone. A null site means nothing usable is under the cursor and has its own text.
bool CDaimyouCreationCtrl::PickSite(const CMapGraphElement* site, bool showGuide) {
  if (site == nullptr) {
    if (showGuide) SetGuideMessage(dcreate::kNoSiteGuide);
    return false;
  }
  const bool candidate = IsNewDaimyouSite(candidates_, site);
  if (showGuide)
    SetGuideMessage(candidate ? dcreate::kCandidateGuide : dcreate::kNotCandidateGuide);
  return candidate;
}

bool CDaimyouCreationCtrl::ChooseSite(const CMapGraphElement* site) {
  if (!PickSite(site, false)) {
    GetUiHost().PlaySe(dcreate::kRefuseSound, 0, 3);
    return false;
  }
  GetUiHost().PlaySe(dcreate::kPickSound, 0, 3);
  // Stored before the pick mode is left, because SetSitePickMode(false) refreshes the summary from
  // site_.
  site_ = site;
  SetSitePickMode(false);
  RestoreScenarioProvinceDisplay();
  return true;
}

// The result tells whether the click belonged to the site pick, not whether a site was taken: a
// refused click also returns true.
bool CDaimyouCreationCtrl::ChooseHoveredSite() {
  if (sitePick_ == 0) return false;
  const CGameViewScreen* view = CGameViewScreen::Current();
  const CEntityRef hovered =
      view != nullptr ? const_cast<CGameViewScreen*>(view)->Host().Current() : CEntityRef{};
  // A click on anything but a site of the map is refused as one on a site that is no
  // candidate.
  ChooseSite(hovered.GetKind() == EntityKind::MapNetwork ? hovered.GetNetworkElementRaw()
                                                         : nullptr);
  return true;
}

// Works in two stages: during a site pick it only returns to the panel, and the panel itself
// closes on a cancel outside the pick. A cancel during closing is ignored.
void CDaimyouCreationCtrl::Cancel(bool playSound, bool requestNext) {
  if (IsClosing()) return;
  if (playSound) GetUiHost().PlaySe(dcreate::kCancelSound, 0, 3);
  // Cleared before RequestNextStep, which sets it to 1 again when the caller asked for the next
  // step.
  request_ = 0;
  if (sitePick_ != 0) {
    SetSitePickMode(false);
    RestoreScenarioProvinceDisplay();
    return;
  }
  if (requestNext) RequestNextStep();
  BeginClose();
}

// Checks the officer against the start year, the reserved clans and this clan, but does not rule
// out the current lord_; SetRetainers removes the lord from what is chosen.
bool CDaimyouCreationCtrl::IsRetainerCandidate(const CBushou* officer) const {
  return GetNewGameSetupScene() != nullptr &&
         IsNewDaimyouOfficer(officer, StartYear(), ReservedClans(), clan_);
}

void CDaimyouCreationCtrl::OnButton(int32_t index) {
  switch (index) {
    case dcreate::kMainBaseButton:
      OnMainBaseButton();
      return;
    case dcreate::kDaimyouButton:
      OnDaimyouButton();
      return;
    case dcreate::kRetainerButton:
      OnRetainerButton();
      return;
    case dcreate::kCrestButton:
      OnCrestButton();
      return;
    case dcreate::kDeleteButton:
      OnDeleteButton();
      return;
    default:
      return;
  }
}

void CDaimyouCreationCtrl::OnMainBaseButton() {
  SetSitePickMode(true);
  // The province values stay cleared during the pick; ChooseSite and Cancel bring them back
  // through RestoreScenarioProvinceDisplay.
  CMapInfoDisplay::Get().ClearProvinceValues();
  RefreshInfo();
  RefreshButtons();
  // This text is short-lived: with the pick on, DrawSiteMarkers replaces it with the guide for the
  // hovered site.
  ShowDecideGuide();
}

void CDaimyouCreationCtrl::RestoreScenarioProvinceDisplay() {
  SetProvinceDisplayFromScenario(
      CMapInfoDisplay::Get(),
      scenarioCtrl_ != nullptr ? scenarioCtrl_->GetConfirmedScenarioSlot() : nullptr);
}

void CDaimyouCreationCtrl::SetLord(CBushou* lord) {
  lord_ = lord;
  // A retainer who is made lord leaves the retainers: with A and B as retainers, choosing A leaves
  // only B.
  std::erase(retainers_, lord);
}

void CDaimyouCreationCtrl::SetRetainers(std::vector<CBushou*> retainers) {
  std::erase(retainers, lord_);
  retainers_ = std::move(retainers);
}

void CDaimyouCreationCtrl::OnDaimyouButton() {
  // No lord is passed here, unlike in OnRetainerButton, since the present lord is one of those the
  // dialog may preselect.
  std::vector<CBushou*> candidates =
      CollectNewDaimyouOfficers(StartYear(), ReservedClans(), clan_, nullptr);
  CBushouSelectDlg dialog(dcreate::kLordDialogMode, kDcLordTitlePicture, 0);
  dialog.SetCandidates(std::move(candidates), 1, true, "");
  if (lord_ != nullptr) dialog.Preselect({lord_});
  // Any other result, or an empty choice, keeps the present lord.
  if (dialog.DoModal() == 1 && !dialog.GetChosen().empty()) SetLord(*dialog.GetChosen().begin());
  RefreshInfo();
  RefreshButtons();
  ShowDecideGuide();
}

void CDaimyouCreationCtrl::OnRetainerButton() {
  // RefreshButtons disables the button in both cases handled here, so these messages cover a call
  // that arrives before the state has been refreshed.
  if (lord_ == nullptr) {
    ShowMessageList(GetMsg(dcreate::kNoLordMessage));
    return;
  }
  std::vector<CBushou*> candidates =
      CollectNewDaimyouOfficers(StartYear(), ReservedClans(), clan_, lord_);
  if (candidates.empty()) {
    ShowMessageList(GetMsg(dcreate::kNoRetainerMessage));
    return;
  }
  // Must be read before the move below, after which the vector's size can no longer be relied on.
  const int32_t count = int32_t(candidates.size());
  CBushouSelectDlg dialog(dcreate::kRetainerDialogMode, kDcRetainerTitlePicture, 0);
  dialog.SetCandidates(std::move(candidates), count, false, "");
  dialog.Preselect(retainers_);
  if (dialog.DoModal() == 1) {
    // Held in one local set so that begin and end belong to the same container. The set orders by
    // pointer, so the retainers do not keep the candidate list's order. Accepting with nothing
    // chosen empties the retainers.
    const std::set<CBushou*> chosen = dialog.GetChosen();
    SetRetainers(std::vector<CBushou*>(chosen.begin(), chosen.end()));
  }
  RefreshInfo();
}

void CDaimyouCreationCtrl::OnCrestButton() {
  CKamonSelectDlg dialog(crest_);
  const int32_t chosen = dialog.DoModal();
  if (chosen != kamon_select::kNoCrest) crest_ = chosen;
  RefreshInfo();
}

// Only the working selection is cleared; an existing clan and its recorded creation stay untouched
// until OnDecide.
void CDaimyouCreationCtrl::OnDeleteButton() {
  ResetSelection();
  RefreshInfo();
  RefreshButtons();
  ShowDecideGuide();
}

// Turns the selection into record indices, with -1 for a missing clan, lord or site. The summary
// is computed only when there is a site.
NewDaimyouCreation CDaimyouCreationCtrl::MakeCreation() const {
  NewDaimyouCreation creation;
  creation.clan = clan_ != nullptr ? clan_->GetIndex() : -1;
  creation.lord = lord_ != nullptr ? lord_->GetIndex() : -1;
  for (const CBushou* retainer : retainers_) creation.retainers.push_back(retainer->GetIndex());
  creation.crest = crest_;
  creation.siteNode = site_ != nullptr ? site_->GetNodeIndex() : -1;
  if (site_ != nullptr) creation.summary = ComputeNewDaimyouSummary(site_);
  return creation;
}

// The clan's earlier record goes first, so a clan has at most one. Redoing clan 5 drops its old
// record and appends the new one; with founded false the old one is just dropped.
void CDaimyouCreationCtrl::RecordCreation(bool founded) {
  INewGameSetupScene* scene = GetNewGameSetupScene();
  if (scene == nullptr || clan_ == nullptr) return;
  NewDaimyouCreations& creations = scene->GetSetupRecord().creations;
  const int32_t id = clan_->GetIndex();
  std::erase_if(creations, [id](const NewDaimyouCreation& c) { return c.clan == id; });
  if (founded) creations.push_back(MakeCreation());
}

void CDaimyouCreationCtrl::OnDecide() {
  if (IsClosing()) return;
  clan_ = daimyouCtrl_ != nullptr ? daimyouCtrl_->GetChosenReservedClan() : clan_;
  if (clan_ == nullptr) return;
  // Stands in when there is no daimyou control; it lives only for this call, so whatever the
  // decision writes to it is discarded.
  NewDaimyouSetup fallback;
  NewDaimyouSetup& setup = daimyouCtrl_ != nullptr ? daimyouCtrl_->Setup() : fallback;
  const NewDaimyouCreation creation = MakeCreation();
  const NewDaimyouDecision decision = DecideNewDaimyou(setup, creation);
  if (decision == NewDaimyouDecision::kNoCastle) {
    // Nothing changed, the earlier creation included: the player picks another site.
    ShowMessageList(GetMsg(dcreate::kNoCastleMessage));
    return;
  }
  // Outcomes other than kFounded, such as a dissolved clan, remove the earlier record without
  // adding one.
  RecordCreation(decision == NewDaimyouDecision::kFounded);
  if (daimyouCtrl_ != nullptr) daimyouCtrl_->RefreshCreatedClanBases();
  BeginClose();
  CommitShuffleState(GetDaimyouShuffleState());
}

// Enters or leaves the site pick. While the camera is still moving the call returns without
// changing anything, so sitePick_ keeps its value and callers cannot take the switch for granted.
void CDaimyouCreationCtrl::SetSitePickMode(bool on) {
  CGameViewScreen* view = CGameViewScreen::Current();
  CMapCameraController* camera = view != nullptr ? &view->GetActiveCamera() : nullptr;
  if (camera != nullptr) {
    if (camera->IsMoving()) return;
    camera->StopMove();
  }
  CStartupButton* decide = Button(startup_base::kForwardSlot);
  if (on) {
    // From here on RefreshButtons leaves the decide button's enabled state alone, so the disabling
    // below holds through the updates.
    sitePick_ = 1;
    SetTopBarCommandState(dcreate::kPickTopBarState);
    if (decide != nullptr) decide->SetEnabled(false);
    if (frame_ != nullptr) frame_->SetDisabled(true);
    // The camera heads for the site already chosen, or for a default node when there is none.
    const CMapGraphElement* target =
        site_ != nullptr ? site_ : VertexOfNode(dcreate::kDefaultSiteNode);
    StagePickSwitch() = 1;
    if (camera != nullptr && target != nullptr)
      camera->StartMoveToZoomLevelAt(dcreate::kCameraMs, dcreate::kPickZoomLevel,
                                     SiteWorldPoint(*target));
    PauseGuideBar();
    ShowGuideBar();
    return;
  }
  if (camera != nullptr) camera->StartZoomToLevel(dcreate::kCameraMs, dcreate::kLeaveZoomLevel);
  PauseGuideBar();
  StagePickSwitch() = 0;
  ShowGuideBar();
  if (frame_ != nullptr) frame_->SetDisabled(false);
  RefreshInfo();
  // Provisional: once sitePick_ is 0, the next RefreshButtons enables or disables it by what has
  // been chosen.
  if (decide != nullptr) decide->SetEnabled(true);
  SetTopBarCommandState(dcreate::kSetupTopBarState);
  SetGuideMessage(dcreate::kDefaultGuide);
  GetUiHost().SetCursorKind(dcreate::kCursorDefault);
  sitePick_ = 0;
}

void CDaimyouCreationCtrl::PauseGuideBar() {
  if (GuideBar() != nullptr) GuideBar()->SetDisabled(true);
  GetSimPresentation().WaitSeconds(dcreate::kGuidePauseSeconds);
}

void CDaimyouCreationCtrl::ShowGuideBar() {
  if (GuideBar() != nullptr) GuideBar()->SetDisabled(false);
}

void CDaimyouCreationCtrl::DrawSiteMarkers() {
  CGameViewScreen* view = CGameViewScreen::Current();
  CMapOverlaySet* overlays = GetMapOverlaySet();
  if (view == nullptr || overlays == nullptr) return;
  const CMapGraphElement* hovered = nullptr;
  const CMapCameraController camera = view->GetActiveCamera();
  // Hovering counts only below this zoom level; at or above it the pointer is treated as being
  // over no site.
  if (camera.GetZoomLevel() < dcreate::kPickZoomLimit) {
    const CEntityRef current = view->Host().Current();
    if (current.GetKind() == EntityKind::MapNetwork) hovered = current.GetNetworkElementRaw();
  }
  // The view's own node markers are held back because this method draws the markers itself.
  view->SuppressNodeMarkers();
  CMapObjectMarker& marker = overlays->Marker();
  const CMapGraph& graph = CMapGraph::GetInstance();
  // Sites that are not candidates are drawn first and the candidates after them; empty vertex
  // slots are skipped.
  for (uint32_t i = 0; i < graph.VertexCount(); ++i) {
    const CMapGraphVertex* vertex = graph.NodeVertices().Get(i);
    if (vertex != nullptr && !IsNewDaimyouSite(candidates_, vertex))
      marker.DrawAt(*vertex, {.selected = false}, true);
  }
  for (const CMapGraphVertex* site : candidates_)
    marker.DrawAt(*site, {.selected = true, .current = site == site_, .highlight = site == hovered},
                  true);
  const bool overCandidate = hovered != nullptr && IsNewDaimyouSite(candidates_, hovered);
  GetUiHost().SetCursorKind(overCandidate ? dcreate::kCursorOverCandidate
                                          : dcreate::kCursorDefault);
  PickSite(hovered, true);
}

void CDaimyouCreationCtrl::RefreshButtons() {
  image_button* retainer = buttons_[dcreate::kRetainerButton];
  if (retainer != nullptr) {
    // Needs a lord and at least one officer left besides him. The disabled text says which is
    // missing: 19965 without a lord, 19966 with a lord but nobody to pick.
    const bool any = lord_ != nullptr &&
                     !CollectNewDaimyouOfficers(StartYear(), ReservedClans(), clan_, lord_).empty();
    retainer->SetEnabled(any);
    // The texts only: the guide bar's hover hooks were attached once at Initialize.
    const CreationButtonRow& row = kDcButtons[dcreate::kRetainerButton];
    const std::string enabled = GetMsg(row.enabledGuide);
    const std::string disabled =
        GetMsg(lord_ != nullptr ? kDcRetainerWithLordGuide : row.disabledGuide);
    retainer->SetGuideTexts(enabled.c_str(), disabled.c_str());
  }
  CStartupButton* decide = Button(startup_base::kForwardSlot);
  if (decide == nullptr) return;
  // Retainers are optional: site, lord and crest are enough to decide.
  const bool chosen = site_ != nullptr && lord_ != nullptr && crest_ != -1;
  const bool nothing = site_ == nullptr && lord_ == nullptr && crest_ == -1 && retainers_.empty();
  // An existing clan with everything cleared can still be decided, which dissolves it. After
  // Delete on such a clan the button is enabled with the dissolve guide; on a reserved clan not
  // yet founded it is disabled.
  const bool dissolveOnly = IsValidRecord(clan_) && nothing;
  if (sitePick_ == 0) decide->SetEnabled(chosen || dissolveOnly);
  const std::string enabled =
      GetMsg(dissolveOnly ? dcreate::kDissolveGuide : dcreate::kDecideGuide);
  const std::string disabled = GetMsg(dcreate::kDecideDisabledGuide);
  decide->SetGuideTexts(enabled.c_str(), disabled.c_str());
}

void CDaimyouCreationCtrl::RefreshInfo() {
  if (refreshEnabled_ == 0) return;
  auto setRow = [this](Row row, const std::string& text) {
    if (CInfoRowWidget* widget = infoRows_[std::size_t(row)]) widget->SetValueText(text.c_str());
  };
  if (crestPicture_ != nullptr) {
    crestPicture_->SetDisabled(crest_ == -1);
    // Skipped for -1, which would otherwise select the picture just before the first crest.
    if (crest_ != -1) crestPicture_->SetImage(crest_ + kCrestPictureBase);
  }
  if (portrait_ != nullptr) {
    portrait_->SetDisabled(lord_ == nullptr);
    if (lord_ != nullptr) portrait_->SetImage(lord_->GetKaoPictureId(kDcPortraitSize));
  }
  // The clan takes its name from the chosen lord's family name, so it changes with the lord.
  if (clanNameLabel_ != nullptr)
    clanNameLabel_->SetText(lord_ != nullptr ? std::string(lord_->GetFamilyNameText()) + " Clan"
                                             : kDcNone);
  if (lordNameLabel_ != nullptr)
    lordNameLabel_->SetText(lord_ != nullptr ? lord_->GetName() : kDcNone);
  // The lord is not in retainers_, hence the added 1: three retainers show as 4, a lord alone as
  // 1.
  setRow(Row::kOfficer, lord_ != nullptr ? NumToText(int32_t(retainers_.size()) + 1) : kDcNone);
  if (site_ == nullptr) {
    for (const Row row : {Row::kMainBase, Row::kPopulation, Row::kCrops, Row::kSoldiers, Row::kGold,
                          Row::kSupplies, Row::kHorses, Row::kMuskets})
      setRow(row, kDcNone);
  } else {
    // The same computation as in MakeCreation, so the figures shown are the ones recorded for this
    // site.
    const NewDaimyouSummary summary = ComputeNewDaimyouSummary(site_);
    const char* name = GetElementNodeName(site_);
    setRow(Row::kMainBase, name != nullptr ? name : kDcNone);
    setRow(Row::kPopulation, NumToText(summary.population));
    setRow(Row::kCrops, NumToText(summary.crops));
    setRow(Row::kSoldiers, NumToText(summary.soldiers));
    setRow(Row::kGold, NumToText(summary.gold));
    setRow(Row::kSupplies, NumToText(summary.supplies));
    setRow(Row::kHorses, NumToText(summary.horses));
    setRow(Row::kMuskets, NumToText(summary.muskets));
  }
  if (stancePicture_ != nullptr) {
    stancePicture_->SetDisabled(lord_ == nullptr);
    // Depends on the retainers as well as the lord, so a change to either needs a RefreshInfo.
    if (lord_ != nullptr) stancePicture_->SetImage(NewDaimyouStancePicture(*lord_, retainers_));
  }
}

void CDaimyouCreationCtrl::SetGuideMessage(int32_t message) {
  if (GuideBar() != nullptr) GuideBar()->SetText(GetMsg(message), 0);
}

// Shows the decide button's current hint. RefreshButtons sets the texts behind it, so it should
// run first when the selection has changed.
void CDaimyouCreationCtrl::ShowDecideGuide() {
  if (CStartupButton* decide = Button(startup_base::kForwardSlot); decide != nullptr && GuideBar())
    GuideBar()->SetText(decide->GetHint() != nullptr ? decide->GetHint() : "", 0);
}

// The two panels are looked up once, here. If the screen is of another type or a panel is absent,
// the casts give null and the control runs without it.
CStartupBaseCtrl* MakeDaimyouCreationPanel(widget* screen) {
  auto* startup = dynamic_cast<CStartupScreen*>(screen);
  auto* scenarios =
      startup != nullptr
          ? dynamic_cast<CScenarioSelectCtrl*>(startup->Panel(StartupPanel::kScenarioSelect))
          : nullptr;
  auto* clans =
      startup != nullptr
          ? dynamic_cast<CDaimyouSelectCtrl*>(startup->Panel(StartupPanel::kDaimyouSelect))
          : nullptr;
  return new CDaimyouCreationCtrl(screen, scenarios, clans);
}
