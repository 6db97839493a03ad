/*
 * Turns trail, ribbon and chain commands into line strips and triangle strips written through a
 * CEffectDrawBuilder. Each builder resolves the command's element handle, calls StripSetUp for the
 * header and alpha factor, reserves an exact vertex count, writes through a cursor and commits.
 * The two triangle trail builders can first draw a head shape with DrawPlain, before the strip's
 * own header is set. Trails walk a history ring stored inside the command itself, while a chain
 * command holds one segment and takes its header, base colour, width and frame from a parent
 * particle record.
 */
#include "engine/effect/effect_strip_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/effect/particle/effect_record.h"
#include "engine/effect/particle_element.h"
#include "engine/math/transform_math.h"

namespace obgl {
namespace {

// Multiplied by a squared half width before it is compared with a squared cross product length, so
// the test for a degenerate direction grows with the strip's width.
constexpr float kStripEpsilon = 1.1920929e-5f;
constexpr float kInversePi = 0.31830987f;

// Trail commands (types 4 and 5), offsets in the command.
constexpr int kStripTrailHead = 32;
constexpr int kStripTrailStart = 48;
constexpr int kStripTrailEnd = 49;
constexpr int kStripTrailFrame = 51;
constexpr int kStripTrailColour = 52;
constexpr int kStripTrailHalfWidth = 60;
constexpr int kStripTrailHeadFrame = 68;
// Entry i of the ring starts at 112 + 32 * i, so entry 3 is at 208. The segment trail reads a
// position at 0, a half width at 12, a texture position at 16 and a colour at 24 within it.
constexpr int kStripTrailRing = 112;
constexpr int kStripTrailEntryBytes = 32;
// Ribbon commands (type 6).
constexpr int kStripRibbonMatrix = 32;
constexpr int kStripRibbonStart = 96;
constexpr int kStripRibbonEnd = 97;
constexpr int kStripRibbonFrame = 99;
constexpr int kStripRibbonColour = 100;
constexpr int kStripRibbonHeadHeight = 108;
constexpr int kStripRibbonHeadWidth = 112;
constexpr int kStripRibbonHeadFrame = 132;
// A ribbon entry stores both edge positions, at 0 and 16, then the texture position at 32 and the
// colour at 40, so no side vector has to be derived when drawing.
constexpr int kStripRibbonRing = 208;
constexpr int kStripRibbonEntryBytes = 48;
// Chain commands (type 9).
constexpr int kStripChainLiveTotal = 8;
constexpr int kStripChainSegment = 10;
constexpr int kStripChainEdgeLimit = 14;
constexpr int kStripChainTwistLimit = 15;
constexpr int kStripChainColour = 32;
constexpr int kStripChainNextColour = 36;
constexpr int kStripChainWidth = 40;
constexpr int kStripChainNextWidth = 44;
constexpr int kStripChainPosition = 96;
constexpr int kStripChainSide = 112;
constexpr int kStripChainNextPosition = 128;
constexpr int kStripChainNextSide = 144;
constexpr int kStripChainParent = 168;
// The parent particle record of a chain.
constexpr int kStripParentCommand = 32;
constexpr int kStripParentColour = 48;
constexpr int kStripParentWidth = 52;
constexpr int kStripParentFramePosition = 132;

// Element record fields.
constexpr int kStripTrailOptions = 560;
constexpr int kStripTrailRingLength = 562;
constexpr int kStripTrailStep = 564;
constexpr int kStripHeadSource = 512;
constexpr int kStripTrailSource = 576;
constexpr int kStripChainOptions = 576;
constexpr int kStripChainRingLength = 578;
constexpr int kStripChainSource = 580;
constexpr uint16_t kStripTrailHeadSprite = 0x1;
constexpr uint16_t kStripTrailAlongV = 0x4;
constexpr uint16_t kStripTrailBackwards = 0x8;
// Chain option bits are numbered differently from trail option bits: 0x1 is the head sprite for a
// trail but the texture direction for a chain, so the masks cannot be exchanged.
constexpr uint16_t kStripChainAlongV = 0x1;
constexpr uint16_t kStripChainBackwards = 0x2;
constexpr uint16_t kStripChainScaleSpan = 0x4;

// Texture sources: kind 0 a fixed rectangle, kind 1 a grid of frames over a rectangle.
constexpr uint32_t kStripSourceFixed = 0;
constexpr uint32_t kStripSourceGrid = 1;

// The operators carry w along with x, y and z, while StripDot and StripCross ignore it. Code that
// offsets a point by a scaled vector therefore sets w again afterwards.
struct StripVec {
  float x = 0, y = 0, z = 0, w = 0;
};
StripVec operator+(StripVec a, StripVec b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
StripVec operator-(StripVec a, StripVec b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
StripVec operator*(StripVec a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
float StripDot(StripVec a, StripVec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
StripVec StripCross(StripVec a, StripVec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
StripVec StripNormalise(StripVec a) {
  const float length = std::sqrt(StripDot(a, a));
  // A zero vector comes back unchanged instead of being divided by zero; w is left unscaled.
  return length > 0.0f ? StripVec{a.x / length, a.y / length, a.z / length, a.w} : a;
}
StripVec StripLerp(StripVec a, StripVec b, float t) { return a * (1.0f - t) + b * t; }
StripVec StripRead3(const uint8_t* p, int offset, float w) {
  const float* f = RecordFloats(p, offset);
  return {f[0], f[1], f[2], w};
}
StripVec StripRead4(const uint8_t* p, int offset) {
  const float* f = RecordFloats(p, offset);
  return {f[0], f[1], f[2], f[3]};
}
StripVec StripMatrixRow(const Matrix44& m, int r) {
  return {m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]};
}
// Points are row vectors: the translation sits in matrix row 3 and is multiplied by p.w, so a
// point needs w = 1 to be moved by it in full.
StripVec StripTransformPoint(StripVec p, const Matrix44& m) {
  return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + p.w * m.m[3][0],
          p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + p.w * m.m[3][1],
          p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + p.w * m.m[3][2],
          p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + p.w * m.m[3][3]};
}

uint32_t StripAlphaTimes(uint32_t colour, float s) {
  return (colour & 0x00FFFFFFu) | (EffectByteOf(static_cast<float>(colour >> 24) * s) << 24);
}

// The header a strip draws with, and the alpha factor its vertices take.
struct StripSetup {
  float s = 1.0f;
};
// For an inverted command the header receives the complement of the scaled alpha, and the vertex
// factor becomes 255 / a, which lifts a vertex of the header's own alpha to full. With a = 128 and
// a transform factor of 0.5, the header gets 255 - 64 = 191 and s becomes about 1.99. An alpha of
// 0 takes the fixed factor 255 to avoid the division.
StripSetup StripSetUp(CEffectDrawBuilder& b, const S_EFFECT_DRAW_CMD& header, uint32_t colour,
                      const Matrix44* transform, bool* ok) {
  StripSetup setup;
  if (transform != nullptr) setup.s = TransformAlphaFactor(*transform);
  const uint32_t a = colour >> 24;
  uint8_t inverted = 0;
  if ((header.flags & kCmdFlagInverted) != 0) {
    inverted = static_cast<uint8_t>(255 - EffectByteOf(static_cast<float>(a) * setup.s));
    setup.s = a != 0 ? 255.0f / static_cast<float>(a) : 255.0f;
  }
  *ok = b.SetHeader(header, inverted);
  // Written for a null transform too, as identity, so the strip does not depend on a transform set
  // for earlier drawing.
  b.CustomTransform() = transform != nullptr ? *transform : IdentityMatrix44();
  return setup;
}

// The texture of a strip: the edge bases and the step per unit of the texture coordinate.
struct StripTexture {
  float uA = 0, vA = 0, uB = 0, vB = 0;
  float du = 0, dv = 0;
};
// Edges A and B differ across the strip, and du or dv advances both along it. With u0 = 0, u1 = 1
// and a span of 4, du is 0.25; backwards starts at u1 with du = -0.25, so position 4 lands on u0.
// A span of 0 gives a step of 0 and the coordinate stays at its start.
StripTexture TrailTexture(const S_EFFECT_UV_RECT& r, uint16_t options, float span) {
  StripTexture t;
  const bool alongV = (options & kStripTrailAlongV) != 0;
  const bool backwards = (options & kStripTrailBackwards) != 0;
  if (!alongV) {
    t.uA = t.uB = backwards ? r.u1 : r.u0;
    t.vA = r.v0;
    t.vB = r.v1;
    t.du = span > 0.0f ? (r.u1 - r.u0) / span : 0.0f;
  } else {
    t.vA = t.vB = backwards ? r.v1 : r.v0;
    t.uA = r.u0;
    t.uB = r.u1;
    t.dv = span > 0.0f ? (r.v1 - r.v0) / span : 0.0f;
  }
  if (backwards) {
    t.du = -t.du;
    t.dv = -t.dv;
  }
  return t;
}

void StripPutVertex(CEffectDrawBuilder& b, S_EFFECT_VERTEX** cursor, StripVec p, float u, float v,
                    uint32_t colour, const S_EFFECT_DRAW_CMD& header) {
  S_EFFECT_VERTEX vertex{p.x, p.y, p.z, p.w, 0, 0, u, v};
  b.FillRunVertex(&vertex, colour, header);
  b.WriteVertex(cursor, vertex);
}

// The history ring of a trail: the point count and the index after `i`.
uint32_t TrailPointCount(uint32_t start, uint32_t end, uint32_t ring) {
  // Indices outside the ring name no history: nothing to draw.
  if (start >= ring || end >= ring) return 0;
  // Both ends are included and the range may wrap. In a ring of 8, start 6 and end 1 give 1 - 6 +
  // 1 = -4, then + 8 = 4 points: 6, 7, 0, 1. Start 3 and end 2 give 0, which becomes the full 8.
  int32_t p = static_cast<int32_t>(end) - static_cast<int32_t>(start) + 1;
  if (p < 1) p += static_cast<int32_t>(ring);
  return static_cast<uint32_t>(p);
}
uint32_t TrailNextIndex(uint32_t i, uint32_t ring) {
  return ring == 0 || i + 1 >= ring ? 0 : i + 1;
}

// The command names its element by handle, looked up with the Element kind. A stale handle yields
// null, and the builders return false on it before reading element fields.
const S_PARTICLE_ELEMENT* StripDatumOf(const S_EFFECT_DRAW_CMD* command) {
  const auto* custom = reinterpret_cast<const S_EFFECT_CUSTOM_CMD*>(command);
  return CEffectRuntimeHandles::Instance().Find<S_PARTICLE_ELEMENT>(custom->datum,
                                                                    EffectRuntimeKind::Element);
}
// The rectangle of the texture source the element links at `offset`.
S_EFFECT_UV_RECT StripSourceRect(const S_PARTICLE_ELEMENT* e, int offset, uint32_t frame) {
  return TextureSourceRect(RelativeTarget(e, offset), frame);
}
uint32_t StripFrameOf(float position) { return EffectCountOf(position, 0xFFFF); }

// The stencil field of trail batches follows the frame's enable word for one batch.
struct StencilFromFrame {
  // The mode lasts from construction to the end of the enclosing scope, so early returns also put
  // it back to 0. The object has to outlive Commit for the batch to be finished under it; a
  // missing frame counts as 0.
  explicit StencilFromFrame(CEffectDrawBuilder& b) : builder(b) {
    const S_EFFECT_DL_FRAME* frame = b.Frame();
    b.SetStencilMode(frame != nullptr ? frame->frameEnable : 0);
  }
  ~StencilFromFrame() { builder.SetStencilMode(0); }
  StencilFromFrame(const StencilFromFrame&) = delete;
  StencilFromFrame& operator=(const StencilFromFrame&) = delete;
  CEffectDrawBuilder& builder;
};

}  // namespace

// A null source or an unknown kind returns the default rectangle. The frame number wraps over the
// grid: with 4 columns, 2 rows and the unit rectangle, frame 13 becomes cell 5, column 1 of row 1,
// giving u 0.25..0.5 and v 0.5..1.
S_EFFECT_UV_RECT TextureSourceRect(const void* source, uint32_t frame) {
  S_EFFECT_UV_RECT rect;
  if (source == nullptr) return rect;
  const uint32_t kind = RecordU32(source, 0);
  if (kind != kStripSourceFixed && kind != kStripSourceGrid) return rect;
  std::memcpy(&rect, RecordBytes(source, 8), sizeof(rect));
  if (kind == kStripSourceGrid) {
    // Counts of 0 are raised to 1, which keeps the modulo and the divisions below defined.
    const uint32_t columns = std::max<uint32_t>(RecordField<uint16_t>(source, 4), 1u);
    const uint32_t rows = std::max<uint32_t>(RecordField<uint16_t>(source, 6), 1u);
    const uint32_t cell = frame % (columns * rows);
    const float w = (rect.u1 - rect.u0) / static_cast<float>(columns);
    const float h = (rect.v1 - rect.v0) / static_cast<float>(rows);
    const float u0 = rect.u0 + w * static_cast<float>(cell % columns);
    const float v0 = rect.v0 + h * static_cast<float>(cell / columns);
    rect = {u0, v0, u0 + w, v0 + h};
  }
  return rect;
}

// Draws the head followed by the history points, from start to end, as one line strip without
// texture coordinates. Positions stay in the effect's own space because StripSetUp has handed the
// transform to the builder.
bool BuildLineTrail(S_EFFECT_DRAW_CMD* command, CEffectDrawBuilder& b, const Matrix44* transform) {
  const S_PARTICLE_ELEMENT* e = StripDatumOf(command);
  if (e == nullptr) return false;
  const auto* c = reinterpret_cast<const uint8_t*>(command);
  bool ok = false;
  const StripSetup setup = StripSetUp(b, *command, RecordU32(c, kStripTrailColour), transform, &ok);
  if (!ok) return false;
  const uint32_t ring = RecordField<uint16_t>(e, kStripTrailRingLength);
  const uint32_t start = c[kStripTrailStart];
  const uint32_t end = c[kStripTrailEnd];
  const uint32_t points = TrailPointCount(start, end, ring);
  if (points == 0) return false;
  // The key is fixed at 0 and tracking is off just for this strip. Both are set back below even
  // when Reserve returns null, and no return lies between the two places.
  b.SetBatchKey(0);
  b.SetKeyTracking(false);
  // One vertex for the head plus one per history point; this must match the writes below.
  S_EFFECT_VERTEX* cursor = b.Reserve(points + 1, kEffectPrimitiveLineStrip);
  if (cursor != nullptr) {
    StripPutVertex(b, &cursor, StripRead4(c, kStripTrailHead), 0, 0,
                   StripAlphaTimes(RecordU32(c, kStripTrailColour), setup.s), *command);
    uint32_t i = start;
    for (uint32_t n = 0; n < points; ++n, i = TrailNextIndex(i, ring)) {
      const uint8_t* entry = c + kStripTrailRing + kStripTrailEntryBytes * i;
      StripPutVertex(b, &cursor, StripRead3(entry, 0, 1.0f), 0, 0,
                     StripAlphaTimes(RecordU32(entry, 24), setup.s), *command);
    }
    b.Commit();
  }
  b.SetBatchKey(b.CurrentKey());
  b.SetKeyTracking(true);
  return true;
}

// Builds a strip whose edges were both recorded in the history, so its width and facing come from
// the stored points and not from the camera. The head pair comes from the particle matrix: row 3
// is the base, and the top lies headHeight along row 1.
bool BuildRibbonTrail(S_EFFECT_DRAW_CMD* command, CEffectDrawBuilder& b,
                      const Matrix44* transform) {
  const S_PARTICLE_ELEMENT* e = StripDatumOf(command);
  if (e == nullptr) return false;
  auto* c = reinterpret_cast<uint8_t*>(command);
  const uint16_t options = RecordField<uint16_t>(e, kStripTrailOptions);
  const uint32_t colour = RecordU32(c, kStripRibbonColour);
  Matrix44 particle;
  std::memcpy(&particle, c + kStripRibbonMatrix, sizeof(particle));
  const float headHeight = RecordFloat(c, kStripRibbonHeadHeight);
  // The head uses this plain factor, while the strip uses setup.s, which StripSetUp replaces for
  // inverted commands.
  const float s = transform != nullptr ? TransformAlphaFactor(*transform) : 1.0f;
  if ((options & kStripTrailHeadSprite) != 0) {
    S_EFFECT_QUAD_CMD head;
    head.header = *command;
    head.header.type = static_cast<uint16_t>(EffectCommandType::OrientedQuad);
    head.header.flags =
        static_cast<uint8_t>((command->flags | kCmdFlagAxisBillboard) & ~kCmdFlagScreenAligned);
    head.header.colour = StripAlphaTimes(colour, s);
    head.width = RecordFloat(c, kStripRibbonHeadWidth);
    head.height = headHeight;
    head.uv =
        StripSourceRect(e, kStripHeadSource, StripFrameOf(RecordFloat(c, kStripRibbonHeadFrame)));
    // The head is drawn before StripSetUp installs the transform, so the transform is multiplied
    // into its matrix here.
    head.world = transform != nullptr ? MatrixProduct(particle, *transform) : particle;
    // Moves the head quad half its height along matrix row 1, to the middle of the base and top
    // corners that start the ribbon. A height of 2 moves it by one length of that row.
    const StripVec moved =
        StripMatrixRow(head.world, 3) + StripMatrixRow(head.world, 1) * (headHeight * 0.5f);
    head.world.m[3][0] = moved.x;
    head.world.m[3][1] = moved.y;
    head.world.m[3][2] = moved.z;
    if (!b.DrawPlain(&head.header)) return false;
  }
  bool ok = false;
  const StripSetup setup = StripSetUp(b, *command, colour, transform, &ok);
  if (!ok) return false;
  // Constructed after the head quad is drawn, so the frame's stencil mode covers the strip alone.
  const StencilFromFrame stencil(b);
  const uint32_t ring = RecordField<uint16_t>(e, kStripTrailRingLength);
  const uint32_t start = c[kStripRibbonStart];
  const uint32_t points = TrailPointCount(start, c[kStripRibbonEnd], ring);
  if (points == 0) return false;
  S_EFFECT_VERTEX* cursor = b.Reserve(2 * points + 2, kEffectPrimitiveTriangleStrip);
  if (cursor == nullptr) return true;
  // The texture is spread over the ring's capacity, not over the points now held: a ring of 9 with
  // a step of 0.5 gives a span of 4, whatever the current point count. This keeps the texture
  // scale steady while the trail grows.
  const float span = static_cast<float>(ring > 0 ? ring - 1 : 0) * RecordFloat(e, kStripTrailStep);
  const StripTexture tex =
      TrailTexture(StripSourceRect(e, kStripTrailSource, c[kStripRibbonFrame]), options, span);
  const StripVec base = StripMatrixRow(particle, 3);
  StripVec top = base + StripMatrixRow(particle, 1) * headHeight;
  // Adding the scaled row also adds its w, so the base's w is put back.
  top.w = base.w;
  const uint32_t headColour = StripAlphaTimes(colour, setup.s);
  StripPutVertex(b, &cursor, base, tex.uA, tex.vA, headColour, *command);
  StripPutVertex(b, &cursor, top, tex.uB, tex.vB, headColour, *command);
  uint32_t i = start;
  for (uint32_t n = 0; n < points; ++n, i = TrailNextIndex(i, ring)) {
    const uint8_t* entry = c + kStripRibbonRing + kStripRibbonEntryBytes * i;
    // One texture position serves both edges, so the coordinate along the ribbon agrees across its
    // width.
    const float t = RecordFloat(entry, 32);
    const uint32_t entryColour = StripAlphaTimes(RecordU32(entry, 40), setup.s);
    StripPutVertex(b, &cursor, StripRead3(entry, 0, 1.0f), tex.uA + t * tex.du, tex.vA + t * tex.dv,
                   entryColour, *command);
    StripPutVertex(b, &cursor, StripRead3(entry, 16, 1.0f), tex.uB + t * tex.du,
                   tex.vB + t * tex.dv, entryColour, *command);
  }
  b.Commit();
  return true;
}

// Builds a strip that faces the eye from a single line of history points. A side vector is worked
// out at the points and scaled by their half widths; it is carried from point to point, so a point
// with no usable direction keeps the last one.
bool BuildSegmentTrail(S_EFFECT_DRAW_CMD* command, CEffectDrawBuilder& b,
                       const Matrix44* transform) {
  const S_PARTICLE_ELEMENT* e = StripDatumOf(command);
  if (e == nullptr) return false;
  auto* c = reinterpret_cast<uint8_t*>(command);
  const uint16_t options = RecordField<uint16_t>(e, kStripTrailOptions);
  const uint32_t colour = RecordU32(c, kStripTrailColour);
  const float w = RecordFloat(c, kStripTrailHalfWidth);
  const StripVec head = StripRead4(c, kStripTrailHead);
  const float s = transform != nullptr ? TransformAlphaFactor(*transform) : 1.0f;
  if ((options & kStripTrailHeadSprite) != 0) {
    S_EFFECT_SPRITE_CMD sprite;
    sprite.header = *command;
    sprite.header.type = static_cast<uint16_t>(EffectCommandType::Sprite);
    sprite.header.colour = StripAlphaTimes(colour, s);
    // w is a half width, so the head sprite is twice as wide, matching the strip's first pair.
    sprite.width = sprite.height = 2.0f * w;
    const StripVec centre = transform != nullptr ? StripTransformPoint(head, *transform) : head;
    sprite.centre = Vector4{centre.x, centre.y, centre.z, centre.w};
    sprite.uv =
        StripSourceRect(e, kStripHeadSource, StripFrameOf(RecordFloat(c, kStripTrailHeadFrame)));
    if (!b.DrawPlain(&sprite.header)) return false;
  }
  const uint32_t start = c[kStripTrailStart];
  const uint32_t end = c[kStripTrailEnd];
  const uint32_t ring = RecordField<uint16_t>(e, kStripTrailRingLength);
  const uint32_t points = TrailPointCount(start, end, ring);
  // A lone history point draws no strip but still counts as success, since the head may already be
  // drawn.
  if (start == end || points == 0) return true;
  bool ok = false;
  const StripSetup setup = StripSetUp(b, *command, colour, transform, &ok);
  if (!ok) return false;
  // The eye in the effect's own space.
  const Matrix44& world = b.Context().cameraWorld;
  StripVec eye = StripMatrixRow(world, 3);
  if (transform != nullptr) {
    Matrix44 inverse = IdentityMatrix44();
    // The history points are in effect space and are transformed later, so the eye is brought into
    // that space. If the transform has no inverse, the eye keeps its world position.
    if (AffineInverse(&inverse, *transform))
      eye = StripTransformPoint({eye.x, eye.y, eye.z, 1.0f}, inverse);
  }
  auto pointAt = [c](uint32_t i) {
    return StripRead3(c + kStripTrailRing + kStripTrailEntryBytes * i, 0, 1.0f);
  };
  // The first side vector: across the first history point that leaves the eye line.
  StripVec cross;
  // Accepts the first point whose cross product is longer than half of w; with w = 2 the squared
  // length must exceed 1. The walk stops at end at the latest, which TrailPointCount has already
  // confirmed lies inside the ring.
  for (uint32_t i = start;; i = TrailNextIndex(i, ring)) {
    cross = StripCross(eye - head, pointAt(i) - head);
    if (StripDot(cross, cross) > w * 0.25f * w || i == end) break;
  }
  const float crossLength = StripDot(cross, cross);
  // When the trail runs along the eye line there is no usable cross product, and row 0 of the
  // camera matrix serves as the side. Otherwise the vector is scaled to unit length, because the
  // half widths are applied to it directly.
  StripVec side = crossLength <= w * w * kStripEpsilon ? StripMatrixRow(world, 0)
                                                       : cross * (1.0f / std::sqrt(crossLength));
  const StencilFromFrame stencil(b);
  S_EFFECT_VERTEX* cursor = b.Reserve(2 * points + 2, kEffectPrimitiveTriangleStrip);
  if (cursor == nullptr) return true;
  const float span = static_cast<float>(ring > 0 ? ring - 1 : 0) * RecordFloat(e, kStripTrailStep);
  const StripTexture tex =
      TrailTexture(StripSourceRect(e, kStripTrailSource, c[kStripTrailFrame]), options, span);
  // Captures side by reference, so a pair uses the direction current at the time of the call. The
  // update in the loop below therefore has to come before its call.
  auto pair = [&](StripVec p, float half, float t, uint32_t pairColour) {
    StripVec a = p + side * half;
    StripVec bside = p - side * half;
    // The offset arithmetic also changes w, which must be 1 for a position.
    a.w = bside.w = 1.0f;
    StripPutVertex(b, &cursor, a, tex.uA + t * tex.du, tex.vA + t * tex.dv, pairColour, *command);
    StripPutVertex(b, &cursor, bside, tex.uB + t * tex.du, tex.vB + t * tex.dv, pairColour,
                   *command);
  };
  pair(head, w, 0.0f, StripAlphaTimes(colour, setup.s));
  StripVec previous = head;
  uint32_t i = start;
  for (uint32_t n = 0; n < points; ++n, i = TrailNextIndex(i, ring)) {
    const uint8_t* entry = c + kStripTrailRing + kStripTrailEntryBytes * i;
    const StripVec p = StripRead3(entry, 0, 1.0f);
    const float wi = RecordFloat(entry, 12);
    // The last point has no successor, so it reuses the side of the point before it.
    if (i != end) {
      const StripVec next = pointAt(TrailNextIndex(i, ring));
      // The vector is perpendicular to the eye line and to the chord from the previous point to
      // the next. Using the chord instead of one adjoining piece makes the side at a bend a
      // compromise between both pieces.
      const StripVec turn = StripCross(eye - next, next - previous);
      const float turnLength = StripDot(turn, turn);
      if (turnLength > wi * wi * kStripEpsilon) {
        StripVec newSide = turn * (1.0f / std::sqrt(turnLength));
        // A cross product can come out with either sign. Keeping the new side in the same half
        // space as the old one stops the two edges from swapping and the strip from crossing
        // itself.
        if (StripDot(newSide, side) < 0.0f) newSide = newSide * -1.0f;
        side = newSide;
      }
    }
    pair(p, wi, RecordFloat(entry, 16), StripAlphaTimes(RecordU32(entry, 24), setup.s));
    previous = p;
  }
  b.Commit();
  return true;
}

namespace {

// One corner of a chain segment: position, texture coordinates and colour.
struct ChainCorner {
  StripVec p;
  float u = 0, v = 0;
};
ChainCorner ChainLerpCorner(const ChainCorner& a, const ChainCorner& b, float t) {
  return {StripLerp(a.p, b.p, t), a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
}
// Blends the four bytes separately and drops the fraction: 0 and 255 at t = 0.5 give 127.
uint32_t ChainLerpColour(uint32_t a, uint32_t b, float t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float ca = static_cast<float>((a >> shift) & 0xFFu);
    const float cb = static_cast<float>((b >> shift) & 0xFFu);
    out |= static_cast<uint32_t>((1.0f - t) * ca + t * cb) << shift;
  }
  return out;
}
// Parent channel x particle channel / 255, then the alpha times s.
uint32_t ChainColour(uint32_t parent, uint32_t own, float s) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    // Whole-number division: 128 with 128 gives 16384 / 255 = 64, and 255 leaves the other factor
    // unchanged.
    out |= ((((parent >> shift) & 0xFFu) * ((own >> shift) & 0xFFu)) / 255u) << shift;
  }
  return StripAlphaTimes(out, s);
}
// Scales the angle between two unit vectors to a count in 1..limit. A dot of 0.5 is 60 degrees, a
// third of a half turn, so a limit of 8 gives 2.67, cut to 2, plus 1 = 3. Opposite vectors would
// reach limit + 1 and are held at limit.
uint32_t ChainSubdivisionCount(float dot, uint32_t limit) {
  if (limit <= 1) return 1;
  // A NaN would pass through the clamp and acos into the integer conversion, so it is caught here
  // and means no subdivision.
  if (!(dot == dot)) return 1;
  const float angle = std::acos(std::clamp(dot, -1.0f, 1.0f));
  const uint32_t n = static_cast<uint32_t>(angle * kInversePi * static_cast<float>(limit)) + 1;
  return std::max(std::min(n, limit), 1u);
}

}  // namespace

// Draws the piece between two neighbouring chain points, as one quad or as a grid when its edges
// diverge or its sides twist. The parent is found by handle with the Particle kind, so a parent
// that has been removed makes the segment fail instead of being read.
bool BuildChainSegment(S_EFFECT_DRAW_CMD* command, CEffectDrawBuilder& b,
                       const Matrix44* transform) {
  const S_PARTICLE_ELEMENT* datum = StripDatumOf(command);
  auto* c = reinterpret_cast<uint8_t*>(command);
  const auto* parent = CEffectRuntimeHandles::Instance().Find<uint8_t>(
      RecordU32(c, kStripChainParent), EffectRuntimeKind::Particle);
  if (datum == nullptr || parent == nullptr) return false;
  const uint32_t live = RecordField<uint16_t>(c, kStripChainLiveTotal);
  // Two points are needed for a segment, and this also keeps the divisions by live - 1 below from
  // dividing by zero.
  if (live < 2) return false;
  const auto& header = *reinterpret_cast<const S_EFFECT_DRAW_CMD*>(parent + kStripParentCommand);
  const uint32_t parentColour = RecordU32(parent, kStripParentColour);
  bool ok = false;
  const StripSetup setup = StripSetUp(b, header, parentColour, transform, &ok);
  if (!ok) return false;
  const uint32_t colourA = ChainColour(parentColour, RecordU32(c, kStripChainColour), setup.s);
  const uint32_t colourB = ChainColour(parentColour, RecordU32(c, kStripChainNextColour), setup.s);
  // The stored chain widths are factors of the parent's width. A parent width of 4 and a factor of
  // 0.5 put the edges 1 unit to either side of the point.
  const float halfParent = RecordFloat(parent, kStripParentWidth) * 0.5f;
  const float hA = RecordFloat(c, kStripChainWidth) * halfParent;
  const float hB = RecordFloat(c, kStripChainNextWidth) * halfParent;
  const StripVec pa = StripRead4(c, kStripChainPosition);
  const StripVec pb = StripRead4(c, kStripChainNextPosition);
  const StripVec sa = StripRead4(c, kStripChainSide);
  const StripVec sb = StripRead4(c, kStripChainNextSide);
  ChainCorner aMinus{pa - sa * hA}, aPlus{pa + sa * hA}, bMinus{pb - sb * hB}, bPlus{pb + sb * hB};
  // Offsetting along the side vectors altered w, so both corners of an end take back their point's
  // own value.
  aMinus.p.w = aPlus.p.w = pa.w;
  bMinus.p.w = bPlus.p.w = pb.w;

  // Texture: the span along the chain split evenly over its segments.
  const uint16_t options = RecordField<uint16_t>(datum, kStripChainOptions);
  const S_EFFECT_UV_RECT r = StripSourceRect(
      datum, kStripChainSource, StripFrameOf(RecordFloat(parent, kStripParentFramePosition)));
  const bool alongV = (options & kStripChainAlongV) != 0;
  const bool backwards = (options & kStripChainBackwards) != 0;
  float span = alongV ? r.v1 - r.v0 : r.u1 - r.u0;
  const uint32_t ring = RecordField<uint16_t>(datum, kStripChainRingLength);
  // With this option a partly filled chain shows a matching part of the texture: 5 live points in
  // a ring of 10 use half of the span.
  if ((options & kStripChainScaleSpan) != 0 && ring > 0) {
    span *= static_cast<float>(live) / static_cast<float>(ring);
  }
  const float alongBase = alongV ? (backwards ? r.v1 : r.v0) : (backwards ? r.u1 : r.u0);
  if (backwards) span = -span;
  const uint32_t segment = RecordField<uint16_t>(c, kStripChainSegment);
  // Five live points make four segments, so segment 1 covers 0.25 to 0.5 of the span. Its end uses
  // the same formula as the start of segment 2, so neighbouring segments meet without a jump in
  // the texture.
  const float alongA =
      alongBase + span * static_cast<float>(segment) / static_cast<float>(live - 1);
  const float alongB =
      alongBase + span * static_cast<float>(segment + 1) / static_cast<float>(live - 1);
  auto place = [&](ChainCorner* corner, float along, bool plusEdge) {
    const float across = alongV ? (plusEdge ? r.u1 : r.u0) : (plusEdge ? r.v1 : r.v0);
    corner->u = alongV ? across : along;
    corner->v = alongV ? along : across;
  };
  place(&aMinus, alongA, false);
  place(&aPlus, alongA, true);
  place(&bMinus, alongB, false);
  place(&bPlus, alongB, true);

  // Edges measures how far the two long edges diverge in direction, and twists the angle between
  // the side vectors at both ends. They have separate limits in the command.
  const uint32_t edges = ChainSubdivisionCount(
      StripDot(StripNormalise(bMinus.p - aMinus.p), StripNormalise(bPlus.p - aPlus.p)),
      c[kStripChainEdgeLimit]);
  const uint32_t twists = ChainSubdivisionCount(StripDot(sa, sb), c[kStripChainTwistLimit]);
  auto put = [&](S_EFFECT_VERTEX** cursor, const ChainCorner& corner, uint32_t colour) {
    StripPutVertex(b, cursor, corner.p, corner.u, corner.v, colour, header);
  };
  // Serves the flat case and is also the fallback when the larger reservation below fails; a
  // failure of its own reservation makes the builder return false.
  auto singleQuad = [&]() {
    S_EFFECT_VERTEX* cursor = b.Reserve(4, kEffectPrimitiveTriangleStrip);
    if (cursor == nullptr) return false;
    put(&cursor, aMinus, colourA);
    put(&cursor, aPlus, colourA);
    put(&cursor, bMinus, colourB);
    put(&cursor, bPlus, colourB);
    b.Commit();
    return true;
  };
  if (edges == 1 && twists == 1) return singleQuad();

  const uint32_t lo = std::min(edges, twists);
  const uint32_t hi = std::max(edges, twists);
  // A row takes 2 * (hi + 1) vertices, and the lo - 1 joins between rows take 2 more apiece. With
  // lo = 2 and hi = 3 that is 8 + 8 + 2 = 18, the same as 2 * 2 * 5 - 2.
  S_EFFECT_VERTEX* cursor = b.Reserve(2 * lo * (hi + 2) - 2, kEffectPrimitiveTriangleStrip);
  if (cursor == nullptr) return singleQuad();
  // Columns take the larger count, which keeps the number of rows and joins low. In both layouts
  // twists divides the length of the segment and edges divides its width; this flag selects which
  // of the two the columns follow.
  const bool across = edges < twists;
  // The line at fraction f and the vertex at t on it.
  auto vertexAt = [&](float f, float t) {
    ChainCorner start, finish;
    uint32_t colour = 0;
    if (across) {
      start = ChainLerpCorner(aMinus, aPlus, f);
      finish = ChainLerpCorner(bMinus, bPlus, f);
      colour = ChainLerpColour(colourA, colourB, t);
    } else {
      start = ChainLerpCorner(aMinus, bMinus, f);
      finish = ChainLerpCorner(aPlus, bPlus, f);
      colour = ChainLerpColour(colourA, colourB, f);
    }
    ChainCorner v = ChainLerpCorner(start, finish, t);
    // The blended w is replaced by that of the first point, so the whole grid shares one value.
    v.p.w = pa.w;
    return std::pair<ChainCorner, uint32_t>{v, colour};
  };
  for (uint32_t row = 0; row < lo; ++row) {
    const float f0 = static_cast<float>(row) / static_cast<float>(lo);
    const float f1 = static_cast<float>(row + 1) / static_cast<float>(lo);
    for (uint32_t col = 0; col <= hi; ++col) {
      const float t = static_cast<float>(col) / static_cast<float>(hi);
      const auto [upper, upperColour] = vertexAt(f0, t);
      put(&cursor, upper, upperColour);
      // The first upper vertex of a later row and the last lower vertex of an earlier one are
      // written twice. The repeats form triangles of no area that link the rows in one strip, and
      // since a join adds two vertices, the next row keeps the same winding.
      if (col == 0 && row > 0) put(&cursor, upper, upperColour);
      const auto [lower, lowerColour] = vertexAt(f1, t);
      put(&cursor, lower, lowerColour);
      if (col == hi && row + 1 < lo) put(&cursor, lower, lowerColour);
    }
  }
  b.Commit();
  return true;
}

}  // namespace obgl
