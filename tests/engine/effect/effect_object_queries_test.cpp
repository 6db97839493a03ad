// Effect objects and containers: the element queries, the render parameter exchange, the
// drawable bit, the state numbers and the container's message senders (through a recording
// effect).
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/effect/effect_draw_cmd.h"
#include "engine/effect/effect_object.h"
#include "engine/effect/effect_state_numbers.h"
#include "engine/effect/element_cells.h"
#include "engine/effect/element_evaluation.h"
#include "engine/effect/element_runtime.h"
#include "engine/effect/particle/particle_effect.h"
#include "engine/effect/particle/particle_emitter.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/instance_block_builder.h"
#include "fixtures/effect/xf1g_writer.h"

namespace {

using fixtures::ElementSpec;
using fixtures::InstanceBlockBuilder;
using obgl::CEffect;
using obgl::CEffectContainer;
using obgl::CEffectObject;
using obgl::CParticleEffect;
using obgl::EffectStateSet;
using obgl::EffectStateSetId;
using obgl::ElementType;
using obgl::S_EFFECT_MESSAGE;
using obgl::S_ELEMENT_COMMAND;

// Builds a file of one container with an effect for each block and loads it. An empty list still
// gives container 0, without effects, which several tests then fill through AdoptEffects. The
// caller releases the object before the allocator goes.
CEffectObject* LoadBlocks(const std::vector<std::vector<uint8_t>>& blocks,
                          obgl::IMemoryAllocator* allocator) {
  fixtures::Xf1gFile file;
  fixtures::Xf1gContainer container;
  for (const auto& block : blocks) {
    fixtures::Xf1gEffect effect;
    effect.block = block;
    container.effects.push_back(effect);
  }
  file.containers = {container};
  const std::vector<uint8_t> bytes = fixtures::WriteXf1g(file);
  obgl::CByteArrayInputStream stream;
  stream.Open(bytes.data(), 0, uint32_t(bytes.size()));
  return CEffectObject::Load(stream, allocator, 0);
}

// The elements are top-level, so an element's index in the effect is its place in this list.
std::vector<uint8_t> BlockOf(const std::vector<ElementSpec>& topLevel) {
  InstanceBlockBuilder builder;
  for (const ElementSpec& desc : topLevel) builder.Add(desc);
  return builder.Bytes();
}

// A group of `type` whose one child element is `child`.
std::vector<uint8_t> GroupBlock(ElementType type, const ElementSpec& child) {
  InstanceBlockBuilder builder;
  ElementSpec group = fixtures::GroupElement(type);
  // The child has to be added before the group, because the group stores what Add returns for it.
  // Passing false keeps the child out of the top level, so the group is element 0.
  group.children = {builder.Add(child, false)};
  builder.Add(group);
  return builder.Bytes();
}

// The word is written whole, so its low half becomes 0: kind 19 gives 0x00130000.
ElementSpec SpriteOfKind(uint16_t materialKind) {
  ElementSpec sprite = fixtures::SpriteElement();
  // The draw command template lies at the particle template's byte 32; its material kind is
  // the high half of the command's third word.
  sprite.templateWords.push_back({obgl::kTemplateDrawCommand + 8, uint32_t(materialKind) << 16});
  return sprite;
}

// The cast isn't checked, so this is for effects loaded from blocks. An adopted RecordingEffect
// must not be fetched through it.
CParticleEffect* ParticlesOf(CEffectObject* object, uint32_t container, uint32_t effect) {
  return static_cast<CParticleEffect*>(object->Container(container).Effect(effect));
}

// ---- recording effect -------------------------------------------------------------------

struct RecordedMessage {
  uint32_t id;
  // The bytes as they stood when the message arrived. They are copied because a sender may build
  // its record on the stack.
  std::vector<uint8_t> record;
};

// Keeps a copy of each message it receives, so that tests can see what the senders pass on. The
// record size is fixed per effect and must match what the tested sender passes, since that many
// bytes are read from the argument.
class RecordingEffect final : public CEffect {
 public:
  explicit RecordingEffect(size_t recordBytes, int32_t kind = 2)
      : CEffect(kind, 0), recordBytes_(recordBytes) {}
  void SetMeshContainer(obgl::CEffectMeshContainer*) override {}
  bool IsAlive() override { return false; }
  CEffect* Clone(int32_t, obgl::IMemoryAllocator*, uint32_t) override { return nullptr; }
  int32_t HandleMessage(uint32_t id, void* argument, int32_t count) override {
    EXPECT_EQ(count, 1);
    const auto* bytes = static_cast<const uint8_t*>(argument);
    messages.push_back({id, std::vector<uint8_t>(bytes, bytes + recordBytes_)});
    return 1;
  }
  template <typename T>
  T Record(size_t i) const {
    // Copied out and not cast, as the byte vector promises no alignment for T. The at() call
    // throws if the message never came.
    T value;
    std::memcpy(&value, messages.at(i).record.data(), sizeof(T));
    return value;
  }

  std::vector<RecordedMessage> messages;

 private:
  size_t recordBytes_;
};

// A container holding two recording effects.
struct RecordingContainer {
  explicit RecordingContainer(size_t recordBytes) : first(recordBytes), second(recordBytes) {
    CEffect* effects[] = {&first, &second};
    EXPECT_TRUE(container.AdoptEffects(effects, 2, pool.Allocator()));
  }
  // The order of the members matters. They are destroyed from last to first, so the container lets
  // go of its effects while both effects and the pool that holds its table are still there.
  fixtures::EffectPool pool;
  RecordingEffect first;
  RecordingEffect second;
  CEffectContainer container;
};

TEST(EffectContainerSenders, ValueSendersReachEveryEffect) {
  struct Case {
    const char* name;
    void (*send)(CEffectContainer&);
    uint32_t id;
    uint32_t type;
    uint32_t format;
    uint32_t payload;
  };
  // Static, so that the lambda below can take its address without a capture and still convert to a
  // plain function pointer.
  static const uint32_t kWord = 0xCAFEF00D;
  // The type is the parameter number passed in. The format tells how to read the payload: 0x10004
  // for floats, 4 for integers and 0x20004 for the element word. The id separates the member
  // parameters (0x9106) from the element ones (0x9306).
  const Case cases[] = {
      {"float param 3", [](CEffectContainer& c) { c.SendFloatParam(3, 2.5f); }, 0xFFFF9106, 6,
       0x10004, std::bit_cast<uint32_t>(2.5f)},
      {"integer 18", [](CEffectContainer& c) { c.SendIntegerParam(18, -7); }, 0xFFFF9106, 18, 4,
       uint32_t(-7)},
      {"integer 20", [](CEffectContainer& c) { c.SendIntegerParam(20, 9); }, 0xFFFF9106, 20, 4, 9},
      {"element word", [](CEffectContainer& c) { c.SendElementWord(13, &kWord); }, 0xFFFF9306, 13,
       0x20004, kWord},
      {"element integer", [](CEffectContainer& c) { c.SendElementInteger(14, 0x80); }, 0xFFFF9306,
       14, 4, 0x80},
      {"element float", [](CEffectContainer& c) { c.SendElementFloat(11, 0.25f); }, 0xFFFF9306, 11,
       0x10004, std::bit_cast<uint32_t>(0.25f)},
  };
  for (const Case& c : cases) {
    // A new container for each case, so that message 0 is the one this case sent.
    RecordingContainer rc(sizeof(S_EFFECT_MESSAGE));
    c.send(rc.container);
    for (const RecordingEffect* e : {&rc.first, &rc.second}) {
      ASSERT_EQ(e->messages.size(), 1u) << c.name;
      EXPECT_EQ(e->messages[0].id, c.id) << c.name;
      const auto m = e->Record<S_EFFECT_MESSAGE>(0);
      EXPECT_EQ(m.type, c.type) << c.name;
      EXPECT_EQ(m.format, c.format) << c.name;
      // Compares the raw bits, which works for floats and integers alike: 2.5f is expected as its
      // bit pattern, -7 as the same 32 bits unsigned. The null word pointer case is covered by the
      // next test.
      EXPECT_EQ(m.payload.raw, c.payload) << c.name;
      EXPECT_EQ(m.callback, nullptr) << c.name;
    }
  }
}

TEST(EffectContainerSenders, RefusedValuesSendNothing) {
  RecordingContainer rc(sizeof(S_EFFECT_MESSAGE));
  // An integer is refused under number 19, a float under number 12 and an element word without a
  // pointer. The last two calls name effect 2, while the container has effects 0 and 1.
  rc.container.SendIntegerParam(19, 1);
  rc.container.SendFloatParam(12, 1.0f);
  rc.container.SendElementWord(13, nullptr);
  rc.container.SendMemberFloat(2, 0, 1.0f);
  rc.container.SendToEffect(2, 0, 1, nullptr, nullptr);
  EXPECT_TRUE(rc.first.messages.empty());
  EXPECT_TRUE(rc.second.messages.empty());
}

TEST(EffectContainerSenders, ClearSendsTypesTwoAndTwentyOne) {
  RecordingContainer rc(sizeof(S_EFFECT_MESSAGE));
  rc.container.ClearMemberValues();
  for (const RecordingEffect* e : {&rc.first, &rc.second}) {
    // Clearing takes two messages to each effect, type 2 and then type 21, both with a float zero.
    ASSERT_EQ(e->messages.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      const auto m = e->Record<S_EFFECT_MESSAGE>(i);
      EXPECT_EQ(e->messages[i].id, 0xFFFF9106u);
      EXPECT_EQ(m.type, i == 0 ? 2u : 21u);
      EXPECT_EQ(m.format, 0x10004u);
      EXPECT_EQ(m.payload.real, 0.0f);
    }
  }
}

TEST(EffectContainerSenders, OneEffectSendersAddressMemberAndEffect) {
  // The plus sign turns the lambda into a function pointer, which can be compared with the one in
  // the record.
  const auto callback = +[](S_EFFECT_MESSAGE*, void*) -> int32_t { return 0; };
  const int payload = 5;
  RecordingContainer rc(sizeof(S_EFFECT_MESSAGE));
  rc.container.SendMemberFloat(1, 3, 4.0f);
  rc.container.SendToEffect(1, 2, 17, &payload, callback);
  rc.container.SendToEffect9(1, 255, 18, &payload, nullptr);
  EXPECT_TRUE(rc.first.messages.empty());
  ASSERT_EQ(rc.second.messages.size(), 3u);
  // The id is put together from the top: member 3, effect 1, then the message number 0x9106. In a
  // message to all, both upper bytes are 0xFF.
  EXPECT_EQ(rc.second.messages[0].id, 0x03019106u);
  const auto f = rc.second.Record<S_EFFECT_MESSAGE>(0);
  EXPECT_EQ(f.type, 2u);
  EXPECT_EQ(f.format, 0x10004u);
  EXPECT_EQ(f.payload.real, 4.0f);
  EXPECT_EQ(rc.second.messages[1].id, 0x02019308u);
  const auto v = rc.second.Record<S_EFFECT_MESSAGE>(1);
  EXPECT_EQ(v.type, 17u);
  EXPECT_EQ(v.payload.pointer, &payload);
  EXPECT_EQ(v.callback, callback);
  // Member 255 fills the top byte with 0xFF, the same as in a message to all, but the effect byte
  // is still 1, so the first effect gets nothing.
  EXPECT_EQ(rc.second.messages[2].id, 0xFF019309u);
  EXPECT_EQ(rc.second.Record<S_EFFECT_MESSAGE>(2).type, 18u);
}

TEST(EffectContainerSenders, ElementCommandsCarryWhatAndValue) {
  constexpr uint32_t kValues[] = {0, 7, 9};
  RecordingContainer rc(sizeof(S_ELEMENT_COMMAND));
  rc.container.SendReset(0);
  rc.container.SendRenderParamA(7);
  rc.container.SendRenderParamB(9);
  for (const RecordingEffect* e : {&rc.first, &rc.second}) {
    ASSERT_EQ(e->messages.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
      // The three senders share one message number. The first word of the command tells them
      // apart: 0 for the reset, 1 and 2 for the two render parameters.
      EXPECT_EQ(e->messages[i].id, 0xFFFF950Au);
      const auto command = e->Record<S_ELEMENT_COMMAND>(i);
      EXPECT_EQ(command.first, i);
      EXPECT_EQ(command.second, kValues[i]);
      EXPECT_EQ(command.pointer, nullptr);
    }
  }
}

TEST(EffectContainerSenders, EmitRequestsCarryTheWordsTheirFlagsUse) {
  // What these arrays hold isn't looked at; the test follows their addresses.
  const float transform[16] = {1.0f};
  const float source[16] = {2.0f};
  struct Case {
    int32_t flags;
    bool sent;
    bool hasTransform;
    bool hasSource;
  };
  // Flag 1 or 2 brings in the transform. The source comes along when 4 or 8 is combined with one
  // of them, as in 5, 6 and 10. Flags 3, which has both 1 and 2, and 4, which has neither, are
  // refused.
  const Case cases[] = {{0, true, false, false},  {1, true, true, false},  {2, true, true, false},
                        {5, true, true, true},    {6, true, true, true},   {10, true, true, true},
                        {3, false, false, false}, {4, false, false, false}};
  for (const Case& c : cases) {
    RecordingContainer rc(sizeof(obgl::S_EMITTER_TRANSFORM_REQUEST));
    // Each case makes two requests: this one goes to both effects, the next to member 4 of effect
    // 0. That is why the first effect ends up with two messages and the second with one.
    EXPECT_EQ(rc.container.SendEmitTransformed(3.0f, c.flags, transform, source), c.sent)
        << c.flags;
    EXPECT_EQ(rc.container.SendEmitTransformedTo(0, 4, 3.0f, c.flags, transform, source), c.sent)
        << c.flags;
    if (!c.sent) {
      EXPECT_TRUE(rc.first.messages.empty()) << c.flags;
      EXPECT_TRUE(rc.second.messages.empty()) << c.flags;
      continue;
    }
    ASSERT_EQ(rc.first.messages.size(), 2u) << c.flags;
    ASSERT_EQ(rc.second.messages.size(), 1u) << c.flags;
    EXPECT_EQ(rc.first.messages[0].id, 0xFFFF9105u);
    EXPECT_EQ(rc.first.messages[1].id, 0x04009105u);
    for (size_t i = 0; i < 2; ++i) {
      const auto r = rc.first.Record<obgl::S_EMITTER_TRANSFORM_REQUEST>(i);
      EXPECT_EQ(r.count, 3.0f);
      EXPECT_EQ(r.flags, c.flags);
      // A pointer that the flags do not use has to arrive as null even though the caller passed
      // one, so a receiver can't pick up a stray matrix.
      EXPECT_EQ(r.transform, c.hasTransform ? transform : nullptr) << c.flags;
      EXPECT_EQ(r.source, c.hasSource ? source : nullptr) << c.flags;
    }
  }
  RecordingContainer rc(sizeof(obgl::S_EMITTER_TRANSFORM_REQUEST));
  // Flags 0 are valid, so the refusal comes from the effect number 2 alone.
  EXPECT_FALSE(rc.container.SendEmitTransformedTo(2, 0, 1.0f, 0, nullptr, nullptr));
}

TEST(EffectContainerSenders, AdoptedEffectsAreReleasedWithTheContainer) {
  fixtures::EffectPool pool;
  // Declared outside the inner block, so it outlives the container that holds it.
  RecordingEffect effect(sizeof(S_EFFECT_MESSAGE));
  {
    CEffectContainer container;
    CEffect* effects[] = {&effect};
    ASSERT_TRUE(container.AdoptEffects(effects, 1, pool.Allocator()));
    // A container takes effects once; the second call fails and leaves the count at 1.
    EXPECT_FALSE(container.AdoptEffects(effects, 1, pool.Allocator()));
    EXPECT_EQ(container.EffectCount(), 1u);
  }
  // The effect itself isn't in the pool, so this checks that the container's own memory came back.
  EXPECT_EQ(pool.LiveBlocks(), 0);
}

// ---- object queries ---------------------------------------------------------------------

TEST(EffectObjectQueries, ElementTypesAndGroups) {
  fixtures::EffectPool pool;
  InstanceBlockBuilder builder;
  ElementSpec group3 = fixtures::GroupElement(ElementType::ParticleGroup);
  // Added with false, this child has no top-level index, so the sprite, the two groups and the
  // parameter element are numbers 0 to 3.
  group3.children = {builder.Add(fixtures::SpriteElement(), false)};
  builder.Add(fixtures::SpriteElement());
  builder.Add(group3);
  builder.Add(fixtures::ParameterElement(ElementType::ParameterA));
  ElementSpec group8 = fixtures::GroupElement(ElementType::OwnParticleGroup);
  group8.children = {builder.Add(fixtures::ChainStripElement(), false)};
  builder.Add(group8);
  CEffectObject* object = LoadBlocks({builder.Bytes()}, pool.Allocator());
  ASSERT_NE(object, nullptr);
  CParticleEffect* particles = ParticlesOf(object, 0, 0);
  struct Case {
    uint32_t container, effect, element;
    int32_t type;
    bool group;
  };
  // Elements 1 and 3 are the groups. Index 4 is one past the last top-level element, and a child
  // is not reached by counting on. Unknown effects, containers and elements answer -1 and no
  // group.
  const Case cases[] = {{0, 0, 0, 0, false},  {0, 0, 1, 3, true},    {0, 0, 2, 10, false},
                        {0, 0, 3, 8, true},   {0, 0, 4, -1, false},  {0, 1, 0, -1, false},
                        {1, 0, 0, -1, false}, {0, 0, 255, -1, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(object->GetElementType(c.container, c.effect, c.element), c.type) << c.element;
    obgl::S_PARTICLE_ELEMENT* group = object->FindGroupElement(c.container, c.effect, c.element);
    // The group found must be the effect's own element, not a copy of it, so a change made through
    // it reaches the effect.
    EXPECT_EQ(group, c.group ? particles->Element(c.element) : nullptr) << c.element;
  }
  object->Release();
  EXPECT_EQ(pool.LiveBlocks(), 0);
}

TEST(EffectObjectQueries, OtherEffectKindsHaveNoElements) {
  fixtures::EffectPool pool;
  CEffectObject* object = LoadBlocks({}, pool.Allocator());
  ASSERT_NE(object, nullptr);
  // Its kind is not the particle kind. The queries have to look at the kind before treating an
  // effect as one with elements, for this class has none.
  RecordingEffect other(sizeof(S_ELEMENT_COMMAND));
  CEffect* effects[] = {&other};
  ASSERT_TRUE(object->Container(0).AdoptEffects(effects, 1, pool.Allocator()));
  EXPECT_EQ(object->GetElementType(0, 0, 0), -1);
  EXPECT_EQ(object->FindGroupElement(0, 0, 0), nullptr);
  EffectStateSet numbers;
  object->CollectStateNumbers(&numbers);
  EXPECT_TRUE(numbers.none());
  // Released here while the adopted effect, a local, still exists.
  object->Release();
}

TEST(EffectObjectQueries, RenderParamsGoToTheEffectAsElementCommands) {
  fixtures::EffectPool pool;
  CEffectObject* object = LoadBlocks({}, pool.Allocator());
  ASSERT_NE(object, nullptr);
  RecordingEffect first(sizeof(S_ELEMENT_COMMAND));
  RecordingEffect second(sizeof(S_ELEMENT_COMMAND));
  CEffect* effects[] = {&first, &second};
  ASSERT_TRUE(object->Container(0).AdoptEffects(effects, 2, pool.Allocator()));
  // Its address is what travels; the recording effect keeps the pointer and does not read the
  // record.
  obgl::S_EFFECT_RENDER_PARAMS record;
  // These ten types pass for set and get alike; 3, 5 and 12 below are refused. Set and get
  // alternate, so even message numbers are sets.
  for (const uint32_t type : {0u, 1u, 2u, 4u, 6u, 7u, 8u, 9u, 10u, 11u}) {
    EXPECT_TRUE(object->SetElementRenderParams(0, 1, 2, type, &record)) << type;
    EXPECT_TRUE(object->GetElementRenderParams(0, 1, 2, type, &record)) << type;
  }
  for (const uint32_t type : {3u, 5u, 12u}) {
    EXPECT_FALSE(object->SetElementRenderParams(0, 1, 2, type, &record)) << type;
  }
  // The container has effects 0 and 1, and the object has container 0 only, so both calls name
  // something past the end.
  EXPECT_FALSE(object->SetElementRenderParams(0, 2, 0, 0, &record));
  EXPECT_FALSE(object->GetElementRenderParams(1, 0, 0, 0, &record));
  EXPECT_TRUE(first.messages.empty());
  ASSERT_EQ(second.messages.size(), 20u);
  // Element 2 and effect 1 stand in the upper bytes. The lower half is 0x930C for setting and
  // 0x930D for getting.
  EXPECT_EQ(second.messages[0].id, 0x0201930Cu);
  EXPECT_EQ(second.messages[1].id, 0x0201930Du);
  // Message 18 is the set of the tenth pair, whose type is 11. The command carries the type first
  // and the caller's own pointer.
  const auto command = second.Record<S_ELEMENT_COMMAND>(18);
  EXPECT_EQ(command.first, 11u);
  EXPECT_EQ(command.pointer, &record);
  object->Release();
}

TEST(EffectObjectQueries, RenderParamsRoundTripThroughTheBlockAndTheObject) {
  fixtures::EffectPool pool;
  CEffectObject* object = LoadBlocks(
      {BlockOf({fixtures::SpriteElement(), fixtures::SpriteElement()})}, pool.Allocator());
  ASSERT_NE(object, nullptr);
  // The parameters are written straight into this block and read back through the object, so the
  // round trip shows that both ways lead to the same storage.
  uint8_t* block = ParticlesOf(object, 0, 0)->Block();
  uint8_t set[64] = {};
  obgl::S_EFFECT_RENDER_PARAMS params{};
  params.blendIndex = 3;
  params.textureId = 41;
  std::memcpy(set, &params, sizeof(params));
  // For type 0 three more words follow the 16 bytes of common parameters. The values 0x11, 0x22
  // and 0x33 differ, so swapped words would be noticed.
  std::memcpy(set + 16, "\x11\x00\x00\x00\x22\x00\x00\x00\x33\x00\x00\x00", 12);
  ASSERT_TRUE(obgl::SetBlockElementRenderParams(block, 1, 0, set));
  uint8_t got[64] = {};
  ASSERT_TRUE(object->GetElementRenderParams(0, 0, 1, 0, got));
  obgl::S_EFFECT_RENDER_PARAMS back{};
  std::memcpy(&back, got, sizeof(back));
  // Value and level are left out of the comparison, since which of the two is exchanged depends on
  // the material kind.
  EXPECT_EQ(back.blendIndex, 3u);
  EXPECT_EQ(back.textureId, 41u);
  EXPECT_EQ(std::memcmp(got + 16, set + 16, 12), 0);
  // The other element keeps its own.
  uint8_t other[64] = {};
  ASSERT_TRUE(obgl::GetBlockElementRenderParams(block, 0, 0, other));
  EXPECT_NE(std::memcmp(other + 16, set + 16, 12), 0);
  // The block has elements 0 and 1, so 2 is one too many. Type 3 is refused here as it is by the
  // object, and a null block gives false.
  EXPECT_FALSE(obgl::GetBlockElementRenderParams(block, 2, 0, other));
  EXPECT_FALSE(obgl::GetBlockElementRenderParams(block, 0, 3, other));
  EXPECT_FALSE(obgl::GetBlockElementRenderParams(nullptr, 0, 0, other));
  object->Release();
  EXPECT_EQ(pool.LiveBlocks(), 0);
}

// ---- drawable bit -----------------------------------------------------------------------

struct CountingRenderer final : obgl::IParticleRenderer {
  // Starts at 1 for the test's own reference. Release never deletes, as the tests keep the
  // renderer on the stack; a count back at 1 means that the object returned what it took.
  int references = 1;
  void AddRef() override { ++references; }
  void Release() override { --references; }
  void AddHandle(uint32_t) override {}
  void RemoveHandle(uint32_t) override {}
};

ElementSpec AttachedSprite() {
  ElementSpec sprite = fixtures::SpriteElement();
  // Fills in the sprite's attachment. The drawable tests rely on this: a sprite without it stays
  // undrawable even with a renderer installed.
  sprite.blobs.push_back({obgl::kParticleAttachment, {0, 42}});
  return sprite;
}

void InstallRenderer(CEffectObject* object, obgl::IParticleRenderer* renderer) {
  // The renderer travels as the pointer of a reset command. A null pointer takes the current
  // renderer away.
  S_ELEMENT_COMMAND command{0, 0, renderer};
  object->Container(0).HandleMessage(obgl::kMessageParticleReset, &command, 1);
}

TEST(EffectObjectDrawable, BitFiveFollowsTheRenderableElements) {
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    bool drawable;
  };
  const Case cases[] = {
      {"attached sprite", BlockOf({AttachedSprite()}), true},
      {"sprite without attachment", BlockOf({fixtures::SpriteElement()}), false},
      {"parameters only",
       BlockOf({fixtures::ParameterElement(ElementType::ParameterA),
                fixtures::ParameterElement(ElementType::ParameterB)}),
       false},
      {"group of an attached sprite", GroupBlock(ElementType::ParticleGroup, AttachedSprite()),
       true},
  };
  for (const Case& c : cases) {
    // The pool and the renderer come before the object and are new for each case, so the counts at
    // the end belong to this case alone.
    fixtures::EffectPool pool;
    CountingRenderer renderer;
    CEffectObject* object = LoadBlocks({c.block}, pool.Allocator());
    ASSERT_NE(object, nullptr) << c.name;
    // A loaded element has no renderer yet.
    EXPECT_EQ(object->Flags() & obgl::kEffectObjectDrawable, 0u) << c.name;
    EXPECT_FALSE(object->Container(0).Effect(0)->HasRenderableElement()) << c.name;
    InstallRenderer(object, &renderer);
    // The effect's answer changes as soon as the renderer is in place. The object's bit is a
    // stored result, so it is read after RefreshDrawableFlag.
    EXPECT_EQ(object->Container(0).Effect(0)->HasRenderableElement(), c.drawable) << c.name;
    object->RefreshDrawableFlag();
    EXPECT_EQ((object->Flags() & obgl::kEffectObjectDrawable) != 0, c.drawable) << c.name;
    // Taking the renderer away must clear the bit again at the next refresh; a bit that could only
    // be set would pass the checks before this.
    InstallRenderer(object, nullptr);
    object->RefreshDrawableFlag();
    EXPECT_EQ(object->Flags() & obgl::kEffectObjectDrawable, 0u) << c.name;
    object->Release();
    EXPECT_EQ(renderer.references, 1) << c.name;
    EXPECT_EQ(pool.LiveBlocks(), 0) << c.name;
  }
}

TEST(EffectObjectDrawable, CloneKeepsTheBitAndTheBaseAnswersNo) {
  fixtures::EffectPool pool;
  CountingRenderer renderer;
  CEffectObject* object = LoadBlocks({BlockOf({AttachedSprite()})}, pool.Allocator());
  ASSERT_NE(object, nullptr);
  InstallRenderer(object, &renderer);
  object->RefreshDrawableFlag();
  CEffectObject* copy = object->Clone(pool.Allocator(), 0);
  ASSERT_NE(copy, nullptr);
  // The copy is not refreshed first, so the bit must have come over with the cloning.
  EXPECT_NE(copy->Flags() & obgl::kEffectObjectDrawable, 0u);
  copy->Release();
  object->Release();
  // This class doesn't override HasRenderableElement, so the answer is the one of the base class.
  // It has no record to read, hence the size 0.
  RecordingEffect other(0);
  EXPECT_FALSE(other.HasRenderableElement());
  EXPECT_EQ(pool.LiveBlocks(), 0);
}

// ---- state numbers ----------------------------------------------------------------------

TEST(EffectStateNumbers, MaterialKindsMapThroughTheTable) {
  // Kinds below 48 go through an irregular table, and 48 and 83 have no number. From 84 on the
  // number is the kind less 84: 200 gives 116 and 255 gives 171. Only the low byte counts, so
  // 0x1213 is read as 0x13, or 19, and gives 17, while 0x3354 is read as 84 and gives 0.
  const struct {
    uint32_t kind;
    int32_t number;
  } cases[] = {{0, 0},   {1, 2},     {2, 4},     {3, 0},       {4, 3},     {5, 5},   {8, 8},
               {9, 9},   {16, 16},   {17, 4},    {18, 5},      {19, 17},   {20, 19}, {22, 21},
               {23, 22}, {25, 24},   {26, 25},   {27, 27},     {31, 31},   {32, 27}, {33, 28},
               {34, 18}, {35, 26},   {36, 32},   {41, 37},     {47, 43},   {48, -1}, {83, -1},
               {84, 0},  {200, 116}, {255, 171}, {0x1213, 17}, {0x3354, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(obgl::StateNumberOfMaterialKind(c.kind), c.number) << c.kind;
  }
}

TEST(EffectStateNumbers, FixedSetsHoldTheirRanges) {
  const struct {
    EffectStateSetId set;
    std::vector<uint32_t> in;
    std::vector<uint32_t> out;
  } cases[] = {
      {EffectStateSetId::SceneDepth,
       {17, 21, 25, 31, 34, 37, 40, 43, 66, 69, 72, 73},
       {16, 22, 24, 32, 33, 38, 39, 44, 65, 70, 71, 74, 127}},
      {EffectStateSetId::SceneColour, {22, 24, 62, 65}, {21, 25, 61, 66}},
      {EffectStateSetId::ObjectTest, {13, 16, 24, 53, 60, 63, 65}, {12, 17, 23, 25, 54, 64}},
  };
  for (const auto& c : cases) {
    // The numbers are mostly the ends of ranges and their neighbours, so a range one too long or
    // too short shows up. SceneColour, for instance, holds 22 and 24 but not 21 or 25.
    const EffectStateSet bits = obgl::MakeEffectStateSet(c.set);
    for (const uint32_t n : c.in) EXPECT_TRUE(bits[n]) << n;
    for (const uint32_t n : c.out) EXPECT_FALSE(bits[n]) << n;
  }
}

TEST(EffectObjectStateNumbers, EveryElementAndGroupChildCounts) {
  fixtures::EffectPool pool;
  CEffectObject* object =
      LoadBlocks({BlockOf({SpriteOfKind(1), SpriteOfKind(200),
                           fixtures::ParameterElement(ElementType::ParameterA)}),
                  GroupBlock(ElementType::OwnParticleGroup, SpriteOfKind(47)), BlockOf({})},
                 pool.Allocator());
  ASSERT_NE(object, nullptr);
  EffectStateSet numbers;
  numbers.set(100);  // collecting adds to what the set holds
  object->CollectStateNumbers(&numbers);
  // The whole set is compared, so a number too many fails as well as one missing. The third effect
  // has an empty block and adds nothing.
  EffectStateSet expected;
  // 0 from the group itself (kind 0 in its template), 2 from kind 1, 43 from kind 47 inside
  // the group, 116 from kind 200.
  for (const size_t n : {0u, 2u, 43u, 100u, 116u}) expected.set(n);
  EXPECT_EQ(numbers, expected);
  object->Release();
  EXPECT_EQ(pool.LiveBlocks(), 0);
}

TEST(EffectObjectStateNumbers, UsesStateSetMeetsEachSet) {
  // Read each row through the kind table first. Kind 25 is number 24, which lies in the colour and
  // test sets; 150 is 150 - 84 = 66, a depth number; 60 has no number and so meets no set.
  const struct {
    uint16_t kind;
    bool depth, colour, test;
  } cases[] = {{19, true, false, false},  {23, false, true, false}, {13, false, false, true},
               {25, false, true, true},   {0, false, false, false}, {60, false, false, false},
               {150, true, false, false}, {137, false, false, true}};
  for (const auto& c : cases) {
    fixtures::EffectPool pool;
    // The sprite sits inside a group, so the answer has to come from the child. The group adds
    // number 0, which is in none of the three sets, as the row for kind 0 confirms.
    CEffectObject* object = LoadBlocks(
        {GroupBlock(ElementType::ParticleGroup, SpriteOfKind(c.kind))}, pool.Allocator());
    ASSERT_NE(object, nullptr) << c.kind;
    EXPECT_EQ(object->UsesStateSet(EffectStateSetId::SceneDepth), c.depth) << c.kind;
    EXPECT_EQ(object->UsesStateSet(EffectStateSetId::SceneColour), c.colour) << c.kind;
    EXPECT_EQ(object->UsesStateSet(EffectStateSetId::ObjectTest), c.test) << c.kind;
    object->Release();
  }
}

// ---- mesh container ---------------------------------------------------------------------

class CountedResource final : public obgl::CResource {
 public:
  // Empty because the test keeps the resource on the stack: when the last reference goes, nothing
  // may be freed.
  void Destroy() override {}
};

TEST(ParticleEffectMesh, SetMeshContainerReachesMeshElementsOnly) {
  fixtures::EffectPool pool;
  CEffectObject* object =
      LoadBlocks({BlockOf({fixtures::SpriteElement(), fixtures::MeshElement()})}, pool.Allocator());
  ASSERT_NE(object, nullptr);
  CParticleEffect* particles = ParticlesOf(object, 0, 0);
  CountedResource mesh;
  // The object passes the container on as a pointer, so a bare resource can take its place here.
  // Casting to CResource first keeps the address that the comparison below expects.
  object->SetMeshContainer(
      reinterpret_cast<obgl::CEffectMeshContainer*>(static_cast<obgl::CResource*>(&mesh)));
  EXPECT_EQ(obgl::ElementMeshContainer(particles->Element(1)), &mesh);
  // Null takes the mesh out of the element again, before the object is released and the local
  // resource ends.
  object->SetMeshContainer(nullptr);
  EXPECT_EQ(obgl::ElementMeshContainer(particles->Element(1)), nullptr);
  object->Release();
  EXPECT_EQ(pool.LiveBlocks(), 0);
}

}  // namespace

// ---- collect pass-through ---------------------------------------------------------------

TEST(ParticleEffectCollect, GroupsMarkTheTargetAndPlainElementsWithoutProgramsLeaveIt) {
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    int32_t mode;
  };
  // The sprite must leave the first word at its starting 7, and the group must overwrite it with
  // 1, so the two results can't be confused.
  const Case cases[] = {
      {"sprite", BlockOf({fixtures::SpriteElement()}), 7},
      {"group", GroupBlock(ElementType::ParticleGroup, fixtures::SpriteElement()), 1},
  };
  for (const Case& c : cases) {
    fixtures::EffectPool pool;
    CEffectObject* object = LoadBlocks({c.block}, pool.Allocator());
    ASSERT_NE(object, nullptr) << c.name;
    // The first word is 7 and the other 63 are 0. The loop below relies on this to show that
    // collecting touched nothing else in the target.
    int32_t target[64] = {7};
    ParticlesOf(object, 0, 0)->CollectBounds(target);
    EXPECT_EQ(target[0], c.mode) << c.name;
    for (size_t i = 1; i < std::size(target); ++i) EXPECT_EQ(target[i], 0) << c.name << i;
    object->Release();
  }
}
