// Fuzz target: the battle figures' motion files and motion key files. The input's first byte
// chooses: even a motion file, which stands for every motion file of the resource archives
// while both levels' tables are sampled, turned and read at several times; odd a motion key
// file, which builds a key table whose cells and keys are then read.
#include <cstdint>
#include <vector>

#include "fixtures/battle/motion_files.h"
#include "fixtures/gfx/device_host.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/units/presentation/figure_motion_tables.h"
#include "game/units/presentation/motion_key_tables.h"
#include "game/units/presentation/resource_file_source.h"

namespace hzfuzz {
namespace {

// The tables' allocator; the shared device's engine is more than the tables need.
fixtures::HeapAllocator& MotionFuzzHeap() {
  static fixtures::HeapAllocator heap;
  return heap;
}

// Answers every file id with the input.
class MotionFuzzFiles final : public IResourceFileSource {
 public:
  explicit MotionFuzzFiles(std::span<const std::uint8_t> file) : file_(file) {}
  bool Load(std::uint32_t, const std::uint8_t** data, std::uint32_t* size) override {
    *data = file_.data();
    *size = static_cast<std::uint32_t>(file_.size());
    return true;
  }

 private:
  std::span<const std::uint8_t> file_;
};

bool RunMotionFuzzFile(std::span<const std::uint8_t> file) {
  MotionFuzzFiles files(file);
  CFigureMotionTables tables;
  if (!tables.Init(&MotionFuzzHeap(), kFigureMotionMapLevel | kFigureMotionBattleLevel, 0.5f,
                   files))
    return false;
  for (int k = 0; k < kFigureMotionCount; ++k) {
    tables.FrameCount(k);
    for (const float t : {0.0f, 0.3f, 1.0f, 7.5f}) {
      tables.FrameAt(k, t, 1.0f, true, false);
      tables.FrameAt(k, t, 1.0f, false, true);
      tables.RotatedFrameAt(k, k % kFigureMotionRotations, t, 2.0f, false, false);
    }
  }
  return true;
}

bool RunMotionKeyFuzzFile(std::span<const std::uint8_t> file) {
  CMotionKeyTable table;
  if (!table.Build(file.data(), static_cast<std::uint32_t>(file.size()), &MotionFuzzHeap()))
    return false;
  for (std::int32_t row = -1; row <= table.Rows(); ++row) {
    table.LastKeyOfRow(row);
    for (std::int32_t column = -1; column <= table.Columns(); ++column) {
      table.Cell(row, column);
      table.Keys(row, column);
    }
  }
  table.LastRowWithKeys();
  return true;
}

FuzzBytes WithMotionKind(std::uint8_t kind, const std::vector<std::uint8_t>& file) {
  FuzzBytes bytes = {kind};
  bytes.insert(bytes.end(), file.begin(), file.end());
  return bytes;
}

}  // namespace

bool RunMotionFilesInput(std::span<const std::uint8_t> input) {
  if (input.empty()) return false;
  const std::span<const std::uint8_t> file = input.subspan(1);
  return (input[0] & 1) == 0 ? RunMotionFuzzFile(file) : RunMotionKeyFuzzFile(file);
}

// A motion of three frames and one of 61; key files of 2 x 3 cells with empty cells and of
// one row.
std::vector<FuzzBytes> MotionFilesSeeds() {
  std::vector<Matrix44> frames(3);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    frames[i] = Matrix44{};
    frames[i].m[0][0] = frames[i].m[1][1] = frames[i].m[2][2] = frames[i].m[3][3] = 1.0f;
    frames[i].m[3][0] = static_cast<float>(i);
  }
  std::vector<Matrix44> long_motion(61, frames[1]);
  return {WithMotionKind(0, fixtures::MotionFileBytes(frames)),
          WithMotionKind(0, fixtures::MotionFileBytes(long_motion)),
          WithMotionKind(
              1, fixtures::MotionKeyFileBytes(2, 3, {{1, 2}, {}, {3}, {4, 5, 6}, {}, {7}}, 0x5A)),
          WithMotionKind(1, fixtures::MotionKeyFileBytes(1, 2, {{}, {9}}))};
}

}  // namespace hzfuzz
