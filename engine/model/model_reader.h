// The model file reader: the counts that size the model block, the block's two cursors, and
// one reader per chunk kind. Internal to the model layer; callers use
// `CModelData::CreateModelData`.
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/core/input_stream.h"
#include "engine/model/model_data.h"

namespace obgl {

class CDX9GraphicsDevice;

// Chunk tags and the chunk versions the readers branch on.
inline constexpr uint32_t kCountsTag = StoredTag("FM1G");
inline constexpr uint32_t kGeometryTag = StoredTag("GM1G");
inline constexpr uint32_t kSkeletonTag = StoredTag("SM1G");
inline constexpr uint32_t kMatrixTag = StoredTag("MM1G");
inline constexpr uint32_t kCollisionTag = StoredTag("LLOC");
inline constexpr uint32_t kExtraTag = StoredTag("RTXE");
inline constexpr uint32_t kHairTag = StoredTag("RIAH");
inline constexpr uint32_t kSimObjectTag = StoredTag("ONUN");
inline constexpr uint32_t kSimObject3Tag = StoredTag("SNUN");
inline constexpr uint32_t kSimObject4Tag = StoredTag("VNUN");

// Counts chunk: 32 counts in 0020, 33 in 0021, 37 in 0022, 48 in every other version.
inline constexpr uint32_t kCounts0020 = StoredVersion("0020");
inline constexpr uint32_t kCounts0021 = StoredVersion("0021");
inline constexpr uint32_t kCounts0022 = StoredVersion("0022");
inline constexpr uint32_t kCountCount = 48;
// Geometry chunk: buffer headers without their usage word up to 0040; bone-id ranges
// computed by the loader up to 0041; 36-byte group headers and kind-3 entries left out of
// palettes from 0042; secondary entries name their primary entry from 0044.
inline constexpr uint32_t kGeometry0040 = StoredVersion("0040");
inline constexpr uint32_t kGeometry0041 = StoredVersion("0041");
inline constexpr uint32_t kGeometry0042 = StoredVersion("0042");
inline constexpr uint32_t kGeometry0044 = StoredVersion("0044");
// Hair chunk: 48-byte entry headers in 0010, 52 in 0011; no other version.
inline constexpr uint32_t kHair0010 = StoredVersion("0010");
inline constexpr uint32_t kHair0011 = StoredVersion("0011");
// Simulation chunk "ONUN": headers four words shorter up to 0003.
inline constexpr uint32_t kSimObject0003 = StoredVersion("0003");

struct ChunkHeader {
  uint32_t tag = 0;
  uint32_t version = 0;
  uint32_t size = 0;  // counting these 12 bytes
};

// Block bytes the counts ask for: the object, the bottom parts and the top parts.
uint64_t ModelBlockSize(const uint32_t (&counts)[kCountCount]);

class ModelReader {
 public:
  ModelReader(IInputStream& stream, CDX9GraphicsDevice* device, ICreateModelDataCallBack& callback)
      : stream_(stream), device_(device), callback_(callback) {}

  CModelData* Read(IMemoryAllocator* allocator);

 private:
  bool ReadChunk(const ChunkHeader& chunk);
  // Chunk readers (the stream stands after the chunk header).
  bool ReadGeometry(const ChunkHeader& chunk);
  bool ReadSkeleton(const ChunkHeader& chunk);
  bool ReadMatrices(const ChunkHeader& chunk);
  bool ReadCollision(const ChunkHeader& chunk);
  bool ReadSubBlocks(const ChunkHeader& chunk);
  // Sub-block readers: bytes consumed after the type word, negative on failure.
  int64_t ReadExtraRecords();
  int64_t ReadHair(uint32_t version);
  int64_t ReadSimObjects1(uint32_t version);
  int64_t ReadSimObjects2(uint32_t version);
  int64_t ReadSimObjects3();
  int64_t ReadSimObjects4();
  // A {size, count, objects} sub-block: each object's header words, then the arrays
  // `readArrays` reads (their bytes, negative on failure); the table goes to the model.
  template <class Table, class Object, class ReadArrays>
  int64_t ReadObjects(uint32_t headerWords, void (CModelData::*install)(Table*),
                      ReadArrays readArrays);
  // Geometry sections.
  bool ReadSection(uint32_t type, uint32_t size);
  bool ReadColourBlocks();
  bool ReadMaterials();
  bool ReadShaderParams();
  bool ReadVertexBuffers();
  bool ReadVertexLayouts();
  bool ReadBoneMaps();
  bool ReadIndexBuffers();
  bool ReadSubmeshes();
  bool ReadMeshGroups();
  // Cross-references of the geometry, then palette offsets and totals.
  bool CheckMeshReferences() const;
  void FinalizeMeshGroups();

  bool Read(void* out, uint64_t bytes);
  bool ReadU32(uint32_t& value) { return Read(&value, 4); }
  bool Skip(uint64_t bytes);
  // Bottom parts (8-byte aligned) and top parts (16-byte multiples); null when the part
  // does not fit between the cursors.
  void* TakeBottom(uint64_t bytes);
  void* TakeTop(uint64_t bytes);
  template <class T>
  T* Bottom(uint64_t count) {
    static_assert(std::is_trivially_copyable_v<T>);
    return static_cast<T*>(TakeBottom(count * sizeof(T)));
  }
  template <class T>
  T* Top(uint64_t count) {
    return static_cast<T*>(TakeTop(count * sizeof(T)));
  }

  IInputStream& stream_;
  CDX9GraphicsDevice* device_;
  ICreateModelDataCallBack& callback_;
  CModelData* model_ = nullptr;
  uint8_t* bottom_ = nullptr;
  uint8_t* top_ = nullptr;
  uint32_t counts_[kCountCount] = {};
  SkeletonSlot skeletons_[kMaxSkeletons] = {};
  uint32_t skeletonCount_ = 0;
  uint32_t geometryVersion_ = 0;
  uint32_t sectionsSeen_ = 0;  // bit t: geometry section t was read
  uint8_t* valueLow_ = nullptr;
  uint8_t* valueHigh_ = nullptr;
};

}  // namespace obgl
