/*
 * Loads a post effect and runs its techniques over an input scene. Create reads the shader file,
 * adds up the size of each part and makes one zeroed allocation; a cursor then walks that block,
 * placing the technique array, the texture list, and each technique followed by its functors. The
 * sizing loop and BuildTechniques must therefore visit the same passes and round the same way.
 * Render updates the shared texture list first, then Run executes the functors between a saved and
 * a restored device state. Parts inside the block are reference counted, but their memory goes
 * back only with the effect.
 */
#include "engine/posteffect/post_effect.h"

#include <new>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/texture.h"
#include "engine/posteffect/post_effect_file.h"
#include "engine/posteffect/post_effect_functor.h"
#include "engine/posteffect/post_effect_param_container.h"
#include "engine/posteffect/post_effect_shader.h"
#include "engine/posteffect/post_effect_system.h"
#include "engine/posteffect/post_effect_texture_list.h"
#include "engine/posteffect/post_effect_vertex_shader.h"

namespace obgl {

namespace {

constexpr size_t kEffectBlockAlign = alignof(std::max_align_t);

// Rounds up to the next multiple of the alignment, so the part placed after this one starts
// aligned: with an alignment of 16, 20 becomes 32, 32 stays 32 and 0 stays 0.
constexpr size_t BlockAligned(size_t bytes) {
  return (bytes + kEffectBlockAlign - 1) / kEffectBlockAlign * kEffectBlockAlign;
}

// The pass's functor type name, or null for a pass without one.
const char* FunctorName(const S_POST_EFFECT_TABLES& tables, uint32_t pass) {
  // A pass at or past the record table counts as a pass without a functor. A non-null result thus
  // also proves that passRecords[pass] is in range, which BuildTechniques relies on.
  if (pass >= tables.passRecordCount) return nullptr;
  const char* name = tables.String(tables.passRecords[pass].functorName);
  return name != nullptr && *name != '\0' ? name : nullptr;
}

// External textures get no room in the list. Create uses this count for sizing, construction and
// the cursor step, so all three must keep the same rule.
uint32_t ListedTextures(const S_POST_EFFECT_TABLES& tables) {
  uint32_t count = 0;
  for (uint32_t i = 0; i < tables.textureCount; ++i)
    if (tables.textures[i].kind != uint32_t(PostEffectTextureKind::External)) ++count;
  return count;
}

// The device state a technique changes, as the device caches it.
struct SavedDeviceState {
  bool alphaBlend[4];
  uint32_t blendWord;
  bool alphaTest;
  int32_t alphaFunc, alphaRef;
  uint8_t zWrite;
  bool zEnable;
  int32_t zFunc;
  bool scissorTest;
  S_DX9_GD_VIEWPORT viewport;

  explicit SavedDeviceState(const CDX9GraphicsDevice& d)
      : alphaBlend{d.GetAlphaBlendEnable(0), d.GetAlphaBlendEnable(1), d.GetAlphaBlendEnable(2),
                   d.GetAlphaBlendEnable(3)},
        blendWord(d.GetBlendMode()),
        alphaTest(d.GetAlphaTestEnable()),
        alphaFunc(d.GetAlphaFunc()),
        alphaRef(d.GetAlphaRef()),
        zWrite(d.GetZWriteEnable()),
        zEnable(d.GetZEnable()),
        zFunc(d.GetZFunc()),
        scissorTest(d.GetScissorTestEnable()),
        viewport(d.GetViewport()) {}

  // Writes back what differs from the device's cache.
  void Restore(CDX9GraphicsDevice& d) const {
    for (uint32_t i = 0; i < 4; ++i)
      if (d.GetAlphaBlendEnable(i) != alphaBlend[i]) d.SetAlphaBlendEnable(i, alphaBlend[i]);
    if (d.GetBlendMode() != blendWord) d.SetBlendMode(blendWord);
    if (d.GetAlphaTestEnable() != alphaTest) d.SetAlphaTestEnable(alphaTest);
    // One call sets both values, so a difference in either rewrites the pair.
    if (d.GetAlphaFunc() != alphaFunc || d.GetAlphaRef() != alphaRef)
      d.SetAlphaFunc(alphaFunc, alphaRef);
    if (d.GetZWriteEnable() != zWrite) d.SetZWriteEnable(zWrite);
    if (d.GetZEnable() != zEnable) d.SetZEnable(zEnable);
    if (d.GetZFunc() != zFunc) d.SetZFunc(zFunc);
    if (d.GetScissorTestEnable() != scissorTest) d.SetScissorTestEnable(scissorTest);
    const S_DX9_GD_VIEWPORT now = d.GetViewport();
    if (now.x != viewport.x || now.y != viewport.y || now.width != viewport.width ||
        now.height != viewport.height || now.minZ != viewport.minZ || now.maxZ != viewport.maxZ)
      d.SetViewport(viewport);
    // The scissor rectangle is not among the saved values: it is written without a comparison and
    // becomes the saved viewport's area.
    d.SetScissorRect(viewport.x, viewport.y, viewport.width, viewport.height);
  }
};

}  // namespace

// ---- technique --------------------------------------------------------------------------

size_t CPostEffectTechnique::BlockSize(uint32_t passCount) {
  return BlockAligned(sizeof(CPostEffectTechnique)) +
         BlockAligned(passCount * sizeof(CPostEffectFunctor*));
}

CPostEffectTechnique* CPostEffectTechnique::Construct(void* memory, uint32_t index,
                                                      uint32_t passCount) {
  // The slot array starts at the same rounded offset that BlockSize counts.
  auto* functors = reinterpret_cast<CPostEffectFunctor**>(
      static_cast<uint8_t*>(memory) + BlockAligned(sizeof(CPostEffectTechnique)));
  // Null marks a free slot for AddFunctor and a slot to skip for Run and the destructor, so the
  // slots are cleared before the technique can be used.
  for (uint32_t i = 0; i < passCount; ++i) functors[i] = nullptr;
  auto* technique = new (memory) CPostEffectTechnique(index, passCount, functors);
  technique->SetRefCount(1);
  return technique;
}

CPostEffectTechnique::~CPostEffectTechnique() {
  for (uint32_t i = 0; i < passCount_; ++i)
    if (functors_[i] != nullptr) functors_[i]->Release();
}

// Runs the destructor without freeing, because the memory is a piece of the effect's block.
void CPostEffectTechnique::Destroy() { this->~CPostEffectTechnique(); }

// Slots fill from the front whatever the pass number: if only passes 0 and 2 of three have
// functors, they land in slots 0 and 1 and slot 2 stays null. The order of passes is kept, and a
// functor learns its real pass through SetPassIndex. On false the caller still owns the reference.
bool CPostEffectTechnique::AddFunctor(CPostEffectFunctor* functor) {
  for (uint32_t i = 0; i < passCount_; ++i) {
    if (functors_[i] == nullptr) {
      functors_[i] = functor;
      return true;
    }
  }
  return false;
}

bool CPostEffectTechnique::Run(CPostEffectParamContainer* container, CDX9GraphicsDevice* device,
                               CPostEffectShader* shader) {
  if (passCount_ == 0 || device == nullptr) return true;
  // Must be taken before the two depth calls below, or Restore would bring back depth switched
  // off.
  const SavedDeviceState saved(*device);
  device->SetZWriteEnable(0);
  device->SetZEnable(false);
  for (uint32_t i = 0; i < passCount_; ++i)
    if (functors_[i] != nullptr) functors_[i]->Execute(container, device, shader);
  saved.Restore(*device);
  return true;
}

// ---- effect -----------------------------------------------------------------------------

CPostEffect* CPostEffect::Create(IMemoryAllocator* allocator, CDX9GraphicsDevice* device,
                                 IInputStream& stream,
                                 const S_POST_EFFECT_SCREEN_SIZE* screenSize) {
  CPostEffectSystem* system = CPostEffectSystem::Get();
  if (allocator == nullptr || device == nullptr || system == nullptr) return nullptr;
  CPostEffectShader* shader = CPostEffectShader::Create(allocator, device, stream);
  if (shader == nullptr) return nullptr;
  if (screenSize != nullptr) shader->SetScreenSizeOverride(screenSize->width, screenSize->height);
  const S_POST_EFFECT_TABLES& tables = shader->Tables();

  // The whole block, sized from the file: an unknown functor type fails here already.
  size_t bytes = BlockAligned(sizeof(CPostEffect)) +
                 BlockAligned(tables.techniqueCount * sizeof(CPostEffectTechnique*)) +
                 BlockAligned(CPostEffectTextureList::BlockSize(ListedTextures(tables)));
  // Mirrors the walk in BuildTechniques; a part added there must be counted here too, or the
  // cursor runs past the block.
  for (uint32_t t = 0; t < tables.techniqueCount; ++t) {
    const S_POST_EFFECT_TECHNIQUE& technique = tables.techniques[t];
    bytes += CPostEffectTechnique::BlockSize(technique.passCount);
    for (uint32_t j = 0; j < technique.passCount; ++j) {
      const char* name = FunctorName(tables, technique.firstPass + j);
      if (name == nullptr) continue;
      const size_t size = system->GetFunctorSize(name);
      if (size == 0) {
        shader->Release();
        return nullptr;
      }
      bytes += BlockAligned(size);
    }
  }
  void* memory = allocator->AllocateZeroed(bytes, kPostEffectObjectTag);
  if (memory == nullptr) {
    shader->Release();
    return nullptr;
  }
  // The effect's destructor releases the device, so a reference is taken for it here. The shader's
  // reference from its Create passes to the effect without another AddRef, which is why later
  // failures release the effect alone.
  device->AddRef();
  auto* effect = new (memory) CPostEffect(allocator, device, shader);
  effect->SetRefCount(1);
  uint8_t* cursor = static_cast<uint8_t*>(memory) + BlockAligned(sizeof(CPostEffect));
  effect->techniques_ = reinterpret_cast<CPostEffectTechnique**>(cursor);
  cursor += BlockAligned(tables.techniqueCount * sizeof(CPostEffectTechnique*));
  effect->textureList_ = CPostEffectTextureList::Construct(cursor, ListedTextures(tables));
  cursor += BlockAligned(CPostEffectTextureList::BlockSize(ListedTextures(tables)));
  if (!effect->BuildTechniques(cursor, *system)) {
    effect->Release();
    return nullptr;
  }
  return effect;
}

bool CPostEffect::BuildTechniques(uint8_t*& cursor, CPostEffectSystem& system) {
  const S_POST_EFFECT_TABLES& tables = shader_->Tables();
  for (uint32_t t = 0; t < tables.techniqueCount; ++t) {
    const S_POST_EFFECT_TECHNIQUE& entry = tables.techniques[t];
    CPostEffectTechnique* technique = CPostEffectTechnique::Construct(cursor, t, entry.passCount);
    techniques_[t] = technique;
    // Counted as soon as it is stored, so that when a later functor fails, the effect's destructor
    // releases exactly the techniques built so far.
    ++techniqueCount_;
    cursor += CPostEffectTechnique::BlockSize(entry.passCount);
    for (uint32_t j = 0; j < entry.passCount; ++j) {
      // Tables are indexed by the file-wide pass, while the functor is told the pass within its
      // technique: with firstPass 5, j = 2 reads entry 7 but sets pass index 2.
      const uint32_t pass = entry.firstPass + j;
      const char* name = FunctorName(tables, pass);
      if (name == nullptr) continue;
      size_t size = 0;
      CPostEffectFunctor* functor = system.CreateFunctor(cursor, name, size);
      if (functor == nullptr) return false;
      // The size reported at creation must not exceed what GetFunctorSize gave Create, since the
      // block has no spare room.
      cursor += BlockAligned(size);
      functor->SetTextureList(textureList_);
      functor->SetPassIndex(t, j);
      // Options come from the record that the pass entry names, parameters from the record at the
      // pass's own index: pass 7 naming record 3 takes options from 3 and parameters from 7. The
      // value 0xFFFF for no record fails the range test, as a 16-bit count is at most 65535, and
      // the functor then keeps its default options.
      if (pass < tables.passCount && tables.passes[pass].record < tables.passRecordCount) {
        const S_POST_EFFECT_PASS_RECORD& options = tables.passRecords[tables.passes[pass].record];
        for (uint32_t k = 0; k < 4; ++k) functor->SetOption(k, options.options[k]);
      }
      functor->SetParams(tables.passRecords[pass].ParamBlock());
      if (!technique->AddFunctor(functor)) {
        functor->Release();
        return false;
      }
    }
  }
  return true;
}

// Techniques go first, since their functors were given the texture list. The loop uses the count
// of techniques built, not the file's, so it also suits a half-built effect.
CPostEffect::~CPostEffect() {
  for (uint32_t i = 0; i < techniqueCount_; ++i) techniques_[i]->Release();
  if (textureList_ != nullptr) textureList_->Release();
  shader_->Release();
  device_->Release();
}

// The allocator is copied out because the member may not be read after the destructor. Free
// returns the whole block, so no pointer to a technique, functor or the texture list may be used
// past this point, even if a reference to it is still held.
void CPostEffect::Destroy() {
  IMemoryAllocator* allocator = allocator_;
  this->~CPostEffect();
  allocator->Free(this);
}

bool CPostEffect::Render(CDX9Texture* inputScene, int32_t technique,
                         CPostEffectParamContainer* container) {
  if (inputScene != nullptr) {
    if (!textureList_->SetInputScene(inputScene)) return false;
  } else {
    // Without a new scene, the list must still hold one from an earlier call.
    const CPostEffectTextureList::Item* item = textureList_->InputScene();
    if (item == nullptr || item->texture == nullptr) return false;
  }
  if (container != nullptr) {
    // The list is shared by all containers of the effect, so this container's own textures are put
    // in before each run; otherwise functors could find those of the container rendered before.
    for (uint32_t i = 0; i < container->OwnedTextureCount(); ++i) {
      const CPostEffectParamContainer::OwnedTexture& owned = container->OwnedTextureAt(i);
      textureList_->Set(owned.index, owned.texture, owned.name, owned.semantic);
    }
  }
  // Tested after the list was updated, so a call with a bad technique index returns false but
  // still leaves the new scene and container textures in place.
  if (technique < 0 || uint32_t(technique) >= techniqueCount_ || techniques_[technique] == nullptr)
    return false;
  const bool result = techniques_[technique]->Run(container, device_, shader_);
  if (result) lastTechnique_ = technique;
  return result;
}

bool CPostEffect::TechniqueReadsTexture(int32_t technique, const char* name) const {
  // Only a negative index is turned away here, before the cast; an index past the end or an
  // unknown name is left to TechniqueSamplesTexture.
  return technique >= 0 && shader_ != nullptr &&
         shader_->TechniqueSamplesTexture(uint32_t(technique), shader_->FindTexture(name));
}

size_t CPostEffect::ParamContainerBytes() const {
  const S_POST_EFFECT_TABLES& tables = shader_->Tables();
  size_t bytes = 0;
  for (uint32_t i = 0; i < tables.parameterCount; ++i)
    if (tables.parameters[i].used != 0)
      bytes += CPostEffectParamContainer::NodeBytes(tables.parameters[i].valueSize);
  // An external texture is stored as a pointer-sized value node, a per-container one as an
  // OwnedTexture entry; kinds 0 to 3 take no container room.
  for (uint32_t i = 0; i < tables.textureCount; ++i) {
    if (tables.textures[i].kind == uint32_t(PostEffectTextureKind::External))
      bytes += CPostEffectParamContainer::NodeBytes(sizeof(void*));
    else if (tables.textures[i].kind == uint32_t(PostEffectTextureKind::PerContainer))
      bytes += sizeof(CPostEffectParamContainer::OwnedTexture);
  }
  return bytes;
}

CPostEffectParamContainer* CPostEffect::CreateParamContainer(size_t extraBytes) {
  return CPostEffectParamContainer::Create(allocator_, this, extraBytes + ParamContainerBytes());
}

}  // namespace obgl
