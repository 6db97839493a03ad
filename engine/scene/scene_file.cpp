/*
 * Builds a scene from a stream: a checked head, a shadow mapper chosen by type, then one shader
 * per entry, each put into the slot its header names. The part of an entry's name before the first
 * dash is hashed and looked up in a fixed table, which gives the creating function and the group
 * of shared parameter blocks the shader receives. Shared blocks are sorted into groups once per
 * file, and every entry assembles its own list from them. Entries follow one another without
 * lengths, so each creating function must leave the stream at the next header. Any failure
 * releases the whole scene and returns null.
 */
#include "engine/scene/scene_file.h"

#include <algorithm>
#include <cstring>

#include "engine/scene/scene.h"
#include "engine/scene/scene_light_set.h"
#include "engine/scene/shadow_mapper_creator.h"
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
#include "engine/shadow/shadow_mapper.h"
#include "platform/little_endian.h"

namespace obgl {

namespace {

using G = SharedBlockGroup;

// The waving shadow-map class's own entry point takes the mapper itself; here the loader adds
// the mapper's block and hands the mapper over as for every shadow-map code.
constexpr SceneShaderCreateFn kCreateWavingShadowMap =
    &CreateShaderFromStream<CWavingAnimationShadowMapShader>;

// Each row pairs a type code with its hash, creating function, block group and a flag for
// shadow-map shaders. Lookup goes by the hash alone, so it must equal HashName of the code. Codes
// may share a function, as LEAF, TRUNK and GRASS do.
constexpr S_SCENE_SHADER_TYPE kSceneShaderTypes[] = {
    {"STD", 0x202EF0, &CreateStandardShader, G::General, false},
    {"RIM", 0x241CDC, &CreateStandardShader, G::General, false},
    {"PSTD", 0x3E5AF03, &CreateStandardShader, G::General, false},
    {"STDN", 0x46B583E, &CreateNormalMapShader, G::General, false},
    {"STDR", 0x4A3B642, &CreateStandardEnvMapShader, G::General, false},
    {"PSTDR", 0x8FD311F1, &CreatePerPixelEnvMapShader, G::General, false},
    {"STDNR", 0x9058BB2C, &CreateNormalMapEnvMapShader, G::General, false},
    {"CNS", 0x26E7FB, &CreateConstantColorShader, G::General, false},
    {"SKN", 0x2498DD, &CreateSkinShader, G::General, false},
    {"SKNN", 0x46FC22B, &CreateSkinNormalMapShader, G::General, false},
    {"NDF", 0x20DAFE, &CreateNDFShader, G::General, false},
    {"NDFN", 0x46C044C, &CreateNDFNormalMapShader, G::General, false},
    {"BRDF", 0x3FA9294, &CreateMultiBRDFShader, G::General, false},
    {"BRDN", 0x46B4E9C, &CreateMultiBRDFNormalMapShader, G::General, false},
    {"HAIR", 0x4A5B36A, &CreateHairShader, G::General, false},
    {"EYE", 0x20B454, &CreateTwinkleEyeShader, G::General, false},
    {"EYET", 0x4C06AA8, &CreateTwinkleEyeTranslucenceShader, G::General, false},
    {"GMLS", 0x4B554F4, &CreateGlowBladeShader, G::General, false},
    {"WIFUR", 0x90BC1FA6, &CreateFurLayerShader, G::General, false},
    {"FURUT", 0x942B7044, &CreateFurUtilShader, G::General, false},
    {"MBLUR", 0x90BEBE59, &CreateMotionBlurShader, G::General, false},
    {"SM", 0x12B6D, &CreateShadowMapShader, G::General, true},
    {"LEAF", 0x3F905EA, &CreateWavingAnimationShader, G::Wind, false},
    {"TRUNK", 0x846E81C0, &CreateWavingAnimationShader, G::Wind, false},
    {"GRASS", 0x9252A331, &CreateWavingAnimationShader, G::Wind, false},
    {"SMLEAF", 0xE9CF418B, kCreateWavingShadowMap, G::Wind, true},
    {"SMTRUNK", 0x22D501D9, kCreateWavingShadowMap, G::Wind, true},
    {"SMGRASS", 0x4836BBD7, kCreateWavingShadowMap, G::Wind, true},
    {"CWATER", 0x6C3BEF17, &CreateCalmWaterShader, G::Water, false},
    {"CWATER2", 0xB636B2A5, &CreateCalmWaterShader2, G::Water, false},
    {"SWATER", 0x6C3BF117, &CreateStreamWaterShader, G::Water, false},
};
static_assert(std::size(kSceneShaderTypes) == 31);

// The longest type-code prefix a slot name is hashed over.
constexpr uint32_t kTypeCodeHashLimit = 33;

// Blocks of one list: the caller's (at most eight) and the shadow mapper's.
struct SceneBlockList {
  // A block belongs to one group and each group is added at most once, so the caller's blocks
  // never fill more than the first eight places and the last stays free for the mapper's.
  CShaderParamBlock* blocks[kMaxSceneSharedBlocks + 1] = {};
  uint32_t count = 0;
  bool Add(CShaderParamBlock* block) {
    if (count == std::size(blocks)) return false;
    blocks[count++] = block;
    return true;
  }
};

// The list of `group`: its own blocks, then the wind blocks with flag bit 0 and the
// depth-range blocks with bit 1.
bool BuildSceneBlockList(G group, const SharedBlockGroup* groups, uint32_t count,
                         CShaderParamBlock* const* blocks, uint32_t flags, SceneBlockList& list) {
  // Appends the blocks of one group in the caller's order.
  const auto addGroup = [&](G g) {
    for (uint32_t i = 0; i < count; ++i)
      if (groups[i] == g && !list.Add(blocks[i])) return false;
    return true;
  };
  if (!addGroup(group)) return false;
  // The group comparison keeps a wind shader from getting its blocks twice. With both flags set, a
  // General shader receives General, Wind, then Water blocks, and a Water shader receives Water,
  // then Wind.
  if ((flags & scene_entry_flag::kWindEverywhere) && group != G::Wind && !addGroup(G::Wind))
    return false;
  if ((flags & scene_entry_flag::kDepthRangeEverywhere) && group != G::Water && !addGroup(G::Water))
    return false;
  return true;
}

bool ReadSceneBytes(IInputStream& stream, uint8_t* buffer, uint32_t count) {
  // A short read counts as failure, so callers never parse a half-filled buffer.
  return stream.Read(buffer, 0, count) == count;
}

bool SkipSceneBytes(IInputStream& stream, uint64_t count) {
  while (count > 0) {
    // Skip takes a 32-bit count, so larger distances go in steps: 0x40000000 entries of 4 bytes
    // need 4294967296 bytes, one full step and then 1 byte.
    const uint32_t step = static_cast<uint32_t>(std::min<uint64_t>(count, UINT32_MAX));
    const uint32_t skipped = stream.Skip(step);
    // No progress means the stream can't go on; without this test the loop would never end.
    if (skipped == 0) return false;
    count -= skipped;
  }
  return true;
}

// One entry: its header read and checked, then its shader.
bool LoadSceneFileEntry(CScene& scene, IInputStream& stream, CDX9GraphicsDevice* device,
                        IMemoryAllocator* allocator, CShadowMapper* mapper,
                        const SharedBlockGroup* groups, uint32_t sharedCount,
                        CShaderParamBlock* const* shared, uint32_t flags) {
  uint8_t header[kSceneEntryHeaderBytes];
  if (!ReadSceneBytes(stream, header, kSceneEntryHeaderBytes)) return false;
  // The header is a little-endian slot number followed by the name. The number is read as signed,
  // so values from 0x80000000 up turn negative and are refused.
  const auto slot = static_cast<int32_t>(plat::LoadLe32(header));
  const char* name = reinterpret_cast<const char*>(header + 4);
  // A slot outside the scene or a name without its terminator fails the file.
  if (slot < 0 || slot >= static_cast<int32_t>(kSceneSlots) ||
      !std::memchr(name, 0, kSceneEntryNameBytes))
    return false;
  return LoadSceneEntry(scene, stream, device, allocator, name, static_cast<uint32_t>(slot), mapper,
                        groups, sharedCount, shared, flags);
}

}  // namespace

std::span<const S_SCENE_SHADER_TYPE> SceneShaderTypes() { return kSceneShaderTypes; }

const S_SCENE_SHADER_TYPE* FindSceneShaderType(uint32_t hash) {
  for (const S_SCENE_SHADER_TYPE& type : kSceneShaderTypes)
    if (type.hash == hash) return &type;
  return nullptr;
}

void ClassifySharedBlocks(SharedBlockGroup* out, uint32_t count, CShaderParamBlock* const* blocks) {
  for (uint32_t i = 0; i < count; ++i) {
    const S_SHADER_PARAM_DESC* description = blocks[i] ? blocks[i]->Description() : nullptr;
    // Blocks are recognised by the address of their description, not its contents. Null blocks and
    // blocks without a description fall through to General.
    if (description && description == WavingBlockDescription())
      out[i] = G::Wind;
    else if (description && description == CWaterShaderBase::SharedWaterDescription())
      out[i] = G::Water;
    else
      out[i] = G::General;
  }
}

bool LoadSceneEntry(CScene& scene, IInputStream& stream, CDX9GraphicsDevice* device,
                    IMemoryAllocator* allocator, const char* name, uint32_t slot,
                    CShadowMapper* shadowMapper, const SharedBlockGroup* blockGroups,
                    uint32_t sharedBlockCount, CShaderParamBlock* const* sharedBlocks,
                    uint32_t flags) {
  if (!name || slot >= kSceneSlots || sharedBlockCount > kMaxSceneSharedBlocks) return false;
  // The buffer starts zeroed and at most one byte less than its size is copied, so the code is
  // always terminated.
  char code[kSceneEntryNameBytes] = {};
  const size_t length = strnlen(name, kSceneEntryNameBytes - 1);
  const char* dash = static_cast<const char*>(std::memchr(name, '-', length));
  // "STDN-3" gives the code "STDN"; a name without a dash is used whole.
  std::memcpy(code, name, dash ? static_cast<size_t>(dash - name) : length);
  const S_SCENE_SHADER_TYPE* type = FindSceneShaderType(HashName(code, kTypeCodeHashLimit));
  if (!type) return false;

  SceneBlockList list;
  if (!BuildSceneBlockList(type->blocks, blockGroups, sharedBlockCount, sharedBlocks, flags, list))
    return false;
  if (type->shadowMap) {
    // A shadow-map entry can't load without a mapper. The mapper's own block, if it has one, goes
    // at the end of the list.
    if (!shadowMapper) return false;
    if (shadowMapper->GetParamBlock() && !list.Add(shadowMapper->GetParamBlock())) return false;
  }

  S_SHADER_CREATE_ARGS args;
  args.device = device;
  args.sharedBlockCount = list.count;
  args.sharedBlocks = list.blocks;
  args.allocator = allocator;
  args.createPrograms = true;
  CShader* shader = type->create(stream, args, nullptr);
  if (!shader) return false;
  // The cast is unchecked, so a table row may carry the shadow-map flag only if its function
  // creates a class derived from CShadowMapShader.
  if (type->shadowMap) static_cast<CShadowMapShader*>(shader)->AttachShadowMapper(shadowMapper);
  // The slot is named by the type code, not the full name, so "STDN-3" is found under the hash of
  // "STDN". If two entries share a code, FindSlot returns the lower slot.
  scene.SetSlotName(slot, code);
  scene.SetShader(slot, shader);
  // The slot holds its own reference, so the one from creation is dropped and the scene is left as
  // owner.
  shader->Release();
  return true;
}

CScene* LoadSceneFile(IInputStream& stream, CDX9GraphicsDevice* device, IMemoryAllocator* allocator,
                      uint32_t sharedBlockCount, CShaderParamBlock* const* sharedBlocks) {
  if (sharedBlockCount > kMaxSceneSharedBlocks || (sharedBlockCount && !sharedBlocks))
    return nullptr;
  // Filled in two reads: the magic and version are checked first, and only then are the 44 bytes
  // after them fetched.
  uint8_t head[kSceneFileHeadBytes + 32 + 12];
  if (!ReadSceneBytes(stream, head, kSceneFileHeadBytes) ||
      std::memcmp(head, kSceneFileMagic, 4) != 0 ||
      std::memcmp(head + 4, kSceneFileVersion, 4) != 0 ||
      !ReadSceneBytes(stream, head + kSceneFileHeadBytes, 32 + 12))
    return nullptr;
  const uint32_t mapperType = plat::LoadLe32(head + kSceneFileMapperTypeOffset);
  const uint32_t flags = plat::LoadLe32(head + kSceneFileFlagsOffset);

  CScene* scene = CScene::Create(device, allocator);
  if (!scene) return nullptr;
  uint8_t counts[8];
  if (!ReadSceneBytes(stream, counts, sizeof counts)) {
    scene->Release();
    return nullptr;
  }
  const uint32_t entries = plat::LoadLe32(counts + 4);
  // The table of 4 bytes per entry is passed over, as entries are read strictly in sequence. The
  // size is computed in 64 bits because four times a 32-bit count can overflow.
  if (!SkipSceneBytes(stream, uint64_t{4} * entries)) {
    scene->Release();
    return nullptr;
  }

  SharedBlockGroup groups[kMaxSceneSharedBlocks] = {};
  ClassifySharedBlocks(groups, sharedBlockCount, sharedBlocks);
  // The mapper must exist before the entries load, since shadow-map shaders attach to it. A null
  // result is accepted here and fails the file only if such an entry turns up.
  CShadowMapper* mapper = CreateShadowMapperByType(mapperType, allocator);
  if (mapper) scene->SetShadowMapper(mapper);
  bool loaded = true;
  for (uint32_t i = 0; i < entries && loaded; ++i)
    loaded = LoadSceneFileEntry(*scene, stream, device, allocator, mapper, groups, sharedBlockCount,
                                sharedBlocks, flags);
  // The scene and the attached shaders no longer need the creation reference, so it is dropped on
  // success and failure alike.
  if (mapper) mapper->Release();
  if (!loaded) {
    // This was the scene's only reference, so releasing it also gives back the shaders loaded
    // before the failure.
    scene->Release();
    return nullptr;
  }
  return scene;
}

}  // namespace obgl
