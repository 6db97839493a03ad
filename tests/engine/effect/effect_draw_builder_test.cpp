// The draw command builder: reservation and overflow accounting, frame blending, the batch
// array's two ends, the per-kind fills, transformed commands, custom draws through the
// program's own table, and the instance batch form.
#include "engine/effect/effect_draw_builder.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/effect/effect_runtime_handles.h"
#include "engine/effect/particle_element.h"
#include "tests/engine/effect/effect_build_frame.h"

namespace obgl {
namespace effect_draw_builder_test {

using build_test::Alpha;
using build_test::BuildFrame;
using build_test::Red;
using build_test::Sprite;

// Reservation is all or nothing per command: a refused command writes no batch, but its size still
// goes into both the refused count and the demand. With 10 units, 8 + 4 = 12 and 8 + 3 = 11 both
// overshoot, so nothing after the second sprite is drawn.
TEST(EffectDrawBuilder, AFullBufferDrawsTheLeadingCommandsAndCountsTheDemand) {
  BuildFrame f(10);
  S_EFFECT_SPRITE_CMD a = Sprite(0, 0, -5), b = Sprite(1, 0, -5), c = Sprite(2, 0, -5);
  // A run command is a header followed directly by its vertices, so the buffer is sized for both
  // and the header is constructed in place at its start. The count field must match the vertices
  // that were given room.
  std::vector<uint8_t> runBytes(sizeof(S_EFFECT_RUN_CMD) + 3 * sizeof(S_EFFECT_RUN_VERTEX));
  auto* run = new (runBytes.data()) S_EFFECT_RUN_CMD;
  run->type = static_cast<uint16_t>(EffectCommandType::LineRun);
  run->count = 3;
  f.Build({&a.header, &b.header, &c.header, reinterpret_cast<S_EFFECT_DRAW_CMD*>(run)});
  // Two sprites fit (8 units); the third (4) and the run (3) do not.
  EXPECT_EQ(f.frame.totalBatches, 2u);
  EXPECT_EQ(f.builder.Used(), 8u);
  // 4 for the third sprite plus 3 for the run. Used and refused together make up the demand: 8 + 7
  // = 15.
  EXPECT_EQ(f.builder.Refused(), 7u);
  EXPECT_EQ(f.frame.vertexDemand, 4u + 4u + 4u + 3u);
  EXPECT_EQ(f.Front(0).FirstVertex(), 0u);
  EXPECT_EQ(f.Front(1).FirstVertex(), 4u);
  EXPECT_EQ(f.Front(1).VertexCount(), 4u);
  EXPECT_EQ(f.Front(1).PrimitiveType(), kEffectPrimitiveTriangleStrip);
  EXPECT_FLOAT_EQ(f.Vertex(4).x, 0.0f);  // b's left edge: 1 - 1
}

// The sprite is centred at (1, 2) with width 2 and height 4, so its corners run from x 0 to 2 and
// y 0 to 4. The v coordinate grows downwards: the top corners take 0.5 and the bottom ones 1.0.
TEST(EffectDrawBuilder, ASpriteFacesTheCameraWithTheRectangleOnItsCorners) {
  BuildFrame f(16);
  S_EFFECT_SPRITE_CMD s = Sprite(1, 2, -5, 2.0f);
  s.height = 4.0f;
  s.uv = {0.25f, 0.5f, 0.75f, 1.0f};
  s.header.textureId = 7;
  s.header.blendIndex = 2;
  // The second argument is the batch limit and the third the texture list number, which the batch
  // hands back unchanged.
  f.Build({&s.header}, 64, 11);
  ASSERT_EQ(f.frame.frontBatches, 1u);
  const S_EFFECT_BATCH& batch = f.Front(0);
  EXPECT_EQ(batch.TextureIndex(), 7u);
  EXPECT_EQ(batch.BlendIndex(), 2u);
  EXPECT_EQ(batch.TextureList(), 11u);
  EXPECT_EQ(batch.stateNumber, 0u);
  const std::vector<S_EFFECT_VERTEX> v = f.VerticesOf(batch);
  ASSERT_EQ(v.size(), 4u);
  // Top-left, bottom-left, top-right, bottom-right.
  const float expected[4][4] = {
      {0, 4, 0.25f, 0.5f}, {0, 0, 0.25f, 1.0f}, {2, 4, 0.75f, 0.5f}, {2, 0, 0.75f, 1.0f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(v[i].x, expected[i][0]);
    EXPECT_FLOAT_EQ(v[i].y, expected[i][1]);
    EXPECT_FLOAT_EQ(v[i].z, -5.0f);
    EXPECT_FLOAT_EQ(v[i].w, 1.0f);
    EXPECT_FLOAT_EQ(v[i].u, expected[i][2]);
    EXPECT_FLOAT_EQ(v[i].v, expected[i][3]);
    EXPECT_EQ(v[i].colour0, 0xFFFFFFFFu);
  }
}

// The fraction of the frame position splits 255 between two draws of the same quad. For 2.25 the
// fraction 0.25 gives 0.25 x 255 = 63.75, cut to 63 for the next frame, and 255 - 63 = 192 for the
// current one.
TEST(EffectDrawBuilder, FrameBlendingDrawsTheNextFrameWeightedByTheFraction) {
  BuildFrame f(32);
  S_EFFECT_SPRITE_CMD s = Sprite(0, 0, -5);
  s.header.flags = kCmdFlagColourWeights;
  s.framePosition = 2.25f;
  // One frame is half the texture wide and a quarter high, and this one sits in the right-hand
  // column. Stepping right by 0.5 would leave the texture, which forces the wrap to the row below.
  s.uv = {0.5f, 0.0f, 1.0f, 0.25f};
  f.Build({&s.header});
  ASSERT_EQ(f.frame.frontBatches, 2u);
  const S_EFFECT_VERTEX first = f.VerticesOf(f.Front(0))[0];
  const S_EFFECT_VERTEX second = f.VerticesOf(f.Front(1))[0];
  // w0 = 192, w1 = 63: colour bytes x w / 256, alpha kept.
  EXPECT_EQ(Red(first.colour0), 255u * 192 / 256);
  EXPECT_EQ(Red(second.colour0), 255u * 63 / 256);
  EXPECT_EQ(Alpha(second.colour0), 255u);
  EXPECT_EQ(f.Front(0).BlendIndex(), 0u);
  // With colour weights the first pass keeps the command's blend index 0 and the second moves to
  // 1, so the order of the two batches matters.
  EXPECT_EQ(f.Front(1).BlendIndex(), 1u);
  std::vector<S_EFFECT_VERTEX> a = f.VerticesOf(f.Front(0));
  EXPECT_FLOAT_EQ(a[0].u, 0.5f);
  EXPECT_FLOAT_EQ(a[3].u, 1.0f);
  // The next frame wraps to the next row: u 0 .. 0.5, v 0.25 .. 0.5.
  std::vector<S_EFFECT_VERTEX> b = f.VerticesOf(f.Front(1));
  EXPECT_FLOAT_EQ(b[0].u, 0.0f);
  EXPECT_FLOAT_EQ(b[3].u, 0.5f);
  EXPECT_FLOAT_EQ(b[0].v, 0.25f);
  EXPECT_FLOAT_EQ(b[3].v, 0.5f);
  EXPECT_EQ(s.header.flags, kCmdFlagColourWeights) << "the command is left as it was";
}

// Without the colour weight flag the weights go into alpha and the colour bytes stay whole. The
// underlay comes first as a third quad, with the command's alpha and black colour, so one sprite
// takes three batches.
TEST(EffectDrawBuilder, TheBlackUnderlayAndAlphaWeightsAndTheOptionOff) {
  BuildFrame f(32);
  S_EFFECT_SPRITE_CMD s = Sprite(0, 0, -5);
  s.header.flags = kCmdFlagBlackUnderlay;
  s.header.colour = 0xC8102030u;
  s.framePosition = 0.5f;
  f.Build({&s.header});
  ASSERT_EQ(f.frame.frontBatches, 3u);
  EXPECT_EQ(f.VerticesOf(f.Front(0))[0].colour0, 0xC8000000u);
  EXPECT_EQ(f.Front(0).BlendIndex(), 0u);
  // w1 = 127, w0 = 128: alphas scaled, blend index 0 becomes 1.
  EXPECT_EQ(f.VerticesOf(f.Front(1))[0].colour0, ((200u * 128 / 256) << 24) | 0x102030u);
  EXPECT_EQ(f.VerticesOf(f.Front(2))[0].colour0, ((200u * 127 / 256) << 24) | 0x102030u);
  EXPECT_EQ(f.Front(1).BlendIndex(), 1u);
  EXPECT_EQ(f.Front(2).BlendIndex(), 1u);

  // With frame blending off the same command, underlay flag and fractional position included,
  // comes out as one quad in its own colour.
  BuildFrame off(32);
  off.builder.SetFrameBlend(false);
  off.Build({&s.header});
  ASSERT_EQ(off.frame.frontBatches, 1u);
  EXPECT_EQ(off.VerticesOf(off.Front(0))[0].colour0, 0xC8102030u);
}

// Blended batches grow from the front of the array and opaque ones from the back, and the total is
// the sum of both. Reading the back part from the last slot downwards gives the opaque batches in
// submission order.
TEST(EffectDrawBuilder, OpaqueBatchesSitAtTheEndInReverseOrder) {
  BuildFrame f(64, 8);
  S_EFFECT_SPRITE_CMD s[4] = {Sprite(0, 0, -5), Sprite(0, 0, -5), Sprite(0, 0, -5),
                              Sprite(0, 0, -5)};
  for (int i = 0; i < 4; ++i) {
    s[i].header.textureId = static_cast<uint16_t>(i + 1);
    // The third sprite alone is blended, so texture 3 lands at the front while 1, 2 and 4 go to
    // the back.
    s[i].header.blendIndex = i == 2 ? 1 : kOpaqueBlendIndex;
  }
  f.Build({&s[0].header, &s[1].header, &s[2].header, &s[3].header});
  EXPECT_EQ(f.frame.frontBatches, 1u);
  EXPECT_EQ(f.frame.backBatches, 3u);
  EXPECT_EQ(f.frame.totalBatches, 4u);
  EXPECT_EQ(f.Front(0).TextureIndex(), 3u);
  EXPECT_EQ(f.Back(0).TextureIndex(), 1u);  // the last slot holds the first opaque batch
  EXPECT_EQ(f.Back(1).TextureIndex(), 2u);
  EXPECT_EQ(f.Back(2).TextureIndex(), 4u);
}

// For this kind w is not a plain 1: it holds the low 24 bits of the colour as a number. 0x030201
// is 3 x 65536 + 2 x 256 + 1 = 197121, which a float holds exactly.
TEST(EffectDrawBuilder, KindTwentyFourCarriesTheColourValueAndShiftsU) {
  BuildFrame f(16);
  S_EFFECT_SPRITE_CMD s = Sprite(0, 0, -5);
  s.header.materialKind = 24;
  s.header.colour = 0x80030201u;
  s.header.extra = 2;
  s.header.materialAlpha = 100;
  f.Build({&s.header});
  ASSERT_EQ(f.frame.frontBatches, 1u);
  EXPECT_EQ(f.Front(0).stateNumber, 23u);
  for (const S_EFFECT_VERTEX& v : f.VerticesOf(f.Front(0))) {
    EXPECT_FLOAT_EQ(v.w, 197121.0f);
    // The extra value 2 is added to u, so the two edges of the rectangle land on 2.0 and 2.5.
    EXPECT_TRUE(v.u == 2.0f || v.u == 2.5f) << v.u;
    EXPECT_EQ(Alpha(v.colour0), 0x80u);
    EXPECT_EQ(Alpha(v.colour1), 50u) << "kinds 23 to 25 halve the material alpha";
    EXPECT_EQ(v.colour1 & 0xFFFFFFu, f.frame.context.downWord);
  }
}

// Each axis is packed as three bytes, x highest and z lowest, mapping -1 to 0x00, 0 to 0x7F and +1
// to 0xFF. The down word is therefore 0x7F007F for (0, -1, 0). No Build call is needed, as the
// frame already has its context once it is constructed.
TEST(EffectDrawBuilder, TheDrawContextEncodesTheCameraAxes) {
  BuildFrame f(4);
  // Identity view: right +x, up +y, forward +z.
  EXPECT_EQ(f.frame.context.forwardWord, 0x7F7FFFu);
  EXPECT_EQ(f.frame.context.rightWord, 0xFF7F7Fu);
  EXPECT_EQ(f.frame.context.downWord, 0x7F007Fu);
  // Components outside -1 to 1 must be limited before packing, or they would spill into
  // neighbouring bytes: -2 gives 0x00 and 2 gives 0xFF.
  EXPECT_EQ(EncodeDirection(-2.0f, 2.0f, 0.0f), 0x00FF7Fu) << "clamped";
  // A view that moved the world by -3 in x puts the eye at +3.
  Matrix44 view{};
  MatrixTranslation(&view, Vector4{-3, 0, 0, 1});
  BuildFrame moved(4, 4, view);
  EXPECT_FLOAT_EQ(moved.frame.context.cameraWorld.m[3][0], 3.0f);
}

// The command's alpha becomes the batch's alpha reference, inverted: 255 - 64 = 191. The vertices
// then carry full alpha, and the command's own colour must read the same after the build.
TEST(EffectDrawBuilder, InvertedCommandsDrawOpaqueAlphaAndKeepTheirColour) {
  BuildFrame f(16);
  S_EFFECT_SPRITE_CMD s = Sprite(0, 0, -5);
  s.header.flags = kCmdFlagInverted;
  s.header.colour = 0x40FFFFFFu;
  f.Build({&s.header});
  ASSERT_EQ(f.frame.frontBatches, 1u);
  EXPECT_EQ(f.Front(0).alphaRef, 255u - 0x40u);
  EXPECT_EQ(Alpha(f.VerticesOf(f.Front(0))[0].colour0), 255u);
  EXPECT_EQ(s.header.colour, 0x40FFFFFFu);
}

TEST(EffectDrawBuilder, OrientedQuadsTurnToTheEyeAndRefuseBothModes) {
  BuildFrame f(16);
  S_EFFECT_QUAD_CMD q;
  q.header.type = static_cast<uint16_t>(EffectCommandType::OrientedQuad);
  q.header.colour = 0xFFFFFFFFu;
  q.width = 2.0f;
  q.height = 2.0f;
  // Lying in the X-Y plane of a matrix turned a quarter about Y, 5 in front of the eye.
  q.world = IdentityMatrix44();
  q.world.m[0][0] = 0.0f;
  q.world.m[0][2] = -1.0f;
  q.world.m[2][0] = 1.0f;
  q.world.m[2][2] = 0.0f;
  q.world.m[3][2] = -5.0f;
  // The two facing modes exclude each other. A command with both is dropped before any space is
  // asked for, so it leaves no trace in the demand either.
  q.header.flags = kCmdFlagAxisBillboard | kCmdFlagScreenAligned;
  f.Build({&q.header});
  EXPECT_EQ(f.frame.totalBatches, 0u);
  EXPECT_EQ(f.frame.vertexDemand, 0u) << "refused before reserving";
  q.header.flags = kCmdFlagAxisBillboard;
  // The same frame is built again with one mode left. Unturned, the matrix's x row (0, 0, -1)
  // would spread the 2 wide quad along z.
  f.Build({&q.header});
  ASSERT_EQ(f.frame.totalBatches, 1u);
  const std::vector<S_EFFECT_VERTEX> v = f.VerticesOf(f.Front(0));
  // Turned to face the eye: the corners spread in x, not in z.
  EXPECT_NEAR(std::fabs(v[2].x - v[0].x), 2.0f, 1e-5f);
  EXPECT_NEAR(v[2].z - v[0].z, 0.0f, 1e-5f);
}

TEST(EffectDrawBuilder, CornerNormalKindsPickTheDiagonalByTheLight) {
  BuildFrame f(16);
  // The light is set on the frame's context before Build, which reads it when it orders the
  // corners.
  f.frame.context.light = Vector4{1, 1, 0, 0};
  S_EFFECT_SPRITE_CMD s = Sprite(0, 0, -5);
  s.header.materialKind = 17;
  f.Build({&s.header});
  std::vector<S_EFFECT_VERTEX> v = f.VerticesOf(f.Front(0));
  // |L . (BR - TL)| = 0 is not greater than |L . (TR - BL)| = 4: bottom-left first.
  EXPECT_FLOAT_EQ(v[0].x, -1.0f);
  EXPECT_FLOAT_EQ(v[0].y, -1.0f);
  EXPECT_FLOAT_EQ(v[1].y, 1.0f);
  // Corner normals are indexed by corner and not by position in the strip: entry 1 is the
  // bottom-left one, which comes first here.
  EXPECT_EQ(v[0].colour1 & 0xFFFFFFu, f.frame.context.cornerNormal[1]);
  EXPECT_EQ(f.Front(0).stateNumber, 4u);
  s.header.materialKind = 0;
  f.Build({&s.header});
  v = f.VerticesOf(f.Front(0));
  EXPECT_FLOAT_EQ(v[0].y, 1.0f) << "other kinds keep top-left first";
}

// The matrix carries both the move and the alpha factor. The sprite's left edge goes from -1 to 9,
// and alpha 255 x 0.5 = 127.5 is cut to 127. The inner command is shared by pointer, so it has to
// read as before once the build is over.
TEST(EffectDrawBuilder, ATransformedCommandMovesAndFadesItsInnerCommandOnce) {
  BuildFrame f(16);
  S_EFFECT_SPRITE_CMD s = Sprite(0, 0, -5);
  Matrix44 m{};
  MatrixTranslation(&m, Vector4{10, 0, 0, 1});
  SetTransformAlphaFactor(&m, 0.5f);
  S_EFFECT_TRANSFORMED_CMD t;
  t.inner = &s.header;
  t.matrix = &m;
  // The nested command wraps the first transform with the same matrix. Were it followed, a second
  // batch would appear.
  S_EFFECT_TRANSFORMED_CMD nested;
  nested.inner = reinterpret_cast<S_EFFECT_DRAW_CMD*>(&t);
  nested.matrix = &m;
  f.Build(
      {reinterpret_cast<S_EFFECT_DRAW_CMD*>(&t), reinterpret_cast<S_EFFECT_DRAW_CMD*>(&nested)});
  ASSERT_EQ(f.frame.totalBatches, 1u) << "a transform of a transform draws nothing";
  const std::vector<S_EFFECT_VERTEX> v = f.VerticesOf(f.Front(0));
  EXPECT_NEAR(v[0].x, 9.0f, 1e-4f);
  EXPECT_EQ(Alpha(v[0].colour0), 127u);
  EXPECT_FLOAT_EQ(s.centre.x, 0.0f) << "the command is restored";
  EXPECT_EQ(s.header.colour, 0xFFFFFFFFu);
}

// Run vertices are given in the run's own space and moved by its matrix, while colour and texture
// coordinates pass through. Vertex 2 starts at (2, 1, 0) and ends at z = 0 - 4 = -4 with w 1.
TEST(EffectDrawBuilder, VertexRunsTakeTheirMatrixAndPrimitive) {
  BuildFrame f(16);
  std::vector<uint8_t> bytes(sizeof(S_EFFECT_RUN_CMD) + 3 * sizeof(S_EFFECT_RUN_VERTEX));
  auto* run = new (bytes.data()) S_EFFECT_RUN_CMD;
  run->type = static_cast<uint16_t>(EffectCommandType::TriangleRun);
  run->count = 3;
  MatrixTranslation(&run->matrix, Vector4{0, 0, -4, 1});
  for (uint32_t i = 0; i < 3; ++i) {
    run->Vertices()[i] = S_EFFECT_RUN_VERTEX{float(i), 1, 0, 0xFF000000u | i, 0.5f, float(i), {}};
  }
  f.Build({reinterpret_cast<S_EFFECT_DRAW_CMD*>(run)});
  ASSERT_EQ(f.frame.totalBatches, 1u);
  EXPECT_EQ(f.Front(0).PrimitiveType(), kEffectPrimitiveTriangleStrip);
  const std::vector<S_EFFECT_VERTEX> v = f.VerticesOf(f.Front(0));
  ASSERT_EQ(v.size(), 3u);
  EXPECT_FLOAT_EQ(v[2].x, 2.0f);
  EXPECT_FLOAT_EQ(v[2].z, -4.0f);
  EXPECT_FLOAT_EQ(v[2].w, 1.0f);
  EXPECT_EQ(v[2].colour0, 0xFF000002u);
  EXPECT_FLOAT_EQ(v[2].v, 2.0f);
  // The bytes stay the same and the type alone changes, which shows that the type picks the
  // primitive.
  run->type = static_cast<uint16_t>(EffectCommandType::LineRun);
  f.Build({reinterpret_cast<S_EFFECT_DRAW_CMD*>(run)});
  EXPECT_EQ(f.Front(0).PrimitiveType(), kEffectPrimitiveLineList);
}

// The command names its element by handle and its builder by number. Both must hold at build time:
// the handle has to resolve, and the builder has to belong to that element's type.
TEST(EffectDrawBuilder, CustomDrawsDispatchOnlyToTheBuilderOfTheirElementType) {
  // A line trail element record the custom command names; its ring is 4 entries long.
  std::vector<uint32_t> record(kElementRecordBytes[5] / 4, 0);
  auto* element = reinterpret_cast<S_PARTICLE_ELEMENT*>(record.data());
  element->type = static_cast<uint32_t>(ElementType::LineTrail);
  RecordField<uint16_t>(element, kTrailRingLength) = 4;
  CEffectRuntimeHandles& handles = CEffectRuntimeHandles::Instance();
  const EffectHandle datum = handles.Add(element, EffectRuntimeKind::Element);
  ASSERT_NE(datum, kNoEffectHandle);

  std::vector<uint32_t> bytes(64, 0);
  auto* cmd = reinterpret_cast<S_EFFECT_CUSTOM_CMD*>(bytes.data());
  cmd->type = static_cast<uint16_t>(EffectCommandType::Custom);
  cmd->datum = datum;
  auto* c = reinterpret_cast<uint8_t*>(cmd);
  c[48] = 0;  // history start
  c[49] = 1;  // history end: two points
  struct Case {
    uint32_t builder;
    uint32_t batches;
  };
  // A number outside the table, a builder of another type, the element's own builder.
  for (const Case& k : {Case{7, 0}, Case{4, 0}, Case{6, 0}, Case{5, 1}}) {
    // A fresh frame for each case keeps the batch counts apart, while the command and element are
    // reused with a different builder number.
    BuildFrame f(16);
    cmd->builder = k.builder;
    f.Build({reinterpret_cast<S_EFFECT_DRAW_CMD*>(cmd)});
    EXPECT_EQ(f.frame.totalBatches, k.batches) << "builder " << k.builder;
    if (k.batches == 1) {
      EXPECT_EQ(f.Front(0).VertexCount(), 3u);
      EXPECT_EQ(f.Front(0).PrimitiveType(), kEffectPrimitiveLineStrip);
    }
  }
  // The handle table is a shared instance and the record is local to this test, so the entry must
  // go before the record does.
  EXPECT_TRUE(handles.Remove(datum, EffectRuntimeKind::Element));
  BuildFrame gone(16);
  // The command still holds builder 5 from the last case, the one that drew, so the removed handle
  // alone explains the empty result.
  gone.Build({reinterpret_cast<S_EFFECT_DRAW_CMD*>(cmd)});
  EXPECT_EQ(gone.frame.totalBatches, 0u) << "a stale datum draws nothing";
}

// An instance takes no corner vertices. It writes 64 bytes into the vertex buffer: three rows of
// four floats (48), eight packed bytes and four 16-bit rectangle values. That is two vertex units
// of 32 bytes, hence the 2 used.
TEST(EffectDrawBuilder, SpriteInstancesWriteTheirMatrixColourAndRectangle) {
  BuildFrame f(16);
  S_EFFECT_INSTANCE_CMD s;
  s.header.type = static_cast<uint16_t>(EffectCommandType::SpriteInstance);
  s.header.colour = 0x11223344u;
  // The kind word mixes flags with the material number in its low byte: 0x0200 gives culling 2,
  // and 128 gives state 128 - 84 = 44.
  s.header.materialKind = 0x8000 | 0x1000 | 0x0200 | 128;  // depth write, bit 12, culling 2
  s.header.materialAlpha = 200;
  s.header.extra = 9;
  s.header.textureId = 5;
  s.header.blendIndex = 3;
  s.extraWord = 0x1207;
  s.primitive = 42;
  s.scaleX = 2.0f;
  s.uv = {0.25f, 0.5f, 0.75f, 1.0f};
  s.world.m[3][0] = 7.0f;
  f.Build({&s.header}, 64, 0x0ABCDEF);
  ASSERT_EQ(f.frame.totalBatches, 1u);
  const S_EFFECT_BATCH& b = f.Front(0);
  EXPECT_EQ(b.MeshTextureList(), 0x0ABCDEFu);
  EXPECT_EQ(b.MeshBlendIndex(), 3u);
  EXPECT_TRUE(b.MeshDepthWrite());
  EXPECT_EQ(b.MeshCulling(), 2u);
  EXPECT_EQ(b.MeshTextureIndex(), 5u);
  EXPECT_EQ(b.MeshInstanceOffset(), 0u);
  EXPECT_EQ(b.MeshPrimitive(), 42u);
  EXPECT_EQ(b.stateNumber, 128u - 84u);
  EXPECT_EQ(f.builder.Used(), 2u);
  const auto* data = reinterpret_cast<const uint8_t*>(&f.Vertex(0));
  float rows[12];
  // The bytes are copied out because the instance data is not laid out as vertices, though it
  // lives in the same buffer.
  std::memcpy(rows, data, sizeof(rows));
  EXPECT_FLOAT_EQ(rows[0], 2.0f);  // x row scaled
  // The matrix is stored transposed: the translation, kept in the fourth row of the world matrix,
  // ends up as the last value of each row.
  EXPECT_FLOAT_EQ(rows[3], 7.0f);  // x row ends with the translation's x
  EXPECT_FLOAT_EQ(rows[5], 1.0f);
  // The colour 0x11223344 is spread over the even bytes as red, green, blue, alpha. The material
  // alpha, the extra value and the low byte 0x07 of the extra word sit between them.
  const uint8_t expected[8] = {0x22, 200, 0x33, 9, 0x44, 0x07, 0x11, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(data[48 + i], expected[i]) << i;
  uint16_t rect[4];
  std::memcpy(rect, data + 56, sizeof(rect));
  // The rectangle is stored as start and size in units of 1/4096: 0.25 gives 1024, 0.5 gives 2048,
  // and the sizes 0.75 - 0.25 and 1.0 - 0.5 give 2048 each.
  EXPECT_EQ(rect[0], 1024u);
  EXPECT_EQ(rect[1], 2048u);
  EXPECT_EQ(rect[2], 2048u);
  EXPECT_EQ(rect[3], 2048u);
}

TEST(EffectDrawBuilder, TheBatchLimitAndAFrameWithoutMemoryStopTheBuild) {
  S_EFFECT_SPRITE_CMD a = Sprite(0, 0, -5), b = Sprite(0, 0, -5);
  BuildFrame limited(64);
  limited.Build({&a.header, &b.header}, 1);
  EXPECT_EQ(limited.frame.totalBatches, 1u);
  // Reaching the batch limit ends the build, so the second sprite is missing from the demand. This
  // differs from a full vertex buffer, where later commands are still counted.
  EXPECT_EQ(limited.frame.vertexDemand, 4u);
  BuildFrame empty(64);
  empty.frame.vertices = nullptr;
  // A leftover count is planted here: a build without vertex memory must still clear the totals,
  // or the old batches would seem to be there.
  empty.frame.totalBatches = 9;
  empty.Build({&a.header});
  EXPECT_EQ(empty.frame.totalBatches, 0u);
  EXPECT_EQ(empty.frame.vertexDemand, 0u);
  S_EFFECT_SPRITE_CMD bad = Sprite(0, 0, -5);
  // Kinds count from 0, so this value is the first one past the end of the table.
  bad.header.materialKind = kEffectMaterialKinds;
  BuildFrame outside(64);
  outside.Build({&bad.header});
  EXPECT_EQ(outside.frame.totalBatches, 0u) << "a kind past the fill table is refused";
}

}  // namespace effect_draw_builder_test
}  // namespace obgl
