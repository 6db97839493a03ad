// The program's clan-relation and base rules of the personnel commands on the survey map
// (six bases on one road, 20..22 the player's, 23..25 clan 7's): installed with the live
// contracts, contact through an army unit near a base of the other clan, the tie-break
// penalty on the officers but the lord, and a demolished fortress leaving the map.
#include "game/world/live/live_personnel_change_rules.h"

#include "game/army/butai.h"
#include "game/world/live/live_contracts.h"
#include "game/world/map/map_node.h"
#include "game/world/records/koudou_log.h"
#include "tests/game/command/military/survey_map_harness.h"

#include <algorithm>
#include <vector>

namespace {

class LivePersonnelChangeRulesTest : public survey_map_harness::SurveyMapTest {
 protected:
  void SetUp() override {
    SurveyMapTest::SetUp();
    SetPersonnelChangeRules(&GetLivePersonnelChangeRules());
  }
  void TearDown() override {
    SetPersonnelChangeRules(nullptr);
    SurveyMapTest::TearDown();
  }
  // A player unit raised from base 22 standing at the vertex of base i.
  CButai* PlayerUnitAt(std::int32_t i) {
    CButai* unit = world_.PlaceButai(41, player_);
    unit->SetGundan(lordCorps_);
    Base(2)->AddButai(unit);
    unit->SetCurrentNode(GetKyotenNetworkVertex(Base(i)));
    unit->SetCurrentElement(GetKyotenNetworkVertex(Base(i)));
    return unit;
  }
  CBushou* Officer(std::int32_t id, std::int32_t personality) {
    CBushou* officer = &world_.Bushou(id);
    officer->SetStatus(BushouStatus::General);
    officer->SetLocationKyoten(Base(1));
    officer->SetGundan(lordCorps_);
    officer->SetPersonality(personality);
    lordCorps_->AddOfficer(officer);
    return officer;
  }
  IPersonnelChangeRules& Rules() { return *GetPersonnelChangeRules(); }
};

TEST_F(LivePersonnelChangeRulesTest, ContactIsAUnitWithinOneRoadNodeOfABaseOfTheOtherClan) {
  EXPECT_FALSE(Rules().TestClanContact(player_, rival_)) << "no unit out";
  CButai* unit = PlayerUnitAt(1);
  // Base 21's vertex is two nodes from the rival's first base 23.
  EXPECT_FALSE(Rules().TestClanContact(player_, rival_));
  unit->SetCurrentNode(GetKyotenNetworkVertex(Base(2)));
  unit->SetCurrentElement(GetKyotenNetworkVertex(Base(2)));
  EXPECT_TRUE(Rules().TestClanContact(player_, rival_));
  // Contact is one-sided: the rival has no unit out.
  EXPECT_FALSE(Rules().TestClanContact(rival_, player_));
  EXPECT_FALSE(Rules().TestClanContact(player_, nullptr));
}

TEST_F(LivePersonnelChangeRulesTest, TheTieBreakPenaltyMarksEveryOfficerButTheLordByCharacter) {
  player_->SetDaimyou(leader_);
  leader_->SetPersonality(4);
  const struct {
    std::int32_t personality;
    std::int8_t value;
  } cases[] = {{0, -4}, {1, -3}, {2, -2}, {3, -2}, {4, -5}, {5, -2}, {6, -2}, {7, -4}};
  std::vector<CBushou*> officers;
  for (std::int32_t i = 0; i < 8; ++i) officers.push_back(Officer(60 + i, cases[i].personality));
  Rules().ApplyTieBreakPenalty(player_, rival_);
  for (std::int32_t i = 0; i < 8; ++i)
    EXPECT_EQ(officers[static_cast<std::size_t>(i)]->chuuseiFactors[18], cases[i].value) << i;
  EXPECT_EQ(leader_->chuuseiFactors[18], 0) << "the lord is left alone";
  // The broken tie is dated today in the clan's record.
  EXPECT_EQ(player_->GetDate(3).ToDays(), world_.GameState().GetCurrentDate().ToDays());
}

TEST_F(LivePersonnelChangeRulesTest, TheAttitudeRefreshStoresTheStanceWithoutNotice) {
  constexpr std::int32_t kUnset = -7;
  rival_->SetAttitude(kUnset);
  Rules().RefreshAttitude(rival_);
  EXPECT_NE(rival_->GetAttitude(), kUnset);
  EXPECT_GE(rival_->GetAttitude(), 0);
  const CKoudouLog* log = GetKoudouLog();
  EXPECT_TRUE(log == nullptr || log->Entries().empty()) << "nothing posted";
  EXPECT_TRUE(GetHeadlessPresentation().sounds.empty());
}

TEST_F(LivePersonnelChangeRulesTest, ADemolishedFortressLeavesTheMapAndItsCorps) {
  CKyoten* fortress = Base(1);
  Rules().DemolishKyoten(fortress);
  EXPECT_FALSE(fortress->IsOnMap());
  const auto& bases = lordCorps_->MemberBases();
  EXPECT_EQ(std::find(bases.begin(), bases.end(), fortress), bases.end());
}

}  // namespace
