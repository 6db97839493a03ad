// Widgets that each own one draw element and hold it fixed to themselves: placed at the
// widget's screen position, sized to it, clipped like it, faded with it and drawn in its draw
// pass. Frames (nine-slice), pictures (plain, styled, with hover signals, with corner
// colours) and three-slice bars are the members of the family.
#pragma once

#include <cstdint>
#include <memory>

#include "game/ui/controls/button_widget.h"
#include "game/ui/core/widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_signal.h"
#include "game/ui/elements/bar_element.h"
#include "game/ui/elements/frame_element.h"
#include "game/ui/elements/image_element.h"

namespace widget_type {
inline constexpr int32_t kPictureWidget = 1;
inline constexpr int32_t kFrameWidget = 2;
}  // namespace widget_type

// The family's common part over one element kind. The element may be null (creation gave
// nothing): the widget then draws and hits nothing of its own but still manages children.
template <class Element>
class element_widget : public widget {
 public:
  element_widget(widget* parent, int32_t px, int32_t py, int32_t w, int32_t h)
      : widget(parent, px, py, w, h, 1) {}

  // Lays the element out at the widget's place and size, only in frames in which the widget
  // was updated or its geometry changed: still widgets cost no layout work.
  void PostUpdate() override {
    if ((state & (widget_state::kUpdated | widget_state::kGeometryChanged)) != 0 && element_) {
      CRect clip(0, 0, 0, 0);
      if ((state & widget_state::kClipToParents) != 0) clip = GatherClip();
      if (clip.IsRectEmpty()) clip = ::GetClipRect();
      const CPoint at = GetAbsolutePosition();
      element_->SetX(float(at.x));
      element_->SetY(float(at.y));
      element_->SetWidth(width);
      element_->SetHeight(height);
      element_->Layout(&clip);
    }
    widget::PostUpdate();
  }
  // The element below the children.
  void Draw() override {
    if (!IsActive()) return;
    if (element_) element_->Draw();
    widget::Draw();
  }
  void MoveBy(CPoint delta, bool moveSelf) override {
    if (element_) element_->MoveBy(float(delta.x), float(delta.y));
    widget::MoveBy(delta, moveSelf);
  }
  // The children first, the widget's own element last.
  void SetAlpha(int32_t alpha) override {
    widget::SetAlpha(alpha);
    if (element_) element_->SetAlpha(uint8_t(alpha));
  }
  // The element's alpha, 0 without an element.
  virtual int32_t GetAlpha() const { return element_ ? element_->GetAlpha() : 0; }

  Element* GetElement() const { return element_.get(); }

 protected:
  // The containment test of the concrete classes: the rectangle, then either the
  // rectangle-hit bit or the element's own hit test (transparent pixels can miss).
  bool ElementContainsPoint(CPoint point) const {
    if (!widget::ContainsPoint(point)) return false;
    if ((state & widget_state::kRectangleHit) != 0) return true;
    return element_ && element_->HitTest(point.x, point.y);
  }
  void MarkDirty() { state |= widget_state::kLayoutPending; }

  std::unique_ptr<Element> element_;
};

// A nine-slice frame.
class frame_widget : public element_widget<frame_element> {
 public:
  // Pieces baseId .. baseId + 8.
  frame_widget(widget* parent, int32_t baseId, int32_t px, int32_t py, int32_t w, int32_t h);
  frame_widget(widget* parent, const int32_t* pieceIds, int32_t px, int32_t py, int32_t w,
               int32_t h);

  int32_t GetTypeId() const override { return widget_type::kFrameWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kFrameWidget || widget::IsKindOf(id);
  }
  bool ContainsPoint(CPoint point) const override { return ElementContainsPoint(point); }

  // Stores the size as the widget's even without an element.
  void SetSize(CPoint size);
  void SetFrameImage(int32_t baseId);
};

// One picture. Not a hit-test target: clicks fall through to what lies under it.
class picture_widget : public element_widget<image_element> {
 public:
  // Scaled to the size (exactly 1.0 where the size is the picture's).
  picture_widget(widget* parent, int32_t imageId, int32_t px, int32_t py, int32_t w, int32_t h,
                 image_attachment* attachment);
  // At the picture's natural size.
  picture_widget(widget* parent, int32_t imageId, int32_t px, int32_t py,
                 image_attachment* attachment);

  int32_t GetTypeId() const override { return widget_type::kPictureWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kPictureWidget || widget::IsKindOf(id);
  }
  bool ContainsPoint(CPoint point) const override { return ElementContainsPoint(point); }
  virtual void SetImage(int32_t imageId);

  void FitToImage();
  // -1 without an element.
  int32_t GetImageId() const { return element_ ? element_->GetImageId() : -1; }
  void SetColour(uint32_t colour);

 protected:
  // For the styled form, which makes its own element.
  picture_widget(widget* parent, int32_t px, int32_t py);
  // Places the element, sizes the widget, scales the element and clears the input bit.
  void PlacePicture(int32_t px, int32_t py, int32_t w, int32_t h);
};

// A picture drawn through one of the style pictures; the widget takes the displayed size.
class styled_picture_widget : public picture_widget {
 public:
  styled_picture_widget(widget* parent, int32_t imageId, int32_t px, int32_t py, int32_t style);
  void SetImage(int32_t imageId) override;
};

// The construction record of hover_picture_widget and gradient_picture_widget.
struct picture_widget_record {
  widget* parent = nullptr;
  int32_t imageId = -1;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  image_attachment* attachment = nullptr;
};

// Sets the hover look and the layout bits when enabled.
void ShowElementWidgetHover(widget& w);
// Leaves the hover look; a checked toggle or radio keeps its checked look.
void LeaveElementWidgetHover(widget& w);

// A picture that takes input and reports mouse enter and leave.
class hover_picture_widget : public element_widget<image_element> {
 public:
  explicit hover_picture_widget(const picture_widget_record& record);

  int32_t GetTypeId() const override { return widget_type::kPictureWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kPictureWidget || widget::IsKindOf(id);
  }
  bool ContainsPoint(CPoint point) const override { return ElementContainsPoint(point); }
  void OnMouseEnter() override;
  void OnMouseLeave() override;

  widget_signal sig_enter;
  widget_signal sig_leave;
  widget_callback_pair cb_enter;
  widget_callback_pair cb_leave;
};

// A picture with four corner colours (all palette colour 35 at first).
class gradient_picture_widget : public element_widget<gradient_image_element> {
 public:
  explicit gradient_picture_widget(const picture_widget_record& record);

  int32_t GetTypeId() const override { return widget_type::kPictureWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kPictureWidget || widget::IsKindOf(id);
  }
  bool ContainsPoint(CPoint point) const override { return ElementContainsPoint(point); }
};

// A three-slice bar of start, middle and end pictures.
class bar_frame_widget : public element_widget<bar_element> {
 public:
  bar_frame_widget(widget* parent, int32_t px, int32_t py, int32_t w, int32_t h, int32_t startId,
                   int32_t middleId, int32_t endId, bool horizontal);
  // At (0, 0).
  bar_frame_widget(widget* parent, int32_t w, int32_t h, int32_t startId, int32_t middleId,
                   int32_t endId, bool horizontal);

  int32_t GetTypeId() const override { return widget_type::kFrameWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kFrameWidget || widget::IsKindOf(id);
  }
  bool ContainsPoint(CPoint point) const override { return ElementContainsPoint(point); }

  // Rebuilds the bar only when one of the ids changes.
  void SetBarImages(int32_t startId, int32_t middleId, int32_t endId);
};

// The widget of a given size drawn from three pictures that screens call image_frame_widget.
using image_frame_widget = bar_frame_widget;

// A horizontal bar from base, base + 1 and base + 2 (left end, middle, right end) stretched
// to its width.
class bar_widget : public bar_frame_widget {
 public:
  bar_widget(widget* parent, int32_t px, int32_t py, int32_t w, int32_t h, int32_t baseId)
      : bar_frame_widget(parent, px, py, w, h, baseId, baseId + 1, baseId + 2, true) {}
};

struct bar_frame_widget_record {
  widget* parent = nullptr;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t startId = -1;
  int32_t middleId = -1;
  int32_t endId = -1;
  bool horizontal = true;
};

// A bar that reports mouse enter and leave.
class hover_bar_frame_widget : public bar_frame_widget {
 public:
  explicit hover_bar_frame_widget(const bar_frame_widget_record& record);
  void OnMouseEnter() override;
  void OnMouseLeave() override;

  widget_signal sig_enter;
  widget_signal sig_leave;
};
