// The start window's logic without windows: its buttons and their actions with the busy flag,
// the hover rule, the drag arithmetic, and the buttons' blend over the background picture.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace h07launcher {

inline constexpr int32_t kLauncherWidth = 733;
inline constexpr int32_t kLauncherHeight = 337;

// A picture of 32-bit pixels in the order blue, green, red, alpha, rows top down.
struct BgraImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;
};

struct LauncherButtonRow {
  int id;
  const char* resourceName;  // the state bitmaps are the name with "U", "D", "F" or "X"
  int32_t width, height;
  int32_t x, y;
  bool shown;
};

// The window's buttons: the six it shows first, then the ones it keeps hidden.
const std::vector<LauncherButtonRow>& LauncherButtons();

// The state bitmaps in the order the drawing prefers them.
enum class ButtonState { Pressed, Focused, Disabled, Normal };
// The bitmap a button draws: pressed when selected, else focused when it has the focus, else
// disabled when disabled, each only when that bitmap exists; else the normal one.
ButtonState ChooseButtonState(bool selected, bool focused, bool disabled, const bool available[4]);

// The button over the background at (x, y) of the window: each channel
// (b * a) / 255 + (bg * (255 - a)) / 255, truncated. At another depth than 32 bits the button
// is copied as it is; without a background nothing is drawn (false).
bool BlendButton(const BgraImage& button, const BgraImage* background, int32_t x, int32_t y,
                 int32_t deviceBits, BgraImage& out);

// What a button press asks of the window. (There is no media-center shell to return to, so
// the close button only ends the launcher, in either mode.)
struct ButtonOutcome {
  bool exitLauncher = false;
  bool openSettings = false;
};

class CLauncherViewModel {
 public:
  using DocumentOpener = std::function<bool(const std::string&)>;
  // The programs and documents lie in folder.
  CLauncherViewModel(std::string folder, bool mediaCenter, DocumentOpener opener);

  ButtonOutcome OnButton(int id);
  // Esc and the close request: the launcher ends, without the media-center shell.
  ButtonOutcome OnCancel() { return {true, false}; }
  bool Busy() const { return busy_; }
  // The process id of the last program started (tests wait for it).
  int LastStartedPid() const { return lastPid_; }

  // Dragging by the picture: the anchor in client coordinates, then the window's new origin
  // for the pointer's screen position (none while not dragging or without the capture).
  void OnLeftDown(int32_t clientX, int32_t clientY);
  bool OnMouseMove(int32_t screenX, int32_t screenY, bool holdsCapture, int32_t& windowX,
                   int32_t& windowY);
  // Button up, cancel mode or a capture lost: the drag ends; true when one was running.
  bool EndDrag();
  bool Dragging() const { return dragging_; }

  // The hover rule: a button takes the capture and the focus when the pointer moves over it
  // while the launcher is the active window, and gives both up when the pointer leaves it.
  enum class Hover { Nothing, TakeCaptureAndFocus, ReleaseCaptureAndFocus };
  static Hover OnButtonMouseMove(bool holdsCapture, bool pointerInside, bool launcherActive);

 private:
  ButtonOutcome Start(int program);

  std::string folder_;
  bool mediaCenter_;
  DocumentOpener opener_;
  bool busy_ = false;
  int lastPid_ = -1;
  bool dragging_ = false;
  int32_t anchorX_ = 0, anchorY_ = 0;
};

}  // namespace h07launcher
