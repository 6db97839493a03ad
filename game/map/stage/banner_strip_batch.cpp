/*
 * Turns the strips gathered for a frame into world-space vertices on the CPU, so that strips with
 * different matrices share one draw under an identity world matrix. Begin resets the count and
 * derives the camera matrices, the Add calls fill parallel arrays up to count_, Fill computes and
 * uploads the vertices, and Draw reads the stream; they must run in that order. The texture and
 * declaration outlive the two streams, and without them Fill and Draw return early.
 */
#include "game/map/stage/banner_strip_batch.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/vertex_elements.h"
#include "engine/shaders/shader.h"
#include "engine/shaders/shader_state_manager.h"
#include "game/map/layers/sky_dome_layer.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/stage/stage_material_table.h"
#include "game/map/stage/stage_root.h"
#include "lib/owinsys/system/process_log.h"

namespace {

constexpr int32_t kBannerIndexCount = kBannerStrips * kBannerStripIndices;
constexpr uint32_t kBannerStreamDynamic = 1;
constexpr uint32_t kBannerStreamFixedFunction = 0x1520001;
constexpr uint32_t kBannerIndexUsage = 1;
constexpr int32_t kBannerIndexFormat16 = 1;
constexpr uint32_t kBannerLockWrite = 1;
constexpr int32_t kBannerTriangleStrip = 4;
constexpr int32_t kBannerAlphaGreater = 4;
constexpr uint32_t kBannerLightingWord = 34;
constexpr uint32_t kBannerWhite = 0xFFFFFFFFu;
// The model layer's bone palette: 128 world matrices of three rows.
constexpr uint32_t kBannerWorldArrayBytes = 6144;
// Local units before scaling: at the mark scale 0.004 a strip is about 0.32 high and 0.08 wide.
// The 20 to 80 shape matches the 16 to 64 texels of a column, so these sizes do not stretch the
// picture.
constexpr float kBannerStripHeight = 80.0f;
constexpr float kBannerStripWidth = 20.0f;
constexpr float kBannerColumnTexels = 16.0f;
constexpr float kBannerRowTexels = 64.0f;
constexpr float kBannerTiltDegrees = 10.0f;
const Vector4 kBannerFixedOffset{0.0f, 30.0f, -30.0f, 1.0f};

// Clearing the pointer lets the release methods run twice, as when the destructor follows an
// invalidate, and lets the null tests on creation see what must be made again.
template <class T>
void DropBannerObject(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// One texture set, one texture coordinate set at the standard texture usage.
obgl::ModelMaterial BannerMaterial() { return LayerMaterial({1, 1, 0xFFFF, 0, 0, 0, 1}); }

}  // namespace

// Finds the angle whose cosine is a and whose sine is -b. The arcsine covers only -90 to 90
// degrees, so a negative a mirrors the result into the other half: a = -0.866, b = -0.5 gives 30
// first, then 180 - 30 = 150.
float BannerHeading(float a, float b) {
  constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
  float theta = 0.0f;
  // Rounding can push b slightly past -1 or 1, where asin answers NaN; these narrow bands give the
  // quarter turn instead.
  if (b >= -1.00001f && b <= -0.999988f)
    theta = kHalfPi;
  else if (b >= 0.999988f && b <= 1.00001f)
    theta = -kHalfPi;
  else
    theta = -std::asin(b);
  if (a < 0.0f)
    theta = (theta < 0.0f ? -std::numbers::pi_v<float> : std::numbers::pi_v<float>)-theta;
  return theta;
}

// The remainder keeps the sign of a negative relation, so 4 is added before the second modulo: -1
// gives 3. Relation 12 is tested first because it would otherwise land in column 0.
int32_t BannerColumn(int32_t relation) {
  if (relation == kBannerFifthColumnRelation) return 4;
  return ((relation % 4) + 4) % 4;
}

CBannerStripBatch::~CBannerStripBatch() {
  InvalidateDeviceObjects();
  DeleteDeviceObjects();
}

void CBannerStripBatch::Begin(const obgl::S_CAMERA& camera) {
  // Old entries stay in the arrays; only those below count_ belong to the frame.
  count_ = 0;
  camera_ = camera;
  // The transpose of a rotation is its inverse, so this is the camera's orientation in the world,
  // roll included. Starting from identity keeps the view's translation out.
  facing_ = IdentityMatrix44();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) facing_.m[r][c] = camera.viewMatrix.m[c][r];
  // The view without its roll (view = look-at x rotation about z by -roll).
  Matrix44 unroll;
  MatrixRotationZ(&unroll, camera.roll);
  const Matrix44 view = MatrixProduct(camera.viewMatrix, unroll);
  // With the roll gone the camera's right axis is level, so these two elements form a full sine
  // and cosine pair whatever the pitch.
  MatrixRotationY(&heading_, BannerHeading(view.m[0][0], view.m[2][0]));
}

bool CBannerStripBatch::Add(BannerKind kind, int32_t relation, int32_t code, float scale,
                            const Matrix44& matrix) {
  // This bound protects the per-strip arrays, vertices_ and the vertex stream, which all hold 1024
  // strips.
  if (count_ >= kBannerStrips) return false;
  const size_t t = size_t(count_++);
  kind_[t] = kind;
  relation_[t] = relation;
  code_[t] = code;
  scale_[t] = scale;
  matrix_[t] = matrix;
  return true;
}

bool CBannerStripBatch::AddBanner(const S_BANNER_MARK& mark, BannerKind kind,
                                  const Matrix44& matrix) {
  // Tested before Add, so a refused mark takes no slot: code 239 is accepted, 240 is not.
  if (mark.code >= kBannerNoOwnerCode) return false;
  return Add(kind, mark.relation, mark.code, kBannerMarkScale, matrix);
}

bool CBannerStripBatch::AddStrip(const Matrix44& matrix, float scale, int32_t relation,
                                 BannerKind kind) {
  // Code 0 is a filler: BuildStrip picks the picture by the relation and does not read the code.
  return Add(kind, relation, 0, scale, matrix);
}

// Writes four corners, lower edge first. Points are row vectors, so the products apply from left
// to right: orientation or offset, scale, tilt, then the object's matrix. gridRows_ and
// gridColumns_ must stay 1, since out has room for four vertices and the index pattern expects
// four.
void CBannerStripBatch::BuildStrip(int32_t strip, float width, float height, const float normal[3],
                                   S_BANNER_VERTEX* out) const {
  const size_t t = size_t(strip);
  const BannerKind kind = kind_[t];
  const bool fixed = kind == BannerKind::kFixed;
  const float column = float(BannerColumn(relation_[t]));
  Matrix44 m = kind == BannerKind::kHeading  ? heading_
               : kind == BannerKind::kFacing ? facing_
                                             : IdentityMatrix44();
  // The offset precedes the scale and shrinks with it: at 0.004, 30 up and 30 back become 0.12
  // each. The later tilt swings the offset as well.
  if (fixed) {
    Matrix44 offset;
    MatrixTranslation(&offset, kBannerFixedOffset);
    m = MatrixProduct(m, offset);
  }
  Matrix44 scale;
  MatrixScaling(&scale, Vector4{scale_[t], scale_[t], scale_[t], 1.0f});
  m = MatrixProduct(m, scale);
  if (fixed) {
    Matrix44 tilt;
    MatrixRotationX(&tilt, kBannerTiltDegrees * std::numbers::pi_v<float> / 180.0f);
    m = MatrixProduct(m, tilt);
  }
  m = MatrixProduct(m, matrix_[t]);

  for (int32_t r = 0; r <= gridRows_; ++r) {
    // The lower edge is inset by 1/128 of 64 texels, half a texel, so v ends at 63.5 and stays
    // inside the picture.
    const float x = r == 0 ? 1.0f / 128.0f : float(r) / float(gridRows_);
    for (int32_t c = 0; c <= gridColumns_; ++c) {
      const float across = float(c) / float(gridColumns_);
      float s = fixed ? across : 1.0f - across;
      // The same half texel at the side: column 2 spans texels 32 to 47.5 and does not touch
      // column 3, which starts at 48. The position uses the same s, so the corner moves with its
      // texel.
      if (s == 0.0f) s = 1.0f / 32.0f;
      const float local[3] = {fixed ? 0.0f : (1.0f - s) * kBannerStripWidth, x * kBannerStripHeight,
                              fixed ? s * kBannerStripWidth : 0.0f};
      S_BANNER_VERTEX& v = *out++;
      for (int k = 0; k < 3; ++k)
        v.position[k] =
            local[0] * m.m[0][k] + local[1] * m.m[1][k] + local[2] * m.m[2][k] + m.m[3][k];
      std::memcpy(v.normal, normal, sizeof v.normal);
      v.colour = kBannerWhite;
      v.uv[0] = (1.0f - s + column) * kBannerColumnTexels / width;
      v.uv[1] = (1.0f - x) * kBannerRowTexels / height;
    }
  }
}

void CBannerStripBatch::Fill() {
  if (!IsActive()) return;
  const obgl::S_DX9_GD_TEX_RECORD* record = texture_->Record(0);
  // The texture's size divides the texture coordinates, so a zero must not get through.
  if (record == nullptr || record->width == 0 || record->height == 0) return;
  float normal[3] = {camera_.eye.x - camera_.target.x, camera_.eye.y - camera_.target.y,
                     camera_.eye.z - camera_.target.z};
  const float length =
      std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
  // When eye and target coincide the normal stays zero instead of being divided by zero.
  if (length > 0.0f)
    for (float& n : normal) n /= length;
  const float width = float(record->width);
  const float height = float(record->height);
  for (int32_t t = 0; t < count_; ++t)
    BuildStrip(t, width, height, normal, &vertices_[size_t(t) * kBannerStripVertices]);
  // The vertices are built before this test, so Vertices() is current even without a stream. Only
  // the used part is uploaded: 3 strips are 3 x 4 x 36 = 432 bytes.
  if (vertexStream_ == nullptr || count_ == 0) return;
  if (void* bits = vertexStream_->Lock(kBannerLockWrite)) {
    std::memcpy(bits, vertices_.data(),
                size_t(count_) * kBannerStripVertices * sizeof(S_BANNER_VERTEX));
    vertexStream_->Unlock();
  }
}

void CBannerStripBatch::Draw(obgl::CDX9GraphicsDevice* device) {
  obgl::CShader* shader = root_ != nullptr ? root_->GetShader(kBannerShaderSlot) : nullptr;
  if (count_ == 0 || shader == nullptr || device == nullptr || !IsActive() ||
      vertexStream_ == nullptr || indexStream_ == nullptr)
    return;
  obgl::CShader* active = nullptr;
  const bool begun = obgl::SetActiveShader(active, shader);
  device->ResetRenderStates();
  // A kFixed strip does not turn with the camera, so it must show from behind too.
  device->SetCullMode(gfx9::D3DCULL_NONE);
  device->SetVertexDeclaration(declaration_);
  device->SetStreamSource(0, vertexStream_, int32_t(sizeof(S_BANNER_VERTEX)), 0);
  device->SetIndices(indexStream_);
  // Texels with alpha 0 are dropped and nothing is blended, so the strips need no sorting by
  // depth.
  device->SetAlphaTestEnable(true);
  device->SetAlphaFunc(kBannerAlphaGreater, 0);
  device->SetAlphaBlendEnable(0, false);
  if (begun) {
    if (shader->BeginPass(0)) {
      SetLightingWord(*shader, kBannerLightingWord);
      shader->SetMaterial(BannerMaterial(), texture_, 0);
      shader->SetFogEnable(StageRenderOptions().fogType != 0);
      if (obgl::CShaderStateManager* manager = shader->GetStateManager()) {
        obgl::CShaderParamBlock* transforms = manager->Builtin(obgl::BuiltinBlock::Transforms);
        transforms->SetArray(obgl::transform_slot::mL2W, manager->BoneStorage(),
                             kBannerWorldArrayBytes);
        transforms->SetWorldMatrix(obgl::transform_slot::mL2W, 0, IdentityMatrix44());
      }
      shader->CommitChanges();
      device->DrawIndexedPrimitive(kBannerTriangleStrip, 0, count_ * kBannerStripVertices, 0,
                                   count_ * kBannerStripIndices);
      shader->EndPass();
    }
    shader->EndPasses();
  }
  // Runs even when no pass began, so the device is not left bound to this batch's streams.
  obgl::SetActiveShader(active, nullptr);
  device->SetStreamSource(0, nullptr, 0, 0);
  device->SetIndices(nullptr);
}

gfx9::HRESULT CBannerStripBatch::CreateDeviceObjects() {
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  // Without a device there is nothing to create yet.
  if (device == nullptr) return 0;
  if (texture_ == nullptr) {
    texture_ = LoadArchiveTexture(*device, kBannerTextureFile);
    // The banners are colour pictures: read through the sRGB decode.
    for (uint32_t i = 0; texture_ != nullptr && i < texture_->Count(); ++i)
      if (obgl::S_DX9_GD_TEX_RECORD* record = texture_->Record(int32_t(i)))
        record->sampler.srgb = 1;
  }
  textureMissing_ = texture_ == nullptr;
  if (textureMissing_) {
    CProcessLog::Instance().PrintString(
        "the banner strip batch: texture file 1307 is missing; banners are not drawn\r\n");
    return 0;
  }
  if (declaration_ == nullptr) {
    using obgl::D3DDeclType;
    using obgl::D3DDeclUsage;
    // The offsets must follow S_BANNER_VERTEX: 12 + 12 + 4 + 8 = 36 bytes.
    const obgl::S_VERTEX_ELEMENT elements[4] = {
        {0, 0, obgl::ElementTypeFromD3D(D3DDeclType::Float3), 0, uint8_t(D3DDeclUsage::Position),
         0},
        {0, 12, obgl::ElementTypeFromD3D(D3DDeclType::Float3), 0, uint8_t(D3DDeclUsage::Normal), 0},
        {0, 24, obgl::ElementTypeFromD3D(D3DDeclType::Color), 0, uint8_t(D3DDeclUsage::Color), 0},
        {0, 28, obgl::ElementTypeFromD3D(D3DDeclType::Float2), 0, uint8_t(D3DDeclUsage::TexCoord),
         0}};
    declaration_ = device->GetVertexDeclaration(elements, 4);
  }
  return declaration_ != nullptr ? 0 : gfx9::E_FAIL;
}

gfx9::HRESULT CBannerStripBatch::RestoreDeviceObjects() {
  gridColumns_ = 1;
  gridRows_ = 1;
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  // An inactive batch draws nothing and needs no streams.
  if (!IsActive() || device == nullptr) return 0;
  if (vertexStream_ == nullptr) {
    const uint32_t usage =
        StageRenderOptions().useShaders != 0 ? kBannerStreamDynamic : kBannerStreamFixedFunction;
    vertexStream_ = device->CreateVertexStream(nullptr, int32_t(kBannerVertexBytes), usage);
  }
  if (indexStream_ == nullptr) {
    std::array<uint16_t, kBannerIndexCount> indices{};
    for (int32_t k = 0; k < kBannerStrips; ++k) {
      const uint16_t b = uint16_t(k * kBannerStripVertices);
      // Repeated first and last indices make empty triangles that join the quads: 0 0 2 1 3 3,
      // then 4 4 6 5 7 7. Only 0 2 1 and 2 1 3 cover area in the first. The highest index, 4095,
      // fits 16 bits.
      const uint16_t pattern[kBannerStripIndices] = {
          b, b, uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3), uint16_t(b + 3)};
      std::memcpy(&indices[size_t(k) * kBannerStripIndices], pattern, sizeof pattern);
    }
    indexStream_ = device->CreateIndexStream(indices.data(), int32_t(sizeof indices),
                                             kBannerIndexFormat16, kBannerIndexUsage);
  }
  return vertexStream_ != nullptr && indexStream_ != nullptr ? 0 : gfx9::E_FAIL;
}

gfx9::HRESULT CBannerStripBatch::InvalidateDeviceObjects() {
  // Only the streams go here; the texture and declaration stay, so RestoreDeviceObjects can
  // rebuild without loading the file again.
  DropBannerObject(vertexStream_);
  DropBannerObject(indexStream_);
  return 0;
}

gfx9::HRESULT CBannerStripBatch::DeleteDeviceObjects() {
  DropBannerObject(declaration_);
  DropBannerObject(texture_);
  return 0;
}
