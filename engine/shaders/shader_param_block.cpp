/*
 * Keeps the parameter values of shader programs in slots and sends the changed ones to Direct3D 9.
 * Build creates the slots from a chain of descriptions; setters then store a value in a slot or
 * write to memory bound to it, and mark the slot in changeMask_. Attaching a program, or a fixed
 * register layout, tells each slot where its value goes per stage and keeps useMask_ up to date. A
 * commit sends the slots that are in both masks and then clears changeMask_, so programs have to
 * be attached before their values can be sent.
 */
#include "engine/shaders/shader_param_block.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <new>

#include "engine/core/system.h"
#include "engine/gfx/graphics_device.h"
#include "engine/shaders/shader_program.h"

namespace obgl {
namespace {

// The chain from the root to `last`, root first; the count of links.
uint32_t DescriptionChain(const S_SHADER_PARAM_DESC* last, const S_SHADER_PARAM_DESC** out) {
  uint32_t n = 0;
  // The links are collected from the last one up to the root and then reversed. The limit keeps
  // the writes inside the caller's array of kMaxParamSlots pointers.
  for (const S_SHADER_PARAM_DESC* d = last; d && n < kMaxParamSlots; d = d->parent) out[n++] = d;
  std::reverse(out, out + n);
  return n;
}

// This relies on a link numbering its slots after those of its parents, so the end of the last
// link is the total. A root with 5 entries and a child with first 5 and count 3 give 8.
uint32_t ChainSlotCount(const S_SHADER_PARAM_DESC* description) {
  return description ? description->first + description->count : 0;
}

// Tells whether the value fits in the slot itself or needs bound memory. An Int array of 4 fits
// and one of 5 does not; a Float with count 1 is already an array and needs memory.
bool LivesInSlot(ShaderParamType type, uint16_t count) {
  const bool scalar = type >= ShaderParamType::Float && type <= ShaderParamType::Bool;
  const bool smallInts =
      (type == ShaderParamType::Int || type == ShaderParamType::Bool) && count > 0 && count <= 4;
  return (count == 0 && scalar) || smallInts;
}

// A Direct slot counts as having no value here, so the commit and the array setters pass over it.
bool SlotHasValue(ParamStorage storage) {
  return storage != ParamStorage::None && storage != ParamStorage::Direct;
}

// Register writes of float4 rows into a register set (0 bool, 1 int4, 2 float4).
constexpr uint32_t kRowsPerWrite = 32;
void WriteRegisterRows(gfx9::IDirect3DDevice9* d3d, bool pixel, uint32_t set, uint32_t index,
                       const float* rows, uint32_t n) {
  if (n == 0) return;
  // Float rows go out as they are in one call. The other two sets need a converted copy, which is
  // made on the stack 32 rows at a time: 40 rows go as 32 and 8.
  if (set == 2) {
    if (pixel) {
      d3d->SetPixelShaderConstantF(index, rows, n);
    } else {
      d3d->SetVertexShaderConstantF(index, rows, n);
    }
    return;
  }
  for (uint32_t done = 0; done < n; done += kRowsPerWrite) {
    const uint32_t chunk = std::min(kRowsPerWrite, n - done);
    if (set == 1) {
      int32_t ints[kRowsPerWrite * 4];
      // The conversion truncates toward zero, so 2.7 is written as 2.
      for (uint32_t k = 0; k < chunk * 4; ++k) ints[k] = static_cast<int32_t>(rows[done * 4 + k]);
      if (pixel) {
        d3d->SetPixelShaderConstantI(index + done, ints, chunk);
      } else {
        d3d->SetVertexShaderConstantI(index + done, ints, chunk);
      }
    } else if (set == 0) {
      gfx9::BOOL bools[kRowsPerWrite];
      // A bool register holds one value, so a row is reduced to its first component and the other
      // three are ignored.
      for (uint32_t k = 0; k < chunk; ++k) bools[k] = rows[(done + k) * 4] != 0.0f ? 1 : 0;
      if (pixel) {
        d3d->SetPixelShaderConstantB(index + done, bools, chunk);
      } else {
        d3d->SetVertexShaderConstantB(index + done, bools, chunk);
      }
    }
  }
}

}  // namespace

// A result of 0 means that the description has too many slots. A null description is valid and
// gives the size of a block without slots.
size_t CShaderParamBlock::SizeFor(const S_SHADER_PARAM_DESC* description) {
  const uint32_t slots = ChainSlotCount(description);
  if (slots > kMaxParamSlots) return 0;
  return sizeof(CShaderParamBlock) + slots * sizeof(S_SHADER_PARAM_SLOT);
}

// Works in memory that the caller provides, which must hold at least SizeFor bytes. It returns
// null, with the memory untouched, for a null pointer or too many slots.
CShaderParamBlock* CShaderParamBlock::Build(void* memory, const S_SHADER_PARAM_DESC* description,
                                            bool selective) {
  const uint32_t slots = ChainSlotCount(description);
  if (!memory || slots > kMaxParamSlots) return nullptr;
  auto* block = new (memory) CShaderParamBlock();
  block->description_ = description;
  block->slotCount_ = slots;
  block->selective_ = selective;
  S_SHADER_PARAM_SLOT* out = block->Slots();
  // Zeroing gives the slots null handles, empty changed ranges and a declared count of 0 before
  // the loop fills in the rest.
  std::memset(static_cast<void*>(out), 0, slots * sizeof(S_SHADER_PARAM_SLOT));
  const S_SHADER_PARAM_DESC* chain[kMaxParamSlots];
  const uint32_t links = DescriptionChain(description, chain);
  for (uint32_t l = 0; l < links; ++l) {
    const S_SHADER_PARAM_DESC& d = *chain[l];
    // The second condition keeps an overlong parent link from writing past the slots that were
    // sized from the last link.
    for (uint32_t j = 0; j < d.count && d.first + j < slots; ++j) {
      const S_SHADER_PARAM_ENTRY& e = d.entries[j];
      S_SHADER_PARAM_SLOT& s = out[d.first + j];
      s.vertexRegister = kNoRegister;
      s.pixelRegister = kNoRegister;
      s.type = e.type;
      s.count = e.count;
      s.storage = LivesInSlot(e.type, e.count) ? ParamStorage::Slot : ParamStorage::None;
      // The position is the running number among the parameters the stage sees, and -1 marks a
      // slot it does not see. Attach and AttachLayout skip slots with a negative position.
      s.vertexPosition =
          (e.flags & kParamVertex) ? static_cast<int16_t>(block->vertexCount_++) : -1;
      s.pixelPosition = (e.flags & kParamPixel) ? static_cast<int16_t>(block->pixelCount_++) : -1;
    }
  }
  // A selective block starts with nothing selected, so no slot counts as used until SetSelection
  // is called.
  if (selective) block->SetSelection(0);
  return block;
}

CShaderParamBlock* CShaderParamBlock::Construct(void* memory,
                                                const S_SHADER_PARAM_DESC* description) {
  return Build(memory, description, false);
}

CShaderParamBlock* CShaderParamBlock::ConstructSelective(void* memory,
                                                         const S_SHADER_PARAM_DESC* description) {
  return Build(memory, description, true);
}

CShaderParamBlock* CShaderParamBlock::Create(IMemoryAllocator* allocator,
                                             const S_SHADER_PARAM_DESC* description,
                                             size_t extraBytes) {
  // The size is checked before allocating because 0 stands for failure. The extra bytes come after
  // the slots and are not initialized here.
  const size_t size = SizeFor(description);
  if (size == 0) return nullptr;
  if (!allocator) {
    CDX9System* system = CDX9System::Get();
    allocator = system ? system->GetDefaultAllocator() : nullptr;
  }
  if (!allocator) return nullptr;
  void* memory = allocator->Allocate(size + extraBytes, kShaderAllocationTag);
  CShaderParamBlock* block = Build(memory, description, false);
  // Only blocks made here remember an allocator. Release relies on that: blocks built in a
  // caller's memory are neither destroyed nor freed when their count reaches 0.
  if (block) block->allocator_ = allocator;
  return block;
}

int32_t CShaderParamBlock::Release() {
  const int32_t count = --refCount_;
  if (count == 0 && allocator_) {
    // The pointer is copied first because the member must not be read once the destructor has run.
    IMemoryAllocator* allocator = allocator_;
    this->~CShaderParamBlock();
    allocator->Free(this);
  }
  return count;
}

bool CShaderParamBlock::HasDescription(const S_SHADER_PARAM_DESC* description) const {
  for (const S_SHADER_PARAM_DESC* d = description_; d; d = d->parent) {
    if (d == description) return true;
  }
  return false;
}

// Going up the chain, the first link that starts at or before the slot must own it. With a child
// at first 5, slot 6 is its entry 1 and slot 2 falls to the parent. A slot past the end of the
// owning link gives null.
const S_SHADER_PARAM_ENTRY* CShaderParamBlock::Entry(uint32_t slot) const {
  for (const S_SHADER_PARAM_DESC* d = description_; d; d = d->parent) {
    if (d->first <= slot)
      return slot - d->first < d->count ? &d->entries[slot - d->first] : nullptr;
  }
  return nullptr;
}

bool CShaderParamBlock::Holds(uint32_t slot) const {
  // A register past the 64 a block can hold is a caller's fault: never a write past the slots.
  assert(slot < kMaxParamSlots);
  // A slot below 64 that this block does not have is refused quietly, so the setters just do
  // nothing.
  return slot < slotCount_;
}

// A slot keeps one contiguous changed range, so the old and new ranges are joined together with
// any gap. [2, 4) and [6, 7) become [2, 7), and elements 4 and 5 are sent again.
void CShaderParamBlock::Widen(S_SHADER_PARAM_SLOT& s, uint32_t first, uint32_t count) {
  uint32_t end = first + count;
  if (s.changedCount != 0) {
    end = std::max<uint32_t>(end, s.firstChanged + s.changedCount);
    first = std::min<uint32_t>(first, s.firstChanged);
  }
  // For arrays the end is clipped to the element count, and first is then lowered to match, so
  // that the subtraction below cannot go negative. A count of 0 means a single value and is not
  // clipped.
  if (s.count != 0) end = std::min<uint32_t>(end, s.count);
  first = std::min(first, end);
  s.firstChanged = static_cast<uint16_t>(first);
  s.changedCount = static_cast<uint16_t>(end - first);
}

// ---- Single values ---------------------------------------------------------------------

namespace {
// Stores `words` 32-bit words into the slot value; true when they differ or the value was
// not held.
bool StoreSlotWords(S_SHADER_PARAM_SLOT& s, const void* words, size_t n) {
  // The old words count only while the slot holds a value of its own. In any other storage state
  // the new value is stored and reported as a change, whatever the words were.
  if (s.storage == ParamStorage::Slot && SameBits(s.value.i, words, n * 4)) return false;
  std::memset(s.value.i, 0, sizeof(s.value.i));
  std::memcpy(s.value.i, words, n * 4);
  s.storage = ParamStorage::Slot;
  return true;
}
}  // namespace

// False means either that the slot was refused or that the value was already there. No changed
// range is set, because the commit sends a slot with count 0 as a whole.
bool CShaderParamBlock::SetFloat(uint32_t slot, float value) {
  if (!Holds(slot) || !StoreSlotWords(Slots()[slot], &value, 1)) return false;
  SetChanged(slot);
  return true;
}

bool CShaderParamBlock::SetFloat2(uint32_t slot, const float* values) {
  if (!Holds(slot) || !StoreSlotWords(Slots()[slot], values, 2)) return false;
  SetChanged(slot);
  return true;
}

bool CShaderParamBlock::SetFloat3(uint32_t slot, const float* values) {
  if (!Holds(slot) || !StoreSlotWords(Slots()[slot], values, 3)) return false;
  SetChanged(slot);
  return true;
}

bool CShaderParamBlock::SetVector(uint32_t slot, const Vector4& value) {
  if (!Holds(slot) || !StoreSlotWords(Slots()[slot], &value, 4)) return false;
  SetChanged(slot);
  return true;
}

bool CShaderParamBlock::SetInt(uint32_t slot, int32_t value) {
  if (!Holds(slot) || !StoreSlotWords(Slots()[slot], &value, 1)) return false;
  SetChanged(slot);
  return true;
}

bool CShaderParamBlock::SetBool(uint32_t slot, bool value) {
  // True is stored as exactly 1, so that setting it again compares equal and is not sent twice.
  const int32_t word = value ? 1 : 0;
  if (!Holds(slot) || !StoreSlotWords(Slots()[slot], &word, 1)) return false;
  SetChanged(slot);
  return true;
}

bool CShaderParamBlock::SetMatrix(uint32_t slot, const Matrix44& value) {
  if (!Holds(slot)) return false;
  S_SHADER_PARAM_SLOT& s = Slots()[slot];
  // The matrix is written into memory bound earlier, not into the slot, so this fails until at
  // least 64 bytes are bound.
  if (!SlotHasValue(s.storage) || s.storage == ParamStorage::Slot || s.value.array.bytes < 64) {
    return false;
  }
  if (SameBits(s.value.array.data, &value, 64)) return false;
  std::memcpy(s.value.array.data, &value, 64);
  Widen(s, 0, 1);
  SetChanged(slot);
  return true;
}

// The type passed in picks the setter; it is not checked against the type of the slot. The pointer
// must address a full value of that type.
bool CShaderParamBlock::SetValue(uint32_t slot, ShaderParamType type, const void* value) {
  switch (type) {
    case ShaderParamType::Float:
      return SetFloat(slot, *static_cast<const float*>(value));
    case ShaderParamType::Float2:
      return SetFloat2(slot, static_cast<const float*>(value));
    case ShaderParamType::Float3:
      return SetFloat3(slot, static_cast<const float*>(value));
    case ShaderParamType::Vector:
      return SetVector(slot, *static_cast<const Vector4*>(value));
    case ShaderParamType::Int:
      return SetInt(slot, *static_cast<const int32_t*>(value));
    case ShaderParamType::Bool:
      // A Bool is read as a 32-bit integer, so the caller must pass four bytes and not the address
      // of a C++ bool.
      return SetBool(slot, *static_cast<const int32_t*>(value) != 0);
    case ShaderParamType::Matrix:
      return SetMatrix(slot, *static_cast<const Matrix44*>(value));
    case ShaderParamType::None:
      break;
  }
  return false;
}

// ---- Arrays ------------------------------------------------------------------------------

namespace {
// Copies `count` elements of `size` bytes into a bound array at element `first`, as many
// as fit; the number copied.
uint32_t CopyIntoBoundArray(S_SHADER_PARAM_SLOT& s, uint32_t first, uint32_t count, uint32_t size,
                            const void* values) {
  if (!SlotHasValue(s.storage) || s.storage == ParamStorage::Slot || !values || size == 0) return 0;
  // Only whole elements count: 100 bytes of 16-byte elements give a capacity of 6. Writing 5
  // elements from element 4 then copies 2.
  const uint32_t capacity = s.value.array.bytes / size;
  if (first >= capacity) return 0;
  // Subtracting from the capacity, rather than adding first and count, avoids an overflow for a
  // huge count.
  const uint32_t n = std::min(count, capacity - first);
  std::memcpy(static_cast<uint8_t*>(s.value.array.data) + size_t{first} * size, values,
              size_t{n} * size);
  return n;
}
}  // namespace

void CShaderParamBlock::SetArrayValues(uint32_t slot, ShaderParamType type, uint32_t count,
                                       const void* values) {
  if (!Holds(slot)) return;
  switch (type) {
    case ShaderParamType::Float:
    case ShaderParamType::Float2:
    case ShaderParamType::Float3:
      SetElements(slot, 0, count, kShaderParamElementSize[static_cast<uint32_t>(type)], values);
      return;
    case ShaderParamType::Vector:
      SetVectorArray(slot, 0, count, static_cast<const Vector4*>(values));
      return;
    case ShaderParamType::Matrix:
      SetMatrixArray(slot, 0, count, static_cast<const Matrix44*>(values));
      return;
    case ShaderParamType::Int:
    case ShaderParamType::Bool:
      SetIntArray(slot, 0, count, static_cast<const int32_t*>(values));
      return;
    case ShaderParamType::None:
      return;
  }
}

void CShaderParamBlock::SetElements(uint32_t slot, uint32_t first, uint32_t count, uint32_t size,
                                    const void* values) {
  if (!Holds(slot)) return;
  S_SHADER_PARAM_SLOT& s = Slots()[slot];
  // The values are not compared with the old ones, so a successful copy marks the slot even if
  // nothing differs. The range covers what was copied, not what was asked for.
  const uint32_t n = CopyIntoBoundArray(s, first, count, size, values);
  if (n == 0) return;
  Widen(s, first, n);
  SetChanged(slot);
}

void CShaderParamBlock::SetVectorArray(uint32_t slot, uint32_t first, uint32_t count,
                                       const Vector4* vectors) {
  SetElements(slot, first, count, 16, vectors);
}

void CShaderParamBlock::SetMatrixArray(uint32_t slot, uint32_t first, uint32_t count,
                                       const Matrix44* matrices) {
  SetElements(slot, first, count, 64, matrices);
}

void CShaderParamBlock::SetIntArray(uint32_t slot, uint32_t first, uint32_t count,
                                    const int32_t* values) {
  if (!Holds(slot) || !values) return;
  S_SHADER_PARAM_SLOT& s = Slots()[slot];
  // Arrays of up to four integers are kept in the slot itself and are compared, so setting equal
  // values causes no new send.
  if (s.count > 0 && s.count <= 4) {
    bool differs = s.storage != ParamStorage::Slot;
    // The bound of 4 protects the slot's own words; values beyond it are dropped.
    for (uint32_t k = 0; k < count && first + k < 4; ++k) {
      differs = differs || s.value.i[first + k] != values[k];
      s.value.i[first + k] = values[k];
    }
    s.storage = ParamStorage::Slot;
    if (!differs) return;
    Widen(s, first, count);
    SetChanged(slot);
    return;
  }
  SetElements(slot, first, count, 4, values);
}

void CShaderParamBlock::SetBoolArray(uint32_t slot, uint32_t first, uint32_t count,
                                     const int32_t* values) {
  SetIntArray(slot, first, count, values);
}

// Keeps the caller's pointer without copying the data. The memory must stay valid while it is
// bound, since setters write to it and commits read from it. Binding does not mark the slot as
// changed; the caller does that separately, for example with MarkRangeDirty.
bool CShaderParamBlock::BindArray(uint32_t slot, void* data, uint32_t bytes, ParamStorage storage) {
  if (!Holds(slot)) return false;
  S_SHADER_PARAM_SLOT& s = Slots()[slot];
  const S_SHADER_PARAM_ENTRY* entry = Entry(slot);
  // The declared count comes from the description because s.count is overwritten below with the
  // size of the bound array. Taking s.count would make a second bind depend on the first.
  const uint16_t declared = entry ? entry->count : s.count;
  if (LivesInSlot(s.type, declared) || s.type == ShaderParamType::None) return false;
  if (data && bytes) {
    s.storage = storage;
    s.value.array.data = data;
    s.value.array.bytes = bytes;
    // A single value that lives in bound memory keeps count 0 and is sent as a whole, so there is
    // no range to trim.
    if (declared == 0) return true;
    const uint32_t size = kShaderParamElementSize[static_cast<uint32_t>(s.type)];
    // The count follows the memory, not the declaration: 256 bytes of 16-byte vectors give 16
    // elements.
    const uint32_t count = std::min<uint32_t>(bytes / size, UINT16_MAX);
    s.count = static_cast<uint16_t>(count);
    // A changed range left from a longer array is cut to the new one, first its start and then its
    // length, so that it stays within count.
    s.firstChanged = static_cast<uint16_t>(std::min<uint32_t>(s.firstChanged, count));
    s.changedCount =
        static_cast<uint16_t>(std::min<uint32_t>(s.changedCount, count - s.firstChanged));
    return true;
  }
  s.storage = ParamStorage::None;
  s.value.array.data = nullptr;
  s.value.array.bytes = 0;
  s.count = declared;
  // With nothing bound there is nothing to send, so a pending change is dropped.
  changeMask_ &= ~(uint64_t{1} << slot);
  return true;
}

bool CShaderParamBlock::SetArray(uint32_t slot, void* data, uint32_t bytes) {
  return BindArray(slot, data, bytes, ParamStorage::Array);
}

bool CShaderParamBlock::SetArrayAlt(uint32_t slot, void* data, uint32_t bytes) {
  return BindArray(slot, data, bytes, ParamStorage::ArrayAlt);
}

bool CShaderParamBlock::SetCountedArray(uint32_t slot, S_PARAM_ARRAY_HEADER* header) {
  if (!header) return BindArray(slot, nullptr, 0, ParamStorage::Counted);
  // The elements start right behind the header, and header->bytes is used as the size of the
  // elements alone.
  return BindArray(slot, header + 1, header->bytes, ParamStorage::Counted);
}

// The commit skips a Direct slot. Its owner sends the rows with SendRows, which does not look at
// the storage state.
void CShaderParamBlock::SetDirect(uint32_t slot) {
  if (Holds(slot)) Slots()[slot].storage = ParamStorage::Direct;
}

void CShaderParamBlock::MarkRowsChanged(uint32_t slot, uint32_t first, uint32_t count) {
  if (!Holds(slot)) return;
  Widen(Slots()[slot], first, count);
  SetChanged(slot);
}

void CShaderParamBlock::MarkRangeDirty(uint32_t slot, uint32_t first, uint32_t count) {
  if (!Holds(slot)) return;
  const ParamStorage storage = Slots()[slot].storage;
  const bool attached = storage == ParamStorage::ArrayAlt || storage == ParamStorage::Counted ||
                        storage == ParamStorage::Array;
  // Meant for a caller that wrote to the bound memory itself. Slots that hold their own value are
  // ignored, as their setters mark them.
  if (attached) MarkRowsChanged(slot, first, count);
}

void CShaderParamBlock::SetChangedRows(uint32_t slot, uint32_t first, uint32_t count) {
  if (!Holds(slot)) return;
  S_SHADER_PARAM_SLOT& s = Slots()[slot];
  // This replaces the changed range where MarkRowsChanged would widen it, so earlier changes
  // outside the new range are no longer recorded. The limits keep the end of the range within 16
  // bits.
  s.firstChanged = static_cast<uint16_t>(std::min<uint32_t>(first, UINT16_MAX));
  s.changedCount = static_cast<uint16_t>(std::min<uint32_t>(count, UINT16_MAX - s.firstChanged));
  SetChanged(slot);
}

void CShaderParamBlock::SetWorldMatrix(uint32_t slot, uint32_t index, const Matrix44& m) {
  // The rows are the first three columns of m; the fourth column is not stored. With three rows to
  // a matrix, index 2 starts at vector 6.
  const Vector4 rows[3] = {{m.m[0][0], m.m[1][0], m.m[2][0], m.m[3][0]},
                           {m.m[0][1], m.m[1][1], m.m[2][1], m.m[3][1]},
                           {m.m[0][2], m.m[1][2], m.m[2][2], m.m[3][2]}};
  SetVectorArray(slot, index * kWorldMatrixRows, kWorldMatrixRows, rows);
}

void CShaderParamBlock::MarkArraysChanged() {
  for (uint32_t i = 0; i < slotCount_; ++i) {
    S_SHADER_PARAM_SLOT& s = Slots()[i];
    if (!SlotHasValue(s.storage)) continue;
    // The range covers what the more demanding stage reads, but no more than the slot has. For a
    // single value it stays empty, and the change bit alone gets it sent.
    const uint32_t declared = std::max(s.vertexDeclared, s.pixelDeclared);
    s.firstChanged = 0;
    s.changedCount = static_cast<uint16_t>(std::min<uint32_t>(s.count, declared));
    SetChanged(i);
  }
}

// ---- Lookup ------------------------------------------------------------------------------

int32_t CShaderParamBlock::FindParam(const char* name) const {
  if (!name) return -1;
  // The search starts at the last link, so a name found there hides the same name in a parent.
  for (const S_SHADER_PARAM_DESC* d = description_; d; d = d->parent) {
    for (uint32_t j = 0; j < d->count; ++j) {
      if (d->entries[j].name && std::strcmp(d->entries[j].name, name) == 0) {
        return static_cast<int32_t>(d->first + j);
      }
    }
  }
  return -1;
}

int32_t CShaderParamBlock::FindParamCode(int32_t code, const char* name) const {
  if (!name) return -1;
  auto named = [&](uint32_t slot) {
    const S_SHADER_PARAM_ENTRY* e = slot < slotCount_ ? Entry(slot) : nullptr;
    return e && e->name && std::strcmp(e->name, name) == 0;
  };
  auto codeOf = [&](uint32_t slot) {
    for (const S_SHADER_PARAM_DESC* d = description_; d; d = d->parent) {
      // A code has the slot in its low byte and the position within its link above that. Slot 6 in
      // a link that starts at 5 gives 1 * 256 + 6 = 262.
      if (d->first <= slot) return static_cast<int32_t>((slot - d->first) * 256 + slot);
    }
    return -1;
  };
  // An old code serves as a hint and is checked by name. If slot 6 of code 262 has another name,
  // position 1 is tried in each link; in a link that starts at 8 that is slot 9, with the new code
  // 265.
  if (code >= 0) {
    const uint32_t guess = static_cast<uint32_t>(code) & 0xFF;
    if (named(guess)) return codeOf(guess);
    const uint32_t position = (static_cast<uint32_t>(code) >> 8) & 0x3F;
    for (const S_SHADER_PARAM_DESC* d = description_; d; d = d->parent) {
      if (position < d->count && named(d->first + position)) return codeOf(d->first + position);
    }
  }
  // Without a usable hint the whole chain is searched by name.
  const int32_t slot = FindParam(name);
  return slot < 0 ? -1 : codeOf(static_cast<uint32_t>(slot));
}

// Returns a plain slot where FindParamCode returns a code. It tries both hints in the handle but
// does not fall back to a full search by name. Without a name, a slot within range is accepted as
// it is.
int32_t CShaderParamBlock::FindParameter(int32_t handle, const char* name) const {
  const uint32_t position = static_cast<uint32_t>(handle) & 0xFFu;
  if (position < slotCount_) {
    const S_SHADER_PARAM_ENTRY* e = Entry(position);
    if (!name || (e && e->name && std::strcmp(e->name, name) == 0))
      return static_cast<int32_t>(position);
  }
  if (!name) return -1;
  const uint32_t hint = (static_cast<uint32_t>(handle) >> 8) & 0x3Fu;
  for (const S_SHADER_PARAM_DESC* d = description_; d; d = d->parent) {
    if (hint >= d->count) continue;
    const char* entryName = d->entries[hint].name;
    if (entryName && std::strcmp(entryName, name) == 0)
      return static_cast<int32_t>(d->first + hint);
  }
  return -1;
}

// ---- Programs ----------------------------------------------------------------------------

void CShaderParamBlock::RefreshUseBit(uint32_t slot) {
  const S_SHADER_PARAM_SLOT& s = Slots()[slot];
  // One stage with a register or a handle is enough, so detaching one program leaves the slot in
  // use if the other still reads it.
  bool used = s.vertexRegister != kNoRegister || s.vertexHandle || s.pixelRegister != kNoRegister ||
              s.pixelHandle;
  if (selective_) used = used && ((selection_ >> slot) & 1);
  const uint64_t bit = uint64_t{1} << slot;
  const uint64_t mask = used ? useMask_ | bit : useMask_ & ~bit;
  // A slot that becomes used may hold a change that was never sent.
  if (mask != useMask_) *changeSignal_ = true;
  useMask_ = mask;
}

// Pairs slots with the program's bindings purely by order, starting at binding `first`. The
// program's pointer is kept for later commits, so it must stay valid until another one is
// attached.
void CShaderParamBlock::Attach(bool pixel, const CShaderBindingList* program, uint32_t first,
                               bool force) {
  const uint64_t selection = selective_ ? selection_ : ~uint64_t{0};
  uint32_t k = first;
  for (uint32_t i = 0; i < slotCount_; ++i) {
    S_SHADER_PARAM_SLOT& s = Slots()[i];
    if ((pixel ? s.pixelPosition : s.vertexPosition) < 0) continue;
    gfx9::D3DXHANDLE& handle = pixel ? s.pixelHandle : s.vertexHandle;
    uint16_t& code = pixel ? s.pixelRegister : s.vertexRegister;
    uint16_t& declared = pixel ? s.pixelDeclared : s.vertexDeclared;
    const bool selected = (selection >> i) & 1;
    // The counter moves on only for selected slots that the stage sees. If the stage sees slots 0
    // and 2 but not 1, they take bindings 0 and 1. An unselected slot gets an impossible index and
    // is detached below.
    const uint32_t entry = selected ? k++ : UINT32_MAX;
    if (!program || entry >= program->Count()) {
      handle = nullptr;
      code = kNoRegister;
      declared = 0;
      RefreshUseBit(i);
      continue;
    }
    const S_CONST_BINDING& b = program->Binding(entry);
    handle = b.handle;
    if (b.registerCode != code || force) {
      code = b.registerCode;
      // A new register does not hold this value yet, so everything the program reads of it is due
      // again.
      s.firstChanged = 0;
      s.changedCount = static_cast<uint16_t>(std::min<uint32_t>(s.count, b.elements));
      // Slots their owner sends are marked too, so that the owner sends them again.
      if (s.storage != ParamStorage::None) SetChanged(i);
    } else if (b.elements > declared) {
      // The register is the same but the program reads further than the last one did. With 4
      // elements before and 10 now, elements 4 to 9 are added to the range.
      Widen(s, declared, b.elements - declared);
      if (s.storage != ParamStorage::None) SetChanged(i);
    }
    // Stored only now because the comparison above needs the previous count.
    declared = b.elements;
    // This must follow the changes to handle and code, from which the use bit is worked out.
    RefreshUseBit(i);
  }
  (pixel ? pixelProgram_ : vertexProgram_) = program;
}

void CShaderParamBlock::AttachVertexProgram(const CShaderBindingList* program, uint32_t first,
                                            bool force) {
  Attach(false, program, first, force);
}

void CShaderParamBlock::AttachPixelProgram(const CShaderBindingList* program, uint32_t first,
                                           bool force) {
  Attach(true, program, first, force);
}

void CShaderParamBlock::SetSelection(uint64_t mask) {
  if (!selective_) return;
  // A shift by 64 would be undefined, so a full block skips the trimming; it has no bits to trim.
  if (slotCount_ < kMaxParamSlots) mask &= (uint64_t{1} << slotCount_) - 1;
  selection_ = mask;
  selectedCount_ = 0;
  for (uint32_t i = 0; i < slotCount_; ++i) {
    if ((mask >> i) & 1) selected_[selectedCount_++] = static_cast<uint8_t>(i);
  }
  // RefreshUseBit reads selection_, so it runs after the new mask is stored. It covers all slots,
  // as those that left the selection have to lose their bit.
  for (uint32_t i = 0; i < slotCount_; ++i) RefreshUseBit(i);
}

uint32_t CShaderParamBlock::StageParamCount(bool pixel, uint64_t selection) const {
  uint32_t n = 0;
  for (uint32_t i = 0; i < slotCount_; ++i) {
    const S_SHADER_PARAM_SLOT& s = Slots()[i];
    // This is the test by which Attach hands out bindings, so for the same selection the result is
    // the number of bindings it steps through.
    if ((pixel ? s.pixelPosition : s.vertexPosition) >= 0 && ((selection >> i) & 1)) ++n;
  }
  return n;
}

// ---- Commit ------------------------------------------------------------------------------

namespace {

struct ParamStageTarget {
  gfx9::IDirect3DDevice9* d3d;
  const gfx9::ID3DXConstantTable* table;
  bool pixel;
};

// Register writes of one slot's elements [first, first + n).
void WriteSlotRegisters(const ParamStageTarget& t, uint16_t code, const S_SHADER_PARAM_SLOT& s,
                        const uint8_t* data, uint32_t first, uint32_t n) {
  // The top four bits of a code name the register set and the low twelve the register: 0x2005 is
  // float register 5.
  const uint32_t set = code >> 12;
  const uint32_t index = code & 0xFFF;
  const uint32_t size = kShaderParamElementSize[static_cast<uint32_t>(s.type)];
  float rows[kRowsPerWrite * 4];
  switch (s.type) {
    case ShaderParamType::Vector:
      // Vectors already have the layout of float registers and go out without a copy. For the
      // other sets they fall through to be converted by way of rows.
      if (set == 2) {
        WriteRegisterRows(t.d3d, t.pixel, set, index + first,
                          reinterpret_cast<const float*>(data + size_t{first} * 16), n);
        return;
      }
      [[fallthrough]];
    case ShaderParamType::Float:
    case ShaderParamType::Float2:
    case ShaderParamType::Float3:
      for (uint32_t done = 0; done < n; done += kRowsPerWrite) {
        const uint32_t chunk = std::min(kRowsPerWrite, n - done);
        // Elements shorter than four floats are padded with zeros: a Float3 fills x, y and z and
        // leaves w at 0.
        std::memset(rows, 0, sizeof(rows));
        for (uint32_t k = 0; k < chunk; ++k) {
          std::memcpy(rows + 4 * k, data + size_t{first + done + k} * size, size);
        }
        WriteRegisterRows(t.d3d, t.pixel, set, index + first + done, rows, chunk);
      }
      return;
    case ShaderParamType::Int:
    case ShaderParamType::Bool: {
      const auto* values = reinterpret_cast<const int32_t*>(data) + first;
      if (set == 0 && s.type == ShaderParamType::Bool) {
        if (t.pixel) {
          t.d3d->SetPixelShaderConstantB(index, values, n);
        } else {
          t.d3d->SetVertexShaderConstantB(index, values, n);
        }
        return;
      }
      for (uint32_t done = 0; done < n; done += kRowsPerWrite) {
        const uint32_t chunk = std::min(kRowsPerWrite, n - done);
        for (uint32_t k = 0; k < chunk; ++k) {
          const auto v = static_cast<float>(values[done + k]);
          // An integer register used by a shader loop holds count, start and step, so 5 becomes
          // (5, 0, 1, 0). In the other sets the value is repeated in all four components.
          const bool loop = set == 1;
          rows[4 * k] = v;
          rows[4 * k + 1] = loop ? 0.0f : v;
          rows[4 * k + 2] = loop ? 1.0f : v;
          rows[4 * k + 3] = loop ? 0.0f : v;
        }
        WriteRegisterRows(t.d3d, t.pixel, set, index + first + done, rows, chunk);
      }
      return;
    }
    case ShaderParamType::Matrix:
      // A matrix takes four rows, so the buffer of 32 rows holds eight matrices at a time.
      for (uint32_t done = 0; done < n; done += kRowsPerWrite / 4) {
        const uint32_t chunk = std::min(kRowsPerWrite / 4, n - done);
        for (uint32_t k = 0; k < chunk; ++k) {
          const auto* m = reinterpret_cast<const float*>(data + size_t{first + done + k} * 64);
          for (uint32_t r = 0; r < 4; ++r) {
            // The matrix is transposed on the way, so register r receives column r. Matrix 2 of an
            // array starts 8 registers after the first.
            for (uint32_t c = 0; c < 4; ++c) rows[16 * k + 4 * r + c] = m[4 * c + r];
          }
        }
        WriteRegisterRows(t.d3d, t.pixel, set, index + 4 * (first + done), rows, 4 * chunk);
      }
      return;
    case ShaderParamType::None:
      return;
  }
}

// Sends elements 0..n through the program's constant table.
void SendSlotByHandle(const ParamStageTarget& t, gfx9::D3DXHANDLE handle,
                      const S_SHADER_PARAM_SLOT& s, const uint8_t* data, uint32_t n) {
  // A count of 0 marks a single value, which for Float2 and Float3 is passed as raw bytes instead
  // of an array of floats.
  const bool single = s.count == 0;
  const auto* floats = reinterpret_cast<const float*>(data);
  const auto* ints = reinterpret_cast<const int32_t*>(data);
  switch (s.type) {
    case ShaderParamType::Float:
      t.table->SetFloatArray(t.d3d, handle, floats, n);
      return;
    case ShaderParamType::Float2:
    case ShaderParamType::Float3: {
      const uint32_t size = kShaderParamElementSize[static_cast<uint32_t>(s.type)];
      if (single) {
        t.table->SetValue(t.d3d, handle, data, size);
      } else {
        // The call counts floats, not elements: 3 elements of Float3 are 9 floats.
        t.table->SetFloatArray(t.d3d, handle, floats, n * size / 4);
      }
      return;
    }
    case ShaderParamType::Vector:
      t.table->SetVectorArray(t.d3d, handle, reinterpret_cast<const gfx9::D3DXVECTOR4*>(data), n);
      return;
    case ShaderParamType::Int:
      t.table->SetIntArray(t.d3d, handle, ints, n);
      return;
    case ShaderParamType::Bool:
      t.table->SetBoolArray(t.d3d, handle, ints, n);
      return;
    case ShaderParamType::Matrix:
      // No transposing here, unlike in the register path: the constant table arranges the matrix
      // as the shader declared it.
      t.table->SetMatrixArray(t.d3d, handle, reinterpret_cast<const gfx9::D3DXMATRIX*>(data), n);
      return;
    case ShaderParamType::None:
      return;
  }
}

}  // namespace

// Sends one slot to the stages asked for, where bit 0 is the vertex stage and bit 1 the pixel
// stage. A register is preferred, and a handle is used if there is none or if byHandle is set.
void CShaderParamBlock::CommitSlot(CDX9GraphicsDevice* device, uint32_t slot, uint32_t stages,
                                   bool byHandle) {
  S_SHADER_PARAM_SLOT& s = Slots()[slot];
  if (!SlotHasValue(s.storage)) return;
  const bool held = s.storage == ParamStorage::Slot;
  const auto* data = held ? reinterpret_cast<const uint8_t*>(s.value.i)
                          : static_cast<const uint8_t*>(s.value.array.data);
  const uint32_t size = kShaderParamElementSize[static_cast<uint32_t>(s.type)];
  if (!data || size == 0) return;
  // The slot's own four words make one element for a single value and four for a small integer
  // array. For bound memory the capacity is the number of whole elements.
  const uint32_t capacity = held ? (s.count == 0 ? 1 : 4) : s.value.array.bytes / size;
  for (int stage = 0; stage < 2; ++stage) {
    if (!((stages >> stage) & 1)) continue;
    const bool pixel = stage == 1;
    const uint16_t code = byHandle ? kNoRegister : (pixel ? s.pixelRegister : s.vertexRegister);
    const gfx9::D3DXHANDLE handle = pixel ? s.pixelHandle : s.vertexHandle;
    const CShaderBindingList* program = pixel ? pixelProgram_ : vertexProgram_;
    // Limiting the declared count by the capacity keeps the send from reading past the end of the
    // value when the program declares more.
    const uint32_t declared = std::min<uint32_t>(
        capacity, s.count == 0 ? 1 : (pixel ? s.pixelDeclared : s.vertexDeclared));
    const ParamStageTarget target{device->D3DDevice(), program ? program->ConstantTable() : nullptr,
                                  pixel};
    if (code != kNoRegister) {
      const uint32_t first = s.count == 0 ? 0 : s.firstChanged;
      const uint32_t end =
          s.count == 0 ? 1 : std::min<uint32_t>(s.firstChanged + s.changedCount, declared);
      if (end > first) WriteSlotRegisters(target, code, s, data, first, end - first);
    } else if (handle && target.table) {
      // A handle names the constant from its start, so elements before the changed ones go along:
      // a range of [3, 5) sends elements 0 to 4.
      const uint32_t end =
          s.count == 0 ? 1 : std::min<uint32_t>(s.firstChanged + s.changedCount, declared);
      if (end > 0) SendSlotByHandle(target, handle, s, data, end);
    }
  }
  // Both stages share this range, so it is cleared after the loop and not inside it.
  s.firstChanged = 0;
  s.changedCount = 0;
}

void CShaderParamBlock::CommitStage(CDX9GraphicsDevice* device, bool pixel) {
  CommitStages(device, pixel ? 0x2 : 0x1, true);
}

void CShaderParamBlock::CommitStages(CDX9GraphicsDevice* device, uint32_t stages, bool byHandle) {
  // A changed slot that no attached program reads is not sent now. Attach marks it again when it
  // brings a new register.
  const uint64_t due = changeMask_ & useMask_;
  if (device && device->D3DDevice() && due) {
    if (selective_) {
      // The list of selected slots is short and in ascending order, so only those need testing.
      for (uint32_t k = 0; k < selectedCount_; ++k) {
        if ((due >> selected_[k]) & 1) CommitSlot(device, selected_[k], stages, byHandle);
      }
    } else {
      for (uint32_t base = 0; base < 64; base += 8) {
        uint32_t byte = static_cast<uint32_t>(due >> base) & 0xFF;
        while (byte) {
          // Takes the lowest set bit and then clears it with byte - 1: 0b1010 yields bit 1, then
          // bit 3. Bytes without a due slot cost a single test.
          const uint32_t bit = static_cast<uint32_t>(std::countr_zero(byte));
          byte &= byte - 1;
          CommitSlot(device, base + bit, stages, byHandle);
        }
      }
    }
  }
  changeMask_ = 0;
}

// Sends the caller's rows at once, without storing them and without touching the change mask or
// the changed range.
void CShaderParamBlock::SendRows(CDX9GraphicsDevice* device, uint32_t slot, const Vector4* rows,
                                 uint32_t count) {
  if (!Holds(slot) || !device || !device->D3DDevice() || !rows) return;
  const S_SHADER_PARAM_SLOT& s = Slots()[slot];
  for (int stage = 0; stage < 2; ++stage) {
    const bool pixel = stage == 1;
    const uint16_t code = pixel ? s.pixelRegister : s.vertexRegister;
    const gfx9::D3DXHANDLE handle = pixel ? s.pixelHandle : s.vertexHandle;
    // The two stages may declare different lengths, so the count is cut separately for each. A
    // stage that does not read the slot has 0 and is skipped.
    const uint32_t n = std::min<uint32_t>(count, pixel ? s.pixelDeclared : s.vertexDeclared);
    const CShaderBindingList* program = pixel ? pixelProgram_ : vertexProgram_;
    if (n == 0) continue;
    if (code != kNoRegister) {
      WriteRegisterRows(device->D3DDevice(), pixel, code >> 12, code & 0xFFF,
                        reinterpret_cast<const float*>(rows), n);
    } else if (handle && program && program->ConstantTable()) {
      program->ConstantTable()->SetVectorArray(device->D3DDevice(), handle, rows, n);
    }
  }
}

// ---- Layout -----------------------------------------------------------------------------

namespace {

// The number of registers a parameter takes in the fixed layout: a matrix array of 3 takes 12, and
// a single Float takes a whole row.
uint32_t LayoutRowsOf(const S_SHADER_PARAM_ENTRY& entry) {
  const uint32_t elements = entry.count ? entry.count : 1u;
  return (entry.type == ShaderParamType::Matrix ? 4u : 1u) * elements;
}

}  // namespace

uint32_t CShaderParamBlock::RegisterCount(bool pixel) const {
  const uint8_t stage = pixel ? kParamPixel : kParamVertex;
  uint32_t rows = 0;
  for (uint32_t i = 0; i < slotCount_; ++i) {
    const S_SHADER_PARAM_ENTRY* entry = Entry(i);
    // The sum uses the declared counts and not the bound arrays, so it does not change when memory
    // is bound or released.
    if (entry && (entry->flags & stage) && LaidOut(i)) rows += LayoutRowsOf(*entry);
  }
  return rows;
}

// Checks whether a program reads its constants where the fixed layout puts them, starting at
// `base`, and reserves those registers. A null table has nothing to check and succeeds.
bool CShaderParamBlock::ClaimLayout(const gfx9::ID3DXConstantTable* table, bool pixel,
                                    uint32_t base, ShaderRegisterUsage& usage) const {
  if (!table) return true;
  const uint8_t stage = pixel ? kParamPixel : kParamVertex;
  // The claims are made on a copy, so a failure halfway leaves the caller's usage as it was.
  ShaderRegisterUsage claimed = usage;
  uint32_t place = base;
  for (uint32_t i = 0; i < slotCount_; ++i) {
    const S_SHADER_PARAM_ENTRY* entry = Entry(i);
    if (!entry || !(entry->flags & stage) || !LaidOut(i)) continue;
    const uint32_t rows = LayoutRowsOf(*entry);
    // A parameter the program does not have is not claimed, but it still takes up its rows, so
    // later places do not depend on the program.
    const gfx9::D3DXHANDLE handle = table->GetConstantByName(nullptr, entry->name);
    if (handle) {
      gfx9::D3DXCONSTANT_DESC desc{};
      gfx9::UINT count = 1;
      if (table->GetConstantDesc(handle, &desc, &count) < 0) return false;
      // Read elsewhere than its place, or longer than the block holds: the program needs its
      // own layout.
      if (desc.RegisterIndex != place || desc.RegisterCount > rows) return false;
      for (uint32_t r = desc.RegisterIndex; r < desc.RegisterIndex + desc.RegisterCount; ++r) {
        // A register that is already taken, by this block or by an earlier claim in the same
        // usage, makes the layout fail.
        if (r >= claimed.size() || claimed.test(r)) return false;
        claimed.set(r);
      }
    }
    place += rows;
  }
  usage = claimed;
  return true;
}

// Gives the slots registers by their place in the layout and not from a program's bindings. The
// walk must pass over the same slots and rows as ClaimLayout, or values would go to other
// registers than those checked. From base 10, a single vector gets 10, a matrix 11 to 14 and the
// next parameter 15.
void CShaderParamBlock::AttachLayout(bool pixel, uint32_t base) {
  constexpr uint32_t kFloatRegisterSet = 2;
  const uint8_t stage = pixel ? kParamPixel : kParamVertex;
  const uint32_t limit = pixel ? kLayoutPixelRegisters : kLayoutVertexRegisters;
  uint32_t place = base;
  for (uint32_t i = 0; i < slotCount_; ++i) {
    S_SHADER_PARAM_SLOT& s = Slots()[i];
    if ((pixel ? s.pixelPosition : s.vertexPosition) < 0) continue;
    gfx9::D3DXHANDLE& handle = pixel ? s.pixelHandle : s.vertexHandle;
    uint16_t& code = pixel ? s.pixelRegister : s.vertexRegister;
    uint16_t& declared = pixel ? s.pixelDeclared : s.vertexDeclared;
    const S_SHADER_PARAM_ENTRY* entry = Entry(i);
    // Without a handle the slot can be sent by register only, so a commit by handle sends nothing
    // for it.
    handle = nullptr;
    if (!entry || !(entry->flags & stage) || !LaidOut(i)) {
      code = kNoRegister;
      declared = 0;
      RefreshUseBit(i);
      continue;
    }
    const uint32_t rows = LayoutRowsOf(*entry);
    const uint32_t elementRows = entry->type == ShaderParamType::Matrix ? 4u : 1u;
    // Only what the stage's register file holds is sent: the program reads no further.
    const uint32_t fit = place < limit ? (limit - place) / elementRows : 0;
    const auto elements = static_cast<uint16_t>(std::min(rows / elementRows, fit));
    // The place moves on by the full size even if the slot is cut short or left out, which keeps
    // the places after it in step.
    place += rows;
    if (elements == 0) {
      code = kNoRegister;
      declared = 0;
      RefreshUseBit(i);
      continue;
    }
    // The rows were already added to place, so they are taken off again. Register 10 of the float
    // set becomes 2 * 4096 + 10 = 0x200A.
    const auto at = static_cast<uint16_t>(kFloatRegisterSet * 4096 + (place - rows));
    // If the slot already had this register, its pending range is left alone and nothing is sent
    // again.
    if (code != at) {
      code = at;
      s.firstChanged = 0;
      s.changedCount = std::min<uint16_t>(s.count, elements);
      if (s.storage != ParamStorage::None) SetChanged(i);
    }
    declared = elements;
    RefreshUseBit(i);
  }
  (pixel ? pixelProgram_ : vertexProgram_) = nullptr;
}

}  // namespace obgl
