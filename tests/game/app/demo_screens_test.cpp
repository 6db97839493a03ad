// The demo data as a player first sees it, in the running program (OpenGL on EGL, the demo's
// whole map, shadows on): the start menu, the command phase's greeting in an officer's speech
// box over the map, the strategy map at the first look (close over the player's castle, where
// the first phase's flight leaves the camera), from above and from far above, the castle and the
// town before its gate near, and an army sent out of the castle from afar and near; each frame
// is written as a PNG (demo_*.png in the test folder, which CI keeps with the build) and probed:
// the letters show their shapes, the ground's colours differ by terrain, a castle stands out of
// the ground and casts, the town's houses stand out of theirs, the army shows its marker and
// banners from afar and its soldiers near, and the first view gathers the shadow's casters.
// Where the drawn terrain meets the sea the stage lays flat over the blocks it leaves out, no
// gap shows the frame's black or the sky's haze under the horizon, near or far.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/gfx/glyph_shape_probe.h"
#include "fixtures/map/demo_landscape.h"
#include "fixtures/map/demo_stage_data.h"
#include "fixtures/map/scenery_model_data.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "game/army/butai_cleanup.h"
#include "game/command/military/sortie_dispatch.h"
#include "game/map/geometry/map_scales.h"
#include "game/map/scenery/scenery_instances.h"
#include "game/map/scenery/scenery_table.h"
#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_camera.h"
#include "game/resource/get_msg.h"
#include "game/save/system_options.h"
#include "game/screens/view/game_view_screen.h"
#include "game/screens/view/info/info_page_base.h"
#include "game/screens/view/info/info_panel_host.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/message_body.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/units/presentation/display/butai_display.h"
#include "game/units/presentation/display/map_object_display.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "tests/game/app/drawn_castle_point.h"
#include "tests/game/app/player_walk_fixture.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

// The zoom levels of the look down near the player's castle and of the far look at the map.
constexpr std::int32_t kDemoNearZoomLevel = 3;
constexpr std::int32_t kDemoFarZoomLevel = 4;
// The command phase's greeting (the officer and his lord).
constexpr std::int32_t kDemoGreetingMsg = 16793;

// The terrain's cell in world units.
constexpr float kDemoCellWorld = 2.5f;
// A point on the southern edge of blocks the stage leaves out north of the player's castle
// (blocks 4..14 of rows 9 and 10), where its flat sea begins beyond the coast.
constexpr float kDemoSeaEdgeX = 650.0f;
constexpr float kDemoSeaEdgeZ = 880.0f;

// An officer's speech box open over the view as the box's modal loop holds it, `frames` main-loop
// frames on (its open fade over): the view's frame with the widgets over it, and the box's
// text's rectangle.
struct DemoSpokenBox {
  fixtures::FrameImage frame;
  CRect text;
};
DemoSpokenBox ShowDemoSpeechBox(hazu07app& app, const char* text, const CBushou* officer,
                                int frames) {
  officer_speech_box box(text, officer, nullptr, nullptr);
  PushModalWindow(&box);
  box.state |= widget_state::kModalRunning;
  box.Initialize();
  RunUnreadRedrawnFrames(app, frames);
  DemoSpokenBox spoken;
  spoken.frame = ReadRootStageFrame(false, true);
  if (box.GetBody() != nullptr && box.GetBody()->GetBody() != nullptr) {
    const framed_text_widget* label = box.GetBody()->GetBody()->GetLabel();
    const CPoint at = label->GetAbsolutePosition();
    spoken.text = CRect(at.x, at.y, at.x + label->width, at.y + label->height);
  }
  box.state &= ~widget_state::kModalRunning;
  box.Finalize();
  PopModalWindow(&box);
  return spoken;
}

class DemoScreens : public DemoMapProgram {
 protected:
  // With the demo scenarios and the cursor files, on which the game begins through the menus.
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
};

std::array<int, 3> DemoMeanColour(const fixtures::FrameImage& frame, std::int32_t x,
                                  std::int32_t y) {
  std::array<int, 3> sum{};
  for (std::int32_t dy = -1; dy <= 1; ++dy)
    for (std::int32_t dx = -1; dx <= 1; ++dx) {
      const std::uint8_t* p =
          &frame.rgba[(std::size_t(y + dy) * frame.width + std::size_t(x + dx)) * 4];
      for (int c = 0; c < 3; ++c) sum[std::size_t(c)] += p[c];
    }
  for (int& c : sum) c /= 9;
  return sum;
}

// A mean colour of green land (green above blue and red) or of blue sea (blue above both).
bool DemoLandColour(const std::array<int, 3>& c) { return c[1] > c[2] + 16 && c[1] > c[0] + 16; }
bool DemoSeaColour(const std::array<int, 3>& c) { return c[2] > c[1] + 16 && c[2] > c[0] + 16; }

int DemoColourDistance(const std::array<int, 3>& a, const std::array<int, 3>& b) {
  return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// A cell of the ground near the look-at point whose neighbours within two cells are all of its
// material and which no base is near (no model stands on it), projected on the frame: the mean
// colour there; false when none shows within the search.
bool DemoGroundColourOf(fixtures::DemoGround ground, const fixtures::FrameImage& frame,
                        std::array<int, 3>* colour) {
  const Vector4 target = GetStageRoot()->GetCamera().target;
  const auto cx = std::int32_t(target.x / kDemoCellWorld),
             cz = std::int32_t(target.z / kDemoCellWorld);
  for (std::int32_t r = 6; r < 160; r += 3)
    for (std::int32_t k = 0; k < 16; ++k) {
      const float a = float(k) * 0.3927f;
      const auto x = std::int32_t(float(cx) + float(r) * std::cos(a));
      const auto z = std::int32_t(float(cz) + float(r) * std::sin(a));
      if (x < 3 || z < 3) continue;
      bool uniform = true;
      for (std::int32_t dz = -2; dz <= 2 && uniform; ++dz)
        for (std::int32_t dx = -2; dx <= 2 && uniform; ++dx)
          uniform = fixtures::DemoGroundAt(std::uint32_t(x + dx), std::uint32_t(z + dz)) == ground;
      if (!uniform) continue;
      const float wx = (float(x) + 0.5f) * kDemoCellWorld, wz = (float(z) + 0.5f) * kDemoCellWorld;
      const Vector4 at{wx, GetStageRoot()->Render().GetSurfaceHeightAt(wx, wz), wz, 1.0f};
      std::int32_t px = 0, py = 0;
      if (!ProjectOnStageFrame(at, frame, &px, &py, 4)) continue;
      *colour = DemoMeanColour(frame, px, py);
      return true;
    }
  return false;
}

// The share of the frame's pixels from row `top` down (every 4th pixel each way) for which
// `is` holds.
template <class Is>
double DemoShareOf(const fixtures::FrameImage& frame, std::uint32_t top, const Is& is) {
  std::int32_t hits = 0, all = 0;
  for (std::uint32_t y = top; y < frame.height; y += 4)
    for (std::uint32_t x = 0; x < frame.width; x += 4, ++all) {
      const std::uint8_t* p = &frame.rgba[(std::size_t(y) * frame.width + x) * 4];
      hits += is(std::array<int, 3>{p[0], p[1], p[2]});
    }
  return all == 0 ? 0.0 : double(hits) / double(all);
}

bool DemoIsBlack(const std::array<int, 3>& rgb) { return std::max({rgb[0], rgb[1], rgb[2]}) < 16; }

// The haze of the game's season as the frame shows it (the frame is written as sRGB).
std::array<int, 3> DemoHazeOnScreen() {
  const float* haze = fixtures::kDemoFogColours[GetWorld()->GetGameState()->GetSeason() & 3];
  std::array<int, 3> rgb{};
  for (std::size_t i = 0; i < 3; ++i) {
    const double c = haze[i];
    const double encoded = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
    rgb[i] = int(std::lround(encoded * 255.0));
  }
  return rgb;
}

// Neither the frame's black nor the sky's haze shows on the ground from row `top` down: no gap
// between the drawn terrain and the flat sea lets them through.
void ExpectNoGapShows(const fixtures::FrameImage& frame, std::uint32_t top, const char* where) {
  const std::array<int, 3> haze = DemoHazeOnScreen();
  EXPECT_LT(DemoShareOf(frame, top, DemoIsBlack), 0.0005) << where << ": black shows";
  EXPECT_LT(DemoShareOf(frame, top,
                        [&haze](const std::array<int, 3>& rgb) {
                          return DemoColourDistance(rgb, haze) <= 6;
                        }),
            0.0005)
      << where << ": the haze shows";
}

// The first view looks toward the low sun, whose flare the stage draws on the screen over it
// (a halo and a chain of ghosts through the screen's middle, where the player's castle stands).
// Round the castle the map keeps its own colours against the same view drawn without the flare:
// at no probe does the flare add more than a faint ghost's rim, and over the region a few levels
// (a flat halo and flat ghosts added 38 on the average, 100 at the most).
void ExpectTheFlareLeavesTheCastleAsItIs(const fixtures::FrameImage& first,
                                         obgl::CDX9GraphicsDevice* device) {
  CStageRoot* stage = GetStageRoot();
  const CKyoten* home = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(home, nullptr);
  CPoint keep;
  ASSERT_TRUE(DrawnCastlePoint(*home, &keep)) << "the castle is not in the first view";
  EXPECT_GT(stage->SunFlare().Visibility(), 0.0f) << "the sun is not in the first view";
  stage->SunFlare().Release();
  const fixtures::FrameImage bare = ReadRootStageFrame();
  ASSERT_TRUE(stage->SunFlare().Init(device));
  ASSERT_EQ(bare.rgba.size(), first.rgba.size());
  int worst = 0;
  double sum = 0;
  int probes = 0;
  for (std::int32_t dy = -90; dy <= 90; dy += 15)
    for (std::int32_t dx = -150; dx <= 150; dx += 15) {
      const std::int32_t x = keep.x + dx, y = keep.y + dy;
      if (x < 1 || y < 1 || x + 1 >= std::int32_t(first.width) ||
          y + 1 >= std::int32_t(first.height))
        continue;
      const int d = DemoColourDistance(DemoMeanColour(first, x, y), DemoMeanColour(bare, x, y));
      worst = std::max(worst, d);
      sum += d;
      ++probes;
    }
  ASSERT_GT(probes, 0);
  EXPECT_LE(worst, 32) << "the flare veils the castle's surroundings";
  EXPECT_LE(sum / double(probes), 5.0) << "the flare veils the castle's surroundings";
}

// The farthest zoom level shows land and sea, not the backdrop alone; back at the far view after.
void ExpectDemoOverviewShowsTheMap(hazu07app& app) {
  CScreenBase* view = GetRootScreenBase();
  ASSERT_NE(view, nullptr);
  const std::int32_t farthest = view->OwnCamera().GetZoomLevelCount() - 1;
  view->OwnCamera().StartMoveToZoomLevelHere(1, farthest, true, true, true);
  RunUnreadRedrawnFrames(app, 16);
  view = GetRootScreenBase();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->OwnCamera().GetZoomLevel(), farthest);
  EXPECT_TRUE(GetStageRoot()->Render().FarViewPlane().IsVisible());
  const fixtures::FrameImage overview = ReadRootStageFrame();
  ASSERT_FALSE(overview.rgba.empty());
  fixtures::WriteFramePng("demo_map_overview", overview);
  // Green land (green above blue) and blue sea (blue above green and red) on a grid over it.
  // The whole map lies in a part of the frame, much of its land the shore's sand, the fields
  // and the mountains' rock: its green ground is a few hundredths of the frame.
  int landPixels = 0, seaPixels = 0, probes = 0;
  for (std::int32_t y = 8; y < std::int32_t(overview.height); y += 16)
    for (std::int32_t x = 8; x < std::int32_t(overview.width); x += 16, ++probes) {
      const std::array<int, 3> c = DemoMeanColour(overview, x, y);
      if (DemoLandColour(c)) ++landPixels;
      if (DemoSeaColour(c)) ++seaPixels;
    }
  EXPECT_GT(landPixels, probes / 40) << "no land at the farthest zoom";
  EXPECT_GT(seaPixels, probes / 20) << "no sea at the farthest zoom";
  view->OwnCamera().StartMoveToZoomLevelHere(1, farthest - 1, true, true, true);
  RunUnreadRedrawnFrames(app, 4);
}

// The set-up's screens stand over the drawn map (its overview: green land and blue sea), not
// the frame's clear colour: most probes of a grid over the part of the frame left free of the
// panels show the map, and some of them its land.
void ExpectDemoMapBehind(const fixtures::FrameImage& frame, const CRect& free, const char* where) {
  int land = 0, sea = 0, probes = 0;
  for (std::int32_t y = free.top; y < free.bottom; y += 24)
    for (std::int32_t x = free.left; x < free.right; x += 24, ++probes) {
      const std::array<int, 3> c = DemoMeanColour(frame, x, y);
      land += DemoLandColour(c);
      sea += DemoSeaColour(c);
    }
  ASSERT_GT(probes, 0) << where;
  EXPECT_GT(land + sea, probes / 2)
      << where << ": " << land << " land and " << sea << " sea of " << probes << " probes";
  EXPECT_GT(land, 0) << where << ": no probe shows the map's land";
}

// The first letter of a text near the rectangle's top left shows its shape (light letters on a
// darker ground; the clear pixels probed lie beyond the two pixels an outline may take), at
// whichever of the interface's text sizes it is drawn.
void ExpectDemoLetterIn(const fixtures::FrameImage& frame, const CRect& rect, std::uint8_t letter,
                        const char* where) {
  fixtures::GlyphShapeProbe best;
  for (const std::int32_t size : {13, 14, 16, 18, 20, 22, 24, 28}) {
    const fixtures::GlyphShapeProbe shape = fixtures::FindGlyphShape(
        frame, letter, size, rect.left - 2, rect.top - 4, rect.left + 48, rect.top + 40, 0x90, 2);
    if (shape.Shows()) return;
    if (shape.inkBright > best.inkBright) best = shape;
  }
  ADD_FAILURE() << where << ": no '" << char(letter) << "' shows its shape near " << rect.left
                << ", " << rect.top << "; the best: " << best.inkBright << " of " << best.inkPixels
                << " ink pixels lit, " << best.clearBright << " of " << best.clearPixels
                << " clear pixels lit, at " << best.left << ", " << best.top;
}

TEST_F(DemoScreens, TheScenarioListTheGreetingTheMapNearAndFarAndACastleShowAsAPlayerSeesThem) {
  Start(plat::DriverKind::kReal);
  ASSERT_FALSE(HasFatalFailure());
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  ASSERT_NE(device, nullptr);
  if (!device->D3DDevice()->GetBackend().Rasterizes()) {
    gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
    GTEST_SKIP() << "no EGL surfaceless context";
  }

  // The scenario list after the start menu: the letters of the row clicked.
  host_->captureScreens = true;
  host_->script = {"New game", "Demo Land", "", "Start the game"};
  ASSERT_TRUE(RunUntil(scene_type::kStrategy)) << Describe();
  host_->captureScreens = false;
  const fixtures::FrameImage& scenarios = host_->screenFrames["scenarios"];
  ASSERT_FALSE(scenarios.rgba.empty());
  fixtures::WriteFramePng("demo_scenario_list", scenarios);
  // The start menu and the clan choice over the map: beside the menu's column, and between the
  // clan panel and its bar of buttons.
  const fixtures::FrameImage& menu = host_->screenFrames["start-menu"];
  const fixtures::FrameImage& clans = host_->screenFrames["clans"];
  ASSERT_FALSE(menu.rgba.empty());
  ASSERT_FALSE(clans.rgba.empty());
  fixtures::WriteFramePng("demo_start_menu", menu);
  fixtures::WriteFramePng("demo_clan_choice", clans);
  ExpectDemoMapBehind(menu, CRect(640, 380, 1000, 540), "the start menu");
  ExpectDemoMapBehind(clans, CRect(420, 380, 1000, 540), "the clan choice");
  ASSERT_NE(host_->clicked[1].find("Demo Land"), std::string::npos);
  // The row's line ("1560 ...") at its left.
  ExpectDemoLetterIn(scenarios, host_->screenRects["scenarios"], '1', "the scenario list");

  // The first look at the map, once the first phase's flight has brought the camera over the
  // player's castle and the phase waits for him: the castles, towns and trees round its
  // look-at point are the shadow's casters (it lies 80 units off, zoom level 1, well within
  // the view depths the camera's depth fade leaves the shadow), and below the horizon (the
  // sky takes the frame's top sixth) the map and its sea show with no gap.
  ASSERT_TRUE(RunUntilCommandPhaseWaits());
  RunUnreadRedrawnFrames(*app_, 4);
  CStageRoot* stage = GetStageRoot();
  ASSERT_NE(stage, nullptr);
  EXPECT_GT(stage->Render().ShadowCasters().size(), 0u) << "nothing casts at the first view";
  const fixtures::FrameImage first = ReadRootStageFrame();
  ASSERT_FALSE(first.rgba.empty());
  fixtures::WriteFramePng("demo_map_first_view", first);
  ExpectNoGapShows(first, first.height / 6, "the first view");
  ExpectTheFlareLeavesTheCastleAsItIs(first, device);

  // Looking down on the same point from zoom level 3, the ground's colours differ by terrain.
  CScreenBase* view = GetRootScreenBase();
  ASSERT_NE(view, nullptr);
  CMapCameraController& camera = view->OwnCamera();
  const float firstDistance = float(camera.GetDistance());
  const MapCameraPoint& lookAt = camera.GetTarget();
  camera.StartMoveToZoomLevel(1, kDemoNearZoomLevel,
                              {float(lookAt.x), float(lookAt.y), float(lookAt.z), 1.0f},
                              float(camera.GetYaw()), float(camera.State().maxPitch));
  RunUnreadRedrawnFrames(*app_, 4);
  const fixtures::FrameImage near = ReadRootStageFrame();
  ASSERT_FALSE(near.rgba.empty());
  fixtures::WriteFramePng("demo_map_near_from_above", near);
  std::array<int, 3> fields{}, grass{}, forest{};
  ASSERT_TRUE(DemoGroundColourOf(fixtures::DemoGround::kFields, near, &fields));
  ASSERT_TRUE(DemoGroundColourOf(fixtures::DemoGround::kGrass, near, &grass));
  ASSERT_TRUE(DemoGroundColourOf(fixtures::DemoGround::kForest, near, &forest));
  EXPECT_GT(DemoColourDistance(fields, grass), 20);
  EXPECT_GT(DemoColourDistance(grass, forest), 20);
  // Fields yellower than grass, forest the darkest green.
  EXPECT_GT(fields[0] - fields[1], grass[0] - grass[1]);
  EXPECT_LT(forest[0] + forest[1] + forest[2], grass[0] + grass[1] + grass[2]);
  EXPECT_GT(forest[1], forest[0]);
  ExpectNoGapShows(near, near.height / 6, "the map near from above");

  // The command phase's greeting over the map, in the officer's speech box.
  const CSeiryoku* clan = GetWorld()->GetGameState()->GetPlayerSeiryoku();
  ASSERT_NE(clan, nullptr);
  CBushou* lord = clan->GetDaimyou();
  const std::string greeting = GetMsg(kDemoGreetingMsg, lord, lord);
  EXPECT_EQ(greeting.rfind("Lord ", 0), 0u) << greeting;
  const DemoSpokenBox spoken = ShowDemoSpeechBox(*app_, greeting.c_str(), lord, 20);
  ASSERT_FALSE(spoken.frame.rgba.empty());
  fixtures::WriteFramePng("demo_greeting_box", spoken.frame);
  ExpectDemoLetterIn(spoken.frame, spoken.text, 'L', "the greeting");

  // From far above: the sea beside the land.
  view = GetRootScreenBase();
  ASSERT_NE(view, nullptr);
  const float nearDistance = float(view->OwnCamera().GetDistance());
  view->OwnCamera().SetDistance(view->OwnCamera().GetZoomLevelDistance(kDemoFarZoomLevel));
  ASSERT_GT(view->OwnCamera().GetDistance(), 2.0f * nearDistance) << "the far view is not farther";
  view->InvalidateCamera();
  // The far blocks are built over a few frames.
  RunUnreadRedrawnFrames(*app_, 16);
  const fixtures::FrameImage far = ReadRootStageFrame();
  ASSERT_FALSE(far.rgba.empty());
  fixtures::WriteFramePng("demo_map_far_view", far);
  std::array<int, 3> sea{}, land{};
  ASSERT_TRUE(DemoGroundColourOf(fixtures::DemoGround::kSeaBed, far, &sea));
  ASSERT_TRUE(DemoGroundColourOf(fixtures::DemoGround::kGrass, far, &land));
  EXPECT_GT(sea[2], sea[1]) << "the sea is not blue";
  EXPECT_GT(land[1], land[2]) << "the land is not green";
  ExpectNoGapShows(far, 0, "the far view");

  // The overview, entered as the wheel enters it (over the map's centre, from the south): the
  // land and the sea lie within the far clip, under the far-view plane's haze.
  ExpectDemoOverviewShowsTheMap(*app_);

  // Back from the far view (the root view may have changed with the zoom level), a look from
  // the land over the coast at the edge of the flat sea, near and from farther up: the
  // ground's water meets it without a gap.
  view = GetRootScreenBase();
  ASSERT_NE(view, nullptr);
  view->OwnCamera().SetDistance(firstDistance);
  view->InvalidateCamera();
  RunUnreadRedrawnFrames(*app_, 2);
  const Vector4 seaEdge{kDemoSeaEdgeX, 0.0f, kDemoSeaEdgeZ, 1.0f};
  for (const float back : {80.0f, 260.0f}) {
    view = GetRootScreenBase();
    ASSERT_NE(view, nullptr);
    view->OwnCamera().SetFromEyeAndTarget(
        Vector4{seaEdge.x + 0.25f * back, 0.45f * back, seaEdge.z + back, 1.0f}, seaEdge);
    view->InvalidateCamera();
    RunUnreadRedrawnFrames(*app_, 4);
    const Vector4& at = stage->GetCamera().target;
    ASSERT_LT(std::hypot(at.x - seaEdge.x, at.z - seaEdge.z), 10.0f) << "the view did not move";
    const fixtures::FrameImage shore = ReadRootStageFrame();
    ASSERT_FALSE(shore.rgba.empty());
    if (back < 100.0f) fixtures::WriteFramePng("demo_coast", shore);
    ExpectNoGapShows(shore, shore.height / 4,
                     back < 100.0f ? "the coast near" : "the coast from farther");
  }

  // Near the player's castle: its buildings stand out of the ground round them.
  const CKyoten* base = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(base, nullptr);
  const MapPoint where = base->GetPosition();
  const Vec2 xz = MapPointToWorldXZ(CPoint{where.x, where.y});
  const float ground = stage->Render().GetSurfaceHeightAt(xz.x, xz.y);
  const Vector4 foot{xz.x, ground, xz.y, 1.0f};
  view = GetRootScreenBase();
  ASSERT_NE(view, nullptr);
  view->OwnCamera().SetFromEyeAndTarget(Vector4{xz.x - 16.0f, ground + 18.0f, xz.y + 22.0f, 1.0f},
                                        foot);
  view->InvalidateCamera();
  RunUnreadRedrawnFrames(*app_, 4);
  const Vector4 eye = stage->GetCamera().eye;
  ASSERT_LT(std::hypot(eye.x - foot.x, eye.z - foot.z), 60.0f) << "the view did not come near";
  const fixtures::FrameImage castle = ReadRootStageFrame();
  ASSERT_FALSE(castle.rgba.empty());
  fixtures::WriteFramePng("demo_castle_near", castle);
  // Up the castle's axis from its foot, its building's colour, then above its top the ground
  // behind; its walls' row holds both ground and building along the screen.
  std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0, xg = 0, yg = 0;
  ASSERT_TRUE(ProjectOnStageFrame(
      Vector4{xz.x, ground + 0.5f * fixtures::kCastleKeepHeight, xz.y, 1.0f}, castle, &x0, &y0, 4));
  ASSERT_TRUE(ProjectOnStageFrame(
      Vector4{xz.x, ground + 1.6f * fixtures::kCastleKeepHeight, xz.y, 1.0f}, castle, &x1, &y1, 4));
  ASSERT_TRUE(
      ProjectOnStageFrame(Vector4{xz.x - 14.0f, ground, xz.y - 4.0f, 1.0f}, castle, &xg, &yg, 4));
  const std::array<int, 3> building = DemoMeanColour(castle, x0, y0);
  const std::array<int, 3> above = DemoMeanColour(castle, x1, y1);
  const std::array<int, 3> beside = DemoMeanColour(castle, xg, yg);
  EXPECT_GT(DemoColourDistance(building, above), 24) << "the castle's top does not stand out";
  EXPECT_GT(DemoColourDistance(building, beside), 24)
      << "the castle does not stand out of its ground";
  std::int32_t outline = 0;
  std::array<int, 3> last = DemoMeanColour(castle, 4, y0);
  for (std::int32_t x = 4; x + 4 < std::int32_t(castle.width); x += 3) {
    const std::array<int, 3> here = DemoMeanColour(castle, x, y0);
    outline += DemoColourDistance(here, last) > 24;
    last = here;
  }
  EXPECT_GE(outline, 2) << "no outline crosses the castle's row";

  // Near the castle its parts cast onto the ground.
  EXPECT_GT(stage->ShadowJobsWithCasters(), 0u)
      << "no shadow job found casters: " << stage->ShadowJobsApplied() << " applied";

  // The town before the castle's gate: its houses stand out of the ground in front of them.
  view = GetRootScreenBase();
  ASSERT_NE(view, nullptr);
  view->OwnCamera().SetFromEyeAndTarget(Vector4{xz.x - 8.0f, ground + 9.0f, xz.y + 22.0f, 1.0f},
                                        Vector4{xz.x - 2.0f, ground, xz.y + 10.0f, 1.0f});
  view->InvalidateCamera();
  RunUnreadRedrawnFrames(*app_, 4);
  const fixtures::FrameImage town = ReadRootStageFrame();
  ASSERT_FALSE(town.rgba.empty());
  fixtures::WriteFramePng("demo_town_near", town);
  const Vector4 townEye = stage->GetCamera().eye;
  std::int32_t houses = 0, standing = 0;
  CSceneryTable& table = stage->Render().SceneryTable();
  for (std::uint32_t i = 0; i < kSceneryCapacity; ++i) {
    const SceneryEntry* entry = table.Entry(i);
    if (entry == nullptr || (entry->kind != 1 && entry->kind != 2 && entry->kind != 54)) continue;
    for (std::uint32_t n = 0; n < entry->instanceCount; ++n) {
      const SceneryInstance* house = entry->Instance(n);
      if (house == nullptr) continue;
      // The roof's ridge, and the ground half a unit before the house toward the eye.
      const float dx = townEye.x - house->x, dz = townEye.z - house->z;
      const float reach = 0.5f / std::max(std::hypot(dx, dz), 0.01f);
      std::int32_t rx = 0, ry = 0, gx = 0, gy = 0;
      if (!ProjectOnStageFrame(Vector4{house->x, house->y + 0.26f, house->z, 1.0f}, town, &rx, &ry,
                               4) ||
          !ProjectOnStageFrame(
              Vector4{house->x + dx * reach, house->y, house->z + dz * reach, 1.0f}, town, &gx, &gy,
              4))
        continue;
      ++houses;
      standing +=
          DemoColourDistance(DemoMeanColour(town, rx, ry), DemoMeanColour(town, gx, gy)) > 24;
    }
  }
  EXPECT_GE(houses, 6) << "too few of the town's houses in view";
  EXPECT_GE(2 * standing, houses) << standing << " of " << houses << " houses stand out";

  // An army sent out of the castle toward the clan's other base: from afar its marker under its
  // banners, near its soldiers, each with a flag on his back. Against the same views once the
  // army went back into the castle, they change the frame round the army's point.
  CKyoten* home = GetWorld()->GetGameState()->GetPlayerKyoten();
  CKyoten* fort = nullptr;
  for (CKyoten* other : GetWorld()->GetKyotenList())
    if (other != home && other->GetSeiryoku() == home->GetSeiryoku()) fort = other;
  ASSERT_NE(fort, nullptr) << "the player's clan holds a second base";
  GameList<CKyoten*> sources{home};
  GameList<CButai*> raised;
  DispatchToTarget(sources, fort, 1, &raised, false, true);
  ASSERT_EQ(raised.size(), 1u);
  RunUnreadRedrawnFrames(*app_, 4);
  const CButaiDisplay* army = GetObjectDisplay().Find(raised.front());
  ASSERT_NE(army, nullptr) << "the army has no display object";
  const Vector4 armyAt = army->WorldPos();
  struct ArmyLook {
    float back;
    const char* name;
    std::uint8_t level;
    fixtures::FrameImage frame;
  };
  std::array<ArmyLook, 2> looks{
      {{40.0f, "demo_army_marker", 0, {}}, {8.0f, "demo_army_near", 1, {}}}};
  const auto lookAtArmy = [&](const ArmyLook& look) {
    CScreenBase* root = GetRootScreenBase();
    if (root == nullptr) return fixtures::FrameImage{};
    root->OwnCamera().SetFromEyeAndTarget(
        Vector4{armyAt.x - 0.3f * look.back, armyAt.y + 0.7f * look.back, armyAt.z + look.back,
                1.0f},
        armyAt);
    root->InvalidateCamera();
    RunUnreadRedrawnFrames(*app_, 6);
    return ReadRootStageFrame();
  };
  for (ArmyLook& look : looks) {
    look.frame = lookAtArmy(look);
    ASSERT_FALSE(look.frame.rgba.empty());
    fixtures::WriteFramePng(look.name, look.frame);
    EXPECT_EQ(army->Level(), look.level) << look.name << ": the display's level";
  }
  ButaiEnterKyoten(raised.front(), home, true, false);
  for (const ArmyLook& look : looks) {
    const fixtures::FrameImage without = lookAtArmy(look);
    ASSERT_EQ(without.rgba.size(), look.frame.rgba.size());
    std::int32_t px = 0, py = 0;
    ASSERT_TRUE(ProjectOnStageFrame(armyAt, without, &px, &py, 4));
    std::int32_t changed = 0;
    for (std::int32_t y = std::max(py - 240, 0);
         y < std::min(py + 240, std::int32_t(without.height)); y += 2)
      for (std::int32_t x = std::max(px - 560, 0);
           x < std::min(px + 560, std::int32_t(without.width)); x += 2) {
        const std::size_t at = (std::size_t(y) * without.width + std::size_t(x)) * 4;
        const std::array<int, 3> a{look.frame.rgba[at], look.frame.rgba[at + 1],
                                   look.frame.rgba[at + 2]};
        const std::array<int, 3> b{without.rgba[at], without.rgba[at + 1], without.rgba[at + 2]};
        changed += DemoColourDistance(a, b) > 40;
      }
    EXPECT_GT(changed, 150) << look.name << ": the army hardly shows";
  }
}

// The widget's rectangle on the screen.
CRect DemoScreenRect(const widget& w) {
  const CPoint at = w.GetAbsolutePosition();
  return CRect(at.x, at.y, at.x + w.width, at.y + w.height);
}

// A label's text box on the screen (the label itself has no size).
CRect DemoLabelRect(const text_widget& label) {
  const CPoint at = label.GetAbsolutePosition();
  const text_element* text = label.GetTextElement();
  return CRect(at.x, at.y, at.x + text->GetWidth(), at.y + text->GetHeight());
}

// The share of the rectangle's pixels (every 2nd each way) farther than `tolerance` from the
// colour in some channel.
double DemoShareUnlike(const fixtures::FrameImage& frame, const CRect& rect,
                       const std::array<int, 3>& colour, int tolerance) {
  std::int32_t unlike = 0, all = 0;
  for (std::int32_t y = rect.top; y < rect.bottom; y += 2)
    for (std::int32_t x = rect.left; x < rect.right; x += 2, ++all) {
      const std::uint8_t* p = &frame.rgba[(std::size_t(y) * frame.width + std::size_t(x)) * 4];
      unlike += DemoColourDistance({p[0], p[1], p[2]}, colour) > tolerance;
    }
  return all == 0 ? 0.0 : double(unlike) / double(all);
}

// The share of the rectangle's pixels (every second one each way) lighter than 200 in every
// channel: the demo words' ink.
double DemoShareOfLightInk(const fixtures::FrameImage& frame, const CRect& rect) {
  std::int32_t light = 0, all = 0;
  for (std::int32_t y = rect.top; y < rect.bottom; y += 2)
    for (std::int32_t x = rect.left; x < rect.right; x += 2, ++all) {
      const std::uint8_t* p = &frame.rgba[(std::size_t(y) * frame.width + std::size_t(x)) * 4];
      light += std::min({p[0], p[1], p[2]}) > 200;
    }
  return all == 0 ? 0.0 : double(light) / double(all);
}

// Main-loop frames until the start-up panel is shown and takes input.
bool RunUntilPanelShown(hazu07app& app, StartupPanel which) {
  return RunFramesUntil(app, 3000, [which] {
    const CStartupScreen* screen = GetRootStartupScreen();
    return screen != nullptr && screen->IsPanelShowing(which) &&
           screen->Panel(which)->GetState() == startup_state::kShown;
  });
}

// The demo's whole map under a new game's screens, played as a player plays them (the boxes
// answering as in a window, every help page unread).
class DemoNewGame : public PlayerWalkProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
};

// A new game's screens as a player meets them, each written as a PNG (demo_new_game_*.png): on
// the clan choice the page of a castle under the pointer stands clear of the clan's summary
// panel; the confirmation's lord card shows the clan's figures under their captions, clear of
// the portrait, and its setting rows keep each label clear of its value; at the map the first
// help page's arrows show their signs.
TEST_F(DemoNewGame, TheNewGamesScreensKeepTheirTextsOnTheirPlates) {
  bool drawn = false;
  ASSERT_TRUE(StartPlaying(&drawn));
  if (!drawn) GTEST_SKIP() << "no EGL surfaceless context";

  // The clan choice, the pointer on the first offered clan's castle.
  host_->script = {"New game", "Demo Land"};
  ASSERT_TRUE(RunUntilPanelShown(*app_, StartupPanel::kDaimyouSelect)) << Describe();
  RunRedrawnFrames(*app_, 2);
  const CKyoten* castle = nullptr;
  for (CSeiryoku* clan : GetWorld()->GetSeiryokuList())
    if (castle == nullptr && CDaimyouSelectCtrl::IsClanOffered(clan) && clan->GetDaimyou())
      castle = clan->GetDaimyou()->GetLocationKyoten();
  ASSERT_NE(castle, nullptr);
  IMapUiSeams& seams = GetMapUiSeams();
  CRect plate;
  const CPoint marker = seams.GetNamePlate(castle, &plate)
                            ? plate.CenterPoint()
                            : seams.WorldToScreen(seams.DescribeTarget(castle).world);
  win::PostMessage(app_->GetWindow(), win::WM_MOUSEMOVE, 0,
                   win::LPARAM((std::uint32_t(marker.y) << 16) | std::uint32_t(marker.x)));
  RunRedrawnFrames(*app_, 8);
  const fixtures::FrameImage clans = ReadPresentedFrame();
  ASSERT_FALSE(clans.rgba.empty());
  fixtures::WriteFramePng("demo_new_game_castle_page", clans);
  CRect summary;
  ASSERT_TRUE(GetClanSummaryPanelRect(&summary));
  const std::array<int, 3> panelColour = DemoMeanColour(clans, summary.left + 6, summary.top + 120);
  CGameViewScreen* view = GetRootGameView();
  ASSERT_NE(view, nullptr);
  std::int32_t pages = 0;
  for (std::int32_t slot = 0; slot <= std::int32_t(InfoPageSlot::kShisetsu); ++slot) {
    const CInfoPageBase* page = view->Host().Page(InfoPageSlot(slot));
    if (page == nullptr || !page->IsShown()) continue;
    ++pages;
    const CRect rect = DemoScreenRect(*page);
    EXPECT_FALSE(rect.left < summary.right && summary.left < rect.right &&
                 rect.top < summary.bottom && summary.top < rect.bottom)
        << "the castle's page " << slot << " stands behind the clan's summary";
    // Drawn, not behind the panel: none of it shows the panel's colour.
    EXPECT_LT(1.0 - DemoShareUnlike(clans, rect, panelColour, 6), 0.02)
        << "the castle's page " << slot << " shows the panel over it";
  }
  EXPECT_GT(pages, 0) << "no page for the castle under the pointer at " << marker.x << ", "
                      << marker.y;

  // The confirmation.
  host_->script.emplace_back("");
  ASSERT_TRUE(RunUntilPanelShown(*app_, StartupPanel::kConfigCheck)) << Describe();
  RunRedrawnFrames(*app_, 2);
  const fixtures::FrameImage confirmation = ReadPresentedFrame();
  ASSERT_FALSE(confirmation.rgba.empty());
  fixtures::WriteFramePng("demo_new_game_confirmation", confirmation);
  const auto* check = static_cast<const CConfigCheckCtrl*>(
      GetRootStartupScreen()->Panel(StartupPanel::kConfigCheck));

  // The portrait box holds the portrait alone: a face with skin at its middle, and none of
  // the light ink of the figures' words over it (no colour of a face is that light).
  const CRect portrait = DemoScreenRect(*check->CardPortrait());
  const std::array<int, 3> middle =
      DemoMeanColour(confirmation, portrait.CenterPoint().x, portrait.CenterPoint().y);
  bool skin = false;
  for (std::uint32_t k = 0; k < 3; ++k) {
    const std::uint32_t argb = fixtures::DemoPortraitSkin(k);
    skin |=
        DemoColourDistance({std::uint8_t(argb >> 16), std::uint8_t(argb >> 8), std::uint8_t(argb)},
                           middle) <= 12;
  }
  EXPECT_TRUE(skin) << "the portrait shows no face: " << middle[0] << " " << middle[1] << " "
                    << middle[2];
  EXPECT_LT(DemoShareOfLightInk(confirmation, portrait), 0.01)
      << "something is drawn over the portrait";
  // Each figure under its caption, both beside the portrait.
  const std::array<std::pair<const char*, std::uint8_t>, 3> figures = {
      {{"Castle", 'C'}, {"Soldiers", 'S'}, {"Gold", 'G'}}};
  for (std::int32_t v = 0; v < 3; ++v) {
    const CInfoRowWidget* row = check->CardValue(v);
    ASSERT_NE(row, nullptr);
    const CRect rect = DemoScreenRect(*row);
    EXPECT_FALSE(rect.left < portrait.right && portrait.left < rect.right &&
                 rect.top < portrait.bottom && portrait.top < rect.bottom)
        << figures[std::size_t(v)].first << " covers the portrait";
    ExpectDemoLetterIn(confirmation, CRect(rect.left + 8, rect.top, rect.right, rect.bottom),
                       figures[std::size_t(v)].second, figures[std::size_t(v)].first);
  }

  // Between each setting row's label and its value the plate shows as in the row of its
  // column whose label is shortest ("Lifespan", "Quests"): no label runs on into its value.
  for (std::int32_t i = 0; i < config_check::kSettingRowCount; ++i) {
    const CConfigSettingRow* row = check->SettingRow(i);
    const CConfigSettingRow* shortest = check->SettingRow(i < 5 ? 1 : 7);
    const CRect label = DemoLabelRect(*row->Label());
    const CRect value = DemoLabelRect(*row->Value());
    const CPoint at = row->GetAbsolutePosition();
    const CPoint other = shortest->GetAbsolutePosition();
    int worst = 0;
    for (std::int32_t y = label.top; y < label.bottom; ++y)
      for (std::int32_t x = label.right; x < value.left; ++x) {
        const std::int32_t ox = other.x + (x - at.x), oy = other.y + (y - at.y);
        const std::uint8_t* p =
            &confirmation.rgba[(std::size_t(y) * confirmation.width + std::size_t(x)) * 4];
        const std::uint8_t* q =
            &confirmation.rgba[(std::size_t(oy) * confirmation.width + std::size_t(ox)) * 4];
        worst = std::max(worst, DemoColourDistance({p[0], p[1], p[2]}, {q[0], q[1], q[2]}));
      }
    EXPECT_LE(worst, 24) << '"' << row->Label()->GetText() << "\" runs into its value";
    ExpectDemoLetterIn(confirmation, label, std::uint8_t(row->Label()->GetText()[0]),
                       row->Label()->GetText());
  }

  // On to the map: the first greeting, then the first help page, each read back as the player
  // sees it just before his click answers it.
  fixtures::FrameImage greeting, help;
  CRect previous, next;
  std::int32_t greetingFrames = 0, helpFrames = 0;
  bool dimmed = false;
  host_->onInput = [&] {
    modal_window* top = GetTopModalWindow();
    auto* page = dynamic_cast<CImageHelpDlg*>(top);
    const bool speech = dynamic_cast<officer_speech_box*>(top) != nullptr;
    // The frames are drawn with their pixels from the greeting on until the help page is read.
    if (speech && greeting.rgba.empty()) host_->captureMessages = true;
    if (speech && greeting.rgba.empty() && ++greetingFrames == MenuRecordingHost::kClickFrame) {
      greeting = ReadPresentedFrame();
      const CStrategyScreen* screen = RootStrategyScreen();
      dimmed = screen != nullptr && screen->IsPhaseOverlayShown();
    }
    if (page != nullptr && !page->IsClosing() && help.rgba.empty() &&
        ++helpFrames == MenuRecordingHost::kClickFrame) {
      help = ReadPresentedFrame();
      host_->captureMessages = false;
      previous = DemoScreenRect(*page->GetPreviousButton());
      next = DemoScreenRect(*page->GetNextButton());
    }
  };
  host_->script.emplace_back("Start the game");
  ASSERT_TRUE(RunUntil(scene_type::kStrategy)) << Describe();
  ASSERT_TRUE(RunUntilCommandPhaseWaits());
  host_->onInput = nullptr;
  host_->captureMessages = false;

  ASSERT_FALSE(greeting.rgba.empty()) << "no greeting at the new game's start";
  fixtures::WriteFramePng("demo_new_game_greeting", greeting);

  // The help page's arrows show their signs.
  ASSERT_FALSE(help.rgba.empty()) << "no help page at the new game's start; pages: "
                                  << host_->helpPages.size();
  fixtures::WriteFramePng("demo_new_game_help_page", help);
  // Its arrows show their signs: light strokes in the buttons' middles, on their plain ground.
  for (const auto& [button, where] : {std::pair{previous, "previous"}, std::pair{next, "next"}}) {
    const std::array<int, 3> ground = DemoMeanColour(help, button.left + 6, button.top + 6);
    const CRect middle(button.left + button.Width() / 3, button.top + 4,
                       button.right - button.Width() / 3, button.bottom - 4);
    EXPECT_GT(DemoShareUnlike(help, middle, ground, 60), 0.05)
        << "the help page's " << where << " button shows no sign";
  }

  // The greeting's dimming lies evenly over the whole map: across the sky at the top of the
  // view, smooth from side to side, no band (a square picture fitted to the screen's height
  // dimmed x 280..1000 alone) shows its edges.
  EXPECT_TRUE(dimmed) << "the map was not dimmed under the greeting";
  const std::int32_t bandLeft = std::int32_t(greeting.width - greeting.height) / 2;
  for (const std::int32_t x : {bandLeft, std::int32_t(greeting.width) - bandLeft}) {
    int worst = 0;
    for (std::int32_t y = 8; y < 90; y += 4)
      worst = std::max(worst, DemoColourDistance(DemoMeanColour(greeting, x - 8, y),
                                                 DemoMeanColour(greeting, x + 8, y)));
    EXPECT_LE(worst, 8) << "the dimming has an edge at x " << x;
  }
}

}  // namespace
}  // namespace app_test
