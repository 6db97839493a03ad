#include "apps/launcher/model/launcher_view_model.h"

#include <algorithm>
#include <filesystem>

#include "apps/launcher/model/launcher_start.h"

namespace h07launcher {
namespace {

// Buttons that start a program: the program and whether the launcher stays open.
struct StartButton {
  int id;
  LauncherProgram program;
};

constexpr StartButton kStartButtons[] = {
    {201, LauncherProgram::Game},       {1134, LauncherProgram::PortraitEditor},
    {213, LauncherProgram::ImportTool}, {216, LauncherProgram::BaseEdition},
    {207, LauncherProgram::FirstTitle},
};

struct DocumentButton {
  int id;
  const char* file;
};

constexpr DocumentButton kDocumentButtons[] = {
    {202, "Readme.txt"},
    {205, "Hazu07ZVManual.pdf"},
    {217, "Hazu07Manual.pdf"},
    {208, "Hazu1Manual.pdf"},
};

constexpr int kSettingsButton = 204;
constexpr int kCloseButton = 212;

}  // namespace

const std::vector<LauncherButtonRow>& LauncherButtons() {
  static const std::vector<LauncherButtonRow> kButtons = {
      {201, "H07ZV_GAME_START", 222, 46, 483, 70, true},
      {202, "H07ZV_README", 222, 26, 483, 126, true},
      {1134, "H07ZV_FACETOOL", 222, 26, 483, 162, true},
      {204, "H07ZV_CONFIG", 222, 26, 483, 198, true},
      {205, "H07ZV_MANUAL", 222, 26, 483, 234, true},
      {212, "BATSU", 18, 18, 714, 1, true},
      {213, "H07ZV_TAKEOVER", 0, 0, 0, 0, false},
      {203, "H07ZV_DLC", 0, 0, 0, 0, false},
      {206, "H07ZV_CONTACT", 0, 0, 0, 0, false},
      {216, "H07_GAME_START", 0, 0, 0, 0, false},
      {217, "H07_MANUAL", 0, 0, 0, 0, false},
      {207, "H01_GAME_START", 0, 0, 0, 0, false},
      {208, "H01_MANUAL", 0, 0, 0, 0, false},
      {209, "ENQUETE", 0, 0, 0, 0, false},
      {210, "MYLUDORA", 0, 0, 0, 0, false},
      {211, "CONNECTED", 0, 0, 0, 0, false},
  };
  return kButtons;
}

ButtonState ChooseButtonState(bool selected, bool focused, bool disabled, const bool available[4]) {
  if (selected && available[0]) return ButtonState::Pressed;
  if (focused && available[1]) return ButtonState::Focused;
  if (disabled && available[2]) return ButtonState::Disabled;
  return ButtonState::Normal;
}

bool BlendButton(const BgraImage& button, const BgraImage* background, int32_t x, int32_t y,
                 int32_t deviceBits, BgraImage& out) {
  if (deviceBits != 32) {
    out = button;
    return true;
  }
  if (background == nullptr) return false;
  out.width = button.width;
  out.height = button.height;
  out.pixels.assign(button.pixels.size(), 0);
  for (int32_t row = 0; row < button.height; ++row) {
    const int32_t by = y + row;
    for (int32_t col = 0; col < button.width; ++col) {
      const int32_t bx = x + col;
      const size_t at = (static_cast<size_t>(row) * button.width + col) * 4;
      const uint8_t* b = &button.pixels[at];
      const uint32_t a = b[3];
      // A pixel outside the background blends over black.
      const bool inside = bx >= 0 && by >= 0 && bx < background->width && by < background->height;
      const uint8_t* bg =
          inside ? &background->pixels[(static_cast<size_t>(by) * background->width + bx) * 4]
                 : nullptr;
      for (int c = 0; c < 3; ++c) {
        const uint32_t under = bg != nullptr ? bg[c] : 0;
        out.pixels[at + c] = static_cast<uint8_t>(b[c] * a / 255 + under * (255 - a) / 255);
      }
      out.pixels[at + 3] = 0;
    }
  }
  return true;
}

CLauncherViewModel::CLauncherViewModel(std::string folder, bool mediaCenter, DocumentOpener opener)
    : folder_(std::move(folder)), mediaCenter_(mediaCenter), opener_(std::move(opener)) {}

ButtonOutcome CLauncherViewModel::OnButton(int id) {
  const auto start = std::find_if(std::begin(kStartButtons), std::end(kStartButtons),
                                  [id](const StartButton& b) { return b.id == id; });
  if (start != std::end(kStartButtons)) return Start(static_cast<int>(start->program));
  const auto document = std::find_if(std::begin(kDocumentButtons), std::end(kDocumentButtons),
                                     [id](const DocumentButton& b) { return b.id == id; });
  if (document != std::end(kDocumentButtons)) {
    opener_((std::filesystem::path(folder_) / document->file).string());
    return {};
  }
  if (id == kSettingsButton) return {false, true};
  if (id == kCloseButton && !busy_) {
    busy_ = true;
    return {true, false};
  }
  // The web pages have no address here and the contact button does nothing.
  return {};
}

ButtonOutcome CLauncherViewModel::Start(int program) {
  if (busy_) return {};
  busy_ = true;
  const bool closes =
      StartLauncherProgram(static_cast<LauncherProgram>(program), mediaCenter_, folder_, &lastPid_);
  // A start that keeps the launcher open, or failed, frees the buttons again.
  if (!closes) busy_ = false;
  return {closes, false};
}

void CLauncherViewModel::OnLeftDown(int32_t clientX, int32_t clientY) {
  if (dragging_) return;
  anchorX_ = clientX;
  anchorY_ = clientY;
  dragging_ = true;
}

bool CLauncherViewModel::OnMouseMove(int32_t screenX, int32_t screenY, bool holdsCapture,
                                     int32_t& windowX, int32_t& windowY) {
  if (!dragging_) return false;
  if (!holdsCapture) {
    dragging_ = false;
    return false;
  }
  windowX = screenX - anchorX_;
  windowY = screenY - anchorY_;
  return true;
}

bool CLauncherViewModel::EndDrag() {
  const bool was = dragging_;
  dragging_ = false;
  return was;
}

CLauncherViewModel::Hover CLauncherViewModel::OnButtonMouseMove(bool holdsCapture,
                                                                bool pointerInside,
                                                                bool launcherActive) {
  if (!holdsCapture && pointerInside && launcherActive) return Hover::TakeCaptureAndFocus;
  if (holdsCapture && !pointerInside) return Hover::ReleaseCaptureAndFocus;
  return Hover::Nothing;
}

}  // namespace h07launcher
