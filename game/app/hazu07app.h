// hazu07app: the game's application object on the framework's od3d_app. It names the game
// (window, lock, registry and folders), runs the game's own start-up steps around the
// framework's Create (archives, parameter file, process log, save writer, world) and after
// it (font, frame buffer, sound, fader, data-load stage, start-up hooks, boot scene), picks
// the graphics driver for the window (OpenGL on the window; headless, the recording device
// or OpenGL over EGL), and draws its frames: the stage's parts, the toolkit and the fader.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/app/app_folders.h"
#include "game/app/app_stage.h"
#include "game/app/box_script.h"
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/app/held_frame.h"
#include "platform/driver/driver.h"

class CMapManagerBlock;
class CAppFrameHost;
class CAppUiHost;
class CToolkitSceneHook;
class CAppCursors;
class CScreenBase;
class CTextureCache;
class ui_font;

// The game's normal cursor, shown once start-up is over.
inline constexpr int32_t kNormalCursorKind = 14;

class hazu07app : public od3d_app {
 public:
  hazu07app();
  ~hazu07app() override;

  HRESULT Create(void* instance, int32_t iconId) override;
  void Destroy() override;
  // The frame step every loop that pumps frames runs (the main loop, the modal loops, the
  // nested frames of waits and loaders): a stop signal (SIGINT, SIGTERM, SIGHUP) taken, a
  // pending close posted once the framework's rule allows it, then the frame function: the
  // window messages, the paced game step (inside a running update the scene manager's nested
  // services, see UpdateGame), the widgets, and a frame drawn when it may show something new.
  // Nothing once the loop took the quit message.
  void RunFrame(MSG* msg) override;
  // An update runs: a frame stepped now is a nested one.
  bool IsUpdating() const;
  HRESULT OnRender() override;
  // The frame shows the background colour, the current scene's drawing and the root game
  // view's map: it changed when the colour differs from the one last drawn, the scene
  // manager's drawing changed, or the map's picture may have changed while no modal or popup
  // window is open (CScreenBase::TakeStagePictureChanged), or the map's effects show
  // (CScreenBase::TakeStageEffectsShown). The widgets tell their own changes
  // (the toolkit's frame hooks). While a frame limit counts, every paced frame is drawn.
  bool HasFrameContentChanged() override;
  // The map's effects about to show want a frame to be stepped in, while no box covers the map.
  bool WantsFrameForSteps() override;
  // Over a held picture of the map (or of what lies under the top box) and its scene.
  bool DrawsFrameAreas() const override { return true; }
  // A whole frame is cleared to the background colour (a wait frame to its own) before
  // anything is drawn in it; a frame past the limit draws nothing and is begun cleared.
  bool ClearsWholeFrame() const override { return !FrameLimitReached(); }
  // Marks the map's picture changed when the game view says so or another view is the root.
  void TakeMapPictureChange();
  // One frame of a step that holds the main thread, rendered and presented in place of the
  // frame's own drawing: the screen cleared to black, the map's held picture over it when asked
  // (and one is held), the cursor.
  void PresentWaitFrame(bool withMap);
  const char* GetProfileName() override { return "HAZU07ZV_EN"; }
  const char* GetProductFolderName() override { return "HAZU07ZV_EN"; }
  const char* GetBaseFolderName() override { return "HAZU07_EN"; }
  // The names the portrait editor and the launcher look for the running game by.
  const char* GetClassName() override { return "OB_HAZUMIRA_07ZV_WINDOW"; }
  const char* GetMutexName() override { return "OB_HAZUMIRAZV_07ZV_MUTEX"; }
  const char* GetTitleName() override { return "HAZU07ZV"; }
  int32_t GetConfiguredAdapter() override;
  // Movies follow the music volume option, keep sound device 0 working at each of their
  // steps, and play their sound on that device's engine into its main output.
  int32_t GetMusicVolume() override;
  void UpdateMovieSound() override;
  plat::movie::MovieAudioOutput AcquireMovieAudioOutput() override;
  // A movie's frame counts toward the frame limit; the limit or a stop signal (taken by the
  // frame step the movie runs in, RunFrame) ends the movie, and the close waits as it always
  // does.
  bool OnMovieFrame() override;
  void OnForceFullScreen() override;
  // A saved screenshot plays effect 49.
  void OnScreenshotSaved() override;
  void PrepareGraphics(HWND window) override;
  // The scene flow: the device's follow-up builds the scene table (ResetInputState), a game
  // step runs the scene manager and then the sound manager (a step inside a running update
  // the scene manager's nested services and the sound manager), a close request queues the
  // close scene; the sound is muted while the application is inactive.
  HRESULT AfterInitDevice() override;
  void UpdateGame(double elapsedMs) override;
  void SetSoundActive(bool active) override;
  // After a device reset (and a restore or activation) the root game view's camera also
  // pushes its view into the stage's camera again.
  void RequestScreenRefresh() override;
  bool TakeRedrawRequest() override;
  void QueueCloseScene() override;
  // The toolkit: its frame passes, its router as the message hook, its scene hook.
  WidgetFrameHooks* GetWidgetFrameHooks() override;
  // The overlays are the toolkit's image elements.
  std::unique_ptr<OverlayElement> MakeOverlayElement(int32_t imageId, int32_t x,
                                                     int32_t y) override;
  // The program is closing: a close of its own (a stop signal, the frame limit) is pending,
  // or the close scene was asked for and not yet entered. The open modal loops end meanwhile
  // with their cancel results; a close of the program's own then closes the window.
  bool IsClosePending() const { return m_stop_pending || m_close_queued; }
  // A desktop close request the framework's rule refused (a modal window ran) and not yet
  // taken; the start menu's box ends on one and the menu takes it as its Quit. One that no
  // box takes is asked as a close request once no modal window runs.
  bool HasRefusedClose() const { return m_close_refused; }
  bool TakeRefusedClose() { return std::exchange(m_close_refused, false); }
  // The desktop's close request: when the framework's rule allows it (no modal window, the
  // device ready), the player is asked through ShowMessage whether to end the game, with
  // m_can_activate cleared while the question runs; yes closes. A close of the program's own
  // is not asked.
  bool QueryClose() override;
  // While the window is shown and active and the game's boxes are there, a question
  // (MB_YESNO) is the game's yes/no box (IDYES or IDNO) and anything else the game's message
  // box (IDOK); otherwise the system's message box.
  int ShowMessage(const std::string& text, UINT type) override;
  // The game's boxes ShowMessage uses (null members: none). A window installs the toolkit's
  // boxes at start-up; headless there are none, and tests give their own.
  struct GameMessageBoxes {
    bool (*askYesNo)(const std::string& text) = nullptr;
    void (*show)(const std::string& text) = nullptr;
  };
  void SetGameMessageBoxes(const GameMessageBoxes& boxes) { m_game_boxes = boxes; }

  // The program data folder (archives, parameter file, messages, scenarios, "host:"); Create
  // finds it when none is set (FindProgramDataFolder).
  void SetDataFolder(const std::string& folder) { m_base_folder = folder; }
  const std::string& GetDataFolder() const { return m_base_folder; }
  // The base data folder (movies, music, voices); Create finds it when none is set
  // (FindBaseDataFolder). MakeBaseDataPath puts it in front of a relative path.
  void SetBaseDataFolder(const std::string& folder) { m_base_data_folder = folder; }
  const std::string& GetBaseDataFolder() const { return m_base_data_folder; }
  std::string MakeBaseDataPath(const std::string& relative) const;
  // The file the program was started on (native or Windows form; empty: none). The command
  // line step probes it by its version text: a scenario sets the start-up scenario path, a
  // save the start-up save path (CSystemConfig); any other file is ignored and logged.
  void SetStartupFile(const std::string& path) { m_startup_file = path; }
  bool ParseCommandLine(const char* text) override;
  // The graphics driver when no window is shown: null (the recording device) or real
  // (OpenGL over EGL).
  void SetHeadlessGraphics(plat::DriverKind kind) { m_headless_graphics = kind; }
  // Closes the window after that many drawn frames (0: never).
  void SetQuitAfterFrames(uint32_t frames) { m_quit_after_frames = frames; }
  uint32_t DrawnFrames() const { return m_drawn_frames; }
  // A script that answers the first boxes (CBoxScript, the maintainers' HZ_BOX_SCRIPT); null or
  // empty: none. It steps with every frame.
  void SetBoxScript(const char* script) {
    m_box_script = script != nullptr && *script != '\0' ? CBoxScript(script) : CBoxScript();
  }
  CBoxScript& BoxScript() { return m_box_script; }
  // The frame limit is met: the window is closing and draws no further frame.
  bool FrameLimitReached() const {
    return m_quit_after_frames != 0 && m_drawn_frames >= m_quit_after_frames;
  }
  // The exit status of a failed Create (ExitStatus of game/command_line.h); 0 after success.
  int StartupExitStatus() const { return m_startup_exit_status; }
  // The stage's parts of the start-up and of the render body (null: the map's data-load
  // stage). Set before Create; it must live until Destroy.
  void SetStage(IAppStage* stage) { m_stage = stage; }
  // The step the game's frame function runs after each frame while the window is not
  // minimised: the music keeper, then a failed background save's report.
  void RunPostFrameStep();
  uint32_t PostFrameSteps() const { return m_post_frame_steps; }
  // When each step of the last Create began, in its order (steady clock).
  struct StartupStepTime {
    const char* name;
    std::chrono::steady_clock::time_point start;
  };
  const std::vector<StartupStepTime>& StartupStepTimes() const { return m_step_times; }

  // After the device: the UI's pixel programs and the texture cache (m_p_image_cache) over
  // the resource archives' picture packs, with the downloadable faces' standard rectangles
  // once the content scan has ended; a catalogue that cannot be built shows framework
  // message 9 and fails the start with E_FAIL.
  HRESULT InitFrameBuffer() override;
  // The application's texture cache; null before InitFrameBuffer.
  CTextureCache* GetTextureCache() const;
  // After the device: the font set of data file 644 as the application's font (one glyph
  // cache of 320 glyphs over three 2800 x 88 textures, a writer of 320 quads), and its fonts
  // as the framework's text-measure fonts. Without it text draws nothing; E_FAIL then.
  HRESULT InitFont() override;
  ui_font* GetGlyphSet() const { return m_font.get(); }

  // The glyph bookkeeping of a frame (the toolkit calls it BeginGlyphFrame and
  // EndGlyphFrame): a pass collects the characters text elements use, and its end writes the
  // glyphs the textures lack. A modal window saves and restores the outer frame's sets.
  void BeginGlyphPass();
  void RenderGlyphs();
  void SaveGlyphSet();
  void RestoreGlyphSet();
  // The draw form marks every byte of the text; the layout form only while a pass collects.
  void RegisterUsedChars(const char* text);
  void RegisterUsedChars(const char* text, bool atLayout);
  // The cursor: a kind of the application's cursor table (its picture read once from the
  // cursor folder) or a system kind (-2 wait, -3 arrow, -4 none). A kind the table does not
  // know, or whose file is missing or damaged, keeps the current cursor (told once).
  int32_t GetCursorId() override;
  void SetCursorId(int32_t id, int32_t x, int32_t y) override;
  bool IsSystemCursor(int32_t id) override;
  int32_t GetCursorKind() { return GetCursorId(); }
  void SetCursorKind(int32_t kind, int32_t x, int32_t y) { SetCursorId(kind, x, y); }
  // The cursor selection by number.
  void SelectCursor(int32_t number) { SetCursorId(number, 0, 0); }
  CAppCursors* GetCursorTable() const { return m_cursors.get(); }

  // The text batch: texts drawn while it is open are drawn together at its end.
  void BeginTextBatch();
  void EndTextBatch();
  bool IsTextBatchOpen() const;

 private:
  // Takes the single-instance lock before anything touches the log; a refusal is reported.
  bool TakeInstanceLock();
  // Create's steps: each is written in the log as it starts; a failure is written under the
  // step's name, and gives the exit status (kExitStartupFailed unless the step set its own)
  // and Create's result.
  void LogStep(const char* name);
  HRESULT FailStep(const char* name, HRESULT hr);
  // The frame function: DefaultFrame, then the post-frame step.
  static void GameFrame(MSG* msg);
  // A stop signal that arrived, and a drawn frame reaching the frame limit, make the close
  // pending.
  void TakeStopSignal();
  void CountDrawnFrame();
  IAppStage& Stage() { return m_stage != nullptr ? *m_stage : GetMapAppStage(); }
  // The render body of PresentWaitFrame.
  void DrawWaitFrame(obgl::CDX9GraphicsDevice* device, bool withMap);

  std::string m_base_folder;
  std::string m_base_data_folder;
  std::string m_startup_file;
  GameMessageBoxes m_game_boxes;
  IAppStage* m_stage = nullptr;
  // The data-load stage was started (its release is due) and how many of the start-up
  // hooks were run (their destroyers are due, in reverse).
  bool m_stage_loading = false;
  size_t m_hooks_run = 0;
  uint32_t m_post_frame_steps = 0;
  std::vector<StartupStepTime> m_step_times;
  // A close the program asked for itself: the close request that follows is not asked.
  bool m_close_unasked = false;
  // The framework's rule refused a desktop close request; see TakeRefusedClose.
  bool m_close_refused = false;
  // The map managers in their headless form, when the stage could not bring them up.
  std::unique_ptr<CMapManagerBlock> m_map_managers;
  // The frames a wait or a long step runs: window messages, sound and a drawn frame.
  std::unique_ptr<CAppFrameHost> m_frame_host;
  // The toolkit's host and its part in the scene manager's update, from Create to Destroy.
  std::unique_ptr<CAppUiHost> m_ui_host;
  std::unique_ptr<CToolkitSceneHook> m_toolkit_hook;
  std::unique_ptr<ui_font> m_font;
  std::unique_ptr<CAppCursors> m_cursors;
  // The kinds already told as unknown.
  std::set<int32_t> m_unknown_cursor_kinds;
  plat::DriverKind m_headless_graphics = plat::DriverKind::kNull;
  uint32_t m_quit_after_frames = 0;
  uint32_t m_drawn_frames = 0;
  CBoxScript m_box_script;
  // The picture of the map and the scene under the open modal boxes, and whether it may have
  // changed since the last drawn frame (a scene change or redraw request).
  CHeldFrame m_under_boxes;
  bool m_under_boxes_changed = true;
  // The picture of the map and the scene over which no box is open, the game view it shows,
  // and whether the map may have changed since (its view, effects or clock).
  CHeldFrame m_map_picture;
  CScreenBase* m_map_picture_view = nullptr;
  bool m_map_picture_changed = true;
  // The frame Render draws is a wait frame (PresentWaitFrame), with the map's picture or not.
  enum class WaitFrame { kNone, kBlack, kMap };
  WaitFrame m_wait_frame = WaitFrame::kNone;
  // The background colour of the last drawn frame.
  uint32_t m_drawn_background = 0;
  // A stop signal or the frame limit taken but not yet turned into a close: the framework
  // ignores a close request while the device is not ready or a modal window runs, so the
  // request waits until it would be heard (the open modal loops end meanwhile).
  bool m_stop_pending = false;
  // The close scene was asked for and is not entered yet.
  bool m_close_queued = false;
  // The depth of the running UpdateGame calls.
  int32_t m_update_depth = 0;
  int m_startup_exit_status = 0;
};
