// Fuzz target: the post-effect file ("_SPO", archive file 624) on the shared recording device.
// The input is the file, loaded by the post-effect system with a texture creator that holds a
// scene texture, as the stage's chain loads it; an accepted effect gets a parameter container
// and renders the scene with each of its first techniques, twice (the second frame runs the
// functors' once-only and switching passes the other way).
#include <algorithm>

#include "engine/core/input_stream.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/texture.h"
#include "engine/posteffect/post_effect.h"
#include "engine/posteffect/post_effect_param_container.h"
#include "engine/posteffect/post_effect_system.h"
#include "engine/posteffect/post_effect_texture_creator.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/gfx/post_effect_file_builder.h"
#include "fuzz/targets/fuzz_device.h"
#include "fuzz/targets/fuzz_target.h"

namespace hzfuzz {
namespace {

constexpr int32_t kPostEffectFuzzSceneWidth = 320;
constexpr int32_t kPostEffectFuzzSceneHeight = 240;
constexpr uint32_t kPostEffectFuzzTechniques = 4;

struct PostEffectFuzzStage {
  obgl::CPostEffectSystem* system = nullptr;
  obgl::CPostEffectTextureCreator* creator = nullptr;
  obgl::CDX9Texture* scene = nullptr;
};

// The system, its texture creator and the scene live as long as the process, as the stage's.
const PostEffectFuzzStage& PostEffectFuzzChain() {
  static const PostEffectFuzzStage stage = [] {
    PostEffectFuzzStage made;
    obgl::CDX9GraphicsDevice* device = FuzzDevice();
    if (device == nullptr) return made;
    made.system = obgl::CPostEffectSystem::GetOrCreate(&FuzzHeap(), device);
    made.creator = obgl::CPostEffectTextureCreator::Create(&FuzzHeap(), device, 128);
    made.scene =
        device->CreateTexture(kPostEffectFuzzSceneWidth, kPostEffectFuzzSceneHeight, 1, 1, 0, 0);
    if (made.system == nullptr || made.creator == nullptr || made.scene == nullptr) return made;
    made.creator->SetTexture(made.scene, 0);
    made.system->SetTextureCreator(made.creator);
    return made;
  }();
  return stage;
}

}  // namespace

bool RunPostEffectInput(std::span<const uint8_t> input) {
  const PostEffectFuzzStage& stage = PostEffectFuzzChain();
  if (stage.scene == nullptr) return false;
  obgl::CByteArrayInputStream stream;
  if (!stream.Open(input.data(), 0, static_cast<uint32_t>(input.size()))) return false;
  obgl::CPostEffect* effect = stage.system->LoadPostEffect(stream, nullptr);
  if (effect != nullptr) {
    if (obgl::CPostEffectParamContainer* container = effect->CreateParamContainer(0)) {
      const uint32_t techniques = std::min(effect->TechniqueCount(), kPostEffectFuzzTechniques);
      for (int frame = 0; frame < 2; ++frame) {
        for (uint32_t t = 0; t < techniques; ++t)
          effect->Render(stage.scene, static_cast<int32_t>(t), container);
      }
      container->Release();
    }
    effect->Release();
  }
  return effect != nullptr;
}

std::vector<FuzzBytes> PostEffectSeeds() {
  return {fixtures::BuildPostEffectFile(fixtures::StandardPostEffectContent()),
          fixtures::BuildPostEffectFile(fixtures::CopyPostEffectContent(false)),
          fixtures::BuildPostEffectFile(fixtures::CopyPostEffectContent(true))};
}

}  // namespace hzfuzz
