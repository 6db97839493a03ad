// The decision dialogs in the month cycle: a headless game in front of a window with the box
// presentation installed, its dialogs answered by clicks posted to that window, leaves the
// world the recorder's script leaves.
#include "game/headless_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/month/main_game_callees.h"
#include "game/screens/dialogs/treat_ikki_dlg.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/ui/dialogs/message_box.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/decisions/uprising_choice.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_date.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "tests/game/app/box_game_fixture.h"

namespace {

constexpr std::int64_t kDecisionGameFrameBudget = 2 * 360 * 12 + 5000;

class DecisionDialogsGameTest : public box_game::BoxGameTest {
 protected:
  // A base of the player's lord's corps with an officer other than the lord to meet an
  // uprising there; null when the world has none.
  static CKyoten* UprisingBase() {
    CSeiryoku* clan = GetWorld()->GetSeiryoku(fixtures::kPlayableClanPlayer);
    for (CGundan* corps : clan->GetGundanList()) {
      if (!corps->IsPlayerLordCorps()) continue;
      for (CKyoten* base : corps->MemberBases())
        for (CBushou* officer : *base->Residents(0))
          if (officer != nullptr && officer != clan->GetDaimyou()) return base;
    }
    return nullptr;
  }

  // The open window answered once its fade is over: the uprising dialog with its Repress
  // button, a message box with a click on the screen's centre; each window's kind noted.
  void AnswerWithRepress() {
    kinds_.clear();
    age_ = 0;
    shown_ = nullptr;
    host_.onStep = [this] {
      modal_window* top = GetTopModalWindow();
      auto* box = dynamic_cast<message_box*>(top);
      auto* ikki = dynamic_cast<CTreatIkkiDlg*>(top);
      if (top != shown_) age_ = 0;
      shown_ = top;
      if ((box == nullptr && ikki == nullptr) || (box != nullptr && box->IsClosing())) return;
      // Answered when its fade is over, and again while it stays open.
      if (++age_ % 8 != 4) return;
      if (ikki != nullptr) {
        if (age_ == 4) kinds_.push_back("uprising");
        ClickOn(*ikki->GetButton(CTreatIkkiDlg::kRepress));
        return;
      }
      if (age_ == 4) kinds_.push_back("box");
      Click(640, 360);
    };
  }

  // A new game whose uprising base has no public order left, played into the second day of
  // the next month (the month-start turn meets the uprising) and saved into the slot: with
  // the dialogs, the box presentation answers; else the recorder's script represses.
  void PlayUprisingMonth(bool dialogs, std::int32_t slot) {
    GetHeadlessPresentation().Clear();
    CHeadlessGame game;
    std::unique_ptr<CBoxPresentation> presentation;
    ISimPresentation* previous = nullptr;
    if (dialogs) {
      presentation = std::make_unique<CBoxPresentation>(GetSimPresentation(), &ModalPause);
      previous = SetSimPresentation(presentation.get());
    } else {
      GetHeadlessPresentation().ScriptAnswer(kUprisingQuestionMsg,
                                             std::int32_t(UprisingChoice::Repress));
    }
    ASSERT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
    CKyoten* base = UprisingBase();
    ASSERT_NE(base, nullptr);
    base->SetTamichuu(0);
    CGameDate secondDay;
    game.GetDate().AddHoursTo(secondDay,
                              CGameDate::kHoursPerMonth + CGameDate::kHoursPerMonth / 30);
    EXPECT_TRUE(game.RunUntilDate(secondDay, kDecisionGameFrameBudget)) << game.GetError();
    EXPECT_TRUE(game.SaveSlot(slot)) << game.GetError();
    if (dialogs) SetSimPresentation(previous);
    std::int32_t asked = 0;
    for (const auto& question : GetHeadlessPresentation().questions)
      asked += question.msgId == kUprisingQuestionMsg ? 1 : 0;
    EXPECT_EQ(asked, dialogs ? 0 : 1) << "the recorder heard the uprising only without dialogs";
    EXPECT_TRUE(GetHeadlessPresentation().questionFailures.empty());
  }

  std::vector<std::string> kinds_;
  std::int32_t age_ = 0;
  const modal_window* shown_ = nullptr;
};

TEST_F(DecisionDialogsGameTest, AnUprisingRepressedWithAClickLeavesTheScriptedWorld) {
  PlayUprisingMonth(false, 1);
  AnswerWithRepress();
  PlayUprisingMonth(true, 2);
  // The officer tells of the uprising, then the dialog asks once.
  EXPECT_EQ(std::count(kinds_.begin(), kinds_.end(), std::string("uprising")), 1);
  EXPECT_EQ(kinds_.front(), "box");
  ExpectSameWorld(1, 2);
}

}  // namespace
