// Program support for the shader system: flag sets addressed by 16-bit flag codes with range
// operations, the check whether a device runs a pair of program profiles, and the binding
// lists that tie a parameter block's parameters to a compiled program's constants.
#pragma once

#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "platform/gfx9/constant_table.h"
#include "platform/gfx9/types.h"

namespace obgl {

class CDX9GraphicsDevice;
class CDX9ShaderConstTable;
class CShaderParamBlock;

// Word A, word B, then sixteen 64-bit words. A flag code's top four bits pick the part
// (0 word A, 1 word B, 2 the 64-bit words); bits 0..4 are the bit of words A and B; for the
// 64-bit words bits 6..11 pick the word and bits 0..5 the bit.
struct S_FLAG_SET {
  uint32_t wordA = 0;
  uint32_t wordB = 0;
  uint64_t words[16] = {};
};
static_assert(sizeof(S_FLAG_SET) == 136);

void ClearFlagSet(S_FLAG_SET& set);
// Whether any of the n bits from `code` is set; false for a part above 2. A range of the
// 64-bit words may run into the next word; bits past word 15 are ignored.
bool TestFlagRange(const S_FLAG_SET& set, uint16_t code, uint32_t n);
void SetFlagRange(S_FLAG_SET& set, uint16_t code, uint32_t n);
void ClearFlagRange(S_FLAG_SET& set, uint16_t code, uint32_t n);

// Program profile codes of the shader libraries (0: no program of that stage).
enum class VertexProfile : uint32_t {
  None = 0,
  Vs11 = 1,
  Vs20 = 16,
  Vs2xA = 17,
  Vs2xB = 18,
  Vs2xC = 19,
  Vs30 = 32,
  Vs30b = 47,
};
enum class PixelProfile : uint32_t {
  None = 0,
  Ps11 = 0x10001,
  Ps12 = 0x10002,
  Ps13 = 0x10003,
  Ps14 = 0x10005,
  Ps20 = 0x10010,
  Ps2xA = 0x10011,
  Ps2xB = 0x10012,
  Ps2xC = 0x10013,
  Ps2xD = 0x10014,
  Ps30 = 0x10020,
  Ps30b = 0x1002F,
};
// Pixel profiles below this one are the 1.x programs.
inline constexpr uint32_t kFirstPixel2Profile = 0x10010;

// Whether the capabilities run both profiles: each needs a program version, the 2.x
// profiles a non-zero extended capability word as well; unknown codes are unsupported.
bool IsProfileSupported(const gfx9::D3DCAPS9& caps, uint32_t vertexProfile, uint32_t pixelProfile);
bool IsProfileSupported(const CDX9GraphicsDevice* device, uint32_t vertexProfile,
                        uint32_t pixelProfile);

// One binding: the constant's handle in the program's table, its register code (register
// set x 4096 + index; 0xffff when missing or not a single constant) and its element count
// (0 when missing or unreadable).
struct S_CONST_BINDING {
  gfx9::D3DXHANDLE handle;
  uint16_t registerCode;
  uint16_t elements;
};

// A compiled program (the vertex or pixel shader object, one reference held) with one
// binding per parameter of each parameter block bound to it.
class CShaderBindingList {
 public:
  // Allocates a list of `count` bindings over `program` (tag 6); null when the allocator
  // refuses. A null allocator means the engine system's default one.
  static CShaderBindingList* Create(uint32_t count, CDX9ShaderConstTable* program,
                                    IMemoryAllocator* allocator);
  // Drops the program reference and frees the list.
  void Destroy();

  CDX9ShaderConstTable* Program() const { return program_; }
  gfx9::ID3DXConstantTable* ConstantTable() const;
  uint32_t Count() const { return count_; }
  const S_CONST_BINDING& Binding(uint32_t index) const { return Bindings()[index]; }

  // Fill bindings from `first` with the block's parameters that the stage reads and whose
  // bit of `selection` is set, in slot order; false when the list is too short.
  bool ResolveVertexBindings(const CShaderParamBlock& block, uint32_t first, uint64_t selection);
  bool ResolvePixelBindings(const CShaderParamBlock& block, uint32_t first, uint64_t selection);

 private:
  CShaderBindingList() = default;
  S_CONST_BINDING* Bindings() { return reinterpret_cast<S_CONST_BINDING*>(this + 1); }
  const S_CONST_BINDING* Bindings() const {
    return reinterpret_cast<const S_CONST_BINDING*>(this + 1);
  }
  bool Resolve(const CShaderParamBlock& block, uint32_t first, uint64_t selection, bool pixel);

  CDX9ShaderConstTable* program_ = nullptr;
  IMemoryAllocator* allocator_ = nullptr;
  uint32_t count_ = 0;
};

}  // namespace obgl
