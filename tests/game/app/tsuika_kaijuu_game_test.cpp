// The additional winning-over offer in the command phase of a running game: two tribes under
// the player's winning-over orders, one of them too dear for the lord corps, ask 15648 once,
// for the payable one; a no leaves gold, ledger and marks, a yes pays, books and marks. The
// same phase played in front of a window, its boxes answered by posted clicks and keys,
// leaves the save of the scripted play.
#include "game/headless_game.h"

#include "tests/game/app/box_game_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "game/command/diplomacy/kaijuu_order.h"
#include "game/core/scene_types.h"
#include "game/month/command_phase_scene.h"
#include "game/month/phase_hook_scene.h"
#include "game/scenes/scene_manager.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/world.h"

namespace {

constexpr std::int32_t kOfferGameQuestion = 15648;
constexpr std::int32_t kOfferGameFactor = 7;
constexpr std::int32_t kOfferGameGold = 100;
// Tribe 1: only the player's officer 1 (intelligence 40) works on it, so its price is the
// least, 4 x the factor. Tribe 2: the player's officer 3 (59) against the hostile clan's
// officer 6 (80): 21 x the factor, more than the corps holds.
constexpr std::int32_t kOfferGameCheapTribe = 1;
constexpr std::int32_t kOfferGameDearTribe = 2;
constexpr std::int32_t kOfferGamePrice = 4 * kOfferGameFactor;
constexpr std::int64_t kOfferGameFrameBudget = 2 * (360 * 12 + 5000);

class TsuikaKaijuuGameTest : public box_game::BoxGameTest {
 protected:
  enum class Play { kScripted, kYesButton, kKeyN };

  void SetUp() override {
    BoxGameTest::SetUp();
    RestoreCommandPhaseHooks();
    params_.Set(ParamId::KOKUJIN_H07_KAIJUU_COMMAND_COST, 0)
        .Set(ParamId::KOKUJIN_H07_TSUIKA_KAIJUU_COST, kOfferGameFactor);
  }

  // What the phase left of the offer.
  struct Outcome {
    std::int32_t gold = 0;
    std::int32_t booked = 0;
    bool cheapMarked = false;
    bool dearMarked = false;
    std::int32_t asked = 0;
    const void* asker = nullptr;
    std::vector<std::string> boxes;
  };

  // A new game up to its first command phase, the winning-over orders placed before the
  // phase's start events, the phase played through and the game saved into the slot.
  Outcome PlayPhase(Play play, bool yes, std::int32_t slot) {
    GetHeadlessPresentation().Clear();
    CHeadlessGame game;
    std::unique_ptr<CBoxPresentation> presentation;
    ISimPresentation* previous = nullptr;
    const bool boxes = play != Play::kScripted;
    if (!boxes) {
      GetHeadlessPresentation().ScriptAnswer(kOfferGameQuestion, yes ? 1 : 0);
    } else {
      AnswerBoxes(play == Play::kYesButton ? BoxAnswer::kYesButton : BoxAnswer::kKeyN);
      presentation = std::make_unique<CBoxPresentation>(GetSimPresentation(), &ModalPause);
      previous = SetSimPresentation(presentation.get());
    }
    Outcome out;
    EXPECT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
    const auto* phase =
        static_cast<const CPhaseHookScene*>(game.Scenes().GetScene(scene_type::kStrategy));
    for (std::int64_t i = 0; i < kOfferGameFrameBudget && phase->GetEntryCount() == 0; ++i)
      EXPECT_TRUE(game.RunFrame()) << game.GetError();
    EXPECT_LT(phase->GetRow(), static_cast<std::int32_t>(CommandPhaseStep::kAfterTurns))
        << "the orders must stand before the start events";
    PlaceWinOvers();
    for (std::int64_t i = 0; i < kOfferGameFrameBudget && !phase->IsPhaseOver(); ++i)
      if (!game.RunFrame()) break;
    EXPECT_TRUE(phase->IsPhaseOver()) << game.GetError();
    EXPECT_TRUE(game.SaveSlot(slot)) << game.GetError();
    if (boxes) SetSimPresentation(previous);
    host_.onStep = nullptr;

    out.gold = GetWorld()->GetSeiryoku(fixtures::kPlayableClanPlayer)->GetGundan(0)->GetGold();
    out.booked = GetKinLedger().GetCategory(CMeireiKaijuu::kCostCategory, false);
    out.cheapMarked = GetWorld()->GetKokujin(kOfferGameCheapTribe)->IsExtraWinOverPaid();
    out.dearMarked = GetWorld()->GetKokujin(kOfferGameDearTribe)->IsExtraWinOverPaid();
    for (const auto& q : GetHeadlessPresentation().questions) {
      if (q.msgId != kOfferGameQuestion) continue;
      ++out.asked;
      out.asker = q.args[0].record;
    }
    EXPECT_TRUE(GetHeadlessPresentation().questionFailures.empty());
    out.boxes = boxKinds_;
    return out;
  }

  // The two tribes of the fixture's world with the winning-over orders on them, the lord
  // corps holding the gold that pays for one.
  void PlaceWinOvers() {
    CWorld& world = *GetWorld();
    for (const auto& [tribeId, officerId] :
         {std::pair{kOfferGameCheapTribe, 1}, {kOfferGameDearTribe, 3}, {kOfferGameDearTribe, 6}}) {
      CKokujin* tribe = world.GetKokujin(tribeId);
      if (!tribe->IsOnMap()) world_.PlaceKokujin(tribeId, nullptr);
      KaijuuRequest request;
      request.officer = world.GetBushou(officerId);
      request.tribe = tribe;
      EXPECT_NE(CreateKaijuuOrder(request, false), nullptr) << tribeId << " " << officerId;
    }
    world.GetSeiryoku(fixtures::kPlayableClanPlayer)->GetGundan(0)->SetGold(kOfferGameGold);
  }

  fixtures::ParamOverride params_;
};

TEST_F(TsuikaKaijuuGameTest,
       TheCommandPhaseOffersThePayableTribeOnceAndItsBoxesLeaveTheScriptedSave) {
  struct Case {
    const char* name;
    Play play;
    bool yes;
    std::int32_t scriptedSlot, boxSlot;
  };
  const Case cases[] = {{"yes button", Play::kYesButton, true, 1, 2},
                        {"key N", Play::kKeyN, false, 3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome scripted = PlayPhase(Play::kScripted, c.yes, c.scriptedSlot);
    EXPECT_EQ(scripted.asked, 1) << "only the payable tribe is offered";
    EXPECT_EQ(scripted.asker, GetWorld()->GetBushou(1)) << "its negotiator asks";
    EXPECT_EQ(scripted.gold, c.yes ? kOfferGameGold - kOfferGamePrice : kOfferGameGold);
    EXPECT_EQ(scripted.booked, c.yes ? kOfferGamePrice : 0);
    EXPECT_EQ(scripted.cheapMarked, c.yes);
    EXPECT_FALSE(scripted.dearMarked);

    const Outcome boxed = PlayPhase(c.play, c.yes, c.boxSlot);
    EXPECT_EQ(boxed.asked, 0) << "the boxes asked the recorder nothing";
    EXPECT_EQ(boxed.gold, scripted.gold);
    EXPECT_EQ(boxed.booked, scripted.booked);
    EXPECT_EQ(boxed.cheapMarked, c.yes);
    // After the phase's greeting the negotiator at work speaks the question and, on a yes,
    // the payment.
    EXPECT_EQ(boxed.boxes,
              c.yes ? (std::vector<std::string>{"officer speech", "question", "officer speech"})
                    : (std::vector<std::string>{"officer speech", "question"}));
    ExpectSameWorld(c.scriptedSlot, c.boxSlot);
  }
}

}  // namespace
