// CRouteOverlay: the program-wide march-route overlay of the strategy map. It shows the
// routes of the player's army units (all of them from the route cache while the top bar's
// command state asks for it, else the hovered or selected unit's), and runs route picking:
// a command asks the player to pick a destination and up to eight stops (Shift) for one unit
// on the map, with the route and the previews drawn while the pointer moves. During a pick
// its handler CRoutePickHandler is the game view's active sub-panel. The war council's
// planned routes come through IWarCouncilRoutes while command 63 is open.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "game/core/node_pool.h"
#include "game/map/route/route_cache.h"
#include "game/map/route/route_line.h"
#include "game/screens/view/game_view_screen.h"
#include "game/world/entity_ref.h"

class CButai;
class CKyoten;
class CMapGraphElement;
class CRouteOverlay;
class IRouteFrameRenderer;
class IRouteOverlayHost;

namespace route_overlay {
inline constexpr std::int32_t kPickNodes = 1024;
inline constexpr std::int32_t kPreviewRoutes = 16;
inline constexpr std::int32_t kMaxStops = kRouteLineStops;
// Farther than this zoom level nothing is drawn.
inline constexpr std::int32_t kFarthestDrawnZoom = 3;
inline constexpr std::int32_t kWarCouncilCommand = 63;
inline constexpr std::int32_t kMapViewCommand = 0;
inline constexpr std::int32_t kTimeRunningScene = 10;
// A confirmed pick ends on the update after this many.
inline constexpr std::int32_t kConfirmFrames = 10;
// A right release nearer than this (squared pixels) to its press cancels.
inline constexpr std::int32_t kCancelDistanceSquared = 25;
inline constexpr std::int32_t kRouteSearchFailedMessage = 19019;
inline constexpr std::int32_t kShiftKey = 16;
inline constexpr std::int32_t kArrowCursor = 0;
inline constexpr std::int32_t kPickCursor = 14;
// Sounds: a stop added, a stop or a destination refused, the destination set, a cancel.
inline constexpr std::int32_t kStopSound = 39;
inline constexpr std::int32_t kRefusedSound = 41;
inline constexpr std::int32_t kConfirmSound = 35;
inline constexpr std::int32_t kPickedSound = 64;
inline constexpr std::int32_t kCancelSound = 37;
// Above these distinct route elements the routes are drawn with every second or third one.
inline constexpr std::int32_t kDetailStep2Nodes = 1024;
inline constexpr std::int32_t kDetailStep3Nodes = 2048;
// The top bar's command states under which every cached route shows.
inline constexpr std::array<std::int32_t, 6> kAllRoutesCommandStates = {1, 2, 3, 17, 18, 19};
}  // namespace route_overlay

// The modes of the overlay.
enum class RouteOverlayMode : std::int32_t {
  kDetached = -1,
  kIdle = 0,
  kPickRequested = 1,
  kPicking = 2,
  kConfirmed = 3,
};

// The war council's planned routes (its panel's route cache), for the units it shows.
class IWarCouncilRoutes {
 public:
  // The planned route of the unit into the buffer; 0 when the council holds none.
  virtual std::int32_t PlannedRoute(const CButai& unit,
                                    std::span<const CMapGraphElement*> nodes) = 0;
  // The unit's route as the overlay computed it, for the council to keep.
  virtual void KeepRoute(const CButai& unit, std::span<const CMapGraphElement* const> nodes) = 0;

 protected:
  ~IWarCouncilRoutes() = default;
};

// The route picking's map input while a pick runs.
class CRoutePickHandler final : public CGameViewSubPanel {
 public:
  explicit CRoutePickHandler(CRouteOverlay& overlay) : overlay_(overlay) {}

  void OnLButtonDown(const input_event& event) override;
  void OnRButtonDown(const input_event& event) override;
  void OnMouseMove(const input_event& event) override;
  void OnLButtonUp(const input_event& event) override;
  void OnRButtonUp(const input_event& event) override;

  // Everything cleared for a new pick.
  void Reset();
  // The route from the pick unit's place through the stops to the destination's base (or,
  // without one, the last stop's); true when valid or nothing needed computing.
  bool RecomputeRoute();
  void RebuildPreviews();

  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  CPoint PressPoint() const { return press_; }
  const CEntityRef& Destination() const { return destination_; }
  std::span<const CEntityRef> Stops() const {
    return {stops_.data(), static_cast<std::size_t>(stopCount_)};
  }
  void SetStops(const CEntityRef& destination, std::span<const CEntityRef> stops);
  std::span<const CMapGraphElement* const> PickRoute() const {
    return {pickRoute_.data(), static_cast<std::size_t>(pickCount_)};
  }
  // Preview route i (empty past the last).
  std::span<const CMapGraphElement* const> Preview(std::int32_t i) const;
  std::int32_t PreviewCount() const;

 private:
  void Cancel();
  void ClearStops();
  void AddStop(const CEntityRef& ref);
  void SetDestination(const CEntityRef& ref);

  CRouteOverlay& overlay_;
  bool enabled_ = false;
  CPoint press_{-1, -1};
  CEntityRef destination_;
  std::array<CEntityRef, route_overlay::kMaxStops> stops_;
  std::int32_t stopCount_ = 0;
  std::array<const CMapGraphElement*, route_overlay::kPickNodes> pickRoute_{};
  std::int32_t pickCount_ = 0;
  std::array<const CMapGraphElement*, route_overlay::kPickNodes> previews_{};
  std::int32_t previewTotal_ = 0;
  std::array<std::int32_t, route_overlay::kPreviewRoutes> previewCounts_{};
};

class CRouteOverlay {
 public:
  // The singleton, made at start-up after the others (1 when it exists afterwards) and
  // destroyed at exit.
  static std::int32_t Create();
  // A view the overlay still serves gets its sub-panel back first.
  static void Destroy();
  static CRouteOverlay* Instance();

  CRouteOverlay();
  CRouteOverlay(const CRouteOverlay&) = delete;
  CRouteOverlay& operator=(const CRouteOverlay&) = delete;

  // ---- the game view's binding
  // The view it serves and what it draws on: mode 0.
  void SetScreen(IRouteOverlayHost* host, IRouteFrameRenderer* renderer);
  // The view closes: a running pick ends, the cache empties, mode -1.
  void Release();
  void SetRenderer(IRouteFrameRenderer* renderer) { renderer_ = renderer; }
  IRouteOverlayHost* Host() const { return host_; }
  void SetCouncilRoutes(IWarCouncilRoutes* council) { council_ = council; }

  // ---- picking
  // The handler becomes the view's sub-panel and the pick starts for the unit (option 1:
  // only the player's own bases as destination); mode 1.
  void BeginPick(CButai* unit, std::int32_t option);
  // The pick ends (mode 0): the view gets its sub-panel back, and the help-request bases the
  // pick marked leave the map marker state, so that no plate keeps their flag after it.
  void EndPick();
  // The pick unit while picking or confirmed, else null.
  CButai* GetPickUnit() const;
  CButai* PickUnitRaw() const { return pickUnit_; }
  // The destination and the stops (at most 8) picked.
  void GetPickStops(CEntityRef& destination, std::span<CEntityRef> stops,
                    std::int32_t& count) const;
  void SetPickStops(const CEntityRef& destination, std::span<const CEntityRef> stops);
  // The last pick confirmed: the click set mode 3 and the frame count restarts.
  void ConfirmPick();

  // ---- route display
  void ShowUnitRoute(CButai* unit);
  // The units shown besides the hovered and picked ones (they are shown again each frame).
  void ClearShownRoutes() { shown_.clear(); }
  void InvalidateUnitRoute(CButai* unit);
  void Update();
  void Draw();

  // ---- state
  RouteOverlayMode Mode() const { return mode_; }
  std::int32_t ModeValue() const { return static_cast<std::int32_t>(mode_); }
  bool IsPickActive() const;
  std::int32_t PickOption() const { return option_; }
  bool IsAddingStop() const { return addStop_; }
  void SetAddingStop(bool on) { addStop_ = on; }
  std::int32_t DetailStep() const { return detailStep_; }
  bool IsCacheFilled() const { return cacheFilled_; }
  const GameList<CButai*>& ShownUnits() const { return shown_; }
  const GameList<CButai*>& CachedUnits() const { return cached_; }
  const GameList<CButai*>& StaleUnits() const { return stale_; }
  CRoutePickHandler& Handler() { return *handler_; }

  // ---- the small predicates of the callers
  bool IsZoomNearEnough() const;
  // The cache exists, the scene is not the time-running one and the top bar asks for every
  // route.
  bool ShowsAllRoutes() const;
  // The place is a base of the player's main corps.
  static bool IsOwnBase(const CEntityRef& place);
  // The unit exists, belongs to the player's clan and is no tribe's.
  static bool PassesPickCheck(const CButai* unit);

 private:
  void RefreshCache(bool allRoutes);
  std::int32_t CountDistinctNodes(bool allRoutes, bool pickActive);
  void DrawShownUnit(CButai& unit);
  void DrawPick();
  bool IsHoverDriven() const;
  void CollectShownUnits();
  void ReleaseHelpRequestMarks();

  IRouteOverlayHost* host_ = nullptr;
  IRouteFrameRenderer* renderer_ = nullptr;
  IWarCouncilRoutes* council_ = nullptr;
  std::unique_ptr<CRoutePickHandler> handler_;
  CGameViewSubPanel* savedPanel_ = nullptr;
  RouteOverlayMode mode_ = RouteOverlayMode::kDetached;
  std::int32_t option_ = 0;
  CButai* pickUnit_ = nullptr;
  bool addStop_ = false;
  std::int32_t framesSinceConfirm_ = 0;
  std::int32_t detailStep_ = 1;
  bool cacheFilled_ = false;
  // The pick's help-request bases replaced the map marker state's province bases.
  bool marksHelpRequests_ = false;
  GameList<CButai*> shown_;
  GameList<CButai*> cached_;
  GameList<CButai*> stale_;
  // A shown unit's route and stops, computed for its draw.
  std::array<const CMapGraphElement*, kRouteLineNodes> shownNodes_{};
  // The distinct-element count's table: a slot stamped with an older count is free.
  struct CountedNode {
    const CMapGraphElement* node = nullptr;
    std::uint32_t stamp = 0;
  };
  static constexpr std::size_t kCountSlots = 8192;
  std::array<CountedNode, kCountSlots> counted_{};
  std::uint32_t countStamp_ = 0;
};

// The route search of the pick: from the unit's place (or the start base, when given)
// through the waypoints to the end into the buffer; the element count, -1 when there is no
// route.
std::int32_t SearchPickRoute(const CButai& unit, const CKyoten* start,
                             std::span<const CEntityRef> waypoints, const CKyoten& end,
                             std::span<const CMapGraphElement*> nodes);
