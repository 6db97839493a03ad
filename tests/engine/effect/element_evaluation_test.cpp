// Element evaluation: the particle update's death by lifetime, the child emitters' counts,
// carried fractions and spread time offsets, message values applied to live particles, the
// generic element messages, group message routing, render handles and strip orientation.
#include "engine/effect/element_evaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/effect/effect_curves.h"
#include "engine/effect/effect_message.h"
#include "tests/engine/effect/element_arena.h"

namespace obgl::element_test {
namespace element_evaluation_test {

// Drives the element functions on hand-filled memory and reads the results back from raw bytes.
// Particle tests lay out elements with the block builder, let ElementArena prepare them, take
// particles with AcquireParticle, write fields by offset, call a function and compare the records.
// Emitter tests use a scratch buffer instead and collect spawn frames through the runtime's
// callback, which a CElementRuntimeScope must install before the emit call. The offsets 32 and 48
// are where the draw command starts in a sprite's and a chain strip's record.
TEST(ElementEvaluation, ParticleDiesWhenItsAgeReachesItsLifetime) {
  fixtures::InstanceBlockBuilder b;
  b.Add(TestSprite());
  ElementArena arena(b);
  S_PARTICLE_ELEMENT* e = arena.Element(0);
  const S_PARTICLE_TYPE_LAYOUT& l = ParticleTypeLayout(0);
  uint8_t* p = AcquireParticle(e);
  ASSERT_NE(p, nullptr);
  RecordFloat(p, l.lifetime) = 1.0f;
  RecordFloat(p, l.age) = 0.5f;
  // Death has a small tolerance: the lifetime is reached once age x 1.0000119 is at least 1.0. Age
  // 0.99998 gives 0.999992 and lives; 0.99999 gives 1.000002 and dies.
  UpdateParticle(e, p, 0.49998f);
  ASSERT_EQ(arena.Live(e).size(), 1u) << "age 0.99998 still lives";
  UpdateParticle(e, p, 0.00001f);
  EXPECT_TRUE(arena.Live(e).empty()) << "1.0 <= 0.99999 x 1.0000119";
}

TEST(ElementEvaluation, ChildEmitterCarriesTheFractionOverSteps) {
  // Flag 1 makes the rate per second: each step adds 10 x 0.016 = 0.16, so six steps hold 0.96 and
  // the seventh reaches 1.12, emits one and keeps 0.12.
  float carried = 0.0f;
  std::vector<int32_t> counts;
  for (int i = 0; i < 7; ++i)
    counts.push_back(ChildEmissionCount(1, 10.0f, 1.0f, 0.016f, 1.0f, &carried));
  EXPECT_EQ(counts, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 1}));
  EXPECT_NEAR(carried, 0.12f, 1e-5f);

  struct Case {
    uint32_t flags;
    float rate, curve, level;
    int32_t n;
  };
  // Flag 2 scales by curve and step: 10 x 0.5 x 0.4 = 2. Without flags the step is ignored and the
  // rate counts per update. Bit 0x20 brings in the level: 10 x 0.4 x 0.5 = 2. A negative rate
  // gives 0, not a negative count.
  for (const Case c : {Case{2, 10.0f, 0.5f, 1.0f, 2}, Case{0, 3.0f, 1.0f, 1.0f, 3},
                       Case{0x21, 10.0f, 1.0f, 0.5f, 2}, Case{1, -5.0f, 1.0f, 1.0f, 0}}) {
    float f = 0.0f;
    EXPECT_EQ(ChildEmissionCount(c.flags, c.rate, c.curve, 0.4f, c.level, &f), c.n) << c.flags;
  }
}

// An emitter of a type 3 group particle with one generator, in one scratch buffer.
struct EmitterScene {
  // The pointers below aim into these arrays, so a scene must not be copied: the copy's pointers
  // would still lead to the source's buffers.
  alignas(16) uint8_t bytes[512] = {};
  alignas(16) uint8_t parent[400] = {};
  uint8_t* emitter = bytes;
  uint8_t* list = bytes + 64;
  uint8_t* generator = bytes + 128;
  std::vector<S_EMISSION_FRAME> spawns;

  explicit EmitterScene(uint32_t flags, float rate) {
    RecordField<uint32_t>(emitter, 4) = flags;
    RecordField<int32_t>(emitter, 8) = 1;
    // Links are offsets: this one counts from its own field, 64 - 20 = 44, while the list entry
    // counts from the start of the list, 128 - 64 = 64.
    RecordField<int32_t>(emitter, 20) = static_cast<int32_t>(list - (emitter + 20));
    RecordField<int32_t>(list, 0) = static_cast<int32_t>(generator - list);
    RecordFloat(parent, 332 + 4) = rate;
    ResetTransformBlock(parent + kGroupParticleBlock);
  }
  static void Record(const S_EMISSION_FRAME& f, void* context) {
    static_cast<EmitterScene*>(context)->spawns.push_back(f);
  }
};

TEST(ElementEvaluation, SpreadSpawnsGetOffsetsBackFromTheStepEnd) {
  // The offset is (count - 1 - index) x spacing + remainder: index 0 of 3 gives 2 x 0.1 + 0.02 =
  // 0.22, so the first spawn is the oldest.
  EXPECT_FLOAT_EQ(SpreadSpawnOffset(0, 3, 0.1f, 0.02f), 0.22f);
  EXPECT_FLOAT_EQ(SpreadSpawnOffset(1, 3, 0.1f, 0.02f), 0.12f);
  EXPECT_FLOAT_EQ(SpreadSpawnOffset(2, 3, 0.1f, 0.02f), 0.02f);

  EmitterScene scene(1 | 0x40, 10.0f);
  RecordFloat(scene.parent, 332 + 8) = 0.2f;  // carried: 3.0 + 0.2 gives 3, keeps 0.2
  EffectElementRuntime runtime;
  runtime.spawnFromEmitter = EmitterScene::Record;
  runtime.context = &scene;
  CElementRuntimeScope scope(runtime);
  EmitFromChildEmitter(scene.emitter, scene.parent, 0.3f);
  ASSERT_EQ(scene.spawns.size(), 3u);
  const float m = 0.1f;
  // Read after the emission, so this is the fraction that was kept: 0.1 x 0.2 = 0.02.
  const float o = m * RecordFloat(scene.parent, 332 + 8);
  EXPECT_NEAR(scene.spawns[0].timeStep, 2 * m + o, 1e-6f);
  EXPECT_NEAR(scene.spawns[1].timeStep, m + o, 1e-6f);
  EXPECT_NEAR(scene.spawns[2].timeStep, o, 1e-6f);
  EXPECT_EQ(scene.spawns[0].parentParticle, scene.parent);
  EXPECT_EQ(scene.spawns[0].parentBlock, scene.parent + kGroupParticleBlock);

  // Moving the parent back along its motion: position - (position x M) x t.
  EmitterScene moving(1 | 0x40, 10.0f);
  RecordFloat(moving.parent, 332 + 8) = 0.5f;
  float* motion = RecordFloats(moving.parent, 240);
  // With an identity motion, position x M is the position itself, so the target is position x (1 -
  // t). Here 10 x 0.1 + 0.5 = 1.5 gives one spawn and keeps 0.5, so t = 0.1 x 0.5 = 0.05 and w
  // ends at 0.95.
  for (int i = 0; i < 16; ++i) motion[i] = kIdentity44[i];
  EffectElementRuntime r2;
  r2.spawnFromEmitter = EmitterScene::Record;
  r2.context = &moving;
  CElementRuntimeScope scope2(r2);
  EmitFromChildEmitter(moving.emitter, moving.parent, 0.1f);
  ASSERT_EQ(moving.spawns.size(), 1u);
  EXPECT_FLOAT_EQ(moving.spawns[0].target.w, 1.0f - moving.spawns[0].timeStep)
      << "the identity shape position (0, 0, 0, 1) moves by its own motion";
}

TEST(ElementEvaluation, NoSpawnBelowOneAndTheStepAsOffsetWithBit8) {
  EmitterScene scene(0x100, 2.5f);  // per update: 2.5 -> 2 spawns
  EffectElementRuntime runtime;
  runtime.spawnFromEmitter = EmitterScene::Record;
  runtime.context = &scene;
  CElementRuntimeScope scope(runtime);
  EmitFromChildEmitter(scene.emitter, scene.parent, 0.05f);
  ASSERT_EQ(scene.spawns.size(), 2u);
  // With bit 8 a spawn gets the whole step as its offset instead of a spread one.
  EXPECT_EQ(scene.spawns[1].timeStep, 0.05f);
  EXPECT_FLOAT_EQ(RecordFloat(scene.parent, 332 + 8), 0.5f);
  scene.spawns.clear();
  RecordFloat(scene.parent, 332 + 4) = 0.25f;
  EmitFromChildEmitter(scene.emitter, scene.parent, 0.05f);
  EXPECT_EQ(scene.spawns.size(), 0u) << "0.75 carried";
}

TEST(ElementEvaluation, ChannelChangesScaleOrSetEveryLiveParticle) {
  fixtures::InstanceBlockBuilder b;
  b.Add(TestSprite());
  ElementArena arena(b);
  S_PARTICLE_ELEMENT* e = arena.Element(0);
  uint8_t* p = AcquireParticle(e);
  uint8_t* q = AcquireParticle(e);
  ASSERT_NE(q, nullptr);
  constexpr int kRedByte = 32 + kDrawCmdColour + 2;
  // An old value of 0 cannot be a divisor, so the new value is set rather than scaled. The float
  // becomes about 0.502197, a little above 128 / 255 = 0.50196.
  SetParticleColourChannel(e, EffectChannel::Red, 0, 128);
  for (uint8_t* x : {p, q}) {
    EXPECT_EQ(x[kRedByte], 128);
    EXPECT_FLOAT_EQ(RecordFloat(x, kRed), 0.502197f);
  }
  // Makes p differ from q, to show that 200 to 100 acts as a ratio on each particle's own value:
  // 200 becomes 100, 128 becomes 64 and the float 0.8 becomes 0.4.
  p[kRedByte] = 200;
  RecordFloat(p, kRed) = 0.8f;
  SetParticleColourChannel(e, EffectChannel::Red, 200, 100);
  EXPECT_EQ(p[kRedByte], 100);
  EXPECT_FLOAT_EQ(RecordFloat(p, kRed), 0.4f);
  EXPECT_EQ(q[kRedByte], 64) << "c x b / a, integer";
  EXPECT_FLOAT_EQ(RecordFloat(p, kRed + 4), 0.0f) << "other channels untouched";
}

TEST(ElementEvaluation, ParticleValuesReachTheTemplateAndEveryLiveParticle) {
  fixtures::InstanceBlockBuilder b;
  b.Add(TestSprite());
  ElementArena arena(b);
  S_PARTICLE_ELEMENT* e = arena.Element(0);
  uint8_t* p = AcquireParticle(e);
  S_EFFECT_DRAW_CMD* cmd = ElementCommandTemplate(e);
  ASSERT_EQ(reinterpret_cast<uint8_t*>(cmd), ElementTemplate(e) + 32);
  cmd->colour = 0xFF204080u;
  cmd->textureId = 10;
  // Two past the template's texture 10; that distance has to survive a change of the template.
  RecordField<uint16_t>(p, 32 + kDrawCmdTextureId) = 12;

  S_EFFECT_MESSAGE position = S_EFFECT_MESSAGE::Real(0, 4.5f);
  SetParticleValue(e, &position);
  EXPECT_EQ(RecordFloat(p, kPosition), 4.5f) << "value type 0 writes entry 9";
  S_EFFECT_MESSAGE mass = S_EFFECT_MESSAGE::Integer(5, 3);
  SetParticleValue(e, &mass);
  EXPECT_EQ(RecordFloat(p, kMass), 3.0f);

  std::vector<uint8_t> before(p, p + kSpriteBytes);
  S_EFFECT_MESSAGE nothing = S_EFFECT_MESSAGE::Real(2, 9.0f);
  SetParticleValue(e, &nothing);
  EXPECT_EQ(std::vector<uint8_t>(p, p + kSpriteBytes), before) << "value type 2 has no field";

  S_EFFECT_MESSAGE red = S_EFFECT_MESSAGE::Real(11, 0.5f);
  // Equal to the red in the template's 0xFF204080, the old value that the scaling divides by.
  p[32 + kDrawCmdColour + 2] = 0x20;
  SetParticleValue(e, &red);
  EXPECT_EQ((cmd->colour >> 16) & 0xFFu, 128u);
  EXPECT_EQ(p[32 + kDrawCmdColour + 2], 0x80) << "0x20 x 128 / 32";

  S_EFFECT_MESSAGE texture = S_EFFECT_MESSAGE::Integer(16, 15);
  SetParticleValue(e, &texture);
  EXPECT_EQ(cmd->textureId, 15);
  EXPECT_EQ(RecordField<uint16_t>(p, 32 + kDrawCmdTextureId), 17) << "shifted by 15 - 10";
}

TEST(ElementEvaluation, ChainStripColoursLeaveTheInstalledVertexBuilderAlone) {
  fixtures::InstanceBlockBuilder b;
  fixtures::ElementSpec strip = fixtures::ChainStripElement();
  strip.fields = fixtures::AbsentFields();
  b.Add(strip);
  ElementArena arena(b);
  S_PARTICLE_ELEMENT* e = arena.Element(0);
  uint8_t* d = ElementTemplate(e);
  const uint32_t builder = RecordU32(d, kTemplateBuilder);
  uint8_t* p = AcquireParticle(e);
  ASSERT_NE(p, nullptr);
  // The command starts at 48 here, not at the sprite's 32, so the colour lies at 64 to 67. Using
  // the sprite's offset would overwrite another part of the record.
  p[48 + kDrawCmdColour + 3] = 100;  // the strip's alpha byte, 67
  S_EFFECT_MESSAGE colour = S_EFFECT_MESSAGE::Integer(15, static_cast<int32_t>(0x40102030u));
  SetParticleValue(e, &colour);
  EXPECT_EQ(RecordU32(d, kTemplateBuilder), builder);
  EXPECT_EQ(RecordU32(d, 48 + kDrawCmdColour), 0x40102030u) << "the command template at D + 48";
  EXPECT_EQ(p[67], 0x40);
}

TEST(ElementEvaluation, PackedColourSentToAGroupSetsItsFloatChannels) {
  fixtures::InstanceBlockBuilder b;
  fixtures::ElementSpec group = fixtures::GroupElement(ElementType::ParticleGroup);
  group.particleBytes = 416;
  group.fields = fixtures::AbsentFields();
  // Entries 36 to 39 hold red, green, blue and alpha, so 0x80FF0000 puts exactly 1.0 at 400 and
  // its alpha at 412.
  for (int i = 0; i < 4; ++i) group.fields[static_cast<size_t>(36 + i)] = 400 + 4 * i;
  b.Add(group);
  ElementArena arena(b);
  S_PARTICLE_ELEMENT* g = arena.Element(0);
  uint8_t* p = AcquireParticle(g);
  uint8_t* q = AcquireParticle(g);
  ASSERT_NE(q, nullptr);
  S_EFFECT_MESSAGE colour = S_EFFECT_MESSAGE::Integer(15, static_cast<int32_t>(0x80FF0000u));
  SetGroupParticleValue(g, &colour);
  for (uint8_t* x : {p, q}) {
    EXPECT_EQ(RecordFloat(x, 400), 1.0f);
    EXPECT_EQ(RecordFloat(x, 404), 0.0f);
    EXPECT_EQ(RecordFloat(x, 408), 0.0f);
    EXPECT_FLOAT_EQ(RecordFloat(x, 412), 0.50219727f);
  }
  S_EFFECT_MESSAGE green = S_EFFECT_MESSAGE::Real(12, 0.25f);
  SetGroupParticleValue(g, &green);
  EXPECT_EQ(RecordFloat(p, 404), 0.25f) << "other values as floats into their fields";
}

TEST(ElementEvaluation, GenericMessagesSetActivityWordsAndRenderParameters) {
  fixtures::InstanceBlockBuilder b;
  b.Add(TestSprite());
  ElementArena arena(b);
  S_PARTICLE_ELEMENT* e = arena.Element(0);
  int on = 1;
  HandleGenericElementMessage(e, 0, &on);
  EXPECT_NE(e->flags & kElementActive, 0u);
  HandleGenericElementMessage(e, 0, nullptr);
  EXPECT_EQ(e->flags & kElementActive, 0u);
  const uint32_t words[3] = {7, 8, 9};
  HandleGenericElementMessage(e, 9, const_cast<uint32_t*>(words));
  EXPECT_EQ(RecordU32(e, 400), 7u);
  EXPECT_EQ(RecordU32(e, 408), 8u);
  EXPECT_EQ(RecordU32(e, 412), 9u);
  // The first member picks the target, 2 for renderParamB and 1 for renderParamA; the second is
  // the value.
  S_ELEMENT_COMMAND setB{2, 55, nullptr};
  HandleGenericElementMessage(e, 10, &setB);
  EXPECT_EQ(e->renderParamB, 55u);
  std::vector<uint8_t> before(ElementBytes(e), ElementBytes(e) + 560);
  HandleGenericElementMessage(e, 11, &setB);
  EXPECT_EQ(std::vector<uint8_t>(ElementBytes(e), ElementBytes(e) + 560), before);
}

TEST(ElementEvaluation, GroupRoutesToOneChildOrAllAndIgnoresIndicesPastTheCount) {
  fixtures::InstanceBlockBuilder b;
  fixtures::ElementSpec group = fixtures::GroupElement(ElementType::ParticleGroup);
  group.particleBytes = 416;
  group.children = {1, 2};
  b.Add(group);
  b.Add(TestSprite(), false);
  b.Add(TestSprite(), false);
  ElementArena arena(b);
  S_PARTICLE_ELEMENT* g = arena.Element(0);
  S_ELEMENT_COMMAND paramA{1, 5, nullptr};
  // The top byte is a zero-based child index, so 1 reaches the second child, element 2, and 255
  // reaches all children. The low byte is the message id handed on to the child.
  RouteGroupMessage(g, (1u << 24) | (147u << 8) | 10u, &paramA, 1);
  EXPECT_EQ(arena.Element(1)->renderParamA, 0u);
  EXPECT_EQ(arena.Element(2)->renderParamA, 5u);
  paramA.second = 6;
  RouteGroupMessage(g, (255u << 24) | (147u << 8) | 10u, &paramA, 1);
  EXPECT_EQ(arena.Element(1)->renderParamA, 6u);
  EXPECT_EQ(arena.Element(2)->renderParamA, 6u);
  paramA.second = 7;
  // Neither call may deliver its 7: index 2 is past the two children, and the other message
  // carries 150 where the accepted ones carry 147.
  RouteGroupMessage(g, (2u << 24) | (147u << 8) | 10u, &paramA, 1);
  RouteGroupMessage(g, (255u << 24) | (150u << 8) | 10u, &paramA, 1);
  EXPECT_EQ(arena.Element(1)->renderParamA, 6u);
  EXPECT_EQ(arena.Element(2)->renderParamA, 6u);
}

TEST(ElementEvaluation, StripSidesFaceTheEyeOrKeepTheFixedSide) {
  const Float4 nodes[3] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}};
  S_STRIP_STATE s;
  s.nodes = nodes;
  s.count = 3;
  s.eye = {0, 0, 5, 1};
  s.fixedSide = {0, 1, 0, 0};
  Float4 a, c;
  // The call orients the node at the cursor and then advances it, so calls follow node order. The
  // side is normalized: (0, 5, 0) comes out with length 1.
  OrientStripNode(0, s, &a, &c);
  EXPECT_FLOAT_EQ(a.y, 1.0f) << "(eye - node) x (next - node) = (0, 5, 0)";
  EXPECT_FLOAT_EQ(c.y, 1.0f);
  EXPECT_EQ(s.cursor, 1);
  OrientStripNode(3, s, &a, &c);
  EXPECT_EQ(a.y, 1.0f);
  EXPECT_EQ(c.y, 1.0f);

  const Float4 eyeOnLine[2] = {{0, 0, 0, 1}, {1, 0, 0, 1}};
  S_STRIP_STATE t;
  t.nodes = eyeOnLine;
  t.count = 2;
  t.eye = {5, 0, 0, 1};
  // Eye and nodes all lie on the x axis, so the cross product is zero and gives no direction to
  // normalize.
  t.previousSide = {0, 0, 1, 0};
  OrientStripNode(0, t, &a, &c);
  EXPECT_EQ(a.z, 1.0f) << "a degenerate side keeps the previous one";
}

TEST(ElementEvaluation, ColourAndVectorHelpers) {
  // Channels are truncated, not rounded: halfway between 0 and 255 is 127.5, stored as 0x7F.
  EXPECT_EQ(LerpColour(0x00FF0080u, 0xFF00FF00u, 0.5f), 0x7F7F7F40u);
  const Float4 p = ProjectOntoPlane({1, 2, 3, 4}, {0, 0, 1, 0});
  EXPECT_EQ(p.z, 0.0f);
  EXPECT_EQ(p.w, 4.0f);
  const Float4 d = SubtractScaled({1, 1, 1, 1}, {2, 2, 2, 2}, 0.25f);
  EXPECT_EQ(d.w, 0.5f);
}

// Starts at one for the test's own reference. The object lives on the stack, so Release only
// counts and never deletes.
struct Renderer final : IParticleRenderer {
  int references = 1;
  std::vector<uint32_t> handles;
  void AddRef() override { ++references; }
  void Release() override { --references; }
  void AddHandle(uint32_t h) override { handles.push_back(h); }
  void RemoveHandle(uint32_t h) override { std::erase(handles, h); }
};
struct HandlePool final : IRenderHandlePool {
  // Handles start at 1 because zero in the particle's field means that it has none.
  uint32_t next = 1;
  std::vector<uint32_t> freed;
  int positions = 0;
  uint32_t Create(uint32_t, uint32_t, const uint8_t*) override { return next++; }
  void Free(uint32_t h) override { freed.push_back(h); }
  void UpdatePosition(uint32_t, const float*) override { ++positions; }
  void UpdateTransform(uint32_t, const float*, const float*) override {}
};

TEST(ElementEvaluation, DyingParticlesGiveTheirRenderHandleBack) {
  fixtures::InstanceBlockBuilder b;
  fixtures::ElementSpec sprite = TestSprite();
  sprite.fields[6] = kPosition;
  sprite.fields[58] = kMass + 4;  // render handle
  sprite.blobs.push_back({kParticleAttachment, {0, 3, 11, 12}});
  b.Add(sprite);
  ElementArena arena(b);
  S_PARTICLE_ELEMENT* e = arena.Element(0);
  Renderer renderer;
  HandlePool pool;
  arena.Runtime().handles = &pool;
  SetRenderer(e, &renderer);
  EXPECT_EQ(renderer.references, 2);
  SetRenderer(e, &renderer);
  EXPECT_EQ(renderer.references, 2) << "the same renderer keeps its count";
  uint8_t* p = AcquireParticle(e);
  AttachRenderHandle(e, p);
  ASSERT_EQ(renderer.handles.size(), 1u);
  EXPECT_EQ(pool.positions, 1) << "the continuation follows the attachment";
  // The update then takes the handle from the renderer, frees it in the pool and zeroes the field,
  // so that it cannot be given back twice.
  ParticleFlags(p) |= kParticleDying;
  UpdateRenderHandle(e, p);
  EXPECT_TRUE(renderer.handles.empty());
  EXPECT_EQ(pool.freed.size(), 1u);
  EXPECT_EQ(RecordU32(p, kMass + 4), 0u);
  // The arena is declared before the renderer and so is destroyed after it; the element has to
  // drop its pointer here.
  SetRenderer(e, nullptr);
  EXPECT_EQ(renderer.references, 1);
}

}  // namespace element_evaluation_test
}  // namespace obgl::element_test
