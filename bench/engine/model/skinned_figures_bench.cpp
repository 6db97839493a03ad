// A frame of 200 skinned figures of 128 bones: each samples a compact motion into a
// transform pose, blends two motions into its matrix pose, computes its world matrices and
// builds its three skinning palettes (in one walk); the same figures with only the palette the
// game's skinned draw reads; beside them, in the same run, the same number of figures' worth of
// plain 4x4 products (one a bone). Target: at most 25 us a figure and within 4x the plain loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "bench/engine/gfx/recorder_device.h"
#include "engine/core/input_stream.h"
#include "engine/model/model_data.h"
#include "engine/model/model_object.h"
#include "engine/model/motion_data.h"
#include "engine/model/motion_data2.h"
#include "fixtures/model/model_file_writer.h"
#include "fixtures/model/motion2_file_writer.h"
#include "fixtures/model/motion_file_writer.h"
#include "platform/gfx9/d3dx_math.h"

namespace obgl {
namespace {

constexpr uint32_t kFigures = 200;
constexpr uint32_t kFigureBones = 128;
constexpr uint32_t kFigureChains = 8;
constexpr uint32_t kBonesPerChain = kFigureBones / kFigureChains;

// The skinned limb's geometry on a skeleton of 8 chains of 16 bones, one bone map naming
// every bone (through the matrix table, as inverse bind matrices do).
std::vector<uint8_t> FigureModelFile() {
  fixtures::ModelFileContent c = fixtures::SkinnedLimbModel();
  fixtures::ModelSkeletonContent& k = c.skeletons[0];
  k.flags = (kFigureChains - 1) << 1;
  k.bones.clear();
  k.idTable.clear();
  for (uint32_t i = 0; i < kFigureBones; ++i) {
    const bool root = i % kBonesPerChain == 0;
    k.bones.push_back(fixtures::ModelBone(root ? -1 : static_cast<int32_t>(i - 1),
                                          {0.0f, root ? 0.0f : 0.1f, 0.0f}));
    k.idTable.push_back(static_cast<int16_t>(i));
  }
  k.secondTable.assign(kFigureChains, static_cast<int16_t>(kBonesPerChain - 1));
  std::vector<BoneMapEntry> map;
  for (uint32_t i = 0; i < kFigureBones; ++i) map.push_back({i, 0, i});
  c.geometry->boneMaps = {map};
  c.matrices.assign(kFigureBones, c.matrices[0]);
  return fixtures::ModelFileWriter::Write(c);
}

// Quaternion and translation tracks for every bone, four Hermite segments over 1 s.
std::vector<uint8_t> FigureMotionFile(float phase) {
  fixtures::MotionContent m;
  m.quaternions = true;
  fixtures::MotionListContent list;
  for (uint32_t bone = 0; bone < kFigureBones; ++bone) {
    fixtures::MotionTrackContent track{4, {}};
    for (int c = 0; c < 7; ++c) {
      std::vector<fixtures::CurveKey> keys;
      for (int k = 0; k <= 4; ++k) {
        const float t = static_cast<float>(k) * 0.25f;
        keys.push_back({t, c == 3 ? 1.0f : 0.2f * std::sin(phase + t * 6.0f + c), 0.1f});
      }
      track.components.push_back(fixtures::HermiteCurve(keys));
    }
    list.entries.push_back({bone, track});
  }
  m.lists.push_back(list);
  return fixtures::BuildMotionFile(m);
}

// Rotation and translation channels for every bone, four linear segments over 30 frames.
std::vector<uint8_t> FigureMotion2File() {
  fixtures::Motion2Content m;
  m.flags = 1;
  for (uint32_t bone = 0; bone < kFigureBones; ++bone) {
    std::vector<fixtures::Motion2KeyFrame> turn, move;
    for (uint16_t k = 0; k <= 4; ++k) {
      const float a = 0.3f * std::sin(static_cast<float>(bone + k));
      turn.push_back({static_cast<uint16_t>(k * 30 / 4), {a, 0.5f * a, 0.0f}});
      move.push_back({static_cast<uint16_t>(k * 30 / 4), {0.0f, 0.1f, a}});
    }
    m.tracks.push_back({static_cast<uint16_t>(bone),
                        {fixtures::LinearChannel(0, turn), fixtures::LinearChannel(1, move)}});
  }
  return fixtures::BuildMotion2File(m);
}

template <class Motion>
Motion* LoadFigureMotion(const std::vector<uint8_t>& bytes, IMemoryAllocator* heap) {
  CByteArrayInputStream stream;
  stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()));
  return Motion::Load(stream, heap);
}

// The frames of the figures, each building the palettes of `formats` in one walk.
void SkinnedFiguresFrames(benchmark::State& state, std::span<const SkinPaletteFormat> formats) {
  bench::RecorderDevice r;
  const std::vector<uint8_t> file = FigureModelFile();
  CByteArrayInputStream stream;
  stream.Open(file.data(), 0, static_cast<uint32_t>(file.size()));
  CModelData* model = CModelData::CreateModelData(stream, r.device, &r.heap, nullptr);
  CMotionData* walk = LoadFigureMotion<CMotionData>(FigureMotionFile(0.0f), &r.heap);
  CMotionData* run = LoadFigureMotion<CMotionData>(FigureMotionFile(1.5f), &r.heap);
  CMotionData2* sway = LoadFigureMotion<CMotionData2>(FigureMotion2File(), &r.heap);
  if (!model || !walk || !run || !sway) {
    state.SkipWithError("the figure's files do not load");
    return;
  }
  std::vector<std::unique_ptr<CModelObject>> figures;
  for (uint32_t i = 0; i < kFigures; ++i) {
    figures.push_back(std::make_unique<CModelObject>());
    figures.back()->SetModel(model);
  }
  std::vector<BoneTransform> pose(kFigureBones);
  std::vector<std::vector<uint8_t>> palettes;
  std::vector<CModelObject::SkinPaletteRequest> requests;
  for (const SkinPaletteFormat format : formats) {
    const uint32_t bytes = SkinPaletteEntryBytes(format) * kFigureBones;
    requests.push_back({format, palettes.emplace_back(bytes).data(), bytes});
  }
  Matrix44 world{};
  MatrixScaling(&world, {1, 1, 1, 1});
  float time = 0.0f;
  for (auto _ : state) {
    time += 1.0f / 60.0f;
    if (time > 1.0f) time = 0.0f;
    for (uint32_t i = 0; i < kFigures; ++i) {
      CModelObject& figure = *figures[i];
      const PoseTarget target = figure.Pose();
      const float t = time + 0.003f * static_cast<float>(i);
      ApplyMotion2ToTransforms(target, pose.data(), *sway, t);
      BlendMotions(target, {walk, 0, t}, {run, 0, t * 0.5f}, 0.3f, false);
      world.m[3][0] = static_cast<float>(i);
      figure.ComputeWorldMatrices(&world);
      figure.BuildSkinPalettes(requests);
      benchmark::DoNotOptimize(requests.data());
      benchmark::DoNotOptimize(pose.data());
    }
  }
  state.counters["seconds_per_figure"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFigures,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  figures.clear();
  walk->Release();
  run->Release();
  sway->Release();
  model->Release();
}

constexpr SkinPaletteFormat kEveryPalette[] = {SkinPaletteFormat::kDualQuaternion,
                                               SkinPaletteFormat::kDualQuaternionScale,
                                               SkinPaletteFormat::kMatrix};
void BM_SkinnedFiguresFrame(benchmark::State& state) { SkinnedFiguresFrames(state, kEveryPalette); }
BENCHMARK(BM_SkinnedFiguresFrame)->Unit(benchmark::kMicrosecond);

// The same figures with only the palette the game's skinned draw reads (the matrix one).
void BM_SkinnedFiguresFrameAsDrawn(benchmark::State& state) {
  constexpr SkinPaletteFormat kDrawn[] = {SkinPaletteFormat::kMatrix};
  SkinnedFiguresFrames(state, kDrawn);
}
BENCHMARK(BM_SkinnedFiguresFrameAsDrawn)->Unit(benchmark::kMicrosecond);

// The same number of figures' worth of plain 4x4 products, one a bone.
void BM_PlainProductsOfAFiguresFrame(benchmark::State& state) {
  std::vector<Matrix44> matrices(kFigureBones);
  for (uint32_t i = 0; i < kFigureBones; ++i) {
    MatrixRotationY(&matrices[i], static_cast<float>(i) * 0.01f);
    matrices[i].m[3][1] = 0.1f;
  }
  Matrix44 world{};
  MatrixScaling(&world, {1, 1, 1, 1});
  std::vector<Matrix44> out(kFigureBones);
  for (auto _ : state) {
    for (uint32_t i = 0; i < kFigures; ++i) {
      world.m[3][0] = static_cast<float>(i);
      for (uint32_t b = 0; b < kFigureBones; ++b) {
        gfx9::D3DXMatrixMultiply(&out[b], &matrices[b], &world);
      }
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.counters["seconds_per_figure"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFigures,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainProductsOfAFiguresFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace obgl
