// The running program's new game is the same game however long the world's loads take: a new
// game begun through the menus without a seed takes the clock's reading for its random key,
// and the program tests' frames wait for the program's worker jobs (worker_wait.h), so no
// frame, and no step of the manual clock, depends on how fast the machine loads. Here each
// load of a scenario or a save is slowed by a pause in real time, through the save managers'
// factory, as a loaded or slower machine slows it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "game/save/save_manager.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "platform/os/clock.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

// Longer than the frames of the loading screen's shortest showing take on a fast machine.
constexpr std::chrono::milliseconds kLoadPause{400};

// The program's save manager with a pause in real time before each load of the world.
class SlowLoadManager final : public CSaveManager {
 public:
  explicit SlowLoadManager(std::unique_ptr<CSaveManager> inner) : inner_(std::move(inner)) {}
  std::int32_t LoadFixData() override { return inner_->LoadFixData(); }
  std::int32_t Load(std::int32_t slot, const char* name) override {
    std::this_thread::sleep_for(kLoadPause);
    return inner_->Load(slot, name);
  }
  std::int32_t LoadScenario(std::int32_t n) override {
    std::this_thread::sleep_for(kLoadPause);
    return inner_->LoadScenario(n);
  }
  std::int32_t Save(std::int32_t slot, const char* name) override {
    return inner_->Save(slot, name);
  }
  std::int32_t Finish() override { return inner_->Finish(); }
  void ResetHeader() override { inner_->ResetHeader(); }
  void SetFileName(const std::string& name) override { inner_->SetFileName(name); }
  void Cleanup() override { inner_->Cleanup(); }
  std::string GetFaultText() const override { return inner_->GetFaultText(); }

 private:
  std::unique_ptr<CSaveManager> inner_;
};

// The program's factory, which the slow one wraps (a factory is a plain function).
SaveManagerFactory& ProgramSaveManagers() {
  static SaveManagerFactory factory = nullptr;
  return factory;
}

std::unique_ptr<CSaveManager> MakeSlowLoadManager() {
  std::unique_ptr<CSaveManager> inner = ProgramSaveManagers()();
  return inner != nullptr ? std::make_unique<SlowLoadManager>(std::move(inner)) : nullptr;
}

class SlowLoadProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  void TearDown() override {
    RestoreLoads();
    StartupProgram::TearDown();
  }
  void RestoreLoads() {
    if (ProgramSaveManagers() != nullptr) SetSaveManagerFactory(ProgramSaveManagers());
    ProgramSaveManagers() = nullptr;
  }
  // The game's random key and the clock's reading when a new game of "Demo Land", begun
  // through the menus with the loads slowed or not, selects its first phase; the program is
  // stopped after.
  std::pair<std::int32_t, std::uint64_t> StartDemoLand(bool slowLoads) {
    Start();
    if (HasFatalFailure()) return {};
    if (slowLoads) ProgramSaveManagers() = SetSaveManagerFactory(&MakeSlowLoadManager);
    host_->script = {"New game", "Demo Land", "", "Start the game"};
    std::pair<std::int32_t, std::uint64_t> begun;
    if (RunUntil(scene_type::kPhaseSelect))
      begun = {GetWorld()->GetGameState()->GetGameRandomKey(), plat::os::TestClockNow()};
    else
      ADD_FAILURE() << "the new game never began: " << Describe();
    RestoreLoads();
    Stop();
    return begun;
  }
};

TEST_F(SlowLoadProgram, ANewGameIsTheSameHoweverLongTheWorldsLoadsTake) {
  const std::pair<std::int32_t, std::uint64_t> atOnce = StartDemoLand(false);
  const std::pair<std::int32_t, std::uint64_t> slowly = StartDemoLand(true);
  EXPECT_EQ(slowly.first, atOnce.first) << "the game's random key";
  EXPECT_EQ(slowly.second, atOnce.second) << "the clock";
}

}  // namespace
}  // namespace app_test
