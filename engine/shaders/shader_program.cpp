/*
 * Marks and tests ranges of flag bits, matches shader profiles against the device's capabilities,
 * and builds the lists that tie a parameter block's slots to a program's constants. A list is one
 * allocation, a header with its bindings behind it, and holds a reference on its program until it
 * is destroyed. Creation leaves the bindings empty; resolving then walks a block's slots and looks
 * their names up in the program's constant table.
 */
#include "engine/shaders/shader_program.h"

#include <new>

#include "engine/core/system.h"
#include "engine/gfx/graphics_device.h"
#include "engine/shaders/shader_param_block.h"

namespace obgl {
namespace {

// The n-bit mask from bit 0, for n up to 64.
constexpr uint64_t LowBitMask(uint32_t n) {
  // A 64-bit shift by 64 is undefined, so a full word takes its own branch.
  return n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
}

enum class FlagRangeOp { Test, Set, Clear };

// Applies `op` to `mask` in `word`; true when a tested bit is set.
bool ApplyFlagMask(uint64_t& word, uint64_t mask, FlagRangeOp op) {
  switch (op) {
    case FlagRangeOp::Test:
      return (word & mask) != 0;
    case FlagRangeOp::Set:
      word |= mask;
      return false;
    case FlagRangeOp::Clear:
      word &= ~mask;
      return false;
  }
  return false;
}

// `code` is split like a register code, with the part in bits 12..15: parts 0 and 1 are single
// 32-bit words, part 2 an array of 64-bit words. An empty range or a higher part, as in
// kNoRegister, touches nothing and answers false.
bool FlagRange(S_FLAG_SET& set, uint16_t code, uint32_t n, FlagRangeOp op) {
  const uint32_t part = code >> 12;
  if (n == 0 || part > 2) return false;
  if (part < 2) {
    uint32_t& word = part == 0 ? set.wordA : set.wordB;
    const uint32_t bit = code & 0x1F;
    uint64_t wide = word;
    // Bits past 31 are cut off, not carried into another word: bit 30 with n = 4 covers only bits
    // 30 and 31.
    const bool hit = ApplyFlagMask(wide, (LowBitMask(n) << bit) & 0xFFFFFFFFu, op);
    word = static_cast<uint32_t>(wide);
    return hit;
  }
  const uint32_t index = (code >> 6) & 0x3F;
  const uint32_t bit = code & 0x3F;
  if (index >= 16) return false;
  bool hit = ApplyFlagMask(set.words[index], LowBitMask(n) << bit, op);
  // The shift above dropped what passes bit 63; that rest goes to the next word. Code 0x2045 is
  // word 1, bit 5, so n = 62 covers 59 bits there and 3 in word 2. Past word 15 the range is cut
  // off.
  if (bit + n > 64 && index + 1 < 16) {
    hit = ApplyFlagMask(set.words[index + 1], LowBitMask(bit + n - 64), op) || hit;
  }
  return hit;
}

// A profile code and the program version it needs (major x 256 + minor), with whether the
// 2.0 extended capability word must be non-zero.
struct ProfileNeed {
  uint32_t code;
  uint32_t version;
  bool extended;
};
constexpr ProfileNeed kVertexNeeds[] = {
    {0, 0, false},     {1, 0x101, false}, {16, 0x200, false}, {17, 0x200, true},
    {18, 0x200, true}, {19, 0x200, true}, {32, 0x300, false}, {47, 0x300, false},
};
constexpr ProfileNeed kPixelNeeds[] = {
    {0, 0, false},           {0x10001, 0x101, false}, {0x10002, 0x101, false},
    {0x10003, 0x101, false}, {0x10005, 0x104, false}, {0x10010, 0x200, false},
    {0x10011, 0x200, true},  {0x10012, 0x200, true},  {0x10013, 0x200, true},
    {0x10014, 0x200, true},  {0x10020, 0x300, false}, {0x1002F, 0x300, false},
};

template <size_t N>
bool SupportsProfile(const ProfileNeed (&needs)[N], uint32_t profile, uint32_t deviceVersion,
                     uint32_t extendedWord) {
  for (const ProfileNeed& need : needs) {
    if (need.code != profile) continue;
    // Code 0 passes before the device's version or extended word is looked at.
    if (need.code == 0) return true;
    if (need.extended && extendedWord == 0) return false;
    // The high half of a caps version word only tags the shader type, so the low half is compared:
    // 0xFFFF0300 gives 0x300, enough for a need of 0x200.
    return (deviceVersion & 0xFFFF) >= need.version;
  }
  return false;
}

}  // namespace

void ClearFlagSet(S_FLAG_SET& set) { set = S_FLAG_SET{}; }

bool TestFlagRange(const S_FLAG_SET& set, uint16_t code, uint32_t n) {
  return FlagRange(const_cast<S_FLAG_SET&>(set), code, n, FlagRangeOp::Test);
}

void SetFlagRange(S_FLAG_SET& set, uint16_t code, uint32_t n) {
  FlagRange(set, code, n, FlagRangeOp::Set);
}

void ClearFlagRange(S_FLAG_SET& set, uint16_t code, uint32_t n) {
  FlagRange(set, code, n, FlagRangeOp::Clear);
}

bool IsProfileSupported(const gfx9::D3DCAPS9& caps, uint32_t vertexProfile, uint32_t pixelProfile) {
  return SupportsProfile(kVertexNeeds, vertexProfile, caps.VertexShaderVersion,
                         caps.VS20Caps.Caps) &&
         SupportsProfile(kPixelNeeds, pixelProfile, caps.PixelShaderVersion, caps.PS20Caps.Caps);
}

bool IsProfileSupported(const CDX9GraphicsDevice* device, uint32_t vertexProfile,
                        uint32_t pixelProfile) {
  // A null device supports nothing, not even the pair 0, 0.
  return device && IsProfileSupported(device->Caps(), vertexProfile, pixelProfile);
}

// ---- Binding lists -----------------------------------------------------------------------

CShaderBindingList* CShaderBindingList::Create(uint32_t count, CDX9ShaderConstTable* program,
                                               IMemoryAllocator* allocator) {
  if (!allocator) {
    CDX9System* system = CDX9System::Get();
    allocator = system ? system->GetDefaultAllocator() : nullptr;
  }
  if (!allocator) return nullptr;
  void* memory = allocator->Allocate(
      sizeof(CShaderBindingList) + size_t{count} * sizeof(S_CONST_BINDING), kShaderAllocationTag);
  if (!memory) return nullptr;
  auto* list = new (memory) CShaderBindingList();
  list->allocator_ = allocator;
  list->count_ = count;
  list->program_ = program;
  if (program) program->AddRef();
  for (uint32_t i = 0; i < count; ++i) list->Bindings()[i] = {nullptr, kNoRegister, 0};
  return list;
}

void CShaderBindingList::Destroy() {
  // Read out first, because the destructor ends the list's life before its memory goes back.
  IMemoryAllocator* allocator = allocator_;
  if (program_) program_->Release();
  this->~CShaderBindingList();
  allocator->Free(this);
}

gfx9::ID3DXConstantTable* CShaderBindingList::ConstantTable() const {
  return program_ ? program_->ConstantTable() : nullptr;
}

// Fills one binding, from `first` on, for each slot that has a position in the stage and its
// selection bit set. With slots 0..2 all in the stage and selection 5, slots 0 and 2 take `first`
// and `first` + 1. False means the list was too short; bindings written before that stay.
bool CShaderBindingList::Resolve(const CShaderParamBlock& block, uint32_t first, uint64_t selection,
                                 bool pixel) {
  const gfx9::ID3DXConstantTable* table = ConstantTable();
  uint32_t k = first;
  for (uint32_t i = 0; i < block.SlotCount(); ++i, selection >>= 1) {
    const S_SHADER_PARAM_SLOT& s = block.Slot(i);
    if ((pixel ? s.pixelPosition : s.vertexPosition) < 0 || !(selection & 1)) continue;
    if (k >= count_) return false;
    S_CONST_BINDING& b = Bindings()[k++];
    const S_SHADER_PARAM_ENTRY* entry = block.Entry(i);
    b = {nullptr, kNoRegister, 0};
    // A parameter the program lacks still uses up its binding, so later ones keep their places. A
    // missing constant table is no failure either: the bindings just stay empty.
    if (!table || !entry || !entry->name) continue;
    b.handle = table->GetConstantByName(nullptr, entry->name);
    if (!b.handle) continue;
    gfx9::D3DXCONSTANT_DESC desc{};
    gfx9::UINT n = 1;
    if (gfx9::SUCCEEDED(table->GetConstantDesc(b.handle, &desc, &n))) {
      // Without exactly one description the binding keeps its handle but no register code. Set 2,
      // register 10 gives 2 x 4096 + 10 = 8202.
      if (n == 1) {
        b.registerCode = static_cast<uint16_t>(static_cast<uint32_t>(desc.RegisterSet) * 4096 +
                                               (desc.RegisterIndex & 0xFFF));
      }
      b.elements = static_cast<uint16_t>(desc.Elements);
    }
  }
  return true;
}

bool CShaderBindingList::ResolveVertexBindings(const CShaderParamBlock& block, uint32_t first,
                                               uint64_t selection) {
  return Resolve(block, first, selection, false);
}

bool CShaderBindingList::ResolvePixelBindings(const CShaderParamBlock& block, uint32_t first,
                                              uint64_t selection) {
  return Resolve(block, first, selection, true);
}

}  // namespace obgl
