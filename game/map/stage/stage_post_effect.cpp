// The post-effect chain's device objects, its frame, its queue and its switches.
#include "game/map/stage/stage_post_effect.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/input_stream.h"
#include "engine/core/safe_memory_allocator.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/posteffect/post_effect.h"
#include "engine/posteffect/post_effect_param_container.h"
#include "engine/posteffect/post_effect_system.h"
#include "engine/posteffect/post_effect_texture_creator.h"
#include "engine/shaders/shader.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_frame.h"
#include "game/map/stage/stage_root.h"
#include "game/save/system_config.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/system/process_log.h"

namespace {

// The arena: a block of the C run-time heap under a safe allocator, one for the process; a
// block marks it as taken.
struct PostEffectArena {
  void* block = nullptr;
  obgl::CSafeMemoryAllocator allocator;
};
// Built on the first call and shared by every chain object, so a non-null block tells a second
// chain that the arena is in use.
PostEffectArena& ChainArena() {
  static PostEffectArena arena;
  return arena;
}

constexpr int32_t kChainColourFormat = 1;
constexpr int32_t kChainFloatColourFormat = 3;
constexpr int32_t kChainEffectShaderSlot = 28;
// The texture creator's fixed slot the effect reads the scene from.
constexpr uint32_t kChainSceneSlot = 0;
// The effect shader's binding of the stage's depth values.
constexpr uint32_t kChainEffectShaderDepthStage = 0;
// The effect's texture of the stage's depth values.
constexpr const char* kDepthValuesName = "texZ";

// Takes the pointer by reference and nulls it, so releasing the same member again does nothing.
// The release paths overlap and depend on this.
template <class T>
void ReleaseChainObject(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// The render options' post-effect type, which the capability check keeps on only with the
// shader path.
bool ChainPostEffectsOn() {
  const CRenderOptions& options = StageRenderOptions();
  return options.postEffectType != 0 && options.useShaders != 0;
}

// Picks the float or the plain pair of scene and depth textures when the device objects are
// restored.
bool ChainHdrOptionOn() { return CSystemConfig::GetInstance().GetOption58() != 0; }

const obgl::S_DX9_GD_TEX_RECORD* ChainRecordOf(obgl::CDX9Texture* texture) {
  return texture != nullptr ? &texture->Record() : nullptr;
}

const obgl::S_DX9_GD_TEX_RECORD* ChainEntryOf(obgl::CDX9TexContext* textures, int32_t index) {
  return textures != nullptr ? textures->Record(index) : nullptr;
}

}  // namespace

// ---- value queue ------------------------------------------------------------------------

CPostEffectValueQueue::Entry* CPostEffectValueQueue::Take(int32_t slot, uint32_t size) {
  // A refused push is dropped without a report: queue disabled, all entries used, slot out of
  // range or value too large. The size test is what keeps the callers' memcpy inside the entry's
  // value buffer.
  if (!enabled_ || used_ == kEntries || slot < 0 || slot >= kSlots || size > kValueBytes)
    return nullptr;
  Entry& entry = entries_[size_t(used_++)];
  entry.slot = slot;
  return &entry;
}

void CPostEffectValueQueue::PushByHandle(int32_t slot, int32_t handle, const void* value,
                                         uint32_t size) {
  Entry* entry = Take(slot, size);
  if (entry == nullptr) return;
  entry->handle = handle;
  // An empty name marks the entry as addressed by handle; Flush decides on this first character.
  entry->name[0] = '\0';
  std::memcpy(entry->value, value, size);
  entry->size = int32_t(size);
}

void CPostEffectValueQueue::PushByName(int32_t slot, const char* name, const void* value,
                                       uint32_t size) {
  // A name of kNameChars or more is refused, not cut, so the strncpy below always has room for the
  // terminator.
  if (name == nullptr || std::strlen(name) >= kNameChars) return;
  Entry* entry = Take(slot, size);
  if (entry == nullptr) return;
  entry->handle = 0;
  std::strncpy(entry->name, name, kNameChars);
  std::memcpy(entry->value, value, size);
  entry->size = int32_t(size);
}

// Applies the entries in the order they were pushed, so when a parameter was queued twice the
// later value wins. An entry whose slot has no container is discarded, not kept for a later flush.
void CPostEffectValueQueue::Flush() {
  if (!enabled_) return;
  for (int32_t i = 0; i < used_; ++i) {
    Entry& entry = entries_[size_t(i)];
    if (obgl::CPostEffectParamContainer* container = containers_[size_t(entry.slot)]) {
      if (entry.name[0] != '\0')
        container->SetValueByName(entry.name, entry.value, uint32_t(entry.size));
      else
        container->SetValue(entry.handle, entry.value, uint32_t(entry.size));
    }
    entry = Entry{};
  }
  used_ = 0;
}

// Forgets the containers as well as the entries, so whoever enables the queue again must call
// SetContainer before the next Flush or the values are lost.
void CPostEffectValueQueue::Clear() {
  containers_.fill(nullptr);
  for (Entry& entry : entries_) entry = Entry{};
  used_ = 0;
}

void CPostEffectValueQueue::ResetAndEnable() {
  Clear();
  enabled_ = true;
}

// Leaves the queue disabled: pushes are ignored until ResetAndEnable. ReleaseDeviceObjects uses it
// so that no pointer to the released parameter container stays behind.
void CPostEffectValueQueue::Reset() {
  Clear();
  enabled_ = false;
}

// The queue stores the bare pointer and takes no reference here; a slot outside the range is
// ignored.
void CPostEffectValueQueue::SetContainer(int32_t slot, obgl::CPostEffectParamContainer* container) {
  if (slot >= 0 && slot < kSlots) containers_[size_t(slot)] = container;
}

int32_t CPostEffectValueQueue::UsedEntries() const { return used_; }

// ---- construction -----------------------------------------------------------------------

CStagePostEffect::CStagePostEffect() = default;

CStagePostEffect::~CStagePostEffect() {
  // The root's members may be gone already: nothing of it is read any more.
  root_ = nullptr;
  // Called on its own because DeleteDeviceObjects returns at once for a chain that does not own
  // the arena.
  ReleaseDeviceObjects();
  DeleteDeviceObjects();
}

void CStagePostEffect::Note(const char* what) {
  char line[160];
  std::snprintf(line, sizeof line, "post-effect chain: %s; post effects stay off\r\n", what);
  CProcessLog::Instance().PrintString(line);
}

// ---- Initialize and Shutdown ------------------------------------------------------------

gfx9::HRESULT CStagePostEffect::CreateDeviceObjects() {
  ready_ = 0;
  PostEffectArena& arena = ChainArena();
  // Only one chain can own the arena. Another one returns 0 here with ownsArena_ still false, so
  // its DeleteDeviceObjects leaves the owner's block alone.
  if (arena.block != nullptr) return 0;
  arena.block = std::malloc(kPostEffectArenaBytes);
  if (arena.block == nullptr) return 0;
  // On failure the block is freed and nulled again, otherwise the arena would look taken and every
  // later attempt would stop at the test above.
  if (!arena.allocator.Initialize(arena.block, kPostEffectArenaBytes, 4, 4, 16)) {
    std::free(arena.block);
    arena.block = nullptr;
    return 0;
  }
  // Set before the system is made, so DeleteDeviceObjects still frees the arena when GetOrCreate
  // returns null.
  ownsArena_ = true;

  passOn_.fill(0);
  passRequest_.fill(0);
  passMask_ = 0;
  technique_ = 0;
  lastDepthThreshold_ = 0.0f;
  tuning_ = CStagePostEffectTuning::Defaults();
  battleMode_ = 0;
  zoomTransition_ = 0;
  zoomTransitionProgress_ = 0.0f;
  screenBlur_ = 0;
  screenBlurPower_ = 0.0f;
  shaftMap_ = kMapShaftDefaults;
  shaftBattle_ = kBattleShaftDefaults;

  system_ =
      obgl::CPostEffectSystem::GetOrCreate(&arena.allocator, obgl::CDX9GraphicsDevice::GetDevice());
  return system_ != nullptr ? 1 : 0;
}

gfx9::HRESULT CStagePostEffect::DeleteDeviceObjects() {
  if (!ownsArena_) return 0;
  // Order matters: the texture creator and the system were given the arena's allocator, so they
  // are released before the allocator is cleared and its block freed.
  ReleaseDeviceObjects();
  ReleaseChainObject(system_);
  PostEffectArena& arena = ChainArena();
  arena.allocator.Clear();
  std::free(arena.block);
  arena.block = nullptr;
  ownsArena_ = false;
  ready_ = 0;
  return 0;
}

// ---- Restore3DEnv and Invalidate3DEnv ---------------------------------------------------

bool CStagePostEffect::CreateTargets(bool hdr) {
  // Makes both the plain and the float pair at back-buffer size whatever the option says, so
  // BindRange can change between them without creating textures. On failure the textures already
  // made stay in their members until ReleaseDeviceObjects takes them.
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (device == nullptr) return false;
  const int32_t width = device->GetBackBufferWidth();
  const int32_t height = device->GetBackBufferHeight();
  sceneLdr_ = device->CreateTexture(width, height, 1, kChainColourFormat, 0, 0);
  sceneHdr_ = device->CreateTexture(width, height, 1, kChainFloatColourFormat, 0, 0);
  if (sceneLdr_ == nullptr || sceneHdr_ == nullptr) return false;
  depthLdr_ = device->CreateTexture(width, height, 1, kChainColourFormat, 0, 0);
  depthHdr_ = device->CreateTexture(width, height, 1, kChainFloatColourFormat, 0, 0);
  if (depthLdr_ == nullptr || depthHdr_ == nullptr) return false;
  // Depth values are read texel by texel: point filters, no mip filter.
  for (obgl::CDX9Texture* depth : {depthLdr_, depthHdr_}) depth->Record().sampler.filter = 0;
  HandDepthToEffectShader(hdr ? depthHdr_ : depthLdr_);
  return true;
}

// Returns true only when out holds a texture. An unreadable file and a file without a texture are
// logged with different messages; RestoreDeviceObjects stops on either.
bool CStagePostEffect::LoadTexturePack(uint32_t fileId, obgl::CDX9TexContext*& out) {
  char what[96];
  void* data = nullptr;
  uint32_t size = 0;
  if (!CDataFileLoader::LoadFile(fileId, &data, &size)) {
    std::snprintf(what, sizeof what, "texture pack %u cannot be read", fileId);
    Note(what);
    return false;
  }
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  obgl::CByteArrayInputStream stream;
  if (device != nullptr && stream.Open(data, 0, size)) {
    out = device->LoadTexture(stream, 0, 0x7FFFFFFF);
    stream.Close();
  }
  if (out == nullptr) {
    std::snprintf(what, sizeof what, "texture pack %u holds no texture", fileId);
    Note(what);
  }
  return out != nullptr;
}

// Needs system_. The effect is loaded first because the parameter container is created from it,
// and the three bright and bloom handles are then looked up once in that container.
// ReleaseDeviceObjects sets them back to -1, since they belong to this container.
bool CStagePostEffect::LoadEffect() {
  void* data = nullptr;
  uint32_t size = 0;
  if (!CDataFileLoader::LoadFile(kPostEffectFileId, &data, &size)) return false;
  obgl::CByteArrayInputStream stream;
  if (!stream.Open(data, 0, size)) return false;
  effect_ = system_->LoadPostEffect(stream, nullptr);
  stream.Close();
  if (effect_ == nullptr) return false;
  params_ = effect_->CreateParamContainer(0);
  if (params_ == nullptr) return false;
  brightThresholdHandle_ = params_->FindIndex("fBrightThreshold");
  brightScaleHandle_ = params_->FindIndex("fBrightScale");
  bloomWeightHandle_ = params_->FindIndex("fBloomWeight");
  CProcessLog::Instance().Printf(
      "post-effect chain: post effect loaded from file %u (%u techniques, %u bytes)\r\n",
      kPostEffectFileId, effect_->TechniqueCount(), size);
  return true;
}

gfx9::HRESULT CStagePostEffect::RestoreDeviceObjects() {
  if (!ChainPostEffectsOn()) return 0;
  // A restore without an invalidate before it starts from nothing.
  ReleaseDeviceObjects();
  // From here each early return leaves active_ at 0, as ReleaseDeviceObjects set it, so the frame
  // methods skip their work. What was already created stays until the next release.
  if (system_ == nullptr) return 0;
  const bool hdr = ChainHdrOptionOn();
  if (!CreateTargets(hdr)) return 0;
  if (!LoadTexturePack(kPostEffectNoiseFileId, noiseTexture_)) return 0;
  if (!LoadTexturePack(kPostEffectTexturesFileId, effectTextures_)) return 0;

  textureCreator_ = obgl::CPostEffectTextureCreator::Create(
      &ChainArena().allocator, obgl::CDX9GraphicsDevice::GetDevice(), kPostEffectCreatorTextures);
  if (textureCreator_ == nullptr) {
    Note("the texture creator cannot be made");
    return 1;
  }
  textureCreator_->SetTexture(hdr ? sceneHdr_ : sceneLdr_, kChainSceneSlot);
  system_->SetTextureCreator(textureCreator_);
  if (!LoadEffect()) {
    Note("effect 624 cannot be made");
    return 1;
  }

  // The queue must be enabled and given its container before SetRestoreDefaults, because a
  // disabled queue drops every value pushed to it.
  queue_.ResetAndEnable();
  queue_.SetContainer(0, params_);
  SetRestoreDefaults(hdr);

  // SetRestoreDefaults does not touch this pass. Both arrays are set, and the copy that follows
  // makes the whole request current without waiting for the first LatchPasses.
  passOn_[size_t(PostEffectPass::kHighDynamicRange)] =
      passRequest_[size_t(PostEffectPass::kHighDynamicRange)] = hdr ? 1 : 0;
  passOn_ = passRequest_;
  uint32_t mask = 0;
  for (int32_t i = 0; i < kPostEffectPasses; ++i)
    if (passOn_[size_t(i)] != 0) mask |= 1u << i;
  // Each pass owns the bit of its index: passes 0 and 3 alone give 1 | 8 = 9. The technique is
  // worked out again only when this mask changes.
  if (mask != passMask_) {
    passMask_ = mask;
    technique_ = TechniqueCode(mask);
  }
  ready_ = 1;
  // Set last, once targets, textures, effect and defaults all exist; the frame methods test only
  // this flag before using them.
  active_ = ready_;
  CProcessLog::Instance().Printf("post-effect chain: active at %dx%d, technique %d\r\n",
                                 sceneLdr_->Record().width, sceneLdr_->Record().height, technique_);
  return 0;
}

// Stores a copy of the value that reaches the container at the next Flush, normally in
// LatchPasses. The type is copied byte by byte, so it must be plain data no larger than the
// queue's value buffer.
template <class T>
void CStagePostEffect::QueueValue(const char* name, const T& value) {
  queue_.PushByName(0, name, &value, sizeof value);
}

// Writes to the container at once, without the queue. An entry already queued for the same name
// will still overwrite it at the next Flush.
template <class T>
void CStagePostEffect::SetValue(const char* name, const T& value) {
  if (params_ != nullptr) params_->SetValueByName(name, &value, sizeof value);
}

// Needs params_ and an enabled queue. Numbers go through the queue and arrive with the first
// latch, while textures are set on the container directly. The members keep the same numbers as
// the queued values, so a changed default must be changed in both where they are written
// separately.
void CStagePostEffect::SetRestoreDefaults(bool hdr) {
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  const float width = device != nullptr ? float(device->GetBackBufferWidth()) : 0.0f;
  const float height = device != nullptr ? float(device->GetBackBufferHeight()) : 0.0f;
  // Writes the current and the requested state together, so the next latch does not undo the
  // default.
  const auto pass = [this](PostEffectPass p, bool on) {
    passOn_[size_t(p)] = passRequest_[size_t(p)] = on ? 1 : 0;
  };

  bloomAlong_ = {0.9f, 0.5f, 0.4f};
  bloomAgainst_ = {0.6f, 1.5f, 0.6f};
  pass(PostEffectPass::kBloom, true);

  // The member holds the centre in pixels, the parameter in texture coordinates: at 1920x1080 the
  // member is (960, 540) and the parameter (0.5, 0.5).
  blurCentre_ = Vector4{width / 2, height / 2, 0.0f, 0.0f};
  radialWeight_ = 0.0f;
  QueueValue("vCenterTexCoord", Vector4{0.5f, 0.5f, 0.0f, 0.0f});
  QueueValue("fLerpWeight", 0.0f);
  pass(PostEffectPass::kRadialBlur, false);

  correctWeight_ = 0.0f;
  correctOffset_ = 0.0f;
  QueueValue("fCorrectWeight", correctWeight_);
  QueueValue("fCorrectOffset", correctOffset_);
  pass(PostEffectPass::kColourCorrection, false);

  depthDistance_ = 3000.0f;
  depthScale_ = 30.0f;
  params_->SetTextureByName(kDepthValuesName, ChainRecordOf(hdr ? depthHdr_ : depthLdr_));
  pass(PostEffectPass::kDepthBlur, false);

  // A pack with no record at this index leaves the parameter as it is instead of setting a null
  // texture.
  if (const obgl::S_DX9_GD_TEX_RECORD* entry = ChainEntryOf(effectTextures_, 0))
    params_->SetTextureByName("texAnimation", entry);
  if (const obgl::S_DX9_GD_TEX_RECORD* entry = ChainEntryOf(effectTextures_, 1))
    params_->SetTextureByName("texDark", entry);

  fogRange_ = 22.0f;
  fogDistance_ = 40.0f;
  fogColour_ = Vector4{0.7f, 0.6f, 0.5f, 0.5f};
  QueueValue("fFogDepth", fogDistance_);
  QueueValue("fFogRange", fogRange_);
  // The effect takes the range and its reciprocal as separate parameters, here 22 and about
  // 0.0455. They must be changed together, and the range must not be 0.
  QueueValue("fFogRangeInv", 1.0f / fogRange_);
  QueueValue("vFogColor", fogColour_);

  blurPower_ = 0.0f;
  QueueValue("fBlurPower", blurPower_);
  QueueValue("fScreenWidthInv", 1.0f / width);
  QueueValue("fScreenHeightInv", 1.0f / height);
  if (const obgl::S_DX9_GD_TEX_RECORD* entry = ChainEntryOf(noiseTexture_, 0))
    params_->SetTextureByName("texNoize", entry);
  params_->SetTextureByName("texLightScene", ChainRecordOf(hdr ? sceneHdr_ : sceneLdr_));
}

void CStagePostEffect::HandDepthToEffectShader(obgl::CDX9Texture* depth) {
  // The destructor nulls root_ before releasing, and this test then keeps the release from
  // reaching for the root's shader.
  if (root_ == nullptr) return;
  if (obgl::CShader* shader = root_->GetShader(kChainEffectShaderSlot))
    shader->SetTexture(kChainEffectShaderDepthStage, ChainRecordOf(depth), nullptr);
}

// Points every reader at the plain or the float pair: the stage's effect shader, the texture
// creator's scene slot and the effect's own parameters. All of them have to change together, or
// one would read a texture that is no longer drawn to. The null tests let it run before the
// targets or the effect exist.
void CStagePostEffect::BindRange(bool hdr) {
  obgl::CDX9Texture* scene = hdr ? sceneHdr_ : sceneLdr_;
  obgl::CDX9Texture* depth = hdr ? depthHdr_ : depthLdr_;
  if (depthHdr_ != nullptr) HandDepthToEffectShader(depth);
  if (textureCreator_ != nullptr && sceneHdr_ != nullptr) {
    textureCreator_->SetTexture(scene, kChainSceneSlot);
    if (system_ != nullptr) system_->SetTextureCreator(textureCreator_);
  }
  if (params_ == nullptr) return;
  if (sceneHdr_ != nullptr) params_->SetTextureByName("texLightScene", ChainRecordOf(scene));
  params_->SetTextureByName(kDepthValuesName, ChainRecordOf(depth));
}

gfx9::HRESULT CStagePostEffect::InvalidateDeviceObjects() {
  if (!ChainPostEffectsOn()) return 0;
  ReleaseDeviceObjects();
  return 0;
}

void CStagePostEffect::ReleaseDeviceObjects() {
  // Cleared first so that the frame methods do nothing from here on. The function may run on a
  // partly built or already released chain, because each step copes with null members.
  active_ = 0;
  ReleaseChainObject(params_);
  queue_.Reset();
  // The effect's last pass left its programs and quad bound: they go with the effect.
  if (effect_ != nullptr)
    if (obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice())
      device->UnbindAll();
  ReleaseChainObject(effect_);
  // The system outlives a restore, so the creator is detached from it before being released.
  if (system_ != nullptr && system_->TextureCreator() != nullptr)
    system_->SetTextureCreator(nullptr);
  ReleaseChainObject(textureCreator_);
  ReleaseChainObject(effectTextures_);
  ReleaseChainObject(sceneLdr_);
  // The effect shader belongs to the stage root and stays alive, so its depth texture is taken
  // away before the depth textures go.
  if (depthLdr_ != nullptr || depthHdr_ != nullptr) HandDepthToEffectShader(nullptr);
  ReleaseChainObject(depthLdr_);
  ReleaseChainObject(noiseTexture_);
  ReleaseChainObject(sceneHdr_);
  ReleaseChainObject(depthHdr_);
  brightThresholdHandle_ = brightScaleHandle_ = bloomWeightHandle_ = -1;
}

// ---- frame ------------------------------------------------------------------------------

bool CStagePostEffect::BeginFrame(const obgl::S_CAMERA*) {
  // UpdateValues runs before the latch so that anything it queues or requests takes effect in this
  // frame and not the next.
  UpdateValues();
  LatchPasses();
  return true;
}

// The point in the frame where queued values and requested passes become current. A request made
// later waits for the next latch, so the pass set does not change between opening the scene
// targets and applying the effect.
void CStagePostEffect::LatchPasses() {
  if (!active_) return;
  queue_.Flush();
  passOn_ = passRequest_;
  uint32_t mask = 0;
  for (int32_t i = 0; i < kPostEffectPasses; ++i)
    if (passOn_[size_t(i)] != 0) mask |= 1u << i;
  if (mask != passMask_) {
    passMask_ = mask;
    technique_ = TechniqueCode(mask);
  }
}

bool CStagePostEffect::BeginSceneTargets(uint32_t clearFlags, uint32_t colour, float depth,
                                         uint32_t stencil) {
  // An inactive chain still reports success; the targets already bound then stay in use.
  if (!active_) return true;
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  obgl::CDX9Texture* scene = SceneTarget(HighRange());
  obgl::CDX9Texture* values = DepthTarget(HighRange());
  if (device == nullptr || scene == nullptr || values == nullptr) return true;
  // Index 0 receives the scene colour and index 1 the depth values. The count passed below leaves
  // the second one unbound when nothing reads it.
  obgl::CDX9Surface* targets[2] = {scene->LevelSurface(0), values->LevelSurface(0)};
  device->SetColorWriteEnable(1, true, true);
  device->PushRenderTargetsAndClear(targets, nullptr, DepthValuesRead() ? 2 : 1, true, clearFlags,
                                    colour, depth, stencil);
  return true;
}

// Decides whether the second target is worth drawing. The answer is yes when the root is missing
// or says that all passes are drawn or that its effects read scene depth; otherwise it depends on
// whether the current technique reads texZ. It therefore has to be asked after the latch has
// chosen the technique.
bool CStagePostEffect::DepthValuesRead() const {
  if (root_ == nullptr || root_->EveryPassDrawn() || root_->Effects().ReadsSceneDepth())
    return true;
  return effect_ != nullptr && effect_->TechniqueReadsTexture(technique_, kDepthValuesName);
}

bool CStagePostEffect::Resolve(const obgl::S_CAMERA*) {
  if (!active_) return true;
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  // Takes the chain's textures off the device as targets before Apply reads the scene from one of
  // them; Direct3D 9 does not define sampling a texture that is also being rendered to.
  if (device != nullptr) device->PopRenderTarget();
  MarkStageSection(device, "post effects");
  Apply();
  MarkStageSection(device, "after the stage");
  return true;
}

void CStagePostEffect::Apply() {
  if (!active_) return;
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (device == nullptr || effect_ == nullptr) return;
  // The reset gives the alpha-test function its default too.
  device->ResetRenderStates();
  // The effect draws over the whole picture, so depth testing, depth writes, alpha test and
  // blending are switched off after the reset; left on, they could reject or mix its pixels.
  device->SetZEnable(false);
  device->SetZWriteEnable(0);
  device->SetAlphaTestEnable(false);
  device->SetAlphaBlendEnable(0, false);
  effect_->Render(SceneTarget(HighRange()), technique_, params_);
}
