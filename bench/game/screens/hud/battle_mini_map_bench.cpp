// The field battle's mini map drawing 700 units of 8 soldier groups each on the recording
// device (the blink channels, the colours by state, the projection of every group), beside
// the same 5,600 quads, made beforehand, sent straight into the 2D batch. Budget: 500 µs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/game/ui/ui_bench_stage.h"
#include "bench/support/bench_fixture.h"
#include "engine/gfx/graphics_device.h"
#include "game/map/view/minimap_projector.h"
#include "game/screens/hud/map/battle_mini_map.h"
#include "game/ui/elements/image_element.h"

namespace {

// Draws one fixed battle scene in two ways on the same device: through the mini map widget, and as
// ready-made quads. BattleMiniMapStage holds the device, projector, widget and scene for both
// benchmarks, which give up with an error unless its ready flag is set. Both wrap their drawing in
// the same frame and 2D calls, so the difference between them is the widget's own work.
constexpr std::int32_t kUnits = 700;
constexpr std::int32_t kGroups = 8;

// The units spread over the middle of the map, their groups in a small block each; every
// fourth unit out of play, every eighth group marked.
BattleMiniMapScene MakeBattleScene() {
  BattleMiniMapScene scene;
  for (std::int32_t u = 0; u < kUnits; ++u) {
    BattleMiniMapUnit unit;
    unit.side = u % 4;
    unit.channel = u;
    // Units 3, 7, 11 and so on are out of play, 175 of the 700. They are also exactly the units of
    // side 3.
    unit.state = u % 4 == 3 ? battle_mini_map::kOutOfPlay : 0;
    unit.highlighted = u == 5;
    // Taken before this unit's groups are appended, so it is the index of the first of them. Unit
    // 2 starts at 16 and owns groups 16 to 23.
    unit.firstGroup = std::uint32_t(scene.groups.size());
    unit.groupCount = kGroups;
    // A grid of 35 columns and 20 rows, 40 apart. Unit 36 is in column 1, row 1, at x 1240 and z
    // 540.
    const float x = 1200.0f + float(u % 35) * 40.0f;
    const float z = 500.0f + float(u / 35) * 40.0f;
    // Four groups across and two deep, 3 apart, so a block is 9 wide and stays clear of its
    // neighbours 40 away. Group 5 lies at +3, +3; group 0 is the marked one.
    for (std::int32_t g = 0; g < kGroups; ++g)
      scene.groups.push_back(
          {Vector4{x + float(g % 4) * 3.0f, 0.0f, z + float(g / 4) * 3.0f, 1.0f}, g == 0});
    scene.units.push_back(unit);
  }
  return scene;
}

struct BattleMiniMapStage {
  BattleMiniMapStage() : ui("battle_mini_map") {
    // An early return leaves ready false, which the benchmarks check. The projector has to exist
    // before BindProjector below.
    if (!ui.IsReady() || !CreateMiniMapProjector()) return;
    root = std::make_unique<widget>(nullptr, 0, 0, 1280, 720, 1);
    map = new kaisen_mini_map_ctrl_widget(root.get());
    map->Initialize();
    map->BindProjector();
    scene = MakeBattleScene();
    ready = true;
  }
  ~BattleMiniMapStage() {
    // The widgets go before the projector that the map was bound to. The device in ui, the first
    // member, is destroyed after both.
    root.reset();
    DestroyMiniMapProjector();
  }
  UiBenchStage ui;
  std::unique_ptr<widget> root;
  kaisen_mini_map_ctrl_widget* map = nullptr;
  BattleMiniMapScene scene;
  bool ready = false;
};

void BM_BattleMiniMapDraw(benchmark::State& state) {
  BattleMiniMapStage& stage = hzbench::Fixture<BattleMiniMapStage>();
  if (!stage.ready) {
    state.SkipWithError("no stage");
    return;
  }
  obgl::CDX9GraphicsDevice& device = *stage.ui.Device();
  std::uint32_t now = 1000;
  for (auto _ : state) {
    device.BeginFrame(obgl::kClearColour, 0, 1.0f, 0);
    device.Begin2D();
    // The clock moves 16 on before each draw, so the first frame gets 1016, the next 1032, and the
    // blinking advances as frames go by.
    stage.map->DrawBattleContent(device, stage.scene, now += 16);
    device.End2D();
    device.EndFrame();
  }
  state.counters["quads"] = double(kUnits * kGroups);
}
BENCHMARK(BM_BattleMiniMapDraw)->Unit(benchmark::kMicrosecond);

void BM_BattleMiniMapPlainQuads(benchmark::State& state) {
  BattleMiniMapStage& stage = hzbench::Fixture<BattleMiniMapStage>();
  if (!stage.ready) {
    state.SkipWithError("no stage");
    return;
  }
  obgl::CDX9GraphicsDevice& device = *stage.ui.Device();
  image_element picture(mini_map_layout::kMarkerImages[0]);
  picture.Layout(nullptr);
  struct Quad {
    obgl::S_DX9_GD_POINT2 corners[4];
    std::uint32_t colour;
  };
  std::vector<Quad> quads;
  const CMiniMapProjector& projector = *GetMiniMapProjector();
  for (const BattleMiniMapGroup& group : stage.scene.groups) {
    // Projection happens here, before the timed loop, so the loop pays only for drawing. Each quad
    // is 3.2 wide and high, centred on its projected point.
    const obgl::S_DX9_GD_POINT2 at = projector.WorldToMiniMap(group.world);
    quads.push_back({{{at.x - 1.6f, at.y - 1.6f},
                      {at.x + 1.6f, at.y - 1.6f},
                      {at.x - 1.6f, at.y + 1.6f},
                      {at.x + 1.6f, at.y + 1.6f}},
                     0x80808080u});
  }
  for (auto _ : state) {
    device.BeginFrame(obgl::kClearColour, 0, 1.0f, 0);
    device.Begin2D();
    // Set once per frame, since all the quads share one marker picture.
    device.SetTextureFromContext(0, picture.GetTextureSet(), picture.GetTextureIndex());
    for (const Quad& quad : quads)
      device.DrawQuad2D(quad.corners, picture.TextureQuad().corners, quad.colour, 0.0f);
    device.End2D();
    device.EndFrame();
  }
  state.counters["quads"] = double(quads.size());
}
BENCHMARK(BM_BattleMiniMapPlainQuads)->Unit(benchmark::kMicrosecond);

}  // namespace
