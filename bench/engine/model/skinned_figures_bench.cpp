// A frame of 200 skinned figures of 128 bones: each samples a compact motion into a
// transform pose, blends two motions into its matrix pose, computes its world matrices and
// builds its three skinning palettes (in one walk); the same figures with only the palette the
// game's skinned draw reads; and the figures as the battle's drawables pose them (one motion
// sampled into the matrix pose, the world matrices, the matrix palette). Beside them, in the
// same run, their baselines: the same figures' arithmetic as plain loops over plain arrays
// (checked to give the same palettes), and the same number of figures' worth of bare 4x4
// products (one a bone). Target: at most 25 us a figure and within 4x the plain loops of the
// same work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "bench/engine/gfx/recorder_device.h"
#include "engine/core/input_stream.h"
#include "engine/math/fast_trig.h"
#include "engine/math/transform_math.h"
#include "engine/model/model_data.h"
#include "engine/model/model_object.h"
#include "engine/model/motion_data.h"
#include "engine/model/motion_data2.h"
#include "engine/model/skeleton_pose.h"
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
fixtures::ModelFileContent FigureModel() {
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
  return c;
}

// Quaternion and translation tracks for every bone, four Hermite segments over 1 s.
fixtures::MotionContent FigureMotion(float phase) {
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
  return m;
}

// Rotation and translation channels for every bone, four linear segments over 30 frames.
fixtures::Motion2Content FigureMotion2() {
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
  return m;
}

template <class Motion>
Motion* LoadFigureMotion(const std::vector<uint8_t>& bytes, IMemoryAllocator* heap) {
  CByteArrayInputStream stream;
  stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()));
  return Motion::Load(stream, heap);
}

constexpr SkinPaletteFormat kEveryPalette[] = {SkinPaletteFormat::kDualQuaternion,
                                               SkinPaletteFormat::kDualQuaternionScale,
                                               SkinPaletteFormat::kMatrix};
constexpr SkinPaletteFormat kDrawnPalette[] = {SkinPaletteFormat::kMatrix};

// What a figure samples each frame: the compact motion and a blend of two motions, or one
// motion alone as a battle drawable's pose does.
enum class FigureMotions { kSwayAndBlend, kOneMotion };

// Figure i's time in a frame at `time`, and its world matrix (the identity moved i along x).
float FigureTime(float time, uint32_t i) { return time + 0.003f * static_cast<float>(i); }
Matrix44 FigureWorld(uint32_t i) {
  Matrix44 world{};
  MatrixScaling(&world, {1, 1, 1, 1});
  world.m[3][0] = static_cast<float>(i);
  return world;
}

// The figures as the game makes them: the files loaded, each figure a model object whose
// pose samples a compact motion into a transform pose, blends two motions into its matrix
// pose, computes its world matrices and builds the palettes of `formats` in one walk.
class EngineFigures {
 public:
  EngineFigures(std::span<const SkinPaletteFormat> formats, FigureMotions motions)
      : motions_(motions) {
    const std::vector<uint8_t> file = fixtures::ModelFileWriter::Write(FigureModel());
    CByteArrayInputStream stream;
    stream.Open(file.data(), 0, static_cast<uint32_t>(file.size()));
    model_ = CModelData::CreateModelData(stream, r_.device, &r_.heap, nullptr);
    walk_ = LoadFigureMotion<CMotionData>(fixtures::BuildMotionFile(FigureMotion(0.0f)), &r_.heap);
    run_ = LoadFigureMotion<CMotionData>(fixtures::BuildMotionFile(FigureMotion(1.5f)), &r_.heap);
    sway_ = LoadFigureMotion<CMotionData2>(fixtures::BuildMotion2File(FigureMotion2()), &r_.heap);
    if (!Loaded()) return;
    for (uint32_t i = 0; i < kFigures; ++i) {
      figures_.push_back(std::make_unique<CModelObject>());
      figures_.back()->SetModel(model_);
    }
    for (const SkinPaletteFormat format : formats) {
      const uint32_t bytes = SkinPaletteEntryBytes(format) * kFigureBones;
      requests_.push_back({format, palettes_.emplace_back(bytes).data(), bytes});
    }
  }
  ~EngineFigures() {
    figures_.clear();
    for (CResource* r : std::initializer_list<CResource*>{walk_, run_, sway_, model_}) {
      if (r != nullptr) r->Release();
    }
  }
  EngineFigures(const EngineFigures&) = delete;
  EngineFigures& operator=(const EngineFigures&) = delete;

  bool Loaded() const { return model_ && walk_ && run_ && sway_; }
  void Figure(uint32_t i, float time) {
    CModelObject& figure = *figures_[i];
    const PoseTarget target = figure.Pose();
    const float t = FigureTime(time, i);
    if (motions_ == FigureMotions::kOneMotion) {
      ApplyMotion(target, *walk_, 0, t);
    } else {
      ApplyMotion2ToTransforms(target, pose_.data(), *sway_, t);
      BlendMotions(target, {walk_, 0, t}, {run_, 0, t * 0.5f}, 0.3f, false);
    }
    const Matrix44 world = FigureWorld(i);
    figure.ComputeWorldMatrices(&world);
    figure.BuildSkinPalettes(requests_);
    benchmark::DoNotOptimize(requests_.data());
    benchmark::DoNotOptimize(pose_.data());
  }
  // The transform pose and the palette of format k of the last figure posed, as floats.
  std::span<const float> TransformPose() const {
    return {&pose_[0].scale[0], pose_.size() * sizeof(BoneTransform) / 4};
  }
  std::span<const float> Palette(size_t k) const {
    return {reinterpret_cast<const float*>(palettes_[k].data()), palettes_[k].size() / 4};
  }

 private:
  FigureMotions motions_;
  bench::RecorderDevice r_;
  CModelData* model_ = nullptr;
  CMotionData* walk_ = nullptr;
  CMotionData* run_ = nullptr;
  CMotionData2* sway_ = nullptr;
  std::vector<std::unique_ptr<CModelObject>> figures_;
  std::vector<BoneTransform> pose_ = std::vector<BoneTransform>(kFigureBones);
  std::vector<std::vector<uint8_t>> palettes_;
  std::vector<CModelObject::SkinPaletteRequest> requests_;
};

// The same figures' arithmetic at its natural cost: the same keys (the compact motion's packed
// words decoded as the engine decodes them), the same cubics, rotation of a rotation vector,
// normalisation, slerp, matrix rows, products and palette entries, written as the plainest
// loops over plain arrays made from the same content. No files walked, no ids looked up, no
// per-bone dispatch on track or channel types, no blocks: what any program doing this
// figure's work pays.
class PlainFigures {
 public:
  static constexpr uint32_t kSegments = 4;
  static constexpr uint32_t kComponents = 7;
  PlainFigures(bool everyPalette, FigureMotions motions)
      : everyPalette_(everyPalette), motions_(motions) {
    const fixtures::ModelFileContent model = FigureModel();
    for (uint32_t b = 0; b < kFigureBones; ++b) {
      const BoneTransform& bone = model.skeletons[0].bones[b];
      parents_[b] = bone.Parent();
      std::memcpy(bindScales_[b], bone.scale, sizeof bindScales_[b]);
      std::memcpy(inverseBind_[b].m, model.matrices[b].data(), sizeof inverseBind_[b].m);
    }
    const auto hermite = [](const fixtures::MotionContent& m, HermiteTrack* out) {
      for (uint32_t b = 0; b < kFigureBones; ++b) {
        const fixtures::MotionTrackContent& track = m.lists[0].entries[b].track;
        for (uint32_t s = 0; s < kSegments; ++s) {
          out[b].ends[s] = track.components[0].ends[s];
          for (uint32_t c = 0; c < kComponents; ++c) {
            for (uint32_t k = 0; k < 4; ++k)
              out[b].rows[s][c][k] = track.components[c].blocks[s][k];
          }
        }
      }
    };
    hermite(FigureMotion(0.0f), walk_.data());
    hermite(FigureMotion(1.5f), run_.data());
    const fixtures::Motion2Content sway = FigureMotion2();
    for (uint32_t b = 0; b < kFigureBones; ++b) {
      for (uint32_t ch = 0; ch < 2; ++ch) {
        const fixtures::Motion2ChannelContent& channel = sway.tracks[b].channels[ch];
        for (uint32_t s = 0; s < kSegments; ++s) {
          sway_[b][ch].starts[s] = channel.segments[s].start;
          for (uint32_t p = 0; p < 4; ++p) {
            const auto& v = channel.segments[s].coefficients[p];
            sway_[b][ch].words[s][p] = fixtures::PackKeyWord(v[0], v[1], v[2]);
          }
        }
      }
    }
  }

  void Figure(uint32_t i, float time) {
    const float t = FigureTime(time, i);
    if (motions_ == FigureMotions::kOneMotion) {
      SampleWalk(std::clamp(t, 0.0f, kDuration));
    } else {
      SampleSway(t);
      BlendWalkAndRun(std::clamp(t, 0.0f, kDuration), std::clamp(t * 0.5f, 0.0f, kDuration), 0.3f);
    }
    const Matrix44 world = FigureWorld(i);
    for (uint32_t b = 0; b < kFigureBones; ++b) {
      Product(parents_[b] < 0 ? world : worlds_[parents_[b]], &worlds_[b]);
    }
    WritePalettes();
    benchmark::DoNotOptimize(matrixPalette_.data());
    benchmark::DoNotOptimize(pose_.data());
  }
  std::span<const float> TransformPose() const { return {&pose_[0].scale[0], pose_.size() * 12}; }
  std::span<const float> Palette(SkinPaletteFormat format) const {
    switch (format) {
      case SkinPaletteFormat::kDualQuaternion:
        return {&dualQuaternions_[0][0][0], kFigureBones * 12};
      case SkinPaletteFormat::kDualQuaternionScale:
        return {&dualQuaternionsScaled_[0][0][0], kFigureBones * 24};
      case SkinPaletteFormat::kMatrix:
        break;
    }
    return {&matrixPalette_[0][0][0], kFigureBones * 12};
  }

 private:
  static constexpr float kDuration = 1.0f - kMotionDurationMargin;
  struct HermiteTrack {
    float ends[kSegments];
    float rows[kSegments][kComponents][4];  // a, b, c, d of ((a t + b) t + c) t + d
  };
  struct PackedChannel {
    uint16_t starts[kSegments];
    uint64_t words[kSegments][4];  // per segment the packed words of t^0 .. t^3
  };
  struct Transform {
    float scale[4], rotation[4], translation[4];
  };

  // The compact motion's rotation (as a quaternion) and translation into the transform pose,
  // the scale from the bind pose.
  void SampleSway(float time) {
    constexpr uint32_t kFrames = 30;
    const float at = 30.0f * std::max(time, 0.0f) * 65536.0f;
    const uint32_t position = !(at > 0.0f)                      ? 0
                              : at >= float{kFrames} * 65536.0f ? kFrames << 16
                                                                : static_cast<uint32_t>(at);
    const uint32_t frame = position >> 16;
    for (uint32_t b = 0; b < kFigureBones; ++b) {
      float v[2][3];
      for (uint32_t ch = 0; ch < 2; ++ch) {
        const PackedChannel& c = sway_[b][ch];
        uint32_t s = 0;
        while (s + 1 < kSegments && frame >= c.starts[s + 1]) ++s;
        const int64_t start = c.starts[s];
        const int64_t end = s + 1 < kSegments ? c.starts[s + 1] : kFrames;
        const float local = std::clamp(static_cast<float>(int64_t{position} - (start << 16)) /
                                           static_cast<float>((end - start) << 16),
                                       0.0f, 1.0f);
        float w[4][3];
        for (uint32_t p = 0; p < 4; ++p) Unpack(c.words[s][p], w[p]);
        for (uint32_t k = 0; k < 3; ++k) {
          v[ch][k] = ((w[3][k] * local + w[2][k]) * local + w[1][k]) * local + w[0][k];
        }
      }
      const float angle = std::sqrt(v[0][0] * v[0][0] + v[0][1] * v[0][1] + v[0][2] * v[0][2]);
      float sine = 0.0f, cosine = 1.0f;
      SinCos(angle * 0.5f, &sine, &cosine);
      const float k = angle <= kRotVecEpsilon ? 0.5f : sine / angle;
      Transform& out = pose_[b];
      std::memcpy(out.scale, bindScales_[b], sizeof out.scale);
      out.rotation[0] = v[0][0] * k;
      out.rotation[1] = v[0][1] * k;
      out.rotation[2] = v[0][2] * k;
      out.rotation[3] = cosine;
      out.translation[0] = v[1][0];
      out.translation[1] = v[1][1];
      out.translation[2] = v[1][2];
      out.translation[3] = 1.0f;
    }
  }
  // A packed word's three signed 20-bit values times 2^(e - 15).
  static void Unpack(uint64_t word, float* out) {
    const auto lo = static_cast<uint32_t>(word);
    const auto hi = static_cast<uint32_t>(word >> 32);
    const float scale = std::bit_cast<float>(((hi >> 28) + 112u) << 23);
    out[0] = static_cast<float>(static_cast<int32_t>(hi << 4) >> 12) * scale;
    out[1] =
        static_cast<float>(static_cast<int32_t>(((hi & 0xFFu) << 24) | ((lo >> 20) << 12)) >> 12) *
        scale;
    out[2] = static_cast<float>(static_cast<int32_t>(lo << 12) >> 12) * scale;
  }

  // A bone's seven components at x: its segment, then the cubics.
  static void SampleTrack(const HermiteTrack& track, float x, float* out) {
    uint32_t s = 0;
    while (s + 1 < kSegments && !(track.ends[s] > x)) ++s;
    const float start = s == 0 ? 0.0f : track.ends[s - 1];
    const float length = track.ends[s] - start;
    const float t = std::clamp(length > 0.0f ? (x - start) / length : 0.0f, 0.0f, 1.0f);
    for (uint32_t c = 0; c < kComponents; ++c) {
      const float* r = track.rows[s][c];
      out[c] = ((r[0] * t + r[1]) * t + r[2]) * t + r[3];
    }
  }
  static Vector4 Normalised(const float* q) {
    const float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    return {q[0] / n, q[1] / n, q[2] / n, q[3] / n};
  }
  // Each bone's sample of the walk as its matrix: the rotation of the unit quaternion, the
  // translation.
  void SampleWalk(float x) {
    for (uint32_t b = 0; b < kFigureBones; ++b) {
      float a[kComponents];
      SampleTrack(walk_[b], x, a);
      const RotationRows rows = QuaternionRotationRows(Normalised(a), 2.0f);
      Matrix44& m = worlds_[b];
      for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) m.m[r][k] = rows.m[r][k];
        m.m[r][3] = 0.0f;
      }
      for (int k = 0; k < 3; ++k) m.m[3][k] = a[4 + k];
      m.m[3][3] = 1.0f;
    }
  }
  // Each bone's two samples, their rotations slerped and translations lerped, as its matrix.
  void BlendWalkAndRun(float xa, float xb, float weight) {
    for (uint32_t b = 0; b < kFigureBones; ++b) {
      float a[kComponents], c[kComponents];
      SampleTrack(walk_[b], xa, a);
      SampleTrack(run_[b], xb, c);
      const Vector4 q = QuatSlerp(Normalised(a), Normalised(c), weight);
      const float two = 2.0f / (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
      const RotationRows rows = QuaternionRotationRows(q, two);
      Matrix44& m = worlds_[b];
      for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) m.m[r][k] = rows.m[r][k];
        m.m[r][3] = 0.0f;
      }
      for (int k = 0; k < 3; ++k) m.m[3][k] = a[4 + k] + (c[4 + k] - a[4 + k]) * weight;
      m.m[3][3] = 1.0f;
    }
  }
  // *m = *m x parent.
  static void Product(const Matrix44& parent, Matrix44* m) {
    Matrix44 out;
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) {
        out.m[r][c] = m->m[r][0] * parent.m[0][c] + m->m[r][1] * parent.m[1][c] +
                      m->m[r][2] * parent.m[2][c] + m->m[r][3] * parent.m[3][c];
      }
    }
    *m = out;
  }
  void WritePalettes() {
    for (uint32_t b = 0; b < kFigureBones; ++b) {
      // Entry 0 is bone 0's world matrix; the others take their inverse bind matrix first.
      Matrix44 m = worlds_[b];
      if (b != 0) {
        m = inverseBind_[b];
        Product(worlds_[b], &m);
      }
      for (int k = 0; k < 3; ++k) {
        for (int r = 0; r < 4; ++r) matrixPalette_[b][k][r] = m.m[r][k];
      }
      if (!everyPalette_) continue;
      // The rotation of the rows made unit length (a rigid pose's are).
      Matrix44 unit = m;
      for (int r = 0; r < 3; ++r) {
        const float squared = m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2];
        if (std::fabs(squared - 1.0f) <= 1e-6f || !(squared > 0.0f)) continue;
        for (int c = 0; c < 3; ++c) unit.m[r][c] = m.m[r][c] / std::sqrt(squared);
      }
      gfx9::D3DXQUATERNION rotation{};
      gfx9::D3DXQuaternionRotationMatrix(&rotation, &unit);
      const Vector4 q{rotation.x, rotation.y, rotation.z, rotation.w};
      const Vector4 dual =
          QuatMultiply({m.m[3][0] * 0.5f, m.m[3][1] * 0.5f, m.m[3][2] * 0.5f, 0}, q);
      const RotationRows turn = QuaternionRotationRows(q, 2.0f);
      for (float(*entry)[4] : {dualQuaternions_[b], dualQuaternionsScaled_[b]}) {
        entry[0][0] = q.x, entry[0][1] = q.y, entry[0][2] = q.z, entry[0][3] = q.w;
        entry[1][0] = dual.x, entry[1][1] = dual.y, entry[1][2] = dual.z, entry[1][3] = dual.w;
      }
      std::memcpy(dualQuaternions_[b][2], m.m[3], 16);
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
          dualQuaternionsScaled_[b][2 + r][c] =
              m.m[r][0] * turn.m[c][0] + m.m[r][1] * turn.m[c][1] + m.m[r][2] * turn.m[c][2];
        }
        dualQuaternionsScaled_[b][2 + r][3] = 0.0f;
      }
      std::memcpy(dualQuaternionsScaled_[b][5], m.m[3], 16);
    }
  }

  bool everyPalette_;
  FigureMotions motions_;
  std::array<int32_t, kFigureBones> parents_{};
  float bindScales_[kFigureBones][4] = {};
  std::array<Matrix44, kFigureBones> inverseBind_{};
  std::array<HermiteTrack, kFigureBones> walk_{}, run_{};
  std::array<std::array<PackedChannel, 2>, kFigureBones> sway_{};
  std::array<Transform, kFigureBones> pose_{};
  std::array<Matrix44, kFigureBones> worlds_{};
  std::array<float[3][4], kFigureBones> matrixPalette_{};
  std::array<float[3][4], kFigureBones> dualQuaternions_{};
  std::array<float[6][4], kFigureBones> dualQuaternionsScaled_{};
};

// Whether two runs of floats agree within float rounding: 2e-5 of a value's size (at least 1).
bool SamePalette(std::span<const float> a, std::span<const float> b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::fabs(a[i] - b[i]) > 2e-5f * std::max(1.0f, std::fabs(a[i]))) return false;
  }
  return true;
}

void CountFigures(benchmark::State& state) {
  state.counters["seconds_per_figure"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFigures,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Frames of the figures; before them the engine's figure and the plain loops' are checked to
// give the same transform poses and palettes, so that the two benchmarks time the same work.
template <class Figures>
void FiguresFrames(benchmark::State& state, std::span<const SkinPaletteFormat> formats,
                   FigureMotions motions = FigureMotions::kSwayAndBlend) {
  EngineFigures engine(formats, motions);
  if (!engine.Loaded()) {
    state.SkipWithError("the figure's files do not load");
    return;
  }
  // On the heap: the plain arrays are some 200 KB.
  const auto plainFigures = std::make_unique<PlainFigures>(formats.size() > 1, motions);
  PlainFigures& plain = *plainFigures;
  for (const float time : {0.0f, 0.37f, 0.81f}) {
    for (const uint32_t i : {0u, kFigures - 1}) {
      engine.Figure(i, time);
      plain.Figure(i, time);
      if (motions == FigureMotions::kSwayAndBlend &&
          !SamePalette(engine.TransformPose(), plain.TransformPose())) {
        state.SkipWithError("the plain loops and the engine's figure give other poses");
        return;
      }
      for (size_t k = 0; k < formats.size(); ++k) {
        if (!SamePalette(engine.Palette(k), plain.Palette(formats[k]))) {
          state.SkipWithError("the plain loops and the engine's figure give other palettes");
          return;
        }
      }
    }
  }
  Figures* figures = nullptr;
  if constexpr (std::is_same_v<Figures, EngineFigures>) {
    figures = &engine;
  } else {
    figures = &plain;
  }
  float time = 0.0f;
  for (auto _ : state) {
    time += 1.0f / 60.0f;
    if (time > 1.0f) time = 0.0f;
    for (uint32_t i = 0; i < kFigures; ++i) figures->Figure(i, time);
  }
  CountFigures(state);
}

// Every palette format, and only the one the game's skinned draw reads (the matrix one).
void BM_SkinnedFiguresFrame(benchmark::State& state) {
  FiguresFrames<EngineFigures>(state, kEveryPalette);
}
BENCHMARK(BM_SkinnedFiguresFrame)->Unit(benchmark::kMicrosecond);
void BM_SkinnedFiguresFrameAsDrawn(benchmark::State& state) {
  FiguresFrames<EngineFigures>(state, kDrawnPalette);
}
BENCHMARK(BM_SkinnedFiguresFrameAsDrawn)->Unit(benchmark::kMicrosecond);
// One motion sampled into the matrix pose, the world matrices and the matrix palette: what a
// battle drawable's pose does for its figure each frame.
void BM_SkinnedFiguresFrameAsTheBattlePosesThem(benchmark::State& state) {
  FiguresFrames<EngineFigures>(state, kDrawnPalette, FigureMotions::kOneMotion);
}
BENCHMARK(BM_SkinnedFiguresFrameAsTheBattlePosesThem)->Unit(benchmark::kMicrosecond);

// The same figures' work in plain loops: the baselines of the two above.
void BM_PlainLoopsOfTheFiguresFrame(benchmark::State& state) {
  FiguresFrames<PlainFigures>(state, kEveryPalette);
}
BENCHMARK(BM_PlainLoopsOfTheFiguresFrame)->Unit(benchmark::kMicrosecond);
void BM_PlainLoopsOfTheFiguresFrameAsDrawn(benchmark::State& state) {
  FiguresFrames<PlainFigures>(state, kDrawnPalette);
}
BENCHMARK(BM_PlainLoopsOfTheFiguresFrameAsDrawn)->Unit(benchmark::kMicrosecond);
void BM_PlainLoopsOfTheFiguresFrameAsTheBattlePosesThem(benchmark::State& state) {
  FiguresFrames<PlainFigures>(state, kDrawnPalette, FigureMotions::kOneMotion);
}
BENCHMARK(BM_PlainLoopsOfTheFiguresFrameAsTheBattlePosesThem)->Unit(benchmark::kMicrosecond);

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
  CountFigures(state);
}
BENCHMARK(BM_PlainProductsOfAFiguresFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace obgl
