// CStrategyGungiCmdCtrl (command 63): the war council of the player's corps on the strategy
// map. The player clicks an enemy target among the candidates, the corps sends units until
// the target's need is met, and the player adjusts the attack base by base: a click on a
// base without a council unit sends one at once, a click on a base with one takes it back.
// The forces table compares the council's units with the target; Execute leaves them
// marching, Cancel (and any other close) returns every unit the council raised, Re-plan
// starts the target choice again. While the panel exists Current() reaches it, so that the
// route overlay finds the council's planned routes in its route cache.
#pragma once

#include <cstdint>
#include <vector>

#include "game/command/military/gungi_council.h"
#include "game/map/route/route_overlay.h"
#include "game/screens/command/panels/military/gungi_route_cache.h"
#include "game/screens/command/panels/military/military_plan_cmd_ctrl.h"

namespace gungi_panel {
inline constexpr std::int32_t kCommand = 63;
inline constexpr std::int32_t kBarIcon = 29219;
inline constexpr std::int32_t kBarPageCount = 4;
inline constexpr std::int32_t kTopBarState = 0;
// Execute, Cancel (the back button) and Re-plan.
inline constexpr std::uint32_t kBarButtons = 21;
inline constexpr std::int32_t kFinishStep = 3;
// While the council is the active command the map-object popup keeps below the top bar by
// this much, above the bottom bar.
inline constexpr std::int32_t kPopupBandBelowTopBar = 136;
}  // namespace gungi_panel

class CStrategyGungiCmdCtrl final : public CMilitaryPlanCmdCtrl {
 public:
  explicit CStrategyGungiCmdCtrl(widget* parent);
  ~CStrategyGungiCmdCtrl() override;

  // The open council panel, or null.
  static CStrategyGungiCmdCtrl* Current();
  // Whether the council is the current scene's active command; its popup band (the screen's
  // width, from the top bar + 136 to the bottom bar's top) into band when given.
  static bool IsOpenInCurrentScene(CRect* band);
  // A movement order given to a unit while the council is the current scene's command: the
  // unit's planned route is dropped from the cache.
  static void NotifyUnitOrdered(const CButai* unit);

  std::int32_t GetExitStep() override { return gungi_panel::kFinishStep; }
  void OnActivate() override;
  void OnDeactivate() override;
  // The bar: Execute, Cancel and Re-plan.
  void OnExecute() override;
  void OnBack() override;
  void OnReturnToConfirm() override;

  void OnMapClick(CMapObject* hovered) override;
  void OnMapBack() override;
  bool IsAcceptable(CMapObject* object) const override;
  // While the target is picked the candidate bases and the help request bases; while units
  // assemble the corps' bases that hold a council unit or can send one, and those holding
  // one in the second list too, the last of them focused. Nothing in the other steps.
  void CollectMarks(CMapObject* hovered, PlanMapMarks& out) const override;
  // While the target is picked: 17936 / 17937 for a hostile candidate base / unit, 17750 for a
  // hostile object that is none, 17425 / 17914 for another base / unit, 17938 for anything
  // else; in other steps the guide line is empty.
  void ShowHoverGuide(CMapObject* hovered) override;
  // The candidates under effect 0 while the target is picked; while units assemble, the corps'
  // bases holding a council unit under effect 1 and those that can send one under effect 0.
  void ShowMapEffects() override;

  const CGungiCouncil& Council() const { return council_; }
  CGungiCouncil& Council() { return council_; }
  CGungiRouteCache& RouteCache() { return routes_; }

 protected:
  CommandRefusal CheckAvailable() override { return council_.Open(); }
  ForcesView View() const override;
  const GameList<CMapObject*>& PlanUnits() const override { return council_.State().units; }
  bool IsReviewing() const override { return council_.State().step == GungiStep::Assemble; }
  bool IsFinishing() const override;
  void UpdatePlan() override { council_.Update(); }
  void ClosePlan() override { council_.Close(); }
  void TakeBackForSortie(CKyoten* base) override;
  // A unit that left loses its planned route as well.
  void OnUnitEvent(GungiUnitEvent kind, CMapObject* unit) override;
  std::int32_t FocusLevel() const override;
  // The forces while the target is picked, the target's assessment while units assemble.
  std::int32_t StatusMessage() const override;
  std::uint32_t BarButtonMask() const override { return gungi_panel::kBarButtons; }
  std::int32_t BarIcon() const override { return gungi_panel::kBarIcon; }
  std::int32_t BarPageCount() const override { return gungi_panel::kBarPageCount; }
  std::int32_t TopBarState() const override { return gungi_panel::kTopBarState; }

 private:
  // The cached routes of the units whose home is the base.
  void DropRoutesOf(const CKyoten* base);

  // The route cache as the march-route overlay reads and fills it while the council is open.
  class CouncilRoutes final : public IWarCouncilRoutes {
   public:
    explicit CouncilRoutes(CGungiRouteCache& cache) : cache_(cache) {}
    std::int32_t PlannedRoute(const CButai& unit,
                              std::span<const CMapGraphElement*> nodes) override;
    void KeepRoute(const CButai& unit, std::span<const CMapGraphElement* const> nodes) override;

   private:
    CGungiRouteCache& cache_;
  };

  CGungiCouncil council_;
  CGungiRouteCache routes_;
  CouncilRoutes councilRoutes_{routes_};
};

// The hover of the council in one call, as the panel runs it: the map marks and whether the
// hovered object would be taken.
bool GungiHover(const GungiCouncilState& state, CMapObject* hovered, PlanMapMarks& marks);
// The guide message of the hovered object while the council's target is picked (0 otherwise).
std::int32_t GungiHoverGuide(const GungiCouncilState& state, const CMapObject* hovered);
