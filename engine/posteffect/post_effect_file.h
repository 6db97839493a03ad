// The "_SPO" post-effect file: its 100-byte header, the entries of its body tables, the
// parameter type table, and the loaded tables as one record. All integers little-endian;
// every offset in the body counts from the body's first byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace obgl {

// Four-character codes as little-endian words.
inline constexpr uint32_t kPostEffectMagic = 0x4F50535Fu;  // "_SPO"
// "3100": masks of 8 bytes, 32 passes per technique.
inline constexpr uint32_t kPostEffectVersionOld = 0x30303133u;
// "4100": masks of 16 bytes, 96 passes per technique.
inline constexpr uint32_t kPostEffectVersionCurrent = 0x30303134u;
inline constexpr uint32_t kPostEffectHeaderSize = 100;
inline constexpr uint16_t kPostEffectNoIndex16 = 0xFFFF;
inline constexpr uint32_t kPostEffectNoIndex = 0x7FFFFFFF;
inline constexpr uint32_t kPostEffectMaxPassesOld = 32;
inline constexpr uint32_t kPostEffectMaxPasses = 96;
// Vertex programs: kinds 0..4 (kind 4 and kinds 0..3 use separate banks), slots 0..8 are
// the built-in sampling shaders, 256 a program of the file's own.
inline constexpr uint32_t kPostEffectMaxVertexKind = 4;
inline constexpr uint32_t kPostEffectBuiltInSlots = 9;
inline constexpr uint32_t kPostEffectUserSlot = 256;

#pragma pack(push, 1)
struct S_POST_EFFECT_FILE_HEADER {
  uint32_t magic;
  uint32_t version;
  uint8_t reserved08[8];
  uint32_t headerSize;
  uint8_t reserved14[32];
  uint16_t parameterCount;
  uint16_t textureCount;
  uint16_t samplerCount;
  uint16_t passCount;
  uint16_t techniqueCount;
  uint16_t annotationCount;
  uint16_t descriptorCount;
  uint16_t passRecordCount;
  uint16_t reserved44;
  uint16_t passStateCount;
  uint8_t reserved48[4];
  uint32_t vertexProgramCount;
  uint32_t pixelProgramCount;
  uint32_t totalSize;  // header and body
  uint32_t stringAreaSize;
  uint32_t valueBlockSize;
  uint32_t largestProgramSize;
};
#pragma pack(pop)
static_assert(sizeof(S_POST_EFFECT_FILE_HEADER) == kPostEffectHeaderSize);

struct S_POST_EFFECT_PARAMETER {
  uint32_t name;      // string offset
  uint32_t semantic;  // string offset, present only when semanticHash is not 0
  uint32_t nameHash;
  uint32_t semanticHash;
  uint32_t parameterClass;
  uint32_t type;  // 0..90, see PostEffectTypeSize
  uint8_t desc24;
  uint8_t desc25;
  uint8_t elementCount;  // 0 for a single value
  uint8_t desc27;
  uint8_t used;  // 0: no description, no container value
  uint8_t flag29;
  uint8_t reserved30[2];
  uint16_t annotation;  // 0xFFFF: none
  uint8_t reserved34[2];
  uint32_t valueSize;
  uint32_t valueOffset;  // inside the value block
};
static_assert(sizeof(S_POST_EFFECT_PARAMETER) == 44);

struct S_POST_EFFECT_ANNOTATION {
  uint32_t strings[3];  // string offsets, present by bits 0..2 of flags
  uint32_t word12;
  uint8_t data[48];
  uint32_t flags;
};
static_assert(sizeof(S_POST_EFFECT_ANNOTATION) == 68);

enum class PostEffectTextureKind : uint32_t {
  Fixed0 = 0,  // fixed slots 0..2 of the texture creator
  Fixed1 = 1,
  Fixed2 = 2,
  Pooled = 3,        // pooled render target
  PerContainer = 4,  // render target owned by each parameter container
  External = 5,      // supplied through a texture parameter
};

struct S_POST_EFFECT_TEXTURE {
  uint32_t name;
  uint32_t semantic;
  uint32_t nameHash;
  uint32_t semanticHash;  // the hash of "INPUT_SCENE" marks the input scene
  uint32_t kind;          // PostEffectTextureKind
  uint16_t descriptor;    // render-target descriptor, 0xFFFF: none
  uint8_t reserved22[2];
};
static_assert(sizeof(S_POST_EFFECT_TEXTURE) == 24);

struct S_POST_EFFECT_RT_DESC {
  uint32_t format;  // the device's texture format code
  uint32_t width;   // pixels, or added to the scaled base width
  uint32_t height;
  float widthScale;  // > 0: base width * scale + width
  float heightScale;
  uint8_t createChoice;  // kind 4: non-zero device texture, 0 surface texture
  uint8_t surfaceFlag;
  uint8_t usageByte;  // usage class = (byte == 0)
  uint8_t reserved23;
};
static_assert(sizeof(S_POST_EFFECT_RT_DESC) == 24);

struct S_POST_EFFECT_SAMPLER {
  uint32_t name;
  uint32_t semantic;
  uint32_t nameHash;
  uint32_t word12;
  uint16_t state;  // index into the sampler state table
  uint8_t reserved18[2];
};
static_assert(sizeof(S_POST_EFFECT_SAMPLER) == 20);

// When bound: address field 0 = b, field 1 = a, field 2 = 0; filter field 0 = c, field 1 = d.
struct S_POST_EFFECT_SAMPLER_STATE {
  uint32_t texture;  // into the texture table
  uint32_t a, b, c, d;
};
static_assert(sizeof(S_POST_EFFECT_SAMPLER_STATE) == 20);

struct S_POST_EFFECT_TECHNIQUE {
  uint32_t name;
  uint32_t nameHash;
  uint16_t firstPass;
  uint16_t passCount;
};
static_assert(sizeof(S_POST_EFFECT_TECHNIQUE) == 12);

// A parameter's or sampler's pass mask for one technique (current layout; the old layout's
// 8-byte entries are widened on load). Bit j says pass j of the technique uses it.
struct S_POST_EFFECT_PASS_MASK {
  uint8_t flag;
  uint8_t reserved[3];
  uint32_t words[3];

  bool Has(uint32_t pass) const {
    return pass < kPostEffectMaxPasses && (words[pass / 32] >> (pass % 32) & 1u) != 0;
  }
};
static_assert(sizeof(S_POST_EFFECT_PASS_MASK) == 16);

struct S_POST_EFFECT_PASS_ENTRY {
  uint32_t name;
  uint32_t nameHash;
  uint32_t word8;
  uint32_t vertexShader;  // index into the file's vertex programs
  uint32_t pixelShader;   // index into the file's pixel programs
  uint16_t desc20;
  uint16_t record;  // pass record of the targets and options, 0xFFFF: none
  uint32_t word24;
};
static_assert(sizeof(S_POST_EFFECT_PASS_ENTRY) == 28);

// Reached two ways: the record at the pass's own index gives the functor (type name and
// parameter block from offset 4); the record a pass entry names gives targets and options.
// The parameter block's floats 4..9 overlap the fields from offset 20.
struct S_POST_EFFECT_PASS_RECORD {
  uint32_t functorName;   // string offset; absent or empty: no functor
  float params[4];        // the first four floats of the parameter block
  uint16_t renderTarget;  // texture-list index, 0xFFFF: the current target
  uint16_t source;        // texture-list index, 0xFFFF: none
  uint32_t clearColour;   // A8R8G8B8
  uint8_t clear;
  uint8_t clearOnce;  // the first clear resets `clear`
  uint8_t reserved30[2];
  int16_t destinationMarginX;
  int16_t destinationMarginY;
  int16_t sourceMarginX;
  int16_t sourceMarginY;
  uint32_t offsetsParameter;  // parameter with the sampling offsets in pixels, 0x7FFFFFFF: none
  uint8_t options[4];         // functor options, 255: keep the default

  // The parameter block (40 bytes) as the functors read it.
  const float* ParamBlock() const { return params; }
};
static_assert(sizeof(S_POST_EFFECT_PASS_RECORD) == 48);
static_assert(offsetof(S_POST_EFFECT_PASS_RECORD, renderTarget) == 20);
static_assert(offsetof(S_POST_EFFECT_PASS_RECORD, offsetsParameter) == 40);
inline constexpr uint32_t kPostEffectParamBlockFloats = 10;

struct S_POST_EFFECT_PASS_STATE {
  uint8_t alphaBlend;
  uint8_t alphaTest;
  uint8_t alphaRef;
  uint8_t reserved3;
  uint32_t blendWord;  // the device's packed blend code
  uint32_t alphaFunc;  // the device's compare-function index
};
static_assert(sizeof(S_POST_EFFECT_PASS_STATE) == 12);

// The loaded body: each table with its count, naturally aligned in the shader's body block.
// Masks are technique-major (for technique t, entry t * count + i), always 16 bytes.
struct S_POST_EFFECT_TABLES {
  const char* strings = nullptr;
  uint32_t stringAreaSize = 0;
  S_POST_EFFECT_PARAMETER* parameters = nullptr;
  uint32_t parameterCount = 0;
  S_POST_EFFECT_ANNOTATION* annotations = nullptr;
  uint32_t annotationCount = 0;
  uint8_t* values = nullptr;
  uint32_t valueBlockSize = 0;
  S_POST_EFFECT_TEXTURE* textures = nullptr;
  uint32_t textureCount = 0;
  S_POST_EFFECT_RT_DESC* descriptors = nullptr;
  uint32_t descriptorCount = 0;
  S_POST_EFFECT_SAMPLER* samplers = nullptr;
  S_POST_EFFECT_SAMPLER_STATE* samplerStates = nullptr;
  uint32_t samplerCount = 0;
  S_POST_EFFECT_TECHNIQUE* techniques = nullptr;
  uint32_t techniqueCount = 0;
  S_POST_EFFECT_PASS_MASK* parameterMasks = nullptr;
  S_POST_EFFECT_PASS_MASK* samplerMasks = nullptr;
  S_POST_EFFECT_PASS_ENTRY* passes = nullptr;
  uint32_t passCount = 0;
  S_POST_EFFECT_PASS_RECORD* passRecords = nullptr;
  uint32_t passRecordCount = 0;
  S_POST_EFFECT_PASS_STATE* passStates = nullptr;
  uint32_t passStateCount = 0;

  // The string at a body offset; null when the offset is at or past the string area.
  const char* String(uint32_t offset) const {
    return offset < stringAreaSize ? strings + offset : nullptr;
  }
  const S_POST_EFFECT_PASS_MASK& ParameterMask(uint32_t technique, uint32_t parameter) const {
    return parameterMasks[technique * parameterCount + parameter];
  }
  const S_POST_EFFECT_PASS_MASK& SamplerMask(uint32_t technique, uint32_t sampler) const {
    return samplerMasks[technique * samplerCount + sampler];
  }
};

// Parameter types 0..90: for t < 84 the group t / 21 (0, 1 float, 2 int, 3 bool) and a shape
// from t % 21; 84..90 hold no number (85 is a texture reference).
inline constexpr uint32_t kPostEffectTypeCount = 91;
inline constexpr uint32_t kPostEffectTypeTexture = 85;
inline constexpr uint32_t kPostEffectTypeFloat4x4 = 41;

struct PostEffectTypeShape {
  uint32_t rows = 0;
  uint32_t columns = 0;
};

constexpr PostEffectTypeShape PostEffectTypeShapeOf(uint32_t type) {
  if (type >= 84) return {};
  const uint32_t k = type % 21;
  if (k == 0) return {1, 1};
  if (k <= 4) return {1, k};
  if (k <= 8) return {1, k - 4};
  return {2 + (k - 9) / 4, 1 + (k - 9) % 4};
}
constexpr uint32_t PostEffectTypeGroup(uint32_t type) { return type < 84 ? type / 21 : 4; }
// Bytes of one element: rows * columns * 4; 0 for types 84..90 and outside the table.
constexpr uint32_t PostEffectTypeSize(uint32_t type) {
  const PostEffectTypeShape s = PostEffectTypeShapeOf(type);
  return s.rows * s.columns * 4;
}
static_assert(PostEffectTypeSize(21) == 4 && PostEffectTypeSize(25) == 16);
static_assert(PostEffectTypeSize(41) == 64 && PostEffectTypeSize(85) == 0);

}  // namespace obgl
