// Fuzz target: shader constant tables. The input is shader bytecode (whole 32-bit words; a
// last partial word is dropped); its "CTAB" comment block is found and read, and an accepted
// table is walked as the effect code walks it: the description, every constant by index and
// by name with its description, its elements and its sampler index, its defaults and values
// written to the shared device's registers.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "fuzz/targets/fuzz_device.h"
#include "fuzz/targets/fuzz_target.h"
#include "platform/gfx9/constant_table.h"
#include "platform/gfx9/types.h"

namespace hzfuzz {
namespace {

// One constant of a seed table.
struct ShaderFuzzConstant {
  std::string name;
  std::uint16_t registerSet, registerIndex, registerCount;
  std::uint16_t klass, type, rows, columns, elements;
  std::vector<float> defaults;
};

// The table bytes (after "CTAB"): header, constant infos, type infos, defaults, strings.
std::vector<std::uint8_t> ShaderFuzzTable(const std::vector<ShaderFuzzConstant>& constants) {
  std::vector<std::uint8_t> out(28 + 36 * constants.size(), 0);
  const auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&out[at], &v, 4); };
  const auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(&out[at], &v, 2); };
  const auto append = [&](const void* data, std::size_t size) {
    const std::size_t at = out.size();
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
    while (out.size() % 4 != 0) out.push_back(0);
    return static_cast<std::uint32_t>(at);
  };
  put32(0, 28);
  put32(8, 0xFFFE0300);
  put32(12, static_cast<std::uint32_t>(constants.size()));
  put32(16, 28);
  for (std::size_t i = 0; i < constants.size(); ++i) {
    const ShaderFuzzConstant& c = constants[i];
    const std::size_t info = 28 + 20 * i;
    const std::size_t type = 28 + 20 * constants.size() + 16 * i;
    put16(info + 4, c.registerSet);
    put16(info + 6, c.registerIndex);
    put16(info + 8, c.registerCount);
    put32(info + 12, static_cast<std::uint32_t>(type));
    put16(type, c.klass);
    put16(type + 2, c.type);
    put16(type + 4, c.rows);
    put16(type + 6, c.columns);
    put16(type + 8, c.elements);
    if (!c.defaults.empty()) put32(info + 16, append(c.defaults.data(), c.defaults.size() * 4));
  }
  for (std::size_t i = 0; i < constants.size(); ++i)
    put32(28 + 20 * i, append(constants[i].name.c_str(), constants[i].name.size() + 1));
  const char creator[] = "fuzz seed";
  put32(4, append(creator, sizeof creator));
  return out;
}

// Shader-model-3 bytecode around a table: version, the CTAB comment, one instruction, end.
FuzzBytes ShaderFuzzCode(std::uint32_t version, const std::vector<std::uint8_t>& table) {
  std::vector<std::uint32_t> code{version};
  const std::size_t words = (table.size() + 3) / 4;
  code.push_back(0xFFFE | static_cast<std::uint32_t>((words + 1) << 16));
  code.push_back(gfx9::MakeFourCC('C', 'T', 'A', 'B'));
  std::vector<std::uint32_t> body(words, 0);
  std::memcpy(body.data(), table.data(), table.size());
  code.insert(code.end(), body.begin(), body.end());
  code.insert(code.end(), {0x02000001, 0x800F0000, 0xA0E40000, 0x0000FFFF});
  FuzzBytes bytes(code.size() * 4);
  std::memcpy(bytes.data(), code.data(), bytes.size());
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
  const std::vector<ShaderFuzzConstant> vectors = {
      {"scale_txcd", 2, 0, 1, 1, 3, 1, 4, 1, {}},
      {"param", 2, 1, 1, 1, 3, 1, 4, 1, {0.5f, 1.0f, 2.0f, 4.0f}},
  };
  std::vector<float> identity(32, 0.0f);
  for (int m = 0; m < 2; ++m)
    for (int d = 0; d < 4; ++d) identity[static_cast<std::size_t>(m * 16 + d * 5)] = 1.0f;
  const std::vector<ShaderFuzzConstant> mixed = {
      {"bones", 2, 4, 8, 2, 3, 4, 4, 2, identity},
      {"tex0", 3, 0, 1, 4, 12, 1, 1, 1, {}},
      {"count", 1, 0, 1, 0, 2, 1, 1, 1, {}},
  };
  return {ShaderFuzzCode(0xFFFE0300, ShaderFuzzTable(vectors)),
          ShaderFuzzCode(0xFFFF0300, ShaderFuzzTable(mixed))};
}

}  // namespace hzfuzz
