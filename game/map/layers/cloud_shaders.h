// The cloud classes the cloud layer draws with, and the creation of the two cloud shader
// kinds from a shader library stream through the engine's decorator (a library that names
// accessories gives the decorated class, one without gives the plain one).
//
// The plane and the two shader classes belong to the environment engine, which has no code
// yet: here they are recording stand-ins in its namespace. The plane keeps what the layer
// sets and moves its opacity and scroll as the engine's would; the shaders record what the
// engine's replacements of AttachTexture, Init and KeyMatch are asked and which planes they
// draw, and issue no device calls of their own.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/core/resource.h"
#include "engine/shaders/shader.h"
#include "engine/shaders/shader_create.h"

namespace obgl {

class CDX9GraphicsDevice;
class CDX9TexContext;
class IMemoryAllocator;

// What a cloud plane is made of: a grid of cells at an origin, a number of scrolling texture
// layers and the plane's extent value.
struct S_CLOUD_PLANE_DESC {
  std::uint32_t cellsX = 0;
  std::uint32_t cellsZ = 0;
  std::uint32_t layers = 0;
  float extent = 0.0f;
  float originX = 0.0f;
  float originZ = 0.0f;
  float cellSizeX = 0.0f;
  float cellSizeZ = 0.0f;
};

class CCloudPlane final : public CResource {
 public:
  static constexpr std::uint32_t kMaxLayers = 4;
  // Opacity change per time unit toward the target.
  static constexpr float kOpacityRate = 0.01f;

  // One reference; null without a texture or device, with no layers or more than kMaxLayers,
  // or when memory runs out. The plane holds a reference to the texture.
  static CCloudPlane* Create(const S_CLOUD_PLANE_DESC& desc, CDX9TexContext* texture,
                             CDX9GraphicsDevice* device, IMemoryAllocator* allocator);
  void Destroy() override;

  const S_CLOUD_PLANE_DESC& Desc() const { return desc_; }
  CDX9TexContext* Texture() const { return texture_; }
  void SetLayerRepeat(std::uint32_t layer, float u, float v);
  void SetLayerVelocity(std::uint32_t layer, float u, float v);
  // (0, 0) for a layer past the plane's.
  const float* LayerRepeat(std::uint32_t layer) const;
  const float* LayerVelocity(std::uint32_t layer) const;
  const float* LayerScroll(std::uint32_t layer) const;
  void SetOrigin(float x, float z);
  float OriginX() const { return originX_; }
  float OriginZ() const { return originZ_; }
  void SetColour(float r, float g, float b);
  const float* Colour() const { return colour_; }
  void SetTargetOpacity(float opacity) { targetOpacity_ = opacity; }
  float TargetOpacity() const { return targetOpacity_; }
  float Opacity() const { return opacity_; }
  void SetBaseHeight(float height) { baseHeight_ = height; }
  float BaseHeight() const { return baseHeight_; }
  // Moves the opacity toward the target by kOpacityRate x time and scrolls every layer by
  // its velocity x time, wrapped into [0, 1).
  void Step(float time);

 private:
  CCloudPlane() = default;
  ~CCloudPlane() override;

  IMemoryAllocator* allocator_ = nullptr;
  CDX9TexContext* texture_ = nullptr;
  S_CLOUD_PLANE_DESC desc_;
  float repeat_[kMaxLayers][2] = {};
  float velocity_[kMaxLayers][2] = {};
  float scroll_[kMaxLayers][2] = {};
  float originX_ = 0.0f;
  float originZ_ = 0.0f;
  float colour_[3] = {1.0f, 1.0f, 1.0f};
  float opacity_ = 0.0f;
  float targetOpacity_ = 0.0f;
  float baseHeight_ = 0.0f;
};

// What a cloud shader stand-in was asked.
struct S_CLOUD_SHADER_CALLS {
  std::uint32_t attachTexture = 0;
  std::uint32_t init = 0;
  std::uint32_t keyMatch = 0;
  std::vector<const void*> drawn;  // the planes (or display lists) drawn, in order
};

// The cloud plane's shader class.
class CCloudPlaneShader : public CShader {
 public:
  using CShader::CShader;
  const S_CLOUD_SHADER_CALLS& Calls() const { return calls_; }
  // Draws the plane between a successful Begin and the end of the shader.
  void DrawPlane(const CCloudPlane& plane) { calls_.drawn.push_back(&plane); }

  void OnBind(std::uint32_t a, const void* b, const void* c) override;
  bool OnInitialize() override;
  bool IsTechniqueUsable(const std::uint8_t* stored, std::uint8_t* working) override;

 protected:
  ~CCloudPlaneShader() override = default;

 private:
  S_CLOUD_SHADER_CALLS calls_;
};

// The cloud display list's shader class (the particle clouds').
class CCloudDisplayListShader : public CShader {
 public:
  using CShader::CShader;
  const S_CLOUD_SHADER_CALLS& Calls() const { return calls_; }
  void DrawList(const void* list) { calls_.drawn.push_back(list); }

  void OnBind(std::uint32_t a, const void* b, const void* c) override;
  bool OnInitialize() override;
  bool IsTechniqueUsable(const std::uint8_t* stored, std::uint8_t* working) override;

 protected:
  ~CCloudDisplayListShader() override = default;

 private:
  S_CLOUD_SHADER_CALLS calls_;
};

// A cloud shader from a library stream (its own allocations from `allocator`, the engine's
// default for null); null when the stream is not a shader library, the shader cannot be made
// (its accessories need more than four shared blocks, its initialisation fails), or, with
// `validate`, no technique of the library fits it. `extra` adds shared blocks (null: none).
CCloudPlaneShader* CreateCloudPlaneShaderFromStream(CDX9GraphicsDevice* device,
                                                    IInputStream& stream,
                                                    IMemoryAllocator* allocator, bool validate,
                                                    const S_SHADER_CREATE_ARGS* extra);
CCloudDisplayListShader* CreateCloudDisplayListShaderFromStream(CDX9GraphicsDevice* device,
                                                                IInputStream& stream,
                                                                IMemoryAllocator* allocator,
                                                                bool validate,
                                                                const S_SHADER_CREATE_ARGS* extra);
// The same over a library already read (its reference is consumed).
CCloudPlaneShader* CreateCloudPlaneShaderFromLibrary(CDX9GraphicsDevice* device,
                                                     CShaderFile* library,
                                                     IMemoryAllocator* allocator, bool validate,
                                                     const S_SHADER_CREATE_ARGS* extra);
CCloudDisplayListShader* CreateCloudDisplayListShaderFromLibrary(CDX9GraphicsDevice* device,
                                                                 CShaderFile* library,
                                                                 IMemoryAllocator* allocator,
                                                                 bool validate,
                                                                 const S_SHADER_CREATE_ARGS* extra);

}  // namespace obgl
