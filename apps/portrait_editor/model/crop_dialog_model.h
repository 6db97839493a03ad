// The state and rules of the crop dialog "Edit Picture": the picture shown 1:1 with scroll
// bars, a crop rectangle of the proportions of the portrait size being filled that the user
// moves and sizes from its lower-right side, the scaling and transparency options remembered
// for the program's run, the view's paint buffer, and OK's result: the rectangle scaled to the
// size, its alpha, and the portrait outline cut in with the mask pictures 322, 323 and 324.
//
// Coordinates are client pixels of the dialog (the window manager draws the frame) and
// picture pixels; the windowing side shows the paint buffer and forwards input.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "apps/tool_common/dib.h"
#include "platform/toolui/cursor_kind.h"
#include "platform/toolui/surface.h"

namespace facetool {

using h07tool::CDIB;
using plat::toolui::Rect;
using plat::toolui::Surface;

// The dialog's controls (template 312).
enum class CropControl : int32_t {
  View = 0,  // the client rectangle that shows the picture
  Ok = 1,
  Cancel = 2,
  Plus = 1001,
  VerticalBar = 1014,
  HorizontalBar = 1015,
  Transparency = 1025,
  MaskLL = 1029,
  MaskL = 1030,
  MaskS = 1031,
  Minus = 1037,
  Smooth = 1040,
  Sharp = 1041,
  Resize = 1042,
};

// The dialog's layout table (control, x, y, width, height): in this dialog it only says which
// controls get tooltips.
struct LayoutTableEntry {
  CropControl control;
  int32_t x, y, width, height;
};
inline constexpr LayoutTableEntry kCropLayoutTable[] = {
    {CropControl::Ok, 550, 12, 80, 24},
    {CropControl::Cancel, 550, 54, 80, 24},
    {CropControl::Transparency, 550, 500, 80, 24},
    {CropControl::VerticalBar, 520, 0, 16, 420},
    {CropControl::HorizontalBar, 0, 420, 520, 16},
};

enum class Resampling : int32_t { Smooth = 0, Sharp = 1 };

struct CropOptions {
  bool transparency = true;
  bool resize = true;
  Resampling resampling = Resampling::Sharp;
  bool operator==(const CropOptions&) const = default;
};
// The options each dialog starts from, for the program's run; OK stores its own back.
CropOptions& RememberedCropOptions();

enum class ScrollCode {
  LineUp,
  LineDown,
  PageUp,
  PageDown,
  ThumbPosition,
  ThumbTrack,
  Top,
  Bottom,
  EndScroll
};

struct ScrollBarState {
  bool enabled = false;
  int32_t position = 0;
  int32_t limit = 0;  // the range is 0..limit
  int32_t page = 0;
};

using plat::toolui::CursorKind;

struct ControlPlace {
  CropControl control;
  Rect rect;
};

// The three outline masks (32-bit pictures, black, whose alpha is the outline).
struct CropMasks {
  CDIB s;   // 322, 96 x 82
  CDIB l;   // 323, 240 x 240
  CDIB ll;  // 324, 422 x 600
  // From the tools' resources; false when one is missing.
  bool Load();
  // The mask of a target height (82, 240, 600), or null: other sizes get no outline.
  const CDIB* ForHeight(int32_t height) const;
};

class CropDialogModel {
 public:
  // The smallest client the user can size the dialog to.
  static constexpr int32_t kMinimumWidth = 360, kMinimumHeight = 300;
  // The period of the auto-scroll timer while a drag is under way.
  static constexpr int32_t kAutoScrollMilliseconds = 100;
  static constexpr int32_t kResizeMinimum = 13;
  static constexpr int32_t kHandleSize = 10;

  // The crop rectangle starts at (0, 0, TW, TH). The source bitmap (the picture as shown,
  // 32 bits) is not owned and must outlive the model.
  CropDialogModel(int32_t targetWidth, int32_t targetHeight, const Surface& source,
                  int32_t pictureWidth, int32_t pictureHeight);

  // The dialog's start: layout for the client, scroll ranges, the working copy, the
  // remembered options, and the rectangle fitted to the picture.
  void Start(int32_t clientWidth, int32_t clientHeight);
  // The layout for a client size (the dialog resized): the controls' places, then the scroll
  // ranges again with both positions at 0.
  void Layout(int32_t clientWidth, int32_t clientHeight);
  const std::vector<ControlPlace>& ControlPlaces() const { return places_; }
  Rect PlaceOf(CropControl control) const;
  Rect ViewRect() const { return view_; }

  const ScrollBarState& HorizontalBar() const { return horizontal_; }
  const ScrollBarState& VerticalBar() const { return vertical_; }
  void Scroll(bool vertical, ScrollCode code, int32_t thumbPosition = 0);

  // Mouse input in client pixels. A press answers whether the mouse is captured (only the
  // left button held) and the cursor it sets; a move the cursor over the view.
  struct PressAnswer {
    bool capture = false;
    std::optional<CursorKind> cursor;
  };
  PressAnswer LeftButtonDown(int32_t x, int32_t y, bool onlyLeftButton);
  std::optional<CursorKind> MouseMove(int32_t x, int32_t y);
  void LeftButtonUp();
  void DoubleClick(int32_t x, int32_t y);
  bool Dragging() const { return dragging_; }
  bool Resizing() const { return resizing_; }
  // One tick of the auto-scroll timer at the pointer's client position: the bars move by 20
  // toward a pointer more than 5 pixels outside the view. True when a bar moved.
  bool AutoScroll(int32_t clientX, int32_t clientY);

  // The rectangle's top-left to (x, y), kept inside the picture with its size.
  void MoveCropTo(int32_t x, int32_t y);
  // The handle to (x, y): at least 13 pixels from the top-left, the proportions TW:TH kept,
  // inside the picture.
  void ResizeCropTo(int32_t x, int32_t y);
  Rect CropRect() const { return crop_; }
  int32_t HandleX() const { return handleX_; }
  int32_t HandleY() const { return handleY_; }

  const CropOptions& Options() const { return options_; }
  void SetTransparency(bool on) { options_.transparency = on; }
  // "Smooth" and "Sharp" are enabled only while "Resize" is on.
  void SetResize(bool on) { options_.resize = on; }
  void SetResampling(Resampling choice) { options_.resampling = choice; }
  bool ResamplingEnabled() const { return options_.resize; }

  // The view's paint buffer (the view's size): the picture region at the scroll position,
  // greyed outside the rectangle, over the checker when transparency is on; the rectangle's
  // edges inverted; the handle square when it is wholly in the view.
  void Paint(Surface& buffer) const;
  // OK: stores the options as the remembered ones and makes the target TW x TH, 32 bits,
  // bottom-up, from the rectangle: scaled, opaque unless transparency is on, the outline cut
  // into LL, L and S. False when the target cannot be made.
  bool Ok(CDIB& target, const CropMasks& masks);

  const CDIB& WorkingCopy() const { return working_; }
  int32_t TargetWidth() const { return targetWidth_; }
  int32_t TargetHeight() const { return targetHeight_; }

 private:
  void SetScrollRanges();
  void FitToPicture();
  int32_t ScrollX() const { return std::max(0, horizontal_.position); }
  int32_t ScrollY() const { return std::max(0, vertical_.position); }
  // The pointer in picture pixels.
  int32_t PictureX(int32_t clientX) const { return clientX - view_.left + ScrollX(); }
  int32_t PictureY(int32_t clientY) const { return clientY - view_.top + ScrollY(); }
  std::optional<CursorKind> CursorAt(int32_t px, int32_t py) const;

  int32_t targetWidth_, targetHeight_;
  const Surface& source_;
  int32_t pictureWidth_, pictureHeight_;
  CDIB working_;
  Rect crop_;
  int32_t handleX_, handleY_;
  Rect view_;
  std::vector<ControlPlace> places_;
  int32_t dragX_ = -1, dragY_ = -1;
  bool resizing_ = false;
  bool dragging_ = false;
  ScrollBarState horizontal_, vertical_;
  CropOptions options_;
};

}  // namespace facetool
