// The fixture of the start-up flow's scene tests: the demo scenario of the fixture builders
// in a temporary folder, the headless runner (the manual clock, the seams, the scene table),
// the start-up flow's recorder with an empty script, and the play-begin recorder.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "game/core/scene_types.h"
#include "game/headless_game.h"
#include "game/save/edit_bushou_store.h"
#include "game/save/edit_data_files.h"
#include "game/save/system_config.h"
#include "game/scenes/data_load_scene.h"
#include "game/scenes/edit_mode_scene.h"
#include "game/scenes/load_pending.h"
#include "game/scenes/play_begin.h"
#include "game/scenes/scene_manager.h"
#include "game/scenes/startup_flow_seams.h"
#include "game/scenes/startup_scene.h"
#include "game/world/bases/kyoten.h"
#include "tests/game/app/headless_scenario_test.h"
#include "tests/game/app/worker_wait.h"

inline constexpr std::chrono::seconds kLoadLimit{60};

class StartupFlowTest : public HeadlessScenarioTest {
 protected:
  void SetUp() override {
    HeadlessScenarioTest::SetUp();
    GetStartupFlowRecorder().Clear();
    GetPlayBeginRecorder().journal.clear();
    SetLoadPending(false);
    // The edit data lives in the test's folders.
    for (const char* folder : {"/user", "/base", "/docs"})
      std::filesystem::create_directories(editFolder_.Path() + folder);
    CEditBushouStore::Instance().SetFolders(
        {editFolder_.Path() + "/user", editFolder_.Path() + "/base", editFolder_.Path() + "/docs"});
    game_ = std::make_unique<CHeadlessGame>();
    // Not a first boot.
    CSystemConfig::GetInstance().GetOptions().Set(41, 1);
  }
  void TearDown() override {
    game_.reset();
    CEditBushouStore::Instance().Clear();
    CEditBushouStore::Instance().SetFolders(DefaultEditDataFolders());
    GetStartupFlowRecorder().Clear();
    SetLoadPending(false);
    HeadlessScenarioTest::TearDown();
  }

  CStartupFlowRecorder& Flow() { return GetStartupFlowRecorder(); }
  CSceneManager& Scenes() { return CSceneManager::Instance(); }
  std::int32_t Current() const { return game_->GetCurrentSceneType(); }
  // Frames until the current scene is of the type; false when maxFrames pass first. While a
  // worker job (a load, the editor's save) is at work no frame runs (WaitForProgramWorkers).
  bool RunUntilScene(std::int32_t type, std::int32_t maxFrames = 2000) {
    for (std::int32_t i = 0; i < maxFrames; ++i) {
      if (Current() == type && Scenes().GetPendingRequestCount() == 0) return true;
      app_test::WaitForProgramWorkers();
      if (!game_->RunFrame()) return false;
    }
    return Current() == type;
  }
  // The start-up scene made current (its scenario records scanned) at a step.
  CStartupScene& EnterStartup(std::int32_t step) {
    Scenes().ChangeScene(scene_type::kStartup);
    CStartupScene& startup = *GetStartupScene();
    startup.SetStep(step);
    Scenes().Update();
    return startup;
  }

  fixtures::CTempFolder editFolder_;
  std::unique_ptr<CHeadlessGame> game_;
};
