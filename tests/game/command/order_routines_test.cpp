// The recruitment chance, the mission trip days written into officers, the one arrival
// report of several orders, the development candidates, the successor pick, the personnel
// and idle-officer lists, and the 49-byte transfer.
#include "game/command/order_routines.h"

#include "game/command/officer_candidates.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/orders/kinds/officer_moves.h"
#include "tests/game/command/military/survey_map_harness.h"

#include <algorithm>

namespace {

// Adds to the shared map the clan's lord as a general of the lord corps, and a free officer to
// recruit.
class OrderRoutinesTest : public survey_map_harness::SurveyMapTest {
 protected:
  void SetUp() override {
    // Must run first: the player, the leader and the corps used below are set there.
    SurveyMapTest::SetUp();
    lord_ = player_->GetDaimyou();
    lord_->SetGundan(lordCorps_);
    lord_->SetStatus(BushouStatus::General);
    leader_->SetSeiji(50);
    ronin_ = &world_.Bushou(13);
    ronin_->SetStatus(BushouStatus::Ronin);
    // Against the lord's 0 this gives the affinity distance of 10 in the recruitment sums.
    ronin_->SetAishou(10);
    lord_->SetAishou(0);
  }
  // A resident general of the base in the player's lord corps.
  CBushou* Resident(std::int32_t id, CKyoten* base, std::int32_t politics) {
    CBushou* officer = &world_.Bushou(id);
    officer->SetStatus(BushouStatus::General);
    // The corps is taken from the base, so the officer follows whatever corps holds it. His own
    // location and the base's resident list are both set, as each is a separate record of where he
    // is.
    officer->SetGundan(base->GetGundan());
    officer->SetLocationKyoten(base);
    officer->SetSeiji(politics);
    base->Residents(0)->push_back(officer);
    return officer;
  }
  // A registered move of the officer from base 20 to the base, with its report flag.
  CMeirei* MoveTo(CKyoten* base, CBushou* officer) {
    // Origin, corps and report flag are the same for each move made here, so two moves to one base
    // differ only in their officer.
    CMeirei* order = CreateAndRegisterMeirei(CMeireiIdou::kKind);
    order->SetGundan(lordCorps_);
    order->SetKyoten(base_);
    order->SetOrigin(base_->GetPosition());
    order->AddOfficer(officer);
    CEntityRef target;
    target.SetKyoten(base);
    order->AddTarget(target);
    order->SetAnnounce(true);
    return order;
  }
  static std::vector<std::int32_t> Ids(const GameList<CBushou*>& list) {
    std::vector<std::int32_t> ids;
    for (const CBushou* officer : list) ids.push_back(officer->GetIndex());
    return ids;
  }

  CBushou* lord_ = nullptr;
  CBushou* ronin_ = nullptr;
};

TEST_F(OrderRoutinesTest, RecruitmentChanceFollowsPoliticsOfferAffinityAndTies) {
  // Politics 50: (150 - 99) / 2 = 25, less 20 for a free officer, the distance 10 and 30.
  EXPECT_EQ(CalcTouyouChance(leader_, ronin_, 0), 25 - 20 - 10 - 30);
  // An offer of 100 adds 4 to the sum, which makes -31. The chance is not cut off at 0, so a
  // caller must expect negative results.
  EXPECT_EQ(CalcTouyouChance(leader_, ronin_, 100), 25 + 4 - 20 - 10 - 30);
  EXPECT_EQ(CalcTouyouChance(leader_, ronin_, -1), 0);
  // A lord of lower politics counts as 50.
  lord_->SetSeiji(20);
  EXPECT_EQ(CalcTouyouChance(lord_, ronin_, 0), 25 - 20 - 10 - 30);
  // The free officer likes the lord, not the recruiter, and the chance still becomes 100. A
  // negative offer comes before this tie and gives 0.
  ronin_->likedBushou.push_back(lord_);
  EXPECT_EQ(CalcTouyouChance(leader_, ronin_, 0), 100);
  EXPECT_EQ(CalcTouyouChance(leader_, ronin_, -5), 0);
  // The liking is removed first so that the dislike is tested by itself. The answer is then a flat
  // 0, not the -35 of the plain sum.
  ronin_->likedBushou.clear();
  ronin_->dislikedBushou.push_back(leader_);
  EXPECT_TRUE(CannotTouyou(leader_, ronin_, 0));
  EXPECT_EQ(CalcTouyouChance(leader_, ronin_, 0), 0);
}

TEST_F(OrderRoutinesTest, TripDaysGoIntoTheTravelWordKeepingItsLowSixBits) {
  // 0x2B fits in the low six bits, so the mask 0x3F must give it back unchanged once the days are
  // written.
  leader_->revealMask = 0x2B;
  GameList<CBushou*> officers;
  officers.push_back(leader_);
  SetMissionTripDays(Base(4), officers);
  EXPECT_EQ(GetMissionTripDays(leader_), 30);
  EXPECT_EQ(leader_->revealMask & 0x3F, 0x2B);
  // A null target writes nothing: the 30 days from the call before remain.
  SetMissionTripDays(nullptr, officers);
  EXPECT_EQ(GetMissionTripDays(leader_), 30);
}

TEST_F(OrderRoutinesTest, TwoMovesReachingOneBaseOnOneDayPostOneReportWithTheCount) {
  CMeirei* first = MoveTo(Base(1), leader_);
  CMeirei* second = MoveTo(Base(1), Resident(14, base_, 40));
  // The first report speaks for both moves: the message with a count is posted, its third argument
  // is 2, and the message 18817 stays out. The second move then adds no report of its own.
  ReportArrivals(first);
  EXPECT_EQ(CountMessages(18818), 1);
  EXPECT_EQ(CountMessages(18817), 0);
  EXPECT_TRUE(PlayedSe(18));
  const auto& messages = GetHeadlessPresentation().messages;
  const auto report = std::find_if(messages.begin(), messages.end(),
                                   [](const auto& m) { return m.msgId == 18818; });
  ASSERT_NE(report, messages.end());
  ASSERT_EQ(report->args.size(), 3u);
  EXPECT_EQ(report->args[2].number, 2);
  ReportArrivals(second);
  EXPECT_EQ(CountMessages(18818), 1);
}

TEST_F(OrderRoutinesTest, AMoveWithoutItsReportFlagReportsNothing) {
  CMeirei* move = MoveTo(Base(1), leader_);
  // The helper turns the flag on, so it has to be cleared here.
  move->SetAnnounce(false);
  ReportArrivals(move);
  ReportArrivals(nullptr);
  EXPECT_TRUE(GetHeadlessPresentation().messages.empty());
}

TEST_F(OrderRoutinesTest, GeneralsOfEqualPoliticsKeepTheirResidentOrder) {
  CKyoten* base = Base(1);
  Resident(14, base, 60);
  Resident(15, base, 80);
  Resident(16, base, 60);
  // His politics of 90 would put him first, so his absence shows that a prisoner is not idle. The
  // wider list below does include him, and puts the extra officers after the residents: 4 + 1 = 5.
  Resident(17, base, 90)->SetStatus(BushouStatus::Prisoner);
  GameList<CBushou*> list;
  EXPECT_EQ(ListIdleBushouByPolitics(base, &list), 3);
  EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{15, 14, 16}));
  GameList<CBushou*> more;
  more.push_back(leader_);
  GameList<CBushou*> all;
  EXPECT_EQ(ListKyotenBushouAndMore(base, more, &all), 5);
  EXPECT_EQ(Ids(all), (std::vector<std::int32_t>{14, 15, 16, 17, 10}));
}

TEST_F(OrderRoutinesTest, AFullyDevelopedBaseIsNoDevelopmentCandidate) {
  // Only this base gets room to grow, 100 in one field, so it is the one candidate of the corps.
  // Filling that field to 100 reaches the cap and ends its candidacy.
  Base(1)->SetKokudakaMax(100);
  EXPECT_TRUE(CanKaihatsuKyoten(Base(1), true, false));
  EXPECT_FALSE(CanKaihatsuKyoten(Base(2), true, false));  // every cap reached (all 0)
  GameList<CKyoten*> list;
  EXPECT_EQ(ListKaihatsuKyoten(&list, lordCorps_, true, false), 1);
  EXPECT_EQ(list.front(), Base(1));
  Base(1)->SetDevelopment(0, 100);
  EXPECT_FALSE(CanKaihatsuKyoten(Base(1), true, false));
}

TEST_F(OrderRoutinesTest, TheSuccessorIsPickedOnlyWhenNobodyOutsideTheListRemains) {
  GameList<CBushou*> list;
  // The leader belongs to the corps and is not in the empty list, so nobody is picked.
  EXPECT_EQ(PickSuccessorAmong(lordCorps_, list), nullptr);
  CBushou* strong = Resident(14, Base(1), 90);
  strong->SetChiryaku(90);
  list.push_back(leader_);
  list.push_back(strong);
  // With both generals listed the stronger one wins. The lord is in the corps and not in the list,
  // yet he does not block the pick.
  EXPECT_EQ(PickSuccessorAmong(lordCorps_, list), strong);
  // One weak general outside the list is enough to stop the pick again.
  Resident(15, Base(2), 10);
  EXPECT_EQ(PickSuccessorAmong(lordCorps_, list), nullptr);
}

TEST_F(OrderRoutinesTest, PersonnelCandidatesLeaveOutTheLordAndOfficersBusyOutsideWork) {
  CBushou* mover = Resident(14, Base(1), 40);
  CBushou* worker = Resident(15, Base(1), 40);
  MoveTo(Base(2), mover);
  // The move just registered is the last live order, so it must be fetched before the next order
  // is created.
  mover->SetMeirei(GetMeireiManager()->LiveOrders().back());
  // An order of kind 4 keeps its officer among the candidates, while the move takes the other one
  // out.
  auto* work = CreateAndRegisterMeirei(4);
  worker->SetMeirei(work);
  GameList<CBushou*> list;
  const std::int32_t n = ListPersonnelCandidates(player_, lordCorps_, &list, nullptr);
  EXPECT_EQ(n, static_cast<std::int32_t>(list.size()));
  EXPECT_EQ(std::count(list.begin(), list.end(), lord_), 0);
  EXPECT_EQ(std::count(list.begin(), list.end(), mover), 0);
  EXPECT_EQ(std::count(list.begin(), list.end(), worker), 1);
  EXPECT_EQ(std::count(list.begin(), list.end(), leader_), 1);
  EXPECT_EQ(ListPersonnelCandidates(nullptr, lordCorps_, nullptr, nullptr), 0);
}

TEST_F(OrderRoutinesTest, FortyNineBytesRoundTripOneAtATime) {
  std::uint8_t field[49];
  // The largest value is 48 * 5 = 240, so each byte is different and a swapped or skipped one
  // would show.
  for (std::size_t i = 0; i < 49; ++i) field[i] = static_cast<std::uint8_t>(i * 5);
  std::vector<std::uint8_t> buffer(64);
  CArchive save;
  ASSERT_TRUE(save.OpenFixedBuffer(buffer.data(), 64, CArchive::kModeSave, false));
  // The same routine saves or loads according to the archive's mode. The buffer holds 64 bytes, so
  // the position of 49 shows that no more than the field was written.
  SerializeBytes49(save, field);
  EXPECT_EQ(save.GetPosition(), 49);
  std::uint8_t loaded[49] = {};
  CArchive load;
  ASSERT_TRUE(load.OpenFixedBuffer(buffer.data(), 64, CArchive::kModeLoad, false));
  SerializeBytes49(load, loaded);
  EXPECT_TRUE(std::equal(std::begin(field), std::end(field), std::begin(loaded)));
}

}  // namespace
