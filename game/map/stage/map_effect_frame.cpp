// The map effects' frame: per layer, the instances are brought up to date and, threaded (a
// layer with more than a handful of effects in view), the layer's display list is opened for
// its two worker channels, which step the instances' back halves and register what they see
// (Update); inline, the instances are stepped here and registered by Submit. Draw draws every
// layer's list.
#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "engine/effect/shader/effect_shader.h"
#include "engine/gfx/graphics_device.h"
#include "engine/shaders/shader.h"
#include "game/map/stage/map_effect_manager.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_root.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/gfx9/types.h"

namespace {

constexpr int32_t kMapEffectShaderSlot = 28;
constexpr float kEffectNarrowNear = 5.0f;
constexpr float kEffectNarrowFar = 200.0f;
constexpr float kEffectCullDistance = 500.0f;

// Bit of a layer's channel byte: Update opened the layer's frame for its channels.
constexpr uint8_t kLayerThreadedFrame = 0x4;

bool EffectLayerSet(uint32_t mask, int32_t layer) { return (mask >> layer & 1u) != 0; }

// The effect shader draws a layer when its library is an effect library; without one (no
// shader, a shader of another class, a library without a pass for every state number) the
// fixed-function path draws it.
obgl::IEffectShader* LayerEffectShader(obgl::CShader* shader) {
  auto* effect = dynamic_cast<obgl::COBGLEffectShader*>(shader);
  return effect != nullptr && effect->HasEveryStatePass() ? effect : nullptr;
}

int32_t EffectPassContext(int32_t layer) { return layer == 3 ? 17 : 16; }

bool EffectInsideClip(const Matrix44& m, const Vector4& p) {
  const float x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0];
  const float y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1];
  const float z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2];
  const float w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
  return -w <= x && x <= w && -w <= y && y <= w && -w <= z && z <= w;
}

// The log's line of the layers' display lists: at the first mask layer's draw 10 (a fifth of a
// second into a view), then every 1800 draws (about half a minute).
constexpr uint32_t kEffectReportFirstDraw = 10;
constexpr uint32_t kEffectReportEvery = 1800;

bool IsEffectReportDraw(uint32_t draws) {
  return draws == kEffectReportFirstDraw ||
         (draws > kEffectReportFirstDraw &&
          (draws - kEffectReportFirstDraw) % kEffectReportEvery == 0);
}

// Kinds that are seen from any distance.
bool EffectSeenFromAfar(int32_t id) { return id == 49 || id == 50 || id == 65; }

}  // namespace

void CMapEffectManager::ClearDisplayList(obgl::CEffectSystem* system,
                                         obgl::CDX9EffectDisplayList* list) {
  if (system != nullptr && list != nullptr) list->Clear();
}

void CMapEffectManager::AttachEffect(CMapEffect& instance) {
  const obgl::CEffectObject* prototype = prototypes_[size_t(instance.id_)];
  obgl::CEffectObject* effect =
      prototype != nullptr ? system_->Instantiate(*prototype, &allocator_) : nullptr;
  if (effect == nullptr) {
    if (instance.AutoFree()) {
      instance.MakeFree();
      instance.pending_ = 0;
    }
    return;
  }
  instance.effect_ = effect;
  // The mesh elements draw the effect mesh file's primitives.
  if (meshes_ != nullptr)
    effect->SetMeshContainer(
        reinterpret_cast<obgl::CEffectMeshContainer*>(static_cast<obgl::CResource*>(meshes_)));
  effect->SetMatrix(instance.transform_);
  effect->Rewind();
  effect->Rearm();
  effect->SetVisible(true);
  // Kept placements are shown already in full swing.
  if (!instance.AutoFree()) {
    const int32_t steps = instance.id_ == 57 ? 50 : 10;
    for (int32_t i = 0; i < steps; ++i) effect->Step(0.1f);
  }
}

void CMapEffectManager::UpdateInstance(CMapEffect& instance, const obgl::S_CAMERA& camera,
                                       bool refresh, int32_t layer, bool transientPool) {
  if (instance.layer_ != layer) return;
  const int32_t id = instance.id_;
  if ((IsPlacementMapEffect(id) && !ambientEnabled_) ||
      (StageRenderOptions().effect == 0 && IsOptionalMapEffect(id))) {
    if (instance.effect_ != nullptr) instance.Discard(false);
    return;
  }
  if (instance.IsFree()) return;
  if (const S_MAP_EFFECT_CALLBACK* callback = instance.callback_;
      callback != nullptr && callback->function != nullptr) {
    callback->function(instance, instance.transform_, callback->context);
    if (instance.effect_ != nullptr) instance.effect_->SetMatrix(instance.transform_);
  }
  if (instance.effect_ != nullptr && !refresh) return;
  if ((kinds_[size_t(id)].transient != 0) != transientPool) return;

  bool visible = true;
  int32_t lod = 3;
  if (layer < 2) {
    const Vector4 at = instance.GetPosition();
    visible = EffectInsideClip(camera.viewProjectionMatrix, at);
    if (GetStageRoot() != nullptr) {
      const float dx = at.x - camera.eye.x, dy = at.y - camera.eye.y, dz = at.z - camera.eye.z;
      const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
      lod = d > farEffectDistance_ ? 1 : d > nearEffectDistance_ ? 2 : 3;
      if (d > kEffectCullDistance && !EffectSeenFromAfar(id)) visible = false;
    }
  }
  instance.lod_ = lod;
  instance.pending_ = visible ? 1 : 0;
  if (visible && instance.effect_ == nullptr && prototypes_[size_t(id)] != nullptr)
    AttachEffect(instance);
}

const obgl::CSceneContext* CMapEffectManager::LayerContext(int32_t layer) const {
  CStageRoot* root = GetStageRoot();
  if (root != nullptr && layer != 2 && layer != 4 && layer != 5)
    return root->PassContext(EffectPassContext(layer));
  return sceneContext_;
}

void CMapEffectManager::StepLayer(int32_t layer, float step, const obgl::S_CAMERA& camera) {
  obgl::CEffectChannel* channels[2] = {channels_[size_t(layer * 2)],
                                       channels_[size_t(layer * 2 + 1)]};
  obgl::CDX9EffectDisplayList* list = lists_[size_t(layer)];
  // Threaded, the layer's list is open for both channels; their workers close it. A layer
  // with a handful of effects in view or none is stepped here and its list built by the
  // submit, as without threads: its workers are not woken.
  const bool threaded =
      threaded_ && channels[0] != nullptr && channels[1] != nullptr &&
      LayerEffectsInView(layer) > kMapEffectInlineLayerEffects &&
      system_->BeginFrame(2, list, &camera, nullptr, LayerContext(layer)) != nullptr;
  if (threaded)
    for (obgl::CEffectChannel* channel : channels) channel->BeginBatch(list);
  uint8_t used = 0;
  int32_t next = 0;
  for (const auto* pool : {persistent_.data(), transient_.data()}) {
    const int32_t count = pool == persistent_.data() ? kPersistentMapEffects : kTransientMapEffects;
    for (int32_t i = 0; i < count; ++i) {
      CMapEffect& instance = *pool[i];
      if (instance.layer_ != layer || instance.effect_ == nullptr) continue;
      if (instance.effect_->IsDone() && (instance.flags_ & kMapEffectRegistered) == 0) {
        instance.Discard(false);
        continue;
      }
      if (instance.pending_ == 0) continue;
      if (threaded) {
        channels[next]->UpdateEffectObject(instance.effect_, step, obgl::kChannelModeStepSubmit);
        instance.channel_ = channels[next];
        used |= uint8_t(1u << next);
        next ^= 1;
      } else {
        instance.effect_->Step(step);
      }
      instance.flags_ |= kMapEffectStepped;
    }
  }
  usedChannels_[size_t(layer)] = uint8_t(used | (threaded ? kLayerThreadedFrame : 0));
  if (threaded)
    for (obgl::CEffectChannel* channel : channels) channel->EndBatch();
}

int32_t CMapEffectManager::LayerEffectsInView(int32_t layer) const {
  const auto inView = [layer](const CMapEffect* instance) {
    return instance->layer_ == layer && instance->effect_ != nullptr && instance->pending_ != 0;
  };
  return int32_t(std::count_if(persistent_.begin(), persistent_.end(), inView) +
                 std::count_if(transient_.begin(), transient_.end(), inView));
}

void CMapEffectManager::Update(bool refresh, const obgl::S_CAMERA* camera, float step,
                               uint32_t layerMask) {
  if (system_ == nullptr || !active_ || persistent_[0] == nullptr) return;
  // The caller's description as it is, matrices included.
  obgl::CCamera effectCamera;
  static_cast<obgl::S_CAMERA&>(effectCamera) = camera != nullptr ? *camera : camera_;
  for (int32_t layer = 0; layer < kMapEffectLayers; ++layer) {
    if (!EffectLayerSet(layerMask, layer)) continue;
    const float nearZ = effectCamera.nearZ, farZ = effectCamera.farZ;
    if (layer >= 3) {
      effectCamera.SetNearFar(kEffectNarrowNear, kEffectNarrowFar);
      effectCamera.UpdateMatrices(false, true);
    }
    system_->SetCamera(effectCamera);
    for (CMapEffect* instance : persistent_)
      UpdateInstance(*instance, effectCamera, refresh, layer, false);
    for (CMapEffect* instance : transient_)
      UpdateInstance(*instance, effectCamera, refresh, layer, true);
    StepLayer(layer, step, effectCamera);
    effectCamera.SetNearFar(nearZ, farZ);
    effectCamera.UpdateMatrices(false, true);
    system_->SetCamera(effectCamera);
  }
  // The layers' workers ran side by side; the game touches the effects again only after all
  // of them are done.
  for (obgl::CEffectChannel* channel : channels_)
    if (channel != nullptr) channel->WaitIdle();
}

void CMapEffectManager::SubmitLayer(int32_t layer, const obgl::S_CAMERA& camera) {
  obgl::CDX9EffectDisplayList* list = lists_[size_t(layer)];
  // A threaded frame was opened by Update and closed by the channels: what they stepped is in
  // the list, and stays until the list is drawn.
  if ((usedChannels_[size_t(layer)] & kLayerThreadedFrame) != 0) {
    for (const auto* pool : {persistent_.data(), transient_.data()}) {
      const int32_t count =
          pool == persistent_.data() ? kPersistentMapEffects : kTransientMapEffects;
      for (int32_t i = 0; i < count; ++i) {
        CMapEffect& instance = *pool[i];
        if (instance.layer_ == layer && instance.effect_ != nullptr &&
            (instance.flags_ & kMapEffectStepped) != 0)
          instance.flags_ |= kMapEffectRegistered;
      }
    }
    return;
  }
  if (list == nullptr) return;
  if (system_->BeginFrame(1, list, &camera, nullptr, LayerContext(layer)) == nullptr) return;
  for (const auto* pool : {persistent_.data(), transient_.data()}) {
    const int32_t count = pool == persistent_.data() ? kPersistentMapEffects : kTransientMapEffects;
    for (int32_t i = 0; i < count; ++i) {
      CMapEffect& instance = *pool[i];
      if (instance.layer_ == layer && instance.effect_ != nullptr && instance.pending_ != 0) {
        list->SubmitEffectObject(instance.effect_);
        instance.flags_ |= kMapEffectRegistered;
      }
    }
  }
  list->End(nullptr);
}

void CMapEffectManager::Submit(const obgl::S_CAMERA* camera, uint32_t layerMask) {
  if (system_ == nullptr || !active_ || persistent_[0] == nullptr) return;
  obgl::CCamera packetCamera(camera != nullptr ? *camera : camera_);
  packetCamera.UpdateMatrices(true, true);
  for (int32_t layer = 0; layer < kMapEffectLayers; ++layer) {
    if (!EffectLayerSet(layerMask, layer)) continue;
    const float nearZ = packetCamera.nearZ, farZ = packetCamera.farZ;
    if (layer >= 3) {
      packetCamera.SetNearFar(kEffectNarrowNear, kEffectNarrowFar);
      packetCamera.UpdateMatrices(false, true);
    }
    SubmitLayer(layer, packetCamera);
    packetCamera.SetNearFar(nearZ, farZ);
    packetCamera.UpdateMatrices(false, true);
  }
}

bool CMapEffectManager::LayerHasRegisteredEffects(int32_t layer) const {
  for (const auto* pool : {persistent_.data(), transient_.data()}) {
    const int32_t count = pool == persistent_.data() ? kPersistentMapEffects : kTransientMapEffects;
    for (int32_t i = 0; i < count; ++i)
      if (pool[i]->layer_ == layer && (pool[i]->flags_ & kMapEffectRegistered) != 0) return true;
  }
  return false;
}

void CMapEffectManager::Draw(uint32_t layerMask) {
  if (system_ == nullptr || !active_ || persistent_[0] == nullptr) return;
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (device != nullptr && device->GetCullMode() != gfx9::D3DCULL_NONE)
    device->SetRenderState(gfx9::D3DRENDERSTATETYPE::D3DRS_CULLMODE, gfx9::D3DCULL_NONE);
  CStageRoot* root = GetStageRoot();
  bool depthCleared = false;
  for (int32_t layer = 0; layer < kMapEffectLayers; ++layer) {
    if (!EffectLayerSet(layerMask, layer)) continue;
    // Layers above 2 draw over the stage, so they do not test against its depth: it is
    // cleared before the first of them with an effect registered for this frame.
    if (layer > 2 && !depthCleared && LayerHasRegisteredEffects(layer)) {
      depthCleared = true;
      if (device != nullptr) {
        device->FlushPending();
        device->Clear(obgl::kClearDepth, 0, 1.0f, 0);
      }
    }
    obgl::CShader* shader = layer != 2 && layer != 4 && root != nullptr
                                ? root->GetShader(kMapEffectShaderSlot)
                                : effectShader_;
    if (shader != currentShader_) obgl::SetActiveShader(currentShader_, shader);
    system_->DrawDisplayList(lists_[size_t(layer)], LayerEffectShader(shader), LayerContext(layer),
                             nullptr, nullptr);
    ++layerDraws_[size_t(layer)];
    layerShown_[size_t(layer)] =
        lists_[size_t(layer)] != nullptr && lists_[size_t(layer)]->CurrentFrame().totalBatches > 0;
    for (const auto* pool : {persistent_.data(), transient_.data()}) {
      const int32_t count =
          pool == persistent_.data() ? kPersistentMapEffects : kTransientMapEffects;
      for (int32_t i = 0; i < count; ++i) {
        CMapEffect& instance = *pool[i];
        if (instance.layer_ != layer) continue;
        // Once its layer shows something, a started effect is no longer starting.
        if ((instance.flags_ & kMapEffectStepped) != 0 &&
            instance.unshownFrames_ < kMapEffectStartFrames)
          instance.unshownFrames_ =
              layerShown_[size_t(layer)] ? kMapEffectStartFrames : instance.unshownFrames_ + 1;
        instance.flags_ &= uint8_t(~(kMapEffectStepped | kMapEffectRegistered));
      }
    }
    usedChannels_[size_t(layer)] = 0;
  }
  playedSinceDrawn_ = false;
  const uint32_t lowMask = layerMask & ((1u << kMapEffectLayers) - 1);
  if (lowMask == 0 || !IsEffectReportDraw(layerDraws_[size_t(std::countr_zero(lowMask))])) return;
  // Per layer: frames its display list built and drew, and the last frame's batches.
  std::string line = "map effects: display lists built/drawn/batches by layer:";
  for (int32_t layer = 0; layer < kMapEffectLayers; ++layer) {
    const obgl::CDX9EffectDisplayList* list = lists_[size_t(layer)];
    if (!EffectLayerSet(layerMask, layer) || list == nullptr) continue;
    line += " " + std::to_string(layer) + ": " + std::to_string(list->FramesBuilt()) + "/" +
            std::to_string(list->FramesDrawn()) + "/" +
            std::to_string(list->CurrentFrame().totalBatches);
  }
  CProcessLog::Instance().Printf("%s\r\n", line.c_str());
}
