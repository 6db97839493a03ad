// The per-frame update of one unit display's soldier figures (16 groups of 8 figures: the
// groups' points and headings and every figure's point), beside a loop of as many
// RotateIntVec calls as there are figures; and the figures' part of a game step.
#include "engine/core/memory_allocator.h"
#include "game/core/int_vec.h"
#include "game/units/presentation/display/figure_formation.h"
#include "game/units/presentation/display/figure_owner.h"
#include "lib/owinsys/system/random.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

using battle_math::IntVec;

// A marching unit of 3,000 soldiers on a flat, dry map.
class BenchFigureOwner final : public IFigureOwner {
 public:
  bool UnitActive() const override { return true; }
  std::int32_t Soldiers() const override { return 3000; }
  std::int32_t ActivityKind() const override { return 2; }
  std::int32_t FormationA() const override { return 0; }
  std::int32_t FormationB() const override { return 0; }
  bool InContactWithEnemy() const override { return false; }
  bool IsGrouped() const override { return false; }
  bool IsInsideMapObject() const override { return false; }
  std::int32_t GroupStepLength() const override { return 64; }
  std::int32_t LeaderBannerDesign() const override { return 5; }
  std::int32_t ClanBannerDesign() const override { return 44; }
  IntVec DisplayPoint() const override { return point; }
  IntVec DisplayHeading() const override { return {battle_math::kQ15One, 0}; }
  bool DisplayInWater() const override { return false; }
  bool HasTraitLeader() const override { return false; }
  Vector4 ClanColour() const override { return {1.0f, 0.5f, 0.5f, 1.0f}; }
  Vector4 MapPointToWorld(IntVec p) const override {
    return {static_cast<float>(p.x) * 0.01f, 0.0f, static_cast<float>(p.y) * 0.01f, 1.0f};
  }
  bool IsWaterAt(IntVec) const override { return false; }
  std::int32_t RandomInt(std::int32_t n) const override { return random.Int(n); }

  IntVec point{20000, 20000};
  mutable CRandomStream random{1};
};

// The figure pools with one display's 16 groups of 8 figures.
struct FigureBenchDisplay {
  FigureBenchDisplay() : block(new std::uint8_t[kArea]) {
    allocator.Initialize(block.get(), kArea, 4, 4, 16);
    CreateFigurePools(&allocator);
    AllocateFigureGroups(&owner, &groupBucket, &groupCount, owner.point, owner.DisplayHeading());
  }
  ~FigureBenchDisplay() { DestroyFigurePools(); }

  static constexpr std::size_t kArea = 1 << 20;
  std::unique_ptr<std::uint8_t[]> block;
  obgl::CMemoryAllocator allocator;
  BenchFigureOwner owner;
  std::uint16_t groupBucket = kNoPoolIndex;
  std::uint8_t groupCount = kGroupsPerDisplay;
};

void BM_FigureFrameUpdate(benchmark::State& state) {
  FigureBenchDisplay display;
  // One step under way, so that every point really interpolates.
  display.owner.point.x += 64;
  StepDisplayFigures(display.owner, display.groupBucket, true, 64);
  FigureClock clock;
  clock.stepInterval = 100;
  clock.lastDelta = 16;
  for (auto _ : state) {
    clock.phase = (clock.phase + 16) % 100;
    InterpolateFigureGroups(display.groupBucket, clock, false);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * CountStandingFigures(display.groupBucket));
}
BENCHMARK(BM_FigureFrameUpdate);

void BM_RotateIntVecPerFigure(benchmark::State& state) {
  const std::int32_t figures = kGroupsPerDisplay * kMaxFiguresPerGroup;
  IntVec point{64, -168};
  const IntVec heading{0, battle_math::kQ15One};  // a quarter turn keeps the length
  for (auto _ : state) {
    for (std::int32_t i = 0; i < figures; ++i) {
      point = battle_math::RotateIntVec(point, heading);
      benchmark::DoNotOptimize(point);
    }
  }
  state.SetItemsProcessed(state.iterations() * figures);
}
BENCHMARK(BM_RotateIntVecPerFigure);

void BM_FigureGameStep(benchmark::State& state) {
  FigureBenchDisplay display;
  for (auto _ : state) {
    display.owner.point.x += 64;
    StepDisplayFigures(display.owner, display.groupBucket, true, 64);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * CountStandingFigures(display.groupBucket));
}
BENCHMARK(BM_FigureGameStep);

}  // namespace
