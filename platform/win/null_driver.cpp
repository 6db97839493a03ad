// The window layer's null driver.
#include "platform/win/null_driver.h"

#include <algorithm>

#include "platform/os/thread.h"

namespace plat::win {

// Answers the window layer from values held in memory, so a run needs no desktop. Screen questions
// read the primary display's members or, for displays from 1 on, the list behind them. Menu and
// message box questions take the front entry of a queue, so scripts are used up in order and
// defaults apply once they run out. Two maps hold state for each window: the text input flag lives
// from creation to destruction, while an input method script appears the first time something
// writes it.
bool NullDriver::CreateWindow(HWND window, const std::string&, const RECT&) {
  text_input_[window] = true;
  return true;
}

// Both entries go, because CreateWindow resets only the text input flag: a later window with the
// same handle would otherwise begin with the old input method script.
void NullDriver::DestroyWindow(HWND window) {
  text_input_.erase(window);
  ime_.erase(window);
}

void NullDriver::WaitForEvents(DWORD milliseconds) { os::Sleep(milliseconds); }

bool NullDriver::WorkArea(RECT* rect) const {
  *rect = work_area_;
  return true;
}

bool NullDriver::MonitorRect(RECT* rect) const {
  *rect = monitor_;
  return true;
}

bool NullDriver::DisplayMode(DWORD index, DEVMODE* mode) const {
  if (index >= modes_.size()) return false;
  *mode = modes_[index];
  return true;
}

// The size comes from the monitor rectangle and not from the mode list, so edges 0 and 1920 give a
// width of 1920 even if no listed mode has it.
bool NullDriver::CurrentDisplayMode(DEVMODE* mode) const {
  *mode = DEVMODE{32, static_cast<DWORD>(monitor_.right - monitor_.left),
                  static_cast<DWORD>(monitor_.bottom - monitor_.top), 60};
  return true;
}

bool NullDriver::DisplayName(int display, std::string* name) const {
  // The upper bound is inclusive because display 0 is not in the list: with two further displays
  // the numbers 0 to 2 are valid, and 2 reads entry 1.
  if (display < 0 || display > int(others_.size())) return false;
  *name = display == 0 ? name_ : others_[size_t(display) - 1].name;
  return true;
}

bool NullDriver::DisplayWorkArea(int display, RECT* rect) const {
  if (display < 0 || display > int(others_.size())) return false;
  *rect = display == 0 ? work_area_ : others_[size_t(display) - 1].workArea;
  return true;
}

bool NullDriver::DisplayModeOf(int display, DWORD index, DEVMODE* mode) const {
  if (display < 0 || display > int(others_.size())) return false;
  const std::vector<DEVMODE>& modes = display == 0 ? modes_ : others_[size_t(display) - 1].modes;
  if (index >= modes.size()) return false;
  *mode = modes[index];
  return true;
}

UINT NullDriver::TrackPopupMenu(HWND, POINT, const std::vector<SystemMenuItem>&) {
  if (popup_choices_.empty()) return 0;
  const UINT choice = popup_choices_.front();
  popup_choices_.pop_front();
  return choice;
}

int NullDriver::ShowMessageBox(HWND, const std::string&, const std::string&, UINT type) {
  if (answers_.empty()) return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

bool NullDriver::GetTextInput(HWND window) const {
  auto it = text_input_.find(window);
  return it != text_input_.end() && it->second;
}

void NullDriver::SetTextInput(HWND window, bool open) {
  auto it = text_input_.find(window);
  if (it != text_input_.end()) it->second = open;
}

std::string NullDriver::ImeString(HWND window, DWORD kind) const {
  auto it = ime_.find(window);
  if (it == ime_.end()) return {};
  const ImeScript& ime = it->second;
  switch (kind) {
    case GCS_COMPSTR:
      return ime.composition;
    case GCS_COMPATTR:
      return ime.attributes;
    case GCS_RESULTSTR:
      return ime.results.empty() ? std::string() : ime.results.front();
    default:
      return {};
  }
}

bool NullDriver::ImeCandidates(HWND window, CandidateList* list) const {
  auto it = ime_.find(window);
  if (it == ime_.end() || !it->second.candidates) return false;
  *list = *it->second.candidates;
  return true;
}

bool NullDriver::GetConversionStatus(HWND window, DWORD* conversion, DWORD* sentence) const {
  auto it = ime_.find(window);
  // Only a script that says so makes the status unreadable. A window without a script reads the
  // defaults of a fresh one, and no entry is created for it.
  if (it != ime_.end() && !it->second.conversionReadable) return false;
  const ImeScript fresh;
  const ImeScript& ime = it != ime_.end() ? it->second : fresh;
  *conversion = ime.conversion;
  *sentence = ime.sentence;
  return true;
}

bool NullDriver::SetConversionStatus(HWND window, DWORD conversion, DWORD sentence) {
  ImeScript& ime = ime_[window];
  const std::vector<DWORD>& refused = ime.refusedSentences;
  // The check comes before both writes, so a refused sentence mode leaves the conversion mode
  // unchanged too.
  if (std::find(refused.begin(), refused.end(), sentence) != refused.end()) return false;
  ime.conversion = conversion;
  ime.sentence = sentence;
  return true;
}

void NullDriver::PlaceComposition(HWND window, const RECT& area) {
  ime_[window].compositionWindow = area;
}

void NullDriver::ConsumeImeResult(HWND window) {
  // Drops the result that ImeString returns for GCS_RESULTSTR, so the next call sees the one after
  // it. Without a script or a result this does nothing.
  auto it = ime_.find(window);
  if (it != ime_.end() && !it->second.results.empty())
    it->second.results.erase(it->second.results.begin());
}

void NullDriver::ScriptIme(HWND window, const ImeScript& script) { ime_[window] = script; }

ImeScript NullDriver::ScriptedIme(HWND window) const {
  auto it = ime_.find(window);
  return it != ime_.end() ? it->second : ImeScript{};
}

void NullDriver::SetScreen(const RECT& monitor, const RECT& workArea,
                           const std::vector<DEVMODE>& modes) {
  monitor_ = monitor;
  work_area_ = workArea;
  modes_ = modes;
}

void NullDriver::SetScreens(const std::vector<NullScreen>& screens) {
  // An empty list only removes the further displays; the primary one keeps its name, rectangles
  // and modes.
  if (screens.empty()) {
    others_.clear();
    return;
  }
  SetScreen(screens[0].monitor, screens[0].workArea, screens[0].modes);
  name_ = screens[0].name;
  others_.assign(screens.begin() + 1, screens.end());
}

void NullDriver::ScriptMessageBoxAnswers(const std::vector<int>& answers) {
  // Replaces the answers still waiting instead of adding to them.
  answers_.assign(answers.begin(), answers.end());
}

void NullDriver::ScriptPopupMenuChoices(const std::vector<UINT>& commands) {
  popup_choices_.assign(commands.begin(), commands.end());
}

}  // namespace plat::win
