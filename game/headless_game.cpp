// The headless game runner.
#include "game/headless_game.h"

#include <cstdlib>

#include "engine/core/system.h"

#include "game/battle/ai/kaisen_ai.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/scene/map_scene_managers.h"
#include "game/save/world_file_names.h"
#include "game/scenes/scene_manager.h"
#include "game/sim_seams.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/map_managers.h"
#include "game/world/quest/quest_engine.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/map_display_mode.h"
#include "game/world/world.h"
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/system/system_clock.h"
#include "platform/os/clock.h"
#include "platform/win/window.h"

namespace {

// The engine system's block: its pools take what it does not keep for itself.
constexpr std::size_t kHeadlessSystemBlock = std::size_t(6) << 20;
constexpr obgl::S_SYSTEM_PARAM kHeadlessSystemParam{{0, 0, 0, 0, 0, 0}, nullptr};

// The application's window, when there is one.
void* HeadlessGameWindow() {
  const od3d_app* app = od3d_app::GetInstance();
  void* window = app != nullptr ? app->GetWindow() : nullptr;
  return window != nullptr && plat::win::IsWindow(window) ? window : nullptr;
}

}  // namespace

void CHeadlessGame::BlockFree::operator()(std::uint8_t* block) const { std::free(block); }

CHeadlessGame::CHeadlessGame() {
  plat::os::EnableTestClock(plat::os::TestClockMode::Manual, 0);
  systemBlock_.reset(static_cast<std::uint8_t*>(std::aligned_alloc(64, kHeadlessSystemBlock)));
  if (systemBlock_)
    system_ = obgl::CDX9System::CreateInPlace(systemBlock_.get(), kHeadlessSystemBlock,
                                              &kHeadlessSystemParam);
  // The simulation's seams get the answers the program gives them, from the one table.
  InstallSimulationSeams();
  ownsQuestEngine_ = StartQuestEngine(GetScenarioFolder());
  // The relation cache, the formula store and the grid as a stage would have them.
  if (!MapManagersAreUp()) {
    IMapSceneManagers* installed = SetMapSceneManagers(nullptr);
    ownsSceneManagers_ = installed == nullptr;
    SetMapSceneManagers(ownsSceneManagers_ ? &GetMapSceneManagers() : installed);
    mapManagers_ = std::make_unique<CMapManagerBlock>();
    mapManagers_->Init(MapManagerForm::kHeadless);
  }
  // The field-battle scene over those managers, as the stage's start-up brings it up: its
  // map heap, the map-level battle set and the cut-in queue.
  if (!CKaisenScene::Get().HasMapHeap()) ownsKaisenScene_ = CKaisenScene::Get().Initialize() != 0;
  // The display-mode record exists from start-up on, so that every save carries its word.
  ownsDisplayMode_ = CreateMapDisplayMode();
  previousHost_ = SetNestedFrameHost(this);
  GetHeadlessPresentation().Clear();
  CSceneManager& scenes = Scenes();
  scenes.Shutdown();
  scenes.ResetInputState();
}

CHeadlessGame::~CHeadlessGame() {
  Scenes().Shutdown();
  if (setSecondThinker_) SetSecondKaisenAi(false);
  SetNestedFrameHost(previousHost_);
  if (ownsQuestEngine_) StopQuestEngine();
  if (ownsKaisenScene_) CKaisenScene::Get().Shutdown();
  mapManagers_.reset();
  if (ownsSceneManagers_) SetMapSceneManagers(nullptr);
  RemoveSimulationSeams();
  if (ownsDisplayMode_) DeleteMapDisplayMode();
  if (system_ != nullptr) system_->Release();
  plat::os::DisableTestClock();
}

CSceneManager& CHeadlessGame::Scenes() { return CSceneManager::Instance(); }

void CHeadlessGame::SetSecondBattleThinker(bool on) {
  SetSecondKaisenAi(on);
  setSecondThinker_ = on;
}

bool CHeadlessGame::HasSecondBattleThinker() const { return IsSecondKaisenAiOn(); }

void CHeadlessGame::PumpInput() {
  if (void* window = HeadlessGameWindow()) PumpWindowMessages(window);
}

void CHeadlessGame::DrawFrame() {
  // The boxes of a window's presentation open, answer and close in the widget frame.
  if (HeadlessGameWindow() != nullptr) UpdateWidgets(0);
  Scenes().Draw();
  ++draws_;
  plat::os::AdvanceTestClockMs(kFrameMs);
}

std::uint64_t CHeadlessGame::NowMs() { return GetTimeMs(); }

bool CHeadlessGame::Fail(const std::string& error) {
  if (error_.empty()) error_ = error;
  return false;
}

bool CHeadlessGame::CheckScript() {
  const CRecordingPresentation& presentation = GetHeadlessPresentation();
  if (!presentation.questionFailures.empty()) return Fail(presentation.questionFailures.front());
  return true;
}

// ---- Starting ------------------------------------------------------------------------------

bool CHeadlessGame::StartFromScenario(std::int32_t scenario, std::int32_t playerClan,
                                      const HeadlessLordShuffle* shuffle, std::int32_t startLord,
                                      const NewGameRules* rules,
                                      const NewDaimyouCreations* creations) {
  if (Failed()) return false;
  CWorld* world = GetWorld();
  if (world == nullptr) return Fail("no world");
  if (!world->LoadScenario(scenario))
    return Fail("scenario " + std::to_string(scenario) + ": " + world->GetLastErrorText());
  const std::string error = BeginNewGame(playerClan, shuffle, startLord, rules, creations);
  if (!error.empty()) return Fail(error);
  StartMonthCycle();
  return true;
}

bool CHeadlessGame::StartFromSave(std::int32_t slot) {
  if (Failed()) return false;
  CWorld* world = GetWorld();
  if (world == nullptr) return Fail("no world");
  CSceneManager& scenes = Scenes();
  // The save's stack is restored into a fresh scene table.
  scenes.Shutdown();
  scenes.ResetInputState();
  if (!world->LoadGame(slot, nullptr))
    return Fail("slot " + std::to_string(slot) + ": " + world->GetLastErrorText());
  BeginLoadedGame();
  ResumeLoadedStack();
  return true;
}

// ---- Frames --------------------------------------------------------------------------------

bool CHeadlessGame::RunFrame() {
  if (Failed()) return false;
  Scenes().Update();
  ++frames_;
  DrawFrame();
  return CheckScript();
}

bool CHeadlessGame::RunFrames(std::int64_t frames) {
  for (std::int64_t i = 0; i < frames; ++i)
    if (!RunFrame()) return false;
  return true;
}

bool CHeadlessGame::RunUntilDate(const CGameDate& date, std::int64_t maxFrames) {
  for (std::int64_t i = 0; i < maxFrames; ++i) {
    if (Failed()) return false;
    if (GetWorld() != nullptr && GetWorld()->GetGameState() != nullptr && GetDate() >= date)
      return true;
    if (!RunFrame()) return false;
  }
  if (GetDate() >= date) return true;
  return Fail("the date " + std::string(date.Format()) + " was not reached in " +
              std::to_string(maxFrames) + " frames");
}

CGameDate CHeadlessGame::GetDate() const {
  CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  return state != nullptr ? state->GetCurrentDate() : CGameDate{};
}

std::int32_t CHeadlessGame::GetCurrentSceneType() const {
  const CGameScene* current = CSceneManager::Instance().GetCurrentScene();
  return current != nullptr ? current->GetType() : -1;
}

// ---- Saves ---------------------------------------------------------------------------------

bool CHeadlessGame::SaveSlot(std::int32_t slot, const std::string& comment) {
  if (Failed()) return false;
  CWorld* world = GetWorld();
  if (world == nullptr) return Fail("no world");
  CSaveManager* manager = world->SaveGame(slot, nullptr, comment.c_str(), nullptr);
  if (manager == nullptr)
    return Fail("saving slot " + std::to_string(slot) + ": " + world->GetLastErrorText());
  const std::int32_t result = world->FinishSave(manager);
  if (result < 0)
    return Fail("saving slot " + std::to_string(slot) + " gave " + std::to_string(result));
  return true;
}
