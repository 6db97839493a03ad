// The corps reorganization's and new corps' shared steps, map pick and confirmation page.
#include "game/screens/command/panels/corps/gundan_plan_cmd_ctrl.h"

#include <algorithm>
#include <string>

#include "game/command/officer_candidates.h"
#include "game/command/order_frame.h"
#include "game/map/view/map_object_effects.h"
#include "game/screens/command/panels/domestic/district_pick_routines.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_table.h"
#include "game/world/turn/player_view.h"
#include "game/world/world_record.h"

namespace gp = gundan_plan;

namespace {

// Walks the player through a corps change as a row of steps, each mapped to a role so that both
// commands run the same switches. OpenStepPage fills candidates_ and working_ for a map step; the
// map input's Refresh tests the base under the pointer through TestBase, and Click edits the
// choice. OnNext commits it to mainBase_, bases_ or commander_, from which Request builds what the
// confirmation page and Execute use. candidates_ is refilled by each map step, so TestBase answers
// only for the step whose list was collected last. The commander page borrows a field of the
// officers' records, which has to be reset when the page is left.
constexpr std::int32_t kPlanListLayout = 1;
// Bits 6..15 of the officer's list word: the planned corps' index, all ones for none.
constexpr std::int32_t kPlanWordShift = 6;
constexpr std::uint16_t kPlanWordLowBits = 0x3F;
constexpr std::int32_t kPlanNoCorps = 511;

// Replaces the planned index and keeps the low six bits, which carry something else. With low bits
// 5 and index 3 the word becomes 3 * 64 + 5 = 197. The none value 511 gives 32704 + 5 = 32709,
// which still fits the signed 16-bit field.
void SetPlannedIndex(CBushou* officer, std::int32_t index) {
  const auto low = static_cast<std::uint16_t>(officer->revealMask) & kPlanWordLowBits;
  officer->revealMask = static_cast<std::int16_t>(low | (std::uint16_t(index) << kPlanWordShift));
}

// Compares by identity, not by content. Null is never found, so callers may ask with an unset main
// base or an officer without a location.
bool PlanListHas(const std::vector<CKyoten*>& bases, const CMapObject* object) {
  return object != nullptr && std::find(bases.begin(), bases.end(), object) != bases.end();
}

std::int32_t PlanAbilitySum(const CBushou* officer) {
  return officer->GetSeiji() + officer->GetTousotsu() + officer->GetChiryaku() +
         officer->GetBuyuu();
}

void PlayPlanSound(std::int32_t id) { GetUiHost().PlaySe(id, 0, panel_wizard::kSoundMode); }

}  // namespace

// ---- CGundanPlanMapInput -------------------------------------------------------------------

CGundanPlanMapInput::CGundanPlanMapInput(CGundanPlanCmdCtrl* panel)
    : CStrategyWizardMapInput(panel), panel_(panel) {}

// The event's position is not used: the click acts on the target base that the last Refresh
// settled.
void CGundanPlanMapInput::OnLButtonUp(const input_event& event) {
  static_cast<void>(event);
  if (IsOwnerReady()) Click();
}

// Keeps the target base in line with the pointer. The target is dropped first and set again only
// for a base that passes TestBase, so Click can rely on it without testing again.
void CGundanPlanMapInput::Refresh() {
  CGameViewScreen* view = CGameViewScreen::Current();
  if (GetMode() < 0 || view == nullptr) return;
  SetTargetBase(nullptr);
  if (CMapObjectEffects* effects = GetMapObjectEffects())
    for (const CKyoten* base : panel_->Candidates()) effects->Show(base, 0);
  GetMapMarkerState().candidates = panel_->Candidates();
  // The candidates are already lit and marked here, so they stay visible during a drag. The target
  // stays null until a later refresh, and a click until then is refused.
  if (view->IsPanDragging() || view->IsObjectDragging()) return;
  const GundanPlanRole role = panel_->RoleOf(GetMode());
  CKyoten* under = HoveredBaseOf(view->Tracker().Hovered());
  // There are three outcomes: no base shows the role's hint, a passing base shows its guide and
  // becomes the target, and a failing one gets its refusal text from TestBase itself, so no hover
  // guide may follow and overwrite it.
  if (under == nullptr) {
    panel_->ShowHoverGuide(role, nullptr);
  } else if (panel_->TestBase(role, under, true)) {
    panel_->ShowHoverGuide(role, under);
    SetTargetBase(under);
  }
  GetUiHost().SetCursorKind(GetTargetBase() != nullptr ? panel_wizard::kCursorPicked
                                                       : panel_wizard::kCursorNothingPicked);
}

void CGundanPlanMapInput::Click() {
  if (GetMode() < 0) return;
  CKyoten* base = GetTargetBase();
  if (base == nullptr) {
    PlayPlanSound(panel_wizard::kRefusedSound);
    return;
  }
  PlayPlanSound(panel_wizard::kPickedSound);
  // Picking a corps, or the main base of a new corps, moves on at once; the other picks only edit
  // the working list and wait for Next.
  switch (panel_->RoleOf(GetMode())) {
    case GundanPlanRole::Corps:
      // In the corps role TestBase passes only bases whose corps exists and is active, so the
      // target has a corps to hand over.
      panel_->SetGundan(base->GetGundan());
      break;
    case GundanPlanRole::MainBase:
      panel_->SetMainBaseCandidate(base);
      // The new corps moves on at its main base's click.
      if (panel_->Change() == GundanChange::New) panel_->OnNext();
      break;
    default:
      panel_->ToggleBase(base);
      break;
  }
  HideHudInfoTray();
}

// ---- CGundanPlanConfirmWidget --------------------------------------------------------------

CGundanPlanConfirmWidget::CGundanPlanConfirmWidget(widget* parent, CGundanPlanCmdCtrl* owner)
    : CGundanChangeConfirmPage(parent, owner, owner->Change()), panel_(owner) {}

// Built from the panel's committed choices at each call, so the page holds no copy that could go
// stale.
GundanCommandRequest CGundanPlanConfirmWidget::Request() const { return panel_->Request(); }

// ---- CGundanPlanCmdCtrl --------------------------------------------------------------------

CGundanPlanCmdCtrl::CGundanPlanCmdCtrl(widget* parent, const GundanPlanTexts& texts)
    : CGundanCmdCtrl(parent, texts.command, texts.typeId), texts_(texts) {}

// For the new corps firstRole is 1: step 0 is the main base (role 1) and step 3 the confirmation
// (role 4). For the reorganization the offset is 0 and steps equal roles.
GundanPlanRole CGundanPlanCmdCtrl::RoleOf(std::int32_t step) const {
  return static_cast<GundanPlanRole>(step + texts_.firstRole);
}

// The inverse of RoleOf. The confirmation (role 4) is step 3 for the new corps and step 4 for the
// reorganization. The new corps gets -1 for the corps role, which it has no step for.
std::int32_t CGundanPlanCmdCtrl::StepOf(GundanPlanRole role) const {
  return static_cast<std::int32_t>(role) - texts_.firstRole;
}

void CGundanPlanCmdCtrl::Initialize() {
  auto picker = std::make_unique<CGundanPlanMapInput>(this);
  // The plain pointer has to be taken before the move, which leaves the unique_ptr empty.
  picker_ = picker.get();
  SetMapInput(std::move(picker));
  CGundanCmdCtrl::Initialize();
}

bool CGundanPlanCmdCtrl::CheckPossible(std::string* reason) {
  return texts_.change == GundanChange::New ? CheckGundanNewPossible(reason)
                                            : CheckGundanReformPossible(reason);
}

GundanCommandRequest CGundanPlanCmdCtrl::Request() const {
  return {corps_, mainBase_, bases_, commander_};
}

void CGundanPlanCmdCtrl::OnActivate() {
  // The corps and the commander of the last use stay as the preselection while they last.
  if (!IsValidRecord(corps_)) corps_ = nullptr;
  // Both choices outlive a run of the panel, and the record may have gone in the meantime; a stale
  // pointer would otherwise reach the request.
  if (!IsValidRecord(commander_)) commander_ = nullptr;
  mainBase_ = nullptr;
  bases_.clear();
  working_.clear();
  SetUpBar();
  CGundanCmdCtrl::OnActivate();
  // The base class decides on availability during its activation, so the first step may open only
  // after it.
  if (!IsUnavailable()) OpenStepPage(0);
}

// Also covers leaving the commander page without Next: the list mode is shared by the officer
// lists, and the planned indices sit in the officers' own records.
void CGundanPlanCmdCtrl::OnDeactivate() {
  CGundanCmdCtrl::OnDeactivate();
  BushouColumnContext().list_mode = kBushouListModeNormal;
  ResetPlannedGundan();
}

// With a page open the base class answers. On the map, the corps step and the new corps' main base
// step return 0, since their click moves on by itself.
std::int32_t CGundanPlanCmdCtrl::GetButtonState() {
  if (GetPage() != nullptr) return CGundanCmdCtrl::GetButtonState();
  // The map steps that edit a working list offer Next.
  const GundanPlanRole role = RoleOf(GetStep());
  const bool listStep = role == GundanPlanRole::Bases ||
                        (role == GundanPlanRole::MainBase && texts_.change == GundanChange::Reform);
  return GetProgressBar() != nullptr && listStep ? 4 : 0;
}

// Runs after the base class's layout so that its setting for Next is overridden. The main base
// step needs a pick; the bases step can go on at any time, because the main base stays in its
// list.
void CGundanPlanCmdCtrl::LayoutBarButtons() {
  CGundanCmdCtrl::LayoutBarButtons();
  if (IsStepCurrent(StepOf(GundanPlanRole::MainBase)))
    SetBarButtonEnabled(strategy_wizard::kNext, !working_.empty());
  else if (IsStepCurrent(StepOf(GundanPlanRole::Bases)))
    SetBarButtonEnabled(strategy_wizard::kNext, true);
}

// A headquarters is reserved by its corps, so the clan's corps are searched for one that has this
// base as its seat. The headquarters of an inactive corps is free unless the lord commands that
// corps.
bool CGundanPlanCmdCtrl::IsReservedHeadquarters(const CKyoten* base) const {
  const CGundan* player = const_cast<CGundanPlanCmdCtrl*>(this)->GetCommandGundan();
  const CSeiryoku* clan = player != nullptr ? player->GetSeiryoku() : nullptr;
  if (clan == nullptr) return false;
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr || corps->GetHeadquarters() != base) continue;
    // The null test keeps a corps without a commander from matching a clan without a lord.
    const bool lords =
        corps->GetCommander() != nullptr && corps->GetCommander() == clan->GetDaimyou();
    // A corps being reorganized may keep its own headquarters, so it does not block itself; when
    // founding a corps there is no such exception.
    const bool otherActive =
        corps->IsActive() && (texts_.change != GundanChange::Reform || corps != corps_);
    if (lords || otherActive) return true;
  }
  return false;
}

// The first failing check decides which refusal text is shown, so the order runs from the plainest
// reason to the most general. The result is the same with or without show; only the guide text
// differs.
bool CGundanPlanCmdCtrl::TestBase(GundanPlanRole role, const CKyoten* base, bool show) {
  // Refused without any text, even when show is set.
  if (!IsActiveMapObject(base)) return false;
  const CGundan* player = GetCommandGundan();
  const CSeiryoku* clan = player != nullptr ? player->GetSeiryoku() : nullptr;
  const bool candidate = PlanListHas(candidates_, base);
  std::int32_t refusal = 0;
  if (clan == nullptr || base->GetSeiryoku() != clan) {
    refusal = gp::kRefusedOtherClan;
  } else if (role == GundanPlanRole::Corps) {
    if (base->GetGundan() == nullptr || !base->GetGundan()->IsActive())
      refusal = gp::kRefusedInactiveCorps;
    else if (!candidate)
      refusal = gp::kRefusedNoCandidate;
  } else if (IsReservedHeadquarters(base) || (role == GundanPlanRole::Bases && base == mainBase_)) {
    // In the bases role this also catches the chosen main base itself, which therefore cannot be
    // toggled off on the map.
    refusal = gp::kRefusedHeadquarters;
  } else if (base == clan->GetDaimyouLocation()) {
    refusal = gp::kRefusedLordsBase;
  } else if (!candidate) {
    // Comes last because candidates_ already leaves out bases refused above; tested earlier, it
    // would hide their more exact reasons.
    refusal = role == GundanPlanRole::Bases ? gp::kRefusedOutOfReach : gp::kRefusedNoCandidate;
  }
  if (refusal == 0) return true;
  if (show) ShowGuide(refusal);
  return false;
}

void CGundanPlanCmdCtrl::ShowHoverGuide(GundanPlanRole role, const CKyoten* base) {
  switch (role) {
    case GundanPlanRole::Corps:
      ShowGuide(base != nullptr ? gp::kGuideCorps : gp::kGuideNoCorps);
      break;
    case GundanPlanRole::MainBase:
      ShowGuide(base != nullptr ? gp::kGuideMainBase : texts_.guideNoMainBase);
      break;
    default:
      if (base == nullptr)
        ShowGuide(texts_.guideNoBase);
      else
        ShowGuide(PlanListHas(working_, base) ? gp::kGuideRemoveBase : gp::kGuideAddBase);
      break;
  }
}

// Tests against the role of the current step, so the answer for the same base changes from step to
// step.
bool CGundanPlanCmdCtrl::IsMapCandidate(const CEntityRef& entity, bool report) {
  return TestBase(RoleOf(GetStep()), HoveredBaseOf(entity), report);
}

void CGundanPlanCmdCtrl::CollectCorpsCandidates() {
  candidates_.clear();
  const CGundan* player = GetCommandGundan();
  CollectClanBases(player != nullptr ? player->GetSeiryoku() : nullptr, &candidates_, false);
}

void CGundanPlanCmdCtrl::CollectMainBases() {
  // Emptied before any early return, so that a missing clan leaves no candidates rather than those
  // of the step before.
  candidates_.clear();
  const CGundan* player = GetCommandGundan();
  const CSeiryoku* clan = player != nullptr ? player->GetSeiryoku() : nullptr;
  if (clan == nullptr) return;
  // Gathers the headquarters of the clan's other corps, active or not. The corps being reorganized
  // is left out of this list; for a new corps corps_ is null and none is skipped.
  std::vector<CKyoten*> headquarters;
  for (const CGundan* corps : clan->GetGundanList())
    if (corps != nullptr && corps != corps_ && corps->GetHeadquarters() != nullptr)
      headquarters.push_back(corps->GetHeadquarters());
  CollectMainBaseCandidates(clan, headquarters, &candidates_);
}

void CGundanPlanCmdCtrl::CollectBaseCandidates() {
  candidates_.clear();
  const CGundan* player = GetCommandGundan();
  const CSeiryoku* clan = player != nullptr ? player->GetSeiryoku() : nullptr;
  if (clan == nullptr) return;
  // The main base heads the exclusions, as it is no base to add; OpenStepPage puts it into the
  // member list itself. Unlike in CollectMainBases, another corps' headquarters is listed only if
  // IsReservedHeadquarters says so.
  std::vector<CKyoten*> excluded = {mainBase_};
  if (CKyoten* lordAt = AsKyoten(clan->GetDaimyouLocation())) excluded.push_back(lordAt);
  for (const CGundan* corps : clan->GetGundanList())
    if (corps != nullptr && corps != corps_ && corps->GetHeadquarters() != nullptr &&
        IsReservedHeadquarters(corps->GetHeadquarters()))
      excluded.push_back(corps->GetHeadquarters());
  CollectBasesInRange(mainBase_, 0, clan, &excluded, candidates_);
}

// May be asked again for a step that is already open: an active map input or an open page makes
// the call return without rebuilding anything, so edits in working_ are not lost.
void CGundanPlanCmdCtrl::OpenStepPage(std::int32_t step) {
  const GundanPlanRole role = RoleOf(step);
  switch (role) {
    case GundanPlanRole::Corps:
      if (IsMapInputActive()) return;
      SetTopBarCommandState(gp::kTopBarCorps);
      CollectCorpsCandidates();
      // With nothing to pick the map input stays off.
      if (!candidates_.empty()) ActivateMapInput(step);
      return;
    case GundanPlanRole::MainBase:
      if (IsMapInputActive()) return;
      SetTopBarCommandState(gp::kTopBarPlan);
      CollectMainBases();
      // The main base step keeps at most one entry here: the earlier pick if it is still a
      // candidate, else the reorganized corps' present headquarters. With such an entry Next is
      // available without a click.
      working_.clear();
      if (PlanListHas(candidates_, mainBase_))
        working_.push_back(mainBase_);
      else if (texts_.change == GundanChange::Reform && corps_ != nullptr &&
               corps_->GetHeadquarters() != nullptr)
        working_.push_back(corps_->GetHeadquarters());
      ActivateMapInput(step);
      return;
    case GundanPlanRole::Bases: {
      if (IsMapInputActive() || !IsActiveMapObject(mainBase_)) return;
      CollectBaseCandidates();
      // Bases that left the main base's reach drop out; the main base always stays.
      std::erase_if(bases_, [&](const CKyoten* base) { return !PlanListHas(candidates_, base); });
      // The pruning also drops the main base when it is not among the candidates, so it is put
      // back. With main base M, bases {A, M, B} and candidates {A, C}, the list shrinks to {A} and
      // ends as {A, M}.
      if (!PlanListHas(bases_, mainBase_)) bases_.push_back(mainBase_);
      // Clicks change this copy only; bases_ keeps the pruned list until OnNext commits.
      working_ = bases_;
      ActivateMapInput(step);
      return;
    }
    case GundanPlanRole::Commander:
      OpenCommanderPage();
      return;
    case GundanPlanRole::Confirm:
      if (GetPage() != nullptr) return;
      {
        auto* page = new CGundanPlanConfirmWidget(GetParent(), this);
        page->Initialize();
        SetPage(page);
      }
      return;
    default:
      return;
  }
}

void CGundanPlanCmdCtrl::OpenCommanderPage() {
  if (GetPage() != nullptr) return;
  // The corps' own commander is only a default: a commander already chosen, even in an earlier
  // run, is kept.
  if (texts_.change == GundanChange::Reform && IsValidRecord(corps_) && commander_ == nullptr)
    commander_ = corps_->GetCommander();
  const CGundan* player = GetCommandGundan();
  const CSeiryoku* clan = player != nullptr ? player->GetSeiryoku() : nullptr;
  GameList<CBushou*> found;
  GameList<CMapObject*> places;
  for (CKyoten* base : bases_) places.push_back(base);
  const bool reform = texts_.change == GundanChange::Reform;
  // A reorganization asks by corps and passes no places; a new corps has no corps yet and passes
  // its listed bases instead.
  ListPersonnelCandidates(clan, reform ? corps_ : nullptr, &found, reform ? nullptr : &places);
  // Without candidates no page opens, and OnNext then finds no selection and stays on the step.
  if (found.empty()) return;
  std::vector<CBushou*> officers(found.begin(), found.end());
  // Those at the listed bases first, each group best ability sum first.
  std::stable_sort(officers.begin(), officers.end(), [&](const CBushou* a, const CBushou* b) {
    // Location outweighs ability: an officer at a listed base with a sum of 200 stands before one
    // elsewhere with 300. Equal sums keep the order in which they were found.
    const bool aHere = PlanListHas(bases_, a->GetLocationObject());
    const bool bHere = PlanListHas(bases_, b->GetLocationObject());
    if (aHere != bHere) return aHere;
    return PlanAbilitySum(a) > PlanAbilitySum(b);
  });
  // The indices and the list mode are set before the page is built and filled, since the officer
  // columns depend on them.
  PublishPlannedGundan(officers);
  BushouColumnContext().list_mode =
      reform ? kBushouListModeOutsideControl : kBushouListModeNewProvince;
  auto* page = new CStrategySelBushouWidget(GetParent(), this, 1, 1, false, false);
  page->SetTransitionState(strategy_wizard_page::kStateNext);
  page->Initialize();
  const std::vector<void*> items(officers.begin(), officers.end());
  std::vector<void*> chosen;
  // A commander kept from before may not be in this list; then the page opens with nothing chosen.
  if (std::find(officers.begin(), officers.end(), commander_) != officers.end())
    chosen.push_back(commander_);
  page->SetItems(GetBushouListLayout(kPlanListLayout), items, chosen, false);
  SetPage(page);
  ShowGuide(texts_.guideCommanderPage);
}

// The field is signed, so it is read as unsigned before the shift; a set top bit would otherwise
// give a negative index. The word 197 yields 197 >> 6 = 3.
std::int32_t CGundanPlanCmdCtrl::PlannedGundanIndex(const CBushou* officer) {
  return static_cast<std::uint16_t>(officer->revealMask) >> kPlanWordShift;
}

void CGundanPlanCmdCtrl::PublishPlannedGundan(const std::vector<CBushou*>& officers) {
  // Must come before officers_ is replaced, or the officers listed before would keep their planned
  // index with nobody left to reset it.
  ResetPlannedGundan();
  officers_ = officers;
  const CGundan* player = GetCommandGundan();
  CSeiryoku* clan = player != nullptr ? player->GetSeiryoku() : nullptr;
  const CGundan* lordCorps = clan != nullptr ? clan->GetGundan(0) : nullptr;
  // The lord's corps' reach keeps the chosen corps' officers who stand elsewhere.
  std::vector<CKyoten*> lordReach;
  std::vector<CKyoten*> outside;
  if (lordCorps != nullptr && lordCorps->GetHeadquarters() != nullptr)
    PartitionClanBases(lordCorps->GetHeadquarters(), clan->GetDaimyouLocation(), {}, lordReach,
                       outside);
  const bool reform = texts_.change == GundanChange::Reform;
  // Officers at a listed base join the reorganized corps, or show none for a new corps, which has
  // no index yet. Members of the reorganized corps who stand elsewhere fall to the lord's corps if
  // their base is in its reach, else to none. Others keep their present corps. When the lord's
  // corps has no headquarters, lordReach is empty and such members show none.
  for (CBushou* officer : officers_) {
    const CGundan* planned = officer->GetGundan();
    if (PlanListHas(bases_, officer->GetLocationObject()))
      planned = reform ? corps_ : nullptr;
    else if (reform && planned == corps_)
      planned = PlanListHas(lordReach, officer->GetLocationObject()) ? lordCorps : nullptr;
    SetPlannedIndex(officer, planned != nullptr ? RecordIdOf(planned) : kPlanNoCorps);
  }
}

// Skips officers whose record is no longer valid. Emptying the list makes a second call do
// nothing, which matters as both OnNext and OnDeactivate call it.
void CGundanPlanCmdCtrl::ResetPlannedGundan() {
  for (CBushou* officer : officers_)
    if (IsValidRecord(officer)) SetPlannedIndex(officer, kPlanNoCorps);
  officers_.clear();
}

void CGundanPlanCmdCtrl::SetGundan(CGundan* corps) {
  CWizardProgressBar* bar = GetProgressBar();
  // Compared before corps_ is overwritten. A different corps voids the main base and bases picked
  // for the old one, together with their marks in the progress bar.
  if (corps != corps_) {
    mainBase_ = nullptr;
    bases_.clear();
    if (bar != nullptr) {
      bar->ClearStep(StepOf(GundanPlanRole::MainBase));
      bar->ClearStep(StepOf(GundanPlanRole::Bases));
    }
  }
  corps_ = corps;
  if (bar != nullptr) {
    CEntityRef ref;
    // The bar shows the corps by its commander's entry; without a commander the target is set from
    // null.
    ref.SetBushou(corps != nullptr ? corps->GetCommander() : nullptr);
    bar->SetStepTarget(StepOf(GundanPlanRole::Corps), ref);
  }
  OnNext();
}

// Replaces the working list instead of adding to it, so a second click swaps the pick. mainBase_
// itself changes only in OnNext.
void CGundanPlanCmdCtrl::SetMainBaseCandidate(CKyoten* base) {
  if (!IsActiveMapObject(base)) return;
  working_ = {base};
  LayoutBarButtons();
}

// Takes a listed base out and puts an unlisted one at the end. The main base is turned away here
// as well, apart from the map test.
void CGundanPlanCmdCtrl::ToggleBase(CKyoten* base) {
  if (!IsActiveMapObject(base) || base == mainBase_) return;
  if (const auto at = std::find(working_.begin(), working_.end(), base); at != working_.end())
    working_.erase(at);
  else
    working_.push_back(base);
  LayoutBarButtons();
}

// Commits the current step's choice, then lets the base class move on. A step without a choice
// returns early and stays open with nothing changed.
void CGundanPlanCmdCtrl::OnNext() {
  if (!IsStepOpen()) return;
  const std::int32_t step = GetStep();
  CWizardProgressBar* bar = GetProgressBar();
  CEntityRef ref;
  switch (RoleOf(step)) {
    case GundanPlanRole::Corps:
      if (corps_ == nullptr) return;
      // Reloaded from the corps' present members whenever this step is passed, even if the same
      // corps is picked again.
      bases_.assign(corps_->MemberBases().begin(), corps_->MemberBases().end());
      break;
    case GundanPlanRole::MainBase:
      if (working_.empty()) return;
      // Compared before mainBase_ is overwritten. The following step is the bases step in both
      // commands, and its mark no longer holds under another main base.
      if (working_.front() != mainBase_ && bar != nullptr) bar->ClearStep(step + 1);
      mainBase_ = working_.front();
      ref.SetKyoten(mainBase_);
      if (bar != nullptr) bar->SetStepTarget(step, ref);
      break;
    case GundanPlanRole::Bases:
      bases_ = working_;
      // The bar's target holds one base, so the first of the list stands for all.
      ref.SetKyoten(bases_.empty() ? nullptr : bases_.front());
      if (bar != nullptr) bar->SetStepTarget(step, ref);
      break;
    case GundanPlanRole::Commander: {
      auto* page = dynamic_cast<CStrategySelListPage*>(GetPage());
      std::vector<void*> chosen;
      if (page != nullptr) page->GetSelection(&chosen);
      // Also the way out when no list page is open, as the selection then stays empty.
      if (chosen.empty()) return;
      commander_ = static_cast<CBushou*>(chosen.front());
      ref.SetBushou(commander_);
      if (bar != nullptr) bar->SetStepTarget(step, ref);
      BushouColumnContext().list_mode = kBushouListModeNormal;
      ResetPlannedGundan();
      break;
    }
    default:
      break;
  }
  CGundanCmdCtrl::OnNext();
}

void CGundanPlanCmdCtrl::Execute() {
  // A corps that cannot be founded leaves the choices as they were.
  if (texts_.change == GundanChange::New) {
    if (!ExecuteGundanNew(Request())) return;
  } else {
    ExecuteGundanReform(Request());
  }
  // corps_ and commander_ are left alone on purpose of the next opening, where OnActivate checks
  // whether their records still exist.
  mainBase_ = nullptr;
  bases_.clear();
  working_.clear();
  candidates_.clear();
}
