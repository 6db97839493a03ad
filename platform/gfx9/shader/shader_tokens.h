// The words of shader bytecode (models 2.0 to 3.0): the version token, instruction tokens,
// destination and source parameter tokens, declaration usage tokens, comments and the end
// token, with the numeric codes the format gives each field.
#pragma once

#include <cstdint>

namespace gfx9::shader {

// ---- Whole tokens -----------------------------------------------------------------------
inline constexpr uint32_t kEndToken = 0x0000FFFF;
inline constexpr uint32_t kVertexVersionHigh = 0xFFFE;  // high word of a vertex program's version
inline constexpr uint32_t kPixelVersionHigh = 0xFFFF;   // high word of a pixel program's version
inline constexpr uint32_t kCommentOpcode = 0xFFFE;      // low word of a comment token
inline constexpr uint32_t kMaxCommentWords = 0x7FFF;    // bits 16..30 of a comment token

constexpr uint32_t VersionToken(bool pixel, uint32_t major, uint32_t minor) {
  return ((pixel ? kPixelVersionHigh : kVertexVersionHigh) << 16) | (major << 8) | minor;
}
constexpr uint32_t CommentToken(uint32_t words) { return kCommentOpcode | (words << 16); }

// ---- Instruction token ------------------------------------------------------------------
// bits 0..15 opcode, 16..23 control (comparison or texture-load variant), 24..27 the number
// of words that follow (models 2 and 3), 28 predicated; 29..31 are zero in these models.
inline constexpr uint32_t kOpcodeMask = 0x0000FFFF;
inline constexpr uint32_t kControlShift = 16;
inline constexpr uint32_t kControlMask = 0x00FF0000;
inline constexpr uint32_t kLengthShift = 24;
inline constexpr uint32_t kLengthMask = 0x0F000000;
inline constexpr uint32_t kPredicatedBit = 0x10000000;
inline constexpr uint32_t kInstructionReservedMask = 0xE0000000;

enum class Opcode : uint16_t {
  kNop = 0,
  kMov = 1,
  kAdd = 2,
  kSub = 3,
  kMad = 4,
  kMul = 5,
  kRcp = 6,
  kRsq = 7,
  kDp3 = 8,
  kDp4 = 9,
  kMin = 10,
  kMax = 11,
  kSlt = 12,
  kSge = 13,
  kExp = 14,
  kLog = 15,
  kLit = 16,
  kDst = 17,
  kLrp = 18,
  kFrc = 19,
  kM4x4 = 20,
  kM4x3 = 21,
  kM3x4 = 22,
  kM3x3 = 23,
  kM3x2 = 24,
  kCall = 25,
  kCallNz = 26,
  kLoop = 27,
  kRet = 28,
  kEndLoop = 29,
  kLabel = 30,
  kDcl = 31,
  kPow = 32,
  kCrs = 33,
  kSgn = 34,
  kAbs = 35,
  kNrm = 36,
  kSinCos = 37,
  kRep = 38,
  kEndRep = 39,
  kIf = 40,
  kIfC = 41,
  kElse = 42,
  kEndIf = 43,
  kBreak = 44,
  kBreakC = 45,
  kMova = 46,
  kDefB = 47,
  kDefI = 48,
  kTexKill = 65,
  kTex = 66,  // texld, texldp and texldb by the control field
  kExpP = 78,
  kLogP = 79,
  kDef = 81,
  kCmp = 88,
  kDp2Add = 90,
  kDsx = 91,
  kDsy = 92,
  kTexLdd = 93,
  kSetP = 94,
  kTexLdl = 95,
  kBreakP = 96,
};

// Control field of texld (opcode kTex).
enum class TexLoadKind : uint8_t { kPlain = 0, kProject = 1, kBias = 2 };
// Control field of ifc, breakc and setp.
enum class Comparison : uint8_t { kGt = 1, kEq = 2, kGe = 3, kLt = 4, kNe = 5, kLe = 6 };

// ---- Parameter tokens -------------------------------------------------------------------
// Both kinds: bits 0..10 register number, 11..12 and 28..30 the register type (high two
// bits and low three bits), 13 relative addressing, 31 set.
inline constexpr uint32_t kParameterBit = 0x80000000;
inline constexpr uint32_t kRegisterNumberMask = 0x000007FF;
inline constexpr uint32_t kRelativeBit = 0x00002000;
inline constexpr uint32_t kParameterReservedMask = 0x0000C000;
// Destination: bits 16..19 write mask, 20..23 result modifier, 24..27 shift (1.x only).
inline constexpr uint32_t kWriteMaskShift = 16;
inline constexpr uint32_t kResultModifierShift = 20;
inline constexpr uint32_t kShiftScaleMask = 0x0F000000;
inline constexpr uint32_t kResultSaturate = 1;
inline constexpr uint32_t kResultPartialPrecision = 2;
inline constexpr uint32_t kResultCentroid = 4;
// Source: bits 16..23 swizzle (two bits a component, x lowest), 24..27 source modifier.
inline constexpr uint32_t kSwizzleShift = 16;
inline constexpr uint32_t kSourceModifierShift = 24;
inline constexpr uint8_t kIdentitySwizzle = 0xE4;  // .xyzw

enum class RegisterType : uint8_t {
  kTemp = 0,
  kInput = 1,
  kConst = 2,
  kAddress = 3,  // a0 in vertex programs; t# (texture coordinates) in pixel programs of model 2
  kRasterOut = 4,
  kAttributeOut = 5,
  kOutput = 6,  // oT# in vertex programs of model 2, o# in vs_3_0
  kConstInt = 7,
  kColorOut = 8,
  kDepthOut = 9,
  kSampler = 10,
  kConst2 = 11,
  kConst3 = 12,
  kConst4 = 13,
  kConstBool = 14,
  kLoop = 15,
  kTempFloat16 = 16,
  kMisc = 17,
  kLabel = 18,
  kPredicate = 19,
};
inline constexpr uint32_t kRegisterTypeCount = 20;

// Numbers of the raster outputs and the miscellaneous inputs.
inline constexpr uint32_t kRasterPosition = 0;
inline constexpr uint32_t kRasterFog = 1;
inline constexpr uint32_t kRasterPointSize = 2;
inline constexpr uint32_t kMiscPosition = 0;  // vPos
inline constexpr uint32_t kMiscFace = 1;      // vFace

enum class SourceModifier : uint8_t {
  kNone = 0,
  kNegate = 1,
  kBias = 2,
  kBiasNegate = 3,
  kSign = 4,
  kSignNegate = 5,
  kComplement = 6,
  kTimes2 = 7,
  kTimes2Negate = 8,
  kDivideZ = 9,
  kDivideW = 10,
  kAbs = 11,
  kAbsNegate = 12,
  kNot = 13,
};

constexpr RegisterType ParameterRegisterType(uint32_t token) {
  return static_cast<RegisterType>(((token >> 28) & 7) | ((token >> 8) & 0x18));
}
constexpr uint32_t ParameterTypeBits(RegisterType type) {
  const uint32_t t = static_cast<uint32_t>(type);
  return ((t & 7) << 28) | ((t & 0x18) << 8);
}

// ---- Declaration usage token ------------------------------------------------------------
// Bits 0..4 usage, 16..19 usage index (inputs and outputs); 27..30 texture type (samplers);
// 31 set.
inline constexpr uint32_t kUsageMask = 0x1F;
inline constexpr uint32_t kUsageIndexShift = 16;
inline constexpr uint32_t kUsageIndexMask = 0x000F0000;
inline constexpr uint32_t kSamplerTypeShift = 27;
inline constexpr uint32_t kSamplerTypeMask = 0x78000000;

enum class DeclUsage : uint8_t {
  kPosition = 0,
  kBlendWeight = 1,
  kBlendIndices = 2,
  kNormal = 3,
  kPointSize = 4,
  kTexCoord = 5,
  kTangent = 6,
  kBinormal = 7,
  kTessFactor = 8,
  kPositionT = 9,
  kColor = 10,
  kFog = 11,
  kDepth = 12,
  kSample = 13,
};
inline constexpr uint32_t kDeclUsageCount = 14;

enum class SamplerTextureType : uint8_t { kUnknown = 0, k2D = 2, kCube = 3, kVolume = 4 };

}  // namespace gfx9::shader
