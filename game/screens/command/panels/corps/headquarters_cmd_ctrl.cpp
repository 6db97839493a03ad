// The headquarters move panel, its map pick and its preview page.
#include "game/screens/command/panels/corps/headquarters_cmd_ctrl.h"

#include "game/command/order_frame.h"
#include "game/command/strategy/honjin_command.h"
#include "game/map/view/map_object_effects.h"
#include "game/resource/text_format.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/confirm_sheet.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/map/map_object.h"
#include "game/world/turn/player_view.h"

namespace hq = headquarters_panel;
namespace cs = confirm_sheet;

namespace {

// Lets the player pick a new headquarters on the map, compares the state before and after the
// move, and carries it out. The map pick's Refresh settles a target base, and Click passes it to
// ChooseBase, which stores it and advances. OpenStepPage then builds the preview page, which reads
// the chosen base back from the panel, and OnExecute performs the move. Update closes the command
// once its last or cancel step is reached. The marker candidates are state shared with the map, so
// they are cleared whenever the panel ends.
constexpr dialog_part kHqParts[] = {
    cs::Band({178, 144, 412, 80}),
    cs::Band({178, 228, 412, 80}),
    cs::Divider({182, 166, 404, 2}),
    cs::Divider({182, 250, 404, 2}),
};
// The lord's province keeps its stored code-page-1252 long o (0xAA).
constexpr PanelValueLabel kHqLabels[] = {
    cs::Caption("Daimy\xAA Province", {182, 146, 40, 20}),
    cs::Caption("Base", {216, 172, 40, 20}),
    cs::Now({300, 172, 40, 20}),
    cs::After({428, 172, 40, 20}),
    cs::Caption("Officer", {216, 200, 40, 20}),
    cs::Now({300, 200, 40, 20}),
    cs::After({428, 200, 40, 20}),
    cs::Caption("Bases Outside Control", {182, 230, 40, 20}),
    cs::Caption("Base", {216, 256, 40, 20}),
    cs::Now({300, 256, 40, 20}),
    cs::After({428, 256, 40, 20}),
    cs::Caption("Officer", {216, 284, 40, 20}),
    cs::Now({300, 284, 40, 20}),
    cs::After({428, 284, 40, 20}),
};
// One arrow for each row that has a now and an after value, at the same heights as those labels:
// 172, 200, 256 and 284. A row that moves has to move in both tables.
constexpr AnimatedPictureLayout kHqArrows[] = {
    cs::Arrow({363, 172, 42, 20}), cs::Arrow({363, 200, 42, 20}), cs::Arrow({363, 256, 42, 20}),
    cs::Arrow({363, 284, 42, 20})};
constexpr PanelPageLayout kHqSheet{kHqParts, kHqArrows, kHqLabels};

void PlayHqSound(std::int32_t id) { GetUiHost().PlaySe(id, 0, 3); }

}  // namespace

// ---- CHeadquartersMapPick ------------------------------------------------------------------

CHeadquartersMapPick::CHeadquartersMapPick(CStrategyHeadquartersCmdCtrl* panel)
    : CStrategyWizardMapInput(panel), panel_(panel) {}

// Acts on the target base kept by Refresh; the event itself is not read.
void CHeadquartersMapPick::OnLButtonUp(const input_event& event) {
  static_cast<void>(event);
  if (IsOwnerReady()) Click();
}

// Plays the sound first, as ChooseBase already leaves the pick step.
void CHeadquartersMapPick::Click() {
  if (GetMode() != hq::kPickStep) return;
  if (CKyoten* base = GetTargetBase()) {
    PlayHqSound(hq::kPickSound);
    panel_->ChooseBase(base);
  } else {
    PlayHqSound(hq::kRefusedSound);
  }
}

void CHeadquartersMapPick::OnActivate() {
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->SetInfoPanelsVisible(true);
  preview_.clear();
}

void CHeadquartersMapPick::OnDeactivate() {
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->SetInfoPanelsVisible(false);
  preview_.clear();
}

// Replaces the general target markers with the bases that belong to the hovered one. The markers
// are replaced even by an empty result, which the return value reports.
bool CHeadquartersMapPick::HoverPreview(CKyoten* candidate, const CKyoten* picked) {
  preview_ = CollectHonjinHoverBases(panel_->GetCommandGundan(), candidate, picked);
  GetMapMarkerState().candidates = preview_;
  return !preview_.empty();
}

// Works in layers: first the markers for all possible targets, then, if a base is under the
// pointer, those of its preview, and last the test that makes it the target.
void CHeadquartersMapPick::Refresh() {
  if (GetMode() != hq::kPickStep) return;
  CGameViewScreen* view = CGameViewScreen::Current();
  if (view == nullptr) return;
  CGundan* corps = panel_->GetCommandGundan();
  preview_ = CollectHonjinTargets(corps);
  if (CMapObjectEffects* effects = GetMapObjectEffects())
    for (const CKyoten* base : preview_) effects->Show(base, 0);
  // Added after the effects were shown, so the present headquarters is marked along with the
  // targets but not lit as one of them.
  if (corps != nullptr && corps->GetHeadquarters() != nullptr)
    preview_.push_back(corps->GetHeadquarters());
  GetMapMarkerState().candidates = preview_;
  // Returns before the target is touched, so a drag keeps the target of the last refresh.
  if (view->IsPanDragging() || view->IsObjectDragging()) return;
  // The old target has to be read before it is cleared, because the hover preview takes it as the
  // picked base.
  CKyoten* picked = GetTargetBase();
  SetTargetBase(nullptr);
  const CEntityRef& hovered = view->Tracker().Hovered();
  CKyoten* under = hovered.GetKyotenRaw();
  // A facility under the pointer takes precedence, and its own base is used; if it yields none,
  // nothing counts as hovered.
  if (const CShisetsuObj* facility = hovered.GetShisetsuObjRaw())
    under = facility->GetKyotenIfBaseKind();
  if (under != nullptr) {
    // Runs before the base is tested, so the preview also appears for a base that is then refused.
    HoverPreview(under, picked);
    if (!IsActiveMapObject(under)) {
      panel_->ShowGuide(hq::kGuideInactive);
    } else if (panel_->IsValidTarget(under, true)) {
      panel_->ShowGuide(hq::kGuideHovered);
      SetTargetBase(under);
    }
  }
  GetUiHost().SetCursorKind(GetTargetBase() != nullptr ? 0 : strategy_wizard::kNormalCursor);
}

// ---- CHeadquartersPreviewPage --------------------------------------------------------------

CHeadquartersPreviewPage::CHeadquartersPreviewPage(widget* parent,
                                                   CStrategyHeadquartersCmdCtrl* panel)
    : CStrategyPanelConfirmPage(parent, panel, kHqSheet), panel_(panel) {}

// Works out the move once and fills both columns from that one result, so they cannot disagree.
// The after counts of bases are the sizes of the preview's lists; the other values come as plain
// numbers.
void CHeadquartersPreviewPage::Fill() {
  const CGundan* corps = panel_->GetCommandGundan();
  const HonjinPreview preview = PreviewHonjinMove(corps, panel_->GetChosenBase());
  const std::pair<std::size_t, std::int32_t> values[] = {
      {hq::kLordBasesNow, preview.lordBasesNow},
      {hq::kLordBasesAfter, std::int32_t(preview.lordBasesAfter.size())},
      {hq::kLordOfficersNow, preview.lordOfficersNow},
      {hq::kLordOfficersAfter, preview.lordOfficersAfter},
      {hq::kOutsideBasesNow, preview.outsideBasesNow},
      {hq::kOutsideBasesAfter, std::int32_t(preview.outsideBasesAfter.size())},
      {hq::kOutsideOfficersNow, preview.outsideOfficersNow},
      {hq::kOutsideOfficersAfter, preview.outsideOfficersAfter},
  };
  for (const auto& [label, value] : values) SetValue(label, NumToText(value));
  Advise(preview.adviceMsgId);
}

// ---- CStrategyHeadquartersCmdCtrl ----------------------------------------------------------

CStrategyHeadquartersCmdCtrl::CStrategyHeadquartersCmdCtrl(widget* parent)
    : CStrategyBaseWizardCmdCtrl(parent, hq::kCommand, hq::kTypeId) {}

void CStrategyHeadquartersCmdCtrl::Initialize() {
  auto picker = std::make_unique<CHeadquartersMapPick>(this);
  // Taken before the move, which empties the unique_ptr.
  picker_ = picker.get();
  SetMapInput(std::move(picker));
  CStrategyBaseWizardCmdCtrl::Initialize();
}

// The refusal's text is stored as the disabled reason at the same time, so the caller gets only
// yes or no.
bool CStrategyHeadquartersCmdCtrl::CanActivate() {
  const CommandRefusal refusal = CheckHonjinAvailable(GetCommandGundan());
  if (refusal.IsRefused()) SetDisabledReason(refusal.Text().c_str());
  return refusal.IsAvailable();
}

// The answer does not depend on show. A refusal marked as having no text leaves the current guide
// as it is.
bool CStrategyHeadquartersCmdCtrl::IsValidTarget(const CKyoten* base, bool show) {
  const CommandRefusal refusal = CheckHonjinTarget(GetCommandGundan(), base);
  if (refusal.IsRefused() && show && refusal.msgId != CommandRefusal::kWithoutText)
    SetGuideText(refusal.Text().c_str());
  return refusal.IsAvailable();
}

bool CStrategyHeadquartersCmdCtrl::IsMapCandidate(const CEntityRef& entity, bool report) {
  return IsValidTarget(entity.GetKyotenRaw(), report);
}

// Sets the text twice: through the CStrategyCmdCtrl version, named outright, and through the one
// this class resolves to. IsValidTarget uses only the latter.
void CStrategyHeadquartersCmdCtrl::ShowGuide(std::int32_t msgId) {
  const std::string text = OrderMsg(msgId, {});
  CStrategyCmdCtrl::SetGuideText(text.c_str());
  SetGuideText(text.c_str());
}

void CStrategyHeadquartersCmdCtrl::OnActivate() {
  // Each opening starts without a base; nothing is carried over from the last run.
  chosen_ = nullptr;
  if (CWizardProgressBar* bar = GetProgressBar()) {
    WizardBarDesc desc;
    desc.captions = {"New Base"};
    desc.pageCount = hq::kBarPageCount;
    desc.icon = hq::kBarIcon;
    desc.owner = this;
    bar->Setup(desc);
  }
  CStrategyBaseWizardCmdCtrl::OnActivate();
  // Known only after the base class's activation; an unavailable command opens no step and leaves
  // the top bar as it is.
  if (!IsUnavailable()) {
    SetTopBarCommandState(hq::kTopBarState);
    OpenStepPage(hq::kPickStep);
  }
}

void CStrategyHeadquartersCmdCtrl::OnDeactivate() {
  GetMapMarkerState().candidates.clear();
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
  SyncTopBarCommandState();
}

// Does nothing while a page is open or for a step other than pick and confirm, so repeated calls
// build no second preview.
void CStrategyHeadquartersCmdCtrl::OpenStepPage(std::int32_t step) {
  if (GetPage() != nullptr) return;
  if (step == hq::kPickStep) {
    if (!IsMapInputActive()) ActivateMapInput(hq::kPickStep);
    return;
  }
  if (step != hq::kConfirmStep) return;
  auto* page = new CHeadquartersPreviewPage(GetParent(), this);
  page->Initialize();
  SetPage(page);
}

// The base is stored before the step advances, because the preview page that follows reads it
// through GetChosenBase.
void CStrategyHeadquartersCmdCtrl::ChooseBase(CKyoten* base) {
  chosen_ = base;
  if (CWizardProgressBar* bar = GetProgressBar()) {
    CEntityRef ref;
    ref.SetKyoten(base);
    bar->SetStepTarget(hq::kPickStep, ref);
  }
  AdvanceStep();
  GetMainHud().RefreshCommandMenu(false);
}

void CStrategyHeadquartersCmdCtrl::OnExecute() {
  // Without an open step neither the move nor the base class's handling runs.
  if (!IsStepOpen()) return;
  ExecuteHonjinMove(GetCommandGundan(), chosen_);
  CStrategyBaseWizardCmdCtrl::OnExecute();
}

void CStrategyHeadquartersCmdCtrl::Update() {
  // Read before the base class updates, which may change the state. A state pending at the start
  // therefore holds the closing back until a later update.
  const bool pending = PollState() != 0;
  CStrategyBaseWizardCmdCtrl::Update();
  if (!IsRunning() || pending || GetPanelState() != strategy_cmd_ctrl::kNone) return;
  // Finishing and cancelling share the same way out; on other steps the panel keeps running.
  if (GetStep() != hq::kFinalStep && GetStep() != hq::kCancelStep) return;
  DestroyPage();
  GetMapMarkerState().candidates.clear();
  // The page and markers are gone and the step is back at 0 before another command opens, so that
  // it finds nothing left of this one.
  SetStep(0);
  OpenCommandInCurrentScene(0);
}
