// The march-route overlay in the running program (in-process, drawing with OpenGL on EGL, the
// demo data): a game of "Demo Land" played on to the time-running month, an army sent from
// the player's castle to his fort and selected on the HUD. The overlay serves the month's
// view without the all-routes display and with an empty cache, draws the army's route, and
// the army marches along that route; the frame with the route is written as a PNG.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "fixtures/gfx/png/frame_png.h"
#include "game/army/butai.h"
#include "game/command/military/sortie_dispatch.h"
#include "game/map/route/map_route_renderer.h"
#include "game/map/route/route_cache.h"
#include "game/map/route/route_overlay.h"
#include "game/map/route/route_overlay_view.h"
#include "game/screens/view/game_view_screen.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_graph.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "lib/owinsys/app/config.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace route_overlay_program {

using app_test::StartupProgram;

// The distance in map units from a point to the route's polyline.
double DistanceToRoute(const MapPoint& p, std::span<const CMapGraphElement* const> route) {
  double best = std::numeric_limits<double>::max();
  for (std::size_t k = 1; k < route.size(); ++k) {
    const double ax = route[k - 1]->mapPoint.x, ay = route[k - 1]->mapPoint.y;
    const double bx = route[k]->mapPoint.x, by = route[k]->mapPoint.y;
    const double dx = bx - ax, dy = by - ay;
    const double length = dx * dx + dy * dy;
    const double t =
        length > 0 ? std::clamp(((p.x - ax) * dx + (p.y - ay) * dy) / length, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(p.x - (ax + t * dx), p.y - (ay + t * dy)));
  }
  return best;
}

class RouteOverlayProgram : public StartupProgram {
 protected:
  void SetUp() override {
    CScreenBase::ClearSavedCameraState();
    StartupProgram::SetUp();
  }
  const std::filesystem::path& DataTemplate() override {
    return app_test::DemoMapGameDataTemplate();
  }
};

TEST_F(RouteOverlayProgram, InTheTimeRunningMonthASelectedArmyMarchesAlongItsShownRoute) {
  // The smallest display the program accepts: the probes look only around the player's base.
  od3d_config::Instance().width = 1024;
  od3d_config::Instance().height = 576;
  bool drawn = false;
  CProgressScreen* view = StartDemoLandUntilTimeRuns(&drawn);
  ASSERT_NE(view, nullptr);
  CRouteOverlay* overlay = CRouteOverlay::Instance();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(RouteOverlayView(), static_cast<CGameViewScreen*>(view));
  EXPECT_EQ(overlay->ModeValue(), 0);
  EXPECT_FALSE(overlay->ShowsAllRoutes()) << "the time-running month shows no all-routes";

  CWorld& world = *GetWorld();
  CKyoten* home = world.GetGameState()->GetPlayerKyoten();
  ASSERT_NE(home, nullptr);
  CKyoten* fort = nullptr;
  for (CKyoten* base : world.GetKyotenList())
    if (base != home && base->GetSeiryoku() == home->GetSeiryoku()) fort = base;
  ASSERT_NE(fort, nullptr) << "the player's clan holds a second base";
  GameList<CKyoten*> sources{home};
  GameList<CButai*> raised;
  DispatchToTarget(sources, fort, 1, &raised, false, true);
  ASSERT_EQ(raised.size(), 1u);
  CButai* unit = raised.front();
  SelectMapObjectAndRefresh(unit);
  app_test::RunUnreadRedrawnFrames(*app_, 2);

  std::array<const CMapGraphElement*, kRouteLineNodes> route{};
  const std::int32_t n = CopyUnitRoute(*unit, route);
  ASSERT_GT(n, 1) << "the army has no route to show";
  const std::span<const CMapGraphElement* const> shown(route.data(), std::size_t(n));
  ASSERT_NE(RouteOverlayRenderer(), nullptr);
  EXPECT_GT(RouteOverlayRenderer()->Layer().TrailCount(), 0) << "the army's route is not drawn";
  EXPECT_EQ(CRouteCache::Instance()->UsedCount(), 0);

  const MapPoint start = unit->GetPosition();
  app_test::RunUnreadRedrawnFrames(*app_, 60);
  ASSERT_TRUE(IsActiveMapObject(unit)) << "the army left the map within 60 frames";
  const MapPoint now = unit->GetPosition();
  EXPECT_FALSE(now == start) << "the army did not march";
  // Along the shown route: within half a map cell of its line.
  EXPECT_LE(DistanceToRoute(now, shown), 512.0) << now.x << ", " << now.y;
  EXPECT_GT(RouteOverlayRenderer()->Layer().TrailCount(), 0);

  if (drawn) {
    const fixtures::FrameImage frame = app_test::ReadRootStageFrame();
    ASSERT_FALSE(frame.rgba.empty());
    fixtures::WriteFramePng("route_overlay_time_running", frame);
  }
}

}  // namespace route_overlay_program
