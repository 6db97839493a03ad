// The cloud pieces' table, its four ways of being made and the "TC1G" reader.
#include "engine/scenery/cloud_particle_texture.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/system.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/texture.h"

namespace obgl {

namespace {

// Builds and serves a table of texture rectangles that lies directly behind its object in one
// allocation. The four creators share Allocate, which sizes the block and sets one reference; each
// then attaches a texture context and fills, reads or checks the records. The object keeps a
// reference on that context until its destructor runs. IndicesFit judges records against the
// attached context, so the texture has to be in place before it is called. SetRecords can later
// swap the contents, but only within the capacity fixed at creation.
constexpr S_ALLOCATION_TAG kCloudPieceTag{27, 0};
constexpr char kCloudPieceMagic[4] = {'T', 'C', '1', 'G'};
constexpr char kCloudPieceVersion[4] = {'1', '0', '0', '0'};
constexpr int32_t kCloudPieceNoSizeLimit = 0x7fffffff;

IMemoryAllocator* ResolveCloudPieceAllocator(IMemoryAllocator* allocator) {
  if (allocator) return allocator;
  CDX9System* system = CDX9System::Get();
  return system ? system->GetDefaultAllocator() : nullptr;
}

// Assembles the value byte by byte, so the result does not depend on the processor's byte order:
// 00 01 00 00 gives 256. Each byte is widened first, because shifting a promoted int by 24 could
// reach its sign bit.
uint32_t ReadCloudPieceWord(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

CCloudParticleTexture* CCloudParticleTexture::Allocate(IMemoryAllocator* allocator,
                                                       uint32_t capacity) {
  IMemoryAllocator* resolved = ResolveCloudPieceAllocator(allocator);
  // The limit also bounds the size below: 65536 records of 32 bytes are 2 MiB, so the sum cannot
  // overflow.
  if (!resolved || capacity > kMaxCloudPieceRecords) return nullptr;
  const size_t bytes = sizeof(CCloudParticleTexture) + capacity * sizeof(S_CLOUD_PIECE_RECORD);
  void* memory = resolved->AllocateAlignedZeroed(bytes, 16, kCloudPieceTag);
  if (!memory) return nullptr;
  // The constructor sets the members only; the records behind the object keep the allocator's
  // zeroes.
  auto* pieces = new (memory) CCloudParticleTexture();
  pieces->allocator_ = resolved;
  pieces->capacity_ = capacity;
  pieces->count_ = capacity;
  pieces->SetRefCount(1);
  return pieces;
}

CCloudParticleTexture::~CCloudParticleTexture() {
  if (texture_) texture_->Release();
}

void CCloudParticleTexture::Destroy() {
  // The allocator is copied out first, since the member may not be read once the destructor has
  // run.
  IMemoryAllocator* allocator = allocator_;
  this->~CCloudParticleTexture();
  allocator->Free(this);
}

// Without a texture the limit is 0, so a non-empty table fails. An empty one passes, even with
// null records.
bool CCloudParticleTexture::IndicesFit(uint32_t count, const S_CLOUD_PIECE_RECORD* records) const {
  const auto textures = static_cast<int32_t>(texture_ ? texture_->Count() : 0);
  return std::all_of(records, records + count, [&](const S_CLOUD_PIECE_RECORD& r) {
    return r.textureIndex >= 0 && r.textureIndex < textures;
  });
}

CCloudParticleTexture* CCloudParticleTexture::CreateGrid(CDX9TexContext* texture, uint32_t columns,
                                                         uint32_t rows,
                                                         IMemoryAllocator* allocator) {
  if (!texture || columns == 0 || rows == 0) return nullptr;
  // Multiplied in 64 bits: one texture cut into 65536 by 65536 would wrap to 0 in 32 bits and slip
  // past the limit.
  const uint64_t count = uint64_t{texture->Count()} * columns * rows;
  if (count > kMaxCloudPieceRecords) return nullptr;
  CCloudParticleTexture* pieces = Allocate(allocator, static_cast<uint32_t>(count));
  if (!pieces) return nullptr;
  texture->AddRef();
  pieces->texture_ = texture;
  S_CLOUD_PIECE_RECORD* out = pieces->Records();
  const auto fc = static_cast<float>(columns);
  const auto fr = static_cast<float>(rows);
  // Piece (i, r, c) lands at index (i * rows + r) * columns + c. With 4 columns and 2 rows,
  // texture 1, row 1, column 1 is record 13, with u from 0.25 to 0.5 and v from 0.5 to 1.
  for (uint32_t i = 0; i < texture->Count(); ++i) {
    for (uint32_t r = 0; r < rows; ++r) {
      for (uint32_t c = 0; c < columns; ++c) {
        S_CLOUD_PIECE_RECORD& record = *out++;
        record.u0 = static_cast<float>(c) / fc;
        record.v0 = static_cast<float>(r) / fr;
        // The same division as the next column's u0, so neighbours share an exact edge and the
        // last one ends at exactly 1.
        record.u1 = static_cast<float>(c + 1) / fc;
        record.v1 = static_cast<float>(r + 1) / fr;
        record.textureIndex = static_cast<int32_t>(i);
      }
    }
  }
  return pieces;
}

CCloudParticleTexture* CCloudParticleTexture::CreateFromFile(IInputStream& stream,
                                                             CDX9GraphicsDevice* device,
                                                             IMemoryAllocator* allocator) {
  if (!device) return nullptr;
  uint8_t header[kCloudPieceFileHeaderBytes];
  if (stream.Read(header, 0, kCloudPieceFileHeaderBytes) != kCloudPieceFileHeaderBytes)
    return nullptr;
  if (std::memcmp(header, kCloudPieceMagic, 4) != 0 ||
      std::memcmp(header + 4, kCloudPieceVersion, 4) != 0)
    return nullptr;
  // Bytes 8 to 11, the reserved word, are read but not examined.
  const uint32_t count = ReadCloudPieceWord(header + 12);
  // The count sizes the allocation: it may not claim more records than the stream holds.
  const uint64_t tableBytes = uint64_t{count} * sizeof(S_CLOUD_PIECE_RECORD);
  // A stream of unknown length skips this test and relies on the short-read check after the
  // allocation.
  const uint64_t left = stream.BytesLeft();
  if (count > kMaxCloudPieceRecords || (left != IInputStream::kUnknownLength && tableBytes > left))
    return nullptr;
  CCloudParticleTexture* pieces = Allocate(allocator, count);
  if (!pieces) return nullptr;
  const auto bytes = static_cast<uint32_t>(tableBytes);
  if (stream.Read(pieces->Records(), 0, bytes) != bytes) {
    pieces->Release();
    return nullptr;
  }
  // The texture starts where the records ended, so the table has to be read first. Its indices can
  // be checked only now, when the number of textures is known.
  pieces->texture_ = device->LoadTexture(stream, 0, kCloudPieceNoSizeLimit);
  if (!pieces->texture_ || !pieces->IndicesFit(count, pieces->Records())) {
    pieces->Release();
    return nullptr;
  }
  return pieces;
}

CCloudParticleTexture* CCloudParticleTexture::CreateWithRecords(CDX9TexContext* texture,
                                                                uint32_t count,
                                                                const S_CLOUD_PIECE_RECORD* records,
                                                                IMemoryAllocator* allocator) {
  // Both missing is allowed and gives an empty table; only one missing is refused.
  if (!texture || (count == 0) != (records == nullptr)) return nullptr;
  CCloudParticleTexture* pieces = Allocate(allocator, count);
  if (!pieces) return nullptr;
  texture->AddRef();
  pieces->texture_ = texture;
  if (!pieces->IndicesFit(count, records)) {
    pieces->Release();
    return nullptr;
  }
  if (count > 0) std::memcpy(pieces->Records(), records, count * sizeof(S_CLOUD_PIECE_RECORD));
  return pieces;
}

CCloudParticleTexture* CCloudParticleTexture::CreateBlank(CDX9GraphicsDevice* device,
                                                          uint32_t count,
                                                          IMemoryAllocator* allocator) {
  if (!device) return nullptr;
  CCloudParticleTexture* pieces = Allocate(allocator, count);
  if (!pieces) return nullptr;
  // The zeroed records name texture 0, which is the single slot made here, so they are valid from
  // the start.
  pieces->texture_ = device->CreateTexContext(1, 0, 0);
  if (!pieces->texture_) {
    pieces->Release();
    return nullptr;
  }
  return pieces;
}

bool CCloudParticleTexture::SetRecords(S_DX9_GD_TEX_RECORD* texture, uint32_t count,
                                       const S_CLOUD_PIECE_RECORD* records) {
  if ((count == 0) != (records == nullptr)) return false;
  if (count > capacity_ || !texture_ || texture_->Count() == 0 || !IndicesFit(count, records))
    return false;
  // Writing begins only after the checks above have passed. The slot belongs to the context, so
  // other holders of that context see the new texture too.
  texture_->Records()[0] = texture;
  // The capacity stays as it was, so a table shrunk from 10 records to 3 can grow back to 10.
  count_ = count;
  if (count > 0) std::memcpy(Records(), records, count * sizeof(S_CLOUD_PIECE_RECORD));
  return true;
}

bool CCloudParticleTexture::GetRecord(uint32_t index, float uv0[2], float uv1[2]) const {
  // Tested against the current count, not the capacity, so records left over from a longer table
  // are out of reach. On false the outputs are untouched.
  const S_CLOUD_PIECE_RECORD* record = Record(index);
  if (!record) return false;
  uv0[0] = record->u0;
  uv0[1] = record->v0;
  uv1[0] = record->u1;
  uv1[1] = record->v1;
  return true;
}

}  // namespace obgl
