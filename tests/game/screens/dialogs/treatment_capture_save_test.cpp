// A clan lord captured by the player's unit, through the whole rule path (the defeated base's
// officers' fates, the captive's words, the treatment question, the event and the execution):
// answered in the box presentation's windows by posted clicks, the world saves the same bytes
// as when the headless recorder answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/scenario_builder.h"
#include "game/army/butai.h"
#include "game/army/officer_fates.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/world/bases/kyoten.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/lifecycle/officer_death.h"
#include "game/world/sim_presentation.h"
#include "lib/owinsys/system/random.h"
#include "tests/game/screens/dialogs/capture_box_answerer.h"
#include "tests/game/screens/dialogs/dialogs_fixture.h"

namespace {

// The hostile clan's lord and his castle, whose fall captures every officer in it.
constexpr int32_t kCaptureLord = 4;
constexpr int32_t kCaptureCastle = 2;
constexpr int32_t kCapturesAllFlag = 19;
constexpr int32_t kCaptorUnit = 30;
constexpr int32_t kCaptorCommander = 1;
// A box is answered this many nested frames after it came on top (its opening is over).
constexpr int32_t kCaptureAnswerAge = 3;

class TreatmentCaptureSaveTest : public dialogs_test::DialogsTest {
 protected:
  // The executed lord dies by the program's rules.
  void SetUp() override {
    DialogsTest::SetUp();
    previousRules_ = SetDeathRules(&GetLiveDeathRules());
  }
  void TearDown() override {
    SetDeathRules(previousRules_);
    DialogsTest::TearDown();
  }
  // The playable world with the player's unit standing as the victor over the hostile castle.
  CButai* Arrange() {
    world_.ClearWorld();
    // Both games draw the same numbers (the lord's succession draws).
    SetRandomState(1);
    fixtures::BuildPlayableWorld(world_);
    CSeiryoku* player = world_.World().GetSeiryoku(fixtures::kPlayableClanPlayer);
    CButai* unit = world_.PlaceButai(kCaptorUnit, player);
    CBushou* commander = &world_.Bushou(kCaptorCommander);
    unit->Officers().push_back(commander);
    unit->SetSoldiers(2000);
    world_.World().GetKyoten(kCaptureCastle)->SetFlag(kCapturesAllFlag, 1);
    GetHeadlessPresentation().Clear();
    return unit;
  }
  void Capture(CButai* victor) {
    ResolveDefeatedOfficers(world_.World().GetKyoten(kCaptureCastle), victor, nullptr);
  }

 private:
  IDeathRules* previousRules_ = nullptr;
};

TEST_F(TreatmentCaptureSaveTest, TheLordCapturedAnsweredInTheDialogSavesAsTheHeadlessAnswer) {
  // Headless: the recorder accepts.
  CButai* victor = Arrange();
  const fixtures::WorldBodyImage before = fixtures::CaptureWorldBody();
  Capture(victor);
  ASSERT_EQ(GetHeadlessPresentation().treatmentQuestions.size(), 1u);
  EXPECT_EQ(GetHeadlessPresentation().treatmentQuestions[0].mode, kOfficerTreatmentCaptured);
  EXPECT_TRUE(world_.Bushou(kCaptureLord).IsGone()) << "the accepted captive is executed";
  const fixtures::WorldBodyImage headless = fixtures::CaptureWorldBody();

  // Windowed: the same world, each box answered by a posted click, accept in the dialog.
  victor = Arrange();
  for (const std::string& line :
       fixtures::DescribeBodyDifferences(before, fixtures::CaptureWorldBody()))
    ADD_FAILURE() << "the rebuilt world differs: " << line;
  CBoxPresentation boxes(GetHeadlessPresentation(), nullptr);
  ISimPresentation* previous = SetSimPresentation(&boxes);
  dialogs_test::CaptureBoxAnswerer answer(kCaptureAnswerAge,
                                          [this](const widget& w) { ClickOn(w); });
  host_.steps = 0;
  host_.onStep = [&](int32_t step) {
    plat::os::AdvanceTestClockMs(50);
    answer.Step();
    if (step > 400)
      if (modal_window* top = GetTopModalWindow()) top->modal_window::EndModal();
  };
  Capture(victor);
  host_.onStep = nullptr;
  SetSimPresentation(previous);
  EXPECT_LT(host_.steps, 400);
  // The captive speaks, the player accepts him in the dialog, the event tells of it.
  EXPECT_EQ(answer.treatMode, kOfficerTreatmentCaptured);
  ASSERT_GE(answer.shown.size(), 3u);
  EXPECT_EQ((std::vector<std::string>(answer.shown.begin(), answer.shown.begin() + 3)),
            (std::vector<std::string>{"speech", "treatment", "event"}));
  EXPECT_TRUE(GetHeadlessPresentation().treatmentQuestions.empty())
      << "the dialog, not the recorder, answered";
  EXPECT_TRUE(world_.Bushou(kCaptureLord).IsGone());
  const fixtures::WorldBodyImage windowed = fixtures::CaptureWorldBody();
  EXPECT_TRUE(windowed.bytes == headless.bytes);
  for (const std::string& line : fixtures::DescribeBodyDifferences(headless, windowed))
    ADD_FAILURE() << line;
  EXPECT_FALSE(windowed.bytes == before.bytes) << "the capture changed the world";
}

}  // namespace
