// part_widget: a widget that owns an ordered list of draw elements, its parts, and draws them
// under its children; the cheapest way to show several pictures, frames and texts as one
// widget. Parts take no input and sit at an offset from the widget or at absolute positions.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "game/ui/core/widget.h"
#include "game/ui/elements/draw_element.h"

namespace widget_type {
inline constexpr int32_t kPartWidget = 31;
inline constexpr int32_t kUntypedWidget = -1;
}  // namespace widget_type

class part_widget : public widget {
 public:
  // Flags 0: a bare part widget is never a hit-test target.
  part_widget(widget* parent, int32_t px, int32_t py, int32_t w, int32_t h);
  ~part_widget() override;

  int32_t GetTypeId() const override { return widget_type::kPartWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kPartWidget || widget::IsKindOf(id);
  }
  void PostUpdate() override;
  void Draw() override;
  void MoveBy(CPoint delta, bool moveSelf) override;
  void SetAlpha(int32_t alpha) override;

  // Appends a part; the new index. With an offset the element follows the widget at that
  // offset; without one an element at (0, 0) is put at the widget's screen position and any
  // other position is taken as absolute.
  int32_t AddPart(draw_element* element, const CPoint* offset, bool visible, bool owned);
  void SetPartVisible(int32_t index, bool visible);
  // False outside the list.
  bool IsPartVisible(int32_t index) const;
  // The stored offset (writable: the next relayout applies it), null without one.
  CPoint* GetPartOffset(int32_t index);
  // A part with an offset takes the point as its offset; one without is moved by it.
  void SetPartPosition(CPoint point, int32_t index);
  // Empties one entry in place: later indices keep their meaning.
  void ClearPart(int32_t index);
  void ClearAllParts();
  // Moves the widget to (x, y) without a relayout and stacks every part's element at its new
  // screen position (offsets not applied).
  void PlaceAt(int32_t px, int32_t py);

  int32_t GetPartCount() const { return int32_t(parts_.size()); }
  // Null outside the list or for an empty entry.
  draw_element* GetPart(int32_t index) const;

 private:
  struct part_record {
    draw_element* element = nullptr;
    std::optional<CPoint> offset;
    bool visible = false;
    bool owned = false;
  };
  bool InRange(int32_t index) const { return index >= 0 && index < GetPartCount(); }
  static void ReleasePart(part_record& part);

  std::vector<part_record> parts_;
};

// A part widget that carries parts others draw: created hidden, draws nothing itself.
class hidden_part_widget : public part_widget {
 public:
  hidden_part_widget(widget* parent, int32_t px, int32_t py, int32_t w, int32_t h);
  int32_t GetTypeId() const override { return widget_type::kUntypedWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kUntypedWidget || part_widget::IsKindOf(id);
  }
  void Draw() override {}
};
