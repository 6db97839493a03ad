// What the title, start-menu, loading, editor, settings and ending scenes ask of the
// application's fader, movies and music, and of the screens they show that do not exist
// yet: the title dialog, the first-boot settings, the settings menu, the start-up screen's
// panels, the loading and blank windows, the territory history and the editor's dialogs.
// The program installs CProgramStartupFlow; until the screens arrive, and in tests, a
// recorder answers from a script: it writes each request into its journal.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "game/screens/startup/startup_screen.h"

class widget;

namespace startup_flow {
// The fader's palette colour the scenes fade to.
inline constexpr std::int32_t kFadeColour = 34;
// The opening movie, and the movies-viewed bit that makes it skippable.
inline constexpr std::int32_t kOpeningMovie = 1;
// The title's music.
inline constexpr std::int32_t kTitleMusic = 51;
// The settings menu's results: shown again at once, or the scene goes back. Any other
// result shows it again at the next update.
inline constexpr std::int32_t kSettingsAgain = 0;
inline constexpr std::int32_t kSettingsBack = 1;
// The editor's dialog codes.
enum class EditorCode : std::int32_t {
  kMenu = 1,
  kCreate = 2,
  kDelete = 3,
  kActivate = 4,
  kFileIo = 5,
  kPreviousTitle = 6,
  kBackToMenu = 7,
  kLeave = 8,
};
}  // namespace startup_flow

class IStartupFlowSeams {
 public:
  // ---- the application ---------------------------------------------------------------------
  // A screen fade to the palette colour; with wait it returns when the fade has ended.
  virtual void StartFade(std::int32_t colour, float seconds, bool wait) = 0;
  // Fades a covered screen back in from the palette colour.
  virtual void StartFadeIn(std::int32_t colour, float seconds) = 0;
  // True while a fade runs.
  virtual bool IsFadeBusy() = 0;
  // Plays a movie (when movies are on); flag: in, non-zero lets the player skip it; out, 1
  // when it was skipped.
  virtual void PlayMovie(std::int32_t id, std::int32_t& flag, bool fade) = 0;
  // The scene flow's music keeper (restarts the requested track while set).
  virtual void SetMusicKeeper(bool on) = 0;
  virtual void PlayMusic(std::int32_t id) = 0;
  virtual void StopMusic() = 0;

  // ---- the title and the settings ------------------------------------------------------------
  // Runs the title dialog modally; true when the player asked for the opening again.
  virtual bool RunTitleDialog() = 0;
  // Runs the first boot's settings pages modally.
  virtual void RunFirstBootSettings() = 0;
  // Runs the settings menu modally; its result (startup_flow::kSettings...).
  virtual std::int32_t RunSettingsMenu() = 0;
  // True once after a settings change of the display (the root must be built again).
  virtual bool TakeDisplayChanged() = 0;
  // A new start-up root (the screen the title's menus lie on), or null; the caller makes it
  // the root.
  virtual widget* CreateStartupRoot() = 0;

  // ---- the start menu and the new-game panels ------------------------------------------------
  // Shows (or hides) a panel of the start-up screen, the start menu with its items' entrance
  // when asked; false when there is no such panel. A shown panel reports the next step
  // through the start-up scene's SetStep when its close ends.
  virtual bool ShowStartupPanel(StartupPanel panel, bool show, bool entrance) = 0;
  virtual bool IsStartupPanelShowing(StartupPanel panel) = 0;
  // A step of the start-up screen that has no menu form (the information panels, the
  // option check, the shuffle and new-lord panels): it shows and ends.
  virtual void RunStartupPanel(std::int32_t step) = 0;
  // The start-up screen's map view: whether a screen exists, and its zoom.
  virtual bool HasStartupScreen() = 0;
  virtual void ResetStartupZoom() = 0;
  virtual void SetStartupZoom(float factor) = 0;
  // Cancels the start-up screen's current panel when one is showing.
  virtual void CancelStartupScreen() = 0;
  // One frame pumped while the start-up scene loads on its worker (glyph pass, the screen's
  // update, the glyph render and a draw).
  virtual void PumpLoadingFrame() = 0;

  // ---- the loading scene ---------------------------------------------------------------------
  // A new loading window, initialized (it holds the loading cursor from now on), or null; the
  // caller makes it the root.
  virtual widget* CreateLoadingWindow() = 0;
  // Whether the loading window has been shown for at least the time (it keeps the cursor it
  // set until then).
  virtual bool WaitLoadingShown(std::int32_t ms) = 0;
  // A new blank window for the game-over scene, or null.
  virtual widget* CreateBlankWindow() = 0;

  // ---- the territory history -----------------------------------------------------------------
  // Builds the history screen for the winner clan over the root; false while it (or its
  // music) is not ready yet.
  virtual bool ShowHistoryScreen(std::int32_t winnerClan) = 0;
  virtual std::int32_t GetHistoryRecordCount() = 0;
  // Shows a record; false when it was the final one.
  virtual bool SetHistoryRecord(std::int32_t record) = 0;
  // Replaces the history screen by a plain game screen window.
  virtual void CloseHistoryScreen() = 0;

  // ---- the editor ----------------------------------------------------------------------------
  // Runs the editor dialog of a code modally (the menu, create, delete, activate, file, the
  // previous title's import): the menu answers the next code, the file dialog true to run
  // again (1) or 0, the others what they return.
  virtual std::int32_t RunEditorDialog(startup_flow::EditorCode code) = 0;

 protected:
  ~IStartupFlowSeams() = default;
};

class CStartupFlowRecorder final : public IStartupFlowSeams {
 public:
  void StartFade(std::int32_t colour, float seconds, bool wait) override;
  void StartFadeIn(std::int32_t colour, float seconds) override;
  // True for the next fade_busy_updates asks after a fade started.
  bool IsFadeBusy() override;
  void PlayMovie(std::int32_t id, std::int32_t& flag, bool fade) override;
  void SetMusicKeeper(bool on) override;
  void PlayMusic(std::int32_t id) override;
  void StopMusic() override;
  // The next scripted answer, else false.
  bool RunTitleDialog() override;
  void RunFirstBootSettings() override;
  // The next scripted result, else kSettingsBack.
  std::int32_t RunSettingsMenu() override;
  bool TakeDisplayChanged() override;
  widget* CreateStartupRoot() override;
  // "show:<panel>" or "hide:<panel>"; true (the test answers for the panel through the
  // scene's SetStep). The panel shown last is the one showing.
  bool ShowStartupPanel(StartupPanel panel, bool show, bool entrance) override;
  bool IsStartupPanelShowing(StartupPanel panel) override;
  void RunStartupPanel(std::int32_t step) override;
  bool HasStartupScreen() override { return startup_screen; }
  void ResetStartupZoom() override;
  void SetStartupZoom(float factor) override;
  void CancelStartupScreen() override;
  void PumpLoadingFrame() override;
  widget* CreateLoadingWindow() override;
  bool WaitLoadingShown(std::int32_t ms) override;
  widget* CreateBlankWindow() override;
  bool ShowHistoryScreen(std::int32_t winnerClan) override;
  std::int32_t GetHistoryRecordCount() override { return history_records; }
  bool SetHistoryRecord(std::int32_t record) override;
  void CloseHistoryScreen() override;
  // The next scripted answer, else kLeave for the menu and 0 for the rest.
  std::int32_t RunEditorDialog(startup_flow::EditorCode code) override;

  // Empties the journal and the scripts and sets the fields back.
  void Clear();

  // One line per request, "name" or "name:value".
  std::vector<std::string> journal;
  std::deque<bool> title_replays;
  std::deque<std::int32_t> settings_results;
  std::deque<std::int32_t> editor_answers;
  // The panel shown last and not hidden since, or -1.
  std::int32_t showing_panel = -1;
  // Whether the start menu was last shown with its entrance.
  bool menu_entrance = false;
  bool display_changed = false;
  bool startup_screen = false;
  float startup_zoom = 1.0f;
  std::int32_t pumped_frames = 0;
  // Of those, the frames pumped while the world-load flag was up.
  std::int32_t pumped_frames_while_loading = 0;
  std::int32_t fade_busy_updates = 0;
  std::int32_t fade_busy_left = 0;
  bool loading_shown = true;
  std::int32_t history_records = 0;
  // The 1-based record after which SetHistoryRecord says final; 0: none.
  std::int32_t final_history_record = 0;
  // Played movies and whether each could be skipped (its flag on entry).
  std::vector<std::pair<std::int32_t, bool>> movies;
};

// Installs the answers (null: the process's recorder); returns the previous ones (null for
// the recorder).
IStartupFlowSeams* SetStartupFlowSeams(IStartupFlowSeams* seams);
IStartupFlowSeams& GetStartupFlowSeams();
CStartupFlowRecorder& GetStartupFlowRecorder();

// The program's answers: the application's fader, movies, music and music keeper, the title
// dialog, the start-up screen (CStartupScreen) as the start-up root with its panels, its zoom
// and its cancel, the loading and blank windows and the
// territory history screen; the screens that do not exist yet answer as if they were closed
// at once (the settings menu's back, the editor menu's leave).
class CProgramStartupFlow final : public IStartupFlowSeams {
 public:
  void StartFade(std::int32_t colour, float seconds, bool wait) override;
  void StartFadeIn(std::int32_t colour, float seconds) override;
  // True for the next fade_busy_updates asks after a fade started.
  bool IsFadeBusy() override;
  void PlayMovie(std::int32_t id, std::int32_t& flag, bool fade) override;
  void SetMusicKeeper(bool on) override;
  void PlayMusic(std::int32_t id) override;
  void StopMusic() override;
  // A CTitleDlg run modally; its replay flag.
  bool RunTitleDialog() override;
  // The play configuration (CPlayConfigDlg) in mode 1; headless (the null window driver) the
  // settings stand as they are.
  void RunFirstBootSettings() override;
  // The settings menu (CVariousSettingMenuDlg) run modally; its result code.
  std::int32_t RunSettingsMenu() override;
  // The flag the settings menu raises when the options changed the display size.
  bool TakeDisplayChanged() override;
  // A new CStartupScreen.
  widget* CreateStartupRoot() override;
  // The root start-up screen's panels.
  bool ShowStartupPanel(StartupPanel panel, bool show, bool entrance) override;
  bool IsStartupPanelShowing(StartupPanel panel) override;
  void RunStartupPanel(std::int32_t) override {}
  // Whether the root is a start-up screen, and its map view's zoom and cancel.
  bool HasStartupScreen() override;
  void ResetStartupZoom() override;
  void SetStartupZoom(float factor) override;
  void CancelStartupScreen() override;
  // A nested frame of the frame loop.
  void PumpLoadingFrame() override;
  // A CLoadingWindow, a CSceneBlankWindow, and the loading window's shown test.
  widget* CreateLoadingWindow() override;
  bool WaitLoadingShown(std::int32_t ms) override;
  widget* CreateBlankWindow() override;
  // A CTerritoryHistoryScreen made the root; true once it is.
  bool ShowHistoryScreen(std::int32_t winnerClan) override;
  // The game state's territory records in use.
  std::int32_t GetHistoryRecordCount() override;
  // The record handed to the history screen; false after the final one.
  bool SetHistoryRecord(std::int32_t record) override;
  // A plain game screen window becomes the root.
  void CloseHistoryScreen() override;
  std::int32_t RunEditorDialog(startup_flow::EditorCode code) override;
};
CProgramStartupFlow& GetProgramStartupFlow();
