// The reference interpreter's declaration decoder on hand-worked bytes, and a vs_3_0 that
// copies every decoded element to its outputs.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fixtures/shader/shader_assembler.h"
#include "platform/gfx9/shader/shader_validator.h"
#include "tests/platform/gfx9/shader/vertex_declaration_decoder.h"

namespace gfx9::reference {
namespace {

using shader::DeclUsage;

// Tests the declaration decoder on bytes whose values are worked out by hand, first directly and
// then through a vertex program run by the interpreter. DeclPut builds the streams: it grows the
// buffer as needed, filling gaps with zeros, and copies the value in the host's byte order.
// DeclTwoStreams owns the bytes and the declaration, while the ReferenceStream entries only view
// them, so the scene must outlive each decode. DeclFind and ExpectNear4 then pick attributes by
// semantic and compare them.
void DeclPut(std::vector<uint8_t>& bytes, size_t at, const void* data, size_t size) {
  if (bytes.size() < at + size) bytes.resize(at + size);
  std::memcpy(bytes.data() + at, data, size);
}

// Two streams, every listed type: stream 0 holds floats and colours, stream 1 the integer
// and half types, each vertex 40 and 28 bytes apart.
struct DeclTwoStreams {
  std::vector<uint8_t> stream0, stream1;
  std::vector<D3DVERTEXELEMENT9> elements;

  DeclTwoStreams() {
    const float position[4] = {1.5f, -2.0f, 0.25f, 1.0f};
    const float one = 7.0f;
    const float two[2] = {3.0f, 4.0f};
    const float three[3] = {5.0f, 6.0f, 7.0f};
    // On a little-endian host the bytes in memory are 10 20 40 80 in hex, so red is 0x40 / 255 =
    // 0.2510 and alpha 0x80 / 255 = 0.5020.
    const uint32_t color = 0x80402010;
    const uint8_t bytes[4] = {10, 20, 30, 40};
    const int16_t short2[2] = {-3, 7};
    const int16_t short4[4] = {-1, 2, -300, 400};
    const uint16_t half2[2] = {0x3C00, 0xC000};                  // 1, -2
    const uint16_t half4[4] = {0x3800, 0x3C00, 0x0001, 0x7C00};  // 0.5, 1, 2^-24, +inf
    // Both vertices hold the same values, so the tests can decode either index against one set of
    // expectations. The factors 40 and 28 must match the strides given in the tests.
    for (size_t v = 0; v < 2; ++v) {
      const size_t a = v * 40, b = v * 28;
      DeclPut(stream0, a + 0, position, 16);
      DeclPut(stream0, a + 16, &one, 4);
      DeclPut(stream0, a + 20, two, 8);
      DeclPut(stream0, a + 28, three, 12);  // ends at 40
      DeclPut(stream1, b + 0, &color, 4);
      DeclPut(stream1, b + 4, bytes, 4);
      DeclPut(stream1, b + 8, bytes, 4);
      DeclPut(stream1, b + 12, short2, 4);
      DeclPut(stream1, b + 16, short4, 8);
      DeclPut(stream1, b + 24, half2, 4);
    }
    // FLOAT16_4 after the second vertex of stream 1 would overlap; it takes stream 0's end.
    DeclPut(stream0, 80, half4, 8);
    // With stride 40, vertex 1 finds an element at offset 80 here: 40 + 80 = 120.
    DeclPut(stream0, 120, half4, 8);
    stream0.resize(128);
    elements = {
        {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
        {0, 16, D3DDECLTYPE_FLOAT1, 0, D3DDECLUSAGE_TEXCOORD, 0},
        {0, 20, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 1},
        {0, 28, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TEXCOORD, 2},
        {1, 0, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
        {1, 4, D3DDECLTYPE_UBYTE4N, 0, D3DDECLUSAGE_COLOR, 1},
        {1, 8, D3DDECLTYPE_UBYTE4, 0, D3DDECLUSAGE_BLENDINDICES, 0},
        {1, 12, D3DDECLTYPE_SHORT2, 0, D3DDECLUSAGE_TEXCOORD, 3},
        {1, 16, D3DDECLTYPE_SHORT4, 0, D3DDECLUSAGE_TEXCOORD, 4},
        {1, 24, D3DDECLTYPE_FLOAT16_2, 0, D3DDECLUSAGE_TEXCOORD, 5},
        D3DDECL_END,
        {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_NORMAL, 0},  // after the end: not read
    };
  }
};

// Returns the first match, or null if there is none. The pointer refers into `attributes`, so it
// is valid only while that container lives unchanged.
const Float4* DeclFind(const VertexAttributes& attributes, DeclUsage usage, uint32_t index) {
  for (const VertexAttribute& a : attributes) {
    if (a.usage == usage && a.usage_index == index) return &a.value;
  }
  return nullptr;
}

// The tolerance lets the colours be written with four decimals: 16 / 255 is 0.062745 and is
// expected as 0.0627.
void ExpectNear4(const Float4& got, const Float4& want) {
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[c], want[c], 1e-4f) << "component " << c;
}

TEST(VertexDeclarationDecoder, EveryListedTypeGivesItsValues) {
  const DeclTwoStreams scene;
  const ReferenceStream streams[2] = {{scene.stream0, 0, 40}, {scene.stream1, 0, 28}};
  // Vertex 1 makes the strides count: the second stream's last element starts at 28 + 24 = 52 and
  // ends at 56, exactly the end of its bytes.
  const VertexAttributes a = DecodeVertex(scene.elements, streams, 1);
  ASSERT_EQ(a.size(), 10u);
  const struct {
    DeclUsage usage;
    uint32_t index;
    Float4 want;
  } cases[] = {
      {DeclUsage::kPosition, 0, {1.5f, -2.0f, 0.25f, 1.0f}},
      {DeclUsage::kTexCoord, 0, {7, 0, 0, 1}},
      {DeclUsage::kTexCoord, 1, {3, 4, 0, 1}},
      {DeclUsage::kTexCoord, 2, {5, 6, 7, 1}},
      {DeclUsage::kColor, 0, {0.2510f, 0.1255f, 0.0627f, 0.5020f}},
      {DeclUsage::kColor, 1, {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f}},
      {DeclUsage::kBlendIndices, 0, {10, 20, 30, 40}},
      {DeclUsage::kTexCoord, 3, {-3, 7, 0, 1}},
      {DeclUsage::kTexCoord, 4, {-1, 2, -300, 400}},
      {DeclUsage::kTexCoord, 5, {1, -2, 0, 1}},
  };
  for (const auto& c : cases) {
    // Usage and index share one number in the trace; the indices here are below 16, so the
    // remainder by 16 is the index.
    SCOPED_TRACE(static_cast<int>(c.usage) * 16 + static_cast<int>(c.index));
    const Float4* got = DeclFind(a, c.usage, c.index);
    ASSERT_NE(got, nullptr);
    ExpectNear4(*got, c.want);
  }
  // The normal's bytes are readable in stream 0, so its absence shows that decoding stopped at
  // D3DDECL_END.
  EXPECT_EQ(DeclFind(a, DeclUsage::kNormal, 0), nullptr);

  // This declaration has no end marker; the end of the span finishes it. Vertex 0 reads bytes 80
  // to 87, behind both vertices of the main layout.
  const D3DVERTEXELEMENT9 half4[] = {{0, 80, D3DDECLTYPE_FLOAT16_4, 0, D3DDECLUSAGE_TANGENT, 0}};
  const VertexAttributes h = DecodeVertex(half4, streams, 0);
  ASSERT_EQ(h.size(), 1u);
  // Exact comparison is needed here: a tolerance of 1e-4 could not tell 2^-24 from 0, and infinity
  // minus infinity is NaN, which no tolerance accepts. All four values are exact as floats.
  EXPECT_EQ(h[0].value[0], 0.5f);
  EXPECT_EQ(h[0].value[1], 1.0f);
  EXPECT_EQ(h[0].value[2], 0x1p-24f);
  EXPECT_EQ(h[0].value[3], std::numeric_limits<float>::infinity());
}

// Stream 0 holds the floats 0 to 3 in 16 bytes, read from offset 4. Vertex 3 would therefore start
// at 4 + 3 * 4 = 16, past the end, while the colour of instance 0 remains, which leaves one
// attribute.
TEST(VertexDeclarationDecoder, StreamsAdvanceByVertexOrByInstance) {
  std::vector<uint8_t> per_vertex, per_instance;
  for (uint8_t v = 0; v < 4; ++v) {
    const float x = v;
    DeclPut(per_vertex, v * 4u, &x, 4);
    const uint8_t colour[4] = {0, 0, static_cast<uint8_t>(v * 10), 255};
    DeclPut(per_instance, v * 4u, colour, 4);
  }
  const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT1, 0, D3DDECLUSAGE_POSITION, 0},
      {1, 0, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
  };
  // The offset of SetStreamSource moves the start; instance data steps once per divider.
  const ReferenceStream streams[2] = {{per_vertex, 4, 4}, {per_instance, 0, 4, true, 2}};
  const VertexAttributes a = DecodeVertex(elements, streams, 1, 5);
  ASSERT_EQ(a.size(), 2u);
  // Vertex 1 starts at 4 + 1 * 4 = 8, where the third float, 2, is stored.
  EXPECT_EQ(a[0].value, (Float4{2, 0, 0, 1}));
  EXPECT_FLOAT_EQ(a[1].value[0], 20 / 255.0f);  // instance 5 / divider 2 = element 2
  // An element past its stream's bytes is left out, so the program reads its default.
  EXPECT_EQ(DecodeVertex(elements, streams, 3, 0).size(), 1u);
  // There are plenty of bytes, so the refusal comes from the type: DeclarationTypeSize gives 0 for
  // it.
  EXPECT_EQ(DecodeDeclarationElement(D3DDECLTYPE_DEC3N, per_vertex), std::nullopt);
}

// Acceptance: a vs_3_0 copies each element to an output by semantic; the outputs are the
// decoded values.
TEST(VertexDeclarationDecoder, AVertexProgramCopiesEveryElementToItsOutputs) {
  const fixtures::AssembledShader assembled = fixtures::AssembleShader(
      "vs_3_0\n"
      "dcl_position v0\n"
      "dcl_color v1\n"
      "dcl_color1 v2\n"
      "dcl_blendindices v3\n"
      "dcl_texcoord3 v4\n"
      "dcl_texcoord5 v5\n"
      "dcl_normal v6\n"
      "dcl_position o0\n"
      "dcl_texcoord o1\n"
      "dcl_texcoord1 o2\n"
      "dcl_texcoord2 o3\n"
      "dcl_texcoord3 o4\n"
      "dcl_texcoord4 o5\n"
      "dcl_texcoord5 o6\n"
      "mov o0, v0\n"
      "mov o1, v1\n"
      "mov o2, v2\n"
      "mov o3, v3\n"
      "mov o4, v4\n"
      "mov o5, v5\n"
      "mov o6, v6\n");
  ASSERT_TRUE(assembled.ok()) << assembled.error;
  shader::ShaderProgram program;
  // The result is false when the program was accepted; the interpreter below is built from the
  // program filled in here.
  ASSERT_FALSE(shader::ReadValidShader(assembled.code, shader::ShaderStage::kVertex, program));
  const DeclTwoStreams scene;
  const ReferenceStream streams[2] = {{scene.stream0, 0, 40}, {scene.stream1, 0, 28}};
  const VertexInterpreter interpreter(program, {});
  ASSERT_EQ(interpreter.refusal(), "");
  // Inputs are matched by usage and index, not by order. The scene also supplies texcoord 0, 1, 2
  // and 4, which the program does not declare.
  const VertexOutputs out = interpreter.Run(DecodeVertex(scene.elements, streams, 0));
  ExpectNear4(out.position, {1.5f, -2.0f, 0.25f, 1.0f});
  // Outputs carry their own semantics: v1, the D3DCOLOR element, leaves through o1, which is
  // declared as texcoord 0.
  ExpectNear4(out.Read(DeclUsage::kTexCoord, 0), {0.2510f, 0.1255f, 0.0627f, 0.5020f});
  ExpectNear4(out.Read(DeclUsage::kTexCoord, 1),
              {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f});
  ExpectNear4(out.Read(DeclUsage::kTexCoord, 2), {10, 20, 30, 40});
  ExpectNear4(out.Read(DeclUsage::kTexCoord, 3), {-3, 7, 0, 1});
  // Output texcoord 4 is o5, copied from v5, so it holds the FLOAT16_2 of input texcoord 5 and not
  // the SHORT4 of input texcoord 4.
  ExpectNear4(out.Read(DeclUsage::kTexCoord, 4), {1, -2, 0, 1});
  // The normal is in no element: it reads (0, 0, 0, 1).
  ExpectNear4(out.Read(DeclUsage::kTexCoord, 5), {0, 0, 0, 1});
  // The program declares outputs only up to texcoord 5, so Find has to report none for 6.
  EXPECT_EQ(out.Find(DeclUsage::kTexCoord, 6), std::nullopt);
}

}  // namespace
}  // namespace gfx9::reference
