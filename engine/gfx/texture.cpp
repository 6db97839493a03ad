// Texture records, texture-context lists and contexts, texture objects made by code, and
// the device's loader of "GT1G" texture files.
#include "engine/gfx/texture.h"
#include "engine/core/critical_section.h"
#include "engine/core/system.h"
#include "platform/little_endian.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

#include "engine/gfx/device_tables.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/pixel_format.h"
#include "engine/gfx/texture_file.h"

namespace obgl {

using namespace gfx9;
using namespace gfxtables;

namespace {

// Bound on the extra data block of one texture file.
constexpr uint32_t kMaxExtraDataBytes = 16u << 20;

// A short read counts as failure, so callers can treat a file that ends early like any other bad
// file. The buffer may then be partly filled and must not be used.
bool ReadExact(IInputStream& stream, void* buffer, uint32_t count) {
  return stream.Read(buffer, 0, count) == count;
}

// Takes a 64-bit count because the texel sizes of skipped levels are summed in 64 bits, while one
// Skip call gets at most 0x40000000 bytes. A count of 0x90000000 becomes steps of 0x40000000,
// 0x40000000 and 0x10000000. A zero count succeeds without touching the stream.
bool SkipExact(IInputStream& stream, uint64_t count) {
  while (count > 0) {
    const auto step = static_cast<uint32_t>(std::min<uint64_t>(count, 0x4000'0000u));
    if (stream.Skip(step) != step) return false;
    count -= step;
  }
  return true;
}

// Mode 1 differs from mode 2 just for a listed 2D texture, which gets the no-overwrite flag. The
// cube and volume locks pass false for `listed`, so for them each nonzero mode locks without
// flags.
DWORD LockFlags(uint32_t mode, bool listed) {
  if (mode == 0) return D3DLOCK_READONLY;
  return mode == 1 && listed ? D3DLOCK_NOOVERWRITE : 0;
}

// Reads `rows` rows of `rowBytes` bytes into a locked level: one read when the rows are
// packed, else row by row at `pitch` offsets.
bool ReadRows(IInputStream& stream, uint8_t* bits, uint32_t pitch, uint32_t rowBytes,
              uint32_t rows) {
  // Equal sizes mean no padding, so the level can be filled in one read. With 12-byte rows and a
  // pitch of 16, the rows go to offsets 0, 16 and 32 and the 4 padding bytes stay untouched. A row
  // longer than the pitch is refused because it would run into the next one.
  if (rowBytes == pitch) return ReadExact(stream, bits, rowBytes * rows);
  if (rowBytes > pitch) return false;
  for (uint32_t y = 0; y < rows; ++y) {
    if (!ReadExact(stream, bits + static_cast<size_t>(y) * pitch, rowBytes)) return false;
  }
  return true;
}

}  // namespace

// A null record gives false, which lets callers pass the result of Record() straight in without
// testing it.
bool FindTextureParameter(const S_DX9_GD_TEX_RECORD* record, uint16_t identifier, const void*& data,
                          uint32_t& byteSize) {
  return record && FindParameterRecord(record->parameters, identifier, data, byteSize);
}

// Resets the whole record first, so anything set earlier is lost. Callers that make cubes or
// volumes must set depth and the format word again afterwards, because this fills in a 2D texture
// of depth 1.
void InitTextureRecord(S_DX9_GD_TEX_RECORD& record, IDirect3DBaseTexture9* texture, uint32_t width,
                       uint32_t height, int format, uint32_t levels) {
  record = S_DX9_GD_TEX_RECORD{};
  record.texture = texture;
  record.sampler.address = 1 | 1 << 4;
  // Three 4-bit fields, in the layout CreateFileTexture also writes: magnification, minification,
  // then mip filter. A texture with several levels gets 0x211, one with a single level 0x011, so
  // mip filtering stays off when there is nothing to filter between.
  record.sampler.filter = static_cast<uint16_t>(1 | 1 << 4 | (levels > 1 ? 2 << 8 : 0));
  record.width = static_cast<uint16_t>(width);
  record.height = static_cast<uint16_t>(height);
  record.depth = 1;
  record.SetFormatWord(format, TextureRecordKind::Texture2D, levels);
}

// ---- Lists and contexts --------------------------------------------------------------

void S_DX9_GD_TEX_CTX_LIST::Destroy() {
  // The records sit inside the list's own memory block, so just the device textures need releasing
  // here. A record whose texture was never made, for example after a load that failed halfway,
  // holds null and is passed over.
  for (uint32_t i = 0; i < recordCount; ++i) {
    if (records[i].texture) records[i].texture->Release();
    records[i].texture = nullptr;
  }
  if (CDX9GraphicsDevice* device = CDX9GraphicsDevice::GetDevice()) device->UnlinkList(this);
  // The allocator is copied out first because the field belongs to an object that no longer exists
  // once the destructor has run. The other Destroy methods here follow the same order.
  IMemoryAllocator* alloc = allocator;
  this->~S_DX9_GD_TEX_CTX_LIST();
  alloc->Free(this);
}

// Takes the device lock itself, the same lock CreateTexContext holds when it adds a list, so lists
// can be added and removed from different threads.
void CDX9GraphicsDevice::UnlinkList(S_DX9_GD_TEX_CTX_LIST* list) {
  CScopedLock lock(true, m_deviceLock);
  m_texLists.Unlink(list);
}

// Null is returned for a negative or too large index, and also for a slot inside the range that
// has no record assigned, so callers must test the result in both cases.
S_DX9_GD_TEX_RECORD* CDX9TexContext::Record(int32_t index) const {
  if (index < 0 || static_cast<uint32_t>(index) >= m_count) return nullptr;
  return m_records[index];
}

// Gives up the context's reference on its list. The records and their textures live on while a
// clone made by CloneTexContext still holds the same list.
void CDX9TexContext::Destroy() {
  if (m_list) m_list->Release();
  IMemoryAllocator* alloc = m_allocator;
  this->~CDX9TexContext();
  alloc->Free(this);
}

// Makes a context with `pointerCount` record slots and, if `recordCount` is not zero, a list that
// owns the records and the extra bytes. Each is one block: the context is followed by its slots,
// the list by its records and then the extra data. The caller receives one reference. With no
// records there is no list, and `extraBytes` is then not allocated.
CDX9TexContext* CDX9GraphicsDevice::CreateTexContext(uint32_t pointerCount, uint32_t recordCount,
                                                     uint32_t extraBytes) {
  if (pointerCount > kMaxTexturesPerFile || recordCount > kMaxTexturesPerFile ||
      extraBytes > kMaxExtraDataBytes) {
    return nullptr;
  }
  // Zeroed memory matters here: the slots behind the context object are not written by its
  // constructor, so those without a record stay null.
  void* memory = m_allocator->AllocateZeroed(sizeof(CDX9TexContext) + pointerCount * sizeof(void*),
                                             kDeviceTag);
  if (!memory) return nullptr;
  auto* context = new (memory) CDX9TexContext();
  context->m_allocator = m_allocator;
  context->m_count = pointerCount;
  context->m_records = reinterpret_cast<S_DX9_GD_TEX_RECORD**>(static_cast<uint8_t*>(memory) +
                                                               sizeof(CDX9TexContext));
  context->SetRefCount(1);
  if (recordCount == 0) return context;
  const size_t bytes =
      sizeof(S_DX9_GD_TEX_CTX_LIST) + recordCount * sizeof(S_DX9_GD_TEX_RECORD) + extraBytes;
  void* listMemory = m_allocator->AllocateZeroed(bytes, kDeviceTag);
  if (!listMemory) {
    // The context has no list yet, and its Destroy accepts that, so this frees just the context
    // block.
    context->Destroy();
    return nullptr;
  }
  auto* list = new (listMemory) S_DX9_GD_TEX_CTX_LIST();
  list->allocator = m_allocator;
  list->recordCount = recordCount;
  list->records = new (static_cast<uint8_t*>(listMemory) + sizeof(S_DX9_GD_TEX_CTX_LIST))
      S_DX9_GD_TEX_RECORD[recordCount];
  list->extra = reinterpret_cast<uint8_t*>(list->records + recordCount);
  list->extraSize = extraBytes;
  {
    // The system lock and the device lock are taken in separate scopes, one after the other, so
    // this function never holds both and sets no lock order between them.
    CScopedLock lock(true, &CDX9System::SystemLock());
    list->SetRefCount(1);
  }
  {
    CScopedLock lock(true, m_deviceLock);
    m_texLists.PushFront(list);
  }
  // The list's single reference passes to the context here, without an AddRef, and is given back
  // in CDX9TexContext::Destroy.
  context->m_list = list;
  for (uint32_t i = 0; i < pointerCount && i < recordCount; ++i)
    context->m_records[i] = &list->records[i];
  return context;
}

// The clone gets its own slots but shares the source's list, so no texture is copied and a change
// to a shared record shows through both contexts. Slots start out in list order. With
// `copyPointers` they are replaced by the source's current slots, null ones included.
CDX9TexContext* CDX9GraphicsDevice::CloneTexContext(CDX9TexContext* source, bool copyPointers) {
  if (!source) return nullptr;
  CDX9TexContext* context = CreateTexContext(source->m_count, 0, 0);
  if (!context) return nullptr;
  if (source->m_list) {
    // The reference is taken before the pointer is stored because the clone's Destroy will release
    // it.
    source->m_list->AddRef();
    context->m_list = source->m_list;
    for (uint32_t i = 0; i < context->m_count && i < source->m_list->recordCount; ++i) {
      context->m_records[i] = &source->m_list->records[i];
    }
  }
  if (copyPointers)
    std::copy(source->m_records, source->m_records + source->m_count, context->m_records);
  return context;
}

// Looks at the parameters of the context's first record alone. An empty context gives a null
// record, which FindTextureParameter turns into false.
bool CDX9GraphicsDevice::GetTextureAttribute(const CDX9TexContext* context, uint16_t identifier,
                                             const void*& data, uint32_t& byteSize) const {
  return context && obgl::FindTextureParameter(context->Record(0), identifier, data, byteSize);
}

// ---- Loading "GT1G" ------------------------------------------------------------------

bool CDX9GraphicsDevice::CreateFileTexture(S_DX9_GD_TEX_RECORD& record, uint32_t descA,
                                           uint32_t descB, const uint8_t* extension, int32_t drop,
                                           int32_t maxLog2) {
  S_GT1G_DESC_A a = DecodeDescriptorA(descA);
  const S_GT1G_DESC_B b = DecodeDescriptorB(descB);
  const S_GT1G_EXTENSION e = extension ? DecodeExtension(extension) : S_GT1G_EXTENSION{};
  // bit_width minus one is the rounded-down base-2 logarithm: a limit of 4096 has bit width 13 and
  // gives 12. The lower bound of 1 keeps a zero capability from giving -1, which would turn into a
  // huge unsigned limit.
  const uint32_t maxDimension = std::max<uint32_t>(m_caps.MaxTextureWidth, 1);
  if (!IsLoadableDescriptor(a, static_cast<uint32_t>(std::bit_width(maxDimension) - 1)))
    return false;
  // Changes `a` in place, so the sizes and level count used from here on are those of the reduced
  // texture, not of the file. The number of dropped levels goes into the record so that ReadTexels
  // can step over their texels.
  const uint32_t dropped = ReduceTextureLevels(a, drop, maxLog2);
  // Bits 8-11 keep what the record already held; the two lower 4-bit fields are replaced. U mode 1
  // and V mode 3 give 0x31.
  record.sampler.address =
      static_cast<uint16_t>((record.sampler.address & 0xF00) | b.addressU | b.addressV << 4);
  // The level count is the one after reduction, so a file with mip levels that is cut down to a
  // single level also loses its mip filter.
  record.sampler.filter = static_cast<uint16_t>(b.magFilter | b.minFilter << 4 |
                                                (a.levels >= 2 ? b.mipFilter : 0) << 8);
  record.sampler.anisotropy = static_cast<uint8_t>(b.anisotropy);
  record.sampler.maxMipLevel = e.maxMipLevel;
  record.sampler.lodBias = e.lodBias;
  record.sampler.srgb = e.srgb;
  record.sampler.droppedLevels = static_cast<uint8_t>(dropped);
  const uint32_t w = 1u << a.log2Width, h = 1u << a.log2Height;
  record.width = static_cast<uint16_t>(w);
  record.height = static_cast<uint16_t>(h);
  const auto kind = static_cast<TextureRecordKind>(a.kind);
  // For a cube this holds the number of faces, for a volume the number of slices: a log2Depth of 3
  // gives 8. ReadTexels therefore uses it as a depth just for volumes.
  record.depth = static_cast<uint16_t>(kind == TextureRecordKind::Cube     ? 6
                                       : kind == TextureRecordKind::Volume ? 1u << a.log2Depth
                                                                           : 1);
  record.SetFormatWord(static_cast<int>(a.format), kind, a.levels);
  const D3DFORMAT format = D3DFormat(static_cast<int32_t>(a.format));
  HRESULT hr;
  // The kind picks the interface stored behind the base pointer. LevelHolds and ReadTexels cast
  // back by the kind in the record, so the two must agree. The managed pool lets these textures be
  // locked for filling and keeps their contents through a device reset.
  switch (kind) {
    case TextureRecordKind::Texture2D: {
      IDirect3DTexture9* t = nullptr;
      hr = m_d3dDevice->CreateTexture(w, h, a.levels, 0, format, D3DPOOL::D3DPOOL_MANAGED, &t,
                                      nullptr);
      record.texture = t;
      break;
    }
    case TextureRecordKind::Cube: {
      IDirect3DCubeTexture9* t = nullptr;
      hr = m_d3dDevice->CreateCubeTexture(w, a.levels, 0, format, D3DPOOL::D3DPOOL_MANAGED, &t,
                                          nullptr);
      record.texture = t;
      break;
    }
    default: {
      IDirect3DVolumeTexture9* t = nullptr;
      hr = m_d3dDevice->CreateVolumeTexture(w, h, record.depth, a.levels, 0, format,
                                            D3DPOOL::D3DPOOL_MANAGED, &t, nullptr);
      record.texture = t;
      break;
    }
  }
  // Ensures a failed creation leaves null, which the list's Destroy relies on to decide whether
  // there is anything to release.
  if (FAILED(hr)) record.texture = nullptr;
  return record.texture != nullptr;
}

namespace {

// Whether level `level` of a created texture is at least w x h (x d for a volume): the
// rows and slices the loader writes into it must lie inside what the device made.
bool LevelHolds(const S_DX9_GD_TEX_RECORD& record, uint32_t level, uint32_t w, uint32_t h,
                uint32_t d) {
  // The description is read just after GetLevelDesc has succeeded, so a level the texture does not
  // have gives false. Depth is compared for volumes alone.
  switch (record.Kind()) {
    case TextureRecordKind::Volume: {
      D3DVOLUME_DESC desc{};
      return SUCCEEDED(static_cast<IDirect3DVolumeTexture9*>(record.texture)
                           ->GetLevelDesc(level, &desc)) &&
             desc.Width >= w && desc.Height >= h && desc.Depth >= d;
    }
    case TextureRecordKind::Cube: {
      D3DSURFACE_DESC desc{};
      return SUCCEEDED(
                 static_cast<IDirect3DCubeTexture9*>(record.texture)->GetLevelDesc(level, &desc)) &&
             desc.Width >= w && desc.Height >= h;
    }
    default: {
      D3DSURFACE_DESC desc{};
      return SUCCEEDED(
                 static_cast<IDirect3DTexture9*>(record.texture)->GetLevelDesc(level, &desc)) &&
             desc.Width >= w && desc.Height >= h;
    }
  }
}

}  // namespace

// Fills an existing texture from the stream, which must stand at the first texel of the file's
// largest level. Width, height and level count come from the record, while the three logarithms
// describe the file's base level, which is larger when levels were dropped. Texels are read level
// by level, with all faces of a cube level before the next level.
bool CDX9GraphicsDevice::ReadTexels(S_DX9_GD_TEX_RECORD& record, IInputStream& stream,
                                    uint32_t fileLog2W, uint32_t fileLog2H, uint32_t fileLog2D) {
  const int format = record.Format();
  const TextureRecordKind kind = record.Kind();
  S_GT1G_DESC_A file;
  file.kind = static_cast<uint32_t>(kind);
  file.format = static_cast<uint32_t>(format);
  file.log2Width = fileLog2W;
  file.log2Height = fileLog2H;
  file.log2Depth = fileLog2D;
  // With a 1024x1024 file and two dropped levels, the bytes of the 1024 and 512 levels are stepped
  // over and reading starts at the record's 256x256.
  if (!SkipExact(stream, TextureLevelsBytes(file, record.sampler.droppedLevels))) return false;
  // The count has served its purpose once the skip is done. ReloadTexture accepts just records
  // where it is zero.
  record.sampler.droppedLevels = 0;
  uint32_t w = record.width, h = record.height,
           d = kind == TextureRecordKind::Volume ? record.depth : 1u;
  const uint32_t faces = kind == TextureRecordKind::Cube ? 6 : 1;
  for (uint32_t level = 0; level < record.Levels(); ++level) {
    // Checked before locking, since the loops below write as many rows and slices as the record's
    // sizes call for, whatever the device really made.
    if (!LevelHolds(record, level, w, h, d)) return false;
    const uint32_t rowBytes = FormatRowBytes(format, w);
    const uint32_t rows = FormatRowCount(format, h);
    for (uint32_t face = 0; face < faces; ++face) {
      bool ok;
      if (kind == TextureRecordKind::Volume) {
        auto* volume = static_cast<IDirect3DVolumeTexture9*>(record.texture);
        D3DLOCKED_BOX box{};
        if (FAILED(volume->LockBox(level, &box, nullptr, 0))) return false;
        ok = true;
        // Slices start SlicePitch bytes apart, which may be more than the rows take up. The loop
        // stops at the first short read but still reaches the unlock below.
        for (uint32_t slice = 0; slice < d && ok; ++slice) {
          ok = ReadRows(
              stream,
              static_cast<uint8_t*>(box.pBits) + static_cast<size_t>(slice) * box.SlicePitch,
              static_cast<uint32_t>(box.RowPitch), rowBytes, rows);
        }
        volume->UnlockBox(level);
      } else {
        D3DLOCKED_RECT locked{};
        HRESULT hr;
        if (kind == TextureRecordKind::Cube) {
          hr = static_cast<IDirect3DCubeTexture9*>(record.texture)
                   ->LockRect(static_cast<D3DCUBEMAP_FACES>(face), level, &locked, nullptr, 0);
        } else {
          hr =
              static_cast<IDirect3DTexture9*>(record.texture)->LockRect(level, &locked, nullptr, 0);
        }
        if (FAILED(hr)) return false;
        ok = ReadRows(stream, static_cast<uint8_t*>(locked.pBits),
                      static_cast<uint32_t>(locked.Pitch), rowBytes, rows);
        if (kind == TextureRecordKind::Cube) {
          static_cast<IDirect3DCubeTexture9*>(record.texture)
              ->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), level);
        } else {
          static_cast<IDirect3DTexture9*>(record.texture)->UnlockRect(level);
        }
      }
      // Tested after the unlock, so a truncated file does not leave the level locked.
      if (!ok) return false;
    }
    w = HalveMipExtent(w);
    h = HalveMipExtent(h);
    d = HalveMipExtent(d);
  }
  return true;
}

// Reads the fixed part of the header, plus 8 more bytes when the parser asks for the long form. On
// success the stream stands at the texture offset table and `position` holds the bytes consumed
// since the start of the header, the base that the table's offsets are measured from.
bool CDX9GraphicsDevice::ReadTextureHeader(IInputStream& stream, S_GT1G_HEADER& h,
                                           uint32_t& position) {
  uint8_t header[kTextureFileLongHeaderSize];
  if (!ReadExact(stream, header, kTextureFileShortHeaderSize)) return false;
  const TextureHeaderResult result = ParseTextureFileHeaderStart(header, h);
  if (result == TextureHeaderResult::NeedsLongHeader) {
    if (!ReadExact(stream, header + kTextureFileShortHeaderSize, 8)) return false;
    ParseTextureFileHeaderTail(header + kTextureFileShortHeaderSize, h);
  } else if (result != TextureHeaderResult::Ok) {
    return false;
  }
  // The size comes from the file and decides how much CreateTexContext allocates, so it is held to
  // the fixed bound and to what the stream can still deliver.
  if (h.extraDataSize > kMaxExtraDataBytes || h.extraDataSize > stream.BytesLeft()) return false;
  // Steps over header bytes beyond those parsed: a stated size of 40 with 32 expected skips 8.
  if (!SkipExact(stream, h.headerSize - h.expectedHeaderSize)) return false;
  position = h.headerSize;
  return true;
}

// Reads the two descriptor words and, if the version and the second word call for it, the
// extension behind them. `extension` is written just when `hasExtension` comes back true, so
// callers must test that before using it.
bool CDX9GraphicsDevice::ReadDescriptors(IInputStream& stream, const S_GT1G_HEADER& h,
                                         uint32_t& descA, uint32_t& descB, uint8_t* extension,
                                         bool& hasExtension) {
  uint8_t desc[8];
  if (!ReadExact(stream, desc, 8)) return false;
  descA = plat::LoadLe32(desc);
  descB = plat::LoadLe32(desc + 4);
  hasExtension = HasExtension(h.version, DecodeDescriptorB(descB));
  return !hasExtension || ReadExact(stream, extension, kTextureExtensionSize);
}

// Shared loader for both file layouts. With `withTexels`, each texture's texels directly follow
// its descriptor and are read in the same pass. Without it, descriptors are found through the
// offset table and the textures are created but not filled. A failure at any texture destroys the
// whole context, so the caller gets all textures or null.
CDX9TexContext* CDX9GraphicsDevice::LoadTextures(IInputStream& stream, int32_t drop,
                                                 int32_t maxLog2, bool withTexels) {
  if (!m_d3dDevice) return nullptr;
  S_GT1G_HEADER h;
  uint32_t position = 0;
  if (!ReadTextureHeader(stream, h, position)) return nullptr;
  std::vector<uint32_t> offsets(h.textureCount);
  if (h.textureCount && !ReadExact(stream, offsets.data(), 4 * h.textureCount)) return nullptr;
  // Follows the stream so that table offsets can be turned into skips. With a 32-byte header, two
  // textures and 16 extra bytes it reaches 32 + 8 + 16 = 56, and an offset of 64 then skips 8
  // bytes. Texels are not counted, which does no harm because the mode that reads them does not
  // use the position.
  position += 4 * h.textureCount;
  CDX9TexContext* context = CreateTexContext(h.textureCount, h.textureCount, h.extraDataSize);
  if (!context) return nullptr;
  S_DX9_GD_TEX_CTX_LIST* list = context->m_list;
  // Must come before `list` is used, because a context without records has no list.
  if (h.textureCount == 0) return context;
  if (h.extraDataSize && !ReadExact(stream, list->extra, h.extraDataSize)) {
    context->Destroy();
    return nullptr;
  }
  position += h.extraDataSize;
  uint32_t extraPos = 0;
  for (uint32_t i = 0; i < h.textureCount; ++i) {
    S_DX9_GD_TEX_RECORD& record = list->records[i];
    bool ok = true;
    // The stream just moves forward, so each offset must be at or beyond the end of the previous
    // descriptor. An offset that points back fails the load.
    if (!withTexels) {
      // Step to the texture's descriptor through the offset table.
      ok = offsets[i] >= position && SkipExact(stream, offsets[i] - position);
      position = offsets[i];
    }
    uint32_t descA = 0, descB = 0;
    uint8_t extension[kTextureExtensionSize];
    bool hasExtension = false;
    ok = ok && ReadDescriptors(stream, h, descA, descB, extension, hasExtension);
    position += 8 + (hasExtension ? kTextureExtensionSize : 0);
    const S_GT1G_DESC_A a = DecodeDescriptorA(descA);
    // For a higher kind number no device texture is made and no texels are read: the record keeps
    // a null texture, though its parameters are still attached below.
    if (ok && a.kind <= static_cast<uint32_t>(TextureKind::Volume)) {
      // The texels follow the descriptor: a texture the rest of the file cannot fill is
      // refused before the device sets memory aside for it.
      ok = TextureLevelsBytes(a, a.levels) <= stream.BytesLeft() &&
           CreateFileTexture(record, descA, descB, hasExtension ? extension : nullptr, drop,
                             maxLog2) &&
           (!withTexels || ReadTexels(record, stream, a.log2Width, a.log2Height, a.log2Depth));
    }
    // Parameter blocks lie back to back in the extra data, in texture order. `extraPos` goes in as
    // the start of this texture's block and comes back as the start of the next. The record points
    // into the list's memory, so the pointer lives as long as the list.
    if (ok && a.parameterCount) {
      record.parameters = list->extra + extraPos;
      ok = MarkParameterRecords(list->extra, list->extraSize, extraPos, a.parameterCount, extraPos);
      if (!ok) record.parameters = nullptr;
    }
    if (!ok) {
      // Nobody else has seen the context yet, so it can be destroyed directly. That also releases
      // the textures already made for earlier records.
      context->Destroy();
      return nullptr;
    }
  }
  return context;
}

CDX9TexContext* CDX9GraphicsDevice::LoadTexture(IInputStream& stream, int32_t drop,
                                                int32_t maxLog2) {
  return LoadTextures(stream, drop, maxLog2, true);
}

// The textures come back at their final size with no texels written. Their droppedLevels count
// stays as set, because ReadTexels, which clears it, does not run here.
CDX9TexContext* CDX9GraphicsDevice::LoadTextureArray(IInputStream& stream, int32_t drop,
                                                     int32_t maxLog2) {
  return LoadTextures(stream, drop, maxLog2, false);
}

// Refills the textures of an existing context in place, so the texture pointers held by its
// records stay valid. Returns the same context on success. On failure it releases the caller's
// reference and returns null, so the old pointer must not be used afterwards.
CDX9TexContext* CDX9GraphicsDevice::ReloadTexture(CDX9TexContext* context, IInputStream& stream) {
  if (!context) return nullptr;
  S_GT1G_HEADER h;
  uint32_t position = 0;
  S_DX9_GD_TEX_CTX_LIST* list = context->m_list;
  // Texture count and extra size must equal those of the list, since nothing is reallocated. The
  // offset table and extra data are then stepped over together; the parameters from the first load
  // stay in use.
  bool ok = m_d3dDevice && list && ReadTextureHeader(stream, h, position) &&
            h.textureCount == list->recordCount && h.extraDataSize == list->extraSize &&
            SkipExact(stream, 4ull * h.textureCount + h.extraDataSize);
  for (uint32_t i = 0; ok && i < h.textureCount; ++i) {
    S_DX9_GD_TEX_RECORD& record = list->records[i];
    uint32_t descA = 0, descB = 0;
    uint8_t extension[kTextureExtensionSize];
    bool hasExtension = false;
    ok = ReadDescriptors(stream, h, descA, descB, extension, hasExtension);
    const S_GT1G_DESC_A a = DecodeDescriptorA(descA);
    // Kinds without a device texture have nothing to refill. A failed read also lands here, and
    // the loop condition then ends the loop.
    if (!ok || a.kind > static_cast<uint32_t>(TextureKind::Volume)) continue;
    // The file must match the texture already made: same kind, format, size and levels.
    ok = record.texture && static_cast<uint32_t>(record.Kind()) == a.kind &&
         static_cast<uint32_t>(record.Format()) == a.format &&
         record.width == (1u << a.log2Width) && record.height == (1u << a.log2Height) &&
         (a.kind != static_cast<uint32_t>(TextureKind::Volume) ||
          record.depth == (1u << a.log2Depth)) &&
         record.Levels() == a.levels && record.sampler.droppedLevels == 0 &&
         ReadTexels(record, stream, a.log2Width, a.log2Height, a.log2Depth);
  }
  if (!ok) {
    context->Release();
    return nullptr;
  }
  return context;
}

// ---- Textures made by code -----------------------------------------------------------

CDX9Surface* CDX9Texture::LevelSurface(uint32_t level, uint32_t face) const {
  // Cube surfaces are stored six per level: level 2, face 3 is index 15. RecreateTexture undoes
  // this with 15 / 6 = 2 and 15 % 6 = 3. `face` must be below 6, because the check covers the
  // combined index alone. Textures created without surfaces have a count of zero and give null.
  const uint32_t index = m_cube ? level * 6 + face : level;
  return index < m_surfaceCount ? m_surfaces[index] : nullptr;
}

// For 2D textures; a cube gives null and needs the overload that takes a face. `pitch` is written
// on success alone, and a non-null result must be paired with UnlockRect for the same level.
void* CDX9Texture::LockRect(uint32_t level, uint32_t mode, int32_t& pitch) {
  if (!m_record.texture || m_cube) return nullptr;
  D3DLOCKED_RECT locked{};
  if (FAILED(static_cast<IDirect3DTexture9*>(m_record.texture)
                 ->LockRect(level, &locked, nullptr, LockFlags(mode, m_inList)))) {
    return nullptr;
  }
  pitch = locked.Pitch;
  return locked.pBits;
}

// The face comes before the level here, and UnlockRect for cubes takes them in the same order.
void* CDX9Texture::LockRect(uint32_t face, uint32_t level, uint32_t mode, int32_t& pitch) {
  if (!m_record.texture || !m_cube) return nullptr;
  D3DLOCKED_RECT locked{};
  if (FAILED(static_cast<IDirect3DCubeTexture9*>(m_record.texture)
                 ->LockRect(static_cast<D3DCUBEMAP_FACES>(face), level, &locked, nullptr,
                            LockFlags(mode, false)))) {
    return nullptr;
  }
  pitch = locked.Pitch;
  return locked.pBits;
}

void CDX9Texture::UnlockRect(uint32_t level) {
  if (m_record.texture && !m_cube)
    static_cast<IDirect3DTexture9*>(m_record.texture)->UnlockRect(level);
}

void CDX9Texture::UnlockRect(uint32_t face, uint32_t level) {
  if (m_record.texture && m_cube) {
    static_cast<IDirect3DCubeTexture9*>(m_record.texture)
        ->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), level);
  }
}

// Leaves the device's list first, so that code walking the list cannot reach a texture that is
// being taken apart. The device may already be gone, in which case there is no list to leave.
void CDX9Texture::Destroy() {
  CDX9GraphicsDevice* device = CDX9GraphicsDevice::GetDevice();
  if (m_inList && device) device->Unlist(m_cube ? device->m_rtCubes : device->m_rtTextures, this);
  // The surface objects lie in the texture's own memory block, so they are destructed but not
  // freed one by one. Pointers obtained from LevelSurface therefore end with the texture.
  for (uint32_t i = 0; i < m_surfaceCount; ++i) {
    CDX9Surface* s = m_surfaces[i];
    if (s->m_surface) s->m_surface->Release();
    s->~CDX9Surface();
  }
  if (m_record.texture) m_record.texture->Release();
  IMemoryAllocator* alloc = m_allocator;
  this->~CDX9Texture();
  alloc->Free(this);
}

// Creates the device texture from what the record says and attaches its level surfaces to the
// existing surface objects, so engine pointers to both stay valid. The record must be filled in
// beforehand. The old texture pointer is overwritten without a Release, so it must have been
// released already. On failure the cleanup is left to the caller, and some surfaces may already be
// attached.
bool CDX9GraphicsDevice::RecreateTexture(CDX9Texture* t, bool useHooks) {
  const S_DX9_GD_TEX_RECORD& r = t->m_record;
  void* out = nullptr;
  if (useHooks) {
    S_DX9_GD_HOOK_PARAMS p;
    p.device = m_d3dDevice;
    // A 2D hook receives all six words. For a cube the copy starts at the second, so an edge of
    // 256 appears once, followed by levels, format, multisample and colour space.
    const uint32_t words[6] = {r.width,
                               r.height,
                               r.Levels(),
                               static_cast<uint32_t>(r.Format()),
                               static_cast<uint32_t>(t->m_multisample),
                               static_cast<uint32_t>(t->m_colourSpace)};
    // A cube's hook takes the edge once.
    std::copy(words + (t->m_cube ? 1 : 0), words + 6, p.words);
    if (FAILED(CallHook(
            t->m_cube ? CreationHookSlot::RenderTargetCube : CreationHookSlot::RenderTargetTexture,
            &out, p))) {
      return false;
    }
  } else {
    // Direct3D 9 allows render targets and depth textures in the default pool alone, and
    // default-pool resources have to be released before a device reset and made again after it.
    const DWORD usage = IsDepthFormat(r.Format()) ? D3DUSAGE_DEPTHSTENCIL : D3DUSAGE_RENDERTARGET;
    const HRESULT hr =
        t->m_cube
            ? m_d3dDevice->CreateCubeTexture(
                  r.width, r.Levels(), usage, D3DFormat(r.Format()), D3DPOOL::D3DPOOL_DEFAULT,
                  reinterpret_cast<IDirect3DCubeTexture9**>(&out), nullptr)
            : m_d3dDevice->CreateTexture(r.width, r.height, r.Levels(), usage,
                                         D3DFormat(r.Format()), D3DPOOL::D3DPOOL_DEFAULT,
                                         reinterpret_cast<IDirect3DTexture9**>(&out), nullptr);
    if (FAILED(hr)) return false;
  }
  t->m_record.texture = static_cast<IDirect3DBaseTexture9*>(out);
  for (uint32_t i = 0; i < t->m_surfaceCount; ++i) {
    IDirect3DSurface9* surface = nullptr;
    const HRESULT hr = t->m_cube
                           ? static_cast<IDirect3DCubeTexture9*>(out)->GetCubeMapSurface(
                                 static_cast<D3DCUBEMAP_FACES>(i % 6), i / 6, &surface)
                           : static_cast<IDirect3DTexture9*>(out)->GetSurfaceLevel(i, &surface);
    if (FAILED(hr)) return false;
    t->m_surfaces[i]->Attach(surface);
  }
  return true;
}

// Makes a 2D or cube render target with an engine surface for each level and face. Texture object,
// surface pointer array and surface objects share one allocation, in that order, so one Free
// returns everything. The caller receives one reference.
CDX9Texture* CDX9GraphicsDevice::CreateRenderTargetTexture(bool cube, int32_t width, int32_t height,
                                                           int32_t levels, int32_t format,
                                                           int32_t multisample,
                                                           int32_t colourSpace) {
  if (!m_d3dDevice || width <= 0 || height <= 0 || levels <= 0 || levels > 15) return nullptr;
  // A cube with 3 levels needs 18 surfaces. The limit of 15 levels keeps the count at 90 or below.
  const uint32_t count = static_cast<uint32_t>(levels) * (cube ? 6 : 1);
  // An array of pointers: sizeof(T*) on purpose.
  // NOLINTNEXTLINE(bugprone-sizeof-expression)
  const size_t bytes = sizeof(CDX9Texture) + count * (sizeof(CDX9Surface*) + sizeof(CDX9Surface));
  void* memory = m_allocator->AllocateZeroed(bytes, kDeviceTag);
  if (!memory) return nullptr;
  auto* t = new (memory) CDX9Texture();
  t->m_allocator = m_allocator;
  t->m_cube = cube;
  t->m_multisample = multisample;
  t->m_colourSpace = colourSpace;
  t->m_surfaces =
      reinterpret_cast<CDX9Surface**>(static_cast<uint8_t*>(memory) + sizeof(CDX9Texture));
  auto* surfaces = reinterpret_cast<CDX9Surface*>(t->m_surfaces + count);
  // Has to run before RecreateTexture, which takes sizes, format and level count from the record.
  // The cube's depth and kind and the srgb flag are set after it because it resets the record.
  InitTextureRecord(t->m_record, nullptr, static_cast<uint32_t>(width),
                    static_cast<uint32_t>(height), format, static_cast<uint32_t>(levels));
  if (cube) {
    t->m_record.depth = 6;
    t->m_record.SetFormatWord(format, TextureRecordKind::Cube, static_cast<uint32_t>(levels));
  }
  t->m_record.sampler.srgb = colourSpace == 1 ? 1 : 0;
  for (uint32_t i = 0; i < count; ++i) {
    auto* s = new (&surfaces[i]) CDX9Surface();
    s->m_allocator = m_allocator;
    s->m_format = format;
    s->m_multisample = multisample;
    s->m_colourSpace = colourSpace;
    s->m_textureLevel = true;
    s->SetRefCount(1);
    t->m_surfaces[i] = s;
  }
  // Set once all pointers are in place and before RecreateTexture, which uses it to decide how
  // many surfaces to attach.
  t->m_surfaceCount = count;
  // The texture is not yet in a device list, so undoing needs no lock. Surfaces that were not
  // attached before the failure still hold null and are skipped.
  if (!RecreateTexture(t, true)) {
    for (uint32_t i = 0; i < count; ++i) {
      if (t->m_surfaces[i]->m_surface) t->m_surfaces[i]->m_surface->Release();
      t->m_surfaces[i]->~CDX9Surface();
    }
    if (t->m_record.texture) t->m_record.texture->Release();
    t->~CDX9Texture();
    m_allocator->Free(memory);
    return nullptr;
  }
  // Listing comes last, so that other threads see the texture through the device's list just when
  // it is complete. Destroy uses the flag to know that it must be taken out again.
  t->m_inList = true;
  t->SetRefCount(1);
  CScopedLock lock(true, m_deviceLock);
  CDX9Texture*& head = cube ? m_rtCubes : m_rtTextures;
  t->m_next = head;
  head = t;
  return t;
}

CDX9Texture* CDX9GraphicsDevice::CreateTexture(int32_t width, int32_t height, int32_t levels,
                                               int32_t format, int32_t multisample,
                                               int32_t colourSpace) {
  return CreateRenderTargetTexture(false, width, height, levels, format, multisample, colourSpace);
}

CDX9Texture* CDX9GraphicsDevice::CreateCubeRenderTarget(int32_t edge, int32_t levels,
                                                        int32_t format, int32_t multisample,
                                                        int32_t colourSpace) {
  return CreateRenderTargetTexture(true, edge, edge, levels, format, multisample, colourSpace);
}

// Creates the cube through the creation hook and passes `further` on as the last word. Unlike a
// render target, it gets no level surfaces and joins no device list, so LevelSurface returns null
// for it.
CDX9Texture* CDX9GraphicsDevice::CreateCubeTexture(int32_t edge, int32_t levels, int32_t format,
                                                   uint32_t further) {
  if (!m_d3dDevice || edge <= 0 || levels <= 0 || levels > 15) return nullptr;
  void* memory = m_allocator->AllocateZeroed(sizeof(CDX9Texture), kDeviceTag);
  if (!memory) return nullptr;
  auto* t = new (memory) CDX9Texture();
  t->m_allocator = m_allocator;
  t->m_cube = true;
  S_DX9_GD_HOOK_PARAMS p;
  p.device = m_d3dDevice;
  p.words[0] = static_cast<uint32_t>(edge);
  p.words[1] = static_cast<uint32_t>(levels);
  p.words[2] = static_cast<uint32_t>(format);
  p.words[3] = further;
  void* out = nullptr;
  if (FAILED(CallHook(CreationHookSlot::CubeTexture, &out, p))) {
    t->~CDX9Texture();
    m_allocator->Free(memory);
    return nullptr;
  }
  InitTextureRecord(t->m_record, static_cast<IDirect3DBaseTexture9*>(out),
                    static_cast<uint32_t>(edge), static_cast<uint32_t>(edge), format,
                    static_cast<uint32_t>(levels));
  // InitTextureRecord has just described a 2D texture of depth 1, so depth and kind are corrected
  // for a cube.
  t->m_record.depth = 6;
  t->m_record.SetFormatWord(format, TextureRecordKind::Cube, static_cast<uint32_t>(levels));
  t->SetRefCount(1);
  return t;
}

CDX9VolumeTexture* CDX9GraphicsDevice::CreateVolumeTexture(int32_t width, int32_t height,
                                                           int32_t depth, int32_t levels,
                                                           int32_t format, uint32_t further) {
  if (!m_d3dDevice || width <= 0 || height <= 0 || depth <= 0 || levels <= 0 || levels > 15)
    return nullptr;
  void* memory = m_allocator->AllocateZeroed(sizeof(CDX9VolumeTexture), kDeviceTag);
  if (!memory) return nullptr;
  auto* t = new (memory) CDX9VolumeTexture();
  t->m_allocator = m_allocator;
  S_DX9_GD_HOOK_PARAMS p;
  p.device = m_d3dDevice;
  p.words[0] = static_cast<uint32_t>(width);
  p.words[1] = static_cast<uint32_t>(height);
  p.words[2] = static_cast<uint32_t>(depth);
  p.words[3] = static_cast<uint32_t>(levels);
  p.words[4] = static_cast<uint32_t>(format);
  p.words[5] = further;
  void* out = nullptr;
  // The record is not filled in yet, so there is no device texture to release and just the object
  // itself is undone.
  if (FAILED(CallHook(CreationHookSlot::VolumeTexture, &out, p))) {
    t->~CDX9VolumeTexture();
    m_allocator->Free(memory);
    return nullptr;
  }
  InitTextureRecord(t->m_record, static_cast<IDirect3DBaseTexture9*>(out),
                    static_cast<uint32_t>(width), static_cast<uint32_t>(height), format,
                    static_cast<uint32_t>(levels));
  t->m_record.depth = static_cast<uint16_t>(depth);
  t->m_record.SetFormatWord(format, TextureRecordKind::Volume, static_cast<uint32_t>(levels));
  t->SetRefCount(1);
  return t;
}

// A null `box` locks the whole level. Both pitches are written on success alone; slices lie
// `slicePitch` bytes apart and rows within a slice `rowPitch`.
void* CDX9VolumeTexture::LockBox(uint32_t level, const D3DBOX* box, uint32_t mode,
                                 int32_t& rowPitch, int32_t& slicePitch) {
  if (!m_record.texture) return nullptr;
  D3DLOCKED_BOX locked{};
  if (FAILED(static_cast<IDirect3DVolumeTexture9*>(m_record.texture)
                 ->LockBox(level, &locked, box, LockFlags(mode, false)))) {
    return nullptr;
  }
  rowPitch = locked.RowPitch;
  slicePitch = locked.SlicePitch;
  return locked.pBits;
}

void CDX9VolumeTexture::UnlockBox(uint32_t level) {
  if (m_record.texture) static_cast<IDirect3DVolumeTexture9*>(m_record.texture)->UnlockBox(level);
}

void CDX9VolumeTexture::Destroy() {
  if (m_record.texture) m_record.texture->Release();
  IMemoryAllocator* alloc = m_allocator;
  this->~CDX9VolumeTexture();
  alloc->Free(this);
}

// Creates a 2D texture through the creation hook, without surfaces or listing. The record is
// filled in after the hook has succeeded, and the 2D defaults of InitTextureRecord need no
// correction here.
CDX9Texture* CDX9GraphicsDevice::CreateManagedTexture(int32_t width, int32_t height, int32_t levels,
                                                      int32_t format, uint32_t further) {
  if (!m_d3dDevice || width <= 0 || height <= 0 || levels <= 0 || levels > 15) return nullptr;
  void* memory = m_allocator->AllocateZeroed(sizeof(CDX9Texture), kDeviceTag);
  if (!memory) return nullptr;
  auto* t = new (memory) CDX9Texture();
  t->m_allocator = m_allocator;
  S_DX9_GD_HOOK_PARAMS p;
  p.device = m_d3dDevice;
  p.words[0] = static_cast<uint32_t>(width);
  p.words[1] = static_cast<uint32_t>(height);
  p.words[2] = static_cast<uint32_t>(levels);
  p.words[3] = static_cast<uint32_t>(format);
  p.words[4] = further;
  void* out = nullptr;
  if (FAILED(CallHook(CreationHookSlot::Texture, &out, p))) {
    t->~CDX9Texture();
    m_allocator->Free(memory);
    return nullptr;
  }
  InitTextureRecord(t->m_record, static_cast<IDirect3DTexture9*>(out), static_cast<uint32_t>(width),
                    static_cast<uint32_t>(height), format, static_cast<uint32_t>(levels));
  t->SetRefCount(1);
  return t;
}

// The dynamic usage flag travels as the `further` word, the fifth one the hook receives.
CDX9Texture* CDX9GraphicsDevice::CreateSurfaceTexture(int32_t width, int32_t height, int32_t levels,
                                                      int32_t format, bool dynamic) {
  return CreateManagedTexture(width, height, levels, format, dynamic ? D3DUSAGE_DYNAMIC : 0u);
}

// Asks Direct3D two separate questions: whether the format can be multisampled as requested,
// tested for windowed mode, and whether it can be a render target or depth texture on this
// adapter. Both must hold. An unknown format, or no Direct3D object, gives false before either
// question.
bool CDX9GraphicsDevice::IsRenderTargetFormatSupported(int32_t kind, int32_t format,
                                                       int32_t multisample,
                                                       int32_t colourSpace) const {
  const D3DFORMAT d3dFormat = D3DFormat(format);
  if (d3dFormat == D3DFORMAT::D3DFMT_UNKNOWN || !m_direct3d) return false;
  const auto type = static_cast<D3DDEVTYPE>(m_desc.deviceType);
  if (FAILED(m_direct3d->CheckDeviceMultiSampleType(m_adapter, type, d3dFormat, 1,
                                                    Multisample(multisample), nullptr))) {
    return false;
  }
  // CheckDeviceFormat judges a format relative to the adapter's display format, so the current
  // mode has to be fetched first.
  D3DDISPLAYMODE mode{};
  if (FAILED(m_direct3d->GetAdapterDisplayMode(m_adapter, &mode))) return false;
  DWORD usage = IsDepthFormat(format) ? D3DUSAGE_DEPTHSTENCIL : D3DUSAGE_RENDERTARGET;
  // Colour space 1 is the one for which CreateRenderTargetTexture sets the srgb flag, so the
  // format must also support writes with sRGB conversion.
  if (colourSpace == 1) usage |= D3DUSAGE_QUERY_SRGBWRITE;
  return SUCCEEDED(m_direct3d->CheckDeviceFormat(
      m_adapter, type, mode.Format, usage,
      kind == 1 ? D3DRESOURCETYPE::D3DRTYPE_CUBETEXTURE : D3DRESOURCETYPE::D3DRTYPE_TEXTURE,
      d3dFormat));
}

}  // namespace obgl
