// Pictures shaped by a style picture.
#include "game/ui/elements/styled_image_element.h"

#include "engine/gfx/texture.h"
#include "game/ui/resources/ui_shaders.h"

// Draws a picture through a second picture that gives it its shape, both sized to one entry of the
// style table. The entry is copied into style_ first, because the style picture is built from it.
// Moves and Layout go to both pictures, and Draw then binds them to texture stages 0 and 1 and
// sends a single quad with the element's own vertices.
styled_image_element::styled_image_element(int32_t id, int32_t style)
    : image_element(id),
      style_(kImageStyles[style >= 0 && size_t(style) < kImageStyles.size() ? size_t(style) : 0]),
      stylePicture_(std::make_unique<image_element>(style_.pictureId)) {
  stylePicture_->SetSize(style_.width, style_.height);
  SetSize(style_.width, style_.height);
}

void styled_image_element::SetImage(int32_t id) {
  image_element::SetImage(id);
  // Sizing works by scale, so a picture of another natural size would come out at another size if
  // the old scale stayed.
  SetSize(style_.width, style_.height);
}

void styled_image_element::MoveBy(const float* delta) {
  image_element::MoveBy(delta);
  stylePicture_->MoveBy(delta);
}

void styled_image_element::SetX(float x) {
  image_element::SetX(x);
  stylePicture_->SetX(x);
}

void styled_image_element::SetY(float y) {
  image_element::SetY(y);
  stylePicture_->SetY(y);
}

void styled_image_element::Layout(const CRect* clip) {
  image_element::Layout(clip);
  stylePicture_->Layout(clip);
}

void styled_image_element::Draw() {
  obgl::CDX9GraphicsDevice* device = GetUiDevice();
  const ui_pixel_shader& style = GetUiShaders().style;
  // Without the style program nothing is drawn, not even the plain picture.
  if (device == nullptr || !IsDrawable() || style.shader == nullptr || textureSet_ == nullptr)
    return;
  device->Set2DPixelMode(kUiDrawModeShader, style.shader);
  device->SetTextureFromContext(0, textureSet_, textureIndex_);
  device->SetTextureFromContext(1, stylePicture_->GetTextureSet(),
                                stylePicture_->GetTextureIndex());
  // The style picture's coordinates as a multiple of the element's: the program samples it
  // at the element's coordinate times this pair.
  const vertex_quad& own = texture_;
  const vertex_quad& shape = stylePicture_->TextureQuad();
  // If corner 3 has x = 0.25 in the element and 0.5 in the style picture, the factor is 2. A zero
  // coordinate gives 0 instead of a division by zero.
  const float scale[2] = {own.corners[3].x != 0.0f ? shape.corners[3].x / own.corners[3].x : 0.0f,
                          own.corners[3].y != 0.0f ? shape.corners[3].y / own.corners[3].y : 0.0f};
  device->SetShaderConstant(style.constant, scale);
  device->DrawQuad2D(screen_.corners, texture_.corners, colour_, 0.0f);
  device->Set2DPixelMode(kUiDrawModeTextured, nullptr);
  // Unbinds the style picture so that it does not stay on stage 1 for later draws.
  device->SetTexture(1, nullptr);
}
