// The vertex-fill table: the state number of every material kind, and the colours, w and u
// that the rows write for sprites, rotated sprites, quads and runs.
#include "engine/effect/effect_vertex_fill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/engine/effect/effect_build_frame.h"

namespace obgl {
namespace effect_vertex_fill_test {

using build_test::Alpha;
using build_test::BuildFrame;
using build_test::Sprite;

TEST(EffectVertexFill, EveryKindHasItsStateNumber) {
  constexpr uint16_t kStates[kEffectMaterialKinds] = {
      0,  2,  4,  0,  3,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
      16, 4,  5,  17, 19, 20, 21, 22, 23, 24, 25, 27, 28, 29, 30, 31,
      27, 28, 18, 26, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43};
  for (uint32_t kind = 0; kind < kEffectMaterialKinds; ++kind) {
    EXPECT_EQ(MaterialStateNumber(kind), kStates[kind]) << "kind " << kind;
  }
}

TEST(EffectVertexFill, TheMaterialAlphaCodeHalvesAndFlips) {
  S_EFFECT_DRAW_CMD c;
  c.materialAlpha = 200;
  EXPECT_EQ(MaterialAlphaCode(c), 200u);
  c.materialKind = 24;
  EXPECT_EQ(MaterialAlphaCode(c), 100u);
  c.flags = kCmdFlagMaterialBit;
  EXPECT_EQ(MaterialAlphaCode(c), 100u ^ 0x80u);
}

S_EFFECT_QUAD_CMD Quad(float turn) {
  S_EFFECT_QUAD_CMD q;
  q.header.type = static_cast<uint16_t>(EffectCommandType::OrientedQuad);
  q.header.colour = 0x60FFFFFFu;
  q.header.materialAlpha = 200;
  q.width = q.height = 2.0f;
  // Turned about Y by `turn` radians, 5 in front of the eye.
  q.world = IdentityMatrix44();
  q.world.m[0][0] = std::cos(turn);
  q.world.m[0][2] = -std::sin(turn);
  q.world.m[2][0] = std::sin(turn);
  q.world.m[2][2] = std::cos(turn);
  q.world.m[3][2] = -5.0f;
  return q;
}

TEST(EffectVertexFill, GreyKindsFillSpritesOnly) {
  BuildFrame f(32);
  S_EFFECT_SPRITE_CMD s = Sprite(0, 0, -5);
  s.header.materialKind = 10;
  s.header.materialAlpha = 0x30;
  s.header.extra = 0x44;
  s.angle = 3.5f;
  S_EFFECT_QUAD_CMD q = Quad(0.0f);
  q.header.materialKind = 10;
  f.Build({&s.header, &q.header});
  ASSERT_EQ(f.frame.totalBatches, 2u);
  for (const S_EFFECT_VERTEX& v : f.VerticesOf(f.Front(0))) {
    EXPECT_EQ(v.colour1, 0x44303030u);
    EXPECT_FLOAT_EQ(v.w, 3.5f);
  }
  for (const S_EFFECT_VERTEX& v : f.VerticesOf(f.Front(1))) {
    EXPECT_EQ(v.colour0, 0u) << "no quad fill for the kind: zero colours";
    EXPECT_EQ(v.colour1, 0u);
  }
}

TEST(EffectVertexFill, KindThreeQuadsGrowTheirAlphaEdgeOn) {
  BuildFrame f(32);
  S_EFFECT_QUAD_CMD facing = Quad(0.0f);
  S_EFFECT_QUAD_CMD turned = Quad(1.0471976f);  // 60 degrees: |forward . normal| = 0.5
  S_EFFECT_QUAD_CMD edgeOn = Quad(1.5707964f);
  for (S_EFFECT_QUAD_CMD* q : {&facing, &turned, &edgeOn}) q->header.materialKind = 3;
  f.Build({&facing.header, &turned.header, &edgeOn.header});
  ASSERT_EQ(f.frame.totalBatches, 3u);
  EXPECT_EQ(Alpha(f.VerticesOf(f.Front(0))[0].colour0), 0x60u);
  EXPECT_NEAR(static_cast<int>(Alpha(f.VerticesOf(f.Front(1))[0].colour0)), 0xC0, 1);
  EXPECT_EQ(Alpha(f.VerticesOf(f.Front(2))[0].colour0), 255u);
  EXPECT_EQ(f.VerticesOf(f.Front(0))[0].colour1, 200u << 24);
}

TEST(EffectVertexFill, AngleFadeScalesTheMaterialAlphaByTheViewAngle) {
  BuildFrame f(32);
  S_EFFECT_QUAD_CMD q = Quad(1.0471976f);
  q.header.flags = kCmdFlagAngleFade;
  f.Build({&q.header});
  ASSERT_EQ(f.frame.totalBatches, 1u);
  // Every corner of the quad sees the eye at a slightly different angle; the centre at 60.
  for (const S_EFFECT_VERTEX& v : f.VerticesOf(f.Front(0))) {
    EXPECT_NEAR(static_cast<int>(Alpha(v.colour1)), 100, 2);
    EXPECT_EQ(Alpha(v.colour0), 0x60u);
  }
}

TEST(EffectVertexFill, FacingKindsEncodeTheViewAndTheQuadNormal) {
  BuildFrame f(32);
  S_EFFECT_SPRITE_CMD s = Sprite(0, 0, -5);
  s.header.materialKind = 2;
  s.header.materialAlpha = 9;
  // A quad whose normal points away from the eye is turned toward it.
  S_EFFECT_QUAD_CMD q = Quad(3.14159265f);
  q.header.materialKind = 2;
  q.header.materialAlpha = 9;
  f.Build({&s.header, &q.header});
  ASSERT_EQ(f.frame.totalBatches, 2u);
  EXPECT_EQ(f.VerticesOf(f.Front(0))[0].colour1, (9u << 24) | f.frame.context.forwardWord);
  EXPECT_EQ(f.VerticesOf(f.Front(1))[0].colour1, (9u << 24) | EncodeDirection(0, 0, 1));
}

TEST(EffectVertexFill, TheNormalColumnEncodesAVertexsOwnNormalWithAlphaSixteen) {
  S_EFFECT_DRAW_CONTEXT context;
  FillDrawContext(&context, IdentityMatrix44(), nullptr);  // the eye at the origin, looking +z
  S_EFFECT_DRAW_CMD command;
  command.colour = 0x40102030u;
  command.materialAlpha = 9;
  S_EFFECT_FILL_INPUT in;
  in.command = &command;
  in.context = &context;
  const Vector4 away{0, 0, 1, 0};  // from a vertex at z = 5, away from the eye
  const Vector4 turned{0.8660254f, 0, 0.5f, 0};
  struct Case {
    uint32_t kind;
    Vector4 normal;
    uint32_t colour0, colour1;
  };
  const uint32_t towardEye = EncodeDirection(0, 0, -1) | 16u << 24;
  const Case kCases[] = {
      {0, away, 0x40102030u, 9u << 24},     // plain: the command's colour and M
      {2, away, 0x40102030u, towardEye},    // facing: the normal turned toward the eye
      {17, away, 0x40102030u, towardEye},   // corner normals: as the facing kinds
      {3, away, 0x40102030u, 16u << 24},    // facing the view: the alpha as it is
      {3, turned, 0x80102030u, 16u << 24},  // at 60 degrees: twice the alpha
      {10, away, 0, 0},                     // no fill in the column: nothing written
      {23, away, 0, 0},
  };
  for (const Case& c : kCases) {
    S_EFFECT_VERTEX v;
    v.z = 5;
    FillNormalVertexColours(c.kind, &v, c.normal, in);
    EXPECT_EQ(v.colour0, c.colour0) << "kind " << c.kind;
    EXPECT_EQ(v.colour1, c.colour1) << "kind " << c.kind;
  }
  S_EFFECT_VERTEX untouched;
  FillNormalVertexColours(kEffectMaterialKinds, &untouched, away, in);
  EXPECT_EQ(untouched.colour1, 0u);
}

TEST(EffectVertexFill, MirrorKindsCarryCornerNormalsAndTheirReflections) {
  BuildFrame f(32);
  S_EFFECT_SPRITE_CMD s = Sprite(0, 0, -5);
  s.header.materialKind = 36;
  s.header.colour = 0x80000102u;
  s.header.materialAlpha = 7;
  f.Build({&s.header});
  ASSERT_EQ(f.frame.totalBatches, 1u);
  const std::vector<S_EFFECT_VERTEX> v = f.VerticesOf(f.Front(0));
  // Kind 36 picks its diagonal by the light (none here: bottom-left first).
  EXPECT_EQ(v[0].colour0, 0x80000000u | f.frame.context.cornerNormal[1]);
  EXPECT_EQ(v[0].colour1, (7u << 24) | f.frame.context.cornerMirrored[1]);
  EXPECT_FLOAT_EQ(v[0].w, 258.0f);
  // The mirror image of a corner normal flips its forward part: z = 0.6 -> -0.6.
  EXPECT_NEAR(static_cast<int>(f.frame.context.cornerNormal[0] & 0xFFu), 204, 1);
  EXPECT_NEAR(static_cast<int>(f.frame.context.cornerMirrored[0] & 0xFFu), 51, 1);
}

TEST(EffectVertexFill, AxisKindsShiftUByHalfTheWidth) {
  BuildFrame f(32);
  S_EFFECT_SPRITE_CMD s = Sprite(0, 0, -5, 3.0f);
  s.header.materialKind = 44;
  f.Build({&s.header});
  ASSERT_EQ(f.frame.totalBatches, 1u);
  const std::vector<S_EFFECT_VERTEX> v = f.VerticesOf(f.Front(0));
  EXPECT_FLOAT_EQ(v[0].u, 2.0f);  // 0 x 0.5 + ceil(1.5)
  EXPECT_FLOAT_EQ(v[2].u, 2.5f);
  EXPECT_EQ(v[0].colour0 & 0xFFFFFFu, f.frame.context.forwardWord);
  EXPECT_EQ(v[0].colour1 & 0xFFFFFFu, f.frame.context.rightWord);
  EXPECT_EQ(f.Front(0).stateNumber, 40u);
}

TEST(EffectVertexFill, RotatedSpritesTurnTheirAxes) {
  BuildFrame f(32);
  S_EFFECT_SPRITE_CMD s = Sprite(0, 0, -5);
  s.header.type = static_cast<uint16_t>(EffectCommandType::RotatedSprite);
  s.header.materialKind = 23;
  s.angle = 1.5707964f;
  f.Build({&s.header});
  ASSERT_EQ(f.frame.totalBatches, 1u);
  const std::vector<S_EFFECT_VERTEX> v = f.VerticesOf(f.Front(0));
  // A quarter turn: up' = -right, right' = up; the top-left corner -right' + up' lands at
  // (-1, -1).
  EXPECT_NEAR(v[0].x, -1.0f, 1e-5f);
  EXPECT_NEAR(v[0].y, -1.0f, 1e-5f);
  EXPECT_NEAR(v[2].x, -1.0f, 1e-5f) << "top-right +right' + up'";
  EXPECT_NEAR(v[2].y, 1.0f, 1e-5f);
  EXPECT_EQ(v[0].colour0 & 0xFFFFFFu, EncodeDirection(0, 1, 0)) << "kind 23: E(right')";
  EXPECT_EQ(v[0].colour1 & 0xFFFFFFu, EncodeDirection(1, 0, 0)) << "and E(-up')";
}

}  // namespace effect_vertex_fill_test
}  // namespace obgl
