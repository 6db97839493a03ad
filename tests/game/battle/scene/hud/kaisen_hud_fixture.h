// The battle HUD's fixture: a harness battle of two warring clans (three units a side)
// running under the HUD on the toolkit's headless frame, the battle's selection controller
// over the battle heap, and a game view double whose camera looks straight down on the
// battlefield, through which the markers are projected and the range selection is drawn.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <vector>

#include "engine/scene/camera.h"
#include "fixtures/gfx/device_host.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_stage.h"
#include "game/battle/scene/hud/kaisen_hud_panel.h"
#include "game/battle/scene/selection/selection_controller.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/map/view/map_box_select.h"
#include "game/map/view/map_projection.h"
#include "game/screens/hud/hud_root_layer.h"
#include "game/screens/hud/hud_switches.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/view/game_view_screen.h"
#include "platform/win/window.h"
#include "tests/game/battle/setup/battle_harness.h"
#include "tests/game/battle/setup/warring_clans.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace kaisen_hud_test {

inline constexpr std::int32_t kScreenW = 1280;
inline constexpr std::int32_t kScreenH = 720;

// The game view as the markers and the box selection read it: a camera `height` above its
// target looking down, the screen of the HUD.
class BattleViewDouble final : public IBoxSelectView {
 public:
  void LookAt(const Vector4& target, float height = 60.0f) {
    camera.Setup({target.x, target.y + height, target.z, 1.0f}, target, {0, 0, 1, 0}, 0.0f, 1.0f,
                 1.0f, 1000.0f, float(size.cx) / float(size.cy), 0.0f);
  }
  bool GameViewExists() override { return true; }
  std::int32_t ZoomLevel() override { return 1; }
  bool IsCommandPanelOpen() override { return false; }
  bool IsMapFocusBlocking() override { return false; }
  bool AcceptsMapInput() override { return true; }
  bool GetScreenView(MapScreenView* view) override {
    *view = Screen();
    return true;
  }
  std::span<const MiniMapArmyMarker> MiniMapArmyMarkers() override { return {}; }
  void DrawRect(const CRect&, std::uint32_t) override {}
  MapScreenView Screen() const {
    return MakeMapScreenView(camera, {size.cx, size.cy, 0, 0, 0.0f, 1.0f});
  }
  CPoint Project(const Vector4& p) const {
    const gfx9::POINT s = WorldToScreen(Screen(), {p.x, p.y, p.z, 1.0f});
    return {s.x, s.y};
  }

  obgl::CCamera camera;
  CSize size{kScreenW, kScreenH};
};

// The recording stage whose pick answers the ground point a test puts under the mouse.
class PickingBattleStage final : public CRecordingKaisenStage {
 public:
  bool PickMouseWorldPoint(Vector4* world) override {
    CRecordingKaisenStage::PickMouseWorldPoint(world);
    if (!picks) return false;
    *world = under;
    return true;
  }
  bool picks = false;
  Vector4 under{};
};

class KaisenHudTest : public game_view_test::GameViewTest {
 protected:
  // The screen under the HUD is the game view, over a stage whose pick a test sets.
  virtual bool OnGameView() const { return false; }
  // The screen the HUD and the camera's viewport take.
  virtual CSize ScreenSize() const { return {kScreenW, kScreenH}; }
  // The battle has read its files.
  virtual void BattleDeployed() {}
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(archives_.Ready());
    GetSetupBlock() = KaisenSetupBlock{};
    GetHeadlessBattleView().Clear();
    plat::win::ResetKeyStates();
    view_.size = ScreenSize();
    if (OnGameView())
      root_ = MakeScreen<CGameViewScreen>();
    else
      root_ = MakeRoot(view_.size.cx, view_.size.cy);
    ASSERT_TRUE(GetMainHud().Build());
    GetMainHud().AttachTo(root_);
    clans_ = std::make_unique<battle_test::WarringClans>(3, std::array<std::int32_t, 2>{1200, 800});
    harness_ = std::make_unique<battle_test::CBattleHarness>(OnGameView() ? &pickStage_ : nullptr);
    ASSERT_TRUE(harness_->DeployEngagement(clans_->Engagement()));
    ASSERT_TRUE(harness_->Open());
    BattleDeployed();
    ASSERT_EQ(Controller().Init(harness_->Heap()), 1);
    ASSERT_TRUE(box_.Init(&allocator_));
    box_.SetView(&view_);
    view_.LookAt(Centre());
    GetKaisenHudPanel().Source().SetView(&view_);
  }
  void TearDown() override {
    DismantleKaisenHudPanel();
    GetKaisenHudPanel().Source().SetView(nullptr);
    // Set up without an allocator, the process's controller gives its lists back and forgets
    // this battle's units (the selection, the hover, the highlight) for the tests after it.
    Controller().Init(nullptr);
    GetBattleRangeSelect().Clear();
    harness_.reset();
    clans_.reset();
    box_.Release();
    plat::win::ResetKeyStates();
    GetSetupBlock() = KaisenSetupBlock{};
    GetHeadlessBattleView().Clear();
    GameViewTest::TearDown();
  }

  static SelectionController& Controller() { return GetSelectionController(); }
  static CKaisenHudPanel& Panel() { return GetKaisenHudPanel(); }
  static CKaisenButaiManager& Manager() { return GetUnitManager(); }
  // The live units of a side, in list order.
  static std::vector<CKaisenButai*> Side(std::int32_t side) {
    std::vector<CKaisenButai*> units;
    for (auto* node = Manager().LiveUnits().Head(); node != nullptr; node = node->next)
      if (node->payload->side == side && battle_test::IsUnitInPlay(*node->payload))
        units.push_back(node->payload);
    return units;
  }
  static Vector4 WorldOf(const CKaisenButai& unit) { return Manager().TerrainPoint(unit.position); }
  // The middle of every unit in play.
  static Vector4 Centre() {
    Vector4 sum{0.0f, 0.0f, 0.0f, 1.0f};
    float n = 0.0f;
    for (std::int32_t side = 0; side < 2; ++side)
      for (const CKaisenButai* unit : Side(side)) {
        const Vector4 p = WorldOf(*unit);
        sum.x += p.x;
        sum.y += p.y;
        sum.z += p.z;
        n += 1.0f;
      }
    return n > 0.0f ? Vector4{sum.x / n, sum.y / n, sum.z / n, 1.0f} : sum;
  }
  // The panel built by the battle's switch, its trays and rows shown.
  void BuildAndShow() {
    SwitchHudFromBattle(ISimBattleView::HudSwitch::kBuildBattleTrays, 1);
    SwitchHudFromBattle(ISimBattleView::HudSwitch::kBattlePanel, 1);
    SwitchHudFromBattle(ISimBattleView::HudSwitch::kBattleTrays, 1);
    SwitchHudFromBattle(ISimBattleView::HudSwitch::kCommandButtons, 1);
  }
  // A drawn frame: the HUD's tick, then the widgets' update.
  void DrawnFrame() {
    UpdateKaisenHudPanel();
    Frame();
  }

  battle_test::BattleArchives archives_;
  PickingBattleStage pickStage_;
  widget* root_ = nullptr;
  std::unique_ptr<battle_test::WarringClans> clans_;
  std::unique_ptr<battle_test::CBattleHarness> harness_;
  fixtures::HeapAllocator allocator_;
  CMapBoxSelect box_;
  BattleViewDouble view_;
};

}  // namespace kaisen_hud_test
