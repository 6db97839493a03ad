// The banner strip batch: every small banner of the castles and strongpoints on the 3D map,
// collected each frame as textured quads and drawn with one indexed triangle strip. The
// renderer begins it with the frame's camera, the objects add strips, the renderer fills the
// vertex stream and the model pass draws it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/math/matrix_builders.h"
#include "engine/scene/camera.h"
#include "lib/owinsys/app/device_objects.h"

namespace obgl {
class CDX9GraphicsDevice;
class CDX9IndexStream;
class CDX9TexContext;
class CDX9VertexDeclaration;
class CDX9VertexStream;
}  // namespace obgl

class CStageRoot;

inline constexpr int32_t kBannerStrips = 1024;
inline constexpr int32_t kBannerStripVertices = 4;
inline constexpr int32_t kBannerStripIndices = 6;
inline constexpr uint32_t kBannerTextureFile = 1307;
// A mark code from this one on has no owner: its banners are not drawn.
inline constexpr int32_t kBannerNoOwnerCode = 240;
// The relation that selects the fifth texture column.
inline constexpr int32_t kBannerFifthColumnRelation = 12;
// The material slot the batch draws with.
inline constexpr int32_t kBannerShaderSlot = 0;
inline constexpr float kBannerMarkScale = 0.004f;

// How a strip stands.
enum class BannerKind : int32_t {
  kFixed = 0,    // stands on its matrix, raised, set back and leaning back
  kHeading = 1,  // turned to the camera's heading
  kFacing = 2,   // facing the camera
};

// The owner mark of a map object: its owner's colour code and relation to the player.
struct S_BANNER_MARK {
  int32_t code = 0;
  int32_t relation = 0;
};

// One vertex of the stream: 36 bytes in stream 0.
struct S_BANNER_VERTEX {
  float position[3];
  float normal[3];
  uint32_t colour;
  float uv[2];
};
static_assert(sizeof(S_BANNER_VERTEX) == 36);

inline constexpr size_t kBannerVertexBytes =
    size_t(kBannerStrips) * kBannerStripVertices * sizeof(S_BANNER_VERTEX);

// The heading angle about the vertical axis of a view whose first row starts with a and
// whose third row starts with b (roll undone).
float BannerHeading(float a, float b);
// The texture column of a relation: 4 for relation 12, else relation modulo 4.
int32_t BannerColumn(int32_t relation);

class CBannerStripBatch : public IDeviceObject {
 public:
  explicit CBannerStripBatch(CStageRoot* root) : root_(root) {}
  ~CBannerStripBatch() override;
  CBannerStripBatch(const CBannerStripBatch&) = delete;
  CBannerStripBatch& operator=(const CBannerStripBatch&) = delete;

  // Empties the batch, keeps the camera and derives the heading and facing matrices.
  void Begin(const obgl::S_CAMERA& camera);
  // A castle's banner at scale 0.004; false when full or the mark has no owner.
  bool AddBanner(const S_BANNER_MARK& mark, BannerKind kind, const Matrix44& matrix);
  // A strongpoint's strip; false when full.
  bool AddStrip(const Matrix44& matrix, float scale, int32_t relation, BannerKind kind);
  // Builds the vertices of every strip into the vertex stream.
  void Fill();
  // The model pass's one draw call.
  void Draw(obgl::CDX9GraphicsDevice* device);

  // Loads the texture set and makes the declaration. A missing texture file leaves the
  // batch inactive (logged) and answers 0; a declaration that cannot be made E_FAIL.
  gfx9::HRESULT CreateDeviceObjects() override;
  // The vertex stream of 1,024 strips and the index stream; E_FAIL when either fails.
  gfx9::HRESULT RestoreDeviceObjects() override;
  gfx9::HRESULT InvalidateDeviceObjects() override;
  gfx9::HRESULT DeleteDeviceObjects() override;

  // True while the texture set and the declaration exist.
  bool IsActive() const { return texture_ != nullptr && declaration_ != nullptr; }
  // The last CreateDeviceObjects found no texture file 1307.
  bool IsTextureMissing() const { return textureMissing_; }
  int32_t Count() const { return count_; }
  BannerKind KindOf(int32_t strip) const { return kind_[size_t(strip)]; }
  int32_t RelationOf(int32_t strip) const { return relation_[size_t(strip)]; }
  int32_t CodeOf(int32_t strip) const { return code_[size_t(strip)]; }
  float ScaleOf(int32_t strip) const { return scale_[size_t(strip)]; }
  const Matrix44& MatrixOf(int32_t strip) const { return matrix_[size_t(strip)]; }
  const Matrix44& HeadingMatrix() const { return heading_; }
  const Matrix44& FacingMatrix() const { return facing_; }
  // The vertices Fill wrote last (four per strip, in strip order).
  const S_BANNER_VERTEX* Vertices() const { return vertices_.data(); }
  obgl::CDX9VertexStream* VertexStream() const { return vertexStream_; }
  obgl::CDX9IndexStream* IndexStream() const { return indexStream_; }
  obgl::CDX9TexContext* Texture() const { return texture_; }

 private:
  bool Add(BannerKind kind, int32_t relation, int32_t code, float scale, const Matrix44& matrix);
  void BuildStrip(int32_t strip, float width, float height, const float normal[3],
                  S_BANNER_VERTEX* out) const;

  CStageRoot* root_ = nullptr;
  std::array<BannerKind, kBannerStrips> kind_{};
  std::array<int32_t, kBannerStrips> relation_{};
  std::array<int32_t, kBannerStrips> code_{};
  std::array<float, kBannerStrips> scale_{};
  std::array<Matrix44, kBannerStrips> matrix_{};
  int32_t count_ = 0;
  obgl::S_CAMERA camera_{};
  Matrix44 heading_ = IdentityMatrix44();
  Matrix44 facing_ = IdentityMatrix44();
  obgl::CDX9TexContext* texture_ = nullptr;
  bool textureMissing_ = false;
  obgl::CDX9VertexDeclaration* declaration_ = nullptr;
  int32_t gridColumns_ = 1;
  int32_t gridRows_ = 1;
  obgl::CDX9VertexStream* vertexStream_ = nullptr;
  obgl::CDX9IndexStream* indexStream_ = nullptr;
  // The frame's vertices, built here and copied into the locked stream.
  std::array<S_BANNER_VERTEX, size_t(kBannerStrips) * kBannerStripVertices> vertices_{};
};
