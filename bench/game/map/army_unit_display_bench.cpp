// The army-unit display's frame: the render pass of 700 units (16 close enough for figures,
// the rest as markers) beside the same frame with every unit culled at zoom level 4, and the
// update after a game step beside the step clock alone.
#include "engine/core/memory_allocator.h"
#include "engine/scene/camera.h"
#include "fixtures/world/test_world.h"
#include "game/units/presentation/display/map_object_display.h"
#include "lib/owinsys/system/random.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Instances are counted, as a recording device would take them.
class CountingDisplayDrawing final : public IButaiDisplayDrawing {
 public:
  // The Count and Draw calls feed one running total that is not reset between frames. It shows
  // that drawing work reached the device and is not a per-frame figure.
  void CountSprite(std::int32_t) override { ++count; }
  void CountModel(std::int32_t) override { ++count; }
  void CountFigure(std::int32_t) override { ++count; }
  void DrawSprite(std::int32_t, const Vector4&, std::int32_t, std::int32_t, std::int32_t, bool,
                  const Vector4&) override {
    ++count;
  }
  void DrawModel(std::int32_t, const Matrix44&, const float[6]) override { ++count; }
  void DrawFigure(std::int32_t, const Matrix44&, const float[6]) override { ++count; }
  void BeginUnitFrame(std::uint32_t, float) override {}
  void PrepareInstances(const obgl::S_CAMERA&, std::uint32_t) override {}
  void DrawMarkerPlate(const ButaiMarkerPlate&) override { ++count; }
  void FinishUnitFrame() override {}
  void LaunchClashEffect(const Vector4&, const Vector4&, float) override {}
  void ResetAfterLoad() override {}
  std::int64_t count = 0;
};

// Gives the display fixed answers in place of a running game, so the timings hold the display's
// own work and no effect, dust or scene code.
class BenchDisplayServices final : public IButaiDisplayServices {
 public:
  // 1024 map units make 5 world units, and map y becomes world z. Unit 0 at {2048, 2400} lands at
  // x = 10, z = 11.72, close to the camera's target at {10, 0, 11}.
  Vector4 MapPointToWorld(battle_math::IntVec p) override {
    return {float(p.x) * 5.0f / 1024.0f, 0.0f, float(p.y) * 5.0f / 1024.0f, 1.0f};
  }
  bool IsWaterAt(const Vector4&) override { return false; }
  bool TestGroundAt(const Vector4&) override { return false; }
  float MapUnitScale() override { return 1024.0f; }
  // Value and level read the same field, so one assignment to zoomLevel keeps them in agreement.
  float ZoomValue() override { return float(zoomLevel); }
  std::int32_t ZoomLevel() override { return zoomLevel; }
  float CameraDistance() override { return 20.0f; }
  // This test rejects no unit, so a difference between the two render runs comes from the zoom
  // level and not from where the camera looks.
  bool IsInFrustum(const obgl::S_CAMERA&, const Vector4&) override { return true; }
  bool IsFieldBattleRunning() override { return false; }
  std::int32_t SceneKind() override { return 10; }
  CRandomStream& RandomStream() override { return random; }
  // No effect is ever handed out, and IsEffectFinished answers true to match. Dust is handled the
  // same way with a null emitter.
  CMapEffect* PlayEffect(std::int32_t, const Matrix44&) override { return nullptr; }
  void MoveEffect(CMapEffect*, const Matrix44&) override {}
  bool IsEffectFinished(const CMapEffect*) override { return true; }
  void StopEffect(CMapEffect*) override {}
  ButaiDustEmitter* StartDust(std::int32_t, const Vector4&) override { return nullptr; }
  void MoveDust(ButaiDustEmitter*, const Vector4&) override {}
  bool IsDustLooping(const ButaiDustEmitter*) override { return false; }
  std::int32_t DustId(const ButaiDustEmitter*) override { return -1; }
  void ReleaseDust(ButaiDustEmitter*) override {}
  IButaiDisplayDrawing& Drawing() override { return drawing; }
  const Matrix44* TiltMatrices() override { return nullptr; }
  CFigureMotionTables* MotionTables() override { return nullptr; }

  std::int32_t zoomLevel = 2;
  // The fixed seed gives each new world the same random sequence, which keeps runs comparable.
  CRandomStream random{11};
  CountingDisplayDrawing drawing;
};

// 700 units of one clan: units 0..15 within 20 units of the camera, the others spread out
// to 590 units.
class DisplayBenchWorld {
 public:
  static constexpr std::size_t kArea = 4 << 20;

  DisplayBenchWorld() : block_(new std::uint8_t[kArea]) {
    allocator_.Initialize(block_.get(), kArea, 4, 4, 16);
    display_.SetServices(&services_);
    display_.Init(&allocator_);
    CSeiryoku* clan = &world_.Seiryoku(1);
    world_.MakeSeiryokuValid(clan);
    world_.GameState().SetPlayerGundan(world_.CorpsOf(clan));
    for (std::int32_t id = 0; id < CButai::kCount; ++id) {
      CButai* unit = world_.PlaceButai(id, clan);
      // Officers are shared once the ids pass 399: unit 400 gets officer 0 again.
      unit->Officers() = {&world_.Bushou(id % 400)};
      unit->SetSoldiers(2500);
      // The near units stand in a row 128 map units (0.625 world units) apart. The others are
      // scattered by the remainders: unit 16 gets {4816, 3952}, and at unit 636 the x product,
      // 110028, wraps to 28, giving x = 2076.
      const MapPoint at = id < 16 ? MapPoint{2048 + 128 * id, 2400}
                                  : MapPoint{2048 + (id * 173) % 110000, 2400 + (id * 97) % 40000};
      unit->SetPosition(at);
      // With both positions equal, a unit starts without any movement between them.
      unit->SetPreviousPosition(at);
      unit->SetHeadingPoint({32768, 0});
      display_.AttachButai(unit);
    }
    camera_.eye = {10.0f, 20.0f, 10.0f, 1.0f};
    camera_.target = {10.0f, 0.0f, 11.0f, 1.0f};
    // Settle the fades and the figure allotment.
    for (int i = 0; i < 40; ++i) {
      // No step is requested in these rounds, so the display settles on elapsed time alone, 40
      // times 16.
      display_.Update(16, nullptr, 0);
      display_.Render(camera_);
    }
  }
  ~DisplayBenchWorld() { display_.Term(); }

  fixtures::TestWorld world_;
  // Members are destroyed in reverse order, so the display goes before its services, the allocator
  // and this block. Keep the block declared ahead of the allocator that works in it.
  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator allocator_;
  BenchDisplayServices services_;
  MapObjectDisplay display_;
  obgl::S_CAMERA camera_;
};

void BM_ArmyUnitDisplayRender(benchmark::State& state) {
  DisplayBenchWorld bench;
  // The constructor has already run its settling rounds at level 2, so this sets the level for the
  // timed frames only.
  bench.services_.zoomLevel = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    bench.display_.Render(bench.camera_);
    benchmark::DoNotOptimize(bench.services_.drawing.count);
  }
  // Read once after the loop, so it describes the last frame and costs no measured time.
  state.counters["visible"] = bench.display_.VisibleCount();
}
// Zoom level 2: 16 units with 2,048 figures and the markers; zoom level 4: every unit culled.
BENCHMARK(BM_ArmyUnitDisplayRender)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_ArmyUnitDisplayUpdateAfterStep(benchmark::State& state) {
  DisplayBenchWorld bench;
  for (auto _ : state) {
    // Requested anew in each iteration so that every timed update has a step of its own. The clock
    // benchmark makes the same call, so its cost cancels out when the two are compared.
    bench.display_.RequestStep();
    benchmark::DoNotOptimize(bench.display_.Update(100, nullptr, 0));
  }
}
BENCHMARK(BM_ArmyUnitDisplayUpdateAfterStep)->Unit(benchmark::kMicrosecond);

// The base timing: the step clock alone.
void BM_ArmyUnitDisplayStepClockOnly(benchmark::State& state) {
  DisplayBenchWorld bench;
  for (auto _ : state) {
    bench.display_.RequestStep();
    benchmark::DoNotOptimize(bench.display_.Step(100));
  }
}
// Without a unit this one reports in nanoseconds, while the update benchmark reports in
// microseconds; divide by 1,000 before comparing them.
BENCHMARK(BM_ArmyUnitDisplayStepClockOnly);

}  // namespace
