// CStageEnvTable: the 3D map's 64 hand-tuned environment entries (one per season 0..3 and
// environment kind 0..15) read from archive files 602 and 603, and the operations that hand
// the current entry, or its crossfade from the previous one, to the stage: five light
// groups, fog, water, shading colours, two light matrices and the groups that are only
// copied (cloud, layer, tone mapping, colour grading, mode pair, the extra record).
//
// Beside it the program-wide selection state (current and previous entry, the crossfade's
// clock), the stage's environment key and the three stage factors: the strategy map, the
// field battle and the scene flow share them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/scene/camera.h"
#include "engine/scene/scene_light_set.h"

// ---- entries and records

inline constexpr std::int32_t kStageEnvSeasons = 4;
inline constexpr std::int32_t kStageEnvKinds = 16;
inline constexpr std::int32_t kStageEnvEntries = kStageEnvSeasons * kStageEnvKinds;
inline constexpr std::int32_t kStageWaterVariants = 3;
// The variant the stage's water takes.
inline constexpr std::int32_t kStageWaterVariant = 1;
inline constexpr std::size_t kStageEnvFileBytes = 123424;
// The archive files of the two tables: 603 serves while the "HDR" option is on.
inline constexpr std::uint32_t kStageEnvFileId = 602;
inline constexpr std::uint32_t kStageEnvHdrFileId = 603;

// kind + 16 x season; a season outside 0..3 or a kind outside 0..15 counts as 0.
std::int32_t StageEnvIndex(std::int32_t season, std::int32_t kind);

// One entry of a light group (128 bytes). Directions are where the light travels.
struct S_LIGHT_SET_RECORD {
  Vector4 light0Direction;
  Vector4 light0Colour;
  Vector4 light1Direction;
  Vector4 light1Colour;
  Vector4 ambient;
  Vector4 direction2;  // a further direction, blended by rotation
  Vector4 values96;
  Vector4 values112;
};
static_assert(sizeof(S_LIGHT_SET_RECORD) == 128);

// One fog entry (124 bytes, 31 floats).
struct S_STAGE_FOG_RECORD {
  float linearStart;
  float linearEnd;
  float colour[3];
  float densityDivisor;  // > 0: the fixed-function path's end is start + range / divisor
  float values24[4];
  float extendedStart;
  float extendedEnd;
  float extendedColour[4];
  float extendedVector[4];
  float extendedValues[3];  // [1] is also what the camera-distance adjustment replaces
  float values92[8];
};
static_assert(sizeof(S_STAGE_FOG_RECORD) == 124);

// One water block (92 bytes, 23 floats): the stage root's stream- and calm-water blocks.
struct S_STAGE_WATER_RECORD {
  float rows[4][4];  // row 1's x, y, z: the refraction index vector ("wtRfIdx")
  float cycle[4];    // never blended: calm water sends two ("cwCyc"), stream water four ("swSpd")
  float refractionColour[3];  // "wtRfCol"
};
static_assert(sizeof(S_STAGE_WATER_RECORD) == 92);

// A water entry: the stream-water record, then the calm-water one.
struct S_STAGE_WATER_PAIR {
  S_STAGE_WATER_RECORD stream;
  S_STAGE_WATER_RECORD calm;
};

// Four RGB triples, each value kept within 0..1 once applied.
struct S_STAGE_SHADING_COLOURS {
  float rgb[4][3];
};
static_assert(sizeof(S_STAGE_SHADING_COLOURS) == 48);

struct S_STAGE_LIGHT_MATRIX {
  float rows[4][4];
};

struct S_STAGE_CLOUD_PARAMS {
  float values[12];
};
static_assert(sizeof(S_STAGE_CLOUD_PARAMS) == 48);

struct S_STAGE_LAYER_PARAMS {
  float values[24];
};
static_assert(sizeof(S_STAGE_LAYER_PARAMS) == 96);

// The tone-mapping values in the order the post-effect chain sends them.
struct S_STAGE_TONE_MAPPING {
  float initAdaptedColor;
  float adaptBaseRate;
  float adaptTime;
  float middleGray;
  float exposureRange[2];
  float maxLum;
  float threshold;
};
static_assert(sizeof(S_STAGE_TONE_MAPPING) == 32);

struct S_STAGE_COLOUR_GRADING {
  float hue;
  float saturate;
  float value;
  float gamma;
};

// The stage root's mode pair: two words copied in order.
struct S_STAGE_MODE_PAIR {
  std::int32_t words[2];
};

// Records the file carries and no stage step reads; kept as loaded.
struct S_STAGE_ENV_EXTRA {
  float values[6];  // handed to the post-effect chain, which ignores it
};
struct S_STAGE_ENV_RECORD84 {
  float values[21];
};

// The table, in the file's order: every group starts at its file offset, so the file's
// image is the table's memory.
struct S_STAGE_ENV_DATA {
  S_LIGHT_SET_RECORD mainLight[kStageEnvEntries];
  S_LIGHT_SET_RECORD light1[kStageEnvEntries];
  S_STAGE_FOG_RECORD fog[kStageEnvEntries];
  S_STAGE_SHADING_COLOURS shading[kStageEnvEntries];
  S_STAGE_WATER_PAIR water[kStageWaterVariants][kStageEnvEntries];
  S_STAGE_MODE_PAIR modePair[kStageEnvEntries];
  S_STAGE_ENV_EXTRA extra[kStageEnvEntries];
  S_STAGE_ENV_RECORD84 record84[kStageEnvEntries];
  S_STAGE_LIGHT_MATRIX lightMatrixB[kStageEnvEntries];
  S_STAGE_LIGHT_MATRIX lightMatrixA[kStageEnvEntries];
  S_LIGHT_SET_RECORD light2[kStageEnvEntries];
  S_LIGHT_SET_RECORD cameraLight[kStageEnvEntries];
  std::uint8_t block32[32];
  S_LIGHT_SET_RECORD pairedLight[2][kStageEnvEntries];
  S_STAGE_CLOUD_PARAMS cloud[kStageEnvEntries];
  S_STAGE_LAYER_PARAMS layer[kStageEnvEntries];
  S_STAGE_TONE_MAPPING toneMapping[kStageEnvEntries];
  S_STAGE_COLOUR_GRADING colourGrading[kStageEnvEntries];
};
static_assert(sizeof(S_STAGE_ENV_DATA) == kStageEnvFileBytes);

// The file's groups in file order: where each starts, how long it is and its record size.
enum class StageEnvGroup : std::uint32_t {
  kMainLight,
  kLight1,
  kFog,
  kShading,
  kWater,
  kModePair,
  kExtra,
  kRecord84,
  kLightMatrixB,
  kLightMatrixA,
  kLight2,
  kCameraLight,
  kBlock32,
  kPairedLight,
  kCloud,
  kLayer,
  kToneMapping,
  kColourGrading,
};
inline constexpr std::size_t kStageEnvGroupCount = 18;
struct StageEnvGroupLayout {
  std::uint32_t fileOffset;
  std::uint32_t bytes;
  std::uint32_t recordBytes;
};
inline constexpr StageEnvGroupLayout kStageEnvGroupLayouts[kStageEnvGroupCount] = {
    {0, 8192, 128},     {8192, 8192, 128},   {16384, 7936, 124}, {24320, 3072, 48},
    {27392, 35328, 92}, {62720, 512, 8},     {63232, 1536, 24},  {64768, 5376, 84},
    {70144, 4096, 64},  {74240, 4096, 64},   {78336, 8192, 128}, {86528, 8192, 128},
    {94720, 32, 32},    {94752, 16384, 128}, {111136, 3072, 48}, {114208, 6144, 96},
    {120352, 2048, 32}, {122400, 1024, 16},
};
constexpr const StageEnvGroupLayout& StageEnvGroupLayoutOf(StageEnvGroup group) {
  return kStageEnvGroupLayouts[static_cast<std::size_t>(group)];
}

// ---- program-wide state

// The stage's environment key: the scenes write it before they select; the main light's
// distance adjustment reads its season.
struct StageEnvKeyRecord {
  std::int32_t kind = 0;
  std::int32_t season = 0;
};
StageEnvKeyRecord& StageEnvKey();

struct StageEnvSelection {
  std::int32_t current = 0;
  std::int32_t previous = 0;
  float duration = 0;  // in the units of AdvanceStageEnv's dt
  float elapsed = 0;
  bool crossfading = false;
};
const StageEnvSelection& GetStageEnvSelection();
// previous = current, current = the entry of (season, kind), elapsed = 0. A |duration|
// below 1.1920929e-5 applies the entry at once (no crossfade, duration 0); else the
// crossfade flag is set with the duration kept. True when a crossfade started.
bool SelectStageEnv(std::int32_t season, std::int32_t kind, float duration);
// Once per frame before the groups are applied: a crossfade ends once elapsed reaches its
// duration.
void AdvanceStageEnv(float dt);

// Three values the map camera sets (the renderer reads the second).
struct StageFactors {
  float values[3] = {0.0f, 1.0f, 1.0f};
};
const StageFactors& GetStageFactors();
void SetStageFactors(float first, float second, float third);

// Back to the program's start: entry 0, no crossfade, key (0, 0), factors (0, 1, 1).
void ResetStageEnvState();

// ---- the table

// What the fog step reads of the render options.
struct StageFogOptions {
  std::int32_t fogType = 1;  // 0 none, 1 linear, 2 extended
  bool useShaders = true;
  bool limitedDevice = false;
};

class CStageEnvTable {
 public:
  // Clears the program-wide selection state and stage factors; the table is all zero.
  CStageEnvTable();

  // The archive file of a global id (602 or 603): false, logged, when the archive has no
  // such file or it is not exactly kStageEnvFileBytes long; the table is then unchanged.
  bool Load(std::uint32_t fileId);
  // The same from an image in the file's layout; false for any other size.
  bool LoadImage(const void* image, std::size_t bytes);
  const S_STAGE_ENV_DATA& Data() const { return data_; }

  // A crossfade blends while its flag is set and its duration is above 0, by t = elapsed /
  // duration (any t outside 0..1 counts as 1); otherwise the current entry is copied.
  //
  // ---- light groups (each fills one light set record)
  // Crossfading, the colours, the ambient (its fourth value then 1) and the further values
  // fade while the light directions are the new entry's at once. Both light directions come
  // out with w 0 and of unit length, turned to point down (the camera light's first as the
  // camera looks).
  // Group 0. Unless a crossfade runs, light 0's colour follows the camera's distance:
  // beyond 352 it moves from the season's kind-0 colour through two brighter rows up to
  // cameraMaxDistance (the map camera's farthest zoom, 4,190 or 4,700).
  void GetMainLightSet(const obgl::S_CAMERA& camera, float cameraMaxDistance,
                       S_LIGHT_SET_RECORD* out) const;
  void GetLightSet1(S_LIGHT_SET_RECORD* out) const;
  void GetLightSet2(S_LIGHT_SET_RECORD* out) const;
  // Group 3: light 0 travels along the camera's viewing direction.
  void GetCameraLightSet(const obgl::S_CAMERA& camera, S_LIGHT_SET_RECORD* out) const;
  // Group 4, sub-table 0 or 1 (any other value counts as 1).
  void GetPairedLightSet(std::int32_t sub, S_LIGHT_SET_RECORD* out) const;

  // ---- blended groups
  // The stage root's fog entry, then its engine fog record (the passes' fog description)
  // by the render options' fog type; with adjust the range follows the camera's distance.
  void ApplyStageFog(const obgl::S_CAMERA& camera, const StageFogOptions& options,
                     float cameraMaxDistance, S_STAGE_FOG_RECORD* fogEntry, obgl::S_FOG* fogRecord,
                     bool adjust) const;
  // Water variant 1 into the stage root's two water blocks; the caller sends the shader
  // constants.
  void ApplyStageWater(S_STAGE_WATER_RECORD* streamWater, S_STAGE_WATER_RECORD* calmWater) const;
  void ApplyShadingColours(S_STAGE_SHADING_COLOURS* out) const;
  // While crossfading the fourth value of each row keeps what the destination holds.
  void ApplyLightMatrixA(S_STAGE_LIGHT_MATRIX* out) const;
  void ApplyLightMatrixB(S_STAGE_LIGHT_MATRIX* out) const;

  // ---- copied groups: the current entry at once, never crossfaded
  void ApplyCloudParams(S_STAGE_CLOUD_PARAMS* out) const { GetCloudParams(out); }
  void GetCloudParams(S_STAGE_CLOUD_PARAMS* out) const;
  void ApplyLayerParams(S_STAGE_LAYER_PARAMS* out) const { GetLayerParams(out); }
  void GetLayerParams(S_STAGE_LAYER_PARAMS* out) const;
  void ApplyToneMapping(S_STAGE_TONE_MAPPING* out) const;
  void ApplyColourGrading(S_STAGE_COLOUR_GRADING* out) const;
  void ApplyModePair(S_STAGE_MODE_PAIR* out) const;
  // Hands the current extra record to the receiver's SetEnvironmentExtra (the post-effect
  // chain's).
  template <class Receiver>
  requires requires(Receiver& r, const S_STAGE_ENV_EXTRA& e) { r.SetEnvironmentExtra(e); }
  void ApplyEnvironmentExtra(Receiver& receiver) const {
    receiver.SetEnvironmentExtra(data_.extra[GetStageEnvSelection().current]);
  }

 private:
  S_STAGE_ENV_DATA data_{};
};

// The direction rotation of the light blend: a turned towards b by t of the angle between
// them; b itself when they (nearly) coincide or are not a rotation apart.
Vector4 RotateStageDirection(const Vector4& a, const Vector4& b, float t);
