// The pieces of a cloud: which rectangle of which texture of one texture context each cloud
// particle may show. Cut from the texture as a regular grid, given by the caller, or read with
// the texture from a "TC1G" file.
#pragma once

#include <cstdint>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"

namespace obgl {

class CDX9GraphicsDevice;
class CDX9TexContext;
struct S_DX9_GD_TEX_RECORD;

// One piece, 32 bytes, the same in memory and in the file (little-endian).
struct S_CLOUD_PIECE_RECORD {
  float u0 = 0.0f;  // left
  float v0 = 0.0f;  // top
  float u1 = 0.0f;  // right
  float v1 = 0.0f;  // bottom
  int32_t textureIndex = 0;
  uint32_t reserved[3] = {};
};
static_assert(sizeof(S_CLOUD_PIECE_RECORD) == 32);

// The "TC1G" file: magic, version "1000", a reserved word, the record count N, N records,
// then one texture in the engine's texture-file format.
inline constexpr uint32_t kCloudPieceFileHeaderBytes = 16;
// More pieces than a particle index can pick are never asked for.
inline constexpr uint32_t kMaxCloudPieceRecords = 65536;

class CCloudParticleTexture final : public CResource {
 public:
  // T x rows x columns records over the T textures of the context, texture by texture, row
  // by row; null for a null texture or an empty grid. The texture gains a reference.
  static CCloudParticleTexture* CreateGrid(CDX9TexContext* texture, uint32_t columns, uint32_t rows,
                                           IMemoryAllocator* allocator);
  // Reads a "TC1G" file. Null for another magic or version (before anything is allocated), a
  // record count the rest of the stream cannot hold, a short read, a texture that does not
  // load or a record naming a texture the loaded context lacks.
  static CCloudParticleTexture* CreateFromFile(IInputStream& stream, CDX9GraphicsDevice* device,
                                               IMemoryAllocator* allocator);
  // `count` copies of `records` on the context (a reference is added); null for a null
  // texture, when exactly one of count and records is missing, or for a record naming a
  // texture the context lacks.
  static CCloudParticleTexture* CreateWithRecords(CDX9TexContext* texture, uint32_t count,
                                                  const S_CLOUD_PIECE_RECORD* records,
                                                  IMemoryAllocator* allocator);
  // `count` zeroed records on a new context of one empty slot; null when the device cannot
  // make it.
  static CCloudParticleTexture* CreateBlank(CDX9GraphicsDevice* device, uint32_t count,
                                            IMemoryAllocator* allocator);
  void Destroy() override;

  // Puts `texture` into the context's first slot (no reference) and replaces the table.
  // False, changing nothing, when exactly one of count and records is missing, the table has
  // no room for `count` records or a record names a texture the context lacks.
  bool SetRecords(S_DX9_GD_TEX_RECORD* texture, uint32_t count,
                  const S_CLOUD_PIECE_RECORD* records);
  // (u0, v0) and (u1, v1) of a record; false past the table.
  bool GetRecord(uint32_t index, float uv0[2], float uv1[2]) const;
  const S_CLOUD_PIECE_RECORD* Record(uint32_t index) const {
    return index < count_ ? Records() + index : nullptr;
  }
  uint32_t GetRecordCount() const { return count_; }
  uint32_t Capacity() const { return capacity_; }
  CDX9TexContext* GetTexture() const { return texture_; }

 private:
  CCloudParticleTexture() = default;
  ~CCloudParticleTexture() override;
  static CCloudParticleTexture* Allocate(IMemoryAllocator* allocator, uint32_t capacity);
  S_CLOUD_PIECE_RECORD* Records() { return reinterpret_cast<S_CLOUD_PIECE_RECORD*>(this + 1); }
  const S_CLOUD_PIECE_RECORD* Records() const {
    return reinterpret_cast<const S_CLOUD_PIECE_RECORD*>(this + 1);
  }
  bool IndicesFit(uint32_t count, const S_CLOUD_PIECE_RECORD* records) const;

  IMemoryAllocator* allocator_ = nullptr;
  CDX9TexContext* texture_ = nullptr;
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
};
static_assert(sizeof(CCloudParticleTexture) % alignof(S_CLOUD_PIECE_RECORD) == 0);

}  // namespace obgl
