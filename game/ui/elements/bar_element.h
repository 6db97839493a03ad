// Three-slice bars: bar_element draws a resizable bar of a start cap, a stretched middle and
// an end cap; gauge_bar_element fills such a bar up to its length, squeezing the caps when
// the length is shorter than both.
#pragma once

#include <array>
#include <memory>

#include "game/ui/elements/draw_element.h"

class image_element;

class bar_element : public draw_element {
 public:
  // Bar flags.
  static constexpr uint8_t kHorizontal = 0x01;
  static constexpr uint8_t kSwapCaps = 0x02;     // caps exchanged and mirrored horizontally
  static constexpr uint8_t kMirrorCapsV = 0x04;  // caps mirrored vertically
  static constexpr uint8_t kScaleToThickness = 0x10;

  bar_element(CPoint position, int32_t length, int32_t thickness, int32_t startId, int32_t middleId,
              int32_t endId, bool horizontal);
  bar_element(int32_t length, int32_t thickness, int32_t startId, int32_t middleId, int32_t endId,
              bool horizontal);
  bar_element(int32_t startId, int32_t middleId, int32_t endId, bool horizontal);
  ~bar_element() override;

  int IsBar() const override { return 1; }
  int32_t GetImageId() const override { return ids_[0]; }
  void Draw() override;
  bool HitTest(int32_t x, int32_t y) const override;
  // Builds the parts on the first layout, then places them and lays them out.
  void Layout(const CRect* clip) override;
  void SetColour(uint32_t colour) override;
  // The length of a horizontal bar, the thickness of a vertical one.
  void SetWidth(int32_t width) override;
  // The thickness of a horizontal bar, the length of a vertical one.
  void SetHeight(int32_t height) override;
  int32_t GetWidth() const override { return IsHorizontal() ? length_ : thickness_; }
  int32_t GetHeight() const override { return IsHorizontal() ? thickness_ : length_; }
  int32_t GetNaturalWidth() const override { return GetWidth(); }
  int32_t GetNaturalHeight() const override { return GetHeight(); }
  void SetAlpha(uint8_t alpha) override;
  void ReleaseParts() override;
  void SetMarkFlag(bool on) override;

  void SetImageIds(int32_t startId, int32_t middleId, int32_t endId);
  void SetLengthAndThickness(int32_t length, int32_t thickness);
  void SetBarFlags(uint8_t flags) { flags_bar_ = flags; }
  uint8_t GetBarFlags() const { return flags_bar_; }
  bool IsHorizontal() const { return (flags_bar_ & kHorizontal) != 0; }
  // Part 0 start, 1 middle, 2 end (null before the first build).
  const image_element* Part(size_t index) const { return parts_[index].get(); }

 protected:
  enum PartIndex : size_t { kStart, kMiddle, kEnd };
  // Makes the parts (or gives the existing ones their pictures again) and sizes them; the
  // offsets along the bar's direction that the placement uses.
  virtual void BuildHorizontal(bool reuse);
  void BuildVertical(bool reuse);
  // Each visible part at the element's position plus its offset, laid out with the clip.
  void PlaceParts(const CRect* clip);
  void Rebuild(bool reuse);
  // The parts with their pictures (made when missing, the pictures set again otherwise),
  // shown, at scale 1.
  void TakeParts(bool reuse);
  // The vertical scale of the caps: the thickness over the picture's height with 0x10.
  float CapScale(const image_element& cap) const;

  uint8_t flags_bar_;
  std::array<int32_t, 3> ids_;
  std::array<std::unique_ptr<image_element>, 3> parts_;
  std::array<float, 3> offsets_{};
  int16_t length_;
  int16_t thickness_;
};

class gauge_bar_element : public bar_element {
 public:
  gauge_bar_element(int32_t length, int32_t thickness, int32_t startId, int32_t middleId,
                    int32_t endId, bool horizontal)
      : bar_element(length, thickness, startId, middleId, endId, horizontal) {}

 protected:
  void BuildHorizontal(bool reuse) override;
};
