// Shader parameter blocks: the CPU-side values of a fixed set of named shader constants,
// described by static chained descriptions, with per-slot change tracking; a commit sends
// only what changed and what the attached programs use, by register or by constant handle.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/memory_allocator.h"
#include "engine/math/matrix_builders.h"
#include "platform/gfx9/constant_table.h"

namespace obgl {

class CDX9GraphicsDevice;
class CShaderBindingList;

inline constexpr S_ALLOCATION_TAG kShaderAllocationTag{6, 0};

// Whether two values hold the same bits: change detection compares bits, so that a value
// written again makes no traffic while -0 after 0 or any NaN still counts as a change.
inline bool SameBits(const void* a, const void* b, size_t bytes) {
  return std::memcmp(a, b, bytes) == 0;
}

// Element types of a parameter.
enum class ShaderParamType : uint8_t {
  None = 0,
  Float = 1,
  Float2 = 2,
  Float3 = 3,
  Vector = 4,
  Int = 5,
  Bool = 6,
  Matrix = 7,
};
// Bytes of one element by type 0..7.
inline constexpr uint32_t kShaderParamElementSize[8] = {0, 4, 8, 12, 16, 4, 4, 64};

// Entry flags: which stages read the parameter; higher bits travel with the entry for the
// block's owner.
inline constexpr uint8_t kParamVertex = 0x1;
inline constexpr uint8_t kParamPixel = 0x2;

struct S_SHADER_PARAM_ENTRY {
  const char* name;
  uint8_t flags;
  ShaderParamType type;
  uint16_t count;  // 0: a single value, else the array length
};

// An entry from a packed descriptor word: the low byte names the programs that read the
// parameter (0: the CPU side only), the second byte is its element type, the upper 16 bits
// the row count of an array.
constexpr S_SHADER_PARAM_ENTRY ParamEntryFromWord(const char* name, uint32_t word) {
  return S_SHADER_PARAM_ENTRY{name, static_cast<uint8_t>(word & 0xFFu),
                              static_cast<ShaderParamType>(word >> 8 & 0xFFu),
                              static_cast<uint16_t>(word >> 16)};
}

// One link of a description chain: its parameters follow those of its parent.
struct S_SHADER_PARAM_DESC {
  const S_SHADER_PARAM_DESC* parent;
  uint32_t first;  // the parent's first + the parent's count
  uint32_t count;
  const S_SHADER_PARAM_ENTRY* entries;
};

// Where a slot's value lives.
enum class ParamStorage : uint16_t {
  None = 0,      // an array or matrix without a bound array
  Slot = 1,      // held in the slot
  ArrayAlt = 2,  // bound external arrays (the three SetArray forms)
  Counted = 3,
  Array = 4,
  Direct = 5,  // sent by the block's owner, never held
};

// A register code is register set x 4096 + register index; this one is none.
inline constexpr uint16_t kNoRegister = 0xFFFF;
inline constexpr uint32_t kMaxParamSlots = 64;

struct S_SHADER_PARAM_SLOT {
  gfx9::D3DXHANDLE vertexHandle;
  gfx9::D3DXHANDLE pixelHandle;
  uint16_t vertexRegister;
  uint16_t pixelRegister;
  ShaderParamType type;
  ParamStorage storage;
  uint16_t count;
  uint16_t firstChanged;
  uint16_t changedCount;
  uint16_t vertexDeclared;
  uint16_t pixelDeclared;
  int16_t vertexPosition;  // among the block's vertex parameters, -1 when none
  int16_t pixelPosition;
  union {
    float f[4];
    int32_t i[4];
    struct {
      void* data;
      uint32_t bytes;
    } array;
  } value;
};

// An external array of storage 3: the byte size, then the data from byte 16.
struct S_PARAM_ARRAY_HEADER {
  uint32_t bytes;
  uint32_t reserved[3];
};

// The constant registers of one stage that a layout of blocks has handed out.
using ShaderRegisterUsage = std::bitset<256>;

class CShaderParamBlock {
 public:
  // Bytes a block of `description` takes (header and slots); 0 when the chain holds more
  // than 64 parameters.
  static size_t SizeFor(const S_SHADER_PARAM_DESC* description);
  // Builds a block in `memory` (SizeFor bytes); null for more than 64 parameters.
  static CShaderParamBlock* Construct(void* memory, const S_SHADER_PARAM_DESC* description);
  // The same for a selective block, which binds and sends only its selected slots.
  static CShaderParamBlock* ConstructSelective(void* memory,
                                               const S_SHADER_PARAM_DESC* description);
  // Allocates the block and `extraBytes` behind its slots (tag 6; the engine system's default
  // allocator for null) and builds it there; null when the allocator refuses or the chain is
  // too long.
  static CShaderParamBlock* Create(IMemoryAllocator* allocator,
                                   const S_SHADER_PARAM_DESC* description, size_t extraBytes);

  CShaderParamBlock(const CShaderParamBlock&) = delete;
  CShaderParamBlock& operator=(const CShaderParamBlock&) = delete;

  int32_t AddRef() { return ++refCount_; }
  // Drops a reference; an allocated block goes back to its allocator with the last one.
  int32_t Release();
  int32_t GetRefCount() const { return refCount_; }

  uint32_t SlotCount() const { return slotCount_; }
  uint32_t VertexParamCount() const { return vertexCount_; }
  uint32_t PixelParamCount() const { return pixelCount_; }
  uint64_t ChangeMask() const { return changeMask_; }
  // The change bits as two words: registers 0..31 in word 0, 32..63 in word 1.
  uint32_t ChangeWord(uint32_t word) const {
    return word < 2 ? static_cast<uint32_t>(changeMask_ >> (32 * word)) : 0u;
  }
  uint64_t UseMask() const { return useMask_; }
  const S_SHADER_PARAM_DESC* Description() const { return description_; }
  // Whether `description` is a link of this block's chain.
  bool HasDescription(const S_SHADER_PARAM_DESC* description) const;
  const S_SHADER_PARAM_SLOT& Slot(uint32_t slot) const { return Slots()[slot]; }
  // The bytes behind the slots that Create reserved.
  void* ExtraBytes() { return Slots() + slotCount_; }
  const S_SHADER_PARAM_ENTRY* Entry(uint32_t slot) const;
  bool IsSelective() const { return selective_; }

  // Single values; each compares first and answers whether the value changed.
  bool SetFloat(uint32_t slot, float value);
  bool SetFloat2(uint32_t slot, const float* values);
  bool SetFloat3(uint32_t slot, const float* values);
  bool SetVector(uint32_t slot, const Vector4& value);
  bool SetInt(uint32_t slot, int32_t value);
  bool SetBool(uint32_t slot, bool value);
  // Into the bound array's first element; false without one.
  bool SetMatrix(uint32_t slot, const Matrix44& value);
  // Dispatches on `type` to the single-value setters.
  bool SetValue(uint32_t slot, ShaderParamType type, const void* value);
  // Array form by type; the change range grows to cover 0..count.
  void SetArrayValues(uint32_t slot, ShaderParamType type, uint32_t count, const void* values);
  void SetVectorArray(uint32_t slot, uint32_t first, uint32_t count, const Vector4* vectors);
  // Four-float values from element `first` on: the change range only ever widens.
  void SetArrayValues(uint32_t slot, uint32_t first, uint32_t count, const Vector4* values) {
    SetVectorArray(slot, first, count, values);
  }
  // World matrix `index` of a slot's bound array, as three rows of four floats (the first
  // three columns of the row-major matrix, each as a row: elements 3 x index .. + 2).
  static constexpr uint32_t kWorldMatrixRows = 3;
  void SetWorldMatrix(uint32_t slot, uint32_t index, const Matrix44& m);
  void SetMatrixArray(uint32_t slot, uint32_t first, uint32_t count, const Matrix44* matrices);
  void SetIntArray(uint32_t slot, uint32_t first, uint32_t count, const int32_t* values);
  void SetBoolArray(uint32_t slot, uint32_t first, uint32_t count, const int32_t* values);

  // Binds an external array (storage 4; a null pointer or size detaches it); false for a
  // parameter whose value always lives in the slot.
  bool SetArray(uint32_t slot, void* data, uint32_t bytes);
  bool SetArrayAlt(uint32_t slot, void* data, uint32_t bytes);
  bool SetCountedArray(uint32_t slot, S_PARAM_ARRAY_HEADER* header);
  // Marks the slot as sent by the owner (storage 5): commits skip it.
  void SetDirect(uint32_t slot);
  // Sets a slot's change range to first..first+count as given, also past the bound rows (a
  // commit sends no more rows than the array holds), and its change bit.
  void SetChangedRows(uint32_t slot, uint32_t first, uint32_t count);
  // Widens a slot's change range over first..first+count and sets its change bit.
  void MarkRowsChanged(uint32_t slot, uint32_t first, uint32_t count);
  // The same, only for a slot with a bound array: other slots are left alone.
  void MarkRangeDirty(uint32_t slot, uint32_t first, uint32_t count);
  // Forgets every pending change (for blocks that are never sent).
  void ClearChanges() { changeMask_ = 0; }
  // Forgets the pending change of one slot (a CPU-side value the programs never read).
  void ClearChange(uint32_t slot) {
    if (slot < kMaxParamSlots) changeMask_ &= ~(uint64_t{1} << slot);
  }
  // Every slot with storage changed from element 0 over min(count, larger declared count).
  void MarkArraysChanged();

  // The flag the block raises on every write that may make a commit send: a change bit set
  // (by any setter or mark, including the marks that follow writes into bound arrays) or a
  // use bit that changed. A manager that watches its blocks skips its commit walk while the
  // flag is down. Null gives the block back its own flag, which nobody reads.
  void WatchChanges(bool* signal) { changeSignal_ = signal ? signal : &unwatchedSignal_; }

  // Registers of a stage (pixel or vertex) that the block takes when laid out whole from a
  // base register: its parameters of that stage in slot order (a selective block only its
  // selected ones), four rows a matrix, a row per array element.
  uint32_t RegisterCount(bool pixel) const;
  // The overlap test of a layout at `base`: whether the program (its constant table) reads
  // every parameter of this block that it reads at the block's own place for it, on
  // registers no earlier claim took. Claims them when it accepts; a null table reads nothing.
  bool ClaimLayout(const gfx9::ID3DXConstantTable* table, bool pixel, uint32_t base,
                   ShaderRegisterUsage& usage) const;
  // Attaches a stage to the whole layout at `base` instead of a program's bindings: every
  // laid-out parameter of the stage on the four-float registers of its place (for programs
  // whose overlap test accepted that layout). A parameter that moves is sent again.
  // Parameters (or their elements) past the stage's register file get no register.
  static constexpr uint32_t kLayoutVertexRegisters = 256;
  static constexpr uint32_t kLayoutPixelRegisters = 224;
  void AttachLayout(bool pixel, uint32_t base);

  // Index of the parameter called `name`, -1 when absent.
  int32_t FindParam(const char* name) const;
  // The same with a cached guess: code = position within its description x 256 + index;
  // the result is such a code, -1 when absent.
  int32_t FindParamCode(int32_t code, const char* name) const;
  // The slot a parameter handle names: the handle's low byte when the block has that slot
  // and `name` is null or that slot's name; else, with a name, the first link of the chain
  // whose entry at the handle's hint (bits 8..13) carries the name. -1 otherwise: unlike
  // FindParamCode no search by name alone, so a stale handle finds nothing.
  int32_t FindParameter(int32_t handle, const char* name) const;

  // Takes the handles, register codes and declared counts of the program's entries from
  // `first` on; null detaches the stage.
  void AttachVertexProgram(const CShaderBindingList* program, uint32_t first, bool force);
  void AttachPixelProgram(const CShaderBindingList* program, uint32_t first, bool force);
  const CShaderBindingList* VertexProgram() const { return vertexProgram_; }
  const CShaderBindingList* PixelProgram() const { return pixelProgram_; }

  // Sends every slot whose change and use bits are set, then clears the change bits.
  void Commit(CDX9GraphicsDevice* device) {
    if ((changeMask_ & useMask_) != 0)
      CommitStages(device, 0x3, false);
    else
      changeMask_ = 0;
  }
  // The same for one stage, through its program's constant table only (for effects that
  // draw with one stage of their own).
  void CommitStage(CDX9GraphicsDevice* device, bool pixel);
  // Writes `count` rows of a slot straight to both stages' registers or handles, at most
  // the declared counts (for storage-5 slots).
  void SendRows(CDX9GraphicsDevice* device, uint32_t slot, const Vector4* rows, uint32_t count);

  // Selective blocks: the slots that may be bound and sent.
  void SetSelection(uint64_t mask);
  uint64_t Selection() const { return selection_; }
  // Parameters of a stage whose bit of `selection` is set: the bindings a program list
  // holds for this block.
  uint32_t StageParamCount(bool pixel, uint64_t selection) const;

 private:
  CShaderParamBlock() = default;
  ~CShaderParamBlock() = default;
  static CShaderParamBlock* Build(void* memory, const S_SHADER_PARAM_DESC* description,
                                  bool selective);
  S_SHADER_PARAM_SLOT* Slots() { return reinterpret_cast<S_SHADER_PARAM_SLOT*>(this + 1); }
  const S_SHADER_PARAM_SLOT* Slots() const {
    return reinterpret_cast<const S_SHADER_PARAM_SLOT*>(this + 1);
  }
  // Whether the block has the slot; a slot past 63 is a caller's fault (asserted).
  bool Holds(uint32_t slot) const;
  bool LaidOut(uint32_t slot) const { return !selective_ || (selection_ >> slot & 1u); }
  bool BindArray(uint32_t slot, void* data, uint32_t bytes, ParamStorage storage);
  // Copies elements of `size` bytes into the bound array and widens the change range.
  void SetElements(uint32_t slot, uint32_t first, uint32_t count, uint32_t size,
                   const void* values);
  void Attach(bool pixel, const CShaderBindingList* program, uint32_t first, bool force);
  void RefreshUseBit(uint32_t slot);
  // stages: bit 0 vertex, bit 1 pixel; byHandle: through the constant tables only.
  void CommitStages(CDX9GraphicsDevice* device, uint32_t stages, bool byHandle);
  void CommitSlot(CDX9GraphicsDevice* device, uint32_t slot, uint32_t stages, bool byHandle);
  void SetChanged(uint32_t slot) {
    changeMask_ |= uint64_t{1} << slot;
    *changeSignal_ = true;
  }
  void Widen(S_SHADER_PARAM_SLOT& s, uint32_t first, uint32_t count);

  uint64_t changeMask_ = 0;
  uint64_t useMask_ = 0;
  const CShaderBindingList* vertexProgram_ = nullptr;
  const CShaderBindingList* pixelProgram_ = nullptr;
  const S_SHADER_PARAM_DESC* description_ = nullptr;
  IMemoryAllocator* allocator_ = nullptr;
  int32_t refCount_ = 1;
  uint32_t slotCount_ = 0;
  uint32_t vertexCount_ = 0;
  uint32_t pixelCount_ = 0;
  // Selective blocks: the selection and its slots in ascending order.
  bool selective_ = false;
  uint8_t selectedCount_ = 0;
  uint64_t selection_ = 0;
  uint8_t selected_[kMaxParamSlots] = {};
  bool unwatchedSignal_ = false;
  bool* changeSignal_ = &unwatchedSignal_;
};
static_assert(sizeof(CShaderParamBlock) % alignof(S_SHADER_PARAM_SLOT) == 0);

}  // namespace obgl
