// Image elements.
#include "game/ui/elements/image_element.h"

#include <algorithm>
#include <array>

#include "engine/gfx/texture.h"
#include "game/resource/kao_store.h"
#include "game/resource/portrait_pictures.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/resources/image_catalogue.h"
#include "lib/owinsys/app/palette.h"

namespace {

// The blank faces of the sizes LL, L, M, S and SS, by band of kCustomKaoBands (LL has none).
constexpr std::array<int32_t, 5> kPortraitBlankFaces = {-1, kBlankFaceL, kBlankFaceM, kBlankFaceS,
                                                        kBlankFaceSS};
// Factor on the bottom V coordinates when kPullBottom is set: 0.5 becomes 0.4975, so the lower
// edge samples slightly higher in the texture.
constexpr float kImagePullBottom = 0.995f;

}  // namespace

// Maps a picture id to the one that should be shown, and returns it unchanged when no placeholder
// applies. SetImage runs each id through this, so imageId_ holds the result and not the id asked
// for.
int32_t ResolvePortraitPlaceholder(int32_t id) {
  // A downloadable face the host says is not available shows its size's blank face.
  if (DlcPortrait portrait; FindDlcPortrait(id, &portrait)) {
    // The band indexes the blank faces directly; the first entry is -1, so that size keeps its own
    // id even when the face is not available.
    const int32_t blank = kPortraitBlankFaces[size_t(portrait.band)];
    if (blank >= 0 && GetUiHost().GetFaceState(portrait.face) == -1) return blank;
    return id;
  }
  // An edited face without a picture likewise.
  for (size_t band = 0; band < kCustomKaoBands.size(); ++band) {
    const int32_t first = kCustomKaoBands[band].firstPicture;
    // The range is half open. With a first picture of 1000, id 1003 is slot 3 and is looked up as
    // kFirstCustomKaoId + 3.
    if (id < first || id >= first + kCustomKaoSlots) continue;
    const int32_t blank = kPortraitBlankFaces[band];
    if (blank >= 0 && !IsKaoSlotUsed(kFirstCustomKaoId + (id - first), false)) return blank;
    break;
  }
  return id;
}

// ---- image_element

image_element::image_element(int32_t id) : image_element(id, 0.0f, 0.0f) {}

image_element::image_element(int32_t id, float offsetX, float offsetY)
    : draw_element(0.0f, 0.0f, GetPaletteColor(kUiNeutralPaletteId), nullptr),
      offsetX_(offsetX),
      offsetY_(offsetY) {
  // A derived SetImage does not run during base construction, which is why
  // texture_range_image_element calls WrapTexture in its own constructors.
  image_element::SetImage(id);
}

image_element::~image_element() {
  // Gives the held picture back to the catalogue, so its usage count does not outlive the element.
  image_element::SetImage(-1);
  if ((imageFlags_ & kOwnsAttachment) != 0) delete attachment_;
}

void image_element::SetImage(int32_t id) {
  id = ResolvePortraitPlaceholder(id);
  // Compared after resolving: asking again for the same face still switches pictures once its
  // placeholder state has changed.
  if (id == imageId_) return;
  image_catalogue* catalogue = GetImageCatalogue();
  // As an unsigned value -1 becomes 0xFFFFFFFF, so the one comparison with kImageIdCount also
  // turns away negative ids.
  const auto taken = static_cast<uint32_t>(id);
  // The new id is taken and the old one released in one call, before the lookup. Each successful
  // take is balanced by a later SetImage or by the destructor.
  if (catalogue != nullptr) catalogue->ChangeUsage(taken, static_cast<uint32_t>(imageId_));
  // Cleared first so that a failed lookup or an id without a picture leaves nothing for Draw to
  // use.
  textureSet_ = nullptr;
  if (taken < kImageIdCount) {
    obgl::CDX9TexContext* set = nullptr;
    const int32_t result = catalogue != nullptr
                               ? catalogue->Lookup(taken, &set, &textureIndex_, &source_)
                               : kImageFail;
    if (result == kImageOk) {
      textureSet_ = set;
    } else {
      // The lookup failed, so the usage taken above is returned. Storing -1 keeps a later change
      // from releasing it twice and lets the same id be tried again.
      if (catalogue != nullptr) catalogue->ChangeUsage(kNoImage, taken);
      id = -1;
    }
  }
  imageId_ = id;
}

// Fills the sprite record with the unclipped picture, lets ClipSprite cut it, and derives the
// screen and texture quads from what is left. Both quads list top-left, top-right, bottom-left,
// bottom-right, the order the draw calls and corner colours share.
void image_element::BuildQuads(const CRect* clip) {
  sprite_clip r;
  r.x = x_ + offsetX_;
  r.y = y_ + offsetY_;
  // The natural size goes in with the scale beside it; after ClipSprite the same fields are read
  // as the final screen rectangle.
  r.width = static_cast<float>(GetNaturalWidth());
  r.height = static_cast<float>(GetNaturalHeight());
  r.sourceX = static_cast<float>(source_.left);
  r.sourceY = static_cast<float>(source_.top);
  r.scale = Scale();
  r.clip = clip;
  r.textureSet = textureSet_;
  r.textureIndex = textureIndex_;
  const bool drawable = ClipSprite(&r);
  SetImageFlag(kDrawable, drawable);
  // The quads keep their old values here, so drawing has to depend on the flag.
  if (!drawable) return;
  screen_.corners[0] = {r.x, r.y};
  screen_.corners[1] = {r.x + r.width, r.y};
  screen_.corners[2] = {r.x, r.y + r.height};
  screen_.corners[3] = {r.x + r.width, r.y + r.height};
  // Mirroring exchanges the coordinates after clipping, so a cut side shows the right part.
  const bool mirrorH = (imageFlags_ & kMirrorH) != 0;
  const bool mirrorV = (imageFlags_ & kMirrorV) != 0;
  // Only the texture side is exchanged: U from 0.2 to 0.6 becomes 0.6 to 0.2 while the screen
  // corners stay in place.
  const float left = mirrorH ? r.rightU : r.leftU;
  const float right = mirrorH ? r.leftU : r.rightU;
  const float top = mirrorV ? r.bottomV : r.topV;
  const float bottom = mirrorV ? r.topV : r.bottomV;
  texture_.corners[0] = {left, top};
  texture_.corners[1] = {right, top};
  texture_.corners[2] = {left, bottom};
  texture_.corners[3] = {right, bottom};
}

void image_element::Layout(const CRect* clip) {
  BuildQuads(clip);
  if ((imageFlags_ & kPullBottom) != 0) {
    // Corners 2 and 3 are the bottom pair. The factor does not build up over drawable layouts,
    // because BuildQuads writes fresh coordinates each time.
    texture_.corners[2].y *= kImagePullBottom;
    texture_.corners[3].y *= kImagePullBottom;
  }
}

void image_element::DrawQuads(const vertex_quad& textureQuad) const {
  obgl::CDX9GraphicsDevice* device = GetUiDevice();
  if (device == nullptr) return;
  device->SetTextureFromContext(0, textureSet_, textureIndex_);
  device->DrawQuad2D(screen_.corners, textureQuad.corners, colour_, 0.0f);
}

void image_element::Draw() {
  if (!IsDrawable() || textureSet_ == nullptr) return;
  DrawQuads(texture_);
}

// Undoes position and scale to test in the picture's own pixels: at x 100, scale 2 and natural
// width 50, px 199 gives 49.5 and hits, while 200 gives 50 and misses. A zero scale gives -1, a
// miss, instead of a division by zero. The clip plays no part.
bool image_element::HitTest(int32_t px, int32_t py) const {
  const float lx = scale_[0] != 0.0f ? (float(px) - (x_ + offsetX_)) / scale_[0] : -1.0f;
  const float ly = scale_[1] != 0.0f ? (float(py) - (y_ + offsetY_)) / scale_[1] : -1.0f;
  return lx >= 0.0f && lx < float(GetNaturalWidth()) && ly >= 0.0f &&
         ly < float(GetNaturalHeight());
}

void image_element::SetWidth(int32_t width) {
  // The size is kept as a scale, so 96 on a picture 64 wide stores 1.5. A picture without width
  // leaves the scale alone. The quads change at the next Layout.
  if (GetNaturalWidth() != 0) scale_[0] = float(width) / float(GetNaturalWidth());
}

void image_element::SetHeight(int32_t height) {
  if (GetNaturalHeight() != 0) scale_[1] = float(height) / float(GetNaturalHeight());
}

int32_t image_element::GetWidth() const {
  // Truncates, so a width of 10 at scale 0.25 reports 2.
  return static_cast<int32_t>(float(GetNaturalWidth()) * scale_[0]);
}

int32_t image_element::GetHeight() const {
  return static_cast<int32_t>(float(GetNaturalHeight()) * scale_[1]);
}

void image_element::SetImageFlag(uint32_t flag, bool on) {
  if (on) {
    imageFlags_ |= flag;
  } else {
    imageFlags_ &= ~flag;
  }
}

void image_element::SetMirrorH(bool on) {
  SetImageFlag(kMirrorH, on);
  // Rebuilds the quads at once but without a clip; the owner's clip applies again from its next
  // Layout.
  Layout(nullptr);
}

void image_element::SetMirrorV(bool on) {
  SetImageFlag(kMirrorV, on);
  Layout(nullptr);
}

// Unlike the mirror setters this does not rebuild the quads, so it shows from the next Layout on.
void image_element::SetPullBottom(bool on) { SetImageFlag(kPullBottom, on); }

void image_element::SetOffset(float x, float y) {
  offsetX_ = x;
  offsetY_ = y;
}

void image_element::SetAttachment(image_attachment* attachment, bool owned) {
  // An owned attachment is deleted when replaced, but not when the same pointer is passed again,
  // which just updates the ownership.
  if ((imageFlags_ & kOwnsAttachment) != 0 && attachment_ != attachment) delete attachment_;
  attachment_ = attachment;
  // Ownership is never recorded for null, so the flag implies an attachment to delete.
  SetImageFlag(kOwnsAttachment, owned && attachment != nullptr);
}

void image_element::NotifyAttachment() {
  if (attachment_ != nullptr) attachment_->Notify(*this);
}

// ---- gradient_image_element

gradient_image_element::gradient_image_element(int32_t id) : image_element(id) {
  std::fill(std::begin(corners_), std::end(corners_), GetPaletteColor(kUiNeutralPaletteId));
}

void gradient_image_element::Draw() {
  if (!IsDrawable() || textureSet_ == nullptr) return;
  obgl::CDX9GraphicsDevice* device = GetUiDevice();
  if (device == nullptr) return;
  device->SetTextureFromContext(0, textureSet_, textureIndex_);
  // Uses the four corner colours and not colour_, so each setter here has to keep corners_ up to
  // date.
  device->DrawQuad2DColours(screen_.corners, texture_.corners, corners_, 0.0f);
}

void gradient_image_element::SetColour(uint32_t colour) {
  std::fill(std::begin(corners_), std::end(corners_), colour);
  colour_ = colour;
}

void gradient_image_element::SetAlpha(uint8_t alpha) {
  // Replaces the top byte only: 0x80336699 with alpha 255 becomes 0xFF336699. The differing corner
  // colours survive.
  for (uint32_t& c : corners_) c = (c & 0x00FFFFFFu) | uint32_t(alpha) << 24;
  image_element::SetAlpha(alpha);
}

void gradient_image_element::SetCornerColours(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br) {
  corners_[0] = tl;
  corners_[1] = tr;
  corners_[2] = bl;
  corners_[3] = br;
  // The single colour follows the top-left corner, as in frame_element.
  colour_ = tl;
}

void gradient_image_element::SetVerticalGradient(uint32_t top, uint32_t bottom) {
  SetCornerColours(top, top, bottom, bottom);
}

void gradient_image_element::SetHorizontalGradient(uint32_t left, uint32_t right) {
  SetCornerColours(left, right, left, right);
}

// Both pointers must be valid, unlike in the frame's version. The right corners are not looked at.
void gradient_image_element::GetVerticalGradient(uint32_t* top, uint32_t* bottom) const {
  *top = corners_[0];
  *bottom = corners_[2];
}

void gradient_image_element::GetHorizontalGradient(uint32_t* left, uint32_t* right) const {
  *left = corners_[0];
  *right = corners_[1];
}

// ---- quad_image_element

quad_image_element::quad_image_element(int32_t id) : image_element(id) {}

// Moves the source corners only; the screen quad follows when the next Layout copies them.
void quad_image_element::MoveBy(const float* delta) {
  for (obgl::S_DX9_GD_POINT2& p : corners_.corners) {
    p.x += delta[0];
    p.y += delta[1];
  }
}

// The corners are free points, so the clip is ignored and the whole source rectangle is stretched
// over them. Mirror flags and scale are not applied either.
void quad_image_element::BuildQuads(const CRect*) {
  const obgl::S_DX9_GD_TEX_RECORD* texture =
      textureSet_ != nullptr ? textureSet_->Record(textureIndex_) : nullptr;
  // Zero sizes are refused because the texture size divides the source rectangle below.
  const bool drawable = texture != nullptr && texture->width != 0 && texture->height != 0;
  SetImageFlag(kDrawable, drawable);
  if (!drawable) return;
  screen_ = corners_;
  const float w = texture->width;
  const float h = texture->height;
  // Source pixels become fractions of the texture: a left of 64 in a texture 256 wide gives 0.25.
  const float left = float(source_.left) / w, right = float(source_.right) / w;
  const float top = float(source_.top) / h, bottom = float(source_.bottom) / h;
  texture_.corners[0] = {left, top};
  texture_.corners[1] = {right, top};
  texture_.corners[2] = {left, bottom};
  texture_.corners[3] = {right, bottom};
}

// Takes four points in the order top-left, top-right, bottom-left, bottom-right; the first also
// becomes the element's position.
void quad_image_element::SetCorners(const obgl::S_DX9_GD_POINT2* corners) {
  std::copy(corners, corners + 4, corners_.corners);
  x_ = corners[0].x;
  y_ = corners[0].y;
}

// ---- alpha_test_image_element

void alpha_test_image_element::Draw() {
  obgl::CDX9GraphicsDevice* device = GetUiDevice();
  // Leaves before any device state is touched, so there is nothing to put back.
  if (device == nullptr || !IsDrawable() || textureSet_ == nullptr) return;
  device->SetAlphaTestEnable(true);
  device->SetAlphaFunc(kUiAlphaFuncGreater, alphaRef);
  if (keepBlending == 0) device->SetAlphaBlendEnable(0, false);
  DrawQuads(texture_);
  device->SetAlphaTestEnable(false);
  // Resets to the default reference, and below to blending on, whatever was set before the draw.
  // Code that needs other values must set them afterwards.
  device->SetAlphaFunc(kUiAlphaFuncGreater, kUiDefaultAlphaRef);
  if (keepBlending == 0) device->SetAlphaBlendEnable(0, true);
}

// ---- tiled_image_element

void tiled_image_element::Draw() {
  // Repeats the picture at its natural size over the laid-out area. Whole tiles are drawn and the
  // scissor cuts those that reach past the edge: an area 100 wide with tiles of 32 takes four
  // columns, the last showing 4 pixels.
  obgl::CDX9GraphicsDevice* device = GetUiDevice();
  if (device == nullptr || !IsDrawable() || textureSet_ == nullptr) return;
  const float tileW = float(GetNaturalWidth());
  const float tileH = float(GetNaturalHeight());
  // A step of zero would keep the loops below from ever ending.
  if (tileW <= 0.0f || tileH <= 0.0f) return;
  const obgl::S_DX9_GD_POINT2 topLeft = screen_.corners[0];
  const obgl::S_DX9_GD_POINT2 bottomRight = screen_.corners[3];
  const int32_t screenW = device->GetBackBufferWidth();
  const int32_t screenH = device->GetBackBufferHeight();
  // The area may reach beyond the screen, so the scissor edges are held within the back buffer.
  // The tiles still start at the unclamped corner, which keeps the pattern in place.
  const int32_t left = std::clamp(static_cast<int32_t>(topLeft.x), 0, screenW);
  const int32_t top = std::clamp(static_cast<int32_t>(topLeft.y), 0, screenH);
  const int32_t right = std::clamp(static_cast<int32_t>(bottomRight.x), 0, screenW);
  const int32_t bottom = std::clamp(static_cast<int32_t>(bottomRight.y), 0, screenH);
  const obgl::S_DX9_GD_RECT previous = device->GetScissorRect();
  device->SetScissorTestEnable(true);
  device->SetScissorRect(left, top, right - left, bottom - top);
  device->SetTextureFromContext(0, textureSet_, textureIndex_);
  for (float y = topLeft.y; y < bottomRight.y; y += tileH) {
    for (float x = topLeft.x; x < bottomRight.x; x += tileW) {
      const obgl::S_DX9_GD_POINT2 tile[4] = {
          {x, y}, {x + tileW, y}, {x, y + tileH}, {x + tileW, y + tileH}};
      device->DrawQuad2D(tile, texture_.corners, colour_, 0.0f);
    }
  }
  // The test is switched off outright, while the rectangle goes back to its earlier values.
  device->SetScissorTestEnable(false);
  device->SetScissorRect(previous.x, previous.y, previous.width, previous.height);
}

// ---- texture_range_image_element

texture_range_image_element::texture_range_image_element(int32_t id) : image_element(id) {
  WrapTexture();
}

texture_range_image_element::texture_range_image_element(int32_t id, float offsetX, float offsetY)
    : image_element(id, offsetX, offsetY) {
  WrapTexture();
}

// Lets coordinates outside 0 to 1 repeat the texture. The setting is written to the record in the
// texture set, not to this element, so it reaches other users of that record.
void texture_range_image_element::WrapTexture() {
  // Address index 0 is WRAP: clearing the U and V fields wraps in both directions.
  if (textureSet_ == nullptr) return;
  if (obgl::S_DX9_GD_TEX_RECORD* record = textureSet_->Record(textureIndex_))
    record->sampler.address = static_cast<uint16_t>(record->sampler.address & ~0xFFu);
}

void texture_range_image_element::SetImage(int32_t id) {
  image_element::SetImage(id);
  // Another picture may bring another texture record, which needs the same addressing.
  WrapTexture();
}

// The values are fractions of the whole texture, not of the picture's source rectangle: 0 to 3
// repeats the texture three times across the quad. They replace the laid-out U at draw time until
// set again.
void texture_range_image_element::SetURange(float left, float right) {
  leftU = left;
  rightU = right;
  uOverride = 1;
}

void texture_range_image_element::SetVRange(float top, float bottom) {
  topV = top;
  bottomV = bottom;
  vOverride = 1;
}

void texture_range_image_element::Draw() {
  obgl::CDX9GraphicsDevice* device = GetUiDevice();
  if (device == nullptr || !IsDrawable() || textureSet_ == nullptr) return;
  // Works on a copy so that the laid-out coordinates remain for an axis without an override and
  // for later draws.
  vertex_quad quad = texture_;
  if (uOverride != 0) {
    quad.corners[0].x = quad.corners[2].x = leftU;
    quad.corners[1].x = quad.corners[3].x = rightU;
  }
  if (vOverride != 0) {
    quad.corners[0].y = quad.corners[1].y = topV;
    quad.corners[2].y = quad.corners[3].y = bottomV;
  }
  const uint32_t previous = device->GetBlendMode();
  // Additive wins when both are set; with neither, the current blend mode is used.
  if (additive != 0) {
    device->SetBlendMode(kUiBlendAdditive);
  } else if (subtractive != 0) {
    device->SetBlendMode(kUiBlendSubtractive);
  }
  DrawQuads(quad);
  device->SetBlendMode(previous);
}
