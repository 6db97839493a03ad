// The skin shader: its commit without changes on the recording backend beside the standard
// shader's unchanged commit in the same run (target: at most 1 us), and on the OpenGL backend
// (Mesa's llvmpipe through EGL surfaceless) its two blur passes over a 256 x 256 target beside
// one plain full-screen copy quad of the same size (target: within 3x), and beside the same
// three target passes (the light pass's clear, two dependent full-target copies) with copies
// for work: on a software renderer each pass waits for the one before it.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/engine/gfx/recorder_device.h"
#include "bench/engine/shaders/bench_shaders.h"
#include "engine/core/input_stream.h"
#include "engine/gfx/vertex_elements.h"
#include "engine/shaders/model/skin_shader.h"
#include "engine/shaders/standard_shaders.h"
#include "fixtures/shader/map_shader_libraries_scenery.h"
#include "fixtures/shader/model_shader_libraries_skin.h"
#include "platform/gfx9/gl_backend.h"
#include "platform/gfx9/gl_context.h"

namespace obgl {
namespace {

constexpr int32_t kSkinBenchSide = 256;

CShader* CreateSkinBenchShader(CDX9GraphicsDevice* device, IMemoryAllocator* heap,
                               CShaderStateManager* manager,
                               const fixtures::ShaderLibraryContent& content, bool skin) {
  return bench::CreateBenchShader(device, heap, manager, fixtures::WriteShaderLibrary(content),
                                  skin ? CreateSkinShader : CreateStandardShader);
}

// Three render textures of one size, released with the holder.
struct SkinBenchTargets {
  SkinBenchTargets(CDX9GraphicsDevice* device, int32_t side) {
    for (CDX9Texture*& t : textures) t = device->CreateTexture(side, side, 1, 1, 0, 0);
  }
  ~SkinBenchTargets() {
    for (CDX9Texture* t : textures)
      if (t) t->Release();
  }
  bool Ready() const { return textures[0] && textures[1] && textures[2]; }
  CDX9Texture* textures[3] = {};
};

void BM_SkinCommitUnchanged(benchmark::State& state) {
  bench::RecorderDevice r;
  CShaderStateManager* manager = CShaderStateManager::Create(r.device, &r.heap);
  auto* skin = static_cast<CSkinShader*>(
      CreateSkinBenchShader(r.device, &r.heap, manager, fixtures::SkinShaderLibrary(), true));
  SkinBenchTargets targets(r.device, 64);
  skin->SetBlurTargets(targets.textures[0], targets.textures[1], targets.textures[2]);
  // The final pass: the blurred light bound, every parameter sent once.
  skin->Begin();
  skin->GetPassCount();
  skin->BeginPass(1);
  skin->CommitChanges();
  for (auto _ : state) skin->CommitChanges();
  skin->Release();
  manager->Release();
}
BENCHMARK(BM_SkinCommitUnchanged)->Unit(benchmark::kNanosecond);

void BM_StandardCommitBesideSkin(benchmark::State& state) {
  bench::RecorderDevice r;
  CShaderStateManager* manager = CShaderStateManager::Create(r.device, &r.heap);
  const fixtures::ShaderLibraryContent content =
      bench::WithoutTechniques(fixtures::NormalMapShaderLibrary());
  CShader* shader = CreateSkinBenchShader(r.device, &r.heap, manager, content, false);
  shader->Begin();
  shader->GetPassCount();
  shader->BeginPass(0);
  shader->CommitChanges();
  for (auto _ : state) shader->CommitChanges();
  shader->Release();
  manager->Release();
}
BENCHMARK(BM_StandardCommitBesideSkin)->Unit(benchmark::kNanosecond);

// The engine device on the OpenGL backend with a 256 x 256 back buffer, the skin shader and
// its targets of the same size.
class SkinBlurBench {
 public:
  SkinBlurBench() {
    std::string why;
    static std::shared_ptr<gfx9::GlContext> context = gfx9::CreateSurfacelessContext(&why);
    if (!context) {
      error_ = "OpenGL unavailable: " + why;
      return;
    }
    static constexpr S_SYSTEM_PARAM kParam{{0x40002, 20, 3, 1, 0, 0}, nullptr};
    block_ = static_cast<uint8_t*>(std::aligned_alloc(64, 6u << 20));
    system_ = CDX9System::CreateInPlace(block_, 6u << 20, &kParam);
    direct3d_ = gfx9::CreateGlDirect3D(context, gfx9::OpenGlMachineProfile(*context));
    desc_.direct3d = direct3d_;
    device_ = CDX9GraphicsDevice::Create(desc_, &heap_);
    S_DX9_GD_DISPLAY_SETTINGS settings;
    settings.width = settings.minDepthWidth = kSkinBenchSide;
    settings.height = settings.minDepthHeight = kSkinBenchSide;
    settings.colourSpace = 0;
    if (!device_ || !device_->Reset(settings, true)) {
      error_ = "OpenGL device not created";
      return;
    }
    manager_ = CShaderStateManager::Create(device_, &heap_);
    skin_ = static_cast<CSkinShader*>(
        CreateSkinBenchShader(device_, &heap_, manager_, fixtures::SkinShaderLibrary(), true));
    targets_ = std::make_unique<SkinBenchTargets>(device_, kSkinBenchSide);
    const float quad[4][5] = {
        {-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
    quad_ = device_->CreateVertexStream(quad, sizeof quad, 0);
    const S_VERTEX_ELEMENT elements[] = {{0, 0, ElementTypeFromD3D(D3DDeclType::Float3), 0,
                                          static_cast<uint8_t>(D3DDeclUsage::Position), 0},
                                         {0, 12, ElementTypeFromD3D(D3DDeclType::Float2), 0,
                                          static_cast<uint8_t>(D3DDeclUsage::TexCoord), 0}};
    declaration_ = device_->GetVertexDeclaration(elements, 2);
    if (!manager_ || !skin_ || !targets_->Ready() || !quad_ || !declaration_ ||
        !skin_->SetBlurTargets(targets_->textures[0], targets_->textures[1],
                               targets_->textures[2]) ||
        !device_->BeginFrame(kClearColour, 0, 1.0f, 0) || !skin_->Begin()) {
      error_ = "skin shader not ready";
      return;
    }
    skin_->GetPassCount();
  }
  ~SkinBlurBench() {
    if (device_) {
      device_->SetStreamSource(0, nullptr, 0, 0);
      device_->SetVertexDeclaration(nullptr);
      if (device_->IsFrameOpen()) device_->EndFrame();
    }
    if (skin_) skin_->Release();
    targets_.reset();
    if (quad_) quad_->Release();
    if (declaration_) declaration_->Release();
    if (manager_) manager_->Release();
    if (device_) device_->Release();
    if (direct3d_) direct3d_->Release();
    if (system_) system_->Release();
    std::free(block_);
  }
  const std::string& Error() const { return error_; }
  // Pass 0 without a model: target 0 cleared, then both blurs inside its end.
  void Blur() {
    skin_->BeginPass(0);
    skin_->EndPass();
  }
  // The final pass as a plain copy: one full-screen quad sampling target 2.
  void Copy() {
    skin_->BeginPass(1);
    skin_->CommitChanges();
    device_->SetVertexDeclaration(declaration_);
    device_->SetStreamSource(0, quad_, 20, 0);
    device_->DrawPrimitive(4, 0, 4);
    skin_->EndPass();
  }
  // The blur's three target passes with plain copies for work: target 0 cleared, then copied
  // into target 1 and that into target 2, each by one full-target 2D quad. What the passes cost
  // on their own, each waiting for the one before.
  void CopyChain() {
    CDX9Surface* surfaces[3];
    for (int i = 0; i < 3; ++i) surfaces[i] = targets_->textures[i]->LevelSurface(0);
    device_->PushColorTargetsAndClear(&surfaces[0], 1, true, kClearColour, 0);
    device_->PopRenderTarget();
    constexpr float kSide = kSkinBenchSide;
    for (int i = 1; i < 3; ++i) {
      device_->PushColorTargets(&surfaces[i], 1, true);
      device_->Begin2D();
      device_->Set2DPixelMode(3, nullptr);
      device_->SetTexture(0, &targets_->textures[i - 1]->Record());
      device_->DrawRect2D(0.0f, 0.0f, kSide, kSide, 0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu, 0.0f);
      device_->End2D();
      device_->PopRenderTarget();
    }
    device_->SetTexture(0, nullptr);
  }

 private:
  std::string error_;
  uint8_t* block_ = nullptr;
  CDX9System* system_ = nullptr;
  bench::HeapAllocator heap_;
  gfx9::IDirect3D9* direct3d_ = nullptr;
  S_DX9_GD_DESC desc_;
  CDX9GraphicsDevice* device_ = nullptr;
  CShaderStateManager* manager_ = nullptr;
  CSkinShader* skin_ = nullptr;
  std::unique_ptr<SkinBenchTargets> targets_;
  CDX9VertexStream* quad_ = nullptr;
  CDX9VertexDeclaration* declaration_ = nullptr;
};

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Runs one step of a fresh bench per iteration, waiting for the renderer after each. Beside
// the wall time, `process_cpu_us`: the processor time of the whole process (the renderer's
// threads included) per step, which a loaded machine's waits for a core leave out.
void RunSkinBlurBench(benchmark::State& state, void (SkinBlurBench::*step)()) {
  SkinBlurBench bench;
  if (!bench.Error().empty()) {
    state.SkipWithError(bench.Error().c_str());
    return;
  }
  const double cpu = ProcessCpuSeconds();
  for (auto _ : state) {
    (bench.*step)();
    glFinish();
  }
  const double steps = static_cast<double>(state.iterations());
  state.counters["process_cpu_us"] = steps > 0 ? 1e6 * (ProcessCpuSeconds() - cpu) / steps : 0.0;
}

void BM_SkinBlurPasses256(benchmark::State& state) {
  RunSkinBlurBench(state, &SkinBlurBench::Blur);
}
BENCHMARK(BM_SkinBlurPasses256)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CopyQuadBesideSkinBlur256(benchmark::State& state) {
  RunSkinBlurBench(state, &SkinBlurBench::Copy);
}
BENCHMARK(BM_CopyQuadBesideSkinBlur256)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ThreeTargetPassesOfCopiesBesideSkinBlur256(benchmark::State& state) {
  RunSkinBlurBench(state, &SkinBlurBench::CopyChain);
}
BENCHMARK(BM_ThreeTargetPassesOfCopiesBesideSkinBlur256)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
}  // namespace obgl
