// The world the strategy command tests share: the domestic-order world with the player's
// lord corps as the player corps, the message-id presentation (every text reads "msg <id>")
// and the helpers that read what a command left: orders of a kind, action-log texts and
// officer speech.
#pragma once

#include "fixtures/world/screens/message_id_presentation.h"
#include "game/world/meirei_registry.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/koudou_log.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/command/domestic/domestic_order_harness.h"

#include <algorithm>
#include <string>
#include <vector>

namespace strategy_command_harness {

class StrategyCommandTest : public domestic_order_harness::DomesticOrderTest {
 protected:
  void SetUp() override {
    DomesticOrderTest::SetUp();
    world_.GameState().SetPlayerGundan(lordCorps_);
    lordCorps_->SetHeadquarters(base_);
    lordCorps_->AddMemberBase(base_);
    base_->AddResident(0, leader_);
  }

  // An officer serving the corps at the base.
  CBushou* Officer(std::int32_t id, CKyoten* base, CGundan* corps) {
    CBushou* officer = &world_.Bushou(id);
    officer->SetStatus(BushouStatus::General);
    officer->SetGundan(corps);
    officer->SetLocationKyoten(base);
    base->AddResident(0, officer);
    return officer;
  }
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
  static bool HasLog(const std::string& text) {
    const std::vector<std::string> texts = LogTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  bool Said(std::int32_t msgId) const {
    const std::string text = "msg " + std::to_string(msgId);
    for (const auto& box : ui_.boxes)
      if (box.first == text) return true;
    return false;
  }
  bool Looked(std::int32_t msgId) const {
    for (std::int32_t id : ui_.msgIds)
      if (id == msgId) return true;
    return false;
  }

  fixtures::MessageIdPresentation ui_;
};

}  // namespace strategy_command_harness
