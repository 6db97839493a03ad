// The war council panel.
#include "game/screens/command/panels/military/gungi_cmd_ctrl.h"

#include <algorithm>

#include "game/army/butai.h"
#include "game/command/military/sortie_dispatch.h"
#include "game/command/strategy/command_reports.h"
#include "game/map/view/map_object_effects.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/world_accessors.h"

namespace gp = gungi_panel;
namespace mp = military_plan;

namespace {

// The single slot behind the constructor, the destructor and Current. Being a local static
// returned by reference, it is set to null at first use and can be both read and assigned through
// the call.
CStrategyGungiCmdCtrl*& CurrentCouncil() {
  static CStrategyGungiCmdCtrl* current = nullptr;
  return current;
}

bool GungiHolds(const GameList<CMapObject*>& list, const CMapObject* object) {
  return std::find(list.begin(), list.end(), object) != list.end();
}

bool GungiCanSendFrom(const CKyoten* base) {
  return CanSortie(base, nullptr, GetSortieTroopClass(base), -1);
}

// A base of the council's corps that holds a council unit or can send one.
bool IsCouncilBase(const GungiCouncilState& state, const CKyoten* base) {
  // A base outside the council's corps is refused first. One that already holds a council unit
  // passes even if it can send no other, so that it can still be clicked to take the unit back.
  if (!IsActiveMapObject(base) || state.corps == nullptr || base->GetGundan() != state.corps)
    return false;
  return HasUnitOfKyoten(state.units, base) || GungiCanSendFrom(base);
}

// While the target is picked: a hostile candidate base or unit, a hostile object that is none,
// another base or unit, anything else.
constexpr PlanTargetGuide kGungiTargetGuide = {
    true, {17936, 17750, 17425}, {17937, 17750, 17914}, 17938};
constexpr std::int32_t kEffectGungiPickable = 0;
constexpr std::int32_t kEffectGungiHeld = 1;
constexpr std::int32_t kGungiCastlesForWideView = 3;
constexpr std::int32_t kGungiWideZoomLevel = 3;
constexpr std::int32_t kGungiNearZoomLevel = 2;

}  // namespace

// Gives the marks to CollectMarks and the verdict to IsAcceptable. Start already shows the
// candidates, but an object is accepted only from PickTarget on.
bool GungiHover(const GungiCouncilState& state, CMapObject* hovered, PlanMapMarks& marks) {
  marks.Clear();
  switch (state.step) {
    case GungiStep::Start:
    case GungiStep::PickTarget:
      // Candidate units have no place in the list of bases; ShowMapEffects shows them instead.
      for (CMapObject* candidate : state.candidates)
        if (candidate->IsKyoten()) marks.first.push_back(static_cast<CKyoten*>(candidate));
      marks.helpRequests = true;
      return state.step == GungiStep::PickTarget && IsActiveMapObject(hovered) &&
             GungiHolds(state.candidates, hovered);
    case GungiStep::Assemble:
      // A base with a council unit is in both lists and the focused one; one that can send a
      // unit is in the first.
      if (state.corps != nullptr)
        for (CKyoten* base : state.corps->MemberBases()) {
          if (base == nullptr || !IsCouncilBase(state, base)) continue;
          marks.first.push_back(base);
          if (!HasUnitOfKyoten(state.units, base)) continue;
          marks.second.push_back(base);
          // Each further base with a unit overwrites this, so the last one in member order ends up
          // focused.
          marks.focused = base;
        }
      if (hovered == nullptr) return false;
      if (hovered->IsKyoten()) return IsCouncilBase(state, static_cast<CKyoten*>(hovered));
      // A unit counts only if it is one of the council's own, because a click on it drops its
      // planned route in OnMapClick.
      return IsActiveMapObject(hovered) && GungiHolds(state.units, hovered);
    default:
      return false;
  }
}

std::int32_t GungiHoverGuide(const GungiCouncilState& state, const CMapObject* hovered) {
  // The clan is that of the council's corps, not looked up as the player's. Without a corps or
  // clan the result is 0, which ShowHoverGuide would turn into an empty line.
  const CSeiryoku* clan = state.corps != nullptr ? state.corps->GetSeiryoku() : nullptr;
  if (state.step != GungiStep::PickTarget || clan == nullptr) return 0;
  return PlanTargetGuideMessage(kGungiTargetGuide, clan, state.candidates, hovered);
}

CStrategyGungiCmdCtrl::CStrategyGungiCmdCtrl(widget* parent)
    : CMilitaryPlanCmdCtrl(parent, gp::kCommand) {
  CurrentCouncil() = this;
}

CStrategyGungiCmdCtrl::~CStrategyGungiCmdCtrl() {
  // The slot is cleared only if it still names this panel. If a second panel were created before
  // this one is destroyed, its registration would otherwise be lost.
  if (CurrentCouncil() == this) CurrentCouncil() = nullptr;
}

CStrategyGungiCmdCtrl* CStrategyGungiCmdCtrl::Current() { return CurrentCouncil(); }

bool CStrategyGungiCmdCtrl::IsOpenInCurrentScene(CRect* band) {
  // The band is left untouched when the answer is false. Otherwise, with a top bar 60 high, it
  // starts at 60 + 136 = 196 and spans the full screen width.
  if (!IsActiveCommandInCurrentScene(gp::kCommand)) return false;
  if (band != nullptr)
    *band = CRect(0, TopBarHeight() + gp::kPopupBandBelowTopBar, GetUiHost().GetScreenSize().cx,
                  BottomBarTop());
  return true;
}

void CStrategyGungiCmdCtrl::OnUnitEvent(GungiUnitEvent kind, CMapObject* unit) {
  // Routes are cached by the unit's address, so the entry goes before the council handles the
  // departure. Other events leave the cache as it is.
  if (kind == GungiUnitEvent::Left && unit != nullptr && unit->IsButai())
    routes_.Drop(static_cast<CButai*>(unit));
  council_.OnUnitEvent(kind, unit);
}

void CStrategyGungiCmdCtrl::NotifyUnitOrdered(const CButai* unit) {
  CStrategyGungiCmdCtrl* panel = Current();
  if (panel == nullptr || unit == nullptr || !IsOpenInCurrentScene(nullptr)) return;
  // Once dropped, PlannedRoute finds nothing for the unit and returns 0 until KeepRoute stores a
  // route again.
  panel->routes_.Drop(unit);
}

void CStrategyGungiCmdCtrl::OnActivate() {
  // The cache is opened and handed to the overlay before the base activates the panel, so both are
  // in place for whatever that sets off.
  routes_.Open();
  if (CRouteOverlay* overlay = CRouteOverlay::Instance())
    overlay->SetCouncilRoutes(&councilRoutes_);
  CMilitaryPlanCmdCtrl::OnActivate();
}

void CStrategyGungiCmdCtrl::OnDeactivate() {
  // The reverse of OnActivate: the base closes while the cache is still open, then the overlay
  // lets go of the routes, and only then is the cache closed. Closing it earlier would leave the
  // overlay attached to a closed cache.
  CMilitaryPlanCmdCtrl::OnDeactivate();
  if (CRouteOverlay* overlay = CRouteOverlay::Instance()) overlay->SetCouncilRoutes(nullptr);
  routes_.Close();
}

std::int32_t CStrategyGungiCmdCtrl::CouncilRoutes::PlannedRoute(
    const CButai& unit, std::span<const CMapGraphElement*> nodes) {
  const std::span<const CMapGraphElement* const> planned = cache_.Find(&unit);
  // A route is handed over whole or not at all. Five nodes into room for eight fill the first five
  // slots and return 5; twelve into eight write nothing and return 0, the same as no route.
  if (planned.empty() || planned.size() > nodes.size()) return 0;
  std::copy(planned.begin(), planned.end(), nodes.begin());
  return static_cast<std::int32_t>(planned.size());
}

void CStrategyGungiCmdCtrl::CouncilRoutes::KeepRoute(
    const CButai& unit, std::span<const CMapGraphElement* const> nodes) {
  cache_.Store(&unit, nodes);
}

bool CStrategyGungiCmdCtrl::IsFinishing() const {
  const GungiStep step = council_.State().step;
  return step == GungiStep::Confirmed || step == GungiStep::Cancelled;
}

ForcesView CStrategyGungiCmdCtrl::View() const {
  const GungiCouncilState& state = council_.State();
  ForcesView view;
  view.shown = state.step == GungiStep::Assemble;
  view.corps = state.corps;
  view.target = state.target;
  view.units = &state.units;
  view.supporters = &state.plan.reliefBases;
  return view;
}

std::int32_t CStrategyGungiCmdCtrl::FocusLevel() const {
  const CSeiryoku* clan = GetPlayerSeiryoku();
  // Without a valid clan the wide level is used. Otherwise three counted bases still give level 2,
  // and the fourth gives level 3.
  if (clan == nullptr || !clan->IsValid()) return kGungiWideZoomLevel;
  return clan->CountKyoten(true) > kGungiCastlesForWideView ? kGungiWideZoomLevel
                                                            : kGungiNearZoomLevel;
}

void CStrategyGungiCmdCtrl::DropRoutesOf(const CKyoten* base) {
  routes_.DropWhere([base](const CButai* unit) { return unit->GetHomeKyoten() == base; });
}

void CStrategyGungiCmdCtrl::TakeBackForSortie(CKyoten* base) {
  // DropRoutesOf asks the cached units for their home base, so it runs before the council takes
  // the unit back.
  DropRoutesOf(base);
  council_.OnBaseButton(base);
}

std::int32_t CStrategyGungiCmdCtrl::StatusMessage() const {
  const GungiCouncilState& state = council_.State();
  switch (state.step) {
    case GungiStep::PickTarget:
      return GetShijiMessageId(kCommandGungi, AssessGungiForces(state.plan));
    case GungiStep::Assemble:
      return GetShijiMessageId(kCommandGungi, AssessGungiTarget(state.plan));
    default:
      return 0;
  }
}

void CStrategyGungiCmdCtrl::ShowHoverGuide(CMapObject* hovered) {
  const GungiCouncilState& state = council_.State();
  // Without a corps or its clan the current text stays, while a step without a guide clears it
  // through message 0.
  if (state.corps == nullptr || state.corps->GetSeiryoku() == nullptr) return;
  const std::int32_t msgId = GungiHoverGuide(state, hovered);
  SetGuideText(msgId > 0 ? PanelMsg(msgId) : "");
}

void CStrategyGungiCmdCtrl::ShowMapEffects() {
  CMapObjectEffects* effects = GetMapObjectEffects();
  const GungiCouncilState& state = council_.State();
  if (effects == nullptr) return;
  if (state.step == GungiStep::Start || state.step == GungiStep::PickTarget) {
    for (const CMapObject* candidate : state.candidates)
      effects->Show(candidate, kEffectGungiPickable);
  } else if (state.step == GungiStep::Assemble && state.corps != nullptr) {
    for (const CKyoten* base : state.corps->MemberBases()) {
      if (base == nullptr) continue;
      // The held test comes first, so a base that has a unit and could send another shows effect
      // 1, not effect 0.
      if (HasUnitOfKyoten(state.units, base))
        effects->Show(base, kEffectGungiHeld);
      else if (GungiCanSendFrom(base))
        effects->Show(base, kEffectGungiPickable);
    }
  }
}

void CStrategyGungiCmdCtrl::OnMapClick(CMapObject* hovered) {
  const GungiCouncilState& state = council_.State();
  if (state.step == GungiStep::PickTarget) {
    // The object is passed on whatever it is, null included, so the council itself judges a click
    // on no candidate.
    council_.PickTarget(hovered);
  } else if (state.step == GungiStep::Assemble && hovered != nullptr) {
    if (hovered->IsKyoten()) {
      // The routes go on any click on a base, whether ClickBase then sends a unit or takes one
      // back, and before it for the same reason as in TakeBackForSortie.
      DropRoutesOf(static_cast<CKyoten*>(hovered));
      council_.ClickBase(static_cast<CKyoten*>(hovered));
    } else if (IsActiveMapObject(hovered) && GungiHolds(state.units, hovered)) {
      // A click on a council unit only discards its cached route; the unit stays in the council.
      routes_.Drop(static_cast<CButai*>(hovered));
    } else {
      PlayCommandSe(mp::kRefusedSound);
    }
  }
  // Runs for every click, also a refused one or one on empty ground, which is passed over without
  // a sound while units assemble.
  RefreshPlan();
}

// One step back from the assembly is the target choice again, and one step back from there cancels
// the council. In the other steps the click is ignored, without a sound.
void CStrategyGungiCmdCtrl::OnMapBack() {
  const GungiStep step = council_.State().step;
  if (step == GungiStep::Assemble) {
    PlayCommandSe(mp::kBackSound);
    OnReturnToConfirm();
  } else if (step == GungiStep::PickTarget) {
    PlayCommandSe(mp::kBackSound);
    OnBack();
  }
}

bool CStrategyGungiCmdCtrl::IsAcceptable(CMapObject* object) const {
  // Scratch marks for the shared function; only its verdict is wanted here.
  PlanMapMarks marks;
  return GungiHover(council_.State(), object, marks);
}

void CStrategyGungiCmdCtrl::CollectMarks(CMapObject* hovered, PlanMapMarks& out) const {
  GungiHover(council_.State(), hovered, out);
}

void CStrategyGungiCmdCtrl::OnExecute() {
  if (!IsStepOpen()) return;
  council_.Execute();
}

void CStrategyGungiCmdCtrl::OnBack() {
  if (!IsStepOpen()) return;
  council_.Cancel();
}

void CStrategyGungiCmdCtrl::OnReturnToConfirm() {
  if (!IsStepOpen()) return;
  // The cache is opened anew before the council re-plans, as it is before activation; toggles and
  // display follow once the council has its new state.
  routes_.Open();
  council_.Replan();
  ResetToggles();
  RefreshPlan();
}
