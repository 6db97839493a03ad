// Clan relations: friendship within the band of the strongest tie, the favour pair, aid
// contributions, the negotiation fields, marriage ties, predicates, the friendship bands,
// the clan-pair slots and the saved form of the relation records.
#include "game/ai/diplomacy/clan_relations.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/save/archive.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/relation_cache.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Four clans in play with no ties between them, so a test adds just the tie it needs. The four
// base parameters all differ, which lets the value returned by GetRelationBase tell which tie was
// chosen.
class ClanRelationsTest : public ::testing::Test {
 protected:
  ClanRelationsTest() {
    for (std::int32_t id = 0; id < 4; ++id) clans_.push_back(&world_.Seiryoku(id));
    world_.SetSeiryokuInPlay(clans_);
    world_.StartGame(CGameDate().Set(1560, 4, 1, 0));
    params_.Set(ParamId::GAIKOU_H07_BASE_DOUMEI, 30)
        .Set(ParamId::GAIKOU_H07ZV_BASE_RENGOU, 40)
        .Set(ParamId::GAIKOU_H07_BASE_ENGUMI, 60)
        .Set(ParamId::GAIKOU_H07_BASE_JUUZOKU, 50);
  }

  CSeiryoku& A() { return *clans_[0]; }
  CSeiryoku& B() { return *clans_[1]; }
  CSeiryoku& C() { return *clans_[2]; }
  CSeiryoku& D() { return *clans_[3]; }
  // The record that one clan holds about another; the opposite direction is a separate record.
  // Writing through it skips the limits, the mirrored value and the cache marking of the setters,
  // which the tests use to build starting states.
  SeiryokuRelation& Rel(CSeiryoku& from, CSeiryoku& to) { return *from.GetRelation(to.GetIndex()); }
  CGameState& State() { return world_.GameState(); }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  std::vector<CSeiryoku*> clans_;
};

TEST_F(ClanRelationsTest, FriendshipStaysWithinTheAllianceBase) {
  A().SetDoumeiMonths(&B(), 12);
  B().SetDoumeiMonths(&A(), 12);
  Rel(A(), B()).friendship = 10;
  Rel(B(), A()).friendship = 10;
  // Even a change of 0 applies the limits, so a stored 10 is lifted to the alliance base of 30.
  AddFriendship(&A(), &B(), 0);
  EXPECT_EQ(Rel(A(), B()).friendship, 30);
  // 30 - 50 = -20 is held at the base of 30. The record of the other side still has its 10,
  // because friendship is changed in one direction only.
  AddFriendship(&A(), &B(), -50);
  EXPECT_EQ(Rel(A(), B()).friendship, 30);
  EXPECT_EQ(Rel(B(), A()).friendship, 10);
  AddFriendship(&A(), &B(), 45);
  EXPECT_EQ(Rel(A(), B()).friendship, 75);
}

TEST_F(ClanRelationsTest, FriendshipWithoutTiesRunsFrom0To100) {
  // Without a tie the base is 0, so the limits are 0 and 100: 95 + 20 = 115 is stored as 100, and
  // 5 - 20 = -15 as 0.
  const struct {
    std::int32_t start, delta, expected;
  } cases[] = {{95, 20, 100}, {5, -20, 0}, {50, -10, 40}, {0, 0, 0}};
  for (const auto& c : cases) {
    Rel(A(), B()).friendship = static_cast<std::int16_t>(c.start);
    AddFriendship(&A(), &B(), c.delta);
    EXPECT_EQ(Rel(A(), B()).friendship, c.expected) << c.start << " + " << c.delta;
  }
}

TEST_F(ClanRelationsTest, TheStrongestTieGivesTheBase) {
  EXPECT_EQ(GetRelationBase(&A(), &B()), 0);
  A().SetDoumeiMonths(&B(), 12);
  EXPECT_EQ(GetRelationBase(&A(), &B()), 30);
  // The ties pile up on the same pair and are not taken away, so each new check shows which one
  // ranks higher: marriage over alliance, then vassalage over both.
  SetEngumiBushou(&A(), &B(), &world_.Bushou(20), &world_.Bushou(21));
  EXPECT_EQ(GetRelationBase(&A(), &B()), 60);
  // Vassalage beats the marriage tie even with a lower parameter.
  A().SetSuzerain(&B());
  EXPECT_EQ(GetRelationBase(&A(), &B()), 50);
  // The base is the same from either side, although only one clan has a suzerain.
  EXPECT_EQ(GetRelationBase(&B(), &A()), 50);
  Rel(A(), B()).friendship = 90;
  // 90 - 80 = 10 is raised to the vassalage base of 50, not to the marriage value of 60.
  AddFriendship(&A(), &B(), -80);
  EXPECT_EQ(Rel(A(), B()).friendship, 50);
}

TEST_F(ClanRelationsTest, ABaseAbove100AlwaysStores100) {
  // A base of 150 lies above the upper limit. Since 100 is stored, the upper limit has the last
  // word over the base, for AddFriendship and SetFriendship alike.
  params_.Set(ParamId::GAIKOU_H07_BASE_DOUMEI, 150);
  A().SetDoumeiMonths(&B(), 12);
  Rel(A(), B()).friendship = 20;
  AddFriendship(&A(), &B(), -10);
  EXPECT_EQ(Rel(A(), B()).friendship, 100);
  SetFriendship(&A(), &B(), 0);
  EXPECT_EQ(Rel(A(), B()).friendship, 100);
}

TEST_F(ClanRelationsTest, FavourIsWrittenAsAPairAndSaturates) {
  Rel(A(), B()).favour = 80;
  Rel(B(), A()).favour = -80;
  // 80 + 30 = 110 is cut to 100, and the other side gets the negative of the stored value, so the
  // two records stay exact opposites.
  AddFavour(&A(), &B(), 30);
  EXPECT_EQ(Rel(A(), B()).favour, 100);
  EXPECT_EQ(Rel(B(), A()).favour, -100);
  SetFavour(&A(), &B(), -130);
  EXPECT_EQ(GetFavour(&A(), &B()), -100);
  EXPECT_EQ(GetFavour(&B(), &A()), 100);
  EXPECT_EQ(GetFavour(nullptr, &A()), 0);
  EXPECT_EQ(GetFavour(&A(), &world_.Seiryoku(50)), 0);  // not a valid clan
  // The write is refused as a whole when one clan is not valid, so the record of clan 50 about
  // clan 0 must stay at 0 too.
  AddFavour(&A(), &world_.Seiryoku(50), 10);
  EXPECT_EQ(world_.Seiryoku(50).GetRelation(0)->favour, 0);
}

TEST_F(ClanRelationsTest, AnAidContributionBroughtToZeroIsRemoved) {
  AddAidContribution(&A(), &B(), 250);
  EXPECT_EQ(GetAidContribution(&A(), &B()), 250);
  // The last argument is a percentage: 500 * 10 / 100 = 50, on top of the 250 already there.
  AddAidContributionScaled(&A(), &B(), 500, 10);  // +50
  EXPECT_EQ(GetAidContribution(&A(), &B()), 300);
  AddAidContribution(&A(), &B(), -300);
  EXPECT_EQ(GetAidContribution(&A(), &B()), 0);
  // Either the table is empty or it has no count left for B. The first test guards the second,
  // which runs only when other entries remain.
  EXPECT_TRUE(A().GetEngunTable().empty() || A().GetEngunCounter(&B()) == 0);
  // A contribution is capped at 100000.
  AddAidContribution(&A(), &B(), 200000);
  EXPECT_EQ(GetAidContribution(&A(), &B()), 100000);
}

TEST_F(ClanRelationsTest, NegotiationSettersKeepTheirRanges) {
  // Each row pairs a setter with its getter and gives a value with what is kept of it. Days are
  // held to 0..31, the kind to -1..9 and the term to -1..2, so an input outside is moved to the
  // nearest end and not refused.
  const struct {
    void (*set)(CSeiryoku*, const CSeiryoku*, std::int32_t);
    std::int32_t (*get)(const CSeiryoku*, const CSeiryoku*);
    std::int32_t in, stored;
  } cases[] = {
      {SetNegotiationDays, GetNegotiationDays, 40, 31},
      {SetNegotiationDays, GetNegotiationDays, -3, 0},
      {SetNegotiationDays, GetNegotiationDays, 12, 12},
      {SetNegotiationKind, GetNegotiationKind, 12, 9},
      {SetNegotiationKind, GetNegotiationKind, -5, -1},
      {SetNegotiationKind, GetNegotiationKind, 4, 4},
      {SetNegotiationTerm, GetNegotiationTerm, 3, 2},
      {SetNegotiationTerm, GetNegotiationTerm, -2, -1},
      {SetNegotiationExtra, GetNegotiationExtra, 0, 0},
  };
  for (const auto& c : cases) {
    c.set(&A(), &B(), c.in);
    EXPECT_EQ(c.get(&A(), &B()), c.stored) << c.in;
    // On a null clan the getters return the value of an empty field, which is 0 for the days and
    // -1 for the other three.
    EXPECT_EQ(c.get(nullptr, &B()), c.get == GetNegotiationDays ? 0 : -1);
    c.set(nullptr, &B(), c.in);  // nothing happens
  }
}

TEST_F(ClanRelationsTest, ClearingANegotiationClearsEveryField) {
  // The fields are filled with values that differ from their cleared ones, so a field left out by
  // ClearNegotiation would show. The extra value can be 0 for this because its cleared value is
  // -1.
  SetNegotiationDays(&A(), &B(), 10);
  SetNegotiationKind(&A(), &B(), 1);
  SetNegotiationTerm(&A(), &B(), 2);
  SetNegotiationExtra(&A(), &B(), 0);
  SetNegotiationThirdClan(&A(), &B(), &C(), &C());
  SetNegotiationPartnerBushou(&A(), &B(), &world_.Bushou(5));
  SetNegotiationOwnBushou(&A(), &B(), &world_.Bushou(6));
  // The third clan is stored as an index, so clan C reads back as 2; 255 stands for no clan.
  EXPECT_EQ(GetNegotiationThirdClan(&A(), &B()), 2);
  // The cleared record is returned so that a caller can go on with it; with a null clan there is
  // none, and the result is null.
  EXPECT_EQ(ClearNegotiation(&A(), &B()), &Rel(A(), B()));
  EXPECT_EQ(GetNegotiationDays(&A(), &B()), 0);
  EXPECT_EQ(GetNegotiationKind(&A(), &B()), -1);
  EXPECT_EQ(GetNegotiationTerm(&A(), &B()), -1);
  EXPECT_EQ(GetNegotiationExtra(&A(), &B()), -1);
  EXPECT_EQ(GetNegotiationThirdClan(&A(), &B()), 255);
  EXPECT_EQ(GetNegotiationPartnerBushou(&A(), &B()), nullptr);
  EXPECT_EQ(GetNegotiationOwnBushou(&A(), &B()), nullptr);
  EXPECT_EQ(ClearNegotiation(nullptr, &B()), nullptr);
}

TEST_F(ClanRelationsTest, PlayerNegotiationResultsClearOnlyKinds5To9ForThePlayer) {
  // The kinds are stored in the records that the other clans hold about A, not in A's own, so the
  // calls for A have to go through the other clans.
  SetNegotiationKind(&B(), &A(), 7);
  SetNegotiationKind(&C(), &A(), 2);
  ClearPlayerNegotiationResults(&A());  // not the player yet
  EXPECT_EQ(GetNegotiationKind(&B(), &A()), 7);
  EXPECT_FALSE(PlayerHasPendingCoalitionNegotiation(&A()));
  A().SetPlayer(true);
  EXPECT_TRUE(PlayerHasPendingCoalitionNegotiation(&A()));
  // Kind 7 counts as a coalition negotiation but not as a withdrawal, so the two queries look for
  // different kinds.
  EXPECT_FALSE(PlayerHasPendingWithdrawal(&A()));
  ClearPlayerNegotiationResults(&A());
  EXPECT_EQ(GetNegotiationKind(&B(), &A()), -1);
  EXPECT_EQ(GetNegotiationKind(&C(), &A()), 2);
}

TEST_F(ClanRelationsTest, MarriageTieNeedsBothSides) {
  // With only one record filled the pair is not married, yet it still counts as free to marry.
  Rel(A(), B()).engumiBushou = &world_.Bushou(20);
  EXPECT_FALSE(IsEngumi(&A(), &B()));
  EXPECT_TRUE(IsMarriageFree(&A(), &B()));
  Rel(B(), A()).engumiBushou = &world_.Bushou(21);
  EXPECT_TRUE(IsEngumi(&A(), &B()));
  CBushou* out1 = nullptr;
  CBushou* out2 = nullptr;
  GetEngumiBushouPair(&A(), &B(), out1, out2);
  // The outputs are crossed: the first comes from B's record about A and the second from A's
  // record about B. SetEngumiBushou writes its two officers in the same order, so a pair read here
  // can be passed back to it.
  EXPECT_EQ(out1, &world_.Bushou(21));
  EXPECT_EQ(out2, &world_.Bushou(20));
}

TEST_F(ClanRelationsTest, SetEngumiBushouOnAHalfTiedPairChangesNothingButMarksTheCache) {
  // The cache is a singleton and outlives this test, while the allocator is local. The cache
  // therefore has to be released before the allocator goes out of scope.
  fixtures::CountingAllocator allocator{8 * 1024 * 1024};
  RelationCache& cache = RelationCache::GetInstance();
  ASSERT_EQ(cache.Init(&allocator), 1);
  cache.Reset();
  cache.MarkPairsStale();
  // This first query also fills the cache. The two clans have no tie yet, so they count as
  // hostile.
  ASSERT_EQ(cache.IsHostileCached(&A(), &B(), false), 1);
  // A tie written straight into both records is not seen until the pairs go stale.
  Rel(B(), A()).engumiBushou = &world_.Bushou(21);
  Rel(A(), B()).engumiBushou = &world_.Bushou(22);
  ASSERT_EQ(cache.IsHostileCached(&A(), &B(), false), 1);
  // The pair is already tied, so the new officers 30 and 31 are ignored. The call still marks the
  // pairs stale, and the next query works out the relation again from the records and finds the
  // tie.
  SetEngumiBushou(&A(), &B(), &world_.Bushou(30), &world_.Bushou(31));
  EXPECT_EQ(Rel(B(), A()).engumiBushou, &world_.Bushou(21));
  EXPECT_EQ(Rel(A(), B()).engumiBushou, &world_.Bushou(22));
  EXPECT_EQ(cache.IsHostileCached(&A(), &B(), false), 0);
  // Half tied: two officers change nothing either.
  Rel(A(), B()).engumiBushou = nullptr;
  // A half-tied pair is not repaired either: B's record keeps officer 21 and A's stays empty. Such
  // a pair has to be cleared with two nulls before it can be tied again.
  SetEngumiBushou(&A(), &B(), &world_.Bushou(30), &world_.Bushou(31));
  EXPECT_EQ(Rel(B(), A()).engumiBushou, &world_.Bushou(21));
  EXPECT_EQ(Rel(A(), B()).engumiBushou, nullptr);
  // Two nulls clear both; then two officers tie the free pair.
  SetEngumiBushou(&A(), &B(), nullptr, nullptr);
  EXPECT_EQ(Rel(B(), A()).engumiBushou, nullptr);
  SetEngumiBushou(&A(), &B(), &world_.Bushou(30), &world_.Bushou(31));
  EXPECT_EQ(Rel(B(), A()).engumiBushou, &world_.Bushou(30));
  EXPECT_EQ(Rel(A(), B()).engumiBushou, &world_.Bushou(31));
  cache.Release();
}

TEST_F(ClanRelationsTest, TiesAndCoalitionPredicates) {
  EXPECT_FALSE(HasFriendlyTie(&A(), &B()));
  A().SetSuzerain(&B());
  EXPECT_TRUE(IsSuzerain(&A(), &B()));
  // Suzerainty has a direction: B is the suzerain of A and not the reverse. The friendly tie that
  // follows from it holds from B's side as well.
  EXPECT_FALSE(IsSuzerain(&B(), &A()));
  EXPECT_TRUE(HasSuzerain(&A()));
  EXPECT_TRUE(HasFriendlyTie(&B(), &A()));
  // The first argument is replaced by its suzerain, so asking for A and A comes to the same as
  // asking for B and A.
  EXPECT_TRUE(HasFriendlySuzerainTie(&A(), &A()) == HasFriendlyTie(&B(), &A()));
  EXPECT_FALSE(HasFriendlyTieOrCeasefire(&A(), &C()));
  // A ceasefire alone is enough for the wider query.
  A().SetTeisenMonths(&C(), 3);
  EXPECT_TRUE(HasFriendlyTieOrCeasefire(&A(), &C()));
  CRengou* coalition = world_.Record<CRengou>(0);
  world_.MakeRengouValid(coalition, &A());
  A().SetRengou(coalition);
  // Rivalry needs a coalition on both sides. C has none yet, so A's membership alone does not make
  // them rivals.
  EXPECT_FALSE(IsRivalRengou(&A(), &C()));
  CRengou* other = world_.Record<CRengou>(1);
  world_.MakeRengouValid(other, &C());
  C().SetRengou(other);
  EXPECT_TRUE(IsRivalRengou(&A(), &C()));
  // Sharing a coalition makes two clans friendly, but it does not count as a friendly tie.
  D().SetRengou(coalition);
  EXPECT_TRUE(IsFriendlyClan(&A(), &D()));
  EXPECT_FALSE(HasFriendlyTie(&A(), &D()));
}

TEST_F(ClanRelationsTest, FriendshipBandsAndPoints) {
  // Bands are 20 points wide and numbered 0 to 4. The value 100 would open a sixth band and is
  // kept in band 4.
  const struct {
    std::int32_t friendship, band;
  } bands[] = {{0, 0}, {19, 0}, {20, 1}, {59, 2}, {79, 3}, {80, 4}, {99, 4}, {100, 4}};
  for (const auto& c : bands) EXPECT_EQ(GetKousakuBand(c.friendship), c.band) << c.friendship;
  params_.Set(ParamId::GAIKOU_H07_KOUSAKU_JOUSHOUKEISUU_2, 150);
  // Friendship 45 lies in band 2, so the coefficient of 150 percent applies. A gain of 3 needs 3 *
  // 100 / 150 = 2 points, and 2 points give 2 * 150 / 100 = 3.
  EXPECT_EQ(GetKousakuCoefficient(45), 150);
  EXPECT_EQ(GetKousakuPointsNeeded(45, 3), 2);
  EXPECT_EQ(GetKousakuGain(45, 2), 3);
  params_.Set(ParamId::GAIKOU_H07_KOUSAKU_JOUSHOUKEISUU_2, 0);
  // A coefficient of 0 gives 0 points, so the division by it has to be avoided.
  EXPECT_EQ(GetKousakuPointsNeeded(45, 3), 0);
}

TEST_F(ClanRelationsTest, ClanPairSlotsTakeTheFirstFreeThenTheOldest) {
  CGameDate day;
  day.Set(1560, 1, 1, 0);
  for (std::int32_t i = 0; i < CGameState::kClanPairSlots; ++i) State().ResetClanPairSlot(i);
  AddClanPairSlot(day, &A(), &B(), 0);
  AddClanPairSlot(day, &A(), &C(), 6);
  EXPECT_EQ(State().GetClanPairSlot(0).second, &B());
  EXPECT_EQ(State().GetClanPairSlot(1).value, 6);
  State().ResetClanPairSlot(0);
  // Slot 0 was freed while slot 1 is still in use, so the new entry goes into the gap and not
  // behind the last used slot.
  AddClanPairSlot(day, &C(), &A(), 2);
  EXPECT_EQ(State().GetClanPairSlot(0).first, &C());
  // All 32 used: slots 5 and 9 are equally oldest; slot 5 is replaced.
  for (std::int32_t i = 2; i < CGameState::kClanPairSlots; ++i) {
    // Slots 0 and 1 keep their dates of 1560 and the others get 1561, so the two from 1550 are the
    // oldest. Between equal dates the lower index is replaced, which leaves slot 9 untouched.
    CGameDate d;
    d.Set(1561, 1, 1, 0);
    if (i == 5 || i == 9) d.Set(1550, 1, 1, 0);
    State().SetClanPairSlot(i, d, &B(), &C(), 1);
  }
  AddClanPairSlot(day, &D(), &A(), 8);
  EXPECT_EQ(State().GetClanPairSlot(5).first, &D());
  EXPECT_EQ(State().GetClanPairSlot(9).first, &B());
}

TEST_F(ClanRelationsTest, ClearingClanPairSlotsFreesOnlyMatchingEntries) {
  CGameDate day;
  day.Set(1560, 1, 1, 0);
  for (std::int32_t i = 0; i < CGameState::kClanPairSlots; ++i) State().ResetClanPairSlot(i);
  // Slots 0 and 3 match in both clans and in the value. Slot 1 differs in the value and slot 2 has
  // the clans the other way round, so the clearing must go on past the first match and compare all
  // three.
  AddClanPairSlot(day, &A(), &B(), 6);
  AddClanPairSlot(day, &A(), &B(), 0);
  AddClanPairSlot(day, &B(), &A(), 6);
  AddClanPairSlot(day, &A(), &B(), 6);
  ClearClanPairSlots(&A(), &B(), 6);
  EXPECT_EQ(State().GetClanPairSlot(0).value, -1);
  EXPECT_EQ(State().GetClanPairSlot(1).value, 0);
  EXPECT_EQ(State().GetClanPairSlot(2).value, 6);
  EXPECT_EQ(State().GetClanPairSlot(3).value, -1);
  EXPECT_TRUE(HasClanPairSlot(&B(), &A(), 6));
  EXPECT_FALSE(HasClanPairSlot(&A(), &B(), 6));
}

TEST_F(ClanRelationsTest, CommandThresholdsByReplyKind) {
  params_.Set(ParamId::GAIKOU_H07_COMMAND_ENGUN, 11)
      .Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI0, 12)
      .Set(ParamId::GAIKOU_H07_COMMAND_ENGUMI, 13)
      .Set(ParamId::GAIKOU_H07_COMMAND_TEISEN, 14)
      .Set(ParamId::GAIKOU_H07ZV_COMMAND_WAKAI, 15)
      .Set(ParamId::GAIKOU_H07ZV_COMMAND_RENGOU_0, 16);
  // One entry for each kind from 0 to 13. Kind 5 shares the TEISEN threshold with kind 3, kinds 9
  // to 12 share RENGOU_0, and kinds 6 to 8 and 13 need no friendship. A kind outside the range
  // also gives 0.
  const std::int32_t expected[] = {11, 12, 13, 14, 15, 14, 0, 0, 0, 16, 16, 16, 16, 0};
  for (std::int32_t k = 0; k < 14; ++k)
    EXPECT_EQ(GetCommandFriendship(k), expected[static_cast<std::size_t>(k)]) << k;
  EXPECT_EQ(GetCommandFriendship(-1), 0);
  EXPECT_EQ(GetCommandFriendship(14), 0);
}

TEST_F(ClanRelationsTest, CommandFriendshipReadsTheOtherSidesFriendshipAndTheTerm) {
  params_.Set(ParamId::GAIKOU_H07_COMMAND_ENGUN, 50)
      .Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI0, 40)
      .Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI1, 60)
      .Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI2, 80);
  struct Case {
    std::int32_t kind, friendship;
    bool passes;
    std::int32_t term;
  };
  // The limits are inclusive. For kind 1 friendship decides the term as well: from 40 it is term
  // 0, from 60 term 1 and from 80 term 2, so 79 still gives term 1. Kind 6 has no threshold and
  // passes at 0.
  const Case cases[] = {
      {0, 49, false, 0}, {0, 50, true, 0}, {1, 39, false, 0}, {1, 40, true, 0},
      {1, 60, true, 1},  {1, 79, true, 1}, {1, 80, true, 2},  {6, 0, true, 0},
  };
  for (const Case& c : cases) {
    Rel(B(), A()).friendship = static_cast<std::int16_t>(c.friendship);
    Rel(A(), B()).friendship = 0;  // A's own friendship does not count
    // Starting from -1 shows that the term is written in every case, also when the check fails.
    std::int32_t term = -1;
    EXPECT_EQ(CheckCommandFriendship(&A(), &B(), c.kind, term), c.passes)
        << c.kind << " " << c.friendship;
    EXPECT_EQ(term, c.term) << c.kind << " " << c.friendship;
  }
  std::int32_t term = -1;
  // Kind 6 would pass at friendship 0, so the refusal comes from the two clans being the same.
  EXPECT_FALSE(CheckCommandFriendship(&A(), &A(), 6, term)) << "not with itself";
  EXPECT_EQ(term, 0);
}

TEST_F(ClanRelationsTest, SmallClanValues) {
  RaiseCooperationMonths(&A(), 6);
  // The call keeps the larger value, so 3 after 6 changes nothing.
  RaiseCooperationMonths(&A(), 3);
  EXPECT_EQ(GetCooperationMonths(&A()), 6);
  SetScriptedAttitude(&A(), 5, 300, 4, "Because");
  EXPECT_EQ(A().GetDiplomacyValue(), 5);
  EXPECT_EQ(A().GetDiplomacyShort1(), 300);
  EXPECT_EQ(A().GetDiplomacyShort2(), 4);
  EXPECT_STREQ(A().GetDiplomacyText(), "Because");
  // A text of 64 characters is too long; it is dropped whole and not cut, so the earlier text
  // stays.
  SetScriptedAttitude(&A(), 6, 1, 1, std::string(64, 'x').c_str());
  EXPECT_STREQ(A().GetDiplomacyText(), "Because");
}

// 120 relation records, 14 bytes each in id order.
TEST_F(ClanRelationsTest, RelationRecordsWrite14BytesEachInIdOrder) {
  // The two bytes of each id and of the friendship differ, and the values are distinct, so swapped
  // fields or a wrong byte order would show. Entry 0, the record of clan A about itself, is left
  // cleared.
  SeiryokuRelation& r = Rel(A(), B());
  r.engumiBushou = &world_.Bushou(0x0102);
  r.friendship = 0x0304;
  r.favour = -2;
  r.thirdClan = 7;
  r.partnerBushou = nullptr;
  r.ownBushou = &world_.Bushou(0x0506);
  r.negotiationDays = 31;
  r.negotiationKind = 9;
  r.negotiationTerm = 2;
  r.negotiationExtra = 0;
  std::vector<std::uint8_t> buffer(64 * 1024);
  CArchive archive(34);
  ASSERT_TRUE(archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                                      CArchive::kModeSave, false));
  ASSERT_TRUE(A().Serialize(archive));
  // The buffer is cut to what was written, so the search and the later load see no unused bytes at
  // the end.
  buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
  const std::vector<std::uint8_t> cleared = {0xFF, 0xFF, 0,    0, 0,    0xFF, 0xFF,
                                             0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF};
  const std::vector<std::uint8_t> entry1 = {0x02, 0x01, 0x04, 0x03, 0xFE, 0x07, 0xFF,
                                            0xFF, 0x06, 0x05, 31,   9,    2,    0};
  // Find the table by the cleared entry 0 followed by entry 1.
  std::vector<std::uint8_t> both = cleared;
  both.insert(both.end(), entry1.begin(), entry1.end());
  // The table is found by its content because the clan writes other data as well. Two entries in a
  // row make the pattern long enough to be distinctive; at then points to entry 0.
  const auto at = std::search(buffer.begin(), buffer.end(), both.begin(), both.end());
  ASSERT_NE(at, buffer.end());
  for (std::int32_t i = 2; i < 120; ++i) {
    const auto entry = at + 14 * i;
    EXPECT_TRUE(std::equal(cleared.begin(), cleared.end(), entry)) << "entry " << i;
  }
  // Loading goes into clan C, whose records were never filled, so the values checked below can
  // only come from the saved bytes. Officers are saved as ids and become pointers again on
  // loading.
  CSeiryoku& loaded = C();
  CArchive in(34);
  ASSERT_TRUE(in.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                                 CArchive::kModeLoad, false));
  ASSERT_TRUE(loaded.Serialize(in));
  const SeiryokuRelation& back = *loaded.GetRelation(1);
  EXPECT_EQ(back.engumiBushou, &world_.Bushou(0x0102));
  EXPECT_EQ(back.friendship, 0x0304);
  EXPECT_EQ(back.favour, -2);
  EXPECT_EQ(back.thirdClan, 7);
  EXPECT_EQ(back.ownBushou, &world_.Bushou(0x0506));
  EXPECT_EQ(back.negotiationKind, 9);
  EXPECT_EQ(loaded.GetRelation(5)->thirdClan, SeiryokuRelation::kNoThirdClan);
}

}  // namespace
