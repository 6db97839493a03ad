// A steady frame of the open income-and-expenses report (its 34 labels from a ledger with every
// counter set, the player corps' gold) beside the frame of an empty modal window in the same
// program (BM_FrameOfAnEmptyModalWindow, message_box_bench): within twice its time.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/game/ui/modal_bench_stage.h"
#include "game/screens/strategy/kin_shuushi_dlg.h"
#include "game/world/turn/expense_ledger.h"

namespace {

void BM_FrameOfTheLedgerReport(benchmark::State& state) {
  CExpenseLedger& ledger = GetKinLedger();
  ledger.Clear();
  for (std::int32_t i = 0; i < CExpenseLedger::kTotals; ++i) ledger.SetTotal(i, 1000 + i);
  for (std::int32_t c = 0; c < CExpenseLedger::kCategories; ++c) {
    ledger.SetCategory(c, 200 + c, false);
    ledger.SetCategory(c, 300 + c, true);
  }
  {
    ModalBenchStage stage("kin_shuushi", []() -> std::unique_ptr<modal_window> {
      return std::make_unique<CKinShuushiDlg>(false);
    });
    RunModalBenchFrames(state, stage);
  }
  ledger.Clear();
}
BENCHMARK(BM_FrameOfTheLedgerReport)->Unit(benchmark::kMicrosecond);

}  // namespace
