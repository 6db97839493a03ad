// The construction command's pages built on the recording device at 1280 x 720 with the
// fixture UI packs and font (the HUD built, the panel open on a base of the player's corps
// with six built districts, facility kinds 9..50 and the mill chosen for an officer): the
// design page of the agriculture district (the tree's eligibility tests for every kind and
// its widgets) and the confirmation page (its effect rows' projections and the market checks),
// each made, initialised and destroyed, beside the same number of widgets made from the same
// tables with no world query in the same run. The goal: each page at most 4 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/game/ui/hud_bench_display.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/screens/command/panels/domestic/kenchiku_cmd_ctrl.h"
#include "game/screens/command/panels/domestic/kenchiku_confirm_page.h"
#include "game/screens/command/panels/domestic/kenchiku_design_page.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kukaku_bonuses.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_date.h"
#include "game/world/turn/game_state.h"
#include "platform/os/clock.h"

namespace {

namespace kdb = kenchiku_design;

// One of the kinds 9 to 50 set up below. Its parent comes out as kind 9, which is already built in
// district 0, the district the panel opens on.
constexpr std::int32_t kBenchMill = 10;

// Builds a small game and walks the real panel to its design step, so that the timed pages are
// made against live state. Use it in order: check IsReady, then read DesignPage or call
// ChooseMillAndOfficer, which moves the panel on.
class KenchikuBenchScreen {
 public:
  KenchikuBenchScreen() {
    // Leaving here keeps ready_ false and the panel and screen pointers null, so IsReady must be
    // checked before anything else is used.
    if (!display_.IsReady()) return;
    CGameDate today;
    today.Set(1560, 5, 1, 0);
    world_.StartGame(today);
    CSeiryoku* clan = &world_.Seiryoku(6);
    world_.MakeSeiryokuValid(clan);
    clan->SetPlayer(true);
    CGundan* corps = world_.Record<CGundan>(30);
    world_.MakeGundanValid(corps, clan);
    clan->AddGundan(corps, false);
    base_ = world_.PlaceKyoten(20, clan);
    // Membership is recorded on both sides: the base names its corps and the corps lists the base.
    // The officer below is tied to the base in the same two ways, by his location and by the
    // resident list.
    base_->SetGundan(corps);
    corps->AddMemberBase(base_);
    corps->SetHeadquarters(base_);
    corps->SetGold(10000);
    corps->SetFreeWorkers(100);
    world_.GameState().SetPlayerGundan(corps);
    for (std::int32_t i = 0; i < CGameState::kDelegationSettings; ++i)
      world_.GameState().SetDelegationSetting(i, 0);
    officer_ = &world_.Bushou(10);
    officer_->SetStatus(BushouStatus::General);
    officer_->SetGundan(corps);
    officer_->SetLocationKyoten(base_);
    officer_->SetSeiji(100);
    base_->AddResident(0, officer_);
    for (std::int32_t id = 9; id <= 50; ++id) {
      CShisetsu* kind = world_.World().GetShisetsu(id);
      std::snprintf(kind->Name, sizeof kind->Name, "Kind%d", id);
      kind->SubName[0] = ' ';
      kind->Param7 = -1;
      kind->Param8 = 100;
      kind->BuildAmount = 300;
      // Splits the kinds into three trees rooted at 9, 21 and 33. Kind 10 gets parent 9, kind 29
      // gets 21 and kind 38 gets 33. A root works out as its own parent, and the next line leaves
      // it unlinked so that no kind links to itself.
      const std::int32_t parent = id < 21 ? 9 : id < 33 ? 21 : 33;
      if (id != parent) kind->LinkedShisetsu = world_.World().GetShisetsu(parent);
    }
    // The mill raises its own district's crops and crafts and its neighbours' crops.
    CShisetsu* mill = world_.World().GetShisetsu(kBenchMill);
    mill->ByteParams[kShisetsuByteSelfBonus] = 2;
    mill->ByteParams[kShisetsuByteSelfBonus + 1] = 1;
    mill->ByteParams[kShisetsuByteNeighbourBonus] = 1;
    fixtures::LayOutTown(*base_,
                         {{8, 0, 1, true},
                          {8, 0, 1, true},
                          {8, 1, 1, true},
                          {8, 1, 1, true},
                          {8, 2, 1, true},
                          {8, 2, 1, true}},
                         {0, 0}, 8, 64);
    // These pair with the second values of the layout above, 0, 0, 1, 1, 2, 2: kinds 9 and 9 come
    // from the first tree, 21 and 29 from the second, 33 and 38 from the third.
    const std::int32_t kinds[] = {9, 9, 21, 29, 33, 38};
    for (std::int32_t d = 0; d < 6; ++d) {
      SetDistrictFacility(base_, d, kinds[d], CKukakuShisetsu::kStateComplete, 0);
      base_->District(d).furtherByte = 100;
      // One bit for each of the six districts with the district's own bit cleared: d = 0 gives
      // 0b111110 and d = 2 gives 0b111011. Each district so has the other five as neighbours and
      // never itself.
      base_->District(d).adjacentDistricts = static_cast<std::uint16_t>(0b111111 & ~(1u << d));
    }
    GetMainHud().Build();
    screen_ = new CMainHudScreen();
    SetRootWidget(screen_);
    screen_->Initialize();
    panel_ = new CStrategyKenchikuCmdCtrl(screen_);
    panel_->Initialize();
    panel_->SetDisabled(false);
    // The panel is driven one choice at a time, with the widgets updated in between, so each
    // choice meets a panel that has worked through the one before.
    Settle();
    panel_->SetBase(base_);
    Settle();
    panel_->SetDistrict(0);
    Settle();
    // The cast tests which page is really open. Only a design page makes the fixture ready, and
    // DesignPage relies on that.
    ready_ = dynamic_cast<CKenchikuSelDesignWidget*>(panel_->GetPage()) != nullptr;
  }
  // The body runs before any member is destroyed, so the display closes while the world and the
  // services still exist.
  ~KenchikuBenchScreen() { display_.Close(); }
  KenchikuBenchScreen(const KenchikuBenchScreen&) = delete;
  KenchikuBenchScreen& operator=(const KenchikuBenchScreen&) = delete;

  bool IsReady() const { return ready_; }
  // On to the confirmation with the mill and the officer.
  bool ChooseMillAndOfficer() {
    panel_->SetFacility(world_.World().GetShisetsu(kBenchMill));
    Settle();
    panel_->SetOfficers({officer_});
    Settle();
    // Once this is true the panel no longer shows the design page, so DesignPage must not be
    // called afterwards.
    return dynamic_cast<CKenchikuConfirmPage*>(panel_->GetPage()) != nullptr;
  }
  CStrategyKenchikuCmdCtrl* Panel() { return panel_; }
  widget* Screen() { return screen_; }
  // The design page the panel opened.
  const CKenchikuSelDesignWidget& DesignPage() const {
    // An unchecked cast, valid only after IsReady returned true and before ChooseMillAndOfficer.
    return *static_cast<const CKenchikuSelDesignWidget*>(panel_->GetPage());
  }

 private:
  // Runs twelve updates with the test clock moved 200 ms before each, 2,400 ms in all. Stepping
  // the clock lets time-dependent widget work advance without real waiting.
  void Settle() {
    for (std::int32_t i = 0; i < 12; ++i) {
      plat::os::AdvanceTestClockMs(200);
      UpdateWidgets(0);
    }
  }

  // Declared first, so it is constructed before the world and the services and destroyed after
  // them.
  HudBenchDisplay display_{"kenchiku_pages"};
  fixtures::TestWorld world_;
  fixtures::KyotenRuleServicesDouble services_;
  fixtures::MessageIdPresentation messages_;
  // The four pointers here are not deleted by this class: the screen is handed over as the root
  // widget, the panel is its child, and the base and the officer belong to the world.
  CMainHudScreen* screen_ = nullptr;
  CStrategyKenchikuCmdCtrl* panel_ = nullptr;
  CKyoten* base_ = nullptr;
  CBushou* officer_ = nullptr;
  bool ready_ = false;
};

void BM_KenchikuDesignPageBuild(benchmark::State& state) {
  KenchikuBenchScreen screen;
  if (!screen.IsReady()) {
    state.SkipWithError("the design step did not open");
    return;
  }
  // Both lists are copied from the page the panel opened before timing starts, so collecting them
  // is not part of the measured build.
  const std::vector<std::int32_t> all = screen.DesignPage().GetAllKinds();
  const std::vector<std::int32_t> refused = screen.DesignPage().GetRefusedKinds();
  for (auto _ : state) {
    // A second page under the same screen. The panel keeps its own page throughout, which is why
    // the button count can still be taken from it after the loop.
    auto* page = new CKenchikuSelDesignWidget(screen.Screen(), screen.Panel(), all, refused);
    page->Initialize();
    // Destruction is timed too, and it keeps pages from piling up under the screen from one
    // iteration to the next.
    DestroyWidget(page);
  }
  std::int32_t buttons = 0;
  for (std::int32_t slot = 0; slot < kdb::kSlots; ++slot)
    buttons += screen.DesignPage().GetButton(slot) != nullptr ? 1 : 0;
  state.counters["buttons"] = buttons;
}
BENCHMARK(BM_KenchikuDesignPageBuild)->Unit(benchmark::kMillisecond);

// Baseline: the design page's widgets from the same tables, with no eligibility test.
void BM_KenchikuDesignWidgetsAlone(benchmark::State& state) {
  KenchikuBenchScreen screen;
  if (!screen.IsReady()) {
    state.SkipWithError("the design step did not open");
    return;
  }
  // Row 0 belongs to the same district type as district 0, which the panel was opened on, so both
  // benchmarks draw on the same table.
  const kdb::DesignRow& row = kdb::RowOfType(0);
  for (auto _ : state) {
    auto* page = new CStrategyWizardPage(screen.Screen(), strategy_wizard_page::CentredPageX(),
                                         strategy_wizard_page::CentredPageY(410), 788, 410);
    // Entries without a width are skipped here, and slots without one are skipped in the next
    // loop, so neither yields a widget.
    for (const layout_rect& r : kdb::kLineRects[0])
      if (r.width > 0)
        new picture_widget(page, kdb::LineImage(r), r.x, r.y, r.width, r.height, nullptr);
    for (const kdb::DesignSlot& slot : row) {
      const layout_rect rect = kdb::SlotRect(slot);
      if (rect.width <= 0) continue;
      // A copy, so the fixed label set next does not alter the shared record.
      button_record record = kdb::kDesignButton;
      record.label = "Kind";
      HitWholeButton(CreateImageButton3(page, record, rect));
      new picture_widget(page, kdb::kRegionMarkerImage, rect.x, rect.y, 18, 20, nullptr);
    }
    // Only the number of labels matters for the cost, so they all share one rectangle.
    for (std::size_t i = 0; i < kdb::kDesignLabelCount + 4; ++i)
      CreateTextLabel(page, panel_values::kCaptionLook, {60, 292, 500, 20});
    page->Initialize();
    DestroyWidget(page);
  }
}
BENCHMARK(BM_KenchikuDesignWidgetsAlone)->Unit(benchmark::kMillisecond);

void BM_KenchikuConfirmPageBuild(benchmark::State& state) {
  KenchikuBenchScreen screen;
  // The order of the tests matters: ChooseMillAndOfficer uses the panel, which is null when the
  // display was not ready, and the short circuit keeps it from being called then.
  if (!screen.IsReady() || !screen.ChooseMillAndOfficer()) {
    state.SkipWithError("the confirmation step did not open");
    return;
  }
  for (auto _ : state) {
    // Given the same panel, which already holds the chosen mill and officer, so the page has real
    // choices to work from.
    auto* page = new CKenchikuConfirmPage(screen.Screen(), screen.Panel());
    page->Initialize();
    DestroyWidget(page);
  }
  // Read from the panel's own confirmation page, since the timed ones have been destroyed by now.
  state.counters["rows"] =
      static_cast<const CKenchikuConfirmPage*>(screen.Panel()->GetPage())->GetEffectRows().Count();
}
BENCHMARK(BM_KenchikuConfirmPageBuild)->Unit(benchmark::kMillisecond);

// Baseline: the confirmation's two-row layout filled with nothing.
class KenchikuEmptyConfirmPage final : public CStrategyPanelConfirmPage {
 public:
  KenchikuEmptyConfirmPage(widget* parent, CStrategyBaseWizardCmdCtrl* owner)
      : CStrategyPanelConfirmPage(parent, owner, kenchiku_confirm::LayoutForRows(2)) {}
  // Left empty so that no projection or market check runs, leaving the cost of the base page and
  // its layout.
  void Fill() override {}
};

void BM_KenchikuConfirmWidgetsAlone(benchmark::State& state) {
  KenchikuBenchScreen screen;
  // The panel is brought to the same step as for the real page, so both benchmarks build theirs
  // under a screen in the same state.
  if (!screen.IsReady() || !screen.ChooseMillAndOfficer()) {
    state.SkipWithError("the confirmation step did not open");
    return;
  }
  for (auto _ : state) {
    auto* page = new KenchikuEmptyConfirmPage(screen.Screen(), screen.Panel());
    page->Initialize();
    DestroyWidget(page);
  }
}
BENCHMARK(BM_KenchikuConfirmWidgetsAlone)->Unit(benchmark::kMillisecond);

}  // namespace
