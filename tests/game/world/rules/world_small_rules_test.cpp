// The small setters, the officer-collection check's gate, the evacuation of the officers
// of a base that is given up, the world-wide flags, the relation test of two officers, and
// the rules that hand a base's abandonment and the portrait sets to their owners.
#include "game/world/rules/world_small_rules.h"

#include "fixtures/world/checks/world_consistency.h"
#include "game/save/system_config.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/clans/seiryoku_stats.h"
#include "game/world/orders/kinds/officer_moves.h"
#include "game/world/record_table.h"
#include "game/world/rules/world_rule_hooks.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/game_state.h"
#include "tests/game/world/rules/bushou_rules_world.h"
#include "tests/game/world/rules/death_rules_double.h"
#include "tests/game/world/rules/order_rules_forwarder.h"
#include "tests/game/world/rules/world_rule_hooks_double.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

class WorldSmallRulesTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  // The program's order registry: the evacuation's travel orders register there.
  WorldSmallRulesTest() : BushouRulesWorld(true) {}

  // A fresh fixture is built for each test, and these members come after the world base class in
  // construction order, so they exist only while the world does and are destroyed before it.
  rules_test::OrderRulesForwarder rules_;
  rules_test::DeathRulesDouble deaths_;
};

TEST_F(WorldSmallRulesTest, TheGivenNameKeepsItsFirstEighteenCharacters) {
  CBushou* officer = &world_.Bushou(60);
  // Of the 25 letters passed in, A to R are the first 18, so S to Y are cut off.
  SetBushouGivenName(officer, "ABCDEFGHIJKLMNOPQRSTUVWXY");
  EXPECT_STREQ(officer->givenName, "ABCDEFGHIJKLMNOPQR");
  // Writing two letters over an 18-letter name shows whether the setter clears the field: without
  // clearing, the old C to R would still stand from index 2 on and the loop below would find them.
  SetBushouGivenName(officer, "Ko");
  EXPECT_STREQ(officer->givenName, "Ko");
  // The rest of the field is zero.
  for (std::size_t i = 2; i < sizeof officer->givenName; ++i) EXPECT_EQ(officer->givenName[i], 0);
  // With no officer there is nothing to compare; the call passes by returning.
  SetBushouGivenName(nullptr, "Ko");
}

TEST_F(WorldSmallRulesTest, SettersChangeTheirOneField) {
  CBushou* officer = &world_.Bushou(60);
  SetBushouFaceId(officer, 8104);
  EXPECT_EQ(officer->kaoId, 8104);
  // The whole flag word is kept, so the comparisons below fail if the setter touches any bit
  // besides bit 3.
  const std::uint64_t before = officer->flags;
  SetBushouFlag3(officer, true);
  EXPECT_EQ(officer->flags, before | (1ULL << 3));
  SetBushouFlag3(officer, false);
  // Bit 3 is masked out of the earlier value because the officer may have had it set from the
  // start.
  EXPECT_EQ(officer->flags, before & ~(1ULL << 3));
  SetSeiryokuCrest(clanA, 77);
  EXPECT_EQ(clanA->GetKamon(), 77);
  CSeiryoku* unused = &world_.Seiryoku(5);
  const std::int32_t crest = unused->GetKamon();
  SetSeiryokuCrest(unused, 78);  // not a valid clan: unchanged
  EXPECT_EQ(unused->GetKamon(), crest);
  // The argument is an index: the corps ends up holding the world's own policy record 3, which is
  // why the next line compares against GetGundanHoushin(3).
  SetGundanPolicy(corpsA, 3);
  EXPECT_EQ(corpsA->GetPolicy(), world_.World().GetGundanHoushin(3));
  SetBushouFaceId(nullptr, 1);
  SetGundanPolicy(nullptr, 1);
  SetSeiryokuCrest(nullptr, 1);
}

TEST_F(WorldSmallRulesTest, TheCollectionCheckWaitsWhileRecordsAreBlocked) {
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  // The achievement record belongs to a singleton that outlives the test, so a copy is kept and
  // put back at the end. The checks in between are EXPECTs, which do not return early and so
  // cannot skip the restore.
  const CAchievementRecord saved = record;
  record.Reset();
  world_.GameState().SetRecordBlocked(true);
  CheckOfficerCollectionComplete();
  EXPECT_FALSE(record.IsUnlocked(36));
  // With the block lifted the second call gets past the gate, and the achievement must then stay
  // locked because of the collection itself.
  world_.GameState().SetRecordBlocked(false);
  // Without the collection's world nothing counts as complete.
  CheckOfficerCollectionComplete();
  EXPECT_FALSE(record.IsUnlocked(36));
  record = saved;
}

TEST_F(WorldSmallRulesTest, EvacueesGoToAnotherBaseOfTheirCorpsOrBecomeRonin) {
  // Base 102 gives corps A a second base and so gives the officer of base A a refuge.
  CKyoten* baseA3 = MakeBase(102, corpsA);
  CBushou* withRefuge = Serve(60, baseA);
  CBushou* withoutRefuge = Serve(61, baseA2);  // corps A2 holds no other base
  // The null entry at the end checks that the evacuation passes over gaps in the list.
  const std::vector<CBushou*> evacuees = {withRefuge, withoutRefuge, nullptr};
  EvacuateBushouList(evacuees);
  EXPECT_TRUE(withoutRefuge->IsRonin());
  EXPECT_EQ(withoutRefuge->GetGundan(), nullptr);
  EXPECT_TRUE(withRefuge->IsGeneral());
  EXPECT_EQ(withRefuge->GetGundan(), corpsA);
  // While he travels he is listed at neither base: already gone from base A, and not yet arrived
  // at base 102, as the same check on baseA3 shows.
  EXPECT_EQ(CategoriesAt(baseA, withRefuge), "");
  // His location holds the travel order during the journey. The ASSERT stops the test here on
  // null, since the next check reads the order's kind.
  const CMeirei* travel = withRefuge->location.GetMeireiRaw();
  ASSERT_NE(travel, nullptr) << "on his way to base 102";
  EXPECT_EQ(travel->GetKind(), CMeireiIdou::kKind);
  EXPECT_EQ(CategoriesAt(baseA3, withRefuge), "");
  // Moving an officer touches the lists of bases, corps and orders, so the whole world is checked
  // for links that no longer agree.
  EXPECT_TRUE(fixtures::FindWorldInconsistencies().empty())
      << fixtures::DescribeWorldInconsistencies();
}

}  // namespace

namespace {

class WorldPassesTest : public ::testing::Test, protected rules_test::BushouRulesWorld {};

TEST_F(WorldPassesTest, ABaseMissingFromItsRecordedCorpsJoinsTheMainCorps) {
  // Listed by corps A2 but recorded in corps A: it moves to the main corps' list.
  CKyoten* strayed = MakeBase(102, corpsA2);
  // SetGundan rewrites the record in the base and leaves the list of corps A2 alone, which
  // produces the mismatch.
  strayed->SetGundan(corpsA);
  // Listed by the main corps but recorded in corps A2: only the record changes.
  CKyoten* misrecorded = MakeBase(103, corpsA);
  misrecorded->SetGundan(corpsA2);
  // One pass handles both bases, and one condition catches both: the corps recorded in the base
  // does not list it. The strayed base then has to leave the list of corps A2, while the
  // misrecorded one already stands in the main corps' list and needs just its record changed.
  FixMapObjectCorps();
  EXPECT_EQ(strayed->GetGundan(), corpsA);
  EXPECT_TRUE(corpsA->HasMemberBase(strayed));
  EXPECT_FALSE(corpsA2->HasMemberBase(strayed));
  EXPECT_EQ(misrecorded->GetGundan(), corpsA);
  EXPECT_TRUE(corpsA->HasMemberBase(misrecorded));
  // A base its corps lists stays where it is.
  EXPECT_EQ(baseA2->GetGundan(), corpsA2);
  EXPECT_TRUE(corpsA2->HasMemberBase(baseA2));
}

TEST_F(WorldPassesTest, TheCastellanSnapshotRecordsEveryBaseOnce) {
  baseA->SetJoushu(&world_.Bushou(90));
  SnapshotCastellans();
  EXPECT_EQ(GetCastellanSnapshot().at(baseA), &world_.Bushou(90));
  // A base without a castellan still has an entry, holding null; at() would not find a base that
  // had been left out.
  EXPECT_EQ(GetCastellanSnapshot().at(baseB), nullptr);
  baseA->SetJoushu(nullptr);
  EXPECT_EQ(GetCastellanSnapshot().at(baseA), &world_.Bushou(90)) << "a snapshot, not a view";
  SnapshotCastellans();
  // Taking the snapshot again replaces the old entry, so officer 90 is gone although the base now
  // has nobody to put in his place.
  EXPECT_EQ(GetCastellanSnapshot().at(baseA), nullptr);
}

TEST_F(WorldPassesTest, InnovationIsRecomputedForEveryClan) {
  world_.SetSeiryokuInPlay({clanA, clanB});
  // 999 is a marker: a clan that the pass skipped would still show it below.
  for (CSeiryoku* clan : {clanA, clanB}) clan->SetInnovation(999);
  RecomputeAllInnovation();
  EXPECT_EQ(clanA->GetInnovation(), CalcInnovation(clanA));
  EXPECT_EQ(clanB->GetInnovation(), CalcInnovation(clanB));
}

}  // namespace

namespace {

class WorldSettersTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  // The double installs itself when the fixture is built and puts the former hooks back when it is
  // destroyed, so each test starts with an empty log and leaves no hooks behind.
  rules_test::WorldRuleHooksDouble worldHooks_;
};

TEST_F(WorldSettersTest, RecordSettersChangeTheirOneField) {
  SetSeiryokuMark(clanA, 1);
  EXPECT_EQ(clanA->GetSignedValue(), 1);
  SetSeiryokuMark(clanA, 0);
  EXPECT_EQ(clanA->GetSignedValue(), 0);
  CKukaku& district = baseA->District(2);
  SetKukakuSpeciality(&district, 74);
  EXPECT_EQ(district.specialKind, 74);
  SetKukakuSpeciality(&district, -1);
  // -1 is stored as it is, not rejected or clamped.
  EXPECT_EQ(district.specialKind, -1);
  CKokujin* tribe = world_.PlaceKokujin(4, clanA);
  const std::uint8_t others = tribe->GetStateFlags();
  SetKokujinFlag3(tribe, true);
  EXPECT_TRUE(tribe->IsRandomKind());
  // Comparing the whole byte shows that bit 3, worth 8, is added and the other bits stay.
  // IsRandomKind reads that same bit.
  EXPECT_EQ(tribe->GetStateFlags(), others | (1u << 3));
  SetKokujinFlag3(tribe, false);
  EXPECT_EQ(tribe->GetStateFlags(), others);
  tribe->SetHead(&world_.Bushou(70));
  // The two links get different officers, so clearing the wrong one would show in the checks
  // below.
  tribe->SetHistoricalHead(&world_.Bushou(71));
  ClearKokujinLink(tribe);
  EXPECT_EQ(tribe->GetHistoricalHead(), nullptr);
  EXPECT_EQ(tribe->GetHead(), &world_.Bushou(70)) << "the first link stays";
  // Null records are left alone.
  SetSeiryokuMark(nullptr, 1);
  SetKukakuSpeciality(nullptr, 66);
  SetKokujinFlag3(nullptr, true);
  ClearKokujinLink(nullptr);
}

TEST_F(WorldSettersTest, TheWorldWideFlagsReachEveryClanAndProvinceOfTheWorld) {
  for (const std::int32_t id : {3, 4}) world_.MakeKuniValid(world_.World().GetKuni(id));
  world_.SetSeiryokuInPlay({clanA, clanB});
  // The province checks below loop over this list, so an empty list would let them pass without
  // testing anything.
  ASSERT_EQ(world_.World().GetKuniList().size(), 2u);
  struct Case {
    bool on;
    std::int32_t which;
    std::uint16_t clanBits;  // bits 8 and 9 of every clan
    std::uint8_t firstByte, secondByte;
  };
  // Applied in order: each row sees what the rows before it left.
  const Case cases[] = {
      {true, 0, 0x100, 1, 0},  {true, 1, 0x300, 1, 1},
      {false, 0, 0x200, 0, 1}, {false, 5, 0x200, 0, 1},  // no such flag: nothing changes
      {false, 1, 0x000, 0, 0},
  };
  // Flag 0 is bit 8 of a clan and the first byte of a province, flag 1 is bit 9 and the second
  // byte. After two rows both are on (0x300, 1, 1); switching flag 0 off in the third leaves 0x200
  // and 0, 1, and the row with flag 5 must leave exactly that.
  for (const Case& c : cases) {
    SetAllSeiryokuFlag(c.on, c.which);
    SetAllKuniFlag(c.on, c.which);
    for (const CSeiryoku* clan : {clanA, clanB})
      EXPECT_EQ(clan->GetFlags() & 0x300, c.clanBits) << c.on << " " << c.which;
    for (const CKuni* province : world_.World().GetKuniList()) {
      EXPECT_EQ(province->GetEventFlagA(), c.firstByte) << c.on << " " << c.which;
      EXPECT_EQ(province->GetEventFlagB(), c.secondByte) << c.on << " " << c.which;
    }
  }
}

TEST_F(WorldSettersTest, TheMapNodeTableEndsAfterItsLastRecord) {
  // The end is exclusive: it equals the record count, so the last valid id is one less and the end
  // itself yields null.
  EXPECT_EQ(GetMapNodeEnd(), GetRecordTableCount(RecordTable::MapNode));
  EXPECT_NE(world_.World().GetMapNode(GetMapNodeEnd() - 1), nullptr);
  EXPECT_EQ(world_.World().GetMapNode(GetMapNodeEnd()), nullptr);
}

TEST_F(WorldSettersTest, EitherRelationHoldsForKinOrOneLineageInBothOrders) {
  CBushou* a = Serve(60, baseA);
  CBushou* b = Serve(61, baseA);
  struct Case {
    const char* what;
    std::int16_t lineageA, lineageB;
    bool bIsMaiden, bIsMothersSon;
    bool related;
  };
  const Case cases[] = {
      {"strangers", 500, 501, false, false, false},
      {"one lineage", 500, 500, false, false, true},
      {"a maiden of the lineage is no kin but shares it", 500, 500, true, false, true},
      {"a mother is kin of another lineage", 500, 501, false, true, true},
  };
  // Status and mother are set anew in each row, so nothing carries over from the row before. Each
  // row makes four calls, because neither the order of the officers nor sameLineageFirst may
  // change the answer.
  for (const Case& c : cases) {
    a->SetLineage(c.lineageA);
    b->SetLineage(c.lineageB);
    b->SetStatus(c.bIsMaiden ? BushouStatus::Hime : BushouStatus::General);
    // The link is stored in b alone, so the call with a first has to find it in its second
    // argument.
    b->SetMother(c.bIsMothersSon ? a : nullptr);
    for (const bool sameLineageFirst : {false, true}) {
      EXPECT_EQ(BushouRelationEither(a, b, sameLineageFirst), c.related) << c.what;
      EXPECT_EQ(BushouRelationEither(b, a, sameLineageFirst), c.related) << c.what;
    }
  }
  b->SetStatus(BushouStatus::General);
  // A missing officer is related to nobody, and two nulls do not count as one lineage.
  EXPECT_FALSE(BushouRelationEither(a, nullptr, false));
  EXPECT_FALSE(BushouRelationEither(nullptr, nullptr, true));
}

TEST_F(WorldSettersTest, ACheckedAbandonmentRunsTheChecksFirst) {
  AbandonKyotenChecked(baseA2);
  AbandonKyotenChecked(nullptr);
  // 101 is the index of baseA2. The exact log also shows that the null call reached neither hook,
  // since the double would have logged "checks none" or "abandon none".
  EXPECT_EQ(worldHooks_.log, (std::vector<std::string>{"checks 101", "abandon 101"}));
}

TEST_F(WorldSettersTest, ThePortraitOptionChoosesTheSets) {
  CSystemOptions& options = Options();
  // The options are shared beyond this test, so the value is put back at the end.
  const std::int32_t saved = options.Get(33);
  struct Case {
    std::int32_t option;
    std::vector<std::string> calls;
  };
  // Options 1 and 2 switch the other set off before switching their own on. Values other than
  // these, tried here with 0 and 3, switch both off first and then restore the missing portraits
  // before the DLC ones are applied.
  const Case cases[] = {
      {1, {"set B off", "set A on"}},
      {2, {"set A off", "set B on"}},
      {0, {"set A off", "set B off", "restore", "dlc"}},
      {3, {"set A off", "set B off", "restore", "dlc"}},
  };
  for (const Case& c : cases) {
    options.Set(33, c.option);
    // One double serves all the rows, so the calls of the row before must be dropped.
    worldHooks_.log.clear();
    ApplyPortraitOption();
    EXPECT_EQ(worldHooks_.log, c.calls) << "option " << c.option;
  }
  options.Set(33, saved);
}

// A plain TEST with its own world is used because the fixture above would install hooks.
TEST(WorldSettersWithoutHooksTest, TheHookedRulesDoNothingWithoutHooks) {
  rules_test::BushouRulesWorld world;
  // This also depends on earlier doubles having restored the null they found. With hooks present
  // the calls below would go to them and the test would prove nothing.
  ASSERT_EQ(GetWorldRuleHooks(), nullptr);
  AbandonKyotenChecked(world.baseA);
  ApplyPortraitOption();
  EXPECT_TRUE(world.baseA->IsOnMap());
}

}  // namespace
