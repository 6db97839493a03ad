/*
 * Writes the colour words, and for many material kinds also w and u, of effect vertices whose
 * position and texture coordinates are already in place. FillDrawContext comes first: it packs the
 * camera's directions once per view, and unturned sprites copy those words while turned sprites
 * and quads work out their own axes on the spot. The three Fill...Vertices and Fill...Colours
 * entry points then look the kind up in one constant table and call the function in the column for
 * the geometry at hand. Nothing is kept between calls, but some fills rescale u from its present
 * value, so they may run only once on freshly written vertices.
 */
#include "engine/effect/effect_vertex_fill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace obgl {
namespace {

struct FillVec {
  float x = 0, y = 0, z = 0;
};
FillVec operator+(FillVec a, FillVec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
FillVec operator-(FillVec a, FillVec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
FillVec operator*(FillVec a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float FillDot(FillVec a, FillVec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
FillVec FillCross(FillVec a, FillVec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero vector comes back unchanged, which avoids a division by zero; callers must allow for a
// result that is not of unit length.
FillVec FillNormalise(FillVec a) {
  const float length = std::sqrt(FillDot(a, a));
  return length > 0.0f ? a * (1.0f / length) : a;
}
// Matrices here are in row-vector layout: rows 0 to 2 are the axes and row 3 is the position, so
// the same helper fetches both.
FillVec FillRowOf(const Matrix44& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2]}; }

// Corner directions in vertex order: top-left, bottom-left, top-right, bottom-right.
constexpr float kCornerX[4] = {-0.70710677f, -0.70710677f, 0.70710677f, 0.70710677f};
constexpr float kCornerY[4] = {0.70710677f, -0.70710677f, 0.70710677f, -0.70710677f};
// Share of the forward or normal axis in a corner direction. The sum is not renormalised: its
// length is sqrt(0.5 + 0.5 + 0.36), about 1.17.
constexpr float kCornerDepth = 0.6f;

uint32_t FillEncode(FillVec v) { return EncodeDirection(v.x, v.y, v.z); }
// Replaces the top byte and keeps the low 24 bits; alpha is cut to its low eight bits.
// FillWithAlpha(0x80FF8040, 0xC0) gives 0xC0FF8040.
uint32_t FillWithAlpha(uint32_t rgb, uint32_t alpha) {
  return (rgb & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24);
}
uint32_t FillAlphaOf(uint32_t colour) { return colour >> 24; }

// The camera axes of the frame, turned by the sprite angle when asked.
struct FillSpriteAxes {
  FillVec right, up, forward;
};
FillSpriteAxes FillCameraAxes(const S_EFFECT_FILL_INPUT& in, bool turned) {
  const Matrix44& w = in.context->cameraWorld;
  FillSpriteAxes a{FillRowOf(w, 0), FillRowOf(w, 1), FillRowOf(w, 2)};
  if (turned) {
    // Both new axes are computed from the old pair before either is stored; assigning a.up first
    // would feed the turned axis into the second line. With cosAngle 0 and sinAngle 1, up becomes
    // -right and right becomes the old up. Forward is the axis of the turn and stays as it is.
    const FillVec up = a.up * in.cosAngle - a.right * in.sinAngle;
    const FillVec right = a.up * in.sinAngle + a.right * in.cosAngle;
    a.up = up;
    a.right = right;
  }
  return a;
}

// The quad's axes normalised, its normal turned toward the eye and X turned with it.
struct FillQuadAxes {
  FillVec x, y, normal;
};
FillQuadAxes FillQuadFrame(const S_EFFECT_FILL_INPUT& in) {
  const Matrix44& q = *in.quad;
  FillQuadAxes a{FillNormalise(FillRowOf(q, 0)), FillNormalise(FillRowOf(q, 1)), FillRowOf(q, 2)};
  // A matrix whose third row is zero still gets a normal, from the cross product of the two
  // normalised axes.
  if (FillDot(a.normal, a.normal) <= 0.0f) a.normal = FillCross(a.x, a.y);
  a.normal = FillNormalise(a.normal);
  const FillVec toEye = FillRowOf(in.context->cameraWorld, 3) - FillRowOf(q, 3);
  // An eye exactly in the quad's plane gives 0 and leaves the frame alone. On a flip only X is
  // negated with the normal, not Y, because (-x) x y = -(x x y): the frame keeps its handedness.
  if (FillDot(a.normal, toEye) < 0.0f) {
    a.normal = a.normal * -1.0f;
    a.x = a.x * -1.0f;
  }
  return a;
}

// Fans the four corners outward so that a flat quad can be lit like a rounded one. Corner 0, the
// top-left, gets -0.707 right + 0.707 up + 0.6 forward.
FillVec FillCornerNormal(int i, FillVec right, FillVec up, FillVec forward) {
  return right * kCornerX[i] + up * kCornerY[i] + forward * kCornerDepth;
}
// Reflects n in the plane perpendicular to forward, which must be of unit length. With forward (0,
// 0, 1), a z of 0.6 becomes 0.6 - 2 x 0.6 = -0.6, while x and y stay.
FillVec FillMirrored(FillVec n, FillVec forward) {
  return n - forward * (2.0f * FillDot(n, forward));
}

uint32_t FillColour(const S_EFFECT_FILL_INPUT& in) { return in.command->colour; }
uint32_t FillCode(const S_EFFECT_FILL_INPUT& in) { return MaterialAlphaCode(*in.command); }
// Reads the RGB bits as one whole number: 0x80000100 gives 256. A float holds 24-bit integers
// exactly, so nothing is rounded. The kinds that use this put a direction in colour 0 and keep
// only the alpha of the command's colour there.
float FillLow24(const S_EFFECT_FILL_INPUT& in) {
  return static_cast<float>(in.command->colour & 0x00FFFFFFu);
}

void FillSetColours(S_EFFECT_VERTEX* v, uint32_t c0, uint32_t c1) {
  for (int i = 0; i < 4; ++i) {
    v[i].colour0 = c0;
    v[i].colour1 = c1;
  }
}
void FillSetW(S_EFFECT_VERTEX* v, float w) {
  for (int i = 0; i < 4; ++i) v[i].w = w;
}
// Packs a number into u: with u from 0 to 1 and a whole offset, the integer part is the offset and
// the fraction is half the old u. An offset of 3 turns u = 1 into 3.5. A second call would halve
// the result again.
void FillShiftU(S_EFFECT_VERTEX* v, float offset) {
  for (int i = 0; i < 4; ++i) v[i].u = v[i].u * 0.5f + offset;
}

// ---- quad columns

void QuadNone(S_EFFECT_VERTEX*, const S_EFFECT_FILL_INPUT&) {}
void QuadPlain(S_EFFECT_VERTEX* v, const S_EFFECT_FILL_INPUT& in) {
  FillSetColours(v, FillColour(in), FillWithAlpha(0, FillCode(in)));
}
// Serves turned sprites as well, since a turn about the view axis does not change the forward
// direction.
void SpriteForward(S_EFFECT_VERTEX* v, const S_EFFECT_FILL_INPUT& in) {
  FillSetColours(v, FillColour(in), FillWithAlpha(in.context->forwardWord, FillCode(in)));
}
void QuadFacing(S_EFFECT_VERTEX* v, const S_EFFECT_FILL_INPUT& in) {
  FillSetColours(v, FillColour(in),
                 FillWithAlpha(FillEncode(FillQuadFrame(in).normal), FillCode(in)));
}
// Kind 3's quad: the alpha grows as the quad turns edge-on to the view.
void QuadEdgeAlpha(S_EFFECT_VERTEX* v, const S_EFFECT_FILL_INPUT& in) {
  const float facing =
      std::fabs(FillDot(FillRowOf(in.context->cameraWorld, 2), FillQuadFrame(in).normal));
  const float a = static_cast<float>(FillAlphaOf(FillColour(in)));
  // Divides the alpha by the cosine to the view axis and caps it at 255: alpha 64 at a facing of
  // 0.5 gives 128, and alpha 200 gives 255 instead of 400. A facing of 0 takes 255 directly,
  // without the division.
  const uint32_t alpha = facing > 0.0f ? static_cast<uint32_t>(std::min(255.0f, a / facing)) : 255;
  FillSetColours(v, FillWithAlpha(FillColour(in), alpha), FillWithAlpha(0, FillCode(in)));
}
// Kinds 9..16: w from the command, colour 1 grey M with the extra byte as alpha.
void SpriteValueGrey(S_EFFECT_VERTEX* v, const S_EFFECT_FILL_INPUT& in) {
  const uint32_t m = FillCode(in);
  // Repeats the code in three bytes: code 0x40 with an extra byte of 7 gives 0x07404040.
  FillSetColours(v, FillColour(in), FillWithAlpha(m | (m << 8) | (m << 16), in.command->extra));
  FillSetW(v, in.value28);
}

template <bool kTurned>
void CornerNormalsCore(S_EFFECT_VERTEX* v, const S_EFFECT_FILL_INPUT& in) {
  const uint32_t m = FillCode(in);
  // Without a turn the corner words are the same for the whole view, so they are copied from the
  // context and no vector is encoded per sprite.
  if (!kTurned) {
    for (int i = 0; i < 4; ++i) {
      v[i].colour0 = FillColour(in);
      v[i].colour1 = FillWithAlpha(in.context->cornerNormal[i], m);
    }
    return;
  }
  const FillSpriteAxes a = FillCameraAxes(in, true);
  for (int i = 0; i < 4; ++i) {
    v[i].colour0 = FillColour(in);
    v[i].colour1 = FillWithAlpha(FillEncode(FillCornerNormal(i, a.right, a.up, a.forward)), m);
  }
}
// Same corner fan as the sprites, but built on the quad's own axes with its eye-facing normal in
// place of the camera's forward.
void QuadCornerNormals(S_EFFECT_VERTEX* v, const S_EFFECT_FILL_INPUT& in) {
  const FillQuadAxes a = FillQuadFrame(in);
  for (int i = 0; i < 4; ++i) {
    v[i].colour0 = FillColour(in);
    v[i].colour1 = FillWithAlpha(FillEncode(FillCornerNormal(i, a.x, a.y, a.normal)), FillCode(in));
  }
}

// The template parameter has no effect here, because no direction is written; it only gives the
// table one form per sprite column.
template <bool kTurned>
void HalfWidthPlain(S_EFFECT_VERTEX* v, const S_EFFECT_FILL_INPUT& in) {
  QuadPlain(v, in);
  FillSetW(v, in.width * 0.5f);
}
template <bool kTurned>
void HalfWidthCorners(S_EFFECT_VERTEX* v, const S_EFFECT_FILL_INPUT& in) {
  CornerNormalsCore<kTurned>(v, in);
  FillSetW(v, in.width * 0.5f);
}

// Kind 23: colour 0 the right axis, colour 1 the negated up axis.
template <bool kTurned>
void SpriteRightDown(S_EFFECT_VERTEX* v, const S_EFFECT_FILL_INPUT& in) {
  const uint32_t a = FillAlphaOf(FillColour(in));
  if (!kTurned) {
    FillSetColours(v, FillWithAlpha(in.context->rightWord2, a),
                   FillWithAlpha(in.context->downWord, FillCode(in)));
    return;
  }
  const FillSpriteAxes axes = FillCameraAxes(in, true);
  FillSetColours(v, FillWithAlpha(FillEncode(axes.right), a),
                 FillWithAlpha(FillEncode(axes.up * -1.0f), FillCode(in)));
}
// Takes the matrix rows as they are, not through FillQuadFrame, so the right axis does not change
// sign when the quad is seen from behind.
void QuadRightDown(S_EFFECT_VERTEX* v, const S_EFFECT_FILL_INPUT& in) {
  const Matrix44& q = *in.quad;
  FillSetColours(
      v, FillWithAlpha(FillEncode(FillNormalise(FillRowOf(q, 0))), FillAlphaOf(FillColour(in))),
      FillWithAlpha(FillEncode(FillNormalise(FillRowOf(q, 1)) * -1.0f), FillCode(in)));
}
// Kinds 24, 25: kind 23 plus w from the colour's low 24 bits and u moved by the extra byte.
template <EffectQuadFill kBase>
void WithColourValueAndExtra(S_EFFECT_VERTEX* v, const S_EFFECT_FILL_INPUT& in) {
  // The base writes colours only, so w and u can be set after it. An extra byte of 5 moves u = 1
  // to 5.5.
  kBase(v, in);
  FillSetW(v, FillLow24(in));
  FillShiftU(v, static_cast<float>(in.command->extra));
}

// Kinds 26..35 (quad only): w from the command.
void QuadValueFacing(S_EFFECT_VERTEX* v, const S_EFFECT_FILL_INPUT& in) {
  QuadFacing(v, in);
  FillSetW(v, in.value28);
}
void QuadValueCorners(S_EFFECT_VERTEX* v, const S_EFFECT_FILL_INPUT& in) {
  QuadCornerNormals(v, in);
  FillSetW(v, in.value28);
}

// Kinds 36..41: corner normals and their mirror images about the view direction.
void MirrorSprite(S_EFFECT_VERTEX* v, const S_EFFECT_FILL_INPUT& in) {
  const uint32_t a = FillAlphaOf(FillColour(in));
  for (int i = 0; i < 4; ++i) {
    v[i].colour0 = FillWithAlpha(in.context->cornerNormal[i], a);
    // The two words carry different alphas: colour 0 that of the command's colour, colour 1 the
    // material code.
    v[i].colour1 = FillWithAlpha(in.context->cornerMirrored[i], FillCode(in));
  }
  FillSetW(v, FillLow24(in));
}
// Shared by turned sprites and quads. The mirror is taken about the camera's forward axis and not
// about the normal passed in; for a quad the two differ.
void MirrorFromAxes(S_EFFECT_VERTEX* v, const S_EFFECT_FILL_INPUT& in, FillVec right, FillVec up,
                    FillVec normal) {
  const uint32_t a = FillAlphaOf(FillColour(in));
  const FillVec forward = FillRowOf(in.context->cameraWorld, 2);
  for (int i = 0; i < 4; ++i) {
    const FillVec n = FillCornerNormal(i, right, up, normal);
    v[i].colour0 = FillWithAlpha(FillEncode(n), a);
    v[i].colour1 = FillWithAlpha(FillEncode(FillMirrored(n, forward)), FillCode(in));
  }
  FillSetW(v, FillLow24(in));
}
void MirrorRotated(S_EFFECT_VERTEX* v, const S_EFFECT_FILL_INPUT& in) {
  const FillSpriteAxes axes = FillCameraAxes(in, true);
  MirrorFromAxes(v, in, axes.right, axes.up, axes.forward);
}
void MirrorQuad(S_EFFECT_VERTEX* v, const S_EFFECT_FILL_INPUT& in) {
  const FillQuadAxes axes = FillQuadFrame(in);
  MirrorFromAxes(v, in, axes.x, axes.y, axes.normal);
}

// Kinds 42..47: the view direction and the right axis.
void AxisSprite(S_EFFECT_VERTEX* v, const S_EFFECT_FILL_INPUT& in) {
  FillSetColours(v, FillWithAlpha(in.context->forwardWord, FillAlphaOf(FillColour(in))),
                 FillWithAlpha(in.context->rightWord, FillCode(in)));
  FillSetW(v, FillLow24(in));
}
void AxisRotated(S_EFFECT_VERTEX* v, const S_EFFECT_FILL_INPUT& in) {
  const FillSpriteAxes axes = FillCameraAxes(in, true);
  FillSetColours(v, FillWithAlpha(in.context->forwardWord, FillAlphaOf(FillColour(in))),
                 FillWithAlpha(FillEncode(axes.right), FillCode(in)));
  FillSetW(v, FillLow24(in));
}
// The first word is the eye-facing normal, not the view direction that the sprite versions store.
// The X axis comes from the same frame, so it is negated whenever the normal is.
void AxisQuad(S_EFFECT_VERTEX* v, const S_EFFECT_FILL_INPUT& in) {
  const FillQuadAxes axes = FillQuadFrame(in);
  FillSetColours(v, FillWithAlpha(FillEncode(axes.normal), FillAlphaOf(FillColour(in))),
                 FillWithAlpha(FillEncode(axes.x), FillCode(in)));
  FillSetW(v, FillLow24(in));
}

// u = u x 0.5 + ceil(half the width) (sprites) or + ceil(the value at 28) (quads).
template <EffectQuadFill kBase>
void ShiftByHalfWidth(S_EFFECT_VERTEX* v, const S_EFFECT_FILL_INPUT& in) {
  kBase(v, in);
  // Rounding up keeps the offset whole, so that it stays apart from the halved u: a width of 5
  // gives ceil(2.5) = 3, and u then runs from 3 to 3.5.
  FillShiftU(v, std::ceil(in.width * 0.5f));
}
template <EffectQuadFill kBase>
void ShiftByValue(S_EFFECT_VERTEX* v, const S_EFFECT_FILL_INPUT& in) {
  // The base has already put the colour's low 24 bits in w, so the value at 28 travels in u
  // instead; 2.2 becomes an offset of 3.
  kBase(v, in);
  FillShiftU(v, std::ceil(in.value28));
}

// ---- normal column: one vertex with its own normal; colour 1 carries alpha 16

constexpr uint32_t kNormalVertexAlpha = 16;

// Tests against the eye from the vertex's own position, which must therefore be written, in world
// space, before the colours. Vertices of one surface are judged separately and may turn
// differently. A zero normal stays zero.
FillVec FillTowardEye(const S_EFFECT_VERTEX& v, FillVec normal, const S_EFFECT_FILL_INPUT& in) {
  const FillVec toEye = FillRowOf(in.context->cameraWorld, 3) - FillVec{v.x, v.y, v.z};
  normal = FillNormalise(normal);
  return FillDot(normal, toEye) < 0.0f ? normal * -1.0f : normal;
}

void NormalNone(S_EFFECT_VERTEX*, const Vector4&, const S_EFFECT_FILL_INPUT&) {}
// Uses the material code as the alpha of colour 1, unlike the two functions below, which write
// kNormalVertexAlpha.
void NormalPlain(S_EFFECT_VERTEX* v, const Vector4&, const S_EFFECT_FILL_INPUT& in) {
  v->colour0 = FillColour(in);
  v->colour1 = FillWithAlpha(0, FillCode(in));
}
void NormalFacing(S_EFFECT_VERTEX* v, const Vector4& normal, const S_EFFECT_FILL_INPUT& in) {
  v->colour0 = FillColour(in);
  v->colour1 = FillWithAlpha(FillEncode(FillTowardEye(*v, {normal.x, normal.y, normal.z}, in)),
                             kNormalVertexAlpha);
}
// Kind 3: the alpha grows as the surface turns edge-on to the view, as its quads do.
void NormalEdgeAlpha(S_EFFECT_VERTEX* v, const Vector4& normal, const S_EFFECT_FILL_INPUT& in) {
  const FillVec n = FillNormalise({normal.x, normal.y, normal.z});
  // The normal is used without being turned to the eye, since the absolute value makes both sides
  // count alike. It must be normalised first or its length would scale the alpha.
  const float facing = std::fabs(FillDot(FillRowOf(in.context->cameraWorld, 2), n));
  const float a = static_cast<float>(FillAlphaOf(FillColour(in)));
  const uint32_t alpha = facing > 0.0f ? static_cast<uint32_t>(std::min(255.0f, a / facing)) : 255;
  v->colour0 = FillWithAlpha(FillColour(in), alpha);
  v->colour1 = FillWithAlpha(0, kNormalVertexAlpha);
}

// ---- run column

void RunNone(S_EFFECT_VERTEX*, uint32_t, const S_EFFECT_FILL_INPUT&) {}
// The colour is the caller's argument, not the command's, so it can change along a run.
void RunPlain(S_EFFECT_VERTEX* v, uint32_t colour, const S_EFFECT_FILL_INPUT& in) {
  v->colour0 = colour;
  v->colour1 = FillWithAlpha(0, FillCode(in));
}
void RunRightDown(S_EFFECT_VERTEX* v, uint32_t colour, const S_EFFECT_FILL_INPUT& in) {
  v->colour0 = FillWithAlpha(in.context->rightWord2, FillAlphaOf(colour));
  v->colour1 = FillWithAlpha(in.context->downWord, in.command->materialAlpha);
}

// One function per kind of geometry. The entry points call these pointers without a null test, so
// a combination that writes nothing needs one of the None functions, not nullptr. The rows below
// are filled by position, in this member order.
struct FillTableRow {
  EffectQuadFill sprite;
  EffectQuadFill rotated;
  EffectQuadFill quad;
  EffectNormalFill normal;
  EffectRunFill run;
};

constexpr FillTableRow kPlainRow{QuadPlain, QuadPlain, QuadPlain, NormalPlain, RunPlain};
constexpr FillTableRow kFacingRow{SpriteForward, SpriteForward, QuadFacing, NormalFacing, RunPlain};
constexpr FillTableRow kEdgeAlphaRow{QuadPlain, QuadPlain, QuadEdgeAlpha, NormalEdgeAlpha,
                                     RunPlain};
// Only the unturned sprite column writes anything; turned sprites, quads, normal vertices and runs
// leave the vertex as it was.
constexpr FillTableRow kGreyRow{SpriteValueGrey, QuadNone, QuadNone, NormalNone, RunNone};
// A single vertex has no corner to fan out from, so the normal column falls back to the plain
// eye-facing normal.
constexpr FillTableRow kCornerRow{CornerNormalsCore<false>, CornerNormalsCore<true>,
                                  QuadCornerNormals, NormalFacing, RunPlain};
constexpr FillTableRow kHalfWidthRow{HalfWidthPlain<false>, HalfWidthPlain<true>, QuadNone,
                                     NormalNone, RunNone};
constexpr FillTableRow kHalfWidthCornerRow{HalfWidthCorners<false>, HalfWidthCorners<true>,
                                           QuadNone, NormalNone, RunNone};
constexpr FillTableRow kRightDownRow{SpriteRightDown<false>, SpriteRightDown<true>, QuadRightDown,
                                     NormalNone, RunRightDown};
constexpr FillTableRow kRightDownValueRow{
    WithColourValueAndExtra<SpriteRightDown<false>>, WithColourValueAndExtra<SpriteRightDown<true>>,
    WithColourValueAndExtra<QuadRightDown>, NormalNone, RunNone};
constexpr FillTableRow kQuadFacingValueRow{QuadNone, QuadNone, QuadValueFacing, NormalNone,
                                           RunNone};
constexpr FillTableRow kQuadCornerValueRow{QuadNone, QuadNone, QuadValueCorners, NormalNone,
                                           RunNone};
constexpr FillTableRow kMirrorRow{MirrorSprite, MirrorRotated, MirrorQuad, NormalNone, RunNone};
constexpr FillTableRow kMirrorShiftRow{
    ShiftByHalfWidth<MirrorSprite>, ShiftByHalfWidth<MirrorRotated>, QuadNone, NormalNone, RunNone};
constexpr FillTableRow kMirrorQuadShiftRow{QuadNone, QuadNone, ShiftByValue<MirrorQuad>, NormalNone,
                                           RunNone};
constexpr FillTableRow kAxisRow{AxisSprite, AxisRotated, AxisQuad, NormalNone, RunNone};
constexpr FillTableRow kAxisShiftRow{ShiftByHalfWidth<AxisSprite>, ShiftByHalfWidth<AxisRotated>,
                                     QuadNone, NormalNone, RunNone};
constexpr FillTableRow kAxisQuadShiftRow{QuadNone, QuadNone, ShiftByValue<AxisQuad>, NormalNone,
                                         RunNone};

// Pairs a kind's fills with the number that MaterialStateNumber reports for it.
struct FillKindEntry {
  FillTableRow row;
  uint16_t state;
};

// The position in the list is the kind, so an entry put in the middle renumbers all that follow.
// If kEffectMaterialKinds grows without a new entry here, the added kinds get null function
// pointers. State numbers neither follow the kinds nor are unique: kinds 2 and 17 share 4, kind 34
// has 18 and kind 35 has 26.
constexpr std::array<FillKindEntry, kEffectMaterialKinds> kFillKinds = {{
    {kPlainRow, 0},             // 0
    {kPlainRow, 2},             // 1
    {kFacingRow, 4},            // 2
    {kEdgeAlphaRow, 0},         // 3
    {kPlainRow, 3},             // 4
    {kFacingRow, 5},            // 5
    {kPlainRow, 6},             // 6
    {kPlainRow, 7},             // 7
    {kPlainRow, 8},             // 8
    {kGreyRow, 9},              // 9
    {kGreyRow, 10},             // 10
    {kGreyRow, 11},             // 11
    {kGreyRow, 12},             // 12
    {kGreyRow, 13},             // 13
    {kGreyRow, 14},             // 14
    {kGreyRow, 15},             // 15
    {kGreyRow, 16},             // 16
    {kCornerRow, 4},            // 17
    {kCornerRow, 5},            // 18
    {kHalfWidthRow, 17},        // 19
    {kHalfWidthCornerRow, 19},  // 20
    {kHalfWidthCornerRow, 20},  // 21
    {kHalfWidthRow, 21},        // 22
    {kRightDownRow, 22},        // 23
    {kRightDownValueRow, 23},   // 24
    {kRightDownValueRow, 24},   // 25
    {kQuadFacingValueRow, 25},  // 26
    {kQuadFacingValueRow, 27},  // 27
    {kQuadFacingValueRow, 28},  // 28
    {kQuadFacingValueRow, 29},  // 29
    {kQuadFacingValueRow, 30},  // 30
    {kQuadFacingValueRow, 31},  // 31
    {kQuadCornerValueRow, 27},  // 32
    {kQuadCornerValueRow, 28},  // 33
    {kHalfWidthRow, 18},        // 34
    {kQuadFacingValueRow, 26},  // 35
    {kMirrorRow, 32},           // 36
    {kMirrorRow, 33},           // 37
    {kMirrorShiftRow, 34},      // 38
    {kMirrorShiftRow, 35},      // 39
    {kMirrorQuadShiftRow, 36},  // 40
    {kMirrorQuadShiftRow, 37},  // 41
    {kAxisRow, 38},             // 42
    {kAxisRow, 39},             // 43
    {kAxisShiftRow, 40},        // 44
    {kAxisShiftRow, 41},        // 45
    {kAxisQuadShiftRow, 42},    // 46
    {kAxisQuadShiftRow, 43},    // 47
}};

}  // namespace

uint32_t EncodeDirection(float x, float y, float z) {
  // Maps -1, 0 and 1 to 0, 127.5 and 255 before the conversion to a byte. X lands in bits 16 to
  // 23, y in 8 to 15 and z in 0 to 7; the top byte is left for FillWithAlpha.
  auto channel = [](float v) { return EffectByteOf((v + 1.0f) * 127.5f); };
  return (channel(x) << 16) | (channel(y) << 8) | channel(z);
}

uint8_t MaterialAlphaCode(const S_EFFECT_DRAW_CMD& command) {
  uint32_t m = command.materialAlpha;
  // Halving must come before the flag is applied, or the flag's bit would end up in bit 6. For
  // kind 24 an alpha of 0x80 becomes 0x40, and 0xC0 with the flag set.
  if (command.materialKind >= 23 && command.materialKind <= 25) m >>= 1;
  // This toggles the bit and does not merely set it: for kind 0 an alpha of 0x80 with the flag
  // becomes 0.
  if ((command.flags & kCmdFlagMaterialBit) != 0) m ^= 0x80u;
  return static_cast<uint8_t>(m);
}

// Mirrors the table by hand: these are the kinds whose rows write corner normals. Moving a kind to
// or from such a row means changing this list too.
bool UsesCornerNormals(uint32_t kind) {
  return kind == 17 || kind == 18 || kind == 20 || kind == 21 || kind == 32 || kind == 33 ||
         (kind >= 36 && kind <= 41);
}

// An unknown kind gives 0, which is also the number of kinds 0 and 3, so the result cannot be used
// to check a kind.
uint16_t MaterialStateNumber(uint32_t kind) {
  return kind < kEffectMaterialKinds ? kFillKinds[kind].state : 0;
}

void FillQuadVertices(uint32_t kind, EffectFillColumn column, S_EFFECT_VERTEX* corners,
                      const S_EFFECT_FILL_INPUT& in) {
  // An out-of-range kind leaves the vertices untouched. Otherwise corners must point to four
  // vertices in the order of kCornerX, and the input needs its command and context. The turned
  // column also needs the sine and cosine, and most quad fills read the quad matrix.
  if (kind >= kEffectMaterialKinds) return;
  const FillTableRow& row = kFillKinds[kind].row;
  switch (column) {
    case EffectFillColumn::Sprite:
      row.sprite(corners, in);
      break;
    case EffectFillColumn::RotatedSprite:
      row.rotated(corners, in);
      break;
    case EffectFillColumn::Quad:
      row.quad(corners, in);
      break;
  }
}

void FillNormalVertexColours(uint32_t kind, S_EFFECT_VERTEX* vertex, const Vector4& normal,
                             const S_EFFECT_FILL_INPUT& in) {
  // For kinds that use NormalNone the call returns with the vertex unchanged, so the caller gets
  // no sign that no colour was written.
  if (kind >= kEffectMaterialKinds) return;
  kFillKinds[kind].row.normal(vertex, normal, in);
}

void FillRunVertexColours(uint32_t kind, S_EFFECT_VERTEX* vertex, uint32_t colour,
                          const S_EFFECT_FILL_INPUT& in) {
  // Runs get colours in only some kinds: the plain, facing, edge-alpha and corner rows and kind
  // 23. The others leave both words alone.
  if (kind >= kEffectMaterialKinds) return;
  kFillKinds[kind].row.run(vertex, colour, in);
}

// Holds only for a view made of a rotation and a translation; with scale or shear the transpose is
// no longer the inverse.
Matrix44 EffectViewInverse(const Matrix44& view) {
  // The view's rotation transposed, and the eye: -(t x R^T).
  Matrix44 w = IdentityMatrix44();
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) w.m[r][c] = view.m[c][r];
    w.m[r][3] = 0.0f;
  }
  for (int c = 0; c < 3; ++c) {
    // Dots the translation with row c of the rotation. An unrotated view with translation (0, 0,
    // 5) puts the eye at (0, 0, -5).
    w.m[3][c] =
        -(view.m[3][0] * view.m[c][0] + view.m[3][1] * view.m[c][1] + view.m[3][2] * view.m[c][2]);
  }
  w.m[3][3] = 1.0f;
  return w;
}

// Must run again whenever the view changes, since the packed words are not refreshed elsewhere
// here. A null light is stored as a value-initialised vector.
void FillDrawContext(S_EFFECT_DRAW_CONTEXT* context, const Matrix44& view, const Vector4* light) {
  context->light = light != nullptr ? *light : Vector4{};
  context->cameraWorld = EffectViewInverse(view);
  // Refers to the matrix just stored, so the axes below depend on the assignment above having been
  // made.
  const Matrix44& w = context->cameraWorld;
  context->view = view;
  const FillVec right = FillRowOf(w, 0);
  const FillVec up = FillRowOf(w, 1);
  const FillVec forward = FillRowOf(w, 2);
  context->forwardWord = FillEncode(forward);
  context->rightWord = FillEncode(right);
  for (int i = 0; i < 4; ++i) {
    const FillVec n = FillCornerNormal(i, right, up, forward);
    // Same formula and encoding as the turned path in CornerNormalsCore, so a sprite with angle 0
    // gets matching corner words by either route.
    context->cornerNormal[i] = FillEncode(n);
    context->cornerMirrored[i] = FillEncode(FillMirrored(n, forward));
  }
  // Holds the same value as rightWord; the kind 23 to 25 fills read this one and the axis fills
  // the other, so both must be set.
  context->rightWord2 = FillEncode(right);
  context->downWord = FillEncode(up * -1.0f);
}

}  // namespace obgl
