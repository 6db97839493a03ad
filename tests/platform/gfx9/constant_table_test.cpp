// Constant tables read from the "CTAB" blocks the shader assembler writes beside programs.
#include "platform/gfx9/constant_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/shader/shader_assembler.h"
#include "platform/gfx9/direct3d.h"
#include "tests/platform/gfx9/test_device.h"

namespace gfx9 {
namespace {

using fixtures::ShaderConstant;
using testing::DeviceHolder;
using enum D3DXREGISTER_SET;
using enum D3DXPARAMETER_CLASS;
using enum D3DXPARAMETER_TYPE;

// Assembles small shader programs with hand-described constant tables beside them, parses them
// back through D3DXGetShaderConstantTable and checks what the resulting table reports. A
// description goes through BuildTable to raw bytes and then through BuildShader into program
// words; keeping the two steps apart lets the refusal test damage the bytes in between. The setter
// test also writes through a recording device and reads the registers back from its state. Tables
// that parse are released by hand.
constexpr std::string_view kPixelProgram =
    "ps_3_0\n"
    "dcl_texcoord v0.xy\n"
    "dcl_2d s2\n"
    "texld r0, v0, s2\n"
    "mad r0, r0, c0, c1\n"
    "mov oC0, r0\n";
// The tables put beside this program need not match the registers it reads: m4x4 uses c4 to c7,
// while the setter test names constants up to c10 as well as bool, integer and sampler registers.
constexpr std::string_view kVertexProgram =
    "vs_3_0\n"
    "dcl_position v0\n"
    "dcl_position o0\n"
    "m4x4 o0, v0, c4\n";

// The table bytes (after "CTAB") as the assembler writes them beside a program.
std::vector<uint8_t> BuildTable(const std::vector<ShaderConstant>& constants) {
  fixtures::ShaderConstantTable table;
  table.creator = "hand";
  table.constants = constants;
  // The second argument stays the same whether the bytes end up beside the pixel or the vertex
  // program, since the stage is not known here.
  return fixtures::ConstantTableBytes(table, 0xFFFE0300);
}

// A program of the stage with the table bytes as its "CTAB" comment.
std::vector<DWORD> BuildShader(bool pixel, const std::vector<uint8_t>& table) {
  const fixtures::AssembledShader shader =
      fixtures::AssembleShaderWithTableBytes(pixel ? kPixelProgram : kVertexProgram, table);
  // EXPECT rather than ASSERT, because the ASSERT macros return without a value and do not compile
  // in a function that returns one. After an assembly error the test goes on with whatever code
  // came back.
  EXPECT_TRUE(shader.ok()) << shader.error;
  return shader.code;
}

// Fields in order: name, register set, first register, register count, class, type, rows, columns,
// elements, default values.
const std::vector<ShaderConstant> kTwoVectors = {
    {"scale_txcd", D3DXRS_FLOAT4, 0, 1, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 1, {}},
    {"param", D3DXRS_FLOAT4, 1, 1, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 1, {}},
};

TEST(ConstantTableTest, NamesGiveTheirRegisters) {
  const auto code = BuildShader(true, BuildTable(kTwoVectors));
  ID3DXConstantTable* table = nullptr;
  // The size is counted in DWORDs, not bytes.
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
    // Goes in as the number of descriptions desc has room for and comes back as the number
    // written.
    UINT count = 1;
    ASSERT_EQ(table->GetConstantDesc(handle, &desc, &count), D3D_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(desc.RegisterIndex, c.reg);
    EXPECT_EQ(desc.RegisterSet, D3DXREGISTER_SET::D3DXRS_FLOAT4);
    EXPECT_EQ(desc.Columns, 4u);
    EXPECT_STREQ(desc.Name, c.name);
  }
  EXPECT_EQ(table->GetConstantByName(nullptr, "missing"), nullptr);
  // Names must match to the last character, so a trailing space makes this a different name from
  // "param".
  EXPECT_EQ(table->GetConstantByName(nullptr, "param "), nullptr);
  table->Release();
}

TEST(ConstantTableTest, DamagedTablesAreRefused) {
  const std::vector<uint8_t> good = BuildTable(kTwoVectors);
  auto refuse = [](const std::vector<uint8_t>& table, const char* what) {
    const auto code = BuildShader(true, table);
    // Starts as a non-null dummy, so that the null check below proves a refusal writes the output
    // instead of leaving it alone. The dummy is never dereferenced.
    ID3DXConstantTable* out = reinterpret_cast<ID3DXConstantTable*>(1);
    EXPECT_EQ(D3DXGetShaderConstantTable(code.data(), &out, code.size()), D3DERR_INVALIDCALL)
        << what;
    EXPECT_EQ(out, nullptr) << what;
  };
  std::vector<uint8_t> t = good;
  // The first constant info starts at byte 28, so 24 bytes leave the header four short.
  t.resize(24);
  refuse(t, "truncated header");
  t = good;
  // Infos take 20 bytes each, so two of them span bytes 28 to 68. Cutting at 60 keeps the first
  // whole and takes 8 bytes off the second.
  t.resize(60);
  refuse(t, "constant infos cut off");
  t = good;
  const uint32_t big_count = 0x10000000;
  // Byte 12 of the header holds the constant count. At 20 bytes per info this count asks for
  // 0x140000000 bytes, far past the block and more than 32 bits can hold.
  std::memcpy(&t[12], &big_count, 4);
  refuse(t, "count beyond the block");
  t = good;
  // Offsets in the block count from its first byte, so this one lies 100 bytes past the end
  // wherever it is stored.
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
  // Of "scale_txcd" just "sca" is left, as the last three bytes of the block.
  t.resize(name_offset + 3);
  refuse(t, "unterminated name");
  // An array of more elements than it has registers: each element needs one.
  refuse(BuildTable({{"lights", D3DXRS_FLOAT4, 12, 2, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 6, {}}}),
         "six elements in two registers");
  // Integer defaults are stored as floats; one beyond an int32 cannot be set.
  refuse(BuildTable({{"count", D3DXRS_INT4, 0, 1, D3DXPC_SCALAR, D3DXPT_INT, 1, 1, 1, {3e9f}}}),
         "integer default of 3e9");

  // A comment whose length runs past the code is refused without reading it.
  auto code = BuildShader(true, good);
  ID3DXConstantTable* out = nullptr;
  // The limit of 10 DWORDs is smaller than the table: its header and two infos alone take 68
  // bytes, or 17 DWORDs.
  EXPECT_EQ(D3DXGetShaderConstantTable(code.data(), &out, 10), D3DERR_INVALIDCALL);
  const fixtures::AssembledShader no_table = fixtures::AssembleShader(kPixelProgram);
  ASSERT_TRUE(no_table.ok()) << no_table.error;
  // A valid program that merely carries no table gets the same error, not an empty table.
  EXPECT_EQ(D3DXGetShaderConstantTable(no_table.code.data(), &out, no_table.code.size()),
            D3DERR_INVALIDCALL);
}

TEST(ConstantTableTest, SettersWriteTheShaderRegisters) {
  DeviceHolder device(CreateRecordingDirect3D(), 16, 16);
  const std::vector<ShaderConstant> constants = {
      // float3x4 rows in c4..c6
      {"world", D3DXRS_FLOAT4, 4, 3, D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 3, 4, 1, {}},
      // column-major 4x2 in c8..c9
      {"columns", D3DXRS_FLOAT4, 8, 2, D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4, 2, 1, {}},
      {"tint", D3DXRS_FLOAT4, 10, 1, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3, 1, {1, 2, 3}},
      {"flags", D3DXRS_BOOL, 2, 1, D3DXPC_SCALAR, D3DXPT_BOOL, 1, 1, 1, {}},
      {"count", D3DXRS_INT4, 1, 1, D3DXPC_SCALAR, D3DXPT_INT, 1, 1, 1, {}},
      {"diffuse", D3DXRS_SAMPLER, 5, 1, D3DXPC_OBJECT, D3DXPT_SAMPLER2D, 1, 1, 1, {}},
  };
  // false picks the vertex program; the values written are then looked up in the device's
  // vs_constants.
  const auto code = BuildShader(false, BuildTable(constants));
  ID3DXConstantTable* table = nullptr;
  ASSERT_EQ(D3DXGetShaderConstantTable(code.data(), &table, code.size()), D3D_OK);
  D3DXMATRIX m;
  // Cell (r, c) holds 4r + c, so a value found in a register tells where it came from: 9 is row 2,
  // column 1.
  for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = static_cast<float>(i);
  ASSERT_EQ(table->SetMatrix(device.get(), table->GetConstantByName(nullptr, "world"), &m), D3D_OK);
  ASSERT_EQ(table->SetMatrix(device.get(), table->GetConstantByName(nullptr, "columns"), &m),
            D3D_OK);
  // Runs after the matrices are set, and the checks on c4 to c9 expect them intact: a constant
  // with an empty default list must not be overwritten. In this table tint alone has defaults.
  ASSERT_EQ(table->SetDefaults(device.get()), D3D_OK);
  ASSERT_EQ(table->SetBool(device.get(), table->GetConstantByName(nullptr, "flags"), 1), D3D_OK);
  ASSERT_EQ(table->SetInt(device.get(), table->GetConstantByName(nullptr, "count"), 7), D3D_OK);
  const auto& vs = device->State().vs_constants;
  // In the rows class a register takes one matrix row: c4 gets row 0 and c6 gets row 2, which is 8
  // to 11.
  EXPECT_EQ(vs.f[4], (std::array<float, 4>{0, 1, 2, 3}));
  EXPECT_EQ(vs.f[6], (std::array<float, 4>{8, 9, 10, 11}));
  EXPECT_EQ(vs.f[7], (std::array<float, 4>{0, 0, 0, 0}));  // only three rows
  // In the columns class a register takes one matrix column: c8 gets m[0][0], m[1][0], m[2][0],
  // m[3][0], which is 0, 4, 8, 12. The constant has two columns, so columns 2 and 3 of the matrix
  // go nowhere.
  EXPECT_EQ(vs.f[8], (std::array<float, 4>{0, 4, 8, 12}));
  EXPECT_EQ(vs.f[9], (std::array<float, 4>{1, 5, 9, 13}));
  // tint has three components; the fourth of its register reads as 0.
  EXPECT_EQ(vs.f[10], (std::array<float, 4>{1, 2, 3, 0}));
  EXPECT_EQ(vs.b[2], 1);
  // An integer register has several components, and a scalar lands in the first.
  EXPECT_EQ(vs.i[1][0], 7);
  EXPECT_EQ(table->GetSamplerIndex(table->GetConstantByName(nullptr, "diffuse")), 5u);
  // A constant outside the sampler set has no sampler index and answers -1, seen here as the
  // largest UINT.
  EXPECT_EQ(table->GetSamplerIndex(table->GetConstantByName(nullptr, "tint")),
            static_cast<UINT>(-1));
  table->Release();
}

TEST(ConstantTableTest, ArrayElementsHaveTheirOwnRegisters) {
  const std::vector<ShaderConstant> constants = {
      {"lights", D3DXRS_FLOAT4, 12, 6, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 6, {}}};
  const auto code = BuildShader(true, BuildTable(constants));
  ID3DXConstantTable* table = nullptr;
  ASSERT_EQ(D3DXGetShaderConstantTable(code.data(), &table, code.size()), D3D_OK);
  D3DXHANDLE array = table->GetConstantByName(nullptr, "lights");
  D3DXHANDLE third = table->GetConstantElement(array, 2);
  ASSERT_NE(third, nullptr);
  D3DXCONSTANT_DESC desc;
  UINT count = 1;
  table->GetConstantDesc(third, &desc, &count);
  // Six registers over six elements make one each, so element 2 sits at 12 + 2 = 14.
  EXPECT_EQ(desc.RegisterIndex, 14u);
  EXPECT_EQ(desc.RegisterCount, 1u);
  // Elements run from 0 to 5; the index one past the end gives null, not a handle to the next
  // register.
  EXPECT_EQ(table->GetConstantElement(array, 6), nullptr);
  table->Release();
}

// The tables the game's programs carry, read through the layer's parser.
TEST(ConstantTableTest, GameTablesGiveTheirSetsRegistersAndElements) {
  // Register numbers count within their own set: the 3 of NDFNum is an integer register and the 2
  // of sceneTex a sampler.
  const std::vector<ShaderConstant> constants = {
      {"gbOff", D3DXRS_FLOAT4, 10, 7, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 7, {}},
      {"mW2P", D3DXRS_FLOAT4, 20, 4, D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 4, 1, {}},
      {"NDFNum", D3DXRS_INT4, 3, 1, D3DXPC_SCALAR, D3DXPT_INT, 1, 1, 1, {}},
      {"sceneTex", D3DXRS_SAMPLER, 2, 1, D3DXPC_OBJECT, D3DXPT_SAMPLER2D, 1, 1, 1, {}},
  };
  const auto code = BuildShader(true, BuildTable(constants));
  ID3DXConstantTable* table = nullptr;
  ASSERT_EQ(D3DXGetShaderConstantTable(code.data(), &table, code.size()), D3D_OK);
  const struct {
    const char* name;
    D3DXREGISTER_SET set;
    UINT index, count, elements;
    D3DXPARAMETER_CLASS klass;
  } cases[] = {
      {"gbOff", D3DXRS_FLOAT4, 10, 7, 7, D3DXPC_VECTOR},
      {"mW2P", D3DXRS_FLOAT4, 20, 4, 1, D3DXPC_MATRIX_ROWS},
      {"NDFNum", D3DXRS_INT4, 3, 1, 1, D3DXPC_SCALAR},
      {"sceneTex", D3DXRS_SAMPLER, 2, 1, 1, D3DXPC_OBJECT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    D3DXHANDLE handle = table->GetConstantByName(nullptr, c.name);
    ASSERT_NE(handle, nullptr);
    D3DXCONSTANT_DESC desc;
    UINT count = 1;
    ASSERT_EQ(table->GetConstantDesc(handle, &desc, &count), D3D_OK);
    EXPECT_EQ(desc.RegisterSet, c.set);
    EXPECT_EQ(desc.RegisterIndex, c.index);
    EXPECT_EQ(desc.RegisterCount, c.count);
    EXPECT_EQ(desc.Elements, c.elements);
    EXPECT_EQ(desc.Class, c.klass);
  }
  EXPECT_EQ(table->GetSamplerIndex(table->GetConstantByName(nullptr, "sceneTex")), 2u);
  // This name belongs to the table of other tests; a lookup must see just the table it is called
  // on.
  EXPECT_EQ(table->GetConstantByName(nullptr, "param"), nullptr);
  table->Release();

  // The same matrix in the columns class keeps its four registers.
  const auto columns = BuildShader(
      false,
      BuildTable(
          {{"mW2P", D3DXRS_FLOAT4, 4, 4, D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4, 4, 1, {}}}));
  // The pointer is reused, which is fine because the first table was released above.
  ASSERT_EQ(D3DXGetShaderConstantTable(columns.data(), &table, columns.size()), D3D_OK);
  D3DXCONSTANT_DESC desc;
  UINT count = 1;
  ASSERT_EQ(table->GetConstantDesc(table->GetConstantByName(nullptr, "mW2P"), &desc, &count),
            D3D_OK);
  EXPECT_EQ(desc.Class, D3DXPC_MATRIX_COLUMNS);
  // A columns-class matrix needs one register per column. For 4x4 that equals the count of the
  // rows class, so the class is what tells the two apart.
  EXPECT_EQ(desc.RegisterCount, 4u);
  EXPECT_EQ(desc.Rows, 4u);
  EXPECT_EQ(desc.Columns, 4u);
  table->Release();
}

}  // namespace
}  // namespace gfx9
