// Post effects on the software renderer (OpenGL on Mesa's llvmpipe through EGL surfaceless) at
// 1280 x 720: the five-level blur pyramid (downsample, three blurs a level, the additive
// composite) beside its baseline in the same program, one full-screen copy pass. Each
// iteration ends with a read-back of the target so that the renderer's work is inside it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/engine/gfx/recorder_device.h"
#include "engine/core/system.h"
#include "engine/gfx/graphics_device.h"
#include "engine/posteffect/post_effect.h"
#include "engine/posteffect/post_effect_param_container.h"
#include "engine/posteffect/post_effect_system.h"
#include "engine/posteffect/post_effect_texture_creator.h"
#include "fixtures/gfx/post_effect_file_builder.h"
#include "platform/gfx9/gl_backend.h"
#include "platform/gfx9/gl_context.h"

namespace obgl {
namespace {

constexpr int32_t kWidth = 1280, kHeight = 720;

// The OpenGL device at 1280 x 720 with a post-effect system, a scene texture and one effect.
class GlPostEffect {
 public:
  explicit GlPostEffect(const fixtures::PostEffectFileContent& content) {
    static constexpr S_SYSTEM_PARAM kParam{{0x40002, 20, 3, 1, 0, 0}, nullptr};
    block_ = static_cast<uint8_t*>(std::aligned_alloc(64, 6u << 20));
    system_ = CDX9System::CreateInPlace(block_, 6u << 20, &kParam);
    std::shared_ptr<gfx9::GlContext> context = gfx9::CreateSurfacelessContext(&error_);
    if (!context) return;
    direct3d_ = gfx9::CreateGlDirect3D(context, gfx9::OpenGlMachineProfile(*context));
    S_DX9_GD_DESC desc;
    desc.direct3d = direct3d_;
    device_ = CDX9GraphicsDevice::Create(desc, &heap_);
    S_DX9_GD_DISPLAY_SETTINGS settings;
    settings.width = settings.minDepthWidth = kWidth;
    settings.height = settings.minDepthHeight = kHeight;
    settings.colourSpace = 0;
    if (device_ == nullptr || !device_->Reset(settings, true)) return;
    effects_ = CPostEffectSystem::GetOrCreate(&heap_, device_);
    creator_ = CPostEffectTextureCreator::Create(&heap_, device_, 64);
    scene_ = device_->CreateTexture(kWidth, kHeight, 1, 1, 0, 0);
    if (effects_ == nullptr || creator_ == nullptr || scene_ == nullptr) return;
    creator_->SetTexture(scene_, 0);
    effects_->SetTextureCreator(creator_);
    file_ = fixtures::BuildPostEffectFile(content);
    CByteArrayInputStream stream;
    stream.Open(file_.data(), 0, uint32_t(file_.size()));
    effect_ = effects_->LoadPostEffect(stream, nullptr);
    container_ = effect_ != nullptr ? effect_->CreateParamContainer(0) : nullptr;
    if (container_ != nullptr) device_->BeginFrame(kClearColour, 0, 1.0f, 0);
  }
  ~GlPostEffect() {
    if (container_ != nullptr) device_->EndFrame();
    for (CResource* object :
         std::initializer_list<CResource*>{container_, effect_, creator_, scene_, effects_})
      if (object != nullptr) object->Release();
    if (device_ != nullptr) {
      device_->UnbindAll();
      device_->Release();
    }
    if (direct3d_ != nullptr) direct3d_->Release();
    if (system_ != nullptr) system_->Release();
    std::free(block_);
  }
  bool Ready() const { return container_ != nullptr; }
  const std::string& Error() const { return error_; }
  // One frame of the effect, finished by reading the back buffer's first pixel.
  bool Frame() {
    const bool drawn = effect_->Render(scene_, 0, container_);
    uint8_t pixel[4];
    device_->ReadRenderTarget(pixel, sizeof pixel, 0, sizeof pixel);
    benchmark::DoNotOptimize(pixel);
    return drawn;
  }

 private:
  bench::HeapAllocator heap_;
  uint8_t* block_ = nullptr;
  CDX9System* system_ = nullptr;
  std::string error_;
  gfx9::IDirect3D9* direct3d_ = nullptr;
  CDX9GraphicsDevice* device_ = nullptr;
  CPostEffectSystem* effects_ = nullptr;
  CPostEffectTextureCreator* creator_ = nullptr;
  CDX9Texture* scene_ = nullptr;
  CPostEffect* effect_ = nullptr;
  CPostEffectParamContainer* container_ = nullptr;
  std::vector<uint8_t> file_;
};

void RunFrames(benchmark::State& state, const fixtures::PostEffectFileContent& content) {
  GlPostEffect effect(content);
  if (!effect.Ready()) {
    state.SkipWithError(("the OpenGL post effect cannot be made: " + effect.Error()).c_str());
    return;
  }
  for (auto _ : state)
    if (!effect.Frame()) state.SkipWithError("the effect did not draw");
}

void BM_PostEffectFullScreenCopy(benchmark::State& state) {
  RunFrames(state, fixtures::CopyPostEffectContent(false));
}
BENCHMARK(BM_PostEffectFullScreenCopy)->Unit(benchmark::kMillisecond);

void BM_PostEffectBloomPyramid(benchmark::State& state) {
  RunFrames(state, fixtures::PyramidPostEffectContent(true));
}
BENCHMARK(BM_PostEffectBloomPyramid)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace obgl
