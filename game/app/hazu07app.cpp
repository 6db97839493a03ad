// hazu07app: the game's application object.
#include "game/app/hazu07app.h"

#include <cerrno>
#include <cstring>

#include "engine/core/input_stream.h"
#include "engine/core/system.h"
#include "engine/font/fontset.h"
#include "engine/fs/file_system.h"
#include "game/app/app_cursors.h"
#include "game/app/app_map_view.h"
#include "game/app/app_stage.h"
#include "game/app/app_ui_host.h"
#include "game/app/command_line.h"
#include "game/app/message_services.h"
#include "game/app/nested_frames.h"
#include "game/app/program_report.h"
#include "game/app/sound_startup.h"
#include "game/app/startup_file.h"
#include "game/app/startup_hooks.h"
#include "game/app/texture_presentation.h"
#include "game/app/toolkit_scene_hook.h"
#include "game/app/web_library_hooks.h"
#include "game/battle/scene/map_scene_managers.h"
#include "game/core/formula_file.h"
#include "game/core/param_table.h"
#include "game/core/scene_types.h"
#include "game/core/sound/sound_device_table.h"
#include "game/core/sound/sound_manager.h"
#include "game/map/view/screen_base.h"
#include "game/resource/dlc_manager.h"
#include "game/save/system_config.h"
#include "game/save/world_file_manager.h"
#include "game/scenes/scene_manager.h"
#include "game/scenes/scene_requests.h"
#include "game/scenes/scene_screen_seams.h"
#include "game/scenes/startup_flow_seams.h"
#include "game/sim_seams.h"
#include "game/ui/controls/button_skin.h"
#include "game/ui/core/toolkit_frame_hooks.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/ui/elements/cursor_picture_element.h"
#include "game/ui/elements/draw_element.h"
#include "game/ui/elements/overlay_elements.h"
#include "game/ui/map/map_overlay.h"
#include "game/ui/resources/image_catalogue.h"
#include "game/ui/resources/texture_cache.h"
#include "game/ui/resources/ui_font.h"
#include "game/ui/resources/ui_shaders.h"
#include "game/ui/shared/screen_effect_task_manager.h"
#include "game/units/presentation/sound_emitter_manager.h"
#include "game/world/map_managers.h"
#include "game/world/officers/kao_picture.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/quest/quest_engine.h"
#include "game/world/turn/map_display_mode.h"
#include "game/world/world.h"
#include "lib/owinsys/app/app_messages.h"
#include "lib/owinsys/app/d3d_system.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "lib/owinsys/system/game_heap.h"
#include "lib/owinsys/system/path_routines.h"
#include "lib/owinsys/system/process_log.h"
#include "lib/owinsys/system/worker_thread.h"
#include "platform/fs/drives.h"
#include "platform/fs/file.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/known_folders.h"
#include "platform/gfx9/direct3d.h"
#include "platform/gfx9/driver_choice.h"
#include "platform/os/stop_signals.h"

namespace win = plat::win;

namespace {

// The close button's question; no data file gives its text.
constexpr char kCloseQuestion[] = "End the game?";
// A wait frame's ground, under the map's picture.
constexpr uint32_t kWaitFrameColour = 0xFF000000;

// The toolkit's boxes for ShowMessage.
bool AskYesNoBox(const std::string& text) { return AskYesNoStr(text); }
void ShowMessageBox(const std::string& text) { ::ShowMessage(text.c_str()); }

}  // namespace

// The program's nested frames are its frame step, the main loop's: inside a running update
// the step runs the scene manager's nested services in place of its update.
class CAppFrameHost final : public INestedFrameHost {
 public:
  explicit CAppFrameHost(hazu07app& app) : app_(app) {}
  CSceneManager& Scenes() override { return CSceneManager::Instance(); }
  void RunNestedFrame(double) override { app_.RunFrame(app_.GetMessageRecord()); }

 private:
  hazu07app& app_;
};

hazu07app::hazu07app() { SetMessageHook(&HandleWidgetMessage); }
hazu07app::~hazu07app() = default;

bool hazu07app::TakeInstanceLock() {
  // A runtime folder that does not serve is passed over for the settings folder: say why.
  if (const std::string fault = plat::shell::DescribeRuntimeFolderFault(); !fault.empty())
    ReportProgramNotice(fault + "; the instance lock lies in " + plat::shell::GetLockFolder());
  if (CreateSingleInstanceMutex(GetMutexName(), true)) return true;
  const plat::shell::InstanceLock& lock = m_mutex;
  if (lock.Error() == 0) {
    m_startup_exit_status = kExitAlreadyRunning;
    ReportProgramFailure("another HAZU07ZV is already running (it holds the instance lock " +
                         lock.FilePath() + ")");
  } else {
    // The framework's message for a lock it cannot have: another user's, when the system
    // refused the file itself.
    m_startup_exit_status = kExitLockUnavailable;
    const int error = lock.Error();
    const bool refused = error == EACCES || error == EPERM || error == ELOOP;
    const std::string line = "the instance lock " + lock.FilePath() +
                             " cannot be opened: " + std::strerror(error) +
                             (refused ? " (a lock file left by another user?)" : "");
    ReportProgramFailure(line, FrameworkText(GetAppMessage(2)) + line);
  }
  return false;
}

void hazu07app::LogStep(const char* name) {
  m_step_times.push_back({name, std::chrono::steady_clock::now()});
  CProcessLog::Instance().Printf("start-up: %s\n", name);
}

HRESULT hazu07app::FailStep(const char* name, HRESULT hr) {
  if (m_startup_exit_status == kExitOk) m_startup_exit_status = kExitStartupFailed;
  CProcessLog::Instance().Printf("start-up: %s failed\n", name);
  CProcessLog::Instance().Flush();
  return hr != 0 ? hr : gfx9::E_FAIL;
}

HRESULT hazu07app::Create(void* instance, int32_t iconId) {
  m_startup_exit_status = kExitOk;
  m_step_times.clear();
  if (m_base_folder.empty()) m_base_folder = FindProgramDataFolder();
  BindHostFolder(m_base_folder);
  CProcessLog& log = CProcessLog::Instance();
  // The lock comes first: a second instance must not empty the running instance's log.
  LogStep("instance lock");
  if (!TakeInstanceLock()) return FailStep("instance lock", gfx9::E_FAIL);
  LogStep("process log");
  std::string userFolder;
  GetUserFolder(userFolder);
  log.Open(userFolder + "\\H07ERROR.TXT");
  LogStep("base data folder");
  if (m_base_data_folder.empty()) {
    std::string notice;
    m_base_data_folder = FindBaseDataFolder(&notice);
    if (!notice.empty()) log.PrintString(notice + "\n");
  }
  LogStep("resource archives");
  std::string error;
  if (!CDataFileLoader::Init(&error)) {
    ReportProgramFailure("the game's data cannot be read: " + error);
    return FailStep("resource archives", 1);
  }
  LogStep("parameter file");
  std::string native;
  plat::fs::ToNativePath(m_base_folder, &native);
  // A parameter file that cannot be opened is told on stderr too: the game runs on the
  // built-in values.
  const ParamFileReport params = LoadParamFile(native);
  if (params.opened)
    LogParamFileReport(params);
  else
    WriteParamFileReport(params, &ReportProgramNotice);
  LogStep("save writer");
  WorkerThread::Instance().Start();
  // The toolkit answers the framework from here: its host, its scene hook.
  LogStep("toolkit");
  // The map views save their camera for the next view of the same game: whatever ran before
  // in this process left no view for this program to restore.
  CScreenBase::ClearSavedCameraState();
  m_ui_host = std::make_unique<CAppUiHost>(*this, CSceneManager::Instance());
  SetUiHost(m_ui_host.get());
  m_toolkit_hook = std::make_unique<CToolkitSceneHook>();
  CSceneManager::Instance().AddHook(m_toolkit_hook.get());
  // Every seam of the simulation gets its production answer from the seam table, as in the
  // headless runner: the rules' questions to the world, the map and the formula objects, the
  // scene requests. They stay until Destroy.
  LogStep("simulation seams");
  InstallSimulationSeams();
  InstallWebLibraryHooks();
  // The world lives from here, before the first scene, until Destroy; its order registry
  // is the orders' own. Saves, scenarios and the fixed data go through the world file
  // manager; the scenario files lie under the data folder. Map data that cannot be used is
  // told; the world comes up without a map and the game goes on.
  LogStep("world");
  InstallMeireiManager();
  InstallWorldFileManager();
  SetScenarioFolder(m_base_folder);
  // The formula files lie under the data folder too; the stage reads them as it brings the
  // map's managers up.
  SetFormulaFolder(m_base_folder);
  std::string mapNotice;
  CWorld::Create(&mapNotice);
  if (!mapNotice.empty()) ReportProgramNotice(mapNotice);
  log.PrintString(DescribeWorldTables(*GetWorld()) + "\n");
  LogStep("message data");
  StartMessageServices(native);
  // The content scan runs beside the framework's start-up; its wait comes after the hooks.
  LogStep("content scan");
  dlc::DlcManager& content = dlc::DlcManager::Instance();
  content.SetBonusKaoLookup(&GetBonusBushouIdForKao);
  content.Start(m_base_folder);
  // The stage brings the map's and the battle's managers up with its field-battle scene;
  // the presentation's part of them comes through the scene managers.
  LogStep("map managers");
  SetMapSceneManagers(&GetMapSceneManagers());
  LogStep("od3d_app::Create");
  if (const HRESULT hr = od3d_app::Create(instance, iconId); hr != 0)
    return FailStep("od3d_app::Create", hr);
  // Text draws nothing without the font; the game goes on (InitFont tells why).
  LogStep("InitFont");
  if (InitFont() != 0) log.Write("start-up: InitFont failed\n");
  LogStep("InitFrameBuffer");
  if (const HRESULT hr = InitFrameBuffer(); hr != 0) return FailStep("InitFrameBuffer", hr);
  // Music, effects and voices as configured; their files lie under the base data folder.
  LogStep("InitSoundManager");
  StartGameSound(m_base_data_folder);
  // Without the fader's device objects the fades draw nothing; the game goes on.
  LogStep("InitFader");
  if (InitFader() != 0) log.Write("start-up: InitFader failed: the fades are not drawn\n");
  LogStep("LoadMapStage");
  m_stage_loading = true;
  if (!Stage().LoadMapStage()) return FailStep("LoadMapStage", gfx9::E_FAIL);
  // A stage whose battle managers could not come up (its battle data missing) leaves the
  // game its relation cache, formula store and grid in their headless form.
  if (!MapManagersAreUp()) {
    log.Write("map managers: the stage brought none up; they run headless\n");
    m_map_managers = std::make_unique<CMapManagerBlock>();
    m_map_managers->Init(MapManagerForm::kHeadless);
  }
  // The simulation sees the map through the stage from here: its positions, camera, effects
  // and road states (beside the sound presentation, over it).
  LogStep("map view");
  InstallMapViewAnswers();
  LogStep("start-up hooks");
  for (const StartupHook& hook : GetStartupHooks()) {
    log.Printf("start-up hook: %s\n", hook.name);
    ++m_hooks_run;
    if (!hook.create()) log.Printf("start-up hook: %s failed\n", hook.name);
  }
  // In a window ShowMessage shows the game's boxes.
  if (win::CurrentDriver() == plat::DriverKind::kReal)
    m_game_boxes = GameMessageBoxes{&AskYesNoBox, &ShowMessageBox};
  // The scenes make the screens that exist as their roots; the boot scene runs first.
  LogStep("boot scene");
  SetSceneScreenSeams(&GetProgramSceneScreens());
  SetStartupFlowSeams(&GetProgramStartupFlow());
  ChangeScene(scene_type::kBoot);
  // The downloadable faces' pictures have their standard sizes from the first frame.
  LogStep("content scan wait");
  content.WaitScan();
  GetTextureCache()->RegisterDlcFaceTextures();
  // The quest descriptions are indexed once the content is known; the quest engine lives
  // from here to the end.
  LogStep("quest table");
  StartQuestEngine(m_base_folder);
  // The start-up's wait cursor gives way to the normal one: the toolkit drops button presses
  // while the wait cursor shows.
  SetCursorId(kNormalCursorKind, 0, 0);
  LogStep("SetFrameFunction");
  SetFrameFunction(&GameFrame);
  // The whole start-up is in the file before the first frame, whatever ends the run.
  log.Flush();
  return 0;
}

// The game's frame: the framework's, then the post-frame step unless the window is
// minimised, the frame ended the loop, it runs inside an update (a failed save's report
// waits for the update to end) or a movie plays (the music stays stopped).
void hazu07app::GameFrame(MSG* msg) {
  DefaultFrame(msg);
  auto* app = dynamic_cast<hazu07app*>(od3d_app::GetInstance());
  if (app == nullptr || msg->message == win::WM_QUIT || app->IsUpdating() || app->IsMoviePlaying())
    return;
  if (app->m_hwnd != nullptr && win::IsIconic(app->m_hwnd)) return;
  app->RunPostFrameStep();
}

bool hazu07app::IsUpdating() const {
  return m_update_depth > 0 || CSceneManager::Instance().IsInSceneUpdate();
}

void hazu07app::RunPostFrameStep() {
  ++m_post_frame_steps;
  KeepBgmPlaying();
  if (CWorld* world = GetWorld()) world->ReportPendingSaveResult();
}

void hazu07app::TakeStopSignal() {
  if (const int signal = plat::os::TakeStopSignal()) {
    CProcessLog::Instance().Printf("%s: closing\n", plat::os::StopSignalName(signal));
    m_stop_pending = true;
  }
}

void hazu07app::CountDrawnFrame() {
  ++m_drawn_frames;
  // The frame limit closes as a stop signal does, after the open modal loops end.
  if (m_quit_after_frames && m_drawn_frames == m_quit_after_frames) m_stop_pending = true;
}

void hazu07app::RunFrame(MSG* msg) {
  // The loop has ended: a modal loop or a long step that asks for a frame meanwhile gets none.
  if (msg->message == win::WM_QUIT) return;
  TakeStopSignal();
  // Either close waits while the framework's rule refuses it: the open modal loops see a
  // pending close of the program's own and end first; a desktop close request refused while a
  // box ran is asked once the box has ended.
  if (m_hwnd && (m_stop_pending || m_close_refused) && od3d_app::QueryClose()) {
    m_close_unasked = m_stop_pending;
    m_stop_pending = false;
    m_close_refused = false;
    win::PostMessage(m_hwnd, win::WM_CLOSE, 0, 0);
  }
  od3d_app::RunFrame(msg);
  m_box_script.Step();
}

bool hazu07app::QueryClose() {
  if (!od3d_app::QueryClose()) {
    m_close_refused = true;
    return false;
  }
  if (m_close_unasked) {
    m_close_unasked = false;
    return true;
  }
  m_can_activate = false;
  const int answer = ShowMessage(kCloseQuestion, win::MB_YESNO);
  m_can_activate = true;
  CProcessLog::Instance().Printf("close question: %s\n", answer == win::IDYES ? "yes" : "no");
  return answer == win::IDYES;
}

int hazu07app::ShowMessage(const std::string& text, UINT type) {
  const bool shown = m_hwnd != nullptr && !win::IsIconic(m_hwnd) && m_active && m_ready;
  if (shown && (type & 0xF) == win::MB_YESNO && m_game_boxes.askYesNo != nullptr)
    return m_game_boxes.askYesNo(text) ? win::IDYES : win::IDNO;
  if (shown && (type & 0xF) != win::MB_YESNO && m_game_boxes.show != nullptr) {
    m_game_boxes.show(text);
    return win::IDOK;
  }
  return ShowSystemMessage(text, type);
}

// The start-up file first: a relative path names a file of the folder the program was
// started in, which the framework's step then leaves for the program's folder.
bool hazu07app::ParseCommandLine(const char* text) {
  ApplyStartupFile(m_startup_file);
  return od3d_app::ParseCommandLine(text);
}

std::string hazu07app::MakeBaseDataPath(const std::string& relative) const {
  return JoinBaseDataPath(m_base_data_folder, relative);
}

void hazu07app::Destroy() {
  CProcessLog& log = CProcessLog::Instance();
  GameHeap& heap = GameHeap::Instance();
  log.Printf("game heap: peak %zu bytes, %d blocks of %zu bytes\n", heap.PeakSize(),
             heap.BlockCount(), heap.TotalSize());
  if (m_frame_host) {
    // Only the app's own host is taken away.
    INestedFrameHost* previous = SetNestedFrameHost(nullptr);
    if (previous != m_frame_host.get()) SetNestedFrameHost(previous);
    m_frame_host.reset();
  }
  m_game_boxes = {};
  // What the start-up made, in reverse: the hooks that were run, then the stage.
  const std::span<const StartupHook> hooks = GetStartupHooks();
  for (; m_hooks_run > 0; --m_hooks_run) {
    const StartupHook& hook = hooks[m_hooks_run - 1];
    log.Printf("shutdown hook: %s\n", hook.name);
    hook.destroy();
  }
  log.Write("shutdown: map view\n");
  RemoveMapViewAnswers();
  if (m_stage_loading) {
    log.Write("shutdown: ReleaseMapStage\n");
    Stage().ReleaseMapStage();
    m_stage_loading = false;
  }
  // The toolkit's button skins, once, before the image cache goes.
  ShutdownButtonSkins();
  if (&GetSceneScreenSeams() == &GetProgramSceneScreens()) SetSceneScreenSeams(nullptr);
  if (&GetStartupFlowSeams() == &GetProgramStartupFlow()) SetStartupFlowSeams(nullptr);
  log.Write("shutdown: world\n");
  StopQuestEngine();
  StopMessageServices();
  m_map_managers.reset();
  SetMapSceneManagers(nullptr);
  DestroyWorld();
  SetSaveManagerFactory(nullptr);
  SetScenarioFolder("");
  SetFormulaFolder("");
  RemoveSimulationSeams();
  RemoveWebLibraryHooks();
  // Before anything a running scan or its completion hook uses goes away.
  log.Write("shutdown: content scan\n");
  dlc::DlcManager::Instance().Shutdown();
  log.Write("shutdown: worker\n");
  WorkerThread::Instance().Stop();
  log.Write("shutdown: scenes\n");
  CSceneManager::Instance().Shutdown();
  // The map views' last Finalize (just now) saved their camera for the next view of this
  // game. It goes with the program: the next start's stage camera begins afresh, and its
  // first view must look at its own player's base rather than restore this one.
  CScreenBase::ClearSavedCameraState();
  if (m_toolkit_hook) {
    CSceneManager::Instance().RemoveHook(m_toolkit_hook.get());
    m_toolkit_hook.reset();
  }
  if (m_ui_host) {
    IUiHost* previous = SetUiHost(nullptr);
    if (previous != m_ui_host.get()) SetUiHost(previous);
    m_ui_host.reset();
  }
  log.Write("shutdown: sound\n");
  StopGameSound();
  // The pictures and the font go before the device; the framework deletes the emptied cache.
  if (m_font) {
    if (GetUiFont() == m_font.get()) SetUiFont(nullptr);
    SetTextFonts(TextFontSets{});
    m_font.reset();
  }
  if (CTextureCache* cache = GetTextureCache()) {
    if (GetImageCatalogue() == cache) SetImageCatalogue(nullptr);
    cache->Clear();
  }
  // Also after a failed Init, which may leave some archives open.
  CDataFileLoader::Shutdown();
  m_under_boxes.InvalidateDeviceObjects();
  m_map_picture.InvalidateDeviceObjects();
  if (CD3D9System* system = CD3D9System::GetInstance()) {
    system->DeviceObjects().Unregister(&m_under_boxes);
    system->DeviceObjects().Unregister(&m_map_picture);
  }
  od3d_app::Destroy();
  // The driver PrepareGraphics installed goes with the device: its OpenGL context is not left
  // current for a later start in the process (a window's context cannot be made over it).
  gfx9::UninstallDriver();
}

// The render body: the stage's frame begin, then after the clear the picture target, the
// toolkit's pre-draw pass, the stage's frame and the scene's drawing, then the 2D phase from
// the interface's states (the widgets, the popups, the cursor, the fader) and the fading
// captured frame; under a modal box the picture held of what lies under the top box may stand
// for the stage, the scene and the widgets under it.
HRESULT hazu07app::OnRender() {
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (!device) return gfx9::E_FAIL;
  // A frame asked for between the limit's last frame and the close (a redraw request, a
  // loaded machine's late close) is not drawn: --frames N draws N frames.
  if (FrameLimitReached()) return 0;
  if (m_wait_frame != WaitFrame::kNone) {
    DrawWaitFrame(device, m_wait_frame == WaitFrame::kMap);
    return 0;
  }
  const bool backgroundChanged = m_background_colour != m_drawn_background;
  Stage().BeginStageFrame();
  // A frame drawn in areas draws there alone, over the last frame the back buffer holds; it
  // clears nothing unless it must be drawn whole after all. A whole frame began without a
  // clear (ClearsWholeFrame): this is its one.
  const gfx9::RectSet* area = DrawArea();
  const auto clearFrame = [this, device] {
    device->Clear(obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil, m_background_colour,
                  1.0f, 0);
  };
  if (area != nullptr)
    device->SetDrawClip(area);
  else
    clearFrame();
  m_drawn_background = m_background_colour;
  Stage().RenderPictureTarget();
  PreDrawWidgets();
  // Under a modal box the map, the scene and the widgets below the top box stand still until
  // they change: a frame that only the top box (or a popup, the cursor, a fade) changed draws
  // it over the picture of them held from an earlier frame, not the map again.
  CSceneManager& scenes = CSceneManager::Instance();
  WidgetFrameHooks* widgets = GetWidgetFrameHooks();
  // Both flags are taken every frame, whatever the other says.
  const bool boxesChanged = std::exchange(m_under_boxes_changed, false);
  const bool scenesChanged = scenes.TakeDrawingChanged();
  const bool underChanged = boxesChanged || scenesChanged || backgroundChanged;
  // A frame asked for without the body's answer (a redraw request) takes the map's change too.
  TakeMapPictureChange();
  const bool mapChanged = std::exchange(m_map_picture_changed, false) || underChanged;
  const bool boxed = widgets != nullptr && GetTopModalWindow() != nullptr;
  const bool held =
      boxed && !widgets->HasUnderTopModalChanged() && !underChanged && m_under_boxes.IsHeld(device);
  // Over the map with no box open, a map and scene that would look as last drawn are the
  // picture held of them then: a frame that only the widgets change does not draw the map.
  const bool overMap = !boxed && GetRootScreenBase() != nullptr;
  const bool mapHeld = overMap && !mapChanged && m_map_picture.IsHeld(device);
  // An area is drawn over a held picture of what lies under what changed there.
  if (area != nullptr && !held && !mapHeld) {
    device->SetDrawClip(nullptr);
    area = nullptr;
    clearFrame();
  }
  if (!held) {
    if (mapHeld) {
      m_map_picture.Draw(device, area);
    } else {
      Stage().DrawStageFrame();
      scenes.Draw();
      if (overMap)
        m_map_picture.Hold(device);
      else
        m_map_picture.Drop();
    }
  }
  // The interface draws in the device's 2D phase: without it the widgets' quads would meet
  // the 3D depth test and states and leave no pixel.
  const bool began2D = device->Begin2D();
  ResetUiRenderStates();
  if (widgets != nullptr) {
    if (held) {
      m_under_boxes.Draw(device, area);
    } else {
      widgets->DrawWidgetsUnderTopModal();
      if (boxed)
        m_under_boxes.Hold(device);
      else
        m_under_boxes.Drop();
    }
    widgets->DrawTopModalWindow();
    widgets->UpdatePopupWindows();
    widgets->DrawPopupWindows();
  }
  DrawCursor();
  DrawFader();
  DrawCapture();
  if (area != nullptr) device->SetDrawClip(nullptr);
  if (began2D) device->End2D();
  CountDrawnFrame();
  return 0;
}

void hazu07app::PresentWaitFrame(bool withMap) {
  m_wait_frame = withMap ? WaitFrame::kMap : WaitFrame::kBlack;
  Render();
  m_wait_frame = WaitFrame::kNone;
}

// Neither the stage nor the scenes nor the widgets draw: the step that holds the frames may be
// taking them down (a root widget in its destructor).
void hazu07app::DrawWaitFrame(obgl::CDX9GraphicsDevice* device, bool withMap) {
  device->Clear(obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil, kWaitFrameColour,
                1.0f, 0);
  if (withMap && m_map_picture.IsHeld(device)) m_map_picture.Draw(device);
  const bool began2D = device->Begin2D();
  ResetUiRenderStates();
  DrawCursor();
  if (began2D) device->End2D();
  CountDrawnFrame();
}

bool hazu07app::HasFrameContentChanged() {
  // The scene manager's change is taken on every ask, so that it is not counted twice.
  const bool scenes = CSceneManager::Instance().TakeDrawingChanged();
  // What lies under the boxes changed as well: the next frame draws it afresh.
  m_under_boxes_changed |= scenes;
  if (FrameLimitReached()) return false;
  TakeMapPictureChange();
  // The map changes with its game view (its camera, field battle and the clock that moves
  // units and bases), which updates while no modal or popup window covers it; under a box it
  // stands still until something is drawn. A map that would look as drawn already waits for
  // what the widgets or the scenes change.
  const bool uncovered = GetTopModalWindow() == nullptr && GetTopPopupWindow() == nullptr;
  const bool liveMap = m_map_picture_changed && uncovered;
  // The map's effects are drawn with the view's widgets, over the map's picture: while one
  // shows, each frame is drawn whole (an effect may be anywhere in the view) over the picture
  // held of the map, which they leave as it was.
  CScreenBase* view = GetRootScreenBase();
  const bool liveEffects = view != nullptr && view->TakeStageEffectsShown() && uncovered;
  return scenes || liveMap || liveEffects || m_quit_after_frames != 0 ||
         m_background_colour != m_drawn_background;
}

bool hazu07app::WantsFrameForSteps() {
  const CScreenBase* view = GetRootScreenBase();
  return view != nullptr && view->StageEffectsStarting() && GetTopModalWindow() == nullptr &&
         GetTopPopupWindow() == nullptr;
}

void hazu07app::TakeMapPictureChange() {
  CScreenBase* view = GetRootScreenBase();
  // Another game view shows another map.
  if (view != m_map_picture_view) m_map_picture_changed = true;
  m_map_picture_view = view;
  if (view != nullptr && view->TakeStagePictureChanged()) m_map_picture_changed = true;
}

int32_t hazu07app::GetConfiguredAdapter() {
  return CSystemConfig::GetInstance().GetOptions().GetAdapter();
}

int32_t hazu07app::GetMusicVolume() { return CSystemConfig::GetInstance().GetBgmVolume(); }

void hazu07app::UpdateMovieSound() {
  if (obgl::CSoundDevice* device = obgl::GetSoundDevice(0)) device->UpdateSoundEngine(0);
}

bool hazu07app::OnMovieFrame() {
  CountDrawnFrame();
  return m_stop_pending;
}

plat::movie::MovieAudioOutput hazu07app::AcquireMovieAudioOutput() {
  obgl::CSoundDevice* device = obgl::GetSoundDevice(0);
  if (device == nullptr) return {};
  plat::audio::IXAudio2* engine = device->Core().AcquireEngine();
  if (engine == nullptr) return {};
  return {engine, device->Core().MainOutput()};
}

void hazu07app::OnScreenshotSaved() { PlaySe(49, 0, 3); }

void hazu07app::OnForceFullScreen() {
  CSystemConfig& config = CSystemConfig::GetInstance();
  CSystemOptions active = config.GetOptions();
  CSystemOptions stored = config.GetStoredOptions();
  active.SetFlag(option_flag::kWindowed, false);
  stored.SetFlag(option_flag::kWindowed, false);
  stored.SetFlag(option_flag::kNoFrame, false);
  config.SetOptions(active);
  config.SetStoredOptions(stored);
}

// A window draws through OpenGL on it; headless, through OpenGL over EGL when asked. Without
// a context (or when one cannot be made) the recording device serves.
void hazu07app::PrepareGraphics(HWND window) {
  std::string error;
  gfx9::InstallDriverForWindow(win::GetNativeWindow(window), m_headless_graphics, &error);
  if (!error.empty()) CProcessLog::Instance().PrintString(error + "\n");
}

HRESULT hazu07app::AfterInitDevice() {
  const HRESULT hr = od3d_app::AfterInitDevice();
  // A device reset takes the pictures held of the map and under the boxes.
  if (CD3D9System* system = CD3D9System::GetInstance()) {
    system->DeviceObjects().Register(&m_under_boxes);
    system->DeviceObjects().Register(&m_map_picture);
  }
  Stage().InitGraphicsSettings();
  CSceneManager::Instance().ResetInputState();
  if (!m_frame_host) {
    m_frame_host = std::make_unique<CAppFrameHost>(*this);
    SetNestedFrameHost(m_frame_host.get());
  }
  return hr;
}

void hazu07app::UpdateGame(double elapsedMs) {
  CSceneManager& scenes = CSceneManager::Instance();
  // A frame stepped from inside an update (a modal loop, a wait, a loader's frames) never
  // runs a scene's update nor a queued request: the update on the stack carries on after it.
  if (IsUpdating()) {
    scenes.UpdateNested();
    UpdateGameSound(elapsedMs);
    return;
  }
  ++m_update_depth;
  EnsureSceneMapScreen(scenes);
  scenes.Update();
  UpdateGameSound(elapsedMs);
  --m_update_depth;
  // A change request drops every request queued before it, so a scene that changes scene in
  // the same update (the boot scene does, on its first) would swallow the close: the close
  // is asked again until the close scene is entered.
  if (m_close_queued) {
    const CGameScene* current = scenes.GetCurrentScene();
    if (current == nullptr || current->GetType() != scene_type::kClose)
      scenes.ChangeScene(scene_type::kClose);
  }
}

void hazu07app::RequestScreenRefresh() {
  od3d_app::RequestScreenRefresh();
  CScreenBase::InvalidateCamera();
}

void hazu07app::SetSoundActive(bool active) {
  // The positional sounds end before the sound comes back with the window.
  if (active) GetSoundEmitterManager().StopAllEmitters();
  SetGameSoundActive(active);
}

HRESULT hazu07app::InitFrameBuffer() {
  auto cache = std::make_unique<CTextureCache>();
  CTextureCache* built = cache.get();
  m_p_image_cache = std::move(cache);
  SetImageCatalogue(built);
  std::string fault;
  if (built->Build(&fault)) return 0;
  m_startup_exit_status = kExitStartupFailed;
  ReportProgramFailure("the interface pictures cannot be read: " + fault,
                       FrameworkText(GetAppMessage(9)));
  return gfx9::E_FAIL;
}

HRESULT hazu07app::InitFont() {
  constexpr uint32_t kFontSetFile = 644;
  constexpr uint32_t kGlyphCapacity = 320;
  constexpr int32_t kGlyphTextureWidth = 2800;
  constexpr int32_t kGlyphTextureHeight = 88;
  constexpr uint32_t kWriterQuads = 320;
  // Text draws nothing without the font; the game goes on, and says so.
  const auto fail = [](const std::string& why) {
    ReportProgramNotice(DescribeArchiveFile(kFontSetFile) + ", the font set: " + why +
                        "; text draws nothing");
    return gfx9::E_FAIL;
  };
  void* data = nullptr;
  uint32_t size = 0;
  if (!CDataFileLoader::LoadFile(kFontSetFile, &data, &size) || data == nullptr)
    return fail(DescribeLoadFault(kFontSetFile));
  if (size == 0) return fail("absent (its entry is empty)");
  // The set copies the file image out of the shared load buffer.
  obgl::CByteArrayInputStream stream;
  obgl::CFontset* set =
      stream.Open(data, 0, size) ? obgl::CFontset::Create(stream, nullptr) : nullptr;
  stream.Close();
  if (set == nullptr) return fail("damaged (no font set)");
  m_font = ui_font::CreateShared(obgl::CDX9GraphicsDevice::GetDevice(), set, kGlyphCapacity,
                                 kGlyphTextureWidth, kGlyphTextureHeight, kWriterQuads);
  set->Release();
  if (!m_font) return fail("its glyph cache cannot be made on the device");
  SetUiFont(m_font.get());
  SetTextFonts(m_font->FontSets());
  return 0;
}

void hazu07app::BeginGlyphPass() {
  if (m_font) m_font->BeginGlyphPass();
}

void hazu07app::RenderGlyphs() {
  if (m_font) m_font->RenderGlyphs();
}

void hazu07app::SaveGlyphSet() {
  if (m_font) m_font->SaveGlyphSet();
}

void hazu07app::RestoreGlyphSet() {
  if (m_font) m_font->RestoreGlyphSet();
}

void hazu07app::RegisterUsedChars(const char* text) {
  if (m_font) m_font->RegisterUsedChars(text);
}

void hazu07app::RegisterUsedChars(const char* text, bool atLayout) {
  if (!m_font) return;
  if (atLayout)
    m_font->RegisterLayoutChars(text);
  else
    m_font->RegisterUsedChars(text);
}

void hazu07app::BeginTextBatch() {
  if (m_font) m_font->BeginTextBatch();
}

void hazu07app::EndTextBatch() {
  if (m_font) m_font->EndTextBatch();
}

int32_t hazu07app::GetCursorId() { return m_cursor_id; }

bool hazu07app::IsSystemCursor(int32_t id) { return od3d_app::IsSystemCursor(id); }

void hazu07app::SetCursorId(int32_t id, int32_t x, int32_t y) {
  if (!CAppCursors::IsKnownKind(id)) {
    if (m_unknown_cursor_kinds.insert(id).second)
      CProcessLog::Instance().Printf("cursor %d: no such cursor kind\n", int(id));
    return;
  }
  const CursorImage* picture = nullptr;
  if (id >= 0) {
    if (!m_cursors) m_cursors = std::make_unique<CAppCursors>(m_base_folder);
    picture = m_cursors->Picture(id);
    // A picture that cannot be had keeps the cursor shown now.
    if (picture == nullptr) return;
  }
  m_hcursor = picture;
  // Cursor mode 2 draws the same picture.
  if (picture != nullptr)
    m_p_cursor_image = std::make_unique<cursor_picture_element>(*picture);
  else
    m_p_cursor_image.reset();
  od3d_app::SetCursorId(id, x, y);
  if (m_ready) {
    // The device cursor of full screen takes the new picture; the window shows it at once.
    if (picture != nullptr) SetCursorMode(m_cursor_mode);
    ShowCurrentCursor();
  }
}

bool hazu07app::IsTextBatchOpen() const { return m_font && m_font->IsTextBatchOpen(); }

CTextureCache* hazu07app::GetTextureCache() const {
  return static_cast<CTextureCache*>(m_p_image_cache.get());
}

WidgetFrameHooks* hazu07app::GetWidgetFrameHooks() { return &GetToolkitFrameHooks(); }

std::unique_ptr<OverlayElement> hazu07app::MakeOverlayElement(int32_t imageId, int32_t x,
                                                              int32_t y) {
  return std::make_unique<image_overlay>(imageId, x, y);
}

bool hazu07app::TakeRedrawRequest() {
  const bool requested = CSceneManager::Instance().TakeRedrawRequest();
  // A scene asks for a redraw when its own drawing changed.
  m_under_boxes_changed |= requested;
  return requested;
}

// The close scene ends the program at the scene manager's next update. While the loop makes
// no updates (the device is not ready) or before the scene table exists, the window closes
// at once.
void hazu07app::QueueCloseScene() {
  if (m_ready && ChangeScene(scene_type::kClose) != nullptr) {
    m_close_queued = true;
    return;
  }
  if (m_hwnd && win::IsWindow(m_hwnd)) win::DestroyWindow(m_hwnd);
}
