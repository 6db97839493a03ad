/*
 * Keeps the render targets of a shadow map, fits the light's matrix for one view and passes the
 * map to receiving shaders. A frame runs through Focus, which consumes the pending receivers, then
 * the caster collectors, which work on the focus state, then BuildProjection, which writes the
 * shadow matrix, the light record and the active mask. BeginRender reads that mask together with
 * the clear-pending mask to choose between clearing, drawing and doing nothing, and EndRender
 * undoes its device state. ApplyToShader later turns the same shadow matrix into texture space for
 * the receivers. The depth bias and alpha reference live in slot 0 of the parameter block, so the
 * setters and the render states share one vector.
 */
#include "engine/shadow/shadow_mapper.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/shaders/shader_param_block.h"
#include "engine/shaders/shader_state_manager.h"
#include "engine/shadow/shadow_allocation.h"
#include "engine/shadow/shadow_caster_collectors.h"
#include "engine/shadow/shadow_geometry.h"
#include "platform/gfx9/d3dx_math.h"

namespace obgl {

namespace {

constexpr uint32_t kTextureStageCount = 16;
constexpr uint32_t kSamplerClamp = 1;
constexpr uint32_t kSamplerPoint = 0;
constexpr uint32_t kSamplerLinear = 1;
constexpr uint32_t kSamplerNoMip = 0;
// x holds half the slope scale, y the constant bias and w the alpha reference. The 0.5 therefore
// means a slope scale of 1, and the 0.8 becomes an alpha reference of 204 out of 255 in
// BeginDepthTextureStates.
constexpr Vector4 kDefaultBiasParameter{0.5f, 0.0f, 1.0f, 0.8f};

// The bias methods address this vector by slot number, so a caller's own description must also
// have a vector for the bias in slot 0.
constexpr S_SHADER_PARAM_ENTRY kMapperBiasParams[] = {
    {"sbias", kParamVertex | kParamPixel, ShaderParamType::Vector, 0}};
constexpr S_SHADER_PARAM_DESC kMapperDefaultDescription{nullptr, 0, 1, kMapperBiasParams};

// Both ends of a range are inclusive; a single format is written with first equal to last.
struct S_FORMAT_CLASS_RANGE {
  int32_t first, last, formatClass;
};
constexpr S_FORMAT_CLASS_RANGE kMapperFormatClasses[] = {
    {0, 1, 0},   {9, 10, 0},  {33, 34, 0}, {25, 25, 1}, {28, 28, 1},   {52, 52, 1},
    {59, 59, 1}, {26, 26, 2}, {29, 29, 2}, {53, 53, 2}, {60, 60, 2},   {2, 4, 3},
    {11, 14, 3}, {22, 23, 3}, {35, 36, 3}, {42, 42, 3}, {70, 70, 3},   {76, 77, 3},
    {5, 5, 5},   {19, 21, 5}, {31, 32, 5}, {78, 79, 5}, {108, 110, 5},
};
// A narrower set than the table above, with the same class wherever a format is in both. Format 14
// shows the difference: class 3 above, no class here.
constexpr S_FORMAT_CLASS_RANGE kCubeMapperFormatClasses[] = {
    {0, 1, 0}, {9, 10, 0}, {2, 4, 3}, {11, 13, 3}, {5, 5, 5}, {19, 21, 5}, {31, 32, 5},
};

template <size_t N>
int32_t MapperLookUpClass(const S_FORMAT_CLASS_RANGE (&table)[N], int32_t format) {
  for (const S_FORMAT_CLASS_RANGE& range : table) {
    if (format >= range.first && format <= range.last) return range.formatClass;
  }
  return kShadowFormatClassNone;
}

Vector4 MapperTransform(const Vector4& v, const Matrix44& m) {
  Vector4 out{};
  TransformVector4(&out, m, v);
  return out;
}

// D3DXMatrixInverse returns null for a singular matrix. The result is then the null shadow matrix,
// so callers go on with defined numbers.
Matrix44 MapperInverse(const Matrix44& m) {
  Matrix44 out = NullShadowMatrix();
  if (!gfx9::D3DXMatrixInverse(&out, nullptr, &m)) return NullShadowMatrix();
  return out;
}

// The jitter volume's numbers: 0..32,767 from a fixed seed, so the texture is the same in every
// run and nothing else's sequence moves.
class CJitterSequence {
 public:
  // A linear congruential step on unsigned arithmetic, where the overflow wraps by definition.
  // From the seed 1 the state becomes 2,745,024, and its bits 16 to 30 give 41 as the first
  // number.
  int32_t Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int32_t>(state_ >> 16 & 0x7FFFu);
  }

 private:
  uint32_t state_ = 1;
};

// Brings -1..1 to 0..255 and cuts off the fraction: 0 becomes 127.5 and is stored as 127.
uint8_t JitterByte(float value) {
  return static_cast<uint8_t>(static_cast<int32_t>((value + 1.0f) * 0.5f * 255.0f));
}

// ---- Caster functions of the three light kinds (the tests the shadow workers run too) --------

uint32_t MapperCollectDirectional(CShadowMapper& mapper, const Matrix44& box) {
  // The collectors pass the focus by address, so a caster that is taken can grow its bounds, and
  // they write depths into the mapper's scratch array.
  return CollectDirectionalCaster(&mapper.DirectionalFocus(), mapper.GetLightView(), box,
                                  mapper.ScratchDistances())
             ? 1u
             : 0u;
}

// The test variants drop the depth into a local, so asking about a box leaves the scratch
// distances alone.
uint32_t MapperTestDirectional(CShadowMapper& mapper, const Matrix44& box) {
  float depth = 0.0f;
  return TestDirectionalCaster(mapper.DirectionalFocus(), mapper.GetLightView(), box, &depth) ? 1u
                                                                                              : 0u;
}

uint32_t MapperCollectPoint(CShadowMapper& mapper, const Matrix44& box) {
  return CollectPointCaster(&mapper.PointFocus(), mapper.View(), mapper.GetLightView(), box,
                            mapper.ScratchDistances())
             ? 1u
             : 0u;
}

uint32_t MapperTestPoint(CShadowMapper& mapper, const Matrix44& box) {
  // No focus state goes in here, unlike the directional and spot tests; the answer rests on the
  // view, the light view and the box.
  float depth = 0.0f;
  return TestPointCaster(mapper.View(), mapper.GetLightView(), box, &depth) ? 1u : 0u;
}

uint32_t MapperCollectSpot(CShadowMapper& mapper, const Matrix44& box) {
  return CollectSpotCaster(&mapper.SpotFocus(), mapper.View(), mapper.GetLightView(), box,
                           mapper.ScratchDistances())
             ? 1u
             : 0u;
}

uint32_t MapperTestSpot(CShadowMapper& mapper, const Matrix44& box) {
  float depth = 0.0f;
  return TestSpotCaster(mapper.SpotFocus(), mapper.View(), mapper.GetLightView(), box, &depth) ? 1u
                                                                                               : 0u;
}

}  // namespace

// ---- Free helpers ------------------------------------------------------------------------------

int32_t GetShadowTextureFormatClass(int32_t format) {
  return MapperLookUpClass(kMapperFormatClasses, format);
}

int32_t GetCubeShadowTextureFormatClass(int32_t format) {
  return MapperLookUpClass(kCubeMapperFormatClasses, format);
}

// Sends any point with w = 1 to (0, 0, 0, 1). It is the shadow matrix before the first fit and the
// stand-by result of a failed inverse.
Matrix44 NullShadowMatrix() {
  Matrix44 m{};
  m.m[3][3] = 1.0f;
  return m;
}

// Appends the step from clip space to texture space: x and y go from -1..1 to 0..1, y is flipped
// because texture rows run downwards, and z is kept. The offsets sit in row 3, so they are
// multiplied by w and survive the perspective divide. On a map 1,024 texels wide halfTexelU is
// 0.00048828125, and clip x = -1 lands on exactly that value, the centre of the first texel.
Matrix44 BuildShadowTextureMatrix(const Matrix44& m, float halfTexelU, float halfTexelV) {
  Matrix44 scaleBias{};
  scaleBias.m[0][0] = 0.5f;
  scaleBias.m[1][1] = -0.5f;
  scaleBias.m[2][2] = 1.0f;
  scaleBias.m[3][0] = 0.5f + halfTexelU;
  scaleBias.m[3][1] = 0.5f + halfTexelV;
  scaleBias.m[3][3] = 1.0f;
  return MatrixProduct(m, scaleBias);
}

// Chains the inverse texture matrix with a view along the light, so a shadow texture position can
// be turned back into a depth along the light. The view must be current, as both the light
// direction and the camera eye go into the result.
void BuildProjectedLightView(Vector4 out[2], const Matrix44& textureMatrix,
                             const S_SHADOW_VIEW& view) {
  const Vector4 d = view.LightDirection();
  const float ay = std::fabs(d.y);
  // A look-at matrix breaks down when up is parallel to the direction, because their cross product
  // vanishes. A unit direction within about 2.8 degrees of the y axis, such as (0, -1, 0),
  // therefore takes z as up.
  const bool alongY = ay >= 0.9988079f && ay <= 1.0011921f;
  const gfx9::D3DXVECTOR3 up =
      alongY ? gfx9::D3DXVECTOR3{0.0f, 0.0f, 1.0f} : gfx9::D3DXVECTOR3{0.0f, 1.0f, 0.0f};
  const Vector4& e = view.camera.eye;
  const gfx9::D3DXVECTOR3 eye{e.x, e.y + 1000.0f, e.z};
  const gfx9::D3DXVECTOR3 at{eye.x + d.x, eye.y + d.y, eye.z + d.z};
  Matrix44 look{};
  gfx9::D3DXMatrixLookAtRH(&look, &eye, &at, &up);
  const Matrix44 m = MatrixProduct(MapperInverse(textureMatrix), look);
  // Vectors are rows here, so columns 2 and 3 of the product are the ones that yield z and w. A
  // receiver gets each with a single dot product.
  out[0] = {m.m[0][2], m.m[1][2], m.m[2][2], m.m[3][2]};
  out[1] = {m.m[0][3], m.m[1][3], m.m[2][3], m.m[3][3]};
}

// Gives two unit vectors at right angles to d and to each other, for a d of any length except
// zero, which would divide by zero. For d = (0, -1, 0) the first branch runs with s, a and b all 1
// and gives u = (0, 0, 1) and v = (-1, 0, 0).
void BuildPerpendicularBasis(const Vector4& d, Vector4* u, Vector4* v) {
  const float x = d.x, y = d.y, z = d.z;
  const float ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
  const float all = x * x + y * y + z * z;
  // The branches leave out the component of smallest magnitude, so s is the sum of the two larger
  // squares and stays clear of zero. Ties are settled by the mix of strict and non-strict tests:
  // with x equal to y and both below z, the second branch runs.
  if (ax < ay && ax <= az) {
    const float s = y * y + z * z;
    const float a = std::sqrt(s), b = std::sqrt(all * s);
    *u = {0.0f, z / a, -y / a, 0.0f};
    *v = {-s / b, x * y / b, x * z / b, 0.0f};
  } else if (ay < az) {
    const float s = x * x + z * z;
    const float a = std::sqrt(s), b = std::sqrt(all * s);
    *u = {-z / a, 0.0f, x / a, 0.0f};
    *v = {x * y / b, -s / b, z * y / b, 0.0f};
  } else {
    const float s = x * x + y * y;
    const float a = std::sqrt(s), b = std::sqrt(all * s);
    *u = {y / a, -x / a, 0.0f, 0.0f};
    *v = {z * x / b, z * y / b, -s / b, 0.0f};
  }
}

// Packs three four-bit modes, u lowest, and keeps the top four bits of the word. Modes 1, 1 and 3
// give 0x311 below those bits.
void SetSamplerAddressModes(S_DX9_GD_TEX_RECORD& record, uint32_t u, uint32_t v, uint32_t w) {
  record.sampler.address = static_cast<uint16_t>((record.sampler.address & 0xF000u) | (u & 15u) |
                                                 (v & 15u) << 4 | (w & 15u) << 8);
}

// Same layout as the address word, with mag lowest, then min, then mip; linear, linear and no mip
// give 0x011.
void SetSamplerFilters(S_DX9_GD_TEX_RECORD& record, uint32_t mag, uint32_t min, uint32_t mip) {
  record.sampler.filter = static_cast<uint16_t>((record.sampler.filter & 0xF000u) | (mag & 15u) |
                                                (min & 15u) << 4 | (mip & 15u) << 8);
}

// ---- Life --------------------------------------------------------------------------------------

const S_SHADER_PARAM_DESC* CShadowMapper::DefaultDescription() {
  return &kMapperDefaultDescription;
}

void* CShadowMapper::AllocateWithBlock(IMemoryAllocator** allocator,
                                       const S_SHADER_PARAM_DESC* description, size_t objectBytes,
                                       CShaderParamBlock** block) {
  *allocator = ShadowAllocatorOrDefault(*allocator);
  // The caller's pointer has been replaced by the allocator really in use. The constructor stores
  // that one, and Destroy must free through it.
  if (!*allocator) return nullptr;
  // The block is counted on its own: shaders that share it may let go of it after the mapper.
  *block =
      CShaderParamBlock::Create(*allocator, description ? description : DefaultDescription(), 0);
  if (!*block) return nullptr;
  // The block already exists at this point, so a failed object allocation has to release it; the
  // caller then sees null for both.
  void* memory = (*allocator)->AllocateAlignedZeroed(objectBytes, 16, kShadowMapperTag);
  if (!memory) {
    (*block)->Release();
    *block = nullptr;
  }
  return memory;
}

CShadowMapper* CShadowMapper::Create(IMemoryAllocator* allocator,
                                     const S_SHADER_PARAM_DESC* description) {
  CShaderParamBlock* block = nullptr;
  void* memory = AllocateWithBlock(&allocator, description, sizeof(CShadowMapper), &block);
  // Placement new on allocator memory: a plain delete would be wrong for this object, and Destroy
  // is the matching way out.
  return memory ? new (memory) CShadowMapper(allocator, block) : nullptr;
}

CShadowMapper::CShadowMapper(IMemoryAllocator* allocator, CShaderParamBlock* block)
    : shadowMatrix_(NullShadowMatrix()),
      paramBlock_(block),
      allocator_(allocator),
      lightView_(IdentityMatrix44()),
      ownsBlock_(block != nullptr) {
  // The creator holds the first reference.
  SetRefCount(1);
  if (paramBlock_) paramBlock_->SetVector(0, kDefaultBiasParameter);
}

CShadowMapper::~CShadowMapper() {
  if (paramBlock_ && ownsBlock_) paramBlock_->Release();
  if (jitter_) jitter_->Release();
  for (uint32_t i = 0; i < extraCount_; ++i) {
    if (extraTargets_[i]) extraTargets_[i]->Release();
  }
  ReleaseSlices();
}

// The render and sampled entries are released separately even when they are the same texture,
// because binding took one reference for each role. Emptying the entry makes a second call
// harmless.
void CShadowMapper::ReleaseSlices() {
  for (S_SLICE_TARGET& slice : slices_) {
    if (slice.render) slice.render->Release();
    if (slice.companion) slice.companion->Release();
    if (slice.sampled) slice.sampled->Release();
    slice = {};
  }
}

void CShadowMapper::Destroy() {
  // Copied first, since the member must not be read once the destructor has run.
  IMemoryAllocator* allocator = allocator_;
  this->~CShadowMapper();
  if (allocator) allocator->Free(this);
}

// ---- Targets -----------------------------------------------------------------------------------

void CShadowMapper::PrepareTargetSampler(CDX9Texture* texture, int32_t formatClass) const {
  S_DX9_GD_TEX_RECORD& record = texture->Record();
  // The w mode is read back out of bits 8 to 11 and written again, so u and v alone change.
  SetSamplerAddressModes(record, kSamplerClamp, kSamplerClamp, record.sampler.address >> 8 & 15u);
  // A map of the depth format class gets the linear filter whatever linearFilter_ says; the
  // setting decides for the other classes.
  const uint32_t filter =
      formatClass == kShadowDepthFormatClass || linearFilter_ ? kSamplerLinear : kSamplerPoint;
  SetSamplerFilters(record, filter, filter, kSamplerNoMip);
}

// Replaces slice 0 and leaves the other slices bound. The new objects are referenced before the
// old ones are released, so binding the same texture again cannot destroy it in between. A null
// texture empties the slice and sets the size to 0, but the format class stays as it was.
bool CShadowMapper::BindTarget(CDX9Texture* texture, CDX9Surface* companion) {
  if (texture) {
    formatClass_ = GetShadowTextureFormatClass(texture->Record().Format());
    depthTexture_ = formatClass_ == kShadowDepthFormatClass ? 1 : 0;
    // The flag is cleared before the update, because UpdateBiasParameter takes its sign from it.
    if (biasNegated_) {
      biasNegated_ = false;
      UpdateBiasParameter();
    }
    PrepareTargetSampler(texture, formatClass_);
    // One reference for the render entry and one for the sampled entry, which SetSampledTexture
    // can later exchange by itself.
    texture->AddRef();
    texture->AddRef();
  }
  if (companion) companion->AddRef();
  S_SLICE_TARGET& slice = slices_[0];
  if (slice.render) slice.render->Release();
  if (slice.companion) slice.companion->Release();
  if (slice.sampled) slice.sampled->Release();
  slice = {texture, companion, texture};
  // Marks every slice as needing a clear: 4 slices give 0xF. The case of 32 is apart because
  // shifting a 32-bit value by 32 is undefined.
  clearPendingMask_ = sliceCount_ >= 32 ? ~0u : (1u << sliceCount_) - 1u;
  activeMask_ = 0;
  targetWidth_ = texture ? texture->Record().width : 0;
  targetHeight_ = texture ? texture->Record().height : 0;
  return true;
}

bool CShadowMapper::SetTarget(CDX9Texture* texture, CDX9Surface* companion, uint32_t) {
  return BindTarget(texture, companion);
}

// BindTarget resets both masks, so they are saved around it and put back. The qualified call runs
// this class's SetTarget even on a derived object, which keeps an override from acting in the
// middle.
bool CShadowMapper::SetTargetKeepMasks(CDX9Texture* texture, CDX9Surface* companion,
                                       uint32_t reserved) {
  const uint32_t clearPending = clearPendingMask_;
  const uint32_t active = activeMask_;
  const bool bound = CShadowMapper::SetTarget(texture, companion, reserved);
  clearPendingMask_ = clearPending;
  activeMask_ = active;
  return bound;
}

// Refuses the request without taking a reference or changing state.
bool CShadowMapper::SetTargetReserved(CDX9Texture*, CDX9Surface*, uint32_t, uint32_t) {
  return false;
}

bool CShadowMapper::SetTargetReservedAlt(CDX9Texture*, CDX9Surface*, uint32_t, uint32_t) {
  return false;
}

// Binds a set of slices in three passes: check, reference, replace. A refusal comes out of the
// first pass, so the old targets are still bound then. Single textures may be null and companions
// may be null as a whole; the clear-pending and active masks and sliceCount_ are not touched.
bool CShadowMapper::SetTargetArray(CDX9Texture* const* textures, CDX9Surface* const* companions,
                                   uint32_t count) {
  if (count > kMaxShadowSlices) return false;
  int32_t formatClass = kShadowFormatClassNone;
  bool first = true;
  for (uint32_t i = 0; i < count; ++i) {
    // A missing texture takes no part in the comparison. If all are missing, the class ends as
    // kShadowFormatClassNone.
    if (!textures[i]) continue;
    const int32_t c = GetShadowTextureFormatClass(textures[i]->Record().Format());
    if (!first && c != formatClass) return false;
    formatClass = c;
    first = false;
  }
  // References are taken before ReleaseSlices, because the new set may contain textures that are
  // held only by the old one.
  for (uint32_t i = 0; i < count; ++i) {
    if (textures[i]) {
      PrepareTargetSampler(textures[i], formatClass);
      textures[i]->AddRef();
      textures[i]->AddRef();
    }
    if (companions && companions[i]) companions[i]->AddRef();
  }
  ReleaseSlices();
  for (uint32_t i = 0; i < count; ++i) {
    slices_[i] = {textures[i], companions ? companions[i] : nullptr, textures[i]};
  }
  formatClass_ = formatClass;
  depthTexture_ = formatClass == kShadowDepthFormatClass ? 1 : 0;
  // The size comes from the first entry alone and is 0 when that entry is missing or the array is
  // empty.
  targetWidth_ = count && textures[0] ? textures[0]->Record().width : 0;
  targetHeight_ = count && textures[0] ? textures[0]->Record().height : 0;
  if (biasNegated_) {
    biasNegated_ = false;
    UpdateBiasParameter();
  }
  return true;
}

bool CShadowMapper::SetExtraTargets(CDX9Texture* const* textures, uint32_t count) {
  if (count > kMaxShadowExtraTargets) return false;
  // The same textures in the same order need no reference traffic.
  if (count == extraCount_ && std::equal(textures, textures + count, extraTargets_)) return true;
  // New references come before the releases, so a texture present in both sets stays alive.
  for (uint32_t i = 0; i < count; ++i) {
    if (textures[i]) textures[i]->AddRef();
  }
  for (uint32_t i = 0; i < extraCount_; ++i) {
    if (extraTargets_[i]) extraTargets_[i]->Release();
    extraTargets_[i] = nullptr;
  }
  std::copy(textures, textures + count, extraTargets_);
  extraCount_ = count;
  return true;
}

// Lets receivers read a different texture from the one rendered to. With null, GetShadowTexture(0)
// returns null and ApplyToShader leaves out the size constants.
void CShadowMapper::SetSampledTexture(CDX9Texture* texture) {
  if (texture) texture->AddRef();
  if (slices_[0].sampled) slices_[0].sampled->Release();
  slices_[0].sampled = texture;
}

// Takes its own reference and leaves the caller's alone, whereas CreateJitterTexture keeps the
// reference it got from creation.
void CShadowMapper::SetJitterTexture(CDX9VolumeTexture* texture) {
  if (texture) texture->AddRef();
  if (jitter_) jitter_->Release();
  jitter_ = texture;
}

// Fills a 32 x 32 x 32 volume with pairs of points on a disk. An existing texture counts as
// success, whether it was created here or set from outside.
bool CShadowMapper::CreateJitterTexture(CDX9GraphicsDevice* device) {
  if (jitter_) return true;
  if (!device) return false;
  constexpr int32_t kEdge = 32;
  CDX9VolumeTexture* texture = device->CreateVolumeTexture(kEdge, kEdge, kEdge, 1, 1, 0);
  if (!texture) return false;
  int32_t rowPitch = 0, slicePitch = 0;
  auto* texels = static_cast<uint8_t*>(texture->LockBox(0, nullptr, 1, rowPitch, slicePitch));
  // A lock can yield a pointer with an unusable pitch; it still has to be unlocked before the
  // texture is released.
  if (!texels || rowPitch <= 0 || slicePitch <= 0) {
    if (texels) texture->UnlockBox(0);
    texture->Release();
    return false;
  }
  CJitterSequence sequence;
  // Maps 0 to -1 and 32,767 to 1.
  auto jitter = [&sequence] {
    return static_cast<float>(sequence.Next()) * 2.0f / 32767.0f - 1.0f;
  };
  for (int32_t y = 0; y < kEdge; ++y) {
    for (int32_t x = 0; x < kEdge; ++x) {
      // Drawn once per x, y column, so the 32 texels along z share a turn between -2 pi and 0 and
      // form one rotated pattern.
      const float rotation =
          (static_cast<float>(sequence.Next()) / 32767.0f - 1.0f) * 2.0f * 3.1415925f;
      for (int32_t z = 0; z < kEdge; ++z) {
        // The 32 z steps, with two points each, cover the 64 cells of an 8 x 8 grid. For z = 5, c
        // is 2 and k is 6: the points start at u = 0.3125 and u = 0.4375, both with v = 0.8125.
        // The first four steps have k = 7 and lie furthest out.
        const float c = static_cast<float>(z % 4 * 2);
        const float k = static_cast<float>(7 - z / 4);
        // The jitter moves a point by up to one cell width either way. Each draw has its own
        // statement, which fixes the order of the sequence; as arguments of one call their order
        // would be unspecified and the texture could differ between compilers.
        const float uA = (c + 0.5f) / 8.0f + jitter() / 8.0f;
        const float vA = (k + 0.5f) / 8.0f + jitter() / 8.0f;
        const float uB = (c + 1.5f) / 8.0f + jitter() / 8.0f;
        const float vB = (k + 0.5f) / 8.0f + jitter() / 8.0f;
        auto disk = [rotation](float u, float v, float* px, float* py) {
          // u becomes the angle and the square root of v the radius, which spreads the points
          // evenly over the area instead of crowding them at the centre. The max is needed because
          // the innermost row starts at v = 0.0625 and jitter can take it down to -0.0625.
          const float angle = u * 6.283185f + rotation;
          const float radius = std::sqrt(std::max(v, 0.0f));
          *px = std::cos(angle) * radius;
          *py = std::sin(angle) * radius;
        };
        float xA, yA, xB, yB;
        disk(uA, vA, &xA, &yA);
        disk(uB, vB, &xB, &yB);
        // Steps by the locked pitches, which may be larger than 32 texels of 4 bytes. The first
        // point goes into bytes 0 and 1, the second into bytes 2 and 3.
        uint8_t* texel = texels + z * slicePitch + y * rowPitch + x * 4;
        texel[0] = JitterByte(xA);
        texel[1] = JitterByte(yA);
        texel[2] = JitterByte(xB);
        texel[3] = JitterByte(yB);
      }
    }
  }
  texture->UnlockBox(0);
  SetSamplerAddressModes(texture->Record(), 0, 0, 0);
  // Point sampling without mips, so a shader reads the stored offsets and no blend of neighbours.
  SetSamplerFilters(texture->Record(), 0, 0, 0);
  jitter_ = texture;
  return true;
}

// ---- Settings ----------------------------------------------------------------------------------

Vector4 CShadowMapper::GetBiasParameter() const {
  // Without a block the default is reported and SetBiasParameter does nothing, so the setters have
  // no effect on what is read here.
  if (!paramBlock_) return kDefaultBiasParameter;
  const float* f = paramBlock_->Slot(0).value.f;
  return {f[0], f[1], f[2], f[3]};
}

void CShadowMapper::SetBiasParameter(const Vector4& value) {
  if (paramBlock_) paramBlock_->SetVector(0, value);
}

// Reads the whole vector and writes it back, so the bias in x and y survives.
void CShadowMapper::SetAlphaReference(float value) {
  Vector4 p = GetBiasParameter();
  p.w = value;
  SetBiasParameter(p);
}

float CShadowMapper::GetAlphaReference() const { return GetBiasParameter().w; }

void CShadowMapper::SetBias(float slopeScale, float constant) {
  slopeScaleBias_ = slopeScale;
  constantBias_ = constant;
  UpdateBiasParameter();
}

// Rebuilds x and y from the stored settings and leaves z and w. A slope scale of 2 with a constant
// of 0.001 gives x = 1 and y = 0.001, or the negatives of both while biasNegated_ is set. The
// render states double x again.
void CShadowMapper::UpdateBiasParameter() {
  Vector4 p = GetBiasParameter();
  const float sign = biasNegated_ ? -1.0f : 1.0f;
  p.x = sign * slopeScaleBias_ * 0.5f;
  p.y = sign * constantBias_;
  SetBiasParameter(p);
}

void CShadowMapper::SetFallbackSize(int32_t width, int32_t height) {
  fallbackWidth_ = width;
  fallbackHeight_ = height;
}

// BuildProjection passes the same record to the fit of the three light kinds, so a value set here
// should come after it.
void CShadowMapper::SetLightRecord(const Vector4 record[2]) {
  lightRecord_[0] = record[0];
  lightRecord_[1] = record[1];
}

// Caches two world axes across the light, scaled to the radius, for ApplyToShader. It reads the
// current view, so it has to run again when the light turns. Without a directional or spot light
// the direction is straight down, giving U = (0, 0, radius) and V = (-radius, 0, 0).
void CShadowMapper::SetFilterRadius(float radius) {
  filterRadius_ = radius;
  Vector4 d{0.0f, -1.0f, 0.0f, 0.0f};
  if (view_.lightKind == EShadowLightKind::kDirectional) d = view_.LightDirection();
  if (view_.lightKind == EShadowLightKind::kSpot) d = view_.SpotDirection();
  // With w at 0 the vector is a direction, and the translation row of a matrix does not act on it.
  d.w = 0.0f;
  Vector4 u{}, v{};
  BuildPerpendicularBasis(d, &u, &v);
  filterBasisU_ = shadowvec::Scale4(u, radius);
  filterBasisV_ = shadowvec::Scale4(v, radius);
  filterLightDirection_ = d;
}

// ---- Fitting -----------------------------------------------------------------------------------

void CShadowMapper::Notify(uint32_t) {}

// Starts a fit from the pending receivers and then drops the pointer, so they serve one focus.
// Without a known light kind it returns early and the pointer stays.
void CShadowMapper::Focus() {
  switch (view_.lightKind) {
    case EShadowLightKind::kDirectional:
      FocusDirectionalShadow(&directional_, &lightView_, view_, pendingReceivers_);
      break;
    case EShadowLightKind::kPoint:
      FocusPointShadow(&point_, &lightView_, view_, pendingReceivers_);
      break;
    case EShadowLightKind::kSpot:
      FocusSpotShadow(&spot_, &lightView_, view_, pendingReceivers_);
      break;
    default:
      return;
  }
  pendingReceivers_ = nullptr;
}

// Runs after the casters were collected, since the bounds they left decide the matrix. One view is
// fitted here, so the mask is bit 0 or nothing; a mask of 0 makes BeginRender clear the map at
// most. An unknown light kind leaves matrix and mask as they were.
void CShadowMapper::BuildProjection() {
  switch (view_.lightKind) {
    case EShadowLightKind::kDirectional:
      BuildDirectionalShadowProjection(&directional_, &shadowMatrix_, &lightView_, lightRecord_,
                                       &view_);
      activeMask_ = directional_.hasCasters ? 1u : 0u;
      break;
    case EShadowLightKind::kPoint:
      BuildPointShadowProjection(&point_, &shadowMatrix_, lightView_, lightRecord_);
      activeMask_ = point_.hasCasters ? 1u : 0u;
      break;
    case EShadowLightKind::kSpot:
      BuildSpotShadowProjection(&spot_, &shadowMatrix_, lightView_, lightRecord_);
      activeMask_ = spot_.hasCasters ? 1u : 0u;
      break;
    default:
      break;
  }
}

// Returns null until Focus has given this light kind a focus, which tells the caller to collect
// nothing.
ShadowCasterFunction CShadowMapper::GetCasterCollector(EShadowLightKind kind, S_SHADOW_POINT_ARENA*,
                                                       uint32_t) {
  switch (kind) {
    case EShadowLightKind::kDirectional:
      return directional_.hasFocus ? &MapperCollectDirectional : nullptr;
    case EShadowLightKind::kPoint:
      return point_.hasFocus ? &MapperCollectPoint : nullptr;
    case EShadowLightKind::kSpot:
      return spot_.hasFocus ? &MapperCollectSpot : nullptr;
    default:
      return nullptr;
  }
}

// Does not look at hasFocus. The directional and spot tests read the focus state, so their answers
// depend on what the last fit left there.
ShadowCasterFunction CShadowMapper::GetCasterTest(EShadowLightKind kind) {
  switch (kind) {
    case EShadowLightKind::kDirectional:
      return &MapperTestDirectional;
    case EShadowLightKind::kPoint:
      return &MapperTestPoint;
    case EShadowLightKind::kSpot:
      return &MapperTestSpot;
    default:
      return nullptr;
  }
}

// Resets the state of the current light kind and leaves the other two; false means there is no
// such kind.
bool CShadowMapper::ResetBounds() {
  switch (view_.lightKind) {
    case EShadowLightKind::kDirectional:
      directional_.ResetForFrame();
      return true;
    case EShadowLightKind::kPoint:
      point_.ResetForFrame();
      return true;
    case EShadowLightKind::kSpot:
      spot_.ResetForFrame();
      return true;
    default:
      return false;
  }
}

void CShadowMapper::OnFrameBegin() {}

void CShadowMapper::OnFrameEnd() {}

// ---- Rendering ---------------------------------------------------------------------------------

uint32_t CShadowMapper::BuildColourList(uint32_t slice,
                                        CDX9Surface* list[kMaxShadowColourTargets]) const {
  // A depth map is bound as the depth surface, so its companion is the first colour target;
  // otherwise the map itself comes first. Missing entries are skipped without a gap, which means a
  // position in the list need not match the index of an extra target.
  uint32_t count = 0;
  if (depthTexture_) {
    if (slices_[slice].companion) list[count++] = slices_[slice].companion;
  } else if (slices_[slice].render) {
    list[count++] = slices_[slice].render->LevelSurface(0);
  }
  for (uint32_t i = 0; i < extraCount_ && count < kMaxShadowColourTargets; ++i) {
    if (extraTargets_[i]) list[count++] = extraTargets_[i]->LevelSurface(0);
  }
  return count;
}

// Raises the constant bias to a floor that shrinks as the depth range grows. With a minimum of
// 0.01 and rangeZ = -100 the floor is 0.0001, which replaces a constant of 0.00005. It starts from
// constantBias_ and not from the current y, so repeated calls do not add up. A range near zero is
// skipped to avoid the division.
void CShadowMapper::ApplyMinimumBias(float rangeZ) {
  if (!(minimumBias_ > 0.0f) || !(std::fabs(rangeZ) > kShadowEpsilon)) return;
  Vector4 p = GetBiasParameter();
  p.y = std::max(constantBias_, -(minimumBias_ / rangeZ));
  SetBiasParameter(p);
}

// Saves the caller's states before changing them. EndDepthTextureStates puts them back, so the two
// must run as a pair.
void CShadowMapper::BeginDepthTextureStates(CDX9GraphicsDevice* device) {
  savedSlopeScale_ = device->GetSlopeScaleDepthBias();
  savedDepthBias_ = device->GetDepthBias();
  savedAlphaRef_ = device->GetAlphaRef();
  savedAlphaFunc_ = device->GetAlphaFunc();
  savedDepthBiasEnable_ = device->GetDepthBiasPreset();
  const Vector4 p = GetBiasParameter();
  device->SetDepthBiasEnable(true);
  // Doubling x undoes the half stored by UpdateBiasParameter.
  device->SetDepthBias(p.x * 2.0f, p.y);
  device->SetAlphaFunc(kShadowAlphaCompare, static_cast<int32_t>(p.w * 255.0f));
  // With extra targets their colour writes are needed; without them colour is switched off and the
  // pass writes depth. The saved fields are bit masks in the first case and plain 0 or 1 in the
  // second, so extraCount_ must not change before EndDepthTextureStates.
  if (extraCount_ > 0) {
    BeginColourWrites(device, std::min(extraCount_ + 1, kMaxShadowColourTargets));
  } else {
    savedColourWrite_ = device->GetColorWriteRGB(0) ? 1 : 0;
    savedAlphaWrite_ = device->GetColorWriteAlpha(0) ? 1 : 0;
    device->SetColorWriteEnable(0, false, false);
  }
}

void CShadowMapper::EndDepthTextureStates(CDX9GraphicsDevice* device) {
  if (extraCount_ > 0)
    RestoreColourWrites(device, std::min(extraCount_ + 1, kMaxShadowColourTargets));
  else
    device->SetColorWriteEnable(0, savedColourWrite_ != 0, savedAlphaWrite_ != 0);
  device->SetDepthBias(savedSlopeScale_, savedDepthBias_);
  device->SetDepthBiasPreset(savedDepthBiasEnable_);
  device->SetAlphaFunc(savedAlphaFunc_, savedAlphaRef_);
}

// Stores one bit per target before enabling its writes: if targets 0 and 2 of three had colour
// enabled, savedColourWrite_ becomes 5.
void CShadowMapper::BeginColourWrites(CDX9GraphicsDevice* device, uint32_t count) {
  savedColourWrite_ = 0;
  savedAlphaWrite_ = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (device->GetColorWriteRGB(i)) savedColourWrite_ |= static_cast<uint8_t>(1u << i);
    if (device->GetColorWriteAlpha(i)) savedAlphaWrite_ |= static_cast<uint8_t>(1u << i);
    device->SetColorWriteEnable(i, true, true);
  }
}

void CShadowMapper::RestoreColourWrites(CDX9GraphicsDevice* device, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    device->SetColorWriteEnable(i, (savedColourWrite_ >> i & 1u) != 0,
                                (savedAlphaWrite_ >> i & 1u) != 0);
  }
}

void CShadowMapper::PublishViewProjection(const Matrix44& m) {
  if (CShaderStateManager* manager = CShaderStateManager::Instance()) manager->SetViewProjection(m);
}

void CShadowMapper::PublishCameraViewProjection() const {
  PublishViewProjection(view_.camera.viewProjectionMatrix);
}

// Prepares the device for drawing casters into one slice. True means the state is set and
// EndRender must follow; false means there is nothing to draw or the setup failed, and no
// EndRender belongs to it. A slice that merely needs clearing is cleared here and also returns
// false.
bool CShadowMapper::BeginRender(CDX9GraphicsDevice* device, uint32_t slice) {
  if (!device || slice >= sliceCount_ || slice >= kMaxShadowSlices) return false;
  CDX9Texture* texture = slices_[slice].render;
  if (!texture || !CShaderStateManager::Instance()) return false;
  CDX9Surface* surface = texture->LevelSurface(0);
  if (!surface) return false;
  const uint32_t mask = 1u << slice;
  const bool firstUse = (clearPendingMask_ & mask) != 0;
  const bool hasCasters = (activeMask_ & mask) != 0;
  // A slice with casters stays marked, because what is drawn now must be cleared next time. Once
  // the casters are gone, the next call clears the map and drops the bit, and the call after that
  // finds neither bit and returns without touching the device.
  clearPendingMask_ = (clearPendingMask_ & ~mask) | (activeMask_ & mask);
  if (!firstUse && !hasCasters) return false;

  // A texture may not be sampled while it is a render target, and the map may still be bound from
  // an earlier receiver pass.
  for (uint32_t stage = 0; stage < kTextureStageCount; ++stage) device->SetTexture(stage, nullptr);
  CDX9Surface* list[kMaxShadowColourTargets] = {};
  const uint32_t count = BuildColourList(slice, list);
  ApplyMinimumBias(lightRecord_[0].z);
  // One pop bit per colour target: three targets give 7.
  const uint32_t listBits = (1u << count) - 1u;

  if (depthTexture_) {
    bool pushed;
    if (count > 0) {
      pushed = device->PushRenderTargetsAndClear(list, surface, static_cast<int32_t>(count), true,
                                                 firstUse ? clearFlags_ : 0, 0, 1.0f, 0);
    } else {
      // With no colour target bound, the low four bits of the clear flags are left out. The depth
      // value 1 is the farthest.
      pushed = device->PushDepthTargetAndClear(surface, true, firstUse ? clearFlags_ & ~0x0Fu : 0,
                                               1.0f, 0);
    }
    if (!pushed) return false;
    // The push has already done the clear, so the target is popped at once and the depth states
    // stay untouched.
    if (!hasCasters) {
      device->PopRenderTarget(listBits | popFlags_ | kShadowPopDepth);
      return false;
    }
    BeginDepthTextureStates(device);
  } else {
    uint32_t flags = firstUse ? clearFlags_ : 0;
    // One clear call has a single colour for all its targets, hence the separate pushes when there
    // are two or more.
    if (count >= 2 && (flags & kClearColour)) {
      // Each target cleared on its own: the map to the farthest depth, the others to 0.
      for (uint32_t i = 0; i < count; ++i) {
        if (!device->PushColorTargetsAndClear(&list[i], 1, true, kClearColour,
                                              i == 0 ? kShadowClearColour : 0))
          return false;
        device->PopRenderTarget();
      }
      // Otherwise the joint push below would clear again and overwrite the extra targets with the
      // map's colour.
      flags &= ~kClearColour;
    }
    if (!device->PushRenderTargetsAndClear(list, slices_[slice].companion,
                                           static_cast<int32_t>(count), true, flags,
                                           kShadowClearColour, 1.0f, 0))
      return false;
    if (!hasCasters) {
      device->PopRenderTarget(listBits | popFlags_);
      return false;
    }
    BeginColourWrites(device, count);
  }
  const int32_t width = surface->Width(), height = surface->Height();
  // Keeps casters off the outermost texels, which hold on to their cleared value. The sampler
  // clamps, so lookups beyond the map read that border and not a smeared caster. A map of 1,024
  // passes 1, 1, 1022, 1022.
  device->SetScissorTestEnable(true);
  device->SetScissorRect(1, 1, width - 2, height - 2);
  // Casters are now transformed by the light's matrix until EndRender publishes the camera's
  // again.
  PublishViewProjection(shadowMatrix_);
  return true;
}

// Belongs to a BeginRender that returned true, since it restores the values saved there and pops
// the target pushed there.
void CShadowMapper::EndRender(CDX9GraphicsDevice* device) {
  if (!device) return;
  PublishCameraViewProjection();
  uint32_t flags;
  if (depthTexture_) {
    EndDepthTextureStates(device);
    flags = kShadowPopDepth;
    // In this path the map is the depth surface, so the bits cover the extra targets: two extras
    // give 3. In the colour path the map takes a bit too, and two extras give 7.
    if (extraCount_ > 0) flags |= (1u << std::min(extraCount_, kMaxShadowColourTargets)) - 1u;
  } else {
    RestoreColourWrites(device, std::min(extraCount_ + 1, kMaxShadowColourTargets));
    flags = kShadowPopColour;
    if (extraCount_ > 0) flags |= (1u << std::min(extraCount_ + 1, kMaxShadowColourTargets)) - 1u;
  }
  device->SetScissorTestEnable(false);
  device->PopRenderTarget(flags | popFlags_);
}

// Uses may nest: the first one starts the rendering and the inner ones just count, ignoring their
// slice. A failed start leaves the count at 0, so that caller has nothing to end.
bool CShadowMapper::BeginShadowMapUse(CDX9GraphicsDevice* device, uint32_t slice) {
  if (useCount_ == 0 && !BeginRender(device, slice)) return false;
  if (currentMapperCell_) *currentMapperCell_ = this;
  ++useCount_;
  return true;
}

void CShadowMapper::EndShadowMapUse(CDX9GraphicsDevice* device) {
  // A call without a matching begin is ignored; otherwise only the last of the nested uses ends
  // the rendering and clears the current mapper.
  if (useCount_ <= 0) return;
  if (--useCount_ > 0) return;
  EndRender(device);
  if (currentMapperCell_) *currentMapperCell_ = nullptr;
}

// ---- Receivers ---------------------------------------------------------------------------------

const S_DX9_GD_TEX_RECORD* CShadowMapper::GetShadowTexture(uint32_t index) const {
  // The record belongs to the texture, so the pointer must not outlive the slice's reference to
  // it.
  return index < kMaxShadowSlices && slices_[index].sampled ? &slices_[index].sampled->Record()
                                                            : nullptr;
}

const S_DX9_GD_TEX_RECORD* CShadowMapper::GetJitterTexture() const {
  return jitter_ ? &jitter_->Record() : nullptr;
}

// Hands the map's size, texture matrix and filter constants to one receiver. Modes up to 3 need no
// filter constants, mode 9 works with the light record, and the other modes above 3 work with the
// filter planes that SetFilterRadius prepared.
bool CShadowMapper::ApplyToShader(IShadowReceiver& shader) {
  const CDX9Texture* sampled = slices_[0].sampled;
  float halfU = 0.0f, halfV = 0.0f;
  if (sampled) {
    const float w = sampled->Record().width, h = sampled->Record().height;
    // Texel size first, then the size itself; the next vector expresses -1.5 and 2 texels in
    // texture coordinates. For a map of 1,024 these are -0.00146484375 and 0.001953125.
    shader.SetVector(draw_slot::scSM, Vector4{1.0f / w, 1.0f / h, w, h});
    shader.SetVector(draw_slot::scSM2, Vector4{-1.5f / w, -1.5f / h, 2.0f / w, 2.0f / h});
    halfU = 0.5f / w;
    halfV = 0.5f / h;
  }
  const Matrix44 t = BuildShadowTextureMatrix(shadowMatrix_, halfU, halfV);
  shader.SetShadowMatrices(&t, 1);
  const int32_t mode = shader.FilterMode();
  if (shader.ReceivesShadows() && mode > 3) {
    if (mode == 9) {
      // The first receiver after a fit rebuilds the record and clears the flag, and later
      // receivers reuse it. This overwrites the record that BuildProjection left, including the z
      // that ApplyMinimumBias reads in BeginRender.
      if (fitted_) {
        BuildProjectedLightView(lightRecord_, t, view_);
        fitted_ = 0;
      }
      shader.BindArray(draw_slot::vS2LZ, lightRecord_, 2);
      shader.MarkRows(draw_slot::vS2LZ, 0, 2);
      shader.SetVector(draw_slot::fLSize, Vector4{GetProjectedScale(), 0.0f, 0.0f, 0.0f});
    } else {
      shader.BindArray(draw_slot::vLPlane, filterPlanes_, 3);
      // The two axes have w = 0, so the matrix scales and turns them without its offset. The
      // result is the filter radius measured in the shadow texture.
      filterPlanes_[0] = MapperTransform(filterBasisU_, t);
      filterPlanes_[1] = MapperTransform(filterBasisV_, t);
      shader.MarkRows(draw_slot::vLPlane, 0, 2);
      // True for modes 4 to 7. Mode 8 lacks this bit and fills the jitter vector further down with
      // the light direction instead. The divisor 32 equals the edge of the volume built by
      // CreateJitterTexture, and z is kept from the shader.
      if (mode & 4) {
        const Vector4 j = shader.GetVector(draw_slot::jitter);
        shader.SetVector(draw_slot::jitter,
                         Vector4{filterScale_ / 32.0f, filterScale_ / 32.0f, j.z, 1.0f});
      }
      if (mode == 8) {
        // The third plane goes through the inverse matrix while the jitter vector below uses the
        // forward one, so the two must not be exchanged. Its row is marked here because the other
        // modes do not fill it.
        filterPlanes_[2] = MapperTransform(filterLightDirection_, MapperInverse(t));
        shader.MarkRows(draw_slot::vLPlane, 2, 1);
        shader.SetSampleCount(sampleCount_);
        shader.SetVector(draw_slot::jitter, MapperTransform(filterLightDirection_, t));
      }
    }
  }
  // The constants are in place by now, so a shader with deferred updates can check itself against
  // them, and its answer becomes the result.
  if (shader.ReceivesShadows() && shader.DeferredUpdate()) return shader.Revalidate();
  return true;
}

}  // namespace obgl
