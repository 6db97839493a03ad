// Image elements: one picture of the image catalogue, by image id, as a textured screen
// quad; and the family that changes how the quad is built or drawn (corner gradients, free
// quadrilaterals, alpha-tested, tiled and texture-range pictures). Portrait ids fall back to
// blank faces when the portrait is not available.
#pragma once

#include <cstdint>

#include "game/ui/elements/draw_element.h"

class image_element;

// An object a widget attaches to an image element; owned by the element when attached so.
class image_attachment {
 public:
  virtual ~image_attachment() = default;
  virtual void Notify(image_element& element) = 0;
};

// The blank-face pictures of the L, M, S and SS portrait sizes.
inline constexpr int32_t kBlankFaceL = 2882;
inline constexpr int32_t kBlankFaceM = 9930;
inline constexpr int32_t kBlankFaceS = 17105;
inline constexpr int32_t kBlankFaceSS = 24152;

// What SetImage shows for an id: a downloadable portrait whose face is absent and an edited
// portrait without a picture become the blank face of their size (LL ids have none and stay).
int32_t ResolvePortraitPlaceholder(int32_t id);

class image_element : public draw_element {
 public:
  static constexpr uint32_t kDrawable = 1;
  static constexpr uint32_t kMirrorH = 2;
  static constexpr uint32_t kMirrorV = 4;
  static constexpr uint32_t kOwnsAttachment = 8;
  static constexpr uint32_t kPullBottom = 0x10;  // bottom v x 0.995 after every Layout

  explicit image_element(int32_t id);
  image_element(int32_t id, float offsetX, float offsetY);
  ~image_element() override;

  using draw_element::MoveBy;
  using draw_element::SetPosition;
  using draw_element::SetScale;

  int IsImage() const override { return 1; }
  int32_t GetImageId() const override { return imageId_; }
  void Draw() override;
  bool HitTest(int32_t x, int32_t y) const override;
  void Layout(const CRect* clip) override;
  // Scales to the width; a picture without width keeps its scale.
  void SetWidth(int32_t width) override;
  void SetHeight(int32_t height) override;
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  int32_t GetNaturalWidth() const override { return source_.Width(); }
  int32_t GetNaturalHeight() const override { return source_.Height(); }
  // Changes the picture; a Layout must follow before it is drawn.
  virtual void SetImage(int32_t id);
  virtual void BuildQuads(const CRect* clip);

  void SetMirrorH(bool on);
  void SetMirrorV(bool on);
  void SetPullBottom(bool on);
  void SetOffset(float x, float y);
  void SetAttachment(image_attachment* attachment, bool owned);
  void NotifyAttachment();

  bool IsDrawable() const { return (imageFlags_ & kDrawable) != 0; }
  uint32_t GetImageFlags() const { return imageFlags_; }
  const obgl::CDX9TexContext* GetTextureSet() const { return textureSet_; }
  int32_t GetTextureIndex() const { return textureIndex_; }
  const CRect& GetSourceRect() const { return source_; }
  const vertex_quad& ScreenQuad() const { return screen_; }
  const vertex_quad& TextureQuad() const { return texture_; }

 protected:
  // Binds the picture to stage 0 and sends the quads with the element's colour.
  void DrawQuads(const vertex_quad& textureQuad) const;
  void SetImageFlag(uint32_t flag, bool on);

  obgl::CDX9TexContext* textureSet_ = nullptr;
  int32_t textureIndex_ = 0;
  CRect source_{0, 0, 0, 0};
  vertex_quad screen_{};
  vertex_quad texture_{};
  int32_t imageId_ = -1;
  float offsetX_ = 0.0f;
  float offsetY_ = 0.0f;
  image_attachment* attachment_ = nullptr;
  uint32_t imageFlags_ = 0;
};

// Four corner colours (top-left, top-right, bottom-left, bottom-right).
class gradient_image_element : public image_element {
 public:
  explicit gradient_image_element(int32_t id);
  void Draw() override;
  void SetColour(uint32_t colour) override;
  void SetAlpha(uint8_t alpha) override;
  void SetCornerColours(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br);
  void SetVerticalGradient(uint32_t top, uint32_t bottom);
  void SetHorizontalGradient(uint32_t left, uint32_t right);
  const uint32_t* GetCornerColours() const { return corners_; }
  void GetVerticalGradient(uint32_t* top, uint32_t* bottom) const;
  void GetHorizontalGradient(uint32_t* left, uint32_t* right) const;

 private:
  uint32_t corners_[4];
};

// A picture on a free quadrilateral: the corners, not the rectangle, place it.
class quad_image_element : public image_element {
 public:
  explicit quad_image_element(int32_t id);
  using image_element::MoveBy;
  void MoveBy(const float* delta) override;
  void BuildQuads(const CRect* clip) override;
  // Corners in vertex_quad order; the position becomes the first.
  void SetCorners(const obgl::S_DX9_GD_POINT2* corners);
  const obgl::S_DX9_GD_POINT2* GetCorners() const { return corners_.corners; }

 private:
  vertex_quad corners_{};
};

// Drawn with the alpha test (GREATER than the reference), optionally without blending.
class alpha_test_image_element : public image_element {
 public:
  explicit alpha_test_image_element(int32_t id) : image_element(id) {}
  alpha_test_image_element(int32_t id, float offsetX, float offsetY)
      : image_element(id, offsetX, offsetY) {}
  void Draw() override;

  int32_t alphaRef = 0;
  int32_t keepBlending = 1;
};

// Fills its quad with copies of the whole picture at natural size, cut by the scissor.
class tiled_image_element : public image_element {
 public:
  explicit tiled_image_element(int32_t id) : image_element(id) {}
  tiled_image_element(int32_t id, float offsetX, float offsetY)
      : image_element(id, offsetX, offsetY) {}
  void Draw() override;
};

// A picture whose texture coordinates the owner sets (the texture wraps), drawn normally,
// additively or subtractively.
class texture_range_image_element : public image_element {
 public:
  explicit texture_range_image_element(int32_t id);
  texture_range_image_element(int32_t id, float offsetX, float offsetY);
  void Draw() override;
  void SetImage(int32_t id) override;
  void SetURange(float left, float right);
  void SetVRange(float top, float bottom);

  float leftU = 0.0f, rightU = 1.0f, topV = 0.0f, bottomV = 1.0f;
  int32_t uOverride = 0, vOverride = 0;
  int32_t additive = 0, subtractive = 0;

 private:
  void WrapTexture();
};

// A strip whose horizontal texture range scrolls over a repeating picture.
using scroll_image_element = texture_range_image_element;
