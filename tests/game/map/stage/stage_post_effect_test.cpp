// The stage's post-effect chain over the engine's post-effect system and the demo effect on
// the recording device: the technique codes, the value queue, the restore with its targets, packs
// and defaults, a device reset, the missing packs, the frame's targets and the values of
// UpdateValues on the map and in the field battle.
#include "game/map/stage/stage_post_effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>

#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/posteffect/post_effect.h"
#include "engine/posteffect/post_effect_param_container.h"
#include "engine/posteffect/post_effect_system.h"
#include "engine/posteffect/post_effect_texture_creator.h"
#include "engine/posteffect/post_effect_texture_list.h"
#include "fixtures/map/post_effect_data.h"
#include "fixtures/owinsys/link_archive_builder.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_root.h"
#include "game/save/system_config.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/gfx9/device.h"
#include "tests/engine/shaders/shader_fixture.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

using Pass = PostEffectPass;

constexpr uint32_t Mask(std::initializer_list<Pass> passes) {
  uint32_t mask = 0;
  for (Pass p : passes) mask |= 1u << int32_t(p);
  return mask;
}

TEST(StagePostEffectParts, TheTechniqueCodeOfEachPassMask) {
  const struct {
    uint32_t mask;
    int32_t code;
  } cases[] = {
      {Mask({Pass::kScreenBlur}), 8},
      {Mask({Pass::kScreenBlur, Pass::kRadialBlur}), 24},
      {Mask({Pass::kDepthBlur}), 32},
      {Mask({Pass::kBloom}), 0},
      {Mask({Pass::kBloom, Pass::kLightShafts, Pass::kHighDynamicRange}), 192},
      {Mask({Pass::kBattleLook, Pass::kColourCorrection}), 3},
      {Mask({Pass::kScreenBlur, Pass::kDepthBlur}), 40},
      {Mask({Pass::kRadialBlur, Pass::kDepthBlur}), 16},
      {Mask({Pass::kFog}), 4},
  };
  for (const auto& c : cases) EXPECT_EQ(TechniqueCode(c.mask), c.code) << c.mask;
}

TEST(StagePostEffectParts, TheZoomBandsOfTheBattleCamera) {
  const struct {
    float distance;
    int32_t a, b;
    float s;
  } cases[] = {
      {60.0f, 0, 0, 0.0f}, {40.0f, 0, 1, 0.0f}, {26.0f, 0, 1, 0.5f},
      {12.0f, 1, 2, 0.0f}, {5.0f, 2, 2, 1.0f},  {1.0f, 2, 2, 1.0f},
  };
  const int32_t band[3] = {100, 200, 400};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    const PostEffectZoomBands bands = PostEffectBandsAt(c.distance);
    EXPECT_EQ(bands.a, c.a);
    EXPECT_EQ(bands.b, c.b);
    EXPECT_FLOAT_EQ(bands.s, c.s);
  }
  // 40 gives band 0 exactly, 12 band 1, 5 band 2.
  EXPECT_FLOAT_EQ(PostEffectBandsAt(40.0f).Of(band), 100.0f);
  EXPECT_FLOAT_EQ(PostEffectBandsAt(12.0f).Of(band), 200.0f);
  EXPECT_FLOAT_EQ(PostEffectBandsAt(5.0f).Of(band), 400.0f);
}

TEST(StagePostEffectParts, TheDepthBlurTableAndTheBlurWeights) {
  const CStagePostEffectTuning tuning = CStagePostEffectTuning::Defaults();
  PostEffectDepthBlur blur;
  ASSERT_TRUE(PostEffectDepthBlurAt(tuning, 10.0f, &blur));
  EXPECT_FLOAT_EQ(blur.distance, 20.0f);
  EXPECT_FLOAT_EQ(blur.scale, 13.0f);
  ASSERT_TRUE(PostEffectDepthBlurAt(tuning, 87.0f, &blur));
  EXPECT_FLOAT_EQ(blur.distance, 160.0f);
  EXPECT_FLOAT_EQ(blur.scale, 12.5f);
  EXPECT_FALSE(PostEffectDepthBlurAt(tuning, 401.0f, &blur));

  const std::array<float, 16> weights = PostEffectBlurWeights();
  EXPECT_NEAR(std::accumulate(weights.begin(), weights.end(), 0.0f), 1.0f, 1e-6f);
  for (size_t k = 1; k < weights.size(); ++k) EXPECT_LT(weights[k], weights[0]) << k;
}

// ---- the chain on the recording device ------------------------------------------------------

class StagePostEffectTest : public obgl::testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    savedOptions_ = CSystemConfig::GetInstance().GetOptions();
    SetHdr(false);
    dir_ = std::make_unique<owtest::TempDir>();
    SetHostFolder(dir_->Path().string());
    // The record another test published would be taken as it stands: start from the defaults.
    ResetRenderOptionsForTest();
    options_ = CreateRenderOptions();
    liveResources_ = device_->D3DDevice()->LiveDefaultPoolResources();
    root_ = std::make_unique<CStageRoot>();
  }

  void TearDown() override {
    registry_.RemoveAll();
    root_.reset();
    EXPECT_EQ(obgl::CPostEffectSystem::Get(), nullptr);
    EXPECT_EQ(device_->D3DDevice()->LiveDefaultPoolResources(), liveResources_);
    ResetRenderOptionsForTest();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    CProcessLog::Instance().Close();
    CSystemConfig::GetInstance().SetOptions(savedOptions_);
    ShaderTest::TearDown();
  }

  // The chain's three files, with `replace` over them (an empty file is absent).
  void WriteData(const std::map<uint32_t, std::vector<uint8_t>>& replace = {}) {
    CDataFileLoader::Destroy();
    std::map<uint32_t, std::vector<uint8_t>> entries;
    fixtures::AddPostEffectFiles(entries);
    for (const auto& [id, bytes] : replace) entries[id] = bytes;
    ASSERT_TRUE(fixtures::WriteResourceArchives(dir_->Path().string(), fixtures::kFullArchiveCounts,
                                                entries));
    ASSERT_TRUE(CDataFileLoader::Init());
  }

  CStagePostEffect& Chain() { return root_->PostEffect(); }

  // Added to the device list: initialised and restored.
  gfx9::HRESULT Add() { return registry_.Add(&Chain()); }

  void SetCamera(const Vector4& eye, const Vector4& target) {
    root_->GetCamera().Setup(eye, target, {0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, 0.6108653f, 30.0f,
                             3500.0f, 320.0f / 240.0f, 0.475f);
  }
  void SetLight(const Vector4& direction) { root_->PassLighting(0).light0Direction = direction; }
  static void SetHdr(bool on) { CSystemConfig::GetInstance().GetOptions().Set(58, on ? 1 : 0); }

  // The first floats of a container value (zeros, and a failure, when there is none).
  template <size_t N>
  std::array<float, N> Floats(const char* name) const {
    std::array<float, N> v{};
    const obgl::S_POST_EFFECT_VALUE* value = root_->PostEffect().Params()->GetValueByName(name);
    EXPECT_TRUE(value != nullptr && value->size >= sizeof v) << name;
    if (value != nullptr && value->size >= sizeof v) std::memcpy(v.data(), value->Data(), sizeof v);
    return v;
  }
  float Value(const char* name) const { return Floats<1>(name)[0]; }
  Vector4 Vector(const char* name) const {
    const std::array<float, 4> v = Floats<4>(name);
    return Vector4{v[0], v[1], v[2], v[3]};
  }
  // The render targets the effect took from the texture creator's pool.
  size_t PooledTextures() const {
    const obgl::CPostEffectTextureCreator* creator = root_->PostEffect().TextureCreator();
    size_t count = 0;
    for (uint32_t i = 0; creator != nullptr && i < creator->PoolSize(); ++i)
      if (creator->SlotAt(obgl::CPostEffectTextureCreator::kFixedSlots + i).texture) ++count;
    return count;
  }
  const obgl::S_DX9_GD_TEX_RECORD* Bound(const char* name) const {
    const obgl::S_POST_EFFECT_VALUE* value = root_->PostEffect().Params()->GetValueByName(name);
    return value != nullptr ? value->Texture() : nullptr;
  }

  void StartLog() { CProcessLog::Instance().Open(LogPath()); }
  std::string LogText() const {
    CProcessLog::Instance().Flush();
    std::ifstream in(LogPath(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string LogPath() const { return (dir_->Path() / "H07ERROR.TXT").string(); }

  std::unique_ptr<owtest::TempDir> dir_;
  CRenderOptions* options_ = nullptr;
  CSystemOptions savedOptions_;
  size_t liveResources_ = 0;
  std::unique_ptr<CStageRoot> root_;
  CDeviceObjectRegistry registry_;
};

TEST_F(StagePostEffectTest, TheRestoreMakesTheTargetsLoadsTheEffectAndQueuesItsDefaults) {
  WriteData();
  EXPECT_EQ(Add(), 0);
  CStagePostEffect& chain = Chain();
  ASSERT_TRUE(chain.IsActive());
  EXPECT_TRUE(chain.IsReady());
  // Four targets of the back buffer's size, the depth targets with point filters.
  for (bool hdr : {false, true}) {
    for (obgl::CDX9Texture* target : {chain.SceneTarget(hdr), chain.DepthTarget(hdr)}) {
      ASSERT_NE(target, nullptr);
      EXPECT_EQ(target->Record().width, 320);
      EXPECT_EQ(target->Record().height, 240);
      EXPECT_EQ(target->Record().Format(), hdr ? 3 : 1);
    }
    EXPECT_EQ(chain.DepthTarget(hdr)->Record().sampler.filter, 0);
  }
  EXPECT_EQ(device_->D3DDevice()->LiveDefaultPoolResources(),
            liveResources_ + 4 + PooledTextures());
  // The packs: two textures and one.
  ASSERT_NE(chain.EffectTextures(), nullptr);
  EXPECT_EQ(chain.EffectTextures()->Count(), 2u);
  ASSERT_NE(chain.NoiseTexture(), nullptr);
  // The creator in the system with the normal range's scene target; the effect of file 624.
  ASSERT_NE(chain.System(), nullptr);
  EXPECT_EQ(chain.System()->TextureCreator(), chain.TextureCreator());
  EXPECT_EQ(chain.TextureCreator()->PoolSize(), kPostEffectCreatorTextures);
  EXPECT_EQ(chain.TextureCreator()->Fixed(0), chain.SceneTarget(false));
  EXPECT_EQ(chain.Effect()->TechniqueCount(), fixtures::kDemoPostEffectTechniques);
  // Textures are bound at once, values wait for the latch.
  EXPECT_EQ(Bound("texZ"), &chain.DepthTarget(false)->Record());
  EXPECT_EQ(Bound("texLightScene"), &chain.SceneTarget(false)->Record());
  EXPECT_EQ(Bound("texAnimation"), chain.EffectTextures()->Record(0));
  EXPECT_EQ(Bound("texDark"), chain.EffectTextures()->Record(1));
  EXPECT_EQ(Bound("texNoize"), chain.NoiseTexture()->Record(0));
  EXPECT_FLOAT_EQ(Value("fFogRange"), 0.0f);
  EXPECT_EQ(chain.Queue().UsedEntries(), 11);
  // Bloom alone: technique 0.
  EXPECT_EQ(chain.PassMask(), Mask({Pass::kBloom}));
  EXPECT_EQ(chain.Technique(), 0);

  chain.LatchPasses();
  EXPECT_EQ(chain.Queue().UsedEntries(), 0);
  EXPECT_FLOAT_EQ(Value("fFogDepth"), 40.0f);
  EXPECT_FLOAT_EQ(Value("fFogRangeInv"), 1.0f / 22.0f);
  EXPECT_FLOAT_EQ(Value("fScreenWidthInv"), 1.0f / 320.0f);
  EXPECT_FLOAT_EQ(Value("fScreenHeightInv"), 1.0f / 240.0f);
  const Vector4 centre = Vector("vCenterTexCoord");
  EXPECT_FLOAT_EQ(centre.x, 0.5f);
  EXPECT_FLOAT_EQ(centre.y, 0.5f);
  const Vector4 fog = Vector("vFogColor");
  EXPECT_FLOAT_EQ(fog.x, 0.7f);
  EXPECT_FLOAT_EQ(fog.w, 0.5f);
  EXPECT_FLOAT_EQ(chain.GetBlurCentreUV(true).x, 0.5f);
}

TEST_F(StagePostEffectTest, ADeviceResetReleasesAndRecreatesTheTargetsAtTheBackBuffersSize) {
  WriteData();
  ASSERT_EQ(Add(), 0);
  CStagePostEffect& chain = Chain();
  const int32_t technique = chain.Technique();
  EXPECT_EQ(registry_.InvalidateAll(), 0);
  EXPECT_FALSE(chain.IsActive());
  for (bool hdr : {false, true}) {
    EXPECT_EQ(chain.SceneTarget(hdr), nullptr);
    EXPECT_EQ(chain.DepthTarget(hdr), nullptr);
  }
  EXPECT_EQ(chain.Effect(), nullptr);
  EXPECT_EQ(chain.System()->TextureCreator(), nullptr);
  EXPECT_EQ(device_->D3DDevice()->LiveDefaultPoolResources(), liveResources_);

  settings_.width = 160;
  settings_.height = 120;
  settings_.minDepthWidth = 160;
  settings_.minDepthHeight = 120;
  ASSERT_TRUE(device_->Reset(settings_, true));
  chain.SetScreenBlur(true);  // a switch set before the reset leaves the restore's passes
  EXPECT_EQ(registry_.RestoreAll(), 0);
  ASSERT_TRUE(chain.IsActive());
  for (bool hdr : {false, true}) {
    EXPECT_EQ(chain.SceneTarget(hdr)->Record().width, 160);
    EXPECT_EQ(chain.DepthTarget(hdr)->Record().height, 120);
  }
  EXPECT_EQ(Bound("texZ"), &chain.DepthTarget(false)->Record());
  EXPECT_EQ(chain.TextureCreator()->Fixed(0), chain.SceneTarget(false));
  EXPECT_EQ(chain.Technique(), technique);
  EXPECT_FALSE(chain.PassOn(Pass::kScreenBlur));
  chain.LatchPasses();
  EXPECT_FLOAT_EQ(Value("fScreenWidthInv"), 1.0f / 160.0f);
  EXPECT_EQ(device_->D3DDevice()->LiveDefaultPoolResources(),
            liveResources_ + 4 + PooledTextures());
}

// A missing pack leaves the chain inactive and logged, and the device list goes on; a
// missing effect answers 1.
TEST_F(StagePostEffectTest, AMissingFileLeavesTheChainInactiveWithoutFailingTheList) {
  const struct {
    uint32_t absent;
    gfx9::HRESULT result;
    const char* line;
  } cases[] = {
      {625, 0, "post-effect chain: texture pack 625 cannot be read; post effects stay off"},
      {626, 0, "post-effect chain: texture pack 626 cannot be read; post effects stay off"},
      {624, 1, "post-effect chain: effect 624 cannot be made; post effects stay off"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.absent);
    WriteData({{c.absent, {}}});
    StartLog();
    EXPECT_EQ(Add(), c.result);
    EXPECT_FALSE(Chain().IsActive());
    EXPECT_NE(LogText().find(c.line), std::string::npos) << LogText();
    // The resources after it are still restored after a reset.
    EXPECT_EQ(registry_.InvalidateAll(), 0);
    EXPECT_EQ(registry_.RestoreAll(), 0);
    EXPECT_FALSE(Chain().IsActive());
    registry_.RemoveAll();
    EXPECT_EQ(device_->D3DDevice()->LiveDefaultPoolResources(), liveResources_);
  }
}

TEST_F(StagePostEffectTest, WithPostEffectsOffTheRestoreCreatesNothing) {
  WriteData();
  options_->postEffectType = 0;
  EXPECT_EQ(Add(), 0);
  EXPECT_FALSE(Chain().IsActive());
  EXPECT_EQ(Chain().SceneTarget(false), nullptr);
  EXPECT_EQ(device_->D3DDevice()->LiveDefaultPoolResources(), liveResources_);
  // The frame operations do nothing.
  EXPECT_TRUE(Chain().BeginFrame(nullptr));
  EXPECT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  const int32_t depth = device_->RenderTargetStackDepth();
  EXPECT_TRUE(Chain().BeginSceneTargets(63, 0, 1.0f, 0));
  EXPECT_EQ(device_->RenderTargetStackDepth(), depth);
  device_->EndFrame();
}

TEST_F(StagePostEffectTest, ASecondInitializeWhileTheArenaIsTakenAnswersZero) {
  WriteData();
  ASSERT_EQ(Add(), 0);
  CStagePostEffect second;
  EXPECT_EQ(second.CreateDeviceObjects(), 0);
  EXPECT_EQ(second.System(), nullptr);
  // Its shutdown leaves the first chain's arena and system alone.
  EXPECT_EQ(second.DeleteDeviceObjects(), 0);
  EXPECT_EQ(obgl::CPostEffectSystem::Get(), Chain().System());
  EXPECT_TRUE(Chain().IsActive());
}

// BeginSceneTargets makes the scene and depth targets targets 0 and 1 and clears them;
// Resolve returns to the back buffer and the effect draws the frame's technique.
TEST_F(StagePostEffectTest, TheFrameDrawsTheStageIntoTheTargetsAndTheEffectOntoTheBackBuffer) {
  WriteData();
  ASSERT_EQ(Add(), 0);
  CStagePostEffect& chain = Chain();
  SetCamera({0.0f, 40.0f, 0.0f, 1.0f}, {0.0f, 40.0f, -100.0f, 1.0f});
  chain.SetScreenBlur(true);
  chain.SetScreenBlurPower(0.5f);
  EXPECT_TRUE(chain.BeginFrame(nullptr));
  EXPECT_TRUE(chain.PassOn(Pass::kScreenBlur));
  EXPECT_EQ(chain.Technique(), 8);
  EXPECT_FLOAT_EQ(Value("fBlurPower"), 1.0f);

  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  obgl::CDX9Surface* backBuffer = device_->GetRenderTarget(0);
  EXPECT_TRUE(chain.BeginSceneTargets(63, 0, 1.0f, 0));
  EXPECT_EQ(device_->GetRenderTarget(0), chain.SceneTarget(false)->LevelSurface(0));
  // Technique 8 reads no depth values, nor can a map effect (none is loaded): the stage is
  // drawn into the scene target alone.
  EXPECT_FALSE(chain.DepthValuesRead());
  EXPECT_EQ(device_->GetRenderTarget(1), nullptr);
  const size_t mark = device_->D3DDevice()->Log().Mark();
  device_->D3DDevice()->Log().SetEnabled(true);
  EXPECT_TRUE(chain.Resolve(nullptr));
  EXPECT_EQ(device_->GetRenderTarget(0), backBuffer);
  // Technique 8 is the final pass alone, drawn from the scene target.
  EXPECT_EQ(device_->D3DDevice()->Log().CountSince(mark, gfx9::Op::kDrawPrimitive), 1u);
  EXPECT_EQ(chain.Effect()->LastTechnique(), 8);
  EXPECT_EQ(chain.Effect()->TextureList()->InputScene()->texture, chain.SceneTarget(false));
  EXPECT_FALSE(device_->GetZEnable());
  EXPECT_FALSE(device_->GetAlphaBlendEnable(0));
  // The 2D pass's first draw binds the back buffer alone again.
  device_->ApplyRenderTargets();
  device_->EndFrame();

  // The blur off: the next frame sends no blur power and draws technique 0.
  chain.SetScreenBlur(false);
  chain.BeginFrame(nullptr);
  EXPECT_EQ(chain.Technique(), 0);
}

// The depth-value target is the scene's second target in a frame whose technique samples it,
// and in every frame while every pass is to be drawn; not in the others.
TEST_F(StagePostEffectTest, TheDepthValuesAreDrawnInAFrameWhoseTechniqueReadsThem) {
  // Technique 8's final pass reads the depth values instead of the scene.
  fixtures::PostEffectFileContent content = fixtures::DemoPostEffectContent();
  const uint32_t depthValues =
      uint32_t(std::find_if(content.textures.begin(), content.textures.end(),
                            [](const auto& t) { return t.name == "texZ"; }) -
               content.textures.begin());
  ASSERT_LT(depthValues, content.textures.size());
  content.samplers.push_back({"texSrc", "", depthValues, 1, 1, 1, 1});
  content.techniques[8].passes[0].samplers = {uint32_t(content.samplers.size() - 1)};
  WriteData({{kPostEffectFileId, fixtures::BuildPostEffectFile(content)}});
  ASSERT_EQ(Add(), 0);
  CStagePostEffect& chain = Chain();
  const obgl::CPostEffect& effect = *chain.Effect();
  EXPECT_TRUE(effect.TechniqueReadsTexture(8, "texZ"));
  EXPECT_FALSE(effect.TechniqueReadsTexture(8, "texNoize"));
  EXPECT_FALSE(effect.TechniqueReadsTexture(0, "texZ"));
  EXPECT_FALSE(effect.TechniqueReadsTexture(-1, "texZ"));
  EXPECT_FALSE(effect.TechniqueReadsTexture(8, "noSuchTexture"));

  SetCamera({0.0f, 40.0f, 0.0f, 1.0f}, {0.0f, 40.0f, -100.0f, 1.0f});
  const auto frameTargets = [&](bool screenBlur) {
    chain.SetScreenBlur(screenBlur);
    chain.BeginFrame(nullptr);
    EXPECT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
    EXPECT_TRUE(chain.BeginSceneTargets(63, 0, 1.0f, 0));
    const obgl::CDX9Surface* second = device_->GetRenderTarget(1);
    EXPECT_TRUE(chain.Resolve(nullptr));
    device_->ApplyRenderTargets();
    device_->EndFrame();
    return second;
  };
  const obgl::CDX9Surface* depthTarget = chain.DepthTarget(false)->LevelSurface(0);
  EXPECT_EQ(frameTargets(true), depthTarget);
  EXPECT_EQ(chain.Technique(), 8);
  EXPECT_EQ(frameTargets(false), nullptr);
  EXPECT_EQ(chain.Technique(), 0);
  root_->SetEveryPassDrawn(true);
  EXPECT_EQ(frameTargets(false), depthTarget);
}

// The queue keeps 128 values a frame; by name and by handle in one frame the later one wins.
TEST_F(StagePostEffectTest, TheQueueKeeps128ValuesAndIsEmptyAfterTheFlush) {
  WriteData();
  ASSERT_EQ(Add(), 0);
  CPostEffectValueQueue queue;
  const float one = 1.0f;
  // Disabled, a value is dropped.
  queue.PushByName(0, "fBloomWeight", &one, sizeof one);
  EXPECT_EQ(queue.UsedEntries(), 0);

  queue.ResetAndEnable();
  queue.SetContainer(0, Chain().Params());
  for (int32_t i = 0; i < 129; ++i) {
    const float value = float(i);
    queue.PushByName(0, "fBloomWeight", &value, sizeof value);
  }
  EXPECT_EQ(queue.UsedEntries(), CPostEffectValueQueue::kEntries);
  queue.Flush();
  EXPECT_EQ(queue.UsedEntries(), 0);
  EXPECT_FLOAT_EQ(Value("fBloomWeight"), 127.0f);

  const int32_t handle = Chain().Params()->FindIndex("fBloomWeight");
  ASSERT_GE(handle, 0);
  const float byName = 2.0f, byHandle = 3.0f;
  queue.PushByName(0, "fBloomWeight", &byName, sizeof byName);
  queue.PushByHandle(0, handle, &byHandle, sizeof byHandle);
  queue.Flush();
  EXPECT_FLOAT_EQ(Value("fBloomWeight"), 3.0f);
  // A value wider than 16 bytes and a name of 32 characters are refused.
  const float wide[5] = {};
  queue.PushByName(0, "fWide", wide, sizeof wide);
  queue.PushByName(0, std::string(32, 'n').c_str(), &one, sizeof one);
  EXPECT_EQ(queue.UsedEntries(), 0);
}

// ---- UpdateValues ---------------------------------------------------------------------------

class StagePostEffectValuesTest : public StagePostEffectTest {
 protected:
  void SetUp() override {
    StagePostEffectTest::SetUp();
    WriteData();
    ASSERT_EQ(Add(), 0);
    ASSERT_TRUE(Chain().IsActive());
    // The sun low in the south, the camera looking north towards it.
    SetLight({0.0f, -0.5f, 1.0f, 0.0f});
    SetCamera({0.0f, 40.0f, 0.0f, 1.0f}, {0.0f, 40.0f, -100.0f, 1.0f});
    Chain().View().gameView = true;
  }
  void Frame(float distance) {
    Chain().View().cameraDistance = distance;
    Chain().BeginFrame(nullptr);
  }
};

TEST_F(StagePostEffectValuesTest, BattleBloomOfBandTwoFacingTheSunAndWithTheSunBehind) {
  Chain().SetBattleMode(true);
  SetLight({0.0f, 0.0f, 1.0f, 0.0f});
  const struct {
    const char* name;
    Vector4 target;
    float weight;
  } cases[] = {
      {"facing the sun", {0.0f, 40.0f, -100.0f, 1.0f}, 1.0f},
      {"sun behind", {0.0f, 40.0f, 100.0f, 1.0f}, 1.6f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetCamera({0.0f, 40.0f, 0.0f, 1.0f}, c.target);
    Frame(5.0f);
    EXPECT_FLOAT_EQ(Value("fBrightThreshold"), 0.68f);
    EXPECT_FLOAT_EQ(Value("fBrightScale"), 6.0f);
    EXPECT_FLOAT_EQ(Value("fBloomWeight"), c.weight);
  }
  EXPECT_TRUE(Chain().PassOn(Pass::kBattleLook));
}

TEST_F(StagePostEffectValuesTest, TheBattleRadialBlurHalfWayBetweenBandsZeroAndOneAt26) {
  Chain().SetBattleMode(true);
  Frame(26.0f);
  // Bands 0 and 1 of the radial table (20 and 40 ten-thousandths) at s = 0.5.
  EXPECT_FLOAT_EQ(Chain().RadialWeight(), 0.003f);
  EXPECT_TRUE(Chain().PassOn(Pass::kRadialBlur));
  EXPECT_FLOAT_EQ(Value("fLerpWeight"), 0.003f);
  // Towards the strong blur, and the zoom transition towards its own weight.
  Chain().SetBattleRadialBlend(1.0f);
  Frame(26.0f);
  EXPECT_FLOAT_EQ(Chain().RadialWeight(), 0.035f);
  Chain().SetZoomTransition(true);
  Chain().SetZoomTransitionProgress(1.0f);
  Frame(26.0f);
  EXPECT_FLOAT_EQ(Chain().RadialWeight(), 0.028f);
  // Colour correction starts with a tactic of value 2 only near the ground.
  Chain().View().tacticActivation = true;
  Chain().View().tacticValue = 2;
  Frame(26.0f);
  EXPECT_FALSE(Chain().PassOn(Pass::kColourCorrection));
  Frame(5.0f);
  EXPECT_TRUE(Chain().PassOn(Pass::kColourCorrection));
  EXPECT_FLOAT_EQ(Chain().CorrectWeight(), 0.77f);
  EXPECT_FLOAT_EQ(Value("fCorrectOffset"), 0.6f);
  EXPECT_EQ(Chain().Technique() & 3, 3);
}

TEST_F(StagePostEffectValuesTest, TheMapsDepthBlurFollowsTheCameraDistance) {
  const struct {
    float distance;
    bool blur;
    float start, scale;
  } cases[] = {
      {10.0f, true, 20.0f, 13.0f},
      {87.0f, true, 160.0f, 12.5f},
      {401.0f, false, 160.0f, 12.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    Frame(c.distance);
    EXPECT_EQ(Chain().PassOn(Pass::kDepthBlur), c.blur);
    EXPECT_FLOAT_EQ(Chain().DepthDistance(), c.start);
    EXPECT_FLOAT_EQ(Chain().DepthScale(), c.scale);
  }
  // At 87 the threshold is the projected depth of the point 160 ahead of the eye.
  Frame(87.0f);
  const Vector4 ahead = Chain().ProjectToScreen({0.0f, 40.0f, -160.0f, 1.0f});
  EXPECT_FLOAT_EQ(Value("fDepthThreshold"), ahead.z);
  EXPECT_FLOAT_EQ(Value("fDepthScale"), 12.5f);
  EXPECT_GT(ahead.z, 0.0f);
  EXPECT_LT(ahead.z, 1.0f);
  EXPECT_EQ(Chain().Technique(),
            TechniqueCode(Mask({Pass::kDepthBlur, Pass::kBloom, Pass::kLightShafts})));
}

TEST_F(StagePostEffectValuesTest, TheMapsLightShaftsByDistanceAndTheSunBehindTheCamera) {
  const struct {
    float distance;
    float power;
    float noiseY;
  } cases[] = {
      {24.0f, 25.0f, 0.4f},
      {180.0f, 15.0f, 0.4f},
      {300.0f, 15.0f, 0.4f + 0.20000002f * 120.0f / 182.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    Frame(c.distance);
    EXPECT_TRUE(Chain().PassOn(Pass::kLightShafts));
    EXPECT_FLOAT_EQ(Vector("g_vLightShaftPower").w, c.power);
    EXPECT_FLOAT_EQ(Vector("g_vNoizeParams").y, c.noiseY);
    EXPECT_FLOAT_EQ(Vector("g_vLightPos").z, 0.85f);
  }
  const std::array<float, 16> weights = Floats<16>("g_vBlurWeights");
  EXPECT_NEAR(std::accumulate(std::begin(weights), std::end(weights), 0.0f), 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(Vector("vQuadScreenSize").x, 320.0f);
  EXPECT_FLOAT_EQ(Value("g_fWeightBlur1"), 1.2f);
  EXPECT_FLOAT_EQ(Value("fMaxLum"), 100.0f);

  // Looking away from the sun puts it behind the near plane: no shafts that frame.
  SetCamera({0.0f, 40.0f, 0.0f, 1.0f}, {0.0f, 40.0f, 100.0f, 1.0f});
  Frame(24.0f);
  EXPECT_FALSE(Chain().PassOn(Pass::kLightShafts));
  EXPECT_LT(Vector("g_vLightPos").z, 0.0f);
  // Zoomed out to level 4 the shafts stay off; without a game view too.
  SetCamera({0.0f, 40.0f, 0.0f, 1.0f}, {0.0f, 40.0f, -100.0f, 1.0f});
  Chain().View().zoomLevel = 4;
  Frame(24.0f);
  EXPECT_FALSE(Chain().PassOn(Pass::kLightShafts));
  Chain().View().zoomLevel = 0;
  Chain().View().gameView = false;
  Frame(24.0f);
  EXPECT_FALSE(Chain().PassOn(Pass::kLightShafts));
}

TEST_F(StagePostEffectValuesTest, TheHdrOptionRebindsTheTargetsOnlyWhileAGameViewExists) {
  Frame(100.0f);
  EXPECT_FALSE(Chain().PassOn(Pass::kHighDynamicRange));
  SetHdr(true);
  Frame(100.0f);
  EXPECT_TRUE(Chain().PassOn(Pass::kHighDynamicRange));
  EXPECT_EQ(Bound("texZ"), &Chain().DepthTarget(true)->Record());
  EXPECT_EQ(Bound("texLightScene"), &Chain().SceneTarget(true)->Record());
  EXPECT_EQ(Chain().TextureCreator()->Fixed(0), Chain().SceneTarget(true));
  EXPECT_EQ(Chain().Technique() & 128, 128);
  Chain().View().gameView = false;
  Frame(100.0f);
  EXPECT_FALSE(Chain().PassOn(Pass::kHighDynamicRange));
  EXPECT_EQ(Bound("texZ"), &Chain().DepthTarget(false)->Record());
}

}  // namespace
