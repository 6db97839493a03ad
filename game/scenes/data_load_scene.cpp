// Scene 11.
#include "game/scenes/data_load_scene.h"

#include "game/app/program_report.h"
#include "game/core/scene_types.h"
#include "game/save/edit_bushou_store.h"
#include "game/save/hist_edit_store.h"
#include "game/scenes/load_pending.h"
#include "game/scenes/scene_manager.h"
#include "game/scenes/startup_flow_seams.h"
#include "game/scenes/startup_scene.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"
#include "lib/owinsys/system/process_log.h"
#include "lib/owinsys/system/system_clock.h"
#include "platform/os/thread.h"

CDataLoadScene::CDataLoadScene() : CGameScene(scene_type::kDataLoad) {}

CDataLoadScene::~CDataLoadScene() { loader_.Join(); }

void CDataLoadScene::SetSave(std::int32_t slot, const std::string& fileName) {
  mode_ = DataLoadMode::kSave;
  slot_ = slot;
  fileName_ = fileName;
}

void CDataLoadScene::SetScenario(std::int32_t scenario, std::int32_t playerClan,
                                 std::optional<PlayLordShuffle> shuffle, std::int32_t startLord,
                                 std::optional<NewGameRules> rules, NewDaimyouCreations creations) {
  mode_ = DataLoadMode::kScenario;
  scenario_ = scenario;
  playerClan_ = playerClan;
  startLord_ = startLord;
  shuffle_ = std::move(shuffle);
  rules_ = rules;
  creations_ = std::move(creations);
}

void CDataLoadScene::SetEditData() { mode_ = DataLoadMode::kEditData; }

bool LoadEditDataIntoWorld(CWorld& world) {
  if (!world.LoadScenario(CDataLoadScene::kEditDataScenario)) return false;
  CEditBushouStore& store = CEditBushouStore::Instance();
  store.Load();
  CreateHistEditStore(store.GetFolders());
  return true;
}

void CDataLoadScene::OnEnter() {
  CGameScene::OnEnter();
  loaded_ = false;
  window_ = windowRevealed_ = false;
  if (!noDisplay_) {
    IStartupFlowSeams& flow = GetStartupFlowSeams();
    if (widget* window = flow.CreateLoadingWindow()) {
      CSceneManager::Instance().SetRootWidget(window);
      window_ = true;
    }
    flow.StartFade(startup_flow::kFadeColour, kFadeSeconds, false);
  }
  fadeStartMs_ = GetTimeMs();
  // No computer turn of the old world goes on while the new one loads.
  CSceneManager::Instance().GetAiTurnSequencer().Reset();
  state_ = State::kStarting;
}

bool CDataLoadScene::Load() {
  CWorld* world = GetWorld();
  bool loaded = false;
  if (world != nullptr) {
    switch (mode_) {
      case DataLoadMode::kSave:
        loaded = world->LoadGame(slot_, fileName_.empty() ? nullptr : fileName_.c_str());
        break;
      case DataLoadMode::kScenario:
        loaded = world->LoadScenario(scenario_);
        if (loaded) CEditBushouStore::Instance().Load();
        break;
      case DataLoadMode::kEditData:
        loaded = LoadEditDataIntoWorld(*world);
        break;
    }
  }
  SetLoadPending(false);
  return loaded;
}

void CDataLoadScene::Update() {
  switch (state_) {
    case State::kIdle:
    case State::kDone:
      return;
    case State::kStarting:
      // The loader starts in an update, after the frame that entered the scene has ended its
      // passes: the world's containers take no lock.
      loading_.emplace();
      if (!loader_.Start([this] { return Load(); }, plat::os::THREAD_PRIORITY_HIGHEST)) {
        loading_.reset();
        Fail();
        return;
      }
      LogLoadStart();
      state_ = State::kLoading;
      [[fallthrough]];
    case State::kLoading:
      RevealLoadingWindow();
      // Without a display nothing is shown meanwhile: the update waits for the loader.
      if (!noDisplay_ && !loader_.IsDone()) return;
      loaded_ = loader_.Join();
      loading_.reset();
      if (!loaded_) {
        Fail();
        return;
      }
      state_ = State::kShowing;
      [[fallthrough]];
    case State::kShowing:
      if (!noDisplay_) {
        RevealLoadingWindow();
        if (GetTimeMs() - fadeStartMs_ < std::uint64_t(kMinimumShownMs)) return;
        if (!GetStartupFlowSeams().WaitLoadingShown(kLoadingShownMs)) return;
      }
      Finish();
      return;
  }
}

void CDataLoadScene::RevealLoadingWindow() {
  if (!window_ || noDisplay_ || windowRevealed_) return;
  IStartupFlowSeams& flow = GetStartupFlowSeams();
  if (flow.IsFadeBusy()) return;
  // The entry's fade covered the old screen: the loading window comes out of it. The loaded
  // game's screen then follows it directly (the leave's fade-in finds nothing covered).
  flow.StartFadeIn(startup_flow::kFadeColour, kFadeSeconds);
  windowRevealed_ = true;
}

void CDataLoadScene::LogLoadStart() const {
  CProcessLog& log = CProcessLog::Instance();
  switch (mode_) {
    case DataLoadMode::kSave:
      if (fileName_.empty())
        log.Printf("data load: save slot %d\n", int(slot_));
      else
        log.Printf("data load: save %s\n", fileName_.c_str());
      break;
    case DataLoadMode::kScenario:
      log.Printf("data load: scenario %d\n", int(scenario_));
      break;
    case DataLoadMode::kEditData:
      log.Write("data load: edit data\n");
      break;
  }
  log.Flush();
}

void CDataLoadScene::Finish() {
  state_ = State::kDone;
  CSceneManager& scenes = CSceneManager::Instance();
  switch (mode_) {
    case DataLoadMode::kSave:
      BeginLoadedGame();
      if (!noDisplay_) RunPlayBeginMapSteps();
      ResumeLoadedStack();
      return;
    case DataLoadMode::kScenario: {
      const std::string error = BeginNewGame(playerClan_, shuffle_ ? &*shuffle_ : nullptr,
                                             startLord_, rules_ ? &*rules_ : nullptr, &creations_);
      if (!error.empty()) {
        GetSimPresentation().ShowMessage(error.c_str());
        ResetWorld();
        scenes.ChangeScene(scene_type::kStartup);
        if (CStartupScene* startup = GetStartupScene()) startup->SetStep(startup_step::kMenu);
        return;
      }
      if (!noDisplay_) RunPlayBeginMapSteps();
      StartMonthCycle();
      return;
    }
    case DataLoadMode::kEditData:
      scenes.ReturnToPreviousScene();
      return;
  }
}

void CDataLoadScene::Fail() {
  state_ = State::kDone;
  // The load's fade covers the screen: once it is over the screen comes back, so that the
  // failure's box is seen over it. The wait is bounded: a closing program runs no frames.
  if (!noDisplay_) {
    IStartupFlowSeams& flow = GetStartupFlowSeams();
    constexpr std::int32_t kFadeWaitFrames = 120;
    for (std::int32_t i = 0; i < kFadeWaitFrames && flow.IsFadeBusy(); ++i) flow.PumpLoadingFrame();
    flow.StartFadeIn(startup_flow::kFadeColour, kFadeSeconds);
  }
  if (CWorld* world = GetWorld()) {
    // The box may be missed (or not shown at all headless): stderr and the log say it too.
    static constexpr const char* kWhat[] = {"the save", "the scenario", "the edit data"};
    const std::string fault = world->GetLastLoadFault();
    ReportProgramNotice(
        std::string(kWhat[static_cast<std::size_t>(mode_)]) +
        " cannot be loaded: " + (fault.empty() ? world->GetLastErrorText() : fault));
    const std::string text = world->GetLastErrorText();
    GetSimPresentation().ShowMessage(text.c_str());
  }
  // The month cycle never starts on a partly loaded world.
  ResetWorld();
  SetLoadPending(false);
  CSceneManager& scenes = CSceneManager::Instance();
  if (mode_ == DataLoadMode::kEditData) {
    ReleaseHistEditStore();
    scenes.ReturnToPreviousScene();
    return;
  }
  scenes.ChangeScene(scene_type::kStartup);
  if (CStartupScene* startup = GetStartupScene()) {
    if (mode_ == DataLoadMode::kSave) {
      startup->SetPath(startup_step::kLoadPath, 1);
      startup->SetStep(startup_step::kLoadPanel);
    } else {
      startup->SetStep(startup_step::kMenu);
    }
  }
}

void CDataLoadScene::OnLeave() {
  // A close request during the load waits for the loader before anything goes away.
  loader_.Join();
  loading_.reset();
  state_ = State::kIdle;
  // The entry's fade left the screen covered: whatever comes next (the loaded game's map, the
  // start menu after a failure, the scene below) fades back in.
  if (!noDisplay_) GetStartupFlowSeams().StartFadeIn(startup_flow::kFadeColour, kFadeSeconds);
  CGameScene::OnLeave();
}

CDataLoadScene* GetDataLoadScene() {
  return dynamic_cast<CDataLoadScene*>(CSceneManager::Instance().GetScene(scene_type::kDataLoad));
}
