// Fuzz target: shader constant tables. The input is shader bytecode (whole 32-bit words; a
// last partial word is dropped); its "CTAB" comment block is found and read, and an accepted
// table is walked as the effect code walks it: the description, every constant by index and
// by name with its description, its elements and its sampler index, its defaults and values
// written to the shared device's registers.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "fixtures/shader/shader_assembler.h"
#include "fuzz/targets/fuzz_device.h"
#include "fuzz/targets/fuzz_target.h"
#include "platform/gfx9/constant_table.h"
#include "platform/gfx9/types.h"

namespace hzfuzz {
namespace {

// A program of the stage with the table as its "CTAB" comment, as the assembler writes it.
FuzzBytes ShaderFuzzCode(bool pixel, const std::vector<fixtures::ShaderConstant>& constants) {
  fixtures::ShaderConstantTable table;
  table.creator = "fuzz seed";
  table.constants = constants;
  const fixtures::AssembledShader shader = fixtures::AssembleShader(
      pixel ? "ps_3_0\nmov oC0, c0\n" : "vs_3_0\ndcl_position o0\nmov o0, c0\n", &table);
  FuzzBytes bytes(shader.code.size() * 4);
  if (!bytes.empty()) std::memcpy(bytes.data(), shader.code.data(), bytes.size());
  return bytes;
}

// Reads a constant's description, finds it by name and writes it to the device's registers
// as a value, as floats and as an element of its array.
void WalkShaderFuzzConstant(const gfx9::ID3DXConstantTable& table, gfx9::D3DXHANDLE constant,
                            gfx9::IDirect3DDevice9* device) {
  gfx9::D3DXCONSTANT_DESC desc{};
  gfx9::UINT count = 1;
  if (table.GetConstantDesc(constant, &desc, &count) < 0 || desc.Name == nullptr) return;
  table.GetConstantByName(nullptr, desc.Name);
  table.GetSamplerIndex(constant);
  for (gfx9::UINT e = 0; e <= desc.Elements && e < 64; ++e) table.GetConstantElement(constant, e);
  if (device == nullptr) return;
  static const std::vector<float> values(1024, 0.25f);
  table.SetFloatArray(device, constant, values.data(), 256);
  table.SetValue(device, constant, values.data(), static_cast<gfx9::UINT>(values.size() * 4));
  table.SetInt(device, constant, 3);
  table.SetBool(device, constant, 1);
  table.SetFloat(device, constant, 0.5f);
}

}  // namespace

bool RunShaderConstantsInput(std::span<const std::uint8_t> input) {
  std::vector<gfx9::DWORD> code(input.size() / 4);
  if (code.empty()) return false;
  std::memcpy(code.data(), input.data(), code.size() * 4);
  gfx9::ID3DXConstantTable* table = nullptr;
  if (gfx9::D3DXGetShaderConstantTable(code.data(), &table, code.size()) < 0 || table == nullptr)
    return false;
  gfx9::D3DXCONSTANTTABLE_DESC desc{};
  table->GetDesc(&desc);
  obgl::CDX9GraphicsDevice* graphics = FuzzDevice();
  gfx9::IDirect3DDevice9* device = graphics != nullptr ? graphics->D3DDevice() : nullptr;
  if (device != nullptr) table->SetDefaults(device);
  for (gfx9::UINT i = 0; i < desc.Constants && i < 4096; ++i)
    WalkShaderFuzzConstant(*table, table->GetConstant(nullptr, i), device);
  table->GetConstantByName(nullptr, "param");
  table->Release();
  return true;
}

// Vertex and pixel shaders with vectors, a matrix array with defaults, a sampler and an
// integer.
std::vector<FuzzBytes> ShaderConstantsSeeds() {
  using enum gfx9::D3DXREGISTER_SET;
  using enum gfx9::D3DXPARAMETER_CLASS;
  using enum gfx9::D3DXPARAMETER_TYPE;
  const std::vector<fixtures::ShaderConstant> vectors = {
      {"scale_txcd", D3DXRS_FLOAT4, 0, 1, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 1, {}},
      {"param",
       D3DXRS_FLOAT4,
       1,
       1,
       D3DXPC_VECTOR,
       D3DXPT_FLOAT,
       1,
       4,
       1,
       {0.5f, 1.0f, 2.0f, 4.0f}},
  };
  std::vector<float> identity(32, 0.0f);
  for (int m = 0; m < 2; ++m)
    for (int d = 0; d < 4; ++d) identity[static_cast<std::size_t>(m * 16 + d * 5)] = 1.0f;
  const std::vector<fixtures::ShaderConstant> mixed = {
      {"bones", D3DXRS_FLOAT4, 4, 8, D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 4, 2, identity},
      {"tex0", D3DXRS_SAMPLER, 0, 1, D3DXPC_OBJECT, D3DXPT_SAMPLER2D, 1, 1, 1, {}},
      {"count", D3DXRS_INT4, 0, 1, D3DXPC_SCALAR, D3DXPT_INT, 1, 1, 1, {}},
  };
  return {ShaderFuzzCode(false, vectors), ShaderFuzzCode(true, mixed)};
}

}  // namespace hzfuzz
