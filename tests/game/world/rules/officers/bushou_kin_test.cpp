// Children following a parent who changes clan (or leaves every clan), and officers' life
// status from their years at the game's start.
#include "game/world/rules/officers/bushou_kin.h"

#include "game/world/records/koudou_log.h"
#include "game/world/rules/officers/bushou_release.h"
#include "game/world/sim_presentation.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Names each message by its id, so that posted reports have a text.
class KinMessagePresentation final : public ISimPresentation {
 public:
  // The double takes the place of the current presentation for its lifetime, and the destructor
  // puts that one back.
  KinMessagePresentation() : previous_(SetSimPresentation(this)) {}
  ~KinMessagePresentation() { SetSimPresentation(previous_); }
  KinMessagePresentation(const KinMessagePresentation&) = delete;
  KinMessagePresentation& operator=(const KinMessagePresentation&) = delete;

  const char* GetMsg(std::int32_t msgId, const MsgArg*, std::int32_t) override {
    // The text is kept in a member so that the returned pointer stays valid after the call. The
    // next GetMsg overwrites it, so it must be read or copied before then.
    text_ = "message " + std::to_string(msgId);
    return text_.c_str();
  }
  void PlaySe(std::int32_t, std::int32_t, std::int32_t) override {}
  void PlaySystemVoice(std::int32_t) override {}
  void ShowBushouMessageAt(const char*, const CBushou*, const MapPoint*) override {}
  void PlayMapEffect(std::int32_t, MapPoint) override {}
  std::uint32_t PackArgbToned(std::uint32_t argb) override { return argb; }

 private:
  ISimPresentation* previous_;
  std::string text_;
};

class BushouKinTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  // An under-age child of the first parent (and the second, or none) listed in clan A.
  CBushou* Child(std::int32_t id, CBushou* first, CBushou* second) {
    CBushou* child = &world_.Bushou(id);
    child->father = first;
    child->adoptiveParent = second;
    child->SetStatus(BushouStatus::Underage);
    world_.World().AddBushou(child);
    // The child joins with the status Underage already set and so stands on clan A's under-age
    // list, which the tests examine.
    JoinSeiryoku(child, clanA);
    return child;
  }
  // A child in no corps and on no clan list.
  CBushou* LooseChild(std::int32_t id, CBushou* first) {
    // He is known only through the world's list of officers, so a search of the clans would not
    // find him.
    CBushou* child = &world_.Bushou(id);
    child->father = first;
    child->SetStatus(BushouStatus::Underage);
    world_.World().AddBushou(child);
    return child;
  }
  static std::size_t LogSize() {
    const CKoudouLog* log = GetKoudouLog();
    return log != nullptr ? log->Entries().size() : 0;
  }
};

TEST_F(BushouKinTest, ChildrenFollowTheParentIntoTheNewClan) {
  CBushou* parent = Serve(40, baseA);
  CBushou* aliveSecond = Serve(41, baseA);
  CBushou* goneSecond = &world_.Bushou(42);
  goneSecond->SetStatus(BushouStatus::Gone);
  struct Case {
    std::int32_t id;
    CBushou* first;
    CBushou* second;
    bool follows;
  };
  const Case cases[] = {
      {50, parent, nullptr, true},        // no second parent
      {51, parent, aliveSecond, false},   // the living second parent keeps the child
      {52, parent, goneSecond, true},     // the second parent is gone
      {53, aliveSecond, parent, true},    // the parent is the second parent
      {1935, parent, nullptr, false},     // id range 3 stays with the clan
      {54, aliveSecond, nullptr, false},  // someone else's child
  };
  std::vector<CBushou*> children;
  // The children are created in the order of the cases, so children[i] belongs to cases[i] in the
  // checks below.
  for (const Case& c : cases) children.push_back(Child(c.id, c.first, c.second));

  const CEntityRef dest = At(baseB);
  MoveBushou(parent, corpsB, &dest, false);

  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].id);
    const CBushou* child = children[i];
    // Corps and clan list must agree: a child who follows is in corps B and on clan B's list only,
    // and one who stays is untouched in both.
    EXPECT_EQ(child->GetGundan(), cases[i].follows ? corpsB : corpsA);
    EXPECT_EQ(Holds(clanB->GetUnderage(), child), cases[i].follows);
    EXPECT_EQ(Holds(clanA->GetUnderage(), child), !cases[i].follows);
  }
}

TEST_F(BushouKinTest, AMoveWithinTheClanOrAKeptCorpsTakesNoChildAlong) {
  CBushou* parent = Serve(40, baseA);
  CBushou* child = Child(50, parent, nullptr);
  const CEntityRef dest = At(baseA2);
  MoveBushou(parent, corpsA2, &dest, false);
  // The parent is now in another corps of the same clan, but the child keeps his old one: only a
  // change of clan moves children.
  EXPECT_EQ(child->GetGundan(), corpsA);

  // With the third argument true the children stay where they are, even though corps B belongs to
  // another clan.
  ChangeBushouCorpsLinks(parent, corpsB, true, false);
  EXPECT_EQ(child->GetGundan(), corpsA);
  EXPECT_TRUE(Holds(clanA->GetUnderage(), child));
}

TEST_F(BushouKinTest, WithoutANewCorpsTheChildrenAreDetached) {
  CBushou* parent = Serve(40, baseA);
  CBushou* child = Child(50, parent, nullptr);
  // Range 3 stays behind when a parent joins another clan, but not here: when the parent ends up
  // without a corps, this child is detached like the others.
  CBushou* rangeThree = Child(1935, parent, nullptr);
  MakeBushouMasterless(parent, baseA);
  EXPECT_EQ(parent->GetGundan(), nullptr);
  for (const CBushou* kid : {child, rangeThree}) {
    EXPECT_EQ(kid->GetGundan(), nullptr);
    EXPECT_FALSE(Holds(clanA->GetUnderage(), kid));
  }
}

TEST_F(BushouKinTest, AParentWithoutCorpsTakesTheUnderAgeChildrenOfTheWorld) {
  CBushou* parent = Ronin(40, baseB);
  CBushou* loose = LooseChild(50, parent);
  CBushou* grown = LooseChild(51, parent);
  // Parentage alone is not enough. This child is no longer under age and must be left as he is.
  grown->SetStatus(BushouStatus::Ronin);
  ChangeBushouCorpsLinks(parent, corpsB, false, false);
  EXPECT_EQ(loose->GetGundan(), corpsB);
  EXPECT_TRUE(Holds(clanB->GetUnderage(), loose));
  EXPECT_EQ(grown->GetGundan(), nullptr);
  // A corps of no clan for a parent of no clan: nothing happens.
  CBushou* other = LooseChild(52, parent);
  ChangeBushouCorpsLinks(parent, world_.World().GetGundan(30), false, false);
  EXPECT_EQ(other->GetGundan(), nullptr);
}

TEST_F(BushouKinTest, AChildLeavingThePlayersClanIsReportedWhenAsked) {
  // It has to be in place before the move, because the report's text is fetched while the entry is
  // made.
  KinMessagePresentation messages;
  world_.GameState().SetPlayerGundan(corpsA);
  CBushou* parent = Serve(40, baseA);
  Child(50, parent, nullptr);
  Child(52, parent, nullptr);
  const std::size_t before = LogSize();
  const CEntityRef dest = At(baseB);
  MoveBushou(parent, corpsB, &dest, false);
  // Two children give exactly two entries; this call adds none for the parent himself.
  ASSERT_EQ(LogSize(), before + 2);
  EXPECT_STREQ(GetKoudouLog()->Entries().back()->text, "message 5199");
  EXPECT_EQ(GetKoudouLog()->Entries().back()->kind, 4);

  // Unreported, or leaving a clan that is not the player's: no entry.
  CBushou* second = Serve(43, baseA);
  Child(53, second, nullptr);
  ChangeBushouCorpsLinks(second, corpsB, false, false);
  EXPECT_EQ(LogSize(), before + 2);
  world_.GameState().SetPlayerGundan(corpsB);
  CBushou* third = Serve(44, baseA);
  Child(54, third, nullptr);
  // The report is asked for, but the player now holds corps B. The child leaves clan A and joins
  // the player's clan, which makes no entry.
  ChangeBushouCorpsLinks(third, corpsB, false, true);
  EXPECT_EQ(LogSize(), before + 2);
}

TEST_F(BushouKinTest, LifeStatusFollowsTheYearsAtTheStart) {
  CGameState& state = world_.GameState();
  state.SetStartDate(CGameDate{}.Set(1560, 1, 1, 0));
  state.StartType = 0;
  struct Case {
    std::int16_t birth, death;
    BushouStatus before, after;
  };
  // The start year is 1560. A death in 1559 makes an officer Gone, but one in 1560 does not yet.
  // Born in 1546 he is fourteen and Underage; born in 1545 he is fifteen and a General. Among the
  // living adults a Ronin keeps his status, while a Prisoner becomes a General.
  const Case cases[] = {
      {1500, 1559, BushouStatus::General, BushouStatus::Gone},
      {1561, 1600, BushouStatus::General, BushouStatus::NotBorn},
      {1546, 1600, BushouStatus::NotBorn, BushouStatus::Underage},
      {1545, 1600, BushouStatus::NotBorn, BushouStatus::General},
      {1540, 1560, BushouStatus::Ronin, BushouStatus::Ronin},
      {1540, 1560, BushouStatus::Prisoner, BushouStatus::General},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.birth);
    CBushou& officer = world_.Bushou(60);
    officer.SetBirthYear(c.birth);
    officer.SetDeathYear(c.death);
    officer.SetStatus(c.before);
    UpdateBushouLifeStatus(&officer);
    EXPECT_EQ(officer.status, c.after);
  }
  UpdateBushouLifeStatus(nullptr);
}

TEST_F(BushouKinTest, FixedStartsKeepLifeStatusUnlessThePlayModeIs32) {
  CGameState& state = world_.GameState();
  state.SetStartDate(CGameDate{}.Set(1560, 1, 1, 0));
  CBushou& officer = world_.Bushou(60);
  // By his years he died ten years before the start. Remaining a General therefore shows that the
  // update left him alone, and Gone shows that it ran.
  officer.SetBirthYear(1500);
  officer.SetDeathYear(1550);
  for (std::int32_t start : {1, 2, 4, 5, 6}) {
    SCOPED_TRACE(start);
    state.StartType = start;
    state.PlayMode = 0;
    officer.SetStatus(BushouStatus::General);
    UpdateBushouLifeStatus(&officer);
    EXPECT_TRUE(officer.IsGeneral());
    // The start type stays the same, so the play mode alone makes the difference.
    state.PlayMode = 32;
    UpdateBushouLifeStatus(&officer);
    EXPECT_TRUE(officer.IsGone());
  }
  // Type 3 is not among the fixed starts, so the years count even in play mode 0.
  state.StartType = 3;
  state.PlayMode = 0;
  // The loop left him Gone, so he has to be made a General again for the last check to mean
  // anything.
  officer.SetStatus(BushouStatus::General);
  UpdateBushouLifeStatus(&officer);
  EXPECT_TRUE(officer.IsGone());
}

}  // namespace
