/*
 * Turns a linked list of effect draw commands into vertices and batch records inside a
 * caller-supplied frame. Build walks the list and DrawCommand picks a handler by command type from
 * one of two tables, the second used when an outer matrix applies. A handler that draws follows a
 * fixed sequence: set the batch state, Reserve space, write the vertices, then Commit, which packs
 * the state held in the builder's members into one batch. That state is shared and overwritten by
 * the next draw, so a reservation must be committed before another is made. Refused space is still
 * counted, so the frame reports how much it would have needed.
 */
#include "engine/effect/effect_draw_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/effect/effect_strip_builder.h"
#include "engine/effect/effect_vertex_fill.h"
#include "engine/effect/particle_element.h"

namespace obgl {
namespace {

// Compared with a squared length, so it is a limit on the square of the cross product and not on
// the product itself.
constexpr float kBuilderEpsilon = 1.1920929e-5f;
// Slightly above 1 so that a last frame ending at 1.0 plus rounding error is not taken for one
// past the edge.
constexpr float kFrameWrapLimit = 1.0011921f;
// The largest number of units one reservation may take; Reserve refuses anything bigger even when
// the buffer has room.
constexpr uint32_t kMaxBatchUnits = 0xFFF;

struct BuilderVec {
  float x = 0, y = 0, z = 0, w = 0;
};
BuilderVec operator+(BuilderVec a, BuilderVec b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
BuilderVec operator-(BuilderVec a, BuilderVec b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
BuilderVec operator*(BuilderVec a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
float BuilderDot3(BuilderVec a, BuilderVec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
BuilderVec BuilderCross3(BuilderVec a, BuilderVec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
BuilderVec BuilderRow(const Matrix44& m, int r) {
  return {m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]};
}
void BuilderSetRow(Matrix44* m, int r, BuilderVec v) {
  m->m[r][0] = v.x;
  m->m[r][1] = v.y;
  m->m[r][2] = v.z;
  m->m[r][3] = v.w;
}
BuilderVec BuilderFromVector4(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
// Row-vector convention: the point multiplies from the left and row 3 holds the translation, which
// is scaled by p.w. A direction with w of 0 is therefore not moved.
BuilderVec BuilderTransformRow(BuilderVec p, const Matrix44& m) {
  BuilderVec out;
  out.x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + p.w * m.m[3][0];
  out.y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + p.w * m.m[3][1];
  out.z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + p.w * m.m[3][2];
  out.w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + p.w * m.m[3][3];
  return out;
}

// Replaces the top byte only; with alpha 200 and a factor of 0.5 the new alpha is 100 and the low
// 24 bits stay as they were.
uint32_t BuilderScaleAlpha(uint32_t colour, float factor) {
  return (colour & 0x00FFFFFFu) | (EffectByteOf(static_cast<float>(colour >> 24) * factor) << 24);
}
uint32_t BuilderForceAlpha(uint32_t colour) { return colour | 0xFF000000u; }

// Corner order of a quad: top-left, bottom-left, top-right, bottom-right.
struct BuilderQuadCorners {
  S_EFFECT_VERTEX v[4];
};

// Right and up are half extents, so callers pass the axis times half the size. The order v[0] to
// v[3] forms a triangle strip directly, with corners 1 and 2 as the shared edge.
void BuilderPlaceCorners(BuilderQuadCorners* q, BuilderVec centre, BuilderVec right, BuilderVec up,
                         const S_EFFECT_UV_RECT& uv) {
  const BuilderVec p[4] = {centre - right + up, centre - right - up, centre + right + up,
                           centre + right - up};
  const float us[4] = {uv.u0, uv.u0, uv.u1, uv.u1};
  const float vs[4] = {uv.v0, uv.v1, uv.v0, uv.v1};
  for (int i = 0; i < 4; ++i) {
    // Both colours start at zero here; the fill functions set them later from the command and
    // context.
    q->v[i] = S_EFFECT_VERTEX{p[i].x, p[i].y, p[i].z, p[i].w, 0, 0, us[i], vs[i]};
  }
}

// The axis billboard: X turned about Y to face the eye; screen-aligned: the rows expressed in
// the camera's axes. Both orientation bits together have no meaning.
bool BuilderOrientMatrix(uint8_t flags, const S_EFFECT_DRAW_CONTEXT& context, Matrix44* m) {
  const bool billboard = (flags & kCmdFlagAxisBillboard) != 0;
  const bool screen = (flags & kCmdFlagScreenAligned) != 0;
  if (billboard && screen) return false;
  if (billboard) {
    const BuilderVec x = BuilderRow(*m, 0);
    const BuilderVec y = BuilderRow(*m, 1);
    const BuilderVec z = BuilderRow(*m, 2);
    // Row 3 of each matrix is its position, so this points from the object to the camera.
    const BuilderVec toEye = BuilderRow(context.cameraWorld, 3) - BuilderRow(*m, 3);
    // Y stays fixed and the new X is perpendicular to both Y and the eye direction. With Y
    // (0,1,0), eye offset (0,0,5) and an X of length 2, the cross product is (5,0,0), scaled by
    // sqrt(4/25) = 0.4 to (2,0,0). Z then comes out along (0,0,1), towards the eye.
    BuilderVec nx = BuilderCross3(y, toEye);
    const float nxLength = BuilderDot3(nx, nx);
    // When the eye lies almost along Y the cross product vanishes and gives no usable direction,
    // so the old X is kept instead of dividing by nearly zero.
    if (nxLength >= kBuilderEpsilon) {
      nx = nx * std::sqrt(BuilderDot3(x, x) / nxLength);
      nx.w = x.w;
    } else {
      nx = x;
    }
    BuilderVec nz = BuilderCross3(nx, y);
    const float nzLength = BuilderDot3(nz, nz);
    // Rescaling to the old length keeps the matrix's own scale; a zero-length product is left as
    // it is to avoid the division.
    if (nzLength > 0.0f) nz = nz * std::sqrt(BuilderDot3(z, z) / nzLength);
    nz.w = z.w;
    BuilderSetRow(m, 0, nx);
    BuilderSetRow(m, 2, nz);
  } else if (screen) {
    const BuilderVec right = BuilderRow(context.cameraWorld, 0);
    const BuilderVec up = BuilderRow(context.cameraWorld, 1);
    const BuilderVec forward = BuilderRow(context.cameraWorld, 2);
    for (int r = 0; r < 3; ++r) {
      const BuilderVec row = BuilderRow(*m, r);
      // Each row's x, y and z are read as amounts along the camera's right, up and forward axes,
      // which keeps the object's own rotation and scale relative to the screen. Row 3 is not
      // turned, so the position stays in place.
      BuilderVec turned = right * row.x + up * row.y + forward * row.z;
      turned.w = 0.0f;
      BuilderSetRow(m, r, turned);
    }
    m->m[3][3] = 1.0f;
  }
  return true;
}

// Frame blending: the next animation frame of a texture rectangle, wrapping to the next
// row and back to the top.
S_EFFECT_UV_RECT BuilderNextFrameRect(const S_EFFECT_UV_RECT& uv) {
  // On a 4 by 4 sheet, u 0.75 to 1 with v 0.25 to 0.5 would give u1 = 1.25, so the result is u 0
  // to 0.25 with v 0.5 to 0.75. From the last cell, v wraps as well and the result is the first
  // cell.
  S_EFFECT_UV_RECT next = uv;
  next.u0 = uv.u1;
  next.u1 = uv.u1 + (uv.u1 - uv.u0);
  if (next.u1 > kFrameWrapLimit) {
    next.u0 = 0.0f;
    next.u1 = uv.u1 - uv.u0;
    next.v0 = uv.v1;
    next.v1 = uv.v1 + (uv.v1 - uv.v0);
    if (next.v1 > kFrameWrapLimit) {
      next.v0 = 0.0f;
      next.v1 = uv.v1 - uv.v0;
    }
  }
  return next;
}

// One copy's weight: the three colour bytes (colour weighting) or the alpha, times w / 256.
void BuilderWeightColour(S_EFFECT_DRAW_CMD* c, uint32_t weight, bool colourWeights,
                         bool keepBlend) {
  uint32_t colour = c->colour;
  if (colourWeights) {
    uint32_t out = colour & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      // The shift divides by 256 while weights reach only 255, so full weight still loses a
      // little: 255 * 255 >> 8 is 254.
      out |= ((((colour >> shift) & 0xFFu) * weight) >> 8) << shift;
    }
    colour = out;
  } else {
    colour = (colour & 0x00FFFFFFu) | ((((colour >> 24) * weight) >> 8) << 24);
  }
  c->colour = colour;
  // Index 0 is replaced by 1 unless the caller asks to keep it, so that a weighted copy mixes with
  // what lies beneath it. Other indices are left alone.
  if (!keepBlend && c->blendIndex == 0) c->blendIndex = 1;
}

}  // namespace

// The handlers, by command type, in the plain and the transformed table.
struct EffectBuilderHandlers {
  using Plain = bool (*)(CEffectDrawBuilder& b, S_EFFECT_DRAW_CMD* c);
  using Transformed = bool (*)(CEffectDrawBuilder& b, S_EFFECT_DRAW_CMD* c, const Matrix44& m);

  // The input refers to the command by pointer, so a colour patched into the command after this
  // call is still the one the fill functions see.
  static S_EFFECT_FILL_INPUT FillInput(const CEffectDrawBuilder& b, const S_EFFECT_DRAW_CMD* c) {
    S_EFFECT_FILL_INPUT in;
    in.command = c;
    in.context = &b.context_;
    return in;
  }

  // Writes a filled quad in the order its kind asks for, then commits it.
  static void EmitQuad(CEffectDrawBuilder& b, S_EFFECT_VERTEX* out, const BuilderQuadCorners& q,
                       uint32_t kind) {
    static constexpr int kNormalOrder[4] = {0, 1, 2, 3};
    static constexpr int kSwappedOrder[4] = {1, 0, 3, 2};
    const int* order = kNormalOrder;
    // The strip order decides which diagonal splits the quad: normal order shares corners 1 and 2,
    // swapped order shares 0 and 3. The diagonal along which the light direction changes least is
    // chosen. With light (1,1,0) and corners at plus and minus 1, diagonal 0-3 gives 0 and
    // diagonal 1-2 gives 4, so the swapped order is used.
    if (UsesCornerNormals(kind)) {
      const BuilderVec light = BuilderFromVector4(b.context_.light);
      auto pos = [&q](int i) { return BuilderVec{q.v[i].x, q.v[i].y, q.v[i].z, 0.0f}; };
      const float main = std::fabs(BuilderDot3(light, pos(3) - pos(0)));
      const float other = std::fabs(BuilderDot3(light, pos(2) - pos(1)));
      if (main <= other) order = kSwappedOrder;
    }
    for (int i = 0; i < 4; ++i) out[i] = q.v[order[i]];
    b.Commit();
  }

  // Commands 0 and 1.
  static bool Sprite(CEffectDrawBuilder& b, S_EFFECT_DRAW_CMD* c, bool rotated) {
    auto* s = reinterpret_cast<S_EFFECT_SPRITE_CMD*>(c);
    const uint32_t alpha = c->colour >> 24;
    const bool inverted = (c->flags & kCmdFlagInverted) != 0;
    // The header comes before the reservation so that a material kind out of range uses up no
    // vertex space. For an inverted command the alpha travels in the batch as its complement, so
    // alpha 200 is stored as 55.
    if (!b.SetHeader(*c, inverted ? static_cast<uint8_t>(255 - alpha) : 0)) return false;
    S_EFFECT_VERTEX* out = b.Reserve(4, kEffectPrimitiveTriangleStrip);
    if (out == nullptr) return false;
    BuilderVec right = BuilderRow(b.context_.cameraWorld, 0);
    BuilderVec up = BuilderRow(b.context_.cameraWorld, 1);
    S_EFFECT_FILL_INPUT in = FillInput(b, c);
    if (rotated) {
      in.sinAngle = std::sin(s->angle);
      in.cosAngle = std::cos(s->angle);
      // Both turned axes are computed from the unturned pair before either is replaced; assigning
      // up first would feed the rotated value into right. At a quarter turn, right becomes the old
      // up and up becomes the old right negated.
      const BuilderVec turnedUp = up * in.cosAngle - right * in.sinAngle;
      const BuilderVec turnedRight = up * in.sinAngle + right * in.cosAngle;
      up = turnedUp;
      right = turnedRight;
    }
    in.width = s->width;
    in.value28 = s->angle;
    BuilderQuadCorners q;
    BuilderPlaceCorners(&q, BuilderFromVector4(s->centre), right * (s->width * 0.5f),
                        up * (s->height * 0.5f), s->uv);
    // The command is patched in place because the fill reads its colour through the pointer.
    // Inverted sprites are filled with alpha 255, their real alpha being in the header already,
    // and the colour is put back so the command can be drawn again.
    const uint32_t saved = c->colour;
    if (inverted) c->colour = BuilderForceAlpha(c->colour);
    FillQuadVertices(c->materialKind,
                     rotated ? EffectFillColumn::RotatedSprite : EffectFillColumn::Sprite, q.v, in);
    c->colour = saved;
    EmitQuad(b, out, q, c->materialKind);
    return true;
  }
  static bool PlainSprite(CEffectDrawBuilder& b, S_EFFECT_DRAW_CMD* c) {
    return Sprite(b, c, false);
  }
  static bool PlainRotatedSprite(CEffectDrawBuilder& b, S_EFFECT_DRAW_CMD* c) {
    return Sprite(b, c, true);
  }

  // Command 2.
  static bool PlainQuad(CEffectDrawBuilder& b, S_EFFECT_DRAW_CMD* c) {
    auto* s = reinterpret_cast<S_EFFECT_QUAD_CMD*>(c);
    Matrix44 world = s->world;
    // Works on a local copy of the matrix, so the command keeps its own orientation. Contradictory
    // flags end the draw here, before any state or space is touched.
    if (!BuilderOrientMatrix(c->flags, b.context_, &world)) return false;
    const uint32_t alpha = c->colour >> 24;
    const bool inverted = (c->flags & kCmdFlagInverted) != 0;
    if (!b.SetHeader(*c, inverted ? static_cast<uint8_t>(255 - alpha) : 0)) return false;
    S_EFFECT_VERTEX* out = b.Reserve(4, kEffectPrimitiveTriangleStrip);
    if (out == nullptr) return false;
    BuilderQuadCorners q;
    BuilderPlaceCorners(&q, BuilderRow(world, 3), BuilderRow(world, 0) * (s->width * 0.5f),
                        BuilderRow(world, 1) * (s->height * 0.5f), s->uv);
    S_EFFECT_FILL_INPUT in = FillInput(b, c);
    in.quad = &world;
    in.width = s->width;
    in.value28 = s->value28;
    const uint32_t saved = c->colour;
    if (inverted) c->colour = BuilderForceAlpha(c->colour);
    FillQuadVertices(c->materialKind, EffectFillColumn::Quad, q.v, in);
    c->colour = saved;
    if ((c->flags & kCmdFlagAngleFade) != 0) {
      // Fades as the quad turns edge-on to the eye.
      const BuilderVec z = BuilderRow(world, 2);
      const BuilderVec toEye = BuilderRow(b.context_.cameraWorld, 3) - BuilderRow(world, 3);
      const float lengths = std::sqrt(BuilderDot3(z, z) * BuilderDot3(toEye, toEye));
      // The cosine of the angle between the quad's Z axis and the eye direction, without its sign,
      // so both faces fade alike. At 60 degrees it is 0.5 and an alpha of 200 drops to 100. A
      // zero-length axis, or an eye exactly at the centre, gives 0 and a fully faded quad.
      const float cosine = lengths > 0.0f ? std::fabs(BuilderDot3(z, toEye)) / lengths : 0.0f;
      for (S_EFFECT_VERTEX& v : q.v) {
        const uint32_t a = static_cast<uint32_t>(static_cast<float>(v.colour1 >> 24) * cosine);
        // Rounding can push the cosine just over 1, and the clamp stops an alpha above 255 from
        // spilling out of the shifted byte.
        v.colour1 = (v.colour1 & 0x00FFFFFFu) | (std::min(a, 255u) << 24);
      }
    }
    EmitQuad(b, out, q, c->materialKind);
    return true;
  }

  // Commands 3 and 4; the transformed form passes the product matrix and the alpha factor.
  static bool Run(CEffectDrawBuilder& b, S_EFFECT_DRAW_CMD* c, const Matrix44& matrix,
                  const float* alphaFactor) {
    auto* r = reinterpret_cast<S_EFFECT_RUN_CMD*>(c);
    // The first vertex is read below for the alpha and the shared colour, so an empty run has to
    // stop here.
    if (r->count == 0) return false;
    const S_EFFECT_RUN_VERTEX* src = r->Vertices();
    const bool inverted = (c->flags & kCmdFlagInverted) != 0;
    // A batch has room for one inverted alpha only, so the first vertex's alpha stands for the
    // whole run.
    const uint32_t alpha = src[0].colour >> 24;
    if (!b.SetHeader(*c, inverted ? static_cast<uint8_t>(255 - alpha) : 0)) return false;
    const uint32_t code = r->type == static_cast<uint16_t>(EffectCommandType::LineRun)
                              ? kEffectPrimitiveLineList
                              : kEffectPrimitiveTriangleStrip;
    S_EFFECT_VERTEX* out = b.Reserve(r->count, code);
    if (out == nullptr) return false;
    const S_EFFECT_FILL_INPUT in = FillInput(b, c);
    // With an alpha factor the entire run takes the first vertex's colour, scaled; without one
    // each vertex keeps its own. For inverted runs alpha is forced to 255 before scaling, so the
    // factor alone sets it.
    uint32_t shared = src[0].colour;
    if (alphaFactor != nullptr) {
      if (inverted) shared = BuilderForceAlpha(shared);
      shared = BuilderScaleAlpha(shared, *alphaFactor);
    }
    for (uint32_t i = 0; i < r->count; ++i) {
      const BuilderVec p = BuilderTransformRow({src[i].x, src[i].y, src[i].z, 1.0f}, matrix);
      S_EFFECT_VERTEX v{p.x, p.y, p.z, p.w, 0, 0, src[i].u, src[i].v};
      uint32_t colour = shared;
      if (alphaFactor == nullptr)
        colour = inverted ? BuilderForceAlpha(src[i].colour) : src[i].colour;
      FillRunVertexColours(c->materialKind, &v, colour, in);
      out[i] = v;
    }
    b.Commit();
    return true;
  }
  static bool PlainRun(CEffectDrawBuilder& b, S_EFFECT_DRAW_CMD* c) {
    return Run(b, c, reinterpret_cast<S_EFFECT_RUN_CMD*>(c)->matrix, nullptr);
  }

  // Command 5: the program's own vertex builder for the element type the command names, and
  // only when the element it reads is of that type.
  static bool Custom(CEffectDrawBuilder& b, S_EFFECT_DRAW_CMD* c, const Matrix44* transform) {
    const auto* custom = reinterpret_cast<const S_EFFECT_CUSTOM_CMD*>(c);
    const EffectVertexBuilderFn fn = CEffectDrawBuilder::VertexBuilderFor(custom->builder);
    if (fn == nullptr) return false;
    const auto* element = CEffectRuntimeHandles::Instance().Find<S_PARTICLE_ELEMENT>(
        custom->datum, EffectRuntimeKind::Element);
    if (element == nullptr) return false;
    const auto type = static_cast<ElementType>(element->type);
    // The chain strip builder reads an element of the own-particle-group type, so its number
    // differs from the element's type. For the other builders the two must be equal, which keeps a
    // builder from reading an element of a different layout.
    const bool fits = custom->builder == static_cast<uint32_t>(ElementType::ChainStrip)
                          ? type == ElementType::OwnParticleGroup
                          : element->type == custom->builder;
    if (!fits) return false;
    // True from here means that the builder was called, not that it produced a batch.
    fn(c, b, transform);
    return true;
  }
  static bool PlainCustom(CEffectDrawBuilder& b, S_EFFECT_DRAW_CMD* c) {
    return Custom(b, c, nullptr);
  }

  // Command 6: 64 bytes of instance data (the transposed 3x4 matrix, colour and material
  // bytes, the texture rectangle in 1/4096) in the instance batch form.
  static bool PlainInstance(CEffectDrawBuilder& b, S_EFFECT_DRAW_CMD* c) {
    auto* s = reinterpret_cast<S_EFFECT_INSTANCE_CMD*>(c);
    Matrix44 world = s->world;
    if (!BuilderOrientMatrix(c->flags, b.context_, &world)) return false;
    const float scale[3] = {s->scaleX, s->scaleY, s->scaleZ};
    for (int r = 0; r < 3; ++r) BuilderSetRow(&world, r, BuilderRow(world, r) * scale[r]);
    const uint32_t kind = c->materialKind;
    const uint32_t low = kind & 0xFFu;
    // State numbers for instances count from 84, so a lower kind would wrap below zero in the
    // subtraction further down.
    if (low < 84) return false;
    // Two vertex slots of 32 bytes hold the 64 bytes of one instance: 48 of matrix, 8 of colour
    // and material, 8 of texture rectangle.
    S_EFFECT_VERTEX* out = b.Reserve(2, kEffectPrimitiveTriangleList);
    if (out == nullptr) return false;
    const bool inverted = (c->flags & kCmdFlagInverted) != 0;
    const uint32_t colour = inverted ? BuilderForceAlpha(c->colour) : c->colour;
    uint8_t material = 0;
    if (low >= 146 && low <= 149) {
      // Kinds 146 to 149 halve the material alpha to 7 bits and put the flag in the top bit: 200
      // becomes 100, or 228 with the flag set.
      material = static_cast<uint8_t>(((c->flags & kCmdFlagMaterialBit) != 0 ? 0x80u : 0u) |
                                      (c->materialAlpha >> 1));
    } else {
      // Taking 128 from a byte flips its top bit, wrapping when the value is smaller: 200 becomes
      // 72 and 100 becomes 228.
      material = static_cast<uint8_t>(c->materialAlpha -
                                      ((c->flags & kCmdFlagMaterialBit) != 0 ? 128 : 0));
    }
    float rows[12];
    for (int r = 0; r < 3; ++r) {
      // Columns become rows and the fourth column is dropped, which puts the translation in
      // elements 3, 7 and 11.
      for (int col = 0; col < 4; ++col) rows[r * 4 + col] = world.m[col][r];
    }
    const uint8_t bytes[8] = {
        static_cast<uint8_t>(colour >> 16), material,
        static_cast<uint8_t>(colour >> 8),  c->extra,
        static_cast<uint8_t>(colour),       static_cast<uint8_t>(s->extraWord),
        static_cast<uint8_t>(colour >> 24), static_cast<uint8_t>((kind >> 12) & 1u)};
    auto fixed = [](float v) { return static_cast<uint16_t>(EffectFixedOf(v * 4096.0f)); };
    // The origin is masked to 12 bits, so it wraps within the texture: 1.25 becomes 5120 and then
    // 1024. The size is not masked, because a full width of 4096 would turn into 0.
    const uint16_t rect[4] = {static_cast<uint16_t>(fixed(s->uv.u0) & 0xFFFu),
                              static_cast<uint16_t>(fixed(s->uv.v0) & 0xFFFu),
                              fixed(s->uv.u1 - s->uv.u0), fixed(s->uv.v1 - s->uv.v0)};
    auto* dst = reinterpret_cast<uint8_t*>(out);
    std::memcpy(dst, rows, sizeof(rows));
    std::memcpy(dst + 48, bytes, sizeof(bytes));
    std::memcpy(dst + 56, rect, sizeof(rect));
    // This path does not use SetHeader, so the batch state is filled in here, and instanceForm_
    // tells Commit to pack the instance layout.
    b.blendIndex_ = c->blendIndex & 0x7u;
    b.textureId_ = c->textureId & 0xFFFu;
    b.stateNumber_ = static_cast<uint16_t>(low - 84);
    b.invertedAlpha_ = inverted ? static_cast<uint8_t>(255 - (c->colour >> 24)) : 0;
    b.kindWord_ = kind;
    b.primitive_ = s->primitive;
    b.instanceForm_ = true;
    b.Commit();
    return true;
  }

  static bool PlainNothing(CEffectDrawBuilder&, S_EFFECT_DRAW_CMD*) { return false; }

  // Command 8: the inner command through the transformed table.
  static bool PlainTransformed(CEffectDrawBuilder& b, S_EFFECT_DRAW_CMD* c) {
    const auto* t = reinterpret_cast<const S_EFFECT_TRANSFORMED_CMD*>(c);
    // The transformed table refuses command 8, so a wrapper inside a wrapper draws nothing and the
    // nesting ends after one level.
    if (t->inner == nullptr || t->matrix == nullptr) return false;
    return b.DrawCommand(t->inner, t->matrix);
  }

  // Frame blending of commands 0, 1, 2 and 6: the frame and, weighted by the frame
  // position's fraction, the next animation frame; optionally a black underlay first.
  template <typename Cmd, Plain kDraw>
  static bool Blended(CEffectDrawBuilder& b, S_EFFECT_DRAW_CMD* c) {
    constexpr uint8_t kBlendBits = kCmdFlagColourWeights | kCmdFlagBlackUnderlay;
    // Without either blend bit the command goes straight to the plain draw, at no cost for copies.
    if ((c->flags & kBlendBits) == 0) return kDraw(b, c);
    Cmd copy = *reinterpret_cast<const Cmd*>(c);
    copy.header.flags = static_cast<uint8_t>(copy.header.flags & ~kBlendBits);
    // With frame blending switched off, only the current frame is drawn, at full weight and
    // without the underlay.
    if (!b.frameBlend_) return kDraw(b, &copy.header);
    if ((c->flags & kCmdFlagBlackUnderlay) != 0 && c->blendIndex == 0) {
      Cmd under = copy;
      // Clears the colour but keeps the alpha, so the underlay covers the same shape as the frame
      // drawn on top of it.
      under.header.colour &= 0xFF000000u;
      if (!kDraw(b, &under.header)) return false;
    }
    const float position = copy.framePosition;
    const float t = position - std::floor(position);
    // The two weights add up to 255. At frame position 3.2 the fraction is 0.2, so the next frame
    // gets 51 and the current one 204.
    const uint32_t w1 = EffectByteOf(t * 255.0f);
    const uint32_t w0 = 255 - w1;
    const bool colourWeights = (c->flags & kCmdFlagColourWeights) != 0;
    Cmd first = copy;
    // With colour weights the first copy keeps its blend index and lays down the base, and only
    // the second is moved off index 0. With alpha weights both copies are moved.
    BuilderWeightColour(&first.header, w0, colourWeights, colourWeights);
    kDraw(b, &first.header);
    Cmd second = copy;
    BuilderWeightColour(&second.header, w1, colourWeights, false);
    second.uv = BuilderNextFrameRect(copy.uv);
    // The result is that of the second copy alone; a failure of the first is not reported.
    return kDraw(b, &second.header);
  }

  // ---- the transformed table

  // Commands 0 and 1: the centre through the matrix.
  template <Plain kDraw>
  static bool TransformedSprite(CEffectDrawBuilder& b, S_EFFECT_DRAW_CMD* c, const Matrix44& m) {
    auto* s = reinterpret_cast<S_EFFECT_SPRITE_CMD*>(c);
    const Vector4 centre = s->centre;
    const uint32_t colour = c->colour;
    const BuilderVec moved = BuilderTransformRow(BuilderFromVector4(centre), m);
    // Only the centre goes through the matrix. Width, height and angle are untouched, so a scaling
    // matrix moves a sprite without resizing it.
    s->centre = Vector4{moved.x, moved.y, moved.z, moved.w};
    c->colour = BuilderScaleAlpha(colour, TransformAlphaFactor(m));
    const bool drawn = kDraw(b, c);
    // Restored whether or not the draw succeeded; otherwise a second draw of the same command
    // would apply the matrix and the alpha factor twice.
    s->centre = centre;
    c->colour = colour;
    return drawn;
  }
  // Commands 2 and 6: world x transform.
  template <typename Cmd, Plain kDraw>
  static bool TransformedWorld(CEffectDrawBuilder& b, S_EFFECT_DRAW_CMD* c, const Matrix44& m) {
    auto* s = reinterpret_cast<Cmd*>(c);
    const Matrix44 world = s->world;
    const uint32_t colour = c->colour;
    // The object's own matrix comes first and the outer one second, as row vectors require.
    // Orientation flags are then applied to the product, so billboards face the eye from their
    // final position.
    s->world = MatrixProduct(world, m);
    c->colour = BuilderScaleAlpha(colour, TransformAlphaFactor(m));
    const bool drawn = kDraw(b, c);
    s->world = world;
    c->colour = colour;
    return drawn;
  }
  static bool TransformedRun(CEffectDrawBuilder& b, S_EFFECT_DRAW_CMD* c, const Matrix44& m) {
    const float factor = TransformAlphaFactor(m);
    return Run(b, c, MatrixProduct(reinterpret_cast<S_EFFECT_RUN_CMD*>(c)->matrix, m), &factor);
  }
  static bool TransformedCustom(CEffectDrawBuilder& b, S_EFFECT_DRAW_CMD* c, const Matrix44& m) {
    return Custom(b, c, &m);
  }
  static bool TransformedNothing(CEffectDrawBuilder&, S_EFFECT_DRAW_CMD*, const Matrix44&) {
    return false;
  }

  static constexpr Plain kBlendedSprite = Blended<S_EFFECT_SPRITE_CMD, PlainSprite>;
  static constexpr Plain kBlendedRotated = Blended<S_EFFECT_SPRITE_CMD, PlainRotatedSprite>;
  static constexpr Plain kBlendedQuad = Blended<S_EFFECT_QUAD_CMD, PlainQuad>;
  static constexpr Plain kBlendedInstance = Blended<S_EFFECT_INSTANCE_CMD, PlainInstance>;

  // Indexed directly by the command's type, so the order of entries must follow the type numbers,
  // here and in the transformed table below.
  static constexpr Plain kPlain[kEffectCommandTypeCount] = {
      kBlendedSprite, kBlendedRotated,  kBlendedQuad, PlainRun,        PlainRun,
      PlainCustom,    kBlendedInstance, PlainNothing, PlainTransformed};
  static constexpr Transformed kTransformed[kEffectCommandTypeCount] = {
      TransformedSprite<kBlendedSprite>,
      TransformedSprite<kBlendedRotated>,
      TransformedWorld<S_EFFECT_QUAD_CMD, kBlendedQuad>,
      TransformedRun,
      TransformedRun,
      TransformedCustom,
      TransformedWorld<S_EFFECT_INSTANCE_CMD, kBlendedInstance>,
      TransformedNothing,
      TransformedNothing};
};

void CEffectDrawBuilder::Init() {
  // One past the last valid kind, a value SetHeader would reject, marking that no material has
  // been chosen yet.
  fillKind_ = kEffectMaterialKinds;
  currentKey_ = 0;
  batchKey_ = 0;
  refused_ = 0;
  used_ = 0;
  capacity_ = 0;
  frame_ = nullptr;
  write_ = nullptr;
  keyTracking_ = true;
  frameBlend_ = true;
  stencilMode_ = 0;
  // With the identity, WriteVertex passes positions through unchanged. Build does not reset this
  // matrix, so a changed one carries over into later builds.
  customTransform_ = IdentityMatrix44();
}

void CEffectDrawBuilder::Build(S_EFFECT_DL_ENTRY* list, S_EFFECT_DL_FRAME* frame,
                               uint32_t batchLimit) {
  if (frame == nullptr) return;
  frame->frontBatches = 0;
  frame->backBatches = 0;
  frame->totalBatches = 0;
  // With no vertex buffer nothing is walked, so the demand is reported as 0 and not as an
  // estimate.
  if (frame->vertices == nullptr) {
    frame->vertexDemand = 0;
    return;
  }
  context_ = frame->context;
  frame_ = frame;
  capacity_ = frame->vertexCapacity;
  used_ = 0;
  refused_ = 0;
  primitiveCode_ = blendIndex_ = stencilMode_ = textureId_ = unitCount_ = firstUnit_ = 0;
  stateNumber_ = 0;
  invertedAlpha_ = 0;
  batchKey_ = 0;
  instanceForm_ = false;
  keyTracking_ = true;
  write_ = frame->vertices;
  const uint32_t limit = std::min(batchLimit, frame->batchCapacity);
  // The limit is tested between nodes only. A blended command can add up to three batches, so the
  // total may pass batchLimit, while Commit still holds it within the array's capacity.
  for (S_EFFECT_DL_ENTRY* node = list; node != nullptr && frame->totalBatches < limit;
       node = node->next) {
    if (node->command == nullptr) continue;
    currentKey_ = node->sortKey;
    // While tracking is off, batchKey_ keeps its last value and following batches share that key,
    // although currentKey_ still moves with the list.
    if (keyTracking_) batchKey_ = node->sortKey;
    DrawCommand(node->command, nullptr);
  }
  // Covers the nodes visited, including requests that were turned down; nodes left over after the
  // batch limit are not counted.
  frame->vertexDemand = used_ + refused_;
  // A null write pointer marks the end of the build, and Reserve and Commit do nothing from then
  // on.
  write_ = nullptr;
}

bool CEffectDrawBuilder::DrawCommand(S_EFFECT_DRAW_CMD* command, const Matrix44* transform) {
  // Guards both tables, which have exactly this many entries.
  if (command->type >= kEffectCommandTypeCount) return false;
  if (transform != nullptr) {
    return EffectBuilderHandlers::kTransformed[command->type](*this, command, *transform);
  }
  return EffectBuilderHandlers::kPlain[command->type](*this, command);
}

bool CEffectDrawBuilder::DrawPlain(S_EFFECT_DRAW_CMD* command) {
  // With these two types refused, the call can reach neither a custom vertex builder nor another
  // nested command.
  if (command->type == static_cast<uint16_t>(EffectCommandType::Custom) ||
      command->type == static_cast<uint16_t>(EffectCommandType::Transformed)) {
    return false;
  }
  return DrawCommand(command, nullptr);
}

S_EFFECT_VERTEX* CEffectDrawBuilder::Reserve(uint32_t units, uint32_t primitiveCode) {
  if (write_ == nullptr) return nullptr;
  // A refusal does not end the build. With capacity 100 and 98 used, a quad of 4 is refused and
  // raises the demand to 102, yet a later request for 2 still fits.
  if (units > kMaxBatchUnits || used_ + units > capacity_) {
    refused_ += units;
    return nullptr;
  }
  primitiveCode_ = primitiveCode & 0x7u;
  firstUnit_ = used_;
  unitCount_ = units;
  used_ += units;
  return frame_->vertices + firstUnit_;
}

bool CEffectDrawBuilder::SetHeader(const S_EFFECT_DRAW_CMD& command, uint8_t invertedAlpha) {
  // Tested before any member is written, so a refused command leaves the previous state intact.
  if (command.materialKind >= kEffectMaterialKinds) return false;
  blendIndex_ = command.blendIndex & 0x7u;
  textureId_ = command.textureId & 0xFFFu;
  fillKind_ = command.materialKind;
  stateNumber_ = MaterialStateNumber(command.materialKind);
  invertedAlpha_ = invertedAlpha;
  instanceForm_ = false;
  return true;
}

void CEffectDrawBuilder::Commit() {
  if (frame_ == nullptr || write_ == nullptr) return;
  write_ = frame_->vertices + used_;
  S_EFFECT_BATCH* slots = frame_->batches;
  const uint32_t capacity = frame_->batchCapacity;
  const bool instance = instanceForm_;
  // Cleared before the early return below, so that an instance dropped for lack of slots cannot
  // make the next batch pack in the instance layout.
  instanceForm_ = false;
  // Both ends of the array fill towards each other and the sum keeps them from crossing. A batch
  // dropped here does not give its vertex space back.
  if (slots == nullptr || frame_->frontBatches + frame_->backBatches >= capacity) return;
  const uint32_t blend = blendIndex_;
  S_EFFECT_BATCH* slot = nullptr;
  if (blend == kOpaqueBlendIndex) {
    // Opaque batches grow down from the end: with 10 slots the first goes to 9 and the next to 8,
    // while the others count up from 0.
    slot = &slots[capacity - 1 - frame_->backBatches];
    ++frame_->backBatches;
  } else {
    slot = &slots[frame_->frontBatches];
    ++frame_->frontBatches;
  }
  ++frame_->totalBatches;
  S_EFFECT_BATCH batch;
  if (instance) {
    // The key keeps its low 28 bits, the 3-bit blend index fills bits 28 to 30, and bit 15 of the
    // kind lands in bit 31.
    batch.word0 = (batchKey_ & 0x0FFFFFFFu) | (blend << 28) | (((kindWord_ >> 15) & 1u) << 31);
    batch.word1 = ((kindWord_ >> 8) & 0x3u) | (textureId_ << 2);
    batch.word2 = firstUnit_ & 0x3FFFFFu;
    batch.word3 = primitive_;
  } else {
    batch.word0 = PackEffectBatchWord0(primitiveCode_, blend, stencilMode_, textureId_, unitCount_);
    batch.word1 = firstUnit_;
    batch.word2 = batchKey_;
  }
  batch.stateNumber = stateNumber_;
  batch.alphaRef = invertedAlpha_;
  *slot = batch;
}

void CEffectDrawBuilder::FillRunVertex(S_EFFECT_VERTEX* vertex, uint32_t colour,
                                       const S_EFFECT_DRAW_CMD& command) {
  S_EFFECT_FILL_INPUT in;
  in.command = &command;
  in.context = &context_;
  // Uses the kind stored by the last successful SetHeader and not the one in the command passed
  // in, so the header must be set first.
  FillRunVertexColours(fillKind_, vertex, colour, in);
}

void CEffectDrawBuilder::WriteVertex(S_EFFECT_VERTEX** cursor, const S_EFFECT_VERTEX& v) const {
  const Matrix44& m = customTransform_;
  S_EFFECT_VERTEX out = v;
  // Positions are treated as points with w of 1, whatever v.w holds; w, colours and texture
  // coordinates are copied as they are.
  out.x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0];
  out.y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1];
  out.z = v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2];
  **cursor = out;
  // Nothing here checks the end of the buffer, so the caller must have reserved as many units as
  // it writes.
  ++*cursor;
}

EffectVertexBuilderFn CEffectDrawBuilder::VertexBuilderFor(uint32_t elementType) {
  switch (static_cast<ElementType>(elementType)) {
    case ElementType::SegmentTrail:
      return BuildSegmentTrail;
    case ElementType::LineTrail:
      return BuildLineTrail;
    case ElementType::RibbonTrail:
      return BuildRibbonTrail;
    case ElementType::ChainStrip:
      return BuildChainSegment;
    default:
      // Null makes the custom handler refuse the command before it looks up the element.
      return nullptr;
  }
}

}  // namespace obgl
