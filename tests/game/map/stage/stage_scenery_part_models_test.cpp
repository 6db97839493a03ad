// The stage objects' model source over the scenery model library built from the fixture
// model set on the recording device: shared instances, own bindings and the instanced test,
// and a facility culled and bound through it.
#include "game/map/stage/models/stage_scenery_part_models.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fixtures/map/scenery_model_data.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/stage/models/stage_facility_model.h"
#include "tests/engine/model/model_test_support.h"
#include "tests/game/map/stage/stage_object_test_support.h"

namespace {

// Each test gets its own library, built over the base fixture's device and heap, so the library
// has to live strictly inside the base's SetUp and TearDown.
class SceneryPartModelsTest : public obgl::testing::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the library would be built on a device that may not exist.
    if (HasFatalFailure()) return;
    // Static, so the entries are built once for all tests, and the loader lambda can use them
    // without a capture. The loader copies an entry out and leaves the map unchanged for the next
    // test.
    static const std::map<uint32_t, std::vector<uint8_t>> files = fixtures::SceneryModelEntries();
    SceneryModelSources sources;
    sources.device = device_;
    sources.allocator = &heap_;
    sources.loadFile = [](uint32_t id, std::vector<uint8_t>& data) {
      const auto found = files.find(id);
      if (found == files.end()) return false;
      data = found->second;
      return true;
    };
    library_ = std::make_unique<CMapSceneryModelLibrary>(sources);
    library_->Load(0);
  }
  void TearDown() override {
    library_.reset();
    ModelTest::TearDown();
  }
  std::unique_ptr<CMapSceneryModelLibrary> library_;
};

TEST_F(SceneryPartModelsTest, PartIdsReachTheirLibrarySlots) {
  CSceneryPartModels models(library_.get());
  // Part ids do not map to slots by a fixed offset: 68 gives slot 222, but 62 gives 214, so the
  // lookup must go through PartModel.
  CSceneryModelSlot* slot = library_->PartModel(68);  // slot 222
  ASSERT_NE(slot, nullptr);
  ASSERT_TRUE(slot->HasSource());
  EXPECT_EQ(models.SharedModel(68), &slot->Object());
  EXPECT_EQ(models.IsInstanced(68), library_->IsInstanced(68));
  // A caller's own object gets the slot's source and textures while remaining a separate object
  // from the shared one.
  obgl::CModelObject own;
  ASSERT_TRUE(models.BindModel(68, own));
  EXPECT_EQ(own.GetModel(), slot->GetSource());
  EXPECT_EQ(own.GetTextureContext(), slot->GetTextures());
  own.ReleaseResources();

  // Ids without a model yield null or false from all three calls.
  for (std::int32_t id : {273, -1, 1000}) {
    EXPECT_EQ(models.SharedModel(id), nullptr) << id;
    EXPECT_FALSE(models.BindModel(id, own)) << id;
    EXPECT_FALSE(models.IsInstanced(id)) << id;
  }
  CSceneryPartModels program;
  EXPECT_EQ(program.SharedModel(68), nullptr) << "no program library yet";
}

TEST_F(SceneryPartModelsTest, AFacilityTakesItsModelAndBoxFromTheLibrary) {
  stagetest::StageFrameGuard guard;
  CSceneryPartModels models(library_.get());
  CStageFacilityModelPool pool;
  const std::int32_t index = pool.AllocateSlot();
  CStageFacilityModel& facility = pool.Element(index);
  facility.Place(nullptr, 13, 640, 640, 0);  // model 62: slot 214
  const obgl::CCamera camera = stagetest::CameraAlongZ({50, 1, 40, 1});
  const SceneryModelBounds* bounds = library_->ModelBounds(214);
  ASSERT_NE(bounds, nullptr);
  // Both passes reuse one facility, so visibility is reset at the start and the frame released at
  // the end of each.
  for (const bool instancing : {false, true}) {
    facility.SetVisible(false);
    pool.SetBinding({&models, instancing, true});
    pool.BeginFrame();
    ASSERT_TRUE(pool.CollectVisible(index, 0, camera)) << instancing;
    // The slot points at the library's object only when instancing is on and the library marks
    // model 62 as instanced; otherwise it points at the facility's own attachment. Either way the
    // source model is that of slot 214.
    const bool shared = instancing && library_->IsInstanced(62);
    EXPECT_EQ(*facility.GetPartModelSlot(0),
              shared ? &library_->PartModel(62)->Object() : facility.GetPartAttachment(0));
    EXPECT_EQ((*facility.GetPartModelSlot(0))->GetModel(), library_->Slot(214)->GetSource());
    EXPECT_FLOAT_EQ(facility.LocalMin().x, bounds->minimum.x);
    EXPECT_FLOAT_EQ(facility.LocalMax().y, bounds->maximum.y);
    pool.ReleaseFrame();
  }
}

}  // namespace
