// The information panel host's frame on the full-size world (601 bases, 700 units): the
// mouse moving over the largest base every frame, so that every frame picks again and shows
// the base's page, and the host's frame with the pick kept; the base domestic page's refresh
// for a new subject beside its SetSubject with the subject unchanged. Budget: 0.3 ms a frame,
// no allocation in a steady frame (the program's counting operator new). The map picks
// themselves are map_picking_bench's, in the same program.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/game/ui/bench_allocation_count.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/map/view/map_camera.h"
#include "game/screens/view/info/info_page_base.h"
#include "game/screens/view/info/info_page_kyoten_naisei.h"
#include "game/screens/view/info/info_panel_host.h"
#include "game/ui/core/widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_object.h"
#include "game/world/world.h"

namespace {

CKyoten* LargestInfoBase(const CWorld& world, CKyoten* other = nullptr) {
  CKyoten* best = nullptr;
  for (CKyoten* base : world.GetKyotenList())
    if (IsActiveMapObject(base) && base != other &&
        (best == nullptr || base->GetJinkou() > best->GetJinkou()))
      best = base;
  return best;
}

// The screen with no HUD in the way; every subject anchored at the screen's centre.
class BenchPageEnvironment final : public IInfoPageEnvironment {
 public:
  InfoPageScreenFacts ScreenFacts() const override { return {}; }
  InfoPageSubjectFacts SubjectFacts(const CEntityRef& ref) const override {
    InfoPageSubjectFacts facts;
    facts.kind = ref.GetKind();
    return facts;
  }
  bool FindAnchor(const CEntityRef&, CPoint* out) const override {
    *out = CPoint(640, 360);
    return true;
  }
  CPoint MousePosition() const override { return CPoint(640, 360); }
};

// The base's castle under the mouse wherever it is.
class BenchBasePicks final : public IInfoPanelPicks {
 public:
  explicit BenchBasePicks(CKyoten* base) : base_(base) {}
  bool CursorPoint(CPoint mouse, Vector4* out) override {
    *out = {float(mouse.x), 0.0f, float(mouse.y), 1.0f};
    return true;
  }
  CShisetsuObj* FacilityAt(CPoint) override { return base_->GetMainBuilding(); }
  CMapGraphElement* NetworkElementNear(const Vector4&) override { return nullptr; }
  CKaidou* RoadAt(const Vector4&) override { return nullptr; }
  CKukaku* DistrictPartAt(CPoint, const Vector4&) override { return nullptr; }
  CKukaku* DistrictAt(CPoint, const Vector4&) override { return nullptr; }
  CMapObject* MapObjectAt(CPoint) override { return nullptr; }

 private:
  CKyoten* base_;
};

struct InfoHostBench {
  fixtures::TestWorld world;
  std::unique_ptr<widget> root = std::make_unique<widget>(nullptr, 0, 0, 1280, 720, 1);
  BenchPageEnvironment environment;
  CMapCameraController camera;
  CKyoten* base = nullptr;

  InfoHostBench() {
    fixtures::BuildFullSizeWorld(world);
    base = LargestInfoBase(world.World());
  }
};

void RunHostFrames(benchmark::State& state, bool moving, std::uint32_t baseMode) {
  InfoHostBench bench;
  if (bench.base == nullptr) {
    state.SkipWithError("no active base");
    return;
  }
  BenchBasePicks picks(bench.base);
  CInfoPanelHost host;
  host.SetPicks(&picks);
  host.SetPageEnvironment(&bench.environment);
  host.BuildPages(bench.root.get());
  for (std::size_t i = 0; i < kInfoPageSlotCount; ++i)
    if (CInfoPageBase* page = host.Page(InfoPageSlot(i))) page->Initialize();
  host.SetBaseMode(baseMode);
  std::int32_t frame = 0;
  const auto step = [&] {
    if (moving) host.MarkDirty();
    host.Update(bench.camera, CPoint(640 + (frame & 1), 360));
    ++frame;
  };
  for (int warm = 0; warm < 4; ++warm) step();
  const std::uint64_t allocations = BenchAllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    step();
    ++frames;
  }
  const std::uint64_t allocated = BenchAllocationCount() - allocations;
  state.counters["allocations/frame"] = frames > 0 ? double(allocated) / double(frames) : 0.0;
  state.counters["base shown"] = host.CurrentBase() == bench.base ? 1.0 : 0.0;
  if (allocated != 0) state.SkipWithError("a steady frame allocated");
}

void BM_InfoHostUpdateMouseOverBase(benchmark::State& state) { RunHostFrames(state, true, 2); }
BENCHMARK(BM_InfoHostUpdateMouseOverBase)->Unit(benchmark::kMicrosecond);

void BM_InfoHostUpdatePickKept(benchmark::State& state) { RunHostFrames(state, false, 2); }
BENCHMARK(BM_InfoHostUpdatePickKept)->Unit(benchmark::kMicrosecond);

void BM_InfoHostUpdateNoPage(benchmark::State& state) { RunHostFrames(state, true, 1); }
BENCHMARK(BM_InfoHostUpdateNoPage)->Unit(benchmark::kMicrosecond);

void RunDomesticPage(benchmark::State& state, bool alternate) {
  InfoHostBench bench;
  CKyoten* other = LargestInfoBase(bench.world.World(), bench.base);
  if (bench.base == nullptr || other == nullptr) {
    state.SkipWithError("no two active bases");
    return;
  }
  auto* page = new CInfoPageKyotenNaisei(bench.root.get());
  page->SetEnvironment(&bench.environment);
  page->Initialize();
  CEntityRef refs[2];
  refs[0].SetKyoten(bench.base);
  refs[1].SetKyoten(other);
  std::int32_t i = 0;
  for (auto _ : state) {
    page->SetSubject(&refs[alternate ? (i & 1) : 0]);
    ++i;
  }
  state.counters["shown"] = page->IsShown() ? 1.0 : 0.0;
}

void BM_KyotenNaiseiPageNewSubject(benchmark::State& state) { RunDomesticPage(state, true); }
BENCHMARK(BM_KyotenNaiseiPageNewSubject)->Unit(benchmark::kMicrosecond);

void BM_KyotenNaiseiPageSameSubject(benchmark::State& state) { RunDomesticPage(state, false); }
BENCHMARK(BM_KyotenNaiseiPageSameSubject)->Unit(benchmark::kMicrosecond);

}  // namespace
