// The conquest directive: the three pick tests, loading all nine settings and both
// permissions, apply through the corps instruction, cancel writing nothing, and the page
// placement of the directive and transport pages.
#include "game/command/strategy/kouryaku_directive.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/gundan_services_double.h"
#include "game/command/strategy/map_page_placement.h"
#include "game/world/map/relation_cache.h"
#include "tests/game/command/strategy/strategy_command_harness.h"

#include <gtest/gtest.h>

namespace {

using strategy_command_harness::StrategyCommandTest;

// The player's clan 6: the lord corps 30 (base 20), corps 31 (base 22) led by officer 11,
// the inactive corps 32 (base 23) led by officer 12. Clan 7 is hostile (corps 40, base 21),
// clan 8 allied (corps 41, base 24).
class KouryakuDirectiveTest : public StrategyCommandTest {
 protected:
  // Runs after the harness has built the player's clan, its two corps and the first base, because
  // the lines below hang more corps, bases and officers on them. The relation cache comes last,
  // once both foreign clans and the alliance exist.
  void SetUp() override {
    StrategyCommandTest::SetUp();
    lord_ = player_->GetDaimyou();
    lordCorps_->SetCommander(lord_);
    lordCorps_->SetActive(true);
    otherCorps_->SetActive(true);
    otherBase_ = Join(otherCorps_, world_.PlaceKyoten(22, player_));
    otherCorps_->SetCommander(Officer(11, otherBase_, otherCorps_));
    // Built by hand instead of through Corps(), which would activate it. Corps 32 must stay
    // inactive, since the pick tests and the edit restriction need a corps of the player's own
    // clan in that state.
    idleCorps_ = world_.Record<CGundan>(32);
    world_.MakeGundanValid(idleCorps_, player_);
    player_->AddGundan(idleCorps_, false);
    idleBase_ = Join(idleCorps_, world_.PlaceKyoten(23, player_));
    idleCorps_->SetCommander(Officer(12, idleBase_, idleCorps_));

    enemy_ = &world_.Seiryoku(7);
    world_.MakeSeiryokuValid(enemy_);
    enemyCorps_ = Corps(40, enemy_);
    enemyBase_ = Join(enemyCorps_, world_.PlaceKyoten(21, enemy_));
    ally_ = &world_.Seiryoku(8);
    world_.MakeSeiryokuValid(ally_);
    // The alliance is entered from both sides, so a lookup that starts at either clan finds the 12
    // months. Clan 7 gets no such entry and stays a possible target.
    player_->SetDoumeiMonths(ally_, 12);
    ally_->SetDoumeiMonths(player_, 12);
    allyBase_ = Join(Corps(41, ally_), world_.PlaceKyoten(24, ally_));

    // If Init does not return 1, the assertion leaves SetUp and gtest skips the test body, but
    // TearDown still runs. Reset and the stale mark keep relations from an earlier test out of
    // this world, because the cache is one instance for the whole process.
    ASSERT_EQ(RelationCache::GetInstance().Init(&allocator_), 1);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
  }
  void TearDown() override {
    // The cache works with memory from allocator_, a member of this fixture, so it has to let go
    // before the fixture is destroyed. Otherwise the shared instance would carry dangling memory
    // into the next test.
    RelationCache::GetInstance().Release();
    StrategyCommandTest::TearDown();
  }

  // Turns a record into an active corps of the clan. It gets neither base nor commander here, so a
  // corps that needs land must also go through Join().
  CGundan* Corps(std::int32_t id, CSeiryoku* clan) {
    CGundan* corps = world_.Record<CGundan>(id);
    world_.MakeGundanValid(corps, clan);
    clan->AddGundan(corps, false);
    corps->SetActive(true);
    return corps;
  }
  // Links both directions: the base names its corps and the corps lists the base. Setting one side
  // alone would leave lookups disagreeing. The base's clan is not touched, so place the base for
  // the right clan first. Returning the base lets the call wrap PlaceKyoten.
  static CKyoten* Join(CGundan* corps, CKyoten* base) {
    base->SetGundan(corps);
    corps->AddMemberBase(base);
    return base;
  }

  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
  CBushou* lord_ = nullptr;
  CKyoten* otherBase_ = nullptr;
  CGundan* idleCorps_ = nullptr;
  CKyoten* idleBase_ = nullptr;
  CSeiryoku* enemy_ = nullptr;
  CGundan* enemyCorps_ = nullptr;
  CKyoten* enemyBase_ = nullptr;
  CSeiryoku* ally_ = nullptr;
  CKyoten* allyBase_ = nullptr;
};

TEST_F(KouryakuDirectiveTest, ThePickTestsGiveTheirRefusalsInOrder) {
  const std::vector<CKyoten*> none;
  struct Case {
    const char* name;
    CommandRefusal refusal;
    std::int32_t msgId;
  };
  // The checks run while this table is built, and the loop only compares results. Several rows
  // would fail two tests at once and so fix the order: the clan's own base with no candidates
  // gives 17424 and not 17750, and an ally that is on the candidate list still gives 17425.
  const Case cases[] = {
      {"corps: another clan's base", CheckKouryakuCorpsPick(lordCorps_, enemyBase_), 17569},
      {"corps: the lord's own corps", CheckKouryakuCorpsPick(lordCorps_, base_), 17707},
      {"corps: a corps of the clan", CheckKouryakuCorpsPick(lordCorps_, otherBase_), 0},
      {"corps: an inactive corps", CheckKouryakuCorpsPick(lordCorps_, idleBase_), 0},
      {"target: the clan's own base", CheckKouryakuTargetPick(lordCorps_, otherBase_, none), 17424},
      {"target: an ally", CheckKouryakuTargetPick(lordCorps_, allyBase_, {allyBase_}), 17425},
      {"target: no candidate", CheckKouryakuTargetPick(lordCorps_, enemyBase_, none), 17750},
      {"target: a candidate", CheckKouryakuTargetPick(lordCorps_, enemyBase_, {enemyBase_}), 0},
      {"assist: the edited corps",
       CheckKouryakuAssistPick(lordCorps_, otherCorps_, otherBase_, {otherBase_}), 17747},
      {"assist: an enemy",
       CheckKouryakuAssistPick(lordCorps_, otherCorps_, enemyBase_, {enemyBase_}), 17748},
      {"assist: an inactive corps",
       CheckKouryakuAssistPick(lordCorps_, otherCorps_, idleBase_, {idleBase_}), 17749},
      {"assist: no candidate", CheckKouryakuAssistPick(lordCorps_, otherCorps_, base_, none),
       17750},
      {"assist: the lord's corps", CheckKouryakuAssistPick(lordCorps_, otherCorps_, base_, {base_}),
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.refusal.msgId, c.msgId);
    // Id 0 means the pick is allowed. A refusal carries two text arguments, the second being the
    // lord, even where the edited corps is led by officer 11. The size is asserted first because
    // the next line indexes the list.
    if (c.msgId != 0) {
      ASSERT_EQ(c.refusal.args.size(), 2u);
      EXPECT_EQ(c.refusal.args[1].record, lord_);
    }
  }
  EXPECT_EQ(CheckKouryakuCorpsPick(nullptr, otherBase_).msgId, CommandRefusal::kWithoutText);
  EXPECT_EQ(CheckKouryakuCorpsPick(lordCorps_, nullptr).msgId, CommandRefusal::kWithoutText);
}

TEST_F(KouryakuDirectiveTest, LoadingCopiesEverySettingAndApplyWritesThemAll) {
  // The values differ within each pair, such as 1 and 2 for the two codes and true and false for
  // the two options, so fields read the wrong way round would show. Priority and innovation both
  // load as 2; the apply half separates them with 3 and 1.
  otherCorps_->SetRivalCorps(enemyCorps_);
  otherCorps_->SetCooperatingCorps(lordCorps_);
  otherCorps_->SetSettingA(1);
  otherCorps_->SetSettingB(2);
  otherCorps_->SetOption1(true);
  otherCorps_->SetOption2(false);
  otherCorps_->SetInstructionParameter(2);
  otherCorps_->SetDelegated(0, true);
  otherCorps_->SetDelegated(1, false);

  KouryakuSettings settings;
  LoadKouryakuSettings(settings, otherBase_, 640, 400);
  EXPECT_EQ(settings.base, otherBase_);
  EXPECT_EQ(settings.clickX, 640);
  EXPECT_EQ(settings.clickY, 400);
  EXPECT_EQ(settings.target, enemyCorps_);
  EXPECT_EQ(settings.assist, lordCorps_);
  EXPECT_EQ(settings.attackOthers, 1);
  EXPECT_EQ(settings.priority, 2);
  EXPECT_TRUE(settings.appease);
  EXPECT_FALSE(settings.assimilate);
  EXPECT_TRUE(settings.changeLord);
  EXPECT_FALSE(settings.moveOfficer);
  EXPECT_EQ(settings.innovation, 2);

  // Each loaded value is changed before applying, so a field that apply skipped would still hold
  // its old value in the corps.
  settings.target = nullptr;
  settings.assist = nullptr;
  settings.attackOthers = 0;
  settings.priority = 3;
  settings.appease = false;
  settings.assimilate = true;
  settings.changeLord = false;
  settings.moveOfficer = true;
  settings.innovation = 1;
  ApplyKouryakuSettings(settings);
  // Applying also ends the edit: the copy counts as unloaded afterwards and must be loaded again
  // before another apply.
  EXPECT_FALSE(settings.IsLoaded());
  EXPECT_EQ(otherCorps_->GetRivalCorps(), nullptr);
  EXPECT_EQ(otherCorps_->GetCooperatingCorps(), nullptr);
  EXPECT_EQ(otherCorps_->GetSettingA(), 0);
  EXPECT_EQ(otherCorps_->GetSettingB(), 3);
  // The mask keeps 0x01 active, 0x02 appease and 0x04 assimilate. Appease was turned off and
  // assimilate on, so 0x01 + 0x04 = 0x05. The active bit shares the byte and must survive the
  // write.
  EXPECT_EQ(otherCorps_->GetFlags() & 0x07u, 0x05u);  // active, assimilate; no appease
  EXPECT_EQ(otherCorps_->GetInstructionParameter(), 1);
  EXPECT_FALSE(otherCorps_->IsDelegated(0));
  EXPECT_TRUE(otherCorps_->IsDelegated(1));

  // A code the corps does not accept leaves the stored one.
  LoadKouryakuSettings(settings, otherBase_, 0, 0);
  // Code 2 is refused, so the 0 from the previous apply stays. Priority was reloaded as 3 and is
  // written back unchanged, which shows that one refused code does not disturb its neighbour.
  settings.attackOthers = 2;
  ApplyKouryakuSettings(settings);
  EXPECT_EQ(otherCorps_->GetSettingA(), 0);
  EXPECT_EQ(otherCorps_->GetSettingB(), 3);
}

TEST_F(KouryakuDirectiveTest, CancelAndAnUnloadedCopyWriteNothing) {
  otherCorps_->SetSettingA(1);
  otherCorps_->SetRivalCorps(enemyCorps_);
  otherCorps_->SetDelegated(1, true);
  // The flag byte is kept to compare the corps before and after, since all edits below touch only
  // the copy.
  const std::uint8_t flags = otherCorps_->GetFlags();
  KouryakuSettings settings;
  LoadKouryakuSettings(settings, otherBase_, 10, 10);
  settings.attackOthers = 0;
  settings.target = nullptr;
  settings.moveOfficer = false;
  CancelKouryakuSettings(settings);
  EXPECT_FALSE(settings.IsLoaded());
  EXPECT_EQ(settings.base, nullptr);
  EXPECT_EQ(otherCorps_->GetFlags(), flags);
  EXPECT_EQ(otherCorps_->GetRivalCorps(), enemyCorps_);
  EXPECT_TRUE(otherCorps_->IsDelegated(1));

  KouryakuSettings unloaded;
  // Setting the base by hand does not make the copy loaded; only LoadKouryakuSettings does. Apply
  // must go by the loaded state and ignore this copy although its base leads to a real corps.
  unloaded.base = otherBase_;
  unloaded.attackOthers = -1;
  unloaded.priority = 0;
  ApplyKouryakuSettings(unloaded);
  EXPECT_EQ(otherCorps_->GetFlags(), flags);
}

TEST_F(KouryakuDirectiveTest, AComputerCorpsReadsBothPermissionsAllowedAndWritesNoPlayerSlot) {
  // Both of the player's permissions start as false, while the computer corps loads both as true.
  // If apply wrote those into the player's slots, the last two checks would see true.
  lordCorps_->SetDelegated(0, false);
  lordCorps_->SetDelegated(1, false);
  KouryakuSettings settings;
  LoadKouryakuSettings(settings, enemyBase_, 0, 0);
  EXPECT_TRUE(settings.changeLord);
  EXPECT_TRUE(settings.moveOfficer);
  ApplyKouryakuSettings(settings);
  EXPECT_FALSE(lordCorps_->IsDelegated(0));
  EXPECT_FALSE(lordCorps_->IsDelegated(1));
}

TEST_F(KouryakuDirectiveTest, AvailabilityCandidatesAndTheInactiveCorpsRestriction) {
  EXPECT_TRUE(CheckKouryakuAvailable(lordCorps_).IsAvailable());
  CSeiryoku* landless = &world_.Seiryoku(9);
  world_.MakeSeiryokuValid(landless);
  // Corps 42 is active and valid but never joined to a base, which is what gives 15886. A null
  // corps is refused without a text.
  CGundan* corps = Corps(42, landless);
  EXPECT_EQ(CheckKouryakuAvailable(corps).msgId, 15886);
  EXPECT_EQ(CheckKouryakuAvailable(nullptr).msgId, CommandRefusal::kWithoutText);

  std::vector<CKyoten*> bases;
  CollectKouryakuTargetBases(otherCorps_, bases);
  EXPECT_TRUE(bases.empty());  // no services
  // The collectors take no services argument, so the double's lifetime decides whether they find
  // any. The call above ran before it existed and gave an empty list.
  fixtures::GundanServicesDouble services;
  services.rivals[otherCorps_] = {enemyCorps_};
  services.cooperation[otherCorps_] = {lordCorps_, idleCorps_};
  CollectKouryakuTargetBases(otherCorps_, bases);
  EXPECT_EQ(bases, std::vector<CKyoten*>{enemyBase_});
  // The same vector is passed again and the enemy base is gone from it, so collecting replaces the
  // contents. The idle corps' base is offered here although the pick test turns it down with
  // 17749.
  CollectKouryakuAssistBases(otherCorps_, bases);
  EXPECT_EQ(bases, (std::vector<CKyoten*>{base_, idleBase_}));

  EXPECT_TRUE(IsKouryakuEditRestricted(idleCorps_));
  EXPECT_FALSE(IsKouryakuEditRestricted(otherCorps_));
  // Restriction needs an inactive corps led by someone other than the lord. Corps 32 is still
  // inactive here, and putting the lord in command lifts it.
  idleCorps_->SetCommander(lord_);
  EXPECT_FALSE(IsKouryakuEditRestricted(idleCorps_));
}

TEST(MapPagePlacement, PagesStayInsideTheScreenAndSmallScreensUseTheReversedBounds) {
  struct Case {
    const char* name;
    const MapPagePlacement* page;
    std::int32_t clickX, clickY, width, height;
    std::int32_t x, y;
  };
  constexpr std::int32_t kTop = 40;
  // Expected x is the click less 252, held between 5 and width less 509: 640 gives 388, 0 gives 5,
  // and 1279 stops at 1280 - 509 = 771. On the 400-wide screen the upper bound falls below the
  // lower one, so they swap: 0 stops at -109, 399 stops at 5, and 200 gives -52.
  const Case cases[] = {
      {"directive: middle", &kKouryakuPagePlacement, 640, 700, 1280, 720, 388, 184},
      {"directive: left and top edges", &kKouryakuPagePlacement, 0, 0, 1280, 720, 5, 125},
      {"directive: right and bottom edges", &kKouryakuPagePlacement, 1279, 719, 1280, 720, 771,
       199},
      {"transport: left edge", &kYusouPagePlacement, 0, 500, 1280, 720, 5, 125},
      {"transport: right edge", &kYusouPagePlacement, 1279, 500, 1280, 720, 771, 125},
      {"transport: top edge", &kYusouPagePlacement, 640, 0, 1280, 720, 388, 125},
      {"transport: bottom edge", &kYusouPagePlacement, 640, 719, 1280, 720, 388, 332},
      // 400 x 300: x between 400 - 509 = -109 and 5, y between 300 - 388 = -88 and 125.
      {"small: left", &kYusouPagePlacement, 0, 150, 400, 300, -109, -88},
      {"small: right", &kYusouPagePlacement, 399, 150, 400, 300, 5, -88},
      {"small: top", &kYusouPagePlacement, 200, 0, 400, 300, -52, -88},
      {"small: bottom", &kYusouPagePlacement, 200, 299, 400, 300, -52, -84},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MapPagePosition at = PlaceMapPage(*c.page, c.clickX, c.clickY, c.width, c.height, kTop);
    EXPECT_EQ(at.x, c.x);
    EXPECT_EQ(at.y, c.y);
  }
}

}  // namespace
