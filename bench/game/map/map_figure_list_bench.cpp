// The map figure list's frame on the recording device: 256 figures (district outlines and
// fills, markers) added in the same order every frame and drawn, so that their engine figures
// are kept, beside the same figures added in a turning order, which rebuilds every one.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/gfx/graphics_device.h"
#include "engine/shaders/shader_create.h"
#include "engine/shaders/shader_file.h"
#include "engine/shaders/shader_state_manager.h"
#include "engine/shaders/standard_shaders.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/map/stage_material_libraries.h"
#include "fixtures/shader/shader_library_writer.h"
#include "fixtures/world/map/district_shapes.h"
#include "game/map/overlay/map_figure_list.h"
#include "game/world/bases/kukaku.h"

namespace {

constexpr int kBenchDistricts = 64;

// A device, a state manager and the two shaders the list draws with.
class FigureBenchStage {
 public:
  FigureBenchStage() {
    if (host_.Device() == nullptr) return;
    manager_ = obgl::CShaderStateManager::Create(host_.Device(), &host_.Heap());
    bytes_ = fixtures::WriteShaderLibrary(fixtures::StageConstantColourShaderLibrary());
    shapes_ = MakeShader();
    planes_ = MakeShader();
    for (int i = 0; i < kBenchDistricts; ++i)
      fixtures::ShapeDistrict(
          districts_[std::size_t(i)],
          i % 2 == 0 ? fixtures::DistrictShape::kLShape : fixtures::DistrictShape::kSquare,
          {10240 + (i % 8) * 4096, 10240 + (i / 8) * 4096}, 1024);
  }
  ~FigureBenchStage() {
    for (obgl::CShader* shader : {shapes_, planes_})
      if (shader != nullptr) shader->Release();
    if (manager_ != nullptr) manager_->Release();
    if (host_.Device() != nullptr) host_.Device()->UnbindAll();
  }
  bool Ready() const { return shapes_ != nullptr && planes_ != nullptr; }
  obgl::CDX9GraphicsDevice& Device() { return *host_.Device(); }
  obgl::CShader* Shapes() const { return shapes_; }
  obgl::CShader* Planes() const { return planes_; }
  const CKukaku* District(int i) const { return &districts_[std::size_t(i % kBenchDistricts)]; }

 private:
  obgl::CShader* MakeShader() {
    obgl::CByteArrayInputStream stream;
    if (manager_ == nullptr || !stream.Open(bytes_.data(), 0, std::uint32_t(bytes_.size())))
      return nullptr;
    obgl::CShaderFile* library = obgl::CShaderFile::Load(stream, &host_.Heap(), &host_.Heap());
    if (library == nullptr) return nullptr;
    obgl::S_SHADER_CREATE_ARGS args;
    args.device = host_.Device();
    args.allocator = &host_.Heap();
    args.createPrograms = true;
    args.stateManager = manager_;
    return obgl::CreateShaderFromLibrary<obgl::CConstantColorShader>(library, args);
  }

  fixtures::RecordingDeviceHost host_;
  obgl::CShaderStateManager* manager_ = nullptr;
  std::vector<std::uint8_t> bytes_;
  obgl::CShader* shapes_ = nullptr;
  obgl::CShader* planes_ = nullptr;
  std::array<CKukaku, kBenchDistricts> districts_;
};

// Figure i of a frame: an outline, a fill or a marker of its own colour.
void AddBenchFigure(CMapFigureList& list, const FigureBenchStage& stage, int i) {
  const Vector4 one{1, 1, 1, 1};
  const Vector4 colour{float(i % 7) / 7.0f, float(i % 5) / 5.0f, 0.5f, 1.0f};
  const Vector4 at{float(i), 0.0f, float(i), 1.0f};
  switch (i % 4) {
    case 0:
      list.AddDistrictOutline(at, one, colour, MapFigureBlink::kNone, MapFigureBlend::kNormal,
                              stage.District(i / 4));
      break;
    case 1:
      list.AddDistrictFill(at, one, colour, MapFigureBlink::kGlobal, MapFigureBlend::kNormal,
                           stage.District(i / 4));
      break;
    default:
      list.AddPlane(MapFigureKind::kObjectMarker, at, one, colour, MapFigureBlink::kNone,
                    MapFigureBlend::kNormal, nullptr, 0, IdentityMatrix44());
  }
}

void RunFigureListFrames(benchmark::State& state, bool turning) {
  FigureBenchStage stage;
  CMapFigureList list;
  if (!stage.Ready() || !list.Init()) {
    state.SkipWithError("no device or shaders");
    return;
  }
  int turn = 0;
  for (auto _ : state) {
    for (int i = 0; i < CMapFigureList::kSlotCount; ++i)
      AddBenchFigure(list, stage, (i + turn) % CMapFigureList::kSlotCount);
    list.Draw(stage.Device(), stage.Shapes(), stage.Planes());
    if (turning) ++turn;
  }
  state.counters["built"] =
      benchmark::Counter(double(list.FiguresBuilt()), benchmark::Counter::kAvgIterations);
  list.Release();
}

// Goal: at most 0.5 ms a frame.
void BM_FigureList256StableFigures(benchmark::State& state) { RunFigureListFrames(state, false); }
BENCHMARK(BM_FigureList256StableFigures)->Unit(benchmark::kMicrosecond);

// The baseline: the same figures rebuilt every frame.
void BM_FigureList256RebuiltFigures(benchmark::State& state) { RunFigureListFrames(state, true); }
BENCHMARK(BM_FigureList256RebuiltFigures)->Unit(benchmark::kMicrosecond);

}  // namespace
