// The element operation table: the shape of its rows, the messages elements answer (render
// parameters in and out, values addressed to the element or to its particles, commands
// without a meaning), vertex counts, render-state slots and the custom draws' builders.
#include "engine/effect/element_op_table.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "engine/effect/effect_message.h"
#include "engine/effect/effect_runtime_handles.h"
#include "engine/effect/element_cells.h"
#include "engine/effect/element_evaluation.h"
#include "engine/effect/element_runtime.h"
#include "engine/effect/element_walk.h"
#include "engine/effect/particle/effect_data_image.h"
#include "engine/effect/particle_instance_block.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/instance_block_builder.h"

namespace obgl {
namespace element_op_table_test {

using fixtures::ElementSpec;

// A loaded instance block of the given elements (the first ones top-level).
class LoadedBlock {
 public:
  // Builds one instance block from the specs and loads it. The first topLevel specs are marked
  // top-level, and offsets_ receives the position of each element, so Element(i) and Template(i)
  // use the index the spec had in the list. With the default of 1, a group followed by its chain
  // strip gives a top-level group and a strip that is not.
  explicit LoadedBlock(const std::vector<ElementSpec>& specs, size_t topLevel = 1) {
    fixtures::InstanceBlockBuilder b;
    for (size_t i = 0; i < specs.size(); ++i) b.Add(specs[i], i < topLevel);
    const std::vector<uint8_t> bytes = b.Bytes(&offsets_);
    // The verifier runs as part of loading. Callers check Loaded() before touching an element,
    // because Element() computes an address inside the image.
    const S_EFFECT_RECORD_CHECK checks[] = {{VerifyParticleInstanceBlock, 0, 0}};
    image_ = CEffectDataImage::Load(memory_.Allocator(), bytes, checks);
  }
  explicit LoadedBlock(const ElementSpec& spec) : LoadedBlock(std::vector<ElementSpec>{spec}) {}
  bool Loaded() const { return static_cast<bool>(image_); }
  // The pointer leads into the image this object owns, so it must not be used once the LoadedBlock
  // is gone.
  S_PARTICLE_ELEMENT* Element(size_t i = 0) { return image_.At<S_PARTICLE_ELEMENT>(offsets_[i]); }
  uint8_t* Template(size_t i = 0) { return ElementTemplate(Element(i)); }
  IMemoryAllocator* Allocator() { return memory_.Allocator(); }
  // The image itself counts as one block, so 1 is the value to expect once an element's pool has
  // been freed.
  int LiveBlocks() { return memory_.LiveBlocks(); }
  // The address must lie inside the image. The result can then index a Snapshot(), which is a copy
  // at another address.
  size_t Offset(const uint8_t* at) const { return static_cast<size_t>(at - image_.Bytes()); }
  std::vector<uint8_t> Snapshot() const { return {image_.Bytes(), image_.Bytes() + image_.Size()}; }

 private:
  // Members are destroyed in reverse order, so declaring the memory first keeps it alive until the
  // image allocated from it has been released.
  fixtures::EffectPool memory_;
  CEffectDataImage image_;
  std::vector<uint32_t> offsets_;
};

// The command sits in the low byte and the kind starts at bit 8, so command 12 with kind 1 gives
// 0x10C. A command of 256 or more would run into the kind.
uint32_t MessageId(uint32_t command, uint32_t kind) { return command | (kind << 8); }

// Dispatches through the element's own row of the table, so the same call exercises a different
// handler for each element type.
int32_t Send(S_PARTICLE_ELEMENT* e, uint32_t command, uint32_t kind, void* argument) {
  return ElementOps(e).handleMessage(e, MessageId(command, kind), argument, 1);
}

// Commands 12 (set) and 13 (get) with record R.
void SetRender(S_PARTICLE_ELEMENT* e, uint8_t* r) {
  // The record has no length in the argument. The caller must supply as many words as the type
  // uses: 8 for ParameterA, 14 for ParameterB and 7 for a sprite in the tests below.
  S_ELEMENT_COMMAND argument{e->type, 0, r};
  Send(e, kElementCommandSetRenderParams, kMemberKindElement, &argument);
}
// Writes the answer into r. Whatever r held before stays visible wherever the handler writes
// nothing, which the ParameterA test relies on.
void GetRender(S_PARTICLE_ELEMENT* e, uint8_t* r) {
  S_ELEMENT_COMMAND argument{e->type, 0, r};
  Send(e, kElementCommandGetRenderParams, kMemberKindElement, &argument);
}

// Gives every word its own value, for example 0x11110000 to 0x11110007 for eight words, so a word
// copied to the wrong place shows up as a mismatch.
template <size_t N>
std::array<uint32_t, N> Numbered(uint32_t base) {
  std::array<uint32_t, N> words{};
  for (size_t i = 0; i < N; ++i) words[i] = base + static_cast<uint32_t>(i);
  return words;
}

// The offset counts bytes, not words. Copying with memcpy avoids any demand on the alignment or
// declared type of the bytes read.
uint32_t Word(const uint8_t* bytes, uint32_t offset) {
  uint32_t w = 0;
  std::memcpy(&w, bytes + offset, 4);
  return w;
}

TEST(ElementOpTable, EveryCellOfEveryRowIsSet) {
  for (uint32_t type = 0; type < kElementTypeCount; ++type) {
    // The row is viewed as a plain array of pointers so that a newly added column is covered
    // without naming it. This needs a row made up of pointer-sized cells without padding, and
    // kElementColumnCount kept in step with it.
    const auto* cells = reinterpret_cast<const void* const*>(&ElementOpTable[type]);
    for (uint32_t column = 0; column < kElementColumnCount; ++column) {
      EXPECT_NE(cells[column], nullptr) << "type " << type << " column " << column;
    }
  }
}

TEST(ElementOpTable, ParameterASetThenGetReturnsTheWordsWithR12Cleared) {
  LoadedBlock block(fixtures::ParameterElement(ElementType::ParameterA));
  ASSERT_TRUE(block.Loaded());
  S_PARTICLE_ELEMENT* e = block.Element();
  std::array<uint32_t, 8> set = Numbered<8>(0x11110000u);
  set[6] = 0x4321;  // R+24 travels as 16 bits
  SetRender(e, reinterpret_cast<uint8_t*>(set.data()));
  // Word i of the record is byte R+4i, and the template has its own order: R+0 goes to 48, R+16 to
  // 68, the low half of R+24 to 42 and R+28 to 60.
  EXPECT_EQ(Word(block.Template(), 48), set[0]);
  EXPECT_EQ(Word(block.Template(), 68), set[4]);
  EXPECT_EQ(RecordField<uint16_t>(block.Template(), 42), 0x4321);
  EXPECT_EQ(Word(block.Template(), 60), set[7]);
  // The buffer starts with non-zero markers, so a word the get clears can be told apart from one
  // it leaves alone.
  std::array<uint32_t, 8> got = Numbered<8>(0xEEEE0000u);
  GetRender(e, reinterpret_cast<uint8_t*>(got.data()));
  std::array<uint32_t, 8> expected = set;
  // This word held 0xEEEE0003 before the get, so a zero here proves that it was written.
  expected[3] = 0;
  // The get stores just 16 bits here: the marker 0xEEEE0006 keeps its upper half and the result is
  // 0xEEEE4321.
  expected[6] = (0xEEEE0006u & 0xFFFF0000u) | 0x4321;
  EXPECT_EQ(got, expected);
}

TEST(ElementOpTable, ParameterBSetThenGetReturnsTheWordsWithR28Cleared) {
  LoadedBlock block(fixtures::ParameterElement(ElementType::ParameterB));
  ASSERT_TRUE(block.Loaded());
  S_PARTICLE_ELEMENT* e = block.Element();
  std::array<uint32_t, 14> set = Numbered<14>(0x22220000u);
  set[7] = 0x5555;   // R+28: not kept, cleared by the get
  set[10] = 0x1234;  // R+40 travels as 16 bits
  SetRender(e, reinterpret_cast<uint8_t*>(set.data()));
  // Starting from zero matters for word 10: with 16 bits written, its upper half stays zero and
  // the whole word compares equal to 0x1234.
  std::array<uint32_t, 14> got{};
  GetRender(e, reinterpret_cast<uint8_t*>(got.data()));
  std::array<uint32_t, 14> expected = set;
  expected[7] = 0;
  EXPECT_EQ(got, expected);
  // The last word of the record, R+52, lands at byte 96 of the template.
  EXPECT_EQ(Word(block.Template(), 96), set[13]);
}

TEST(ElementOpTable, SetRenderOnAChainStripWritesOnlyD64AndD72) {
  ElementSpec group = fixtures::GroupElement(ElementType::OwnParticleGroup);
  // Children and parentGroup are indices into the list given to LoadedBlock, so the two links must
  // agree: the group names element 1 and the strip names element 0.
  group.children = {1};
  ElementSpec chain = fixtures::ChainStripElement();
  chain.parentGroup = 0;
  LoadedBlock block({group, chain});
  ASSERT_TRUE(block.Loaded());
  S_PARTICLE_ELEMENT* strip = block.Element(1);
  const std::vector<uint8_t> before = block.Snapshot();
  std::array<uint32_t, 8> r = Numbered<8>(0x33330000u);
  SetRender(strip, reinterpret_cast<uint8_t*>(r.data()));
  const std::vector<uint8_t> after = block.Snapshot();
  // Taken as an offset because the comparison runs over two copies of the image, where the
  // template's address means nothing.
  const size_t d = block.Offset(block.Template(1));
  EXPECT_EQ(Word(after.data() + d, 64), r[0]);
  EXPECT_EQ(Word(after.data() + d, 72), r[1]);
  for (size_t i = 0; i < before.size(); ++i) {
    // The two windows are bytes 64 to 67 and 72 to 75 of the template. The four bytes between them
    // must stay as they were, like the rest of the block.
    const bool written = (i >= d + 64 && i < d + 68) || (i >= d + 72 && i < d + 76);
    if (!written) {
      // Stops at the first differing byte, which names the stray write without a failure for each
      // byte after it.
      ASSERT_EQ(before[i], after[i]) << "byte " << i;
    }
  }
  std::array<uint32_t, 8> got{};
  GetRender(strip, reinterpret_cast<uint8_t*>(got.data()));
  EXPECT_EQ(got[0], r[0]);
  EXPECT_EQ(got[1], r[1]);
  EXPECT_EQ(got[2], 0u);  // nothing else comes back: no colour conversion
}

// A sprite's record is a common header followed by words of its own type. The type words come back
// bit for bit, while the header passes through a conversion and is compared with what
// GetRenderParams reads from the draw command.
TEST(ElementOpTable, SetThenGetOnASpriteRoundTripsTheTypeWordsAndTheConvertedHeader) {
  LoadedBlock block(fixtures::SpriteElement());
  ASSERT_TRUE(block.Loaded());
  S_PARTICLE_ELEMENT* e = block.Element();
  S_EFFECT_RENDER_PARAMS params;
  params.value = 200;
  params.level = -1.0f;
  params.blendIndex = 3;
  params.textureId = 17;
  std::array<uint32_t, 7> r{};
  // The header fills the front of the record, and words 4 to 6 are assigned after the copy so that
  // they hold the type's own values.
  std::memcpy(r.data(), &params, sizeof(params));
  r[4] = 0xAABBCCDDu;
  r[5] = 0x01020304u;
  r[6] = 0x0A0B0C0Du;
  SetRender(e, reinterpret_cast<uint8_t*>(r.data()));
  EXPECT_EQ(Word(block.Template(), 48), r[4]);
  EXPECT_EQ(Word(block.Template(), 56), r[6]);
  std::array<uint32_t, 7> got{};
  GetRender(e, reinterpret_cast<uint8_t*>(got.data()));
  S_EFFECT_RENDER_PARAMS back;
  std::memcpy(static_cast<void*>(&back), got.data(), sizeof(back));
  S_EFFECT_RENDER_PARAMS expected;
  // The expected value is read back from the draw command and not taken as the 200 that was set,
  // since the conversion need not return the same number.
  GetRenderParams(*ElementCommandTemplate(e), &expected);
  EXPECT_EQ(back.value, expected.value);
  EXPECT_EQ(back.blendIndex, 3u);
  EXPECT_EQ(back.textureId, 17u);
  EXPECT_EQ(got[4], r[4]);
  EXPECT_EQ(got[5], r[5]);
  EXPECT_EQ(got[6], r[6]);
}

// A group whose pool holds one live particle with zeroed colour channels.
struct GroupCase {
  ElementType type;
  const char* name;
};

TEST(ElementOpTable, SetValueOnAGroupChangesNothingForTheElementAndReachesItsParticles) {
  constexpr GroupCase kGroups[] = {{ElementType::ParticleGroup, "type 3"},
                                   {ElementType::OwnParticleGroup, "type 8"}};
  for (const GroupCase& c : kGroups) {
    ElementSpec group = fixtures::GroupElement(c.type);
    LoadedBlock block(group);
    ASSERT_TRUE(block.Loaded()) << c.name;
    S_PARTICLE_ELEMENT* e = block.Element();
    ASSERT_TRUE(ElementOps(e).allocatePool(e, block.Allocator())) << c.name;
    uint8_t* particle = AllocateItem(FirstPoolBlock(e), nullptr);
    ASSERT_NE(particle, nullptr);
    // The colour is packed with alpha in the top byte, here 0x80, and the other three channels at
    // 0xFF. The cast is needed because the number is larger than a positive int32_t can hold.
    S_EFFECT_MESSAGE colour = S_EFFECT_MESSAGE::Integer(15, static_cast<int32_t>(0x80FFFFFFu));
    // The snapshot covers the image and not the pool, which is a separate allocation. It therefore
    // shows changes to the element, and the particle has to be checked by itself.
    const std::vector<uint8_t> before = block.Snapshot();
    Send(e, kElementCommandSetValue, kMemberKindElement, &colour);
    EXPECT_EQ(block.Snapshot(), before) << c.name;
    // The channel positions are asked of the element by field number, 39 for alpha and 36 for red,
    // so no particle layout is fixed in the test.
    const int32_t alpha = FieldOffset(e, 39);
    const int32_t red = FieldOffset(e, 36);
    // The message was addressed to the element, so the particle must still hold its zeroed alpha.
    // The same message with the particle kind then changes it.
    EXPECT_EQ(RecordFloat(particle, alpha), 0.0f) << c.name;
    Send(e, kElementCommandSetValue, kMemberKindParticles, &colour);
    // The unpacked alpha is not 128/255, which would be 0.50196078. The gap is far wider than
    // EXPECT_FLOAT_EQ tolerates, so replacing the conversion by a plain division would fail here,
    // while 0xFF still has to give exactly 1 within that tolerance.
    EXPECT_FLOAT_EQ(RecordFloat(particle, alpha), 0.50219727f) << c.name;
    EXPECT_FLOAT_EQ(RecordFloat(particle, red), 1.0f) << c.name;
    // The pool came from this block's allocator, so it is returned before the block goes out of
    // scope at the end of the pass.
    ElementOps(e).freePool(e, block.Allocator());
  }
}

TEST(ElementOpTable, ACommandWithoutAMeaningReachesTheGenericHandlerAndChangesNothing) {
  for (const fixtures::NamedBlock& named : fixtures::ElementTestBlocks()) {
    fixtures::EffectPool memory;
    const S_EFFECT_RECORD_CHECK checks[] = {{VerifyParticleInstanceBlock, 0, 0}};
    // These blocks arrive as finished bytes, so they are loaded directly instead of through
    // LoadedBlock. The memory is again declared before the image that uses it.
    CEffectDataImage image = CEffectDataImage::Load(memory.Allocator(), named.bytes, checks);
    ASSERT_TRUE(image) << named.name;
    S_PARTICLE_ELEMENT* e = InstanceElement(image.Bytes(), 0);
    const std::vector<uint8_t> before(image.Bytes(), image.Bytes() + image.Size());
    uint32_t argument[4] = {1, 2, 3, 4};
    // The handler found through the table must answer exactly what the generic handler answers
    // when called directly. Both calls happen before the byte comparison below, so neither may
    // alter the block.
    EXPECT_EQ(Send(e, 11, kMemberKindElement, argument),
              HandleGenericElementMessage(e, MessageId(11, kMemberKindElement), argument))
        << named.name;
    EXPECT_EQ(std::vector<uint8_t>(image.Bytes(), image.Bytes() + image.Size()), before)
        << named.name;
  }
}

struct VertexCase {
  ElementSpec spec;
  int32_t vertices;
  const char* name;
};

TEST(ElementOpTable, VerticesPerParticleByType) {
  // The trail counts follow their segment number n: a segment or ribbon trail has 2(n + 1)
  // vertices and a head sprite adds 4, while a line has n + 1. For n = 8 this gives 18, or 22 with
  // the head, and 9 for the line even with the flag set; a ribbon with n = 6 has 14 + 4 = 18.
  const VertexCase kCases[] = {
      {fixtures::SpriteElement(), 4, "sprite"},
      {fixtures::TrailElement(ElementType::SegmentTrail, 8, true), 22, "segment, head sprite"},
      {fixtures::TrailElement(ElementType::SegmentTrail, 8, false), 18, "segment"},
      {fixtures::TrailElement(ElementType::LineTrail, 8, true), 9, "line"},
      {fixtures::TrailElement(ElementType::RibbonTrail, 6, true), 18, "ribbon, head sprite"},
      {fixtures::MeshElement(), 2, "mesh"},
      {fixtures::ChainStripElement(), 2, "chain strip"},
      {fixtures::GroupElement(ElementType::ParticleGroup), 0, "group"},
      {fixtures::ParameterElement(ElementType::ParameterA), 0, "parameter"},
  };
  for (const VertexCase& c : kCases) {
    LoadedBlock block(c.spec);
    ASSERT_TRUE(block.Loaded()) << c.name;
    S_PARTICLE_ELEMENT* e = block.Element();
    EXPECT_EQ(ElementOps(e).verticesPerParticle(e), c.vertices) << c.name;
  }
}

struct RenderStateCase {
  ElementSpec spec;
  // Counted in bytes from the start of the template; -1 stands for a type whose renderStateOf
  // answers null.
  int32_t offset;  // -1: none
  const char* name;
};

TEST(ElementOpTable, RenderStateSlotByType) {
  const RenderStateCase kCases[] = {
      {fixtures::SpriteElement(), 48, "sprite"},
      {fixtures::TrailElement(ElementType::LineTrail, 4, false), 84, "line"},
      {fixtures::TrailElement(ElementType::RibbonTrail, 4, false), 132, "ribbon"},
      {fixtures::GroupElement(ElementType::ParticleGroup), -1, "group"},
      {fixtures::GroupElement(ElementType::OwnParticleGroup), 48, "own-particle group"},
      {fixtures::ParameterElement(ElementType::ParameterB), -1, "parameter"},
  };
  for (const RenderStateCase& c : kCases) {
    LoadedBlock block(c.spec);
    ASSERT_TRUE(block.Loaded()) << c.name;
    S_PARTICLE_ELEMENT* e = block.Element();
    uint8_t* slot = ElementOps(e).renderStateOf(e, block.Template());
    EXPECT_EQ(slot, c.offset < 0 ? nullptr : block.Template() + c.offset) << c.name;
  }
}

TEST(ElementOpTable, CustomDrawsInstallTheirBuilderInTheTemplateAndFreeRecords) {
  struct BuilderCase {
    ElementType type;
    VertexBuilder builder;
  };
  constexpr BuilderCase kCases[] = {{ElementType::SegmentTrail, VertexBuilder::SegmentTrail},
                                    {ElementType::LineTrail, VertexBuilder::LineTrail},
                                    {ElementType::RibbonTrail, VertexBuilder::RibbonTrail}};
  for (const BuilderCase& c : kCases) {
    LoadedBlock block(fixtures::TrailElement(c.type, 4, false));
    ASSERT_TRUE(block.Loaded());
    S_PARTICLE_ELEMENT* e = block.Element();
    // The reset writes the builder number and a handle into the template. It comes before the pool
    // steps because the free records are expected to carry those same two words.
    ElementOps(e).reset(e);
    EXPECT_EQ(Word(block.Template(), kTemplateBuilder), static_cast<uint32_t>(c.builder));
    // The template stores a handle, not a pointer. The registry turns it back into the element,
    // and stops doing so once the pool is freed, as checked at the end of the pass.
    const EffectHandle datum = Word(block.Template(), kTemplateDatum);
    EXPECT_EQ(CEffectRuntimeHandles::Instance().Find(datum, EffectRuntimeKind::Element), e);
    ASSERT_TRUE(ElementOps(e).allocatePool(e, block.Allocator()));
    ParticlePoolBlock* pool = FirstPoolBlock(e);
    // One record is taken before the callback is attached, so the pool holds both a live record
    // and free ones and the difference in treatment can be seen.
    uint8_t* live = AllocateItem(pool, nullptr);
    ElementOps(e).attachRenderCallback(e, pool);
    EXPECT_EQ(Word(live, kTemplateBuilder), 0u);  // only free records
    // Walks the whole free list: each record on it must have the template's builder and the very
    // same handle, not a new one of its own.
    for (uint8_t* p = FirstFree(pool); p != nullptr; p = NextFree(pool, p)) {
      ASSERT_EQ(Word(p, kTemplateBuilder), static_cast<uint32_t>(c.builder));
      ASSERT_EQ(Word(p, kTemplateDatum), datum);
    }
    ElementOps(e).freePool(e, block.Allocator());
    // Freeing the pool also withdraws the handle, so a stale copy of it resolves to null and not
    // to an element that may be gone.
    EXPECT_EQ(CEffectRuntimeHandles::Instance().Find(datum, EffectRuntimeKind::Element), nullptr);
    EXPECT_EQ(block.LiveBlocks(), 1);  // the image alone
  }
}

TEST(ElementOpTable, AChainStripsBuilderReadsItsParentGroup) {
  ElementSpec group = fixtures::GroupElement(ElementType::OwnParticleGroup);
  group.children = {1};
  ElementSpec chain = fixtures::ChainStripElement();
  chain.parentGroup = 0;
  LoadedBlock block({group, chain});
  ASSERT_TRUE(block.Loaded());
  S_PARTICLE_ELEMENT* strip = block.Element(1);
  // Called directly, not through the table. For a chain strip the registered handle resolves to
  // the parent group, element 0, where a trail's resolves to the trail itself.
  ResetCustomDrawElement(strip);
  EXPECT_EQ(Word(block.Template(1), kTemplateBuilder),
            static_cast<uint32_t>(VertexBuilder::ChainStrip));
  EXPECT_EQ(CEffectRuntimeHandles::Instance().Find(Word(block.Template(1), kTemplateDatum),
                                                   EffectRuntimeKind::Element),
            block.Element(0));
  // A colour or texture addressed to the strip changes its draw data, never the builder.
  S_EFFECT_MESSAGE colour = S_EFFECT_MESSAGE::Integer(15, static_cast<int32_t>(0x80FF0000u));
  S_EFFECT_MESSAGE texture = S_EFFECT_MESSAGE::Integer(16, 9);
  Send(strip, kElementCommandSetValue, kMemberKindElement, &colour);
  Send(strip, kElementCommandSetValue, kMemberKindElement, &texture);
  EXPECT_EQ(ElementCommandTemplate(strip)->colour, 0x80FF0000u);
  EXPECT_EQ(ElementCommandTemplate(strip)->textureId, 9);
  EXPECT_EQ(Word(block.Template(1), kTemplateBuilder),
            static_cast<uint32_t>(VertexBuilder::ChainStrip));
  // The handle must still resolve after both messages: a write that spilled over from colour or
  // texture into the handle word would break the lookup.
  EXPECT_NE(CEffectRuntimeHandles::Instance().Find(Word(block.Template(1), kTemplateDatum),
                                                   EffectRuntimeKind::Element),
            nullptr);
  // Called although no pool was allocated here. The handle registry is reached through a shared
  // instance that outlives the block, so an entry left behind would name an element whose memory
  // is gone.
  FreeCustomDrawPool(strip, block.Allocator());
}

TEST(ElementOpTable, TheSecondRowHoldsTheParticleRolesOfEveryTypeButTheParameterOnes) {
  for (uint32_t type = 0; type < kElementTypeCount; ++type) {
    const S_PARTICLE_ELEMENT_ROLES& roles = ParticleElementRoles[type];
    const bool parameter = FamilyOf(static_cast<ElementType>(type)) == ElementFamily::Parameter;
    // Comparing two truth values checks both directions at once: a parameter type must have no
    // role here, and every other type must have one. Code that calls through this table has to
    // allow for the null entries.
    EXPECT_EQ(roles.simulate == nullptr, parameter) << type;
    EXPECT_EQ(roles.refresh == nullptr, parameter) << type;
    EXPECT_EQ(roles.kill == nullptr, parameter) << type;
    EXPECT_EQ(roles.needsWorker == nullptr, parameter) << type;
  }
}

TEST(ElementOpTable, ColourAndTextureAddressedToAnElementChangeItsDrawTemplate) {
  LoadedBlock block(fixtures::SpriteElement());
  ASSERT_TRUE(block.Loaded());
  S_PARTICLE_ELEMENT* e = block.Element();
  S_EFFECT_DRAW_CMD* command = ElementCommandTemplate(e);
  // Four different bytes make it clear which channel a message changed and that the others were
  // kept.
  command->colour = 0x11223344u;
  S_EFFECT_MESSAGE red = S_EFFECT_MESSAGE::Real(11, 1.0f);
  Send(e, kElementCommandSetValue, kMemberKindElement, &red);
  // Field 11 as the real number 1.0 becomes 0xFF in bits 16 to 23, turning 0x22 into 0xFF and
  // leaving the other three bytes.
  EXPECT_EQ(command->colour, 0x11FF3344u);
  // An integer is taken as the channel's byte as it stands, so 0x80 is stored unscaled, unlike the
  // real value above.
  S_EFFECT_MESSAGE alpha = S_EFFECT_MESSAGE::Integer(14, 0x80);
  Send(e, kElementCommandSetValue, kMemberKindElement, &alpha);
  EXPECT_EQ(command->colour >> 24, 0x80u);
  S_EFFECT_MESSAGE other = S_EFFECT_MESSAGE::Real(4, 2.0f);  // no draw field: nothing
  // Taken after the two colour changes, so the comparison isolates the effect of the last message.
  const std::vector<uint8_t> before = block.Snapshot();
  Send(e, kElementCommandSetValue, kMemberKindElement, &other);
  EXPECT_EQ(block.Snapshot(), before);
}

TEST(ElementOpTable, AttachmentsAndRenderParameters) {
  ElementSpec spec = fixtures::SpriteElement();
  // The attachment's second word is its id: getAttachmentId answers the 42 placed there.
  spec.blobs.push_back({kParticleAttachment, {0, 42}});
  LoadedBlock block(spec);
  ASSERT_TRUE(block.Loaded());
  S_PARTICLE_ELEMENT* e = block.Element();
  EXPECT_NE(ElementOps(e).getAttachment(e), nullptr);
  EXPECT_EQ(ElementOps(e).getAttachmentId(e), 42);
  EXPECT_FALSE(ElementOps(e).isRenderable(e));  // no renderer
  ElementOps(e).setRenderParamA(e, 7);
  ElementOps(e).setRenderParamB(e, 9);
  EXPECT_EQ(e->renderParamA, 7u);
  EXPECT_EQ(e->renderParamB, 9u);
  // A zeroed buffer of the element's particle size is enough, with no pool behind it. The 1 found
  // at byte 6 can then come from markParticle alone.
  std::vector<uint8_t> particle(ElementParticleBytes(e));
  ElementOps(e).markParticle(e, particle.data());
  EXPECT_EQ(RecordField<uint16_t>(particle.data(), 6), 1u);

  LoadedBlock bare(fixtures::SpriteElement());
  S_PARTICLE_ELEMENT* none = bare.Element();
  EXPECT_EQ(ElementOps(none).getAttachment(none), nullptr);
  // Without an attachment the id is -1, while the two pointer queries answer null.
  EXPECT_EQ(ElementOps(none).getAttachmentId(none), -1);
  EXPECT_EQ(ElementOps(none).getSubEmitters(none), nullptr);
}

TEST(ElementOpTable, ClearRuntimeZeroesTheRunTimeWordsOnly) {
  LoadedBlock block(fixtures::SpriteElement());
  S_PARTICLE_ELEMENT* e = block.Element();
  // Fills bytes 352 to 511 with a non-zero pattern, so each word that is cleared, and each that
  // must survive, can be recognised afterwards.
  std::memset(ElementBytes(e) + 352, 0xAB, 160);
  ElementOps(e).clearRuntime(e);
  constexpr uint32_t kCleared[] = {352, 360, 368, 376, 440, 448, 456};
  for (uint32_t at : kCleared) EXPECT_EQ(Word(ElementBytes(e), at), 0u) << at;
  for (uint32_t at = 480; at < 496; ++at) EXPECT_EQ(ElementBytes(e)[at], 0u) << at;
  EXPECT_EQ(Word(ElementBytes(e), 384), 0xABABABABu);  // the render flag stays
  EXPECT_EQ(Word(ElementBytes(e), 416), 0xABABABABu);  // so does the renderer
}

TEST(ElementOpTable, ASpriteAllocatesItsStandalonePoolOnceAndFreesIt) {
  LoadedBlock block(fixtures::SpriteElement());
  S_PARTICLE_ELEMENT* e = block.Element();
  ASSERT_TRUE(ElementOps(e).allocatePool(e, block.Allocator()));
  ParticlePoolBlock* pool = FirstPoolBlock(e);
  ASSERT_NE(pool, nullptr);
  EXPECT_TRUE(PoolIsFixed(pool));
  EXPECT_EQ(PoolCapacity(pool), 32);  // A x B
  // A second call succeeds but keeps the existing pool. Allocating again would replace firstPool
  // and lose the block it named, which the block count at the end would show.
  EXPECT_TRUE(ElementOps(e).allocatePool(e, block.Allocator()));
  EXPECT_EQ(FirstPoolBlock(e), pool);
  // A pool alone does not count as live particles; the answer turns true once an item has been
  // taken from it.
  EXPECT_FALSE(ElementOps(e).hasLiveParticles(e));
  AllocateItem(pool, nullptr);
  EXPECT_TRUE(ElementOps(e).hasLiveParticles(e));
  ElementOps(e).freePool(e, block.Allocator());
  EXPECT_EQ(e->firstPool, kNoEffectHandle);
  EXPECT_EQ(block.LiveBlocks(), 1);
}

TEST(ElementOpTable, ParameterElementsAnswerTheirConstants) {
  for (ElementType type : {ElementType::ParameterA, ElementType::ParameterB}) {
    LoadedBlock block(fixtures::ParameterElement(type));
    S_PARTICLE_ELEMENT* e = block.Element();
    const S_ELEMENT_OPS& ops = ElementOps(e);
    EXPECT_FALSE(ops.hasLiveParticles(e));
    EXPECT_EQ(ops.getAttachment(e), nullptr);
    EXPECT_EQ(ops.getSubEmitters(e), nullptr);
    EXPECT_EQ(ops.getAttachmentId(e), -1);
    // Success here means that nothing went wrong, not that a pool exists: firstPool stays empty,
    // so callers must not take true as proof of a pool.
    EXPECT_TRUE(ops.allocatePool(e, block.Allocator()));
    EXPECT_EQ(e->firstPool, kNoEffectHandle);
    EXPECT_FALSE(ops.queryExt25(e, nullptr, nullptr));
    EXPECT_FALSE(ops.queryExt26(e, nullptr, nullptr));
  }
}

// The sub-object resets an element asks of the particle code, in order.
struct ResetCall {
  ElementSubObject kind;
  const void* object;
  uint32_t value;
  // Compares kind, address and value, so comparing two vectors of calls also checks their number
  // and order.
  bool operator==(const ResetCall&) const = default;
};

class RecordingRuntime {
 public:
  RecordingRuntime() {
    // The runtime keeps the address of this object's own list. A copy of a RecordingRuntime would
    // go on recording into the original, so it has to be used in place.
    runtime_.context = &calls_;
    // The lambda captures nothing and finds the list through the context argument instead.
    runtime_.resetSubObject = [](ElementSubObject kind, void* object, uint32_t value,
                                 void* context) {
      static_cast<std::vector<ResetCall>*>(context)->push_back({kind, object, value});
    };
  }
  EffectElementRuntime& Runtime() { return runtime_; }
  const std::vector<ResetCall>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }

 private:
  EffectElementRuntime runtime_;
  std::vector<ResetCall> calls_;
};

// A parameter element's record may end at its smallest size, 512 bytes, before the modifier
// list a group keeps at 516 and 520: its reset then reads nothing past the record.
TEST(ElementOpTable, AParameterElementOfTheSmallestRecordResetsWithoutReadingPastIt) {
  for (const ElementType type : {ElementType::ParameterA, ElementType::ParameterB}) {
    // The record is allocated at exactly its smallest size, with none of a block's further data
    // behind it, so a memory checker can catch a read beyond the end.
    std::vector<uint8_t> record(kElementRecordBytes[static_cast<uint32_t>(type)], 0);
    RecordField<uint32_t>(record.data(), 0) = static_cast<uint32_t>(record.size());
    RecordField<uint32_t>(record.data(), 4) = static_cast<uint32_t>(type);
    RecordingRuntime recording;
    // Declared after the recorder, so the scope ends first, while the runtime it was given still
    // exists.
    CElementRuntimeScope scope(recording.Runtime());
    ResetParameterElement(reinterpret_cast<S_PARTICLE_ELEMENT*>(record.data()));
    EXPECT_TRUE(recording.Calls().empty());
  }
}

TEST(ElementOpTable, ResetReachesEveryLinkedObjectWithItsValue) {
  ElementSpec spec = fixtures::SpriteElement();
  spec.flags = kElementInitialised;
  spec.words.push_back({384, 1});  // the render flag
  spec.blobs.push_back({kParticleSubObjectA, {0xA}});
  spec.blobs.push_back({kParticleSubObjectB, {0xB}});
  spec.blobs.push_back({kParticleSubEmitters, {0x5E}});
  spec.blobs.push_back({kParticleAttachment, {0, 7}});
  // Twenty words make 80 bytes, enough for the value written at byte 72 below.
  spec.blobs.push_back({24, std::vector<uint32_t>(20, 0)});  // the source record
  LoadedBlock block(spec);
  ASSERT_TRUE(block.Loaded());
  S_PARTICLE_ELEMENT* e = block.Element();
  // The source's word 56 names the record (here its own byte 60) whose word 12 is the value
  // handed to the sub-emitter reset.
  auto* sourceRecord = static_cast<uint8_t*>(RelativeTarget(e, 24));
  // The offset counts from the word that holds it: 56 + 4 = 60 is the start of the record, and its
  // word at byte 12 is at 60 + 12 = 72, where the next line puts 0x77.
  RecordField<int32_t>(sourceRecord, 56) = 4;
  RecordField<uint32_t>(sourceRecord, 72) = 0x77;
  EXPECT_EQ(ElementSourceValue(e), 0x77u);

  RecordingRuntime recording;
  CElementRuntimeScope scope(recording.Runtime());
  ElementOps(e).reset(e);
  // The order is part of what is checked: sub-object A with 0, B with 1, then the sub-emitters
  // with the source's value and the attachment last.
  const std::vector<ResetCall> expected = {
      {ElementSubObject::FirstSubObject, RelativeTarget(e, kParticleSubObjectA), 0},
      {ElementSubObject::FirstSubObject, RelativeTarget(e, kParticleSubObjectB), 1},
      {ElementSubObject::SubEmitterSet, RelativeTarget(e, kParticleSubEmitters), 0x77},
      {ElementSubObject::Attachment, RelativeTarget(e, kParticleAttachment), 0},
  };
  EXPECT_EQ(recording.Calls(), expected);

  recording.Clear();
  ElementOps(e).refreshRenderFlag(e);
  // Refreshing the flag repeats just the call for sub-object B, with the same value 1 as in the
  // full reset.
  EXPECT_EQ(recording.Calls(), (std::vector<ResetCall>{expected[1]}));
  recording.Clear();
  // Without the initialised flag the refresh must reach no object at all, even though the
  // sub-object is still linked.
  e->flags &= ~kElementInitialised;
  ElementOps(e).refreshRenderFlag(e);
  EXPECT_TRUE(recording.Calls().empty());
  // Works while the initialised flag is still cleared, and passes on the source value 0x77; the
  // time step does not appear in the recorded call.
  ElementOps(e).resetSubEmitters(e, 0.016f);
  EXPECT_EQ(recording.Calls(), (std::vector<ResetCall>{expected[2]}));
}

// A reference-counted stand-in for the effect mesh container.
class CountedContainer final : public CResource {
 public:
  // Records the call and frees nothing, because the container is a local variable of the test.
  void Destroy() override { destroyed_ = true; }
  bool destroyed_ = false;
};

TEST(ElementOpTable, AMeshKeepsItsContainerAndTakesAReferenceWhenClearedAgain) {
  LoadedBlock block(fixtures::MeshElement());
  ASSERT_TRUE(block.Loaded());
  S_PARTICLE_ELEMENT* e = block.Element();
  CountedContainer container;
  // This one reference stands for the test's own hold on the container, so the 2 expected below
  // means that the element added exactly one.
  container.SetRefCount(1);
  ElementOps(e).setMeshContainer(e, static_cast<CResource*>(&container));
  EXPECT_EQ(ElementMeshContainer(e), &container);
  ElementOps(e).clearRuntime(e);
  EXPECT_EQ(container.GetRefCount(), 2);
  EXPECT_EQ(ElementMeshContainer(e), &container);
  // The container is destroyed before the block, which was declared earlier, so the element is
  // made to let go of it while it still exists.
  ElementOps(e).setMeshContainer(e, nullptr);
  EXPECT_EQ(ElementMeshContainer(e), nullptr);
}

}  // namespace element_op_table_test
}  // namespace obgl
