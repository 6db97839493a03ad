// The fixture of the event log and landmark tests (on the game view's fixture or one built on
// it): the game dated 1560-3-20 with the player's
// clan (house code 501) and another (502), the HUD built and a HUD screen made the root (it
// attaches the HUD and the landmarks), the map camera at zoom level 3.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/world/checks/action_log_fixture.h"
#include "fixtures/world/sim_test_messages.h"
#include "fixtures/world/test_world.h"
#include "game/core/scene_types.h"
#include "game/screens/hud/hud_root_layer.h"
#include "game/screens/hud/log/log_landmarks.h"
#include "game/screens/hud/log/log_widget.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/world/records/koudou_log.h"
#include "game/world/turn/player_view.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace log_test {

inline constexpr std::int32_t kLogPlayer = 1;
inline constexpr std::int32_t kLogOther = 2;

// Base is game_view_test::GameViewTest or a fixture built on it.
template <class Base>
class LogTestOn : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    if (this->IsSkipped() || this->HasFatalFailure()) return;
    ASSERT_TRUE(fixtures::LoadCompleteSimTestMessages());
    game_view_test::TestSceneType() = scene_type::kMainGame;
    today_.Set(1560, 3, 20, 8);
    world_.StartGame(today_);
    CSeiryoku& player = world_.Seiryoku(kLogPlayer);
    world_.MakeSeiryokuValid(&player);
    world_.MakeSeiryokuValid(&world_.Seiryoku(kLogOther));
    player.SetHouseCode(501);
    world_.Seiryoku(kLogOther).SetHouseCode(502);
    SetPlayerSeiryoku(&player, true);
    world_.GameState().PlayerGundan = world_.CorpsOf(&player);
    ASSERT_TRUE(GetMainHud().Build());
    screen_ = this->template MakeScreen<CMainHudScreen>();
    log_ = GetLogWidget();
    ASSERT_NE(log_, nullptr);
    log_->SetShown(true);
    log_->FinishTransition();
  }
  void TearDown() override {
    GetMainHud().Teardown();
    Base::TearDown();
  }

  CKoudouLog& Store() { return *GetKoudouLog(); }
  void PostFixture() {
    ASSERT_TRUE(fixtures::PostActionLogFixture(Store(), today_, &world_.Seiryoku(kLogPlayer),
                                               &world_.Seiryoku(kLogOther)));
  }
  std::vector<std::string> Texts(const std::vector<KoudouLogEntry*>& entries) const {
    std::vector<std::string> texts;
    for (const KoudouLogEntry* entry : entries) texts.emplace_back(entry ? entry->text : "-");
    return texts;
  }
  // The store's entry of the text; null when none.
  KoudouLogEntry* Find(const char* text) {
    for (KoudouLogEntry* entry : Store().Entries())
      if (std::string(entry->text) == text) return entry;
    return nullptr;
  }

  fixtures::TestWorld world_;
  CGameDate today_;
  CMainHudScreen* screen_ = nullptr;
  CLogWidget* log_ = nullptr;
};

using LogTest = LogTestOn<game_view_test::GameViewTest>;

}  // namespace log_test
