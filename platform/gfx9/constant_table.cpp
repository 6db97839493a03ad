// Shader constant tables from the "CTAB" comment block.
#include "platform/gfx9/constant_table.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "platform/gfx9/device.h"

namespace gfx9 {
namespace {

// Every float of the bytes converts to an int32 (finite and within its range).
bool ConstantDefaultsAreInts(const std::vector<uint8_t>& bytes) {
  for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    float f;
    std::memcpy(&f, &bytes[at], 4);
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
    // upper bound is exclusive because 2147483648.0f is one more than the largest int32.
    if (!(f >= -2147483648.0f && f < 2147483648.0f)) return false;
  }
  return true;
}

constexpr uint32_t kCtab = MakeFourCC('C', 'T', 'A', 'B');
// Sizes in bytes of the block's header, of one constant record and of the part of a type record
// read here. Offsets stored in the block count from the start of the header.
constexpr size_t kHeaderSize = 28;
constexpr size_t kConstantInfoSize = 20;
constexpr size_t kTypeInfoSize = 16;

// Bounds-checked little-endian reads inside the block.
class BlockReader {
 public:
  BlockReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Fits(size_t offset, size_t bytes) const {
    // Subtracts rather than adds, so a huge offset or length cannot wrap round. In a block of 28
    // bytes, offset 10 leaves room for 18 bytes and not for 19.
    return offset <= size_ && bytes <= size_ - offset;
  }
  // Does no bounds check: the caller must have passed the range to Fits first. The copy through
  // memcpy allows offsets that are not aligned.
  uint32_t U32(size_t offset) const {
    uint32_t v;
    std::memcpy(&v, data_ + offset, 4);
    return v;
  }
  uint16_t U16(size_t offset) const {
    uint16_t v;
    std::memcpy(&v, data_ + offset, 2);
    return v;
  }
  // A NUL-terminated string that lies wholly inside the block.
  bool String(size_t offset, std::string* out) const {
    if (offset >= size_) return false;
    const void* end = std::memchr(data_ + offset, 0, size_ - offset);
    if (!end) return false;
    out->assign(reinterpret_cast<const char*>(data_ + offset),
                static_cast<const uint8_t*>(end) - (data_ + offset));
    return true;
  }
  const uint8_t* At(size_t offset) const { return data_ + offset; }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace

// Builds a table from the block that follows the CTAB tag, copying what it keeps so that the block
// may go away afterwards. Damage found in the header or in any record gives null, never a table
// with some constants left out. Once the table is allocated, each failing path must Release it.
ID3DXConstantTable* ID3DXConstantTable::Parse(const uint8_t* block, size_t size,
                                              bool pixel_shader) {
  const BlockReader in(block, size);
  if (!in.Fits(0, kHeaderSize) || in.U32(0) != kHeaderSize) return nullptr;
  const uint32_t creator = in.U32(4);
  const uint32_t version = in.U32(8);
  const uint32_t count = in.U32(12);
  const uint32_t info = in.U32(16);
  // The division bounds count before it is multiplied, so the product cannot overflow: a block of
  // 100 bytes allows at most 5 records. After this check the fields of each record can be read
  // without another one.
  if (count > size / kConstantInfoSize || !in.Fits(info, size_t{count} * kConstantInfoSize)) {
    return nullptr;
  }
  auto* table = new (std::nothrow) ID3DXConstantTable();
  if (!table) return nullptr;
  table->version_ = version;
  table->pixel_shader_ = pixel_shader;
  // Offset 0 is the header itself, so it stands for no creator string.
  if (creator != 0 && !in.String(creator, &table->creator_)) {
    table->Release();
    return nullptr;
  }
  table->constants_.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = info + size_t{i} * kConstantInfoSize;
    Constant constant;
    const uint32_t type_info = in.U32(at + 12);
    const uint32_t default_value = in.U32(at + 16);
    const uint16_t register_set = in.U16(at + 4);
    // The type record must be known to fit before its fields are read below. Register sets beyond
    // the sampler set are refused because Write has no case for them.
    if (!in.String(in.U32(at), &constant.name) || !in.Fits(type_info, kTypeInfoSize) ||
        register_set > static_cast<uint16_t>(D3DXREGISTER_SET::D3DXRS_SAMPLER)) {
      table->Release();
      return nullptr;
    }
    D3DXCONSTANT_DESC& d = constant.desc;
    d.RegisterSet = static_cast<D3DXREGISTER_SET>(register_set);
    d.RegisterIndex = in.U16(at + 6);
    d.RegisterCount = in.U16(at + 8);
    d.Class = static_cast<D3DXPARAMETER_CLASS>(in.U16(type_info));
    d.Type = static_cast<D3DXPARAMETER_TYPE>(in.U16(type_info + 2));
    d.Rows = in.U16(type_info + 4);
    d.Columns = in.U16(type_info + 6);
    // A stored count of 0 becomes 1, so a plain constant is handled as an array of one element.
    d.Elements = std::max<UINT>(1, in.U16(type_info + 8));
    // Each element of an array takes a register of its own at least; an array of more
    // elements than registers is damaged (and would make every element a handle of nothing).
    if (d.Elements > 1 && d.Elements > d.RegisterCount) {
      table->Release();
      return nullptr;
    }
    d.StructMembers = in.U16(type_info + 10);
    // Four bytes per component: 4 rows, 4 columns and 2 elements give 128 bytes. This size also
    // decides how much of the default is copied.
    d.Bytes = 4 * d.Rows * d.Columns * d.Elements;
    if (default_value != 0) {
      if (!in.Fits(default_value, d.Bytes)) {
        table->Release();
        return nullptr;
      }
      constant.default_value.assign(in.At(default_value), in.At(default_value) + d.Bytes);
      // Defaults are stored as floats; an integer register takes each as an int32.
      if (d.RegisterSet == D3DXREGISTER_SET::D3DXRS_INT4 &&
          !ConstantDefaultsAreInts(constant.default_value)) {
        table->Release();
        return nullptr;
      }
    }
    table->constants_.push_back(std::move(constant));
  }
  // Names and default pointers refer to our own copies.
  for (Constant& c : table->constants_) {
    // Set only now that the constants are in their final place: moving a short string into the
    // vector can change where its characters lie, and a pointer taken earlier would dangle. For
    // the same reason constants_ must not change after this, as handles are addresses of its
    // entries.
    c.desc.Name = c.name.c_str();
    c.desc.DefaultValue = c.default_value.empty() ? nullptr : c.default_value.data();
  }
  return table;
}

// A handle is the address of a constant or of an array element made by GetConstantElement. It is
// compared and not followed, so null, a name string or another table's handle finds nothing.
const ID3DXConstantTable::Constant* ID3DXConstantTable::Find(D3DXHANDLE handle) const {
  if (!handle) return nullptr;
  for (const Constant& c : constants_) {
    if (&c == handle) return &c;
    for (const Constant& e : c.elements) {
      if (&e == handle) return &e;
    }
  }
  return nullptr;
}

// The creator pointer handed out belongs to the table and lasts no longer than it does.
HRESULT ID3DXConstantTable::GetDesc(D3DXCONSTANTTABLE_DESC* desc) const {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = D3DXCONSTANTTABLE_DESC{creator_.c_str(), version_, static_cast<UINT>(constants_.size())};
  return D3D_OK;
}

D3DXHANDLE ID3DXConstantTable::GetConstant(D3DXHANDLE parent, UINT index) const {
  // Members of structures are not kept; only top-level constants have handles.
  if (parent || index >= constants_.size()) return nullptr;
  return &constants_[index];
}

// Compares the whole name, case included, among the top-level constants. A name such as
// "lights[2]" is not taken apart; an element is reached through GetConstantElement.
D3DXHANDLE ID3DXConstantTable::GetConstantByName(D3DXHANDLE parent, const char* name) const {
  if (parent || !name) return nullptr;
  for (const Constant& c : constants_) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// Gives a handle to one element of an array, usable with the setters like any other constant.
// Constants with a single element give null, and so do elements themselves, since their Elements
// is 1.
D3DXHANDLE ID3DXConstantTable::GetConstantElement(D3DXHANDLE constant, UINT index) const {
  const Constant* c = Find(constant);
  if (!c || c->desc.Elements < 2 || index >= c->desc.Elements) return nullptr;
  // All elements are made at the first request and kept. Adding to the vector later could move
  // them and break handles already given out.
  if (c->elements.empty()) {
    // Each element takes an equal share of the array's registers.
    const UINT per = c->desc.RegisterCount / c->desc.Elements;
    for (UINT i = 0; i < c->desc.Elements; ++i) {
      Constant e;
      e.name = c->name + "[" + std::to_string(i) + "]";
      e.desc = c->desc;
      e.desc.Elements = 1;
      // An array of 3 elements over 12 registers from register 20 has 4 registers per element, so
      // element 2 starts at 28. Parse ensures at least one register per element.
      e.desc.RegisterIndex = c->desc.RegisterIndex + i * per;
      e.desc.RegisterCount = per;
      e.desc.Bytes = c->desc.Bytes / c->desc.Elements;
      // Elements keep no default bytes of their own; SetDefaults works on the whole array.
      e.desc.DefaultValue = nullptr;
      c->elements.push_back(std::move(e));
    }
    // Done after the loop because growth of the vector moves the strings.
    for (Constant& e : c->elements) e.desc.Name = e.name.c_str();
  }
  return &c->elements[index];
}

// On entry count holds the room in desc, and on success it becomes 1. With desc null, or a count
// of 0, only the number is reported. An unknown handle leaves count as it was.
HRESULT ID3DXConstantTable::GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc,
                                            UINT* count) const {
  const Constant* c = Find(constant);
  if (!c || !count) return D3DERR_INVALIDCALL;
  if (desc && *count >= 1) desc[0] = c->desc;
  *count = 1;
  return D3D_OK;
}

// The largest UINT marks an unknown handle or a constant that is no sampler, since 0 is a valid
// sampler index.
UINT ID3DXConstantTable::GetSamplerIndex(D3DXHANDLE constant) const {
  const Constant* c = Find(constant);
  if (!c || c->desc.RegisterSet != D3DXREGISTER_SET::D3DXRS_SAMPLER) return static_cast<UINT>(-1);
  return c->desc.RegisterIndex;
}

// The common end of the setters: packs a flat list of floats into four-lane registers and sends
// them to the device. The values are expected row by row, element after element, without padding
// between rows. A list that is too short writes only the registers it reaches, and values beyond
// the last element are ignored.
HRESULT ID3DXConstantTable::Write(IDirect3DDevice9* device, const Constant& constant,
                                  const float* values, UINT count) const {
  if (!device || (!values && count)) return D3DERR_INVALIDCALL;
  const D3DXCONSTANT_DESC& d = constant.desc;
  if (d.RegisterSet == D3DXREGISTER_SET::D3DXRS_SAMPLER) return D3DERR_INVALIDCALL;
  const UINT rows = std::max<UINT>(1, d.Rows);
  const UINT columns = std::max<UINT>(1, d.Columns);
  const bool by_columns = d.Class == D3DXPARAMETER_CLASS::D3DXPC_MATRIX_COLUMNS;
  // Registers per element: one per row, or one per column for column-major matrices.
  const UINT per_element = by_columns ? columns : rows;
  const UINT lanes = by_columns ? rows : columns;
  std::vector<std::array<float, 4>> registers;
  for (UINT e = 0; e < d.Elements; ++e) {
    for (UINT r = 0; r < per_element; ++r) {
      std::array<float, 4> reg{};
      bool any = false;
      for (UINT l = 0; l < lanes && l < 4; ++l) {
        const UINT row = by_columns ? l : r;
        const UINT column = by_columns ? r : l;
        // Position in the row-by-row list. For 4 rows and 3 columns, element 1, row 2, column 1 is
        // (1 * 4 + 2) * 3 + 1 = 19; with column-major storage that value goes to lane 2 of the
        // element's register 1.
        const size_t index = (static_cast<size_t>(e) * rows + row) * columns + column;
        // Lanes past the end of the list stay 0, so a register that is only partly supplied is
        // still written whole.
        if (index < count) {
          reg[l] = values[index];
          any = true;
        }
      }
      // Indices only grow from here, so later registers and elements would find no values either
      // and the packed list has no gaps.
      if (!any) break;
      registers.push_back(reg);
    }
  }
  // A constant may own fewer registers than its shape needs. A 4x4 matrix with RegisterCount 3
  // sends three, as a fourth would overwrite the neighbouring constant.
  const UINT used = std::min<UINT>(static_cast<UINT>(registers.size()), d.RegisterCount);
  // With no values there is nothing to send, and registers[0] below needs at least one entry.
  if (used == 0) return D3D_OK;
  switch (d.RegisterSet) {
    case D3DXREGISTER_SET::D3DXRS_FLOAT4:
      return pixel_shader_
                 ? device->SetPixelShaderConstantF(d.RegisterIndex, registers[0].data(), used)
                 : device->SetVertexShaderConstantF(d.RegisterIndex, registers[0].data(), used);
    case D3DXREGISTER_SET::D3DXRS_INT4: {
      std::vector<int32_t> ints;
      // A value that is no int32 (out of range or not a number) is set as 0.
      for (UINT i = 0; i < used; ++i) {
        // Integer registers also have four lanes, so the zero-filled ones go along. The cast drops
        // fractions: 2.7 becomes 2.
        for (float f : registers[i])
          ints.push_back(f >= -2147483648.0f && f < 2147483648.0f ? static_cast<int32_t>(f) : 0);
      }
      return pixel_shader_ ? device->SetPixelShaderConstantI(d.RegisterIndex, ints.data(), used)
                           : device->SetVertexShaderConstantI(d.RegisterIndex, ints.data(), used);
    }
    case D3DXREGISTER_SET::D3DXRS_BOOL: {
      std::vector<BOOL> bools;
      // The device call counts one BOOL per register here, so only the first lane is used.
      for (UINT i = 0; i < used; ++i) bools.push_back(registers[i][0] != 0.0f ? 1 : 0);
      return pixel_shader_ ? device->SetPixelShaderConstantB(d.RegisterIndex, bools.data(), used)
                           : device->SetVertexShaderConstantB(d.RegisterIndex, bools.data(), used);
    }
    case D3DXREGISTER_SET::D3DXRS_SAMPLER:
      break;
  }
  return D3DERR_INVALIDCALL;
}

// Stops at the first failure; constants written before it keep their new values. Those without a
// default are left untouched on the device.
HRESULT ID3DXConstantTable::SetDefaults(IDirect3DDevice9* device) const {
  for (const Constant& c : constants_) {
    if (c.default_value.empty() || c.desc.RegisterSet == D3DXREGISTER_SET::D3DXRS_SAMPLER) {
      continue;
    }
    const HRESULT result =
        SetValue(device, &c, c.default_value.data(), static_cast<UINT>(c.default_value.size()));
    if (FAILED(result)) return result;
  }
  return D3D_OK;
}

// Reads the words by the constant's Type: float bits are taken as they are, others as int32 and
// then converted, because Write works on floats. Bytes after the last whole word are ignored, so
// 10 bytes give 2 values.
HRESULT ID3DXConstantTable::SetValue(IDirect3DDevice9* device, D3DXHANDLE constant,
                                     const void* data, UINT bytes) const {
  const Constant* c = Find(constant);
  if (!c || (!data && bytes)) return D3DERR_INVALIDCALL;
  // The raw value holds 4-byte values of the constant's type.
  const UINT count = bytes / 4;
  std::vector<float> values(count);
  for (UINT i = 0; i < count; ++i) {
    uint32_t word;
    std::memcpy(&word, static_cast<const uint8_t*>(data) + 4 * i, 4);
    if (c->desc.Type == D3DXPARAMETER_TYPE::D3DXPT_FLOAT) {
      std::memcpy(&values[i], &word, 4);
    } else {
      values[i] = static_cast<float>(static_cast<int32_t>(word));
    }
  }
  return Write(device, *c, values.data(), count);
}

HRESULT ID3DXConstantTable::SetBool(IDirect3DDevice9* device, D3DXHANDLE constant,
                                    BOOL value) const {
  return SetBoolArray(device, constant, &value, 1);
}

HRESULT ID3DXConstantTable::SetBoolArray(IDirect3DDevice9* device, D3DXHANDLE constant,
                                         const BOOL* values, UINT count) const {
  const Constant* c = Find(constant);
  if (!c || (!values && count)) return D3DERR_INVALIDCALL;
  std::vector<float> floats(count);
  // Any nonzero BOOL becomes exactly 1, which matters when the constant lives in a float or
  // integer register.
  for (UINT i = 0; i < count; ++i) floats[i] = values[i] ? 1.0f : 0.0f;
  return Write(device, *c, floats.data(), count);
}

HRESULT ID3DXConstantTable::SetInt(IDirect3DDevice9* device, D3DXHANDLE constant,
                                   int32_t value) const {
  return SetIntArray(device, constant, &value, 1);
}

HRESULT ID3DXConstantTable::SetIntArray(IDirect3DDevice9* device, D3DXHANDLE constant,
                                        const int32_t* values, UINT count) const {
  const Constant* c = Find(constant);
  if (!c || (!values && count)) return D3DERR_INVALIDCALL;
  // Write takes floats, so integers pass through exactly up to 16777216 in magnitude.
  std::vector<float> floats(values, values + count);
  return Write(device, *c, floats.data(), count);
}

HRESULT ID3DXConstantTable::SetFloat(IDirect3DDevice9* device, D3DXHANDLE constant,
                                     float value) const {
  return SetFloatArray(device, constant, &value, 1);
}

HRESULT ID3DXConstantTable::SetFloatArray(IDirect3DDevice9* device, D3DXHANDLE constant,
                                          const float* values, UINT count) const {
  const Constant* c = Find(constant);
  if (!c) return D3DERR_INVALIDCALL;
  // Null values are left for Write to refuse. The floats are packed by the constant's columns: an
  // array of float3 takes 3 per element, not 4.
  return Write(device, *c, values, count);
}

HRESULT ID3DXConstantTable::SetVector(IDirect3DDevice9* device, D3DXHANDLE constant,
                                      const D3DXVECTOR4* vector) const {
  return SetVectorArray(device, constant, vector, 1);
}

HRESULT ID3DXConstantTable::SetVectorArray(IDirect3DDevice9* device, D3DXHANDLE constant,
                                           const D3DXVECTOR4* vectors, UINT count) const {
  const Constant* c = Find(constant);
  if (!c || (!vectors && count)) return D3DERR_INVALIDCALL;
  // Each vector fills one element; its components beyond the constant's columns are dropped.
  const UINT columns = std::max<UINT>(1, c->desc.Columns);
  std::vector<float> values;
  for (UINT i = 0; i < count; ++i) {
    const float v[4] = {vectors[i].x, vectors[i].y, vectors[i].z, vectors[i].w};
    // For a constant of 3 columns, the vectors (1,2,3,4) and (5,6,7,8) become 1,2,3,5,6,7, the
    // unpadded order that Write expects.
    values.insert(values.end(), v, v + std::min<UINT>(columns, 4));
  }
  return Write(device, *c, values.data(), static_cast<UINT>(values.size()));
}

HRESULT ID3DXConstantTable::SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant,
                                      const D3DXMATRIX* matrix) const {
  return SetMatrixArray(device, constant, matrix, 1);
}

HRESULT ID3DXConstantTable::SetMatrixArray(IDirect3DDevice9* device, D3DXHANDLE constant,
                                           const D3DXMATRIX* matrices, UINT count) const {
  const Constant* c = Find(constant);
  if (!c || (!matrices && count)) return D3DERR_INVALIDCALL;
  // Each matrix gives the top-left rows x columns of itself to one element.
  const UINT rows = std::min<UINT>(std::max<UINT>(1, c->desc.Rows), 4);
  const UINT columns = std::min<UINT>(std::max<UINT>(1, c->desc.Columns), 4);
  std::vector<float> values;
  for (UINT i = 0; i < count; ++i) {
    for (UINT r = 0; r < rows; ++r) {
      // Listed row by row whatever the constant's class; Write does the turning. For a
      // column-major constant of 4 rows and 3 columns, each matrix gives 12 floats, and the first
      // register gets m[0][0], m[1][0], m[2][0], m[3][0].
      for (UINT col = 0; col < columns; ++col) values.push_back(matrices[i].m[r][col]);
    }
  }
  return Write(device, *c, values.data(), static_cast<UINT>(values.size()));
}

// Walks the shader's tokens to the first CTAB comment and parses it. The walk ends at the end
// token or after max_words, whichever comes first. On failure, including a shader without a table,
// the output is null if the pointer to it was given.
HRESULT D3DXGetShaderConstantTable(const DWORD* code, ID3DXConstantTable** table,
                                   size_t max_words) {
  if (!table) return D3DERR_INVALIDCALL;
  *table = nullptr;
  if (!code || max_words == 0) return D3DERR_INVALIDCALL;
  const DWORD kind = code[0] >> 16;
  // The high half of the version token tells the stage: 0xFFFE for a vertex shader, 0xFFFF for a
  // pixel shader.
  if (kind != 0xFFFE && kind != 0xFFFF) return D3DERR_INVALIDCALL;
  // From major version 2 on, an instruction token carries the number of its parameter tokens, so
  // the walk can step over them.
  const bool sized = ((code[0] >> 8) & 0xFF) >= 2;
  size_t i = 1;
  while (i < max_words && code[i] != 0x0000FFFF) {
    const DWORD token = code[i];
    if ((token & 0xFFFF) == 0xFFFE) {
      const size_t length = (token >> 16) & 0x7FFF;
      // i is below max_words here, so the subtraction cannot wrap.
      if (length > max_words - i - 1) return D3DERR_INVALIDCALL;  // comment runs past the code
      // The length test comes first because an empty comment has no tag word to read.
      if (length >= 1 && code[i + 1] == kCtab) {
        const auto* block = reinterpret_cast<const uint8_t*>(code + i + 2);
        *table = ID3DXConstantTable::Parse(block, (length - 1) * sizeof(DWORD), kind == 0xFFFF);
        // The first tagged comment decides the result; if it is damaged, no later one is tried.
        return *table ? D3D_OK : D3DERR_INVALIDCALL;
      }
      i += 1 + length;
    } else {
      // A sized instruction with 3 in bits 24 to 27 advances 4 tokens. Older shaders have no such
      // count, so their parameters are passed one token at a time.
      i += sized ? 1 + ((token >> 24) & 0x0F) : 1;
    }
  }
  return D3DERR_INVALIDCALL;
}

}  // namespace gfx9
