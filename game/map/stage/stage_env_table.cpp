/*
 * Keeps the environment table as one block of memory and turns the selected entry, or a mix of it
 * and the one selected before, into lights, fog, water and post-effect values. Selection,
 * crossfade clock, key and factors live in one program-wide record, so all table objects share
 * them. SelectStageEnv picks the entry, AdvanceStageEnv moves the clock, and the Get and Apply
 * methods read both without changing them. Blended groups take their factor from
 * EnvCrossfadeFactor, while copied groups index the table directly. A table holds zeros until Load
 * or LoadImage succeeds, so loading comes before useful output.
 */
#include "game/map/stage/stage_env_table.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "game/world/turn/turn_predicates.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/system/process_log.h"

// Each offset is the sum of the groups before it: fog starts at 2 x 64 x 128 = 16384 and shading
// at 16384 + 64 x 124 = 24320. LoadImage fills the table with one memcpy, so a resized field would
// shift the groups after it; these checks stop the build instead.
static_assert(std::endian::native == std::endian::little, "the table's image is its memory");
static_assert(offsetof(S_STAGE_ENV_DATA, light1) == 8192);
static_assert(offsetof(S_STAGE_ENV_DATA, fog) == 16384);
static_assert(offsetof(S_STAGE_ENV_DATA, shading) == 24320);
static_assert(offsetof(S_STAGE_ENV_DATA, water) == 27392);
static_assert(offsetof(S_STAGE_ENV_DATA, modePair) == 62720);
static_assert(offsetof(S_STAGE_ENV_DATA, extra) == 63232);
static_assert(offsetof(S_STAGE_ENV_DATA, record84) == 64768);
static_assert(offsetof(S_STAGE_ENV_DATA, lightMatrixB) == 70144);
static_assert(offsetof(S_STAGE_ENV_DATA, lightMatrixA) == 74240);
static_assert(offsetof(S_STAGE_ENV_DATA, light2) == 78336);
static_assert(offsetof(S_STAGE_ENV_DATA, cameraLight) == 86528);
static_assert(offsetof(S_STAGE_ENV_DATA, block32) == 94720);
static_assert(offsetof(S_STAGE_ENV_DATA, pairedLight) == 94752);
static_assert(offsetof(S_STAGE_ENV_DATA, cloud) == 111136);
static_assert(offsetof(S_STAGE_ENV_DATA, layer) == 114208);
static_assert(offsetof(S_STAGE_ENV_DATA, toneMapping) == 120352);
static_assert(offsetof(S_STAGE_ENV_DATA, colourGrading) == 122400);

namespace {

// A |duration| below this selects without a crossfade.
constexpr float kInstantDuration = 1.1920929e-5f;

struct StageEnvProgramStateRecord {
  StageEnvKeyRecord key;
  StageEnvSelection selection;
  StageFactors factors;
};

// The record is built on the first call, so code that runs during static initialisation can use it
// too.
StageEnvProgramStateRecord& StageEnvProgramState() {
  static StageEnvProgramStateRecord state;
  return state;
}

// The crossfade's t when one runs (flag set and a positive duration); t outside 0..1, or not
// a number, counts as 1.
bool EnvCrossfadeFactor(float* t) {
  const StageEnvSelection& s = StageEnvProgramState().selection;
  if (!s.crossfading || !(s.duration > 0.0f)) return false;
  // With a duration of 2 and 0.5 elapsed, t is 0.25: a quarter of the current entry and three
  // quarters of the previous one.
  const float f = s.elapsed / s.duration;
  *t = f >= 0.0f && f <= 1.0f ? f : 1.0f;
  return true;
}

// t is not clamped here. The crossfade's t stays within 0..1, but a row factor may pass 1 slightly
// and then extrapolates.
float EnvLerp(float a, float b, float t) { return a * (1.0f - t) + b * t; }

// out may be the same array as a, as BlendOrCopyEnvRecord uses it: each element is read before it
// is written.
void EnvLerpFloats(const float* a, const float* b, float t, float* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out[i] = EnvLerp(a[i], b[i], t);
}

Vector4 EnvLerp(const Vector4& a, const Vector4& b, float t) {
  return {EnvLerp(a.x, b.x, t), EnvLerp(a.y, b.y, t), EnvLerp(a.z, b.z, t), EnvLerp(a.w, b.w, t)};
}

// A record of floats (or words that blend as floats), blended or copied whole.
template <class Record>
Record BlendOrCopyEnvRecord(const Record* group) {
  // The record is handled as a plain run of floats, so its size must divide evenly; a water pair
  // of 184 bytes is 46 floats. Going through memcpy avoids reading a struct through a float
  // pointer. A field that must not fade has to be restored by the caller.
  static_assert(sizeof(Record) % sizeof(float) == 0);
  const StageEnvSelection& s = StageEnvProgramState().selection;
  float t = 0.0f;
  if (!EnvCrossfadeFactor(&t)) return group[s.current];
  Record out;
  float a[sizeof(Record) / sizeof(float)], b[sizeof(Record) / sizeof(float)];
  std::memcpy(a, &group[s.previous], sizeof(Record));
  std::memcpy(b, &group[s.current], sizeof(Record));
  EnvLerpFloats(a, b, t, a, std::size(a));
  std::memcpy(&out, a, sizeof(Record));
  return out;
}

// The fourth components count too; they add nothing as long as both points carry the same w.
float EnvDistance4(const Vector4& a, const Vector4& b) {
  const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z, w = a.w - b.w;
  return std::sqrt(x * x + y * y + z * z + w * w);
}

float EnvCameraDistance(const obgl::S_CAMERA& camera) {
  return EnvDistance4(camera.eye, camera.target);
}

// w = 0 and x, y, z of unit length (a zero direction stays zero); with pointDown a
// direction that rises is turned downwards first.
void FinishLightDirection(Vector4* d, bool pointDown) {
  // Example with pointDown: (0, 3, 4) becomes (0, -3, 4), has length 5 and ends as (0, -0.6, 0.8).
  if (pointDown && d->y > 0.0f) d->y = -d->y;
  d->w = 0.0f;
  const float length = std::sqrt(d->x * d->x + d->y * d->y + d->z * d->z);
  if (length > 0.0f) {
    d->x /= length;
    d->y /= length;
    d->z /= length;
  }
}

// Colours, ambient and the remaining values fade; the light directions are the current
// entry's at once.
S_LIGHT_SET_RECORD BlendLightSet(const S_LIGHT_SET_RECORD& from, const S_LIGHT_SET_RECORD& to,
                                 float t) {
  // Starting from the target record is what makes the light directions switch at once: they are
  // not among the fields overwritten below.
  S_LIGHT_SET_RECORD out = to;
  out.light0Colour = EnvLerp(from.light0Colour, to.light0Colour, t);
  out.light1Colour = EnvLerp(from.light1Colour, to.light1Colour, t);
  out.ambient = EnvLerp(from.ambient, to.ambient, t);
  // Only a blended record gets this value; a copied one keeps the table's own fourth value.
  out.ambient.w = 1.0f;
  out.direction2 = RotateStageDirection(from.direction2, to.direction2, t);
  out.values96 = EnvLerp(from.values96, to.values96, t);
  out.values112 = EnvLerp(from.values112, to.values112, t);
  return out;
}

// The current record of a light group, blended while a crossfade runs; true when blended.
bool CurrentLightSet(const S_LIGHT_SET_RECORD* group, S_LIGHT_SET_RECORD* out) {
  // The result matters to GetMainLightSet, which leaves a blended colour alone; the other light
  // groups ignore it.
  const StageEnvSelection& s = StageEnvProgramState().selection;
  float t = 0.0f;
  if (!EnvCrossfadeFactor(&t)) {
    *out = group[s.current];
    return false;
  }
  *out = BlendLightSet(group[s.previous], group[s.current], t);
  return true;
}

// direction2 is not touched here, so it leaves with whatever length and w the table or the
// rotation gave it.
void FinishLights(S_LIGHT_SET_RECORD* out, bool pointDown) {
  FinishLightDirection(&out->light0Direction, pointDown);
  FinishLightDirection(&out->light1Direction, pointDown);
}

// ---- the main light's distance rows: beyond 352 light 0's colour moves from the season's
// kind-0 colour (at 362) through a brighter one (1,186) to the brightest at the camera's
// farthest distance.
constexpr float kMainLightAdjustFrom = 352.0f;
// A row stays the upper one until the camera is 10 beyond it. At 1190 the pair is still 362 and
// 1186, with t = 828 / 824, just above 1.
constexpr float kMainLightRowMargin = 10.0f;
constexpr float kMainLightNearDistance = 362.0f;
constexpr float kMainLightMiddleDistance = 1186.0f;
constexpr Vector4 kMainLightMiddleColour[kStageEnvSeasons] = {{3.5f, 3.3f, 3.2f, 1.0f},
                                                              {3.3f, 3.1f, 3.0f, 1.0f},
                                                              {3.5f, 3.3f, 3.2f, 1.0f},
                                                              {3.5f, 3.3f, 3.2f, 1.0f}};
constexpr Vector4 kMainLightFarColour[kStageEnvSeasons] = {{4.0f, 3.8f, 3.7f, 1.0f},
                                                           {3.7f, 3.5f, 3.4f, 1.0f},
                                                           {4.0f, 3.8f, 3.2f, 1.0f},
                                                           {4.0f, 3.8f, 3.7f, 1.0f}};

// The factor between two rows: 0 when they are the same row, else not clamped.
float EnvRowFactor(float loDistance, float rowDistance, bool sameRow, float d) {
  // With the same row on both sides the distances are equal, and the division would be by zero.
  return sameRow ? 0.0f : (d - loDistance) / (rowDistance - loDistance);
}

// ---- the fog's distance rows
struct StageFogDistanceRow {
  float distance;
  float start;
  float end;
  float extra;
};
// A row's start and end of -1 take the entry's own.
constexpr float kFogRowEntryValue = -1.0f;
// Rows must be in ascending distance for the lookup. The last one's 0 is only a placeholder that
// ApplyStageFog overwrites in its local copy before searching.
constexpr StageFogDistanceRow kMapFogRows[] = {
    {24.0f, kFogRowEntryValue, 600.0f, 8.0f},
    {80.0f, kFogRowEntryValue, 500.0f, 9.0f},
    {180.0f, kFogRowEntryValue, 400.0f, 10.0f},
    {362.0f, 250.0f, 350.0f, 10.0f},
    {1186.0f, 640.0f, 500.0f, 10.0f},
    {0.0f /* the camera's farthest */, 2500.0f, 500.0f, 10.0f},
};
constexpr float kBattleFogDistances[] = {5.0f, 12.0f, 40.0f, 128.0f};
constexpr float kFogNearDistance = 188.99998f;
constexpr float kFogEndScaleDistance = 120.0f;
constexpr float kFogEndExponent = 0.7f;
constexpr float kFogLeastRange = 0.1f;
constexpr std::int32_t kLinearFogMode = 1;

struct StageFogRange {
  float start;
  float end;
  float extra;
};

// The range of the rows at camera distance d: the first row farther than d, interpolated
// from the row before; beyond every row the last row's values.
StageFogRange LookUpFogRange(const StageFogDistanceRow* rows, std::size_t count, float d) {
  // Example with the map rows at d = 100: the first farther row is 180, the one before is 80, so t
  // = 0.2, end = 480 and extra = 9.2. A d nearer than the first row takes that row unchanged.
  // count must be at least 1, since the far case uses count - 1.
  std::size_t row = 0;
  while (row < count && !(rows[row].distance > d)) ++row;
  float t = 0.0f;
  std::size_t lo = 0;
  if (row == count) {
    row = lo = count - 1;
  } else {
    lo = row == 0 ? 0 : row - 1;
    t = EnvRowFactor(rows[lo].distance, rows[row].distance, lo == row, d);
  }
  return {EnvLerp(rows[lo].start, rows[row].start, t), EnvLerp(rows[lo].end, rows[row].end, t),
          EnvLerp(rows[lo].extra, rows[row].extra, t)};
}

}  // namespace

// ---- program-wide state

std::int32_t StageEnvIndex(std::int32_t season, std::int32_t kind) {
  // Each argument is corrected on its own: season 2, kind 5 gives 37, while season 7, kind 5 gives
  // 5. The result is always within 0..63, which is why the selection's indices are used on the
  // table unchecked.
  if (season < 0 || season >= kStageEnvSeasons) season = 0;
  if (kind < 0 || kind >= kStageEnvKinds) kind = 0;
  return kind + kStageEnvKinds * season;
}

// The reference is writable and separate from the selection: SelectStageEnv neither reads nor
// updates the key, so a scene that changes season has to set both.
StageEnvKeyRecord& StageEnvKey() { return StageEnvProgramState().key; }

const StageEnvSelection& GetStageEnvSelection() { return StageEnvProgramState().selection; }

bool SelectStageEnv(std::int32_t season, std::int32_t kind, float duration) {
  StageEnvSelection& s = StageEnvProgramState().selection;
  // A call during a running crossfade starts the new one from the old target entry, because the
  // partly blended values are not stored anywhere.
  s.previous = s.current;
  s.current = StageEnvIndex(season, kind);
  s.elapsed = 0.0f;
  // previous has moved on even here, but with the flag cleared the blending code no longer reads
  // it.
  if (std::fabs(duration) < kInstantDuration) {
    s.crossfading = false;
    s.duration = 0.0f;
    return false;
  }
  // A negative duration also gets here and returns true, yet EnvCrossfadeFactor requires a
  // positive one, so the current entry is copied.
  s.crossfading = true;
  s.duration = duration;
  return true;
}

void AdvanceStageEnv(float dt) {
  StageEnvSelection& s = StageEnvProgramState().selection;
  if (!s.crossfading) return;
  s.elapsed += dt;
  // With a duration of 1 and steps of 0.4, the third call reaches 1.2 and ends the fade. From then
  // on the groups are plain copies of the current entry, so the overshoot has no effect.
  if (s.elapsed >= s.duration) {
    s.crossfading = false;
    s.duration = 0.0f;
  }
}

const StageFactors& GetStageFactors() { return StageEnvProgramState().factors; }

void SetStageFactors(float first, float second, float third) {
  StageEnvProgramState().factors = {{first, second, third}};
}

// Unlike the table's constructor, this also clears the environment key.
void ResetStageEnvState() { StageEnvProgramState() = StageEnvProgramStateRecord{}; }

// Turns a about the cross product of a and b by t times their angle. Halfway from (1, 0, 0) to (0,
// 1, 0) the axis is (0, 0, 1) and the turn 45 degrees, giving about (0.707, 0.707, 0). The result
// keeps a's length and w.
Vector4 RotateStageDirection(const Vector4& a, const Vector4& b, float t) {
  constexpr float kSame = 0.0003f;
  if (std::fabs(a.x - b.x) < kSame && std::fabs(a.y - b.y) < kSame && std::fabs(a.z - b.z) < kSame)
    return b;
  const float dot = a.x * b.x + a.y * b.y + a.z * b.z;
  // The dot product is used directly as the cosine, so the angle is true only for unit vectors.
  // Outside -1..1 acos has no result, hence the early return.
  if (dot < -1.0f || dot >= 1.0f) return b;
  const gfx9::D3DXVECTOR3 axis{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  // Parallel directions of other lengths have no axis to turn about.
  if (axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f) return b;
  Matrix44 turn{};
  gfx9::D3DXMatrixRotationAxis(&turn, &axis, std::acos(dot) * t);
  const float in[4] = {a.x, a.y, a.z, a.w};
  float out[4] = {};
  // The vector is a row multiplied from the left, matching the D3DX matrix layout; swapping the
  // indices would turn the direction the other way.
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k < 4; ++k) out[c] += in[k] * turn.m[k][c];
  }
  return {out[0], out[1], out[2], out[3]};
}

// ---- the table

CStageEnvTable::CStageEnvTable() {
  // The state belongs to the program, not to this object: constructing another table drops a
  // running crossfade and goes back to entry 0. The environment key stays.
  StageEnvProgramStateRecord& state = StageEnvProgramState();
  state.selection = StageEnvSelection{};
  state.factors = StageFactors{};
}

bool CStageEnvTable::Load(std::uint32_t fileId) {
  void* data = nullptr;
  std::uint32_t size = 0;
  if (!CDataFileLoader::LoadFile(fileId, &data, &size) || data == nullptr) {
    CProcessLog::Instance().Printf("stage environment table: %s: %s\n",
                                   DescribeArchiveFile(fileId).c_str(),
                                   DescribeLoadFault(fileId).c_str());
    return false;
  }
  if (!LoadImage(data, size)) {
    CProcessLog::Instance().Printf("stage environment table: %s holds %u bytes, not %zu: refused\n",
                                   DescribeArchiveFile(fileId).c_str(), size, kStageEnvFileBytes);
    return false;
  }
  return true;
}

bool CStageEnvTable::LoadImage(const void* image, std::size_t bytes) {
  // The size is checked before anything is copied, so a refused image leaves the earlier table
  // whole.
  if (image == nullptr || bytes != kStageEnvFileBytes) return false;
  std::memcpy(&data_, image, kStageEnvFileBytes);
  return true;
}

void CStageEnvTable::GetMainLightSet(const obgl::S_CAMERA& camera, float cameraMaxDistance,
                                     S_LIGHT_SET_RECORD* out) const {
  // A blended colour is final. The distance adjustment below replaces light 0's colour outright
  // and would cancel the fade.
  const bool blended = CurrentLightSet(data_.mainLight, out);
  FinishLights(out, true);
  if (blended) return;
  const float d = EnvCameraDistance(camera);
  if (!(d > kMainLightAdjustFrom)) return;
  std::int32_t season = StageEnvKey().season;
  if (season < 0 || season >= kStageEnvSeasons) season = 0;
  // The first row uses the season's kind-0 colour even when another kind is selected. Example for
  // season 0 with a farthest distance of 4190: at d = 2688, t = 1502 / 3004 = 0.5, and red is
  // halfway between 3.5 and 4.0, so 3.75.
  const float distances[3] = {kMainLightNearDistance, kMainLightMiddleDistance, cameraMaxDistance};
  const Vector4 colours[3] = {data_.mainLight[StageEnvIndex(season, 0)].light0Colour,
                              kMainLightMiddleColour[season], kMainLightFarColour[season]};
  std::size_t row = 0;
  while (row < 3 && !(distances[row] + kMainLightRowMargin > d)) ++row;
  // More than 10 beyond the farthest distance no row matches, and the entry's own colour stays.
  if (row == 3) return;
  const std::size_t lo = row == 0 ? 0 : row - 1;
  const float t = EnvRowFactor(distances[lo], distances[row], lo == row, d);
  out->light0Colour = EnvLerp(colours[lo], colours[row], t);
}

void CStageEnvTable::GetLightSet1(S_LIGHT_SET_RECORD* out) const {
  CurrentLightSet(data_.light1, out);
  FinishLights(out, true);
}

void CStageEnvTable::GetLightSet2(S_LIGHT_SET_RECORD* out) const {
  CurrentLightSet(data_.light2, out);
  FinishLights(out, true);
}

void CStageEnvTable::GetCameraLightSet(const obgl::S_CAMERA& camera,
                                       S_LIGHT_SET_RECORD* out) const {
  CurrentLightSet(data_.cameraLight, out);
  const Vector4& eye = camera.eye;
  const Vector4& target = camera.target;
  // This replaces the table's direction, so it has to follow CurrentLightSet and precede the
  // normalising. Passing false lets the light rise when the camera looks up; light 1 of this group
  // is not turned down either.
  out->light0Direction = {target.x - eye.x, target.y - eye.y, target.z - eye.z, target.w - eye.w};
  FinishLights(out, false);
}

void CStageEnvTable::GetPairedLightSet(std::int32_t sub, S_LIGHT_SET_RECORD* out) const {
  CurrentLightSet(data_.pairedLight[sub == 0 ? 0 : 1], out);
  FinishLights(out, true);
}

void CStageEnvTable::ApplyStageFog(const obgl::S_CAMERA& camera, const StageFogOptions& options,
                                   float cameraMaxDistance, S_STAGE_FOG_RECORD* fogEntry,
                                   obgl::S_FOG* fogRecord, bool adjust) const {
  // This copy stays as the table gave it, because fogEntry is changed below and the fixed-function
  // branch needs the unadjusted range.
  const S_STAGE_FOG_RECORD blended = BlendOrCopyEnvRecord(data_.fog);
  *fogEntry = blended;
  // With fog off the entry is still written, but the engine's fog record keeps its former content.
  if (options.fogType == 0) return;
  const bool extended = options.fogType == 2;
  // The references point into fogEntry, so the adjustment writes to the pair of fields that
  // belongs to the fog type. The extra value is shared by both types.
  float& entryStart = extended ? fogEntry->extendedStart : fogEntry->linearStart;
  float& entryEnd = extended ? fogEntry->extendedEnd : fogEntry->linearEnd;
  float& entryExtra = fogEntry->extendedValues[1];
  float start = entryStart;
  float end = entryEnd;
  if (adjust) {
    const float d = EnvCameraDistance(camera);
    StageFogRange range{};
    if (IsKaisenRunning()) {
      // All battle rows carry the entry's own values, so the lookup returns those, up to rounding;
      // the distance then acts only through the scaling below.
      StageFogDistanceRow rows[std::size(kBattleFogDistances)];
      for (std::size_t i = 0; i < std::size(rows); ++i)
        rows[i] = {kBattleFogDistances[i], start, end, entryExtra};
      range = LookUpFogRange(rows, std::size(rows), d);
    } else {
      StageFogDistanceRow rows[std::size(kMapFogRows)];
      for (std::size_t i = 0; i < std::size(rows); ++i) {
        rows[i] = kMapFogRows[i];
        // Only the rows at 24, 80 and 180 take the entry's start; the ends are used as written in
        // the rows.
        if (rows[i].start == kFogRowEntryValue) rows[i].start = start;
      }
      rows[std::size(rows) - 1].distance = cameraMaxDistance;
      range = LookUpFogRange(rows, std::size(rows), d);
    }
    // The entry receives the range before scaling; the scaled start and end go only to the
    // engine's fog record.
    entryStart = start = range.start;
    entryEnd = end = range.end;
    entryExtra = range.extra;
    // Example at d = 120 on the map: the rows give an end of 460, the power factor is 1 so it
    // stays 460, and the start shrinks to 120 / 189 of its value. At d = 362 the other branch
    // gives 362 x 350 / 120, about 1056.
    if (d < kFogNearDistance) {
      start = d * start / kFogNearDistance;
      end = end * std::pow(d / kFogEndScaleDistance, kFogEndExponent);
    } else {
      end = d * end / kFogEndScaleDistance;
    }
  }
  // An end equal to or below the start would leave no fog range: 300 and 300 become 300 and 300.1.
  if (!(end > start)) end = start + kFogLeastRange;
  if (extended) {
    // v[1] is the value the adjustment may just have replaced, so the engine receives the adjusted
    // one.
    const float* v = fogEntry->extendedValues;
    obgl::SetExtendedFog(*fogRecord, start, end, fogEntry->extendedColour, fogEntry->extendedVector,
                         v[0], v[1], v[2]);
  } else if (options.fogType == 1) {
    if (options.useShaders && !options.limitedDevice) {
      // The colour's fourth word is the record's own (the divisor).
      const float colour[4] = {fogEntry->colour[0], fogEntry->colour[1], fogEntry->colour[2],
                               fogEntry->densityDivisor};
      obgl::SetLinearFog(*fogRecord, kLinearFogMode, start, end, colour);
    } else if (blended.densityDivisor > 0.0f) {
      const float colour[4] = {blended.colour[0], blended.colour[1], blended.colour[2], 1.0f};
      // A larger divisor brings the end nearer: start 100, end 500 and divisor 4 give 200. A
      // divisor of 0 or less leaves the fog record unchanged.
      const float denseEnd =
          blended.linearStart + (blended.linearEnd - blended.linearStart) / blended.densityDivisor;
      obgl::SetLinearFog(*fogRecord, kLinearFogMode, start, denseEnd, colour);
    }
  }
}

void CStageEnvTable::ApplyStageWater(S_STAGE_WATER_RECORD* streamWater,
                                     S_STAGE_WATER_RECORD* calmWater) const {
  const StageEnvSelection& s = GetStageEnvSelection();
  const S_STAGE_WATER_PAIR* group = data_.water[kStageWaterVariant];
  S_STAGE_WATER_PAIR pair = BlendOrCopyEnvRecord(group);
  // The blend treats the pair as plain floats and mixes the cycle values as well, so both are put
  // back from the current entry afterwards.
  std::memcpy(pair.stream.cycle, group[s.current].stream.cycle, sizeof(pair.stream.cycle));
  std::memcpy(pair.calm.cycle, group[s.current].calm.cycle, sizeof(pair.calm.cycle));
  *streamWater = pair.stream;
  *calmWater = pair.calm;
}

void CStageEnvTable::ApplyShadingColours(S_STAGE_SHADING_COLOURS* out) const {
  *out = BlendOrCopyEnvRecord(data_.shading);
  // The limit is applied after blending and also to a plain copy, so table values outside 0..1
  // never reach the caller.
  for (auto& triple : out->rgb) {
    for (float& v : triple) v = std::clamp(v, 0.0f, 1.0f);
  }
}

namespace {

void ApplyEnvLightMatrix(const S_STAGE_LIGHT_MATRIX* group, S_STAGE_LIGHT_MATRIX* out) {
  const StageEnvSelection& s = GetStageEnvSelection();
  float t = 0.0f;
  if (!EnvCrossfadeFactor(&t)) {
    *out = group[s.current];
    return;
  }
  // Three values per row are blended, so out must already hold a usable fourth column when a fade
  // runs; the plain copy above writes all sixteen values.
  for (int r = 0; r < 4; ++r)
    EnvLerpFloats(group[s.previous].rows[r], group[s.current].rows[r], t, out->rows[r], 3);
}

}  // namespace

void CStageEnvTable::ApplyLightMatrixA(S_STAGE_LIGHT_MATRIX* out) const {
  ApplyEnvLightMatrix(data_.lightMatrixA, out);
}

void CStageEnvTable::ApplyLightMatrixB(S_STAGE_LIGHT_MATRIX* out) const {
  ApplyEnvLightMatrix(data_.lightMatrixB, out);
}

// This group and the ones below change in the moment of SelectStageEnv: halfway through a fade,
// fog is half mixed while these already show the new entry.
void CStageEnvTable::GetCloudParams(S_STAGE_CLOUD_PARAMS* out) const {
  *out = data_.cloud[GetStageEnvSelection().current];
}

void CStageEnvTable::GetLayerParams(S_STAGE_LAYER_PARAMS* out) const {
  *out = data_.layer[GetStageEnvSelection().current];
}

void CStageEnvTable::ApplyToneMapping(S_STAGE_TONE_MAPPING* out) const {
  *out = data_.toneMapping[GetStageEnvSelection().current];
}

void CStageEnvTable::ApplyColourGrading(S_STAGE_COLOUR_GRADING* out) const {
  *out = data_.colourGrading[GetStageEnvSelection().current];
}

// The two words are integers, so they are copied; mixing their bits as floats would give
// meaningless values.
void CStageEnvTable::ApplyModePair(S_STAGE_MODE_PAIR* out) const {
  *out = data_.modePair[GetStageEnvSelection().current];
}
