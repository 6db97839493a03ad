// Constant tables read from hand-built "CTAB" blocks.
#include "platform/gfx9/constant_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx9/direct3d.h"
#include "tests/platform/gfx9/test_device.h"

namespace gfx9 {
namespace {

using testing::DeviceHolder;

struct ConstantEntry {
  std::string name;
  uint16_t register_set;
  uint16_t index;
  uint16_t count;
  uint16_t klass, type, rows, columns, elements;
  std::vector<float> default_value;
};

// Builds the table bytes (the part after "CTAB"): header, constant infos, type infos,
// default values, then the strings.
std::vector<uint8_t> BuildTable(const std::vector<ConstantEntry>& constants) {
  std::vector<uint8_t> out(28 + 20 * constants.size() + 16 * constants.size(), 0);
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&out[at], &v, 4); };
  auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&out[at], &v, 2); };
  auto append = [&](const void* data, size_t size) {
    const size_t at = out.size();
    out.insert(out.end(), static_cast<const uint8_t*>(data),
               static_cast<const uint8_t*>(data) + size);
    while (out.size() % 4) out.push_back(0);
    return static_cast<uint32_t>(at);
  };
  put32(0, 28);
  put32(8, 0xFFFE0300);
  put32(12, static_cast<uint32_t>(constants.size()));
  put32(16, 28);
  for (size_t i = 0; i < constants.size(); ++i) {
    const ConstantEntry& c = constants[i];
    const size_t info = 28 + 20 * i;
    const size_t type = 28 + 20 * constants.size() + 16 * i;
    put16(info + 4, c.register_set);
    put16(info + 6, c.index);
    put16(info + 8, c.count);
    put32(info + 12, static_cast<uint32_t>(type));
    put16(type, c.klass);
    put16(type + 2, c.type);
    put16(type + 4, c.rows);
    put16(type + 6, c.columns);
    put16(type + 8, c.elements);
    if (!c.default_value.empty()) {
      put32(info + 16, append(c.default_value.data(), c.default_value.size() * 4));
    }
  }
  for (size_t i = 0; i < constants.size(); ++i) {
    put32(28 + 20 * i, append(constants[i].name.c_str(), constants[i].name.size() + 1));
  }
  const char creator[] = "hand";
  put32(4, append(creator, sizeof creator));
  return out;
}

// Wraps table bytes into shader-model-3 bytecode: version, the CTAB comment, one
// instruction, the end token.
std::vector<DWORD> BuildShader(DWORD version, const std::vector<uint8_t>& table) {
  std::vector<DWORD> code{version};
  const size_t words = (table.size() + 3) / 4;
  code.push_back(0xFFFE | static_cast<DWORD>((words + 1) << 16));
  code.push_back(MakeFourCC('C', 'T', 'A', 'B'));
  std::vector<DWORD> body(words, 0);
  std::memcpy(body.data(), table.data(), table.size());
  code.insert(code.end(), body.begin(), body.end());
  code.insert(code.end(), {0x02000001, 0x800F0000, 0xA0E40000, 0x0000FFFF});
  return code;
}

const std::vector<ConstantEntry> kTwoVectors = {
    {"scale_txcd", 2, 0, 1, 1, 3, 1, 4, 1, {}},
    {"param", 2, 1, 1, 1, 3, 1, 4, 1, {}},
};

TEST(ConstantTableTest, NamesGiveTheirRegisters) {
  const auto code = BuildShader(0xFFFF0300, BuildTable(kTwoVectors));
  ID3DXConstantTable* table = nullptr;
  ASSERT_EQ(D3DXGetShaderConstantTable(code.data(), &table, code.size()), D3D_OK);
  D3DXCONSTANTTABLE_DESC table_desc;
  table->GetDesc(&table_desc);
  EXPECT_EQ(table_desc.Constants, 2u);
  EXPECT_STREQ(table_desc.Creator, "hand");
  const struct {
    const char* name;
    UINT reg;
  } cases[] = {{"scale_txcd", 0}, {"param", 1}};
  for (const auto& c : cases) {
    D3DXHANDLE handle = table->GetConstantByName(nullptr, c.name);
    ASSERT_NE(handle, nullptr) << c.name;
    D3DXCONSTANT_DESC desc;
    UINT count = 1;
    ASSERT_EQ(table->GetConstantDesc(handle, &desc, &count), D3D_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(desc.RegisterIndex, c.reg);
    EXPECT_EQ(desc.RegisterSet, D3DXREGISTER_SET::D3DXRS_FLOAT4);
    EXPECT_EQ(desc.Columns, 4u);
    EXPECT_STREQ(desc.Name, c.name);
  }
  EXPECT_EQ(table->GetConstantByName(nullptr, "missing"), nullptr);
  EXPECT_EQ(table->GetConstantByName(nullptr, "param "), nullptr);
  table->Release();
}

TEST(ConstantTableTest, DamagedTablesAreRefused) {
  const std::vector<uint8_t> good = BuildTable(kTwoVectors);
  auto refuse = [](const std::vector<uint8_t>& table, const char* what) {
    const auto code = BuildShader(0xFFFF0300, table);
    ID3DXConstantTable* out = reinterpret_cast<ID3DXConstantTable*>(1);
    EXPECT_EQ(D3DXGetShaderConstantTable(code.data(), &out, code.size()), D3DERR_INVALIDCALL)
        << what;
    EXPECT_EQ(out, nullptr) << what;
  };
  std::vector<uint8_t> t = good;
  t.resize(24);
  refuse(t, "truncated header");
  t = good;
  t.resize(60);
  refuse(t, "constant infos cut off");
  t = good;
  const uint32_t big_count = 0x10000000;
  std::memcpy(&t[12], &big_count, 4);
  refuse(t, "count beyond the block");
  t = good;
  const uint32_t far = static_cast<uint32_t>(good.size()) + 100;
  std::memcpy(&t[28], &far, 4);  // name of the first constant
  refuse(t, "name outside");
  t = good;
  std::memcpy(&t[28 + 12], &far, 4);  // type info of the first constant
  refuse(t, "type info outside");
  t = good;
  // Cut the block right after the first name's start so that no terminator is inside.
  uint32_t name_offset;
  std::memcpy(&name_offset, &t[28], 4);
  t.resize(name_offset + 3);
  refuse(t, "unterminated name");
  // An array of more elements than it has registers: each element needs one.
  refuse(BuildTable({{"lights", 2, 12, 2, 1, 3, 1, 4, 6, {}}}), "six elements in two registers");
  // Integer defaults are stored as floats; one beyond an int32 cannot be set.
  refuse(BuildTable({{"count", 1, 0, 1, 0, 2, 1, 1, 1, {3e9f}}}), "integer default of 3e9");

  // A comment whose length runs past the code is refused without reading it.
  auto code = BuildShader(0xFFFF0300, good);
  ID3DXConstantTable* out = nullptr;
  EXPECT_EQ(D3DXGetShaderConstantTable(code.data(), &out, 10), D3DERR_INVALIDCALL);
  const DWORD no_table[] = {0xFFFF0300, 0x0000FFFF};
  EXPECT_EQ(D3DXGetShaderConstantTable(no_table, &out, 2), D3DERR_INVALIDCALL);
}

TEST(ConstantTableTest, SettersWriteTheShaderRegisters) {
  DeviceHolder device(CreateRecordingDirect3D(), 16, 16);
  const std::vector<ConstantEntry> constants = {
      {"world", 2, 4, 3, 2, 3, 3, 4, 1, {}},    // float3x4 rows in c4..c6
      {"columns", 2, 8, 2, 3, 3, 4, 2, 1, {}},  // column-major 4x2 in c8..c9
      {"tint", 2, 10, 1, 1, 3, 1, 3, 1, {1, 2, 3}}, {"flags", 0, 2, 1, 0, 1, 1, 1, 1, {}},
      {"count", 1, 1, 1, 0, 2, 1, 1, 1, {}},        {"diffuse", 3, 5, 1, 4, 12, 1, 1, 1, {}},
  };
  const auto code = BuildShader(0xFFFE0300, BuildTable(constants));
  ID3DXConstantTable* table = nullptr;
  ASSERT_EQ(D3DXGetShaderConstantTable(code.data(), &table, code.size()), D3D_OK);
  D3DXMATRIX m;
  for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = static_cast<float>(i);
  ASSERT_EQ(table->SetMatrix(device.get(), table->GetConstantByName(nullptr, "world"), &m), D3D_OK);
  ASSERT_EQ(table->SetMatrix(device.get(), table->GetConstantByName(nullptr, "columns"), &m),
            D3D_OK);
  ASSERT_EQ(table->SetDefaults(device.get()), D3D_OK);
  ASSERT_EQ(table->SetBool(device.get(), table->GetConstantByName(nullptr, "flags"), 1), D3D_OK);
  ASSERT_EQ(table->SetInt(device.get(), table->GetConstantByName(nullptr, "count"), 7), D3D_OK);
  const auto& vs = device->State().vs_constants;
  EXPECT_EQ(vs.f[4], (std::array<float, 4>{0, 1, 2, 3}));
  EXPECT_EQ(vs.f[6], (std::array<float, 4>{8, 9, 10, 11}));
  EXPECT_EQ(vs.f[7], (std::array<float, 4>{0, 0, 0, 0}));  // only three rows
  EXPECT_EQ(vs.f[8], (std::array<float, 4>{0, 4, 8, 12}));
  EXPECT_EQ(vs.f[9], (std::array<float, 4>{1, 5, 9, 13}));
  EXPECT_EQ(vs.f[10], (std::array<float, 4>{1, 2, 3, 0}));
  EXPECT_EQ(vs.b[2], 1);
  EXPECT_EQ(vs.i[1][0], 7);
  EXPECT_EQ(table->GetSamplerIndex(table->GetConstantByName(nullptr, "diffuse")), 5u);
  EXPECT_EQ(table->GetSamplerIndex(table->GetConstantByName(nullptr, "tint")),
            static_cast<UINT>(-1));
  table->Release();
}

TEST(ConstantTableTest, ArrayElementsHaveTheirOwnRegisters) {
  const std::vector<ConstantEntry> constants = {{"lights", 2, 12, 6, 1, 3, 1, 4, 6, {}}};
  const auto code = BuildShader(0xFFFF0300, BuildTable(constants));
  ID3DXConstantTable* table = nullptr;
  ASSERT_EQ(D3DXGetShaderConstantTable(code.data(), &table, code.size()), D3D_OK);
  D3DXHANDLE array = table->GetConstantByName(nullptr, "lights");
  D3DXHANDLE third = table->GetConstantElement(array, 2);
  ASSERT_NE(third, nullptr);
  D3DXCONSTANT_DESC desc;
  UINT count = 1;
  table->GetConstantDesc(third, &desc, &count);
  EXPECT_EQ(desc.RegisterIndex, 14u);
  EXPECT_EQ(desc.RegisterCount, 1u);
  EXPECT_EQ(table->GetConstantElement(array, 6), nullptr);
  table->Release();
}

}  // namespace
}  // namespace gfx9
