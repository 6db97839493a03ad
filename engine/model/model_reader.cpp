// The model file reader: header, counts chunk, the one block and the chunk loop.
#include "engine/model/model_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "engine/model/model_memory.h"

namespace obgl {

namespace {

// Gives 16 for 1 and for 16, and 32 for 17. Within 15 of the largest value the sum wraps to a
// small number, which TakeTop detects by comparing the result with its input.
constexpr uint64_t RoundUp16(uint64_t n) { return (n + 15) & ~uint64_t{15}; }

// Block bytes per counted record: bottom and top parts, with room for each variable
// array's alignment (the bottom cursor keeps 8 bytes, the top one 16).
struct CountedPart {
  uint8_t index;
  uint16_t bottom;
  uint16_t top;
};
// Counts 1 and 47 have no row, because ModelBlockSize adds their bytes itself. A reader that takes
// more per record than its row allows makes the two cursors meet, and the load then fails.
constexpr std::array<CountedPart, 46> kCountedParts{{
    {0, 0, 2},   // bone-id table entries (first tables)
    {31, 0, 2},  // bone-id table entries (second tables)
    {2, 0, sizeof(SkeletonHeader) + 32},
    {3, 0, sizeof(ModelMatrix)},
    {4, 0, sizeof(ModelColourBlock)},
    {5, sizeof(ModelMaterial), 0},
    {6, sizeof(ModelShaderParamSet), 0},
    {7, sizeof(ModelShaderParam) + 8, 16},
    {8, 1, 0},
    {9, 0, 1},
    {10, sizeof(S_MODEL_VERTEX_STREAM_ENTRY), 0},
    {11, sizeof(VertexLayout) + 8, 0},
    {12, 4, 0},
    {13, sizeof(BoneMap) + 8, 0},
    {14, sizeof(BoneMapEntry), 0},
    {15, sizeof(S_MODEL_INDEX_STREAM_ENTRY), 0},
    {16, sizeof(Submesh) + 8, 0},
    {17, sizeof(DrawRange), 0},
    {18, sizeof(MeshGroup) + 8, 0},
    {19, sizeof(MeshEntry) + 8, 0},
    {20, 4, 0},
    {21, sizeof(CollisionEntry), 0},
    {22, 0, sizeof(CollisionRecord)},
    {23, sizeof(SimObject2) + 16, 0},
    {24, 4, 0},
    {25, 0, 32},
    {26, sizeof(SimObject1) + 24, 0},
    {27, 4, 0},
    {28, 24, 16},
    {29, 0, 48},
    {30, 4, 0},
    {32, 0, 48},
    {33, sizeof(SimObject4) + 16, 0},
    {34, 4, 0},
    {35, 24, 16},
    {36, 0, sizeof(ExtraRecord)},
    {37, sizeof(SimObject3) + 64, 16},
    {38, 4, 0},
    {39, 36, 16},
    {40, 48, 0},
    {41, 16, 0},
    {42, 0, 1},
    {43, 8, 0},
    {44, sizeof(HairEntry) + 24, 0},
    {45, 28, 0},
    {46, 4, 0},
}};
// The 12-byte items of the hair chunk (count 47) and the tables' own headers.
constexpr uint64_t kHairItem12 = 12;
constexpr uint64_t kTableHeaders = 512;

// A model block may be this many times the bytes the stream still holds, plus the fixed
// part: no record grows more in memory than a material (16 bytes in the file, 200 in the
// block), so larger counts cannot be the file's.
constexpr uint64_t kBlockGrowth = 16;
constexpr uint64_t kBlockFixed = 1 << 16;

// The length depends on the version of the counts chunk, not of the file header; a version not
// named here reads the full list.
uint32_t CountListLength(uint32_t version) {
  if (version == kCounts0020) return 32;
  if (version == kCounts0021) return 33;
  if (version == kCounts0022) return 37;
  return kCountCount;
}

using ChunkReader = bool (ModelReader::*)(const ChunkHeader&);

}  // namespace

uint64_t ModelBlockSize(const uint32_t (&counts)[kCountCount]) {
  uint64_t bytes = RoundUp16(sizeof(CModelData)) + kTableHeaders;
  // The count is widened before the product, so a large count gives a large size instead of a
  // wrapped small one.
  for (const CountedPart& part : kCountedParts)
    bytes += static_cast<uint64_t>(counts[part.index]) * (part.bottom + part.top);
  // For two skeletons, the larger with 50 bones, the line after this one adds room for 100 bone
  // records, however few the smaller one has.
  bytes += counts[47] * kHairItem12;
  // Bone records: the bones of the largest skeleton for every skeleton.
  bytes += static_cast<uint64_t>(counts[1]) * counts[2] * sizeof(BoneTransform);
  return RoundUp16(bytes + 16);
}

bool CModelData::IsUnsupportedVersion(const ModelFileHeader& header) {
  return header.version < kModelVersionFirst || header.version > kModelVersionLast;
}

// Consumes the header and leaves the stream at the first chunk, so the stream has to be put back
// before a model is read from it.
bool CModelData::CheckHeader(IInputStream& stream) {
  ModelFileHeader header;
  if (stream.Read(&header, 0, sizeof header) != sizeof header) return false;
  if (header.magic != kModelFileMagic || IsUnsupportedVersion(header)) return false;
  // Has to come before the subtraction, which is unsigned and would wrap for an offset inside the
  // header.
  if (header.firstChunkOffset < sizeof header) return false;
  const uint32_t skip = header.firstChunkOffset - static_cast<uint32_t>(sizeof header);
  return stream.Skip(skip) == skip;
}

CModelData* CModelData::CreateModelData(IInputStream& stream, CDX9GraphicsDevice* device,
                                        IMemoryAllocator* allocator,
                                        ICreateModelDataCallBack* callback) {
  ModelReader reader(stream, device, callback ? *callback : DefaultCreateModelDataCallBack());
  return reader.Read(allocator);
}

// Zero bytes succeed without touching the stream. A size beyond 32 bits fails instead of being cut
// short by the cast, and so does a read that ends early.
bool ModelReader::Read(void* out, uint64_t bytes) {
  if (bytes == 0) return true;
  return bytes <= UINT32_MAX &&
         stream_.Read(out, 0, static_cast<uint32_t>(bytes)) == static_cast<uint32_t>(bytes);
}

bool ModelReader::Skip(uint64_t bytes) {
  // Refused before anything is skipped, so the stream has not moved.
  if (bytes > stream_.BytesLeft()) return false;
  while (bytes > 0) {
    // The stream skips at most a 32-bit amount per call, so 5 GiB takes two steps.
    const uint32_t step = static_cast<uint32_t>(std::min<uint64_t>(bytes, UINT32_MAX));
    if (stream_.Skip(step) != step) return false;
    bytes -= step;
  }
  return true;
}

// The bottom cursor grows upwards in steps of 8: a request for 12 bytes returns the old position
// and moves on by 16. When the space up to the top cursor is too small, the result is null and the
// cursor stays.
void* ModelReader::TakeBottom(uint64_t bytes) {
  uint8_t* at = bottom_;
  const uint64_t rounded = (bytes + 7) & ~uint64_t{7};
  if (rounded < bytes || rounded > static_cast<uint64_t>(top_ - bottom_)) return nullptr;
  bottom_ += rounded;
  return at;
}

// Grows downwards and returns the new lower end. The block's start and size are multiples of 16,
// so the results are aligned to 16 as well.
void* ModelReader::TakeTop(uint64_t bytes) {
  const uint64_t rounded = RoundUp16(bytes);
  if (rounded < bytes || rounded > static_cast<uint64_t>(top_ - bottom_)) return nullptr;
  top_ -= rounded;
  return top_;
}

CModelData* ModelReader::Read(IMemoryAllocator* allocator) {
  allocator = ResolveModelAllocator(allocator);
  if (!allocator) return nullptr;
  ModelFileHeader header;
  if (!Read(&header, sizeof header) || header.magic != kModelFileMagic ||
      CModelData::IsUnsupportedVersion(header) || header.firstChunkOffset < sizeof header ||
      !Skip(header.firstChunkOffset - sizeof header))
    return nullptr;
  ChunkHeader counts;
  if (!Read(&counts, sizeof counts) || counts.tag != kCountsTag) return nullptr;
  if (!Read(counts_, 4 * CountListLength(counts.version))) return nullptr;
  const uint64_t size = ModelBlockSize(counts_);
  const uint64_t left = stream_.BytesLeft();
  // With 1000 bytes left, the largest block accepted is 1000 x 16 + 65536 = 81536 bytes. A stream
  // of unknown length has no such limit.
  if (left != IInputStream::kUnknownLength && size > left * kBlockGrowth + kBlockFixed)
    return nullptr;
  void* block = allocator->AllocateAligned(static_cast<size_t>(size), 16, kModelAllocationTag);
  if (!block) return nullptr;
  // Comes before the object is constructed, as it would wipe it afterwards; fields and arrays that
  // no chunk fills read as zero.
  std::memset(block, 0, static_cast<size_t>(size));
  model_ = new (block) CModelData(allocator);
  // The two cursors share the space behind the model object and work towards each other, so
  // neither part needs a size fixed beforehand.
  bottom_ = static_cast<uint8_t*>(block) + RoundUp16(sizeof(CModelData));
  top_ = static_cast<uint8_t*>(block) + size;

  // Starts at 1 because the counts chunk, already read above, is one of the chunks in the header's
  // count.
  for (uint32_t i = 1; i < header.chunkCount; ++i) {
    ChunkHeader chunk;
    if (!Read(&chunk, sizeof chunk) || !ReadChunk(chunk)) {
      // Once the object exists it lives inside the allocated block, so a failure ends it through
      // Destroy and does not simply return.
      model_->Destroy();
      return nullptr;
    }
  }
  // Waits until the loop is done, because chunks are taken in whatever order the file has them and
  // a reference may point to something read later.
  if (!CheckMeshReferences()) {
    model_->Destroy();
    return nullptr;
  }
  FinalizeMeshGroups();
  return model_;
}

bool ModelReader::ReadChunk(const ChunkHeader& chunk) {
  struct Dispatch {
    uint32_t tag;
    ChunkReader read;
  };
  // Five tags share ReadSubBlocks, which receives the chunk header and so can tell them apart. A
  // new chunk kind needs a row here, or it is skipped like an unknown one.
  static constexpr std::array<Dispatch, 9> kReaders{{
      {kGeometryTag, &ModelReader::ReadGeometry},
      {kSkeletonTag, &ModelReader::ReadSkeleton},
      {kMatrixTag, &ModelReader::ReadMatrices},
      {kCollisionTag, &ModelReader::ReadCollision},
      {kExtraTag, &ModelReader::ReadSubBlocks},
      {kHairTag, &ModelReader::ReadSubBlocks},
      {kSimObjectTag, &ModelReader::ReadSubBlocks},
      {kSimObject3Tag, &ModelReader::ReadSubBlocks},
      {kSimObject4Tag, &ModelReader::ReadSubBlocks},
  }};
  for (const Dispatch& d : kReaders)
    if (d.tag == chunk.tag) return (this->*d.read)(chunk);
  // The size includes the header already read, so a smaller one is refused before the subtraction
  // can wrap. An unknown tag is therefore no error as long as its bytes can be skipped.
  return chunk.size >= sizeof(ChunkHeader) && Skip(chunk.size - sizeof(ChunkHeader));
}

}  // namespace obgl
