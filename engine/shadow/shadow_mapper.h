// The shadow mapper renders one light's shadow map and hands the result to the shaders that
// receive shadows. Used directly it is the uniform (non-warped) mapper of a directional, point
// or spot light; the LSP, cube and cascade mappers derive from it. Each frame the light frustum
// is fitted to the visible casters, either here on the render thread (Focus, the caster
// collector for every caster, BuildProjection) or by a shadow map channel on its worker, whose
// result is applied to the mapper; then each slice is rendered between BeginRender and
// EndRender and every receiving shader gets the shadow constants from ApplyToShader.
#pragma once

#include <climits>
#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/math/matrix_builders.h"
#include "engine/scene/camera.h"
#include "engine/shadow/directional_shadow_focus.h"
#include "engine/shadow/point_shadow_focus.h"
#include "engine/shadow/shadow_view.h"

namespace obgl {

class CDX9GraphicsDevice;
class CDX9Surface;
class CDX9Texture;
class CDX9VolumeTexture;
class CShader;
class CShaderParamBlock;
class CShadowMapper;
struct S_DX9_GD_TEX_RECORD;
struct S_SHADER_PARAM_DESC;

inline constexpr S_ALLOCATION_TAG kShadowMapperTag{6, 0};
inline constexpr uint32_t kMaxShadowSlices = 4;
inline constexpr uint32_t kMaxShadowExtraTargets = 3;
inline constexpr uint32_t kMaxShadowColourTargets = 4;
// Clear colour of a colour-mode shadow map: the farthest encoded depth.
inline constexpr uint32_t kShadowClearColour = 0x00FFFFFF;
// Pop flags: colour target 0 (ORed with the further colour targets' bits), and a depth target.
inline constexpr uint32_t kShadowPopColour = 1;
inline constexpr uint32_t kShadowPopDepth = 0x40000000;
// Alpha test while depth-texture casters draw: compare index 4 against "sbias" w x 255.
inline constexpr int32_t kShadowAlphaCompare = 4;

// Target format classes by engine texture format code; class 5 is a depth format.
inline constexpr int32_t kShadowFormatClassNone = INT_MAX;
inline constexpr int32_t kShadowDepthFormatClass = 5;
int32_t GetShadowTextureFormatClass(int32_t format);
// The cube mapper's shorter table.
int32_t GetCubeShadowTextureFormatClass(int32_t format);

// diag(0, 0, 0, 1): maps every point to (0, 0, 0, 1), no shadow.
Matrix44 NullShadowMatrix();
// m x the texture scale-bias: x to 0.5x + (0.5 + halfTexelU) w, y to -0.5y + (0.5 +
// halfTexelV) w, z and w unchanged.
Matrix44 BuildShadowTextureMatrix(const Matrix44& m, float halfTexelU, float halfTexelV);
// The z and w columns of inverse(textureMatrix) x the look-at along the light from the camera
// eye raised by 1000 (rows 0 and 1 of `out`), for filter mode 9.
void BuildProjectedLightView(Vector4 out[2], const Matrix44& textureMatrix,
                             const S_SHADOW_VIEW& view);
// Two unit vectors perpendicular to d (w 0).
void BuildPerpendicularBasis(const Vector4& d, Vector4* u, Vector4* v);
// The sampler word's address fields (U, V, W) and filter fields (magnification,
// minification, mip) of a texture record.
void SetSamplerAddressModes(S_DX9_GD_TEX_RECORD& record, uint32_t u, uint32_t v, uint32_t w);
void SetSamplerFilters(S_DX9_GD_TEX_RECORD& record, uint32_t mag, uint32_t min, uint32_t mip);

// Bump storage for the clipped caster points of the LSP collectors, in 32-bit words. A
// reservation that does not fit is refused (no point storage, so no warped collector).
struct S_SHADOW_POINT_ARENA {
  uint32_t* top = nullptr;  // next free word
  uint32_t usedWords = 0;
  uint32_t capacityWords = 0;
};
// Reserves room for the clipped points of n casters (16-byte aligned): the storage, or null
// when it does not fit.
Vector4* ReserveShadowCasterPoints(S_SHADOW_POINT_ARENA* arena, uint32_t casterCount);

// Tests one caster box (a transform of the cube [-1, 1]^3) against the light; nonzero when it
// passes: 1, or the mask of slices that took it. A collector grows the caster bounds and
// writes the caster's depth into the mapper's scratch distances (one per slice).
using ShadowCasterFunction = uint32_t (*)(CShadowMapper& mapper, const Matrix44& box);

// The receiving side of a shader as the mapper writes it: the shadow parameters by number
// (the draw block's slots: 23 sample count, 24 jitter, 27 and 28 texel constants, 29 filter
// planes, 31 to 33 cascade selection and cells, 34 cube light term, 37 and 38 projected light
// views, 39 and 40 per-slice texel constants) and the shadow matrices (matrix parameter 2).
class IShadowReceiver {
 public:
  virtual ~IShadowReceiver() = default;
  virtual bool ReceivesShadows() const = 0;
  virtual int32_t FilterMode() const = 0;
  // The index of the shader's cascade count (0..18).
  virtual uint32_t ShadowVariant() const = 0;
  virtual bool DeferredUpdate() const = 0;  // settings flag 0x400
  // Compared first: the parameter is marked changed only when it differs or was never set.
  virtual void SetVector(uint32_t parameter, const Vector4& value) = 0;
  // The parameter's current value (zero when never set).
  virtual Vector4 GetVector(uint32_t parameter) const = 0;
  // Binds `rows` (rowCount four-float rows; null unbinds) as the parameter's array.
  virtual void BindArray(uint32_t parameter, const Vector4* rows, uint32_t rowCount) = 0;
  // Marks rows of a bound array changed (the changed range only grows).
  virtual void MarkRows(uint32_t parameter, uint32_t first, uint32_t count) = 0;
  // Matrix parameter 2 from element 0, and each matrix's view-to-shadow product.
  virtual void SetShadowMatrices(const Matrix44* matrices, uint32_t count) = 0;
  // Parameter 23, when it differs.
  virtual void SetSampleCount(int32_t count) = 0;
  // Selects the technique again; its result.
  virtual bool Revalidate() = 0;
};

class CShadowMapper : public CResource {
 public:
  // The mapper (tag 6) with its parameter block (from `description`, the default "sbias"
  // one for null; counted, so shaders sharing it may keep it past the mapper); null
  // allocator: the engine system's default. One reference; null when an allocation fails.
  static CShadowMapper* Create(IMemoryAllocator* allocator,
                               const S_SHADER_PARAM_DESC* description = nullptr);
  // The default description: "sbias"; the cube one adds "vLit".
  static const S_SHADER_PARAM_DESC* DefaultDescription();

  void Destroy() override;

  // ---- The contract of every mapper kind (after the destructor, IsSafe and Destroy) ----
  // Binds the slice-0 shadow texture (a 2D texture); the companion is the depth surface of a
  // colour texture or a colour surface of a depth texture. Masks reset. True.
  virtual bool SetTarget(CDX9Texture* texture, CDX9Surface* companion, uint32_t reserved);
  // SetTarget keeping the clear-pending and active masks.
  virtual bool SetTargetKeepMasks(CDX9Texture* texture, CDX9Surface* companion, uint32_t reserved);
  // Two reserved binding forms: false in every kind.
  virtual bool SetTargetReserved(CDX9Texture* texture, CDX9Surface* companion, uint32_t a,
                                 uint32_t b);
  virtual bool SetTargetReservedAlt(CDX9Texture* texture, CDX9Surface* companion, uint32_t a,
                                    uint32_t b);
  virtual void Notify(uint32_t value);
  // Fits the light frustum to the pending receivers (SetPendingReceivers) and clears them.
  virtual void Focus();
  virtual void BuildProjection();
  // The caster collector of the light kind, or null (no focus, another kind). The LSP kinds
  // take their point storage for `casterCount` casters from the arena.
  virtual ShadowCasterFunction GetCasterCollector(EShadowLightKind kind,
                                                  S_SHADOW_POINT_ARENA* arena,
                                                  uint32_t casterCount);
  // The visibility-only test of the light kind (no bounds change), or null.
  virtual ShadowCasterFunction GetCasterTest(EShadowLightKind kind);
  // True when the caller is to draw the slice's casters now.
  virtual bool BeginRender(CDX9GraphicsDevice* device, uint32_t slice);
  virtual void EndRender(CDX9GraphicsDevice* device);
  virtual bool ResetBounds();
  virtual void OnFrameBegin();
  virtual void OnFrameEnd();
  virtual bool ApplyToShader(IShadowReceiver& shader);

  // ---- The render queue's nesting ------------------------------------------------------
  // The first use runs BeginRender (false when it fails); every use fills the current-mapper
  // cell and counts.
  bool BeginShadowMapUse(CDX9GraphicsDevice* device, uint32_t slice);
  // The last use runs EndRender and clears the cell.
  void EndShadowMapUse(CDX9GraphicsDevice* device);
  int32_t GetUseCount() const { return useCount_; }
  void SetCurrentMapperCell(CShadowMapper** cell) { currentMapperCell_ = cell; }
  CShadowMapper** GetCurrentMapperCell() const { return currentMapperCell_; }
  // ApplyToShader through a material shader's receiving parameters (the shader state
  // manager's draw and transform blocks).
  bool PrepareShader(CShader& shader);

  // ---- What scenes and shaders read ------------------------------------------------------
  const S_CAMERA& GetCamera() const { return view_.camera; }
  S_CAMERA& GetCamera() { return view_.camera; }
  CShaderParamBlock* GetParamBlock() const { return paramBlock_; }
  // The sampled texture of slice `index`, or null.
  const S_DX9_GD_TEX_RECORD* GetShadowTexture(uint32_t index) const;
  const S_DX9_GD_TEX_RECORD* GetJitterTexture() const;
  // The mapper being rendered now (every kind renders its slices itself: this mapper), or
  // null while none is.
  CShadowMapper* GetActiveMapper() const { return activeMapper_; }
  // The kind shadow-map shaders put in their technique key: the target format class (5, a
  // depth texture, leaves the key as it is).
  int32_t GetKind() const { return formatClass_; }

  // ---- Settings ------------------------------------------------------------------------
  void SetFilterRadius(float radius);
  float GetFilterRadius() const { return filterRadius_; }
  float GetProjectedScale() const { return filterRadius_ * 0.003f; }
  void SetFilterScale(float scale) { filterScale_ = scale; }
  void SetSampleCountValue(int32_t count) { sampleCount_ = count; }
  int32_t GetSampleCountValue() const { return sampleCount_; }
  // Up to three further colour targets; false for more.
  bool SetExtraTargets(CDX9Texture* const* textures, uint32_t count);
  // Per-slice render textures and companions (count up to 4); false for mixed classes.
  bool SetTargetArray(CDX9Texture* const* textures, CDX9Surface* const* companions, uint32_t count);
  // The 32 x 32 x 32 rotated-disk jitter volume, once; false when the device cannot make
  // or lock it.
  bool CreateJitterTexture(CDX9GraphicsDevice* device);
  void SetJitterTexture(CDX9VolumeTexture* texture);
  CDX9VolumeTexture* GetJitterVolume() const { return jitter_; }
  void SetSampledTexture(CDX9Texture* texture);
  void SetAlphaReference(float value);
  float GetAlphaReference() const;
  void SetBias(float slopeScale, float constant);
  float GetSlopeScaleBias() const { return slopeScaleBias_; }
  float GetConstantBias() const { return constantBias_; }
  void SetMinimumBias(float value) { minimumBias_ = value; }
  void SetBiasNegated(bool negated) { biasNegated_ = negated; }
  void SetLinearFilter(bool linear) { linearFilter_ = linear; }
  // "sbias" x = slope-scale bias / 2, y = constant bias, both negated with the flag.
  void UpdateBiasParameter();
  void SetFallbackSize(int32_t width, int32_t height);
  void SetClearFlags(uint32_t flags) { clearFlags_ = flags; }
  void SetPopFlags(uint32_t flags) { popFlags_ = flags; }

  // ---- Fitting state (the render thread's fit, and a channel's apply) --------------------
  S_SHADOW_VIEW& View() { return view_; }
  const S_SHADOW_VIEW& View() const { return view_; }
  EShadowLightKind GetLightKind() const { return view_.lightKind; }
  // Receiver box transforms for the next Focus (view().receiverCount of them), or null.
  void SetPendingReceivers(const Matrix44* boxes) { pendingReceivers_ = boxes; }
  const Matrix44& GetShadowMatrix() const { return shadowMatrix_; }
  void SetShadowMatrix(const Matrix44& m) { shadowMatrix_ = m; }
  const Matrix44& GetLightView() const { return lightView_; }
  void SetLightView(const Matrix44& m) { lightView_ = m; }
  const Vector4* GetLightRecord() const { return lightRecord_; }
  void SetLightRecord(const Vector4 record[2]);
  bool IsFitted() const { return fitted_ != 0; }
  void SetFitted(bool fitted) { fitted_ = fitted ? 1 : 0; }
  uint32_t GetSliceCount() const { return sliceCount_; }
  uint32_t GetActiveMask() const { return activeMask_; }
  void SetActiveMask(uint32_t mask) { activeMask_ = mask; }
  uint32_t GetClearPendingMask() const { return clearPendingMask_; }
  float GetScratchDistance(uint32_t slice) const {
    return slice < kMaxShadowSlices ? scratchDistance_[slice] : 0.0f;
  }
  float* ScratchDistances() { return scratchDistance_; }
  S_DIRECTIONAL_SHADOW_FOCUS& DirectionalFocus() { return directional_; }
  S_SPOT_SHADOW_FOCUS& SpotFocus() { return spot_; }
  S_POINT_SHADOW_FOCUS& PointFocus() { return point_; }
  const S_SPOT_SHADOW_FOCUS& SpotFocus() const { return spot_; }
  bool HasDirectionalFocus() const { return directional_.hasFocus != 0; }
  bool HasPointFocus() const { return point_.hasFocus != 0; }
  bool HasSpotFocus() const { return spot_.hasFocus != 0; }
  bool IsDepthTexture() const { return depthTexture_ != 0; }
  int32_t GetTargetWidth() const { return targetWidth_; }
  int32_t GetTargetHeight() const { return targetHeight_; }
  const Vector4* GetFilterPlanes() const { return filterPlanes_; }

 protected:
  // Memory for an object of `objectBytes` and the parameter block of `description` (the
  // default one for null), from `*allocator` (resolved to the default); null when there is
  // no allocator or no memory.
  static void* AllocateWithBlock(IMemoryAllocator** allocator,
                                 const S_SHADER_PARAM_DESC* description, size_t objectBytes,
                                 CShaderParamBlock** block);
  // Builds the mapper on `block` (may be null), whose reference the mapper then owns.
  CShadowMapper(IMemoryAllocator* allocator, CShaderParamBlock* block);
  ~CShadowMapper() override;

  // The parts of BeginRender and EndRender the kinds share.
  CDX9Texture* RenderTexture(uint32_t slice) const { return slices_[slice].render; }
  CDX9Surface* CompanionSurface(uint32_t slice) const { return slices_[slice].companion; }
  CDX9Texture* SampledTexture(uint32_t slice) const { return slices_[slice].sampled; }
  // The colour list of a slice: the companion (depth mode) or the render surface (colour
  // mode), then the extra targets; its length.
  uint32_t BuildColourList(uint32_t slice, CDX9Surface* list[kMaxShadowColourTargets]) const;
  // "sbias" y raised to the minimum bias over the depth range `rangeZ`.
  void ApplyMinimumBias(float rangeZ);
  // Saves and sets the depth-texture caster states (bias, alpha test, colour writes); the
  // end restores all of them.
  void BeginDepthTextureStates(CDX9GraphicsDevice* device);
  void EndDepthTextureStates(CDX9GraphicsDevice* device);
  // Saves each colour target's write bits and enables every channel on them.
  void BeginColourWrites(CDX9GraphicsDevice* device, uint32_t count);
  void RestoreColourWrites(CDX9GraphicsDevice* device, uint32_t count);
  // Publishes a matrix as the render state manager's view-projection.
  static void PublishViewProjection(const Matrix44& m);
  // Both through the view record's camera.
  void PublishCameraViewProjection() const;
  // Bind a texture's sampler word: clamp, linear (depth class or linear flag) or point.
  void PrepareTargetSampler(CDX9Texture* texture, int32_t formatClass) const;
  Vector4 GetBiasParameter() const;
  void SetBiasParameter(const Vector4& value);
  // Binds slice 0 as SetTarget does, without the kinds' layouts.
  bool BindTarget(CDX9Texture* texture, CDX9Surface* companion);
  void SetSliceCount(uint32_t count) { sliceCount_ = count; }
  void SetActiveMapper(CShadowMapper* mapper) { activeMapper_ = mapper; }
  // For mappers whose block lives elsewhere (the caller keeps it alive).
  void SetParamBlock(CShaderParamBlock* block) { paramBlock_ = block; }
  // The bound target's format class and the depth-texture flag that follows from it.
  void SetTargetFormat(int32_t formatClass) {
    formatClass_ = formatClass;
    depthTexture_ = formatClass == kShadowDepthFormatClass ? 1 : 0;
  }
  void SetClearPendingMask(uint32_t mask) { clearPendingMask_ = mask; }
  uint32_t ExtraTargetCount() const { return extraCount_; }
  bool IsLinearFilter() const { return linearFilter_; }
  uint32_t ClearFlags() const { return clearFlags_; }
  uint32_t PopFlags() const { return popFlags_; }
  int32_t FallbackWidth() const { return fallbackWidth_; }
  int32_t FallbackHeight() const { return fallbackHeight_; }
  const Matrix44* PendingReceivers() const { return pendingReceivers_; }
  Vector4* FilterPlanes() { return filterPlanes_; }
  const Vector4& FilterBasisU() const { return filterBasisU_; }
  const Vector4& FilterBasisV() const { return filterBasisV_; }
  const Vector4& FilterLightDirection() const { return filterLightDirection_; }
  float FilterScale() const { return filterScale_; }
  Vector4* LightRecord() { return lightRecord_; }
  IMemoryAllocator* Allocator() const { return allocator_; }

 private:
  struct S_SLICE_TARGET {
    CDX9Texture* render = nullptr;
    CDX9Surface* companion = nullptr;
    CDX9Texture* sampled = nullptr;
  };
  void ReleaseSlices();

  uint32_t clearFlags_ = 63;
  int32_t useCount_ = 0;
  uint32_t sliceCount_ = 1;
  uint32_t popFlags_ = 0;
  int32_t formatClass_ = kShadowFormatClassNone;
  Matrix44 shadowMatrix_;
  Vector4 filterPlanes_[3]{};
  Vector4 filterBasisU_{1.0f, 0.0f, 0.0f, 0.0f};
  Vector4 filterBasisV_{0.0f, 0.0f, 1.0f, 0.0f};
  Vector4 filterLightDirection_{0.0f, 1.0f, 0.0f, 0.0f};
  float filterRadius_ = 1.0f;
  float filterScale_ = 1.0f;
  int32_t sampleCount_ = 12;
  Vector4 lightRecord_[2] = {{0.0f, 0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
  uint8_t fitted_ = 0;
  const Matrix44* pendingReceivers_ = nullptr;
  CShaderParamBlock* paramBlock_ = nullptr;
  CDX9VolumeTexture* jitter_ = nullptr;
  IMemoryAllocator* allocator_ = nullptr;
  S_SLICE_TARGET slices_[kMaxShadowSlices]{};
  CDX9Texture* extraTargets_[kMaxShadowExtraTargets + 1] = {};
  uint32_t extraCount_ = 0;
  uint32_t clearPendingMask_ = 1;
  uint32_t activeMask_ = 0;
  S_SHADOW_VIEW view_{};
  Matrix44 lightView_;
  float scratchDistance_[kMaxShadowSlices] = {};
  S_DIRECTIONAL_SHADOW_FOCUS directional_{};
  S_SPOT_SHADOW_FOCUS spot_{};
  S_POINT_SHADOW_FOCUS point_{};
  int32_t targetWidth_ = 0;
  int32_t targetHeight_ = 0;
  // Device state saved while depth-texture casters draw.
  float savedSlopeScale_ = 0.0f;
  float savedDepthBias_ = 0.0f;
  int32_t savedAlphaRef_ = 0;
  int32_t savedAlphaFunc_ = 0;
  uint8_t savedDepthBiasEnable_ = 0;
  uint8_t savedColourWrite_ = 0;
  uint8_t savedAlphaWrite_ = 0;
  uint8_t depthTexture_ = 0;
  float slopeScaleBias_ = 0.0f;
  float constantBias_ = 0.0f;
  float minimumBias_ = -1.0f;
  bool biasNegated_ = false;
  bool linearFilter_ = false;
  int32_t fallbackWidth_ = 0;
  int32_t fallbackHeight_ = 0;
  CShadowMapper** currentMapperCell_ = nullptr;
  CShadowMapper* activeMapper_ = this;
  bool ownsBlock_ = false;
};

// The mapper kinds by scene-file shadow type (0 uniform, 1 LSP, 2 and 3 cube, 6 to 8 cascade
// LSP) are made through engine/scene/shadow_mapper_creator.h; each kind's own Create takes an
// allocator and a shadow shader description.

}  // namespace obgl
