// The overlay batches as device objects in one registry: registration loads the geometry
// and icon textures from the overlay texture files, and a device reset releases and
// re-creates exactly each batch's streams while the declarations and textures stay.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/gfx/texture.h"
#include "fixtures/map/overlay_textures.h"
#include "fixtures/save/temp_cloud.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "game/map/overlay/base_icon_batch.h"
#include "game/map/overlay/geometry_batch.h"
#include "game/map/overlay/outline_ribbon_batch.h"
#include "game/map/overlay/route_arrow_batch.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/game/map/overlay/overlay_test_support.h"

namespace {

// Registers four overlay batches with one registry and follows their streams, declarations and
// textures through a reset. SetUp first writes the texture entries into archives in a temporary
// folder and starts the file loader on them, because registration reads the textures from there.
// The batches are then built on the device, and the geometry batch is given its sizes before a
// test adds it to the registry. The tests compare addresses and the device's count of live
// default-pool resources before and after.
class OverlayDeviceObjectsTest : public overlay_test::OverlayBatchTest {
 protected:
  void SetUp() override {
    OverlayBatchTest::SetUp();
    std::map<std::uint32_t, std::vector<std::uint8_t>> entries;
    fixtures::AddOverlayTextureFiles(entries);
    SetHostFolder(folder_.Path());
    ASSERT_TRUE(fixtures::WriteUiResourceArchives(folder_.Path(), entries));
    // The loader starts after the host folder is set and the archives are written, so that it
    // finds them.
    ASSERT_TRUE(CDataFileLoader::Init());
    geometryBatch_.emplace(device_);
    arrowBatch_.emplace(device_);
    iconBatch_.emplace(device_);
    ribbonBatch_.emplace(device_);
    ASSERT_EQ(geometryBatch_->Setup(2048, 6144, false, false), 1);
  }
  void TearDown() override {
    // The registry was handed plain pointers to the batches, so it lets go of them before they are
    // destroyed.
    registry_.RemoveAll();
    geometryBatch_.reset();
    arrowBatch_.reset();
    iconBatch_.reset();
    ribbonBatch_.reset();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    OverlayBatchTest::TearDown();
  }

  fixtures::CTempFolder folder_;
  // Made once the device exists.
  std::optional<CMapGeometryBatch> geometryBatch_;
  std::optional<CRouteArrowBatch> arrowBatch_;
  std::optional<CBaseIconBatch> iconBatch_;
  std::optional<COutlineRibbonBatch> ribbonBatch_;
  CDeviceObjectRegistry registry_;
};

TEST_F(OverlayDeviceObjectsTest, RegistrationLoadsTheTexturesAndMakesTheStreams) {
  for (IDeviceObject* object :
       std::vector<IDeviceObject*>{&*geometryBatch_, &*arrowBatch_, &*iconBatch_, &*ribbonBatch_})
    EXPECT_EQ(registry_.Add(object), 0);
  // These two are asserts because a null texture would make the Count call below crash the test
  // run.
  ASSERT_NE(geometryBatch_->Texture(), nullptr);
  ASSERT_NE(iconBatch_->Texture(), nullptr);
  EXPECT_EQ(iconBatch_->Texture()->Count(), 1u);
  EXPECT_NE(geometryBatch_->VertexStream(), nullptr);
  EXPECT_EQ(arrowBatch_->VertexStream()->Length(), 65536);
  EXPECT_EQ(iconBatch_->VertexStream()->Length(), 98304);
  EXPECT_EQ(ribbonBatch_->VertexStream()->Length(), 196608);
  // The 2048 given to Setup comes back here as vertices of 28 bytes, 57,344 bytes in all.
  EXPECT_EQ(geometryBatch_->VertexStream()->Length(), 2048 * 28);
}

TEST_F(OverlayDeviceObjectsTest, ADeviceResetReleasesAndRecreatesOnlyTheStreams) {
  for (IDeviceObject* object :
       std::vector<IDeviceObject*>{&*geometryBatch_, &*arrowBatch_, &*iconBatch_, &*ribbonBatch_})
    ASSERT_EQ(registry_.Add(object), 0);
  // Kept as bare addresses: the later comparison asks whether these are the same objects, not
  // equal ones.
  const auto declarations =
      std::vector<const void*>{geometryBatch_->Declaration(), arrowBatch_->Declaration(),
                               iconBatch_->Declaration(), ribbonBatch_->Declaration()};
  const void* iconTexture = iconBatch_->Texture();
  const void* geometryTexture = geometryBatch_->Texture();
  // Taken after registration, with the streams in place, as the level that the restore has to
  // reach again.
  const std::size_t live = device_->D3DDevice()->LiveDefaultPoolResources();

  ASSERT_EQ(registry_.InvalidateAll(), 0);
  EXPECT_EQ(geometryBatch_->VertexStream(), nullptr);
  EXPECT_EQ(geometryBatch_->IndexStream(), nullptr);
  EXPECT_EQ(arrowBatch_->VertexStream(), nullptr);
  EXPECT_EQ(arrowBatch_->IndexStream(), nullptr);
  EXPECT_EQ(iconBatch_->VertexStream(), nullptr);
  EXPECT_EQ(iconBatch_->IndexStream(), nullptr);
  EXPECT_EQ(ribbonBatch_->VertexStream(), nullptr);
  EXPECT_EQ(ribbonBatch_->IndexStream(), nullptr);
  // Measured between the two stages, while the streams are gone; after RestoreAll the difference
  // would be zero.
  const std::size_t released = live - device_->D3DDevice()->LiveDefaultPoolResources();

  ASSERT_EQ(registry_.RestoreAll(), 0);
  // An equal count shows that the restore neither left a resource out nor made one twice.
  EXPECT_EQ(device_->D3DDevice()->LiveDefaultPoolResources(), live);
  EXPECT_NE(arrowBatch_->VertexStream(), nullptr);
  EXPECT_NE(ribbonBatch_->IndexStream(), nullptr);
  EXPECT_EQ((std::vector<const void*>{geometryBatch_->Declaration(), arrowBatch_->Declaration(),
                                      iconBatch_->Declaration(), ribbonBatch_->Declaration()}),
            declarations);
  EXPECT_EQ(iconBatch_->Texture(), iconTexture);
  EXPECT_EQ(geometryBatch_->Texture(), geometryTexture);
  // The dynamic streams are default-pool resources: four vertex streams and the
  // geometry batch's dynamic index stream.
  EXPECT_GE(released, 5u);
}

}  // namespace
