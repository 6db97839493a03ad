// CStagePostEffect: the post-processing chain of the 3D map's stage. It owns the render
// targets the stage is drawn into (a colour and a depth-value target for the normal and for
// the high dynamic range), the engine post effect loaded from archive file 624 with its two
// texture packs 625 and 626, the choice of the effect's technique from the nine pass
// switches, the queue through which the frame's shader values reach the effect once a
// frame, and the switches the rest of the game drives it by (screen blur, battle mode, zoom
// transition, blur centre). The values of every frame are computed in
// stage_post_effect_values.cpp. It is one of the stage's device resources: the device list
// initialises it, rebuilds its device objects after a reset and shuts it down.
#pragma once

#include <array>
#include <cstdint>

#include "engine/math/matrix_builders.h"
#include "engine/scene/camera.h"
#include "game/map/stage/stage_env_table.h"
#include "game/map/stage/stage_post_effect_values.h"
#include "lib/owinsys/app/device_objects.h"

namespace obgl {
class CDX9TexContext;
class CDX9Texture;
class CPostEffect;
class CPostEffectParamContainer;
class CPostEffectSystem;
class CPostEffectTextureCreator;
}  // namespace obgl

class CStageRoot;

// The nine passes; bit i of the pass mask is pass i.
enum class PostEffectPass : int32_t {
  kScreenBlur = 0,
  kColourCorrection = 1,
  kBattleLook = 2,
  kFog = 3,
  kRadialBlur = 4,
  kDepthBlur = 5,
  kBloom = 6,
  kLightShafts = 7,
  kHighDynamicRange = 8,
};
inline constexpr int32_t kPostEffectPasses = 9;

// The effect file and its two texture packs in the resource archives.
inline constexpr uint32_t kPostEffectFileId = 624;
inline constexpr uint32_t kPostEffectTexturesFileId = 625;
inline constexpr uint32_t kPostEffectNoiseFileId = 626;
// The chain's private arena: one block from the C run-time heap.
inline constexpr size_t kPostEffectArenaBytes = 1310720;
inline constexpr uint32_t kPostEffectCreatorTextures = 128;

// The technique drawn for a pass mask: bits 0..2 the colour correction, battle look and fog
// passes; bits 3..5 the blur mode of screen blur, radial and depth blur; bits 6..7 light
// shafts and high dynamic range. Bloom does not enter the code.
constexpr int32_t TechniqueCode(uint32_t mask) {
  const auto bit = [mask](int32_t pass) { return (mask >> pass & 1u) != 0; };
  const bool screen = bit(0), radial = bit(4), depth = bit(5);
  const int32_t blur = screen ? (radial ? 3 : depth ? 5 : 1) : radial ? 2 : depth ? 4 : 0;
  return int32_t(bit(1)) | int32_t(bit(2)) << 1 | int32_t(bit(3)) << 2 | blur << 3 |
         int32_t(bit(7)) << 6 | int32_t(bit(8)) << 7;
}

// Shader values deferred to the frame's latch: up to 128 entries, each for a container slot
// by a parameter's handle or by its name.
class CPostEffectValueQueue {
 public:
  static constexpr int32_t kEntries = 128;
  static constexpr int32_t kSlots = 9;
  static constexpr int32_t kNoSlot = 9;
  static constexpr uint32_t kNameChars = 32;
  static constexpr uint32_t kValueBytes = 16;

  virtual ~CPostEffectValueQueue() = default;

  // Only while enabled; a value pushed while all entries are in use is dropped. size is at
  // most 16 bytes and a name shorter than 32 characters (others are refused).
  void PushByHandle(int32_t slot, int32_t handle, const void* value, uint32_t size);
  void PushByName(int32_t slot, const char* name, const void* value, uint32_t size);
  // When enabled: every entry in index order reaches its slot's container, then is freed.
  void Flush();
  // Every slot empty, every entry free; enabled, or (Reset) not.
  void ResetAndEnable();
  void Reset();
  void SetContainer(int32_t slot, obgl::CPostEffectParamContainer* container);
  bool Enabled() const { return enabled_; }
  int32_t UsedEntries() const;

 private:
  struct Entry {
    int32_t slot = kNoSlot;
    int32_t handle = 0;
    char name[kNameChars] = {};
    uint8_t value[kValueBytes] = {};
    int32_t size = 0;
  };
  // The first free entry, or null.
  Entry* Take(int32_t slot, uint32_t size);
  void Clear();

  bool enabled_ = false;
  std::array<obgl::CPostEffectParamContainer*, kSlots> containers_{};
  std::array<Entry, kEntries> entries_{};
  int32_t used_ = 0;  // entries are taken from the lowest index and freed all together
};

class CStagePostEffect final : public IStageDeviceResource {
 public:
  CStagePostEffect();
  // Gives back what it still holds, the arena last.
  ~CStagePostEffect() override;
  CStagePostEffect(const CStagePostEffect&) = delete;
  CStagePostEffect& operator=(const CStagePostEffect&) = delete;

  // The stage root whose camera, main light, renderer and material slot 28 the chain reads.
  void SetRoot(CStageRoot* root) { root_ = root; }

  // ---- Device resource ----------------------------------------------------------------
  // Initialize: takes the arena and gets the engine's post-effect system; 1, or 0 when the
  // arena is taken already or the system cannot be had.
  gfx9::HRESULT CreateDeviceObjects() override;
  // Restore3DEnv: with post effects on, the targets, the texture packs, the creator and the
  // effect, then the defaults; 0 when done or when the chain stays inactive (a missing
  // texture pack is logged), 1 when the creator or the effect cannot be made.
  gfx9::HRESULT RestoreDeviceObjects() override;
  // Invalidate3DEnv: inactive, and every device object released; 0.
  gfx9::HRESULT InvalidateDeviceObjects() override;
  // Shutdown: the system released, the arena given back; 0.
  gfx9::HRESULT DeleteDeviceObjects() override;

  // ---- Frame ----------------------------------------------------------------------------
  // Once a frame before the back buffer is cleared: UpdateValues, then LatchPasses; true.
  bool BeginFrame(const obgl::S_CAMERA* view);
  // Before the stage is drawn: the scene target of the current range becomes target 0, its
  // depth-value target target 1 when they are read (DepthValuesRead), and they are cleared;
  // true.
  bool BeginSceneTargets(uint32_t clearFlags, uint32_t colour, float depth, uint32_t stencil);
  // Whether the frame's depth values are read: by the technique latched for the frame, or by
  // the map's effects (which read the target of the stage frame last drawn, also over a held
  // picture of the map, so any kind that can is enough). Otherwise the stage is drawn without
  // the target: its writes would reach nothing that shows.
  bool DepthValuesRead() const;
  // After the stage: the back buffer again, then Apply; true.
  bool Resolve(const obgl::S_CAMERA* view);
  // The effect draws the frame's technique from the scene target onto the current target.
  void Apply();
  // The values of this frame (stage_post_effect_values.cpp).
  void UpdateValues();
  // Flushes the queue, makes the requests the frame's passes and, when the mask changed,
  // computes the technique.
  void LatchPasses();

  // ---- Switches -------------------------------------------------------------------------
  void SetScreenBlur(bool on) { screenBlur_ = on ? 1 : 0; }
  void SetScreenBlurPower(float power) { screenBlurPower_ = power; }
  void SetBattleMode(bool on) { battleMode_ = on ? 1 : 0; }
  void SetZoomTransition(bool on) { zoomTransition_ = on ? 1 : 0; }
  void SetZoomTransitionProgress(float progress) { zoomTransitionProgress_ = progress; }
  void SetBattleRadialBlend(float blend) { battleRadialBlend_ = blend; }
  void SetBlurCentre(float x, float y, float z, float w) { blurCentre_ = Vector4{x, y, z, w}; }
  // The data-load stage's mode word; nothing reads it.
  void SetCaptureMode(int32_t mode) { captureMode_ = mode; }
  int32_t GetCaptureMode() const { return captureMode_; }
  int32_t CaptureMode() const { return captureMode_; }
  // The environment's extra record and the battle's parameter: nothing to do.
  void SetEnvironmentExtra(const S_STAGE_ENV_EXTRA&) {}
  void SetBattleParam(int32_t) {}
  // The environment sets write these directly.
  S_STAGE_TONE_MAPPING& ToneMapping() { return toneMapping_; }
  S_STAGE_COLOUR_GRADING& ColourGrading() { return colourGrading_; }

  // ---- Values -------------------------------------------------------------------------
  // The radial-blur centre as texture coordinates of the back buffer (clamped to [0, 1]).
  Vector4 GetBlurCentreUV(bool clamp) const;
  // A homogeneous world point through the stage camera and the back buffer's viewport:
  // (x / w, y / w, z / w, 1) in pixels and projected depth.
  Vector4 ProjectToScreen(const Vector4& point) const;
  static bool IsFiniteVector4(const Vector4& v);
  CStagePostEffectTuning& Tuning() { return tuning_; }
  StagePostEffectView& View() { return view_; }
  PostEffectShaftSet& ShaftSet(bool battle) { return battle ? shaftBattle_ : shaftMap_; }
  CPostEffectValueQueue& Queue() { return queue_; }

  // ---- State the game and the tests read ------------------------------------------------
  bool IsReady() const { return ready_ != 0; }
  bool IsActive() const { return active_ != 0; }
  int32_t Technique() const { return technique_; }
  uint32_t PassMask() const { return passMask_; }
  bool PassOn(PostEffectPass pass) const { return passOn_[size_t(pass)] != 0; }
  bool PassRequested(PostEffectPass pass) const { return passRequest_[size_t(pass)] != 0; }
  void RequestPass(PostEffectPass pass, bool on) { passRequest_[size_t(pass)] = on ? 1 : 0; }
  obgl::CPostEffectSystem* System() const { return system_; }
  obgl::CPostEffect* Effect() const { return effect_; }
  obgl::CPostEffectParamContainer* Params() const { return params_; }
  obgl::CPostEffectTextureCreator* TextureCreator() const { return textureCreator_; }
  obgl::CDX9Texture* SceneTarget(bool hdr) const { return hdr ? sceneHdr_ : sceneLdr_; }
  obgl::CDX9Texture* DepthTarget(bool hdr) const { return hdr ? depthHdr_ : depthLdr_; }
  obgl::CDX9TexContext* EffectTextures() const { return effectTextures_; }
  obgl::CDX9TexContext* NoiseTexture() const { return noiseTexture_; }
  // The range the targets and bindings follow now (the high one while pass 8 is asked for).
  bool HighRange() const { return passRequest_[size_t(PostEffectPass::kHighDynamicRange)] != 0; }
  float RadialWeight() const { return radialWeight_; }
  float CorrectWeight() const { return correctWeight_; }
  float CorrectOffset() const { return correctOffset_; }
  float DepthDistance() const { return depthDistance_; }
  float DepthScale() const { return depthScale_; }
  float BlurPower() const { return blurPower_; }
  float FogDistance() const { return fogDistance_; }
  float FogRange() const { return fogRange_; }
  const Vector4& FogColour() const { return fogColour_; }
  float LastDepthThreshold() const { return lastDepthThreshold_; }
  const std::array<float, 3>& BloomAlong() const { return bloomAlong_; }
  const std::array<float, 3>& BloomAgainst() const { return bloomAgainst_; }

 private:
  void ReleaseDeviceObjects();
  // Restore's steps 1..4: the four targets and the two texture packs; false leaves the
  // chain inactive.
  bool CreateTargets(bool hdr);
  bool LoadTexturePack(uint32_t fileId, obgl::CDX9TexContext*& out);
  bool LoadEffect();
  void SetRestoreDefaults(bool hdr);
  // The scene and depth targets of a range bound where the effect, the creator and material
  // slot 28 read them.
  void BindRange(bool hdr);
  void HandDepthToEffectShader(obgl::CDX9Texture* depth);
  void Note(const char* what);
  template <class T>
  void QueueValue(const char* name, const T& value);
  template <class T>
  void SetValue(const char* name, const T& value);
  obgl::S_CAMERA StageCamera() const;
  Vector4 MainLightDirection() const;

  int32_t ready_ = 0;
  int32_t active_ = 0;
  obgl::CPostEffectSystem* system_ = nullptr;
  obgl::CPostEffect* effect_ = nullptr;
  obgl::CPostEffectParamContainer* params_ = nullptr;
  int32_t technique_ = 0;
  std::array<int32_t, kPostEffectPasses> passOn_{};
  std::array<int32_t, kPostEffectPasses> passRequest_{};
  uint32_t passMask_ = 0;
  obgl::CDX9Texture* sceneLdr_ = nullptr;
  obgl::CDX9Texture* depthLdr_ = nullptr;
  obgl::CDX9Texture* sceneHdr_ = nullptr;
  obgl::CDX9Texture* depthHdr_ = nullptr;
  obgl::CDX9TexContext* effectTextures_ = nullptr;
  obgl::CPostEffectTextureCreator* textureCreator_ = nullptr;
  std::array<float, 3> bloomAlong_{0.9f, 0.5f, 0.4f};
  std::array<float, 3> bloomAgainst_{0.6f, 1.5f, 0.6f};
  Vector4 blurCentre_{0.0f, 0.0f, 0.0f, 0.0f};
  float radialWeight_ = 0.0f;
  float correctWeight_ = 0.0f;
  float correctOffset_ = 0.0f;
  float depthDistance_ = 3000.0f;
  float depthScale_ = 30.0f;
  float fogDistance_ = 40.0f;
  float fogRange_ = 22.0f;
  Vector4 fogColour_{0.7f, 0.6f, 0.5f, 0.5f};
  float blurPower_ = 0.0f;
  S_STAGE_TONE_MAPPING toneMapping_{1.0f, 0.95f, 3.0f, 0.01f, {0.1f, 10.0f}, 100.0f, 1.0f};
  S_STAGE_COLOUR_GRADING colourGrading_{1.0f, 1.0f, 1.0f, 1.0f};
  CStagePostEffectTuning tuning_ = CStagePostEffectTuning::Defaults();
  int32_t battleMode_ = 0;
  int32_t zoomTransition_ = 0;
  float zoomTransitionProgress_ = 0.0f;
  float battleRadialBlend_ = 0.0f;
  int32_t screenBlur_ = 0;
  float screenBlurPower_ = 0.0f;
  CPostEffectValueQueue queue_;
  int32_t captureMode_ = 0;
  obgl::CDX9TexContext* noiseTexture_ = nullptr;
  PostEffectShaftSet shaftMap_ = kMapShaftDefaults;
  PostEffectShaftSet shaftBattle_ = kBattleShaftDefaults;
  float lastDepthThreshold_ = 0.0f;
  // The handles of the three bloom values, taken when the effect is loaded.
  int32_t brightThresholdHandle_ = -1;
  int32_t brightScaleHandle_ = -1;
  int32_t bloomWeightHandle_ = -1;
  // Only the chain that took the arena gives it back.
  bool ownsArena_ = false;
  StagePostEffectView view_;
  CStageRoot* root_ = nullptr;
};
