// Motion files sampled into matrix tables, scaled and turned.
#include "game/units/presentation/figure_motion_tables.h"

#include <cstring>

namespace {

// {levels, frame rate, flag, archive file id} of the 44 motions.
constexpr FigureMotionDescriptor kFigureMotionDescriptors[kFigureMotionCount] = {
    {3, 12, 1, 372}, {3, 12, 1, 373}, {2, 6, 1, 374},  {2, 12, 1, 376}, {2, 24, 1, 377},
    {2, 12, 1, 375}, {3, 6, 1, 378},  {3, 6, 1, 379},  {2, 6, 1, 380},  {2, 6, 1, 382},
    {2, 6, 1, 381},  {3, 6, 1, 383},  {3, 6, 1, 384},  {2, 6, 1, 385},  {2, 6, 1, 387},
    {2, 6, 1, 386},  {3, 6, 1, 388},  {3, 6, 1, 389},  {2, 6, 1, 390},  {2, 6, 1, 392},
    {2, 6, 1, 393},  {2, 6, 1, 394},  {2, 6, 1, 395},  {2, 6, 1, 391},  {3, 6, 1, 396},
    {3, 6, 1, 397},  {2, 6, 1, 398},  {2, 6, 1, 400},  {3, 6, 1, 401},  {2, 6, 1, 402},
    {2, 6, 1, 403},  {2, 6, 1, 399},  {3, 24, 0, 404}, {3, 24, 0, 405}, {2, 24, 1, 406},
    {2, 24, 0, 407}, {2, 24, 0, 408}, {2, 24, 0, 409}, {3, 24, 0, 410}, {3, 24, 0, 411},
    {2, 24, 1, 412}, {2, 24, 0, 413}, {2, 24, 0, 414}, {2, 24, 0, 415},
};

// Sixteen floats of four bytes, the layout that LoadMotion copies straight into a matrix.
constexpr std::uint32_t kMotionRecordBytes = 64;
constexpr std::int32_t kMotionSamplesPerSecond = 60;
// Thirty degrees.
constexpr float kMotionRotationStep = 3.1415927f / 6.0f;

}  // namespace

// The index is not checked here, unlike in FrameAt, so the caller must keep it in range.
const FigureMotionDescriptor& FigureMotionDescriptorOf(int k) {
  return kFigureMotionDescriptors[k];
}

// Loads first, then turns, since the copies are made from the loaded tables. A motion with levels
// 2 is skipped for mask 1 (2 & 1 = 0), while one with levels 3 is loaded for either bit. After a
// failure the tables filled so far stay until Release.
bool CFigureMotionTables::Init(obgl::IMemoryAllocator* allocator, std::uint32_t levels, float scale,
                               IResourceFileSource& files) {
  for (int k = 0; k < kFigureMotionCount; ++k) {
    if ((kFigureMotionDescriptors[k].levels & levels) == 0) continue;
    if (!LoadMotion(k, allocator, scale, files)) return false;
  }
  for (int k = 0; k < kFigureMotionCount; ++k) {
    if ((kFigureMotionDescriptors[k].levels & levels) == 0 || motions_[k].Size() == 0) continue;
    if (!BuildRotations(k, allocator)) return false;
  }
  return true;
}

bool CFigureMotionTables::LoadMotion(int k, obgl::IMemoryAllocator* allocator, float scale,
                                     IResourceFileSource& files) {
  const std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (!files.Load(kFigureMotionDescriptors[k].fileId, &data, &size) || size < 4) return false;
  std::int32_t count = 0;
  std::memcpy(&count, data, sizeof(count));
  // Dividing the size avoids an overflow from multiplying the count by 64. A file of 644 bytes
  // holds (644 - 4) / 64 = 10 records, so a count of 11 fails. The negative test must come before
  // the cast, which would turn the count into a huge one.
  if (count < 0 || (size - 4) / kMotionRecordBytes < static_cast<std::uint32_t>(count)) {
    return false;
  }
  // Integer division: rate 12 gives a step of 5, rate 6 a step of 10 and rate 24 a step of 2.
  const std::int32_t step = kMotionSamplesPerSecond / kFigureMotionDescriptors[k].frameRate;
  // An incomplete last group is dropped: 62 records with a step of 5 keep 12.
  const std::uint32_t kept = static_cast<std::uint32_t>(count / step);
  if (motions_[k].Init(kept, allocator) == 0) return false;
  motions_[k].SetSize(kept);
  const Vector4 scaling{scale, scale, scale, 1.0f};
  // With a step of 5 the records taken are 4, 9, 14 and so on. The last is kept x step - 1, which
  // never passes the end of the file's count.
  for (std::uint32_t i = 0; i < kept; ++i) {
    // The last record of each group of `step`.
    const std::uint32_t record = (i + 1) * static_cast<std::uint32_t>(step) - 1;
    Matrix44 m{};
    // The 4 skips the count at the start, so record 4 begins at byte 4 + 4 x 64 = 260.
    std::memcpy(m.m, data + 4 + record * kMotionRecordBytes, kMotionRecordBytes);
    MatrixPostScale(&motions_[k].Element(i), m, scaling);
  }
  return true;
}

bool CFigureMotionTables::BuildRotations(int k, obgl::IMemoryAllocator* allocator) {
  const std::uint32_t count = motions_[k].Size();
  // Rotation 0 is a copy turned by zero, so callers can index all twelve alike; rotation 11 is
  // turned by 330 degrees. The source matrices are already scaled.
  for (int r = 0; r < kFigureMotionRotations; ++r) {
    FixedArray<Matrix44>& turned = rotated_[k][r];
    if (turned.Init(count, allocator) == 0) return false;
    turned.SetSize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      MatrixThenRotationY(&turned.Element(i), motions_[k].Element(i),
                          static_cast<float>(r) * kMotionRotationStep);
    }
  }
  return true;
}

void CFigureMotionTables::Release() {
  for (int k = 0; k < kFigureMotionCount; ++k) {
    motions_[k].Release();
    for (FixedArray<Matrix44>& turned : rotated_[k]) turned.Release();
  }
}

const Matrix44* CFigureMotionTables::FrameOf(FixedArray<Matrix44>& table, float t, float period,
                                             bool loop, bool last) {
  const std::uint32_t count = table.Size();
  if (count == 0) return nullptr;
  // Stays 0, the first matrix, when the period is not positive, which also avoids dividing by it.
  std::uint32_t index = 0;
  if (last) {
    index = count < 2 ? 0 : count - 1;
  } else if (period > 0.0f) {
    if (loop) {
      // Takes off the whole periods: t = 2.5 with period 1 becomes 0.5.
      t -= static_cast<float>(static_cast<std::int64_t>(t / period)) * period;
    } else if (t > period) {
      t = period;
    }
    const float at = static_cast<float>(count) * t / period;
    // With 10 matrices, t = 0.5 and period 2, this gives 2.5 and so index 2. A negative time gives
    // index 0, since converting a negative float to unsigned is undefined.
    index = at > 0.0f ? static_cast<std::uint32_t>(at) : 0;
    // Needed when t equals the period, where the formula gives count itself, one past the end.
    if (index > count - 1) index = count - 1;
  }
  return &table.Element(index);
}

const Matrix44* CFigureMotionTables::FrameAt(int k, float t, float period, bool loop, bool last) {
  if (k < 0 || k >= kFigureMotionCount) return nullptr;
  return FrameOf(motions_[k], t, period, loop, last);
}

const Matrix44* CFigureMotionTables::RotatedFrameAt(int k, int rotation, float t, float period,
                                                    bool loop, bool last) {
  // Both indices are checked before the arrays are touched; FrameOf then handles an empty table.
  if (k < 0 || k >= kFigureMotionCount || rotation < 0 || rotation >= kFigureMotionRotations) {
    return nullptr;
  }
  return FrameOf(rotated_[k][rotation], t, period, loop, last);
}

std::uint32_t CFigureMotionTables::FrameCount(int k) const {
  return k >= 0 && k < kFigureMotionCount ? motions_[k].Size() : 0;
}
