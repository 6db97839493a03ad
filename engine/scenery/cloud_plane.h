// The high cloud layer of the map: a flat grid that the cloud-plane program bends into a
// shallow dome and covers with up to two scrolling cloud textures, with a fading opacity;
// and the shader class that turns the plane's values into constants and draws it.
#pragma once

#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/math/matrix_builders.h"
#include "engine/shaders/shader.h"
#include "engine/shaders/shader_create.h"

namespace obgl {

class CDX9GraphicsDevice;
class CDX9IndexStream;
class CDX9TexContext;
class CDX9VertexDeclaration;
class CDX9VertexStream;

// The eight creation words, in order.
struct S_CLOUD_PLANE_PARAMS {
  uint32_t columns = 0;  // at least 1
  uint32_t rows = 0;     // at least 1
  uint32_t layers = 0;   // 1 or 2
  float domeRadius = 0.0f;
  float originX = 0.0f;  // the corner with the smallest coordinates
  float originZ = 0.0f;
  float cellWidth = 0.0f;
  float cellDepth = 0.0f;
};
static_assert(sizeof(S_CLOUD_PLANE_PARAMS) == 32);

// One scrolling texture layer; offsets and velocities in texture units (per second).
struct S_CLOUD_PLANE_LAYER {
  float scale[2] = {1.0f, 1.0f};
  float offset[2] = {0.0f, 0.0f};
  float velocity[2] = {0.0f, 0.0f};
  int32_t textureIndex = 0;
  int32_t samplerCode = 0;
};

class CCloudPlane final : public CResource {
 public:
  static constexpr uint32_t kMaxLayers = 2;
  static constexpr uint32_t kVertexStride = 8;
  static constexpr int32_t kPrimitiveTriangleStrip = 4;
  static constexpr float kDefaultOpacityRate = 0.2f;

  // One reference, or null for a layer count outside 1..2, an empty grid, a grid whose
  // vertices do not fit 16-bit indices, no memory or a stream that cannot be made. Null
  // allocator: the engine system's default. The texture (may be null) gains a reference.
  static CCloudPlane* Create(const S_CLOUD_PLANE_PARAMS& params, CDX9TexContext* texture,
                             CDX9GraphicsDevice* device, IMemoryAllocator* allocator);
  void Destroy() override;
  // A plane sharing the streams, declaration and texture; colour and base height default.
  CCloudPlane* Clone() const;

  // Base height h: the dome top is 0.12 R + h and the surface still meets height 0 at
  // sqrt(1.2) R.
  void SetHeight(float height);
  // Fades the opacity towards its target and, while it is above 0, scrolls the layers.
  void Update(float seconds);
  // The plane's box (two points) with the dome's height over `point`; whether the point's
  // x and z lie inside the plane.
  bool GetBounds(const Vector4& point, Vector4 box[2]) const;
  // The dome's height at horizontal distances dx, dz from the plane.
  float GetDomeHeight(float dx, float dz) const;

  void SetColour(float r, float g, float b, float a);
  const float* Colour() const { return colour_; }
  float Opacity() const { return opacity_; }
  void SetOpacity(float opacity) { opacity_ = opacity; }
  float TargetOpacity() const { return targetOpacity_; }
  void SetTargetOpacity(float opacity) { targetOpacity_ = opacity; }
  float OpacityRate() const { return opacityRate_; }
  void SetOpacityRate(float rate) { opacityRate_ = rate; }
  float BaseHeight() const { return baseHeight_; }
  float DomeTop() const { return domeTop_; }
  float DomeCurvature() const { return domeCurvature_; }
  void SetOrigin(float x, float z);
  const S_CLOUD_PLANE_PARAMS& Parameters() const { return params_; }
  float NoiseScale() const { return noiseScale_; }
  float AttenuationScale() const { return attenuationScale_; }
  const float* TraceParameters() const { return trace_; }
  CDX9TexContext* Texture() const { return texture_; }
  uint32_t LayerCount() const { return layerCount_; }
  // Layer records past the plane's layers are not changed; reading one gives layer 0.
  const S_CLOUD_PLANE_LAYER& Layer(uint32_t layer) const;
  void SetLayerScale(uint32_t layer, float u, float v);
  void SetLayerOffset(uint32_t layer, float u, float v);
  void SetLayerVelocity(uint32_t layer, float u, float v);
  uint32_t VertexCount() const { return (params_.rows + 1) * (params_.columns + 1); }
  uint32_t IndexCount() const { return 2 * params_.rows * (params_.columns + 2) - 2; }
  CDX9VertexDeclaration* Declaration() const { return declaration_; }
  CDX9VertexStream* VertexStream() const { return vertices_; }
  CDX9IndexStream* IndexStream() const { return indices_; }

 private:
  CCloudPlane() = default;
  ~CCloudPlane() override;
  bool Initialize(const S_CLOUD_PLANE_PARAMS& params, CDX9TexContext* texture,
                  CDX9GraphicsDevice& device);
  static CCloudPlane* Allocate(IMemoryAllocator* allocator, uint32_t layers);

  IMemoryAllocator* allocator_ = nullptr;
  CDX9VertexDeclaration* declaration_ = nullptr;
  CDX9VertexStream* vertices_ = nullptr;
  CDX9IndexStream* indices_ = nullptr;
  CDX9TexContext* texture_ = nullptr;
  S_CLOUD_PLANE_PARAMS params_;
  float colour_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float baseHeight_ = 0.0f;
  float opacity_ = 1.0f;
  float targetOpacity_ = 1.0f;
  float opacityRate_ = kDefaultOpacityRate;
  float domeTop_ = 0.0f;
  float domeCurvature_ = 0.0f;
  float noiseScale_ = 1.0f;
  float attenuationScale_ = 0.0f;
  float trace_[4] = {10000.0f, 0.02f, 5000.0f, 1.0f};
  uint32_t layerCount_ = 0;
  S_CLOUD_PLANE_LAYER layers_[kMaxLayers];
};

// The grid's triangle strip (IndexCount indices) and vertices (VertexCount (u, v) pairs).
void BuildCloudPlaneIndices(uint16_t* out, uint32_t columns, uint32_t rows);
void BuildCloudPlaneVertices(float* out, uint32_t columns, uint32_t rows);

// Own parameters of the cloud-plane shader, by register.
namespace cloud_plane_slot {
inline constexpr uint32_t vPosOf = 0, vTexOf = 1, vRange = 2, cDif = 3, fNoiseScale = 4,
                          fAttScale = 5, vTraceParams = 6, vTraceDeltaScale = 7;
}

class CCloudPlaneShader : public CShader {
 public:
  using CShader::CShader;
  static const S_SHADER_PARAM_DESC* OwnParamDescription();
  static constexpr uint32_t kStateWords = 4;

  void OnBind(uint32_t a, const void* b, const void* c) override;
  // The base's; then white colour, the neutral layer array on register 1 and state word 0
  // set to 1.
  bool OnInitialize() override;
  // The first four state words of both keys match.
  bool IsTechniqueUsable(const uint8_t* stored, uint8_t* working) override;
  // Stores a state word (0..3); a change asks for a new technique.
  void SetStateWord(uint32_t word, int32_t value);

  // Writes the plane's constants, binds its texture layers and commits.
  void SetCloudPlane(const CCloudPlane& plane);
  // Nothing at opacity 0 or without a texture; else SetCloudPlane and the strip's draw.
  void DrawCloudPlane(const CCloudPlane& plane);
  // Begin, then pass 0; true when the pass began.
  bool BeginFirstPass();
  // Ends the pass in progress and the shader.
  void EndAll();
  // The layer array register 1 reads: scales, then offsets (two components a layer).
  const float* LayerArray() const { return layerArray_; }

 protected:
  ~CCloudPlaneShader() override = default;

 private:
  alignas(16) float layerArray_[8] = {};
};

// A cloud-plane shader from a library stream (or a library already read, whose reference is
// consumed); null when the stream is no shader library, the shader cannot be made or, with
// `validate`, no technique of the library fits it. `extra` adds shared blocks (null: none).
CCloudPlaneShader* CreateCloudPlaneShaderFromStream(CDX9GraphicsDevice* device,
                                                    IInputStream& stream,
                                                    IMemoryAllocator* allocator, bool validate,
                                                    const S_SHADER_CREATE_ARGS* extra);
CCloudPlaneShader* CreateCloudPlaneShaderFromLibrary(CDX9GraphicsDevice* device,
                                                     CShaderFile* library,
                                                     IMemoryAllocator* allocator, bool validate,
                                                     const S_SHADER_CREATE_ARGS* extra);

}  // namespace obgl
