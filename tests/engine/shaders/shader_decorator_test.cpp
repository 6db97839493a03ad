// Decorated shaders: libraries naming accessories get the decorator over the class, with
// the chain run around the class's own operations; the create functions' failures.
#include "engine/shaders/shader_decorator.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/shaders/standard_shaders.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace obgl {
namespace {

using fixtures::ShaderLibraryAccessory;
using fixtures::ShaderLibraryContent;
using testing::MovLibrary;

// One log serves all accessories, because the library code builds them and the test cannot hand
// each one a log. It lives on between tests, so SetUp has to clear it.
std::string& ChainLog() {
  static std::string log;
  return log;
}

const S_SHADER_PARAM_ENTRY kDetailEntries[] = {
    {"vDetail", kParamPixel, ShaderParamType::Vector, 0}};

// A detail-map accessory that notes every call, adds one own parameter and may hand out
// shared blocks.
class DetailAccessory final : public CShaderAccessory {
 public:
  explicit DetailAccessory(CShaderParamBlock* shared) : shared_(shared) {}
  ~DetailAccessory() override { ChainLog() += "~ "; }
  const S_SHADER_PARAM_DESC* LinkParamDescription(const S_SHADER_PARAM_DESC* parent) override {
    // Chains the accessory's one parameter behind those of the parent: a parent with first 2 and
    // count 3 would give it index 5, no parent gives 0. The result points into this object, so it
    // is valid only while the accessory lives.
    description_ = {parent, parent ? parent->first + parent->count : 0, 1, kDetailEntries};
    return &description_;
  }
  CShaderParamBlock* GetSharedBlock(IMemoryAllocator*) override { return shared_; }
  bool OnInitialize(CShader&) override { return Note("init"); }
  bool OnBegin(CShader& shader) override {
    // The class's Begin has run: the shader is current.
    return Note(shader.GetStateManager()->CurrentShader() == &shader ? "begin" : "early");
  }
  void OnCommit(CShader&) override { Note("commit"); }
  void OnReleaseTextures(CShader&) override { Note("textures"); }
  void OnApplySamplerList(CShader&) override { Note("samplers"); }
  void OnHook(uint32_t a, const void*, const void*, CShader&) override {
    Note(("hook" + std::to_string(a)).c_str());
  }

 private:
  static bool Note(const char* what) {
    ChainLog() += what;
    ChainLog() += ' ';
    return true;
  }
  CShaderParamBlock* shared_;
  S_SHADER_PARAM_DESC description_{};
};

class DetailCreator final : public CShaderAccessoryCreator {
 public:
  DetailCreator() : CShaderAccessoryCreator("DetailMap") {}
  uint32_t GetParamCount(const S_ACCESSORY_RECORD&) const override { return 1; }
  uint32_t GetObjectSize(const S_ACCESSORY_RECORD&) const override {
    return sizeof(DetailAccessory);
  }
  // Deals out the listed blocks one per accessory, in the order of construction, and null once
  // they run out. The position is never set back here, so a test that builds twice must reset
  // next_ itself.
  CShaderAccessory* Construct(void* memory, const S_ACCESSORY_RECORD&) override {
    CShaderParamBlock* shared = next_ < shared_.size() ? shared_[next_++] : nullptr;
    return new (memory) DetailAccessory(shared);
  }
  std::vector<CShaderParamBlock*> shared_;
  size_t next_ = 0;
};

const S_SHADER_PARAM_ENTRY kSharedEntries[] = {{"vS", kParamVertex, ShaderParamType::Vector, 0}};
const S_SHADER_PARAM_DESC kSharedDesc = {nullptr, 0, 1, kSharedEntries};

// The creator is a member, so "DetailMap" is known to the registry throughout each test and a
// library only has to name it.
class ShaderDecoratorTest : public testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    ChainLog().clear();
  }
  // Repeating the name gives the library that many accessories, all built by the one creator.
  ShaderLibraryContent WithDetailMaps(uint32_t count, uint32_t flags = 0) {
    ShaderLibraryContent content = MovLibrary();
    for (uint32_t i = 0; i < count; ++i) content.accessories.push_back({"DetailMap", flags, {}});
    return content;
  }
  // The caller owns the reference it gets. Tests release it last and expect 0, which shows that
  // the shader kept none.
  CShaderParamBlock* Block() { return CShaderParamBlock::Create(&heap_, &kSharedDesc, 0); }
  DetailCreator creator_;
};

TEST_F(ShaderDecoratorTest, ALibraryWithoutAccessoriesGetsThePlainClass) {
  CShader* shader = Make<CStandardShader>(MovLibrary());
  ASSERT_NE(shader, nullptr);
  // The cast tells the two forms apart; the class id cannot, since the decorated shader reports
  // the same one.
  EXPECT_EQ(dynamic_cast<CShaderDecorator<CStandardShader>*>(shader), nullptr);
  EXPECT_EQ(shader->GetClassId(), ShaderClassId::Standard);
  EXPECT_EQ(shader->GetOwnBlock(), nullptr);  // no own parameters anywhere
  EXPECT_EQ(shader->FindAccessory("DetailMap"), nullptr);
  shader->Release();
}

TEST_F(ShaderDecoratorTest, TheChainRunsAfterTheClassInTheDocumentedOrder) {
  CShader* shader = Make<CStandardShader>(WithDetailMaps(1));
  ASSERT_NE(shader, nullptr);
  auto* decorated = dynamic_cast<CShaderDecorator<CStandardShader>*>(shader);
  ASSERT_NE(decorated, nullptr);
  EXPECT_EQ(shader->GetClassId(), ShaderClassId::Standard);
  // The first accessory lies at the very start of the chain's memory.
  EXPECT_EQ(static_cast<void*>(decorated->GetFirstAccessory()), decorated->GetAccessoryChain());
  EXPECT_EQ(shader->FindAccessory("DetailMap"), decorated->GetFirstAccessory());
  ASSERT_NE(shader->GetOwnBlock(), nullptr);
  EXPECT_EQ(shader->GetOwnBlock()->FindParam("vDetail"), 0);
  // Creation alone already runs two steps of the chain, so the log is emptied before the calls
  // that follow.
  EXPECT_EQ(ChainLog(), "init samplers ");
  ChainLog().clear();
  ASSERT_TRUE(shader->Begin());
  shader->CommitChanges();
  // The 7 comes back as the first argument of the hook and so ends up in the log text.
  shader->SetTexture(7, nullptr, nullptr);
  shader->ReleaseTextureArray();
  EXPECT_EQ(ChainLog(), "begin commit hook7 textures ");
  // The flag must be clear again once CommitChanges has returned.
  EXPECT_EQ(shader->GetFlags() & shader_flag::kInDecoratorCommit, 0u);
  ChainLog().clear();
  shader->Release();
  EXPECT_EQ(ChainLog(), "~ ");
}

TEST_F(ShaderDecoratorTest, ParameterReferencesResolveToTheirBlocks) {
  CShaderParamBlock* shared = Block();
  creator_.shared_ = {shared};
  CShader* shader = Make<CStandardShader>(WithDetailMaps(1));
  ASSERT_NE(shader, nullptr);
  ModelShaderParam params[3] = {};
  // One name for each outcome: the accessory's own parameter, one in a shared block, and one found
  // nowhere.
  params[0].name = "vDetail";
  params[1].name = "vS";
  params[2].name = "none";
  ModelShaderParamSet set{3, params};
  shader->ResolveParamRefs(set);
  EXPECT_EQ(params[0].lookupCode, 0);           // the own block's code
  EXPECT_EQ(params[1].lookupCode, 16'384 + 0);  // shared block 0
  EXPECT_EQ(params[2].lookupCode, 0xFFFF);
  const Vector4 v{1, 2, 3, 4};
  // The code alone leads to the shared block: 16384 marks block 0 and the remainder 0 is the slot.
  // The write can be read straight from the block the test still holds, where the vector's w
  // arrives as 4.
  EXPECT_TRUE(shader->SetParamByCode(params[1].lookupCode, 0, 1, &v, "vS"));
  EXPECT_EQ(shared->Slot(0).value.f[3], 4.0f);
  EXPECT_FALSE(shader->SetParamByCode(0xFFFF, 0, 1, &v, "none"));
  shader->Release();
  // The shader has given back its reference, so the test's own is the last.
  EXPECT_EQ(shared->Release(), 0);
}

TEST_F(ShaderDecoratorTest, ARequiredAccessoryWithoutCreatorFailsCreation) {
  ShaderLibraryContent content = WithDetailMaps(1);
  content.accessories.push_back({"NoSuchColor", kAccessoryRequired, {}});
  CShaderFile* library = Library(content);
  ASSERT_NE(library, nullptr);
  uint32_t bytes = 0, params = 0;
  EXPECT_FALSE(GetAccessorySizes(*library, bytes, params));
  EXPECT_EQ(params, 1u);  // the detail map's, counted before the failure
  EXPECT_GE(bytes, sizeof(DetailAccessory));
  // Creation uses up one reference even when it fails. The extra one keeps the library alive, so
  // its count can be checked afterwards.
  library->AddRef();
  EXPECT_EQ(CreateShaderFromLibrary<CStandardShader>(library, Args()), nullptr);
  EXPECT_EQ(library->GetRefCount(), 1);  // the create function's reference was consumed
  library->Release();
  content.accessories.back().flags = 0;  // optional: skipped
  CShader* shader = Make<CStandardShader>(content);
  ASSERT_NE(shader, nullptr);
  shader->Release();
}

TEST_F(ShaderDecoratorTest, SharedBlocksOfAccessoriesComeFirstAndFourAtMost) {
  CShaderParamBlock* blocks[5] = {Block(), Block(), Block(), Block(), Block()};
  struct Case {
    uint32_t callerBlocks;
    bool created;
  };
  // The two accessories bring two blocks of their own. With three from the caller that makes five,
  // over the limit of four, and creation fails; with two it is exactly four.
  for (const Case& c : {Case{3, false}, Case{2, true}}) {
    SCOPED_TRACE(c.callerBlocks);
    creator_.shared_ = {blocks[0], blocks[1]};
    // The previous case has already dealt out both blocks. Without the reset the accessories would
    // get null and the limit would not be reached.
    creator_.next_ = 0;
    CShaderFile* library = Library(WithDetailMaps(2));
    ASSERT_NE(library, nullptr);
    S_SHADER_CREATE_ARGS args = Args();
    args.sharedBlockCount = c.callerBlocks;
    // The caller's blocks begin at the third, so the order found in the shader shows whose blocks
    // were placed first.
    args.sharedBlocks = blocks + 2;
    CShader* shader = CreateShaderFromLibrary<CStandardShader>(library, args);
    EXPECT_EQ(shader != nullptr, c.created);
    if (!shader) continue;
    EXPECT_EQ(shader->GetSharedBlock(0), blocks[0]);
    EXPECT_EQ(shader->GetSharedBlock(1), blocks[1]);
    EXPECT_EQ(shader->GetSharedBlock(2), blocks[2]);
    EXPECT_EQ(shader->GetSharedBlock(3), blocks[3]);
    shader->Release();
  }
  // Reaching 0 for all five shows that neither the refused creation nor the released shader left a
  // reference behind.
  for (CShaderParamBlock* b : blocks) EXPECT_EQ(b->Release(), 0);
}

TEST_F(ShaderDecoratorTest, StreamsOfOtherFilesAreRefused) {
  // Eight bytes are there to be read, so the refusal comes from the contents and not from an empty
  // stream.
  const std::vector<uint8_t> bytes = {'N', 'O', 'P', 'E', 0, 0, 0, 0};
  CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size())));
  EXPECT_EQ(CreateStandardShader(stream, Args(), nullptr), nullptr);
  // Kept in the fixture's member because the stream is opened on these bytes and they must stay in
  // place while it is read.
  bytes_ = fixtures::WriteShaderLibrary(MovLibrary());
  CByteArrayInputStream good;
  ASSERT_TRUE(good.Open(bytes_.data(), 0, static_cast<uint32_t>(bytes_.size())));
  CShader* shader = CreateConstantColorShader(good, Args(false), &heap_);
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->GetClassId(), ShaderClassId::ConstantColor);
  EXPECT_EQ(shader->GetVertexProgram(0), nullptr);  // made with the first combination
  // The vertex program was still null after creation; it is the first Begin that brings it into
  // being.
  ASSERT_TRUE(shader->Begin());
  EXPECT_NE(shader->GetVertexProgram(0), nullptr);
  shader->Release();
}

}  // namespace
}  // namespace obgl
