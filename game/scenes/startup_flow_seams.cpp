// The start-up flow's seams and their recorder.
#include "game/scenes/startup_flow_seams.h"

#include <cstdio>

#include "game/save/save_in_progress.h"

namespace {

// Returns a reference to the pointer itself so that SetStartupFlowSeams can assign through it;
// null means the recorder answers.
IStartupFlowSeams*& InstalledStartupFlowSeams() {
  static IStartupFlowSeams* installed = nullptr;
  return installed;
}

// %g drops trailing zeros and keeps six digits: music 51 gives "music:51", zoom 0.8f gives
// "zoom:0.8", a true keeper "keeper:1".
std::string FlowEntry(const char* name, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%s:%g", name, value);
  return text;
}

// Answers leave from the front, one per request; a script that runs out gives the fallback from
// then on.
template <class T>
T TakeScripted(std::deque<T>& script, T fallback) {
  if (script.empty()) return fallback;
  const T value = script.front();
  script.pop_front();
  return value;
}

}  // namespace

// Colour 34 over 0.5 seconds with wait gives "fade:34/0.5/wait". The wait is only written down:
// the call returns at once, and the busy count starts over even if an earlier fade had asks left.
void CStartupFlowRecorder::StartFade(std::int32_t colour, float seconds, bool wait) {
  char text[64];
  std::snprintf(text, sizeof text, "fade:%d/%g%s", static_cast<int>(colour),
                static_cast<double>(seconds), wait ? "/wait" : "");
  journal.emplace_back(text);
  fade_busy_left = fade_busy_updates;
}

// Leaves the busy count alone, so a fade-in by itself never makes IsFadeBusy true.
void CStartupFlowRecorder::StartFadeIn(std::int32_t colour, float seconds) {
  char text[64];
  std::snprintf(text, sizeof text, "fade-in:%d/%g", static_cast<int>(colour),
                static_cast<double>(seconds));
  journal.emplace_back(text);
}

// Each ask uses up one count, so two asks in one update shorten the fade by two.
bool CStartupFlowRecorder::IsFadeBusy() {
  if (fade_busy_left <= 0) return false;
  --fade_busy_left;
  return true;
}

void CStartupFlowRecorder::PlayMovie(std::int32_t id, std::int32_t& flag, bool) {
  journal.push_back(FlowEntry("movie", id));
  // The flag is both input and output: it must be recorded before the next line overwrites it with
  // 0, the answer for a movie that was not skipped.
  movies.emplace_back(id, flag != 0);
  flag = 0;
}

void CStartupFlowRecorder::SetMusicKeeper(bool on) { journal.push_back(FlowEntry("keeper", on)); }
void CStartupFlowRecorder::PlayMusic(std::int32_t id) { journal.push_back(FlowEntry("music", id)); }
void CStartupFlowRecorder::StopMusic() { journal.emplace_back("stop-music"); }

bool CStartupFlowRecorder::RunTitleDialog() {
  journal.emplace_back("title");
  return TakeScripted(title_replays, false);
}

void CStartupFlowRecorder::RunFirstBootSettings() { journal.emplace_back("first-boot-settings"); }

std::int32_t CStartupFlowRecorder::RunSettingsMenu() {
  journal.emplace_back("settings");
  return TakeScripted(settings_results, startup_flow::kSettingsBack);
}

bool CStartupFlowRecorder::TakeDisplayChanged() {
  const bool changed = display_changed;
  display_changed = false;
  return changed;
}

// Null makes the start-up scene keep the root it has and skip the fade-in. While startup_screen
// stays false it asks again before each panel, so "startup-root" precedes each of its "show:"
// lines.
widget* CStartupFlowRecorder::CreateStartupRoot() {
  journal.emplace_back("startup-root");
  return nullptr;
}

namespace {

// Indexed by the StartupPanel value, so the order here must follow the enum.
constexpr std::array<const char*, kStartupPanelCount> kPanelNames = {
    "start-menu",   "scenarios", "clans",    "info-a", "info-b",
    "confirmation", "shuffle",   "creation", "load"};

}  // namespace

// One panel counts as showing at a time: showing another replaces it without a "hide:" line, and
// hiding one that is not showing changes only the journal.
bool CStartupFlowRecorder::ShowStartupPanel(StartupPanel panel, bool show, bool entrance) {
  journal.push_back(std::string(show ? "show:" : "hide:") + kPanelNames[std::size_t(panel)]);
  if (show) {
    showing_panel = std::int32_t(panel);
    if (panel == StartupPanel::kStartMenu) menu_entrance = entrance;
  } else if (showing_panel == std::int32_t(panel)) {
    showing_panel = -1;
  }
  return true;
}

bool CStartupFlowRecorder::IsStartupPanelShowing(StartupPanel panel) {
  return showing_panel == std::int32_t(panel);
}

void CStartupFlowRecorder::RunStartupPanel(std::int32_t step) {
  journal.push_back(FlowEntry("panel", step));
}

void CStartupFlowRecorder::ResetStartupZoom() {
  journal.emplace_back("zoom-reset");
  startup_zoom = 1.0f;
}

void CStartupFlowRecorder::SetStartupZoom(float factor) {
  journal.push_back(FlowEntry("zoom", factor));
  startup_zoom = factor;
}

void CStartupFlowRecorder::CancelStartupScreen() { journal.emplace_back("cancel-screen"); }

// Counted instead of journaled: the start-up scene pumps until its worker ends, so the number of
// frames differs from run to run.
void CStartupFlowRecorder::PumpLoadingFrame() {
  ++pumped_frames;
  if (GetWorldLoadInProgress() != 0) ++pumped_frames_while_loading;
}

widget* CStartupFlowRecorder::CreateLoadingWindow() {
  journal.emplace_back("loading-window");
  return nullptr;
}

bool CStartupFlowRecorder::WaitLoadingShown(std::int32_t) { return loading_shown; }

widget* CStartupFlowRecorder::CreateBlankWindow() {
  journal.emplace_back("blank-window");
  return nullptr;
}

bool CStartupFlowRecorder::ShowHistoryScreen(std::int32_t winnerClan) {
  journal.push_back(FlowEntry("history", winnerClan));
  return true;
}

bool CStartupFlowRecorder::SetHistoryRecord(std::int32_t record) {
  journal.push_back(FlowEntry("record", record));
  // Records are passed from 0 while the final one is 1-based: with a final record of 3, records 0
  // and 1 return true and record 2 returns false.
  return final_history_record == 0 || record + 1 < final_history_record;
}

void CStartupFlowRecorder::CloseHistoryScreen() { journal.emplace_back("history-closed"); }

std::int32_t CStartupFlowRecorder::RunEditorDialog(startup_flow::EditorCode code) {
  journal.push_back(FlowEntry("editor", static_cast<std::int32_t>(code)));
  // With no script left the menu answers kLeave; the 0 for the others tells the file dialog's
  // caller not to run it again.
  const std::int32_t fallback =
      code == startup_flow::EditorCode::kMenu ? std::int32_t(startup_flow::EditorCode::kLeave) : 0;
  return TakeScripted(editor_answers, fallback);
}

// Assigning a fresh recorder resets every field, the busy settings included; the object stays in
// place, so references to it and its installation hold.
void CStartupFlowRecorder::Clear() { *this = CStartupFlowRecorder(); }

// The pointer is kept without ownership, so the seams must outlive their installation. Passing the
// returned value back restores the earlier state, null included.
IStartupFlowSeams* SetStartupFlowSeams(IStartupFlowSeams* seams) {
  IStartupFlowSeams* previous = InstalledStartupFlowSeams();
  InstalledStartupFlowSeams() = seams;
  return previous;
}

// Looked up at each call: a new installation answers from the next call on, while a reference
// already held stays with the old one.
IStartupFlowSeams& GetStartupFlowSeams() {
  IStartupFlowSeams* installed = InstalledStartupFlowSeams();
  return installed != nullptr ? *installed : GetStartupFlowRecorder();
}

CStartupFlowRecorder& GetStartupFlowRecorder() {
  static CStartupFlowRecorder recorder;
  return recorder;
}
