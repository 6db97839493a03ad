// The stage's environment table: its file, the selection and crossfade, the light groups
// with the main light's distance rows, the fog step's branches and the other groups.
#include "game/map/stage/stage_env_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "fixtures/map/env_table_builder.h"
#include "fixtures/owinsys/link_archive_builder.h"
#include "game/world/turn/turn_predicates.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "lib/owinsys/system/process_log.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

using fixtures::EnvTableBuilder;
using fixtures::EnvTableCode;
using fixtures::EnvTableCodeFloat;
using EnvGroup = StageEnvGroup;

// The far camera distance passed to both the main light getter and the fog step. The expected
// fractions below depend on it: the span from the 1,186 row to this one is 4190 - 1186 = 3004.
constexpr float kEnvFarthest = 4190.0f;
// Entry 0 and the entry the crossfades go to (season 1, kind 1).
constexpr std::uint32_t kFadeFrom = 0;
// An entry's index is season * 16 + kind, so season 1 with kind 1 gives 16 + 1 = 17.
// CrossfadeAQuarter selects by season and kind, and the expectations look up records by this
// number, so the two must change together.
constexpr std::uint32_t kFadeTo = 17;

// Every test starts from the program's start and leaves no field battle behind.
class StageEnvTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The selection, the stage factors and the key live outside the table objects, so values set
    // by one test would otherwise still be there in the next.
    ResetStageEnvState();
    // State 0 makes the fog step use its map rows; the fog test switches to state 3 for the battle
    // rows.
    CKaisenScene::Get().SetState(0);
  }
  void TearDown() override {
    ResetStageEnvState();
    CKaisenScene::Get().SetState(0);
  }
};

// Builds a table from the builder's bytes without going through the archives. Constructing a table
// resets the shared selection to entry 0, so a test has to call this before SelectStageEnv or
// CrossfadeAQuarter; the other way round, the selection would be lost. A failed load is reported
// with EXPECT because ASSERT can't be used in a function that returns a value.
std::unique_ptr<CStageEnvTable> EnvTableOf(const EnvTableBuilder& builder) {
  auto table = std::make_unique<CStageEnvTable>();
  EXPECT_TRUE(table->LoadImage(builder.Image().data(), builder.Image().size()));
  return table;
}

// A camera d away from its target, looking straight down.
obgl::S_CAMERA EnvCameraAt(float d) {
  // Eye and target differ in y alone, so the distance between them is exactly d, and the distance
  // cases below can name it directly.
  obgl::S_CAMERA camera{};
  camera.eye = {10.0f, d, 20.0f, 1.0f};
  camera.target = {10.0f, 0.0f, 20.0f, 1.0f};
  return camera;
}

// The crossfade from kFadeFrom to kFadeTo, a quarter through.
void CrossfadeAQuarter() {
  // The first call has no duration and puts entry 0 in place as current; the second moves it to
  // previous and starts a run of 4 seconds. Advancing by 1 gives 1 / 4 = 0.25, the weight behind
  // all the blended numbers in the tests that call this. The table must already exist, since its
  // constructor would clear the run.
  SelectStageEnv(0, 0, 0.0f);
  // A failure here returns from this helper alone; the calling test goes on.
  ASSERT_TRUE(SelectStageEnv(1, 1, 4.0f));
  AdvanceStageEnv(1.0f);
}

void ExpectEnvVector(const Vector4& v, const Vector4& expected, const std::string& what) {
  EXPECT_NEAR(v.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(v.y, expected.y, 1e-5f) << what;
  EXPECT_NEAR(v.z, expected.z, 1e-5f) << what;
  EXPECT_NEAR(v.w, expected.w, 1e-5f) << what;
}

// The fourth value is left out, as it isn't part of a direction's length.
float EnvLength3(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// ---- the file

TEST_F(StageEnvTableTest, LoadPlacesEveryGroupFromItsFileOffset) {
  // The image goes through real archive files in a temporary folder, so this test covers the
  // lookup by file id as well as the placing of the bytes.
  owtest::TempDir dir;
  SetHostFolder(dir.Path().string());
  const EnvTableBuilder encoded = EnvTableBuilder::Encoded();
  std::map<std::uint32_t, fixtures::Bytes> entries;
  fixtures::AddEnvTableFiles(&entries, encoded.Image(), EnvTableBuilder::Demo().Image());
  constexpr std::array<std::uint32_t, 8> kUpToTheTables = {322, 285, 1, 1, 1, 1, 1, 1};
  ASSERT_TRUE(fixtures::WriteResourceArchives(dir.Path().string(), kUpToTheTables, entries));
  ASSERT_TRUE(CDataFileLoader::Init());
  CStageEnvTable table;
  // The result is kept in a variable so that the loader is destroyed and the host folder set back
  // before the assertion below can leave the test.
  const bool loaded = table.Load(kStageEnvFileId);
  CDataFileLoader::Destroy();
  SetHostFolder("");
  ASSERT_TRUE(loaded);
  const S_STAGE_ENV_DATA& d = table.Data();
  // One float of the table seen from two sides: as a struct member, and as a group, a record
  // within that group and a 32-bit word within that record. A group at a wrong offset, or a member
  // at a wrong place in its record, makes the two differ.
  struct Case {
    EnvGroup group;
    std::uint32_t record;
    std::uint32_t word;
    float value;
  };
  // Nested arrays are flattened to a single record number. Water has 128 records per variant and
  // two per entry, stream before calm, so variant 1, entry 5, calm is 128 + 10 + 1 = 139. Paired
  // lights have 64 per set, so set 1, entry 2 is 66. Words count in the same way: shading's
  // rgb[3][2] is word 3 * 3 + 2 = 11.
  const Case cases[] = {
      {EnvGroup::kMainLight, 0, 0, d.mainLight[0].light0Direction.x},
      {EnvGroup::kMainLight, 63, 31, d.mainLight[63].values112.w},
      {EnvGroup::kLight1, 5, 4, d.light1[5].light0Colour.x},
      {EnvGroup::kFog, 10, 1, d.fog[10].linearEnd},
      {EnvGroup::kFog, 10, 5, d.fog[10].densityDivisor},
      {EnvGroup::kFog, 10, 21, d.fog[10].extendedValues[1]},
      {EnvGroup::kFog, 63, 30, d.fog[63].values92[7]},
      {EnvGroup::kShading, 2, 11, d.shading[2].rgb[3][2]},
      {EnvGroup::kWater, 1 * 128 + 5 * 2 + 1, 16, d.water[1][5].calm.cycle[0]},
      {EnvGroup::kWater, 2 * 128 + 63 * 2, 22, d.water[2][63].stream.refractionColour[2]},
      {EnvGroup::kExtra, 3, 5, d.extra[3].values[5]},
      {EnvGroup::kRecord84, 63, 20, d.record84[63].values[20]},
      {EnvGroup::kLightMatrixB, 4, 15, d.lightMatrixB[4].rows[3][3]},
      {EnvGroup::kLightMatrixA, 4, 0, d.lightMatrixA[4].rows[0][0]},
      {EnvGroup::kLight2, 9, 16, d.light2[9].ambient.x},
      {EnvGroup::kCameraLight, 1, 21, d.cameraLight[1].direction2.y},
      {EnvGroup::kPairedLight, 64 + 2, 14, d.pairedLight[1][2].light1Colour.z},
      {EnvGroup::kCloud, 63, 11, d.cloud[63].values[11]},
      {EnvGroup::kLayer, 20, 23, d.layer[20].values[23]},
      {EnvGroup::kToneMapping, 5, 5, d.toneMapping[5].exposureRange[1]},
      {EnvGroup::kToneMapping, 5, 7, d.toneMapping[5].threshold},
      {EnvGroup::kColourGrading, 63, 3, d.colourGrading[63].gamma},
  };
  for (const Case& c : cases) {
    // Exact equality is right for floats here, because loading does no arithmetic on them.
    EXPECT_EQ(c.value, EnvTableCodeFloat(c.group, c.record, c.word))
        << "group " << int(c.group) << " record " << c.record << " word " << c.word;
  }
  // The two groups of words.
  EXPECT_EQ(std::uint32_t(d.modePair[7].words[1]), EnvTableCode(EnvGroup::kModePair, 7, 1));
  // Eight words cover the block's 32 bytes. They are copied out and compared as integers, so the
  // bit patterns are never treated as floats.
  std::uint32_t block[8];
  std::memcpy(block, d.block32, sizeof(block));
  EXPECT_EQ(block[7], EnvTableCode(EnvGroup::kBlock32, 0, 7));
  // The cases above sample a few words per group; this compares the whole image, so the table in
  // memory must have the file's layout byte for byte.
  EXPECT_EQ(std::memcmp(&d, encoded.Image().data(), kStageEnvFileBytes), 0);
}

// Load wants the exact size: one byte less and one byte more are both refused. A refused load
// leaves the earlier contents in place and adds one entry to the process log.
TEST_F(StageEnvTableTest, LoadRefusesAFileOfAnotherSizeAndAMissingFile) {
  owtest::TempDir dir;
  SetHostFolder(dir.Path().string());
  fixtures::Bytes shorter = EnvTableBuilder::Encoded().Image();
  shorter.pop_back();
  fixtures::Bytes longer = EnvTableBuilder::Encoded().Image();
  longer.push_back(0);
  std::map<std::uint32_t, fixtures::Bytes> entries;
  fixtures::AddEnvTableFiles(&entries, shorter, longer);
  // 601 is the file before the tables: absent.
  entries[601] = {};
  constexpr std::array<std::uint32_t, 8> kUpToTheTables = {322, 285, 1, 1, 1, 1, 1, 1};
  ASSERT_TRUE(fixtures::WriteResourceArchives(dir.Path().string(), kUpToTheTables, entries));
  ASSERT_TRUE(CDataFileLoader::Init());
  const EnvTableBuilder demo = EnvTableBuilder::Demo();
  CStageEnvTable table;
  // Filled with a valid image first, so that the comparison after each failed load can show that
  // nothing was overwritten, not even in part.
  ASSERT_TRUE(table.LoadImage(demo.Image().data(), demo.Image().size()));
  for (std::uint32_t id : {kStageEnvFileId, kStageEnvHdrFileId, 601u}) {
    // Empties the log before each attempt, so the count of 1 below belongs to this load alone.
    CProcessLog::Instance().Flush();
    EXPECT_FALSE(table.Load(id)) << id;
    EXPECT_EQ(CProcessLog::Instance().PendingCount(), 1u) << id;
    EXPECT_EQ(std::memcmp(&table.Data(), demo.Image().data(), kStageEnvFileBytes), 0) << id;
  }
  CDataFileLoader::Destroy();
  SetHostFolder("");
  // LoadImage applies the size rule itself, without a file behind it, and also refuses a null
  // pointer that comes with the right size.
  EXPECT_FALSE(table.LoadImage(shorter.data(), shorter.size()));
  EXPECT_FALSE(table.LoadImage(longer.data(), longer.size()));
  EXPECT_FALSE(table.LoadImage(nullptr, kStageEnvFileBytes));
}

// ---- selection

TEST_F(StageEnvTableTest, IndexClampsSeasonAndKind) {
  // Season runs from 0 to 3 and kind from 0 to 15. A value outside its range becomes 0, not the
  // nearest limit, and each of the two is handled separately: (4, 3) keeps its kind and gives 3,
  // (2, 16) keeps its season and gives 32, and (9, 99) loses both and gives 0.
  struct Case {
    std::int32_t season, kind, index;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{3, 15, 63}, Case{1, 2, 18}, Case{4, 3, 3},
                        Case{-1, 2, 2}, Case{2, 16, 32}, Case{1, -1, 16}, Case{9, 99, 0}}) {
    EXPECT_EQ(StageEnvIndex(c.season, c.kind), c.index) << c.season << ", " << c.kind;
  }
  // A clamped selection reads entry 0.
  auto table = EnvTableOf(EnvTableBuilder::Encoded());
  SelectStageEnv(4, 16, 0.0f);
  EXPECT_EQ(GetStageEnvSelection().current, 0);
  S_STAGE_TONE_MAPPING tone{};
  table->ApplyToneMapping(&tone);
  EXPECT_EQ(tone.initAdaptedColor, EnvTableCodeFloat(EnvGroup::kToneMapping, 0, 0));
}

TEST_F(StageEnvTableTest, SelectStartsACrossfadeOnlyForALongEnoughDuration) {
  // The size of the duration decides, not its sign: 1.1e-5 is too short either way, while -2 does
  // start a crossfade. When none starts, the kept duration is 0 whatever was passed in, but the
  // current and previous entries change all the same.
  struct Case {
    float duration;
    bool started;
    float keptDuration;
  };
  for (const Case& c :
       {Case{0.0f, false, 0.0f}, Case{1.1e-5f, false, 0.0f}, Case{-1.1e-5f, false, 0.0f},
        Case{1.2e-5f, true, 1.2e-5f}, Case{8.0f, true, 8.0f}, Case{-2.0f, true, -2.0f}}) {
    // Puts entry 3 in place before each case, so that previous has a known value; the selection
    // under test then goes to 2 * 16 + 5 = 37.
    SelectStageEnv(0, 3, 0.0f);
    EXPECT_EQ(SelectStageEnv(2, 5, c.duration), c.started) << c.duration;
    const StageEnvSelection& s = GetStageEnvSelection();
    EXPECT_EQ(s.previous, 3);
    EXPECT_EQ(s.current, 37);
    EXPECT_EQ(s.crossfading, c.started);
    EXPECT_EQ(s.duration, c.keptDuration);
    EXPECT_EQ(s.elapsed, 0.0f);
  }
}

TEST_F(StageEnvTableTest, AdvanceEndsTheCrossfadeOnceItsDurationHasPassed) {
  // The steps add up to 1 + 1.5 = 2.5, still under 3, and then to exactly 3. Reaching the duration
  // is enough to end the run; it needn't be passed. The sums are exact in binary, so they can be
  // compared with equality.
  SelectStageEnv(1, 0, 3.0f);
  AdvanceStageEnv(1.0f);
  AdvanceStageEnv(1.5f);
  EXPECT_TRUE(GetStageEnvSelection().crossfading);
  EXPECT_EQ(GetStageEnvSelection().elapsed, 2.5f);
  AdvanceStageEnv(0.5f);
  EXPECT_FALSE(GetStageEnvSelection().crossfading);
  // Ending the run clears the duration but not the elapsed time, which stays at 3 until a new
  // selection sets it to 0.
  EXPECT_EQ(GetStageEnvSelection().duration, 0.0f);
  // Without a crossfade the clock stands.
  AdvanceStageEnv(1.0f);
  EXPECT_EQ(GetStageEnvSelection().elapsed, 3.0f);
}

// Creating a table has effects beyond the object: it resets the shared selection to entry 0 and
// the three stage factors to 0, 1 and 1. A second table made while a stage is running would
// therefore drop that stage's selection.
TEST_F(StageEnvTableTest, TheConstructorClearsTheSelectionAndTheStageFactors) {
  SelectStageEnv(2, 2, 5.0f);
  SetStageFactors(7.0f, 8.0f, 9.0f);
  EXPECT_EQ(GetStageFactors().values[1], 8.0f);
  // The members are in the order kind, season, the reverse of SelectStageEnv's parameters.
  StageEnvKey() = {3, 2};
  CStageEnvTable table;
  const StageEnvSelection& s = GetStageEnvSelection();
  EXPECT_EQ(s.current, 0);
  EXPECT_EQ(s.previous, 0);
  EXPECT_FALSE(s.crossfading);
  EXPECT_EQ(GetStageFactors().values[0], 0.0f);
  EXPECT_EQ(GetStageFactors().values[1], 1.0f);
  EXPECT_EQ(GetStageFactors().values[2], 1.0f);
  // The key is the scenes'.
  EXPECT_EQ(StageEnvKey().kind, 3);
  EXPECT_EQ(StageEnvKey().season, 2);
}

// ---- light groups

using LightGetter = std::function<void(const CStageEnvTable&, S_LIGHT_SET_RECORD*)>;
// Ties a getter to the group it should read, so that the tests below can hold all six to the same
// expectations. A new getter needs just one more row in kLightGroups.
struct LightGroupCase {
  const char* name;
  EnvGroup group;
  std::uint32_t recordBase;  // the sub-table's first record
  LightGetter get;
};

// The view direction is (0, 3, 4) with length 5, so it becomes (0, 0.6, 0.8) at unit length. It
// has to rise: the crossfade test uses the same numbers for the entries' own light direction,
// which gets turned downwards, and the sign of y tells the two apart.
const obgl::S_CAMERA kLookingUp = [] {
  obgl::S_CAMERA camera{};
  camera.eye = {0.0f, 0.0f, 0.0f, 1.0f};
  camera.target = {0.0f, 3.0f, 4.0f, 1.0f};
  return camera;
}();

const LightGroupCase kLightGroups[] = {
    {"main", EnvGroup::kMainLight, 0,
     [](const CStageEnvTable& t, S_LIGHT_SET_RECORD* o) {
       // A distance of 100 is well under 352, where the distance rows begin to replace the colour,
       // so this getter returns the entry's own colour like the others.
       t.GetMainLightSet(EnvCameraAt(100.0f), kEnvFarthest, o);
     }},
    {"set 1", EnvGroup::kLight1, 0,
     [](const CStageEnvTable& t, S_LIGHT_SET_RECORD* o) { t.GetLightSet1(o); }},
    {"set 2", EnvGroup::kLight2, 0,
     [](const CStageEnvTable& t, S_LIGHT_SET_RECORD* o) { t.GetLightSet2(o); }},
    {"camera", EnvGroup::kCameraLight, 0,
     [](const CStageEnvTable& t, S_LIGHT_SET_RECORD* o) { t.GetCameraLightSet(kLookingUp, o); }},
    {"paired 0", EnvGroup::kPairedLight, 0,
     [](const CStageEnvTable& t, S_LIGHT_SET_RECORD* o) { t.GetPairedLightSet(0, o); }},
    {"paired 1", EnvGroup::kPairedLight, 64,
     [](const CStageEnvTable& t, S_LIGHT_SET_RECORD* o) { t.GetPairedLightSet(1, o); }},
};

// With a duration of 0 the selection is in force at once, and each getter must return record
// recordBase + 17 of its group. For the second paired set that is 64 + 17 = 81.
TEST_F(StageEnvTableTest, EachLightGetterReadsItsGroupAtTheCurrentEntry) {
  auto table = EnvTableOf(EnvTableBuilder::Encoded());
  SelectStageEnv(1, 1, 0.0f);
  for (const LightGroupCase& c : kLightGroups) {
    S_LIGHT_SET_RECORD out{};
    c.get(*table, &out);
    const std::uint32_t record = c.recordBase + kFadeTo;
    EXPECT_EQ(out.light0Colour.x, EnvTableCodeFloat(c.group, record, 4)) << c.name;
    EXPECT_EQ(out.light1Colour.w, EnvTableCodeFloat(c.group, record, 15)) << c.name;
    EXPECT_EQ(out.values112.w, EnvTableCodeFloat(c.group, record, 31)) << c.name;
    // Without a crossfade the record is copied whole, the ambient's fourth value too.
    EXPECT_EQ(out.ambient.w, EnvTableCodeFloat(c.group, record, 19)) << c.name;
  }
}

// The two records are chosen so that each rule leaves a different number: light directions jump to
// the new entry, direction 2 rotates, and the remaining vectors are blended linearly, with the
// ambient's fourth value as the exception.
TEST_F(StageEnvTableTest, CrossfadeBlendsColoursWhileDirectionsSwitchAtOnce) {
  S_LIGHT_SET_RECORD from{};
  from.light0Direction = {1.0f, 2.0f, 0.0f, 5.0f};
  from.light0Colour = {1.0f, 0.0f, 0.0f, 1.0f};
  from.light1Direction = {0.0f, -1.0f, 0.0f, 0.0f};
  from.light1Colour = {0.2f, 0.4f, 0.6f, 0.8f};
  from.ambient = {0.0f, 0.0f, 0.0f, 0.0f};
  from.direction2 = {1.0f, 0.0f, 0.0f, 0.0f};
  from.values96 = {4.0f, 4.0f, 4.0f, 4.0f};
  from.values112 = {0.0f, 0.0f, 0.0f, 0.0f};
  S_LIGHT_SET_RECORD to{};
  // Has length 5, points upwards and carries a fourth value of 7, so the expected (0, -0.6, 0.8,
  // 0) shows the scaling, the turn downwards and the cleared fourth value in one go.
  to.light0Direction = {0.0f, 3.0f, 4.0f, 7.0f};
  to.light0Colour = {0.0f, 1.0f, 0.0f, 0.5f};
  to.light1Direction = {0.0f, -2.0f, 0.0f, 1.0f};
  to.light1Colour = {1.0f, 1.0f, 1.0f, 1.0f};
  to.ambient = {1.0f, 1.0f, 1.0f, 0.0f};
  to.direction2 = {0.0f, 0.0f, 1.0f, 0.0f};
  to.values96 = {8.0f, 8.0f, 8.0f, 8.0f};
  to.values112 = {-4.0f, -4.0f, -4.0f, -4.0f};
  EnvTableBuilder builder;
  for (const LightGroupCase& c : kLightGroups) {
    builder.SetRecord(c.group, c.recordBase + kFadeFrom, from);
    builder.SetRecord(c.group, c.recordBase + kFadeTo, to);
  }
  auto table = EnvTableOf(builder);
  CrossfadeAQuarter();
  for (const LightGroupCase& c : kLightGroups) {
    S_LIGHT_SET_RECORD out{};
    c.get(*table, &out);
    // The camera light takes its first direction from the camera, so the entry's value, and with
    // it the turn downwards, doesn't apply to it.
    const bool camera = c.group == EnvGroup::kCameraLight;
    // The new entry's directions: turned downwards and of unit length; the camera light's
    // first is the camera's viewing direction, rising as it does.
    ExpectEnvVector(out.light0Direction,
                    camera ? Vector4{0.0f, 0.6f, 0.8f, 0.0f} : Vector4{0.0f, -0.6f, 0.8f, 0.0f},
                    std::string(c.name) + " light 0 direction");
    ExpectEnvVector(out.light1Direction, {0.0f, -1.0f, 0.0f, 0.0f},
                    std::string(c.name) + " light 1 direction");
    EXPECT_NEAR(EnvLength3(out.light0Direction), 1.0f, 1e-6f) << c.name;
    // Colours and the other values move a quarter of the way.
    ExpectEnvVector(out.light0Colour, {0.75f, 0.25f, 0.0f, 0.875f},
                    std::string(c.name) + " colour 0");
    ExpectEnvVector(out.light1Colour, {0.4f, 0.55f, 0.7f, 0.85f},
                    std::string(c.name) + " colour 1");
    // The fourth value is 0 in both entries, yet 1 comes out: blending sets it instead of mixing
    // it. That makes it a sign of whether a record was blended or copied, which the
    // negative-duration test relies on.
    ExpectEnvVector(out.ambient, {0.25f, 0.25f, 0.25f, 1.0f}, std::string(c.name) + " ambient");
    // A quarter of the right angle between the x and z axes is 22.5 degrees, with cosine 0.92388
    // and sine 0.38268. A linear blend would give (0.75, 0, 0.25), which is shorter than unit
    // length.
    ExpectEnvVector(out.direction2, {0.9238795f, 0.0f, 0.3826834f, 0.0f},
                    std::string(c.name) + " direction 2");
    ExpectEnvVector(out.values96, {5.0f, 5.0f, 5.0f, 5.0f}, std::string(c.name) + " values 96");
    ExpectEnvVector(out.values112, {-1.0f, -1.0f, -1.0f, -1.0f},
                    std::string(c.name) + " values 112");
  }
}

TEST_F(StageEnvTableTest, DirectionRotationTurnsTowardsTheTargetOrTakesIt) {
  // Rotates a towards b by the fraction t of the angle between them. Where no rotation can be
  // worked out, the result is b unchanged, its fourth value included.
  struct Case {
    const char* what;
    Vector4 a, b;
    float t;
    Vector4 expected;
  };
  // The inputs aren't all of unit length, and that reaches the special cases: (0, -2, 0) and (0,
  // -1, 0) have a dot product of 2, and (0, 2, 0) with (0, -1, 0) gives -2, both outside the range
  // of a cosine. The last pair has a valid 0.3, but parallel vectors have a zero cross product and
  // so no axis to turn about.
  const Case cases[] = {
      {"half of a right angle", {1, 0, 0, 0}, {0, 1, 0, 0}, 0.5f, {0.70710677f, 0.70710677f, 0, 0}},
      {"w turns along", {0, 0, 1, 2}, {1, 0, 0, 0}, 1.0f, {1, 0, 0, 2}},
      {"nearly the same",
       {0, -1, 0, 0},
       {0.0002f, -0.9999f, 0.0001f, 5},
       0.5f,
       {0.0002f, -0.9999f, 0.0001f, 5}},
      {"dot at 1 or more", {0, -2, 0, 0}, {0, -1, 0, 0}, 0.5f, {0, -1, 0, 0}},
      {"dot below -1", {0, 2, 0, 0}, {0, -1, 0, 0}, 0.5f, {0, -1, 0, 0}},
      {"parallel, no axis", {0, -0.5f, 0, 0}, {0, -0.6f, 0, 0}, 0.5f, {0, -0.6f, 0, 0}},
  };
  for (const Case& c : cases)
    ExpectEnvVector(RotateStageDirection(c.a, c.b, c.t), c.expected, c.what);
}

// The main light's colour at camera distance d, for the key's season.
TEST_F(StageEnvTableTest, MainLightColourFollowsTheCameraDistanceRows) {
  // Three entries with clearly different colours show which one was read: 9 for season 0 kind 0, 2
  // for season 1 kind 0, and 0.5 for the selected season 1 kind 5.
  EnvTableBuilder builder;
  S_LIGHT_SET_RECORD light{};
  light.light0Direction = {0.0f, -1.0f, 0.0f, 0.0f};
  light.light0Colour = {9.0f, 9.0f, 9.0f, 1.0f};
  builder.SetRecord(EnvGroup::kMainLight, StageEnvIndex(0, 0), light);
  light.light0Colour = {2.0f, 2.0f, 2.0f, 1.0f};
  builder.SetRecord(EnvGroup::kMainLight, StageEnvIndex(1, 0), light);
  light.light0Colour = {0.5f, 0.5f, 0.5f, 1.0f};
  builder.SetRecord(EnvGroup::kMainLight, StageEnvIndex(1, 5), light);
  auto table = EnvTableOf(builder);
  // The selection gives the colour used near the camera; the season for the distance rows comes
  // from StageEnvKey, which each case sets separately.
  SelectStageEnv(1, 5, 0.0f);
  const Vector4 entry{0.5f, 0.5f, 0.5f, 1.0f};
  const Vector4 middle{3.3f, 3.1f, 3.0f, 1.0f};  // season 1's rows
  const Vector4 far{3.7f, 3.5f, 3.4f, 1.0f};
  // The fraction isn't limited to 1, because a camera slightly past the farthest distance
  // continues the line beyond the last row.
  auto along = [](const Vector4& a, const Vector4& b, float t) {
    return Vector4{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                   a.w + (b.w - a.w) * t};
  };
  struct Case {
    const char* what;
    std::int32_t keySeason;
    float d;
    float farthest;
    Vector4 colour;
  };
  // Up to 352 the selected entry's colour stands; past it the rows take over, with a jump from 0.5
  // to 2. The first row lies at 362 and holds the colour of the key season's kind 0, the next at
  // 1,186. At 774, halfway between, red is (2 + 3.3) / 2 = 2.65. The last row lies at the farthest
  // distance and still counts up to 10 beyond it: 4199 gives 3013 / 3004, a little over 1, while
  // 4200.5 falls back to the entry's colour.
  const Case cases[] = {
      {"near", 1, 300.0f, kEnvFarthest, entry},
      {"at 352", 1, 352.0f, kEnvFarthest, entry},
      {"just past 352: the season's kind 0", 1, 360.0f, kEnvFarthest, {2.0f, 2.0f, 2.0f, 1.0f}},
      {"halfway to the middle row", 1, 774.0f, kEnvFarthest, {2.65f, 2.55f, 2.5f, 1.0f}},
      {"the key's season", 0, 774.0f, kEnvFarthest, {6.25f, 6.15f, 6.1f, 1.0f}},
      {"at the farthest", 1, kEnvFarthest, kEnvFarthest, far},
      {"past the farthest, within 10", 1, 4199.0f, kEnvFarthest,
       along(middle, far, 3013.0f / 3004.0f)},
      {"another farthest", 1, 4500.0f, 4700.0f, along(middle, far, 3314.0f / 3514.0f)},
      {"beyond the last row", 1, 4200.5f, kEnvFarthest, entry},
  };
  for (const Case& c : cases) {
    StageEnvKey().season = c.keySeason;
    S_LIGHT_SET_RECORD out{};
    table->GetMainLightSet(EnvCameraAt(c.d), c.farthest, &out);
    ExpectEnvVector(out.light0Colour, c.colour, c.what);
  }
  // Not while a crossfade runs: the blend of the two entries' colours alone.
  StageEnvKey().season = 1;
  // Runs from entry 16, colour 2, to entry 21, colour 0.5, and stops halfway: 1.25. The camera is
  // at 774, where the rows would otherwise give a red of 2.65, so the result shows that they are
  // skipped.
  SelectStageEnv(1, 0, 0.0f);
  SelectStageEnv(1, 5, 2.0f);
  AdvanceStageEnv(1.0f);
  S_LIGHT_SET_RECORD out{};
  table->GetMainLightSet(EnvCameraAt(774.0f), kEnvFarthest, &out);
  ExpectEnvVector(out.light0Colour, {1.25f, 1.25f, 1.25f, 1.0f}, "crossfading");
}

// ---- fog

S_STAGE_FOG_RECORD EnvTestFogEntry() {
  // The divisor of 4 shortens the linear range when shaders aren't used: 100 + (900 - 100) / 4 =
  // 300, the end expected in those cases.
  S_STAGE_FOG_RECORD fog{};
  fog.linearStart = 100.0f;
  fog.linearEnd = 900.0f;
  fog.colour[0] = 0.1f;
  fog.colour[1] = 0.2f;
  fog.colour[2] = 0.3f;
  fog.densityDivisor = 4.0f;
  fog.extendedStart = 150.0f;
  fog.extendedEnd = 1500.0f;
  const float colour[4] = {0.4f, 0.5f, 0.6f, 0.7f};
  const float vector[4] = {0.8f, 0.9f, 1.0f, 1.1f};
  std::memcpy(fog.extendedColour, colour, sizeof(colour));
  std::memcpy(fog.extendedVector, vector, sizeof(vector));
  fog.extendedValues[0] = 2.0f;
  fog.extendedValues[1] = 3.0f;
  fog.extendedValues[2] = 4.0f;
  return fog;
}

obgl::S_FOG UntouchedFog() {
  obgl::S_FOG fog{};
  const float colour[4] = {77.0f, 77.0f, 77.0f, 77.0f};
  // Type 9 and the 77s match none of the results expected below, so a write by the fog step shows
  // up in a byte comparison.
  obgl::InitFog(fog, 9, 77.0f, 77.0f, colour);
  return fog;
}

// The expected start for a camera close to its target: it grows in proportion to d and would reach
// the entry's value at a distance of about 189. For d = 10 and a value of 100 it is roughly 5.3.
float FogNearStart(float d, float value) { return d * value / 188.99998f; }
// The expected end at close range follows a power curve that meets the entry's end at d = 120. For
// d = 10 and an end of 600 it is about 105.
float FogNearEnd(float d, float end) { return end * std::pow(d / 120.0f, 0.7f); }
// The expected end at long range grows in a straight line and also equals the entry's end at 120,
// so it joins the curve above without a step. At 774 an end of 425 becomes 2741.25.
float FogFarEnd(float d, float end) { return d * end / 120.0f; }

TEST_F(StageEnvTableTest, FogStepCoversEveryBranch) {
  // The defaults describe plain linear fog from an unadjusted entry, and each case names just what
  // differs from that. Changing a default changes what all the cases that leave it out expect.
  struct Case {
    const char* what;
    // In order: the fog type, whether shaders are in use, and whether the device is limited. A
    // limited device gets the same result as one without shaders.
    StageFogOptions options;
    float divisor = 4.0f;
    float linearStart = 100.0f;
    bool adjust = false;
    float d = 0.0f;
    bool battle = false;
    // The engine fog record: untouched, or linear fog (type 1) or extended fog (type 4)
    // from start to end; a linear colour's fourth value.
    bool touched = true;
    std::int32_t type = 1;
    float start = 0.0f;
    float end = 0.0f;
    float colourW = 4.0f;
    // The fog entry's start, end and value at 84 after the step.
    float entryStart = 100.0f;
    float entryEnd = 900.0f;
    float entryExtra = 3.0f;
  };
  // The rows at 24 and 80 are 56 apart and 50 lies 26 past the first, so the fraction is about
  // 0.464. The row end, going from 600 to 500, is then about 553.6, and the value at 84, going
  // from 8 to 9, about 8.46.
  const float t50 = 26.0f / 56.0f;
  // Near the target the map rows replace the entry's end but keep its start; in the cases at 774
  // and 5,000 they replace both. The battle rows leave the entry's values alone and just the
  // scaling by distance applies. An end that isn't above the start becomes start + 0.1: with a
  // start of 3000 at d = 10, the scaled start is about 158.7 and the scaled end about 105, so the
  // end moves to about 158.8.
  const Case cases[] = {
      {.what = "fog type 0", .options = {0, true, false}, .touched = false},
      {.what = "linear, shaders", .options = {1, true, false}, .start = 100.0f, .end = 900.0f},
      {.what = "linear, no shaders: the divisor's end",
       .options = {1, false, false},
       .start = 100.0f,
       .end = 300.0f,
       .colourW = 1.0f},
      {.what = "linear, limited device",
       .options = {1, true, true},
       .start = 100.0f,
       .end = 300.0f,
       .colourW = 1.0f},
      {.what = "linear, no shaders, divisor 0",
       .options = {1, false, false},
       .divisor = 0.0f,
       .touched = false},
      {.what = "linear, no shaders, divisor below 0",
       .options = {1, false, false},
       .divisor = -2.0f,
       .touched = false},
      {.what = "end not above start",
       .options = {1, true, false},
       .linearStart = 900.0f,
       .start = 900.0f,
       .end = 900.1f,
       .entryStart = 900.0f},
      {.what = "fog type 3 sets nothing", .options = {3, true, false}, .touched = false},
      {.what = "extended",
       .options = {2, true, false},
       .type = obgl::kFogScattering,
       .start = 150.0f,
       .end = 1500.0f,
       .entryStart = 150.0f,
       .entryEnd = 1500.0f},
      {.what = "map rows: below the first",
       .options = {1, true, false},
       .adjust = true,
       .d = 10.0f,
       .start = FogNearStart(10.0f, 100.0f),
       .end = FogNearEnd(10.0f, 600.0f),
       .entryEnd = 600.0f,
       .entryExtra = 8.0f},
      {.what = "map rows: between 24 and 80",
       .options = {1, true, false},
       .adjust = true,
       .d = 50.0f,
       .start = FogNearStart(50.0f, 100.0f),
       .end = FogNearEnd(50.0f, 600.0f - 100.0f * t50),
       .entryEnd = 600.0f - 100.0f * t50,
       .entryExtra = 8.0f + t50},
      {.what = "map rows: halfway from 362 to 1,186",
       .options = {1, true, false},
       .adjust = true,
       .d = 774.0f,
       .start = 445.0f,
       .end = FogFarEnd(774.0f, 425.0f),
       .entryStart = 445.0f,
       .entryEnd = 425.0f,
       .entryExtra = 10.0f},
      {.what = "map rows: beyond the farthest",
       .options = {1, true, false},
       .adjust = true,
       .d = 5000.0f,
       .start = 2500.0f,
       .end = FogFarEnd(5000.0f, 500.0f),
       .entryStart = 2500.0f,
       .entryEnd = 500.0f,
       .entryExtra = 10.0f},
      {.what = "map rows: adjusted end below the start",
       .options = {1, true, false},
       .linearStart = 3000.0f,
       .adjust = true,
       .d = 10.0f,
       .start = FogNearStart(10.0f, 3000.0f),
       .end = FogNearStart(10.0f, 3000.0f) + 0.1f,
       .entryStart = 3000.0f,
       .entryEnd = 600.0f,
       .entryExtra = 8.0f},
      {.what = "map rows, no shaders: the second value from the entry as it was",
       .options = {1, false, false},
       .adjust = true,
       .d = 774.0f,
       .start = 445.0f,
       .end = 300.0f,
       .colourW = 1.0f,
       .entryStart = 445.0f,
       .entryEnd = 425.0f,
       .entryExtra = 10.0f},
      {.what = "battle rows, extended, near",
       .options = {2, true, false},
       .adjust = true,
       .d = 20.0f,
       .battle = true,
       .type = obgl::kFogScattering,
       .start = FogNearStart(20.0f, 150.0f),
       .end = FogNearEnd(20.0f, 1500.0f),
       .entryStart = 150.0f,
       .entryEnd = 1500.0f},
      {.what = "battle rows, linear, beyond the last",
       .options = {1, true, false},
       .adjust = true,
       .d = 300.0f,
       .battle = true,
       .start = 100.0f,
       .end = FogFarEnd(300.0f, 900.0f)},
  };
  for (const Case& c : cases) {
    S_STAGE_FOG_RECORD entry = EnvTestFogEntry();
    entry.densityDivisor = c.divisor;
    entry.linearStart = c.linearStart;
    // A new table for each case also resets the selection, so no case depends on the one before
    // it.
    auto table = EnvTableOf(EnvTableBuilder().SetRecord(EnvGroup::kFog, 0, entry));
    SelectStageEnv(0, 0, 0.0f);
    CKaisenScene::Get().SetState(c.battle ? 3 : 0);
    S_STAGE_FOG_RECORD fogEntry{};
    obgl::S_FOG fog = UntouchedFog();
    table->ApplyStageFog(EnvCameraAt(c.d), c.options, kEnvFarthest, &fogEntry, &fog, c.adjust);
    // Fog type 2 works on the extended start and end, the others on the linear pair, so the checks
    // have to look at the pair the step may have changed.
    const bool extended = c.options.fogType == 2;
    // The entry receives the values from the rows before they are scaled by distance; the scaled
    // ones go to the engine's fog record alone. At d = 10 the entry keeps a start of 100 while the
    // engine gets about 5.3.
    EXPECT_EQ(extended ? fogEntry.extendedStart : fogEntry.linearStart, c.entryStart) << c.what;
    EXPECT_NEAR(extended ? fogEntry.extendedEnd : fogEntry.linearEnd, c.entryEnd, 1e-3f) << c.what;
    EXPECT_NEAR(fogEntry.extendedValues[1], c.entryExtra, 1e-5f) << c.what;
    EXPECT_EQ(fogEntry.colour[1], 0.2f) << c.what;
    // The entry is filled in even when no engine fog is set, which is why the checks above come
    // before this branch.
    if (!c.touched) {
      const obgl::S_FOG untouched = UntouchedFog();
      EXPECT_EQ(std::memcmp(&fog, &untouched, sizeof(fog)), 0) << c.what;
      continue;
    }
    EXPECT_EQ(fog.type, c.type) << c.what;
    EXPECT_NEAR(fog.start, c.start, 1e-3f) << c.what;
    EXPECT_NEAR(fog.end, c.end, 1e-3f) << c.what;
    if (extended) {
      // Colour and vector are the two coefficient sets, their fourth values the entry's
      // values at 80 and 84 (the latter as the adjustment left it), the intensity at 88.
      EXPECT_EQ(fog.coefficientsM[0], 0.4f) << c.what;
      EXPECT_EQ(fog.coefficientsM[3], 2.0f) << c.what;
      EXPECT_EQ(fog.coefficientsR[2], 1.0f) << c.what;
      EXPECT_EQ(fog.coefficientsR[3], c.entryExtra) << c.what;
      EXPECT_EQ(fog.intensity, 4.0f) << c.what;
    } else {
      EXPECT_EQ(fog.colour[0], 0.1f) << c.what;
      EXPECT_EQ(fog.colour[2], 0.3f) << c.what;
      EXPECT_EQ(fog.colour[3], c.colourW) << c.what;
    }
  }
}

TEST_F(StageEnvTableTest, FogEntryCrossfadesEveryValue) {
  S_STAGE_FOG_RECORD from{}, to{};
  // Treats the record as 31 consecutive floats from its first member on, so the test covers all
  // the values without naming them and depends on the record having no gaps.
  float* a = &from.linearStart;
  float* b = &to.linearStart;
  for (int i = 0; i < 31; ++i) {
    a[i] = float(i);
    b[i] = float(100 + i);
  }
  auto table = EnvTableOf(EnvTableBuilder()
                              .SetRecord(EnvGroup::kFog, kFadeFrom, from)
                              .SetRecord(EnvGroup::kFog, kFadeTo, to));
  CrossfadeAQuarter();
  S_STAGE_FOG_RECORD entry{};
  obgl::S_FOG fog = UntouchedFog();
  // Adjustment is asked for at a distance of 500, yet the entry must hold the pure blend: with fog
  // type 0 during a crossfade the distance rows leave no trace in it.
  table->ApplyStageFog(EnvCameraAt(500.0f), {0, true, false}, kEnvFarthest, &entry, &fog, true);
  const float* out = &entry.linearStart;
  // Each pair is 100 apart, so a quarter of the way adds 25 to the old value.
  for (int i = 0; i < 31; ++i) EXPECT_FLOAT_EQ(out[i], float(i) + 25.0f) << i;
}

// ---- the other groups

TEST_F(StageEnvTableTest, WaterTakesVariantOneAndItsCycleFromTheNewEntry) {
  // The other variants keep their encoded values, so reading from variant 0 or 2 would not give
  // the numbers expected below.
  EnvTableBuilder builder = EnvTableBuilder::Encoded();
  auto waterOf = [](float base) {
    S_STAGE_WATER_RECORD water{};
    float* v = &water.rows[0][0];
    for (int i = 0; i < 23; ++i) v[i] = base + float(i);
    return water;
  };
  // Variant 1 starts at record 128, and each entry has its stream record followed by its calm one.
  // The calm water of entry 17 is therefore 128 + 34 + 1 = 163.
  auto record = [](std::uint32_t entry, bool calm) { return 128 + 2 * entry + (calm ? 1 : 0); };
  builder.SetRecord(EnvGroup::kWater, record(kFadeFrom, false), waterOf(0.0f))
      .SetRecord(EnvGroup::kWater, record(kFadeTo, false), waterOf(100.0f))
      .SetRecord(EnvGroup::kWater, record(kFadeFrom, true), waterOf(200.0f))
      .SetRecord(EnvGroup::kWater, record(kFadeTo, true), waterOf(300.0f));
  auto table = EnvTableOf(builder);
  CrossfadeAQuarter();
  S_STAGE_WATER_RECORD stream{}, calm{};
  table->ApplyStageWater(&stream, &calm);
  const float* s = &stream.rows[0][0];
  const float* c = &calm.rows[0][0];
  for (int i = 0; i < 23; ++i) {
    // Values 16 to 19 are the cycle, which switches to the new entry at once. The stream's value
    // 16 is thus 116, where blending would give 41; its neighbour 15 is blended to 40.
    const bool cycle = i >= 16 && i < 20;
    EXPECT_FLOAT_EQ(s[i], cycle ? 100.0f + float(i) : 25.0f + float(i)) << "stream " << i;
    EXPECT_FLOAT_EQ(c[i], cycle ? 300.0f + float(i) : 225.0f + float(i)) << "calm " << i;
  }
}

TEST_F(StageEnvTableTest, ShadingColoursBlendAndStayWithinZeroAndOne) {
  S_STAGE_SHADING_COLOURS from{}, to{}, wide{};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) {
      from.rgb[i][j] = 0.0f;
      to.rgb[i][j] = 1.0f;
      // Goes past both limits on purpose: value 3 is -0.25 and must become 0, value 6 is 0.5 and
      // stays, value 9 is 1.25 and must become 1.
      wide.rgb[i][j] = float(i * 3 + j) * 0.25f - 1.0f;  // -1 .. 1.75
    }
  }
  auto table = EnvTableOf(EnvTableBuilder()
                              .SetRecord(EnvGroup::kShading, kFadeFrom, from)
                              .SetRecord(EnvGroup::kShading, kFadeTo, to)
                              .SetRecord(EnvGroup::kShading, 5, wide));
  CrossfadeAQuarter();
  S_STAGE_SHADING_COLOURS out{};
  table->ApplyShadingColours(&out);
  EXPECT_FLOAT_EQ(out.rgb[0][0], 0.25f);
  EXPECT_FLOAT_EQ(out.rgb[3][2], 0.25f);
  // The limits also hold for a plain selection, where nothing is blended.
  SelectStageEnv(0, 5, 0.0f);
  table->ApplyShadingColours(&out);
  for (int i = 0; i < 12; ++i)
    EXPECT_FLOAT_EQ(out.rgb[i / 3][i % 3], std::clamp(float(i) * 0.25f - 1.0f, 0.0f, 1.0f)) << i;
}

// While blending, the first three values of each row are written and the fourth is left as the
// caller had it. A caller therefore has to pass in a matrix whose fourth values are already
// meaningful.
TEST_F(StageEnvTableTest, LightMatricesKeepEachRowsFourthValueWhileCrossfading) {
  S_STAGE_LIGHT_MATRIX from{}, to{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      from.rows[r][c] = float(10 * r + c);
      to.rows[r][c] = float(100 + 10 * r + c);
    }
  }
  using Apply = void (CStageEnvTable::*)(S_STAGE_LIGHT_MATRIX*) const;
  // Both matrices follow the same rules, so one body runs for each pair of group and member
  // function.
  const std::pair<EnvGroup, Apply> kinds[] = {
      {EnvGroup::kLightMatrixA, &CStageEnvTable::ApplyLightMatrixA},
      {EnvGroup::kLightMatrixB, &CStageEnvTable::ApplyLightMatrixB}};
  for (const auto& [group, apply] : kinds) {
    auto table = EnvTableOf(
        EnvTableBuilder().SetRecord(group, kFadeFrom, from).SetRecord(group, kFadeTo, to));
    CrossfadeAQuarter();
    S_STAGE_LIGHT_MATRIX out{};
    // A marker that appears in neither entry; it is still there after the call if the fourth
    // values weren't written.
    for (auto& row : out.rows) row[3] = -7.0f;
    ((*table).*apply)(&out);
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(out.rows[r][c], float(25 + 10 * r + c));
      EXPECT_EQ(out.rows[r][3], -7.0f) << "row " << r;
    }
    // Once the crossfade has ended, all sixteen are the entry's.
    AdvanceStageEnv(3.0f);
    ((*table).*apply)(&out);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(out.rows[r][3], float(103 + 10 * r)) << "row " << r;
  }
}

// Stands in for the object that receives the extra values. It has no base class: the table hands
// the record over by calling SetEnvironmentExtra, and this keeps a copy for the test to look at.
struct ExtraReceiver {
  void SetEnvironmentExtra(const S_STAGE_ENV_EXTRA& extra) { received = extra; }
  S_STAGE_ENV_EXTRA received{};
};

// These groups aren't blended. A quarter of the way through, each must already give entry 17's
// exact values, and the Get and Apply forms of the cloud and layer groups must read the same
// entry.
TEST_F(StageEnvTableTest, CopiedGroupsTakeTheNewEntryAtOnceDuringACrossfade) {
  auto table = EnvTableOf(EnvTableBuilder::Encoded());
  CrossfadeAQuarter();
  S_STAGE_CLOUD_PARAMS cloud{}, cloudInit{};
  table->ApplyCloudParams(&cloud);
  table->GetCloudParams(&cloudInit);
  EXPECT_EQ(cloud.values[11], EnvTableCodeFloat(EnvGroup::kCloud, kFadeTo, 11));
  EXPECT_EQ(cloudInit.values[0], EnvTableCodeFloat(EnvGroup::kCloud, kFadeTo, 0));
  S_STAGE_LAYER_PARAMS layer{}, layerInit{};
  table->ApplyLayerParams(&layer);
  table->GetLayerParams(&layerInit);
  EXPECT_EQ(layer.values[23], EnvTableCodeFloat(EnvGroup::kLayer, kFadeTo, 23));
  EXPECT_EQ(layerInit.values[1], EnvTableCodeFloat(EnvGroup::kLayer, kFadeTo, 1));
  S_STAGE_TONE_MAPPING tone{};
  table->ApplyToneMapping(&tone);
  EXPECT_EQ(tone.middleGray, EnvTableCodeFloat(EnvGroup::kToneMapping, kFadeTo, 3));
  EXPECT_EQ(tone.maxLum, EnvTableCodeFloat(EnvGroup::kToneMapping, kFadeTo, 6));
  S_STAGE_COLOUR_GRADING grading{};
  table->ApplyColourGrading(&grading);
  EXPECT_EQ(grading.hue, EnvTableCodeFloat(EnvGroup::kColourGrading, kFadeTo, 0));
  EXPECT_EQ(grading.gamma, EnvTableCodeFloat(EnvGroup::kColourGrading, kFadeTo, 3));
  S_STAGE_MODE_PAIR pair{};
  table->ApplyModePair(&pair);
  // Compared as unsigned integers, because the pair holds words and not floats.
  EXPECT_EQ(std::uint32_t(pair.words[0]), EnvTableCode(EnvGroup::kModePair, kFadeTo, 0));
  EXPECT_EQ(std::uint32_t(pair.words[1]), EnvTableCode(EnvGroup::kModePair, kFadeTo, 1));
  ExtraReceiver receiver;
  table->ApplyEnvironmentExtra(receiver);
  EXPECT_EQ(receiver.received.values[5], EnvTableCodeFloat(EnvGroup::kExtra, kFadeTo, 5));
}

// A negative duration counts as a crossfade, yet the getters copy the new entry rather than work
// out a weight from it. The fourth values prove the copy: blending would set the ambient's to 1
// and leave the matrix's at 0.
TEST_F(StageEnvTableTest, ANegativeDurationCopiesTheNewEntryUntilTheNextAdvanceEndsIt) {
  auto table = EnvTableOf(EnvTableBuilder::Encoded());
  SelectStageEnv(0, 0, 0.0f);
  ASSERT_TRUE(SelectStageEnv(1, 1, -2.0f));
  S_LIGHT_SET_RECORD light{};
  table->GetLightSet1(&light);
  EXPECT_EQ(light.light0Colour.y, EnvTableCodeFloat(EnvGroup::kLight1, kFadeTo, 5));
  EXPECT_EQ(light.ambient.w, EnvTableCodeFloat(EnvGroup::kLight1, kFadeTo, 19));
  S_STAGE_LIGHT_MATRIX m{};
  table->ApplyLightMatrixA(&m);
  EXPECT_EQ(m.rows[2][3], EnvTableCodeFloat(EnvGroup::kLightMatrixA, kFadeTo, 11));
  S_STAGE_SHADING_COLOURS shading{};
  table->ApplyShadingColours(&shading);
  EXPECT_EQ(shading.rgb[0][0], 1.0f);  // a code, clamped
  EXPECT_TRUE(GetStageEnvSelection().crossfading);
  // Even a step of 0 ends the run, since an elapsed time of 0 is already past a duration of -2.
  AdvanceStageEnv(0.0f);
  EXPECT_FALSE(GetStageEnvSelection().crossfading);
  EXPECT_EQ(GetStageEnvSelection().duration, 0.0f);
}

TEST_F(StageEnvTableTest, DemoTableLightsFromAboveInWhiteWithFogStartBelowItsEnd) {
  auto table = EnvTableOf(EnvTableBuilder::Demo());
  // Kind 7 in the four seasons gives entries 7, 23, 39 and 55. The camera at 200 stays below 352,
  // so the white comes from the entries themselves and not from the distance rows.
  for (std::int32_t season = 0; season < 4; ++season) {
    SelectStageEnv(season, 7, 0.0f);
    S_LIGHT_SET_RECORD light{};
    table->GetMainLightSet(EnvCameraAt(200.0f), kEnvFarthest, &light);
    ExpectEnvVector(light.light0Direction, {0.0f, -1.0f, 0.0f, 0.0f}, "direction");
    ExpectEnvVector(light.light0Colour, {1.0f, 1.0f, 1.0f, 1.0f}, "colour");
    S_STAGE_FOG_RECORD entry{};
    obgl::S_FOG fog{};
    table->ApplyStageFog(EnvCameraAt(200.0f), {1, true, false}, kEnvFarthest, &entry, &fog, false);
    EXPECT_LT(fog.start, fog.end);
    EXPECT_LT(entry.extendedStart, entry.extendedEnd);
  }
}

}  // namespace
