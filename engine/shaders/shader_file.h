// Shader libraries ("LHSO" files): one material shader in all its precompiled variations.
// The loaded object keeps a checked copy of the file up to its blobs, answers best-match
// queries on the six variation tables, finds the pass records of a combination and creates
// device programs from the blobs, held in memory or streamed from an open file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/gfx/streams.h"

namespace obgl {

class CDX9GraphicsDevice;

// Variation table 0 entry (and request): lighting.
struct S_LIGHTING_ENTRY {
  uint32_t flags = 0;
  uint32_t counts[4] = {};  // directional, point, spot, hemisphere lights
  uint32_t loopMode = 0;
  uint32_t fogType = 0;
  uint32_t fogMode = 0;  // fog evaluation mode
  uint32_t shadowFlags = 0;
  uint32_t shadowType = 0;
  uint32_t key = 0;  // a further key word, used only for matching
  uint32_t unused = 0;
};
static_assert(sizeof(S_LIGHTING_ENTRY) == 48);

// Table 2: skinning.
struct S_SKINNING_ENTRY {
  uint32_t flags = 0;
  uint32_t influences = 0;  // per vertex
  uint32_t capacity = 0;    // matrices
  uint32_t extra = 0;
};
static_assert(sizeof(S_SKINNING_ENTRY) == 16);

// Table 3: colour source.
struct S_COLOR_SOURCE_ENTRY {
  uint32_t mask = 0;  // compatibility mask (request: its low nibble is the request word R)
  uint32_t word = 0;  // colour-source word
};
static_assert(sizeof(S_COLOR_SOURCE_ENTRY) == 8);

// Table 4: texture stages; a stage's two words are its colour and alpha codes.
inline constexpr uint32_t kStageEntryStages = 8;
struct S_STAGE_ENTRY {
  uint32_t flags = 0;
  uint32_t count = 0;
  uint16_t words[kStageEntryStages][2] = {};
};
static_assert(sizeof(S_STAGE_ENTRY) == 40);

// A stage-variation request: flags, stage count and up to 16 stages' two words.
struct S_STAGE_REQUEST {
  uint32_t flags = 0;
  uint32_t count = 0;
  uint16_t words[16][2] = {};
};

// One pass of a combination.
struct S_PASS_RECORD {
  int16_t vertexProgram;  // -1 none
  int16_t pixelProgram;
  uint32_t resources;  // file offset of the pass resource list
};
static_assert(sizeof(S_PASS_RECORD) == 8);

// A pass resource list: {count, extra sampler count}, then count entries.
struct S_PASS_RESOURCE {
  uint16_t vertexCode;
  uint16_t pixelCode;
  int16_t samplerStage;  // negative: none
  int16_t texIdx;        // texIdx component, negative: none
  uint32_t nameOffset;   // sampler name, file offset
};
static_assert(sizeof(S_PASS_RESOURCE) == 12);
struct S_PASS_RESOURCE_LIST {
  uint16_t count;
  uint16_t extraSamplers;
  // followed by `count` S_PASS_RESOURCE
  const S_PASS_RESOURCE* Entries() const {
    return reinterpret_cast<const S_PASS_RESOURCE*>(this + 1);
  }
};

// An accessory record: name hash, flags (bit 1: required), item count k, k items of two
// words (option name hash, value), then the zero-terminated name.
struct S_ACCESSORY_RECORD {
  uint32_t hash;
  uint32_t flags;
  uint32_t itemCount;
  const uint32_t* Items() const { return reinterpret_cast<const uint32_t*>(this + 1); }
  const char* Name() const { return reinterpret_cast<const char*>(Items() + 2 * itemCount); }
};
inline constexpr uint32_t kAccessoryRequired = 0x2;

// h = h x 27 + c over signed bytes, from 0, in 32 bits.
uint32_t AccessoryNameHash(const char* name);

// One entry of the default-value block.
struct S_SHADER_DEFAULT {
  uint32_t flags;  // bit 3: skip
  uint32_t type;   // 4 vector, 5 int, 6 bool, 7 matrix
  uint32_t count;  // elements; 0 is one value
  const char* name;
  const float* data;  // null without data
  uint32_t floats;    // floats at data
};
inline constexpr uint32_t kDefaultSkip = 0x8;

// Which stored versions a load accepts: the current format only, or also the older
// libraries of the same layout that effect shaders judge by their own version bound.
enum class ShaderFileVersions : uint8_t { Current, AnyDigits };

class CShaderFile final : public CResource {
 public:
  static constexpr uint32_t kHeaderSize = 184;
  static constexpr uint32_t kTableCount = 6;

  // Reads and checks the header and the file up to the blob start; null on any failure.
  static CShaderFile* LoadFromStream(IInputStream& stream, IMemoryAllocator* allocator,
                                     ShaderFileVersions versions = ShaderFileVersions::Current);
  // LoadFromStream, then the blobs into a buffer from `blobAllocator`.
  static CShaderFile* Load(IInputStream& stream, IMemoryAllocator* allocator,
                           IMemoryAllocator* blobAllocator,
                           ShaderFileVersions versions = ShaderFileVersions::Current);
  // Reads header and tables from an open file of the engine file system and keeps it open
  // (the library owns the handle from here, also on failure); programs are read into one
  // scratch buffer as large as the largest blob. Without programs the file is closed at once.
  static CShaderFile* OpenStreaming(uint64_t file, IMemoryAllocator* allocator,
                                    IMemoryAllocator* scratchAllocator);

  void Destroy() override;
  // Closes the file and frees the blob or scratch buffer; no program can be made afterwards.
  void ReleaseSource();
  bool HasSource() const { return blobs_ != nullptr; }
  bool HasOpenFile() const { return file_ != 0; }

  // Device programs from blob `index`; null without a source, for a short read or when the
  // device refuses the code.
  CDX9HLVertexShader* CreateVertexProgram(CDX9GraphicsDevice* device, uint32_t index);
  CDX9HLPixelShader* CreatePixelProgram(CDX9GraphicsDevice* device, uint32_t index);

  // Best entry of each variation table (-1 for an empty table); `exact` tells whether it fits.
  int32_t FindLighting(const S_LIGHTING_ENTRY& request, bool* exact) const;
  int32_t FindOutput(uint32_t key, bool* exact) const;
  int32_t FindSkinning(const S_SKINNING_ENTRY& request, bool* exact) const;
  int32_t FindColorSource(const S_COLOR_SOURCE_ENTRY& request, bool* exact) const;
  int32_t FindStages(const S_STAGE_REQUEST& request, bool* exact) const;
  int32_t FindAux(uint32_t key, bool* exact) const;

  // Combinations times passes (every count 0 read as 1).
  uint64_t CombinationCount() const;
  // Pass `pass` of combination (indices of tables 0..5, technique); null outside the table.
  const S_PASS_RECORD* PassRecord(const int32_t (&indices)[kTableCount], int32_t technique,
                                  uint32_t pass) const;
  // The resource list a pass names; null for an offset of 0.
  const S_PASS_RESOURCE_LIST* PassResources(const S_PASS_RECORD& record) const;
  const char* SamplerName(const S_PASS_RESOURCE& resource) const;

  const char* Name() const;
  // The library's version: its four stored characters as one little-endian word.
  uint32_t VersionWord() const { return Word(4); }
  uint32_t VertexProfile() const { return Word(52); }
  uint32_t PixelProfile() const { return Word(56); }
  uint32_t PassCount() const { return Word(60); }
  uint64_t SelectionMask() const;
  uint32_t TableCount(uint32_t table) const { return Word(72 + 4 * table); }
  uint32_t TechniqueCount() const { return Word(96); }
  uint32_t TechniqueSize() const { return Word(100); }
  uint32_t VertexProgramCount() const { return Word(104); }
  uint32_t PixelProgramCount() const { return Word(108); }
  uint32_t AccessoryCount() const { return Word(112); }
  uint32_t BlobStart() const { return Word(176); }
  uint32_t BlobSize() const { return Word(180); }

  // Table entries by index (no range check beyond the table's count: null outside).
  const S_LIGHTING_ENTRY* Lighting(uint32_t index) const;
  const uint32_t* Output(uint32_t index) const;
  const S_SKINNING_ENTRY* Skinning(uint32_t index) const;
  const S_COLOR_SOURCE_ENTRY* ColorSource(uint32_t index) const;
  const S_STAGE_ENTRY* Stages(uint32_t index) const;
  const uint32_t* Aux(uint32_t index) const;
  const uint8_t* Technique(uint32_t index) const;
  const S_ACCESSORY_RECORD* Accessory(uint32_t index) const;

  // The default-value block's entries (none unless its version is "4000" or "5000").
  uint32_t DefaultCount() const { return defaultCount_; }
  bool Default(uint32_t index, S_SHADER_DEFAULT* out) const;

  // The multi-BRDF data block a library may carry between its tables and its blobs: header
  // words 164 (offset) and 168 (size), its names switch in header byte 15 (signed). Null with
  // a size of 0 without one, or when it does not lie inside the loaded part.
  static constexpr uint32_t kBrdfBlockField = 164;
  static constexpr uint32_t kBrdfNamesByte = 15;
  const uint8_t* BrdfBlock(uint32_t* size) const;
  int32_t BrdfNamesSwitch() const { return static_cast<int8_t>(Bytes()[kBrdfNamesByte]); }

 private:
  CShaderFile() = default;
  ~CShaderFile() override = default;
  static CShaderFile* ReadHeaderAndTables(
      IInputStream& stream, IMemoryAllocator* allocator,
      ShaderFileVersions versions = ShaderFileVersions::Current);
  bool Validate();
  bool ValidateDefaults();
  // Whether a zero-terminated text starts at `offset` inside the loaded region.
  bool IsText(uint64_t offset) const;
  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(this + 1); }
  uint32_t Word(uint32_t offset) const;
  const uint8_t* At(uint32_t headerField, uint32_t index, uint32_t entrySize, uint32_t count) const;
  bool ReadBlob(bool pixel, uint32_t index, const uint32_t** code, size_t* words);

  IMemoryAllocator* allocator_ = nullptr;
  uint64_t file_ = 0;
  uint8_t* blobs_ = nullptr;  // the blobs in memory, or the scratch buffer when streaming
  IMemoryAllocator* blobAllocator_ = nullptr;
  uint32_t defaultBlock_ = 0;  // offset of a usable default block, 0 for none
  uint32_t defaultCount_ = 0;
  int64_t lastZero_ = -1;  // the region's last zero byte
};

}  // namespace obgl
