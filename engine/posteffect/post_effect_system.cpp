/*
 * Keeps one shared post-effect system alive by reference count and uses it to turn a stream into a
 * ready effect. Loading runs in a fixed order: the effect is created from the stream, its declared
 * textures are made through the installed texture creator, its functors are initialized against
 * those textures, and last the programs are read from the same stream. A texture creator must
 * therefore be set before the first load. A failed step releases the effect, so the caller gets a
 * finished effect or null. The functions at the end check a list of colour surfaces before pushing
 * it to the device as render targets.
 */
#include "engine/posteffect/post_effect_system.h"

#include <array>
#include <cmath>
#include <limits>
#include <new>

#include "engine/core/system.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/posteffect/post_effect_functors_glare.h"
#include "engine/posteffect/post_effect_functors_standard.h"
#include "engine/posteffect/post_effect_param_container.h"
#include "engine/posteffect/post_effect_shader.h"
#include "engine/posteffect/post_effect_texture_creator.h"
#include "engine/posteffect/post_effect_texture_list.h"

namespace obgl {

namespace {

// Set once Initialize has succeeded and cleared by Destroy. The pointer holds no reference of its
// own, so the system lives as long as the references handed out by GetOrCreate.
CPostEffectSystem* gPostEffectSystem = nullptr;

// The functor creators in registry order: where two type names share a hash, the earlier
// one answers. The names are matched as spelled, "ImabeBasedColorCorrect" included.
CPostEffectFunctorCreator<CPostEffectFunctorDefault> gDefaultCreator("PostEffectFunctorDefault");
CPostEffectFunctorCreator<CPostEffectFunctorDOFMerge> gDofMergeCreator("PostEffectFunctorDOFMerge");
CPostEffectFunctorCreator<CPostEffectFunctorMGF> gMgfCreator("PostEffectFunctorMGF");
CPostEffectFunctorCreator<CPostEffectFunctorOnce> gOnceCreator("PostEffectFunctorOnce");
CPostEffectFunctorCreator<CPostEffectFunctorSwitchTex> gSwitchTexCreator(
    "PostEffectFunctorSwitchTex");
CPostEffectFunctorCreator<CPostEffectFunctorRenderStarBase> gStarCreator(
    "PostEffectFunctorRenderStar");
CPostEffectFunctorCreator<CBrightnessAndContrastFunctor> gBrightnessCreator(
    "BrightnessAndContrast");
CPostEffectFunctorCreator<CImageBasedColorCorrectFunctor> gColourCorrectCreator(
    "ImabeBasedColorCorrect");
CPostEffectFunctorCreator<CPostEffectFunctorMRT> gMrtCreator("PostEffectFunctorMRT");
CPostEffectFunctorCreator<CPostEffectFunctorRenderLensFlare> gLensFlareCreator(
    "PostEffectFunctorRenderLensFlare");
CPostEffectFunctorCreator<CPostEffectFunctorRenderAnamorphicStarBase> gAnamorphicCreator(
    "PostEffectFunctorRenderAnamorphicStar");
CPostEffectFunctorCreator<CPostEffectFunctorRenderHexDOFBase> gHexDofCreator(
    "PostEffectFunctorRenderHexDOF");

// Initialize links in the order of this array, so the order here, not that of the definitions
// above, decides which creator answers first. A new creator needs an entry here and a higher array
// size, or Initialize does not link it.
const std::array<IPostEffectFunctorCreator*, 12> kCreators{
    &gDefaultCreator,   &gDofMergeCreator,  &gMgfCreator,        &gOnceCreator,
    &gSwitchTexCreator, &gStarCreator,      &gBrightnessCreator, &gColourCorrectCreator,
    &gMrtCreator,       &gLensFlareCreator, &gAnamorphicCreator, &gHexDofCreator};

// A descriptor's size: base x scale + the field when the scale is positive, else the field,
// or the base when the field is 0. A size below 1 or beyond an int32 is 0, which no texture
// takes.
int32_t DescriptorSize(int32_t base, uint32_t field, float scale) {
  // With base 1281, scale 0.5 and field 2 the product 640.5 is cut to 640 and the result is 642:
  // the field is then an addition in pixels. With scale 0 a field of 256 gives 256, and a field of
  // 0 gives 1281.
  const double size = scale > 0.0f ? std::trunc(double(float(base) * scale)) + double(field)
                      : field != 0 ? double(field)
                                   : double(base);
  // The range is tested in double, before the cast, because converting an out-of-range value to
  // int32_t is undefined. A field of 4294967295 with scale 0 thus gives 0 and not a negative size.
  return size >= 1.0 && size <= double(std::numeric_limits<int32_t>::max()) ? int32_t(size) : 0;
}

}  // namespace

CPostEffectSystem* CPostEffectSystem::GetOrCreate(IMemoryAllocator* allocator,
                                                  CDX9GraphicsDevice* device) {
  // When a system exists, both arguments are ignored: the caller shares the allocator and device
  // of the first successful call.
  if (gPostEffectSystem != nullptr) {
    gPostEffectSystem->AddRef();
    return gPostEffectSystem;
  }
  if (allocator == nullptr) {
    CDX9System* system = CDX9System::Get();
    allocator = system != nullptr ? system->GetDefaultAllocator() : nullptr;
  }
  if (allocator == nullptr || device == nullptr) return nullptr;
  void* memory = allocator->AllocateZeroed(sizeof(CPostEffectSystem), kPostEffectObjectTag);
  if (memory == nullptr) return nullptr;
  // This reference is the one the destructor releases. It is taken after the last early return
  // that skips the destructor, so the count stays balanced on each path.
  device->AddRef();
  auto* system = new (memory) CPostEffectSystem(allocator, device);
  system->SetRefCount(1);
  // The system is not yet published here, so a failure releases it through the normal path and
  // leaves the global pointer null for a later attempt.
  if (!system->Initialize()) {
    system->Release();
    return nullptr;
  }
  gPostEffectSystem = system;
  return system;
}

CPostEffectSystem* CPostEffectSystem::Get() { return gPostEffectSystem; }

bool CPostEffectSystem::Initialize() {
  // The quad comes first because it is the step that can fail; on failure no creator has been
  // linked yet.
  if (banks_.quad == nullptr && !banks_.CreateQuad(device_)) return false;
  for (IPostEffectFunctorCreator* creator : kCreators) registry_.Link(creator);
  return true;
}

CPostEffectSystem::~CPostEffectSystem() {
  // The creators are file-scope objects that outlive the system, so they are taken out of the
  // registry before it goes. The device reference is dropped last, after the banks and the texture
  // creator have been released.
  registry_.UnlinkAll();
  banks_.Release();
  if (textureCreator_ != nullptr) textureCreator_->Release();
  device_->Release();
}

void CPostEffectSystem::Destroy() {
  // A system whose Initialize failed was never stored in the global, hence the comparison.
  if (gPostEffectSystem == this) gPostEffectSystem = nullptr;
  // Copied to a local because the member can no longer be read once the destructor has run.
  IMemoryAllocator* allocator = allocator_;
  this->~CPostEffectSystem();
  allocator->Free(this);
}

void CPostEffectSystem::SetTextureCreator(IPostEffectTextureCreator* creator) {
  // The new reference is taken before the old one is dropped, so passing the creator already held
  // cannot destroy it in between.
  if (creator != nullptr) creator->AddRef();
  if (textureCreator_ != nullptr) textureCreator_->Release();
  textureCreator_ = creator;
}

CPostEffect* CPostEffectSystem::LoadPostEffect(IInputStream& stream,
                                               const S_POST_EFFECT_SCREEN_SIZE* screenSize) {
  CPostEffect* effect = CPostEffect::Create(allocator_, device_, stream, screenSize);
  if (effect == nullptr) return nullptr;
  // LoadPrograms continues at the stream position where Create stopped, so nothing may read from
  // the stream between them. CreateTextures does not touch it.
  if (!CreateTextures(effect) || !effect->Shader()->LoadPrograms(stream, banks_)) {
    effect->Release();
    return nullptr;
  }
  return effect;
}

CDX9Texture* CPostEffectSystem::CreateTextureForEntry(CPostEffect* effect, uint32_t textureIndex) {
  if (effect == nullptr || textureCreator_ == nullptr) return nullptr;
  const S_POST_EFFECT_TABLES& tables = effect->Shader()->Tables();
  if (textureIndex >= tables.textureCount) return nullptr;
  const S_POST_EFFECT_TEXTURE& entry = tables.textures[textureIndex];
  // An entry whose descriptor index is outside the table has no size or format to build from, so
  // it yields null.
  if (entry.descriptor >= tables.descriptorCount) return nullptr;
  const S_POST_EFFECT_RT_DESC& desc = tables.descriptors[entry.descriptor];
  int32_t baseWidth = 0, baseHeight = 0;
  effect->Shader()->GetBaseSize(baseWidth, baseHeight);
  // Width and height are worked out separately, each from its own scale and field. The usage byte
  // is turned round on the way: 0 is passed as usage class 1, and a nonzero byte as 0.
  return textureCreator_->CreateTexture(DescriptorSize(baseWidth, desc.width, desc.widthScale),
                                        DescriptorSize(baseHeight, desc.height, desc.heightScale),
                                        int32_t(desc.format), desc.usageByte == 0 ? 1 : 0,
                                        desc.createChoice, desc.surfaceFlag, entry.kind);
}

bool CPostEffectSystem::CreateTextures(CPostEffect* effect) {
  if (effect == nullptr || textureCreator_ == nullptr) return false;
  CPostEffectShader* shader = effect->Shader();
  const S_POST_EFFECT_TABLES& tables = shader->Tables();
  // Starts a new round in the creator, so that pooled textures from earlier effects may be handed
  // out again.
  textureCreator_->BeginCreation();
  for (uint32_t i = 0; i < tables.textureCount; ++i) {
    const S_POST_EFFECT_TEXTURE& entry = tables.textures[i];
    // These two kinds are not made per effect: ReloadTextures has the container make its owned
    // ones, and external ones come from outside, so their list entries are left alone here.
    if (entry.kind == uint32_t(PostEffectTextureKind::PerContainer) ||
        entry.kind == uint32_t(PostEffectTextureKind::External))
      continue;
    CDX9Texture* texture = CreateTextureForEntry(effect, i);
    // One missing texture fails the whole call. With CPostEffectTextureCreator that includes an
    // entry naming a fixed slot that has not been filled.
    if (texture == nullptr) return false;
    effect->TextureList()->Set(i, texture, tables.String(entry.name),
                               entry.semanticHash != 0 ? tables.String(entry.semantic) : nullptr);
    // Gives up the reference from CreateTextureForEntry; after Set this function owns nothing.
    texture->Release();
  }
  // Runs after the texture loop so that each functor finds the effect's list already filled. A
  // pass without a functor is skipped.
  for (uint32_t t = 0; t < effect->TechniqueCount(); ++t) {
    const CPostEffectTechnique* technique = effect->Technique(t);
    for (uint32_t j = 0; j < technique->PassCount(); ++j) {
      CPostEffectFunctor* functor = technique->Functor(j);
      if (functor != nullptr && !functor->Initialize(effect, shader, textureCreator_, device_))
        return false;
    }
  }
  textureCreator_->EndCreation();
  return true;
}

bool CPostEffectSystem::ReloadTextures(CPostEffect* effect, CPostEffectParamContainer* container) {
  // Rejects a container made for a different effect, whose owned textures would not belong to the
  // tables being reloaded.
  if (container == nullptr || container->Effect() != effect) return false;
  return CreateTextures(effect) && container->CreateOwnedTextures();
}

bool HaveSameTargetFormat(CDX9Surface* const* colours, int32_t count) {
  if (count <= 0 || colours == nullptr || colours[0] == nullptr) return false;
  // Starts at 1 because surface 0 is the reference; a list of one surface passes without a
  // comparison.
  for (int32_t i = 1; i < count; ++i)
    if (colours[i] == nullptr || colours[i]->Format() != colours[0]->Format()) return false;
  return true;
}

bool IsTargetListFormat(int32_t format) {
  constexpr int32_t kFormats[] = {2, 3, 4, 11, 12, 13};
  for (int32_t f : kFormats)
    if (f == format) return true;
  return false;
}

bool PushRenderTargetList(CDX9GraphicsDevice* device, CDX9Surface* const* colours,
                          CDX9Surface* depth, int32_t count, bool resetViewport,
                          uint32_t clearFlags, uint32_t colour, float clearDepth,
                          uint32_t clearStencil) {
  return device != nullptr &&
         device->PushRenderTargetsAndClear(colours, depth, count, resetViewport, clearFlags, colour,
                                           clearDepth, clearStencil);
}

bool CPostEffectSystem::PushRenderTargetList(CDX9Surface* const* colours, CDX9Surface* depth,
                                             int32_t count, bool resetViewport, uint32_t clearFlags,
                                             uint32_t colour, float clearDepth,
                                             uint32_t clearStencil) {
  // The order matters: the first check proves that colours[0] exists, and the second then reads
  // its format. As all formats are equal, testing the first covers the list.
  if (!HaveSameTargetFormat(colours, count) || !IsTargetListFormat(colours[0]->Format()))
    return false;
  // The obgl:: qualifier is needed because inside the class the plain name finds this member,
  // which hides the free function.
  return obgl::PushRenderTargetList(device_, colours, depth, count, resetViewport, clearFlags,
                                    colour, clearDepth, clearStencil);
}

}  // namespace obgl
