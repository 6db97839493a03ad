/*
 * Keeps the scroll, opacity and placement state of a cloud plane and builds the two cloud shader
 * classes. A plane lives in allocator memory under a reference count; its setters store speeds and
 * values, and Step turns them into movement over time. The public shader creators end in
 * CreateCloudShader: the stream versions first load a library, the library versions take one
 * already loaded. A failed creation is reported as null.
 */
#include "game/map/layers/cloud_shaders.h"

#include <cmath>
#include <new>

#include "engine/gfx/texture.h"
#include "engine/model/model_memory.h"
#include "engine/shaders/shader_create.h"
#include "engine/shaders/shader_file.h"
#include "engine/shaders/shader_state_manager.h"

namespace obgl {
namespace {

constexpr S_ALLOCATION_TAG kCloudPlaneTag{27, 0};

float MoveCloudToward(float value, float target, float step) {
  if (value < target) return std::fmin(value + step, target);
  return std::fmax(value - step, target);
}

// Keeps the fraction, so 1.25 becomes 0.25 and -0.25 becomes 0.75. Scrolling in either direction
// stays within one repeat, and the value does not grow until float precision suffers.
float WrapCloudScroll(float v) { return v - std::floor(v); }

template <class T>
T* CreateCloudShader(CDX9GraphicsDevice* device, CShaderFile* library, IMemoryAllocator* allocator,
                     bool validate, const S_SHADER_CREATE_ARGS* extra) {
  if (!library) return nullptr;
  // The caller's arguments are copied, not changed. Device, allocator and createPrograms are
  // overwritten below, while a state manager given by the caller is kept.
  S_SHADER_CREATE_ARGS args = extra ? *extra : S_SHADER_CREATE_ARGS{};
  args.device = device;
  args.allocator = allocator;
  args.createPrograms = true;
  if (!args.stateManager) args.stateManager = CShaderStateManager::Instance();
  CShader* shader = CreateShaderFromLibrary<T>(library, args);
  if (!shader) return nullptr;
  // Validation: a technique of the library must fit the class and give a pass.
  if (validate && (!shader->ChooseTechnique() || shader->GetPassCount() == 0)) {
    // A shader that fails validation is released here, so the caller gets null and has nothing to
    // clean up.
    shader->Release();
    return nullptr;
  }
  return static_cast<T*>(shader);
}

template <class T>
T* CreateCloudShaderFromStream(CDX9GraphicsDevice* device, IInputStream& stream,
                               IMemoryAllocator* allocator, bool validate,
                               const S_SHADER_CREATE_ARGS* extra) {
  IMemoryAllocator* resolved = ResolveModelAllocator(allocator);
  if (!resolved) return nullptr;
  // The loader refuses a stream whose header is not a shader library's ("LHSO").
  CShaderFile* library = CShaderFile::Load(stream, resolved, resolved);
  return CreateCloudShader<T>(device, library, resolved, validate, extra);
}

}  // namespace

CCloudPlane* CCloudPlane::Create(const S_CLOUD_PLANE_DESC& desc, CDX9TexContext* texture,
                                 CDX9GraphicsDevice* device, IMemoryAllocator* allocator) {
  // At least one layer is needed, and no more than kMaxLayers. The check precedes the allocation,
  // so a refusal has nothing to undo.
  if (!texture || !device || desc.layers == 0 || desc.layers > kMaxLayers) return nullptr;
  IMemoryAllocator* resolved = ResolveModelAllocator(allocator);
  if (!resolved) return nullptr;
  void* memory = resolved->AllocateAlignedZeroed(sizeof(CCloudPlane), 16, kCloudPlaneTag);
  if (!memory) return nullptr;
  auto* plane = new (memory) CCloudPlane();
  plane->allocator_ = resolved;
  plane->desc_ = desc;
  plane->originX_ = desc.originX;
  plane->originZ_ = desc.originZ;
  plane->texture_ = texture;
  // The plane takes its own reference, which the destructor gives back; the caller keeps its own
  // and must still release it.
  texture->AddRef();
  plane->SetRefCount(1);
  return plane;
}

CCloudPlane::~CCloudPlane() {
  if (texture_) texture_->Release();
}

void CCloudPlane::Destroy() {
  // Copied to a local first, because the member may not be read after the destructor has run.
  IMemoryAllocator* allocator = allocator_;
  this->~CCloudPlane();
  allocator->Free(this);
}

void CCloudPlane::SetLayerRepeat(std::uint32_t layer, float u, float v) {
  // A layer the plane does not have is ignored here, and the getters answer it with a pair of
  // zeros instead of a null pointer.
  if (layer >= desc_.layers) return;
  repeat_[layer][0] = u;
  repeat_[layer][1] = v;
}

void CCloudPlane::SetLayerVelocity(std::uint32_t layer, float u, float v) {
  if (layer >= desc_.layers) return;
  velocity_[layer][0] = u;
  velocity_[layer][1] = v;
}

const float* CCloudPlane::LayerRepeat(std::uint32_t layer) const {
  static constexpr float kNone[2] = {0.0f, 0.0f};
  return layer < desc_.layers ? repeat_[layer] : kNone;
}

const float* CCloudPlane::LayerVelocity(std::uint32_t layer) const {
  static constexpr float kNone[2] = {0.0f, 0.0f};
  return layer < desc_.layers ? velocity_[layer] : kNone;
}

const float* CCloudPlane::LayerScroll(std::uint32_t layer) const {
  static constexpr float kNone[2] = {0.0f, 0.0f};
  return layer < desc_.layers ? scroll_[layer] : kNone;
}

void CCloudPlane::SetOrigin(float x, float z) {
  originX_ = x;
  originZ_ = z;
}

void CCloudPlane::SetColour(float r, float g, float b) {
  colour_[0] = r;
  colour_[1] = g;
  colour_[2] = b;
}

// With scroll 0.9, velocity 0.3 and time 1, a layer ends at about 0.2. Opacity moves by at most
// kOpacityRate x time, so a new target is approached gradually instead of in one jump. The time
// must not be negative.
void CCloudPlane::Step(float time) {
  opacity_ = MoveCloudToward(opacity_, targetOpacity_, kOpacityRate * time);
  for (std::uint32_t l = 0; l < desc_.layers; ++l) {
    scroll_[l][0] = WrapCloudScroll(scroll_[l][0] + velocity_[l][0] * time);
    scroll_[l][1] = WrapCloudScroll(scroll_[l][1] + velocity_[l][1] * time);
  }
}

// Binding only counts the call; no texture is set here.
void CCloudPlaneShader::OnBind(std::uint32_t, const void*, const void*) { ++calls_.attachTexture; }

bool CCloudPlaneShader::OnInitialize() {
  ++calls_.init;
  return true;
}

bool CCloudPlaneShader::IsTechniqueUsable(const std::uint8_t*, std::uint8_t*) {
  ++calls_.keyMatch;
  return true;
}

void CCloudDisplayListShader::OnBind(std::uint32_t, const void*, const void*) {
  ++calls_.attachTexture;
}

bool CCloudDisplayListShader::OnInitialize() {
  ++calls_.init;
  return true;
}

bool CCloudDisplayListShader::IsTechniqueUsable(const std::uint8_t*, std::uint8_t*) {
  ++calls_.keyMatch;
  return true;
}

CCloudPlaneShader* CreateCloudPlaneShaderFromStream(CDX9GraphicsDevice* device,
                                                    IInputStream& stream,
                                                    IMemoryAllocator* allocator, bool validate,
                                                    const S_SHADER_CREATE_ARGS* extra) {
  // The template sits in the unnamed namespace, so other translation units reach it through these
  // named functions.
  return CreateCloudShaderFromStream<CCloudPlaneShader>(device, stream, allocator, validate, extra);
}

CCloudDisplayListShader* CreateCloudDisplayListShaderFromStream(CDX9GraphicsDevice* device,
                                                                IInputStream& stream,
                                                                IMemoryAllocator* allocator,
                                                                bool validate,
                                                                const S_SHADER_CREATE_ARGS* extra) {
  return CreateCloudShaderFromStream<CCloudDisplayListShader>(device, stream, allocator, validate,
                                                              extra);
}

CCloudPlaneShader* CreateCloudPlaneShaderFromLibrary(CDX9GraphicsDevice* device,
                                                     CShaderFile* library,
                                                     IMemoryAllocator* allocator, bool validate,
                                                     const S_SHADER_CREATE_ARGS* extra) {
  // The allocator is resolved here because CreateCloudShader uses the one it is given as it
  // stands.
  return CreateCloudShader<CCloudPlaneShader>(device, library, ResolveModelAllocator(allocator),
                                              validate, extra);
}

CCloudDisplayListShader* CreateCloudDisplayListShaderFromLibrary(
    CDX9GraphicsDevice* device, CShaderFile* library, IMemoryAllocator* allocator, bool validate,
    const S_SHADER_CREATE_ARGS* extra) {
  return CreateCloudShader<CCloudDisplayListShader>(
      device, library, ResolveModelAllocator(allocator), validate, extra);
}

}  // namespace obgl
