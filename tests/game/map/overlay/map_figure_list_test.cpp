// The map's figure list on the recording device: the 256 slots of a frame, engine figures
// kept across frames in the same order and rebuilt otherwise, the blink phases, the draw's
// phases and blend modes, the end of a draw without a shader, and the light override.
#include "game/map/overlay/map_figure_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scenery/figure_meshes.h"
#include "engine/shaders/standard_shaders.h"
#include "fixtures/map/stage_material_libraries.h"
#include "fixtures/world/map/district_shapes.h"
#include "game/map/overlay/district_area_figures.h"
#include "game/map/stage/stage_env_table.h"
#include "game/map/view/map_projection.h"
#include "game/world/bases/kukaku.h"
#include "platform/gfx9/call_log.h"
#include "platform/os/clock.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace {

using fixtures::DistrictShape;
using gfx9::Op;

const Vector4 kOne{1.0f, 1.0f, 1.0f, 1.0f};
const Vector4 kOrigin{0.0f, 0.0f, 0.0f, 1.0f};
// Half alpha shows which figures use the slot's own alpha and which replace it with a fixed one.
const Vector4 kHalfRed{1.0f, 0.0f, 0.0f, 0.5f};

// Each test gets its own list, not the shared instance, and two district shapes. The shaders stay
// null unless a test calls MakeShaders, since several tests need a draw without them.
class MapFigureListTest : public obgl::testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    // A fatal assertion in the base SetUp ends only that function, so its result has to be checked
    // before anything here relies on the device.
    if (HasFatalFailure()) return;
    // The clock stands still until a test advances it, which makes the blink start times exact.
    plat::os::EnableTestClock(plat::os::TestClockMode::Manual, 5'000'000'000ull);
    ASSERT_TRUE(list_.Init());
    fixtures::ShapeDistrict(square_, DistrictShape::kSquare, {10240, 10240}, 1024);
    fixtures::ShapeDistrict(lShape_, DistrictShape::kLShape, {20480, 10240}, 1024);
  }
  // The list gives up its figures first, while the device they were built on still exists. The
  // shaders can be null here because not every test makes them.
  void TearDown() override {
    list_.Release();
    if (shapes_ != nullptr) shapes_->Release();
    if (planes_ != nullptr) planes_->Release();
    device_->UnbindAll();
    plat::os::DisableTestClock();
    ShaderTest::TearDown();
  }
  // The draw takes one shader for shapes and one for planes, so two separate objects are made from
  // the same library. TearDown releases them.
  void MakeShaders() {
    shapes_ = Make<obgl::CConstantColorShader>(fixtures::StageConstantColourShaderLibrary());
    planes_ = Make<obgl::CConstantColorShader>(fixtures::StageConstantColourShaderLibrary());
    ASSERT_NE(shapes_, nullptr);
    ASSERT_NE(planes_, nullptr);
  }
  // Returns what AddPlane returns, which is false once the frame has no slot left. The defaults
  // give a white, steady marker at the origin.
  bool AddMarker(const Vector4& colour = kOne, MapFigureBlink blink = MapFigureBlink::kNone,
                 MapFigureBlend blend = MapFigureBlend::kNormal) {
    return list_.AddPlane(MapFigureKind::kObjectMarker, kOrigin, kOne, colour, blink, blend,
                          nullptr, 0, IdentityMatrix44());
  }
  std::size_t StartLog() {
    Log().SetEnabled(true);
    return Log().Mark();
  }
  // Gives one entry per draw call since the mark, so the size is the number of draws. An indexed
  // call carries its vertex count as argument 3; a plain DrawPrimitive has none, so a plane is
  // entered as 6.
  std::vector<std::uint64_t> Draws(std::size_t mark) {
    std::vector<std::uint64_t> vertexCounts;
    for (const gfx9::Call& call : Log().CallsSince(mark)) {
      if (call.op == Op::kDrawIndexedPrimitive) vertexCounts.push_back(call.Arg(3));
      if (call.op == Op::kDrawPrimitive) vertexCounts.push_back(6);
    }
    return vertexCounts;
  }

  CMapFigureList list_;
  CKukaku square_;
  CKukaku lShape_;
  obgl::CShader* shapes_ = nullptr;
  obgl::CShader* planes_ = nullptr;
};

TEST_F(MapFigureListTest, The257thFigureOfAFrameIsDropped) {
  for (std::int32_t i = 0; i < CMapFigureList::kSlotCount; ++i) ASSERT_TRUE(AddMarker()) << i;
  EXPECT_FALSE(AddMarker());
  EXPECT_FALSE(list_.AddDistrictFill(kOrigin, kOne, kOne, MapFigureBlink::kNone,
                                     MapFigureBlend::kNormal, &square_));
  // Neither refused figure changes a count: the marker and the district fill share the same 256
  // slots, and nothing is built for a figure that has no slot.
  EXPECT_EQ(list_.Count(), 256);
  EXPECT_EQ(list_.FiguresBuilt(), 256u);
  EXPECT_TRUE(list_.HasFigures());
  // Even a draw with no shaders ends the frame and empties the list, so the slots are free for the
  // next one.
  list_.Draw(*device_, nullptr, nullptr);
  EXPECT_FALSE(list_.HasFigures());
}

TEST_F(MapFigureListTest, TheSameFiguresInTheSameOrderBuildNothingOnTheNextFrame) {
  MakeShaders();
  // Adds one frame's worth: outline, fill and marker in slots 0 to 2. Swapping exchanges the
  // districts of the first two slots and leaves the kinds as they were.
  const auto frame = [&](bool swapped) {
    const CKukaku* first = swapped ? &lShape_ : &square_;
    const CKukaku* second = swapped ? &square_ : &lShape_;
    list_.AddDistrictOutline(kOrigin, kOne, kHalfRed, MapFigureBlink::kNone,
                             MapFigureBlend::kNormal, first);
    list_.AddDistrictFill(kOrigin, kOne, kHalfRed, MapFigureBlink::kNone, MapFigureBlend::kNormal,
                          second);
    AddMarker();
  };
  frame(false);
  // The figure's address and, below, the allocator's block count are kept from the first frame.
  // Together they show that the second frame reuses the object and does not free and build an
  // equal one.
  const obgl::CFigureBase* outline = list_.Slot(0).figure;
  const std::size_t first = StartLog();
  list_.Draw(*device_, shapes_, planes_);
  const std::vector<std::uint64_t> picture = Draws(first);
  EXPECT_EQ(picture.size(), 3u);
  EXPECT_EQ(list_.FiguresBuilt(), 3u);
  const std::size_t blocks = list_.Allocator().GetAllocatedBlockCount();

  frame(false);
  // The counter runs on across frames, so an unchanged 3 means that this frame built nothing.
  EXPECT_EQ(list_.FiguresBuilt(), 3u);
  EXPECT_EQ(list_.Slot(0).figure, outline);
  EXPECT_EQ(std::size_t(list_.Allocator().GetAllocatedBlockCount()), blocks);
  const std::size_t second = Log().Mark();
  list_.Draw(*device_, shapes_, planes_);
  EXPECT_EQ(Draws(second), picture);

  // Another order rebuilds the district figures; the marker's slot stays as it was.
  frame(true);
  // Slots are matched by position: slots 0 and 1 now hold another district and are rebuilt, 3 + 2
  // = 5, although both districts were in the previous frame.
  EXPECT_EQ(list_.FiguresBuilt(), 5u);
  const std::size_t third = Log().Mark();
  list_.Draw(*device_, shapes_, planes_);
  const std::vector<std::uint64_t> swapped = Draws(third);
  ASSERT_EQ(swapped.size(), 3u);
  // The marker is the last of the three draws whatever the order of the districts, because planes
  // are drawn after shapes.
  EXPECT_EQ(swapped[2], picture[2]);
}

TEST_F(MapFigureListTest, DistrictFiguresSitAboveTheDistrictCentreInTheirAlphas) {
  // The position passed in, 9 on each axis, is ignored for districts; the slot gets the district's
  // own centre.
  list_.AddDistrictOutline({9, 9, 9, 1}, kOne, kHalfRed, MapFigureBlink::kNone,
                           MapFigureBlend::kNormal, &square_);
  list_.AddDistrictFill({9, 9, 9, 1}, kOne, kHalfRed, MapFigureBlink::kNone,
                        MapFigureBlend::kNormal, &square_);
  const Vector4 centre = list_.GetDistrictCentre(square_);
  // In map units the centre is 10,240 + 1,024 = 11,264 on each axis, and 11,264 x 5 / 1,024 = 55.
  EXPECT_FLOAT_EQ(centre.x, 55.0f);
  EXPECT_FLOAT_EQ(centre.z, 55.0f);
  EXPECT_FLOAT_EQ(list_.Slot(0).position.x, 55.0f);
  // The outline lies 0.1 above the fill of the same district, which keeps the two surfaces apart.
  EXPECT_FLOAT_EQ(list_.Slot(0).position.y, centre.y + 0.3f);
  EXPECT_FLOAT_EQ(list_.Slot(1).position.y, centre.y + 0.2f);
  ASSERT_NE(list_.Slot(0).figure, nullptr);
  ASSERT_NE(list_.Slot(1).figure, nullptr);
  // Outline and fill have fixed alphas, 0xFF and 0x20, whatever the slot's alpha is; only the red
  // comes from the colour passed in.
  EXPECT_EQ(list_.Slot(0).figure->Colour(), 0xFF0000FFu);
  EXPECT_EQ(list_.Slot(1).figure->Colour(), 0x200000FFu);
  EXPECT_NE(dynamic_cast<CDistrictOutlineFigure*>(list_.Slot(0).figure), nullptr);
  EXPECT_NE(dynamic_cast<CDistrictFillFigure*>(list_.Slot(1).figure), nullptr);
  // The planes take the slot's alpha.
  AddMarker(kHalfRed);
  // 0.5 x 255 = 127.5 is cut down to 127, or 0x7F.
  EXPECT_EQ(list_.Slot(2).figure->Colour(), 0x7F0000FFu);
}

TEST_F(MapFigureListTest, ABlinkingFigureKeepsItsPhaseUntilItsModeChanges) {
  AddMarker(kOne, MapFigureBlink::kFromAdd);
  const std::uint32_t start = list_.Slot(0).blinkStart;
  EXPECT_EQ(start, plat::os::GetTickCount());
  // Each draw closes the frame, so every marker added here lands in slot 0 again and meets the
  // state that slot kept from the frame before.
  list_.Draw(*device_, nullptr, nullptr);
  plat::os::AdvanceTestClockMs(250);
  AddMarker(kOne, MapFigureBlink::kFromAdd);
  EXPECT_EQ(list_.Slot(0).blinkStart, start);
  list_.Draw(*device_, nullptr, nullptr);
  plat::os::AdvanceTestClockMs(250);
  AddMarker(kOne, MapFigureBlink::kGlobal);
  // The change of mode restarts the phase at the current tick, 250 + 250 = 500 ms after the first
  // add.
  EXPECT_EQ(list_.Slot(0).blinkStart, start + 500);
  list_.Draw(*device_, nullptr, nullptr);
  // Any other mode is none.
  list_.AddPlane(MapFigureKind::kHighlightPlane, kOrigin, kOne, kOne, MapFigureBlink(7),
                 MapFigureBlend::kNormal, nullptr, 0, IdentityMatrix44());
  EXPECT_EQ(list_.Slot(0).blink, MapFigureBlink::kNone);
}

TEST_F(MapFigureListTest, BlinkedAlphasFollowTheirPulse) {
  struct Case {
    MapFigureBlink blink;
    std::uint32_t start, t;
    float alpha;
  };
  // A figure blinking from its add starts at its full 0.8, is at half after 250 ms, at zero after
  // 500 ms and back at half after 750 ms. The global pulse ignores the start: with a start of 123
  // its peak still falls on 2000 and its low on 2500. It never goes below 0.3 in these rows, and
  // its peak is 0.3 + 0.7 x 0.8 = 0.86.
  const Case cases[] = {
      {MapFigureBlink::kNone, 0, 250, 0.8f},        {MapFigureBlink::kFromAdd, 1000, 1000, 0.8f},
      {MapFigureBlink::kFromAdd, 1000, 1250, 0.4f}, {MapFigureBlink::kFromAdd, 1000, 1500, 0.0f},
      {MapFigureBlink::kFromAdd, 1000, 1750, 0.4f}, {MapFigureBlink::kGlobal, 123, 2000, 0.86f},
      {MapFigureBlink::kGlobal, 123, 2500, 0.3f},
  };
  for (const Case& c : cases) {
    MapFigureSlot slot;
    slot.colour = {1, 1, 1, 0.8f};
    slot.blink = c.blink;
    slot.blinkStart = c.start;
    EXPECT_NEAR(CMapFigureList::BlinkedAlpha(slot, c.t), c.alpha, 1e-5f)
        << int(c.blink) << " at " << c.t;
  }
}

TEST_F(MapFigureListTest, PlanesAreScaledTurnedAndMovedDistrictsOnlyMoved) {
  MapFigureSlot slot;
  slot.position = {10, 20, 30, 1};
  slot.scale = {2, 3, 4, 1};
  MatrixRotationY(&slot.orientation, 1.5707964f);
  // If the matrix's translation row were used, the plane's x would be off by 99.
  slot.orientation.m[3][0] = 99.0f;  // only the upper 3 x 3 part turns the plane
  slot.kind = MapFigureKind::kObjectMarker;
  const Matrix44 plane = CMapFigureList::WorldMatrix(slot);
  const Vector4 x = TransformRowVector({1, 0, 0, 1}, plane);
  EXPECT_NEAR(x.x, 10.0f, 1e-5f);
  // The order is scale, turn, move: 1 along x becomes 2, the turn makes it -2 along z, and 30 - 2
  // = 28.
  EXPECT_NEAR(x.z, 28.0f, 1e-5f);  // 2 along x turned onto -z
  EXPECT_FLOAT_EQ(x.y, 20.0f);
  slot.kind = MapFigureKind::kDistrictFill;
  const Vector4 d = TransformRowVector({1, 0, 0, 1}, CMapFigureList::WorldMatrix(slot));
  // A district shape ignores the slot's scale of 2 and the turn: 1 + 10 = 11 in x, and z stays at
  // 30.
  EXPECT_FLOAT_EQ(d.x, 11.0f);
  EXPECT_FLOAT_EQ(d.z, 30.0f);
}

TEST_F(MapFigureListTest, TheDrawRunsItsPhasesAndRestoresTheBlendMode) {
  MakeShaders();
  const std::uint32_t saved = device_->GetBlendMode();
  // The figures go in out of drawing order on purpose: the marker is added first but is drawn
  // last.
  AddMarker();
  list_.AddDistrictFill(kOrigin, kOne, kHalfRed, MapFigureBlink::kNone, MapFigureBlend::kMultiply,
                        &lShape_);
  list_.AddPlane(MapFigureKind::kConnectionBar, kOrigin, kOne, kOne, MapFigureBlink::kNone,
                 MapFigureBlend::kNormal, nullptr, 0, IdentityMatrix44());
  list_.AddPlane(MapFigureKind::kHighlightPlane, kOrigin, kOne, kOne, MapFigureBlink::kNone,
                 MapFigureBlend::kNormal, nullptr, 0, IdentityMatrix44());
  const std::size_t mark = StartLog();
  list_.Draw(*device_, shapes_, planes_);
  // Shapes: the fill (6 vertices, depth test off), the bar (depth on); planes: the highlight
  // (depth off), then the marker (depth on).
  std::vector<Op> order;
  bool multiplied = false;
  for (const gfx9::Call& call : Log().CallsSince(mark)) {
    if (call.op == Op::kDrawIndexedPrimitive || call.op == Op::kDrawPrimitive)
      order.push_back(call.op);
    if (call.op == Op::kSetRenderState && call.Arg(0) == 20 && call.Arg(1) == 3)
      multiplied = true;  // the destination blend takes the source colour
  }
  // The fill is the one indexed draw here, so its place at the front shows that it comes before
  // the three planes. The connection bar is a plane too, but it is drawn in the shapes phase.
  const std::vector<Op> expected = {Op::kDrawIndexedPrimitive, Op::kDrawPrimitive,
                                    Op::kDrawPrimitive, Op::kDrawPrimitive};
  EXPECT_EQ(order, expected);
  EXPECT_TRUE(multiplied);
  // The fill switched the device to multiply during the draw, so this holds only if the draw puts
  // the earlier mode back.
  EXPECT_EQ(device_->GetBlendMode(), saved);
  EXPECT_EQ(list_.Count(), 0);
}

TEST_F(MapFigureListTest, AMissingShaderEndsTheDrawButLaterFiguresStillDraw) {
  MakeShaders();
  const std::uint32_t saved = device_->GetBlendMode();
  AddMarker(kOne, MapFigureBlink::kNone, MapFigureBlend::kMultiply);
  list_.AddDistrictFill(kOrigin, kOne, kHalfRed, MapFigureBlink::kNone, MapFigureBlend::kMultiply,
                        &square_);
  const std::size_t mark = StartLog();
  // Shapes come first, so their missing shader ends the whole draw: the marker is not drawn
  // either, although its own shader is there. The blend mode is restored and the list emptied all
  // the same.
  list_.Draw(*device_, nullptr, planes_);
  EXPECT_TRUE(Draws(mark).empty());
  EXPECT_EQ(device_->GetBlendMode(), saved);
  EXPECT_FALSE(list_.HasFigures());
  AddMarker();
  const std::size_t next = Log().Mark();
  list_.Draw(*device_, shapes_, planes_);
  EXPECT_EQ(Draws(next).size(), 1u);
}

TEST_F(MapFigureListTest, AFailedBuildLeavesTheSlotWithoutAFigure) {
  MakeShaders();
  // The hook makes every vertex stream creation return a negative result, which is a failed
  // HRESULT.
  device_->SetCreationHook(
      obgl::CreationHookSlot::VertexStream,
      [](void**, const obgl::S_DX9_GD_HOOK_PARAMS&, uintptr_t) -> gfx9::HRESULT { return -1; }, 0);
  // The marker still counts as added: it keeps its slot, but with a null figure, and the memory
  // taken for the figure is given back.
  EXPECT_TRUE(AddMarker());
  device_->SetCreationHook(obgl::CreationHookSlot::VertexStream, nullptr, 0);
  EXPECT_EQ(list_.Slot(0).figure, nullptr);
  EXPECT_EQ(list_.Count(), 1);
  EXPECT_EQ(list_.Allocator().GetAllocatedBlockCount(), 0);
  const std::size_t mark = StartLog();
  // The draw passes over the null figure and ends the frame. The same marker in the next frame is
  // then built, as the slot has nothing to reuse.
  list_.Draw(*device_, shapes_, planes_);
  EXPECT_TRUE(Draws(mark).empty());
  // The next frame builds it again.
  AddMarker();
  EXPECT_NE(list_.Slot(0).figure, nullptr);
}

TEST_F(MapFigureListTest, TheLightOverrideTurnsAndScalesTheFigureLight) {
  EXPECT_EQ(list_.LightIntensity(), 0.0f);
  EXPECT_EQ(list_.LightDirection().w, 1.0f);
  // Arguments are the direction's four parts and then the intensity.
  list_.SetLight(0, -1, 0, 1, 0.5f);
  S_LIGHT_SET_RECORD light{};
  light.light0Direction = {0.6f, -0.6f, 0.5f, 0};
  light.light0Colour = {1, 0.8f, 0.6f, 1};
  list_.ApplyLight(light);
  // The light's x and z parts vanish under a straight-down direction, while y stays at -0.6 and
  // does not become -1.
  EXPECT_EQ(light.light0Direction.x, 0.0f);
  EXPECT_EQ(light.light0Direction.y, -0.6f);
  EXPECT_EQ(light.light0Direction.z, 0.0f);
  // The intensity scales the whole colour, alpha included: 0.8 x 0.5 = 0.4 and 1 x 0.5 = 0.5.
  EXPECT_FLOAT_EQ(light.light0Colour.y, 0.4f);
  EXPECT_FLOAT_EQ(light.light0Colour.w, 0.5f);
}

TEST_F(MapFigureListTest, AListWithoutStorageTakesNoFigureAndInitStartsAfresh) {
  // A light and a marker are left behind so that the checks after the second Init have something
  // to find cleared.
  list_.SetLight(1, 2, 3, 4, 5);
  AddMarker();
  list_.Release();
  EXPECT_FALSE(AddMarker());
  ASSERT_TRUE(list_.Init());
  EXPECT_EQ(list_.Count(), 0);
  EXPECT_EQ(list_.LightIntensity(), 0.0f);
  EXPECT_EQ(list_.Slot(0).kind, MapFigureKind::kNone);
  EXPECT_EQ(list_.Slot(0).scale.x, 1.0f);
  EXPECT_EQ(&CMapFigureList::Instance(), &CMapFigureList::Instance());
}

}  // namespace
