/*
 * These tests write values into the numbered slots of a CShaderParamBlock, attach a binding list
 * that maps slots to shader registers, call Commit, and compare the device's constants and call
 * log with what was written. The fixture supplies a device, a block of six vertex parameters and
 * caller-owned matrix storage. Change bits decide what a commit sends and use bits follow the
 * attached program, so most tests commit once to empty the pending state before they measure. The
 * chain tests need no device: they build blocks from linked descriptions and check numbering,
 * lookup and the slot limit.
 */
#include "engine/shaders/shader_param_block.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/shaders/shader_program.h"
#include "tests/engine/gfx/device_fixture.h"
#include "tests/engine/shaders/shader_test_support.h"

namespace obgl {
namespace {

using gfx9::D3DXREGISTER_SET;
using gfx9::Op;
using testing::Constant;

// The position in this table is the slot number the fixture's tests pass, from nLoop at 0 to
// bFlags at 5, and also the bit in the change and use masks. Reordering the rows would break
// literals such as 0b1010, which means vColour and fScale. The last field is the element count of
// an array, or 0 for a single value.
constexpr S_SHADER_PARAM_ENTRY kEntries[] = {
    {"nLoop", kParamVertex, ShaderParamType::Int, 0},
    {"vColour", kParamVertex, ShaderParamType::Vector, 0},
    {"mWorld", kParamVertex, ShaderParamType::Matrix, 0},
    {"fScale", kParamVertex, ShaderParamType::Float, 0},
    {"mPalette", kParamVertex, ShaderParamType::Matrix, 6},
    {"bFlags", kParamVertex, ShaderParamType::Bool, 3},
};
constexpr S_SHADER_PARAM_DESC kDesc{nullptr, 0, 6, kEntries};

// Owns the matrices that slots 2 and 4 point at. They are members and not locals of SetUp because
// the block goes on using that storage in later writes and commits.
class ParamBlockTest : public testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    block_ = CShaderParamBlock::Create(&heap_, &kDesc, 0);
    ASSERT_NE(block_, nullptr);
    // Matrix slots work on bound storage, so these bindings must come before a matrix write. With
    // nothing bound, SetMatrix returns false, as the test that unbinds slot 2 checks.
    ASSERT_TRUE(block_->SetArray(2, &world_, sizeof(world_)));
    ASSERT_TRUE(block_->SetArray(4, palette_.data(), sizeof(palette_)));
  }
  // The program and the block go before the base class is torn down, because both were allocated
  // from its heap. The null checks cover a SetUp or Bind that stopped at a failed assertion.
  void TearDown() override {
    if (program_) program_->Destroy();
    if (block_) block_->Release();
    DeviceTest::TearDown();
  }
  // Binds a vertex program with these constants and clears what attaching marked.
  void Bind(const std::vector<fixtures::ShaderConstant>& constants) {
    // A test may call Bind more than once, so the earlier list is destroyed here and TearDown has
    // just the latest one to free.
    if (program_) program_->Destroy();
    // The list gets six entries however few constants the program declares, because each of the
    // block's six vertex parameters takes an entry, found or not.
    program_ = testing::BindProgram(device_, false, constants, *block_, 6, &heap_);
    ASSERT_NE(program_, nullptr);
    block_->AttachVertexProgram(program_, 0, true);
  }
  const gfx9::ShaderConstants& Vs() { return State().vs_constants; }

  CShaderParamBlock* block_ = nullptr;
  CShaderBindingList* program_ = nullptr;
  Matrix44 world_{};
  std::array<Matrix44, 6> palette_{};
};

// The register set the program declares decides the conversion, not the parameter's type alone. In
// an integer register, 7 becomes the loop count with start 0 and step 1; in a float register it
// fills all four components.
TEST_F(ParamBlockTest, AnIntArrivesAsALoopRegisterOrAsAReplicatedFloat) {
  struct Case {
    D3DXREGISTER_SET set;
    std::array<float, 4> expected;
  };
  const Case cases[] = {
      {D3DXREGISTER_SET::D3DXRS_INT4, {7, 0, 1, 0}},
      {D3DXREGISTER_SET::D3DXRS_FLOAT4, {7, 7, 7, 7}},
  };
  for (const Case& c : cases) {
    Bind({Constant("nLoop", c.set, 3)});
    block_->SetInt(0, 7);
    block_->Commit(device_);
    if (c.set == D3DXREGISTER_SET::D3DXRS_INT4) {
      const std::array<int32_t, 4> expected = {7, 0, 1, 0};
      EXPECT_EQ(Vs().i[3], expected);
    } else {
      EXPECT_EQ(Vs().f[3], c.expected);
    }
    // Puts the slot back to 0 so that the next pass's write of 7 is a real change and not a repeat
    // of the stored value.
    block_->SetInt(0, 0);
  }
}

// Register r receives column r of the matrix, and all four registers go out in one call. With the
// values 1 to 16 stored row by row, register 4 must hold 1, 5, 9, 13.
TEST_F(ParamBlockTest, AMatrixTakesFourTransposedRegisters) {
  Bind({Constant("mWorld", D3DXREGISTER_SET::D3DXRS_FLOAT4, 4, 4)});
  Matrix44 m{};
  // Sixteen different values make a missing transpose visible: m[0][1] is 2 while m[1][0] is 5.
  for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = static_cast<float>(i + 1);
  ASSERT_TRUE(block_->SetMatrix(2, m));
  const size_t mark = Log().Mark();
  Log().SetEnabled(true);
  block_->Commit(device_);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetVertexShaderConstantF), 1u);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Vs().f[4 + r][c], m.m[c][r]) << r << "," << c;
  }
}

// SetVector returns whether the stored value changed. A repeat returns false, sets no change bit
// and leaves the next commit without a single device call, while a different value costs exactly
// one.
TEST_F(ParamBlockTest, AnUnchangedVectorMakesNoCall) {
  Bind({Constant("vColour", D3DXREGISTER_SET::D3DXRS_FLOAT4, 0)});
  const Vector4 colour{0.25f, 0.5f, 0.75f, 1.0f};
  EXPECT_TRUE(block_->SetVector(1, colour));
  // This commit empties the pending state. Without it the zero ChangeMask below could not show
  // that the repeated write marked nothing.
  block_->Commit(device_);
  Log().SetEnabled(true);
  size_t mark = Log().Mark();
  EXPECT_FALSE(block_->SetVector(1, colour));
  EXPECT_EQ(block_->ChangeMask(), 0u);
  block_->Commit(device_);
  EXPECT_EQ(Log().CountSince(mark), 0u);
  mark = Log().Mark();
  EXPECT_TRUE(block_->SetVector(1, Vector4{1, 0, 0, 1}));
  block_->Commit(device_);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetVertexShaderConstantF), 1u);
  EXPECT_EQ(Vs().f[0][0], 1.0f);
}

TEST_F(ParamBlockTest, OnlyChangedArrayElementsUpToTheDeclaredCountAreSent) {
  // The program declares 4 of the 6 palette matrices.
  Bind({Constant("mPalette", D3DXREGISTER_SET::D3DXRS_FLOAT4, 10, 16, 4)});
  // Whatever is still pending after the attach goes out here, before the log is switched on, so
  // the one call counted later belongs to the two-element write.
  block_->Commit(device_);
  Log().SetEnabled(true);
  const size_t mark = Log().Mark();
  Matrix44 m{};
  m.m[3][0] = 9.0f;
  const Matrix44 two[2] = {m, m};
  // Writes elements 3 and 4. The program reads elements 0 to 3, so the pending range is cut to
  // element 3 when it is sent.
  block_->SetMatrixArray(4, 3, 2, two);
  block_->Commit(device_);
  const auto calls = Log().CallsSince(mark);
  ASSERT_EQ(calls.size(), 1u) << Log().Dump(mark);
  EXPECT_EQ(calls[0].Arg(0), 10u + 4 * 3);  // element 3 only; 4 is beyond the declared count
  EXPECT_EQ(calls[0].Arg(1), 4u);
  // The transpose moves m[3][0] to the fourth component of the element's first register. Element 3
  // starts at 10 + 4 * 3 = 22, hence f[22][3].
  EXPECT_EQ(Vs().f[10 + 12][3], 9.0f);
}

// The three values are copied into the slot, so a second write of the same flags can be compared
// with them and sends nothing. Each element takes one bool register, here 2, 3 and 4.
TEST_F(ParamBlockTest, SmallBoolArraysLiveInTheSlotAndGoToBoolRegisters) {
  Bind({Constant("bFlags", D3DXREGISTER_SET::D3DXRS_BOOL, 2, 3, 3)});
  const int32_t flags[3] = {1, 0, 1};
  block_->SetBoolArray(5, 0, 3, flags);
  block_->Commit(device_);
  EXPECT_EQ(Vs().b[2], 1);
  EXPECT_EQ(Vs().b[3], 0);
  EXPECT_EQ(Vs().b[4], 1);
  Log().SetEnabled(true);
  const size_t mark = Log().Mark();
  block_->SetBoolArray(5, 0, 3, flags);
  block_->Commit(device_);
  EXPECT_EQ(Log().CountSince(mark), 0u);
  // A slot that keeps its values inside itself has no outside storage to bind, so SetArray refuses
  // it.
  EXPECT_FALSE(block_->SetArray(5, palette_.data(), 16));
}

// The element count comes from the byte size: 128 bytes at 64 per matrix make 2 elements. The
// pending range of 5 must shrink with it, or a commit would read past the newly bound storage.
TEST_F(ParamBlockTest, BindingAnArrayRecountsItsElementsAndClipsThePendingRange) {
  block_->MarkRowsChanged(4, 0, 5);
  ASSERT_EQ(block_->Slot(4).changedCount, 5);
  ASSERT_TRUE(block_->SetArray(4, palette_.data(), 128));
  EXPECT_EQ(block_->Slot(4).count, 2);
  EXPECT_EQ(block_->Slot(4).firstChanged, 0);
  EXPECT_EQ(block_->Slot(4).changedCount, 2);

  EXPECT_FALSE(block_->SetArray(3, palette_.data(), 64));  // a single float lives in the slot
  // Marks slot 2 first, so that the cleared bit 0x4 below shows that unbinding also drops a
  // pending change; there would be no matrix left to send.
  block_->MarkRowsChanged(2, 0, 1);
  ASSERT_TRUE(block_->SetArray(2, nullptr, 0));
  EXPECT_EQ(block_->Slot(2).storage, ParamStorage::None);
  EXPECT_EQ(block_->ChangeMask() & 0x4, 0u);
  EXPECT_FALSE(block_->SetMatrix(2, palette_[0]));
}

TEST_F(ParamBlockTest, AttachingFollowsRegisterChangesAndForgetsMissingConstants) {
  Bind({Constant("vColour", D3DXREGISTER_SET::D3DXRS_FLOAT4, 0),
        Constant("fScale", D3DXREGISTER_SET::D3DXRS_FLOAT4, 1)});
  block_->SetVector(1, Vector4{1, 2, 3, 4});
  block_->SetFloat(3, 0.5f);
  block_->Commit(device_);
  EXPECT_EQ(Vs().f[1][0], 0.5f);
  // A float sets the first component and leaves the others at 0, unlike an int in a float
  // register, which is repeated in all four.
  EXPECT_EQ(Vs().f[1][1], 0.0f);
  EXPECT_EQ(block_->UseMask(), 0b1010u);

  // A program that moves vColour and lacks fScale: vColour is resent to its new register.
  Bind({Constant("vColour", D3DXREGISTER_SET::D3DXRS_FLOAT4, 20)});
  // Bit 3 drops out because the new program has no fScale. Slot 3 must also lose register 1, or a
  // later commit could write a register the new program uses for something else.
  EXPECT_EQ(block_->UseMask(), 0b0010u);
  EXPECT_EQ(block_->Slot(3).vertexRegister, kNoRegister);
  block_->Commit(device_);
  // No write came between the two programs, so the 4.0 in register 20 comes from the value kept in
  // the slot.
  EXPECT_EQ(Vs().f[20][3], 4.0f);

  block_->AttachVertexProgram(nullptr, 0, false);
  EXPECT_EQ(block_->UseMask(), 0u);
}

// Each description gives its parent, its first slot number and its own count. The root holds slots
// 0 to 3, the middle 4 to 10 and the last 11 to 19, so each first number must equal the sum of the
// counts before it, such as 4 + 7 = 11.
TEST(ParamBlockChain, ChainsNumberTheirParametersFromTheRoot) {
  static const S_SHADER_PARAM_ENTRY kFour[] = {{"a0", 1, ShaderParamType::Vector, 0},
                                               {"a1", 1, ShaderParamType::Vector, 0},
                                               {"a2", 1, ShaderParamType::Vector, 0},
                                               {"a3", 1, ShaderParamType::Vector, 0}};
  static const char* const kSevenNames[] = {"b0", "b1", "b2", "b3", "b4", "b5", "b6"};
  static const char* const kNineNames[] = {"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8"};
  static S_SHADER_PARAM_ENTRY seven[7], nine[9];
  for (int i = 0; i < 7; ++i) seven[i] = {kSevenNames[i], 2, ShaderParamType::Float, 0};
  for (int i = 0; i < 9; ++i) nine[i] = {kNineNames[i], 3, ShaderParamType::Int, 0};
  static const S_SHADER_PARAM_DESC root{nullptr, 0, 4, kFour};
  static const S_SHADER_PARAM_DESC middle{&root, 4, 7, seven};
  static const S_SHADER_PARAM_DESC last{&middle, 11, 9, nine};

  // Construct builds the block in the caller's memory, with the slots counted on top of the block
  // itself. The array is sized for exactly 20 slots, and the next assertion ties that to SizeFor.
  alignas(16) uint8_t memory[sizeof(CShaderParamBlock) + 20 * sizeof(S_SHADER_PARAM_SLOT)];
  ASSERT_EQ(CShaderParamBlock::SizeFor(&last), sizeof(memory));
  CShaderParamBlock* block = CShaderParamBlock::Construct(memory, &last);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->SlotCount(), 20u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(block->FindParam(kNineNames[i]), 11 + i);
  EXPECT_EQ(block->FindParam("a2"), 2);
  EXPECT_EQ(block->FindParam("b6"), 10);
  EXPECT_EQ(block->FindParam("zz"), -1);
  // Entries with stage value 3 count for both stages: 4 + 9 = 13 vertex and 7 + 9 = 16 pixel
  // parameters.
  EXPECT_EQ(block->VertexParamCount(), 13u);
  EXPECT_EQ(block->PixelParamCount(), 16u);
  // A pixel position counts pixel parameters and not slots. Slot 12 is "c1", which follows the
  // seven of the middle link and "c0", so its position is 8.
  EXPECT_EQ(block->Slot(12).pixelPosition, 8);
  EXPECT_TRUE(block->HasDescription(&middle));
  // A code: position within its description x 256 + index, found from a wrong guess too.
  EXPECT_EQ(block->FindParamCode(3 * 256 + 14, "c3"), 3 * 256 + 14);
  EXPECT_EQ(block->FindParamCode(3 * 256 + 2, "c3"), 3 * 256 + 14);
  // "b5" is at position 5 of the middle link, whose slots start at 4, so its code is 5 * 256 + 9
  // although the guess pointed into the root.
  EXPECT_EQ(block->FindParamCode(0, "b5"), 5 * 256 + 9);
  EXPECT_EQ(block->FindParamCode(0, "none"), -1);
}

// The low byte of a handle is a slot position and the bits above it are a hint, an index within a
// link. The position wins if no name is given or the name matches there; otherwise the hinted
// entry of each link is compared with the name.
TEST(ParamBlockChain, AHandleFindsItsSlotByPositionOrByItsHintNeverByNameAlone) {
  // Two links: "r0".."r2" at slots 0..2, then "s0".."s3" at 3..6.
  static const S_SHADER_PARAM_ENTRY kRoot[] = {{"r0", 1, ShaderParamType::Vector, 0},
                                               {"r1", 1, ShaderParamType::Vector, 0},
                                               {"r2", 1, ShaderParamType::Float3, 0}};
  static const S_SHADER_PARAM_ENTRY kOwn[] = {{"s0", 1, ShaderParamType::Vector, 0},
                                              {"s1", 1, ShaderParamType::Vector, 0},
                                              {"s2", 1, ShaderParamType::Vector, 0},
                                              {"s3", 1, ShaderParamType::Vector, 0}};
  static const S_SHADER_PARAM_DESC root{nullptr, 0, 3, kRoot};
  static const S_SHADER_PARAM_DESC own{&root, 3, 4, kOwn};
  alignas(16) uint8_t memory[sizeof(CShaderParamBlock) + 7 * sizeof(S_SHADER_PARAM_SLOT)];
  ASSERT_EQ(CShaderParamBlock::SizeFor(&own), sizeof(memory));
  CShaderParamBlock* block = CShaderParamBlock::Construct(memory, &own);
  ASSERT_NE(block, nullptr);
  struct Case {
    const char* what;
    int32_t handle;
    const char* name;
    int32_t slot;
  };
  // For 1 << 8 | 2 with "s1", slot 2 is "r2", so the position fails; hint 1 in the own link is
  // "s1", giving 3 + 1 = 4. With hint 3 the own link offers "s3" and the root has no such entry,
  // so the result is -1 even though "s1" exists.
  constexpr Case kCases[] = {
      {"position alone", 4, nullptr, 4},
      {"position and its name", 5, "s2", 5},
      {"position past the block, no name", 7, nullptr, -1},
      {"another name at the position, right hint in the own link", 1 << 8 | 2, "s1", 4},
      {"another name at the position, right hint in the root link", 2 << 8 | 6, "r2", 2},
      {"hint 0 of the root link", 0 << 8 | 6, "r0", 0},
      {"wrong hint: no search by name", 3 << 8 | 2, "s1", -1},
      {"hint past every link", 9 << 8 | 2, "s1", -1},
      {"position past the block, right hint", 3 << 8 | 0x3F, "s3", 6},
      {"unknown name", 0 << 8 | 0, "zz", -1},
  };
  for (const Case& c : kCases) EXPECT_EQ(block->FindParameter(c.handle, c.name), c.slot) << c.what;
  // A handle from the block's own code form finds its slot again.
  EXPECT_EQ(block->FindParameter(block->FindParamCode(-1, "s3"), "s3"), 6);
  // Clearing the low byte leaves hint 1 with position 0. Slot 0 is "r0", so the name check fails
  // there and the hint finds "r1" in the root link.
  EXPECT_EQ(block->FindParameter(block->FindParamCode(-1, "r1") & ~0xFF, "r1"), 1);
}

// Slots are picked by bits of a 64-bit mask, so 64 is the largest count in which each slot has its
// own bit. One more is refused by the size query and by both ways of building a block.
TEST(ParamBlockChain, ASixtyFifthSlotRefusesTheBlock) {
  static S_SHADER_PARAM_ENTRY entries[65];
  for (auto& e : entries) e = {"p", 1, ShaderParamType::Vector, 0};
  const S_SHADER_PARAM_DESC sixtyFour{nullptr, 0, 64, entries};
  const S_SHADER_PARAM_DESC sixtyFive{nullptr, 0, 65, entries};
  EXPECT_EQ(CShaderParamBlock::SizeFor(&sixtyFive), 0u);
  std::vector<uint8_t> memory(CShaderParamBlock::SizeFor(&sixtyFour) + 64);
  // A real buffer is passed so that null must come from the slot count and not from a missing
  // address.
  EXPECT_EQ(CShaderParamBlock::Construct(memory.data(), &sixtyFive), nullptr);
  fixtures::HeapAllocator heap;
  EXPECT_EQ(CShaderParamBlock::Create(&heap, &sixtyFive, 0), nullptr);
  CShaderParamBlock* block = CShaderParamBlock::Create(&heap, &sixtyFour, 32);
  ASSERT_NE(block, nullptr);
  // The count of 1 covers two things: the refused Create left nothing allocated, and an accepted
  // block is a single allocation.
  EXPECT_EQ(heap.GetAllocatedBlockCount(), 1);
  block->AddRef();
  // Release returns the references that remain. A new block starts with one, so after AddRef the
  // first call gives 1 and the second gives 0 and returns the memory.
  EXPECT_EQ(block->Release(), 1);
  EXPECT_EQ(block->Release(), 0);
  EXPECT_EQ(heap.GetAllocatedBlockCount(), 0);
}

// A watcher skips its commit while the block's flag is down, so every write that sets a
// change bit or a use bit raises it, and a write of the same value does not.
TEST_F(ParamBlockTest, EveryWriteThatMakesACommitSendRaisesTheWatchersFlag) {
  // The program leaves out mWorld, fScale and bFlags, yet writes to slots 2, 3 and 5 are expected
  // to raise the flag: it follows the block's changes and not what the program reads.
  Bind({Constant("nLoop", D3DXREGISTER_SET::D3DXRS_INT4, 0),
        Constant("vColour", D3DXREGISTER_SET::D3DXRS_FLOAT4, 1),
        Constant("mPalette", D3DXREGISTER_SET::D3DXRS_FLOAT4, 10, 24, 6)});
  bool raised = false;
  // The block keeps this address and writes through it. It outlives the local flag, since TearDown
  // releases it, so the watch has to be taken back before the test ends.
  block_->WatchChanges(&raised);
  Matrix44 turned{};
  turned.m[0][1] = 2.0f;
  const Vector4 colour{0.5f, 0.25f, 0.125f, 1};
  const int32_t ones[3] = {1, 1, 1};
  struct Case {
    const char* write;
    std::function<void()> act;
    bool raises;
  };
  // The order matters, because the cases share one block. The repeated SetVector is a repeat only
  // after the row above it, and SetValue counts as a change because the first row of `turned`
  // differs from `colour`.
  const Case cases[] = {
      {"SetInt", [&] { block_->SetInt(0, 9); }, true},
      {"SetVector", [&] { block_->SetVector(1, colour); }, true},
      {"SetVector, the same value", [&] { block_->SetVector(1, colour); }, false},
      {"SetValue", [&] { block_->SetValue(1, ShaderParamType::Vector, &turned); }, true},
      {"SetMatrix", [&] { block_->SetMatrix(2, turned); }, true},
      {"SetFloat", [&] { block_->SetFloat(3, 4.0f); }, true},
      {"SetMatrixArray", [&] { block_->SetMatrixArray(4, 1, 1, &turned); }, true},
      {"SetArrayValues", [&] { block_->SetArrayValues(4, ShaderParamType::Matrix, 1, &turned); },
       true},
      {"SetBoolArray", [&] { block_->SetBoolArray(5, 0, 3, ones); }, true},
      // Writes through the bound array are followed by one of the marks.
      {"MarkRowsChanged", [&] { block_->MarkRowsChanged(4, 2, 1); }, true},
      {"MarkRangeDirty", [&] { block_->MarkRangeDirty(4, 3, 1); }, true},
      {"SetChangedRows", [&] { block_->SetChangedRows(4, 0, 2); }, true},
      {"MarkArraysChanged", [&] { block_->MarkArraysChanged(); }, true},
      {"AttachVertexProgram", [&] { block_->AttachVertexProgram(program_, 0, true); }, true},
      {"AttachVertexProgram, nothing read", [&] { block_->AttachVertexProgram(nullptr, 0, false); },
       true},
      {"SetArray, a binding alone", [&] { block_->SetArray(2, &world_, sizeof(world_)); }, false},
  };
  for (const Case& c : cases) {
    // Clears what the previous case left pending. The flag is lowered after the commit, so
    // whatever raises it afterwards comes from the case's own write.
    block_->Commit(device_);
    raised = false;
    c.act();
    EXPECT_EQ(raised, c.raises) << c.write;
  }
  // Given back its own flag, the block no longer reports to the watcher.
  block_->WatchChanges(nullptr);
  // The value 8 differs from the stored 4, so this write would have raised the flag if the block
  // still reported to it.
  raised = false;
  block_->SetFloat(3, 8.0f);
  EXPECT_FALSE(raised);
}

// Parameters outside the selection take no binding entry and are not sent, even when the program
// declares them. Here nLoop is declared and written but not selected, so no integer constant call
// may appear.
TEST_F(ParamBlockTest, ASelectiveBlockBindsAndSendsOnlyItsSelection) {
  alignas(16) uint8_t memory[sizeof(CShaderParamBlock) + 6 * sizeof(S_SHADER_PARAM_SLOT)];
  CShaderParamBlock* block = CShaderParamBlock::ConstructSelective(memory, &kDesc);
  ASSERT_NE(block, nullptr);
  block->SetSelection(0b1010);  // vColour, fScale
  EXPECT_EQ(block->StageParamCount(false, block->Selection()), 2u);
  const std::vector<uint32_t> code = testing::AssembleWithConstants(
      testing::kMovVertexProgram, {Constant("vColour", D3DXREGISTER_SET::D3DXRS_FLOAT4, 0),
                                   Constant("fScale", D3DXREGISTER_SET::D3DXRS_FLOAT4, 1),
                                   Constant("nLoop", D3DXREGISTER_SET::D3DXRS_INT4, 0)});
  CDX9HLVertexShader* shader = device_->CreateVertexShader(code.data(), code.size());
  ASSERT_NE(shader, nullptr);
  // Two entries are enough because two parameters are selected. The test drops its own shader
  // reference next and goes on using the list, so the list must hold one itself.
  CShaderBindingList* list = CShaderBindingList::Create(2, shader, &heap_);
  shader->Release();
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->ResolveVertexBindings(*block, 0, ~uint64_t{0}));  // six do not fit in two
  ASSERT_TRUE(list->ResolveVertexBindings(*block, 0, block->Selection()));
  block->AttachVertexProgram(list, 0, true);
  EXPECT_EQ(block->UseMask(), 0b1010u);
  block->SetInt(0, 3);
  block->SetFloat(3, 2.0f);
  Log().SetEnabled(true);
  const size_t mark = Log().Mark();
  block->Commit(device_);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetVertexShaderConstantI), 0u);
  // Nothing in this test writes vColour, so its call comes from values already pending when the
  // program is attached. Registers 0 and 1 are neighbours but still go out as one call per
  // parameter.
  EXPECT_EQ(Log().CountSince(mark, Op::kSetVertexShaderConstantF), 2u);  // vColour, fScale
  EXPECT_EQ(Vs().f[1][0], 2.0f);
  // The list came from the heap and is destroyed here, while the block lives in the local array
  // and is not released.
  list->Destroy();
}

}  // namespace
}  // namespace obgl
