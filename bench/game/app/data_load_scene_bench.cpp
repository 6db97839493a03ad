// The full-size save loaded through the loading scene with the no-display flag (its loader
// thread, the play-begin steps, the saved scene stack), beside CWorld::LoadGame alone on the
// calling thread. The difference is what the scene adds to a load (target: under 50 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "fixtures/game/full_size_game.h"
#include "game/core/scene_types.h"
#include "game/headless_game.h"
#include "game/scenes/data_load_scene.h"
#include "game/scenes/load_pending.h"
#include "game/scenes/scene_manager.h"
#include "game/world/world.h"

namespace {

constexpr std::int32_t kBenchSlot = 1;

// A full-size game saved in the slot at its first month; false when it could not be made.
bool SaveFullSizeGame(CHeadlessGame& game) {
  return game.StartFromScenario(1, CHeadlessGame::kWatchMode) && game.RunFrames(20) &&
         game.SaveSlot(kBenchSlot);
}

void BM_FullSizeSaveThroughTheLoadingScene(benchmark::State& state) {
  fixtures::FullSizeGameHost host;
  CHeadlessGame game;
  if (!host.IsReady() || !SaveFullSizeGame(game)) {
    state.SkipWithError("the full-size save was not made");
    return;
  }
  CSceneManager& scenes = CSceneManager::Instance();
  for (auto _ : state) {
    CDataLoadScene* loading = GetDataLoadScene();
    loading->SetSave(kBenchSlot);
    loading->SetNoDisplay(true);
    SetLoadPending(true);
    scenes.ChangeScene(scene_type::kDataLoad);
    // Enters the scene (the loader starts), then its update waits for the loader and begins
    // play, and the next one restores the saved stack.
    scenes.Update();
    scenes.Update();
    scenes.Update();
    if (game.GetCurrentSceneType() == scene_type::kDataLoad) {
      state.SkipWithError("the loading scene did not end");
      return;
    }
  }
}
BENCHMARK(BM_FullSizeSaveThroughTheLoadingScene)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FullSizeSaveLoadGameAlone(benchmark::State& state) {
  fixtures::FullSizeGameHost host;
  CHeadlessGame game;
  if (!host.IsReady() || !SaveFullSizeGame(game)) {
    state.SkipWithError("the full-size save was not made");
    return;
  }
  // As in the loading scene, the saved stack is read while a scene of its own is current.
  CSceneManager& scenes = CSceneManager::Instance();
  scenes.ChangeScene(scene_type::kReserved14);
  scenes.Update();
  for (auto _ : state) {
    if (!GetWorld()->LoadGame(kBenchSlot, nullptr)) {
      state.SkipWithError(("the load failed: " + GetWorld()->GetLastErrorText()).c_str());
      return;
    }
  }
}
BENCHMARK(BM_FullSizeSaveLoadGameAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
