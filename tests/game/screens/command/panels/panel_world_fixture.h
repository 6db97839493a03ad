// The command panels' stage: the survey map's world (six bases on one road, the player's
// lord corps holding bases 20..22, clan 7 the others, a free castle site beyond them) under
// a HUD screen at 1280 x 720 on the toolkit frame, with the map's picks answered from test
// fields, every message answering "msg <id>", and the command phase's context holding the
// panel under test. Clicks are posted to the null window driver; frames run on the manual
// clock. Rebuild() makes the same world again, so that a test can play a command through its
// panel and through its executor on identical worlds.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "game/save/archive.h"
#include "game/save/world_file_manager.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/meirei_registry.h"
#include "game/world/records/koudou_log.h"
#include "game/world/shared_record_transfer.h"
#include "tests/game/command/military/survey_map_harness.h"
#include "tests/game/screens/command/wizard/wizard_hud_fixture.h"
#include "tests/game/screens/view/info/info_test_support.h"

namespace panel_world_test {

// The HUD screen on the toolkit frame, as a stage the world fixture holds.
class PanelStage final : public wizard_test::WizardHudTest {
 public:
  void TestBody() override {}
  void Open() { SetUp(); }
  void Close() { TearDown(); }
  void RunFrame(std::int32_t ms) { Frame(ms); }
  void PostClick(std::int32_t x, std::int32_t y) { Click(x, y); }
  void PostMove(std::int32_t x, std::int32_t y) {
    PostMouse(toolkit_test::win::WM_MOUSEMOVE, x, y);
  }
  void PostRightClick(std::int32_t x, std::int32_t y) {
    PostMouse(toolkit_test::win::WM_MOUSEMOVE, x, y);
    PostMouse(toolkit_test::win::WM_RBUTTONDOWN, x, y);
    PostMouse(toolkit_test::win::WM_RBUTTONUP, x, y);
  }
  CMainHudScreen* Screen() const { return screen_; }
  toolkit_test::RecordingUiHost& Host() { return host_; }
};

// The action log's texts, oldest first.
inline std::vector<std::string> ActionLogTexts() {
  std::vector<std::string> texts;
  if (const CKoudouLog* log = GetKoudouLog(); log != nullptr)
    for (const KoudouLogEntry* entry : log->Entries()) texts.emplace_back(entry->text);
  return texts;
}
// The world's bytes as a save writes them.
inline std::vector<std::uint8_t> SerializedWorld() {
  std::vector<std::uint8_t> buffer(16 << 20);
  CArchive archive(kWorldDataVersion);
  EXPECT_TRUE(archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                                      CArchive::kModeSave, false));
  BeginSharedObjectPass();
  CWorldFileManager::SerializeWorld(archive);
  EXPECT_TRUE(archive.IsHealthy());
  buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
  return buffer;
}

// The world read back from bytes SerializedWorld gave.
inline void LoadSerializedWorld(std::vector<std::uint8_t> bytes) {
  CArchive archive(kWorldDataVersion);
  ASSERT_TRUE(archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                                      CArchive::kModeLoad, false));
  BeginSharedObjectPass();
  CWorldFileManager::SerializeWorld(archive);
  ASSERT_TRUE(archive.IsHealthy());
}

// What a command leaves that the panel and the executor must agree on.
struct CommandTrace {
  std::vector<std::uint8_t> world;
  std::vector<std::string> log;
  std::vector<std::string> speech;
  std::int32_t orders = 0;
  std::int32_t gold = 0;
  // The expense ledger's spent and refunded columns of every category.
  std::vector<std::int32_t> ledger;
};

class PanelWorldTest : public survey_map_harness::SurveyMapTest {
 protected:
  // A point of the map that no HUD part covers.
  static constexpr std::int32_t kMapX = 640;
  static constexpr std::int32_t kMapY = 360;

  void SetUp() override {
    SurveyMapTest::SetUp();
    params_.Set(ParamId::CHIKUJOU_COST, 2000)
        .Set(ParamId::H07NUMWOKER_CMDNAISEICHIKUJOU, 9)
        .Set(ParamId::NAISEI_H07_NINSOKU_TOKUSEI_KAKURITSU, 0);
    SetSceneTypeSource(&domestic_order_harness::CommandPhaseScene);
    stage_ = std::make_unique<PanelStage>();
    stage_->Open();
    game_view_test::TestSceneType() = 6;
    ui_.emplace();
    if (CGameViewScreen* view = CGameViewScreen::Current()) view->Host().SetPicks(&picks_);
  }
  void TearDown() override {
    panel_ = nullptr;
    ui_.reset();
    if (stage_) stage_->Close();
    stage_.reset();
    SetSceneTypeSource(nullptr);
    SurveyMapTest::TearDown();
  }
  // The same world again, without a panel.
  void Rebuild() {
    TearDown();
    SetUp();
  }

  // The panel made under the screen, registered with the command phase's context and opened.
  template <class Panel>
  Panel* Open() {
    auto* panel = new Panel(stage_->Screen());
    panel->Initialize();
    CStrategyCmdContext::Instance6().RegisterPanel(panel);
    panel_ = panel;
    CStrategyCmdContext::Instance6().OpenCommand(panel->GetCommandNumber());
    Settle();
    return panel;
  }
  // Frames of 200 ms until the panel's pending state is consumed, then a short frame more.
  void Settle() {
    for (std::int32_t i = 0;
         i < 10 && panel_ != nullptr && panel_->GetPanelState() != strategy_cmd_ctrl::kNone; ++i)
      stage_->RunFrame(200);
    stage_->RunFrame(16);
  }
  // The mouse over the map with the object (a base) or the network element under it.
  void Hover(CMapObject* object, CMapGraphElement* site = nullptr) {
    picks_.object = object;
    picks_.network = site;
    if (CGameViewScreen* view = CGameViewScreen::Current()) view->Host().MarkDirty();
    // The host picks after the frame's update, the picker reads the pick at the next one.
    stage_->PostMove(kMapX, kMapY);
    stage_->RunFrame(16);
    stage_->RunFrame(16);
  }
  // A click on the map, where the hovered object lies.
  void ClickMap() {
    stage_->PostClick(kMapX, kMapY);
    stage_->RunFrame(16);
    Settle();
  }

  // The officers chosen on the open officer page, then the bar's Next.
  void ChooseOfficers(const std::vector<CBushou*>& officers) {
    auto* page = static_cast<CStrategySelListPage*>(Page());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->GetList(), nullptr);
    const std::vector<void*> records(officers.begin(), officers.end());
    static_cast<CListCtrl<void>*>(page->GetList())
        ->FocusRecords(records.begin(), records.end(), true);
    static_cast<CStrategyBaseWizardCmdCtrl*>(panel_)->OnNext();
    Settle();
  }
  std::vector<std::string> Speech() const {
    std::vector<std::string> texts;
    for (const auto& box : ui_->boxes) texts.push_back(box.first);
    return texts;
  }
  static std::vector<std::string> LogTexts() { return ActionLogTexts(); }
  static std::int32_t CountOrders(std::int32_t kind) {
    std::int32_t n = 0;
    GetWorld()->GetMeireiRegistry()->ForEach([&](CMeirei* order) {
      if (order != nullptr && !order->IsFinished() && order->GetKind() == kind) ++n;
    });
    return n;
  }
  static std::vector<std::uint8_t> SaveWorld() { return SerializedWorld(); }
  CommandTrace Trace(std::int32_t kind) const {
    std::vector<std::int32_t> ledger;
    for (std::int32_t category = 0; category < CExpenseLedger::kCategories; ++category)
      for (const bool refunded : {false, true})
        ledger.push_back(GetKinLedger().GetCategory(category, refunded));
    return {SaveWorld(), LogTexts(), Speech(), CountOrders(kind), lordCorps_->GetGold(), ledger};
  }
  CStrategyWizardPage* Page() const {
    auto* wizard = dynamic_cast<CStrategyBaseWizardCmdCtrl*>(panel_);
    return wizard != nullptr ? wizard->GetPage() : nullptr;
  }
  std::string Guide() const {
    const CWizardProgressBar* bar = wizard_test::HudProgressBar();
    CStrategyWizardPage* page = Page();
    if (page != nullptr && page->HasGuideBar()) return GuideTextOf(page->GuideBar());
    return bar != nullptr ? GuideTextOf(bar->GetGuideBar()) : std::string();
  }
  static std::string GuideTextOf(const CGuideMessageBar* bar) {
    return bar != nullptr && bar->GetText() != nullptr ? bar->GetText() : "";
  }

  fixtures::KyotenRuleServicesDouble ruleServices_;
  std::unique_ptr<PanelStage> stage_;
  std::optional<fixtures::MessageIdPresentation> ui_;
  info_test::FieldPicks picks_;
  CStrategyCmdCtrl* panel_ = nullptr;
};

}  // namespace panel_world_test
