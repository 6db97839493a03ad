// The command panel tests' stage: the HUD screen of the wizard tests at 1280 x 720 on the
// toolkit frame as the scene-6 game view, the message-id presentation (every text reads
// "msg <id>", questions are answered yes unless refused), the base rules' services double
// and a fixture world: the player's
// clan 6 with its lord corps 30 (the player corps) and a second corps 31, the lord corps'
// headquarters base 20 with officer 10 serving there, the order registry installed. Panels
// are made under the screen, registered with the scene-6 context and opened through it; they
// poll their protocol in their own update, so the frames settle them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/save/archive.h"
#include "game/save/world_file_manager.h"
#include "game/save/world_file_names.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/koudou_log.h"
#include "game/world/shared_record_transfer.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/screens/command/wizard/wizard_hud_fixture.h"

namespace panel_test {

inline constexpr std::int32_t kCommandScene = 6;

class PanelWorldTest : public wizard_test::WizardHudTest {
 protected:
  void SetUp() override {
    WizardHudTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    game_view_test::TestSceneType() = kCommandScene;
    ui_ = std::make_unique<fixtures::MessageIdPresentation>();
    services_ = std::make_unique<fixtures::KyotenRuleServicesDouble>();
    BuildWorld();
  }
  void TearDown() override {
    services_.reset();
    ui_.reset();
    GetKinLedger().Clear();
    WizardHudTest::TearDown();
  }

  // The world afresh (also to replay a command on an identical world); a fixture of another
  // world makes its own.
  virtual void BuildWorld() {
    InstallMeireiManager();
    world_.ClearWorld();
    GetKinLedger().Clear();
    CGameDate today;
    today.Set(1560, 5, 1, 0);
    world_.StartGame(today);
    player_ = &world_.Seiryoku(6);
    world_.MakeSeiryokuValid(player_);
    player_->SetPlayer(true);
    lordCorps_ = world_.Record<CGundan>(30);
    world_.MakeGundanValid(lordCorps_, player_);
    player_->AddGundan(lordCorps_, false);
    otherCorps_ = world_.Record<CGundan>(31);
    world_.MakeGundanValid(otherCorps_, player_);
    player_->AddGundan(otherCorps_, false);
    base_ = world_.PlaceKyoten(20, player_);
    base_->SetGundan(lordCorps_);
    lordCorps_->SetGold(10000);
    lordCorps_->SetFreeWorkers(100);
    lordCorps_->SetHeadquarters(base_);
    lordCorps_->AddMemberBase(base_);
    leader_ = Officer(10, base_, lordCorps_);
    leader_->SetSeiji(115);
    world_.GameState().SetPlayerGundan(lordCorps_);
    for (std::int32_t i = 0; i < CGameState::kDelegationSettings; ++i)
      world_.GameState().SetDelegationSetting(i, 0);
    ArrangeWorld();
  }
  // What a test's world adds, run by every BuildWorld.
  virtual void ArrangeWorld() {}

  CBushou* Officer(std::int32_t id, CKyoten* base, CGundan* corps) {
    CBushou* officer = &world_.Bushou(id);
    officer->SetStatus(BushouStatus::General);
    officer->SetGundan(corps);
    officer->SetLocationKyoten(base);
    base->AddResident(0, officer);
    return officer;
  }
  // A base of the clan in the corps (a member, not its headquarters).
  CKyoten* MemberBase(std::int32_t id, CGundan* corps, bool honjou = true) {
    CKyoten* base = world_.PlaceKyoten(id, player_, honjou);
    base->SetGundan(corps);
    corps->AddMemberBase(base);
    return base;
  }

  template <class Panel>
  Panel* MakePanel() {
    auto* panel = new Panel(screen_);
    panel->Initialize();
    CStrategyCmdContext::Instance6().RegisterPanel(panel);
    return panel;
  }
  // Opened through the context, then settled.
  void Open(CStrategyCmdCtrl& panel) {
    CStrategyCmdContext::Instance6().OpenCommand(panel.GetCommandNumber());
    SettlePanel(panel);
  }
  // Frames of 200 ms until the panel's pending state is consumed, then a short one.
  void SettlePanel(const CStrategyCmdCtrl& panel) {
    for (std::int32_t i = 0; i < 10 && panel.GetPanelState() != strategy_cmd_ctrl::kNone; ++i)
      Frame(200);
    Frame(16);
  }
  // A posted click on the centre of a shown bar button.
  void ClickBar(const CStrategyBaseWizardCmdCtrl& wizard, std::int32_t button) {
    const CCommandOptionWidget* target = wizard.GetBarButton(button);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(wizard.IsBarButtonShown(button)) << button;
    ClickWidget(*target);
  }
  void ClickWidget(const widget& target) {
    const CPoint at = target.GetAbsolutePosition();
    Click(at.x + target.width / 2, at.y + target.height / 2);
  }
  static std::int32_t ActiveCommand() {
    const CStrategyCmdCtrl* active = CStrategyCmdContext::Instance6().GetActivePanel();
    return active != nullptr ? active->GetCommandNumber() : -1;
  }

  // ---- what a command left
  static std::vector<CMeirei*> Orders(std::int32_t kind) {
    std::vector<CMeirei*> found;
    GetWorld()->GetMeireiRegistry()->ForEach([&](CMeirei* order) {
      if (order != nullptr && order->GetKind() == kind) found.push_back(order);
    });
    return found;
  }
  static std::vector<std::string> LogTexts() {
    std::vector<std::string> texts;
    if (const CKoudouLog* log = GetKoudouLog(); log != nullptr)
      for (const KoudouLogEntry* entry : log->Entries()) texts.emplace_back(entry->text);
    return texts;
  }
  static std::vector<std::uint8_t> SaveWorld() {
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
  static std::string Msg(std::int32_t id) { return "msg " + std::to_string(id); }
  bool Said(std::int32_t msgId) const {
    for (const auto& box : ui_->boxes)
      if (box.first == Msg(msgId)) return true;
    return false;
  }

  std::unique_ptr<fixtures::MessageIdPresentation> ui_;
  // The base rules' services: every officer is available.
  std::unique_ptr<fixtures::KyotenRuleServicesDouble> services_;
  fixtures::TestWorld world_;
  CSeiryoku* player_ = nullptr;
  CGundan* lordCorps_ = nullptr;
  CGundan* otherCorps_ = nullptr;
  CKyoten* base_ = nullptr;
  CBushou* leader_ = nullptr;
};

}  // namespace panel_test
