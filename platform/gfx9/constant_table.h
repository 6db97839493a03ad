// The shader constant table read from the "CTAB" comment block of shader bytecode: constant
// handles by name, descriptions, sampler indices, defaults and typed setters that write the
// device's vertex or pixel shader constant registers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx9/d3dx_math.h"
#include "platform/gfx9/resources.h"
#include "platform/gfx9/types.h"

namespace gfx9 {

class IDirect3DDevice9;

// A constant of a table; null names no constant.
using D3DXHANDLE = const void*;

enum class D3DXREGISTER_SET : uint32_t {
  D3DXRS_BOOL = 0,
  D3DXRS_INT4 = 1,
  D3DXRS_FLOAT4 = 2,
  D3DXRS_SAMPLER = 3,
};
enum class D3DXPARAMETER_CLASS : uint32_t {
  D3DXPC_SCALAR = 0,
  D3DXPC_VECTOR = 1,
  D3DXPC_MATRIX_ROWS = 2,
  D3DXPC_MATRIX_COLUMNS = 3,
  D3DXPC_OBJECT = 4,
  D3DXPC_STRUCT = 5,
};
enum class D3DXPARAMETER_TYPE : uint32_t {
  D3DXPT_VOID = 0,
  D3DXPT_BOOL = 1,
  D3DXPT_INT = 2,
  D3DXPT_FLOAT = 3,
  D3DXPT_STRING = 4,
  D3DXPT_TEXTURE = 5,
  D3DXPT_SAMPLER = 10,
  D3DXPT_SAMPLER1D = 11,
  D3DXPT_SAMPLER2D = 12,
  D3DXPT_SAMPLER3D = 13,
  D3DXPT_SAMPLERCUBE = 14,
};

struct D3DXCONSTANTTABLE_DESC {
  const char* Creator;
  DWORD Version;
  UINT Constants;
};

struct D3DXCONSTANT_DESC {
  const char* Name;
  D3DXREGISTER_SET RegisterSet;
  UINT RegisterIndex;
  UINT RegisterCount;
  D3DXPARAMETER_CLASS Class;
  D3DXPARAMETER_TYPE Type;
  UINT Rows;
  UINT Columns;
  UINT Elements;
  UINT StructMembers;
  UINT Bytes;
  const void* DefaultValue;
};

class ID3DXConstantTable : public Unknown {
 public:
  // Reads the table from `size` bytes of a "CTAB" block (the part after the four-character
  // code); null when the block is truncated or points outside itself.
  static ID3DXConstantTable* Parse(const uint8_t* block, size_t size, bool pixel_shader);

  HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* desc) const;
  D3DXHANDLE GetConstant(D3DXHANDLE parent, UINT index) const;
  D3DXHANDLE GetConstantByName(D3DXHANDLE parent, const char* name) const;
  D3DXHANDLE GetConstantElement(D3DXHANDLE constant, UINT index) const;
  // Fills up to *count descriptions (one per constant here) and sets *count.
  HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count) const;
  UINT GetSamplerIndex(D3DXHANDLE constant) const;

  HRESULT SetDefaults(IDirect3DDevice9* device) const;
  HRESULT SetValue(IDirect3DDevice9* device, D3DXHANDLE constant, const void* data,
                   UINT bytes) const;
  HRESULT SetBool(IDirect3DDevice9* device, D3DXHANDLE constant, BOOL value) const;
  HRESULT SetBoolArray(IDirect3DDevice9* device, D3DXHANDLE constant, const BOOL* values,
                       UINT count) const;
  HRESULT SetInt(IDirect3DDevice9* device, D3DXHANDLE constant, int32_t value) const;
  HRESULT SetIntArray(IDirect3DDevice9* device, D3DXHANDLE constant, const int32_t* values,
                      UINT count) const;
  HRESULT SetFloat(IDirect3DDevice9* device, D3DXHANDLE constant, float value) const;
  HRESULT SetFloatArray(IDirect3DDevice9* device, D3DXHANDLE constant, const float* values,
                        UINT count) const;
  HRESULT SetVector(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vector) const;
  HRESULT SetVectorArray(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vectors,
                         UINT count) const;
  HRESULT SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrix) const;
  HRESULT SetMatrixArray(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrices,
                         UINT count) const;

 private:
  struct Constant {
    std::string name;
    D3DXCONSTANT_DESC desc;
    std::vector<uint8_t> default_value;
    // Elements of an array constant, made on request by GetConstantElement.
    mutable std::vector<Constant> elements;
  };
  ID3DXConstantTable() = default;
  const Constant* Find(D3DXHANDLE handle) const;
  // Writes `values` laid out as the constant's rows x columns per element.
  HRESULT Write(IDirect3DDevice9* device, const Constant& constant, const float* values,
                UINT count) const;

  std::string creator_;
  DWORD version_ = 0;
  bool pixel_shader_ = false;
  std::vector<Constant> constants_;
};

// Finds the "CTAB" comment block of shader bytecode and reads it. `max_words` bounds the
// walk over the code. D3DERR_INVALIDCALL when there is no valid table.
HRESULT D3DXGetShaderConstantTable(const DWORD* code, ID3DXConstantTable** table,
                                   size_t max_words = size_t{1} << 20);

}  // namespace gfx9
