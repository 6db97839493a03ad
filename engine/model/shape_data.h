// Shape data: morph targets that deform the vertex positions of a model's vertex buffers.
// A shape file "_H1G" holds parts "PH1G"; each part deforms the position element of one
// vertex layout of a base model and keeps only the positions of its target models.
// Blending writes base + the weighted sum of the targets into a private copy of the
// buffer (the shape buffers), which then changes places with the model's buffer.
#pragma once

#include <cstdint>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/model/model_data.h"

namespace obgl {

class CDX9GraphicsDevice;

inline constexpr uint32_t kShapeFileMagic = StoredTag("_H1G");
inline constexpr uint32_t kShapeFileVersion = StoredVersion("0020");
inline constexpr uint32_t kShapePartMagic = StoredTag("PH1G");
inline constexpr uint32_t kShapePartVersion = StoredVersion("0010");
// Limits of the blending's fixed tables.
inline constexpr uint32_t kMaxShapeParts = 64;
inline constexpr uint32_t kMaxShapeTargets = 64;
inline constexpr uint32_t kMaxShapeWeights = 64;
// A model object takes shapes of at most this many parts.
inline constexpr uint32_t kMaxShapePartsOnObject = 32;

struct ShapeFileHeader {
  uint32_t magic = 0;
  uint32_t version = 0;
  uint32_t totalSize = 0;
  uint16_t unused = 0;
  uint16_t partCount = 0;
};
static_assert(sizeof(ShapeFileHeader) == 16);

struct ShapePartHeader {
  uint32_t magic = 0;
  uint32_t version = 0;
  uint32_t dataSize = 0;  // this header, the target words and the target models
  uint16_t unused = 0;
  uint16_t layoutIndex = 0;
  uint16_t targetCount = 0;
  uint16_t unused2 = 0;
};
static_assert(sizeof(ShapePartHeader) == 20);

// Positions of one vertex buffer, (x, y, z, 0) per vertex, 128-byte aligned.
struct ShapePositions {
  ModelVector4* positions = nullptr;
  uint32_t count = 0;
};

class CShapePartData final : public CResource {
 public:
  // Reads the target words and models that follow `header`; binds to `base` when given.
  // `bufferCounter` numbers the target models' vertex buffers across a whole file.
  static CShapePartData* Load(IInputStream& stream, const ShapePartHeader& header,
                              const CModelData* base, CDX9GraphicsDevice* device,
                              IMemoryAllocator* allocator, ICreateModelDataCallBack* callback,
                              uint32_t* bufferCounter);
  static bool CheckHeader(IInputStream& stream, ShapePartHeader& header);
  static bool IsUnsupportedVersion(const ShapePartHeader& header) {
    return header.version != kShapePartVersion;
  }

  // Reads the base positions from `model` once; false when the part is bound already, or
  // when a target's vertex count differs from the deformed buffer's.
  bool BindToModel(const CModelData& model, ICreateModelDataCallBack* callback);
  // Writes base + sum of weights[i] x target i into the part's buffer of `buffers`; at most
  // the part's target count (and 64) weights are used. Nothing for an unbound part.
  void ApplyWeights(S_MODEL_VERTEX_STREAM_TABLE& buffers, const float* weights,
                    uint32_t count) const;

  void Destroy() override;

  uint32_t GetTargetCount() const { return targetCount_; }
  int32_t GetVertexBufferIndex() const { return vertexBufferIndex_; }
  int32_t GetPositionOffset() const { return positionOffset_; }
  uint16_t GetLayoutIndex() const { return layoutIndex_; }
  const ShapePositions* GetBasePositions() const { return base_; }
  const ShapePositions& GetTargetPositions(uint32_t i) const { return targets_[i]; }

 private:
  explicit CShapePartData(IMemoryAllocator* allocator) : allocator_(allocator) {}
  ~CShapePartData() override = default;
  void FreePositions(ShapePositions& record);

  IMemoryAllocator* allocator_;
  ShapePositions* base_ = nullptr;
  ShapePositions* targets_ = nullptr;
  uint32_t targetCount_ = 0;
  int32_t vertexBufferIndex_ = -1;
  int32_t positionOffset_ = -1;
  uint16_t layoutIndex_ = 0;
};

class CShapeData final : public CResource {
 public:
  // Null on any damage; nothing stays allocated. Null allocator: the default one; null
  // callback: the model loader's built-in one and direct buffer locks.
  static CShapeData* Load(IInputStream& stream, const CModelData* base, CDX9GraphicsDevice* device,
                          IMemoryAllocator* allocator, ICreateModelDataCallBack* callback);
  static bool CheckHeader(IInputStream& stream, ShapeFileHeader& header);
  static bool IsUnsupportedVersion(const ShapeFileHeader& header) {
    return header.version != kShapeFileVersion;
  }

  // Binds every part in order; false at the first that fails.
  bool BindToModel(const CModelData& model, ICreateModelDataCallBack* callback);
  // The model's vertex buffers with every part's buffer a private copy; null on failure
  // and for a shape of more parts than a model object takes.
  S_MODEL_VERTEX_STREAM_TABLE* MakeShapeBuffers(const CModelData& model) const;
  void ReturnShapeBuffers(S_MODEL_VERTEX_STREAM_TABLE* buffers) const;

  CShapePartData* GetPart(uint8_t i) const { return i < partCount_ ? parts_[i] : nullptr; }
  uint32_t GetPartCount() const { return partCount_; }

  void Destroy() override;

 private:
  explicit CShapeData(IMemoryAllocator* allocator) : allocator_(allocator) {}
  ~CShapeData() override = default;

  IMemoryAllocator* allocator_;
  CShapePartData** parts_ = nullptr;
  uint32_t partCount_ = 0;
};

// Reads the positions of layout `layout`'s last FLOAT3 POSITION element of `model` into
// `record` (left empty without one). `bufferBase` + the buffer's index is the number the
// callback's lock is given.
void ExtractPositions(ShapePositions& record, const CModelData& model, IMemoryAllocator* allocator,
                      uint32_t layout, ICreateModelDataCallBack* callback, uint32_t bufferBase);

// After a blend into `buffers`: the part's buffer there and the model's change places, so
// the model draws what was just written and the next blend writes the other one.
void ExchangeShapeBuffer(CModelData& model, S_MODEL_VERTEX_STREAM_TABLE& buffers,
                         const CShapePartData& part);

}  // namespace obgl
