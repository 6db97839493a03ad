// Filling, ringing and drawing the cloud display list, and the particle shader.
#include "engine/scenery/cloud_display_list.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

#include "engine/core/system.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/vertex_elements.h"
#include "engine/scenery/cloud_particle_object.h"
#include "engine/scenery/cloud_particle_texture.h"
#include "engine/scenery/cloud_shader_create.h"
#include "engine/shaders/shader_state_manager.h"

namespace obgl {

namespace {

constexpr S_ALLOCATION_TAG kCloudListTag{27, 0};
constexpr int32_t kCloudListIndexFormat16 = 1;
constexpr uint32_t kCloudListStaticUsage = 0;
constexpr uint32_t kCloudListLockWrite = 1;
constexpr float kCloudThicknessScale = 3.4657388f;  // ln 32
constexpr uint8_t kCornerHigh = 218;
constexpr uint8_t kCornerLow = 37;

// The offsets 0, 12, 24, 36 and 40 have to match the vertex layout that WriteQuad fills, so a
// change to S_CLOUD_VERTEX needs one here.
constexpr S_VERTEX_ELEMENT kCloudVertexElements[] = {
    {0, 0, 2, 0, 0, 0},    {0, 12, 2, 0, 3, 0}, {0, 24, 2, 0, 6, 0},
    {0, 36, 13, 0, 10, 0}, {0, 40, 1, 0, 5, 0},
};

constexpr S_SHADER_PARAM_ENTRY kCloudParticleParams[] = {
    {"cCloud", kParamVertex | kParamPixel, ShaderParamType::Vector, 0},
};
constexpr S_SHADER_PARAM_DESC kCloudParticleDescription{
    nullptr, 0, static_cast<uint32_t>(std::size(kCloudParticleParams)), kCloudParticleParams};

IMemoryAllocator* ResolveCloudListAllocator(IMemoryAllocator* allocator) {
  if (allocator) return allocator;
  CDX9System* system = CDX9System::Get();
  return system ? system->GetDefaultAllocator() : nullptr;
}

template <class T>
void ReleaseCloudListPart(T*& part) {
  if (part) part->Release();
  part = nullptr;
}

struct CloudVec3 {
  float x, y, z;
};

CloudVec3 CloudCross(const CloudVec3& a, const CloudVec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

CloudVec3 CloudUnit(const CloudVec3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // Written as a negated comparison so that a NaN length also gives the zero vector, as a zero
  // length does, instead of a division by it.
  if (!(length > 0.0f)) return {0.0f, 0.0f, 0.0f};
  return {v.x / length, v.y / length, v.z / length};
}

// The left, right and near planes of a row-vector view-projection (clip = p x M): a point is
// outside a plane when (x, y, z, 1) . plane < 0.
void CloudCullPlanes(const Matrix44& m, Vector4 planes[3]) {
  // Column c dotted with (x, y, z, 1) gives clip component c. Inside means -w <= x <= w and z >=
  // 0, hence w + x, w - x and z alone as the planes. Top, bottom and far are not tested, so quads
  // beyond those are still written.
  const auto column = [&](int c) { return Vector4{m(0, c), m(1, c), m(2, c), m(3, c)}; };
  const Vector4 x = column(0), z = column(2), w = column(3);
  planes[0] = Vector4{w.x + x.x, w.y + x.y, w.z + x.z, w.w + x.w};
  planes[1] = Vector4{w.x - x.x, w.y - x.y, w.z - x.z, w.w - x.w};
  planes[2] = z;
}

// Rejects a quad only when all four corners lie outside the same plane. One with two corners past
// the left plane and two past the right is kept, because it may span the view.
bool CloudQuadOutside(const Vector4 planes[3], const Vector4 corners[4]) {
  for (int k = 0; k < 3; ++k) {
    const Vector4& p = planes[k];
    bool allOutside = true;
    for (int c = 0; c < 4 && allOutside; ++c)
      allOutside = corners[c].x * p.x + corners[c].y * p.y + corners[c].z * p.z + p.w < 0.0f;
    if (allOutside) return true;
  }
  return false;
}

}  // namespace

// Each quad's two triangles share the edge between corners 1 and 2; quad 1 gives 4, 6, 5 and 5, 6,
// 7. Indices are 16-bit, so at most 16384 quads can be addressed, the last ending at vertex 65535.
void BuildCloudQuadIndices(uint16_t* out, uint32_t quads) {
  for (uint32_t i = 0; i < quads; ++i) {
    const auto b = static_cast<uint16_t>(4 * i);
    const uint16_t six[6] = {b,
                             static_cast<uint16_t>(b + 2),
                             static_cast<uint16_t>(b + 1),
                             static_cast<uint16_t>(b + 1),
                             static_cast<uint16_t>(b + 2),
                             static_cast<uint16_t>(b + 3)};
    out = std::copy(std::begin(six), std::end(six), out);
  }
}

CCloudDisplayList* CCloudDisplayList::Create(uint32_t capacity, uint32_t buffers, uint32_t usage,
                                             CDX9GraphicsDevice* device,
                                             IMemoryAllocator* allocator) {
  if (capacity == 0 || buffers == 0 || capacity > kMaxQuads || buffers > kMaxBuffers || !device)
    return nullptr;
  IMemoryAllocator* resolved = ResolveCloudListAllocator(allocator);
  if (!resolved) return nullptr;
  void* memory = resolved->AllocateAlignedZeroed(sizeof(CCloudDisplayList), 16, kCloudListTag);
  if (!memory) return nullptr;
  auto* list = new (memory) CCloudDisplayList();
  list->allocator_ = resolved;
  list->bufferCount_ = buffers;
  // The reference is set before Initialize so the failure path can give the list up through
  // Release. The destructor skips null parts, which lets it handle a list that was only partly
  // initialised.
  list->SetRefCount(1);
  if (!list->Initialize(*device, capacity, usage)) {
    list->Release();
    return nullptr;
  }
  return list;
}

bool CCloudDisplayList::Initialize(CDX9GraphicsDevice& device, uint32_t capacity, uint32_t usage) {
  declaration_ = device.GetVertexDeclaration(
      kCloudVertexElements, static_cast<uint32_t>(std::size(kCloudVertexElements)));
  if (!declaration_) return false;
  const auto indexBytes = static_cast<int32_t>(capacity * kIndicesPerQuad * sizeof(uint16_t));
  indices_ =
      device.CreateIndexStream(nullptr, indexBytes, kCloudListIndexFormat16, kCloudListStaticUsage);
  if (!indices_) return false;
  void* bits = indices_->Lock(kCloudListLockWrite);
  if (!bits) return false;
  BuildCloudQuadIndices(static_cast<uint16_t*>(bits), capacity);
  indices_->Unlock();
  for (uint32_t i = 0; i < bufferCount_; ++i) {
    buffers_[i] =
        device.CreateVertexStream(nullptr, static_cast<int32_t>(capacity * kQuadBytes), usage);
    if (!buffers_[i]) return false;
  }
  // Set last, once every buffer exists: Begin refuses to start while the capacity is zero.
  capacity_ = capacity;
  return true;
}

CCloudDisplayList::~CCloudDisplayList() {
  // A non-null write pointer means Begin was not followed by End, so the current buffer is still
  // locked and has to be unlocked before its release.
  if (write_) buffers_[current_]->Unlock();
  for (CDX9VertexStream*& b : buffers_) ReleaseCloudListPart(b);
  ReleaseCloudListPart(indices_);
  ReleaseCloudListPart(declaration_);
  ReleaseCloudListPart(pinned_);
}

void CCloudDisplayList::Destroy() {
  // Copied out first because the member is gone once the destructor has run.
  IMemoryAllocator* allocator = allocator_;
  this->~CCloudDisplayList();
  allocator->Free(this);
}

// Opens a fill, which End must close before Draw does anything. The camera is copied, and
// WriteQuad uses that copy for culling and orientation throughout the fill.
bool CCloudDisplayList::Begin(const S_CLOUD_CAMERA& camera) {
  if (write_ || capacity_ == 0) return false;
  camera_ = camera;
  written_ = 0;
  write_ = static_cast<S_CLOUD_VERTEX*>(buffers_[current_]->Lock(kCloudListLockWrite));
  // The previous fill's texture is dropped here and not in End, because DrawList still binds it
  // after End.
  ReleaseCloudListPart(pinned_);
  return write_ != nullptr;
}

// A list is drawn with one texture, so the first non-null one is pinned with a reference and a
// different one is refused until the next Begin. Null pins nothing: a later texture can still be
// pinned, but null is refused once one is.
bool CCloudDisplayList::Pin(CCloudParticleTexture* pieces) {
  if (!pinned_) {
    if (pieces) pieces->AddRef();
    pinned_ = pieces;
    return true;
  }
  return pinned_ == pieces;
}

// Returns where the next quads go without advancing; the caller writes up to `count` quads and
// then reports them with Commit. Two calls without a Commit between them return the same place.
// The texture is pinned before the space check, so a call that fails for lack of room may still
// have pinned it.
S_CLOUD_VERTEX* CCloudDisplayList::Reserve(uint32_t count, CCloudParticleTexture* pieces) {
  if (!Pin(pieces)) return nullptr;
  // The sum is made in 64 bits so a huge count cannot wrap around and pass the test.
  if (!write_ || uint64_t{written_} + count > capacity_) return nullptr;
  return write_ + size_t{written_} * kVerticesPerQuad;
}

void CCloudDisplayList::Commit(uint32_t count) {
  written_ = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{written_} + count, capacity_));
}

// Writes the four vertices of one particle, or returns false with `out` untouched when the
// particle is invisible, outside the view or fully transparent. AddObject relies on this to reuse
// the same place for the next particle.
bool CCloudDisplayList::WriteQuad(const CCloudParticleObject& object, uint32_t index, bool facing,
                                  S_CLOUD_VERTEX* out) const {
  const S_CLOUD_PARTICLE& p = object.Particles()[index];
  if (p.visibleOpacity == 0.0f) return false;
  S_CLOUD_QUAD quad;
  object.BuildQuad(index, camera_.position, quad);
  Vector4 planes[3];
  CloudCullPlanes(camera_.viewProjection, planes);
  if (CloudQuadOutside(planes, quad.corners)) return false;
  uint8_t alpha[4];
  uint32_t alphaSum = 0;
  for (int k = 0; k < 4; ++k) {
    // Truncation makes any alpha below 1/255 a zero byte, so a quad whose corners are all that
    // faint is dropped below even though its opacity is not exactly zero.
    alpha[k] = static_cast<uint8_t>(std::clamp(quad.alpha[k], 0.0f, 1.0f) * 255.0f);
    alphaSum += alpha[k];
  }
  if (alphaSum == 0) return false;
  // Without a piece texture the quad covers the whole 0 to 1 range. A negative piece number is
  // looked up as record 0.
  float uv0[2] = {0.0f, 0.0f}, uv1[2] = {1.0f, 1.0f};
  if (const CCloudParticleTexture* pieces = object.PieceTexture())
    pieces->GetRecord(static_cast<uint32_t>(std::max(p.piece, 0)), uv0, uv1);
  // Corners 0 and 1 take the record's second u and corners 0 and 2 its first v. This order has to
  // agree with BuildQuad's corners and with the index pattern.
  const float uvs[4][2] = {{uv1[0], uv0[1]}, {uv1[0], uv1[1]}, {uv0[0], uv0[1]}, {uv0[0], uv1[1]}};
  const S_CLOUD_SHAPE& shape = object.Shape();
  CloudVec3 normal;
  if (facing) {
    CloudVec3 centroid{0.0f, 0.0f, 0.0f};
    for (const Vector4& c : quad.corners) {
      centroid.x += c.x / 4.0f;
      centroid.y += c.y / 4.0f;
      centroid.z += c.z / 4.0f;
    }
    // From the quad's centre towards the viewer; it becomes the zero vector if the two coincide.
    normal = CloudUnit({camera_.position.x - centroid.x, camera_.position.y - centroid.y,
                        camera_.position.z - centroid.z});
  } else {
    // (-dx / l, -0.045 R / l, -dz / l) made unit is the unit of (-dx, -0.045 R, -dz), which
    // stays defined when the particle is straight above the viewer.
    const float dx = shape.centreX + p.position[0] - camera_.position.x;
    const float dz = shape.centreZ + p.position[1] - camera_.position.z;
    normal = CloudUnit({-dx, -0.045f * shape.domeRadius, -dz});
  }
  const CloudVec3 rotation{p.cosine, 0.0f, p.sine};
  // For a unit normal n, (n x r) x n is r without its part along n, so the tangent follows the
  // particle's rotation but stays perpendicular to the normal. With n = (0, 1, 0) and r = (1, 0,
  // 0) the result is r itself. If r is parallel to n the tangent is zero.
  const CloudVec3 tangent = CloudUnit(CloudCross(CloudCross(normal, rotation), normal));
  const float thickness =
      std::clamp(((1.0f - p.depth) * 0.4f + 0.6f) * object.Brightness(), 0.0f, 31.0f);
  // Logarithmic packing gives small thicknesses more of the byte's steps. Depth 1 at brightness 1
  // gives 0.6, then ln 1.6 / ln 32 = 0.136, stored as 34. The clamp to 31 above keeps the quotient
  // from passing 1, and so the byte from overflowing.
  const auto thicknessByte =
      static_cast<uint8_t>(std::log(thickness + 1.0f) / kCloudThicknessScale * 255.0f);
  for (int k = 0; k < 4; ++k) {
    S_CLOUD_VERTEX& v = out[k];
    v.position[0] = quad.corners[k].x;
    v.position[1] = quad.corners[k].y;
    v.position[2] = quad.corners[k].z;
    v.normal[0] = normal.x;
    v.normal[1] = normal.y;
    v.normal[2] = normal.z;
    v.tangent[0] = tangent.x;
    v.tangent[1] = tangent.y;
    v.tangent[2] = tangent.z;
    // The first two bytes tell the corners apart: (218, 218), (218, 37), (37, 218) and (37, 37)
    // for corners 0 to 3. Interpolated, they give a position within the quad that does not depend
    // on the piece's texture coordinates.
    v.colour[0] = k < 2 ? kCornerHigh : kCornerLow;
    v.colour[1] = k % 2 == 0 ? kCornerHigh : kCornerLow;
    v.colour[2] = thicknessByte;
    v.colour[3] = alpha[k];
    v.uv[0] = uvs[k][0];
    v.uv[1] = uvs[k][1];
  }
  return true;
}

// Takes an object whole or not at all: when its live count does not fit in the remaining room, or
// its texture differs from the pinned one, nothing is added and 0 is returned. A 0 can also mean
// that every particle was culled.
uint32_t CCloudDisplayList::AddObject(const CCloudParticleObject& object, bool facing) {
  if (!Pin(object.PieceTexture())) return 0;
  if (!write_ || uint64_t{written_} + object.LiveCount() > capacity_) return 0;
  S_CLOUD_VERTEX* out = write_ + size_t{written_} * kVerticesPerQuad;
  uint32_t quads = 0;
  // Runs from the last particle to the first, and that is also the order in which the quads are
  // drawn. Skipped particles leave no gap, since `out` moves only after a written quad.
  for (uint32_t i = object.ParticleCount(); i-- > 0;) {
    if (written_ + quads >= capacity_) break;
    if (!(object.Particles()[i].opacity > 0.0f)) continue;
    if (WriteQuad(object, i, facing, out)) {
      out += kVerticesPerQuad;
      ++quads;
    }
  }
  // DrawList sets the shading and binding once for the whole list, so with several objects the
  // last one added decides them for all quads.
  std::copy(object.ShadingColours(), object.ShadingColours() + 4, shading_);
  shadingWord_ = object.ShadingWord();
  binding_ = object.BindingList();
  written_ += quads;
  return quads;
}

void CCloudDisplayList::End() {
  if (!write_) return;
  buffers_[current_]->Unlock();
  write_ = nullptr;
  // Draw needs the buffer just filled while the next Begin needs the following one, so both
  // indices are kept. With three buffers the fills go 0, 1, 2, 0, and a new fill does not lock the
  // buffer drawn last.
  lastFilled_ = current_;
  current_ = (current_ + 1) % bufferCount_;
}

void CCloudDisplayList::Draw(CDX9GraphicsDevice& device) {
  // Does nothing during a fill, while the current buffer is locked. After End the same contents
  // can be drawn repeatedly until the next Begin resets the count.
  if (written_ == 0 || write_) return;
  device.SetVertexDeclaration(declaration_);
  device.SetStreamSource(0, buffers_[lastFilled_], sizeof(S_CLOUD_VERTEX), 0);
  device.SetIndices(indices_);
  device.DrawIndexedPrimitive(kPrimitiveTriangleList, 0,
                              static_cast<int32_t>(written_ * kVerticesPerQuad), 0,
                              static_cast<int32_t>(written_ * kIndicesPerQuad));
}

// ---- Shader --------------------------------------------------------------------------------

const S_SHADER_PARAM_DESC* CCloudParticleShader::OwnParamDescription() {
  return &kCloudParticleDescription;
}

void CCloudParticleShader::OnBind(uint32_t, const void*, const void*) {}

bool CCloudParticleShader::OnInitialize() {
  if (!CShader::OnInitialize()) return false;
  CShaderParamBlock* block = GetOwnBlock();
  if (!block) return false;
  block->SetVector(0, Vector4{1.0f, 1.0f, 1.0f, 1.0f});
  RequestKeyWord(0, 0);
  return true;
}

// Besides the base class's test, the technique's first key word must equal the requested one,
// which OnInitialize sets to 0.
bool CCloudParticleShader::IsTechniqueUsable(const uint8_t* stored, uint8_t* working) {
  return CShader::IsTechniqueUsable(stored, working) && KeyWord(stored, 0) == KeyWord(working, 0);
}

// Opens the pass in which DrawList is called; EndAll closes it. False means that either the effect
// or its first pass did not begin, and then no transform has been set.
bool CCloudParticleShader::BeginWithCamera(const Vector4& camera) {
  if (!Begin()) return false;
  GetPassCount();
  if (!BeginPass(0)) return false;
  SelectLightingVariation(S_LIGHTING_ENTRY{});
  Matrix44 world = IdentityMatrix44();
  // Follows the viewer in x and z alone, so the clouds stay centred overhead without rising with
  // the camera: a camera at (100, 20, -50) gives a translation of (100, 0, -50).
  if (followCamera_) MatrixTranslation(&world, Vector4{camera.x, 0.0f, camera.z, 1.0f});
  if (CShaderStateManager* manager = GetStateManager()) {
    CShaderParamBlock* transforms = manager->Builtin(BuiltinBlock::Transforms);
    transforms->SetArray(transform_slot::mL2W, palette_, kPaletteBytes);
    transforms->SetWorldMatrix(transform_slot::mL2W, 0, world);
    transforms->MarkRowsChanged(transform_slot::mL2W, 0, CShaderParamBlock::kWorldMatrixRows);
  }
  return true;
}

void CCloudParticleShader::DrawList(CCloudDisplayList& list) {
  if (list.QuadCount() == 0) return;
  CDX9GraphicsDevice* device = GetDevice();
  if (!device) return;
  const CCloudParticleTexture* pieces = list.PinnedTexture();
  SetMaterial(list.BindingList(), pieces ? pieces->GetTexture() : nullptr, 0);
  SetColorSource(list.ShadingWord(), list.ShadingColours());
  // Material and colours are set while the pass is already open, so the commit has to come after
  // both and before the draw.
  CommitChanges();
  list.Draw(*device);
}

void CCloudParticleShader::EndAll() {
  // The pass is ended only if one is open, so this can also follow a begin whose pass did not
  // start. The pass closes before the enclosing EndPasses.
  if (GetCurrentPass() >= 0) EndPass();
  EndPasses();
  ReleaseTextureArray();
}

CCloudParticleShader* CreateCloudParticleShaderFromStream(CDX9GraphicsDevice* device,
                                                          IInputStream& stream,
                                                          IMemoryAllocator* allocator,
                                                          bool validate,
                                                          const S_SHADER_CREATE_ARGS* extra) {
  return CreateCloudShaderFromStream<CCloudParticleShader>(device, stream, allocator, validate,
                                                           extra);
}

}  // namespace obgl
