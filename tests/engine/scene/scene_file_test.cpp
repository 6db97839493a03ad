// Scene files on the recording device: slots filled under their type codes, the scene's
// shadow mapper made by the registered creator of the header's type, the shared-block lists
// of each type code, every type code's class, and every failure giving back all it took.
#include "engine/scene/scene_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/scene/scene_light_set.h"
#include "engine/shaders/map/shadow_map_shader.h"
#include "engine/shaders/map/water_shader.h"
#include "engine/shaders/map/waving_animation_shader.h"
#include "engine/shaders/map/waving_block.h"
#include "engine/shaders/model/environment_map_shader.h"
#include "engine/shaders/model/eye_shader.h"
#include "engine/shaders/model/fur_layer_shader.h"
#include "engine/shaders/model/fur_shader.h"
#include "engine/shaders/model/glow_blade_shader.h"
#include "engine/shaders/model/hair_shader.h"
#include "engine/shaders/model/motion_blur_shader.h"
#include "engine/shaders/model/multi_brdf_shader.h"
#include "engine/shaders/model/ndf_shader.h"
#include "engine/shaders/model/skin_shader.h"
#include "engine/shaders/normal_map_shader.h"
#include "engine/shaders/standard_shaders.h"
#include "engine/shadow/lsp_shadow_mapper.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "fixtures/shader/brdf_block_writer.h"
#include "fixtures/shader/map_shader_libraries_scenery.h"
#include "fixtures/shader/map_shader_libraries_water.h"
#include "fixtures/shader/model_shader_libraries_brdf.h"
#include "fixtures/shader/model_shader_libraries_environment.h"
#include "fixtures/shader/model_shader_libraries_fur.h"
#include "fixtures/shader/model_shader_libraries_motion_blur.h"
#include "fixtures/shader/model_shader_libraries_skin.h"
#include "fixtures/shader/scene_file_writer.h"
#include "tests/engine/scene/recording_mapper_creator.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace obgl {
namespace {

using fixtures::SceneFileContent;
using fixtures::SceneFileEntry;
using testing::CreatedShadowMapper;
using testing::RecordingMapperCreator;

// The smallest library these tests need: entries whose shader is beside the point carry these
// bytes, and the STD, RIM, PSTD and CNS rows of the class test are made from them too.
std::vector<uint8_t> MovLibraryBytes() {
  return fixtures::WriteShaderLibrary(testing::MovLibrary());
}

// Fixture that writes a scene file into memory and loads it with the shared blocks gathered so
// far. A test first adds its blocks, then calls Load or ExpectRefused, and releases each scene it
// gets itself; the blocks stay with the fixture until TearDown, so one set can serve several loads
// in a row.
class SceneFileTest : public testing::ShaderTest {
 protected:
  void TearDown() override {
    // Gives back the one reference AddBlock or AddWindBlock kept for each block. This comes before
    // the base TearDown because the blocks were allocated from heap_, which belongs to the base
    // fixture.
    for (CShaderParamBlock* block : blocks_) block->Release();
    blocks_.clear();
    device_->UnbindAll();
    ShaderTest::TearDown();
  }
  // Returns a scene the caller must release, or null. The bytes go into file_ rather than a local,
  // so they outlive the call and stay in place until the next Load replaces them.
  CScene* Load(const SceneFileContent& content) {
    file_ = fixtures::WriteSceneFile(content);
    CByteArrayInputStream stream;
    if (!stream.Open(file_.data(), 0, static_cast<uint32_t>(file_.size()))) return nullptr;
    // The list is passed in the order the blocks were added. With none added the count is 0.
    return LoadSceneFile(stream, device_, &heap_, static_cast<uint32_t>(blocks_.size()),
                         blocks_.data());
  }
  // Loads a file that must fail: null, and every block it took given back.
  void ExpectRefused(const SceneFileContent& content, const std::string& what) {
    // Counted after the test has added its shared blocks, so those are part of the baseline and
    // only what the load itself takes from heap_ can shift the number. The file bytes live in a
    // std::vector, outside heap_.
    const int before = heap_.GetAllocatedBlockCount();
    CScene* scene = Load(content);
    EXPECT_EQ(scene, nullptr) << what;
    // A scene that loads against expectation is released here, so the count check below reports
    // only real leftovers and not the live scene as well.
    if (scene) scene->Release();
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), before) << what;
  }
  // The fixture owns the block and the returned pointer is borrowed: a test must not release it. A
  // null result is handed back but not stored, so blocks_ holds no null for TearDown or the loader
  // to meet.
  CShaderParamBlock* AddBlock(const S_SHADER_PARAM_DESC* description) {
    CShaderParamBlock* block = CShaderParamBlock::Create(&heap_, description, 0);
    if (block) blocks_.push_back(block);
    return block;
  }
  CShaderParamBlock* AddWindBlock() {
    CShaderParamBlock* block = CreateWavingBlock(&heap_);
    if (block) blocks_.push_back(block);
    return block;
  }

  // One owned reference per element, in the order added. That order is also the order of the
  // groups ClassifySharedBlocks writes, so groups[i] speaks of blocks_[i].
  std::vector<CShaderParamBlock*> blocks_;
  std::vector<uint8_t> file_;
};

// A block with a single vector parameter. ClassifySharedBlocks puts it in the General group, so it
// can stand for any shared block that is neither the wind block nor the water block.
constexpr S_SHADER_PARAM_ENTRY kGeneralBlockParams[] = {
    {"vSceneTest", kParamVertex, ShaderParamType::Vector, 0}};
constexpr S_SHADER_PARAM_DESC kGeneralBlockDescription{nullptr, 0, 1, kGeneralBlockParams};

TEST_F(SceneFileTest, ANameFillsItsSlotUnderItsTypeCode) {
  SceneFileContent content;
  // The slot comes from the entry's number, the type from its name up to the dash: "STD-xyz" in
  // slot 7 is looked up as "STD", and the slot keeps the hash of "STD", not of the whole name.
  content.entries = {{7, "STD-xyz", MovLibraryBytes()}};
  CScene* scene = Load(content);
  ASSERT_NE(scene, nullptr);
  CShader* shader = scene->GetShader(7);
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(typeid(*shader), typeid(CStandardShader));
  EXPECT_EQ(shader->GetRefCount(), 1);  // the scene's reference alone
  EXPECT_EQ(scene->GetSlotHash(7), HashName("STD"));
  EXPECT_EQ(scene->FindSlot(HashName("STD")), 7);
  EXPECT_EQ(scene->GetShadowMapper(), nullptr);  // type 4: none
  scene->Release();
}

TEST_F(SceneFileTest, TwoEntriesOfOneCodeFillTwoSlotsAndTheLowerIsFound) {
  SceneFileContent content;
  // Slot 9 is written before slot 3 on purpose. FindSlot must answer 3, which shows that the
  // lowest slot wins and not the entry that comes first in the file.
  content.entries = {{9, "RIM-a", MovLibraryBytes()}, {3, "RIM-b", MovLibraryBytes()}};
  CScene* scene = Load(content);
  ASSERT_NE(scene, nullptr);
  EXPECT_NE(scene->GetShader(9), nullptr);
  EXPECT_NE(scene->GetShader(3), nullptr);
  EXPECT_NE(scene->GetShader(9), scene->GetShader(3));
  EXPECT_EQ(scene->GetSlotHash(9), scene->GetSlotHash(3));
  EXPECT_EQ(scene->FindSlot(HashName("RIM")), 3);
  scene->Release();
}

TEST_F(SceneFileTest, NoEntriesGiveAnEmptySceneWithItsShadowMapper) {
  // The creator is registered only while this local lives, so it has to exist before Load. Without
  // it the engine's own mapper would be made and the cast to CreatedShadowMapper below would give
  // null.
  RecordingMapperCreator lsp(ShadowMapperKind::LSP);
  SceneFileContent content;
  content.mapperType = 1;
  CScene* scene = Load(content);
  ASSERT_NE(scene, nullptr);
  auto* mapper = dynamic_cast<CreatedShadowMapper*>(scene->GetShadowMapper());
  ASSERT_NE(mapper, nullptr);
  EXPECT_EQ(mapper->MadeAs(), ShadowMapperKind::LSP);
  EXPECT_EQ(mapper->GetRefCount(), 1);  // the loader dropped its own reference
  // The file names only a mapper type, so the settings are the creator's defaults. Their value is
  // 100 plus the kind's number, which differs from kind to kind and so also tells which creator
  // supplied them.
  EXPECT_EQ(mapper->Settings()->value, lsp.defaults_.value);
  EXPECT_EQ(mapper->Allocator(), &heap_);
  for (uint32_t slot = 0; slot < kSceneSlots; ++slot) EXPECT_EQ(scene->GetShader(slot), nullptr);
  scene->Release();
}

TEST_F(SceneFileTest, AShadowMapEntryTakesTheScenesMapperAndItsBlock) {
  RecordingMapperCreator cascade(ShadowMapperKind::CascadeLSP);
  SceneFileContent content;
  content.mapperType = 7;
  content.entries = {{0, "SM", fixtures::WriteShaderLibrary(fixtures::ShadowMapShaderLibrary())}};
  CScene* scene = Load(content);
  ASSERT_NE(scene, nullptr);
  auto* shader = dynamic_cast<CShadowMapShader*>(scene->GetShader(0));
  ASSERT_NE(shader, nullptr);
  CShadowMapper* mapper = scene->GetShadowMapper();
  ASSERT_NE(mapper, nullptr);
  EXPECT_EQ(shader->GetShadowMapper(), mapper);
  EXPECT_EQ(mapper->GetRefCount(), 2);  // the scene's and the shader's
  // No shared blocks were added in this test, so the mapper's own block is the one found in slot
  // 0.
  EXPECT_EQ(shader->GetSharedBlock(0), mapper->GetParamBlock());
  scene->Release();
}

TEST_F(SceneFileTest, ShadowMapEntriesFailWithoutAMapper) {
  // An LSP creator is registered all the same, so a refusal cannot be put down to a lack of
  // creators: types 4, 5 and 9 do not ask for one.
  RecordingMapperCreator lsp(ShadowMapperKind::LSP);
  AddWindBlock();
  struct Case {
    uint32_t mapperType;
    const char* name;
  };
  // Types 4, 5 and 9 make no mapper.
  for (const Case& c : {Case{4, "SM"}, Case{5, "SM"}, Case{9, "SMLEAF"}}) {
    SceneFileContent content;
    content.mapperType = c.mapperType;
    // A plain STD entry is written ahead of the shadow-map entry, so whatever the loader took for
    // it must also be given back when the file is refused.
    content.entries = {
        {1, "STD", MovLibraryBytes()},
        {2, c.name, fixtures::WriteShaderLibrary(fixtures::ShadowMapShaderLibrary())}};
    ExpectRefused(content, std::string(c.name) + " type " + std::to_string(c.mapperType));
  }
}

TEST_F(SceneFileTest, BrokenFilesAndEntriesFailLeavingNothingBehind) {
  const std::vector<uint8_t> library = MovLibraryBytes();
  // One way to spoil a file: damage edits the content before it is written, and what names the
  // case in the failure message.
  struct Case {
    const char* what;
    std::function<void(SceneFileContent&)> damage;
  };
  // The lambdas that add an entry capture library by reference, so it must outlive this array.
  // Each adds its own copy of the bytes, so the cases that alter back().library leave the shared
  // original whole for the cases after them.
  const Case cases[] = {
      {"magic", [](SceneFileContent& c) { c.magic = "CS1H"; }},
      {"version", [](SceneFileContent& c) { c.version = "1000"; }},
      {"unknown code",
       [&](SceneFileContent& c) {
         c.entries.push_back({4, "XYZ-1", library});
       }},
      {"slot 256",
       [&](SceneFileContent& c) {
         c.entries.push_back({256, "STD", library});
       }},
      {"slot -1",
       [&](SceneFileContent& c) {
         c.entries.push_back({-1, "STD", library});
       }},
      {"unterminated name",
       [&](SceneFileContent& c) {
         // The name is 16 characters long and leaves no room for a terminator in its field. Its
         // type code, STD, is a known one, so the code is not what makes this entry bad.
         c.entries.push_back({4, "STD-0123456789ab", library});
       }},
      {"more entries than written", [](SceneFileContent& c) { c.entryCount = 3; }},
      {"library damaged",
       [&](SceneFileContent& c) {
         c.entries.push_back({4, "CNS", library});
         c.entries.back().library[0] = 'X';
       }},
      {"library cut",
       [&](SceneFileContent& c) {
         c.entries.push_back({4, "CNS", library});
         c.entries.back().library.resize(library.size() / 2);
       }},
  };
  for (const Case& c : cases) {
    // Built anew in each round, so one case's damage does not carry over into the next.
    SceneFileContent content;
    content.entries = {{0, "STD", library}, {1, "MBLUR", library}};
    c.damage(content);
    ExpectRefused(content, c.what);
  }
  // Cut anywhere in the header or the entry header.
  SceneFileContent whole;
  whole.entries = {{0, "STD", library}};
  const std::vector<uint8_t> bytes = fixtures::WriteSceneFile(whole);
  // Only the length told to the stream changes; the bytes behind it are those of the whole file. A
  // cut of 0 still opens, as the assertion demands, so the null result comes from LoadSceneFile
  // and not from a stream that failed to open.
  for (size_t cut : {size_t{0}, size_t{15}, size_t{16}, size_t{59}, size_t{67}, size_t{70}}) {
    const int before = heap_.GetAllocatedBlockCount();
    CByteArrayInputStream stream;
    ASSERT_TRUE(stream.Open(bytes.data(), 0, static_cast<uint32_t>(cut)));
    EXPECT_EQ(LoadSceneFile(stream, device_, &heap_, 0, nullptr), nullptr) << cut;
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), before) << cut;
  }
}

TEST_F(SceneFileTest, FiveSharedBlocksForOneEntryFailTheFile) {
  // The four blocks share one description yet count as four: each takes a slot of its own, with no
  // merging of equal descriptions.
  for (int i = 0; i < 4; ++i) AddBlock(&kGeneralBlockDescription);
  SceneFileContent content;
  content.entries = {{0, "STD", MovLibraryBytes()}};
  CScene* scene = Load(content);  // four fit
  ASSERT_NE(scene, nullptr);
  // Released before ExpectRefused takes its count; the four blocks remain in blocks_ and are
  // passed again together with the fifth.
  scene->Release();
  AddBlock(&kGeneralBlockDescription);
  ExpectRefused(content, "five blocks");
}

TEST_F(SceneFileTest, SharedBlocksAreSortedIntoTheListOfEachCode) {
  // The order general, wind, water matters twice: the groups are checked by index, and it is the
  // order in which they were added to the list the loader receives.
  CShaderParamBlock* general = AddBlock(&kGeneralBlockDescription);
  CShaderParamBlock* wind = AddWindBlock();
  CShaderParamBlock* water = AddBlock(CWaterShaderBase::SharedWaterDescription());
  ASSERT_TRUE(general && wind && water);
  SharedBlockGroup groups[3];
  ClassifySharedBlocks(groups, 3, blocks_.data());
  EXPECT_EQ(groups[0], SharedBlockGroup::General);
  EXPECT_EQ(groups[1], SharedBlockGroup::Wind);
  EXPECT_EQ(groups[2], SharedBlockGroup::Water);
  // The flags add groups to those a code takes by itself: in these rows bit 0 adds wind and bit 1
  // adds water. Flags 3 on STD therefore gives general, wind, water. The code's own group comes
  // first, so CWATER with flags 1 gives water before wind, the reverse of STD's order.
  struct Case {
    uint32_t flags;
    const char* code;
    std::vector<uint8_t> library;
    std::vector<CShaderParamBlock*> shared;
  };
  const std::vector<uint8_t> plain = MovLibraryBytes();
  // Each code needs a library its class accepts, so LEAF and CWATER cannot be loaded from the
  // plain one.
  const std::vector<uint8_t> waving =
      fixtures::WriteShaderLibrary(fixtures::WavingAnimationShaderLibrary());
  const std::vector<uint8_t> calm =
      fixtures::WriteShaderLibrary(fixtures::CalmWaterShaderLibrary());
  const Case cases[] = {
      {0, "STD", plain, {general}},        {1, "STD", plain, {general, wind}},
      {2, "STD", plain, {general, water}}, {3, "STD", plain, {general, wind, water}},
      {0, "LEAF", waving, {wind}},         {2, "LEAF", waving, {wind, water}},
      {0, "CWATER", calm, {water}},        {1, "CWATER", calm, {water, wind}},
  };
  for (const Case& c : cases) {
    SceneFileContent content;
    content.flags = c.flags;
    content.entries = {{5, c.code, c.library}};
    CScene* scene = Load(content);
    ASSERT_NE(scene, nullptr) << c.code << c.flags;
    const CShader* shader = scene->GetShader(5);
    ASSERT_NE(shader, nullptr);
    // Checks the whole slot array, not just the filled part. For LEAF with flags 2 the list has
    // two blocks: slot 0 must be wind, slot 1 water, and every slot after them null, so an extra
    // block is caught as well as a missing one.
    for (uint32_t slot = 0; slot < kSharedBlockSlots; ++slot) {
      EXPECT_EQ(shader->GetSharedBlock(slot), slot < c.shared.size() ? c.shared[slot] : nullptr)
          << c.code << " flags " << c.flags << " slot " << slot;
    }
    scene->Release();
  }
}

// Each of the 31 type codes' class, made from a library its class accepts.
TEST_F(SceneFileTest, EveryTypeCodeCreatesItsClass) {
  // Mapper type 0, set for every file below, picks the Plain kind. The shadow-map codes, SM and
  // the SM-prefixed waving ones, cannot be created in a scene without a mapper.
  RecordingMapperCreator plain(ShadowMapperKind::Plain);
  AddWindBlock();
  const auto lib = [](const fixtures::ShaderLibraryContent& c) {
    return fixtures::WriteShaderLibrary(c);
  };
  // A one-entry BRDF table with its lookup texture, for the multi-BRDF classes.
  fixtures::BrdfBlockContent table;
  table.entries = {fixtures::NumberedBrdfEntry(0)};
  table.names = {"a"};
  fixtures::TextureFileContent texture;
  // A single solid texture, built into a texture file and stored in the table. The finished BRDF
  // block is then written into the libraries of the two BRDF codes.
  texture.textures = {fixtures::SolidTexture(2, 0, 0xFFFFFFFFu)};
  table.texture = fixtures::BuildTextureFile(texture);
  const std::vector<uint8_t> brdf = fixtures::WriteBrdfBlock(table);
  // The reference member is sound because typeid yields objects that last until the program ends.
  struct Case {
    const char* code;
    const std::type_info& type;
    std::vector<uint8_t> library;
  };
  const Case cases[] = {
      {"STD", typeid(CStandardShader), lib(testing::MovLibrary())},
      {"RIM", typeid(CStandardShader), lib(testing::MovLibrary())},
      {"PSTD", typeid(CStandardShader), lib(testing::MovLibrary())},
      {"STDN", typeid(CNormalMapShader), lib(fixtures::NormalMapShaderLibrary())},
      {"STDR", typeid(CStandardEnvMapShader), lib(fixtures::StandardEnvMapShaderLibrary())},
      {"PSTDR", typeid(CPerPixelEnvMapShader), lib(fixtures::PerPixelEnvMapShaderLibrary())},
      {"STDNR", typeid(CNormalMapEnvMapShader), lib(fixtures::NormalMapEnvMapShaderLibrary())},
      {"CNS", typeid(CConstantColorShader), lib(testing::MovLibrary())},
      {"SKN", typeid(CSkinShader), lib(fixtures::SkinShaderLibrary())},
      {"SKNN", typeid(CSkinNormalMapShader), lib(fixtures::SkinNormalMapShaderLibrary())},
      {"NDF", typeid(CNDFShader), lib(fixtures::NdfShaderLibrary())},
      {"NDFN", typeid(CNDFNormalMapShader), lib(fixtures::NdfShaderLibrary())},
      {"BRDF", typeid(CMultiBRDFShader),
       fixtures::WriteShaderLibraryWithBrdfBlock(fixtures::MultiBrdfShaderLibrary(), brdf, 1)},
      {"BRDN", typeid(CMultiBRDFNormalMapShader),
       fixtures::WriteShaderLibraryWithBrdfBlock(fixtures::MultiBrdfNormalMapShaderLibrary(), brdf,
                                                 1)},
      {"HAIR", typeid(CHairShader), lib(fixtures::HairShaderLibrary())},
      {"EYE", typeid(CTwinkleEyeShader), lib(fixtures::TwinkleEyeShaderLibrary(true))},
      {"EYET", typeid(CTwinkleEyeTranslucenceShader),
       lib(fixtures::TwinkleEyeShaderLibrary(true, true))},
      {"GMLS", typeid(CGlowBladeShader), lib(fixtures::GlowBladeShaderLibrary())},
      {"WIFUR", typeid(CFurLayerShader), lib(fixtures::FurLayerShaderLibrary())},
      {"FURUT", typeid(CFurUtilShader), lib(fixtures::FurUtilShaderLibrary())},
      {"MBLUR", typeid(CMotionBlurShader), lib(fixtures::MotionBlurShaderLibrary())},
      {"SM", typeid(CShadowMapShader), lib(fixtures::ShadowMapShaderLibrary())},
      {"LEAF", typeid(CWavingAnimationShader), lib(fixtures::WavingAnimationShaderLibrary())},
      {"TRUNK", typeid(CWavingAnimationShader), lib(fixtures::WavingAnimationShaderLibrary())},
      {"GRASS", typeid(CWavingAnimationShader), lib(fixtures::WavingAnimationShaderLibrary())},
      {"SMLEAF", typeid(CWavingAnimationShadowMapShader),
       lib(fixtures::WavingAnimationShadowMapShaderLibrary())},
      {"SMTRUNK", typeid(CWavingAnimationShadowMapShader),
       lib(fixtures::WavingAnimationShadowMapShaderLibrary())},
      {"SMGRASS", typeid(CWavingAnimationShadowMapShader),
       lib(fixtures::WavingAnimationShadowMapShaderLibrary())},
      {"CWATER", typeid(CCalmWaterShader), lib(fixtures::CalmWaterShaderLibrary())},
      {"CWATER2", typeid(CCalmWaterShader2), lib(fixtures::CalmWaterShader2Library())},
      {"SWATER", typeid(CStreamWaterShader), lib(fixtures::StreamWaterShaderLibrary())},
  };
  // Keeps this list in step with the engine's table: a code added there fails here until it gets a
  // row. It compares the counts alone; the lookup in the loop then checks each row's code.
  ASSERT_EQ(std::size(cases), SceneShaderTypes().size());
  for (const Case& c : cases) {
    const S_SCENE_SHADER_TYPE* type = FindSceneShaderType(HashName(c.code));
    ASSERT_NE(type, nullptr) << c.code;
    // The lookup goes by hash, so the text is compared too: a row found through an equal hash of
    // another code would show here.
    EXPECT_STREQ(type->code, c.code);
    SceneFileContent content;
    content.mapperType = 0;
    content.entries = {{200, std::string(c.code) + "-t", c.library}};
    CScene* scene = Load(content);
    ASSERT_NE(scene, nullptr) << c.code;
    const CShader* shader = scene->GetShader(200);
    ASSERT_NE(shader, nullptr) << c.code;
    // typeid on the dereferenced pointer gives the object's exact class. A dynamic_cast would also
    // accept a derived class, and so could not tell a shader from a more special one built on it.
    EXPECT_EQ(typeid(*shader), c.type) << c.code;
    EXPECT_EQ(scene->GetSlotHash(200), HashName(c.code));
    scene->Release();
  }
}

// The table stores each hash beside its code and lookups use the stored hash, so a wrong one would
// make its code impossible to find.
TEST_F(SceneFileTest, EveryTableRowHashesItsCode) {
  EXPECT_EQ(SceneShaderTypes().size(), 31u);
  for (const S_SCENE_SHADER_TYPE& type : SceneShaderTypes())
    EXPECT_EQ(HashName(type.code), type.hash) << type.code;
}

TEST_F(SceneFileTest, MapperTypesPickTheirKinds) {
  // All four kinds have a creator at the same time, so a type mapped to the wrong kind still
  // yields a mapper and is caught by its kind, not by a null.
  RecordingMapperCreator plain(ShadowMapperKind::Plain), lsp(ShadowMapperKind::LSP),
      cube(ShadowMapperKind::Cube), cascade(ShadowMapperKind::CascadeLSP);
  // A null creator means that the type must give no mapper at all.
  struct Case {
    uint32_t type;
    const RecordingMapperCreator* creator;
  };
  // Several types share a kind: 2 and 3 both give Cube, and 6, 7 and 8 give CascadeLSP. The last
  // row is the largest 32-bit value, which must be turned down like any other unknown type.
  for (const Case& c : {Case{0, &plain}, Case{1, &lsp}, Case{2, &cube}, Case{3, &cube},
                        Case{4, nullptr}, Case{5, nullptr}, Case{6, &cascade}, Case{7, &cascade},
                        Case{8, &cascade}, Case{9, nullptr}, Case{0xFFFFFFFF, nullptr}}) {
    CShadowMapper* mapper = CreateShadowMapperByType(c.type, &heap_);
    EXPECT_EQ(mapper != nullptr, c.creator != nullptr) << c.type;
    if (!mapper) continue;
    // The unchecked cast relies on the four creators above: with one registered for each kind used
    // here, no engine mapper can come back.
    const auto* made = static_cast<CreatedShadowMapper*>(mapper);
    EXPECT_EQ(made->MadeAs(), c.creator->GetKind()) << c.type;
    EXPECT_EQ(made->Settings()->value, c.creator->defaults_.value) << c.type;
    mapper->Release();
  }
}

// Creators of one kind stack up: the newer hides the older, and its destructor at the end of the
// inner scope brings the older back into use. A test can thus replace a creator for a while
// without restoring anything by hand.
TEST_F(SceneFileTest, TheLatestCreatorOfAKindIsUsedUntilItGoes) {
  RecordingMapperCreator first(ShadowMapperKind::Cube);
  {
    RecordingMapperCreator second(ShadowMapperKind::Cube);
    EXPECT_EQ(CShadowMapperCreator::Find(ShadowMapperKind::Cube), &second);
  }
  EXPECT_EQ(CShadowMapperCreator::Find(ShadowMapperKind::Cube), &first);
}

TEST_F(SceneFileTest, TheCreationFormCopiesTheSettingsBehindTheMapper) {
  RecordingMapperCreator cube(ShadowMapperKind::Cube);
  // A fixed part, then one and two entries of 48 bytes.
  std::vector<uint8_t> settings(sizeof(testing::TestMapperSettings) + 3 * 48);
  // Gives all 160 bytes different values, since multiples of 7 do not repeat modulo 256 within
  // that length. An entry copied to the wrong place or left out then fails the memcmp.
  for (size_t i = 0; i < settings.size(); ++i) settings[i] = static_cast<uint8_t>(i * 7 + 1);
  testing::TestMapperSettings head;
  head.counts[0] = 1;
  head.counts[1] = 2;
  head.value = 77;
  // Must follow the fill: the counts in the head decide how many bytes are copied, and pattern
  // bytes in their place would make the copy run far past the buffer.
  std::memcpy(settings.data(), &head, sizeof head);
  const int before = heap_.GetAllocatedBlockCount();
  // Clears the record of earlier requests, so the size checked below belongs to the creation that
  // follows.
  heap_.ResetLargestRequest();
  CShadowMapper* mapper = CreateCubeShadowMapper(&heap_, settings.data());
  ASSERT_NE(mapper, nullptr);
  const auto* made = static_cast<CreatedShadowMapper*>(mapper);
  const auto* copy = reinterpret_cast<const uint8_t*>(made->Settings());
  EXPECT_NE(copy, settings.data());
  EXPECT_EQ(std::memcmp(copy, settings.data(), settings.size()), 0);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(copy) % 16, 0u);
  // The copy starts at the object's size rounded up to the next multiple of 16; an object of 100
  // bytes, for example, would put it at offset 112. Since the copy shares the mapper's allocation,
  // freeing the mapper frees the settings with it.
  EXPECT_EQ(copy, reinterpret_cast<const uint8_t*>(mapper) +
                      ((sizeof(CreatedShadowMapper) + 15) & ~size_t{15}));
  // The largest request is exactly the rounded object plus the 160 bytes of settings, so both were
  // asked for in one piece.
  EXPECT_EQ(heap_.LargestRequest(),
            ((sizeof(CreatedShadowMapper) + 15) & ~size_t{15}) + settings.size());
  EXPECT_EQ(heap_.GetBlockTag(const_cast<CShadowMapper*>(mapper))->word0, 6u);
  // The last reference goes, so Destroy releases the parameter block and frees the memory; the
  // count must then be back where it was.
  mapper->Release();
  EXPECT_EQ(heap_.GetAllocatedBlockCount(), before);
  // A refused allocation or constructor gives null and keeps nothing.
  heap_.FailAfter(0);
  EXPECT_EQ(CreateCubeShadowMapper(&heap_), nullptr);
  // Lifts the allocation limit, so the next null comes from the refusing creator and not from the
  // heap.
  heap_.FailAfter(-1);
  cube.refuse_ = true;
  EXPECT_EQ(CreateCubeShadowMapper(&heap_), nullptr);
  // Two calls out of three reached Construct: the first creation and the refused one. The failed
  // allocation stopped before it, as there was no memory to construct in.
  EXPECT_EQ(cube.constructed_, 2);
  // Construct was given memory and returned null, so the creation form has to free that memory
  // itself; an even count shows that it did.
  EXPECT_EQ(heap_.GetAllocatedBlockCount(), before);
  // Without a creator of its kind the engine's own mapper is made.
  CShadowMapper* own = CreateLSPShadowMapper(&heap_);
  EXPECT_NE(dynamic_cast<CLSPShadowMapper*>(own), nullptr);
  if (own) own->Release();
  EXPECT_EQ(heap_.GetAllocatedBlockCount(), before);
}

}  // namespace
}  // namespace obgl
