/*
 * Checks three things that shader programs rest on: flag sets addressed by packed codes, the test
 * of profile codes against device capabilities, and the binding lists that tie a block's
 * parameters to registers. The first two are plain value tests. The binding tests use a device and
 * count heap blocks and shader references, so that both a normal lifetime and a refused allocation
 * are seen to leave nothing behind.
 */
#include "engine/shaders/shader_program.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/shaders/shader_param_block.h"
#include "tests/engine/gfx/device_fixture.h"
#include "tests/engine/shaders/shader_test_support.h"

namespace obgl {
namespace {

using gfx9::D3DXREGISTER_SET;

// Packs a flag code for the wide words: 0x2000 selects them, the word number sits above the low
// six bits, and those six hold the bit. Word 1, bit 3 gives 0x2043, so adding to a code runs from
// bit 63 straight into the next word.
uint16_t WideCode(uint32_t word, uint32_t bit) {
  return static_cast<uint16_t>(0x2000 | word << 6 | bit);
}

// Eight flags from bit 60 cover bits 60 to 63 of word 0 and 0 to 3 of word 1. The cases set one
// flag at each edge and one just outside it.
TEST(FlagSet, ARangeRunsFromOneWideWordIntoTheNext) {
  struct Case {
    uint32_t word, bit;
    bool hit;
  };
  const Case cases[] = {{0, 59, false}, {0, 60, true}, {0, 63, true},
                        {1, 0, true},   {1, 3, true},  {1, 4, false}};
  for (const Case& c : cases) {
    S_FLAG_SET set;
    SetFlagRange(set, WideCode(c.word, c.bit), 1);
    EXPECT_EQ(TestFlagRange(set, 0x2000 + 60, 8), c.hit) << c.word << ":" << c.bit;
  }
  S_FLAG_SET set;
  SetFlagRange(set, 0x2000 + 60, 8);
  EXPECT_EQ(set.words[0], 0xF000000000000000ull);
  EXPECT_EQ(set.words[1], 0xFull);
  // Clears bits 62 and 63 of word 0 and bits 0 and 1 of word 1. Bits 60 and 61 stay in the first
  // word, and bits 2 and 3, which are 0xC, in the second.
  ClearFlagRange(set, 0x2000 + 62, 4);
  EXPECT_EQ(set.words[0], 0x3000000000000000ull);
  EXPECT_EQ(set.words[1], 0xCull);
}

TEST(FlagSet, WordsAAndBAndTheEdgesOfTheSet) {
  S_FLAG_SET set;
  // Codes below 0x1000 address word A, so four flags from bit 3 give 0x78; codes from 0x1000
  // address word B.
  SetFlagRange(set, 0x0003, 4);
  SetFlagRange(set, 0x1000 + 31, 1);
  EXPECT_EQ(set.wordA, 0x78u);
  EXPECT_EQ(set.wordB, 0x80000000u);
  // One set flag in the range is enough: bit 6 is set and bit 7 is not. The next range starts at 7
  // and finds nothing.
  EXPECT_TRUE(TestFlagRange(set, 0x0006, 2));
  EXPECT_FALSE(TestFlagRange(set, 0x0007, 8));
  // A part above 2 is nothing; a whole word and a range past the last word stay in the set.
  SetFlagRange(set, 0x3000, 8);
  EXPECT_FALSE(TestFlagRange(set, 0x3000, 8));
  // A full word is a case of its own, because a mask made by shifting a 64-bit 1 by 64 is
  // undefined in C++.
  SetFlagRange(set, WideCode(3, 0), 64);
  EXPECT_EQ(set.words[3], ~0ull);
  // Four of the eight flags fit in the last word and the other four are dropped, so nothing is
  // written beyond the array.
  SetFlagRange(set, WideCode(15, 60), 8);
  EXPECT_EQ(set.words[15], 0xF000000000000000ull);
  EXPECT_TRUE(TestFlagRange(set, WideCode(15, 63), 64));
  ClearFlagSet(set);
  EXPECT_EQ(set.wordA | set.wordB, 0u);
  EXPECT_FALSE(TestFlagRange(set, WideCode(3, 0), 64));
}

// Direct3D 9 puts a marker for the shader kind in the upper half of a version and major and minor
// in the lower, so 0x300 means 3.0.
gfx9::D3DCAPS9 Caps(uint32_t vs, uint32_t ps, uint32_t vsExtended, uint32_t psExtended) {
  gfx9::D3DCAPS9 caps{};
  caps.VertexShaderVersion = 0xFFFE0000u | vs;
  caps.PixelShaderVersion = 0xFFFF0000u | ps;
  caps.VS20Caps.Caps = vsExtended;
  caps.PS20Caps.Caps = psExtended;
  return caps;
}

TEST(ProfileCheck, EveryProfileCodeAgainstThreeDevices) {
  const gfx9::D3DCAPS9 full = Caps(0x300, 0x300, 1, 1);
  const gfx9::D3DCAPS9 plain30 = Caps(0x300, 0x300, 0, 0);
  // Vertex shader 1.1 with pixel shader 1.4: this device separates the profiles that need a later
  // shader model from those that do not.
  const gfx9::D3DCAPS9 old = Caps(0x101, 0x104, 0, 0);
  struct Case {
    uint32_t vertex, pixel;
    bool full, plain30, old;
  };
  // Both codes must pass. In the last row the old device accepts pixel code 0x10002 but not vertex
  // code 32, so the pair fails. Codes 2 and 0x10004 are refused even by the full device.
  const Case cases[] = {
      {0, 0, true, true, true},         {1, 0, true, true, true},
      {16, 0, true, true, false},       {17, 0, true, false, false},
      {18, 0, true, false, false},      {19, 0, true, false, false},
      {32, 0, true, true, false},       {47, 0, true, true, false},
      {2, 0, false, false, false},      {0, 0x10001, true, true, true},
      {0, 0x10002, true, true, true},   {0, 0x10003, true, true, true},
      {0, 0x10005, true, true, true},   {0, 0x10004, false, false, false},
      {0, 0x10010, true, true, false},  {0, 0x10011, true, false, false},
      {0, 0x10012, true, false, false}, {0, 0x10013, true, false, false},
      {0, 0x10014, true, false, false}, {0, 0x10020, true, true, false},
      {0, 0x1002F, true, true, false},  {32, 0x10002, true, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsProfileSupported(full, c.vertex, c.pixel), c.full) << c.vertex << " " << c.pixel;
    EXPECT_EQ(IsProfileSupported(plain30, c.vertex, c.pixel), c.plain30)
        << c.vertex << " " << c.pixel;
    EXPECT_EQ(IsProfileSupported(old, c.vertex, c.pixel), c.old) << c.vertex << " " << c.pixel;
  }
}

// Three of the four entries are for the vertex stage, so binding entries 0, 1 and 2 stand for vA,
// vMissing and vArray; vPixelOnly takes none.
constexpr S_SHADER_PARAM_ENTRY kBindEntries[] = {
    {"vA", kParamVertex, ShaderParamType::Vector, 0},
    {"vPixelOnly", kParamPixel, ShaderParamType::Vector, 0},
    {"vMissing", kParamVertex, ShaderParamType::Vector, 0},
    {"vArray", kParamVertex | kParamPixel, ShaderParamType::Vector, 8},
};
constexpr S_SHADER_PARAM_DESC kBindDesc{nullptr, 0, 4, kBindEntries};

using BindingListTest = testing::DeviceTest;

TEST_F(BindingListTest, ConstantsResolveToHandlesRegisterCodesAndCounts) {
  ASSERT_TRUE(ResetDevice());
  // Counted after the device reset, so that the final comparison covers just the block and the
  // list.
  const int blocks = heap_.GetAllocatedBlockCount();
  CShaderParamBlock* block = CShaderParamBlock::Create(&heap_, &kBindDesc, 0);
  ASSERT_NE(block, nullptr);
  CShaderBindingList* list =
      testing::BindProgram(device_, false,
                           {testing::Constant("vA", D3DXREGISTER_SET::D3DXRS_FLOAT4, 5),
                            testing::Constant("vArray", D3DXREGISTER_SET::D3DXRS_FLOAT4, 16, 6, 6)},
                           *block, 3, &heap_);
  ASSERT_NE(list, nullptr);
  // A register code is the register set times 4096 plus the register. FLOAT4 is set 2, so register
  // 5 gives 8197.
  EXPECT_EQ(list->Binding(0).registerCode, 2 * 4096 + 5);
  EXPECT_EQ(list->Binding(0).elements, 1);
  EXPECT_NE(list->Binding(0).handle, nullptr);
  EXPECT_EQ(list->Binding(1).registerCode, 0xFFFF);  // vMissing
  EXPECT_EQ(list->Binding(1).elements, 0);
  EXPECT_EQ(list->Binding(1).handle, nullptr);
  EXPECT_EQ(list->Binding(2).registerCode, 2 * 4096 + 16);
  EXPECT_EQ(list->Binding(2).elements, 6);
  // Three vertex parameters do not fit in a list of two, nor from entry 1 of three.
  EXPECT_FALSE(list->ResolveVertexBindings(*block, 1, ~uint64_t{0}));
  // Mask 0b1001 selects slots 0 and 3, vA and vArray, which fill entries 1 and 2 exactly.
  EXPECT_TRUE(list->ResolveVertexBindings(*block, 1, 0b1001));
  EXPECT_EQ(list->Binding(1).registerCode, 2 * 4096 + 5);
  EXPECT_EQ(list->Binding(2).registerCode, 2 * 4096 + 16);
  list->Destroy();
  block->Release();
  EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks);
}

TEST_F(BindingListTest, CreationFailsCleanlyWhenTheAllocatorRefuses) {
  ASSERT_TRUE(ResetDevice());
  fixtures::HeapAllocator refusing;
  // The very first allocation fails, so Create has no list to return.
  refusing.FailAfter(0);
  const std::vector<uint32_t> code = testing::AssembleWithConstants(testing::kMovPixelProgram, {});
  CDX9HLPixelShader* shader = device_->CreatePixelShader(code.data(), code.size());
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(CShaderBindingList::Create(4, shader, &refusing), nullptr);
  // The count is still 1, so a failed Create keeps no reference and the caller's Release is the
  // last one.
  EXPECT_EQ(shader->GetRefCount(), 1);
  shader->Release();
}

}  // namespace
}  // namespace obgl
