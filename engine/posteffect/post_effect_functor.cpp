// The functor base, the standard one-pass sequence and the creator list.
#include "engine/posteffect/post_effect_functor.h"

#include "engine/gfx/graphics_device.h"
#include "engine/posteffect/post_effect_shader.h"
#include "engine/posteffect/post_effect_texture_list.h"

namespace obgl {

// Drops the reference SetTextureList took, so the list stays valid for as long as the functor
// holds it.
CPostEffectFunctor::~CPostEffectFunctor() {
  if (textureList_) textureList_->Release();
}

// The call is virtual, so the derived part is destructed too. The memory is not freed, and the
// object must not be used afterwards.
void CPostEffectFunctor::Destroy() { this->~CPostEffectFunctor(); }

bool CPostEffectFunctor::Initialize(CPostEffect*, CPostEffectShader*, IPostEffectTextureCreator*,
                                    CDX9GraphicsDevice*) {
  return true;
}

void CPostEffectFunctor::SetParams(const float*) {}

void CPostEffectFunctor::SetTextureList(CPostEffectTextureList* list) {
  // The new list gains its reference before the old one loses its own, so passing the list already
  // held cannot destroy it in between. Null just lets go of the held list.
  if (list) list->AddRef();
  if (textureList_) textureList_->Release();
  textureList_ = list;
}

bool CPostEffectFunctorDefault::Execute(CPostEffectParamContainer* container,
                                        CDX9GraphicsDevice* device, CPostEffectShader* shader) {
  // A false from ShouldRun or Render skips AfterRun, so a derived class that changes device state
  // in ShouldRun must restore it itself when its Render fails.
  if (!ShouldRun(container, device, shader)) return false;
  if (!Render(container, device, shader)) return false;
  return AfterRun(container, device, shader);
}

bool CPostEffectFunctorDefault::Render(CPostEffectParamContainer* container,
                                       CDX9GraphicsDevice* device, CPostEffectShader* shader) {
  if (!shader || !shader->BeginPass(this, technique_, pass_)) return false;
  return RunOpenPass(container, device, shader);
}

bool CPostEffectFunctorDefault::RunOpenPass(CPostEffectParamContainer* container,
                                            CDX9GraphicsDevice* device, CPostEffectShader* shader) {
  // The shader must be non-null and its pass already open, because neither is checked here.
  const uint32_t passIndex = shader->PassIndex(technique_, pass_);
  const S_POST_EFFECT_PASS_RECORD* record = shader->TargetRecord(passIndex);
  CDX9Texture* target = record && record->renderTarget != kPostEffectNoIndex16 && textureList_
                            ? textureList_->Find(record->renderTarget)
                            : nullptr;
  // Without a usable target texture the sampling offsets are sized by the shader's base size
  // instead.
  if (target) {
    shader->ApplySamplingOffsets(target->Record().width, target->Record().height);
  } else {
    int32_t width = 0;
    int32_t height = 0;
    shader->GetBaseSize(width, height);
    shader->ApplySamplingOffsets(width, height);
  }
  shader->SetParameters(container);
  const bool textures = shader->SetTextures(textureList_);
  shader->SetRects(nullptr, nullptr);
  // The hook comes after the container's values, so constants it sets are not overwritten by them
  // before the commit.
  BeforeCommit(container, device, shader);
  shader->CommitPass();
  shader->DrawPass();
  // EndPass stands first in the condition so the pass is closed even when SetTextures failed. In
  // that case the quad has still been drawn, and only the result reports it.
  return shader->EndPass() && textures;
}

void CPostEffectFunctorRegistry::Link(IPostEffectFunctorCreator* creator) {
  if (!creator) return;
  IPostEffectFunctorCreator* last = nullptr;
  for (IPostEffectFunctorCreator* c = head_; c; c = c->GetNext()) {
    // One walk both rejects a duplicate and finds the tail. The link lives inside the creator, so
    // a creator can be in one registry at a time.
    if (c == creator) return;
    last = c;
  }
  creator->SetNext(nullptr);
  if (last) {
    last->SetNext(creator);
  } else {
    head_ = creator;
  }
}

void CPostEffectFunctorRegistry::UnlinkAll() {
  while (head_) {
    // The next link is read before it is cleared, or the rest of the list would be lost.
    IPostEffectFunctorCreator* next = head_->GetNext();
    head_->SetNext(nullptr);
    head_ = next;
  }
}

CPostEffectFunctor* CPostEffectFunctorRegistry::CreateFunctor(void* memory, const char* typeName,
                                                              size_t& size) const {
  size = 0;
  const uint32_t hash = PostEffectHash(typeName);
  for (const IPostEffectFunctorCreator* c = head_; c; c = c->GetNext()) {
    // Each creator compares the hash, not the text, so the first one in link order wins if two
    // share a hash.
    if (CPostEffectFunctor* functor = c->Create(memory, hash)) {
      size = c->GetSize(hash);
      functor->SetRefCount(1);
      return functor;
    }
  }
  return nullptr;
}

size_t CPostEffectFunctorRegistry::GetFunctorSize(const char* typeName) const {
  const uint32_t hash = PostEffectHash(typeName);
  for (const IPostEffectFunctorCreator* c = head_; c; c = c->GetNext()) {
    if (const size_t size = c->GetSize(hash)) return size;
  }
  return 0;
}

}  // namespace obgl
