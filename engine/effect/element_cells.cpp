/*
 * Implements the operations of the effect element types: messages, resets, drawing, vertex counts,
 * render state and pool upkeep, plus stubs for types that lack one. Messages are split by command
 * into value changes, exchanges of render parameters between the element's template and a caller's
 * buffer, and a generic rest. Resets reach linked records through the callback in ElementRuntime;
 * custom-draw types first get a builder and a datum written into their template. That datum is a
 * handle in the shared CEffectRuntimeHandles registry, which FreeCustomDrawPool removes again.
 */
#include "engine/effect/element_cells.h"

#include <cstring>
#include <span>

#include "engine/effect/effect_draw_cmd.h"
#include "engine/effect/effect_message.h"
#include "engine/effect/effect_runtime_handles.h"
#include "engine/effect/element_evaluation.h"
#include "engine/effect/element_op_table.h"
#include "engine/effect/element_pools.h"
#include "engine/effect/element_runtime.h"
#include "engine/effect/element_walk.h"
#include "engine/effect/particle/particle_attributes.h"
#include "engine/effect/particle/particle_birth_ops.h"
#include "engine/effect/particle/property_animator.h"
#include "engine/effect/particle_pool.h"

namespace obgl {
namespace {

ElementSubmitter g_submitter = nullptr;

// One word (or 16-bit half, or 16-byte run) between the template D and the caller's R.
struct RenderWord {
  uint16_t d;
  uint16_t r;
  uint16_t bytes;
};
struct RenderWordSet {
  bool colour;  // the first 16 bytes of R pass through the draw command's conversion
  std::span<const RenderWord> words;
  int32_t clearedOnGet;  // R offset that command 13 sets to 0, -1 none
};

// Each entry is D offset, R offset, byte count: {48, 16, 4} pairs D bytes 48 to 51 with R bytes 16
// to 19. R offsets start at 16 in the sets with a colour, because the first 16 bytes are converted
// through the draw command.
constexpr RenderWord kQuadWords[] = {{48, 16, 4}, {52, 20, 4}, {56, 24, 4}};
constexpr RenderWord kOrientedWords[] = {{48, 16, 4}, {52, 20, 4}, {56, 24, 4}, {60, 28, 4}};
constexpr RenderWord kGroupWords[] = {{48, 16, 4}, {52, 20, 4}};
constexpr RenderWord kTrailWords[] = {{84, 16, 4}, {92, 20, 4}};
constexpr RenderWord kRibbonWords[] = {{132, 16, 4}, {140, 20, 4}, {144, 24, 4}};
constexpr RenderWord kChainWords[] = {{64, 0, 4}, {72, 4, 4}};
// No entry covers R bytes 12 to 15, which is why its set clears them on a get.
constexpr RenderWord kParameterAWords[] = {{48, 0, 4},  {52, 4, 4},  {56, 8, 4}, {68, 16, 4},
                                           {72, 20, 4}, {42, 24, 2}, {60, 28, 4}};
constexpr RenderWord kParameterBWords[] = {{48, 0, 16}, {64, 16, 4}, {68, 20, 4}, {72, 24, 4},
                                           {84, 32, 4}, {88, 36, 4}, {42, 40, 2}, {76, 44, 4},
                                           {92, 48, 4}, {96, 52, 4}};

// By element type; type 3 has none (its 12 and 13 go to the generic handler).
constexpr RenderWordSet kRenderWordSets[kElementTypeCount] = {
    {true, kQuadWords, -1},   {true, kQuadWords, -1},        {true, kOrientedWords, -1},
    {false, {}, -1},          {true, kTrailWords, -1},       {true, kTrailWords, -1},
    {true, kRibbonWords, -1}, {true, kOrientedWords, -1},    {true, kGroupWords, -1},
    {false, kChainWords, -1}, {false, kParameterAWords, 12}, {false, kParameterBWords, 28}};

// Message values of command 6 that change the element's default draw data.
constexpr uint32_t kValueRed = 11;
constexpr uint32_t kValueGreen = 12;
constexpr uint32_t kValueBlue = 13;
constexpr uint32_t kValueAlpha = 14;
constexpr uint32_t kValueColour = 15;
constexpr uint32_t kValueTexture = 16;

// A null object or a missing callback makes this do nothing, so callers pass optional links
// without testing them.
void ResetLinked(ElementSubObject kind, void* object, uint32_t value) {
  EffectElementRuntime& rt = ElementRuntime();
  if (object != nullptr && rt.resetSubObject != nullptr) {
    rt.resetSubObject(kind, object, value, rt.context);
  }
}

void* LinkedRecord(S_PARTICLE_ELEMENT* e, uint32_t field) { return RelativeTarget(e, field); }

// The attachment field of the element's family.
uint32_t AttachmentField(const S_PARTICLE_ELEMENT* e) {
  return IsGroupType(TypeOf(e)) ? kGroupAttachment : kParticleAttachment;
}

// The element that a custom draw's builder reads: the element itself, or a chain strip's
// parent group. Its runtime handle, registered on first use.
EffectHandle CustomDrawDatum(S_PARTICLE_ELEMENT* e) {
  void* target = e;
  if (TypeOf(e) == ElementType::ChainStrip) target = RelativeTarget(e, kChainParentGroup);
  if (target == nullptr) return kNoEffectHandle;
  CEffectRuntimeHandles& handles = CEffectRuntimeHandles::Instance();
  // HandleOf is asked before Add so that a repeated call gives the same handle instead of
  // registering the object twice.
  const EffectHandle known = handles.HandleOf(target, EffectRuntimeKind::Element);
  return known != kNoEffectHandle ? known : handles.Add(target, EffectRuntimeKind::Element);
}

// Any other type falls to ChainStrip, so call this for custom-draw types only.
constexpr VertexBuilder BuilderOf(ElementType type) {
  switch (type) {
    case ElementType::SegmentTrail:
      return VertexBuilder::SegmentTrail;
    case ElementType::LineTrail:
      return VertexBuilder::LineTrail;
    case ElementType::RibbonTrail:
      return VertexBuilder::RibbonTrail;
    default:
      return VertexBuilder::ChainStrip;
  }
}

// Used on the template and on pool items alike, which therefore must keep these two fields at the
// same offsets.
void WriteBuilder(uint8_t* record, VertexBuilder builder, EffectHandle datum) {
  RecordField<uint32_t>(record, kTemplateBuilder) = static_cast<uint32_t>(builder);
  RecordField<uint32_t>(record, kTemplateDatum) = datum;
}

}  // namespace

void SetElementSubmitter(ElementSubmitter submitter) { g_submitter = submitter; }

// Follows two relative links, at offset 24 of the element and offset 56 of the record found there.
// A missing link gives 0.
uint32_t ElementSourceValue(const S_PARTICLE_ELEMENT* e) {
  const void* source = RelativeTarget(e, 24);
  if (source == nullptr) return 0;
  const void* record = RelativeTarget(source, 56);
  return record == nullptr ? 0 : RecordU32(record, 12);
}

// Any command but the set one reads from the template. Returns 0 with nothing copied when the
// message, its buffer or the template is missing, otherwise 1. The type indexes the table before
// any check, so it must be below kElementTypeCount, and the caller's buffer must span the highest
// R offset in its set.
int32_t ExchangeRenderParams(S_PARTICLE_ELEMENT* e, uint32_t command, void* argument) {
  const RenderWordSet& set = kRenderWordSets[e->type];
  const auto* message = static_cast<const S_ELEMENT_COMMAND*>(argument);
  uint8_t* d = ElementTemplate(e);
  if (message == nullptr || message->pointer == nullptr || d == nullptr) return 0;
  auto* r = static_cast<uint8_t*>(message->pointer);
  const bool set12 = command == kElementCommandSetRenderParams;
  // Without a draw command the colour part is skipped, yet the words below are still copied and
  // the result is 1.
  if (set.colour && ElementCommandTemplate(e) != nullptr) {
    S_EFFECT_DRAW_CMD* drawCommand = ElementCommandTemplate(e);
    S_EFFECT_RENDER_PARAMS params;
    if (set12) {
      std::memcpy(&params, r, sizeof(params));
      SetRenderParams(drawCommand, params);
    } else {
      GetRenderParams(*drawCommand, &params);
      std::memcpy(r, &params, sizeof(params));
    }
  }
  for (const RenderWord& word : set.words) {
    if (set12) {
      std::memcpy(d + word.d, r + word.r, word.bytes);
    } else {
      std::memcpy(r + word.r, d + word.d, word.bytes);
    }
  }
  if (!set12 && set.clearedOnGet >= 0) std::memset(r + set.clearedOnGet, 0, 4);
  return 1;
}

// A set-value message changes the element's default draw data or, for any other member kind, goes
// to SetParticleValue. It reports 1 even if SetElementDrawValue ignores the value's type, and 0
// for a null value.
int32_t HandleParticleElementMessage(S_PARTICLE_ELEMENT* e, uint32_t id, void* argument, int32_t) {
  const uint32_t command = MessageCommand(id);
  if (command == kElementCommandSetValue) {
    auto* value = static_cast<S_EFFECT_MESSAGE*>(argument);
    if (value == nullptr) return 0;
    if (MessageKind(id) == kMemberKindElement) {
      SetElementDrawValue(e, value);
    } else {
      SetParticleValue(e, value);
    }
    return 1;
  }
  if (command == kElementCommandSetRenderParams || command == kElementCommandGetRenderParams) {
    return ExchangeRenderParams(e, command, argument);
  }
  return HandleGenericElementMessage(e, id, argument);
}

// Has no set-value branch: such a message goes to the generic handler with the rest.
int32_t HandleParameterElementMessage(S_PARTICLE_ELEMENT* e, uint32_t id, void* argument, int32_t) {
  const uint32_t command = MessageCommand(id);
  if (command == kElementCommandSetRenderParams || command == kElementCommandGetRenderParams) {
    return ExchangeRenderParams(e, command, argument);
  }
  return HandleGenericElementMessage(e, id, argument);
}

void SetElementDrawValue(S_PARTICLE_ELEMENT* e, S_EFFECT_MESSAGE* value) {
  S_EFFECT_DRAW_CMD* command = ElementCommandTemplate(e);
  if (command == nullptr) return;
  auto setChannel = [&](EffectChannel channel) {
    // Each channel is 8 bits wide at 8 times its number. For channel 1 the shift is 8, so setting
    // 0x80 in 0x11223344 gives 0x11228044. The value is widened to 32 bits before shifting, so a
    // shift of 24 does not overflow a signed int.
    const uint32_t shift = 8 * static_cast<uint32_t>(channel);
    command->colour =
        (command->colour & ~(0xFFu << shift)) | (uint32_t{value->AsColourChannel()} << shift);
  };
  switch (value->type) {
    case kValueRed:
      setChannel(EffectChannel::Red);
      break;
    case kValueGreen:
      setChannel(EffectChannel::Green);
      break;
    case kValueBlue:
      setChannel(EffectChannel::Blue);
      break;
    case kValueAlpha:
      setChannel(EffectChannel::Alpha);
      break;
    case kValueColour:
      command->colour = value->AsRaw32();
      break;
    case kValueTexture:
      command->textureId = value->AsUInt16();
      break;
    default:
      break;
  }
}

void ResetParticleElement(S_PARTICLE_ELEMENT* e) {
  ResetLinked(ElementSubObject::FirstSubObject, LinkedRecord(e, kParticleSubObjectA), 0);
  ResetLinked(ElementSubObject::FirstSubObject, LinkedRecord(e, kParticleSubObjectB),
              e->renderFlag != 0 ? 1u : 0u);
  ResetElementSubEmitters(e, 0.0f);
  ResetLinked(ElementSubObject::Attachment, GetElementAttachment(e), 0);
  const uint32_t modifiers = RecordU32(e, kParticleModifierCount);
  for (uint32_t i = 0; i < modifiers; ++i) {
    ResetLinked(ElementSubObject::Modifier,
                ArrayMember(e, kParticleModifierArray, static_cast<int32_t>(i)), 0);
  }
  const uint32_t members = RecordU32(e, kParticleMemberCount);
  for (uint32_t i = 0; i < members; ++i) {
    ResetLinked(ElementSubObject::MemberB,
                ArrayMember(e, kParticleMemberArray, static_cast<int32_t>(i)), 0);
  }
}

void ResetCustomDrawElement(S_PARTICLE_ELEMENT* e) {
  // Written before the general reset, so the template is complete when the reset callbacks run. An
  // element without a template still gets that reset.
  if (uint8_t* d = ElementTemplate(e)) WriteBuilder(d, BuilderOf(TypeOf(e)), CustomDrawDatum(e));
  ResetParticleElement(e);
}

void SubmitParticleElement(S_PARTICLE_ELEMENT* e, IEffectEngine* target, const void* view) {
  if (g_submitter != nullptr) g_submitter(e, target, view);
}

void RefreshElementRenderFlag(S_PARTICLE_ELEMENT* e) {
  // Sub-object B is left alone until the element is initialised.
  if ((e->flags & kElementInitialised) == 0) return;
  ResetLinked(ElementSubObject::FirstSubObject, LinkedRecord(e, kParticleSubObjectB),
              e->renderFlag != 0 ? 1u : 0u);
}

void CollectParticleElement(S_PARTICLE_ELEMENT* e, void* target) {
  if (target != nullptr)
    RunParticleRefreshList(e, static_cast<uint8_t*>(target), ElementRuntime().expr.References());
}

void RefreshParticle(S_PARTICLE_ELEMENT* e, uint8_t* particle) {
  RunParticleRefreshList(e, particle, ElementRuntime().expr.References());
}

void SimulateElement(S_PARTICLE_ELEMENT* e, float dt, int32_t final) {
  UpdateElement(e, dt, final);
}

void MarkElementParticle(S_PARTICLE_ELEMENT*, uint8_t* particle) {
  RecordField<uint16_t>(particle, kItemStateOffset) |= 1u;
}

int32_t QuadVertices(S_PARTICLE_ELEMENT*) { return 4; }
int32_t TwoVertices(S_PARTICLE_ELEMENT*) { return 2; }
int32_t NoVertices(S_PARTICLE_ELEMENT*) { return 0; }

// Two vertices per ring entry, two more, and another four when bit 0 of the head flags is set. A
// ring of 10 gives 22 without that bit and 26 with it.
int32_t SegmentTrailVertices(S_PARTICLE_ELEMENT* e) {
  const int32_t ring = RecordField<uint16_t>(e, kTrailRingLength);
  const int32_t head = RecordField<uint8_t>(e, kTrailHeadFlags) & 1;
  return 2 * ring + 4 * head + 2;
}

int32_t LineTrailVertices(S_PARTICLE_ELEMENT* e) {
  return RecordField<uint16_t>(e, kTrailRingLength) + 1;
}

// These offsets equal the first D offsets of the word tables above: 48 for quads and groups, 84
// for trails, 132 for ribbons. A change of a template's layout has to move both.
uint8_t* RenderStateAt48(S_PARTICLE_ELEMENT*, uint8_t* d) { return d + 48; }
uint8_t* RenderStateAt84(S_PARTICLE_ELEMENT*, uint8_t* d) { return d + 84; }
uint8_t* RenderStateAt132(S_PARTICLE_ELEMENT*, uint8_t* d) { return d + 132; }
uint8_t* NoRenderState(S_PARTICLE_ELEMENT*, uint8_t*) { return nullptr; }

void* GetElementSubEmitters(S_PARTICLE_ELEMENT* e) {
  return RelativeTarget(e, IsGroupType(TypeOf(e)) ? kGroupSubEmitters : kParticleSubEmitters);
}

void* GetElementAttachment(S_PARTICLE_ELEMENT* e) { return RelativeTarget(e, AttachmentField(e)); }

int32_t GetElementAttachmentId(S_PARTICLE_ELEMENT* e) {
  const void* attachment = GetElementAttachment(e);
  return attachment == nullptr ? -1 : RecordI32(attachment, 4);
}

// Drops the handle that CustomDrawDatum registered, which for a chain strip is its parent group's.
// The next CustomDrawDatum call registers the object again.
void FreeCustomDrawPool(S_PARTICLE_ELEMENT* e, IMemoryAllocator* allocator) {
  FreePool(e, allocator);
  CEffectRuntimeHandles& handles = CEffectRuntimeHandles::Instance();
  void* datum = TypeOf(e) == ElementType::ChainStrip ? RelativeTarget(e, kChainParentGroup) : e;
  handles.Remove(handles.HandleOf(datum, EffectRuntimeKind::Element), EffectRuntimeKind::Element);
}

// Only items on the free list are written, so this belongs right after the pool is made, while its
// items are still free; those in use keep what they hold.
void AttachCustomDrawCallback(S_PARTICLE_ELEMENT* e, ParticlePoolBlock* pool) {
  if (pool == nullptr) return;
  const EffectHandle datum = CustomDrawDatum(e);
  for (uint8_t* item = FirstFree(pool); item != nullptr; item = NextFree(pool, item)) {
    WriteBuilder(item, BuilderOf(TypeOf(e)), datum);
  }
}

void ResetElementSubEmitters(S_PARTICLE_ELEMENT* e, float) {
  ResetLinked(ElementSubObject::SubEmitterSet, GetElementSubEmitters(e), ElementSourceValue(e));
}

// The old handle is removed before the slot is overwritten, otherwise it would stay registered
// with nothing naming it. container must point to a CResource, since ElementMeshContainer reads it
// back as one. No reference is taken here.
void KeepMeshContainer(S_PARTICLE_ELEMENT* e, void* container) {
  CEffectRuntimeHandles& handles = CEffectRuntimeHandles::Instance();
  uint32_t& slot = RecordField<uint32_t>(e, kMeshContainer);
  handles.Remove(slot, EffectRuntimeKind::MeshContainer);
  slot = handles.Add(container, EffectRuntimeKind::MeshContainer);
}

CResource* ElementMeshContainer(const S_PARTICLE_ELEMENT* e) {
  return CEffectRuntimeHandles::Instance().Find<CResource>(RecordU32(e, kMeshContainer),
                                                           EffectRuntimeKind::MeshContainer);
}

void ClearMeshElementRuntime(S_PARTICLE_ELEMENT* e) {
  ClearElementRuntime(e);
  // Looked up after the clear, so a reference is added only if the mesh slot still names a
  // registered container then.
  if (CResource* container = ElementMeshContainer(e)) container->AddRef();
}

// Asks through the type's operation table instead of GetElementAttachment, so a type whose entry
// is NoElementObject is never renderable.
bool IsElementRenderable(S_PARTICLE_ELEMENT* e) {
  return e->renderer != kNoEffectHandle && ElementOps(e).getAttachment(e) != nullptr;
}

void SetElementRenderParamA(S_PARTICLE_ELEMENT* e, uint32_t value) { e->renderParamA = value; }
void SetElementRenderParamB(S_PARTICLE_ELEMENT* e, uint32_t value) { e->renderParamB = value; }

// The stubs below share the parameter lists of the real operations, so a type lacking one can be
// called the same way, without a null test.
void NoParticleUpdate(S_PARTICLE_ELEMENT*, uint8_t*, float) {}
void NoElementStep(S_PARTICLE_ELEMENT*) {}
void NoElementStop(S_PARTICLE_ELEMENT*, float, int32_t) {}
void NoElementSubmit(S_PARTICLE_ELEMENT*, IEffectEngine*, const void*) {}
void NoElementCollect(S_PARTICLE_ELEMENT*, void*) {}
bool NoLiveParticles(S_PARTICLE_ELEMENT*) { return false; }
void* NoElementObject(S_PARTICLE_ELEMENT*) { return nullptr; }
int32_t NoAttachmentId(S_PARTICLE_ELEMENT*) { return -1; }
// True, unlike the other bool stubs: an element that needs no pool has not failed to get one.
bool NoPoolNeeded(S_PARTICLE_ELEMENT*, IMemoryAllocator*) { return true; }
void NoRenderCallback(S_PARTICLE_ELEMENT*, ParticlePoolBlock*) {}
void NoSubEmitterReset(S_PARTICLE_ELEMENT*, float) {}
void NoMeshContainer(S_PARTICLE_ELEMENT*, void*) {}
bool NoElementQuery(S_PARTICLE_ELEMENT*, void*, void*) { return false; }
void NoElementNotify(S_PARTICLE_ELEMENT*, void*) {}
void NoElementNotify2(S_PARTICLE_ELEMENT*, void*, void*) {}

}  // namespace obgl
