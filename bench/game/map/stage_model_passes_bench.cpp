// The colour pass's submission of 2,000 visible facility parts (1,984 drawn as library
// instances, 16 with their own instance data) beside appending the same parts to a vector.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/model/model_data.h"
#include "engine/model/model_object.h"
#include "fixtures/gfx/device_host.h"
#include "game/map/stage/models/stage_facility_model.h"
#include "game/map/stage/models/stage_model_passes.h"

namespace {

// Measures one submission pass over a fixed list of visible facilities, with a stub in place of
// the instance batches so that little besides the pass itself is timed. PassBenchFrame fills the
// process-wide CStageObjectFrame, which SubmitModelPasses is not handed as an argument and which
// the baseline walks directly. Since its constructor and destructor both clear that shared list,
// only one PassBenchFrame may be alive at a time. Each benchmark therefore builds its own and
// drops it on return.
constexpr std::int32_t kBenchParts = 2000;
constexpr std::int32_t kBenchOwnParts = 16;

// Every batch has room for more instances.
class OpenBatches final : public IStageInstanceBatches {
 public:
  std::int32_t GetInstanceBatch(std::int32_t modelId) const override { return modelId; }
  // The batch number is the model id itself, so the answer for the ids 100 to 199 used below
  // depends only on how they compare with kStageInstanceBatchCount.
  bool HasPendingInstances(std::int32_t batch) const override {
    return batch < kStageInstanceBatchCount;
  }
  // Keeps just the pointer, so the stub adds no matrix copy to the timed pass.
  void SetDrawMatrix(std::int32_t, const Matrix44* world) override { last_ = world; }
  void MarkBatchUsed(std::int32_t) override { ++used_; }
  const Matrix44* last_ = nullptr;
  std::int64_t used_ = 0;
};

// 2,000 listed facilities with bound parts, the first 16 with their own instance data.
class PassBenchFrame {
 public:
  PassBenchFrame() : model_(obgl::CModelData::CreateEmpty(&heap_)) {
    shared_.SetModel(model_);
    facilities_ = std::make_unique<CStageFacilityModel[]>(kBenchParts);
    CStageObjectFrame& frame = CStageObjectFrame::Get();
    // The frame outlives any one bench, so what an earlier user left is closed and cleared before
    // it is opened for this one.
    frame.Close();
    frame.Visible().clear();
    frame.Open(kBenchParts);
    for (std::int32_t i = 0; i < kBenchParts; ++i) {
      CStageFacilityModel& f = facilities_[std::size_t(i)];
      // Spreads the parts over kinds 2 to 13, a grid 50 wide and 40 deep, 100 model ids and 9
      // tints. For i = 75 that gives kind 5, position (1600, 64), model id 175 and tint 3.
      f.SetKind(2 + i % 12);
      f.SetMapPosition(64 * (i % 50), 64 * (i / 50));
      f.Build(nullptr);
      f.SetPartModelId(0, 100 + i % 100);
      f.SetTintIndex(i % 9);
      // The first 16 slots point at the facility's own attachment, the others at the one shared_
      // object; this is what separates the two sorts of part.
      if (i < kBenchOwnParts) {
        f.GetPartAttachment(0)->SetModel(model_);
        *f.GetPartModelSlot(0) = f.GetPartAttachment(0);
      } else {
        *f.GetPartModelSlot(0) = &shared_;
      }
      // The list holds raw pointers into facilities_, so it must be emptied before that array is
      // freed.
      frame.Visible().push_back(&f);
    }
    passes_.BindInstanceData();
    inputs_.settings.highDetail = 1;
    inputs_.settings.shadowFlag = 1;
    inputs_.settings.passFlag = 1;
    inputs_.batches = &batches_;
  }
  ~PassBenchFrame() {
    // Runs first, while the facilities that the list points to still exist.
    CStageObjectFrame::Get().Visible().clear();
    CStageObjectFrame::Get().Close();
    // Each slot is cleared before its attachment's resources go, so no facility is left pointing
    // at a released object or at shared_.
    for (std::int32_t i = 0; i < kBenchParts; ++i) {
      *facilities_[std::size_t(i)].GetPartModelSlot(0) = nullptr;
      facilities_[std::size_t(i)].GetPartAttachment(0)->ReleaseResources();
    }
    shared_.ReleaseResources();
    if (model_) model_->Release();
  }
  bool Ready() const { return model_ != nullptr; }

  // Declared first and so destroyed last: the model allocated from it is released in the
  // destructor body.
  fixtures::HeapAllocator heap_;
  obgl::CModelData* model_;
  obgl::CModelObject shared_;
  std::unique_ptr<CStageFacilityModel[]> facilities_;
  CStageModelPasses passes_;
  OpenBatches batches_;
  StageModelPassInputs inputs_;
};

void BM_SubmitModelPasses2000Parts(benchmark::State& state) {
  PassBenchFrame bench;
  if (!bench.Ready()) {
    state.SkipWithError("no model");
    return;
  }
  CStageModelDrawList parts;
  CStageModelDrawList batch;
  parts.Reserve(kBenchParts);
  batch.Reserve(kBenchParts);
  for (auto _ : state) {
    parts.Clear();
    batch.Clear();
    bench.passes_.SubmitModelPasses(parts, batch, false, bench.inputs_);
    benchmark::DoNotOptimize(batch.Items().data());
    benchmark::ClobberMemory();
  }
  // Checks the last iteration's lists, outside the timing; however the parts are split between the
  // two, 16 + 1,984 must add up to 2,000.
  if (parts.Items().size() + batch.Items().size() != std::size_t(kBenchParts))
    state.SkipWithError("not every part was submitted");
  state.SetItemsProcessed(std::int64_t(state.iterations()) * kBenchParts);
}
BENCHMARK(BM_SubmitModelPasses2000Parts)->Unit(benchmark::kMicrosecond);

// The baseline: the same 2,000 parts appended to a reserved vector.
void BM_Append2000PartsToAVector(benchmark::State& state) {
  PassBenchFrame bench;
  if (!bench.Ready()) {
    state.SkipWithError("no model");
    return;
  }
  std::vector<StageModelDrawItem> items;
  items.reserve(kBenchParts);
  for (auto _ : state) {
    items.clear();
    // Reads the slot and matrix through the same object pointers as the pass has to, so the
    // baseline includes the walk over the facilities as well as the append.
    for (CStageObject* model : CStageObjectFrame::Get().Visible()) {
      StageModelDrawItem item;
      item.model = *model->GetPartModelSlot(0);
      item.transform = model->GetPartMatrix(0);
      items.push_back(item);
    }
    benchmark::DoNotOptimize(items.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * kBenchParts);
}
BENCHMARK(BM_Append2000PartsToAVector)->Unit(benchmark::kMicrosecond);

}  // namespace
