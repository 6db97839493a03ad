// The district highlight's figures: outline and fill colours by style and cell class, the
// marker frames with the resource-site group and the wide frames, the pulse over its second,
// the link bars to valid districts, and the two overlay textures loaded on first use.
#include "game/map/overlay/district_highlight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/gfx/texture.h"
#include "fixtures/map/overlay_textures.h"
#include "fixtures/save/temp_cloud.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/world/map/district_shapes.h"
#include "fixtures/world/test_world.h"
#include "game/map/overlay/map_figure_list.h"
#include "game/map/overlay/map_object_marker.h"
#include "game/map/view/map_projection.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_cell.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "platform/os/clock.h"
#include "tests/game/map/overlay/overlay_test_support.h"
#include "tests/game/map/view/view_test_stage.h"

namespace {

using fixtures::DistrictShape;

constexpr std::int32_t kHotSpring = 70;

// Derives the expected yellow from the packed gamma decoder instead of Yellow(), so that the tests
// compare two separate routes. The three colour bytes are scaled to the range 0 to 1 and alpha is
// set to 1.
Vector4 YellowFromBytes() {
  const std::uint32_t w = DecodeGamma22(236, 236, 0);
  return {float(w >> 16 & 0xFF) / 255.0f, float(w >> 8 & 0xFF) / 255.0f, float(w & 0xFF) / 255.0f,
          1.0f};
}

void ExpectColour(const Vector4& got, const Vector4& want, const char* what) {
  EXPECT_FLOAT_EQ(got.x, want.x) << what;
  EXPECT_FLOAT_EQ(got.y, want.y) << what;
  EXPECT_FLOAT_EQ(got.z, want.z) << what;
  EXPECT_FLOAT_EQ(got.w, want.w) << what;
}

CKyotenCell CellOfClass(std::int8_t category) {
  CKyotenCell cell;
  cell.category = category;
  return cell;
}

TEST(DistrictHighlightColours, YellowIsTheLinearFormOf236236And0) {
  const Vector4 yellow = DistrictHighlightColours::Yellow();
  ExpectColour(yellow, YellowFromBytes(), "yellow");
  // The linear value of a mid-range channel lies below its encoded one, 236 / 255 = 0.925; passing
  // the bytes through undecoded would fail here.
  EXPECT_LT(yellow.x, 236.0f / 255.0f);
  EXPECT_EQ(yellow.z, 0.0f);
}

TEST(DistrictCellClass, ClassesOutsideZeroToTwoCountAsThree) {
  struct Case {
    std::int8_t category;
    std::int32_t cellClass;
  };
  // The category is signed, so -1 must be caught as well as values above 2. A null cell falls into
  // the same class 3.
  const Case kCases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {7, 3}, {-1, 3}};
  for (const Case& c : kCases) {
    const CKyotenCell cell = CellOfClass(c.category);
    EXPECT_EQ(DistrictCellClass(&cell), c.cellClass) << int(c.category);
  }
  EXPECT_EQ(DistrictCellClass(nullptr), 3);
}

// Gives each test a base with four districts, an empty figure list and a clock that moves only on
// request. The highlight has no device here, so the tests look at the slots it writes and not at
// pixels.
class DistrictHighlightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pulse depends on the time of day within a second, so a running clock would make its size
    // and alpha vary from run to run.
    plat::os::EnableTestClock(plat::os::TestClockMode::Manual, 7'000'000'000ull);
    ASSERT_TRUE(list_.Init());
    base_ = world_.PlaceKyoten(21, &world_.Seiryoku(1));
    base_->SetDistrictCount(4);
    // The squares are 2 cells wide and step by 4 cells in x and 2 in z, so neighbouring centres
    // lie 20 and 10 world units apart: district 0 is centred on (55, 55) and district 1 on (75,
    // 65).
    for (std::int32_t i = 0; i < 4; ++i) {
      CKukaku& d = District(i);
      d.owner = base_;
      d.facility.districtIndex = i;
      d.cellCount = i == 3 ? 0 : 4;  // district 3 is an unused slot
      fixtures::ShapeDistrict(d, DistrictShape::kSquare, {10240 + 4096 * i, 10240 + 2048 * i},
                              1024);
    }
  }
  void TearDown() override {
    list_.Release();
    // The test clock is not part of the fixture, so it must be switched off here or it would stay
    // stopped for later tests.
    plat::os::DisableTestClock();
  }
  CKukaku& District(std::int32_t i) { return *GetKukaku(base_, i); }
  // An empty list for the next case, as after a frame's draw.
  void NextFrame() { ASSERT_TRUE(list_.Init()); }
  std::int32_t CountKind(MapFigureKind kind) const {
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < list_.Count(); ++i) n += list_.Slot(i).kind == kind;
    return n;
  }
  // Searches from the back, so that after two calls into the same list the newer figure is found.
  // Returns null when there is none of the kind.
  const MapFigureSlot* LastOfKind(MapFigureKind kind) const {
    for (std::int32_t i = list_.Count() - 1; i >= 0; --i)
      if (list_.Slot(i).kind == kind) return &list_.Slot(i);
    return nullptr;
  }

  viewtest::StandardSquareSize square_;
  fixtures::TestWorld world_;
  CKyoten* base_ = nullptr;
  CMapFigureList list_;
  // Refers to list_ and must therefore be declared after it.
  CDistrictHighlight highlight_{nullptr, list_};
};

TEST_F(DistrictHighlightTest, StyleZeroOnAClassThreeCellGivesAYellowOutlineAndNoMarker) {
  CKukaku& d = District(0);
  d.SetBuilt(true);
  for (const std::int8_t category : {std::int8_t{3}, std::int8_t{-1}, std::int8_t{9}}) {
    const CKyotenCell cell = CellOfClass(category);
    highlight_.ShowForCommand(d, &cell, 0);
    // The outline and the fill only: class 3 has no marker. Style 0 gives a yellow outline here,
    // where a class 1 cell gets a white one.
    ASSERT_EQ(list_.Count(), 2) << int(category);
    EXPECT_EQ(list_.Slot(0).kind, MapFigureKind::kDistrictOutline);
    ExpectColour(list_.Slot(0).colour, YellowFromBytes(), "outline");
    EXPECT_EQ(list_.Slot(1).kind, MapFigureKind::kDistrictFill);
    ExpectColour(list_.Slot(1).colour, DistrictHighlightColours::White(), "fill");
    EXPECT_EQ(list_.LightIntensity(), 1.0f);
    NextFrame();
  }
}

TEST_F(DistrictHighlightTest, CommandStylesColourBlinkAndPulse) {
  const Vector4 white = DistrictHighlightColours::White();
  const Vector4 yellow = YellowFromBytes();
  struct Case {
    std::int32_t style;
    Vector4 outline, fill;
    MapFigureBlink blink;
    bool pulse;
  };
  // Styles 2 and 3 add the pulse, and only style 2 also makes the area blink. Style 3 is style 1
  // with the pulse on top.
  const Case kCases[] = {{0, white, white, MapFigureBlink::kNone, false},
                         {1, yellow, yellow, MapFigureBlink::kNone, false},
                         {2, yellow, white, MapFigureBlink::kGlobal, true},
                         {3, yellow, yellow, MapFigureBlink::kNone, true}};
  const CKyotenCell cell = CellOfClass(1);
  for (const Case& c : kCases) {
    highlight_.ShowForCommand(District(0), &cell, c.style);
    // Outline, fill, the pulse where it has one, and the class-1 marker (frame 1).
    ASSERT_EQ(list_.Count(), c.pulse ? 4 : 3) << c.style;
    ExpectColour(list_.Slot(0).colour, c.outline, "outline");
    ExpectColour(list_.Slot(1).colour, c.fill, "fill");
    EXPECT_EQ(list_.Slot(0).blink, c.blink) << c.style;
    EXPECT_EQ(list_.Slot(1).blink, c.blink) << c.style;
    if (c.pulse) {
      EXPECT_EQ(list_.Slot(2).textureFrame, kHighlightPulseFrame);
    }
    // The marker goes in after the pulse, so it is the last slot whether the pulse is there or
    // not.
    EXPECT_EQ(list_.Slot(list_.Count() - 1).textureFrame, 1) << c.style;
    NextFrame();
  }
}

TEST_F(DistrictHighlightTest, AShownHotSpringOnAClassOneCellShowsFrameSixAtDoubleWidth) {
  CKukaku& d = District(1);
  d.specialKind = kHotSpring;
  d.specialShown = 1;
  const CKyotenCell cell = CellOfClass(1);
  highlight_.ShowForCommand(d, &cell, 0);
  const MapFigureSlot* marker = LastOfKind(MapFigureKind::kHighlightPlane);
  ASSERT_NE(marker, nullptr);
  // A shown site moves the frame on by 5: class 1 goes from 1 to 6, and the build and target cases
  // below go from 2 to 7 and from 3 to 8.
  EXPECT_EQ(marker->textureFrame, 6);
  const Vector4 centre = list_.GetDistrictCentre(d);
  // The wide marker shifts by half of its extra width, (6 - 3) / 2 = 1.5, so its left edge stays
  // where that of a square marker centred on the district would be.
  EXPECT_FLOAT_EQ(marker->position.x, centre.x + 1.5f);
  EXPECT_FLOAT_EQ(marker->position.y, centre.y + 1.0f);
  EXPECT_FLOAT_EQ(marker->position.z, centre.z);
  EXPECT_EQ(marker->scale.x, 6.0f);
  EXPECT_EQ(marker->scale.y, 3.0f);
  EXPECT_EQ(marker->scale.z, 3.0f);
  // Not shown, the site adds nothing: frame 1, square.
  d.specialShown = 0;
  // The list is not emptied before this call, so it also holds the wide marker; LastOfKind picks
  // the new one.
  highlight_.ShowForCommand(d, &cell, 0);
  EXPECT_EQ(LastOfKind(MapFigureKind::kHighlightPlane)->textureFrame, 1);
  EXPECT_EQ(LastOfKind(MapFigureKind::kHighlightPlane)->scale.x, 3.0f);
}

TEST_F(DistrictHighlightTest, BuildAndTargetViewsOfBuiltAndUnbuiltDistricts) {
  CKukaku& d = District(0);
  const CKyotenCell cell = CellOfClass(2);
  struct Case {
    bool built, site;
    std::int32_t buildFigures, buildMarker;    // with the cell; -1: no marker
    std::int32_t targetFigures, targetMarker;  // style 0
  };
  // A built district viewed for building has its outline and the marker of its cell's class; an
  // unbuilt one has the outline and the shadow, plus a marker only for a shown site. As a target
  // it is the other way round: the unbuilt district always has a marker and the built one none.
  const Case kCases[] = {{true, false, 2, 2, 2, -1},
                         {true, true, 2, 7, 2, -1},
                         {false, false, 2, -1, 3, 3},
                         {false, true, 3, 8, 3, 8}};
  for (const Case& c : kCases) {
    d.SetBuilt(c.built);
    d.specialKind = c.site ? kHotSpring : -1;
    d.specialShown = c.site ? 1 : 0;
    highlight_.ShowForBuild(d, &cell);
    ASSERT_EQ(list_.Count(), c.buildFigures) << c.built << c.site;
    ExpectColour(list_.Slot(0).colour, DistrictHighlightColours::Black(), "outline");
    if (!c.built) {
      EXPECT_EQ(list_.Slot(1).kind, MapFigureKind::kDistrictFill);
      EXPECT_EQ(list_.Slot(1).blend, MapFigureBlend::kMultiply);
      ExpectColour(list_.Slot(1).colour, DistrictHighlightColours::Shadow(), "shadow");
    }
    const MapFigureSlot* marker = LastOfKind(MapFigureKind::kHighlightPlane);
    EXPECT_EQ(marker != nullptr ? marker->textureFrame : -1, c.buildMarker) << c.built << c.site;
    NextFrame();

    highlight_.ShowForTarget(d, 0);
    ASSERT_EQ(list_.Count(), c.targetFigures) << c.built << c.site;
    // The marker is looked up again because the earlier pointer refers to a slot of the list that
    // NextFrame has emptied.
    marker = LastOfKind(MapFigureKind::kHighlightPlane);
    EXPECT_EQ(marker != nullptr ? marker->textureFrame : -1, c.targetMarker) << c.built << c.site;
    NextFrame();
  }
  // A built district without a cell shows its outline only; target style 2 draws no area.
  d.SetBuilt(true);
  highlight_.ShowForBuild(d, nullptr);
  EXPECT_EQ(list_.Count(), 1);
  NextFrame();
  highlight_.ShowForTarget(d, 2);
  EXPECT_EQ(list_.Count(), 0);
  // The light stays at full even with nothing in the list, unlike in the link view, which sets it
  // to 0.
  EXPECT_EQ(list_.LightIntensity(), 1.0f);
}

TEST_F(DistrictHighlightTest, ThePulseGrowsFastThenFadesWhileGrowingToFullSize) {
  struct Case {
    std::uint32_t phase;
    float size, alpha;
  };
  // Up to 800 ms the size is 0.1 + 0.7 x phase / 800, so 400 gives 0.45; from there on it is phase
  // / 1,000. Alpha holds at 1 until 800 and then falls over the last 200 ms, so 900 gives 1 - 100
  // / 200 = 0.5.
  const Case kCases[] = {
      {0, 0.1f, 1}, {400, 0.45f, 1}, {799, 0.79912f, 1}, {800, 0.8f, 1}, {900, 0.9f, 0.5f}};
  const Vector4 centre = list_.GetDistrictCentre(District(0));
  // The centre as a map point, moved back by 1,024 / 30 = 34 units, and again in the world.
  const MapPoint point{std::int32_t(centre.x * 1024 / 5) - 34,
                       std::int32_t(centre.z * 1024 / 5) - 34};
  const std::uint32_t start = plat::os::GetTickCount() % 1000;
  // Moves to the start of the next full second, where the phase is 0. If the clock already stands
  // on one, a whole second passes and the phase is still 0.
  plat::os::AdvanceTestClockMs(1000 - start);
  std::uint32_t at = 0;
  for (const Case& c : kCases) {
    // The clock only moves forward, so each case advances by the difference from the last. The
    // phases must be in rising order, as the unsigned subtraction would wrap.
    plat::os::AdvanceTestClockMs(c.phase - at);
    at = c.phase;
    highlight_.AddPulse(District(0));
    const MapFigureSlot& pulse = list_.Slot(list_.Count() - 1);
    EXPECT_EQ(pulse.kind, MapFigureKind::kHighlightPlane);
    EXPECT_EQ(pulse.textureFrame, kHighlightPulseFrame);
    EXPECT_NEAR(pulse.scale.x, 3.5f * c.size, 1e-4f) << c.phase;
    EXPECT_NEAR(pulse.colour.w, c.alpha, 1e-4f) << c.phase;
    EXPECT_FLOAT_EQ(pulse.position.x, float(point.x) * 5 / 1024) << c.phase;
    EXPECT_FLOAT_EQ(pulse.position.z, float(point.y) * 5 / 1024) << c.phase;
    EXPECT_FLOAT_EQ(pulse.position.y, centre.y + 0.95f) << c.phase;
  }
}

TEST_F(DistrictHighlightTest, LinksAreBarsWithTwoEdgesToEachValidLinkedDistrict) {
  CKukaku& from = District(0);
  from.SetBuilt(true);
  District(1).SetBuilt(true);
  // District 2 is linked and not built, 3 is linked and unused.
  from.adjacentDistricts = 0b1110;
  highlight_.ShowLinks(from, *base_);
  ASSERT_EQ(CountKind(MapFigureKind::kConnectionBar), 6);
  ASSERT_EQ(list_.Count(), 7);
  EXPECT_EQ(list_.Slot(6).textureFrame, kHighlightUnbuiltFrame);
  EXPECT_EQ(list_.LightIntensity(), 0.0f);

  const Vector4 a = list_.GetDistrictCentre(from);
  const Vector4 b = list_.GetDistrictCentre(District(1));
  const float d = std::hypot(b.x - a.x, b.z - a.z);
  // The direction of the link turned by a quarter circle, which points across the bar. The edges
  // are offset along it, one to either side.
  const float side = std::atan2(b.z - a.z, b.x - a.x) - 3.14159265f / 2;
  const MapFigureSlot& bar = list_.Slot(0);
  ExpectColour(bar.colour, DistrictHighlightColours::LinkBar(), "bar");
  EXPECT_FLOAT_EQ(bar.scale.x, 0.25f);
  // The bar stops short of both centres: the link is the root of 20 x 20 + 10 x 10, or 22.36 units
  // long, and the bar 20.12.
  EXPECT_NEAR(bar.scale.y, 0.9f * d, 1e-4f);
  EXPECT_FLOAT_EQ(bar.position.x, (a.x + b.x) / 2 - 0.35f);
  EXPECT_FLOAT_EQ(bar.position.y, (a.y + b.y) / 2 + 1.0f);
  EXPECT_FLOAT_EQ(bar.position.z, (a.z + b.z) / 2 - 0.5f);
  for (const std::int32_t e : {1, 2}) {
    const MapFigureSlot& edge = list_.Slot(e);
    const float sign = e == 1 ? 1.0f : -1.0f;
    ExpectColour(edge.colour, DistrictHighlightColours::LinkEdge(), "edge");
    EXPECT_FLOAT_EQ(edge.scale.x, 0.1f);
    // Half the bar's width plus half the edge's is 0.125 + 0.05 = 0.175, so an offset of 0.1775
    // puts the edge just beside the bar without overlap.
    EXPECT_NEAR(edge.position.x, bar.position.x + sign * 0.1775f * std::cos(side), 1e-4f);
    EXPECT_NEAR(edge.position.z, bar.position.z + sign * 0.1775f * std::sin(side), 1e-4f);
  }
  // The bar's long axis (its plane's y) runs from A to B on the ground.
  const Matrix44& turn = bar.orientation;
  const float ux = turn(1, 0), uz = turn(1, 2);
  // The cross product of the axis and the link is 0 when they are parallel, whichever way the axis
  // points. The next check keeps the axis level.
  EXPECT_NEAR(std::abs(ux * (b.z - a.z) - uz * (b.x - a.x)), 0.0f, 1e-3f);
  EXPECT_NEAR(turn(1, 1), 0.0f, 1e-6f);

  // An unbuilt district adds its own marker last.
  NextFrame();
  from.SetBuilt(false);
  from.adjacentDistricts = 0b1000;
  highlight_.ShowLinks(from, *base_);
  // The only link is to the unused district, so no bar is drawn and the district's own marker is
  // all that remains.
  ASSERT_EQ(list_.Count(), 1);
  EXPECT_EQ(list_.Slot(0).textureFrame, kHighlightUnbuiltFrame);
}

// Both overlay textures come from the resource archives on first use.
class OverlayMarkerTexturesTest : public overlay_test::OverlayBatchTest {
 protected:
  void SetUp() override {
    OverlayBatchTest::SetUp();
    std::map<std::uint32_t, std::vector<std::uint8_t>> entries;
    fixtures::AddOverlayTextureFiles(entries);
    // The folder is set and the archives are written before the loader's Init, so that the loader
    // finds them.
    SetHostFolder(folder_.Path());
    ASSERT_TRUE(fixtures::WriteUiResourceArchives(folder_.Path(), entries));
    ASSERT_TRUE(CDataFileLoader::Init());
    ASSERT_TRUE(list_.Init());
  }
  void TearDown() override {
    list_.Release();
    // The loader is closed before the host folder is reset and before the temporary folder goes
    // away with the fixture.
    CDataFileLoader::Destroy();
    SetHostFolder("");
    OverlayBatchTest::TearDown();
  }
  fixtures::CTempFolder folder_;
  CMapFigureList list_;
};

TEST_F(OverlayMarkerTexturesTest, TheMarkerAndTheHighlightLoadTheirFramesOnFirstUse) {
  CMapObjectMarker marker(device_, list_);
  CDistrictHighlight highlight(device_, list_);
  // Constructing either object loads nothing, so both can exist before their textures are needed.
  EXPECT_EQ(marker.Texture(), nullptr);
  EXPECT_EQ(highlight.Texture(), nullptr);
  CKukaku district;
  fixtures::ShapeDistrict(district, DistrictShape::kSquare, {10240, 10240}, 1024);
  // Adding a marker is the first use: it loads the highlight's texture and puts it into the slot,
  // so the list never gets a marker with a null texture here.
  highlight.AddMarker(district, 2);
  ASSERT_NE(highlight.Texture(), nullptr);
  EXPECT_EQ(highlight.Texture()->Count(), fixtures::kHighlightFrames);
  EXPECT_EQ(list_.Slot(0).texture, highlight.Texture());
  ASSERT_TRUE(marker.LoadTexture());
  EXPECT_EQ(marker.Texture()->Count(), fixtures::kMarkerFrames);
  const obgl::CDX9TexContext* loaded = marker.Texture();
  // A second call succeeds and keeps the same texture object, so slots that already point to it
  // remain valid.
  EXPECT_TRUE(marker.LoadTexture());
  EXPECT_EQ(marker.Texture(), loaded);
}

}  // namespace
