// Fuzz target: scene files "CS1G" on the shared recording device, with a wind and a
// depth-range block shared and a plain shadow mapper's creator registered. An accepted scene
// has its slots and mapper walked, and a load, accepted or not, gives back every block.
#include <cstdlib>
#include <new>

#include "engine/core/input_stream.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/shadow_mapper_creator.h"
#include "engine/shaders/map/water_shader.h"
#include "engine/shaders/map/waving_block.h"
#include "engine/shadow/shadow_mapper.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/shader/map_shader_libraries_scenery.h"
#include "fixtures/shader/map_shader_libraries_water.h"
#include "fixtures/shader/model_shader_libraries_motion_blur.h"
#include "fixtures/shader/scene_file_writer.h"
#include "fuzz/targets/fuzz_device.h"
#include "fuzz/targets/fuzz_target.h"

namespace hzfuzz {
namespace {

// Both tables have static storage, so the addresses handed to CShaderParamBlock::Create stay valid
// for as long as a block made from them lives.
constexpr obgl::S_SHADER_PARAM_ENTRY kFuzzMapperParams[] = {
    {"mShadowFuzz", obgl::kParamVertex, obgl::ShaderParamType::Vector, 0}};
constexpr obgl::S_SHADER_PARAM_DESC kFuzzMapperDescription{nullptr, 0, 1, kFuzzMapperParams};

// A mapper that only owns its block and gives its allocation back.
class FuzzShadowMapper final : public obgl::CShadowMapper {
 public:
  // The allocator is kept in a member of this class as well as passed to the base, because Destroy
  // needs it to give the memory back.
  FuzzShadowMapper(obgl::IMemoryAllocator* allocator, obgl::CShaderParamBlock* block)
      : CShadowMapper(allocator, nullptr), allocator_(allocator) {
    // The object starts with one reference, which belongs to whoever receives it from Construct.
    SetRefCount(1);
    // Construct keeps no reference to the block for itself; from here on the mapper answers for
    // it, and Destroy releases it once.
    SetParamBlock(block);
  }
  // The object is built by placement new in memory from an allocator, so it is taken down by hand:
  // release the block, run the destructor, free the memory. The block must go first, while the
  // object can still be asked for it.
  void Destroy() override {
    // Copied to a local because allocator_ ends with the object, and Free runs after the
    // destructor.
    obgl::IMemoryAllocator* allocator = allocator_;
    if (GetParamBlock()) GetParamBlock()->Release();
    this->~FuzzShadowMapper();
    allocator->Free(this);
  }

 private:
  obgl::IMemoryAllocator* allocator_;
};

class FuzzMapperCreator final : public obgl::CShadowMapperCreator {
 public:
  FuzzMapperCreator() : CShadowMapperCreator(obgl::ShadowMapperKind::Plain) {}
  // Construct places a FuzzShadowMapper in the memory it is given, so this size must follow that
  // class if it changes.
  size_t GetObjectSize() const override { return sizeof(FuzzShadowMapper); }
  // This mapper has no settings: a fixed size of 0, no entries and null defaults must agree, and
  // Construct ignores its settings argument.
  size_t GetSettingsFixedSize() const override { return 0; }
  uint32_t CountSettingsEntries(const void*) const override { return 0; }
  const void* GetDefaultSettings() const override { return nullptr; }
  obgl::CShadowMapper* Construct(void* memory, obgl::IMemoryAllocator* allocator,
                                 void*) const override {
    // The block is made before the object, so a failed creation returns null with nothing
    // constructed in the memory, which is not freed here.
    obgl::CShaderParamBlock* block =
        obgl::CShaderParamBlock::Create(allocator, &kFuzzMapperDescription, 0);
    return block ? new (memory) FuzzShadowMapper(allocator, block) : nullptr;
  }
};

// Reads what a user of the scene reads.
void ExerciseScene(const obgl::CScene& scene) {
  // Empty slots are not skipped: FindSlot also gets the hash that a slot without a shader reports.
  for (uint32_t slot = 0; slot < obgl::kSceneSlots; ++slot) {
    if (const obgl::CShader* shader = scene.GetShader(slot)) (void)shader->GetTechnique();
    (void)scene.FindSlot(scene.GetSlotHash(slot));
  }
  if (const obgl::CShadowMapper* mapper = scene.GetShadowMapper()) (void)mapper->GetParamBlock();
}

}  // namespace

bool RunSceneFileInput(std::span<const uint8_t> input) {
  obgl::CDX9GraphicsDevice* device = FuzzDevice();
  if (device == nullptr) return false;
  obgl::CByteArrayInputStream stream;
  if (!stream.Open(input.data(), 0, static_cast<uint32_t>(input.size()))) return false;
  // Counted after FuzzDevice has run, so blocks the device may take when it is first made are not
  // mistaken for a leak of this load.
  const int blocks = FuzzHeap().GetAllocatedBlockCount();
  bool accepted = false;
  {
    // The creator is not passed to LoadSceneFile but has to exist while it runs. The inner scope
    // ends it, and everything else made for the load, before the block counts are compared.
    const FuzzMapperCreator creator;
    obgl::CShaderParamBlock* shared[2] = {
        obgl::CreateWavingBlock(&FuzzHeap()),
        obgl::CShaderParamBlock::Create(&FuzzHeap(),
                                        obgl::CWaterShaderBase::SharedWaterDescription(), 0)};
    // If either shared block could not be made, the input counts as not accepted, but the releases
    // below still run.
    if (shared[0] && shared[1]) {
      obgl::CScene* scene = obgl::LoadSceneFile(stream, device, &FuzzHeap(), 2, shared);
      if (scene) {
        ExerciseScene(*scene);
        scene->Release();
        accepted = true;
      }
    }
    // Runs on every path, after the scene has been released. Each block is tested alone, since one
    // may exist without the other.
    for (obgl::CShaderParamBlock* block : shared)
      if (block) block->Release();
  }
  // A load, accepted or not, leaves nothing behind.
  if (FuzzHeap().GetAllocatedBlockCount() != blocks) std::abort();
  return accepted;
}

std::vector<FuzzBytes> SceneFileSeeds() {
  using fixtures::WriteShaderLibrary;
  fixtures::SceneFileContent mapped;
  mapped.mapperType = 0;
  mapped.flags = 1;
  mapped.entries = {
      {3, "STD-seed", WriteShaderLibrary(fixtures::MotionBlurShaderLibrary())},
      {4, "SM", WriteShaderLibrary(fixtures::ShadowMapShaderLibrary())},
      {9, "LEAF-a", WriteShaderLibrary(fixtures::WavingAnimationShaderLibrary())},
      {12, "CWATER", WriteShaderLibrary(fixtures::CalmWaterShaderLibrary())},
  };
  // Left at its defaults, so the second seed is a scene file to which no shader entries were
  // added.
  fixtures::SceneFileContent empty;
  return {fixtures::WriteSceneFile(mapped), fixtures::WriteSceneFile(empty)};
}

}  // namespace hzfuzz
