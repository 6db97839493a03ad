// Trespass questions: the half-day look ahead, the single question and the list question.
#include "game/army/trespass.h"

#include "game/ai/diplomacy/clan_relations.h"
#include "game/army/butai.h"
#include "game/army/butai_create.h"
#include "game/army/route_pool.h"
#include "game/army/unit_encounter.h"
#include "game/world/turn/turn_predicates.h"
#include "tests/game/army/army_end_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Message ids of the two questions, compared with the ids that the headless presentation records.
constexpr std::int32_t kAskSingle = 18587;
constexpr std::int32_t kAskList = 18590;

// Sets a player unit, sent from baseA_ towards baseB_, against a unit of the clan other_. Answers
// are scripted in advance on the headless presentation, and the tests then check which questions
// were asked and what changed in the world.
class TrespassTest : public army_test::ArmyEndTest {
 protected:
  void SetUp() override {
    ArmyEndTest::SetUp();
    // The route pool is shared and may already exist. It is allocated only when missing, and
    // ownsPool_ records that so TearDown frees only a pool made here.
    if (!GetRoadRoutePool().Exists()) {
      GetRoadRoutePool().Allocate(256, 16);
      ownsPool_ = true;
    }
    baseA_->SetSoldiers(5000);
    CEntityRef to;
    to.SetKyoten(baseB_);
    unit_ =
        DispatchButaiFromKyoten({Officer(60, baseA_)}, baseA_, 500, 0, 0, 50, to, true, true, true);
    ASSERT_NE(unit_, nullptr);
    stranger_ = world_.PlaceButai(45, other_);
    stranger_->Officers().push_back(Officer(70, baseC_));
    stranger_->SetPosition({9000, 0});
  }
  void TearDown() override {
    CKaisenScene::Get().SetState(0);
    GetHeadlessMapView().Clear();
    // The unit's route is released before the pool is freed, since routes live in that pool. The
    // base fixture is torn down last because the unit and the clans belong to its world.
    unit_->GetRoute().Release();
    if (ownsPool_) GetRoadRoutePool().Free();
    ArmyEndTest::TearDown();
  }
  // Returns the ids in the order asked. Comparing the whole list catches an extra, missing or
  // misplaced question, not just the presence of one.
  std::vector<std::int32_t> Asked() const {
    std::vector<std::int32_t> ids;
    for (const auto& q : GetHeadlessPresentation().questions) ids.push_back(q.msgId);
    return ids;
  }
  // Turns a map node number into the network element form used by routes and route constraints.
  CMapGraphElement* Vertex(std::int32_t node) {
    return GetNodeNetworkVertex(world_.World().GetMapNode(node));
  }

  bool ownsPool_ = false;
  CButai* unit_ = nullptr;
  CButai* stranger_ = nullptr;
};

TEST_F(TrespassTest, TheLookAheadAsksAboutAClanAtTheFirstNodeUnlessItsCountdownRuns) {
  unit_->GetRoute().EnsureId();
  unit_->GetRoute().Append(Vertex(23));
  CRecordingPresentation& ui = GetHeadlessPresentation();
  ui.ScriptAnswer(kAskList, 0, 2);

  // The scripted answer is not used up by this first call, because a running countdown keeps the
  // look ahead silent. It is still there for the second call.
  other_->SetCountdown(1);
  CheckPlayerTrespass();
  EXPECT_TRUE(Asked().empty());

  other_->SetCountdown(0);
  CheckPlayerTrespass();
  // Friendship 0 is below the threshold: straight to the list question.
  EXPECT_EQ(Asked(), (std::vector<std::int32_t>{kAskList}));
  // Asking restarts the countdown at 2 even though the answer was 0, so the same clan is not asked
  // about again at once.
  EXPECT_EQ(other_->GetCountdown(), 2);
  EXPECT_TRUE(ui.questionFailures.empty());
}

TEST_F(TrespassTest, YesToTheSingleQuestionCostsFriendshipAndSetsThePeriodBothWays) {
  // Both values are high enough for the single question. A yes costs 20 points, so 20 drops to 0
  // and 45 drops to 25.
  for (const std::int32_t friendship : {20, 45}) {
    SetFriendship(other_, player_, friendship);
    // The first round leaves the countdown and both clans' months at 2. Without this reset the
    // running countdown would suppress the question in the second round.
    other_->SetCountdown(0);
    other_->SetTeisenMonths(player_, 0);
    player_->SetTeisenMonths(other_, 0);
    GetHeadlessPresentation().Clear();
    GetHeadlessPresentation().ScriptAnswer(kAskSingle, 1);
    ConfirmTrespassForObject(stranger_, unit_, true);
    EXPECT_EQ(Asked(), (std::vector<std::int32_t>{kAskSingle})) << friendship;
    EXPECT_EQ(GetFriendship(other_, player_), friendship - 20);
    EXPECT_EQ(other_->GetTeisenMonths(player_), 2);
    EXPECT_EQ(player_->GetTeisenMonths(other_), 2);
    EXPECT_EQ(other_->GetCountdown(), 2);
  }
}

TEST_F(TrespassTest, NoToBothQuestionsChangesNothing) {
  SetFriendship(other_, player_, 50);
  CRecordingPresentation& ui = GetHeadlessPresentation();
  ui.ScriptAnswer(kAskSingle, 0);
  ui.ScriptAnswer(kAskList, 0);
  // The unit already carries flags from its dispatch, so the test compares with a snapshot instead
  // of zero.
  const std::uint32_t flags = unit_->GetFlags();
  ConfirmTrespassForObject(stranger_, unit_, true);
  // A no to the single question leads on to the list question, so both need a scripted answer.
  EXPECT_EQ(Asked(), (std::vector<std::int32_t>{kAskSingle, kAskList}));
  EXPECT_EQ(GetFriendship(other_, player_), 50);
  EXPECT_EQ(player_->GetTeisenMonths(other_), 0);
  EXPECT_TRUE(unit_->RouteConstraints().empty());
  EXPECT_EQ(unit_->GetFlags(), flags);
  EXPECT_TRUE(ui.questionFailures.empty());
}

TEST_F(TrespassTest, AHostileStanceGoesStraightToTheListAndYesAvoidsTheClansBases) {
  // Friendship 90 would be ample for the single question, so it is the attitude alone that skips
  // it here.
  other_->SetAttitude(2);
  SetFriendship(other_, player_, 90);
  // A second unit of the player heading for the clan's base stops instead.
  CEntityRef toC;
  toC.SetKyoten(baseC_);
  CButai* raider =
      DispatchButaiFromKyoten({Officer(61, baseA_)}, baseA_, 500, 0, 0, 50, toC, true, true, true);
  ASSERT_NE(raider, nullptr);
  raider->Destination() = toC;
  GetHeadlessPresentation().ScriptAnswer(kAskList, 1);
  ConfirmTrespassForObject(stranger_, unit_, true);
  EXPECT_EQ(Asked(), (std::vector<std::int32_t>{kAskList}));
  // A fatal check, because calling front() on an empty list in the next line would be undefined.
  ASSERT_EQ(unit_->RouteConstraints().size(), 1u);
  EXPECT_EQ(unit_->RouteConstraints().front().GetNetworkElementRaw(), Vertex(23));
  EXPECT_TRUE(unit_->HasFlags(0x1000u));
  EXPECT_TRUE(unit_->HasFlags(0x40000000u));
  // The raider's destination becomes the element it stands on, which halts it. It gets no route
  // constraint, unlike unit_, which only has to route around the base.
  EXPECT_EQ(raider->Destination().GetNetworkElementRaw(), raider->GetCurrentElement());
  EXPECT_TRUE(raider->RouteConstraints().empty());
  // Avoiding the bases costs nothing: the 20 points are charged only for a yes to the single
  // question.
  EXPECT_EQ(GetFriendship(other_, player_), 90);
}

TEST_F(TrespassTest, AMeetingDeclinedByTheTrespassAnswerEndsTheHostilityEitherWayRound) {
  // The player's unit may be either argument. Each round starts from fresh relations, since a yes
  // lowers friendship to 30 and leaves the countdown and months at 2.
  for (const bool swapped : {false, true}) {
    SetFriendship(other_, player_, 50);
    other_->SetCountdown(0);
    other_->SetTeisenMonths(player_, 0);
    player_->SetTeisenMonths(other_, 0);
    GetHeadlessPresentation().Clear();
    GetHeadlessPresentation().ScriptAnswer(kAskSingle, 1);
    EXPECT_TRUE(swapped ? DeclineEncounter(stranger_, unit_) : DeclineEncounter(unit_, stranger_));
    EXPECT_EQ(Asked(), (std::vector<std::int32_t>{kAskSingle})) << swapped;
  }
  // Answering no keeps the clans enemies: the meeting goes ahead.
  SetFriendship(other_, player_, 50);
  other_->SetCountdown(0);
  other_->SetTeisenMonths(player_, 0);
  player_->SetTeisenMonths(other_, 0);
  GetHeadlessPresentation().Clear();
  GetHeadlessPresentation().ScriptAnswer(kAskSingle, 0);
  // The single no is followed by the list question, so both are scripted; only then does the
  // meeting go ahead.
  GetHeadlessPresentation().ScriptAnswer(kAskList, 0);
  EXPECT_FALSE(DeclineEncounter(unit_, stranger_));
}

// Each setup changes one thing that alone must stop the question, and the end of the loop undoes
// it. Countdown and attitude are reset at the top instead.
TEST_F(TrespassTest, AMeetingTheUnitsSeekIsNeverDeclinedNorAskedAbout) {
  SetFriendship(other_, player_, 50);
  CEntityRef toC;
  toC.SetKyoten(baseC_);
  enum class Setup {
    CountdownRuns,
    HeadsForTheClansBase,
    GoalIsAReinforcementTarget,
    GoalIsADefendedBase,
    BrokenOffStance,
    InACorpsPlan
  };
  for (const Setup setup :
       {Setup::CountdownRuns, Setup::HeadsForTheClansBase, Setup::GoalIsAReinforcementTarget,
        Setup::GoalIsADefendedBase, Setup::BrokenOffStance, Setup::InACorpsPlan}) {
    other_->SetCountdown(0);
    other_->SetAttitude(0);
    // Saved because one setup redirects the unit; it is put back after the checks.
    const CEntityRef toB = unit_->Destination();
    switch (setup) {
      case Setup::CountdownRuns:
        other_->SetCountdown(1);
        break;
      case Setup::HeadsForTheClansBase:
        unit_->Destination() = toC;
        break;
      case Setup::GoalIsAReinforcementTarget:
        // Here the goal belongs to the other clan's unit, while the setup above changes the
        // destination of the player's unit.
        stranger_->UnitGoal() = toC;
        player_->SetEngunTarget(7, baseC_);
        break;
      case Setup::GoalIsADefendedBase:
        stranger_->UnitGoal() = toC;
        player_->SetEngunDefence(other_->GetIndex(), baseC_);
        break;
      case Setup::BrokenOffStance:
        other_->SetAttitude(1);
        break;
      case Setup::InACorpsPlan:
        // The plan bit is added to the existing order flags so that the others survive. The cast
        // is needed because the bitwise operation yields an int.
        unit_->SetOrderFlags(
            static_cast<std::uint16_t>(unit_->GetOrderFlags() | CButai::kOrderCorpsPlan));
        break;
    }
    GetHeadlessPresentation().Clear();
    // A yes is scripted although no question is expected. If one were asked, the meeting would be
    // declined and both checks below would fail.
    GetHeadlessPresentation().ScriptAnswer(kAskSingle, 1);
    EXPECT_FALSE(DeclineEncounter(unit_, stranger_)) << static_cast<int>(setup);
    EXPECT_TRUE(Asked().empty()) << static_cast<int>(setup);
    unit_->Destination() = toB;
    unit_->SetOrderFlags(
        static_cast<std::uint16_t>(unit_->GetOrderFlags() & ~CButai::kOrderCorpsPlan));
    stranger_->UnitGoal().Clear();
    player_->SetEngunTarget(7, nullptr);
    player_->SetEngunDefence(other_->GetIndex(), nullptr);
  }
  // Two units of computer clans never decline.
  CButai* third = world_.PlaceButai(47, other_);
  EXPECT_FALSE(DeclineEncounter(third, stranger_));
}

TEST_F(TrespassTest, OnlyThePlayersMainCorpsIsAskedAndNotAboutItsOwnClan) {
  CButai* own = world_.PlaceButai(46, player_);
  // Three calls that must stay silent: an object of the player's own clan, a null unit, and the
  // roles swapped so that the moving unit belongs to the other clan.
  ConfirmTrespassForObject(own, unit_, true);
  ConfirmTrespassForObject(stranger_, nullptr, true);
  ConfirmTrespassForObject(unit_, stranger_, true);
  EXPECT_TRUE(Asked().empty());
}

TEST_F(TrespassTest, TheQuestionMovesTheCameraAndHighlightsTheUnitOutsideAFieldBattle) {
  CRecordingMapView& view = GetHeadlessMapView();
  view.Clear();
  // The view needs a current camera target, since that is the position the second move returns to.
  view.hasCameraTarget = true;
  view.cameraTarget = {100.0f, 0.0f, 200.0f, 1.0f};
  SetFriendship(other_, player_, 50);
  GetHeadlessPresentation().ScriptAnswer(kAskSingle, 1);
  ConfirmTrespassForObject(stranger_, unit_, true);
  // To the object over 500 ms, then back to where the camera was.
  ASSERT_EQ(view.cameraMoves.size(), 2u);
  EXPECT_EQ(view.cameraMoves[0].target, view.MapPointToWorld(stranger_->GetPosition()));
  EXPECT_EQ(view.cameraMoves[0].ms, 500);
  EXPECT_EQ(view.cameraMoves[1].target, (WorldPoint{100.0f, 0.0f, 200.0f, 1.0f}));
  // The unit is highlighted for the question, and the null entry afterwards removes the highlight.
  EXPECT_EQ(view.highlights, (std::vector<const CMapObject*>{unit_, nullptr}));

  // During a field battle the camera is neither moved nor restored.
  view.Clear();
  // Set again after the clear, so that an empty move list is due to the battle and not to a
  // missing camera target.
  view.hasCameraTarget = true;
  CKaisenScene::Get().SetState(3);
  // The first question left the countdown at 2. Friendship is down to 30, which is still enough
  // for the single question.
  other_->SetCountdown(0);
  GetHeadlessPresentation().ScriptAnswer(kAskSingle, 1);
  ConfirmTrespassForObject(stranger_, unit_, true);
  EXPECT_TRUE(view.cameraMoves.empty());
  // The highlight is set and removed during a battle too; only the camera is left alone.
  EXPECT_EQ(view.highlights.size(), 2u);
}

}  // namespace
