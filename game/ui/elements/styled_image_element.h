// A picture shaped by a style picture through the UI's style program: rounded or framed
// portraits and icons at one of 19 fixed style sizes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/ui/elements/image_element.h"

struct image_style {
  int32_t pictureId;
  int32_t width;
  int32_t height;
};
inline constexpr std::array<image_style, 19> kImageStyles = {{
    {31395, 30, 30},   {31397, 28, 28},   {31396, 32, 32},   {31397, 36, 36},   {31399, 38, 38},
    {31399, 48, 48},   {31400, 60, 60},   {31401, 64, 80},   {31402, 76, 76},   {31386, 102, 60},
    {31387, 120, 70},  {31388, 122, 72},  {31389, 140, 140}, {31390, 180, 106}, {31391, 184, 108},
    {31392, 204, 120}, {31393, 214, 214}, {31394, 240, 240}, {31398, 422, 600},
}};

class styled_image_element : public image_element {
 public:
  // A style index outside 0..18 takes style 0.
  styled_image_element(int32_t id, int32_t style);
  void Draw() override;
  void Layout(const CRect* clip) override;
  // Also sizes the element to the style size.
  void SetImage(int32_t id) override;
  using image_element::MoveBy;
  void MoveBy(const float* delta) override;
  void SetX(float x) override;
  void SetY(float y) override;
  const image_element& StylePicture() const { return *stylePicture_; }
  const image_style& Style() const { return style_; }

 private:
  image_style style_;
  std::unique_ptr<image_element> stylePicture_;
};
