// The stage material table on the recording device: every slot loaded from the fixture
// libraries or repeating another, the kind names, the lighting words, the techniques the
// quality options choose and the shadow mapper's binding and bias.
#include "game/map/stage/stage_material_table.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/effect/shader/effect_shader.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_context.h"
#include "engine/shaders/shader_file.h"
#include "engine/shaders/shader_param_block.h"
#include "engine/shaders/standard_shaders.h"
#include "fixtures/map/stage_material_libraries.h"
#include "game/map/stage/render_options.h"
#include "tests/engine/scene/recording_shadow_mapper.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace {

using obgl::CShader;

// Loads the stage material table from shader libraries held in memory and checks what ends up in
// its slots and in the scene that mirrors them. A test takes a setup from the fixture, changes it
// or the file maps if it needs to, calls Load, and then applies quality or shadow steps and reads
// techniques, lighting words and the bound mapper. The loader works on the fixture's maps while
// Load runs, so a change to them counts only from the next Load. The shadow mapper shares one
// parameter block with the fixture, which lets the tests read the bias the table writes.
constexpr obgl::S_SHADER_PARAM_ENTRY kBiasParams[] = {
    {"vSMOf", obgl::kParamPixel, obgl::ShaderParamType::Vector, 0}};
constexpr obgl::S_SHADER_PARAM_DESC kBiasDescription{nullptr, 0, 1, kBiasParams};

class StageMaterialTableTest : public obgl::testing::ShaderTest {
 protected:
  // The base set-up comes first because the scene and context are created from members inherited
  // from it. The mapper gets its parameter block here, before any Load, since the bias is written
  // into that block.
  void SetUp() override {
    ShaderTest::SetUp();
    files_ = fixtures::StageMaterialLibraries();
    scene_ = obgl::CScene::Create(device_, &heap_);
    ASSERT_NE(scene_, nullptr);
    context_ = obgl::CSceneContext::Create(obgl::PackContextWord(2, 0, 0, 0, true), &heap_);
    ASSERT_NE(context_, nullptr);
    block_ = obgl::CShaderParamBlock::Create(&heap_, &kBiasDescription, 0);
    mapper_.SetParamBlock(block_);
    mapper_.SetActiveMapper(&mapper_);
    mapper_.SetTargetFormat(0);  // a colour target
  }
  // GoogleTest runs this even when an ASSERT in SetUp failed, so a pointer may still be null. The
  // table lets go of its shader references before the scene does, and the base tears down last.
  void TearDown() override {
    table_.Release();
    if (scene_) scene_->Release();
    if (context_) context_->Release();
    if (block_) block_->Release();
    ShaderTest::TearDown();
  }

  // The callbacks capture the fixture by pointer, so a setup must not be used after the test ends.
  // Passing false leaves the mapper null and nothing else changed.
  S_STAGE_MATERIAL_SETUP TableSetup(bool withMapper = true) {
    S_STAGE_MATERIAL_SETUP s;
    s.device = device_;
    s.scene = scene_;
    s.allocator = &heap_;
    s.stateManager = manager_;
    s.shadowMapper = withMapper ? &mapper_ : nullptr;
    s.camera = &camera_;
    s.passContext = context_;
    s.loadFile = [this](uint32_t id, std::vector<uint8_t>& data) {
      // The read is counted before it can be refused, so reads_ includes the failed attempts.
      ++reads_[id];
      if (failing_.count(id)) return false;
      const auto found = files_.find(id);
      if (found == files_.end()) return false;
      data = found->second;
      return true;
    };
    s.createEffectShader = [](obgl::CShaderFile* library, const obgl::S_SHADER_CREATE_ARGS& args,
                              bool depth) {
      return depth ? obgl::CreateStageEffectDepthShader(library, args)
                   : obgl::CreateStageEffectShader(library, args);
    };
    s.refreshQualityState = [this] { ++refreshes_; };
    return s;
  }

  std::map<uint32_t, std::vector<uint8_t>> files_;
  // Library ids whose reads are refused although the file exists in files_.
  std::set<uint32_t> failing_;
  std::map<uint32_t, int> reads_;
  obgl::CScene* scene_ = nullptr;
  obgl::CSceneContext* context_ = nullptr;
  obgl::CShaderParamBlock* block_ = nullptr;
  obgl::testing::RecordingShadowMapper mapper_;
  obgl::S_CAMERA camera_{};
  CStageMaterialTable table_;
  int refreshes_ = 0;
};

struct AliasCase {
  uint32_t slot, from;
};
// Each pair names a slot and the slot whose shader it repeats. Seventeen of them repeat slot 0,
// which with slot 0 itself makes the 18 slots behind its reference count.
constexpr AliasCase kAliases[] = {
    {1, 0},   {4, 0},   {5, 0},   {6, 0},   {7, 0},   {8, 0},   {9, 0},   {10, 0},  {11, 0},
    {12, 0},  {13, 0},  {14, 0},  {15, 0},  {20, 0},  {21, 0},  {22, 0},  {23, 0},  {17, 16},
    {34, 33}, {37, 38}, {39, 40}, {42, 41}, {44, 43}, {46, 45}, {48, 47}, {50, 49},
};

TEST_F(StageMaterialTableTest, EverySlotHoldsItsOwnShaderOrTheOneItRepeats) {
  table_.Load(TableSetup());
  std::set<uint32_t> aliased;
  for (const AliasCase& a : kAliases) {
    aliased.insert(a.slot);
    ASSERT_NE(table_.Get(a.from), nullptr) << a.from;
    EXPECT_EQ(table_.Get(a.slot), table_.Get(a.from)) << a.slot;
  }
  // Slots 27 and 29 stay empty after a full load although they are no aliases, so the loop below
  // skips them as well.
  EXPECT_EQ(table_.Get(27), nullptr);
  EXPECT_EQ(table_.Get(29), nullptr);
  EXPECT_NE(dynamic_cast<obgl::COBGLEffectShader*>(table_.Get(28)), nullptr);
  // Inserting a pointer a second time reports false, which exposes two slots that share a shader
  // without being listed as aliases.
  std::set<CShader*> own;
  for (uint32_t slot = 0; slot < kStageShaderSlots; ++slot) {
    EXPECT_EQ(scene_->GetShader(slot), table_.Get(slot)) << slot;
    if (slot == 27 || slot == 29 || aliased.count(slot)) continue;
    ASSERT_NE(table_.Get(slot), nullptr) << slot;
    EXPECT_TRUE(own.insert(table_.Get(slot)).second) << "slot " << slot << " is shared";
  }
  // Table and scene each hold a reference per slot.
  EXPECT_EQ(table_.Get(0)->GetRefCount(), 2 * 18);
  // Slots 33 and 34 hold the same shader, and two holders times two slots give 4.
  EXPECT_EQ(table_.Get(33)->GetRefCount(), 4);
  // The library of 613 is read for slots 0, 2 and 16; nothing is read for an alias.
  EXPECT_EQ(reads_[613], 3);
  // Releasing the table must also clear the scene's slots, or the scene would keep the shaders
  // alive.
  table_.Release();
  for (uint32_t slot = 0; slot < kStageShaderSlots; ++slot)
    EXPECT_EQ(scene_->GetShader(slot), nullptr);
}

struct KindCase {
  uint32_t slot;
  const char* name;
};
// Slots 8, 10, 12 and 14 repeat slot 0's shader and still carry names of their own, so a name
// belongs to the slot and not to the shader.
constexpr KindCase kKinds[] = {
    {0, "STD"},      {2, "STD-N"},  {8, "STD-B0"}, {10, "STD-B0N"},   {12, "STD-B1"},
    {14, "STD-B1N"}, {16, "TREE"},  {18, "UNSTD"}, {51, "UNB1I"},     {53, "UNCNSI"},
    {54, "UNSTDI"},  {55, "TXSTD"}, {56, "TXCNS"}, {58, "GRAPH_STD"}, {59, "STD-P"},
};

TEST_F(StageMaterialTableTest, TheFifteenKindNamesNameTheirSlots) {
  table_.Load(TableSetup());
  for (const KindCase& k : kKinds) {
    EXPECT_EQ(scene_->GetSlotHash(k.slot), obgl::HashName(k.name)) << k.name;
    EXPECT_STREQ(table_.GetKindName(k.slot), k.name);
    // The lookup goes back from the hash to the slot, so two slots with one name could not both be
    // found.
    EXPECT_EQ(scene_->FindSlot(obgl::HashName(k.name)), static_cast<int32_t>(k.slot));
  }
}

TEST_F(StageMaterialTableTest, WhenSlot2FailsToLoadStdNNamesSlot0) {
  // Slot 2 reads 613 second (after slot 0): refuse only that read.
  S_STAGE_MATERIAL_SETUP setup = TableSetup();
  int reads613 = 0;
  // The original loader is copied out before setup.loadFile is replaced; the new callback passes
  // every other read on to that copy.
  const StageFileLoader inner = setup.loadFile;
  setup.loadFile = [&](uint32_t id, std::vector<uint8_t>& data) {
    if (id == 613 && ++reads613 == 2) return false;
    return inner(id, data);
  };
  table_.Load(setup);
  EXPECT_EQ(table_.Get(2), nullptr);
  ASSERT_NE(table_.Get(0), nullptr);
  // The name meant for slot 2 lands on slot 0 and replaces "STD" there, while slot 2 keeps the
  // hash 0 of an unnamed slot.
  EXPECT_EQ(scene_->GetSlotHash(0), obgl::HashName("STD-N"));
  EXPECT_STREQ(table_.GetKindName(0), "STD-N");
  EXPECT_EQ(scene_->GetSlotHash(2), 0u);
}

// Only slot 28 goes through the effect creator, so its neighbour 26 shows that the rest of the
// load carries on without one.
TEST_F(StageMaterialTableTest, WithoutAnEffectCreatorTheEffectSlotStaysEmpty) {
  S_STAGE_MATERIAL_SETUP setup = TableSetup();
  setup.createEffectShader = nullptr;
  table_.Load(setup);
  EXPECT_EQ(table_.Get(28), nullptr);
  EXPECT_NE(table_.Get(26), nullptr);
}

TEST_F(StageMaterialTableTest, TheEffectSlotTakesEffectLibrariesOfTheirOwnVersion) {
  struct Case {
    const char* version;
    bool effectSlot;
  };
  // The effect shader's own bound decides; the other slots keep the current format only.
  for (const Case c : {Case{"2300", true}, Case{"2200", false}, Case{"7110", true}}) {
    SCOPED_TRACE(c.version);
    fixtures::ShaderLibraryContent effect = fixtures::StageEffectShaderLibrary();
    effect.version = c.version;
    files_[608] = fixtures::WriteShaderLibrary(effect);
    fixtures::ShaderLibraryContent standard = fixtures::StageStandardShaderLibrary();
    standard.version = c.version;
    files_[613] = fixtures::WriteShaderLibrary(standard);
    // The table is emptied first, so a shader left from the previous version cannot pass for a
    // loaded one.
    table_.Release();
    table_.Load(TableSetup());
    EXPECT_EQ(table_.Get(28) != nullptr, c.effectSlot);
    // Comparing as std::string compares the text; two const char pointers would compare addresses.
    EXPECT_EQ(table_.Get(2) != nullptr, std::string(c.version) == "7110");
  }
}

TEST_F(StageMaterialTableTest, AnAliasOfAnEmptySlotIsEmpty) {
  // An alias copies whatever its source slot holds, so one refused library empties both slots,
  // while slot 40 with a library of its own still loads.
  failing_ = {617};  // slot 38, which 37 repeats
  table_.Load(TableSetup());
  EXPECT_EQ(table_.Get(38), nullptr);
  EXPECT_EQ(table_.Get(37), nullptr);
  EXPECT_EQ(scene_->GetShader(37), nullptr);
  EXPECT_NE(table_.Get(40), nullptr);
}

TEST_F(StageMaterialTableTest, LoadedSlotsGetTheirLightingWords) {
  table_.Load(TableSetup());
  struct WordCase {
    uint32_t slot, word;
  };
  // Slots 0 and 30 are listed with 0 to show that slots outside the lighting set keep an empty
  // word.
  constexpr WordCase kWords[] = {{33, 256},  {35, 256},  {36, 256},  {49, 256}, {51, 2576},
                                 {53, 2816}, {54, 2816}, {57, 2064}, {0, 0},    {30, 0}};
  for (const WordCase& w : kWords) {
    ASSERT_NE(table_.Get(w.slot), nullptr) << w.slot;
    EXPECT_EQ(table_.Get(w.slot)->GetOutputKey(), w.word) << w.slot;
  }
}

// SetLightingWord reports whether it wrote. Traced on slot 58: 0 over 0 is refused, 2816 is
// written, 2818 differs from it only in bit 1 and is refused, and 0 is written again.
TEST_F(StageMaterialTableTest, ALightingWordIsWrittenOnlyWhenItsMatchedBitsDiffer) {
  table_.Load(TableSetup());
  CShader& shader = *table_.Get(58);
  EXPECT_FALSE(SetLightingWord(shader, 0)) << "the word it holds";
  EXPECT_TRUE(SetLightingWord(shader, 2816));
  EXPECT_EQ(shader.GetOutputKey(), 2816u);
  EXPECT_FALSE(SetLightingWord(shader, 2816 | 0x2)) << "bit 1 is not matched";
  EXPECT_TRUE(SetLightingWord(shader, 0));
  CShader* plain = Make<CShader>(obgl::testing::MovLibrary());
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(SetLightingWord(*plain, 256)) << "no lighting states";
  // The shader was made by the test and is in no table slot, so its reference is given back here.
  plain->Release();
}

TEST_F(StageMaterialTableTest, TheLoaderRefusesAliasOnlySlotsAndForeignData) {
  // Library 613 loads well for other slots, so a refusal here comes from the slot number and not
  // from the data.
  table_.Load(TableSetup());
  for (uint32_t slot : {4u, 9u, 15u, 17u, 27u, 37u, 39u, 42u, 44u, 46u, 48u, 50u})
    EXPECT_FALSE(table_.LoadStageShader(device_, 613, slot)) << slot;
  // The bytes are copied before the signature is spoilt, which leaves the library in files_
  // intact.
  std::vector<uint8_t> bytes = files_[613];
  bytes[0] = 'X';  // not "LHSO"
  obgl::CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size())));
  EXPECT_FALSE(table_.BuildStageShader(device_, stream, 3));
  EXPECT_FALSE(table_.LoadStageShader(device_, 9999, 3));
}

TEST_F(StageMaterialTableTest, WithoutAShadowMapperTheShadowSlotsStayEmpty) {
  table_.Load(TableSetup(false));
  // These three slots need the mapper at load time; the shadow binding applied afterwards must
  // cope with its absence and bind nothing.
  for (uint32_t slot : {32u, 52u, 57u}) EXPECT_EQ(table_.Get(slot), nullptr) << slot;
  table_.ApplyShadowBinding({});
  EXPECT_EQ(scene_->GetShadowMapper(), nullptr);
}

// Slots that use technique 0 while shadows are shown and technique 1 while they are not.
constexpr uint32_t kReceivers[] = {0, 33, 2, 3, 35, 36, 39, 40, 41, 43, 45, 47, 53, 54};
// Slots that stay on technique 0 whether or not shadows are shown.
constexpr uint32_t kAlwaysFirst[] = {16, 49, 56, 55, 51};

TEST_F(StageMaterialTableTest, ShadowsOnAndOffSelectTechniques0And1AndBindTheMapper) {
  table_.Load(TableSetup());
  S_STAGE_QUALITY quality;
  quality.shadow = false;
  table_.ApplyQualityOptions(quality);
  for (uint32_t slot : kReceivers) EXPECT_EQ(table_.Get(slot)->GetTechnique(), 1) << slot;
  // 16 shares slot 0's library but is a shader of its own.
  for (uint32_t slot : kAlwaysFirst) EXPECT_EQ(table_.Get(slot)->GetTechnique(), 0) << slot;
  EXPECT_EQ(scene_->GetShadowMapper(), nullptr);
  quality.shadow = true;
  table_.ApplyQualityOptions(quality);
  for (uint32_t slot : kReceivers) EXPECT_EQ(table_.Get(slot)->GetTechnique(), 0) << slot;
  EXPECT_EQ(scene_->GetShadowMapper(), &mapper_);
  // The refresh callback runs once for each quality step and not during Load.
  EXPECT_EQ(refreshes_, 2);
}

// A frame whose shadow map holds no shadow: with shadows on, the receivers take technique 1 and
// the scene loses its mapper until a shadow is to be shown again; with shadows off nothing
// changes, and a quality step taken meanwhile keeps to the frame's answer.
TEST_F(StageMaterialTableTest, AFrameWithoutAShadowToShowDrawsTheReceiversAsWithShadowsOff) {
  table_.Load(TableSetup());
  S_STAGE_QUALITY quality;
  // The default quality has shadows on, as the next assertion confirms.
  table_.ApplyQualityOptions(quality);
  ASSERT_TRUE(table_.ShadowsShown());
  table_.ShowShadows(false);
  for (uint32_t slot : kReceivers) EXPECT_EQ(table_.Get(slot)->GetTechnique(), 1) << slot;
  for (uint32_t slot : kAlwaysFirst) EXPECT_EQ(table_.Get(slot)->GetTechnique(), 0) << slot;
  EXPECT_EQ(scene_->GetShadowMapper(), nullptr);
  table_.ApplyQualityOptions(quality);
  for (uint32_t slot : kReceivers) EXPECT_EQ(table_.Get(slot)->GetTechnique(), 1) << slot;
  EXPECT_EQ(scene_->GetShadowMapper(), nullptr);
  table_.ShowShadows(true);
  for (uint32_t slot : kReceivers) EXPECT_EQ(table_.Get(slot)->GetTechnique(), 0) << slot;
  EXPECT_EQ(scene_->GetShadowMapper(), &mapper_);

  quality.shadow = false;
  table_.ApplyQualityOptions(quality);
  // With shadows off in the options, neither call may move a receiver back to technique 0 or bind
  // the mapper.
  table_.ShowShadows(false);
  table_.ShowShadows(true);
  for (uint32_t slot : kReceivers) EXPECT_EQ(table_.Get(slot)->GetTechnique(), 1) << slot;
  EXPECT_EQ(scene_->GetShadowMapper(), nullptr);
}

TEST_F(StageMaterialTableTest, TheSecondFogTypeSelectsTheEffectAndFogTechniques) {
  struct FogCase {
    int32_t fogType, shaderClass, effect, slot31;
  };
  // Fog type 2 alone moves slot 28 to technique 1, but slot 31 needs shader class 3 as well: {2,
  // 2} gives 1 and 0.
  constexpr FogCase kCases[] = {{2, 3, 1, 1}, {2, 2, 1, 0}, {1, 3, 0, 0}, {0, 0, 0, 0}};
  for (const FogCase& c : kCases) {
    S_STAGE_MATERIAL_SETUP setup = TableSetup();
    // The shader class is part of the setup, so each case has to load the table again, over the
    // one already filled.
    setup.shaderClass = c.shaderClass;
    table_.Load(setup);
    S_STAGE_QUALITY quality;
    quality.fogType = c.fogType;
    quality.limitedDevice = true;  // the fog choice holds on a limited device too
    table_.ApplyQualityOptions(quality);
    EXPECT_EQ(table_.Get(28)->GetTechnique(), c.effect) << c.fogType << ' ' << c.shaderClass;
    EXPECT_EQ(table_.Get(31)->GetTechnique(), c.slot31) << c.fogType << ' ' << c.shaderClass;
  }
}

TEST_F(StageMaterialTableTest, WithShadersOffOnlySlot0RunsADryCycleAndNothingIsBound) {
  table_.Load(TableSetup());
  const Vector4 ambient{0.5f, 0.5f, 0.5f, 1.0f};
  // Ambient and one directional light are set beforehand, so finding them gone afterwards shows
  // that the dry cycle cleared the context.
  context_->SetAmbient(ambient);
  const Vector4 light[2] = {{0, -1, 0, 0}, {1, 1, 1, 1}};
  context_->SetDirectionalLights(1, light);
  const int32_t before = table_.Get(0)->GetTechnique();
  S_STAGE_QUALITY quality;
  quality.useShaders = false;
  quality.shadow = false;
  // The mark is taken after Load, so only calls made by the quality step are counted.
  const size_t mark = Log().Mark();
  table_.ApplyQualityOptions(quality);
  EXPECT_GT(Log().CountSince(mark, gfx9::Op::kSetVertexShader), 0u) << "slot 0 began";
  EXPECT_FALSE(scene_->IsInShadowPass());
  // Begin succeeds only if no frame is still open; the End that follows closes this probe again.
  ASSERT_TRUE(scene_->Begin(camera_, nullptr, context_)) << "the dry cycle's frame has ended";
  scene_->End();
  EXPECT_EQ(context_->GetCount(obgl::LightKind::Directional), 0u);
  EXPECT_FALSE(context_->HasAmbient());
  EXPECT_EQ(table_.Get(0)->GetTechnique(), before);
  EXPECT_EQ(table_.Get(33)->GetTechnique(), 0);
  EXPECT_EQ(scene_->GetShadowMapper(), nullptr);
  EXPECT_EQ(table_.GetShadowBias().scale, 0.0f);
  EXPECT_EQ(refreshes_, 1);
}

TEST_F(StageMaterialTableTest, TheShadowBiasIsWrittenAndReappliedWithItsFlip) {
  for (bool flip : {false, true}) {
    S_STAGE_MATERIAL_SETUP setup = TableSetup();
    setup.shadowFlip = flip;
    table_.Load(setup);
    // The pointer looks into the block's own storage, so later writes show through it without
    // fetching it again.
    const float* reg = block_->Slot(0).value.f;
    EXPECT_EQ(reg[3], 0.5f);
    table_.ApplyShadowBinding({});
    const float sign = flip ? -1.0f : 1.0f;
    // The flip changes the sign of what is written and not of what is recorded: flipped, the
    // register holds -0.004 while the stored offset stays 0.004.
    EXPECT_FLOAT_EQ(reg[0], sign * 0.5f);
    EXPECT_FLOAT_EQ(reg[1], sign * 0.004f);
    EXPECT_EQ(reg[3], 0.5f);
    const S_SHADOW_BIAS& bias = table_.GetShadowBias();
    EXPECT_EQ(bias.scale, 1.0f);
    EXPECT_FLOAT_EQ(bias.offset, 0.004f);
    EXPECT_EQ(bias.third, -1.0f);
    EXPECT_EQ(bias.flip, flip);
    // The mapper's constants are rewritten elsewhere; the re-apply restores the bias.
    block_->SetVector(0, Vector4{9, 9, 7, 0.5f});
    // Only the first two floats are restored: 9 and 9 become the signed 0.5 and 0.004, and the
    // third keeps the 7 written by others.
    table_.ReapplyShadowBias();
    EXPECT_FLOAT_EQ(reg[0], sign * 0.5f);
    EXPECT_FLOAT_EQ(reg[1], sign * 0.004f);
    EXPECT_EQ(reg[2], 7.0f);
  }
}

TEST_F(StageMaterialTableTest, ThePublishedRenderOptionsDriveTheQualityStep) {
  table_.Load(TableSetup());
  // The options are global, so they are dropped at the start and again at the end to keep tests
  // independent of their order.
  ResetRenderOptionsForTest();
  table_.ApplyQualityOptions();
  EXPECT_EQ(refreshes_, 0) << "nothing before the options exist";
  CRenderOptions* options = CreateRenderOptions();
  ASSERT_NE(options, nullptr);
  options->useShaders = 1;
  options->limitedDevice = 0;
  options->shadow = 0;
  options->fogType = 2;
  table_.ApplyQualityOptions();
  EXPECT_EQ(refreshes_, 1);
  EXPECT_EQ(table_.Get(0)->GetTechnique(), 1);
  EXPECT_EQ(table_.Get(28)->GetTechnique(), 1);
  ResetRenderOptionsForTest();
}

}  // namespace
