// A steady frame of an open officer selection (the plain variant over the playable world's
// serving officers, on the selection frame with its seven-tab officer list) beside the frame of
// an empty modal window in the same program (BM_FrameOfAnEmptyModalWindow, message_box_bench):
// within twice its time, and the toolkit makes no allocation per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/game/ui/modal_bench_stage.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/screens/dialogs/bushou_select_dlg.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

void BM_FrameOfAnOpenOfficerSelection(benchmark::State& state) {
  fixtures::TestWorld world;
  fixtures::BuildPlayableWorld(world);
  std::vector<CBushou*> candidates;
  for (std::int32_t id = 0; id < fixtures::kPlayableOfficerCount; ++id)
    if (world.Bushou(id).IsGeneral()) candidates.push_back(&world.Bushou(id));
  OfficerChoiceRequest request;
  request.selectLimit = 3;
  ModalBenchStage stage("officer_select", [&]() -> std::unique_ptr<modal_window> {
    return std::make_unique<CH07BushouSelectDlg>(MakeOfficerSelectRecord(request, candidates, {}));
  });
  RunModalBenchFrames(state, stage);
  state.counters["officers"] = double(candidates.size());
}
BENCHMARK(BM_FrameOfAnOpenOfficerSelection)->Unit(benchmark::kMicrosecond);

}  // namespace
