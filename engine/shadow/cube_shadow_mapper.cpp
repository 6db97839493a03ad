/*
 * Drives a cube shadow map through a frame by joining the face state in state_ with the slice
 * masks and shader parameters of the base mapper. ResetBounds clears the state, Focus finds the
 * faces that see receivers, the collector callback records casters on those faces, and
 * BuildProjection turns the records into face matrices, the light term and the active mask.
 * BeginRender and ApplyToShader read those results, so they depend on BuildProjection having run
 * for the current light. The clear-pending mask carries over between frames and tells which faces
 * still need a clear.
 */
#include "engine/shadow/cube_shadow_mapper.h"

#include <algorithm>
#include <new>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/shaders/shader_param_block.h"
#include "engine/shaders/shader_state_manager.h"

namespace obgl {

namespace {

constexpr uint32_t kCubeAllFaces = (1u << kCubeFaceCount) - 1u;
constexpr uint32_t kCubeClearColour = 0xFFFFFFFF;
constexpr uint32_t kCubeLightParam = 1;

constexpr S_SHADER_PARAM_ENTRY kCubeMapperParams[] = {
    {"vLit", kParamVertex | kParamPixel, ShaderParamType::Vector, 0}};

// Records the caster on each face it reaches, which widens the depth ranges BuildProjection uses
// later. The first scratch distance gets the smallest near of the reached faces: nears of 3 on
// face 0 and 5 on face 2 give 3. A caster that reaches no face leaves the scratch value as it was.
uint32_t CubeCollectCaster(CShadowMapper& mapper, const Matrix44& box) {
  auto& cube = static_cast<CCubeShadowMapper&>(mapper);
  float nearOut[kCubeFaceCount];
  std::fill(std::begin(nearOut), std::end(nearOut), kEmptyBoxMin);
  const uint32_t faces = cube.CubeState().TestCasterBox(box, nearOut);
  if (faces) {
    float nearest = kEmptyBoxMin;
    for (uint32_t f = 0; f < kCubeFaceCount; ++f) {
      if (faces >> f & 1u) nearest = std::min(nearest, nearOut[f]);
    }
    mapper.ScratchDistances()[0] = nearest;
  }
  return faces;
}

// Goes through a const mapper, so unlike CubeCollectCaster it changes no depth range and no face
// bit.
uint32_t CubeTestCaster(CShadowMapper& mapper, const Matrix44& box) {
  return static_cast<const CCubeShadowMapper&>(mapper).TestCasterFaces(box);
}

}  // namespace

const S_SHADER_PARAM_DESC* CCubeShadowMapper::CubeDescription() {
  static const S_SHADER_PARAM_DESC description{DefaultDescription(), 1, 1, kCubeMapperParams};
  return &description;
}

CCubeShadowMapper* CCubeShadowMapper::Create(IMemoryAllocator* allocator,
                                             const S_SHADER_PARAM_DESC* description) {
  if (!description) description = CubeDescription();
  CShaderParamBlock* block = nullptr;
  // The allocator is passed by address, so the constructor gets the pointer as it stands after
  // this call.
  void* memory = AllocateWithBlock(&allocator, description, sizeof(CCubeShadowMapper), &block);
  return memory ? new (memory) CCubeShadowMapper(allocator, block) : nullptr;
}

CCubeShadowMapper::CCubeShadowMapper(IMemoryAllocator* allocator, CShaderParamBlock* block)
    : CShadowMapper(allocator, block) {
  SetSliceCount(kCubeFaceCount);
  SetClearPendingMask(kCubeAllFaces);
  SetActiveMask(0);
}

CCubeShadowMapper::~CCubeShadowMapper() = default;

void CCubeShadowMapper::Destroy() {
  // Gives back the references BindCube took. The base Destroy runs last, and no member is touched
  // after it.
  if (cube_) cube_->Release();
  if (cubeCompanion_) cubeCompanion_->Release();
  cube_ = nullptr;
  cubeCompanion_ = nullptr;
  CShadowMapper::Destroy();
}

bool CCubeShadowMapper::SetTarget(CDX9Texture*, CDX9Surface*, uint32_t) { return false; }

bool CCubeShadowMapper::SetTargetReserved(CDX9Texture*, CDX9Surface*, uint32_t, uint32_t) {
  return false;
}

bool CCubeShadowMapper::BindCube(CDX9Texture* cube, CDX9Surface* companion) {
  if (cube) {
    const int32_t formatClass = GetCubeShadowTextureFormatClass(cube->Record().Format());
    SetTargetFormat(formatClass);
    const uint32_t filter = formatClass == kShadowDepthFormatClass || IsLinearFilter() ? 1u : 0u;
    SetSamplerFilters(cube->Record(), filter, filter, 0);
    // The new references are taken before the old ones are dropped, so binding the texture already
    // held cannot bring its count to zero in between.
    cube->AddRef();
  }
  if (companion) companion->AddRef();
  if (cube_) cube_->Release();
  if (cubeCompanion_) cubeCompanion_->Release();
  cube_ = cube;
  cubeCompanion_ = companion;
  // Nothing has been drawn into the new target yet, so all six faces wait for a clear and none
  // counts as having casters until BuildProjection runs.
  SetClearPendingMask(kCubeAllFaces);
  SetActiveMask(0);
  return true;
}

bool CCubeShadowMapper::SetCubeTarget(CDX9Texture* cube, CDX9Surface* companion) {
  return BindCube(cube, companion);
}

bool CCubeShadowMapper::SetCubeTargetKeepMasks(CDX9Texture* cube, CDX9Surface* companion) {
  // BindCube resets both masks, so they are saved before it and put back after it.
  const uint32_t clearPending = GetClearPendingMask();
  const uint32_t active = GetActiveMask();
  const bool bound = BindCube(cube, companion);
  SetClearPendingMask(clearPending);
  SetActiveMask(active);
  return bound;
}

CDX9Surface* CCubeShadowMapper::FaceSurface(uint32_t face) const {
  return cube_ && face < kCubeFaceCount ? cube_->LevelSurface(0, face) : nullptr;
}

void CCubeShadowMapper::SetLightTerm(const Vector4 term[2]) {
  lightTerm_[0] = term[0];
  lightTerm_[1] = term[1];
}

void CCubeShadowMapper::Focus() {
  state_.Focus(View(), PendingReceivers());
  SetPendingReceivers(nullptr);
}

void CCubeShadowMapper::BuildProjection() {
  Matrix44 distance = GetShadowMatrix();
  float constants[kCubeDistanceConstantCount] = {};
  state_.BuildFaceMatrices(faceMatrices_, &distance, constants);
  SetShadowMatrix(distance);
  lightTerm_[0] = {constants[0], constants[1], constants[2], constants[3]};
  lightTerm_[1] = {constants[4], 0.0f, 0.0f, 0.0f};
  SetActiveMask(state_.casterFaces);
}

ShadowCasterFunction CCubeShadowMapper::GetCasterCollector(EShadowLightKind, S_SHADOW_POINT_ARENA*,
                                                           uint32_t) {
  if (state_.receiverFaces) return &CubeCollectCaster;
  // Without a receiving face there is nothing to collect, so the projection step is done here. The
  // active mask then copies casterFaces, which is zero after a reset, and BeginRender draws no
  // face.
  BuildProjection();
  return nullptr;
}

ShadowCasterFunction CCubeShadowMapper::GetCasterTest(EShadowLightKind) {
  return state_.receiverFaces ? &CubeTestCaster : nullptr;
}

bool CCubeShadowMapper::ResetBounds() { return state_.ResetForFrame(View()); }

// Applies the same rejection and pyramid rules as TestCasterBox, but records nothing. It needs
// receiverBounds relative to the light, so Focus must have run. A box from (1, 1, -1) to (3, 3, 1)
// relative to the light reaches +x and +y but not +z, because its largest z of 1 is not above its
// smallest x of 1; the mask is 5 before the receiving faces are applied.
uint32_t CCubeShadowMapper::TestCasterFaces(const Matrix44& box) const {
  S_AABB world{};
  BoxMatrixToAabb(&world, box);
  const Vector4& p = state_.lightPosition;
  const Vector4 m{world.min.x - p.x, world.min.y - p.y, world.min.z - p.z, 1.0f};
  const Vector4 M{world.max.x - p.x, world.max.y - p.y, world.max.z - p.z, 1.0f};
  const uint32_t flags = state_.receiverFaces;
  const S_AABB& r = state_.receiverBounds;
  if (((flags & 2u) && M.x <= r.min.x) || ((flags & 8u) && M.y <= r.min.y) ||
      ((flags & 16u) && M.z <= r.min.z) || ((flags & 1u) && m.x >= r.max.x) ||
      ((flags & 4u) && m.y >= r.max.y) || ((flags & 32u) && m.z >= r.max.z))
    return 0;
  auto reaches = [](float lead, float a, float b, float c, float d) {
    return lead > 0.0f && lead > a && lead > b && lead > c && lead > d;
  };
  uint32_t mask = 0;
  if (reaches(M.x, m.z, -M.z, m.y, -M.y)) mask |= 1u;
  if (reaches(-m.x, m.z, -M.z, m.y, -M.y)) mask |= 2u;
  if (reaches(M.y, m.x, -M.x, m.z, -M.z)) mask |= 4u;
  if (reaches(-m.y, m.x, -M.x, m.z, -M.z)) mask |= 8u;
  if (reaches(-m.z, m.x, -M.x, m.y, -M.y)) mask |= 16u;
  if (reaches(M.z, m.x, -M.x, m.y, -M.y)) mask |= 32u;
  return mask & flags;
}

bool CCubeShadowMapper::BeginRender(CDX9GraphicsDevice* device, uint32_t face) {
  if (!device || face >= kCubeFaceCount || !cube_ || !CShaderStateManager::Instance()) return false;
  CDX9Surface* surface = FaceSurface(face);
  if (!surface) return false;
  const uint32_t mask = 1u << face;
  const uint32_t clearPending = GetClearPendingMask();
  const bool firstUse = (clearPending & mask) != 0;
  const bool hasCasters = (GetActiveMask() & mask) != 0;
  // A face with casters stays pending, so its next use clears it again; a face without them is
  // cleared once and then skipped. If face 2 has casters in one frame and none afterwards, the
  // second frame clears it and the third returns early.
  SetClearPendingMask((clearPending & ~mask) | (GetActiveMask() & mask));
  if (!firstUse && !hasCasters) return false;
  // Direct3D 9 does not allow a texture to be sampled while it is the render target, and receivers
  // may have left the cube bound to a stage.
  for (uint32_t stage = 0; stage < 16; ++stage) device->SetTexture(stage, nullptr);
  if (!device->PushRenderTargetsAndClear(&surface, cubeCompanion_, 1, true,
                                         firstUse ? ClearFlags() : 0, kCubeClearColour, 1.0f, 0))
    return false;
  // The face only needed its clear. The target is popped here because false tells the caller there
  // is nothing to draw; after true, EndRender does the pop.
  if (!hasCasters) {
    device->PopRenderTarget(PopFlags() | kShadowPopColour);
    return false;
  }
  Vector4 bias = GetBiasParameter();
  bias.z = lightTerm_[1].x;
  SetBiasParameter(bias);
  if (CShaderParamBlock* block = GetParamBlock(); block && block->SlotCount() > kCubeLightParam)
    block->SetVector(kCubeLightParam, lightTerm_[0]);
  PublishViewProjection(faceMatrices_[face]);
  return true;
}

void CCubeShadowMapper::EndRender(CDX9GraphicsDevice* device) {
  if (!device) return;
  PublishCameraViewProjection();
  device->PopRenderTarget(PopFlags() | kShadowPopColour);
}

bool CCubeShadowMapper::ApplyToShader(IShadowReceiver& shader) {
  if (cube_) {
    const float s = cube_->Record().width;
    shader.SetVector(draw_slot::scSM, Vector4{1.0f / s, 1.0f / s, s, s});
    shader.SetVector(draw_slot::scSM2, Vector4{-1.5f / s, -1.5f / s, 2.0f / s, 2.0f / s});
  }
  shader.SetShadowMatrices(&GetShadowMatrix(), 1);
  shader.BindArray(draw_slot::vCbW2S, lightTerm_, 2);
  shader.MarkRows(draw_slot::vCbW2S, 0, 2);
  if (shader.ReceivesShadows() && shader.FilterMode() == 8) {
    Vector4* planes = FilterPlanes();
    // This w is the distance scale, so dividing by it turns the radius from normalised distance
    // into world units: 0.01 at a scale of 0.05 gives 0.2. A zero scale, from a closed span, gives
    // a zero radius instead of a division by zero.
    const float w = lightTerm_[0].w;
    planes[2] = {0.0f, 0.0f, w != 0.0f ? GetFilterRadius() / w : 0.0f, 0.0f};
    shader.BindArray(draw_slot::vLPlane, planes, 3);
    shader.MarkRows(draw_slot::vLPlane, 2, 1);
    shader.SetSampleCount(GetSampleCountValue());
  }
  if (shader.ReceivesShadows() && shader.DeferredUpdate()) return shader.Revalidate();
  return true;
}

}  // namespace obgl
