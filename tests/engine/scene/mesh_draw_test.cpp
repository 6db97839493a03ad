// Mesh drawing against the recording device: what each submesh binds, what a cached
// binding leaves out, instancing per pass and the alpha-tested pass.
#include "engine/scene/mesh_draw.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/model/model_data.h"
#include "engine/model/model_instance_context.h"
#include "engine/shaders/shader.h"
#include "fixtures/model/model_file_writer.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace obgl {
namespace {

using gfx9::Op;

// Records the device calls that mesh drawing makes and checks them together with the draw state it
// leaves behind. The fixture loads small models, attaches a shared parameter block to a shader and
// points one draw state at an instance and its parameters. DrawMesh keeps in that state what it
// bound last, so repeated draws with the same state show what is skipped and changes in between
// show what is bound again. Tests mark the log just before the draw they care about and count from
// there. Whatever the last draw bound must be unbound from the device before it is released.
const S_SHADER_PARAM_ENTRY kCubeEntries[] = {
    {"fBW", kParamVertex, ShaderParamType::Float, 0},
    {"vTint", kParamPixel, ShaderParamType::Vector, 0},
};
const S_SHADER_PARAM_DESC kCubeDesc = {nullptr, 0, 2, kCubeEntries};
// Lookup codes from 16384 on address the shared blocks, so 16384 itself is block 0, slot 0, and
// 16385 would be its slot 1.
constexpr uint16_t kSharedSlot0 = 16'384;  // shared block 0, parameter 0

// Owns the shader, the block and every loaded model, and releases them in TearDown. Instance
// streams are not tracked here; a test that asks for them releases them itself.
class MeshDrawTest : public testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    Log().SetEnabled(true);
    shader_ = Make<CShader>(testing::MovLibrary());
    ASSERT_NE(shader_, nullptr);
    block_ = CShaderParamBlock::Create(&heap_, &kCubeDesc, 0);
    ASSERT_TRUE(shader_->AttachParamBlock(block_));
  }
  void TearDown() override {
    device_->UnbindAll();  // the device holds what the last draw bound
    for (CModelData* m : models_) m->Release();
    // TearDown also runs when an assertion in SetUp has failed, so the shader or the block may
    // still be null.
    if (shader_) shader_->Release();
    if (block_) block_->Release();
    ShaderTest::TearDown();
  }
  // Returns a borrowed pointer, or null on failure; the fixture keeps the reference. The byte
  // buffer and the stream are gone once this returns.
  CModelData* Load(const fixtures::ModelFileContent& content) {
    const std::vector<uint8_t> bytes = fixtures::ModelFileWriter::Write(content);
    CByteArrayInputStream stream;
    if (!stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()))) return nullptr;
    CModelData* model = CModelData::CreateModelData(stream, device_, &heap_, nullptr);
    if (model) models_.push_back(model);
    return model;
  }
  // The cube with two submeshes on its one bone map, the second with its own material.
  CModelData* TwoPartCube(uint8_t alphaReference = 0) {
    fixtures::ModelFileContent content = fixtures::UnitCubeModel();
    fixtures::ModelGeometryContent& g = *content.geometry;
    g.submeshes.push_back(g.submeshes[0]);
    // The second material has the same contents as the first but its own address, so a test can
    // tell from the state which of the two was reached last.
    g.materials.push_back(g.materials[0]);
    g.submeshes[1].material = 1;
    g.groups[0].entries[0].submeshes = {0, 1};
    // The first parameter goes to the shared block, while 0xFFFF on the second means that it is
    // not stored anywhere.
    g.paramSets[0][0].lookupCode = kSharedSlot0;
    g.paramSets[0][1].lookupCode = 0xFFFF;
    // The alpha reference is held in bits 16 to 23 of word 15 of the colour block: 0xAB becomes
    // 0x00AB0000.
    g.colourBlocks[0][15] = uint32_t{alphaReference} << 16;
    return Load(content);
  }
  // Clears everything the state remembers, so the next draw binds from scratch. The state points
  // at the fixture's own instance and parameters, which a test may therefore still edit after this
  // call.
  void Prepare(CModelData* model) {
    instance_.main = model;
    state_ = S_MESH_DRAW{};
    state_.entry = &model->GetMeshGroups()->primary[0].entries[0];
    state_.instance = &instance_;
    state_.params = &params_;
  }
  // The instanceable quad with three instance rows (usages 5/3..5 from stream 8) and its
  // instance streams, `sets` the context's extra sets; the draw state on it. Null on a failure.
  CModelInstanceContext* InstancedQuad(std::uint32_t sets) {
    CModelData* model = Load(fixtures::InstanceableQuadModel());
    if (model == nullptr) return nullptr;
    constexpr InstanceElementUsage kRows[3] = {{5, 3}, {5, 4}, {5, 5}};
    S_VERTEX_ELEMENT rows[3];
    // The model must know its instance elements and its capacity of 8 before a context can be
    // created from it.
    if (MakeInstanceElements(rows, 8, kRows, 3) != 3u || !model->PrepareInstancing(rows, 3, 8))
      return nullptr;
    CModelInstanceContext* streams =
        CModelInstanceContext::Create(*model, kStreamUsageDynamic, sets, &heap_, 0);
    if (streams == nullptr) return nullptr;
    Prepare(model);
    instance_.streams = streams;
    // The caller owns the returned context and has to unbind the device before releasing it.
    return streams;
  }

  CShader* shader_ = nullptr;
  CShaderParamBlock* block_ = nullptr;
  std::vector<CModelData*> models_;
  S_DRAW_INSTANCE instance_;
  S_INSTANCE_DRAW_PARAMS params_;
  S_MESH_DRAW state_;
};

TEST_F(MeshDrawTest, TwoSubmeshesOnOneBoneMapUploadThePaletteOnce) {
  CModelData* model = TwoPartCube();
  ASSERT_NE(model, nullptr);
  Prepare(model);
  // One bone takes three rows, so this palette holds exactly the one bone that the cube's map
  // needs.
  std::vector<Vector4> palette(3, Vector4{1, 0, 0, 0});
  params_.palette = palette.data();
  params_.paletteMode = 1;
  ASSERT_TRUE(shader_->Begin());
  // Marked after Begin, so the shader's own start-up calls are not counted.
  const size_t mark = Log().Mark();
  DrawMesh(state_, *device_, *shader_);
  EXPECT_EQ(Log().CountSince(mark, Op::kDrawIndexedPrimitive), 2u) << Log().Dump(mark);
  const S_SHADER_PARAM_SLOT& bones =
      manager_->Builtin(BuiltinBlock::Transforms)->Slot(transform_slot::mL2W);
  // A second upload for the second submesh would have left the pointer three rows further on.
  EXPECT_EQ(bones.value.array.data, palette.data());  // one upload: the cursor moved once
  EXPECT_EQ(state_.paletteBoneMap, &model->GetBoneMaps()->maps[0]);
  EXPECT_EQ(state_.lastShader, shader_);
  // The parameter set: fBW by code into the shared block, vTint (0xFFFF) skipped.
  EXPECT_EQ(block_->Slot(0).value.f[0], 0.5f);
  EXPECT_EQ(block_->Slot(1).value.f[0], 0.0f);
  // The state keeps the material of the submesh drawn last, which is the second one.
  EXPECT_EQ(state_.material, &model->GetMaterials()->materials[1]);
}

TEST_F(MeshDrawTest, UnchangedBindingsMakeNoCalls) {
  CModelData* model = TwoPartCube();
  ASSERT_NE(model, nullptr);
  Prepare(model);
  ASSERT_TRUE(shader_->Begin());
  // The first draw fills the state and the device; the one after the mark is the one under test.
  DrawMesh(state_, *device_, *shader_);
  const ModelMaterial* material = state_.material;
  const size_t mark = Log().Mark();
  DrawMesh(state_, *device_, *shader_);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetVertexDeclaration), 0u);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetIndices), 0u);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetStreamSource), 0u);
  // Bindings may be skipped, but both submeshes must still be drawn.
  EXPECT_EQ(Log().CountSince(mark, Op::kDrawIndexedPrimitive), 2u);
  EXPECT_EQ(state_.material, material);
}

TEST_F(MeshDrawTest, TheAlphaTestedPassSetsGreaterAndItsReferenceOnce) {
  CModelData* model = TwoPartCube(0xAB);
  ASSERT_NE(model, nullptr);
  Prepare(model);
  ASSERT_TRUE(shader_->Begin());
  size_t mark = Log().Mark();
  DrawMeshAlphaTested(state_, *device_, *shader_);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetRenderState,
                             static_cast<uint64_t>(gfx9::D3DRENDERSTATETYPE::D3DRS_ALPHAFUNC)),
            0u);  // pass 0
  // The same state goes on with another pass, so the geometry bound in pass 0 is still remembered.
  state_.pass = 1;
  mark = Log().Mark();
  DrawMeshAlphaTested(state_, *device_, *shader_);
  // Two draws of two submeshes pass the alpha setup four times, yet the function and the reference
  // may each reach the device once.
  DrawMeshAlphaTested(state_, *device_, *shader_);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetRenderState,
                             static_cast<uint64_t>(gfx9::D3DRENDERSTATETYPE::D3DRS_ALPHAFUNC)),
            1u);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetRenderState,
                             static_cast<uint64_t>(gfx9::D3DRENDERSTATETYPE::D3DRS_ALPHAREF)),
            1u);
  EXPECT_EQ(device_->GetAlphaRef(), 0xAB);
}

TEST_F(MeshDrawTest, InstanceCountsChooseThePassesThatDraw) {
  CModelInstanceContext* streams = InstancedQuad(0);
  ASSERT_NE(streams, nullptr);
  // Count and first instance are set for pass 1 alone; pass 0 keeps a count of zero and must not
  // make a single device call.
  params_.instanceCount[1] = 5;
  params_.firstInstance[1] = 2;
  ASSERT_TRUE(shader_->Begin());
  size_t mark = Log().Mark();
  DrawMesh(state_, *device_, *shader_);
  EXPECT_EQ(Log().CountSince(mark), 0u) << Log().Dump(mark);
  state_.pass = 1;
  mark = Log().Mark();
  DrawMesh(state_, *device_, *shader_);
  EXPECT_EQ(Log().CountSince(mark, Op::kDrawIndexedPrimitive), 1u);
  // Stream 0 repeats the geometry for the instances and has to be set back after the draw, or
  // later draws that are not instanced would inherit the divider.
  EXPECT_EQ(Log().CountSince(mark, Op::kSetStreamSourceFreq, 0), 2u);  // set, then reset
  bool offsetSeen = false;
  // Starting at instance 2 is done by a byte offset into stream 8: two records of three 16-byte
  // rows, 2 * 48 = 96.
  for (const gfx9::Call& call : Log().CallsSince(mark))
    if (call.op == Op::kSetStreamSource && call.Arg(0) == 8) offsetSeen = call.Arg(2) == 2 * 48u;
  EXPECT_TRUE(offsetSeen) << Log().Dump(mark);
  // The context is released here, before TearDown runs, so the device has to let go of its streams
  // first.
  device_->UnbindAll();
  streams->Release();
}

// A draw skips the submesh's bindings while the device's binding stamp stands and the
// instance streams the device holds already; any change in between, the draw's own or
// another caller's, binds them again.
TEST_F(MeshDrawTest, BindingsChangedSinceTheLastDrawAreMadeAgain) {
  CModelInstanceContext* streams = InstancedQuad(1);
  ASSERT_NE(streams, nullptr);
  const CModelData* model = instance_.main;
  // The two sets need different streams, or switching the current set would change nothing that
  // the checks could see.
  ASSERT_NE(streams->GetStream(0, 0), streams->GetStream(1, 0));
  params_.instanceCount[0] = 4;
  ASSERT_TRUE(shader_->Begin());
  const S_MODEL_VERTEX_STREAM_ENTRY& vertices = model->GetVertexBuffers()->entries[0];
  CDX9IndexStream* indices = model->GetIndexBuffers()->entries[0].stream;
  CDX9VertexDeclaration* declaration = model->GetVertexLayouts()->layouts[0].declaration;
  const uint32_t slot = model->GetInstanceStreamSlot(0);
  struct Case {
    const char* between;
    std::function<void()> change;
  };
  // The changes are not undone between cases. From the set switch on, set 1 stays current, and the
  // later first instance of 3 stays too, so the expected values are read live instead of being
  // written into the table.
  const Case cases[] = {
      {"nothing", [] {}},
      {"another stream at the geometry's slot",
       [&] { device_->SetStreamSource(0, streams->GetStream(0, 0), 48, 0); }},
      {"another stream at the instances' slot",
       [&] { device_->SetStreamSource(slot, vertices.stream, 20, 0); }},
      {"no declaration", [&] { device_->SetVertexDeclaration(nullptr); }},
      {"no index stream", [&] { device_->SetIndices(nullptr); }},
      {"everything unbound", [&] { device_->UnbindAll(); }},
      {"the instance streams' next set", [&] { streams->SetCurrentSet(1); }},
      {"another first instance", [&] { params_.firstInstance[0] = 3; }},
      {"another instance stride", [&] { streams->SetStreamStride(0, 64); }},
  };
  for (const Case& c : cases) {
    // This draw brings the state and the device back into step, so the change that follows is the
    // one difference the next draw meets.
    DrawMesh(state_, *device_, *shader_);
    c.change();
    const size_t mark = Log().Mark();
    DrawMesh(state_, *device_, *shader_);
    EXPECT_EQ(Log().CountSince(mark, Op::kDrawIndexedPrimitive), 1u) << c.between;
    // What the device finally holds is compared, not how many calls were made, so the case with no
    // change passes without any binding.
    const gfx9::DeviceState& d3d = State();
    EXPECT_EQ(d3d.declaration, declaration->D3DDeclaration()) << c.between;
    EXPECT_EQ(d3d.indices, indices->Buffer()) << c.between;
    EXPECT_EQ(d3d.streams[0].buffer, vertices.stream->Buffer()) << c.between;
    CDX9VertexStream* instances = streams->GetStream(streams->GetCurrentSet(), 0);
    EXPECT_EQ(d3d.streams[slot].buffer, instances->Buffer()) << c.between;
    EXPECT_EQ(d3d.streams[slot].stride, instances->Stride()) << c.between;
    // With first instance 3 a 48-byte record gives an offset of 144; a stride of 64 makes it 192.
    EXPECT_EQ(d3d.streams[slot].offset, instances->Stride() * params_.firstInstance[0u])
        << c.between;
  }
  device_->UnbindAll();
  streams->Release();
}

TEST_F(MeshDrawTest, WithoutAPaletteBonesAreBuiltFromTheNodeMatrices) {
  fixtures::ModelFileContent content = fixtures::UnitCubeModel();
  // Bone 0 is its node; bone 1 goes through inverse bind matrix 0 of the model.
  content.geometry->boneMaps = {{{0, 0, 0}, {0, 0, 1}}};
  // The last row is the translation, so this matrix moves a point by -1 along y.
  content.matrices = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1}};
  CModelData* model = Load(content);
  ASSERT_NE(model, nullptr);
  Prepare(model);
  ModelMatrix nodes[2];
  for (ModelMatrix& n : nodes)
    for (int i = 0; i < 4; ++i) n.m[i][i] = 1;
  nodes[0].m[3][0] = 5;  // node 0 moved along x
  nodes[1].m[3][2] = 2;  // node 1 along z
  // No palette is set, so the draw has to combine these node matrices with the bone map itself.
  params_.nodeTables[0] = nodes;
  ASSERT_TRUE(shader_->Begin());
  DrawMesh(state_, *device_, *shader_);
  const Vector4* bones = manager_->BoneStorage();
  const S_SHADER_PARAM_SLOT& slot =
      manager_->Builtin(BuiltinBlock::Transforms)->Slot(transform_slot::mL2W);
  // The bones are built in the state manager's storage and the shader slot points straight at it.
  EXPECT_EQ(slot.value.array.data, bones);
  // Two bones of three rows each.
  EXPECT_EQ(slot.count, 6u);
  EXPECT_EQ(bones[0].w, 5.0f);  // the rows are the matrix's columns
  // Bone 1 starts at row 3 and joins both translations: -1 in y from the inverse bind matrix and 2
  // in z from node 1.
  EXPECT_EQ(bones[3 + 1].w, -1.0f);
  EXPECT_EQ(bones[3 + 2].w, 2.0f);
}

TEST_F(MeshDrawTest, MaterialsMatchOnTheWordsThatBind) {
  ModelMaterial a;
  // Three entries with two in use leaves entry 2 as the unused stage that the last case below
  // looks at.
  a.textureCount = 3;
  a.usedCount = 2;
  ModelMaterial b = a;
  EXPECT_TRUE(MaterialsMatch(a, b));
  b.textures[0].values[0] = 9;  // texture index: not compared
  b.textures[1].values[2] = 9;  // vertex register of a used stage: not compared
  EXPECT_TRUE(MaterialsMatch(a, b));
  // Word 2 of entry 2 counts because that stage is unused, whereas the same word in the used stage
  // 1 was ignored above.
  for (auto [entry, word] : {std::pair{0, 3}, {1, 4}, {2, 2}}) {
    // A fresh copy each time, so exactly one word differs from the original.
    ModelMaterial c = a;
    c.textures[entry].values[word] = 1;
    EXPECT_FALSE(MaterialsMatch(a, c)) << entry << ' ' << word;
  }
}

}  // namespace
}  // namespace obgl
