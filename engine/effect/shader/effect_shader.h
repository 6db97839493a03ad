// The programmable effect shaders: material shaders of the effect library (built like every
// material shader, with or without accessories) that also draw effect frames behind the
// effect shader interface. Every state number has a pass of the library; its family's draw
// routine binds the batch's textures, blend word, alpha test and culling and draws. The
// effect shader also gives soft effects the scene depth (with the constants that turn stored
// depth into view depth); the depth shader draws the same batches into a depth pass.
#pragma once

#include <array>
#include <cstdint>

#include "engine/effect/shader/effect_shader_interface.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene_light_set.h"
#include "engine/shaders/shader_create.h"

namespace obgl {

// Libraries older than this version (the stored characters "2300" as a little-endian word)
// cannot serve the effect shader.
inline constexpr uint32_t kEffectLibraryMinVersion = 0x30303332u;
constexpr bool IsEffectLibraryVersionUsable(uint32_t versionWord) {
  return versionWord >= kEffectLibraryMinVersion;
}

struct S_DX9_GD_TEX_RECORD;
class CDX9Texture;
class CDX9GraphicsDevice;

// Format kinds of a depth texture (0..8): 1, 2 keep the reciprocal depth spread over three
// bytes, 3, 4 in one channel; 5, 6 the linear depth spread over three bytes, 7, 8 in one
// channel; 0 none the shaders can read.
inline constexpr uint32_t kEffectDepthKindCount = 9;

// The constant that turns a depth texture's stored value into view depth (slot 2 of the
// shader's parameter block). With `depthRange` the constants are corrected for a viewport
// depth range [zmin, zmax] other than [0, 1].
struct S_EFFECT_DEPTH_RANGE {
  float zmin = 0.0f;
  float zmax = 1.0f;
};
Vector4 EffectDepthConstant(uint32_t formatKind, float nearZ, float farZ,
                            const S_EFFECT_DEPTH_RANGE* depthRange);
// The camera's near and far distance as the depth constants take them (swapped when the
// camera keeps its depth reversed).
void EffectDepthDistances(const S_CAMERA& camera, float* nearZ, float* farZ);

// Maps a clip-space position to the texels of a screen texture: (X x uScale + uOffset,
// Y x vScale + vOffset).
struct S_EFFECT_SCREEN_MAPPING {
  float uScale = 0, uOffset = 0, vScale = 0, vOffset = 0;
};
struct S_EFFECT_MAPPING_INPUT {
  float x = 0, y = 0, width = 0, height = 0;  // viewport
  float targetWidth = 1, targetHeight = 1;    // render target
  float textureWidth = 1, textureHeight = 1;
  float offsetX = 0, offsetY = 0, scaleX = 1, scaleY = 1;
  bool wholeTarget = false;
};
S_EFFECT_SCREEN_MAPPING EffectScreenMapping(const S_EFFECT_MAPPING_INPUT& in);

// How the effect shader draws a state number.
enum class EffectDrawFamily : uint8_t { None, Plain, Mesh };
enum class EffectBlendChoice : uint8_t { First, Second, Fixed, Keep };
struct S_EFFECT_STATE_ROUTE {
  EffectDrawFamily family = EffectDrawFamily::None;
  uint8_t textures = 0;  // stages bound from the batch's texture index on
  EffectBlendChoice blend = EffectBlendChoice::First;
  bool sceneCopy = false;  // takes the scene colour copy first
  bool twoPasses = false;  // state 24: passes 23 and 24
  bool stencil = false;    // stencil handling when the frame parameter is not 0
};
S_EFFECT_STATE_ROUTE EffectShaderStateRoute(uint32_t stateNumber);
// The depth shader's pass of a state number, -1 for none; passes 7 and 8 draw meshes.
int32_t EffectDepthPassOf(uint32_t stateNumber);

// The effect shaders' own parameter block: what a frame's opening computes for the passes.
namespace effect_param {
inline constexpr uint32_t kColour0 = 0, kColour1 = 1;
inline constexpr uint32_t kDepthConstant = 2;   // stored depth to view depth
inline constexpr uint32_t kProjectionZ = 3;     // minus the projection's element (2, 2)
inline constexpr uint32_t kDepthMapping = 4;    // clip space to the depth texture's texels
inline constexpr uint32_t kSceneMapping = 5;    // clip space to the scene copy's texels
inline constexpr uint32_t kSizeScale = 6;       // (o, h) of SetSizeScale
inline constexpr uint32_t kAlphaReference = 7;  // the depth pass's alpha reference / 255
inline constexpr uint32_t kColourScale = 8;
inline constexpr uint32_t kInverseView = 9;  // the camera's world matrix (the view's inverse)
inline constexpr uint32_t kCount = 10;
}  // namespace effect_param

// Base flag bits.
inline constexpr uint32_t kEffectFlagSceneCopied = 1u << 0;
inline constexpr uint32_t kEffectFlagDepthWholeTarget = 1u << 1;
inline constexpr uint32_t kEffectFlagDepthRange = 1u << 2;
inline constexpr uint32_t kEffectFlagSceneWholeTarget = 1u << 3;
inline constexpr uint32_t kEffectFlagDirectBinding = 1u << 4;
inline constexpr uint32_t kEffectFlagNoLights = 1u << 16;

// The shared part of the programmable effect shaders: the frame's camera, lights and depth
// texture, pass selection, and the mesh bound last.
class COBGLEffectShaderBase : public IEffectShader, public CShader {
 public:
  explicit COBGLEffectShaderBase(IMemoryAllocator* allocator) : CShader(allocator) {}
  static const S_SHADER_PARAM_DESC* OwnParamDescription();

  int32_t AddRef() override { return CShader::AddRef(); }
  int32_t Release() override { return CShader::Release(); }
  // The base part of a frame's opening: the lights (of the scene context, else of the
  // material state's light set, else full ambient light), camera, scene block, the material
  // shader's start with the frame's lights, the white texture; false when the material
  // shader refuses. The end puts the material state's own light set back.
  bool BeginEffectFrame(CDX9FixedFuncEffectRenderer& renderer, const S_CAMERA& camera,
                        const uint32_t* sceneBlock, const CSceneContext* sceneContext,
                        CDX9TexContext* extraTexture, uint32_t frameParameter) override;
  void EndEffectFrame(CDX9FixedFuncEffectRenderer& renderer) override;

  // The scene depth texture and its screen mapping (a rectangle of the texture, or all of
  // it); `wholeTarget` maps the whole render target instead of the viewport, `depthRange`
  // corrects the constants for the viewport's depth range.
  void SetDepthTexture(const S_DX9_GD_TEX_RECORD* texture, uint32_t formatKind,
                       const gfx9::RECT* rectangle, bool wholeTarget, bool depthRange);
  const S_DX9_GD_TEX_RECORD* DepthTexture() const { return depthTexture_; }
  // The material shader's texture binding (any stage, no option): the stage's scene depth as
  // BindEffectShaderTexture hands it over; null detaches it.
  void OnBind(uint32_t stage, const void* texture, const void* option) override;
  uint32_t DepthKind() const { return depthKind_; }
  // Binds the pass's vertex and pixel programs; false past the technique's passes or for a
  // pass without both programs. A pass of both direct sets binds with the blocks attached to
  // their whole layout, which its programs read.
  bool SelectPass(int32_t pass);
  // The world matrices the passes read (three constant registers each): a pending change of
  // the transforms' world matrix array is cut to the first `count` matrices.
  void SetWorldMatrixCount(uint32_t count);
  uint32_t EffectFlags() const { return effectFlags_; }

  // Direct binding: on, the passes whose programs read the shader's constant blocks where a
  // whole layout of them puts them are marked for binding without a new layout; off clears
  // every pass set.
  void SetDirectBinding(bool on);
  // Pass t is bit t % 32 of word t / 32.
  using PassSet = std::array<uint32_t, 4>;
  static constexpr uint32_t kMaxPassSetPasses = 128;
  const PassSet& DirectVertexPasses() const { return directVertex_; }
  const PassSet& DirectPixelPasses() const { return directPixel_; }
  // The passes whose constants this frame has sent (cleared by every frame's opening).
  const PassSet& UploadedVertexPasses() const { return uploadedVertex_; }
  const PassSet& UploadedPixelPasses() const { return uploadedPixel_; }
  // Recomputes the direct vertex and pixel sets (cleared without the option or a technique).
  void ComputePassPreparationSets();
  // Preparation and technique rebuilds recompute the sets.
  bool OnInitialize() override;
  bool SetTechnique(int32_t index) override;
  // A new lighting variation is a technique rebuild too.
  void SetLightingVariation(int32_t index) override;
  const S_CAMERA& FrameCamera() const { return camera_; }
  // The frame's inverse view as the passes read it (slot kInverseView).
  const Matrix44& InverseView() const { return inverseView_; }
  const Vector4& Ambient() const { return ambient_; }
  uint32_t LightCount(uint32_t kind) const { return kind < 4 ? lightCounts_[kind] : 0; }
  // The frame's scene parameter block (zeros when the frame had none).
  const uint32_t* SceneBlock() const { return sceneBlock_; }

 protected:
  ~COBGLEffectShaderBase() override;
  // The texture a batch binds at stage `index` of its list.
  const S_DX9_GD_TEX_RECORD* BatchTexture(const CDX9FixedFuncEffectRenderer& renderer,
                                          uint32_t sortKey, uint32_t index) const;
  // Binds `primitive`'s mesh when it is not the one bound last, the instances on stream 1,
  // and draws the primitive indexed once or (culling mode 2) twice.
  void DrawMeshBatch(CDX9FixedFuncEffectRenderer& renderer, const S_EFFECT_BATCH& batch);
  void ForgetMesh() { lastMesh_ = nullptr; }
  // The screen mapping of a texture of `width` x `height` texels at `offset` and `scale`.
  S_EFFECT_SCREEN_MAPPING ScreenMapping(float width, float height, const int32_t* offset,
                                        const int32_t* scale, bool wholeTarget) const;
  Vector4 FrameDepthConstant() const;
  const S_DX9_GD_TEX_RECORD* DepthTextureOrWhite() const {
    return depthTexture_ ? depthTexture_ : whiteTexture_;
  }
  S_EFFECT_SCREEN_MAPPING DepthMapping() const;
  // Writes a value of the own block (effect_param); nothing without the block.
  void UploadVector(uint32_t slot, const Vector4& value);
  void UploadFloat(uint32_t slot, float value);
  // The depth constant and the negated projection element, shared by both shaders' frames.
  Vector4 UploadDepthConstants();
  // Marks the current pass's constants sent in this frame.
  void MarkPassUploaded();

  uint32_t effectFlags_ = 0;
  PassSet directVertex_{};
  PassSet directPixel_{};
  PassSet uploadedVertex_{};  // constants sent in this frame
  PassSet uploadedPixel_{};
  const S_DX9_GD_TEX_RECORD* depthTexture_ = nullptr;
  uint32_t depthKind_ = 0;
  const void* lastMesh_ = nullptr;
  const S_DX9_GD_TEX_RECORD* whiteTexture_ = nullptr;
  int32_t depthOffset_[2] = {0, 0};
  int32_t depthScale_[2] = {1, 1};
  uint32_t lightCounts_[4] = {};
  const Vector4* lightArrays_[4] = {};
  Vector4 ambient_{};
  // The frame's lights as the material state takes them, and the set it held before.
  S_SCENE_LIGHT_SET lightSet_{};
  const S_SCENE_LIGHT_SET* savedLightSet_ = nullptr;
  uint32_t sceneBlock_[kEffectSceneBlockWords] = {};
  S_CAMERA camera_{};
  CDX9TexContext* extraTexture_ = nullptr;
  // The storage of the own block's inverse view matrix.
  Matrix44 inverseView_{};

 private:
  // The frame's lighting variation: the library's entry nearest the frame's light counts.
  void SelectFrameLighting();
};

class COBGLEffectShader : public COBGLEffectShaderBase {
 public:
  static constexpr uint32_t kColourConstants = 2;
  // An effect library has a pass for each state number 0..73.
  static constexpr uint32_t kLibraryPasses = 74;

  using COBGLEffectShaderBase::COBGLEffectShaderBase;
  // Refuses a library older than "2300", then the base preparation.
  bool OnInitialize() override;
  // Whether the library has the passes of every state number (a material library of fewer
  // passes would leave most batches undrawn).
  bool HasEveryStatePass() { return GetPassCount() >= kLibraryPasses; }

  bool BeginEffectFrame(CDX9FixedFuncEffectRenderer& renderer, const S_CAMERA& camera,
                        const uint32_t* sceneBlock, const CSceneContext* sceneContext,
                        CDX9TexContext* extraTexture, uint32_t frameParameter) override;
  void EndEffectFrame(CDX9FixedFuncEffectRenderer& renderer) override;
  void SetState(CDX9FixedFuncEffectRenderer& renderer, uint32_t stateNumber) override;
  void ResetState(CDX9FixedFuncEffectRenderer& renderer) override;

  uint32_t FrameParameter() const { return frameParameter_; }
  uint32_t StencilReference() const { return stencilReference_; }
  // The depth constant and mappings of the frame (slots 2, 4 and 5).
  const Vector4& DepthConstant() const { return depthConstant_; }
  const S_EFFECT_SCREEN_MAPPING& DepthScreenMapping() const { return depthMapping_; }
  void SetColourScale(const Vector4& scale) { colourScale_ = scale; }
  const Vector4& ColourScale() const { return colourScale_; }

  // The scene colour copy the distorting numbers sample: its texture (one reference held),
  // the copy mode (0 none, 1 once per frame, 2 before every number that needs it) and its
  // mapping (a rectangle of the texture, or all of it; `wholeTarget` copies the whole target
  // rather than the viewport).
  void SetSceneColourTexture(CDX9Texture* texture, uint32_t copyMode, const gfx9::RECT* rectangle,
                             bool wholeTarget);
  CDX9Texture* SceneColourTexture() const { return sceneTexture_; }
  const S_EFFECT_SCREEN_MAPPING& SceneScreenMapping() const { return sceneMapping_; }
  // The copies taken since the shader was made.
  uint32_t SceneCopies() const { return sceneCopies_; }
  // The size constants of camera-facing sprites in pixels for a viewport `height` high: the
  // pixel height h of one unit at unit distance and o = h / the eye-to-target distance.
  void SetSizeScale(const S_CAMERA& camera, float height);
  const float* SizeScale() const { return sizeScale_; }

  // The two colour constants: each has a base colour (white until set) and the value the
  // effect side uploads; a changed value marks its constant dirty (bit i). Indices past the
  // last are ignored (the getters answer constant 0).
  const Vector4& GetBaseColour(uint32_t i) const { return baseColour_[Index(i)]; }
  void SetBaseColour(uint32_t i, const Vector4& colour);
  const Vector4& GetColourConstant(uint32_t i) const { return colourConstant_[Index(i)]; }
  void SetColourConstant(uint32_t i, const Vector4& value);
  uint32_t DirtyColourConstants() const { return dirtyColours_; }
  void ClearDirtyColourConstants() { dirtyColours_ = 0; }

 protected:
  ~COBGLEffectShader() override;

 private:
  static uint32_t Index(uint32_t i) { return i < kColourConstants ? i : 0; }
  static void PlainRoutine(IEffectShader& shader, CDX9FixedFuncEffectRenderer& renderer,
                           const S_EFFECT_BATCH& batch);
  static void MeshRoutine(IEffectShader& shader, CDX9FixedFuncEffectRenderer& renderer,
                          const S_EFFECT_BATCH& batch);
  void BindRouteTextures(CDX9FixedFuncEffectRenderer& renderer, uint32_t sortKey,
                         uint32_t textureIndex);
  void TakeSceneCopy(CDX9GraphicsDevice& device);
  void BindScreenTextures(CDX9FixedFuncEffectRenderer& renderer);
  void SetRouteBlend(CDX9FixedFuncEffectRenderer& renderer, uint32_t blendIndex);

  uint32_t frameParameter_ = 0;
  uint32_t stencilReference_ = 0;
  uint32_t stateNumber_ = 0;
  S_EFFECT_STATE_ROUTE route_{};
  Vector4 depthConstant_{};
  S_EFFECT_SCREEN_MAPPING depthMapping_{};
  Vector4 colourScale_{1, 1, 1, 1};
  CDX9Texture* sceneTexture_ = nullptr;
  uint32_t sceneCopyMode_ = 0;
  int32_t sceneOffset_[2] = {0, 0};
  int32_t sceneSize_[2] = {1, 1};
  S_EFFECT_SCREEN_MAPPING sceneMapping_{};
  uint32_t sceneCopies_ = 0;
  float sizeScale_[2] = {1.0f, 0.0f};

  Vector4 baseColour_[kColourConstants] = {{1, 1, 1, 1}, {1, 1, 1, 1}};
  Vector4 colourConstant_[kColourConstants] = {{1, 1, 1, 1}, {1, 1, 1, 1}};
  uint32_t dirtyColours_ = 0;
};

class COBGLEffectDepthShader : public COBGLEffectShaderBase {
 public:
  using COBGLEffectShaderBase::COBGLEffectShaderBase;

  bool BeginEffectFrame(CDX9FixedFuncEffectRenderer& renderer, const S_CAMERA& camera,
                        const uint32_t* sceneBlock, const CSceneContext* sceneContext,
                        CDX9TexContext* extraTexture, uint32_t frameParameter) override;
  void SetState(CDX9FixedFuncEffectRenderer& renderer, uint32_t stateNumber) override;
  void ResetState(CDX9FixedFuncEffectRenderer& renderer) override;
  const Vector4& DepthConstant() const { return depthConstant_; }

 protected:
  ~COBGLEffectDepthShader() override = default;

 private:
  static void PlainRoutine(IEffectShader& shader, CDX9FixedFuncEffectRenderer& renderer,
                           const S_EFFECT_BATCH& batch);
  static void MeshRoutine(IEffectShader& shader, CDX9FixedFuncEffectRenderer& renderer,
                          const S_EFFECT_BATCH& batch);
  Vector4 depthConstant_{};
};

// The depth kind of the stage's scene depth texture.
inline constexpr uint32_t kEffectStageDepthKind = 1;
// Gives an effect shader its scene depth texture (as SetDepthTexture); false, changing
// nothing, when `shader` is no effect shader.
bool BindEffectShaderTexture(CShader* shader, const S_DX9_GD_TEX_RECORD* texture,
                             uint32_t formatKind, const gfx9::RECT* rectangle, bool wholeTarget,
                             bool depthRange);

// The stage's effect creators (the decorated class when the library or the caller names
// accessories); null on any failure, the library reference consumed either way.
CShader* CreateStageEffectShader(CShaderFile* library, const S_SHADER_CREATE_ARGS& args);
CShader* CreateStageEffectDepthShader(CShaderFile* library, const S_SHADER_CREATE_ARGS& args);

}  // namespace obgl
