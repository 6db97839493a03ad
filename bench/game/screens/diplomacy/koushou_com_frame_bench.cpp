// A steady frame of the open negotiation reply dialog (an alliance proposal between two of the
// diplomacy clans: the lords' plates, the friendship row, the proposal's text and the term
// page, ten pages built and nine hidden) beside the frame of an empty modal window in the same
// program (BM_FrameOfAnEmptyModalWindow, message_box_bench): what the dialog adds to the
// frame it stands over, and the toolkit makes no allocation per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/game/screens/diplomacy/alliance_reply_dialog.h"
#include "bench/game/ui/modal_bench_stage.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"

namespace {

void BM_FrameOfAnOpenNegotiationReply(benchmark::State& state) {
  fixtures::TestWorld world;
  std::vector<CSeiryoku*> clans = {&world.Seiryoku(0), &world.Seiryoku(1)};
  world.SetSeiryokuInPlay(clans);
  world.StartGame(CGameDate().Set(1560, 4, 1, 0));
  for (CSeiryoku* clan : clans) {
    CKyoten* base = world.PlaceKyoten(clan->GetIndex(), clan);
    clan->AddGundan(base->GetGundan(), false);
    clan->GetDaimyou()->SetLocationKyoten(base);
    clan->GetDaimyou()->SetFamilyName("Lord");
  }
  world.GameState().SetPlayerGundan(world.CorpsOf(clans[0]));
  ModalBenchStage stage("koushou_com", [&]() -> std::unique_ptr<modal_window> {
    return MakeAllianceReplyDialog(clans[1], clans[0]);
  });
  RunModalBenchFrames(state, stage);
}
BENCHMARK(BM_FrameOfAnOpenNegotiationReply)->Unit(benchmark::kMicrosecond);

}  // namespace
