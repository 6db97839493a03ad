// The map renderer's level of detail on the synthetic strategy map: block levels and the mesh
// members' add and remove calls for scripted cameras against an oracle written from the rules
// alone, the far bit, the 1,000-entry lists, the rebuild operations, the visible cells and the
// models near the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "engine/scene/camera.h"
#include "fixtures/map/stage_layer_files.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "game/map/stage/models/stage_facility_model.h"
#include "game/map/stage/models/stage_object.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/view/map_camera.h"
#include "game/save/system_config.h"
#include "tests/game/map/stage/stage_object_test_support.h"

namespace stage_render_lod_test {

// The strategy map is 48 x 24 = 1,152 blocks, or 3,840 x 1,920 world units. That is more than one
// 1,000-entry list holds, which the test of unfinished refreshes relies on; the second terrain's
// 216 blocks fit in one list.
constexpr std::uint32_t kMainColumns = 48;
constexpr std::uint32_t kMainRows = 24;
constexpr std::uint32_t kSecondColumns = 18;
constexpr std::uint32_t kSecondRows = 12;
constexpr float kBlockWorld = 80.0f;  // 32 cells of 2.5

// One add or remove call as a plain value. The defaulted comparison lets a whole recorded sequence
// be compared with the oracle's, so the order of calls counts as much as their content.
struct LodEvent {
  std::int32_t terrain = 0;
  StageLodMember member = StageLodMember::kDetail;
  std::uint32_t column = 0;
  std::uint32_t row = 0;
  std::int32_t value = 0;  // level, or the far flag for the near-detail layer; -1 for a removal
  bool operator==(const LodEvent&) const = default;
};

// Archive files from memory.
class MemoryFiles final : public IStageFileSource {
 public:
  // An unknown file id gives an empty span. A known one gives a view into the map's own storage,
  // so the entry must stay unchanged while a reader holds the span.
  std::span<const std::uint8_t> Read(std::uint32_t fileId) override {
    const auto it = files.find(fileId);
    if (it == files.end()) return {};
    return it->second;
  }
  std::map<std::uint32_t, std::vector<std::uint8_t>> files;
};

// Both callbacks append to one list, which keeps the order across members and terrains. The -1 of
// a removal cannot be mistaken for an add, whose value is a level from 0 to 5 or a flag of 0 or 1.
class LodRecorder final : public IStageLodObserver {
 public:
  void OnBlockAdded(std::int32_t terrain, StageLodMember member, std::uint32_t column,
                    std::uint32_t row, std::int32_t value) override {
    events.push_back({terrain, member, column, row, value});
  }
  void OnBlockRemoved(std::int32_t terrain, StageLodMember member, std::uint32_t column,
                      std::uint32_t row) override {
    events.push_back({terrain, member, column, row, -1});
  }
  std::vector<LodEvent> events;
};

// Stands in for the game view. Clearing present makes the camera query return null, which is how a
// test runs a refresh without a game view while the controller still holds a distance.
class FakeGameView final : public IStageViewQuery {
 public:
  const CMapCameraController* GameViewCamera() const override {
    return present ? &controller : nullptr;
  }
  // Packs the hundreds of x and z into one number so that a test can tell which point was asked
  // for: (1900, 900) gives 19 * 100 + 9 = 1909.
  std::int32_t RegionAt(float x, float z) const override {
    return std::int32_t(x / 100.0f) * 100 + std::int32_t(z / 100.0f);
  }
  bool present = true;
  CMapCameraController controller;
};

// The camera-distance option for one test, put back afterwards.
class CameraFarOption {
 public:
  CameraFarOption() : saved_(CSystemConfig::GetInstance().GetCameraFar()) {}
  ~CameraFarOption() { Set(saved_); }
  // The tests pass 0 to 4. The oracle uses the same number as an index into its five-entry factor
  // tables, so a larger value would read past their end.
  void Set(std::int32_t option) { CSystemConfig::GetInstance().GetOptions().Set(19, option); }

 private:
  std::int32_t saved_;
};

obgl::CCamera MakeCamera(const Vector4& target, float distance, float pitch, float yaw,
                         float fovY = 0.7f) {
  const Vector4 eye{target.x + distance * std::cos(pitch) * std::sin(yaw),
                    target.y + distance * std::sin(pitch),
                    target.z + distance * std::cos(pitch) * std::cos(yaw), 1.0f};
  obgl::CCamera camera;
  camera.Setup(eye, target, Vector4{0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, fovY, 1.0f, 8000.0f,
               16.0f / 9.0f, 0.0f);
  return camera;
}

// ---- the oracle, written from the rules of the level-of-detail pass
struct OracleInputs {
  // The pass uses three different distances. The controller's distance picks the resolutions and
  // the 593 rule, the length from eye to target decides the near flag, and the length from eye to
  // block centre decides the level. A test may set the first apart from the other two.
  Vector4 eye{};
  Matrix44 viewProjection{};
  bool gameView = true;
  double distance = 0.0;
  std::int32_t option = 3;
  bool battle = false;
  bool winterSeason = false;
  // Only a default: the fixture overwrites it with the first entry of the zoom table. With 4190
  // the fifth row of the resolution table would end at (4190 + 1186) / 2 = 2688.
  float farthest = 4190.0f;
};

// (x, y, z, w) x m.
Vector4 ToClip(const float p[4], const Matrix44& m) {
  float out[4];
  for (int c = 0; c < 4; ++c)
    out[c] = p[0] * m.m[0][c] + p[1] * m.m[1][c] + p[2] * m.m[2][c] + p[3] * m.m[3][c];
  return {out[0], out[1], out[2], out[3]};
}
// Depth runs from 0 to w, not from -w, and points on a plane count as inside. The visible-cell
// test uses strict comparisons for a group's centre instead.
bool InsideClip(const Vector4& v) {
  return -v.w <= v.x && v.x <= v.w && -v.w <= v.y && v.y <= v.w && 0.0f <= v.z && v.z <= v.w;
}

// A box is rejected only if all eight corners lie beyond the same plane. This errs towards
// keeping: a box around the camera has no corner in view but corners on both sides, and stays, as
// does a box that passes diagonally by a corner of the frustum.
bool OracleBoxInFrustum(const float corners[8][4], const Matrix44& m) {
  std::array<Vector4, 8> clip;
  for (int i = 0; i < 8; ++i) {
    clip[std::size_t(i)] = ToClip(corners[i], m);
    // Returning here leaves the later corners unset, which is harmless because the plane tests
    // below run only after the loop has filled all eight.
    if (InsideClip(clip[std::size_t(i)])) return true;
  }
  const auto allBeyond = [&](auto beyond) { return std::all_of(clip.begin(), clip.end(), beyond); };
  return !(allBeyond([](const Vector4& v) { return v.x > v.w; }) ||
           allBeyond([](const Vector4& v) { return v.x < -v.w; }) ||
           allBeyond([](const Vector4& v) { return v.y > v.w; }) ||
           allBeyond([](const Vector4& v) { return v.y < -v.w; }) ||
           allBeyond([](const Vector4& v) { return v.z > v.w; }) ||
           allBeyond([](const Vector4& v) { return v.z < 0.0f; }));
}

// A second model of the renderer's block states, advanced by one Refresh per renderer refresh.
// Build it after the map is selected and all blocks are cleared, since it takes the grid size from
// the current terrain and assumes state 7 throughout. Run Refresh after the renderer's own,
// because it reads far bits that the renderer has just written.
class LodOracle {
 public:
  LodOracle(CStageRender& stage, std::span<const std::uint16_t> meshData)
      : stage_(stage),
        meshData_(meshData),
        resA_(stage.FirstResolution()),
        resB_(stage.SecondResolution()),
        near_(stage.NearFlag()) {
    // Every block in no member; the rest as the renderer's earlier refreshes left it.
    for (int t = 0; t < 2; ++t) {
      // The dirty flags are copied rather than cleared: the suite shares one renderer, and a
      // resolution change in an earlier test can leave hidden blocks still waiting for a rebuild.
      Side& s = sides_[t];
      s.states.assign(s.columns * s.rows, 7);
      for (std::uint32_t i = 0; i < s.columns * s.rows; ++i)
        s.dirty.push_back(stage.IsBlockDirty(t, i));
    }
  }

  // One UpdateTerrainLod: the events it implies, in the order the rules give them.
  std::vector<LodEvent> Refresh(const OracleInputs& in, const Vector4& target) {
    events_.clear();
    in_ = in;
    // Without a game view the resolutions, the 593 flag and the winter flag keep their last
    // values, while the near flag and the block levels are still worked out below.
    if (in.gameView) {
      // Each row holds an upper distance and the two resolutions. The first row whose limit is
      // strictly greater than the distance wins: 24 gives (8, 4), 80 gives (4, 4), 180 gives (2,
      // 2), and exactly 52 already falls to the second row.
      std::array<std::array<float, 3>, 6> table = {{{52, 8, 4},
                                                    {130, 4, 4},
                                                    {271, 2, 2},
                                                    {774, 2, 2},
                                                    {(in.farthest + 1186) / 2, 2, 2},
                                                    {in.farthest, 2, 2}}};
      std::array<std::array<float, 3>, 4> battle = {
          {{8.5f, 4, 32}, {26, 4, 32}, {84, 2, 16}, {128, 2, 16}}};
      // The last row is the starting value, so a distance at or past the final limit still gets
      // resolutions. On the field battle 128 is not below the limit of 128 and ends here with (2,
      // 16).
      std::array<float, 3> row = in.battle ? battle.back() : table.back();
      if (in.battle) {
        for (const auto& r : battle)
          if (r[0] > in.distance) {
            row = r;
            break;
          }
      } else {
        for (const auto& r : table)
          if (r[0] > in.distance) {
            row = r;
            break;
          }
      }
      // A change in either resolution marks the blocks of both terrains, even in battle, where the
      // second one is not refreshed. Blocks that are not drawn keep the mark until they next enter
      // a member. The comparison has to come before the new values are stored.
      if (int(row[1]) != resA_ || int(row[2]) != resB_) {
        for (Side& s : sides_) std::fill(s.dirty.begin(), s.dirty.end(), true);
      }
      resA_ = int(row[1]);
      resB_ = int(row[2]);
      beyond593_ = in.distance > 593.0;
      winter_ = in.winterSeason;
    }
    const Vector4 d{in.eye.x - target.x, in.eye.y - target.y, in.eye.z - target.z,
                    in.eye.w - target.w};
    // Both points have w = 1, so w adds nothing to the length. An eye 362 from its target is near
    // and one 1186 away is not; exactly 1067.4 would still be near.
    const bool near = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w) <= 1067.4f;
    nearChanged_ = near != near_;
    near_ = near;
    // The main terrain's events come before the second terrain's, and the recorded list is
    // compared in that order. On the field battle the second terrain produces no events and keeps
    // its states.
    RefreshSide(0);
    if (!in.battle) RefreshSide(1);
    return events_;
  }

  std::uint8_t State(int terrain, std::uint32_t column, std::uint32_t row) const {
    return sides_[terrain].states[column + row * sides_[terrain].columns];
  }
  // Only the main terrain has this flag, so its column count is the stride. Excluded blocks keep
  // the initial false.
  bool Far(std::uint32_t column, std::uint32_t row) const {
    return far_[column + row * sides_[0].columns];
  }

 private:
  // Both vectors run row by row, index = column + row * columns. A state is the level 0 to 5 of
  // the block's current member, or 7 when the block is in none.
  struct Side {
    std::uint32_t columns;
    std::uint32_t rows;
    std::vector<std::uint8_t> states;
    std::vector<bool> dirty;
  };

  CTerrainHeightField& Field(int t) {
    return t == 0 ? stage_.MainTerrain() : stage_.SecondTerrain();
  }
  // Flat blocks exist only on the strategy map's main terrain, where a zero table entry means that
  // there is no detailed mesh. The battle test comes before the table lookup, whose stride is that
  // of the 48-column grid.
  bool Flat(int t, std::uint32_t c, std::uint32_t r) const {
    return t == 0 && !in_.battle && meshData_[c + r * kMainColumns] == 0;
  }
  bool Water(int t, std::uint32_t c, std::uint32_t r) {
    return (Field(t).GetBlock(c, r)->kind & 1) != 0;
  }
  // Reads the renderer's block, not the oracle's own far_, so the value is right only once the
  // renderer has refreshed for the same camera. The scripted test compares far_ with the bit
  // separately.
  bool FarBit(int t, std::uint32_t c, std::uint32_t r) {
    return (Field(t).GetBlock(c, r)->kind & 0x20) != 0;
  }

  // The order of the branches carries the rule: a flat block at level 0 fails the first test and
  // lands in the flat reduced form. At level 5 flat and meshed blocks share the sheet, but the
  // battle's main terrain gets no event there. The near-detail entry follows the main one and
  // carries the far flag instead of the level.
  void Add(int t, std::uint32_t c, std::uint32_t r, int level) {
    if (level == 0 && !Flat(t, c, r))
      events_.push_back({t, StageLodMember::kDetail, c, r, 0});
    else if (level <= 4 && Flat(t, c, r))
      events_.push_back({t, StageLodMember::kReducedFlat, c, r, level});
    else if (level <= 4)
      events_.push_back({t, StageLodMember::kReduced, c, r, level});
    else if (!(t == 0 && in_.battle))
      events_.push_back({t, StageLodMember::kSheet, c, r, 5});
    if (near_ && Water(t, c, r))
      events_.push_back({t, StageLodMember::kNearDetail, c, r, FarBit(t, c, r) ? 1 : 0});
  }
  // Mirrors Add, so a block leaves the member that its state and mesh entry imply. State 7 matches
  // no branch and yields nothing. The near-detail entry goes last, and only if the caller asks for
  // it.
  void Remove(int t, std::uint32_t c, std::uint32_t r, int state, bool detail) {
    if (state == 0 && !Flat(t, c, r))
      events_.push_back({t, StageLodMember::kDetail, c, r, -1});
    else if (state <= 4)
      events_.push_back(
          {t, Flat(t, c, r) ? StageLodMember::kReducedFlat : StageLodMember::kReduced, c, r, -1});
    else if (state == 5 && !(t == 0 && in_.battle))
      events_.push_back({t, StageLodMember::kSheet, c, r, -1});
    if (detail && state < 6 && Water(t, c, r))
      events_.push_back({t, StageLodMember::kNearDetail, c, r, -1});
  }

  // Works out a level for each block that is not excluded, sorts the changes into two lists, then
  // applies them: releases first, then the removals for rebuilds, then the adds. Levels are
  // compared with the old states during the scan, so states must not change before it ends.
  void RefreshSide(int t) {
    Side& s = sides_[t];
    std::array<float, 6> limits = {500, 1000, 1500, 1750, 2000, 6200};
    const std::array<float, 5> strategy = {0.35f, 0.5f, 0.75f, 1.0f, 1.1f};
    const std::array<float, 5> battle = {0.5f, 0.6f, 0.75f, 1.0f, 1.25f};
    for (std::size_t i = 0; i < 6; ++i) {
      if (in_.battle) limits[i] *= 0.75f;
      // The option scales the first five limits only, so the outermost stays at 6200, or 4650 in
      // battle. In battle with option 1 the first limit is 500 * 0.75 * 0.6 = 225.
      if (i < 5) limits[i] *= (in_.battle ? battle : strategy)[std::size_t(in_.option)];
    }
    struct Entry {
      std::uint32_t c, r;
      int level;
    };
    std::vector<Entry> rebuild, release;
    for (std::uint32_t r = 0; r < s.rows; ++r)
      for (std::uint32_t c = 0; c < s.columns; ++c) {
        const TerrainBlock* block = Field(t).GetBlock(c, r);
        // An excluded block is left before its far flag, level and state are touched, so it enters
        // neither list.
        if ((block->kind & 16) != 0) continue;
        const float x = Field(t).GetOriginX() + c * kBlockWorld + kBlockWorld / 2;
        const float z = Field(t).GetOriginZ() + r * kBlockWorld + kBlockWorld / 2;
        // The block's centre is taken at height 0, so the eye's full height counts. An eye
        // straight above a block at 3,000 is 3,000 away, whatever the ground is like there.
        const float w = std::sqrt((in_.eye.x - x) * (in_.eye.x - x) + in_.eye.y * in_.eye.y +
                                  (in_.eye.z - z) * (in_.eye.z - z));
        // Set before any culling, so the flag follows the distance even for blocks out of view.
        if (t == 0) far_[c + r * s.columns] = w > 2000.0f;
        int level = 7;
        // Counting down leaves the smallest level whose limit exceeds the distance. With limits
        // 500 and 1000, a distance of 499 gives 0 and exactly 500 gives 1. From the last limit on
        // the level stays 7; 6 does not occur.
        for (int i = 5; i >= 0; --i)
          if (limits[std::size_t(i)] > w) level = i;
        // In battle this lowers 7 as well as 5 to 4, so distance alone cannot hide a main-terrain
        // block there; only the frustum test below can.
        if (t == 0 && in_.battle && level > 4) level = 4;
        if (level < 6) {
          // The order of these rules matters. The 593 rule raises the level to at least 4 and snow
          // in winter then holds it at 4; block (3, 9) is brought back to at most 1; a missing
          // mesh overrides all of that with 5; the frustum has the last word with 7.
          if (beyond593_) {
            level = std::max(level, 4);
            if (t == 0 && winter_ && stage_.Snow().IsCellSnowed(c, r)) level = 4;
          }
          if (t == 0 && c == 3 && r == 9 && level > 1) level = 1;
          if (Flat(t, c, r)) level = 5;
          float corners[8][4];
          Field(t).GetBlockCorners(int(c), int(r), corners);
          if (!OracleBoxInFrustum(corners, in_.viewProjection)) level = 7;
        }
        const std::size_t i = c + r * s.columns;
        // An unchanged block is rebuilt only if it is dirty and drawn. A dirty block that stays
        // hidden is passed over and keeps its mark.
        if (level == s.states[i]) {
          if (s.dirty[i] && level < 6 && rebuild.size() < 1000) rebuild.push_back({c, r, level});
        } else if (level == 7) {
          if (release.size() < 1000) release.push_back({c, r, level});
        } else if (rebuild.size() < 1000) {
          // A change that finds its list full is simply not recorded. The state and dirty flag
          // stay as they were, so the next refresh finds the same difference again.
          rebuild.push_back({c, r, level});
        }
      }
    // Both lists are in scan order, row by row, and each loop runs to its end before the next
    // begins. All removals of a terrain's changes therefore come before its first add.
    for (const Entry& e : release) {
      Remove(t, e.c, e.r, s.states[e.c + e.r * s.columns], true);
      s.states[e.c + e.r * s.columns] = 7;
    }
    for (const Entry& e : rebuild) {
      const int state = s.states[e.c + e.r * s.columns];
      // The detail argument is true only for state 7, where Remove emits nothing at all. A rebuild
      // therefore gives no near-detail removal, though Add may give a near-detail add for the same
      // block.
      Remove(t, e.c, e.r, state, state == 7);
      s.states[e.c + e.r * s.columns] = 7;
    }
    for (const Entry& e : rebuild) {
      Add(t, e.c, e.r, e.level);
      s.states[e.c + e.r * s.columns] = std::uint8_t(e.level);
      // The mark goes only when a block is added again, so released blocks keep theirs.
      s.dirty[e.c + e.r * s.columns] = false;
    }
    // When the near flag turns off, a removal is issued for each block of the grid, drawn or not.
    // When it turns on, each drawn block gets an add whether or not it has water, so a water block
    // rebuilt in the same refresh gets two.
    if (!nearChanged_) return;
    for (std::uint32_t r = 0; r < s.rows; ++r)
      for (std::uint32_t c = 0; c < s.columns; ++c) {
        if (!near_)
          events_.push_back({t, StageLodMember::kNearDetail, c, r, -1});
        else if (s.states[c + r * s.columns] < 6)
          events_.push_back({t, StageLodMember::kNearDetail, c, r, FarBit(t, c, r) ? 1 : 0});
      }
  }

  // Must stay declared before sides_, whose initializer reads the grid size through it.
  CStageRender& stage_;
  std::span<const std::uint16_t> meshData_;
  // The main terrain's grid is the current map's: 48 x 24 blocks, 8 x 8 on the field battle.
  Side sides_[2] = {{stage_.MainTerrain().GetBlocksX(), stage_.MainTerrain().GetBlocksZ(), {}, {}},
                    {kSecondColumns, kSecondRows, {}, {}}};
  // Sized for the strategy map; the 8 x 8 battle uses the first 64 entries.
  std::array<bool, kMainColumns * kMainRows> far_{};
  OracleInputs in_;
  int resA_;
  int resB_;
  bool near_;
  bool nearChanged_ = true;
  bool beyond593_ = false;
  bool winter_ = false;
  std::vector<LodEvent> events_;
};

// ---- the fixture: the synthetic map with a mesh-data table, block states and a snow table
class StageRenderLodTest : public ::testing::Test {
 protected:
  // One renderer built over the synthetic map and the fixture layer files for the suite; each
  // test starts with every block in no member and the mesh-data table, the snow bits, the
  // season and the game view as below.
  static void SetUpTestSuite() {
    // One renderer serves the whole suite, so resolutions, near flag, dirty marks and far bits
    // carry over from test to test. The file source is set before the resources and layers that
    // read from it are built.
    files_ = new MemoryFiles;
    fixtures::AddStageLayerFiles(files_->files);
    stage_ = new CStageRender;
    stage_->SetFileSource(files_);
    stage_->CreateStageResources();  // false without a device (the clouds); the arena is carved
    ASSERT_TRUE(stage_->LoadTerrain(fixtures::SyntheticStrategyFile(), 0));
    ASSERT_TRUE(
        stage_->LoadSecondTerrain(fixtures::WriteStagFile(fixtures::SyntheticSecondTerrain())));
    ASSERT_EQ(stage_->Build(), 1);
    // One snow record per block.
    stage_->Snow().LoadRecords(
        std::vector<std::uint8_t>(kMainColumns * kMainRows * kSnowCellRecordBytes, 0));
    stage_->Snow().AttachTerrain(&stage_->MainTerrain());
  }
  // The renderer was given a pointer to the file source, so it is deleted first.
  static void TearDownTestSuite() {
    delete stage_;
    delete files_;
    stage_ = nullptr;
    files_ = nullptr;
  }
  // The span covers the terrain's own table, so writing to it changes what the renderer reads. The
  // observer is detached before the clears and attached again at the end, which keeps the setup
  // calls out of the recorded events.
  StageRenderLodTest() : meshData_(Stage().MainTerrain().GetExtra(), kMainColumns * kMainRows) {
    Stage().SetLodObserver(nullptr);
    Stage().ClearAllMainBlocks();
    Stage().ClearAllSecondBlocks();
    Stage().SelectMap(0);
    // Every seventh block has no detailed mesh; block (3, 9) has one.
    for (std::size_t i = 0; i < meshData_.size(); ++i)
      meshData_[i] = std::uint16_t(i % 7 == 5 ? 0 : 1 + i % 40);
    meshData_[3 + 9 * kMainColumns] = 12;
    // Every fifth block is snowed.
    for (std::uint32_t r = 0; r < kMainRows; ++r)
      for (std::uint32_t c = 0; c < kMainColumns; ++c)
        Stage().Snow().SetCellSnowed(c, r, (c + r) % 5 == 0);
    season_.season = 0;
    Stage().SetCurrentSeasonRecord(&season_);
    Stage().SetViewQuery(&view_);
    Stage().SetLodObserver(&recorder_);
  }
  // The season record, the view and the recorder are members of this fixture, and the camera is a
  // local of the test. The renderer outlives them all, so its pointers are reset here.
  ~StageRenderLodTest() override {
    Stage().SetCurrentSeasonRecord(nullptr);
    Stage().SetViewQuery(nullptr);
    Stage().SetLodObserver(nullptr);
    Stage().SetCamera(nullptr);
  }

  CStageRender& Stage() { return *stage_; }
  std::span<std::uint8_t> States(int t) {
    return t == 0 ? Stage().MainBlockStates() : Stage().SecondBlockStates();
  }
  // Runs the refresh for the camera with the controller at `distance`.
  void Refresh(const obgl::CCamera& camera, double distance) {
    // The order matters: the refresh reads both the distance and the camera, and clearing the
    // recorder just before it leaves only this refresh's events. The renderer keeps the camera's
    // address, so the camera must outlive its later use.
    view_.controller.SetDistance(distance);
    Stage().SetCamera(&camera);
    recorder_.events.clear();
    Stage().UpdateTerrainLod();
  }
  // Call this after Refresh, since the distance is read back from the controller that Refresh
  // sets. The option is passed in and must be the value last given to option_.
  OracleInputs InputsFor(const obgl::CCamera& camera, std::int32_t option) {
    OracleInputs in;
    in.eye = camera.eye;
    in.viewProjection = camera.viewProjectionMatrix;
    in.gameView = view_.present;
    in.distance = view_.controller.GetDistance();
    in.option = option;
    in.battle = Stage().MapMode() != 0;
    in.winterSeason = season_.season == 3;
    in.farthest = GetZoomTableEntry(0);
    return in;
  }

  static MemoryFiles* files_;
  static CStageRender* stage_;
  // The main terrain's per-block mesh-data table.
  std::span<std::uint16_t> meshData_;
  StageSeasonRecord season_;
  FakeGameView view_;
  LodRecorder recorder_;
  CameraFarOption option_;
};

MemoryFiles* StageRenderLodTest::files_ = nullptr;
CStageRender* StageRenderLodTest::stage_ = nullptr;

TEST_F(StageRenderLodTest, ScriptedCamerasMatchTheOracleBlockByBlockAndCallByCall) {
  LodOracle oracle(Stage(), meshData_);
  const float zoomDistances[5] = {24.0f, 80.0f, 180.0f, 362.0f, 1186.0f};
  std::array<int, 5> memberEvents{};
  std::array<int, 6> levelAdds{};
  for (int k = 0; k < 20; ++k) {
    SCOPED_TRACE(k);
    const int zoom = k % 5;
    // Each zoom level meets four different options over the 20 steps. Zoom 1, for example, comes
    // at k = 1, 6, 11 and 16 with options 2, 3, 4 and 0.
    const int option = (k / 5 + 2 * k) % 5;
    option_.Set(option);
    season_.season = k % 3 == 0 ? 3 : k % 4;
    // Because 7 and 20 share no factor, the 20 targets have 20 different z values between 300 and
    // 1687. With x from 200 to 3430 they all lie on the map.
    const Vector4 target{200.0f + 170.0f * float(k), 8.0f, 300.0f + 73.0f * float((k * 7) % 20),
                         1.0f};
    const obgl::CCamera camera =
        MakeCamera(target, zoomDistances[zoom], 0.2f + 0.1f * float(zoom) + 0.05f * float(k % 3),
                   0.7f * float(k));
    // The flag checks at the end of the loop are written in terms of the zoom level, so this first
    // confirms that the controller sorts the five distances as assumed.
    ASSERT_EQ(view_.controller.GetZoomLevelOfDistance(zoomDistances[zoom]), zoom);
    Refresh(camera, zoomDistances[zoom]);
    const std::vector<LodEvent> expected = oracle.Refresh(InputsFor(camera, option), target);
    // Counts what the script covers, so that the final checks fail if the cameras no longer reach
    // some member or level. Near-detail values are flags and must not be counted as levels.
    for (const LodEvent& e : expected) {
      ++memberEvents[std::size_t(e.member)];
      if (e.member != StageLodMember::kNearDetail && e.value >= 0)
        ++levelAdds[std::size_t(e.value)];
    }
    ASSERT_EQ(recorder_.events.size(), expected.size());
    EXPECT_TRUE(recorder_.events == expected);
    for (int t = 0; t < 2; ++t) {
      const std::uint32_t columns = t == 0 ? kMainColumns : kSecondColumns;
      const std::uint32_t rows = t == 0 ? kMainRows : kSecondRows;
      for (std::uint32_t r = 0; r < rows; ++r)
        for (std::uint32_t c = 0; c < columns; ++c)
          ASSERT_EQ(States(t)[c + r * columns], oracle.State(t, c, r))
              << "terrain " << t << " block " << c << ", " << r;
    }
    for (std::uint32_t r = 0; r < kMainRows; ++r)
      for (std::uint32_t c = 0; c < kMainColumns; ++c)
        ASSERT_EQ((Stage().MainTerrain().GetBlock(c, r)->kind & kBlockFar) != 0, oracle.Far(c, r));
    // Here the eye's distance from the target equals the controller's distance, so both flags
    // change between 362 and 1186: 362 is below both 593 and 1067.4, and 1186 is above both.
    EXPECT_EQ(Stage().NearFlag(), zoom < 4);
    EXPECT_EQ(Stage().Beyond593(), zoom == 4);
    EXPECT_EQ(Stage().SeaPlaneLayer().FadeTarget(), zoom < 4);
  }
  // The script reaches every member and every level; blocks without mesh data take level 5,
  // so the flat form is never chosen here.
  EXPECT_EQ(memberEvents[std::size_t(StageLodMember::kReducedFlat)], 0);
  for (const StageLodMember m : {StageLodMember::kDetail, StageLodMember::kReduced,
                                 StageLodMember::kSheet, StageLodMember::kNearDetail})
    EXPECT_GT(memberEvents[std::size_t(m)], 0);
  for (const int n : levelAdds) EXPECT_GT(n, 0);
}

TEST_F(StageRenderLodTest, FieldBattleCamerasMatchTheOracle) {
  // The map must be selected before the oracle is built, because the oracle takes its 8 x 8 grid
  // from the current main terrain.
  Stage().SelectMap(1);
  LodOracle oracle(Stage(), meshData_);
  // These go to the controller only and step through the battle resolutions: 10 falls in the row
  // ending at 26, 30 in the one ending at 84, 90 in the one ending at 128, and the last two at or
  // past the final limit. The eye's distance is separate, from 60 to 1660.
  const float distances[] = {10.0f, 30.0f, 90.0f, 128.0f, 400.0f};
  std::array<int, 8> levels{};
  std::size_t events = 0;
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    option_.Set(4 - k);
    const Vector4 target{100.0f + 100.0f * float(k), 2.0f, 500.0f - 80.0f * float(k), 1.0f};
    const obgl::CCamera camera =
        MakeCamera(target, 60.0f + 400.0f * float(k), 0.3f + 0.2f * float(k), 1.1f * float(k));
    Refresh(camera, distances[k]);
    const std::vector<LodEvent> expected = oracle.Refresh(InputsFor(camera, 4 - k), target);
    EXPECT_TRUE(recorder_.events == expected);
    for (std::uint32_t i = 0; i < 64; ++i) {
      ASSERT_EQ(States(0)[i], oracle.State(0, i % 8, i / 8)) << i;
      ++levels[States(0)[i]];
    }
    events += expected.size();
  }
  // These keep the comparison from passing on empty lists: blocks must have been both drawn and
  // hidden. Level 5 must be absent because the battle lowers it to 4.
  EXPECT_GT(events, 100u);
  EXPECT_GT(levels[0], 0);
  EXPECT_GT(levels[4], 0);
  EXPECT_GT(levels[7], 0);
  EXPECT_EQ(levels[5], 0);
  Stage().ClearAllMainBlocks();
  Stage().SelectMap(0);
}

TEST_F(StageRenderLodTest, EachLevelGoesToItsMemberAndComesBackOut) {
  // A near camera first, then every block back out.
  const obgl::CCamera close = MakeCamera(Vector4{1900.0f, 8.0f, 900.0f, 1.0f}, 100.0f, 0.5f, 0.0f);
  // The eye is 100 from its target, which turns the near flag on; without it no block would get a
  // near-detail entry. The clears then put all blocks back to state 7, so each case below starts
  // with an add alone.
  Refresh(close, 100.0);
  Stage().ClearAllMainBlocks();
  Stage().ClearAllSecondBlocks();
  ASSERT_TRUE(Stage().NearFlag());
  // A dry block (20, 12) (on the field battle (2, 3)) and the first block with water of the main
  // terrain; block (8, 6) of the second terrain.
  std::uint32_t wet = 0;
  // Masking both bits and comparing with the water bit alone finds a block that has water and is
  // not excluded.
  while (wet < kMainColumns * kMainRows &&
         (Stage().MainTerrain().GetBlock(wet % kMainColumns, wet / kMainColumns)->kind &
          (kBlockWater | kBlockExcluded)) != kBlockWater)
    ++wet;
  ASSERT_LT(wet, kMainColumns * kMainRows);
  ASSERT_EQ(Stage().MainTerrain().GetBlock(20, 12)->kind & kBlockWater, 0);
  // Read after the refresh, which sets the bit from the eye's distance. It is the value that the
  // near-detail add must carry.
  const bool wetFar =
      (Stage().MainTerrain().GetBlock(wet % kMainColumns, wet / kMainColumns)->kind & kBlockFar) !=
      0;
  // Sets one block directly to a level and lists the members it must enter. No refresh runs in
  // between, so combinations that a refresh does not choose, such as a flat block at level 0 or 3,
  // can be checked too.
  struct Case {
    std::int32_t terrain;
    std::uint32_t column;
    std::uint32_t row;
    std::int32_t mode;
    bool meshData;
    std::int32_t level;
    std::vector<StageLodMember> members;  // added in this order, removed in the same
  };
  const std::uint32_t wc = wet % kMainColumns;
  const std::uint32_t wr = wet / kMainColumns;
  // Two cases stand out. In battle a zero mesh entry still gives the detailed member, because flat
  // blocks do not exist there. Level 5 in battle produces no call, yet the state must still become
  // 5.
  const Case cases[] = {
      {0, 20, 12, 0, true, 0, {StageLodMember::kDetail}},
      {0, 20, 12, 0, false, 0, {StageLodMember::kReducedFlat}},
      {0, 20, 12, 0, true, 3, {StageLodMember::kReduced}},
      {0, 20, 12, 0, false, 3, {StageLodMember::kReducedFlat}},
      {0, 20, 12, 0, true, 5, {StageLodMember::kSheet}},
      {0, 2, 3, 1, false, 0, {StageLodMember::kDetail}},
      {0, 2, 3, 1, false, 2, {StageLodMember::kReduced}},
      {0, 2, 3, 1, true, 5, {}},
      {0, wc, wr, 0, true, 1, {StageLodMember::kReduced, StageLodMember::kNearDetail}},
      {0, wc, wr, 0, false, 5, {StageLodMember::kSheet, StageLodMember::kNearDetail}},
      {1, 8, 6, 0, false, 0, {StageLodMember::kDetail}},
      {1, 8, 6, 0, false, 4, {StageLodMember::kReduced}},
      {1, 8, 6, 0, false, 5, {StageLodMember::kSheet}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.terrain << " " << c.column << " " << c.mode << " " << c.level);
    Stage().SelectMap(c.mode);
    if (c.terrain == 0) meshData_[c.column + c.row * kMainColumns] = c.meshData ? 3 : 0;
    // The stride follows the selected map: block (20, 12) is index 20 + 12 * 48 = 596 on the
    // strategy map, but (2, 3) is 2 + 3 * 8 = 26 on the battle's grid.
    const std::uint32_t index =
        c.column +
        c.row * (c.terrain == 0 ? Stage().MainTerrain() : Stage().SecondTerrain()).GetBlocksX();
    std::vector<LodEvent> added, removed;
    for (const StageLodMember m : c.members) {
      const bool nearDetail = m == StageLodMember::kNearDetail;
      added.push_back({c.terrain, m, c.column, c.row, nearDetail ? (wetFar ? 1 : 0) : c.level});
      removed.push_back({c.terrain, m, c.column, c.row, -1});
    }
    recorder_.events.clear();
    if (c.terrain == 0)
      Stage().SetMainBlockLevel(c.column, c.row, c.level);
    else
      Stage().SetSecondBlockLevel(c.column, c.row, c.level);
    EXPECT_EQ(States(c.terrain)[index], c.level);
    EXPECT_TRUE(recorder_.events == added);
    recorder_.events.clear();
    if (c.terrain == 0)
      Stage().ClearMainBlock(c.column, c.row, true);
    else
      Stage().ClearSecondBlock(c.column, c.row, true);
    EXPECT_TRUE(recorder_.events == removed);
    EXPECT_EQ(States(c.terrain)[index], 7);
  }
  Stage().SelectMap(0);
  // Without detail removal the near-detail entry stays.
  meshData_[wet] = 3;
  Stage().SetMainBlockLevel(wc, wr, 2);
  recorder_.events.clear();
  Stage().ClearMainBlock(wc, wr, false);
  const std::vector<LodEvent> kept = {{0, StageLodMember::kReduced, wc, wr, -1}};
  EXPECT_TRUE(recorder_.events == kept);
}

TEST_F(StageRenderLodTest, TheFarBitIsSetBeyond2000AndClearedAt2000) {
  // Block (20, 12)'s centre is (1640, 0, 1000); the eye stands level with it.
  for (const float offset : {2000.5f, 2000.0f}) {
    // The larger offset comes first, so the second pass shows that the bit is cleared again and
    // not merely left unset. The target lies 10 units further from the block, so the camera looks
    // away from it: the bit must follow distance, not visibility.
    obgl::CCamera camera;
    camera.Setup(Vector4{1640.0f + offset, 0.0f, 1000.0f, 1.0f},
                 Vector4{1640.0f + offset + 10.0f, 0.0f, 1000.0f, 1.0f}, Vector4{0, 1, 0, 0}, 0.0f,
                 0.7f, 1.0f, 8000.0f, 1.5f, 0.0f);
    Refresh(camera, 24.0);
    EXPECT_EQ((Stage().MainTerrain().GetBlock(20, 12)->kind & kBlockFar) != 0, offset > 2000.0f)
        << offset;
  }
}

TEST_F(StageRenderLodTest, LodDistancesFollowTheMapAndTheCameraDistanceOption) {
  // The expected values are spelled out rather than computed. For battle with option 4 the fifth
  // limit is 2000 * 0.75 * 1.25 = 1875, while the sixth takes only the map's factor: 6200 * 0.75 =
  // 4650.
  struct Case {
    std::int32_t mode;
    std::int32_t option;
    std::array<float, 6> expected;
  };
  const Case cases[] = {
      {0, 0, {175.0f, 350.0f, 525.0f, 612.5f, 700.0f, 6200.0f}},
      {0, 3, {500.0f, 1000.0f, 1500.0f, 1750.0f, 2000.0f, 6200.0f}},
      {0, 4, {550.0f, 1100.0f, 1650.0f, 1925.0f, 2200.0f, 6200.0f}},
      {1, 0, {187.5f, 375.0f, 562.5f, 656.25f, 750.0f, 4650.0f}},
      {1, 4, {468.75f, 937.5f, 1406.25f, 1640.625f, 1875.0f, 4650.0f}},
  };
  for (const Case& c : cases) {
    option_.Set(c.option);
    Stage().SelectMap(c.mode);
    const std::array<float, 6> got = Stage().GetLodDistances();
    for (std::size_t i = 0; i < 6; ++i)
      EXPECT_FLOAT_EQ(got[i], c.expected[i]) << c.mode << " " << c.option << " " << i;
  }
  Stage().SelectMap(0);
}

TEST_F(StageRenderLodTest, TheFieldBattleCullsByTheFrustumOnly) {
  Stage().SelectMap(1);
  option_.Set(0);
  // Far beyond every distance limit, looking at the ground's middle.
  const obgl::CCamera camera = MakeCamera(Vector4{320.0f, 0.0f, 320.0f, 1.0f}, 5000.0f, 0.6f, 0.3f);
  Refresh(camera, 100.0);
  int drawn = 0;
  for (std::uint32_t i = 0; i < 64; ++i) {
    EXPECT_TRUE(States(0)[i] == 4 || States(0)[i] == 7) << i;
    // Adds one for each block at level 4. The check after the loop makes sure that the frustum has
    // not hidden them all, in which case the loop would prove little.
    drawn += States(0)[i] == 4;
  }
  EXPECT_GT(drawn, 0);
  // Level 4 of the battle is the meshed reduced form; nothing reaches the sheet or the second
  // terrain.
  for (const LodEvent& e : recorder_.events) {
    EXPECT_EQ(e.terrain, 0);
    EXPECT_NE(e.member, StageLodMember::kSheet);
    EXPECT_NE(e.member, StageLodMember::kReducedFlat);
  }
  Stage().ClearAllMainBlocks();
  Stage().SelectMap(0);
}

TEST_F(StageRenderLodTest, AResolutionChangeRebuildsEveryVisibleBlockOnce) {
  const obgl::CCamera camera = MakeCamera(Vector4{1900.0f, 8.0f, 900.0f, 1.0f}, 300.0f, 0.8f, 1.0f);
  Refresh(camera, 100.0);  // resolutions (4, 4)
  // The second refresh with the same inputs must be silent. This shows that the first one
  // finished, so whatever follows comes from the resolution change.
  Refresh(camera, 100.0);
  EXPECT_TRUE(recorder_.events.empty());
  Refresh(camera, 200.0);  // (2, 2): every drawn block once
  EXPECT_EQ(Stage().FirstResolution(), 2);
  EXPECT_EQ(Stage().SecondResolution(), 2);
  std::vector<int> removed(kMainColumns * kMainRows), added(kMainColumns * kMainRows);
  for (const LodEvent& e : recorder_.events) {
    // Near-detail calls are left out because a rebuild adds such an entry again without removing
    // it first, so their adds and removals do not pair up.
    if (e.terrain != 0 || e.member == StageLodMember::kNearDetail) continue;
    (e.value < 0 ? removed : added)[e.column + e.row * kMainColumns]++;
  }
  int drawn = 0;
  for (std::size_t i = 0; i < removed.size(); ++i) {
    // The camera has not moved and both distances are below 593, so no level changes. A drawn
    // block is rebuilt only because it was marked dirty, and a hidden one must see no call.
    const bool isDrawn = States(0)[i] < 6;
    drawn += isDrawn;
    EXPECT_EQ(removed[i], isDrawn ? 1 : 0) << i;
    EXPECT_EQ(added[i], isDrawn ? 1 : 0) << i;
  }
  EXPECT_GT(drawn, 0);
  Refresh(camera, 200.0);
  EXPECT_TRUE(recorder_.events.empty());
}

TEST_F(StageRenderLodTest, BlockThreeNineStaysFineWithMeshDataAndIsFlatWithout) {
  // The target is the centre of block (3, 9): 3 * 80 + 40 = 280 and 9 * 80 + 40 = 760.
  const obgl::CCamera camera = MakeCamera(Vector4{280.0f, 8.0f, 760.0f, 1.0f}, 1186.0f, 1.0f, 0.2f);
  for (const std::uint16_t entry : {std::uint16_t{12}, std::uint16_t{0}}) {
    meshData_[3 + 9 * kMainColumns] = entry;
    Refresh(camera, 1186.0);  // beyond 593: every other block at level 4 or 5
    // With a mesh the 593 rule first gives at least 4 and the block's own rule then lowers it to
    // 1. Without one, the flat rule comes later and sets 5.
    EXPECT_EQ(States(0)[3 + 9 * kMainColumns], entry != 0 ? 1 : 5);
    EXPECT_GE(States(0)[4 + 9 * kMainColumns], 4);
  }
}

TEST_F(StageRenderLodTest, InWinterASnowedBlockBeyond593IsDrawnAtLevelFour) {
  season_.season = 3;
  // High above the map's middle, seeing the whole of it: unsnowed blocks with mesh data take
  // level 5 only past 2,000; snowed ones never.
  const obgl::CCamera camera =
      MakeCamera(Vector4{1920.0f, 0.0f, 960.0f, 1.0f}, 3000.0f, 1.55f, 0.0f, 1.6f);
  Refresh(camera, 1186.0);
  int snowed = 0;
  for (std::uint32_t r = 0; r < kMainRows; ++r)
    for (std::uint32_t c = 0; c < kMainColumns; ++c) {
      const std::uint8_t state = States(0)[c + r * kMainColumns];
      // Leaves out the blocks whose level other rules decide: hidden ones, flat ones at level 5
      // and block (3, 9), which is held at 1 or finer.
      if (state == 7 || meshData_[c + r * kMainColumns] == 0 || (c == 3 && r == 9)) continue;
      if (Stage().Snow().IsCellSnowed(c, r)) {
        EXPECT_EQ(state, 4) << c << ", " << r;
        ++snowed;
      } else {
        EXPECT_GE(state, 4) << c << ", " << r;
      }
    }
  EXPECT_GT(snowed, 0);
}

TEST_F(StageRenderLodTest, MoreThanAThousandChangesFinishInTheNextRefresh) {
  // Every block flat and none excluded, so that the whole map in view, 1,152 + 216 blocks,
  // changes to level 5 at once.
  std::fill(meshData_.begin(), meshData_.end(), std::uint16_t{0});
  // The terrain belongs to the whole suite, so the flag bytes are saved row by row and put back at
  // the end. Otherwise later tests would run without excluded blocks.
  std::vector<std::uint8_t> kinds[2];
  for (int t = 0; t < 2; ++t) {
    CTerrainHeightField& field = t == 0 ? Stage().MainTerrain() : Stage().SecondTerrain();
    for (std::uint32_t r = 0; r < field.GetBlocksZ(); ++r)
      for (std::uint32_t c = 0; c < field.GetBlocksX(); ++c) {
        kinds[t].push_back(field.GetBlock(c, r)->kind);
        field.GetBlock(c, r)->kind &= std::uint8_t(~kBlockExcluded);
      }
  }
  const obgl::CCamera camera =
      MakeCamera(Vector4{1920.0f, 0.0f, 960.0f, 1.0f}, 3000.0f, 1.55f, 0.0f, 1.6f);
  Refresh(camera, 1186.0);
  const auto count = [&](int t, std::uint8_t level) {
    return std::count(States(t).begin(), States(t).end(), level);
  };
  // The limit applies to each terrain's list on its own. The main terrain stops at 1,000 of its
  // 1,152 blocks, while all 216 of the second terrain are still done in the same refresh.
  EXPECT_EQ(count(0, 5), 1000);
  EXPECT_EQ(count(1, 5), std::ptrdiff_t(kSecondColumns * kSecondRows));
  Refresh(camera, 1186.0);
  EXPECT_EQ(count(0, 5), std::ptrdiff_t(kMainColumns * kMainRows));
  // The first refresh took rows 0..19 and the first 40 blocks of row 20; the second the rest.
  EXPECT_EQ(recorder_.events.front(), (LodEvent{0, StageLodMember::kSheet, 40, 20, 5}));
  for (int t = 0; t < 2; ++t) {
    CTerrainHeightField& field = t == 0 ? Stage().MainTerrain() : Stage().SecondTerrain();
    for (std::uint32_t i = 0; i < kinds[t].size(); ++i)
      field.GetBlock(i % field.GetBlocksX(), i / field.GetBlocksX())->kind = kinds[t][i];
  }
}

TEST_F(StageRenderLodTest, RebuildOperationsClearDrawnBlocksAndForceTheNextUpdate) {
  const obgl::CCamera camera = MakeCamera(Vector4{1900.0f, 8.0f, 900.0f, 1.0f}, 300.0f, 0.8f, 1.0f);
  Refresh(camera, 362.0);
  // A copy is needed because States returns a view of the live states, which the operations below
  // change.
  const std::vector<std::uint8_t> before(States(0).begin(), States(0).end());
  const auto drawn =
      std::find_if(before.begin(), before.end(), [](std::uint8_t s) { return s < 6; });
  ASSERT_NE(drawn, before.end());
  const std::uint32_t index = std::uint32_t(drawn - before.begin());
  const std::uint32_t culled =
      std::uint32_t(std::find(before.begin(), before.end(), std::uint8_t{7}) - before.begin());

  recorder_.events.clear();
  // A block that is in no member needs no rebuild: there must be no call, and the saved view
  // matrix must still be the identity.
  Stage().RebuildMainBlock(culled % kMainColumns, culled / kMainColumns);
  EXPECT_TRUE(recorder_.events.empty());
  const Matrix44 identity = IdentityMatrix44();
  EXPECT_EQ(std::memcmp(&Stage().SavedViewMatrix(), &identity, sizeof(Matrix44)), 0);

  Stage().RebuildMainBlock(index % kMainColumns, index / kMainColumns);
  EXPECT_EQ(States(0)[index], 7);
  ASSERT_FALSE(recorder_.events.empty());
  EXPECT_EQ(recorder_.events.front().value, -1);
  // A camera's view matrix has 1 in this place, so a saved matrix with 0 there differs from any
  // camera's. The refresh that follows must bring the block back to its earlier level.
  EXPECT_EQ(Stage().SavedViewMatrix().m[3][3], 0.0f);  // no camera's view
  Refresh(camera, 362.0);
  EXPECT_EQ(States(0)[index], before[index]);

  // The blocks under a rectangle of two by two blocks around the drawn one.
  const float x = float(index % kMainColumns) * kBlockWorld;
  const float z = float(index / kMainColumns) * kBlockWorld;
  Stage().RebuildBlocksUnder(Rect2{x + 1.0f, z + 1.0f, x + kBlockWorld + 1.0f, z + 1.0f});
  EXPECT_EQ(States(0)[index], 7);

  // No Refresh stands between this call and the comparison, so the operation must bring the blocks
  // back by itself, using the camera that the last refresh set.
  Stage().RebuildAllBlocks();
  EXPECT_TRUE(std::equal(before.begin(), before.end(), States(0).begin()));
}

TEST_F(StageRenderLodTest, LeavingTheNearRangeEmptiesTheNearDetailLayerOnce) {
  // The sea's centre is given in cells, and 2.5 units per cell turn it into world units.
  const Vector4 sea{fixtures::SyntheticSeaCentreX() * 2.5f, 0.0f,
                    fixtures::SyntheticSeaCentreZ() * 2.5f, 1.0f};
  const obgl::CCamera close = MakeCamera(sea, 362.0f, 0.8f, 0.5f);
  const obgl::CCamera far = MakeCamera(sea, 1186.0f, 0.8f, 0.5f);
  Refresh(far, 1186.0);
  // The first far refresh may still switch the near flag off, depending on the test that ran
  // before. The second sees the same state twice, which gives a known start.
  Refresh(far, 1186.0);
  EXPECT_FALSE(Stage().NearFlagChanged());
  Refresh(close, 362.0);
  EXPECT_TRUE(Stage().NearFlag());
  EXPECT_TRUE(Stage().NearFlagChanged());
  const auto nearAdds = std::count_if(
      recorder_.events.begin(), recorder_.events.end(),
      [](const LodEvent& e) { return e.member == StageLodMember::kNearDetail && e.value >= 0; });
  EXPECT_GT(nearAdds, 0);
  Refresh(far, 1186.0);
  const auto nearRemoves = std::count_if(
      recorder_.events.begin(), recorder_.events.end(),
      [](const LodEvent& e) { return e.member == StageLodMember::kNearDetail && e.value < 0; });
  // Leaving the range sends one removal to each of the 1,152 + 216 = 1,368 blocks, whether or not
  // they had an entry. Water blocks released in the same refresh add their own, so this is a lower
  // bound.
  EXPECT_GE(nearRemoves, std::ptrdiff_t(kMainColumns * kMainRows + kSecondColumns * kSecondRows));
  EXPECT_FALSE(Stage().SeaPlaneLayer().FadeTarget());
}

TEST_F(StageRenderLodTest, WithoutAGameViewTheResolutionsAndFarFlagsStay) {
  const obgl::CCamera close = MakeCamera(Vector4{1900.0f, 8.0f, 900.0f, 1.0f}, 24.0f, 0.8f, 1.0f);
  Refresh(close, 24.0);  // resolutions (8, 4), not beyond 593
  // Refresh still gives the controller the distance 1186, but with no game camera to ask the
  // renderer must not see it. The resolutions for 24 therefore stay.
  view_.present = false;
  const std::uint32_t runs = Stage().LodRefreshCount();
  const obgl::CCamera far = MakeCamera(Vector4{1900.0f, 8.0f, 900.0f, 1.0f}, 1186.0f, 0.8f, 1.0f);
  Refresh(far, 1186.0);
  EXPECT_EQ(Stage().FirstResolution(), 8);
  EXPECT_EQ(Stage().SecondResolution(), 4);
  EXPECT_FALSE(Stage().Beyond593());
  EXPECT_FALSE(Stage().NearFlag());  // the near flag follows the camera alone
  EXPECT_EQ(Stage().LodRefreshCount(), runs + 1);
  Stage().SetCamera(nullptr);
  Stage().UpdateTerrainLod();  // no camera: no refresh
  EXPECT_EQ(Stage().LodRefreshCount(), runs + 1);
}

// ---- visible cells and the models near the camera
TEST_F(StageRenderLodTest, VisibleCellsAreThoseOfDrawnBlocksNearTheEyeThatTheCameraSees) {
  const Vector4 target{1900.0f, 8.0f, 900.0f, 1.0f};
  const obgl::CCamera camera = MakeCamera(target, 180.0f, 0.6f, 2.0f);
  // The refresh has to come first, because visibility is worked out only for blocks that the last
  // refresh left in a member.
  Refresh(camera, 180.0);
  Stage().RefreshVisibility(camera);
  EXPECT_EQ(Stage().LookAtRegion(), 19 * 100 + 9);
  const std::span<const std::uint32_t> words = Stage().VisibleCellWords();
  const auto marked = [&](std::uint32_t x, std::uint32_t z) {
    // The bits run along z first: the map has 24 * 32 = 768 cells in z, so cell (1, 0) is bit 768,
    // the lowest bit of word 24.
    const std::size_t bit = std::size_t(x) * 768 + z;
    return (words[bit / 32] >> (bit % 32) & 1u) != 0;
  };
  // Each group of 2 x 2 cells: marked exactly when its block is drawn and near the eye and
  // either the whole block box or the group's centre lies in view.
  StageCellRect bounds{1536, 768, 0, 0};
  int groups = 0;
  for (std::uint32_t x = 0; x < 1536; x += 2)
    for (std::uint32_t z = 0; z < 768; z += 2) {
      const std::uint32_t c = x / 32, r = z / 32;
      bool expected = false;
      const float dx = camera.eye.x - (c * kBlockWorld + 40.0f);
      const float dz = camera.eye.z - (r * kBlockWorld + 40.0f);
      // Only the horizontal distance from the eye to the block's centre counts here, unlike the
      // level distance, which includes the eye's height.
      if (States(0)[c + r * kMainColumns] != 7 && dx * dx + dz * dz <= 525.0f * 525.0f) {
        float corners[8][4];
        Stage().MainTerrain().GetBlockCorners(int(c), int(r), corners);
        bool whole = true;
        for (const auto& p : corners)
          whole = whole && InsideClip(ToClip(p, camera.viewProjectionMatrix));
        // The centre of a 2 x 2 group is the vertex its four cells share: the group at x = 10 uses
        // vertex 11, at 27.5 world units, with that vertex's height.
        const float point[4] = {(x + 1) * 2.5f, Stage().VertexHeight(int(x + 1), int(z + 1)),
                                (z + 1) * 2.5f, 1.0f};
        const Vector4 q = ToClip(point, camera.viewProjectionMatrix);
        expected =
            whole || (-q.w < q.x && q.x < q.w && -q.w < q.y && q.y < q.w && 0 < q.z && q.z < q.w);
      }
      for (std::uint32_t i = 0; i < 4; ++i)
        ASSERT_EQ(marked(x + i % 2, z + i / 2), expected) << x << ", " << z;
      if (expected) {
        ++groups;
        // The right and bottom edges are exclusive, hence the 2 for the group's width.
        bounds = {std::min(bounds.left, int(x)), std::min(bounds.top, int(z)),
                  std::max(bounds.right, int(x) + 2), std::max(bounds.bottom, int(z) + 2)};
      }
    }
  EXPECT_GT(groups, 100);
  EXPECT_EQ(Stage().VisibleBounds().left, bounds.left);
  EXPECT_EQ(Stage().VisibleBounds().top, bounds.top);
  EXPECT_EQ(Stage().VisibleBounds().right, bounds.right);
  EXPECT_EQ(Stage().VisibleBounds().bottom, bounds.bottom);

  // A camera that sees nothing clears them all.
  const obgl::CCamera away =
      MakeCamera(Vector4{-3000.0f, 8.0f, -3000.0f, 1.0f}, 100.0f, 0.1f, 3.9f);
  Stage().SetCamera(&away);
  Stage().RefreshVisibility(away);
  EXPECT_TRUE(std::all_of(words.begin(), words.end(), [](std::uint32_t w) { return w == 0; }));
  EXPECT_EQ(Stage().VisibleBounds().left, 1536);
  EXPECT_EQ(Stage().VisibleBounds().right, 0);
}

TEST(StageRenderLodNoMap, RefreshVisibilityWithoutVertexRecordsDoesNothing) {
  CStageRender stage;
  const obgl::CCamera camera = MakeCamera(Vector4{100.0f, 0.0f, 100.0f, 1.0f}, 100.0f, 0.5f, 0.0f);
  // The request is made first to show that the call ends before it would be used up: it must still
  // be pending, and the region must still be -1.
  stage.RequestObjectRefresh();
  stage.RefreshVisibility(camera);
  EXPECT_TRUE(stage.ObjectRefreshRequested());
  EXPECT_EQ(stage.LookAtRegion(), -1);
}

TEST_F(StageRenderLodTest, TheObjectRefreshResetsTheModelsAndTheFade) {
  // A base model and a facility marked visible from an earlier frame.
  CStageObjectPool& bases = Stage().CastleModels();
  CStageObjectPool& facilities = Stage().FacilityModels();
  bases.GetElement(0).SetVisible(true);
  facilities.GetElement(0).SetVisible(true);
  Stage().SetObjectVisibility(0.25f);
  Stage().RequestObjectRefresh();
  const obgl::CCamera camera =
      MakeCamera(Vector4{1900.0f, 8.0f, 900.0f, 1.0f}, 1186.0f, 0.8f, 1.0f);
  // Set on the controller directly because this test does not go through Refresh. The camera is
  // passed to UpdateObjectLod, while the zoom level comes from the controller.
  view_.controller.SetDistance(1186.0);  // zoom level 4: nothing is collected
  Stage().UpdateObjectLod(camera);
  EXPECT_FALSE(bases.GetElement(0).IsVisible());
  EXPECT_FALSE(facilities.GetElement(0).IsVisible());
  EXPECT_TRUE(CStageObjectFrame::Get().Visible().empty());
  // The fade is 1 minus the visibility, here 1 - 0.25. The visibility of -1 further down must give
  // 1 and not 2, so the result is limited.
  EXPECT_FLOAT_EQ(Stage().ObjectFade(), 0.75f);
  EXPECT_FALSE(Stage().ObjectRefreshRequested());
  Stage().SetObjectVisibility(-1.0f);
  Stage().UpdateObjectLod(camera);
  EXPECT_FLOAT_EQ(Stage().ObjectFade(), 1.0f);
}

TEST_F(StageRenderLodTest, BelowZoomLevelFourTheModelsNearTheLookAtPointAreListedNearestFirst) {
  stagetest::StageFrameGuard guard;
  CStageFacilityModelPool& pool = Stage().FacilityModels();
  // Facilities 30, 10 and 400 world units east of the look-at point (1000, 8, 1000); map
  // units are world x 64 / 5.
  const float offsets[] = {30.0f, 10.0f, 400.0f};
  std::vector<std::int32_t> slots;
  for (const float offset : offsets) {
    const std::int32_t slot = pool.AllocateSlot();
    ASSERT_GE(slot, 0);
    pool.Element(slot).SetGroundHeight(8.0f);
    // In map units the first facility is at 1030 * 12.8 = 13184 in x, and all three share 1000 *
    // 12.8 = 12800 in z.
    pool.Element(slot).Place(nullptr, 2, std::int32_t((1000.0f + offset) * 12.8f),
                             std::int32_t(1000.0f * 12.8f), 0);
    slots.push_back(slot);
  }
  pool.BeginFrame();
  const obgl::CCamera camera = MakeCamera(Vector4{1000.0f, 8.0f, 1000.0f, 1.0f}, 180.0f, 0.9f,
                                          -1.5708f);  // from the west, looking east
  view_.controller.SetDistance(180.0);                // zoom level 2
  Stage().UpdateObjectLod(camera);
  const std::vector<CStageObject*>& listed = CStageObjectFrame::Get().Visible();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0], &pool.Element(slots[1]));
  EXPECT_EQ(listed[1], &pool.Element(slots[0]));

  view_.controller.SetDistance(1186.0);  // zoom level 4: the reset leaves them all out
  Stage().UpdateObjectLod(camera);
  EXPECT_TRUE(CStageObjectFrame::Get().Visible().empty());
  for (const std::int32_t slot : slots) {
    EXPECT_FALSE(pool.Element(slot).IsVisible());
    // The pool belongs to the suite's shared renderer, so the slots are given up here and later
    // tests do not find these facilities.
    pool.SetAlive(slot, false);
  }
}

}  // namespace stage_render_lod_test
