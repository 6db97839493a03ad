// The coalition panel, its map pick, its page and the four action widgets.
#include "game/screens/command/panels/diplomacy/rengou_cmd_ctrl.h"

#include <algorithm>
#include <array>

#include "game/command/diplomacy/koushou_targets.h"
#include "game/map/view/map_object_effects.h"
#include "game/resource/text_format.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/diplomacy/lord_place_pick.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/group_button.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/ui/shared/shinyou_panels.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/player_view.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace rp = rengou_panel;
namespace pw = panel_wizard;
namespace sw = strategy_wizard;

namespace {

using K = dialog_part_kind;
constexpr std::int32_t kRengouFrameImage = 31368;
constexpr std::int32_t kRengouFaceImage = 7049;
constexpr std::int32_t kRengouFaceStyle = 11;
constexpr std::int32_t kRengouFaceSize = 2;
constexpr std::int32_t kRengouCrestImage = 28783;
// Marks a slot whose button has nothing to refuse; OnSelectEnter then falls back to the slot's
// hover guide. It cannot clash with a real message, since SetGuide shows text only for ids above
// 0.
constexpr std::int32_t kRengouNoneRefusal = 0;

// The page (page-relative): the three frames and the "Estimated Arrival" caption.
constexpr dialog_part kRengouPageParts[] = {
    {K::kFrame, {28, 12, 166, 142}, kRengouFrameImage},
    {K::kFrame, {262, 40, 244, 28}, kRengouFrameImage},
    {K::kFrame, {594, 12, 166, 142}, kRengouFrameImage},
};
// In the order of CStrategyRengouDlg::Label.
constexpr PanelValueLabel kRengouPageLabels[CStrategyRengouDlg::kLabelCount] = {
    {{61, 90, 120, 20}, {"", 1, 0}},
    {{627, 90, 120, 20}, {"", 1, 0}},
    {{270, 44, 120, 20}, {"Estimated Arrival", 1, 19}},
    {{458, 44, 40, 20}, {"", 2, 0}},
    {{61, 112, 120, 20}, {"", 12, 0}},
    {{627, 112, 120, 20}, {"", 12, 0}},
};
// Each side's leader plate (crest and name), portrait.
constexpr std::array<layout_rect, 2> kRengouSidePlates = {{{41, 90, 140, 20}, {607, 90, 140, 20}}};
// The crest takes the first 20 pixels of its plate: 41 to 61 on the left side, where the leader's
// name label in kRengouPageLabels begins.
constexpr std::array<layout_rect, 2> kRengouSideCrests = {{{41, 90, 20, 20}, {607, 90, 20, 20}}};
constexpr std::array<CPoint, 2> kRengouSidePortraits = {{{50, 16}, {616, 16}}};

// The tabs: where, and their six state pictures ("Leave" has none of its own and shows the
// Muster tab's).
constexpr layout_rect kRengouTabGroup = {246, 96, 400, 28};
constexpr std::int32_t kRengouTabY = 96;
constexpr std::int32_t kRengouTabWidth = 74;
constexpr std::int32_t kRengouTabHeight = 28;
// Page coordinates, as the buttons are children of the page and not of the group. Each tab starts
// where the one before ends: 246 + 74 = 320, and the last ends at 542, inside the group's 646.
constexpr std::array<std::int32_t, 4> kRengouTabX = {246, 320, 394, 468};
constexpr state_image_ids kRengouMusterTabImages = {31234, 31237, 31240, 31243, 31249, 31246};
constexpr state_image_ids kRengouJoinTabImages = {31270, 31273, 31276, 31279, 31285, 31282};
// Indexed by tab number, which is also the action number OnTabPressed hands to the panel.
constexpr std::array<const state_image_ids*, 4> kRengouTabImages = {
    &kRengouMusterTabImages, &kRengouMusterTabImages, &kRengouJoinTabImages,
    &kRengouMusterTabImages};
// Ten pixels under the side frames, which end at 12 + 142 = 154. The action widgets are 732 wide,
// so they end at 760, flush with the right frame.
constexpr CPoint kRengouActionAt = {28, 164};
constexpr button_record_ex kRengouSelectButton = {31288, 31291, 31294,   31297,
                                                  31303, 31300, "Select"};

// The action widgets' guides and refusals.
constexpr std::int32_t kRengouGuideMuster = 18362;
constexpr std::int32_t kRengouGuideMusterOneInvited = 18594;
constexpr std::int32_t kRengouGuideInviteNone = 18397;
constexpr std::int32_t kRengouGuideJoinNone = 18402;
constexpr std::int32_t kRengouGuideLeave = 18411;
// Told on a disabled Select button of the Muster widget: this one while no target is chosen, the
// next while the leader is still missing.
constexpr std::int32_t kRengouNoTargetYet = 18458;
constexpr std::int32_t kRengouNoLeaderYet = 18459;
constexpr std::int32_t kRengouSelectHover = 18165;

// RefreshInfo of the Muster widget addresses these by position: 0 target, 1 leader, 2 invited. The
// columns are 190 apart, and inside each the button is centred: 45 + 54 + 45 = 144. The last
// number is the hover guide, with 0 for none.
constexpr RengouSlotLayout kRengouKesseiSlots[] = {
    {{104, 55, 144, 120},
     {115, 57},
     {106, 131, 20, 20},
     "Target Clan",
     {106, 33, 80, 20},
     {149, 183, 54, 24},
     rp::kTargetStep,
     0},
    {{294, 55, 144, 120},
     {305, 57},
     {296, 131, 20, 20},
     "Leader Clan",
     {296, 33, 80, 20},
     {339, 183, 54, 24},
     rp::kLeaderStep,
     0},
    {{484, 55, 144, 120},
     {495, 57},
     {486, 131, 20, 20},
     "Inviting Clan",
     {486, 33, 80, 20},
     {529, 183, 54, 24},
     rp::kInviteStep,
     0},
};
// The coalition name box has width 0, so Initialize creates no such label and SetCoalitionName has
// no effect in this widget.
constexpr RengouActionLayout kRengouKesseiLayout = {
    {732, 254},
    kRengouKesseiSlots,
    {{{632, 94, 90, 20}, {632, 116, 30, 20}, {662, 116, 60, 20}}},
    {0, 0, 0, 0},
    {146, 225, 440, 20}};

// A single slot centred in the 732 wide widget: 294 + 72 = 366, the same middle as the button and
// the guide line.
constexpr RengouSlotLayout kRengouKanyuuSlots[] = {
    {{294, 31, 144, 120},
     {305, 33},
     {296, 107, 20, 20},
     "Inviting Clan",
     {206, 9, 80, 20},
     {339, 151, 54, 24},
     rp::kInviteStep,
     kRengouSelectHover},
};
constexpr RengouActionLayout kRengouKanyuuLayout = {
    {732, 202},
    kRengouKanyuuSlots,
    {{{468, 69, 20, 20}, {478, 69, 30, 20}, {508, 69, 40, 20}}},
    {0, 0, 0, 0},
    {146, 173, 440, 20}};

constexpr RengouSlotLayout kRengouKameiSlots[] = {
    {{294, 29, 144, 122},
     {305, 33},
     {296, 107, 20, 20},
     "Join",
     {206, 9, 80, 20},
     {339, 153, 54, 24},
     rp::kJoinStep,
     kRengouSelectHover},
};
// Unlike the two layouts above, this one has a box for the coalition's name, above the slot and as
// wide as the crest and name together.
constexpr RengouActionLayout kRengouKameiLayout = {
    {732, 208},
    kRengouKameiSlots,
    {{{468, 69, 20, 20}, {482, 69, 30, 20}, {512, 69, 40, 20}}},
    {296, 9, 140, 20},
    {146, 183, 440, 20}};

// Display only: the empty caption creates no label and the button of width 0 creates no button, so
// the jump step of -1 is never used.
constexpr RengouSlotLayout kRengouDattaiSlots[] = {
    {{294, 29, 144, 122}, {305, 33}, {296, 107, 20, 20}, "", {206, 9, 80, 20}, {0, 0, 0, 0}, -1, 0},
};
constexpr RengouActionLayout kRengouDattaiLayout = {
    {732, 208},
    kRengouDattaiSlots,
    {{{468, 69, 20, 20}, {482, 69, 30, 20}, {512, 69, 40, 20}}},
    {296, 9, 140, 20},
    {146, 173, 440, 20}};

// One flag for the whole program, held in a function static so that it starts as false. The panel
// writes it through the reference and IsDiplomacyHighlightOn reads it.
bool& DiplomacyHighlightSlot() {
  static bool on = false;
  return on;
}

const CBushou* RengouLord(const CSeiryoku* clan) {
  return clan != nullptr ? clan->GetDaimyou() : nullptr;
}

// Null in, null out: callers pass bases that may not have been chosen yet.
CSeiryoku* ClanOf(const CMapObject* object) {
  return object != nullptr ? object->GetSeiryoku() : nullptr;
}

// Without an officer the picture keeps its old image and is merely hidden, so the image is set
// before the face is shown again.
void ShowRengouFace(picture_widget* face, const CBushou* officer) {
  if (officer != nullptr) face->SetImage(officer->GetKaoPictureId(kRengouFaceSize));
  face->SetHidden(officer == nullptr);
}

void PlayRengouSound(std::int32_t id) { GetUiHost().PlaySe(id, 0, pw::kSoundMode); }

// A missing clan gives 0, which is not raised to the minimum: RefreshInfo shows 0 as an empty
// field, while a real journey is held between kMinDays and kMaxDays.
std::int32_t ClampedDays(const CSeiryoku* from, const CSeiryoku* to) {
  if (from == nullptr || to == nullptr) return 0;
  return std::clamp(GetRengouTravelDays(from, to), rp::kMinDays, rp::kMaxDays);
}

}  // namespace

bool IsDiplomacyHighlightOn() { return DiplomacyHighlightSlot(); }

// ---- CRengouMapPick

CRengouMapPick::CRengouMapPick(CStrategyRengouCmdCtrl* panel)
    : CStrategyWizardMapInput(panel), panel_(panel) {}

// Passes on whatever is hovered, null included; OnBasePicked does the testing and plays the sound.
// The mode is the step number given to ActivateMapInput, so modes below kTargetStep take no picks.
void CRengouMapPick::OnLButtonUp(const input_event& event) {
  static_cast<void>(event);
  if (!IsActive() || GetMode() < rp::kTargetStep || !IsOwnerReady()) return;
  const CGameViewScreen* view = CGameViewScreen::Current();
  if (view != nullptr) panel_->OnBasePicked(view->GetHoveredKyoten());
}

// Marks come from the list the panel built for the step, but the hovered base is judged afresh by
// GuideOf, so guide and cursor follow the choices made since the list was built.
void CRengouMapPick::Refresh() {
  const CGameViewScreen* view = CGameViewScreen::Current();
  if (!IsActive() || GetMode() < rp::kTargetStep || view == nullptr) return;
  CMapObjectEffects* effects = GetMapObjectEffects();
  std::vector<CKyoten*>& marked = GetMapMarkerState().candidates;
  marked.clear();
  // Every object gets the effect, but the shared marker list holds bases only, so the cast is made
  // after IsKyoten has confirmed the type.
  const auto mark = [&](CMapObject* object) {
    if (effects != nullptr) effects->Show(object, 0);
    if (object->IsKyoten()) marked.push_back(static_cast<CKyoten*>(object));
  };
  for (CMapObject* object : panel_->GetCandidates()) mark(object);
  // Invited bases stay marked even when they are not candidates, and the search keeps a base from
  // being marked twice. With candidates A and B and invited B and C, the marks are A, B and C.
  if (GetMode() == rp::kInviteStep)
    for (CMapObject* object : panel_->GetInvited())
      if (std::find(panel_->GetCandidates().begin(), panel_->GetCandidates().end(), object) ==
          panel_->GetCandidates().end())
        mark(object);
  CKyoten* hovered = view->GetHoveredKyoten();
  // The hovered base may be null here; GuideOf still gives the line for that case, and the null
  // test below keeps the cursor on nothing picked.
  const PickGuide guide = panel_->GuideOf(hovered);
  panel_->SetGuideText(PickGuideText(guide));
  const bool pickable = hovered != nullptr && guide.selectable;
  GetUiHost().SetCursorKind(pickable ? pw::kCursorPicked : pw::kCursorNothingPicked);
}

// ---- CStrategyRengouCmdCtrl

CStrategyRengouCmdCtrl::CStrategyRengouCmdCtrl(widget* parent)
    : CStrategyBaseWizardCmdCtrl(parent, rp::kCommand, rp::kTypeId) {}

CStrategyRengouCmdCtrl::~CStrategyRengouCmdCtrl() = default;

// The info panel starts hidden; OpenStepPage decides from the step when it shows.
void CStrategyRengouCmdCtrl::Initialize() {
  info_ = new CRengouShinyouPanel(GetParent(), GetRengouShinyouPanelRect());
  info_->Initialize();
  info_->SetHidden(true);
  SetMapInput(std::make_unique<CRengouMapPick>(this));
  CStrategyBaseWizardCmdCtrl::Initialize();
}

// Nulled after destruction because OpenStepPage and OnDeactivate test the pointer before using it.
void CStrategyRengouCmdCtrl::Finalize() {
  DestroyWidget(info_);
  info_ = nullptr;
  CStrategyBaseWizardCmdCtrl::Finalize();
}

// The choice is stored as a base and its clan looked up on each call, so this is null until a base
// is picked.
CSeiryoku* CStrategyRengouCmdCtrl::TargetClan() const { return ClanOf(target_); }
// The second base has two meanings: the leader's base for a Muster, and the base of the clan whose
// coalition is joined for a Join.
CSeiryoku* CStrategyRengouCmdCtrl::SecondClan() const { return ClanOf(second_); }

// Null both when no page is open and when the open page is of another type; callers use it as the
// test for being on the coalition page.
CStrategyRengouDlg* CStrategyRengouCmdCtrl::GetDialog() const {
  return dynamic_cast<CStrategyRengouDlg*>(GetPage());
}

// Returns the panel to its state before any tab was pressed: action -1 makes CanConfirm false and
// leaves all four action widgets hidden.
void CStrategyRengouCmdCtrl::ClearChoices() {
  target_ = nullptr;
  second_ = nullptr;
  invited_.clear();
  candidates_.clear();
  candidatesBuilt_ = false;
  action_ = -1;
  jump_ = rp::kNoJump;
}

// Code 0 allows the command; any other code is turned into a spoken reason for the disabled
// button.
bool CStrategyRengouCmdCtrl::CanActivate() {
  CommandRefusal refusal;
  const std::int32_t code = GetRengouCommandState(&refusal);
  if (code == 0) return true;
  // The panel's own texts of the rules' codes, spoken by the best officer to the lord.
  static constexpr std::array<std::int32_t, 7> kRefusalOfCode = {0,     16305, 16397, 16398,
                                                                 16399, 16400, 16306};
  // The bounds test protects the table. Code 3 gives 16398, while a code outside 1 to 6, such as
  // -1 or 7, falls back to 16306, the text of code 6.
  const std::int32_t msgId = code > 0 && code < 7 ? kRefusalOfCode[std::size_t(code)] : 16306;
  SetDisabledReason(PanelSpeakerMsg(GetCommandGundan(), msgId).c_str());
  return false;
}

// Choices are cleared before the base class activates, and the page is opened only after it has,
// once the command is known to be available.
void CStrategyRengouCmdCtrl::OnActivate() {
  ClearChoices();
  if (CWizardProgressBar* bar = GetProgressBar()) {
    WizardBarDesc desc;
    desc.captions = {"Coalition", "", "", ""};
    desc.pageCount = 1;
    desc.icon = rp::kBarIcon;
    desc.singleStep = true;
    desc.owner = this;
    bar->Setup(desc);
    bar->SetCurrentStep(rp::kPageStep);
  }
  CStrategyBaseWizardCmdCtrl::OnActivate();
  if (IsUnavailable()) return;
  // Set past the unavailable test, so a refused activation leaves the highlight off; OnDeactivate
  // turns it off in every case.
  DiplomacyHighlightSlot() = true;
  SetTopBarCommandState(rp::kTopBarState);
  OpenStepPage(rp::kPageStep);
}

// Takes back what activation and the pick steps put into shared state: the highlight, the info
// panel, the map marks and the top bar. The chosen bases stay until the next ClearChoices.
void CStrategyRengouCmdCtrl::OnDeactivate() {
  DiplomacyHighlightSlot() = false;
  if (info_ != nullptr) info_->SetHidden(true);
  candidates_.clear();
  candidatesBuilt_ = false;
  GetMapMarkerState().candidates.clear();
  SyncTopBarCommandState();
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
}

void CStrategyRengouCmdCtrl::Update() {
  // Read before the base update, so that a state the base class deals with in this frame still
  // counts as pending and holds back the restart below.
  const bool pending = PollState() != 0;
  CStrategyBaseWizardCmdCtrl::Update();
  if (pending || !IsRunning() || IsMapInputActive()) return;
  // The wizard has run off either end of its steps. The page and the choices are dropped and the
  // step is put back on the page before another command is opened, so no old data is met on
  // return.
  if (GetStep() == GetExitStep() || GetStep() == GetFirstStep()) {
    DestroyPage();
    ClearChoices();
    SetStep(rp::kPageStep);
    OpenCommandInCurrentScene(0);
  }
}

// A range test, so it relies on all the pick steps having numbers between kTargetStep and
// kJoinStep.
bool CStrategyRengouCmdCtrl::IsPickStep() const {
  return GetStep() >= rp::kTargetStep && GetStep() <= rp::kJoinStep;
}

// The buttons depend on three situations: a pick on the map, no page yet, and the open page. The
// mask has one bit per button id, and a button outside the mask is not offered.
void CStrategyRengouCmdCtrl::UpdateBarButtons() {
  if (IsPickStep()) {
    // The pick's way back to the page, and at the invitations the button that takes them.
    const bool invite = GetStep() == rp::kInviteStep;
    SetBarButtons((1u << sw::kReturnToConfirm) | (invite ? 1u << sw::kExecute : 0u));
    // One invited base is enough to leave this step, even where CanConfirm asks for two; the page
    // then keeps its own Execute button disabled.
    if (invite) SetBarButtonEnabled(sw::kExecute, !invited_.empty());
    return;
  }
  const CStrategyRengouDlg* dialog = GetDialog();
  if (dialog == nullptr) {
    SetBarButtons(1u << sw::kBack);
    return;
  }
  SetBarButtons((1u << sw::kExecute) | (1u << sw::kBack));
  SetBarButtonEnabled(sw::kExecute, CanConfirm());
}

// Called for the page and for each pick. On the page it creates the dialog if there is none; for a
// pick it sets the guide, lists the candidates and starts the map input.
void CStrategyRengouCmdCtrl::OpenStepPage(std::int32_t step) {
  // The progress bar has one page: the wizard's own step says which pick runs.
  static_cast<void>(step);
  const std::int32_t current = GetStep();
  // The panel shows only for steps from kInviteStep to kJoinStep.
  if (info_ != nullptr) info_->SetHidden(current < rp::kInviteStep || current > rp::kJoinStep);
  if (current == rp::kPageStep) {
    // An existing page is kept, so calling this again does not create a second dialog.
    if (GetPage() == nullptr) {
      auto* dialog = new CStrategyRengouDlg(GetParent(), this);
      dialog->Initialize();
      SetPage(dialog);
    }
    SetGuideText(PanelMsg(rp::kGuidePage));
    UpdateBarButtons();
    return;
  }
  // Doubles as the test of step against action: it stays 0 unless the action uses the step. The
  // invitation step serves two actions, the other picks one each.
  std::int32_t guide = 0;
  switch (current) {
    case rp::kTargetStep:
      guide = action_ == rengou_cmd::kMuster ? rp::kGuideTarget : 0;
      break;
    case rp::kInviteStep:
      guide =
          action_ == rengou_cmd::kMuster || action_ == rengou_cmd::kInvite ? rp::kGuideInvite : 0;
      break;
    case rp::kLeaderStep:
      guide = action_ == rengou_cmd::kMuster ? rp::kGuideLeader : 0;
      break;
    case rp::kJoinStep:
      guide = action_ == rengou_cmd::kJoin ? rp::kGuideJoin : 0;
      break;
    default:
      break;
  }
  // A step that does not fit the action does nothing.
  if (guide == 0) return;
  SetGuideText(PanelMsg(guide));
  // The step must be set already, because GuideOf judges by it, and the list must be ready before
  // the map input starts, because its Refresh marks from it.
  BuildCandidates();
  ActivateMapInput(current);
  UpdateBarButtons();
}

// The single rule for picks: the candidate list, the hover line and the click all ask here, so
// they agree. The answer depends on the current step and on the choices made so far.
PickGuide CStrategyRengouCmdCtrl::GuideOf(const CMapObject* object) const {
  switch (GetStep()) {
    case rp::kTargetStep:
      return CheckRengouTargetPick(object);
    case rp::kLeaderStep:
      return CheckRengouLeaderPick(object, TargetClan());
    case rp::kInviteStep: {
      const CSeiryoku* target = TargetClan();
      const CSeiryoku* leader = SecondClan();
      // Inviting into an existing coalition has no target or leader picked on the map, so both
      // come from the player's coalition. They stay null when there is none.
      if (action_ == rengou_cmd::kInvite) {
        const CSeiryoku* player = GetPlayerSeiryoku();
        const CRengou* own = player != nullptr ? player->GetRengou() : nullptr;
        target = own != nullptr ? own->GetTarget() : nullptr;
        leader = own != nullptr ? own->GetLeader() : nullptr;
      }
      return CheckRengouInvitePick(action_, object, target, leader, invited_);
    }
    case rp::kJoinStep:
      return CheckRengouJoinPick(object);
    default:
      return {};
  }
}

// The flag, not the list's size, tells whether the work is done, so a step without any candidate
// is not searched again. Whatever changes the step must clear the flag, or the next pick would
// offer the bases of the last one.
void CStrategyRengouCmdCtrl::BuildCandidates() {
  if (candidatesBuilt_) return;
  candidates_.clear();
  if (const CWorld* world = GetWorld())
    for (CKyoten* base : world->GetKyotenList())
      if (IsActiveMapObject(base) && GuideOf(base).selectable) candidates_.push_back(base);
  candidatesBuilt_ = true;
}

// Null is never a candidate, so a click on empty map ends in OnBasePicked without a sound.
bool CStrategyRengouCmdCtrl::IsCandidate(const CMapObject* object) const {
  return object != nullptr &&
         std::find(candidates_.begin(), candidates_.end(), object) != candidates_.end();
}

// A click outside the candidates is dropped silently. A candidate was selectable when the list was
// built, but it is judged again because later choices, such as further invitations, can change the
// answer.
void CStrategyRengouCmdCtrl::OnBasePicked(CMapObject* base) {
  if (!IsPickStep() || !IsStepOpen() || !IsCandidate(base) || IsLordPlacePickIgnored()) return;
  // Taken before the switch, since GuideOf reads the very choices the switch changes.
  const bool valid = GuideOf(base).selectable;
  PlayRengouSound(valid ? pw::kPickedSound : pw::kRefusedSound);
  switch (GetStep()) {
    case rp::kTargetStep:
      target_ = base;
      // Leader and invitations were judged against the old target, so a new target discards both.
      // A new leader likewise discards the invitations.
      second_ = nullptr;
      invited_.clear();
      break;
    case rp::kLeaderStep:
      second_ = base;
      invited_.clear();
      break;
    case rp::kJoinStep:
      second_ = base;
      break;
    case rp::kInviteStep: {
      // A second click takes the invitation back: with A and B invited, a click on A leaves B, and
      // another click gives B, A. The order matters, as the page shows the first one's clan.
      const auto it = std::find(invited_.begin(), invited_.end(), base);
      if (it != invited_.end())
        invited_.erase(it);
      else
        invited_.push_back(base);
      SetBarButtonEnabled(sw::kExecute, !invited_.empty());
      // The step stays open for more invitations; Execute or the return button ends it.
      return;
    }
    default:
      return;
  }
  if (!valid) return;
  HideHudInfoTray();
  AdvanceStep();
}

// Sets the next step and closes the current one. A pending jump comes first, a finished pick goes
// back to the page, and the page itself only marks the bar as final without changing the step.
void CStrategyRengouCmdCtrl::AdvanceStep() {
  if (!IsStepOpen()) return;
  SetControlsVisible(false);
  if (jump_ != rp::kNoJump) {
    SetStep(jump_);
    // Used up at once, or the next advance, from the pick back to the page, would jump to the same
    // pick again.
    jump_ = rp::kNoJump;
  } else if (IsPickStep()) {
    SetStep(rp::kPageStep);
  } else if (GetStep() == rp::kPageStep) {
    if (CWizardProgressBar* bar = GetProgressBar()) bar->SetFinalState(1);
  } else {
    SetStep(GetStep() + 1);
  }
  // The candidates belong to the step being left, so the list is dropped together with its flag.
  candidates_.clear();
  candidatesBuilt_ = false;
  DeactivateMapInput();
  // Comes last: by now the new step is set and the map input is off.
  LeaveStep();
}

// Leaves a pick without a new choice and closes the step as AdvanceStep does. The choices made so
// far are kept, so the page shows them again.
void CStrategyRengouCmdCtrl::GoToPage(bool withSound) {
  if (withSound) PlayRengouSound(sw::kStepBackSound);
  jump_ = rp::kNoJump;
  SetStep(rp::kPageStep);
  candidates_.clear();
  candidatesBuilt_ = false;
  SetControlsVisible(false);
  DeactivateMapInput();
  LeaveStep();
}

// Only the open page may start a pick. The step is stored in jump_ and AdvanceStep carries it out:
// for kLeaderStep it sets that step and clears jump_, and OpenStepPage then reads the step from
// the wizard.
void CStrategyRengouCmdCtrl::JumpToPick(std::int32_t step) {
  if (GetStep() != rp::kPageStep || !IsStepOpen()) return;
  jump_ = step;
  AdvanceStep();
}

// Pressing the current tab again changes nothing. The chosen bases are left alone, and the bar is
// updated because CanConfirm depends on the action.
void CStrategyRengouCmdCtrl::ChooseAction(std::int32_t action) {
  if (action == action_) return;
  action_ = action;
  UpdateBarButtons();
}

bool CStrategyRengouCmdCtrl::CanConfirm() const {
  switch (action_) {
    case rengou_cmd::kMuster: {
      if (target_ == nullptr || second_ == nullptr) return false;
      // When the player's own clan leads, two invitations are needed; with another clan as leader
      // one is enough, so a single invited base passes only in the second case.
      const std::size_t needed = SecondClan() == GetPlayerSeiryoku() ? 2 : 1;
      return invited_.size() >= needed;
    }
    case rengou_cmd::kInvite:
      return !invited_.empty();
    case rengou_cmd::kJoin: {
      const CSeiryoku* clan = SecondClan();
      const CRengou* coalition = clan != nullptr ? clan->GetRengou() : nullptr;
      // Only indices 0 and 1 are accepted, the two coalitions the page can show as its left and
      // right side.
      return coalition != nullptr && coalition->IsValid() && coalition->GetIndex() >= 0 &&
             coalition->GetIndex() <= 1;
    }
    case rengou_cmd::kLeave:
      return true;
    default:
      return false;
  }
}

// Fills in just the fields the action uses; the others keep the defaults of RengouProposal. The
// invitations are copied for every action.
RengouProposal CStrategyRengouCmdCtrl::BuildRequest() const {
  RengouProposal request;
  if (action_ == rengou_cmd::kMuster && target_ != nullptr && second_ != nullptr) {
    request.leader = SecondClan();
    request.target = TargetClan();
  }
  if (action_ == rengou_cmd::kJoin) {
    const CSeiryoku* clan = SecondClan();
    if (clan != nullptr && clan->GetRengou() != nullptr)
      request.coalitionIndex = clan->GetRengou()->GetIndex();
  }
  request.invited = invited_;
  return request;
}

// True means go on, also when a clan is missing and there is nothing to ask. Both questions can
// come up, one after the other, and any answer but 1 to either stops the command.
bool CStrategyRengouCmdCtrl::AskAboutHoldings() const {
  const CSeiryoku* player = GetPlayerSeiryoku();
  const CSeiryoku* target = TargetClan();
  if (target_ == nullptr || player == nullptr || target == nullptr) return true;
  // Kept in a local variable because the calls below pass its address as a list of one argument.
  const MsgArg lord = MsgArg::Of(RengouLord(target));
  ISimPresentation& ui = GetSimPresentation();
  if (HoldsClanObject(player, target) && ui.Ask(rp::kAskOwnHolding, {&lord, 1}, 0) != 1)
    return false;
  if (OtherHoldsClanObjectFor(player, target) && ui.Ask(rp::kAskOtherHolding, {&lord, 1}, 0) != 1)
    return false;
  return true;
}

// The button has two uses: in a pick step it ends the pick and returns to the page, and on the
// page it carries out the action.
void CStrategyRengouCmdCtrl::OnExecute() {
  if (!IsStepOpen()) return;
  if (GetStep() != rp::kPageStep) {
    AdvanceStep();
    return;
  }
  // Tested again here, so the command does not rely on the button having been disabled.
  if (GetDialog() == nullptr || !CanConfirm()) return;
  if (action_ == rengou_cmd::kMuster && !AskAboutHoldings()) return;
  // The request is built from the choices before the base class goes on, and after any question to
  // the player, so a declined question leaves page and choices as they were.
  ExecuteRengouCommand(GetPlayerSeiryoku(), action_, BuildRequest());
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetHidden(true);
  if (CStrategyWizardPage* page = GetPage()) page->SetHidden(true);
  SetBarButtons(0);
  CStrategyBaseWizardCmdCtrl::OnExecute();
}

// Returns from a pick silently, whereas StepBack plays the step back sound; on the page it does
// nothing.
void CStrategyRengouCmdCtrl::OnReturnToConfirm() {
  if (!IsStepOpen()) return;
  if (IsPickStep()) GoToPage(false);
}

// From a pick this goes back one level to the page; from the page it leaves the command through
// OnBack.
void CStrategyRengouCmdCtrl::StepBack() {
  if (!IsStepOpen()) return;
  if (IsPickStep()) {
    GoToPage(true);
    return;
  }
  PlayRengouSound(sw::kStepBackSound);
  OnBack();
}

// ---- CRengouActionWidget

CRengouActionWidget::CRengouActionWidget(CStrategyRengouDlg* page, const RengouActionLayout& layout)
    : widget(page, kRengouActionAt.x, kRengouActionAt.y, layout.size.cx, layout.size.cy,
             widget_state::kInput),
      page_(page),
      layout_(layout) {
  hit_options |= widget_hit::kViaChildren;
}

CStrategyRengouCmdCtrl* CRengouActionWidget::Panel() const { return page_->Panel(); }

// Fills the portraits, crests, names, buttons and refusals side by side, one entry per slot, so
// that one slot number fits them all.
void CRengouActionWidget::Initialize() {
  widget::Initialize();
  MakeDialogPart(this, {K::kFrame, {0, 0, layout_.size.cx, layout_.size.cy}, kRengouFrameImage});
  for (std::size_t i = 0; i < layout_.slots.size(); ++i) {
    const RengouSlotLayout& slot = layout_.slots[i];
    MakeDialogPart(this, {K::kFrame, slot.frame, kRengouFrameImage});
    if (slot.caption[0] != '\0')
      MakeDialogPart(this, {K::kLabel, slot.captionRect, -1, 1, slot.caption});
    auto* face = new styled_picture_widget(this, kRengouFaceImage, slot.portrait.x, slot.portrait.y,
                                           kRengouFaceStyle);
    face->SetHidden(true);
    portraits_.push_back(face);
    crests_.push_back(CreatePictureWidgetInRect(this, slot.crest, 0, true, kRengouCrestImage));
    // The name starts where the crest ends: a crest at x 106, 20 wide, puts the name at 126.
    // Together they fill the 140 pixels ShowClan uses for the plate.
    names_.push_back(BuildPanelValue(
        this, {{slot.crest.x + slot.crest.width, slot.crest.y, 120, 20}, {"", 1, 0}}));
    // Stays null for a slot without a button but is stored all the same, since leaving it out
    // would shift the numbers of later slots.
    image_button* select = nullptr;
    if (slot.select.width > 0) {
      select = HitWholeButton(CreateImageButton2(this, kRengouSelectButton, slot.select));
      // Copied so that the handler holds the value itself; the loop's variables are gone when the
      // click arrives.
      const std::int32_t step = slot.jumpStep;
      select->sig_click.Connect([this, step](widget*) { Panel()->JumpToPick(step); });
      select->sig_enter.Connect([this, i](widget*) { OnSelectEnter(i); });
      // Leaving the button refreshes the widget, which puts back the guide line the hover text
      // replaced.
      select->sig_leave.Connect([this](widget*) { RefreshInfo(); });
    }
    selects_.push_back(select);
    selectRefusals_.push_back(kRengouNoneRefusal);
  }
  // The middle text is empty because ShowOthers writes the count there.
  static constexpr std::array<const char*, 3> kOtherTexts = {"Other", "", "Clan"};
  for (std::size_t i = 0; i < other_.size(); ++i) {
    other_[i] = BuildPanelValue(this, {layout_.other[i], {kOtherTexts[i], 1, 0}});
    other_[i]->SetHidden(true);
  }
  if (layout_.coalitionName.width > 0)
    coalitionName_ = BuildPanelValue(this, {layout_.coalitionName, {"", 1, 0}});
  guide_ = BuildPanelValue(this, {layout_.guide, {"", 12, 0}});
  // Last, since it writes to the widgets made above. It is called here and not in the constructor,
  // where a virtual call would not reach the derived action.
  RefreshInfo();
}

// A null clan hides the portrait and passes a null lord on to the plate, so a slot can be emptied
// with the same call.
void CRengouActionWidget::ShowClan(std::size_t slot, const CSeiryoku* clan) {
  if (slot >= portraits_.size()) return;
  const CBushou* lord = RengouLord(clan);
  ShowRengouFace(portraits_[slot], lord);
  const RengouSlotLayout& layout = layout_.slots[slot];
  ShowBushouCrestAndName({layout.crest.x, layout.crest.y, 140, 20}, lord, crests_[slot],
                         names_[slot]);
}

// Callers pass the total less the clans already accounted for. Three invitations give 2 others and
// the text " 2"; one or none gives 0 or -1, and the whole line is hidden.
void CRengouActionWidget::ShowOthers(std::int32_t count) {
  for (framed_text_widget* label : other_) label->SetHidden(count <= 0);
  other_[1]->SetText(count > 0 ? ScratchPrintf(" %d", count) : "");
}

void CRengouActionWidget::SetGuide(std::int32_t msgId) {
  guide_->SetText(msgId > 0 ? PanelMsg(msgId) : "");
}

// Does nothing in layouts without a name box; a null name empties the label.
void CRengouActionWidget::SetCoalitionName(const char* name) {
  if (coalitionName_ != nullptr) coalitionName_->SetText(name != nullptr ? name : "");
}

// Stores the refusal along with the disabled look, so OnSelectEnter can explain the button.
// Enabling clears it, and a slot without a button is skipped.
void CRengouActionWidget::EnableSelect(std::size_t slot, bool on, std::int32_t refusalMsgId) {
  if (slot >= selects_.size() || selects_[slot] == nullptr) return;
  selects_[slot]->SetEnabled(on);
  selects_[slot]->SetStateIndex(on ? 0 : 1);
  selectRefusals_[slot] = on ? kRengouNoneRefusal : refusalMsgId;
}

// A refusal takes precedence over the slot's hover guide. If neither is above 0 the current guide
// stays, as with the Muster buttons once they are enabled.
void CRengouActionWidget::OnSelectEnter(std::size_t slot) {
  if (slot >= selectRefusals_.size()) return;
  const std::int32_t refusal = selectRefusals_[slot];
  const std::int32_t shown =
      refusal != kRengouNoneRefusal ? refusal : layout_.slots[slot].hoverGuide;
  if (shown > 0) SetGuide(shown);
}

// Null has two causes: a slot number out of range, or a slot that has no button.
image_button* CRengouActionWidget::GetSelectButton(std::size_t slot) const {
  return slot < selects_.size() ? selects_[slot] : nullptr;
}

const char* CRengouActionWidget::GuideText() const { return PanelLabelText(guide_); }

const char* CRengouActionWidget::NameText(std::size_t slot) const {
  return slot < names_.size() ? PanelLabelText(names_[slot]) : "";
}

const char* CRengouActionWidget::OtherCount() const {
  return other_[1]->HasState(widget_state::kHidden) ? "" : PanelLabelText(other_[1]);
}

// ---- the four actions

CRengouKesseiWidget::CRengouKesseiWidget(CStrategyRengouDlg* page)
    : CRengouActionWidget(page, kRengouKesseiLayout) {}

// Redraws everything from the panel's choices; the widget keeps no copy of them.
void CRengouKesseiWidget::RefreshInfo() {
  const CStrategyRengouCmdCtrl* panel = Panel();
  const auto& invited = panel->GetInvited();
  ShowClan(0, panel->TargetClan());
  ShowClan(1, panel->SecondClan());
  ShowClan(2, invited.empty() ? nullptr : ClanOf(invited.front()));
  ShowOthers(static_cast<std::int32_t>(invited.size()) - 1);
  const bool target = panel->GetTargetBase() != nullptr;
  const bool leader = panel->GetSecondBase() != nullptr;
  EnableSelect(1, target, kRengouNoTargetYet);
  // The reason names the first choice missing: without a target it asks for the target, and only
  // with one does it ask for the leader.
  EnableSelect(2, target && leader, target ? kRengouNoLeaderYet : kRengouNoTargetYet);
  // The case where CanConfirm still says no after one invitation because the player's clan leads;
  // the guide changes to a line of its own.
  const bool oneAsLeader =
      target && panel->SecondClan() == GetPlayerSeiryoku() && invited.size() == 1;
  SetGuide(oneAsLeader ? kRengouGuideMusterOneInvited : kRengouGuideMuster);
}

CRengouKanyuuWidget::CRengouKanyuuWidget(CStrategyRengouDlg* page)
    : CRengouActionWidget(page, kRengouKanyuuLayout) {}

// Shows the first invited clan and counts the rest. The guide is emptied as soon as someone is
// invited.
void CRengouKanyuuWidget::RefreshInfo() {
  const auto& invited = Panel()->GetInvited();
  ShowClan(0, invited.empty() ? nullptr : ClanOf(invited.front()));
  ShowOthers(static_cast<std::int32_t>(invited.size()) - 1);
  EnableSelect(0, true, kRengouNoneRefusal);
  SetGuide(invited.empty() ? kRengouGuideInviteNone : 0);
}

CRengouKameiWidget::CRengouKameiWidget(CStrategyRengouDlg* page)
    : CRengouActionWidget(page, kRengouKameiLayout) {}

void CRengouKameiWidget::RefreshInfo() {
  const CSeiryoku* clan = Panel()->SecondClan();
  const CRengou* coalition = clan != nullptr ? clan->GetRengou() : nullptr;
  ShowClan(0, clan);
  SetCoalitionName(coalition != nullptr ? coalition->GetName() : "");
  // Less one for the clan shown in the slot: a coalition of four gives 3 others.
  ShowOthers(coalition != nullptr ? static_cast<std::int32_t>(coalition->Members().size()) - 1 : 0);
  EnableSelect(0, true, kRengouNoneRefusal);
  SetGuide(clan == nullptr ? kRengouGuideJoinNone : 0);
}

CRengouDattaiWidget::CRengouDattaiWidget(CStrategyRengouDlg* page)
    : CRengouActionWidget(page, kRengouDattaiLayout) {}

// Reads the player's own coalition, not the panel's choices, as leaving needs no pick. Without a
// coalition the slot, the name and the count are empty.
void CRengouDattaiWidget::RefreshInfo() {
  const CSeiryoku* player = GetPlayerSeiryoku();
  const CRengou* coalition = player != nullptr ? player->GetRengou() : nullptr;
  ShowClan(0, coalition != nullptr ? coalition->GetLeader() : nullptr);
  SetCoalitionName(coalition != nullptr ? coalition->GetName() : "");
  // Less two, for the leader shown in the slot and the player's own clan: five members give 3, and
  // two give 0, which hides the line.
  ShowOthers(coalition != nullptr ? static_cast<std::int32_t>(coalition->Members().size()) - 2 : 0);
  SetGuide(kRengouGuideLeave);
}

// ---- CStrategyRengouDlg

CStrategyRengouDlg::CStrategyRengouDlg(widget* parent, CStrategyRengouCmdCtrl* panel)
    : CStrategyWizardPage(parent, strategy_wizard_page::CentredPageX(),
                          strategy_wizard_page::CentredPageY(strategy_wizard_page::kTallHeight),
                          strategy_wizard_page::kWidth, strategy_wizard_page::kTallHeight),
      panel_(panel) {
  SetTransitionState(strategy_wizard_page::kStateConfirm);
}

// The tabs' handlers hold a pointer to this page, so they are disconnected before it goes. Entries
// are null if Initialize never ran.
CStrategyRengouDlg::~CStrategyRengouDlg() {
  for (image_button* tab : tabs_) {
    if (tab == nullptr) continue;
    tab->sig_click.DisconnectAll();
    tab->sig_enter.DisconnectAll();
    tab->sig_leave.DisconnectAll();
  }
}

void CStrategyRengouDlg::Initialize() {
  CStrategyWizardPage::Initialize();
  BuildPanelParts(this, kRengouPageParts);
  for (std::size_t i = 0; i < kLabelCount; ++i)
    labels_[i] = BuildPanelValue(this, kRengouPageLabels[i]);
  labels_[kDaysCaption]->SetText(kRengouPageLabels[kDaysCaption].look.text);
  for (std::size_t side = 0; side < 2; ++side) {
    crests_[side] =
        CreatePictureWidgetInRect(this, kRengouSideCrests[side], 0, true, kRengouCrestImage);
    portraits_[side] =
        new styled_picture_widget(this, kRengouFaceImage, kRengouSidePortraits[side].x,
                                  kRengouSidePortraits[side].y, kRengouFaceStyle);
    portraits_[side]->SetHidden(true);
  }
  BuildTabs();
  // The order must follow the action numbers, since RefreshInfo and GetActionWidget use the action
  // as the index.
  actions_ = {new CRengouKesseiWidget(this), new CRengouKanyuuWidget(this),
              new CRengouKameiWidget(this), new CRengouDattaiWidget(this)};
  for (CRengouActionWidget* action : actions_) {
    action->Initialize();
    action->SetHidden(true);
  }
  // Needs the labels, portraits and all four action widgets, so it closes the setup.
  RefreshInfo();
}

void CStrategyRengouDlg::BuildTabs() {
  tabGroup_ = new group_button(this, kRengouTabGroup.x, kRengouTabGroup.y, kRengouTabGroup.width,
                               kRengouTabGroup.height, 0);
  CommandRefusal refusals[4];
  CSeiryoku* blocker = nullptr;
  // Asked once while the page is built; the tabs keep this state as long as the page lives. The
  // Muster test returns a code with 0 for allowed, the others are used directly as yes or no.
  const bool available[4] = {
      CanMusterRengou(&refusals[0]) == 0, CanInviteRengouCommand(&refusals[1]),
      CanJoinRengouCommand(&refusals[2]), CanLeaveRengouCommand(&refusals[3], &blocker)};
  for (std::int32_t tab = 0; tab < 4; ++tab) {
    const auto t = std::size_t(tab);
    auto* button =
        new image_button(this, GetRengouActionLabel(tab), kRengouTabX[t], kRengouTabY,
                         kRengouTabWidth, kRengouTabHeight, *kRengouTabImages[t], 1, tab);
    HitWholeButton(button);
    tabGroup_->AddButton(button);
    button->SetEnabled(available[t]);
    if (!available[t]) {
      button->SetStateIndex(1);
      tabRefusals_[t] = refusals[t].Text();
    }
    // The tab number is captured by value, because the loop variable has ended by the time of the
    // click.
    button->sig_click.Connect([this, tab](widget*) { OnTabPressed(tab); });
    // Only an unavailable tab has a stored refusal; the others leave the guide line alone on
    // entry.
    button->sig_enter.Connect([this, t](widget*) {
      if (!tabRefusals_[t].empty()) panel_->SetGuideText(tabRefusals_[t].c_str());
    });
    button->sig_leave.Connect([this](widget*) { panel_->SetGuideText(PanelMsg(rp::kGuidePage)); });
    tabs_[t] = button;
  }
  // With no action chosen GetTab(-1) is null and no tab is selected. A page built again after a
  // pick gets the current action's tab back.
  if (image_button* current = GetTab(panel_->GetAction())) tabGroup_->Select(current, false);
}

// The action is set before the refresh, which reads it from the panel to choose the widget and the
// days.
void CStrategyRengouDlg::OnTabPressed(std::int32_t tab) {
  const image_button* button = GetTab(tab);
  if (button == nullptr || !button->IsEnabled()) return;
  panel_->ChooseAction(tab);
  RefreshInfo();
}

// Days from the player's clan to the clan the action is addressed to, or 0 while that clan is not
// known.
std::int32_t CStrategyRengouDlg::ComputeDays() const {
  const CSeiryoku* player = GetPlayerSeiryoku();
  switch (panel_->GetAction()) {
    case rengou_cmd::kMuster:
      return ClampedDays(player, panel_->SecondClan());
    case rengou_cmd::kInvite: {
      // The farthest clan counts: journeys of 4, 9 and 6 days, if within the limits, give 9. With
      // no invitations it stays 0.
      std::int32_t days = 0;
      for (const CMapObject* base : panel_->GetInvited())
        days = std::max(days, ClampedDays(player, ClanOf(base)));
      return days;
    }
    case rengou_cmd::kJoin:
      return ClampedDays(player, panel_->SecondClan());
    case rengou_cmd::kLeave: {
      const CRengou* own = player != nullptr ? player->GetRengou() : nullptr;
      return ClampedDays(player, own != nullptr ? own->GetLeader() : nullptr);
    }
    default:
      return 0;
  }
}

// Returns the preview while a Muster has both target and leader, and otherwise the world's
// coalition of that side. The preview belongs to this page, so the pointer must not be kept beyond
// it.
const CRengou* CStrategyRengouDlg::ShownCoalition(std::size_t side) const {
  if (side > 1) return nullptr;
  const bool preview = panel_->GetAction() == rengou_cmd::kMuster &&
                       panel_->GetTargetBase() != nullptr && panel_->GetSecondBase() != nullptr;
  if (preview) return &preview_[side];
  const CRengou* coalition = GetRengou(static_cast<std::int32_t>(side));
  return coalition;
}

void CStrategyRengouDlg::RefreshSides() {
  CSeiryoku* target = panel_->TargetClan();
  CSeiryoku* leader = panel_->SecondClan();
  // Filled before the loop below, which reads the previews through ShownCoalition. The second
  // mirrors the first: the target leads it and the chosen leader is its target.
  if (panel_->GetAction() == rengou_cmd::kMuster && target != nullptr && leader != nullptr) {
    // The preview of the two coalitions the Muster would create.
    preview_[0].Reset();
    preview_[0].SetName(GetRengouTypeName(0, target));
    preview_[0].SetLeader(leader);
    preview_[0].SetTarget(target);
    preview_[1].Reset();
    preview_[1].SetName(GetRengouTypeName(1, target));
    preview_[1].SetLeader(target);
    preview_[1].SetTarget(leader);
  }
  const std::array<Label, 2> leaderLabels = {kLeftLeader, kRightLeader};
  const std::array<Label, 2> nameLabels = {kLeftName, kRightName};
  for (std::size_t side = 0; side < 2; ++side) {
    const CRengou* coalition = ShownCoalition(side);
    const CSeiryoku* head = coalition != nullptr ? coalition->GetLeader() : nullptr;
    labels_[nameLabels[side]]->SetText(coalition != nullptr ? coalition->GetName() : "");
    // The leader clan's crest and name on one line: the coalition's name stands under it.
    const layout_rect& plate = kRengouSidePlates[side];
    if (head != nullptr) {
      ShowCrestAndText(plate.x, plate.y, plate.width, plate.height, head->GetKamonPictureId(0),
                       head->GetName(), crests_[side], labels_[leaderLabels[side]]);
    } else {
      // Crest and name are emptied explicitly, or a side that has lost its leader would keep
      // showing the earlier one.
      crests_[side]->SetImage(-1);
      labels_[leaderLabels[side]]->SetText("");
    }
    ShowRengouFace(portraits_[side], RengouLord(head));
  }
}

// Brings the whole page in line with the panel's choices; run after building and after each tab
// press.
void CStrategyRengouDlg::RefreshInfo() {
  days_ = ComputeDays();
  labels_[kDays]->SetText(days_ > 0 ? DaysText(days_) : "");
  if (panel_->GetAction() < 0 || panel_->GetAction() > 3) panel_->SetDisabledReason("");
  RefreshSides();
  for (std::int32_t action = 0; action < 4; ++action) {
    CRengouActionWidget* widget = actions_[std::size_t(action)];
    const bool shown = action == panel_->GetAction();
    // Refreshed before it is shown, so it does not appear with old contents. Hidden widgets are
    // not refreshed.
    if (shown) widget->RefreshInfo();
    widget->SetHidden(!shown);
  }
  // During Initialize the panel has not yet taken this page through SetPage, so the bar is left
  // alone; OpenStepPage updates it right afterwards.
  if (panel_->GetPage() == this) panel_->UpdateBarButtons();
}

// Accepts any number, as the panel's action is -1 until a tab is pressed; out of range gives null.
image_button* CStrategyRengouDlg::GetTab(std::int32_t tab) const {
  return tab >= 0 && tab < 4 ? tabs_[std::size_t(tab)] : nullptr;
}

CRengouActionWidget* CStrategyRengouDlg::GetActionWidget(std::int32_t action) const {
  return action >= 0 && action < 4 ? actions_[std::size_t(action)] : nullptr;
}

const char* CStrategyRengouDlg::LabelText(Label label) const {
  return label < kLabelCount ? PanelLabelText(labels_[label]) : "";
}
