// The maiden choice in the played game: two daughters of the player's lord come of age at
// the next month start, and a headless game in front of a window with the box presentation
// installed shows the maiden dialog for each, answered by clicks posted to that window: the
// first serves as an officer where her father stands, the second remains a maiden of the
// clan. The same game with the recorder's script choosing alike saves the same world.
#include "game/headless_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/world/scenario_builder.h"
#include "game/month/main_game_callees.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_date.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/app/box_game_fixture.h"

namespace {

constexpr std::int64_t kHimeGameFrameBudget = 2 * 360 * 12 + 5000;
// Two princesses (officer range 4) of the player's clan, in the order the month start meets
// them, and what each is answered: 0 she serves, 1 she remains a maiden.
constexpr std::int32_t kPrincesses[2] = {1960, 1961};
constexpr std::int32_t kAnswers[2] = {0, 1};
constexpr std::int32_t kComingOfAge = 12;

class HimeChoiceGameTest : public box_game::BoxGameTest {
 protected:
  // The lord's two daughters, children of his clan aged 12 this year: the next month start
  // makes them maidens of the clan and asks about each.
  static void AddDaughters() {
    CWorld* world = GetWorld();
    CSeiryoku* clan = world->GetSeiryoku(fixtures::kPlayableClanPlayer);
    CBushou* lord = clan->GetDaimyou();
    const std::int32_t year = world->GetGameState()->GetCurrentDate().year;
    // His house: the daughters are of his lineage.
    if (lord->lineage < 0) lord->SetLineage(static_cast<std::int16_t>(lord->GetIndex()));
    for (std::size_t i = 0; i < std::size(kPrincesses); ++i) {
      CBushou* daughter = world->GetBushou(kPrincesses[i]);
      std::strcpy(daughter->familyName, lord->familyName);
      std::strcpy(daughter->givenName, i == 0 ? "Akane" : "Kaede");
      daughter->SetFemale(1);
      daughter->SetFather(lord);
      daughter->SetLineage(static_cast<std::int16_t>(lord->lineage));
      daughter->SetBirthYear(static_cast<std::int16_t>(year - kComingOfAge));
      daughter->debutYear = static_cast<std::int16_t>(year);
      daughter->SetStatus(BushouStatus::Underage);
      JoinSeiryoku(daughter, clan);
    }
  }

  // The maiden dialog (the choice bar's question) is answered by a click on the button of
  // the next answer once its fade is over; every other box by a click on the screen's centre.
  void AnswerMaidens() {
    age_ = 0;
    host_.onStep = [this] {
      auto* box = dynamic_cast<message_box*>(GetTopModalWindow());
      if (box == nullptr || box->IsClosing()) {
        age_ = 0;
        return;
      }
      if (++age_ % 4 != 3) return;
      if (dynamic_cast<choice_question_box*>(box) != nullptr && box->GetChoiceBar() != nullptr &&
          !notes_->maidens.empty()) {
        const std::size_t asked = notes_->maidens.size() - 1;
        ClickOn(*box->GetChoiceBar()->GetButton(kAnswers[std::min<std::size_t>(asked, 1)]));
        return;
      }
      Click(640, 360);
    };
  }

  // A new game played into the second day of the next month (its month start meets the
  // daughters) and saved into the slot: with the dialogs the window answers them, else the
  // recorder's script chooses the same.
  void PlayComingOfAge(bool dialogs, std::int32_t slot) {
    GetHeadlessPresentation().Clear();
    CHeadlessGame game;
    std::optional<CBoxPresentation> box;
    ISimPresentation* previous = nullptr;
    if (dialogs) {
      box.emplace(GetSimPresentation(), &ModalPause);
      notes_.emplace(*box);
      previous = SetSimPresentation(&*notes_);
      AnswerMaidens();
    } else {
      for (const std::int32_t answer : kAnswers)
        GetHeadlessPresentation().scriptedHimeChoices.push_back(answer);
    }
    ASSERT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
    AddDaughters();
    CGameDate secondDay;
    game.GetDate().AddHoursTo(secondDay,
                              CGameDate::kHoursPerMonth + CGameDate::kHoursPerMonth / 30);
    EXPECT_TRUE(game.RunUntilDate(secondDay, kHimeGameFrameBudget)) << game.GetError();
    // The first serves where her father, the lord, stands; the second remains a maiden.
    const CWorld* world = GetWorld();
    const CSeiryoku* clan = world->GetSeiryoku(fixtures::kPlayableClanPlayer);
    const CBushou* officer = world->GetBushou(kPrincesses[0]);
    const CBushou* maiden = world->GetBushou(kPrincesses[1]);
    EXPECT_TRUE(officer->IsGeneral());
    EXPECT_EQ(officer->GetSeiryoku(), clan);
    EXPECT_EQ(officer->GetLocationObject(), clan->GetDaimyou()->GetLocationObject());
    EXPECT_TRUE(maiden->IsHime());
    EXPECT_EQ(maiden->GetSeiryoku(), clan);
    EXPECT_TRUE(game.SaveSlot(slot)) << game.GetError();
    if (dialogs) {
      EXPECT_EQ(notes_->maidens, (std::vector<const CBushou*>{officer, maiden}))
          << "the maiden dialog is shown once for each daughter";
      EXPECT_TRUE(GetHeadlessPresentation().himeChoiceDialogs.empty());
      host_.onStep = nullptr;
      SetSimPresentation(previous);
      notes_.reset();
    } else {
      EXPECT_EQ(GetHeadlessPresentation().himeChoiceDialogs.size(), 2u);
    }
  }

  // In front of the box presentation: notes the maidens the rules ask about, which its
  // dialog then asks the player about.
  class MaidenNotes final : public CForwardingPresentation {
   public:
    explicit MaidenNotes(ISimPresentation& inner) : CForwardingPresentation(inner) {}
    std::int32_t ShowHimeChoiceDialog(const CBushou* maiden) override {
      maidens.push_back(maiden);
      return CForwardingPresentation::ShowHimeChoiceDialog(maiden);
    }
    std::vector<const CBushou*> maidens;
  };

  std::optional<MaidenNotes> notes_;
  std::int32_t age_ = 0;
};

TEST_F(HimeChoiceGameTest, EachDaughterComingOfAgeIsAskedAboutAndTheAnswersLeaveTheScriptsWorld) {
  ASSERT_NO_FATAL_FAILURE(PlayComingOfAge(true, 1));
  ASSERT_NO_FATAL_FAILURE(PlayComingOfAge(false, 2));
  ExpectSameWorld(1, 2);
}

}  // namespace
