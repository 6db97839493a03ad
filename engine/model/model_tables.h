// The in-memory tables of a model: what the model reader builds inside the model's one
// block from each chunk and section of a model file. Every table starts with its element
// count, so it can be walked without the file's counts.
#pragma once

#include <cstdint>

namespace obgl {

class CDX9IndexStream;
class CDX9VertexStream;
class CDX9VertexDeclaration;

struct ModelVector4 {
  float x = 0, y = 0, z = 0, w = 0;
};

// A 4x4 float matrix, row-vector convention (translation in the fourth row).
struct alignas(16) ModelMatrix {
  float m[4][4] = {};
};

// ---- Geometry (section numbers of the geometry chunk) -------------------------------

// Section 1: sixteen 32-bit values kept as read; word 7 is the colour-source word and byte
// 62 the alpha reference of the alpha-tested pass.
struct alignas(16) ModelColourBlock {
  uint32_t words[16] = {};
};
struct ModelColourBlockTable {
  uint32_t count = 0;
  ModelColourBlock* blocks = nullptr;
};

// Section 2. Entries are {texture index, texture-coordinate set, vertex-side register,
// pixel-side register, colour mode, alpha mode}.
struct ModelTextureEntry {
  uint16_t values[6] = {};
};
inline constexpr uint32_t kMaxMaterialTextures = 16;
struct ModelMaterial {
  uint16_t textureCount = 0;
  uint16_t usedCount = 0;
  int16_t sphereMapStage = -1;
  uint16_t padding = 0;
  ModelTextureEntry textures[kMaxMaterialTextures];
};
static_assert(sizeof(ModelMaterial) == 200);
struct ModelMaterialTable {
  uint32_t count = 0;
  ModelMaterial* materials = nullptr;
};

// Section 3. A lookup code of 0xFFFF marks a parameter the drawing skips; kind 0 is set by
// code, 1 through the shader's hook, 2 like 0 with the instance's overrides.
struct ModelShaderParam {
  uint32_t valueBytes = 0;
  uint32_t nameLength = 0;
  uint16_t kind = 0;
  uint16_t lookupCode = 0;
  uint16_t valueType = 0;
  uint16_t elementCount = 0;
  const char* name = nullptr;
  const void* value = nullptr;
};
struct ModelShaderParamSet {
  uint32_t count = 0;
  ModelShaderParam* params = nullptr;
};
struct ModelShaderParamTable {
  uint32_t count = 0;
  ModelShaderParamSet* sets = nullptr;
};

// Section 4: one entry per vertex buffer.
struct S_MODEL_VERTEX_STREAM_ENTRY {
  uint32_t stride = 0;
  uint32_t reserved = 0;  // 0 from the default callback
  CDX9VertexStream* stream = nullptr;
};
struct S_MODEL_VERTEX_STREAM_TABLE {
  uint32_t count = 0;
  S_MODEL_VERTEX_STREAM_ENTRY* entries = nullptr;
};

// Section 5: a device declaration and, per stream slot the declaration names, the vertex
// buffer it reads.
struct VertexLayout {
  CDX9VertexDeclaration* declaration = nullptr;
  uint32_t bufferCount = 0;
  uint32_t* buffers = nullptr;
};
struct VertexLayoutTable {
  uint32_t count = 0;
  VertexLayout* layouts = nullptr;
};

// Section 6. The first word is a bone id (bit 31: a bone of the attached skeleton); a
// palette entry is built from the matrix-table index, the reference slot and the slot.
inline constexpr uint32_t kAttachedBoneBit = 0x8000'0000u;
struct BoneMapEntry {
  uint32_t boneId = 0;
  uint32_t referenceSlot = 0;
  uint32_t slot = 0;
};
struct BoneMap {
  uint32_t count = 0;
  BoneMapEntry* entries = nullptr;
};
struct BoneMapTable {
  uint32_t count = 0;
  BoneMap* maps = nullptr;
};

// Section 7: one entry per index buffer.
struct S_MODEL_INDEX_STREAM_ENTRY {
  uint32_t reserved = 0;  // 0 from the default callback
  CDX9IndexStream* stream = nullptr;
};
struct S_MODEL_INDEX_STREAM_TABLE {
  uint32_t count = 0;
  S_MODEL_INDEX_STREAM_ENTRY* entries = nullptr;
};

// Section 8.
struct DrawRange {
  uint32_t primitiveType = 0;
  uint32_t baseVertex = 0;
  uint32_t minimumIndex = 0;
  uint32_t startIndex = 0;
  uint32_t indexCount = 0;
};
// Flag bits of a submesh.
inline constexpr uint32_t kSubmeshOwnColourBlock = 1;  // clear: the attached model's
inline constexpr uint32_t kSubmeshNoMatrices = 2;
struct Submesh {
  uint32_t flags = 0;
  uint32_t layout = 0;
  uint32_t boneMap = 0;
  uint32_t colourBlock = 0;
  uint32_t influences = 0;
  uint32_t paramSet = 0;
  uint32_t material = 0;
  uint32_t indexBuffer = 0;
  uint32_t rangeCount = 0;
  DrawRange* ranges = nullptr;
};
struct SubmeshTable {
  uint32_t count = 0;
  Submesh* submeshes = nullptr;
};

// ---- Skeletons ("SM1G") -----------------------------------------------------------------

// Scale, rotation (unit quaternion x, y, z, w) and translation of a bone. The scale's
// fourth word holds, as a 32-bit integer, the parent index (bit 31: a bone of the attached
// skeleton; negative: none).
struct alignas(16) BoneTransform {
  float scale[4] = {};
  float rotation[4] = {};
  float translation[4] = {};
  int32_t Parent() const;
  void SetParent(int32_t parent);
};
static_assert(sizeof(BoneTransform) == 48);

struct SkeletonHeader {
  uint32_t flags = 0;  // bit 0: bone records carry a scale; bits 1-15: chains - 1
  uint16_t boneCount = 0;
  uint16_t idTableLength = 0;      // L1: bone id -> bone index
  uint16_t secondTableLength = 0;  // L2: bones per chain, then the extra matrix runs
  uint16_t matrixCount = 0;
  int16_t* ids = nullptr;  // L1 + L2 entries

  bool HasScale() const { return (flags & 1u) != 0; }
  // The skeleton's bone index of a bone id; -1 when it has no such bone.
  int32_t BoneIndex(uint32_t boneId) const { return boneId < idTableLength ? ids[boneId] : -1; }
  int16_t SecondEntry(uint32_t i) const { return ids[idTableLength + i]; }
  // Two reads of the flags word: the accessor's (low 16 bits - 1) and the chain count.
  int32_t AccessorIndex() const { return static_cast<int32_t>(flags & 0xFFFFu) - 1; }
  uint32_t ChainCount() const { return ((flags >> 1) & 0x7FFFu) + 1; }
};

inline constexpr uint32_t kMaxSkeletons = 8;
struct SkeletonSlot {
  SkeletonHeader* header = nullptr;
  BoneTransform* bones = nullptr;
};

// ---- Mesh groups (section 9) --------------------------------------------------------------

struct MeshEntry {
  uint32_t nameHash = 0;
  uint16_t shaderSlot = 0xFFFF;  // until a scene binds the entry
  uint16_t kind = 0;
  uint8_t value0 = 0;
  uint8_t value1 = 0;  // in a secondary group: the matching entry of its primary group
  uint16_t clothReference = 0;
  uint32_t paletteOffset = 0;
  uint32_t submeshCount = 0;
  uint32_t* submeshes = nullptr;
};
struct MeshGroup {
  const SkeletonHeader* skeleton = nullptr;
  const BoneTransform* bones = nullptr;
  uint32_t flag = 0;
  uint32_t entryCountA = 0;
  uint32_t entryCountB = 0;
  uint32_t paletteTotal = 0;
  uint32_t firstPlainId = 0;
  uint32_t plainIdCount = 0;
  uint32_t firstMarkedId = 0;
  uint32_t markedIdCount = 0;
  MeshEntry* entries = nullptr;  // a + b
  uint32_t EntryCount() const { return entryCountA + entryCountB; }
};
struct MeshGroupTable {
  uint32_t count = 0;
  uint32_t primaryCount = 0;
  uint32_t secondaryCount = 0;
  MeshGroup* primary = nullptr;    // first of the primary run, or null
  MeshGroup* secondary = nullptr;  // first of the secondary run, or null
  MeshGroup* groups = nullptr;
};

// ---- Matrices ("MM1G") --------------------------------------------------------------------

struct ModelMatrixTable {
  uint32_t count = 0;
  ModelMatrix* matrices = nullptr;
};

// ---- Auxiliary chunks ------------------------------------------------------------------

// "LLOC": 24 floats; floats 4-6 are the three scales, 8-11, 12-15 and 16-19 the axis rows
// (normalised to the scales on load).
struct alignas(16) CollisionRecord {
  float values[24] = {};
};
struct CollisionEntry {
  uint32_t value = 0;
  uint32_t count = 0;
  CollisionRecord* records = nullptr;
};
struct CollisionTable {
  uint32_t count = 0;
  CollisionEntry* entries = nullptr;
};

// "RTXE" type 1: two bone ids, a point in each bone's space, far and near distances.
struct alignas(16) ExtraRecord {
  uint32_t boneA = 0;
  uint32_t boneB = 0;
  float pointA[3] = {};
  float pointB[3] = {};
  float farDistance = 0;
  float nearDistance = 0;
  uint32_t unused[2] = {};
};
static_assert(sizeof(ExtraRecord) == 48);
struct ExtraRecordTable {
  uint32_t count = 0;
  uint32_t flag = 0;  // 1 when a record's first or second word is negative as signed
  ExtraRecord* records = nullptr;
};

// "RIAH" type 1 entries: 13 header words (words 1-3 the item counts) and three arrays.
struct HairEntry {
  uint32_t words[13] = {};
  uint8_t* items28 = nullptr;
  uint32_t* items4 = nullptr;  // null when there are none
  uint8_t* items12 = nullptr;
};
struct HairTable {
  uint32_t count = 0;
  HairEntry* entries = nullptr;
};

// "ONUN" type 1: 25 header words and five arrays.
struct SimObject1 {
  uint32_t words[25] = {};
  ModelVector4* points = nullptr;
  uint8_t* pointData = nullptr;  // 24 bytes a point
  uint8_t* items = nullptr;      // 48 bytes each, 16-aligned
  uint32_t* words12 = nullptr;   // r + r2 words
  uint32_t* words3 = nullptr;    // t words
};
struct SimObject1Table {
  uint32_t count = 0;
  SimObject1* objects = nullptr;
};
// "ONUN" type 2: 20 header words, 32-byte items and words.
struct SimObject2 {
  uint32_t words[20] = {};
  uint8_t* items = nullptr;
  uint32_t* itemWords = nullptr;
};
struct SimObject2Table {
  uint32_t count = 0;
  SimObject2* objects = nullptr;
};
// "SNUN": 48 header words and eight arrays (null for the absent optional ones).
struct SimObject3 {
  uint32_t words[48] = {};
  ModelVector4* points = nullptr;
  uint8_t* pointData = nullptr;  // 32 bytes a point
  uint32_t* pointWords = nullptr;
  uint32_t* wordList = nullptr;  // a
  uint8_t* items48 = nullptr;    // b
  uint8_t* items16 = nullptr;    // c
  uint8_t* raw = nullptr;        // d bytes
  uint32_t* ranges = nullptr;    // e pairs, or the one range {0, m - 1}
};
struct SimObject3Table {
  uint32_t count = 0;
  SimObject3* objects = nullptr;
};
// "VNUN": 25 header words and four arrays.
struct SimObject4 {
  uint32_t words[25] = {};
  ModelVector4* points = nullptr;
  uint8_t* pointData = nullptr;  // 24 bytes a point
  uint8_t* items = nullptr;      // 48 bytes each
  uint32_t* itemWords = nullptr;
};
struct SimObject4Table {
  uint32_t count = 0;
  SimObject4* objects = nullptr;
};

}  // namespace obgl
