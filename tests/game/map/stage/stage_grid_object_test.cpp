// Grid objects: their model ids by kind, level and shader path, the levels they are not
// drawn at, where they stand, and the pool's footprints.
#include "game/map/stage/models/stage_grid_object.h"

#include <gtest/gtest.h>

#include "game/map/stage/render_options.h"
#include "tests/game/map/stage/stage_object_test_support.h"

namespace {

TEST(StageGridObject, TheModelIdStepsWithTheLevelForKindsFourToSix) {
  struct Case {
    std::int32_t kind, level, variant;
    bool useShaders;
    std::int32_t model;
  };
  for (const Case c :
       {Case{0, 0, 0, true, 47}, Case{3, 3, 1, true, 47}, Case{4, 0, 0, true, 47},
        Case{5, 1, 0, true, 48}, Case{6, 2, 0, true, 49}, Case{4, 3, 0, true, 50},
        Case{4, 0, 2, true, 50}, Case{6, 3, 1, true, 53}, Case{4, 2, 0, false, 48},
        Case{5, 3, 0, false, 48}, Case{6, 0, 1, false, 50}, Case{4, 3, 1, false, 51}}) {
    CStageGridObject object;
    object.SetKind(c.kind);
    object.SetLodLevel(c.level);
    EXPECT_EQ(object.ModelIdFor(c.variant, c.useShaders), c.model)
        << c.kind << ' ' << c.level << ' ' << c.variant << ' ' << c.useShaders;
  }
  // GetMainModelId follows the published options' shader path.
  ResetRenderOptionsForTest();
  CStageGridObject object;
  object.SetKind(5);
  object.SetLodLevel(3);
  EXPECT_EQ(object.GetMainModelId(0), 48) << "no published options: no shader path";
  CreateRenderOptions()->useShaders = 1;
  EXPECT_EQ(object.GetMainModelId(0), 50);
  ResetRenderOptionsForTest();
}

TEST(StageGridObject, KindsZeroToThreeAreNotLoadedFromLevelTwoOn) {
  stagetest::RecordingPartModels models;
  const float lo[3] = {-1, 0, -1}, hi[3] = {1, 1, 1};
  for (std::int32_t id = 47; id <= 53; ++id) models.Add(id, lo, hi, false);
  const StageModelBinding binding{&models, false, true};
  struct Case {
    std::int32_t kind, level;
    bool loads;
  };
  for (const Case c : {Case{0, 1, true}, Case{3, 2, false}, Case{2, 3, false}, Case{4, 2, true},
                       Case{6, 3, true}}) {
    CStageGridObject object;
    object.Place(nullptr, c.kind, 0, 0, 0);
    object.SetLodLevel(c.level);
    EXPECT_EQ(object.LoadModels(0, binding), c.loads) << c.kind << ' ' << c.level;
    EXPECT_EQ(*object.GetPartModelSlot(0) != nullptr, c.loads);
    EXPECT_EQ(object.ModelsLoaded(), c.loads) << "nothing loaded when refused";
    EXPECT_FLOAT_EQ(object.LocalMax().x, 0.0f) << "the model leaves the box alone";
    object.ReleaseModels();
    EXPECT_EQ(*object.GetPartModelSlot(7), nullptr) << "one model slot for every part";
  }
}

TEST(StageGridObject, AGridObjectStandsAtTheCentreOfItsBlock) {
  CStageGridObject object;
  object.Place(nullptr, 2, 100, 64, 45);
  const Vector4 p = object.GetPosition();
  EXPECT_FLOAT_EQ(p.x, 10.0f) << "cell 3: 3 x 2.5 + 2.5";
  EXPECT_FLOAT_EQ(p.z, 7.5f) << "cell 2";
  EXPECT_FLOAT_EQ(p.y, 0.03f) << "no terrain: height 0";
  EXPECT_NEAR((*object.GetPartMatrix(3))(2, 0), 1.0f, 1e-4f) << "every part is the one part";

  CStageGridObject copy;
  copy.Assign(object);
  EXPECT_EQ(copy.GetPosition().x, 10.0f);
}

TEST(StageGridObject, ThePoolAnswersTwoByTwoForEveryKind) {
  CStageGridObjectPool pool;
  EXPECT_EQ(pool.Capacity(), 5000);
  for (std::int32_t kind : {0, 6, 7, 200})
    EXPECT_EQ(pool.GetFootprintOfKind(kind), (std::array<std::int32_t, 2>{2, 2})) << kind;
  EXPECT_EQ(pool.Element(4999).GetFootprintX(), 2);
  EXPECT_FALSE(pool.Element(4999).IsAlive());
}

}  // namespace
