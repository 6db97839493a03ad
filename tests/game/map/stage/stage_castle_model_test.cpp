// The castle model on the fixture model set: its parts posed on the layout skeleton, the
// grounded parts on the terrain, the scenery anchors, the widened visibility boxes, the
// models bound by level of detail and category, the banners, Place and the part accessors.
#include "game/map/stage/models/stage_castle_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/model/model_data.h"
#include "engine/scene/camera.h"
#include "fixtures/map/scenery_model_data.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/stage/banner_strip_batch.h"
#include "game/map/stage/models/part_model_pool.h"
#include "game/map/stage/models/stage_facing.h"
#include "game/map/stage/models/stage_scenery_part_models.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/world/map/ground/stage_terrain_file.h"
#include "tests/engine/model/model_test_support.h"

namespace {

using CastleFiles = std::map<uint32_t, std::vector<uint8_t>>;

// The model data index of the first wall banner model (slot 339): a skeleton of four bones
// at (k, 0, 0) here, so that a part showing model 184 adds three banners.
constexpr uint32_t kBannerModelData = 339;
constexpr uint32_t kBannerModelBones = 4;

// Built once on the first call and shared by the tests of the run. The banner entry is written
// after the fixture set, so it replaces whatever the set holds under that id. SetUp copies the
// map, so a test can erase or replace entries in its own copy without touching this one.
const CastleFiles& CastleModelFiles() {
  static const CastleFiles files = [] {
    CastleFiles f = fixtures::SceneryModelEntries();
    f[SceneryModelFileId(kBannerModelData)] =
        fixtures::CastleSkeletonModelFile(kBannerModelBones, 0.0f);
    return f;
  }();
  return files;
}

// Points are row vectors here, so the translation sits in row 3 and a product reads left to right:
// the local matrix first, then its parent.
Matrix44 Translated(float x, float y, float z) {
  Matrix44 m = IdentityMatrix44();
  m(3, 0) = x;
  m(3, 1) = y;
  m(3, 2) = z;
  return m;
}

Vector4 Translation(const Matrix44& m) { return {m(3, 0), m(3, 1), m(3, 2), 1.0f}; }

// Compares element by element to within 1e-4, since the matrices under test come from chains of
// float products. The part number goes into the message because most callers run this in a loop
// over parts.
void ExpectMatrixNear(const Matrix44& actual, const Matrix44& expected, const char* what,
                      int32_t part) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(actual(r, c), expected(r, c), 1e-4f)
          << what << " part " << part << " (" << r << ", " << c << ")";
}

// The fixture skeleton of pose slot p: bone 0 at the origin, bone k at (k, 0, p). Parts
// 0..2 take bones 0..2, parts 3 and 4 bone 3, parts 5..36 bones 4..35.
Matrix44 FixturePartMatrix(int32_t part, float poseSlot, const Matrix44& placement) {
  const int32_t bone = part <= 3 ? part : part - 1;
  // Bone 0 ignores the pose slot, so part 0 must come out as the placement itself. For other bones
  // the slot shows up as z: part 5 in pose slot 8 takes bone 4 at (4, 0, 8), which tells a wrong
  // bone from a wrong skeleton.
  const Matrix44 local = bone == 0 ? IdentityMatrix44() : Translated(float(bone), 0.0f, poseSlot);
  return MatrixProduct(local, placement);
}

// Part model source that records what the castle asks for.
class RecordingCastlePartModels final : public IStagePartModels {
 public:
  // The model is borrowed, not owned, and may be null. BindModel then still records the id but
  // returns false.
  explicit RecordingCastlePartModels(obgl::CModelData* model) : model_(model) {}
  // The same object answers for any id, so a test tells the models apart by the recorded ids and
  // not by the pointer that lands in a part's slot.
  obgl::CModelObject* SharedModel(std::int32_t id) override {
    shared.push_back(id);
    return &sharedObject;
  }
  bool BindModel(std::int32_t id, obgl::CModelObject& instance) override {
    bound.push_back(id);
    instance.SetModel(model_);
    return model_ != nullptr;
  }
  bool IsInstanced(std::int32_t) const override { return true; }

  // Ids pile up in the order of the requests, across calls, until a test clears the list. The
  // comparisons with an expected list therefore check order and repeats as well as content.
  std::vector<std::int32_t> shared;
  std::vector<std::int32_t> bound;
  obgl::CModelObject sharedObject;

 private:
  obgl::CModelData* model_;
};

// The scenery pool as a list of elements, answering as its nearest-element search does.
class ListedAnchors final : public ICastleAnchorSource {
 public:
  struct Element {
    std::int32_t kind;
    CastleAnchor anchor;
  };
  // Distance is taken in x and z alone; height plays no part. The kind is logged before the
  // search, so a request that finds nothing still counts as asked.
  std::optional<CastleAnchor> NearestAnchor(std::int32_t kind, float x, float z,
                                            float reach) const override {
    asked.push_back(kind);
    std::optional<CastleAnchor> best;
    // Starting at the squared reach makes the limit and the best-so-far one comparison. It is
    // strict: an element exactly at the reach is not found, and of two equally near ones the
    // earlier in the list wins.
    float bestSquared = reach * reach;
    for (const Element& e : elements) {
      const float dx = e.anchor.position.x - x, dz = e.anchor.position.z - z;
      const float squared = dx * dx + dz * dz;
      if (e.kind == kind && squared < bestSquared) {
        best = e.anchor;
        bestSquared = squared;
      }
    }
    return best;
  }
  std::vector<Element> elements;
  // Mutable because NearestAnchor is const and still has to log its calls.
  mutable std::vector<std::int32_t> asked;
};

class CastleModelTest : public obgl::testing::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    files_ = CastleModelFiles();
  }
  // The order matters. The frame's visible list points at castles in the pool, and the pool points
  // at the library, so each goes before what it refers to. The library was made with the fixture's
  // device and heap, so it must be gone before the base class tears down.
  void TearDown() override {
    CStageObjectFrame::Get().ReleaseVisible();
    CStageObjectFrame::Get().Close();
    pool_.reset();
    library_.reset();
    ModelTest::TearDown();
  }

  // Made on first use, not in SetUp, so that a test can first edit files_. An edit after the first
  // call reaches the models only once library_ has been reset and is built again.
  CMapSceneryModelLibrary& Library() {
    if (!library_) {
      SceneryModelSources sources;
      sources.device = device_;
      sources.allocator = &heap_;
      // Reads the test's own file map. An erased id makes the load report failure, which is how
      // the tests leave a castle without its layout skeleton.
      sources.loadFile = [this](uint32_t id, std::vector<uint8_t>& data) {
        const auto found = files_.find(id);
        if (found == files_.end()) return false;
        data = found->second;
        return true;
      };
      library_ = std::make_unique<CMapSceneryModelLibrary>(sources);
      library_->Load(0);
    }
    return *library_;
  }
  CStageCastleModelPool& Pool() {
    if (!pool_) {
      pool_ = std::make_unique<CStageCastleModelPool>();
      pool_->SetLibrary(&Library());
    }
    return *pool_;
  }
  // A castle placed in slot `index` at ground height 1 (position in map units).
  CStageCastleModel& Castle(std::int32_t index, std::int32_t kind, std::int32_t x = 640,
                            std::int32_t z = 1280, std::int32_t direction = 0) {
    // The height goes in before Place because Place already poses the parts with it. Calling this
    // again for the same index places the same element anew and resets its levels, layout and
    // category, so tests set those afterwards and then call Build.
    CStageCastleModel& castle = Pool().Element(index);
    castle.SetGroundHeight(1.0f);
    castle.Place(nullptr, kind, x, z, direction);
    return castle;
  }
  static Matrix44 Placement(const CStageCastleModel& castle) {
    // Computed apart from the castle, as the expected root matrix. 64 map units span 5 world units
    // and the half aims at the middle of a unit: x 640 gives 640.5 x 5 / 64 = 50.039, z 1280 gives
    // 100.039.
    const Vector4 p{(float(castle.MapX()) + 0.5f) * 5.0f / 64.0f, castle.GroundHeight(),
                    (float(castle.MapZ()) + 0.5f) * 5.0f / 64.0f, 1.0f};
    return MakePlacementMatrix(DirectionToFacing(castle.Direction()), p);
  }
  // A camera 20 units above the point looking straight down, seeing about 3 units around it.
  static obgl::CCamera CameraAbove(const Vector4& point) {
    obgl::CCamera camera;
    // The up vector is z because the view runs straight down y, and an up vector parallel to the
    // view would leave the camera without a defined orientation. With an opening angle of 0.3, the
    // half width on the ground is 20 x tan(0.15), about 3.02.
    camera.Setup({point.x, point.y + 20.0f, point.z, 1.0f}, point, {0.0f, 0.0f, 1.0f, 0.0f}, 0.0f,
                 0.3f, 1.0f, 100.0f, 1.0f, 0.0f);
    return camera;
  }

  CastleFiles files_;
  std::unique_ptr<CMapSceneryModelLibrary> library_;
  std::unique_ptr<CStageCastleModelPool> pool_;
};

TEST_F(CastleModelTest, BuildPosesEveryPartOnTheLayoutSkeletonOfItsKindAndVariant) {
  // Kind 5, layout 2: pose slot 8. Facing 90 degrees, so the skeleton's x runs along -z.
  CStageCastleModel& castle = Castle(3, 5, 640, 1280, 45);
  // Placing has already posed the castle with layout 0, so the new layout shows in the matrices
  // only after Build.
  castle.SetLayoutVariant(2);
  castle.Build(nullptr);
  const Matrix44 placement = Placement(castle);
  ExpectMatrixNear(*castle.GetPartMatrix(0), placement, "keep", 0);
  for (std::int32_t part = 0; part < kCastlePartCount; ++part)
    ExpectMatrixNear(*castle.GetPartMatrix(part), FixturePartMatrix(part, 8.0f, placement), "posed",
                     part);
  // Bone 1 at (1, 0, 8) turned by 90 degrees: 8 along x, -1 along z.
  const Vector4 p = castle.GetPartPosition(1);
  // The quarter turn sends the skeleton's z to world x and its x to world -z, so (1, 0, 8) becomes
  // (8, 0, -1). Added to the placement at (50.039, 100.039), this gives x 58.039 and z 99.039.
  EXPECT_NEAR(p.x, 640.5f * 5.0f / 64.0f + 8.0f, 1e-4f);
  EXPECT_NEAR(p.y, 1.0f, 1e-6f);
  EXPECT_NEAR(p.z, 1280.5f * 5.0f / 64.0f - 1.0f, 1e-4f);
  ExpectMatrixNear(*castle.GetPartMatrix(3), *castle.GetPartMatrix(4), "bone 3", 4);
}

TEST_F(CastleModelTest, CategoryFourBuildsOnlyItsKeep) {
  CStageCastleModel& castle = Castle(0, 0);
  const Matrix44 marker = Translated(7.0f, 7.0f, 7.0f);
  // Placing has already posed these parts, so a recognisable matrix is written over them. If Build
  // touched any part but the keep, the marker would be gone.
  for (std::int32_t part = 1; part < kCastlePartCount; ++part) castle.SetPartMatrix(marker, part);
  castle.SetCategory(int32_t(CastleCategory::kMainOnly));
  castle.Build(nullptr);
  ExpectMatrixNear(*castle.GetPartMatrix(0), Placement(castle), "keep", 0);
  for (std::int32_t part = 1; part < kCastlePartCount; ++part)
    ExpectMatrixNear(*castle.GetPartMatrix(part), marker, "kept", part);
}

TEST_F(CastleModelTest, WithoutALayoutSkeletonTheKeepStandsWhereItWasPlaced) {
  // Has to come before Castle, whose first call loads the library from files_.
  files_.erase(SceneryModelFileId(PoseSlotModelIndex(0)));
  CStageCastleModel& castle = Castle(0, 0);
  ExpectMatrixNear(*castle.GetPartMatrix(0), Placement(castle), "keep", 0);
  // A posed matrix has 1 in its last element, so 0 there marks a part that never got a pose. The
  // same test tells the later cases which parts have nowhere to stand.
  EXPECT_EQ((*castle.GetPartMatrix(1))(3, 3), 0.0f) << "unposed parts stay zero";
  // No model source is given, yet the model ids are still chosen: the keep gets 68, while part 1
  // gets none because it has no pose.
  castle.LoadModels(0, {});
  EXPECT_EQ(castle.GetPartModelId(0), 68);
  EXPECT_EQ(castle.GetPartModelId(1), kNoCastleModel) << "nothing to stand on";
}

TEST_F(CastleModelTest, AShortLayoutSkeletonBindsOnlyThePartsItPoses) {
  // Pose slot 0 (kind 0) with ten bones: parts 0..10.
  files_[SceneryModelFileId(PoseSlotModelIndex(0))] = fixtures::CastleSkeletonModelFile(10, 0.0f);
  CStageCastleModel& castle = Castle(0, 0);
  // Level 0 makes these parts ask for models; placing leaves both levels at 4. With a full
  // skeleton part 13 does show a model at this level, so its absence below comes from the missing
  // bone.
  castle.SetPart10Level(0);
  castle.SetPart5Level(0);
  castle.Build(nullptr);
  // A null model is enough here, since the instanced path takes shared objects and binds nothing.
  RecordingCastlePartModels models(nullptr);
  castle.LoadModels(0, {&models, true, true});
  EXPECT_EQ(castle.GetPartModelId(5), 184) << "bone 4";
  EXPECT_EQ(castle.GetPartModelId(9), 216) << "bone 8";
  EXPECT_EQ(castle.GetPartModelId(13), kNoCastleModel) << "bone 12 is missing";
  EXPECT_EQ(castle.GetPartModelId(20), kNoCastleModel);
  EXPECT_EQ(*castle.GetPartModelSlot(13), nullptr);
  // Nor do the banner anchors of parts 21..35 stand anywhere: only part 5's banner model
  // (184, three bones past the root) adds banners.
  CBannerStripBatch batch(nullptr);
  castle.SetOwnerMark(5, 1);
  castle.AddBanners(batch, false);
  // The banner model has four bones and its root carries no banner, which leaves 4 - 1 = 3. Parts
  // 21 to 35 would need bones 20 to 34 and add nothing.
  EXPECT_EQ(batch.Count(), 3);
}

// A strategy-map terrain whose height byte at vertex (x, z) is x + z (below 256 where the
// castles stand), so that the height at world (x, z) is (x + z) / 2.5 x 0.165.
class RampStage {
 public:
  RampStage() : storage_(MapConstants().mapCellsX, MapConstants().mapCellsZ) {
    stage_.SetTerrainArrays(StageMapSet::kStrategy, storage_.Arrays());
    const StageTerrainArrays a = storage_.Arrays();
    // Both loops include the upper bound because a map has one vertex more than cells along each
    // axis; that is also why the row stride is cellsZ + 1. The cast to a byte wraps where x + z
    // reaches 256, so the plain ramp holds only below that.
    for (std::uint32_t x = 0; x <= a.cellsX; ++x)
      for (std::uint32_t z = 0; z <= a.cellsZ; ++z)
        a.vertices[std::size_t(x) * (a.cellsZ + 1) + z].height = std::uint8_t(x + z);
    stage_.SelectMap(0);
    stage_.InitTerrainFields();
  }
  CStageRender& Stage() { return stage_; }
  // Vertices lie 2.5 units apart and one step of the height byte is 0.165 units. Near (25, 25),
  // where the grounded test puts its castle, the byte is about 20 and the height about 3.3, well
  // away from the castle's own height of 1.
  static float Height(float x, float z) { return (x + z) / 2.5f * 0.165f; }

 private:
  // The arrays outlive the renderer that points at them.
  StageTerrainStorage storage_;
  CStageRender stage_;
};

TEST_F(CastleModelTest, GroundedModelsOfParts7To9And36StandOnTheTerrain) {
  RampStage ramp;
  struct Case {
    const char* what;
    std::int32_t kind;
    std::uint8_t part7Level, part9Level;
    bool part36;
    bool grounded[4];  // parts 7, 8, 9, 36
  };
  const Case cases[] = {
      // Kind 3 (style 0): 214, 215, 216 and 217 when nothing else shows there.
      {"ground models", 3, 3, 10, true, {true, true, true, true}},
      // 206, 215, 224 and no part 36.
      {"buildings", 3, 0, 0, false, {false, true, false, false}},
      // Kind 1 (style 1) has none of them.
      {"style 1", 1, 3, 10, true, {false, false, false, false}},
  };
  // In the same order as the grounded flags of a case.
  const std::int32_t parts[4] = {7, 8, 9, 36};
  for (const Case& c : cases) {
    CStageCastleModel& castle = Castle(1, c.kind, 320, 320);
    castle.SetPart7Level(c.part7Level);
    castle.SetPart9Level(c.part9Level);
    castle.SetFeatureFlag(CastleFeature::kPart36Shown, c.part36);
    // Castle placed the element without a terrain, so this Build is what puts the grounded parts
    // on the ramp.
    castle.Build(&ramp.Stage());
    for (int i = 0; i < 4; ++i) {
      const Vector4 p = castle.GetPartPosition(parts[i]);
      // A part that is not grounded keeps the castle's ground height of 1, whatever the ramp does
      // beneath it.
      const float expected = c.grounded[i] ? RampStage::Height(p.x, p.z) : 1.0f;
      EXPECT_NEAR(p.y, expected, 1e-3f) << c.what << " part " << parts[i];
    }
    EXPECT_NEAR(castle.GetPartPosition(6).y, 1.0f, 1e-5f) << c.what;
    // Guards the test itself: if the ramp were near 1 under part 7, grounded and ungrounded parts
    // would look alike.
    EXPECT_GT(RampStage::Height(castle.GetPartPosition(7).x, castle.GetPartPosition(7).z), 3.0f);
  }
}

TEST_F(CastleModelTest, WallsAndGatesTakeTheNearestAnchorWithinReach) {
  ListedAnchors anchors;
  // Set before any castle is placed, because Place is what asks for the anchors.
  Pool().SetAnchorSource(&anchors);
  // Used just for its position, around which the anchors are laid out. Kind 3 asks for no anchor,
  // so the still empty list does not matter.
  CStageCastleModel& probe = Castle(0, 3);
  const Vector4 at = probe.GetPosition();
  auto anchor = [&](float dx, float dz, float yaw) {
    return CastleAnchor{{at.x + dx, 2.0f, at.z + dz, 1.0f}, yaw};
  };
  // The distances close in on the reach from both sides: the first wall anchor at 19.9 must be
  // found and the 297 anchor at 20.5 must not. The anchors of 298 and 299 lie 5 and 6 units away.
  // The yaws all differ, so a yaw identifies its anchor in the cases below.
  anchors.elements = {
      {kCastleAnchorKind, anchor(0.0f, 19.9f, 0.5f)},  // the nearest wall anchor
      {kCastleAnchorKind, anchor(-20.5f, 0.0f, 1.0f)},
      {297, anchor(20.5f, 0.0f, 0.2f)},  // out of reach
      {298, anchor(3.0f, 4.0f, 1.5f)},
      {299, anchor(-6.0f, 0.0f, 2.5f)},
  };
  struct Case {
    std::int32_t kind;
    std::vector<std::int32_t> asked;
    bool walls;  // parts 2 and 5 on the first wall anchor
    float gate;  // part 7 on the gate anchor of this yaw; 0 for none
  };
  const Case cases[] = {
      {0, {297}, false, 0.0f}, {1, {104, 298}, true, 1.5f}, {2, {299}, false, 2.5f},
      {3, {}, false, 0.0f},    {5, {104}, true, 0.0f},      {6, {104}, true, 0.0f},
      {7, {}, false, 0.0f},    {8, {}, false, 0.0f},
  };
  for (const Case& c : cases) {
    anchors.asked.clear();
    CStageCastleModel& castle = Castle(0, c.kind);
    EXPECT_EQ(anchors.asked, c.asked) << "kind " << c.kind;
    const Matrix44 placement = Placement(castle);
    const float slot = float(CastlePoseSlot(std::uint32_t(c.kind), 0));
    const Matrix44 wall = CastleAnchorMatrix(anchors.elements[0].anchor);
    for (const std::int32_t part : {2, 5})
      ExpectMatrixNear(*castle.GetPartMatrix(part),
                       c.walls ? wall : FixturePartMatrix(part, slot, placement), "wall", part);
    // Looks the gate anchor up by its yaw. For a case with gate 0 nothing matches and the iterator
    // is the end; it is dereferenced only in the branch for a nonzero gate.
    const auto gate = std::find_if(anchors.elements.begin(), anchors.elements.end(),
                                   [&](const auto& e) { return e.anchor.yaw == c.gate; });
    // Without a gate anchor, part 7 of a style-0 kind shows the ground model 214, which
    // stands at height 0 without a terrain.
    Matrix44 posedGate = FixturePartMatrix(7, slot, placement);
    if (CastleStyleVariant(c.kind) == 0) posedGate(3, 1) = 0.0f;
    ExpectMatrixNear(*castle.GetPartMatrix(7),
                     c.gate != 0.0f ? CastleAnchorMatrix(gate->anchor) : posedGate, "gate", 7);
  }
  // The anchor matrix turns about y by the yaw and moves to the anchor.
  Matrix44 turned{};
  MatrixRotationY(&turned, 0.5f);
  turned(3, 0) = at.x;
  turned(3, 1) = 2.0f;
  turned(3, 2) = at.z + 19.9f;
  ExpectMatrixNear(CastleAnchorMatrix(anchors.elements[0].anchor), turned, "anchor", 2);
}

TEST_F(CastleModelTest, ACastleSeenOnlyThroughItsGateOrWallBoxIsListed) {
  struct Case {
    const char* what;
    std::int32_t kind;
    std::uint8_t layout, part7Level;
    std::int32_t movedPart;
    bool listed;
  };
  const Case cases[] = {
      {"corner gate (model 270)", 2, 3, 2, 7, true}, {"gate below level 2", 2, 3, 1, 7, false},
      {"ground gate (model 214)", 0, 0, 2, 7, true}, {"wall of kind 1", 1, 0, 3, 2, true},
      {"wall of kind 6", 6, 0, 3, 2, true},          {"part 2 of kind 3", 3, 0, 3, 2, false},
  };
  for (const Case& c : cases) {
    CStageCastleModel& castle = Castle(4, c.kind);
    castle.SetLayoutVariant(c.layout);
    castle.SetPart7Level(c.part7Level);
    castle.Build(nullptr);
    // The part stands 100 units from the keep, under the camera.
    const Vector4 keep = castle.GetPosition();
    const Vector4 away{keep.x + 100.0f, keep.y, keep.z, 1.0f};
    // Comes after Build, which would pose the part again and undo the move. At 100 units the keep
    // is far outside the 3 or so units the camera sees, so a listing can come only from the moved
    // part's box.
    castle.SetPartMatrix(Translated(away.x, away.y, away.z), c.movedPart);
    const obgl::CCamera camera = CameraAbove(away);
    // Returns true only when this call puts the castle on the list. The second call with the same
    // camera returns false because the castle is already marked visible.
    EXPECT_EQ(Pool().CollectVisible(4, 0, camera), c.listed) << c.what;
    EXPECT_EQ(castle.IsVisible(), c.listed) << c.what;
    EXPECT_FALSE(Pool().CollectVisible(4, 0, camera)) << c.what << ": listed once";
    const auto& visible = CStageObjectFrame::Get().Visible();
    EXPECT_EQ(std::count(visible.begin(), visible.end(), &castle), c.listed ? 1 : 0) << c.what;
    // Slot 4 is used again by the next case, so both the frame's list and the castle's visible
    // mark are cleared. A mark left behind would make the next castle count as already listed.
    CStageObjectFrame::Get().ReleaseVisible();
    castle.SetVisible(false);
  }
  // The keep's own box is enough.
  CStageCastleModel& castle = Castle(5, 3);
  EXPECT_TRUE(Pool().CollectVisible(5, 0, CameraAbove(castle.GetPosition())));
}

TEST_F(CastleModelTest, PartsWithoutAPoseWidenNoView) {
  // Kind 1 without its layout skeleton (pose slot 1): parts 2 and 7 have zero matrices.
  files_.erase(SceneryModelFileId(PoseSlotModelIndex(1)));
  CStageCastleModel& castle = Castle(4, 1);
  castle.SetPart7Level(2);
  castle.Build(nullptr);
  ASSERT_EQ((*castle.GetPartMatrix(2))(3, 3), 0.0f);
  const Vector4 keep = castle.GetPosition();
  // The first call does not list the castle, so the one below it, with the camera over the keep,
  // is still free to do so.
  EXPECT_FALSE(Pool().CollectVisible(4, 0, CameraAbove({keep.x + 100.0f, keep.y, keep.z, 1.0f})));
  EXPECT_TRUE(Pool().CollectVisible(4, 0, CameraAbove(keep)));
  // Nor do they carry banners: a kind-0 castle without its skeleton adds none on its
  // anchors and none for part 5's banner model (184).
  files_.erase(SceneryModelFileId(PoseSlotModelIndex(0)));
  // With both gone, the next Castle call loads a new library from the reduced file set and fills a
  // new pool. The earlier castle reference dies with the old pool and must not be used past this
  // point.
  library_.reset();
  pool_.reset();
  CStageCastleModel& keepOnly = Castle(4, 0);
  // Level 0 selects model 184, which does carry banners on a posed part. Without this the count of
  // zero would prove nothing about part 5.
  keepOnly.SetPart5Level(0);
  keepOnly.SetOwnerMark(5, 1);
  CBannerStripBatch batch(nullptr);
  keepOnly.AddBanners(batch, false);
  EXPECT_EQ(batch.Count(), 0);
}

TEST_F(CastleModelTest, ModelsAreBoundForWhatTheLevelOfDetailAndCategoryShow) {
  obgl::CModelData* box = Library().ModelData(0);
  ASSERT_NE(box, nullptr);
  RecordingCastlePartModels models(box);
  CStageCastleModel& castle = Castle(2, 0);
  castle.SetPart10Level(0);
  castle.SetPart5Level(1);
  castle.Build(nullptr);

  // Instanced: the shared models of every shown part, far models at level 1.
  castle.SetLodLevel(1);
  EXPECT_TRUE(castle.LoadModels(0, {&models, true, true}));
  EXPECT_TRUE(castle.ModelsLoaded());
  // Ids in the order of the requests, one for each shown part: 9 single ones and then 195 eight
  // times, 17 in all. Part 1 shows the effect of the level, with 91 here and 90 at level 0.
  std::vector<std::int32_t> expected = {68, 91, 105, 128, 186, 187, 214, 215, 216};
  for (int i = 0; i < 8; ++i) expected.push_back(195);
  EXPECT_EQ(models.shared, expected);
  EXPECT_TRUE(models.bound.empty());
  EXPECT_EQ(castle.GetPartModelId(13), 195);
  EXPECT_EQ(*castle.GetPartModelSlot(13), &models.sharedObject);
  EXPECT_EQ(castle.GetPartModelId(4), kNoCastleModel) << "part 4 needs its bit";
  EXPECT_EQ(*castle.GetPartModelSlot(4), nullptr);
  // Part 0 of kind 0 is the bounding part: the fixed box.
  EXPECT_EQ(castle.LocalMin().x, -5.0f);
  EXPECT_EQ(castle.LocalMax().y, 5.0f);
  castle.ReleaseModels();
  EXPECT_FALSE(castle.ModelsLoaded());
  EXPECT_EQ(*castle.GetPartModelSlot(0), nullptr);

  // Level 3: the keep only.
  models.shared.clear();
  castle.SetLodLevel(3);
  castle.LoadModels(0, {&models, true, true});
  EXPECT_EQ(models.shared, std::vector<std::int32_t>{68});
  EXPECT_EQ(castle.GetPartModelId(13), kNoCastleModel);
  castle.ReleaseModels();

  // Category 4: the keep only, at any level.
  models.shared.clear();
  // Back to level 0, where the level of detail hides nothing; that leaves the category as the sole
  // reason for the single model.
  castle.SetLodLevel(0);
  castle.SetCategory(int32_t(CastleCategory::kMainOnly));
  castle.LoadModels(0, {&models, true, true});
  EXPECT_EQ(models.shared, std::vector<std::int32_t>{68});
  castle.ReleaseModels();

  // Without instancing each part binds its own instance.
  castle.SetCategory(0);
  castle.LoadModels(0, {&models, false, true});
  // This load runs at level 0 and the expected list was made for level 1. The ids differ but the
  // number of shown parts does not, so just the count is compared.
  EXPECT_EQ(models.bound.size(), expected.size());
  // Here the slot points at the castle's own instance, not at an object of the source. Releasing
  // has to take the model off that instance too, as checked below.
  EXPECT_EQ(*castle.GetPartModelSlot(2), castle.GetPartAttachment(2));
  EXPECT_EQ(castle.GetPartAttachment(2)->GetModel(), box);
  castle.ReleaseModels();
  EXPECT_EQ(castle.GetPartAttachment(2)->GetModel(), nullptr);
}

TEST_F(CastleModelTest, CastlesShareTheLibrarysInstanceOfEachInstancedModel) {
  CSceneryPartModels models(&Library());
  CStageCastleModel& a = Castle(2, 0);
  // Kinds 0 and 2 use the same model for part 1 but different keeps, 68 and 72, so the test sees
  // both a shared instance and two separate ones.
  CStageCastleModel& b = Castle(3, 2, 900, 900);
  a.LoadModels(0, {&models, true, true});
  b.LoadModels(0, {&models, true, true});
  // Part 1 (model 90) of both castles is the object of the library's slot for 90.
  obgl::CModelObject* shared = &Library().PartModel(90)->Object();
  EXPECT_EQ(*a.GetPartModelSlot(1), shared);
  EXPECT_EQ(*b.GetPartModelSlot(1), shared);
  EXPECT_EQ(*a.GetPartModelSlot(0), &Library().PartModel(68)->Object());
  EXPECT_EQ(*b.GetPartModelSlot(0), &Library().PartModel(72)->Object());
  a.ReleaseModels();
  EXPECT_EQ(shared->GetModel(), Library().PartModel(90)->GetSource())
      << "the release leaves the shared instance alone";
  // Without instancing each castle's own instance takes the slot's model and textures.
  a.LoadModels(0, {&models, false, true});
  EXPECT_EQ(*a.GetPartModelSlot(1), a.GetPartAttachment(1));
  EXPECT_EQ(a.GetPartAttachment(1)->GetModel(), Library().PartModel(90)->GetSource());
  EXPECT_EQ(a.GetPartAttachment(1)->GetTextureContext(), Library().PartModel(90)->GetTextures());
  a.ReleaseModels();
  b.ReleaseModels();
}

TEST_F(CastleModelTest, CategoryThreeShowsThePartPoolsModelSixPlusTheLevelOfDetail) {
  obgl::CModelData* box = Library().ModelData(0);
  // Pool index 6 + level 1 = 7. The part pool is a single instance that outlives this test while
  // the model belongs to the test's library, so the entry is cleared again at the end.
  CPartModelPool::Instance().SetModel(7, box);
  CStageCastleModel& castle = Castle(2, 4);
  castle.SetCategory(int32_t(CastleCategory::kPoolModel));
  castle.SetLodLevel(1);
  RecordingCastlePartModels models(box);
  castle.LoadModels(0, {&models, true, true});
  EXPECT_EQ(castle.GetPartModelId(0), 7);
  EXPECT_EQ(*castle.GetPartModelSlot(0), CPartModelPool::Instance().Slot(7));
  EXPECT_EQ(*castle.GetPartModelSlot(3), nullptr);
  // The model came from the part pool, and the part model source was not asked for anything.
  EXPECT_TRUE(models.shared.empty());
  castle.ReleaseModels();
  castle.LoadModels(0, {&models, false, true});
  EXPECT_EQ(*castle.GetPartModelSlot(0), castle.GetPartAttachment(0));
  EXPECT_EQ(castle.GetPartAttachment(0)->GetModel(), box);
  castle.ReleaseModels();
  CPartModelPool::Instance().SetModel(7, nullptr);
}

TEST_F(CastleModelTest, BannersStandOnTheAnchorsAndTheWallBannerBones) {
  obgl::CCamera camera = CameraAbove({0.0f, 0.0f, 0.0f, 1.0f});
  CBannerStripBatch batch(nullptr);
  CStageCastleModel& castle = Castle(6, 0, 640, 1280, 30);
  castle.SetOwnerMark(5, 1);
  castle.Build(nullptr);

  // Begin starts the batch afresh, so each count below covers one AddBanners call and not a
  // running total.
  batch.Begin(camera);
  castle.AddBanners(batch, false);
  ASSERT_EQ(batch.Count(), kCastleBannerAnchors);
  for (std::int32_t i = 0; i < batch.Count(); ++i) {
    EXPECT_EQ(batch.KindOf(i), BannerKind::kHeading);
    EXPECT_EQ(batch.CodeOf(i), 5);
    EXPECT_EQ(batch.RelationOf(i), 1);
    // Banner i stands on part 21 + i. The castle is turned, yet the expected matrix is a bare
    // translation: a banner takes the part's position and leaves its rotation out.
    const Vector4 p = castle.GetPartPosition(kCastleFirstBannerPart + i);
    ExpectMatrixNear(batch.MatrixOf(i), Translated(p.x, p.y, p.z), "anchor", 21 + i);
  }

  // Part 5 with model 184: the bones 1..3 of the banner model under part 5's matrix.
  castle.SetPart5Level(0);
  batch.Begin(camera);
  castle.AddBanners(batch, false);
  ASSERT_EQ(batch.Count(), kCastleBannerAnchors + 3);
  const Matrix44& wall = *castle.GetPartMatrix(5);
  for (std::int32_t k = 1; k <= 3; ++k) {
    const Matrix44 expected = MatrixProduct(Translated(float(k), 0.0f, 0.0f), wall);
    const Vector4 p = Translation(expected);
    // The anchors fill indices 0 to 14, so bone 1 is found at 15 and bone 3 at 17.
    ExpectMatrixNear(batch.MatrixOf(kCastleBannerAnchors + k - 1), Translated(p.x, p.y, p.z),
                     "bone", 5);
  }
  // The alternate wall (192) has no banner model.
  castle.SetFeatureFlag(CastleFeature::kParts5And6Alternate, true);
  batch.Begin(camera);
  castle.AddBanners(batch, false);
  EXPECT_EQ(batch.Count(), kCastleBannerAnchors);

  struct Case {
    const char* what;
    std::int32_t lod, code, category;
    bool overview;
    std::int32_t count;
  };
  const Case cases[] = {
      {"level 1", 1, 5, 0, false, 15},   {"level 2", 2, 5, 0, false, 0},
      {"level 3", 3, 5, 0, false, 0},    {"overview", 0, 5, 0, true, 0},
      {"no owner", 0, 240, 0, false, 0}, {"code 239", 0, 239, 0, false, 15},
      {"category 3", 0, 5, 3, false, 0}, {"category 1", 0, 5, 1, false, 15},
  };
  // Back at level 4, and with the alternate flag still set, part 5 adds no banners. A case
  // therefore ends with the 15 anchors or with none. Codes 239 and 240 mark the two sides of the
  // owner limit.
  castle.SetPart5Level(4);
  for (const Case& c : cases) {
    castle.SetLodLevel(c.lod);
    castle.SetOwnerMark(c.code, 1);
    castle.SetCategory(c.category);
    batch.Begin(camera);
    castle.AddBanners(batch, c.overview);
    EXPECT_EQ(batch.Count(), c.count) << c.what;
  }
}

TEST_F(CastleModelTest, PlaceStartsANewCastleAndKeepsTheBaseNode) {
  CStageCastleModel& castle = Pool().Element(7);
  EXPECT_EQ(castle.BaseNodeId(), kCastleNoBaseNode);
  // These setters move the castle away from its defaults, so that the checks after Place show what
  // is reset and that the base node is kept.
  castle.SetBaseNodeId(12);
  castle.SetAppearanceCode(0xFF050403u);
  castle.SetPart9Level(2);
  castle.SetLayoutVariant(3);
  castle.SetCategory(2);
  obgl::CModelObject other;
  castle.SetPartModel(&other, 9);
  // The kind is one past the last and falls back to 0. The direction keeps its low byte: 300
  // becomes 44.
  castle.Place(nullptr, kCastleKindCount, 64, 96, 300);
  EXPECT_EQ(castle.Kind(), 0);
  EXPECT_EQ(castle.Category(), 0);
  EXPECT_EQ(castle.Direction(), 300 & 0xFF);
  EXPECT_TRUE(castle.IsAlive());
  EXPECT_EQ(castle.GetAppearanceCode(), 0u);
  EXPECT_EQ(castle.Part5Level(), 4);
  EXPECT_EQ(castle.Part10Level(), 4);
  EXPECT_EQ(castle.Part7Level(), 3);
  EXPECT_EQ(castle.Part9Level(), 10);
  EXPECT_EQ(castle.LayoutVariant(), 0);
  EXPECT_EQ(*castle.GetPartModelSlot(9), nullptr);
  EXPECT_EQ(castle.BaseNodeId(), 12);
  EXPECT_EQ(castle.GetMainModelId(0), 68);

  // The code packs four bytes. From the low end, 04 is part 1's level, 03 part 3's and 02 part
  // 2's; the top byte 01 holds the feature flags.
  castle.SetAppearanceCode(0x01020304u);
  EXPECT_EQ(castle.Part1Level(), 4);
  EXPECT_EQ(castle.Part3Level(), 3);
  EXPECT_EQ(castle.Part2Level(), 2);
  castle.SetFeatureFlag(CastleFeature::kPart36Shown, true);
  castle.SetFeatureFlag(CastleFeature::kPart1Alternate, false);
  // Setting part 36's flag turns 0x01 into 0x81 and clearing part 1's leaves 0x80. The code reads
  // back with that top byte and the levels unchanged.
  EXPECT_EQ(castle.FeatureFlags(), 0x80);
  EXPECT_EQ(castle.GetAppearanceCode(), 0x80020304u);

  const std::int32_t sizes[kCastleKindCount] = {4, 4, 4, 3, 3, 3, 3, 2, 2};
  for (std::int32_t kind = 0; kind < kCastleKindCount; ++kind) {
    castle.Place(nullptr, kind, 64, 96, 0);
    EXPECT_EQ(castle.GetFootprintX(), sizes[kind]) << kind;
    EXPECT_EQ(castle.GetFootprintZ(), sizes[kind]) << kind;
    EXPECT_EQ(Pool().GetFootprintOfKind(kind)[0], sizes[kind]) << kind;
  }
  EXPECT_EQ(Pool().Capacity(), kCastlePoolCapacity);
  // An unknown kind does not fall back to kind 0 here, as it does in Place: kind 0 would give 4.
  EXPECT_EQ(Pool().GetFootprintOfKind(12)[1], 2);
}

TEST_F(CastleModelTest, PartIndicesPastThePartsReadPartZero) {
  CStageCastleModel& castle = Castle(8, 0);
  // Parts run from 0 to 36. An index outside them, negative ones included, reads part 0 through
  // the pointer accessors, while the setters drop the write and the model id reads as none.
  EXPECT_EQ(castle.GetPartMatrix(37), castle.GetPartMatrix(0));
  EXPECT_EQ(castle.GetPartMatrix(-1), castle.GetPartMatrix(0));
  EXPECT_EQ(castle.GetPartModelSlot(40), castle.GetPartModelSlot(0));
  EXPECT_EQ(castle.GetPartAttachment(37), castle.GetPartAttachment(0));
  obgl::CModelObject model;
  castle.SetPartModel(&model, 37);
  EXPECT_EQ(*castle.GetPartModelSlot(0), nullptr) << "ignored";
  castle.SetPartModelId(37, 5);
  EXPECT_EQ(castle.GetPartModelId(37), kNoCastleModel);
  EXPECT_EQ(castle.GetPartModelId(0), kNoCastleModel);
  castle.SetPartModelId(36, 217);
  EXPECT_EQ(castle.GetPartModelId(36), 217);
  // Only the kind's bounding part sets the fixed box: part 3 counts from kind 3 on.
  castle.SetLocalBox({0, 0, 0, 1}, {0, 0, 0, 1});
  castle.SetPartModel(&model, 3);
  EXPECT_EQ(castle.LocalMax().x, 0.0f);
  castle.Place(nullptr, 4, 64, 96, 0);
  castle.SetPartModel(&model, 3);
  EXPECT_EQ(castle.LocalMax().x, 5.0f);
}

TEST_F(CastleModelTest, PartCornersAreTheModelBoxUnderThePartMatrix) {
  obgl::CModelData* box = Library().ModelData(0);  // the unit box, -0.5 .. 0.5
  RecordingCastlePartModels models(box);
  CStageCastleModel& castle = Castle(9, 0, 640, 1280, 45);
  castle.LoadModels(0, {&models, false, true});
  std::array<Vector4, 8> corners{};
  ASSERT_TRUE(castle.GetPartCorners(1, corners));
  const Matrix44& m = *castle.GetPartMatrix(1);
  for (std::size_t k = 0; k < 8; ++k) {
    // The corner number is read as bits: bit 0 picks x, bit 1 z and bit 2 y. Corner 5, binary 101,
    // is (0.5, 0.5, -0.5) before the part matrix is applied.
    const float x = (k & 1) ? 0.5f : -0.5f, y = (k & 4) ? 0.5f : -0.5f, z = (k & 2) ? 0.5f : -0.5f;
    const Vector4 expected = Translation(MatrixProduct(Translated(x, y, z), m));
    EXPECT_NEAR(corners[k].x, expected.x, 1e-4f) << k;
    EXPECT_NEAR(corners[k].y, expected.y, 1e-4f) << k;
    EXPECT_NEAR(corners[k].z, expected.z, 1e-4f) << k;
    EXPECT_EQ(corners[k].w, 1.0f) << k;
  }
  // Part 4 shows nothing: the castle's position eight times.
  EXPECT_FALSE(castle.GetPartCorners(4, corners));
  const Vector4 p = castle.GetPosition();
  for (const Vector4& c : corners) {
    EXPECT_EQ(c.x, p.x);
    EXPECT_EQ(c.z, p.z);
  }
  castle.ReleaseModels();
}

TEST_F(CastleModelTest, AssignCopiesThePlacedObjectAndEveryPartMatrix) {
  CStageCastleModel& from = Castle(10, 2, 700, 900, 20);
  from.SetOwnerMark(9, 2);
  // Never placed itself, so whatever it holds afterwards, alive state and part matrices included,
  // came through Assign without a Place or Build of its own.
  CStageCastleModel& to = Pool().Element(11);
  to.Assign(from);
  EXPECT_EQ(to.Kind(), 2);
  EXPECT_EQ(to.MapX(), 700);
  EXPECT_EQ(to.Direction(), 20);
  EXPECT_EQ(to.OwnerMark().code, 9);
  EXPECT_TRUE(to.IsAlive());
  for (std::int32_t part = 0; part < kCastlePartCount; ++part)
    ExpectMatrixNear(*to.GetPartMatrix(part), *from.GetPartMatrix(part), "assigned", part);
}

}  // namespace
