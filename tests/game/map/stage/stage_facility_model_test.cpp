// Facility models: the model of each kind and category, the footprints, where a facility
// stands, and the pool's special view.
#include "game/map/stage/models/stage_facility_model.h"

#include <gtest/gtest.h>

#include "tests/game/map/stage/stage_object_test_support.h"

namespace {

// Categories 1, 2, 3 and 5 fix the model whatever the kind: 0, 3, 6 and 0 in these cases. With
// categories 0, 4 and 7 the kind decides, and kinds 14 and -3 get model 9, the same as kind 0.
TEST(StageFacilityModel, TheModelFollowsTheCategoryAndTheKind) {
  struct Case {
    std::int32_t kind, category, model;
  };
  for (const Case c :
       {Case{13, 0, 62}, Case{9, 4, 50}, Case{0, 0, 9}, Case{1, 7, 15}, Case{5, 0, 27},
        Case{14, 0, 9}, Case{-3, 4, 9}, Case{0, 2, 3}, Case{11, 2, 3}, Case{3, 1, 0},
        Case{12, 5, 0}, Case{4, 3, 6}, Case{13, 3, 6}}) {
    EXPECT_EQ(FacilityModelId(c.kind, c.category), c.model) << c.kind << ' ' << c.category;
    CStageFacilityModel facility;
    facility.SetKind(c.kind);
    facility.SetCategory(c.category);
    EXPECT_EQ(facility.GetMainModelId(1), c.model) << "whatever the variant";
  }
}

TEST(StageFacilityModel, KindsZeroAndOneCoverTwoByTwoCells) {
  CStageFacilityModelPool pool;
  EXPECT_EQ(pool.Capacity(), 512);
  for (std::int32_t kind = 0; kind < 16; ++kind) {
    const std::int32_t edge = kind < 2 ? 2 : 1;
    EXPECT_EQ(pool.GetFootprintOfKind(kind), (std::array<std::int32_t, 2>{edge, edge})) << kind;
    // Four elements are reused in turn, so element 0 takes kinds 0, 4, 8 and 12: its edge must
    // drop from 2 to 1 when the kind changes.
    CStageFacilityModel& facility = pool.Element(kind % 4);
    facility.SetKind(kind);
    EXPECT_EQ(facility.GetFootprintX(), edge) << kind;
    EXPECT_EQ(facility.GetFootprintZ(), edge) << kind;
  }
  EXPECT_TRUE(IsLevellingFacilityKind(5));
  EXPECT_TRUE(IsLevellingFacilityKind(6));
  EXPECT_FALSE(IsLevellingFacilityKind(7));
  EXPECT_TRUE(IsUpperFacilityKind(7));
  EXPECT_FALSE(IsUpperFacilityKind(6));
}

TEST(StageFacilityModel, AFacilityStandsJustAboveItsGroundFacingItsDirection) {
  CStageFacilityModel facility;
  facility.SetGroundHeight(6.6f);
  facility.Place(nullptr, 3, 640, 1280, 45);
  const Vector4 p = facility.GetPosition();
  // 64 map units make 5 world units, and the added half takes the middle of the unit: 640 gives
  // 640.5 * 5 / 64, about 50.04.
  EXPECT_FLOAT_EQ(p.x, 640.5f * 5.0f / 64.0f);
  // The ground height of 6.6 plus a lift of 0.03.
  EXPECT_FLOAT_EQ(p.y, 6.63f);
  EXPECT_FLOAT_EQ(p.z, 1280.5f * 5.0f / 64.0f);
  // Direction 45 is a quarter turn, at two degrees a step. Row 2 holds the image of +z, since
  // positions multiply the matrix from the left.
  const Matrix44& m = *facility.GetPartMatrix(0);
  EXPECT_NEAR(m(2, 0), 1.0f, 1e-4f) << "+z turned onto +x";
  EXPECT_NEAR(m(0, 2), -1.0f, 1e-4f);

  CStageFacilityModel copy;
  copy.Assign(facility);
  EXPECT_EQ(copy.GetPosition().x, p.x);
  EXPECT_EQ(copy.Direction(), 45);
  EXPECT_EQ(copy.Kind(), 3);
}

TEST(StageFacilityModel, TheSpecialViewHidesKindsZeroAndOne) {
  stagetest::StageFrameGuard guard;
  CStageFacilityModelPool pool;
  const obgl::CCamera camera = stagetest::CameraAlongZ({50, 8, 40, 1});
  for (std::int32_t kind : {1, 2}) {
    // The checks below count on slots 0 and 1 coming out in this order: kind 1 at x 640, kind 2 at
    // x 652.
    const std::int32_t index = pool.AllocateSlot();
    pool.Element(index).SetGroundHeight(6.6f);
    pool.Element(index).Place(nullptr, kind, 640 + 12 * index, 640, 0);
  }
  pool.BeginFrame();
  pool.SetSpecialView(true);
  EXPECT_FALSE(pool.CollectVisible(0, 0, camera)) << "kind 1";
  EXPECT_TRUE(pool.CollectVisible(1, 0, camera)) << "kind 2";
  pool.SetSpecialView(false);
  EXPECT_TRUE(pool.CollectVisible(0, 0, camera));
  // The list gathers over all three calls, since no new frame began: kind 2 from the special view,
  // then kind 1 from the normal one. The refused call must have added nothing.
  EXPECT_EQ(CStageObjectFrame::Get().Visible().size(), 2u);
}

}  // namespace
