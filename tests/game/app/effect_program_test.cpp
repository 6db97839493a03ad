// The map's effects in the running program (OpenGL on EGL, the demo scenario): the stage
// loads the effect library and the effect kinds, an effect played at the player's base is
// stepped and drawn by the strategy view, a frame read back shows its pixels there, and the
// log counts what each layer's display list built and drew; the widgets drawn after the effects
// in the interface's 2D phase still show.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/effect/sprite_effect_files.h"
#include "fixtures/map/stage_material_libraries.h"
#include "fixtures/shader/effect_shader_libraries.h"
#include "game/map/geometry/map_scales.h"
#include "game/map/stage/map_effect_manager.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/screen_base.h"
#include "game/scenes/scene_manager.h"
#include "game/world/bases/kyoten.h"
#include "game/world/turn/game_state.h"
#include "platform/os/clock.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

// A kind the strategy view plays on layer 0 and shows from any distance.
constexpr std::int32_t kBaseEffectKind = 49;
// An opaque magenta sprite, which nothing else on the demo map shows, big enough to read at
// the strategy view's distance, held this far above the base.
constexpr std::uint32_t kBaseEffectColour = 0xFFFF00FFu;
constexpr float kBaseEffectSize = 24.0f;
constexpr float kBaseEffectLift = 16.0f;

class EffectProgram : public StartupProgram {
 protected:
  // The demo data with the effect library at its archive id and the kind's file the sprite,
  // the demo scenarios and the cursor files.
  const std::filesystem::path& DataTemplate() override {
    static const CCachedDataFolder folder("effect_program_data", [](const std::string& at) {
      const std::map<std::uint32_t, std::vector<std::uint8_t>> files = fixtures::WithDemoMap(
          {{kMapEffectShaderFile, fixtures::WriteShaderLibrary(fixtures::AsEffectShaderLibrary(
                                      fixtures::StageEffectShaderLibrary()))},
           {std::uint32_t(MapEffectKind(kBaseEffectKind).fileId),
            fixtures::SpriteEffectFile({.colour = kBaseEffectColour, .size = kBaseEffectSize})}});
      return fixtures::WriteUiResourceArchives(at, files) &&
             fixtures::WriteDemoMapData(at, files) && fixtures::WriteDemoMessageData(at) &&
             fixtures::WriteDemoScenarioFiles(at) && fixtures::WriteAppCursorFiles(at);
    });
    return folder.Path();
  }
  // Where the effect plays: kBaseEffectLift above the ground at the base.
  static Vector4 EffectPointOver(const CKyoten& base) {
    const MapPoint where = base.GetPosition();
    const Vec2 xz = MapPointToWorldXZ(CPoint{where.x, where.y});
    return {xz.x, GetStageRoot()->Render().GetSurfaceHeightAt(xz.x, xz.y) + kBaseEffectLift, xz.y,
            1.0f};
  }
};
// Magenta pixels within `radius` of (x, y).
std::int32_t MagentaAround(const fixtures::FrameImage& frame, std::int32_t x, std::int32_t y,
                           std::int32_t radius) {
  std::int32_t count = 0;
  for (std::int32_t py = y - radius; py <= y + radius; ++py)
    for (std::int32_t px = x - radius; px <= x + radius; ++px) {
      if (px < 0 || py < 0 || px >= std::int32_t(frame.width) || py >= std::int32_t(frame.height))
        continue;
      const std::uint8_t* p = &frame.rgba[(std::size_t(py) * frame.width + std::size_t(px)) * 4];
      count += p[0] >= 250 && p[1] <= 5 && p[2] >= 250;
    }
  return count;
}

TEST_F(EffectProgram, AnEffectPlayedAtTheBaseShowsOnTheMapAndTheLogCountsTheLayers) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandOnTheMap(&drawn, 2)) << Log();

  // The stage made its effect system and shader from the demo's effect library.
  CMapEffectManager& effects = GetStageRoot()->Effects();
  ASSERT_NE(effects.GetEffectSystem(), nullptr);
  EXPECT_NE(effects.EffectShader(), nullptr);
  EXPECT_EQ(Log().find("effect shader 608 not built"), std::string::npos);
  ASSERT_TRUE(effects.IsKindLoaded(kBaseEffectKind));

  const CKyoten* base = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(base, nullptr);
  const Vector4 at = EffectPointOver(*base);
  fixtures::FrameImage before;
  if (drawn) before = ReadRootStageFrame(/*withEffects=*/true);
  CMapEffect* effect = effects.PlayAt(kBaseEffectKind, at, this, 0);
  ASSERT_NE(effect, nullptr);
  // Past the layers' first report in the log, while the strategy view draws.
  RunUnreadRedrawnFrames(*app_, 16);
  ASSERT_TRUE(effect->IsPlaying());
  const obgl::CDX9EffectDisplayList* list = effects.DisplayList(0);
  ASSERT_NE(list, nullptr);
  EXPECT_GT(list->FramesBuilt(), 0u);
  EXPECT_GT(list->FramesDrawn(), 0u);
  EXPECT_GT(list->CurrentFrame().totalBatches, 0u) << "the playing effect registered nothing";
  // The log's line for the view's layers 0 and 3: what each list built and drew so far.
  const std::string log = Log();
  const std::string report = "map effects: display lists built/drawn/batches by layer: 0: ";
  const std::size_t line = log.find(report);
  ASSERT_NE(line, std::string::npos) << log;
  unsigned built = 0, drawnFrames = 0, batches = 0, layer3[3] = {};
  ASSERT_EQ(std::sscanf(log.c_str() + line + report.size(), "%u/%u/%u 3: %u/%u/%u", &built,
                        &drawnFrames, &batches, &layer3[0], &layer3[1], &layer3[2]),
            6)
      << log.substr(line, 120);
  EXPECT_GT(drawnFrames, 0u);
  EXPECT_LE(drawnFrames, built);
  EXPECT_GT(layer3[1], 0u);

  if (!drawn) return;
  const fixtures::FrameImage frame = ReadRootStageFrame(/*withEffects=*/true);
  ASSERT_FALSE(frame.rgba.empty());
  fixtures::WriteFramePng("map_effect_at_base_frame", frame);
  std::int32_t x = 0, y = 0;
  ASSERT_TRUE(ProjectOnStageFrame(at, frame, &x, &y));
  ASSERT_TRUE(x >= 0 && y >= 0 && x < std::int32_t(frame.width) && y < std::int32_t(frame.height))
      << x << " " << y;
  EXPECT_EQ(MagentaAround(before, x, y, 6), 0) << "magenta before the effect played";
  EXPECT_GE(MagentaAround(frame, x, y, 6), 13 * 13 / 2) << "at " << x << " " << y;
  // Far from the base the map shows what it showed before.
  const std::int32_t corner = MagentaAround(frame, 8, std::int32_t(frame.height) - 9, 6);
  EXPECT_EQ(corner, 0);

  // The view draws the effects amid the interface's 2D phase, and the widgets drawn after
  // them (the view's plates and panels, the HUD) still leave their pixels over the frame.
  const fixtures::FrameImage withWidgets = ReadRootStageFrame(/*withEffects=*/true, true);
  ASSERT_EQ(withWidgets.rgba.size(), frame.rgba.size());
  fixtures::WriteFramePng("map_effect_at_base_with_widgets", withWidgets);
  std::size_t changed = 0;
  for (std::size_t i = 0; i < frame.rgba.size(); i += 4)
    changed += frame.rgba[i] != withWidgets.rgba[i] ||
               frame.rgba[i + 1] != withWidgets.rgba[i + 1] ||
               frame.rgba[i + 2] != withWidgets.rgba[i + 2];
  EXPECT_GT(changed, std::size_t(frame.width) * 8) << "no widget showed after the effects";
}

// An effect that plays in the view shows and moves on the screen with nothing else asking
// for a frame: each step draws the frame whole over the map's held picture (the stage is not
// drawn again), and that frame looks as the map drawn afresh does. Once the effect is gone
// the map stands still again.
TEST_F(EffectProgram, AnEffectInViewMovesOnTheScreenAndTheMapStandsStillOnceItEnds) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandSettledOnTheMap(&drawn)) << Log();
  if (!drawn) return;
  CSceneManager::Instance().RequestRedraw();
  ASSERT_TRUE(RunFrameDrawn());
  for (std::int32_t i = 0; i < 5 && RunFrameDrawn(); ++i) {}
  ASSERT_FALSE(RunFrameDrawn()) << "the map with no effect showing draws frames";

  CMapEffectManager& effects = GetStageRoot()->Effects();
  const CKyoten* base = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(base, nullptr);
  const Vector4 at = EffectPointOver(*base);
  CMapEffect* effect = effects.PlayAt(kBaseEffectKind, at, this, 0);
  ASSERT_NE(effect, nullptr);
  // Its first particles are born over its first frames, each of which is drawn.
  for (std::int32_t i = 0; i < 16; ++i)
    ASSERT_TRUE(RunFrameDrawn()) << "a playing effect drew no frame";
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  const fixtures::FrameImage first = ReadPresentedFrame();
  ASSERT_FALSE(first.rgba.empty());
  std::int32_t x = 0, y = 0;
  ASSERT_TRUE(ProjectOnStageFrame(at, first, &x, &y, 8)) << x << " " << y;
  EXPECT_GE(MagentaAround(first, x, y, 6), 13 * 13 / 2) << "the effect is not on the screen";

  // The effect moves sideways: its pixels follow it from frame to frame.
  const Vector4 moved{at.x + 0.75f * kBaseEffectSize, at.y, at.z, 1.0f};
  effect->SetPosition(moved, this);
  std::int32_t movedX = 0, movedY = 0;
  ASSERT_TRUE(ProjectOnStageFrame(moved, first, &movedX, &movedY, 8)) << movedX << " " << movedY;
  ASSERT_GT(std::abs(movedX - x) + std::abs(movedY - y), 40) << "the move is too short to see";
  EXPECT_EQ(MagentaAround(first, movedX, movedY, 6), 0) << "magenta where the effect goes";
  std::int32_t drawCalls3D = 0;
  for (std::int32_t i = 0; i < 16; ++i) {
    ASSERT_TRUE(RunFrameDrawn()) << "a moving effect drew no frame";
    drawCalls3D = std::max(drawCalls3D, device->FrameDrawCalls3D());
  }
  const fixtures::FrameImage held = ReadPresentedFrame();
  ASSERT_EQ(held.rgba.size(), first.rgba.size());
  fixtures::WriteFramePng("map_effect_moved_over_the_held_map", held);
  EXPECT_GE(MagentaAround(held, movedX, movedY, 6), 13 * 13 / 2) << "the moved effect not shown";
  // The same frame with the map drawn afresh: the held picture under the effect is the map.
  CSceneManager::Instance().RequestRedraw();
  ASSERT_TRUE(RunFrameDrawn());
  EXPECT_GT(device->FrameDrawCalls3D(), drawCalls3D) << "the effect's frames drew the map again";
  const fixtures::FrameImage afresh = ReadPresentedFrame();
  ASSERT_EQ(afresh.rgba.size(), held.rgba.size());
  std::size_t differing = 0;
  for (std::uint32_t py = 0; py < held.height; ++py)
    for (std::uint32_t px = 0; px < held.width; ++px)
      differing += FrameRgb(held, px, py) != FrameRgb(afresh, px, py);
  EXPECT_EQ(differing, 0u) << "the effect over the held map differs from the map drawn afresh";

  // The effect ends: a frame takes it away, and then the map stands still.
  effects.Stop(effect);
  ASSERT_TRUE(RunFrameDrawn()) << "the effect's end drew no frame";
  for (std::int32_t i = 0; i < 5 && RunFrameDrawn(); ++i) {}
  EXPECT_FALSE(RunFrameDrawn()) << "the map draws frames after its effect ended";
  const fixtures::FrameImage after = ReadPresentedFrame();
  ASSERT_EQ(after.rgba.size(), held.rgba.size());
  EXPECT_EQ(MagentaAround(after, movedX, movedY, 6), 0) << "the ended effect is still shown";
}

}  // namespace
}  // namespace app_test
