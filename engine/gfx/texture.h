// Texture records, texture-context lists and contexts, and the texture objects made by code
// (render-target, managed, cube and volume textures).
#pragma once

#include <cstdint>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "platform/gfx9/resources.h"

namespace obgl {

class CDX9GraphicsDevice;
class CDX9Surface;

// Sampler settings of a texture record (bytes 8-23 of the record); the sampler cache keeps
// the same 16 bytes per stage and compares them as two 64-bit words.
struct S_DX9_GD_TEX_SAMPLER {
  uint16_t address = 0;    // bits 0-3 U, 4-7 V, 8-11 W (address indices)
  uint16_t filter = 0;     // bits 0-3 magnification, 4-7 minification, 8-11 mip filter
  uint8_t anisotropy = 0;  // index 0-7
  uint8_t maxMipLevel = 0;
  uint8_t droppedLevels = 0;  // top levels dropped at load
  uint8_t srgb = 0;
  float lodBias = 0.0f;
  uint32_t reserved = 0;
};
static_assert(sizeof(S_DX9_GD_TEX_SAMPLER) == 16);

enum class TextureRecordKind : uint16_t { Texture2D = 0, Cube = 1, Volume = 2 };

struct S_DX9_GD_TEX_RECORD {
  gfx9::IDirect3DBaseTexture9* texture = nullptr;
  uint8_t* parameters = nullptr;  // parameter records of the texture, or null
  S_DX9_GD_TEX_SAMPLER sampler;
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t depth = 0;
  uint16_t formatWord = 0;  // bits 0-7 format index, 8-10 kind, 11-14 level count

  int Format() const { return formatWord & 0xFF; }
  TextureRecordKind Kind() const { return static_cast<TextureRecordKind>(formatWord >> 8 & 7); }
  uint32_t Levels() const { return formatWord >> 11 & 15; }
  void SetFormatWord(int format, TextureRecordKind kind, uint32_t levels) {
    formatWord = static_cast<uint16_t>((format & 0xFF) | static_cast<uint16_t>(kind) << 8 |
                                       (levels & 15) << 11);
  }
};

// Finds a parameter record of a texture by identifier: its data and byte size, or false.
bool FindTextureParameter(const S_DX9_GD_TEX_RECORD* record, uint16_t identifier, const void*& data,
                          uint32_t& byteSize);
// Clears the record and fills the defaults: address U and V CLAMP, filters LINEAR, mip
// LINEAR with more than one level, depth 1.
void InitTextureRecord(S_DX9_GD_TEX_RECORD& record, gfx9::IDirect3DBaseTexture9* texture,
                       uint32_t width, uint32_t height, int format, uint32_t levels);

// A shared list of texture records with the file's extra data behind them; linked on the
// device so that it goes away with its textures.
class S_DX9_GD_TEX_CTX_LIST final : public CSafeResource {
 public:
  void Destroy() override;

  S_DX9_GD_TEX_CTX_LIST* prev = nullptr;
  S_DX9_GD_TEX_CTX_LIST* next = nullptr;
  uint32_t recordCount = 0;
  S_DX9_GD_TEX_RECORD* records = nullptr;
  uint8_t* extra = nullptr;
  uint32_t extraSize = 0;
  IMemoryAllocator* allocator = nullptr;
};

// A view on a list: one record pointer per texture.
class CDX9TexContext final : public CResource {
 public:
  void Destroy() override;

  uint32_t Count() const { return m_count; }
  // Record i, or null outside the context.
  S_DX9_GD_TEX_RECORD* Record(int32_t index) const;
  S_DX9_GD_TEX_RECORD** Records() { return m_records; }
  S_DX9_GD_TEX_CTX_LIST* List() const { return m_list; }

 private:
  friend class CDX9GraphicsDevice;
  uint32_t m_count = 0;
  S_DX9_GD_TEX_CTX_LIST* m_list = nullptr;
  S_DX9_GD_TEX_RECORD** m_records = nullptr;
  IMemoryAllocator* m_allocator = nullptr;
};

// A 2D or cube texture made by code. Render-target textures are listed on the device and
// re-created after a reset; each level (and face) has its surface.
class CDX9Texture : public CResource {
 public:
  void Destroy() override;

  S_DX9_GD_TEX_RECORD& Record() { return m_record; }
  const S_DX9_GD_TEX_RECORD& Record() const { return m_record; }
  bool IsListed() const { return m_inList; }
  // The colour space the texture was made with (its usage class: 1 sRGB, 0 linear).
  int32_t ColourSpace() const { return m_colourSpace; }
  // Surface of a level (cube: level-major, then face 0-5); null for managed textures.
  CDX9Surface* LevelSurface(uint32_t level, uint32_t face = 0) const;
  // Locks one level (cube: a face of a level) by mode 0 read, 1 write, 2 write; the pitch
  // and the texels, or null.
  void* LockRect(uint32_t level, uint32_t mode, int32_t& pitch);
  void* LockRect(uint32_t face, uint32_t level, uint32_t mode, int32_t& pitch);
  void UnlockRect(uint32_t level);
  void UnlockRect(uint32_t face, uint32_t level);
  // Thin form callers use for level 0-based locks of a 2D texture.
  void* LockLevel(int32_t& pitch, uint32_t level, uint32_t mode) {
    return LockRect(level, mode, pitch);
  }

 protected:
  friend class CDX9GraphicsDevice;
  S_DX9_GD_TEX_RECORD m_record;
  bool m_inList = false;
  bool m_cube = false;
  CDX9Texture* m_next = nullptr;
  CDX9Surface** m_surfaces = nullptr;
  uint32_t m_surfaceCount = 0;
  int32_t m_multisample = 0;
  int32_t m_colourSpace = 0;
  IMemoryAllocator* m_allocator = nullptr;
};

// A volume texture made by code; not listed.
class CDX9VolumeTexture final : public CResource {
 public:
  void Destroy() override;
  S_DX9_GD_TEX_RECORD& Record() { return m_record; }
  // Locks a box of a level (null box: the whole level) by mode 0 read, 1 and 2 write; row and
  // slice pitch and the texels, or null.
  void* LockBox(uint32_t level, const gfx9::D3DBOX* box, uint32_t mode, int32_t& rowPitch,
                int32_t& slicePitch);
  void UnlockBox(uint32_t level);

 private:
  friend class CDX9GraphicsDevice;
  S_DX9_GD_TEX_RECORD m_record;
  IMemoryAllocator* m_allocator = nullptr;
};

}  // namespace obgl
