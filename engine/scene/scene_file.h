// Scene files ("CS1G", version "1100"): an engine scene described as a list of shader slots.
// The header names the scene's shadow-mapper type; each entry gives a slot, a name whose part
// before the first "-" is the shader's type code, and the shader library the slot's shader is
// created from. Any entry that fails fails the whole file.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "engine/shaders/shader_create.h"

namespace obgl {

class CDX9GraphicsDevice;
class CScene;
class CShadowMapper;

inline constexpr char kSceneFileMagic[4] = {'C', 'S', '1', 'G'};
inline constexpr char kSceneFileVersion[4] = {'1', '1', '0', '0'};
// Header bytes: magic and version, then 32 and 12 more (the shadow-mapper type at byte 52,
// the entry flags at 56), then the entry count in the second of two words.
inline constexpr uint32_t kSceneFileHeadBytes = 16;
inline constexpr uint32_t kSceneFileMapperTypeOffset = 52;
inline constexpr uint32_t kSceneFileFlagsOffset = 56;
inline constexpr uint32_t kSceneEntryNameBytes = 16;
inline constexpr uint32_t kSceneEntryHeaderBytes = 4 + kSceneEntryNameBytes;
// The caller's shared blocks a scene file takes at most.
inline constexpr uint32_t kMaxSceneSharedBlocks = 8;

// Entry flags: which groups of shared blocks also join the other lists.
namespace scene_entry_flag {
inline constexpr uint32_t kWindEverywhere = 0x1;        // wind blocks join water and general
inline constexpr uint32_t kDepthRangeEverywhere = 0x2;  // depth-range blocks join wind, general
}  // namespace scene_entry_flag

// The group of a shared block and the block list a type code's class gets.
enum class SharedBlockGroup : uint8_t { Wind = 0, Water = 1, General = 2 };

using SceneShaderCreateFn = CShader* (*)(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                         IMemoryAllocator* blobAllocator);

// One type code: its name hash (`HashName`), the class's create function, the block list its
// class gets, and whether it is a shadow-map class, which needs the scene's shadow mapper
// (its block joins the list and the new shader holds the mapper).
struct S_SCENE_SHADER_TYPE {
  const char* code;
  uint32_t hash;
  SceneShaderCreateFn create;
  SharedBlockGroup blocks;
  bool shadowMap;
};

// Every type code a scene file may use.
std::span<const S_SCENE_SHADER_TYPE> SceneShaderTypes();
// The type code of that hash, or null.
const S_SCENE_SHADER_TYPE* FindSceneShaderType(uint32_t hash);

// The group of each block: wind for a block of the waving description, water for one of the
// depth-range description ("wtDRange"), general for any other.
void ClassifySharedBlocks(SharedBlockGroup* out, uint32_t count, CShaderParamBlock* const* blocks);

// The scene of a scene file with one reference, or null (nothing of it left behind). Null
// allocator: the engine system's default. At most eight shared blocks.
CScene* LoadSceneFile(IInputStream& stream, CDX9GraphicsDevice* device, IMemoryAllocator* allocator,
                      uint32_t sharedBlockCount, CShaderParamBlock* const* sharedBlocks);

// Creates the shader of one entry from the library at the stream's position and stores it in
// `slot` under the name's type code; false on any failure (the scene keeps what it had).
bool LoadSceneEntry(CScene& scene, IInputStream& stream, CDX9GraphicsDevice* device,
                    IMemoryAllocator* allocator, const char* name, uint32_t slot,
                    CShadowMapper* shadowMapper, const SharedBlockGroup* blockGroups,
                    uint32_t sharedBlockCount, CShaderParamBlock* const* sharedBlocks,
                    uint32_t flags);

}  // namespace obgl
