// The stage material set on the recording device with the fixture terrain materials: the
// files Load reads and their order, the quality fallback, the battle ground swap, Release,
// the eleven stage shaders with their techniques, reflection and water constants, and the
// mesh scratch areas; the render textures on the OpenGL backend.
#include "game/map/render/stage_material_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/gfx/streams.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/vertex_elements.h"
#include "engine/scene/scene.h"
#include "engine/shaders/map/static_illumination_shader.h"
#include "engine/shaders/map/water_shader.h"
#include "engine/shaders/shader_file.h"
#include "engine/shaders/standard_shaders.h"
#include "fixtures/map/stage_terrain_materials_data.h"
#include "game/map/render/stage_shaders.h"
#include "game/map/stage/render_options.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "tests/engine/scene/mesh_pixel_test.h"
#include "tests/engine/shaders/map/water_test_support.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace {

using obgl::CDX9TexContext;
using obgl::CShader;
using Slot = StageTextureSlot;

// One more than the highest drop the fallback tries. The test loader refuses drops below a file's
// threshold, so a threshold of 10 refuses 0 to 9 and the texture never loads.
constexpr int32_t kNeverLoads = 10;

// One call of the texture loader: the file whose bytes were read last and the drop level asked
// for. Equality is defaulted so that whole lists can be compared.
struct Attempt {
  uint32_t file;
  int32_t drop;
  bool operator==(const Attempt&) const = default;
};

// Everything Load reads for a season with the still reflection (1305) on the strategy map.
std::vector<uint32_t> LoadOrder(uint32_t s) {
  // The tables are indexed by season without a range check, so s must be 0 to 3. Season 2, for
  // example, picks 1237, 1236, 1238, 1301, 1235, 1292, 1245 and 1244.
  const uint32_t tiles[] = {1229, 1233, 1237, 1241}, a[] = {1228, 1232, 1236, 1240},
                 b[] = {1230, 1234, 1238, 1243}, c[] = {1300, 1300, 1301, 1301},
                 ground[] = {1227, 1231, 1235, 1239}, d[] = {1293, 1294, 1292, 1296},
                 e[] = {1247, 1249, 1245, 1251}, f[] = {1246, 1248, 1244, 1250};
  // The run from 1211 to 1210 is the eleven shader libraries in slot order: 1215 is slot 1, 1214
  // slot 4 and 1213 slot 9, which the tests with missing files rely on. 1305 stands twice because
  // it is read once among the textures and again after the shaders.
  return {717,  718,  tiles[s], a[s], b[s], 1304, 1305, 1302, c[s], 1226, ground[s],
          1297, d[s], e[s],     f[s], 1311, 1295, 1308, 1312, 1211, 1215, 1212,
          1216, 1214, 1223,     1221, 1222, 1224, 1213, 1210, 1305};
}

// Drives one set through callbacks that log what it asks for and can refuse it: missing_ makes a
// file read fail, failBelow_ makes a texture fail after its file was read.
class StageMaterialSetTest : public obgl::testing::ShaderTest {
 protected:
  // The base runs first because the scene and the sources below take device_, heap_ and manager_
  // from it.
  void SetUp() override {
    ShaderTest::SetUp();
    files_ = fixtures::StageTerrainMaterialEntries();
    scene_ = obgl::CScene::Create(device_, &heap_);
    ASSERT_NE(scene_, nullptr);
    options_.textureSizeLevels = 12;
    calm_.rows[1][0] = 1.25f, calm_.rows[1][1] = 1.5f, calm_.rows[1][2] = 1.75f;
    calm_.cycle[0] = 3.0f, calm_.cycle[1] = 4.0f;
    calm_.refractionColour[0] = 0.1f, calm_.refractionColour[1] = 0.2f;
    calm_.refractionColour[2] = 0.3f;
    // The stream record differs from the calm one in a single value, 2.0 against 1.25 in
    // rows[1][0], so a shader fed from the wrong record shows up in the water constants test.
    stream_ = calm_;
    stream_.rows[1][0] = 2.0f;
    // Gives twelve different values, so a swapped light or channel is noticed: rgb[2][1] is 0.3 +
    // 0.01 = 0.31.
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 3; ++k) colours_.rgb[i][k] = 0.1f * float(i + 1) + 0.01f * float(k);
    // The sources hold pointers to options_, the colours and the water records, so a test can
    // change those later without setting the sources again.
    set_.SetSources(Sources());
  }
  // The set lets go first, then the test's extra references and the scene, while the base's device
  // and heap still exist. The stage environment lives outside the fixture, so it is reset here to
  // keep a season or kind from reaching the next test.
  void TearDown() override {
    set_.Release();
    for (CDX9TexContext* context : kept_) context->Release();
    if (scene_) scene_->Release();
    ResetStageEnvState();
    ShaderTest::TearDown();
  }

  StageMaterialSources Sources() {
    StageMaterialSources s;
    s.device = device_;
    s.loadFile = [this](uint32_t id, std::vector<uint8_t>& data) {
      // Logged before the file is looked up, so a refused read still appears in reads_.
      reads_.push_back(id);
      // The texture loader receives a stream without an id. Remembering the last file read here is
      // what lets it name the file, and it holds as long as a texture is decoded before the next
      // file is read.
      current_ = id;
      if (missing_.count(id)) return false;
      const auto found = files_.find(id);
      if (found == files_.end()) return false;
      data = found->second;
      return true;
    };
    s.loadTexture = [this](obgl::IInputStream& stream, int32_t drop,
                           int32_t maxLog2) -> CDX9TexContext* {
      // Logged before the refusal below, so failed drops are part of the expected level lists.
      attempts_.push_back({current_, drop});
      const auto fails = failBelow_.find(current_);
      // The threshold is the first drop that succeeds: with 3, drops 0, 1 and 2 return null and 3
      // reaches the device.
      if (fails != failBelow_.end() && drop < fails->second) return nullptr;
      CDX9TexContext* context = device_->LoadTexture(stream, drop, maxLog2);
      // The extra reference keeps the context alive after the set releases its own, so its count
      // can still be read. TearDown gives it back.
      if (context && keep_) {
        context->AddRef();
        kept_.push_back(context);
      }
      return context;
    };
    s.renderOptions = &options_;
    s.stateManager = manager_;
    s.shaderAllocator = &heap_;
    s.lightColours = &colours_;
    s.calmWater = &calm_;
    s.streamWater = &stream_;
    // The grass class is not this set's: a constant-colour double stands in.
    s.grassFactory = [](obgl::CShaderFile* library, const obgl::S_SHADER_CREATE_ARGS& args) {
      return obgl::CShaderDecorator<obgl::CConstantColorShader>::Create(library, args);
    };
    return s;
  }

  // Clears both logs first, so they describe this load alone. There is no Release here, so calling
  // it twice also exercises Load on a set that is already filled.
  void LoadSeason(int32_t season) {
    StageEnvKey().season = season;
    reads_.clear();
    attempts_.clear();
    ASSERT_EQ(set_.Load(scene_, &eye_), 1);
  }
  std::vector<Attempt> AttemptsOf(uint32_t file) const {
    std::vector<Attempt> out;
    std::copy_if(attempts_.begin(), attempts_.end(), std::back_inserter(out),
                 [file](const Attempt& a) { return a.file == file; });
    return out;
  }
  // Reads the float values of a register in the shader's own parameter block. The shader must not
  // be null.
  const float* Own(CShader* shader, uint32_t slot) const {
    return shader->GetOwnBlock()->Slot(slot).value.f;
  }

  std::map<uint32_t, std::vector<uint8_t>> files_;
  std::set<uint32_t> missing_;
  // File id to the lowest drop level that loads; files without an entry go straight to the device.
  std::map<uint32_t, int32_t> failBelow_;
  std::vector<uint32_t> reads_;
  std::vector<Attempt> attempts_;
  uint32_t current_ = 0;
  bool keep_ = false;
  std::vector<CDX9TexContext*> kept_;
  obgl::CScene* scene_ = nullptr;
  CRenderOptions options_;
  S_STAGE_SHADING_COLOURS colours_{};
  S_STAGE_WATER_RECORD calm_{}, stream_{};
  Vector4 eye_{10.0f, 20.0f, 30.0f, 1.0f};
  // Declared last and therefore destroyed first, before the options, colours and water records its
  // sources point to.
  CStageMaterialSet set_;
};

TEST_F(StageMaterialSetTest, LoadReadsTheSeasonsFilesInOrder) {
  // The set is not released between the seasons, so the second and third rounds also show that a
  // repeated Load reads the full list again.
  for (int32_t season : {0, 2, 3}) {
    SCOPED_TRACE(season);
    LoadSeason(season);
    EXPECT_EQ(reads_, LoadOrder(static_cast<uint32_t>(season)));
  }
  EXPECT_EQ(set_.Scene(), scene_);
  EXPECT_EQ(set_.CameraRecord(), &eye_);
  EXPECT_FALSE(set_.SnowPending());
  const std::vector<uint8_t> raw = fixtures::StageRawBlock(717);
  ASSERT_EQ(set_.Data717().size(), raw.size());
  EXPECT_TRUE(std::equal(raw.begin(), raw.end(), set_.Data717().begin()));
  EXPECT_EQ(set_.Data718().size(), fixtures::StageRawBlock(718).size());
  // Winter without snow cover: 1241 as ordinary tiles, sRGB and clamped.
  CDX9TexContext* tiles = set_.Texture(Slot::kTileTextures);
  ASSERT_NE(tiles, nullptr);
  ASSERT_EQ(tiles->Count(), fixtures::kStageGroundKinds);
  for (uint32_t i = 0; i < tiles->Count(); ++i) {
    // The low byte of the address word holds U in its lower four bits and V in the next four, with
    // 0 for wrap and 1 for clamp. 0x11 clamps both, and the sky's 0x10 clamps V alone.
    EXPECT_EQ(tiles->Record(int32_t(i))->sampler.address & 0xFF, 0x11);
    EXPECT_EQ(tiles->Record(int32_t(i))->sampler.srgb, 1);
  }
  // No snow cover was given in the sources, so winter falls back to the ordinary tiles and the
  // snow base slot stays empty.
  EXPECT_EQ(set_.Texture(Slot::kSnowBaseTextures), nullptr);
  // The sky keeps U wrapped and V clamped.
  EXPECT_EQ(set_.Texture(Slot::kTextures1311)->Record(0)->sampler.address & 0xFF, 0x10);
}

TEST_F(StageMaterialSetTest, ComposedContextsPointAtTheLoadedTextures) {
  LoadSeason(1);
  CDX9TexContext* ground = set_.Texture(Slot::kGroundTextures);
  CDX9TexContext* source = set_.Texture(Slot::kGroundSource);
  CDX9TexContext* noise = set_.Texture(Slot::kGroundNoise);
  ASSERT_TRUE(ground && source && noise);
  ASSERT_EQ(ground->Count(), 5u);
  // Records are compared by address: the composed context shares the loaded textures instead of
  // copying them. Its order is source 0, source 2, noise 0, source 3, source 1, so replacing a
  // source calls for composing it again.
  EXPECT_EQ(ground->Record(0), source->Record(0));
  EXPECT_EQ(ground->Record(1), source->Record(2));
  EXPECT_EQ(ground->Record(2), noise->Record(0));
  EXPECT_EQ(ground->Record(3), source->Record(3));
  EXPECT_EQ(ground->Record(4), source->Record(1));

  CDX9TexContext* water = set_.Texture(Slot::kWaterTextures);
  CDX9TexContext* waterSource = set_.Texture(Slot::kWaterSourceTextures);
  CDX9TexContext* picture = set_.Texture(Slot::kReflectionPicture);
  ASSERT_TRUE(water && waterSource && picture);
  // The reflection takes entry 2, which pushes the source's third texture to entry 3. The detail
  // set below keeps the reflection at the same index.
  EXPECT_EQ(water->Record(0), waterSource->Record(0));
  EXPECT_EQ(water->Record(1), waterSource->Record(1));
  EXPECT_EQ(water->Record(2), picture->Record(0));
  EXPECT_EQ(water->Record(3), waterSource->Record(2));
  CDX9TexContext* detail = set_.Texture(Slot::kWaterDetailTextures);
  ASSERT_EQ(detail->Count(), 7u);
  EXPECT_EQ(detail->Record(2), picture->Record(0));
  EXPECT_EQ(detail->Record(6), set_.Texture(Slot::kSeasonTexturesC)->Record(2));

  CDX9TexContext* blend = set_.Texture(Slot::kDetailBlendTextures);
  EXPECT_EQ(blend->Record(0), set_.Texture(Slot::kSeasonTexturesB)->Record(0));
  EXPECT_EQ(blend->Record(0)->sampler.address & 0xFF, 0);
  EXPECT_EQ(blend->Record(1), ground->Record(1));
  // Entry 2 is left empty on purpose here; in the ground context that index holds the noise.
  EXPECT_EQ(blend->Record(2), nullptr);
  EXPECT_EQ(blend->Record(3), ground->Record(3));
  CDX9TexContext* groundBlend = set_.Texture(Slot::kGroundBlendTextures);
  EXPECT_EQ(groundBlend->Record(1), set_.Texture(Slot::kSeasonTexturesD)->Record(1));
  EXPECT_EQ(groundBlend->Record(3), ground->Record(3));
}

// One fallback run: failBelow is the first drop that loads, levels the drops expected to be tried
// in order, and loads whether the source slot ends up filled.
struct FallbackCase {
  const char* name;
  int32_t fullSize;
  int32_t failBelow;
  std::vector<int32_t> levels;
  bool loads;
};

TEST_F(StageMaterialSetTest, QualityFallbackTriesLevelsUpToNine) {
  // With fullSizeTextures at 1 the first attempt is drop 1 instead of 0. From there the drop rises
  // by one until a texture loads or drop 9 has failed, so a threshold of 3 gives 1, 2, 3.
  const std::vector<FallbackCase> cases = {
      {"first level works", 0, 0, {0}, true},
      {"works from level 3", 0, 3, {0, 1, 2, 3}, true},
      {"full-size off skips level 0", 1, 3, {1, 2, 3}, true},
      {"fails everywhere", 0, kNeverLoads, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, false},
  };
  for (const FallbackCase& c : cases) {
    SCOPED_TRACE(c.name);
    options_.fullSizeTextures = c.fullSize;
    // Only 1304 is held back. The still reflection comes from 1305, which is why entry 2 of the
    // water textures must survive even the case that fails everywhere.
    failBelow_ = {{1304, c.failBelow}};
    LoadSeason(0);
    std::vector<int32_t> levels;
    for (const Attempt& a : AttemptsOf(1304)) levels.push_back(a.drop);
    EXPECT_EQ(levels, c.levels);
    EXPECT_EQ(set_.Texture(Slot::kWaterSourceTextures) != nullptr, c.loads);
    // The water textures keep null entries where their source failed.
    CDX9TexContext* water = set_.Texture(Slot::kWaterTextures);
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->Record(0) != nullptr, c.loads);
    EXPECT_NE(water->Record(2), nullptr);  // the still reflection
  }
  // Tiles never skip levels; 1297 loads at level 0 without the fallback.
  options_.fullSizeTextures = 1;
  // Drop 1 would succeed with this threshold, so a single attempt at 0 followed by an empty slot
  // proves that 1297 has no fallback.
  failBelow_ = {{1297, 1}};
  LoadSeason(0);
  EXPECT_EQ(AttemptsOf(1229), (std::vector<Attempt>{{1229, 0}}));
  EXPECT_EQ(AttemptsOf(1297), (std::vector<Attempt>{{1297, 0}}));
  EXPECT_EQ(set_.Texture(Slot::kTextures1297), nullptr);
}

TEST_F(StageMaterialSetTest, BattleGroundSwapsInAndTheReturnRestoresTheSeasonsGround) {
  LoadSeason(2);
  reads_.clear();
  set_.LoadGroundTextures(true, 2);
  set_.LoadBattleOverlay(2);
  // The pair follows from variant and season: 1252 + 2 x (4 x 2 + 2) = 1272 for the ground, and
  // the next file, 1273, for its overlay.
  EXPECT_EQ(reads_, (std::vector<uint32_t>{1272, 1273}));
  CDX9TexContext* ground = set_.Texture(Slot::kGroundTextures);
  CDX9TexContext* source = set_.Texture(Slot::kGroundSource);
  ASSERT_TRUE(ground && source);
  // LoadGroundTextures has already composed the ground context from the new source, before
  // RecomposeTextureSets is called.
  EXPECT_EQ(ground->Record(0), source->Record(0));
  EXPECT_EQ(ground->Record(4), source->Record(1));
  ASSERT_NE(set_.Texture(Slot::kBattleOverlay), nullptr);
  EXPECT_EQ(set_.Texture(Slot::kBattleOverlay)->Record(0)->sampler.srgb, 1);

  int rebinds = 0;
  // The set reports through this callback that terrain materials must bind their textures again.
  // One recompose must call it once.
  set_.Sources().rebindTerrainTextures = [&rebinds] { ++rebinds; };
  set_.RecomposeTextureSets();
  EXPECT_EQ(rebinds, 1);
  // The detail blend borrows its entry 1 from the ground context, whose entry 1 is source record
  // 2. After the recompose it must show the battle ground's texture.
  EXPECT_EQ(set_.Texture(Slot::kDetailBlendTextures)->Record(1), source->Record(2));

  reads_.clear();
  set_.ReleaseBattleOverlay();
  set_.LoadGroundTextures(false, 0);
  // With the battle flag off, the file comes from the season in the environment key: 1235 is the
  // ground of season 2.
  EXPECT_EQ(reads_, (std::vector<uint32_t>{1235}));
  EXPECT_EQ(set_.Texture(Slot::kBattleOverlay), nullptr);
  // ground was fetched before the swap back. The check relies on the composed context staying the
  // same object while its records are replaced.
  EXPECT_EQ(ground->Record(0), set_.Texture(Slot::kGroundSource)->Record(0));
}

TEST_F(StageMaterialSetTest, SeasonReloadInTheFieldBattleKeepsTheBattleGround) {
  LoadSeason(0);
  // Map mode 1 makes the reload take its ground from the battle files. In the expected reads 1266
  // and 1267 therefore stand where winter's own ground, 1239, would otherwise be read.
  set_.Sources().mapMode = 1;
  set_.Sources().battleVariant = 1;
  StageEnvKey().season = 3;
  reads_.clear();
  set_.ReloadSeasonTextures(false);
  // Variant 1 in winter: 1252 + 2 x (4 + 3) and the overlay behind it; the winter tiles
  // wait for the return (snowPending).
  EXPECT_EQ(reads_, (std::vector<uint32_t>{1266, 1267, 1241, 1240, 1243, 1296, 1251, 1250, 1301}));
  EXPECT_TRUE(set_.SnowPending());
  // Without a snow cover there is nothing to apply, but the flag must still be cleared.
  set_.ApplyPendingSnowCover();
  EXPECT_FALSE(set_.SnowPending());
  reads_.clear();
  set_.Sources().mapMode = 0;
  set_.ReloadSeasonTextures(true);
  // Passing true also reloads textures that do not depend on the season. The reload with false
  // above read neither 1304 nor 1311.
  EXPECT_EQ(std::count(reads_.begin(), reads_.end(), 1304u), 1);
  EXPECT_EQ(std::count(reads_.begin(), reads_.end(), 1311u), 1);
}

// Stands in for the snow cell table: stores 1241 as tiles and base, 1242 as variants.
struct RecordingSnowCover final : IStageSnowCover {
  bool LoadWinterTiles(CStageMaterialSet& set) override {
    calls.push_back("tiles");
    // 1241 is loaded twice so that tiles and base are separate contexts. Returning true tells the
    // set that the winter tiles are in place.
    set.StoreTileTextures(set.LoadArchiveTextureContext(1241, false),
                          set.LoadArchiveTextureContext(1241, false),
                          set.LoadArchiveTextureContext(1242, false));
    return true;
  }
  void BeforeSeasonReload(CStageMaterialSet& set) override {
    // The text records whether the variant slot was still filled when the hook ran, which shows
    // that it is called before the old textures are dropped.
    calls.push_back(set.Texture(StageTextureSlot::kSnowVariantTextures) ? "before, snowed"
                                                                        : "before");
  }
  void AfterSeasonReload(CStageMaterialSet& set) override {
    // Records whether a season texture slot is filled at this point, so the hook's place after
    // loading can be checked.
    calls.push_back(set.Texture(StageTextureSlot::kSeasonTexturesC) ? "after, loaded" : "after");
  }
  void ApplyPendingSnowCover(CStageMaterialSet&) override { calls.push_back("pending"); }
  std::vector<std::string> calls;
};

TEST_F(StageMaterialSetTest, WinterTilesComeFromTheSnowCoverAroundTheReload) {
  RecordingSnowCover snow;
  set_.Sources().snowCover = &snow;
  LoadSeason(3);
  EXPECT_EQ(snow.calls, (std::vector<std::string>{"tiles"}));
  // Both reads come from the snow cover itself. A third would mean that the ordinary tile path had
  // run as well.
  EXPECT_EQ(std::count(reads_.begin(), reads_.end(), 1241u), 2);
  ASSERT_NE(set_.Texture(Slot::kSnowVariantTextures), nullptr);
  snow.calls.clear();
  set_.ReloadSeasonTextures(false);
  EXPECT_EQ(snow.calls, (std::vector<std::string>{"before, snowed", "tiles", "after, loaded"}));
  // Outside winter the ordinary tiles load; the pending refresh is the snow cover's.
  StageEnvKey().season = 0;
  snow.calls.clear();
  set_.SetSnowPending(true);
  set_.ReloadSeasonTextures(false);
  set_.ApplyPendingSnowCover();
  EXPECT_EQ(snow.calls, (std::vector<std::string>{"before, snowed", "after, loaded", "pending"}));
  // The double's hook only logs its call, so it is the set that clears the flag after passing the
  // request on.
  EXPECT_FALSE(set_.SnowPending());
  // The ordinary tiles replace the whole snow group, so leaving winter must empty the variant slot
  // too.
  EXPECT_EQ(set_.Texture(Slot::kSnowVariantTextures), nullptr);
  EXPECT_EQ(set_.Texture(Slot::kTileTextures)->Record(0)->sampler.address & 0xFF, 0x11);
}

TEST_F(StageMaterialSetTest, ReleaseEmptiesEverySlotAndReleasesEachTextureOnce) {
  // Must be switched on before the load, because references are taken as each context is created.
  keep_ = true;
  LoadSeason(2);
  set_.LoadBattleOverlay(0);
  // Guards the loop at the end: with too few contexts kept, the reference check would prove
  // little.
  ASSERT_GE(kept_.size(), 19u);
  set_.Release();
  for (std::size_t i = 0; i < kStageTextureSlotCount; ++i)
    EXPECT_EQ(set_.Texture(static_cast<Slot>(i)), nullptr) << i;
  for (CShader* shader : set_.Shaders()) EXPECT_EQ(shader, nullptr);
  EXPECT_EQ(set_.ReflectionTarget(), nullptr);
  EXPECT_EQ(set_.SecondWaterTarget(), nullptr);
  EXPECT_EQ(set_.Data717().data(), nullptr);
  EXPECT_EQ(set_.Data718().size(), 0u);
  // Only the test's own reference is left on every context the set loaded.
  for (CDX9TexContext* context : kept_) EXPECT_EQ(context->GetRefCount(), 1);
}

TEST_F(StageMaterialSetTest, MissingFilesLeaveTheirSlotsNull) {
  // One file of each sort: a raw block, the ground noise texture and the library of shader slot 1.
  // Load still returns 1 and goes on, so a gap stays limited to what is built from that file.
  missing_ = {717, 1226, 1215};
  LoadSeason(0);
  EXPECT_EQ(set_.Data717().data(), nullptr);
  ASSERT_NE(set_.Data718().data(), nullptr);
  EXPECT_EQ(set_.Texture(Slot::kGroundNoise), nullptr);
  EXPECT_EQ(set_.Texture(Slot::kGroundTextures)->Record(2), nullptr);
  EXPECT_EQ(set_.Shader(1), nullptr);
  // A file that is not a shader library leaves its slot null.
  files_[1213] = files_[1229];
  set_.Release();
  LoadSeason(0);
  EXPECT_EQ(set_.Shader(9), nullptr);
  EXPECT_NE(set_.Shader(8), nullptr);
}

TEST_F(StageMaterialSetTest, RenderTexturesAreTheReflectionAndTheDepthTarget) {
  LoadSeason(0);
  ASSERT_NE(set_.ReflectionTarget(), nullptr);
  ASSERT_NE(set_.SecondWaterTarget(), nullptr);
  const obgl::S_DX9_GD_TEX_RECORD& colour = set_.ReflectionTarget()->Record();
  const obgl::S_DX9_GD_TEX_RECORD& depth = set_.SecondWaterTarget()->Record();
  // The water shaders' half texel, 0.5 / 512, is checked against this size in the reflection test,
  // so the two must change together.
  EXPECT_EQ(colour.width, 512);
  EXPECT_EQ(colour.Format(), CStageMaterialSet::kReflectionFormat);
  EXPECT_EQ(depth.height, 512);
  EXPECT_EQ(depth.Format(), CStageMaterialSet::kSecondWaterFormat);
  EXPECT_EQ(depth.Levels(), 1u);
}

// ---- Stage shaders ---------------------------------------------------------------------

TEST_F(StageMaterialSetTest, TheElevenShadersAreBuiltFromTheirSlotsFiles) {
  LoadSeason(0);
  for (std::size_t slot = 0; slot < kStageShaderCount; ++slot)
    ASSERT_NE(set_.Shader(slot), nullptr) << slot;
  // The class of a slot is fixed, and callers cast to it without a check: six slots are static
  // illumination, 4 and 6 are water, 8 to 10 constant colour. Slot 10 passes through the grass
  // factory's double.
  for (std::size_t slot : {0, 1, 2, 3, 5, 7})
    EXPECT_NE(dynamic_cast<obgl::CStaticIlluminationShader*>(set_.Shader(slot)), nullptr) << slot;
  EXPECT_NE(dynamic_cast<obgl::CCalmWaterShader2*>(set_.Shader(4)), nullptr);
  EXPECT_NE(dynamic_cast<obgl::CStreamWaterShader*>(set_.Shader(6)), nullptr);
  for (std::size_t slot : {8, 9, 10})
    EXPECT_NE(dynamic_cast<obgl::CConstantColorShader*>(set_.Shader(slot)), nullptr) << slot;
  // The water shaders bind waterTextures 0 and 1 as their two textures.
  CDX9TexContext* water = set_.Texture(Slot::kWaterTextures);
  for (std::size_t slot : {4, 6}) {
    auto* shader = static_cast<obgl::CTwoTextureWaterShader*>(set_.Shader(slot));
    EXPECT_EQ(shader->GetFirstTexture(), water->Record(0));
    EXPECT_EQ(shader->GetSecondTexture(), water->Record(1));
  }
  StageLayerResources resources;
  // The layer resources receive the set's own pointers, so they have to be filled again after a
  // Release or a new Load.
  set_.FillLayerResources(resources);
  EXPECT_EQ(resources.Shader(stage_shader_slot::kRoad), set_.Shader(5));
  EXPECT_EQ(resources.waterTextures, water);
  EXPECT_EQ(resources.roadTexture, set_.Texture(Slot::kTextures1302));
  EXPECT_EQ(resources.scratch.size(), kMeshScratchBytes);
  // Without a grass class the slot stays empty.
  set_.Release();
  set_.Sources().grassFactory = nullptr;
  LoadSeason(0);
  EXPECT_EQ(set_.Shader(10), nullptr);
}

// A slot whose library is missing or no library is told with its file and why, once: a
// later build of the same faults tells nothing new.
TEST_F(StageMaterialSetTest, ShadersThatDoNotBuildAreToldOnceWithTheirFiles) {
  missing_ = {kStageShaderFiles[1]};
  // Four bytes that read well but are no shader library, to tell damaged from missing in the
  // message.
  files_[kStageShaderFiles[3]] = {1, 2, 3, 4};
  LoadSeason(0);
  EXPECT_EQ(set_.Shader(1), nullptr);
  EXPECT_EQ(set_.Shader(3), nullptr);
  const std::vector<std::string> told = set_.TakeUntoldShaderFaults();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0], DescribeArchiveFile(kStageShaderFiles[1]) +
                         ", the map's shader library of slot 1: missing or unreadable; what it "
                         "draws is not drawn");
  EXPECT_EQ(told[1], DescribeArchiveFile(kStageShaderFiles[3]) +
                         ", the map's shader library of slot 3: damaged (no shader library); "
                         "what it draws is not drawn");
  // The record of what has been told outlives Release; otherwise the second load would report both
  // slots again.
  set_.Release();
  LoadSeason(0);
  EXPECT_TRUE(set_.TakeUntoldShaderFaults().empty());
}

TEST_F(StageMaterialSetTest, ShadowAndFogChooseTheTechniques) {
  struct Case {
    int32_t shadow, fog, technique;
  };
  for (const Case c : {Case{1, 1, 0}, Case{1, 2, 0}, Case{0, 1, 1}, Case{0, 2, 1}}) {
    SCOPED_TRACE(testing::Message() << "shadow " << c.shadow << " fog " << c.fog);
    // Load runs with the opposite shadow setting, so the technique seen afterwards can only come
    // from SelectShaderTechniques. Technique 0 goes with shadows and 1 without; the fog type makes
    // no difference.
    options_.shadow = 1 - c.shadow;
    options_.fogType = c.fog;
    LoadSeason(0);
    options_.shadow = c.shadow;
    set_.SelectShaderTechniques();
    for (std::size_t slot : {0, 1, 2, 3, 5, 7})
      EXPECT_EQ(set_.Shader(slot)->GetTechnique(), c.technique) << slot;
    EXPECT_EQ(set_.Shader(9)->GetTechnique(), 0);
  }
  // The light colours reach registers 0, 2, 3 and 4 of slots 0..3.
  for (std::size_t slot : {0, 3})
    for (std::size_t i = 0; i < 4; ++i)
      EXPECT_FLOAT_EQ(Own(set_.Shader(slot), kStageLightColourRegisters[i])[1], colours_.rgb[i][1]);
  // The layer's own selection reads the same table by the caller's row: both rows give 0
  // with shadows and 1 without; only slot 5 follows it.
  struct Row {
    int32_t row, shadow, technique;
  };
  for (const Row r : {Row{0, 1, 0}, Row{1, 0, 1}, Row{1, 1, 0}, Row{0, 0, 1}}) {
    options_.shadow = r.shadow;
    set_.SelectLayerShaderTechnique(r.row);
    EXPECT_EQ(set_.Shader(5)->GetTechnique(), r.technique) << r.row << " " << r.shadow;
    // The loop above ended without shadows, which left slot 7 at technique 1. It has to stay there
    // even in the rows where slot 5 changes to 0.
    EXPECT_EQ(set_.Shader(7)->GetTechnique(), 1);
  }
}

TEST_F(StageMaterialSetTest, AMissingSlotOneStopsTheTechniqueSelectionThere) {
  missing_ = {1215};
  options_.shadow = 1;
  LoadSeason(0);
  // The load chose technique 0 everywhere. Turning shadows off asks for 1, so a slot still at 0
  // was not reached by the second selection.
  options_.shadow = 0;
  // Changed after the load, so finding 0.9 in slot 0 proves that the colours are written by the
  // selection, and before it stops at the empty slot 1.
  colours_.rgb[0][0] = 0.9f;
  set_.SelectShaderTechniques();
  EXPECT_EQ(set_.Shader(0)->GetTechnique(), 1);
  EXPECT_FLOAT_EQ(Own(set_.Shader(0), 0)[0], 0.9f);
  for (std::size_t slot : {2, 3, 5, 7}) EXPECT_EQ(set_.Shader(slot)->GetTechnique(), 0) << slot;
  // Slot 2 keeps the black ambient of its set-up: no light colour reached it.
  EXPECT_FLOAT_EQ(Own(set_.Shader(2), obgl::static_illum_slot::cstAm)[0], 0.0f);
  EXPECT_FLOAT_EQ(Own(set_.Shader(3), obgl::static_illum_slot::cstEm)[2], 0.0f);
}

TEST_F(StageMaterialSetTest, WaterConstantsFollowTheWaterRecords) {
  LoadSeason(0);
  namespace w = obgl::water_param;
  struct Case {
    std::size_t slot;
    float depth;
    const S_STAGE_WATER_RECORD* record;
  };
  for (const Case c : {Case{4, 20.0f, &calm_}, Case{6, 10.0f, &stream_}}) {
    SCOPED_TRACE(c.slot);
    auto* shader = static_cast<obgl::CWaterShaderBase*>(set_.Shader(c.slot));
    EXPECT_FLOAT_EQ(Own(shader, w::wtDep)[0], c.depth);
    const float* index = Own(shader, w::wtRfIdx);
    EXPECT_FLOAT_EQ(index[0], c.record->rows[1][0]);
    EXPECT_FLOAT_EQ(index[2], c.record->rows[1][2]);
    EXPECT_FLOAT_EQ(index[3], 1.0f);
    EXPECT_FLOAT_EQ(Own(shader, w::wtRfCol)[2], c.record->refractionColour[2]);
    const float* fade = shader->GetWaterBlock()->Slot(0).value.f;
    // Worked for the calm shader's depth of 20: -0.05, 1, -20, 20. For the stream's 10 it is -0.1,
    // 1, -10, 10.
    EXPECT_FLOAT_EQ(fade[0], -1.0f / c.depth);
    EXPECT_FLOAT_EQ(fade[1], 1.0f);
    EXPECT_FLOAT_EQ(fade[2], -c.depth);
    EXPECT_FLOAT_EQ(fade[3], c.depth);
  }
  EXPECT_FLOAT_EQ(Own(set_.Shader(4), w::kAnimationInput)[1], calm_.cycle[1]);
  // The stream's fixed register, whatever its record says.
  stream_.cycle[0] = 7.0f;
  set_.ApplyStreamWaterParameters();
  const float* fixed = Own(set_.Shader(6), kStreamFixedRegister);
  EXPECT_FLOAT_EQ(fixed[0], 0.4f);
  EXPECT_FLOAT_EQ(fixed[1], 0.4f);
  EXPECT_FLOAT_EQ(fixed[2], -0.07f);
  EXPECT_FLOAT_EQ(fixed[3], -0.13f);
  // Nothing without a scene.
  set_.Release();
  // Load succeeds without a scene and still builds the shaders, but the water parameters are not
  // applied: the depth stays at 1 instead of the 20 seen above.
  ASSERT_EQ(set_.Load(nullptr, nullptr), 1);
  EXPECT_FLOAT_EQ(Own(set_.Shader(4), w::wtDep)[0], 1.0f);
}

TEST_F(StageMaterialSetTest, ReflectionSettingChoosesStillOrLiveReflection) {
  struct Case {
    int32_t setting;
    uint32_t state;
    int32_t renderStateSet;
    bool live;
  };
  // Settings 1 and 2 must give the same result. Both use the live target, and in that case the
  // still picture's slot stays empty.
  for (const Case c : {Case{0, 1, 0, false}, Case{1, 3, 1, true}, Case{2, 3, 1, true}}) {
    SCOPED_TRACE(c.setting);
    set_.Release();
    set_.Sources().reflectionSetting = c.setting;
    LoadSeason(0);
    EXPECT_EQ(set_.Texture(Slot::kReflectionPicture) != nullptr, !c.live);
    CDX9TexContext* water = set_.Texture(Slot::kWaterTextures);
    for (bool stream : {false, true}) {
      SCOPED_TRACE(stream);
      auto* shader = static_cast<obgl::CWaterShaderBase*>(set_.Shader(stream ? 6 : 4));
      const StageWaterMaterial& material = set_.WaterMaterial(stream);
      EXPECT_EQ(material.words[0], c.state);
      EXPECT_EQ(material.words[1], 0u);
      EXPECT_EQ(shader->GetIndex(1), c.renderStateSet);
      EXPECT_EQ(shader->GetReflectionContext(), water->Record(2));
      if (c.live) {
        // Entry 2 points into the reflection target itself, so the water textures are valid only
        // as long as that target lives.
        EXPECT_EQ(water->Record(2), &set_.ReflectionTarget()->Record());
        EXPECT_FLOAT_EQ(material.blendFactor, 0.6f);
        EXPECT_EQ(material.blendMode, 1u);
        EXPECT_FLOAT_EQ(shader->GetHalfTexelU(), 0.5f / 512);
        EXPECT_FLOAT_EQ(shader->GetHalfTexelV(), 0.5f / 512);
      } else {
        EXPECT_EQ(water->Record(2), set_.Texture(Slot::kReflectionPicture)->Record(0));
        EXPECT_EQ(material.blendMode, 0u);
      }
    }
  }
  // Environment kinds 10..14 take the second still picture.
  set_.Sources().reflectionSetting = 0;
  // The set is still loaded with setting 2 here, so this also covers a change from live to still.
  // Kind 12 reads 1306 in place of 1305, and no other file is touched.
  StageEnvKey().kind = 12;
  reads_.clear();
  set_.SelectWaterReflection();
  EXPECT_EQ(reads_, (std::vector<uint32_t>{1306}));
}

TEST_F(StageMaterialSetTest, AMissingCalmWaterShaderLeavesTheStreamUntouched) {
  missing_ = {1214};
  LoadSeason(0);
  EXPECT_EQ(set_.Shader(4), nullptr);
  // The reflection set-up stops at the empty calm slot. The stream shader exists, yet its state
  // word stays 0 where a still reflection would give 1, and its reflection context is never set.
  EXPECT_EQ(set_.WaterMaterial(true).words[0], 0u);
  EXPECT_EQ(static_cast<obgl::CWaterShaderBase*>(set_.Shader(6))->GetReflectionContext(), nullptr);
}

// ---- Mesh scratch ----------------------------------------------------------------------

TEST(StageMeshScratch, EachAreaEndsBeforeTheBuildersNextArea) {
  // Three areas starting at 0, 102,400 and 614,400. Each ends where the next begins, and the last
  // runs to the end of the 4 MiB block.
  constexpr MeshScratchLayout kTown{{0, 102'400, 614'400}, 3};
  struct Case {
    const MeshScratchLayout& layout;
    std::size_t area, bytes;
    bool fits;
  };
  // The limits are differences of offsets, and filling an area exactly is allowed: 614,400 -
  // 102,400 = 512,000 and 4,194,304 - 614,400 = 3,579,904. An area index past the layout's count
  // does not fit even with 0 bytes.
  const Case cases[] = {
      // A 32 x 32 cell's geometry (4,096 vertices of 32 bytes) fits before the indices.
      {kTerrainCellScratch, kScratchVertices, 131'072, true},
      {kTerrainCellScratch, kScratchVertices, 512'000, true},
      {kTerrainCellScratch, kScratchVertices, 512'001, false},
      {kTerrainCellScratch, kScratchIndices, 3'682'304, true},
      {kTerrainCellScratch, kScratchIndices, 3'682'305, false},
      {kTerrainCellScratch, 2, 0, false},
      {kTown, 0, 102'400, true},
      {kTown, 0, 102'401, false},
      {kTown, 1, 512'000, true},
      {kTown, 1, 512'001, false},
      {kTown, 2, 3'579'904, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.layout.Fits(c.area, c.bytes), c.fits) << c.area << " + " << c.bytes;
  const std::span<std::byte> block = CStageMaterialSet::MeshScratchBlock();
  EXPECT_EQ(block.size(), 4u << 20);
  EXPECT_EQ(CStageMaterialSet::MeshScratch(512'000), block.data() + 512'000);
  const std::span<std::byte> area =
      CStageMaterialSet::MeshScratchArea(kTerrainCellScratch, kScratchIndices, 1000);
  EXPECT_EQ(area.data(), block.data() + 512'000);
  // The span has the size asked for, not the full room of the area.
  EXPECT_EQ(area.size(), 1000u);
}

TEST(StageMeshScratchDeathTest, AnAreaIntoTheBuildersNextAreaAsserts) {
  if (!CStageMaterialSet::MeshScratchChecked()) GTEST_SKIP() << "release build: no check";
  // The threadsafe style runs the test binary again for the dying statement instead of carrying on
  // in a forked copy of this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(CStageMaterialSet::MeshScratchArea(kTerrainCellScratch, kScratchVertices, 512'001),
               "next scratch area");
}

// ---- On the OpenGL backend -------------------------------------------------------------

class StageMaterialSetGlTest : public obgl::testing::MeshPixelTest {
 protected:
  void SetUp() override {
    MeshPixelTest::SetUp();
    // A skip or fatal failure in the base only returns from the base's SetUp, so it has to be
    // checked here before device_ is used.
    if (IsSkipped() || HasFatalFailure()) return;
    options_.textureSizeLevels = 12;
    StageMaterialSources& s = set_.Sources();
    s.device = device_;
    s.renderOptions = &options_;
    s.stateManager = manager_;
    s.shaderAllocator = &heap_;
    s.loadFile = [this](uint32_t id, std::vector<uint8_t>& data) {
      const auto found = files_.find(id);
      if (found == files_.end()) return false;
      data = found->second;
      return true;
    };
  }
  void TearDown() override {
    // googletest calls TearDown after a skipped SetUp too, so Release also meets a set that never
    // loaded anything.
    set_.Release();
    ResetStageEnvState();
    MeshPixelTest::TearDown();
  }

  std::map<uint32_t, std::vector<uint8_t>> files_ = fixtures::StageTerrainMaterialEntries();
  CRenderOptions options_;
  CStageMaterialSet set_;
};

TEST_F(StageMaterialSetGlTest, TheFixtureSetLoadsWithAReflectionAndADepthTexture) {
  if (IsSkipped()) return;
  set_.Sources().reflectionSetting = 1;
  ASSERT_EQ(set_.Load(nullptr, nullptr), 1);
  ASSERT_NE(set_.SecondWaterTarget(), nullptr);
  EXPECT_EQ(set_.SecondWaterTarget()->Record().Format(), CStageMaterialSet::kSecondWaterFormat);
  EXPECT_NE(set_.SecondWaterTarget()->LevelSurface(0), nullptr);
  ASSERT_NE(set_.ReflectionTarget(), nullptr);
  EXPECT_NE(set_.ReflectionTarget()->LevelSurface(0), nullptr);
  // Slot 10 is left out because this fixture's sources have no grass factory to build it.
  for (std::size_t slot = 0; slot < 10; ++slot) EXPECT_NE(set_.Shader(slot), nullptr) << slot;
  EXPECT_EQ(set_.Texture(StageTextureSlot::kTileTextures)->Count(), fixtures::kStageGroundKinds);
}

// The terrain base layer's shader (slot 2) over groundTextures: a quad whose texture
// coordinates span the split ground texture shows its two colours left and right.
TEST_F(StageMaterialSetGlTest, TheTileShaderShowsTheGroundTexture) {
  if (IsSkipped()) return;
  StageEnvKey().season = 1;
  ASSERT_EQ(set_.Load(nullptr, nullptr), 1);
  CShader* shader = set_.Shader(2);
  CDX9TexContext* ground = set_.Texture(StageTextureSlot::kGroundTextures);
  ASSERT_TRUE(shader && ground);
  {
    // The inner block ends the scene's life before TearDown takes down the manager and heap it was
    // built on.
    obgl::testing::WaterScene scene(manager_, &heap_);
    scene.Camera().SetOrthographic(true);
    scene.Camera().Setup({0, 0, 10, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, 0.0f, 2.0f * std::atan(0.6f),
                         0.1f, 20.0f, 1.0f, 0.0f);
    scene.Light({Vector4{0, -1, 0, 0}, Vector4{1, 1, 1, 1}}, Vector4{0, 0, 0, 1});
    // x, y, z, w, then the tile coordinate (u, v).
    const float quad[4][6] = {
        {-8, -8, 0, 1, 0, 1}, {8, -8, 0, 1, 1, 1}, {-8, 8, 0, 1, 0, 0}, {8, 8, 0, 1, 1, 0}};
    obgl::CDX9VertexStream* vertices = device_->CreateVertexStream(quad, sizeof quad, 0);
    ASSERT_NE(vertices, nullptr);
    // Must match the quad's rows: four floats of position fill bytes 0 to 15, the coordinate
    // starts at 16, and the stride is 24.
    const obgl::S_VERTEX_ELEMENT elements[] = {
        {0, 0, obgl::ElementTypeFromD3D(obgl::D3DDeclType::Float4), 0,
         static_cast<uint8_t>(obgl::D3DDeclUsage::Position), 0},
        {0, 16, obgl::ElementTypeFromD3D(obgl::D3DDeclType::Float2), 0,
         static_cast<uint8_t>(obgl::D3DDeclUsage::TexCoord), 0}};
    obgl::CDX9VertexDeclaration* declaration = device_->GetVertexDeclaration(elements, 2);
    ASSERT_NE(declaration, nullptr);
    ASSERT_TRUE(device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth, 0xFF000000u, 1.0f, 0));
    // With depth test and culling off, neither the quad's winding nor its depth can hide it.
    device_->SetZEnable(false);
    device_->SetCullMode(gfx9::D3DCULL_NONE);
    ASSERT_TRUE(shader->Begin());
    SetStageWorldMatrix(*shader, IdentityMatrix44());
    shader->SetMaterial(
        LayerMaterial({1, 1, 0xFFFF, 0, 0, 0, fixtures::kStageTileTextureUsage, 0, 3, 0}), ground,
        0);
    ASSERT_GE(shader->GetPassCount(), 1u);
    ASSERT_TRUE(shader->BeginPass(0));
    // Values set on the shader have to be committed after BeginPass and before the draw to be sure
    // they reach it.
    shader->CommitChanges();
    device_->SetVertexDeclaration(declaration);
    device_->SetStreamSource(0, vertices, sizeof quad[0], 0);
    device_->DrawPrimitive(4, 0, 4);
    shader->EndPass();
    shader->EndPasses();
    // The pixels are read while the frame is still open, before EndFrame.
    const std::vector<uint8_t> pixels = ReadFrame("StageTileShaderGround");
    shader->ReleaseTextureArray();
    device_->EndFrame();
    const int side = obgl::testing::kMeshFrameSide;
    // 1231 is the ground file of season 1, and entry 0 of the ground context is its first texture.
    // A quarter and three quarters of the width lie well clear of the split, so filtering there
    // cannot mix the two colours.
    EXPECT_EQ(PixelAt(pixels, side / 4, side / 2),
              fixtures::StageMaterialTextureColour(1231, 0, 0));
    EXPECT_EQ(PixelAt(pixels, 3 * side / 4, side / 2),
              fixtures::StageMaterialTextureColour(1231, 0, 1));
    // The test created these two itself, so it has to give them back before the device goes.
    vertices->Release();
    declaration->Release();
  }
}

}  // namespace
