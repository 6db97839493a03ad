// The game's command buttons and their transition wrappers: a transition widget that slides,
// fades and zooms one inner widget (an image button, or a picture), the enable and disable
// operations every command panel uses, the press zoom, and a labelled form with a pulsing
// icon. Every wrapper reports the image button's type id but is a transition widget: what
// the operations need of it is the virtual inner(), never a cast on its type id.
#pragma once

#include <cstdint>

#include "game/ui/controls/button_skin.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/transition_widget.h"

// The command buttons' own transition kinds (plain delays to other transition widgets).
namespace anim_transition_kind {
// Slides in from the left like kind 5, to 2 px past home.
inline constexpr int32_t kSlideInPastHome = 22;
// Slides from 2 px past home back to home.
inline constexpr int32_t kSettleBack = 23;
}  // namespace anim_transition_kind

// The common base of the wrappers.
class button_wrapper : public transition_widget {
 public:
  button_wrapper(widget* parent, int32_t px, int32_t py, int32_t w, int32_t h)
      : transition_widget(parent, px, py, w, h, 1) {}

  int32_t GetTypeId() const override { return widget_type::kImageButton; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kImageButton || transition_widget::IsKindOf(id);
  }
  // The wrapped widget, null before it is created.
  virtual widget* inner() const = 0;
  // The wrapped widget when it is a button.
  virtual image_button* inner_button() const { return nullptr; }
  // Hides or shows the inner widget with the wrapper.
  void SetHidden(bool hidden) override;
};

// The states of anim_image_button::anim_state.
namespace anim_state_value {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kZooming = 1;
inline constexpr int32_t kCrossFading = 2;
}  // namespace anim_state_value

// The inner button of a command button: it remembers the animation its wrapper runs, the
// rectangle a zoom draws it into, its command, a hit rectangle of its own and an optional
// four-part frame.
class anim_image_button : public image_button {
 public:
  static constexpr int32_t kNoCommand = 69;

  anim_image_button(widget* parent, const char* label, int32_t px, int32_t py, int32_t w, int32_t h,
                    int32_t kind, const state_image_ids& images, uint32_t options,
                    int32_t userValue);

  // With a hit size, the button is hit only inside that rectangle at the offset from the
  // parent's screen position.
  bool ContainsPoint(CPoint point) const override;

  // The frame (the wrapper's size) with one picture per record, all parts hidden.
  struct frame_image {
    int32_t imageId;
    int32_t x;
    int32_t y;
  };
  void SetFrame(const frame_image (&images)[4]);
  void SetFrameVisible(bool visible) { frame_visible = visible ? 1 : 0; }
  // A negative part hides the frame; another is shown and the previous one hidden.
  void ShowFramePart(int32_t part);
  void SetHitRect(CPoint offset, CSize size);
  // Shows a state image (0..5) on the main element or makes an extra element (6..8) the
  // current one, and remembers the choice; the current element.
  draw_element* SetStateIndex(int32_t index);
  // The element slot exists (the extra slots 6..8 are made by AddElement).
  bool HasElementSlot(int32_t index) const { return GetElement(index) != nullptr; }

  int32_t anim_state = anim_state_value::kNone;
  CRect zoom_anchor{0, 0, 0, 0};
  int32_t command = kNoCommand;
  CSize hit_size{0, 0};
  CPoint hit_offset{0, 0};
  int32_t alt_hover = 0;
  int32_t extended_elements = 0;
  part_widget* frame = nullptr;
  int32_t frame_visible = 0;
  int32_t frame_part = -1;
  int32_t state_index = -1;
};

// The skin of the command buttons' inner buttons: it chooses among the state images, the
// extra elements and the frame parts, stretches the picture into the zoom rectangle while
// the wrapper zooms, and draws the normal picture under the fading highlighted one. It never
// accepts a button by itself: the wrappers attach it.
class anim_button_skin : public button_skin {
 public:
  static constexpr int32_t kPriority = -3;

  int32_t GetPriority() const override { return kPriority; }
  bool Accepts(const image_button&) const override { return false; }
  void Attach(image_button& button) override { button.state |= button_state::kDirty; }
  void OnEnter(image_button&) override {}
  void OnLeave(image_button&) override {}
  void Update(image_button& button) override;
  void PostUpdate(image_button& button) override;
  void Draw(image_button& button) override;
};

anim_button_skin& GetAnimButtonSkin();

// The wrapper of a command button.
class anim_button : public button_wrapper {
 public:
  anim_button(widget* parent, int32_t px, int32_t py, int32_t w, int32_t h)
      : button_wrapper(parent, px, py, w, h) {}

  widget* inner() const override { return inner_; }
  image_button* inner_button() const override { return inner_; }
  anim_image_button* GetAnimInner() const { return inner_; }
  bool ContainsPoint(CPoint point) const override;
  const char* GetHint() const override { return inner_ ? inner_->GetHint() : nullptr; }
  // Keeps a zooming or cross-fading inner button redrawn every frame.
  void Update() override;
  // While the press zoom runs, the inner button draws into the wrapper's scaled rectangle.
  void PostUpdate() override;
  // A cross-fade fades only the inner button's main element.
  void SetAlpha(int32_t alpha) override;

  // The inner button of the single-picture kind at (0, 0) with the wrapper's size.
  anim_image_button* CreateInner(const state_image_ids& images);
  // States 0, 1, 2, 3 and 5; state 4 repeats state 1.
  anim_image_button* CreateInner(const std::array<int32_t, 5>& images);

  void Begin() override;
  // A finished slide in (kind 22) drops 2 px and settles back for 50 ms (kind 23).
  void CompleteTransition() override;
  bool Finish() override;
  // Kind 22 slides in from the left to 2 px past home, kind 23 slides back to home.
  void Apply(float t) override;
  int32_t DefaultDuration() const override { return default_duration; }
  int32_t DefaultKind() const override { return default_kind; }

  int32_t default_duration = 0;
  int32_t default_kind = transition_kind::kNone;
  int32_t press_latched = 0;

  // The inner button's hover (0x1000) and pressed (0x2000) looks, set with a redraw of both
  // widgets; ClearHover also forgets a finished press zoom.
  void SetHover();
  void ClearHover();
  bool IsHover() const;
  void SetPressed();
  // The inner button's checked look for toggle and radio buttons, else its pressed look.
  bool IsLit() const;

 private:
  anim_image_button* inner_ = nullptr;
};

// A wrapper of a picture (image 30480 at first, filling the wrapper); passes events to its
// parent.
class anim_picture : public button_wrapper {
 public:
  static constexpr int32_t kInitialImage = 30480;

  anim_picture(widget* parent, int32_t px, int32_t py, int32_t w, int32_t h);
  widget* inner() const override { return picture_; }
  picture_widget* GetPicture() const { return picture_; }
  // The picture fitted to the image; the wrapper moves to (x, y) unless both are -1 and takes
  // the picture's size as its home and current size.
  virtual void SetImage(int32_t imageId, int32_t px, int32_t py);
  // During the zooms (kinds 13..17) the picture keeps the wrapper's size.
  void PostUpdate() override;
  // A finished zoom in (kind 15) restores the home size.
  void CompleteTransition() override;

 private:
  picture_widget* picture_ = nullptr;
};

// A picture wrapper that remembers the home rectangle of its last image and zooms from the
// scaled rectangle at once, with an optional weaker fade of the zoom out and an alpha floor of
// the zoom in.
class anim_picture_home : public anim_picture {
 public:
  anim_picture_home(widget* parent, int32_t px, int32_t py, int32_t w, int32_t h)
      : anim_picture(parent, px, py, w, h) {}

  bool IsKindOf(int32_t id) const override { return id == -1 || id == widget_type::kImageButton; }
  void SetImage(int32_t imageId, int32_t px, int32_t py) override;
  void Begin() override;
  bool Finish() override;
  void Apply(float t) override;

  CRect home_rect_saved{0, 0, 0, 0};
  // The zoom out (kind 13) fades to (1 - t) x fade_scale x 128.
  float fade_scale = 1.0f;
  // The zoom in (kind 15) fades in from this alpha.
  int32_t fade_floor = 0;
  // The zoom in (kind 15) ends hidden.
  bool hide_after_zoom_in = false;
};

// A wrapper of a plain image button with a label beside it that can show a pulsing icon.
class labelled_button : public button_wrapper {
 public:
  static constexpr int32_t kIconImage = 30883;
  static constexpr uint32_t kIconPeriodMs = 600;

  labelled_button(widget* parent, int32_t px, int32_t py, int32_t w, int32_t h)
      : button_wrapper(parent, px, py, w, h) {}

  widget* inner() const override { return inner_; }
  image_button* inner_button() const override { return inner_; }
  // Creates the label.
  void Initialize() override;
  // The icon's alpha follows a 600 ms triangle wave from 128 to 40 and back.
  void Update() override;

  // A plain image button of the single-picture kind with the label text, as inner.
  image_button* CreateInnerImageButton(const std::array<int32_t, 5>& images, const char* text);
  void SetText(const char* text);
  void ShowIcon();
  void HideIcon();
  framed_text_widget* GetLabel() const { return label_; }
  draw_element* GetIcon() const { return icon_; }

 private:
  image_button* inner_ = nullptr;
  framed_text_widget* label_ = nullptr;
  draw_element* icon_ = nullptr;
  uint32_t icon_start_ = 0;
};

// A labelled button's plain variant that fades in for 150 ms by default.
class fading_labelled_button : public labelled_button {
 public:
  using labelled_button::labelled_button;
  int32_t DefaultDuration() const override { return 150; }
  int32_t DefaultKind() const override { return transition_kind::kFadeIn; }
};

// Clears the inner button's enabled bit and asks for a redraw; the previous enabled bit (0
// without an inner button, which is left alone).
uint32_t DisableInnerButton(button_wrapper& wrapper);
uint32_t EnableInnerButton(button_wrapper& wrapper);
uint32_t IsInnerButtonEnabled(const button_wrapper& wrapper);
void SetInnerHidden(button_wrapper& wrapper, bool hidden);
// The 75 ms zoom to 0.9 of a press (kind 17) or its release (kind 16); one press zoom at a
// time, nothing for a disabled button.
void StartPressAnimation(anim_button& wrapper, bool pressed);
// The 75 ms fade of a highlight: kind 20 on, 21 off.
void StartHighlight(button_wrapper& wrapper, bool on);
// With a delay, waits that long (kind 0) and then runs the kind; kinds 5 and 22 hide the
// inner widget meanwhile.
void StartDelayed(anim_button& wrapper, int32_t kind, int32_t duration, int32_t distance,
                  int32_t delay);
// Kind 13 at the scale; a duration below 1 is 300 ms.
void ZoomIn(button_wrapper& wrapper, float scale, int32_t duration);
// Kind 15 at the scale; a pivot scale other than 1 first scales the home rectangle by it
// about its centre (wrapper and inner widget) and divides the scale by it.
void ZoomAround(button_wrapper& wrapper, float pivot, float scale, int32_t duration);
// Position, size and scale back at home; the inner widget takes the size.
void ResetZoom(button_wrapper& wrapper);
