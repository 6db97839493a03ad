// Scene 2: the step machine and the development start menu.
#include "game/scenes/startup_scene.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

#include "game/app/hazu07app.h"
#include "game/app/program_report.h"
#include "game/core/scene_types.h"
#include "game/save/edit_bushou_store.h"
#include "game/save/hist_edit_store.h"
#include "game/save/save_in_progress.h"
#include "game/save/system_config.h"
#include "game/scenes/data_load_scene.h"
#include "game/scenes/load_pending.h"
#include "game/scenes/scene_manager.h"
#include "game/scenes/scene_worker.h"
#include "game/scenes/startup_flow_seams.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/lifecycle/registered_bushou.h"
#include "game/world/rules/start/daimyou_shuffle_state.h"
#include "game/world/rules/start/scenario_list.h"
#include "game/world/rules/world_small_rules.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/fs/drives.h"
#include "platform/os/thread.h"
#include "platform/store/store.h"
#include "platform/win/window.h"

namespace {

namespace step = startup_step;

// The paths of the step table: the step at each position 0..9.
struct StepPath {
  std::int32_t key;
  std::array<std::int32_t, step::kLastPosition + 1> steps;
};
constexpr std::array kStepPaths = {
    StepPath{step::kNewGamePath, {31, 9, 10, 32, 11, 12, 13, 14, 27, 0}},
    StepPath{step::kLoadPath, {31, 7, 28, 28, 28, 28, 28, 28, 28, 28}},
};

// The menu steps and the scenes they switch to.
struct MenuStepScene {
  std::int32_t step;
  std::int32_t scene;
};
constexpr std::array kMenuStepScenes = {
    MenuStepScene{17, scene_type::kEditMode},        MenuStepScene{18, scene_type::kSettingMenu},
    MenuStepScene{19, scene_type::kPlayRecord},      MenuStepScene{20, scene_type::kHistEdit},
    MenuStepScene{21, scene_type::kBushouDirectory}, MenuStepScene{22, scene_type::kPhotoPost},
};

// The start-up screen's map zoom of the steps that set it.
constexpr float kStepZoom = 0.8f;
constexpr bool StepSetsZoom(std::int32_t s) { return s == 6 || (s >= 16 && s <= 22); }

// The store's name of a save file at a path (Windows form), empty when the file lies outside
// the save store's folder: saves load from the store only.
std::string SaveStoreName(const std::string& path) {
  std::string native = path;
  if (plat::fs::ToNativePath(path, &native) != plat::fs::SysError::Success) native = path;
  const std::filesystem::path file(native);
  std::error_code error;
  if (!std::filesystem::equivalent(file.parent_path(), plat::store::GetBaseFolder(), error))
    return {};
  return file.filename().string();
}

// The start-up screen's fade in over a screen a scene left covered.
constexpr float kStartupRootFadeSeconds = 0.5f;

// The start-up screen made the root unless a start-up screen is. A screen the way here left
// covered (the system menu's return to the main menu fades the game out) comes back with it;
// an uncovered one stays as it is.
void EnsureStartupRoot() {
  IStartupFlowSeams& flow = GetStartupFlowSeams();
  if (flow.HasStartupScreen()) return;
  widget* root = flow.CreateStartupRoot();
  if (root == nullptr) return;
  CSceneManager::Instance().SetRootWidget(root);
  flow.StartFadeIn(startup_flow::kFadeColour, kStartupRootFadeSeconds);
}

// The title sequence holds the historical-data store while it runs: the historical-data
// editor edits it and a new game's set-up applies it. The load leaves the reference scenario
// in the world; a new game loads its own scenario over it.
void LoadTitleEditData() {
  CWorld* world = GetWorld();
  if (world == nullptr || g_histEditStore != nullptr) return;
  // A failed load that brought the player back here keeps its error.
  CWorld::LastError told = world->TakeLastError();
  if (!LoadEditDataIntoWorld(*world)) {
    CProcessLog& log = CProcessLog::Instance();
    log.Printf("start-up: the edit data did not load (%s); the historical data stays unedited\n",
               world->GetLastErrorText().c_str());
    log.Flush();
  }
  world->RestoreLastError(std::move(told));
}

}  // namespace

const StartupWorldCalls CStartupScene::kRealWorldCalls = {
    &ApplyPortraitOption, &ApplyHistEdits, &ReleaseHistEditStore, &LoadTitleEditData};

CStartupScene::CStartupScene() : CGameScene(scene_type::kStartup) { SetClanSetupOverride(this); }

CStartupScene::~CStartupScene() {
  if (GetNewGameSetupScene() == this) SetNewGameSetupScene(nullptr);
  const IClanSetupOverride* installed = SetClanSetupOverride(nullptr);
  if (installed != this) SetClanSetupOverride(installed);
}

std::int32_t CStartupScene::GetOverrideValue(const CSeiryoku* clan) const {
  const auto flag = setup_.clanFlags.find(clan);
  return flag != setup_.clanFlags.end() ? flag->second : 0;
}

std::int32_t CStartupScene::NextStepOf(std::int32_t key, std::int32_t position) {
  if (position < 0 || position > step::kLastPosition) return step::kIdle;
  for (const StepPath& path : kStepPaths)
    if (path.key == key) return path.steps[std::size_t(position)];
  return step::kIdle;
}

std::int32_t CStartupScene::SetStep(std::int32_t s) {
  IStartupFlowSeams& flow = GetStartupFlowSeams();
  if (flow.HasStartupScreen()) {
    if (s == step::kStartMenu) flow.ResetStartupZoom();
    if (StepSetsZoom(s)) flow.SetStartupZoom(kStepZoom);
  }
  EnterStep(s);
  return s;
}

bool CStartupScene::IsRunningScene() const {
  return CSceneManager::Instance().GetCurrentScene() == this;
}

void CStartupScene::EnterStep(std::int32_t s) {
  const bool entersSetup = (s == step::kClanChoice || s == step::kShuffle) && s != step_;
  step_ = s;
  if (!entersSetup) return;
  CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state != nullptr && state->GetPlayMode() == 1) return;
  calls_.applyPortraitOption();
  calls_.applyHistEdits();
}

void CStartupScene::SetPath(std::int32_t key, std::int32_t position) {
  pathKey_ = key;
  position_ = position;
}

void CStartupScene::OnEnter() {
  CGameScene::OnEnter();
  SetNewGameSetupScene(this);
  calls_.loadEditData();
  loadedScenario_ = 0;
  if (!IsLoaded()) ScanScenarios();
}

void CStartupScene::OnLeave() {
  if (GetNewGameSetupScene() == this) SetNewGameSetupScene(nullptr);
  calls_.releaseHistEditStore();
  loadedScenario_ = 0;
  CGameScene::OnLeave();
}

void CStartupScene::Update() {
  // A scene change (a close) is queued: no box opens over it.
  if (CSceneManager::Instance().GetPendingRequestCount() > 0) return;
  RunStep();
}

void CStartupScene::ScanScenarios() {
  // The records of what the scenario list offers, so that the chosen one is always found.
  BuildScenarioList(scenarios_, kScenarioListNewGame);
}

const CScenarioHeader* CStartupScene::FindScenarioEntry(std::int32_t number) const {
  if (scenarios_.empty()) return nullptr;
  for (const CScenarioHeader& header : scenarios_)
    if (header.GetScenarioNumber() == number) return &header;
  return &scenarios_.front();
}

bool CStartupScene::FindScenarioInfo(CScenarioHeader& destination, std::int32_t number) const {
  const CScenarioHeader* entry = FindScenarioEntry(number);
  if (entry == nullptr) return false;
  destination = *entry;
  return true;
}

void CStartupScene::RunStep() {
  switch (step_) {
    case step::kMenu:
    case step::kStartMenu:
      RunMenu();
      return;
    case step::kPanelShown:
      return;
    case step::kNewGame:
      StartNewGamePath();
      return;
    case step::kLoadPath:
      StartLoadPath();
      return;
    case step::kLoadChosenScenario:
      RunLoadChosenScenario();
      return;
    case step::kLoadPanel:
      RunLoadPanel();
      return;
    case step::kScenarioChoice:
      RunScenarioChoice();
      return;
    case step::kClanChoice:
      RunClanChoice();
      return;
    case step::kInfoPanelA:
    case step::kInfoPanelB:
      RunInfoPanel();
      return;
    case step::kConfirmation:
      RunConfirmation();
      return;
    case step::kShuffle:
      RunSidePanel(StartupPanel::kShuffle);
      return;
    case step::kNewDaimyou:
      RunSidePanel(StartupPanel::kCreation);
      return;
    case step::kGameStart:
    case step::kQueueLoading:
      QueueLoading();
      return;
    case step::kQuit:
      Quit();
      return;
    case step::kForward:
      Forward();
      return;
    case step::kBack:
      Back();
      return;
    case step::kToMenu:
      EnterStep(step::kMenu);
      return;
    case step::kIdle:
      return;
    default:
      break;
  }
  for (const MenuStepScene& item : kMenuStepScenes) {
    if (item.step != step_) continue;
    // The start menu comes back when the item's scene ends.
    EnterStep(step::kMenu);
    CSceneManager::Instance().PushScene(item.scene);
    return;
  }
  // A panel without a menu form shows, then the path goes on.
  GetStartupFlowSeams().RunStartupPanel(step_);
  EnterStep(step::kForward);
}

void CStartupScene::Quit() {
  // The window's close ends the program as its close button does; without one the close scene.
  const od3d_app* app = od3d_app::GetInstance();
  void* window = app != nullptr ? app->GetWindow() : nullptr;
  if (window != nullptr && plat::win::IsWindow(window)) {
    plat::win::PostMessage(window, plat::win::WM_CLOSE, 0, 0);
    // The close is asked when the window takes the message, before the next update: a yes
    // queues the close scene (no box opens over it), a no leaves the menu to come back.
    EnterStep(step::kMenu);
    return;
  }
  CSceneManager::Instance().ChangeScene(scene_type::kClose);
  EnterStep(step::kIdle);
}

void CStartupScene::Forward() {
  if (sidePanelStep_ != 0) {
    ReturnToClanChoice();
    return;
  }
  position_ = std::min(position_ + 1, step::kLastPosition);
  if (pathKey_ == step::kNewGamePath) {
    if (shuffleRequested_) {
      shuffleRequested_ = false;
      EnterStep(step::kShuffle);
      return;
    }
    if (newDaimyouRequested_) {
      newDaimyouRequested_ = false;
      EnterStep(step::kNewDaimyou);
      return;
    }
  }
  EnterStep(NextStep());
}

void CStartupScene::Back() {
  if (sidePanelStep_ != 0) {
    ReturnToClanChoice();
    return;
  }
  position_ = std::max(position_ - 1, 0);
  EnterStep(NextStep());
}

void CStartupScene::BeginNewSetup() {
  setup_ = StartupSetupRecord{};
  rulesPageShown_ = false;
  shuffleRequested_ = false;
  newDaimyouRequested_ = false;
  sidePanelStep_ = 0;
  ResetDaimyouShuffleState();
}

bool CStartupScene::TakeStartupFile() {
  if (startupFileTaken_) return false;
  startupFileTaken_ = true;
  CSystemConfig& config = CSystemConfig::GetInstance();
  if (const std::string save = config.GetStartupSavePath(); !save.empty()) {
    config.SetStartupSavePath({});
    const std::string name = SaveStoreName(save);
    CDataLoadScene* loading = GetDataLoadScene();
    if (name.empty()) {
      const std::string text = "The save " + save + " is not in the save folder.";
      std::string native = save;
      if (plat::fs::ToNativePath(save, &native) != plat::fs::SysError::Success) native = save;
      ReportProgramNotice("the start-up save " + native + " is not in the save folder " +
                          plat::store::GetBaseFolder() + "; it is not loaded");
      GetSimPresentation().ShowMessage(text.c_str());
    } else if (loading != nullptr) {
      loading->SetSave(-1, name);
      SetLoadPending(true);
      EnterStep(step::kIdle);
      CSceneManager::Instance().ChangeScene(scene_type::kDataLoad);
      return true;
    }
  }
  if (const std::string path = config.GetStartupScenarioPath(); !path.empty()) {
    config.SetStartupScenarioPath({});
    CScenarioHeader header;
    if (ReadScenarioHeaderFile(path, header)) {
      BeginNewSetup();
      setup_.scenario = header.GetScenarioNumber();
      if (LoadChosenScenario()) {
        SetPath(step::kNewGamePath, 2);
        SetStep(step::kClanChoice);
        return true;
      }
    }
  }
  return false;
}

void CStartupScene::RunMenu() {
  if (TakeStartupFile()) return;
  const bool entrance = step_ == step::kMenu;
  // Without a start menu (no screen could be made) the scene stays at the step.
  ShowPanel(StartupPanel::kStartMenu, entrance);
}

bool CStartupScene::ShowPanel(StartupPanel panel, bool entrance) {
  EnsureStartupRoot();
  const std::int32_t before = step_;
  // The step goes to waiting first: a panel may report at once.
  step_ = step::kPanelShown;
  if (GetStartupFlowSeams().ShowStartupPanel(panel, true, entrance)) return true;
  if (step_ == step::kPanelShown) step_ = before;
  return false;
}

void CStartupScene::StartNewGamePath() {
  BeginNewSetup();
  SetPath(step::kNewGamePath, 0);
  EnterStep(step::kForward);
}

void CStartupScene::StartLoadPath() {
  SetPath(step::kLoadPath, 0);
  EnterStep(step::kForward);
}

void CStartupScene::RunLoadChosenScenario() {
  // A reset of the shuffle asks for the scenario's own arrangement: it is loaded again.
  if (sidePanelStep_ == step::kShuffle) {
    loadedScenario_ = 0;
    GetDaimyouShuffleState().resetRequest = 0;
  }
  // The clan choice shows the scenario's clans; a failed load goes back to the list.
  if (LoadChosenScenario())
    EnterStep(step::kForward);
  else
    EnterStep(step::kScenarioChoice);
}

void CStartupScene::RunLoadPanel() {
  // The load screen reports 28 (a confirmed load waits for the data-load scene) or 30. A
  // start-up screen made this update has no panels yet: the step stays and shows it next.
  ShowPanel(StartupPanel::kLoadPanel);
}

void CStartupScene::RunScenarioChoice() {
  // The list reports 24 (load the chosen scenario) or 30.
  ShowPanel(StartupPanel::kScenarioSelect);
}

bool CStartupScene::LoadChosenScenario() {
  if (loadedScenario_ == setup_.scenario) return true;
  CWorld* world = GetWorld();
  if (world == nullptr) return false;
  CSceneWorker worker;
  const std::int32_t scenario = setup_.scenario;
  if (!worker.Start([world, scenario] { return world->LoadScenario(scenario); },
                    plat::os::THREAD_PRIORITY_NORMAL))
    return false;
  {
    // The frames pumped meanwhile must not read the world the worker rewrites.
    const CWorldLoadScope loading;
    while (!worker.IsDone()) {
      GetStartupFlowSeams().PumpLoadingFrame();
      plat::os::SwitchToThread();
    }
  }
  if (!worker.Join()) {
    const std::string text = world->GetLastErrorText();
    GetSimPresentation().ShowMessage(text.c_str());
    ResetWorld();
    loadedScenario_ = 0;
    return false;
  }
  loadedScenario_ = scenario;
  setup_.clanFlags.clear();
  // The registered officers join the set-up's world as they join the game's start, so that
  // the new-daimyou path offers them and its creations name the officers the start finds.
  if (CEditBushouStore::Instance().GetEntryCount() > 0) {
    PrepareSpecialBushou();
    AddRegisteredBushou();
  }
  return true;
}

void CStartupScene::RunClanChoice() {
  CWorld* world = GetWorld();
  if (world == nullptr || loadedScenario_ == 0) {
    EnterStep(step::kBack);
    return;
  }
  // The clan choice fills the set-up's clan and lord and reports 29, or 30.
  ShowPanel(StartupPanel::kDaimyouSelect);
}

void CStartupScene::RunInfoPanel() {
  // The page's confirm reports 29, back 30; a screen without the page passes on.
  const StartupPanel panel =
      step_ == step::kInfoPanelB ? StartupPanel::kInfoPanelB : StartupPanel::kInfoPanelA;
  if (ShowPanel(panel))
    rulesPageShown_ = true;
  else
    EnterStep(step::kForward);
}

void CStartupScene::ReturnToClanChoice() {
  // The redirect into the side panel moved the path on past the clan choice: back to it.
  sidePanelStep_ = 0;
  position_ = std::max(position_ - 1, 0);
  EnterStep(step::kClanChoice);
}

void CStartupScene::RunSidePanel(StartupPanel panel) {
  sidePanelStep_ = step_;
  if (panel == StartupPanel::kShuffle) GetDaimyouShuffleState().viewActive = 1;
  if (!ShowPanel(panel)) ReturnToClanChoice();
}

void CStartupScene::RunConfirmation() {
  // Decide reports 29, back 30.
  ShowPanel(StartupPanel::kConfigCheck);
}

void CStartupScene::QueueLoading() {
  CDataLoadScene* loading = GetDataLoadScene();
  if (loading == nullptr || setup_.clan == nullptr) {
    EnterStep(step::kMenu);
    return;
  }
  // The lord to start with and the rules the pages chose travel as data: the loading scene
  // loads the scenario again.
  const CBushou* startLord = setup_.startLord;
  std::optional<NewGameRules> rules;
  if (rulesPageShown_) rules = ReadNewGameRules(CSystemConfig::GetInstance().GetOptions());
  // So do the shuffle's dealing (a repeat of the stored one) and the new daimyou created.
  std::optional<PlayLordShuffle> shuffle;
  if (auto selection = ShuffleToPlay(GetDaimyouShuffleState()))
    shuffle = PlayLordShuffle{std::move(*selection), true};
  loading->SetScenario(setup_.scenario, setup_.clan->GetIndex(), std::move(shuffle),
                       startLord != nullptr && startLord != setup_.clan->GetDaimyou()
                           ? startLord->GetIndex()
                           : kClanLordStarts,
                       rules, setup_.creations);
  EnterStep(step::kIdle);
  CSceneManager::Instance().ChangeScene(scene_type::kDataLoad);
}

CStartupScene* GetStartupScene() {
  return dynamic_cast<CStartupScene*>(CSceneManager::Instance().GetScene(scene_type::kStartup));
}
