// The map's hover panel and the battle markers on the OpenGL backend (Mesa's software
// renderer on EGL surfaceless) with one-colour picture packs: what each draws where, probed in
// the frame read back and written as a PNG.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "fixtures/ui/ui_pack_builder.h"
#include "game/ui/map/battle_markers.h"
#include "game/ui/map/hover_manager.h"
#include "game/ui/map/hover_panels.h"
#include "tests/game/ui/map/map_ui_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

constexpr int32_t kMapPixelWidth = 640;
constexpr int32_t kMapPixelHeight = 400;
// The hover panels' pictures (row 649: 29854..30917) in green; the markers' faces (row 673:
// 21271..28317) in white, tinted by the marker's face colour; the markers' state pictures (row 654:
// 32049..32269) clear.
constexpr uint32_t kPanelRowArchive = 649;
constexpr uint32_t kPanelRowCount = 30917 - 29854 + 1;
constexpr uint32_t kPanelArgb = 0xFF00FF00u;
constexpr uint32_t kFaceRowArchive = 673;
constexpr uint32_t kFaceRowCount = 28317 - 21271 + 1;
constexpr uint32_t kFaceArgb = 0xFFFFFFFFu;
constexpr uint32_t kStateRowArchive = 654;
constexpr uint32_t kStateRowCount = 32269 - 32049 + 1;

using MapPixelRgb = ui_pixel_test::Rgb;

class MapUiPixels
    : public ui_pixel_test::UiPixelTest<map_ui_test::MapUiTest, kMapPixelWidth, kMapPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    return {
        {kPanelRowArchive, fixtures::BuildSolidUiPack(kPanelRowCount, 16, 16, 6, kPanelArgb)},
        {kFaceRowArchive, fixtures::BuildSolidUiPack(kFaceRowCount, 16, 16, 6, kFaceArgb)},
        {kStateRowArchive, fixtures::BuildSolidUiPack(kStateRowCount, 16, 16, 6, 0x00000000u)},
    };
  }
  // Each channel rounded to full or empty, so that filtering at an edge reads as a pure colour.
  ui_pixel_test::PixelFrame Snap(const char* name) {
    ui_pixel_test::PixelFrame frame = Frame(name, 0xFF000000u);
    for (MapPixelRgb& rgb : frame.pixels)
      for (uint8_t& channel : rgb) channel = channel >= 0x80 ? 0xFF : 0;
    return frame;
  }
};

TEST_F(MapUiPixels, TheBasePanelShowsItsFrameAtItsClampedPlaceAndNothingOutside) {
  widget* screen = new widget(root_, 0, 0, kMapPixelWidth, kMapPixelHeight, 1);
  screen->Initialize();
  ASSERT_TRUE(CreateHoverManager());
  hover_manager* manager = GetHoverManager();
  manager->AttachTo(screen);
  seams_->scene_type = 10;
  seams_->hud_top_bar_bottom = 20;
  seams_->hud_command_menu_top = kMapPixelHeight;
  CKyoten* base = world_.PlaceKyoten(1, clan_);
  // The plate lies left of the margin and too high for the panel: it is clamped to (108, 20).
  seams_->plates[base] = CRect(10, 300, 90, 320);
  seams_->hovered_base = base;
  Step();
  manager->ShowBase(base);
  for (int32_t i = 0; i < 10; ++i) Step(16);
  ASSERT_TRUE(manager->IsBasePanelLive());
  ASSERT_EQ(CPoint(manager->GetBasePanel()->x, manager->GetBasePanel()->y), CPoint(108, 20));

  const ui_pixel_test::PixelFrame frame = Snap("hover_base_panel_clamped");
  const MapPixelRgb green = ui_pixel_test::Channels(kPanelArgb);
  for (const auto& [px, py] :
       {std::array{110, 22}, std::array{385, 339}, std::array{247, 40}, std::array{120, 330}})
    EXPECT_EQ(frame.At(px, py), green) << px << "," << py;
  for (const auto& [px, py] : {std::array{106, 180}, std::array{389, 180}, std::array{247, 18},
                               std::array{247, 343}, std::array{600, 380}})
    EXPECT_EQ(frame.At(px, py), (MapPixelRgb{0, 0, 0})) << px << "," << py;
  DestroyHoverManager();
}

// A battle of 54 units whose markers' faces land on a 9 x 6 grid of 60 x 60 px cells.
class MarkerPixelBattle final : public battle_marker_source {
 public:
  void CollectMarkObjects(std::vector<battle_mark_object>& out) override {
    out.insert(out.end(), objects.begin(), objects.end());
  }
  CPoint Project(const gfx9::D3DXVECTOR3& p) override {
    return CPoint(int32_t(p.x), int32_t(p.z - p.y));
  }
  const void* GetSelectedUnit() override { return nullptr; }
  battle_unit_look DescribeUnit(const void*) override {
    battle_unit_look look;
    look.side_test = true;
    return look;
  }
  void SetHoverTarget(const void*) override {}
  bool IsSelectionToolFree() override { return true; }
  bool HasHighlightFlag(const void*) override { return false; }
  void StartHighlight(const void*) override {}
  void ReleaseSelectionTool() override {}
  int32_t SelectedMarkerLayer() override { return -1; }
  const void* GetHoveredOfficerUnit() override { return nullptr; }
  CPoint GetMousePosition() override { return CPoint(0, 0); }
  battle_tray_unit DescribeTrayUnit(const void*) override { return {}; }
  bool IsTrayCommandAvailable(const void*, int32_t, int32_t) override { return true; }
  void IssueTrayCommand(const void*, int32_t, int32_t) override {}

  std::vector<battle_mark_object> objects;
};

TEST_F(MapUiPixels, FiftyFourMarkersDrawTheirFaceImageAtTheirScreenPoints) {
  MarkerPixelBattle battle;
  std::array<int32_t, 54> ids{};
  std::vector<CPoint> faces;
  for (int32_t i = 0; i < 54; ++i) {
    // The face sits 4, 1 into the marker, which hangs 19, 32 off the point lifted by 3.
    const CPoint face(20 + 60 * (i % 9), 20 + 60 * (i / 9));
    faces.push_back(face);
    battle_mark_object o;
    o.object = &ids[size_t(i)];
    o.camera_distance = float(i);
    o.position = {float(face.x - 4 + 19), 0.0f, float(face.y - 1 + 32 + 3)};
    battle.objects.push_back(o);
  }
  battle_marker_layer layer;
  layer.Build(root_, kMapPixelWidth, kMapPixelHeight, &battle);
  const ui_pixel_test::PixelFrame frame = Snap("battle_markers_54");
  // Opaque faces in the side colour, 0x0000FF: the device's colour words carry red in their
  // low byte.
  const MapPixelRgb face{0xFF, 0, 0};
  for (const CPoint& f : faces) {
    EXPECT_EQ(frame.At(f.x + 8, f.y + 8), face) << f.x << "," << f.y;
    EXPECT_EQ(frame.At(f.x + 30, f.y + 8), (MapPixelRgb{0, 0, 0})) << f.x << "," << f.y;
    EXPECT_EQ(frame.At(f.x + 8, f.y + 30), (MapPixelRgb{0, 0, 0})) << f.x << "," << f.y;
  }
  layer.Teardown();
}

}  // namespace
