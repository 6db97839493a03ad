// The negotiation reply dialog in the played game: a campaign game whose quest script has a
// computer clan propose an alliance to the player on its first day, played in front of a
// window with the box presentation installed: the envoy's question answered with Y, the
// reply dialog with a click on accept (or refuse), leaves the world the recorder's script
// leaves, the two clans allied after the accept.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/world/quest_files.h"
#include "game/ai/diplomacy/gaikou_resolution.h"
#include "game/headless_game.h"
#include "game/screens/diplomacy/koushou_com_dlg.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/ui/dialogs/dialog_base.h"
#include "game/ui/dialogs/message_box.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/quest/quest_files.h"
#include "game/world/quest/quest_format.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "tests/game/app/box_game_fixture.h"

namespace {

constexpr std::int64_t kReplyGameFrameBudget = 2 * 360 * 12 + 5000;
constexpr std::uint8_t kReplyCampaignCategory = 2;
constexpr std::int32_t kReplyDays = 3;
// The proposing clan's house code, and the quest command of a clan's alliance proposal
// (proposer, receiver -2 the player, its term in months, 0 for an envoy the player meets).
constexpr std::int32_t kProposerHouse = 77;
constexpr std::int32_t kProposeAlliance = 1220;
constexpr std::int32_t kProposedMonths = 12;

class ReplyDialogsGameTest : public box_game::BoxGameTest {
 protected:
  // The campaign scenario with the quest folder: an information file and a script whose one
  // event, without conditions, has the pact clan propose the alliance.
  void WriteProposalScenario() {
    fixtures::ScenarioFileDesc desc;
    desc.category = kReplyCampaignCategory;
    fixtures::BuildPlayableWorld(world_, desc);
    // The pact clan, not allied to the player yet.
    CSeiryoku& proposer = world_.Seiryoku(fixtures::kPlayableClanPact);
    CSeiryoku& player = world_.Seiryoku(fixtures::kPlayableClanPlayer);
    proposer.SetHouseCode(kProposerHouse);
    proposer.SetDoumeiMonths(&player, 0);
    player.SetDoumeiMonths(&proposer, 0);
    ASSERT_TRUE(fixtures::WritePlayableScenarioFiles(folder_.Path(), desc));
    const std::string quests = folder_.Path() + "/" + quest::kQuestFolderName;
    std::filesystem::create_directories(quests);
    ASSERT_TRUE(fixtures::WriteQuestFile(
        quests + "/" + quest::kQuestInfoFileName,
        fixtures::WriteQuestInfoFile(1, {fixtures::QuestInfo(0, "Demo quest")})));
    fixtures::QuestEventDesc propose;
    propose.script0 = {
        fixtures::QuestCommand(kProposeAlliance, {kProposerHouse, -2, kProposedMonths, 0})};
    fixtures::QuestScriptDesc script;
    script.events = {propose};
    ASSERT_TRUE(
        fixtures::WriteQuestFile(quests + "/propose.bsf", fixtures::WriteQuestScript(script)));
  }

  // The windows answered once their fades are over: the envoy's question with Y, the reply
  // dialog with a click on the answer, any other box with a click at the centre.
  void AnswerInWindows(bool accept) {
    dialogsSeen_ = 0;
    host_.onStep = [this, accept] {
      modal_window* top = GetTopModalWindow();
      if (top != shown_) age_ = 0;
      shown_ = top;
      if (top == nullptr || ++age_ != 4) return;
      if (auto* reply = dynamic_cast<koushou_com_dlg*>(top)) {
        ++dialogsSeen_;
        ClickOn(*reply->GetButton(accept ? koushou_com_dlg::kAccept : koushou_com_dlg::kRefuse)
                     ->GetAnimInner());
        return;
      }
      if (dynamic_cast<message_box*>(top) == nullptr) return;
      PostKey(plat::win::WM_KEYDOWN, 'Y');
      PostKey(plat::win::WM_KEYUP, 'Y');
      Click(640, 360);
    };
  }

  // A new campaign game played kReplyDays days and saved into the slot: with the windows the
  // box presentation asks; else the recorder's script receives the envoy and answers.
  bool PlayProposalDays(bool windows, bool accept, std::int32_t slot) {
    GetHeadlessPresentation().Clear();
    GetHeadlessPresentation().questionScript.clear();
    CHeadlessGame game;
    std::optional<CBoxPresentation> boxes;
    ISimPresentation* previous = nullptr;
    if (windows) {
      boxes.emplace(GetSimPresentation(), &ModalPause);
      previous = SetSimPresentation(&*boxes);
    } else {
      GetHeadlessPresentation().ScriptAnswer(kGaikouReplyQuestionBase - 1, accept ? 1 : 0);
      GetHeadlessPresentation().ScriptAnswer(CRecordingPresentation::kAnyQuestion, 1, 20);
    }
    EXPECT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
    CGameDate end;
    game.GetDate().AddHoursTo(end, kReplyDays * CGameDate::kHoursPerMonth / 30);
    EXPECT_TRUE(game.RunUntilDate(end, kReplyGameFrameBudget)) << game.GetError();
    EXPECT_TRUE(game.SaveSlot(slot)) << game.GetError();
    if (windows) SetSimPresentation(previous);
    EXPECT_TRUE(GetHeadlessPresentation().questionFailures.empty());
    const CSeiryoku* player = GetWorld()->GetSeiryoku(fixtures::kPlayableClanPlayer);
    const CSeiryoku* proposer = GetWorld()->GetSeiryoku(fixtures::kPlayableClanPact);
    return proposer->GetDoumeiMonths(player) > 0 && player->GetDoumeiMonths(proposer) > 0;
  }

  std::int32_t dialogsSeen_ = 0;
  std::int32_t age_ = 0;
  const modal_window* shown_ = nullptr;
};

TEST_F(ReplyDialogsGameTest, TheProposalAnsweredInItsDialogLeavesTheScriptedWorld) {
  WriteProposalScenario();
  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "accepted" : "refused");
    const std::int32_t slot = accept ? 1 : 3;
    EXPECT_EQ(PlayProposalDays(false, accept, slot), accept);
    AnswerInWindows(accept);
    EXPECT_EQ(PlayProposalDays(true, accept, slot + 1), accept);
    host_.onStep = nullptr;
    EXPECT_EQ(dialogsSeen_, 1);
    ExpectSameWorld(slot, slot + 1);
  }
}

}  // namespace
