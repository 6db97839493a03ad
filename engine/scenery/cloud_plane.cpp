// The cloud plane's grid, fade and scroll, and its shader's constants and draw.
#include "engine/scenery/cloud_plane.h"

#include <iterator>
#include <new>

#include "engine/core/system.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/vertex_elements.h"
#include "engine/model/model_tables.h"
#include "engine/scenery/cloud_shader_create.h"

namespace obgl {

namespace {

// Keeps a flat unit grid on the graphics device and the few values that place, bend, fade and
// scroll it. The grid depends only on the column and row counts; origin, cell size, dome and
// layers reach the shader as constants, so they can change without rebuilding a stream, and clones
// can share the streams. Update advances opacity and layer offsets over time. Drawing goes from
// BeginFirstPass to DrawCloudPlane, which calls SetCloudPlane to write the constants and then
// issues the strip, and ends with EndAll.
constexpr S_ALLOCATION_TAG kCloudPlaneTag{27, 0};
constexpr int32_t kCloudIndexFormat16 = 1;
constexpr uint32_t kCloudStaticUsage = 0;
constexpr uint32_t kCloudLockWrite = 1;
constexpr uint8_t kCloudTwoFloats = 1;
constexpr uint32_t kCloudLargestIndex = 0xFFFF;
constexpr float kDomeTopShare = 0.12f;

// A vertex is two floats, 8 bytes, which has to agree with kVertexStride and with what
// BuildCloudPlaneVertices writes.
constexpr S_VERTEX_ELEMENT kCloudPlaneElements[] = {{0, 0, kCloudTwoFloats, 0, 0, 0}};

constexpr uint32_t kPlaneParamBoth = kParamVertex | kParamPixel;
// The order has to match the numbers in cloud_plane_slot, since values are set by position. vTexOf
// spans two rows of four floats, the eight floats of the shader's layerArray_.
constexpr S_SHADER_PARAM_ENTRY kCloudPlaneParams[] = {
    {"vPosOf", kPlaneParamBoth, ShaderParamType::Vector, 0},
    {"vTexOf", kPlaneParamBoth, ShaderParamType::Vector, 2},
    {"vRange", kPlaneParamBoth, ShaderParamType::Vector, 0},
    {"cDif", kPlaneParamBoth, ShaderParamType::Vector, 0},
    {"fNoiseScale", kPlaneParamBoth, ShaderParamType::Float, 0},
    {"fAttScale", kPlaneParamBoth, ShaderParamType::Float, 0},
    {"vTraceParams", kPlaneParamBoth, ShaderParamType::Vector, 0},
    {"vTraceDeltaScale", kPlaneParamBoth, ShaderParamType::Vector, 0},
};
constexpr S_SHADER_PARAM_DESC kCloudPlaneDescription{
    nullptr, 0, static_cast<uint32_t>(std::size(kCloudPlaneParams)), kCloudPlaneParams};

IMemoryAllocator* ResolveCloudPlaneAllocator(IMemoryAllocator* allocator) {
  if (allocator) return allocator;
  CDX9System* system = CDX9System::Get();
  return system ? system->GetDefaultAllocator() : nullptr;
}

// Accepts null and clears the caller's pointer, so a plane whose setup stopped halfway can be torn
// down by the same destructor.
template <class T>
void ReleaseCloudPlanePart(T*& part) {
  if (part) part->Release();
  part = nullptr;
}

// Locks a new stream, fills it and unlocks it; a failed lock releases the stream.
template <class Stream, class Fill>
Stream* FillCloudPlaneStream(Stream* stream, Fill fill) {
  if (!stream) return nullptr;
  void* bits = stream->Lock(kCloudLockWrite);
  if (!bits) {
    stream->Release();
    return nullptr;
  }
  fill(bits);
  stream->Unlock();
  return stream;
}

// Moves the offset by at most one unit, which looks the same on a repeating texture: 1.25 becomes
// 0.25, while 2.5 becomes 1.5. Offsets stay within -1 to 1 as long as one update scrolls by no
// more than a unit.
float WrapCloudOffset(float v) {
  if (v < -1.0f) return v + 1.0f;
  if (v > 1.0f) return v - 1.0f;
  return v;
}

}  // namespace

// Writes one strip, band by band, each from the last column back to the first. A 2 by 2 grid has w
// = 3 and gives 2 5 1 4 0 3, the join 3 5, then 5 8 4 7 3 6: 14 indices, as IndexCount says. Bands
// and joins have even lengths, so each band starts with the same winding. The buffer must hold
// IndexCount entries.
void BuildCloudPlaneIndices(uint16_t* out, uint32_t columns, uint32_t rows) {
  const uint32_t w = columns + 1;
  for (uint32_t i = 0; i < rows; ++i) {
    if (i > 0) {
      // The repeat of the last index and the first of the next band: degenerate triangles.
      *out++ = static_cast<uint16_t>(i * w);
      *out++ = static_cast<uint16_t>(i * w + columns);
    }
    // The test comes before the decrement, so the unsigned j runs from columns down to 0
    // inclusive.
    for (uint32_t j = columns + 1; j-- > 0;) {
      *out++ = static_cast<uint16_t>(i * w + j);
      *out++ = static_cast<uint16_t>((i + 1) * w + j);
    }
  }
}

// Writes row by row, so vertex (i, j) has number i * (columns + 1) + j, the numbering the indices
// rely on. With 4 columns and 2 rows, vertex 7 is i = 1, j = 2 and gets (0.5, 0.5). Both counts
// must be above 0, as they are divisors.
void BuildCloudPlaneVertices(float* out, uint32_t columns, uint32_t rows) {
  for (uint32_t i = 0; i <= rows; ++i) {
    for (uint32_t j = 0; j <= columns; ++j) {
      *out++ = static_cast<float>(j) / static_cast<float>(columns);
      *out++ = static_cast<float>(i) / static_cast<float>(rows);
    }
  }
}

// Needs a resolved allocator: Create resolves it and Clone passes its own.
CCloudPlane* CCloudPlane::Allocate(IMemoryAllocator* allocator, uint32_t layers) {
  void* memory = allocator->AllocateAlignedZeroed(sizeof(CCloudPlane), 16, kCloudPlaneTag);
  if (!memory) return nullptr;
  auto* plane = new (memory) CCloudPlane();
  plane->allocator_ = allocator;
  plane->layerCount_ = layers;
  // Both records are set up even for a one-layer plane; layer k starts out on texture k of the
  // context.
  for (uint32_t k = 0; k < kMaxLayers; ++k) {
    plane->layers_[k].textureIndex = static_cast<int32_t>(k);
    plane->layers_[k].samplerCode = static_cast<int32_t>(128 + k);
  }
  plane->SetRefCount(1);
  return plane;
}

CCloudPlane* CCloudPlane::Create(const S_CLOUD_PLANE_PARAMS& params, CDX9TexContext* texture,
                                 CDX9GraphicsDevice* device, IMemoryAllocator* allocator) {
  if (params.layers < 1 || params.layers > kMaxLayers || !device) return nullptr;
  IMemoryAllocator* resolved = ResolveCloudPlaneAllocator(allocator);
  if (!resolved) return nullptr;
  CCloudPlane* plane = Allocate(resolved, params.layers);
  if (!plane) return nullptr;
  // On failure the release drops the only reference; parts not yet made are still null.
  if (!plane->Initialize(params, texture, *device)) {
    plane->Release();
    return nullptr;
  }
  return plane;
}

bool CCloudPlane::Initialize(const S_CLOUD_PLANE_PARAMS& params, CDX9TexContext* texture,
                             CDX9GraphicsDevice& device) {
  if (params.columns == 0 || params.rows == 0) return false;
  // 16-bit indices: every vertex of the grid must be reachable.
  const uint64_t vertices = (uint64_t{params.rows} + 1) * (uint64_t{params.columns} + 1);
  // A grid of 255 by 255 cells has 65536 vertices and just fits; 256 by 255 has 65792 and is
  // refused.
  if (vertices > uint64_t{kCloudLargestIndex} + 1) return false;
  // Stored before the streams are made, because IndexCount and VertexCount read the counts from
  // params_.
  params_ = params;
  declaration_ = device.GetVertexDeclaration(kCloudPlaneElements, 1);
  if (!declaration_) return false;
  const auto indexBytes = static_cast<int32_t>(IndexCount() * sizeof(uint16_t));
  indices_ = FillCloudPlaneStream(
      device.CreateIndexStream(nullptr, indexBytes, kCloudIndexFormat16, kCloudStaticUsage),
      [&](void* bits) {
        BuildCloudPlaneIndices(static_cast<uint16_t*>(bits), params.columns, params.rows);
      });
  if (!indices_) return false;
  const auto vertexBytes = static_cast<int32_t>(VertexCount() * kVertexStride);
  vertices_ = FillCloudPlaneStream(
      device.CreateVertexStream(nullptr, vertexBytes, kCloudStaticUsage), [&](void* bits) {
        BuildCloudPlaneVertices(static_cast<float*>(bits), params.columns, params.rows);
      });
  if (!vertices_) return false;
  // Taken after the last step that can fail, so the error returns above have no texture reference
  // to give back.
  if (texture) texture->AddRef();
  texture_ = texture;
  opacity_ = 1.0f;
  targetOpacity_ = 1.0f;
  opacityRate_ = kDefaultOpacityRate;
  // Derives the dome's top and curvature from domeRadius, so it too needs params_ in place.
  SetHeight(0.0f);
  return true;
}

CCloudPlane::~CCloudPlane() {
  ReleaseCloudPlanePart(vertices_);
  ReleaseCloudPlanePart(indices_);
  ReleaseCloudPlanePart(texture_);
  ReleaseCloudPlanePart(declaration_);
}

void CCloudPlane::Destroy() {
  // Read before the destructor ends the object's life; the block goes back to the allocator it
  // came from.
  IMemoryAllocator* allocator = allocator_;
  this->~CCloudPlane();
  allocator->Free(this);
}

CCloudPlane* CCloudPlane::Clone() const {
  CCloudPlane* plane = Allocate(allocator_, layerCount_);
  if (!plane) return nullptr;
  plane->declaration_ = declaration_;
  plane->vertices_ = vertices_;
  plane->indices_ = indices_;
  plane->texture_ = texture_;
  // No null tests here: Create hands out a plane only when its declaration and both streams exist.
  // The texture is optional and is tested.
  declaration_->AddRef();
  vertices_->AddRef();
  indices_->AddRef();
  if (texture_) texture_->AddRef();
  plane->params_ = params_;
  plane->opacity_ = opacity_;
  plane->targetOpacity_ = targetOpacity_;
  plane->opacityRate_ = opacityRate_;
  // The dome is copied as computed, so the clone has the same shape although its base height reads
  // 0; SetHeight on the clone replaces both values.
  plane->domeTop_ = domeTop_;
  plane->domeCurvature_ = domeCurvature_;
  plane->noiseScale_ = noiseScale_;
  plane->attenuationScale_ = attenuationScale_;
  std::copy(std::begin(trace_), std::end(trace_), plane->trace_);
  std::copy(std::begin(layers_), std::end(layers_), plane->layers_);
  return plane;
}

// Top and curvature grow by the same factor, which keeps the rim in place. With R = 1000, height 0
// gives top 120 and curvature -0.0001; height 60 gives 180 and -0.00015. Both reach 0 where the
// squared distance is 1200000, about 1095 away. The radius is a divisor and must not be 0.
void CCloudPlane::SetHeight(float height) {
  const float r = params_.domeRadius;
  baseHeight_ = height;
  domeTop_ = kDomeTopShare * r + height;
  domeCurvature_ = -(height / (kDomeTopShare * r) + 1.0f) * (0.1f / r);
}

// Moves opacity by rate times seconds and stops exactly on the target: at the default rate 0.2,
// going from 0 to 1 takes five seconds, and 0.9 after one more second becomes 1, not 1.1.
void CCloudPlane::Update(float seconds) {
  const float step = opacityRate_ * seconds;
  if (opacity_ < targetOpacity_) {
    opacity_ += step;
    if (opacity_ >= targetOpacity_) opacity_ = targetOpacity_;
  } else if (opacity_ > targetOpacity_) {
    opacity_ -= step;
    if (opacity_ <= targetOpacity_) opacity_ = targetOpacity_;
  }
  // At opacity 0 the offsets stand still, so scrolling resumes from the same place when the plane
  // fades in again.
  if (!(opacity_ > 0.0f)) return;
  // A positive velocity lowers the offset. An offset of -0.9 at velocity 0.5 goes to -1.1 after
  // 0.4 seconds and is wrapped to about -0.1.
  for (uint32_t k = 0; k < layerCount_; ++k) {
    S_CLOUD_PLANE_LAYER& layer = layers_[k];
    for (int c = 0; c < 2; ++c)
      layer.offset[c] = WrapCloudOffset(layer.offset[c] - seconds * layer.velocity[c]);
  }
}

// A downward parabola, since the curvature is negative for heights from 0 up. With R = 1000 and
// base height 0, distances 300 and 400 give 250000 * -0.0001 + 120 = 95.
float CCloudPlane::GetDomeHeight(float dx, float dz) const {
  return (dx * dx + dz * dz) * domeCurvature_ + domeTop_;
}

bool CCloudPlane::GetBounds(const Vector4& point, Vector4 box[2]) const {
  const float x0 = params_.originX, z0 = params_.originZ;
  const float x1 = x0 + static_cast<float>(params_.columns) * params_.cellWidth;
  const float z1 = z0 + static_cast<float>(params_.rows) * params_.cellDepth;
  // Distance to the nearest edge along each axis, 0 within the plane: with x from 0 to 1000, a
  // point at 1300 gives 300. Points on an edge count as inside. The comparison presumes positive
  // cell sizes.
  const float dx = point.x < x0 ? x0 - point.x : (point.x > x1 ? point.x - x1 : 0.0f);
  const float dz = point.z < z0 ? z0 - point.z : (point.z > z1 ? point.z - z1 : 0.0f);
  const bool inside = dx == 0.0f && dz == 0.0f;
  box[0] = Vector4{x0, 0.0f, z0, 1.0f};
  // Only the box's top depends on the point; inside the plane it is the full dome top.
  box[1] = Vector4{x1, inside ? domeTop_ : GetDomeHeight(dx, dz), z1, 1.0f};
  return inside;
}

void CCloudPlane::SetColour(float r, float g, float b, float a) {
  colour_[0] = r;
  colour_[1] = g;
  colour_[2] = b;
  colour_[3] = a;
}

// The vertices hold no position, so the move takes effect the next time SetCloudPlane writes
// vPosOf.
void CCloudPlane::SetOrigin(float x, float z) {
  params_.originX = x;
  params_.originZ = z;
}

const S_CLOUD_PLANE_LAYER& CCloudPlane::Layer(uint32_t layer) const {
  // Layer 0 is a valid fallback because Create demands at least one layer.
  return layers_[layer < layerCount_ ? layer : 0];
}

void CCloudPlane::SetLayerScale(uint32_t layer, float u, float v) {
  // A layer the plane does not have is ignored without notice, so the call does nothing rather
  // than touching layer 0.
  if (layer >= layerCount_) return;
  layers_[layer].scale[0] = u;
  layers_[layer].scale[1] = v;
}

void CCloudPlane::SetLayerOffset(uint32_t layer, float u, float v) {
  if (layer >= layerCount_) return;
  layers_[layer].offset[0] = u;
  layers_[layer].offset[1] = v;
}

void CCloudPlane::SetLayerVelocity(uint32_t layer, float u, float v) {
  if (layer >= layerCount_) return;
  layers_[layer].velocity[0] = u;
  layers_[layer].velocity[1] = v;
}

// ---- Shader --------------------------------------------------------------------------------

const S_SHADER_PARAM_DESC* CCloudPlaneShader::OwnParamDescription() {
  return &kCloudPlaneDescription;
}

// Binding does no work here; the plane's values are written by SetCloudPlane.
void CCloudPlaneShader::OnBind(uint32_t, const void*, const void*) {}

bool CCloudPlaneShader::OnInitialize() {
  if (!CShader::OnInitialize()) return false;
  CShaderParamBlock* block = GetOwnBlock();
  if (!block) return false;
  block->SetVector(cloud_plane_slot::cDif, Vector4{1.0f, 1.0f, 1.0f, 1.0f});
  // Neutral values until a plane is set: scale 1 for both layers in the first four floats, offset
  // 0 in the last four.
  for (int i = 0; i < 4; ++i) {
    layerArray_[i] = 1.0f;
    layerArray_[4 + i] = 0.0f;
  }
  // The block keeps reading from this member, which is why SetCloudPlane can write into it
  // directly and only mark the rows as changed.
  block->SetArray(cloud_plane_slot::vTexOf, layerArray_, sizeof(layerArray_));
  RequestKeyWord(0, 1);
  return true;
}

// Narrows the base's choice: a technique that passes there is still refused if any of its first
// kStateWords key words differs from the requested key.
bool CCloudPlaneShader::IsTechniqueUsable(const uint8_t* stored, uint8_t* working) {
  if (!CShader::IsTechniqueUsable(stored, working)) return false;
  for (uint32_t w = 0; w < kStateWords; ++w)
    if (KeyWord(stored, w) != KeyWord(working, w)) return false;
  return true;
}

void CCloudPlaneShader::SetStateWord(uint32_t word, int32_t value) {
  if (word < kStateWords) RequestKeyWord(word, value);
}

void CCloudPlaneShader::SetCloudPlane(const CCloudPlane& plane) {
  CShaderParamBlock* block = GetOwnBlock();
  if (!block) return;
  const S_CLOUD_PLANE_PARAMS& p = plane.Parameters();
  const float w = static_cast<float>(p.columns) * p.cellWidth;
  const float d = static_cast<float>(p.rows) * p.cellDepth;
  const float r = p.domeRadius;
  // Size and corner, enough to turn grid coordinates into map positions: 64 columns of width 50
  // give w = 3200, so u = 0.5 lies 1600 from the origin.
  block->SetVector(cloud_plane_slot::vPosOf, Vector4{w, d, p.originX, p.originZ});
  // Layer 0 uses entries 0, 1, 4 and 5, layer 1 uses 2, 3, 6 and 7. A one-layer plane leaves the
  // entries of layer 1 as they were.
  for (uint32_t k = 0; k < plane.LayerCount(); ++k) {
    const S_CLOUD_PLANE_LAYER& layer = plane.Layer(k);
    layerArray_[2 * k] = layer.scale[0];
    layerArray_[2 * k + 1] = layer.scale[1];
    layerArray_[4 + 2 * k] = layer.offset[0];
    layerArray_[4 + 2 * k + 1] = layer.offset[1];
  }
  block->MarkRowsChanged(cloud_plane_slot::vTexOf, 0, 2);
  // The radius goes in as the inverse of its square, 0.000001 for R = 1000, so it must not be 0.
  block->SetVector(cloud_plane_slot::vRange, Vector4{1.0f / (r * r), plane.Opacity(),
                                                     plane.DomeCurvature(), plane.DomeTop()});
  const float* c = plane.Colour();
  block->SetVector(cloud_plane_slot::cDif, Vector4{c[0], c[1], c[2], c[3]});
  block->SetFloat(cloud_plane_slot::fNoiseScale, plane.NoiseScale());
  block->SetFloat(cloud_plane_slot::fAttScale, plane.AttenuationScale());
  const float* t = plane.TraceParameters();
  // The third value is passed as its reciprocal: the default 5000 becomes 0.0002.
  block->SetVector(cloud_plane_slot::vTraceParams, Vector4{t[0], t[1], 1.0f / t[2], t[3]});
  // A one-layer plane reads layer 0 for the second pair as well.
  const S_CLOUD_PLANE_LAYER& l0 = plane.Layer(0);
  const S_CLOUD_PLANE_LAYER& l1 = plane.Layer(1);
  // Texture units per unit of map distance: a scale of 4 across a width of 3200 gives 0.00125.
  // Width and depth must not be 0.
  block->SetVector(cloud_plane_slot::vTraceDeltaScale,
                   Vector4{l0.scale[0] / w, l0.scale[1] / d, l1.scale[0] / w, l1.scale[1] / d});
  ModelMaterial material;
  material.textureCount = static_cast<uint16_t>(plane.LayerCount());
  material.usedCount = material.textureCount;
  material.sphereMapStage = -1;
  for (uint32_t k = 0; k < plane.LayerCount(); ++k) {
    material.textures[k].values[0] = static_cast<uint16_t>(plane.Layer(k).textureIndex);
    material.textures[k].values[2] = static_cast<uint16_t>(plane.Layer(k).samplerCode);
  }
  SetMaterial(material, plane.Texture(), 0);
  // Comes last, so that the commit covers the constants and the textures set above.
  CommitChanges();
}

void CCloudPlaneShader::DrawCloudPlane(const CCloudPlane& plane) {
  // The exact comparison works for a finished fade-out because Update sets opacity to the target
  // itself, so a target of 0 is really reached.
  if (plane.Opacity() == 0.0f || !plane.Texture()) return;
  CDX9GraphicsDevice* device = GetDevice();
  if (!device) return;
  // Begins no pass itself; the caller frames one or more draws with BeginFirstPass and EndAll.
  SetCloudPlane(plane);
  device->SetVertexDeclaration(plane.Declaration());
  device->SetStreamSource(0, plane.VertexStream(), CCloudPlane::kVertexStride, 0);
  device->SetIndices(plane.IndexStream());
  // The last argument is the number of indices, not of triangles: 14 for a 2 by 2 grid.
  device->DrawIndexedPrimitive(CCloudPlane::kPrimitiveTriangleStrip, 0,
                               static_cast<int32_t>(plane.VertexCount()), 0,
                               static_cast<int32_t>(plane.IndexCount()));
}

bool CCloudPlaneShader::BeginFirstPass() {
  if (!Begin()) return false;
  GetPassCount();
  return BeginPass(0);
}

void CCloudPlaneShader::EndAll() {
  // The test lets this also close a Begin whose pass did not start.
  if (GetCurrentPass() >= 0) EndPass();
  EndPasses();
  ReleaseTextureArray();
}

CCloudPlaneShader* CreateCloudPlaneShaderFromStream(CDX9GraphicsDevice* device,
                                                    IInputStream& stream,
                                                    IMemoryAllocator* allocator, bool validate,
                                                    const S_SHADER_CREATE_ARGS* extra) {
  return CreateCloudShaderFromStream<CCloudPlaneShader>(device, stream, allocator, validate, extra);
}

CCloudPlaneShader* CreateCloudPlaneShaderFromLibrary(CDX9GraphicsDevice* device,
                                                     CShaderFile* library,
                                                     IMemoryAllocator* allocator, bool validate,
                                                     const S_SHADER_CREATE_ARGS* extra) {
  // A null allocator is resolved here, before the call; the stream variant above hands its
  // allocator on as given.
  return CreateCloudShader<CCloudPlaneShader>(device, library, ResolveModelAllocator(allocator),
                                              validate, extra);
}

}  // namespace obgl
