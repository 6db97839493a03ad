// The reply dialogs' tests: the decision dialogs' frame with the reply dialogs' texts, the
// diplomacy tests' clans (the player's clan 0 and computer clans 1..4, each lord at his base,
// named), and the parameters given back as they were.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fixtures/msg/reply_messages.h"
#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "game/resource/msg_data.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/officers/bushou.h"
#include "tests/game/ai/diplomacy/diplomacy_clans.h"
#include "tests/game/screens/dialogs/decision_dialogs_fixture.h"

namespace reply_dialogs_test {

class ReplyDialogsTest : public dialogs_test::DecisionDialogsTest {
 protected:
  void SetUp() override {
    DecisionDialogsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(fixtures::WriteReplyDialogMessageData(replies_.Path()));
    ASSERT_EQ(CMsgData::Instance().Load(replies_.Path()), MsgLoadError::None);
    params_.emplace();
    clans_ = diplomacy_test::PlaceDiplomacyClans(world_, CGameDate().Set(1560, 4, 1, 0));
    const char* names[] = {"Oda", "Asai", "Takeda", "Uesugi", "Mori"};
    for (std::size_t i = 0; i < clans_.size(); ++i)
      clans_[i]->GetDaimyou()->SetFamilyName(names[i]);
    clans_[0]->SetPlayer(true);
  }
  void TearDown() override {
    params_.reset();
    DecisionDialogsTest::TearDown();
  }
  static void SetOption(std::int32_t option, bool on) {
    CSystemConfig::GetInstance().GetOptions().Set(option, on ? 1 : 0);
  }
  static std::string Text(const text_widget* label) {
    return label != nullptr && label->GetText() != nullptr ? label->GetText() : "";
  }
  CSeiryoku* Player() { return clans_[0]; }
  CSeiryoku* Computer() { return clans_[1]; }

  std::optional<fixtures::ParamOverride> params_;
  std::vector<CSeiryoku*> clans_;

 private:
  fixtures::CTempFolder replies_;
};

}  // namespace reply_dialogs_test
