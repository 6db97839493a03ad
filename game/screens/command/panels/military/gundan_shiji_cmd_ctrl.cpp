// The corps instruction panels.
#include "game/screens/command/panels/military/gundan_shiji_cmd_ctrl.h"

#include <algorithm>

#include "game/command/military/gundan_shiji_commands.h"
#include "game/command/military/sortie_dispatch.h"
#include "game/command/military/war_council.h"
#include "game/command/strategy/command_reports.h"
#include "game/map/view/map_object_effects.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/hud/hud_switches.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/world_accessors.h"

namespace gsp = gundan_shiji_panel;
namespace mp = military_plan;

namespace {

// The popup's notifications are the council's and the instructions' alike.
static_assert(std::int32_t(GungiUnitEvent::Sent) == std::int32_t(ShijiUnitEvent::Sent));
static_assert(std::int32_t(GungiUnitEvent::Left) == std::int32_t(ShijiUnitEvent::Left));
static_assert(std::int32_t(GungiUnitEvent::PopupClosed) ==
              std::int32_t(ShijiUnitEvent::PopupClosed));

constexpr std::int32_t kShijiBasesForWideView = 4;
constexpr std::int32_t kShijiWideZoomLevel = 4;
constexpr std::int32_t kShijiNearZoomLevel = 2;
constexpr std::int32_t kEffectShijiCandidate = 0;

// Capture aims at enemies: a base or unit of the area hostile to the clan.
constexpr ShijiHoverGuide kKouryakuGuide = {
    17727, 17919, {true, {17926, 17750, 17425}, {17926, 17915, 17915}, 17922}};
// Support aims at the clan's friends' units, defence at its friends' bases.
constexpr ShijiHoverGuide kShienGuide = {
    17736, 17777, {false, {17928, 17916, 17916}, {17928, 17750, 17918}, 17924}};
// Over a base whose corps may act the corps pick shows 17732, and over anything that is no base
// 17731. The nested rows serve the target pick alone. Their leading false goes with an instruction
// aimed at friends, where capture, aimed at enemies, has true.
constexpr ShijiHoverGuide kBoueiGuide = {
    17732, 17731, {false, {17927, 17750, 17917}, {17927, 17915, 17915}, 17923}};

// Searches by address and does not look into the object. It is a template because it serves both
// the game's candidate lists and the std::vector of effect subjects.
template <class T>
bool ShijiHolds(const T& list, const CMapObject* object) {
  return std::find(list.begin(), list.end(), object) != list.end();
}

bool ShijiCanSendFrom(const CKyoten* base) {
  return CanSortie(base, nullptr, GetSortieTroopClass(base), -1);
}

// The activity and corps tests come first, so a base of another corps is refused whatever it could
// send. A base that already has a planned unit passes even when it can send no further one;
// otherwise the player could not click it to take that unit back.
bool IsReviewBase(const GundanShijiState& state, const CKyoten* base) {
  if (!IsActiveMapObject(base) || state.corps == nullptr || base->GetGundan() != state.corps)
    return false;
  return HasUnitOfKyoten(state.plannedUnits, base) || ShijiCanSendFrom(base);
}

}  // namespace

// CollectMarks uses the marks and drops the result, IsAcceptable does the reverse, so what is
// highlighted and what is accepted come from the same rules. Start and FindTargets mark like the
// pick that follows them but accept nothing.
bool GundanShijiHover(const GundanShijiState& state, CMapObject* hovered, PlanMapMarks& marks) {
  // The marks are appended below, so those of the previous hover would pile up without this. It
  // also leaves them empty in the steps that mark nothing.
  marks.Clear();
  switch (state.step) {
    case ShijiStep::Start:
    case ShijiStep::PickCorps: {
      marks.first = state.corpsCandidateBases;
      // A candidate base under the cursor marks every base of its corps as well.
      const bool candidate = IsActiveMapObject(hovered) && hovered->IsKyoten() &&
                             ShijiHolds(state.corpsCandidateBases, hovered);
      // The cast relies on candidate having tested IsKyoten. The corps may still be null, in which
      // case only the first list is filled.
      const CGundan* corps = candidate ? static_cast<CKyoten*>(hovered)->GetGundan() : nullptr;
      if (corps != nullptr)
        for (CKyoten* base : corps->MemberBases())
          if (base != nullptr) marks.second.push_back(base);
      return state.step == ShijiStep::PickCorps && candidate;
    }
    case ShijiStep::FindTargets:
    case ShijiStep::PickTarget:
      // The first list holds bases, so candidate units are left out here; ShowMapEffects shows
      // them on the map along with the bases.
      for (CMapObject* candidate : state.targetCandidates)
        if (candidate->IsKyoten()) marks.first.push_back(static_cast<CKyoten*>(candidate));
      marks.helpRequests = true;
      return state.step == ShijiStep::PickTarget && IsActiveMapObject(hovered) &&
             ShijiHolds(state.targetCandidates, hovered);
    case ShijiStep::Review:
      // A base with a planned unit is in both lists and the focused one; one that can send a
      // unit is in the first.
      if (state.corps != nullptr)
        for (CKyoten* base : state.corps->MemberBases()) {
          // With members A (unit planned), B (can send) and C (neither), the first list becomes A,
          // B, the second A, and A is focused. If a later member D also has a planned unit, it
          // joins both lists and takes the focus from A.
          if (base == nullptr || !IsReviewBase(state, base)) continue;
          marks.first.push_back(base);
          if (!HasUnitOfKyoten(state.plannedUnits, base)) continue;
          marks.second.push_back(base);
          marks.focused = base;
        }
      // Only bases are taken in the review, a planned unit under the cursor is not. IsReviewBase
      // makes the activity test itself.
      return hovered != nullptr && hovered->IsKyoten() &&
             IsReviewBase(state, static_cast<CKyoten*>(hovered));
    default:
      return false;
  }
}

std::string GundanShijiHoverGuide(const ShijiHoverGuide& guide, const GundanShijiState& state,
                                  const CSeiryoku* clan, const CMapObject* hovered) {
  switch (state.step) {
    case ShijiStep::PickCorps: {
      if (hovered == nullptr || !hovered->IsKyoten()) return PanelMsg(guide.corpsNothing);
      // Without a coalition this is the clan's own test of a base to command by.
      std::string reason;
      // The refusal comes before the candidate test, so its reason is shown even for a base that
      // is in the candidate list. A base that passes but is no candidate gets 17942.
      if (!CanRengouTarget(clan, nullptr, hovered, &reason)) return reason;
      return PanelMsg(ShijiHolds(state.corpsCandidateBases, hovered) ? guide.corpsCanAct
                                                                     : gsp::kGuideCorpsCannotAct);
    }
    case ShijiStep::PickTarget:
      return PanelMsg(PlanTargetGuideMessage(guide.target, clan, state.targetCandidates, hovered));
    default:
      return "";
  }
}

// The base class is initialised before the members, so command->Command() is read while the
// parameter still owns the command, and only then is it moved into command_. The guide is kept as
// a bare pointer and must outlive the panel.
CStrategyGundanShijiCmdCtrlBase::CStrategyGundanShijiCmdCtrlBase(
    widget* parent, std::unique_ptr<CGundanShijiCommand> command, std::int32_t barIcon,
    const ShijiHoverGuide* guide)
    : CMilitaryPlanCmdCtrl(parent, command->Command()),
      command_(std::move(command)),
      barIcon_(barIcon),
      guide_(guide) {}

void CStrategyGundanShijiCmdCtrlBase::OnDeactivate() {
  // This only forgets the subjects and ends no effect. EndMapEffects has to run before it to end
  // them at once, since it finds an empty list afterwards.
  effectSubjects_.clear();
  CMilitaryPlanCmdCtrl::OnDeactivate();
}

void CStrategyGundanShijiCmdCtrlBase::UpdatePlan() {
  // Update can change the step, so the step is read after it and the HUD parts go in the same call
  // that enters the review. The hiding is repeated on every call while the review lasts.
  command_->Update();
  if (command_->State().step == ShijiStep::Review)
    SetHudPartsVisible(false, gsp::kReviewHiddenHudParts);
}

void CStrategyGundanShijiCmdCtrlBase::ShowHoverGuide(CMapObject* hovered) {
  const CSeiryoku* clan = GetPlayerSeiryoku();
  // Without a guide the text is left as it is, for the derived panel to set. With one, a step
  // outside the two picks yields an empty string, which clears the line.
  if (guide_ == nullptr || clan == nullptr) return;
  SetGuideText(GundanShijiHoverGuide(*guide_, command_->State(), clan, hovered).c_str());
}

void CStrategyGundanShijiCmdCtrlBase::OnUnitEvent(GungiUnitEvent kind, CMapObject* unit) {
  // The cast goes by number, so it holds only while both enums give these events equal values,
  // which the assertions at the top enforce when building.
  command_->OnUnitEvent(static_cast<ShijiUnitEvent>(kind), unit);
}

void CStrategyGundanShijiCmdCtrlBase::ShowMapEffects() {
  CMapObjectEffects* effects = GetMapObjectEffects();
  const GundanShijiState& state = command_->State();
  if (effects == nullptr ||
      (state.step != ShijiStep::FindTargets && state.step != ShijiStep::PickTarget))
    return;
  for (const CMapObject* candidate : state.targetCandidates) {
    effects->Show(candidate, kEffectShijiCandidate);
    // The effect is shown again on each call but its object is recorded once, so EndMapEffects
    // ends each object a single time. An object that has since dropped out of the candidates stays
    // recorded and is ended too.
    if (!ShijiHolds(effectSubjects_, candidate)) effectSubjects_.push_back(candidate);
  }
}

void CStrategyGundanShijiCmdCtrlBase::EndMapEffects() {
  if (CMapObjectEffects* effects = GetMapObjectEffects())
    for (const CMapObject* subject : effectSubjects_) effects->EndCommandEffects(subject);
  effectSubjects_.clear();
}

bool CStrategyGundanShijiCmdCtrlBase::IsFinishing() const {
  const ShijiStep step = command_->State().step;
  return step == ShijiStep::Finished || step == ShijiStep::Cancelled;
}

// The units and supporters are pointers into the command's own state, so the view is good only as
// long as the command lives. The fields are filled in every step; shown alone tells whether the
// table appears.
ForcesView CStrategyGundanShijiCmdCtrlBase::View() const {
  const GundanShijiState& state = command_->State();
  ForcesView view;
  view.shown = state.step == ShijiStep::Review;
  view.corps = state.corps;
  view.target = state.target;
  view.units = &state.plannedUnits;
  view.supporters = &state.plan.reliefBases;
  return view;
}

std::int32_t CStrategyGundanShijiCmdCtrlBase::FocusLevel() const {
  const CSeiryoku* clan = GetPlayerSeiryoku();
  const std::int32_t bases = clan != nullptr && clan->IsValid() ? clan->CountKyoten(false) : 0;
  // Three bases give level 2, four give level 4. A missing or invalid clan counts as 0 bases and
  // so gets the near level.
  return bases < kShijiBasesForWideView ? kShijiNearZoomLevel : kShijiWideZoomLevel;
}

std::int32_t CStrategyGundanShijiCmdCtrlBase::StatusMessage() const {
  const GundanShijiState& state = command_->State();
  switch (state.step) {
    case ShijiStep::PickTarget:
      return command_->StatusMessageId(command_->AssessChoice(state.plan));
    case ShijiStep::Review:
      return command_->StatusMessageId(command_->AssessPlan(state.plan));
    default:
      return 0;
  }
}

void CStrategyGundanShijiCmdCtrlBase::OnMapClick(CMapObject* hovered) {
  const GundanShijiState& state = command_->State();
  switch (state.step) {
    case ShijiStep::PickCorps:
      // Anything but a base is passed on as null instead of being dropped here, so the command
      // decides how to answer a miss.
      command_->PickCorpsAt(
          hovered != nullptr && hovered->IsKyoten() ? static_cast<CKyoten*>(hovered) : nullptr);
      break;
    case ShijiStep::PickTarget:
      command_->PickTarget(hovered);
      break;
    case ShijiStep::Review: {
      auto* base =
          hovered != nullptr && hovered->IsKyoten() ? static_cast<CKyoten*>(hovered) : nullptr;
      // This test must precede the corps test: a base with a planned unit normally belongs to the
      // corps too, and in the other order a click would send from it again instead of taking the
      // unit back. Together the two branches make the click a toggle.
      if (base != nullptr && HasUnitOfKyoten(state.plannedUnits, base)) {
        command_->TakeBackUnitOf(base);
      } else if (base != nullptr && base->GetGundan() == state.corps) {
        // Whether the base can send a unit at all is not tested here; the command gets the request
        // either way.
        command_->SendUnitFrom(base);
      } else {
        PlayCommandSe(mp::kRefusedSound);
      }
      break;
    }
    default:
      break;
  }
  RefreshPlan();
}

void CStrategyGundanShijiCmdCtrlBase::OnMapBack() {
  // Back can leave the review, so the step is noted first. Going back from a pick leaves the
  // toggles alone.
  const bool review = command_->State().step == ShijiStep::Review;
  command_->Back();
  if (review) ResetToggles();
  RefreshPlan();
}

bool CStrategyGundanShijiCmdCtrlBase::IsAcceptable(CMapObject* object) const {
  // The marks are filled only because the shared function needs them, and are thrown away.
  PlanMapMarks marks;
  return GundanShijiHover(command_->State(), object, marks);
}

void CStrategyGundanShijiCmdCtrlBase::CollectMarks(CMapObject* hovered, PlanMapMarks& out) const {
  GundanShijiHover(command_->State(), hovered, out);
}

void CStrategyGundanShijiCmdCtrlBase::OnExecute() {
  if (IsStepOpen()) command_->Execute();
}

void CStrategyGundanShijiCmdCtrlBase::OnBack() {
  if (IsStepOpen()) command_->Cancel();
}

void CStrategyGundanShijiCmdCtrlBase::OnExecuteAndContinue() {
  if (!IsStepOpen()) return;
  // The command moves on first, then the toggles of the committed plan are reset, and the refresh
  // comes last so that it shows the new state.
  command_->ExecuteAndContinue();
  ResetToggles();
  RefreshPlan();
}

void CStrategyGundanShijiCmdCtrlBase::OnReturnToConfirm() {
  // Re-plan acts on a plan under review only; in the corps and target picks the button does
  // nothing.
  if (!IsStepOpen() || command_->State().step != ShijiStep::Review) return;
  command_->Replan();
  ResetToggles();
  RefreshPlan();
}

// The three panels differ only in the command, the bar icon and the guide they hand over, and
// these must belong to the same instruction; all behaviour is in the base.
CStrategyGundanShijiKouryakuCmdCtrl::CStrategyGundanShijiKouryakuCmdCtrl(widget* parent)
    : CStrategyGundanShijiCmdCtrlBase(parent, std::make_unique<CKouryakuShijiCommand>(),
                                      gsp::kKouryakuIcon, &kKouryakuGuide) {}

CStrategyGundanShijiShienCmdCtrl::CStrategyGundanShijiShienCmdCtrl(widget* parent)
    : CStrategyGundanShijiCmdCtrlBase(parent, std::make_unique<CShienShijiCommand>(),
                                      gsp::kShienIcon, &kShienGuide) {}

CStrategyGundanShijiBoueiCmdCtrl::CStrategyGundanShijiBoueiCmdCtrl(widget* parent)
    : CStrategyGundanShijiCmdCtrlBase(parent, std::make_unique<CBoueiShijiCommand>(),
                                      gsp::kBoueiIcon, &kBoueiGuide) {}
