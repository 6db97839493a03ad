// New officers in the free records of their id range, placement at set-up, the status
// classes, the list registrations and the generated heads of tribes.
#include "game/world/rules/officers/bushou_creation.h"

#include "fixtures/world/checks/reference_check.h"
#include "fixtures/world/checks/world_consistency.h"
#include "fixtures/world/doubles/map_double.h"
#include "game/army/butai_cleanup.h"
#include "game/army/butai_create.h"
#include "game/core/param_table.h"
#include "game/world/tribes/kokujin.h"
#include "tests/game/army/army_end_fixture.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Each test builds its own world from the rules fixture, so records used up or named in one test
// are free again in the next.
class BushouCreationTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  // Only these five fields are filled in. The id range is not part of the description; it is the
  // separate first argument of CreateBushouFromDescription.
  static BushouTemplate Description(const char* given) {
    BushouTemplate description;
    description.familyName = "Kato";
    description.givenName = given;
    description.status = static_cast<std::int32_t>(BushouStatus::General);
    description.birthYear = 1545;
    description.tousotsu = 61;
    return description;
  }
};

TEST_F(BushouCreationTest, ANewOfficerTakesTheFirstFreeRecordOfHisRange) {
  const BushouIdRange& children = kBushouIdRanges[kChildBushouRange];
  // A given name is enough to mark a record as used, so the search has to pass over children.first
  // and return children.first + 1.
  world_.Bushou(children.first).SetGivenName("Taken");
  CBushou* created = CreateBushouFromDescription(kChildBushouRange, Description("Kiyomasa"));
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->GetIndex(), children.first + 1);
  EXPECT_STREQ(created->GetGivenNameText(), "Kiyomasa");
  EXPECT_EQ(created->tousotsu, 61);
  EXPECT_TRUE(created->IsValid());
  // Every record of the range in use: none.
  for (std::int32_t id = children.first; id < children.end; ++id)
    world_.Bushou(id).SetGivenName("Taken");
  // end is exclusive, so the loop above has named the whole range, including the record just
  // created. The call must then return nullptr and not spill into a neighbouring range.
  EXPECT_EQ(CreateBushouFromDescription(kChildBushouRange, Description("Late")), nullptr);
  // The range count is used here as a range index. It must be refused with nullptr.
  EXPECT_EQ(CreateBushouFromDescription(kBushouIdRangeCount, Description("None")), nullptr);
}

TEST_F(BushouCreationTest, PlacingAServingOfficerOrARoninAtABase) {
  CBushou* serving = &world_.Bushou(60);
  PlaceBushou(serving, static_cast<std::int32_t>(BushouStatus::General), baseA);
  // The expected text is the category digit: "0" for an officer who serves, "2" for a ronin
  // further down. They are the same numbers GetBushouStatusClass gives for these two statuses.
  EXPECT_EQ(CategoriesAt(baseA, serving), "0");
  EXPECT_EQ(serving->GetGundan(), corpsA);
  EXPECT_EQ(AsKyoten(serving->GetLocationObject()), baseA);
  CBushou* ronin = &world_.Bushou(61);
  // The ronin gets a corps first so that the nullptr expected after the placement shows that
  // PlaceBushou took it away, and not merely that he never had one.
  SetBushouGundan(ronin, corpsB);
  PlaceBushou(ronin, static_cast<std::int32_t>(BushouStatus::Ronin), baseB);
  EXPECT_EQ(CategoriesAt(baseB, ronin), "2");
  EXPECT_EQ(ronin->GetGundan(), nullptr);
  EXPECT_TRUE(ronin->IsRonin());
  world_.World().AddBushou(serving);
  EXPECT_TRUE(fixtures::FindWorldInconsistencies().empty())
      << fixtures::DescribeWorldInconsistencies();
}

TEST_F(BushouCreationTest, StatusClassesAndRegistrations) {
  // Classes 0 to 3 belong to the statuses that are listed at a base; -1 marks the statuses without
  // a class, such as Hime and Underage.
  const struct {
    BushouStatus status;
    std::int32_t statusClass;
  } cases[] = {{BushouStatus::General, 0}, {BushouStatus::Prisoner, 1},
               {BushouStatus::Ronin, 2},   {BushouStatus::NotFound, 3},
               {BushouStatus::Hime, -1},   {BushouStatus::Underage, -1},
               {BushouStatus::Gone, -1},   {BushouStatus::NotBorn, -1}};
  // One officer goes through all the statuses, so the class can depend on nothing but the status
  // set last. The status number is printed when a row fails.
  CBushou* officer = &world_.Bushou(62);
  for (const auto& c : cases) {
    officer->SetStatus(c.status);
    EXPECT_EQ(GetBushouStatusClass(officer), c.statusClass) << static_cast<int>(c.status);
  }
  EXPECT_EQ(GetBushouStatusClass(nullptr), -1);
  // A serving officer at a base joins its residents; an under-age one his clan's list.
  officer->SetStatus(BushouStatus::General);
  // Only the location is set here, without PlaceBushou. The entry among the residents is left to
  // RegisterServingBushou.
  officer->SetLocationKyoten(baseA);
  RegisterServingBushou({officer});
  EXPECT_EQ(CategoriesAt(baseA, officer), "0");
  CBushou* child = &world_.Bushou(63);
  child->SetStatus(BushouStatus::Underage);
  // The under-age list belongs to the clan, and the child reaches clan A through this corps.
  SetBushouGundan(child, corpsA);
  RegisterUnderageBushou({child});
  EXPECT_TRUE(Holds(clanA->GetUnderage(), child));
  // Registration goes by status: a General handed to the under-age call must be passed over,
  // although he too belongs to clan A.
  RegisterUnderageBushou({officer});
  EXPECT_FALSE(Holds(clanA->GetUnderage(), officer));
}

}  // namespace

namespace {

// A given-name table of three names and a fixed growth type.
class ChildChoicesDouble final : public IChildBushouChoices {
 public:
  // The double installs itself and keeps the choices it replaced, to put them back in the
  // destructor. names is declared before previous_, so the name table is already built when this
  // initialiser makes the double visible. Nested doubles must end in reverse order of their
  // creation.
  ChildChoicesDouble() : previous_(SetChildBushouChoices(this)) {}
  ~ChildChoicesDouble() { SetChildBushouChoices(previous_); }
  // A copy would hold the same previous_ and restore it on its own destruction, while the first
  // double was still meant to be in use.
  ChildChoicesDouble(const ChildChoicesDouble&) = delete;
  ChildChoicesDouble& operator=(const ChildChoicesDouble&) = delete;

  std::int32_t GivenNameCount() override { return static_cast<std::int32_t>(names.size()); }
  // The index is not checked; it has to lie in 0 to GivenNameCount() - 1.
  std::string GivenName(std::int32_t i) override { return names[static_cast<std::size_t>(i)]; }
  // The value 7 has no meaning beyond being recognisable: the test reads it back from the child's
  // tokuseiProfile.
  std::int32_t ChooseSeichouType(const BushouTemplate&) override { return 7; }
  CSenpou* ChooseInheritedSenpou(const CBushou*, const BushouTemplate&) override { return nullptr; }

  // "Taken" is also the given name of officer 61 in the fixture below, which leaves "Nagamasa" as
  // the one free name.
  std::vector<std::string> names = {"Taken", "Nagamasa"};

 private:
  IChildBushouChoices* previous_;
};

// choices_ is a member while the world is a base, so the double is in place before the constructor
// body runs and is removed again before the world is torn down.
class ChildBushouTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  ChildBushouTest() {
    parent_ = Serve(60, baseA);
    parent_->SetFamilyName("Azai");
    parent_->tousotsu = 80;
    parent_->SetPersonality(3);
    world_.Bushou(61).SetGivenName("Taken");
    Serve(61, baseA);
  }
  ChildChoicesDouble choices_;
  CBushou* parent_ = nullptr;
};

TEST_F(ChildBushouTest, AChildServesBesideTheParentWithHalfHisAbilityAndAFreeName) {
  CBushou* child = CreateChildBushou(parent_, kChildBushouRange);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetBushouIdRange(child), kChildBushouRange);
  EXPECT_STREQ(child->GetGivenNameText(), "Nagamasa");
  EXPECT_TRUE(child->IsGeneral());
  EXPECT_EQ(child->GetGundan(), corpsA);
  EXPECT_EQ(CategoriesAt(baseA, child), "0");
  // With 1560 as the current year the child is born in 1545 and so is already fifteen, which is
  // why he can serve as a General at once.
  EXPECT_EQ(child->birthYear, 1560 - 15);
  // The year of death is drawn, so only its bounds are tested: 1600 up to and including 1629.
  EXPECT_GE(child->deathYear, 1560 + 40);
  EXPECT_LT(child->deathYear, 1560 + 70);
  // Half of the parent's 80 is 40, and a drawn 10 to 39 is added, giving 50 to 79. The child thus
  // stays below this parent.
  EXPECT_GE(child->tousotsu, 80 / 2 + 10);
  EXPECT_LE(child->tousotsu, 80 / 2 + 39);
  EXPECT_NE(child->GetPersonality(), 5);
  EXPECT_LE(child->GetAmbition(), 9);
  EXPECT_EQ(child->tokuseiProfile, 7);
  EXPECT_EQ(child->armouredKaoId, -1);
  EXPECT_TRUE(fixtures::FindWorldInconsistencies().empty())
      << fixtures::DescribeWorldInconsistencies();
}

TEST_F(ChildBushouTest, NoParentAnotherKindOrAFullRangeGiveNone) {
  EXPECT_EQ(CreateChildBushou(nullptr, kChildBushouRange), nullptr);
  EXPECT_EQ(CreateChildBushou(parent_, kChildBushouRange + 1), nullptr);
  const BushouIdRange& children = kBushouIdRanges[kChildBushouRange];
  // The range is filled so that the last call fails for want of a record alone; the same parent
  // and range give a child in the test above.
  for (std::int32_t id = children.first; id < children.end; ++id)
    world_.Bushou(id).SetGivenName("Taken");
  EXPECT_EQ(CreateChildBushou(parent_, kChildBushouRange), nullptr);
}

TEST_F(ChildBushouTest, WithEveryNameBorneTheGivenNameStaysEmpty) {
  // The one name left is borne by officer 61. Running out of names must not stop the creation: the
  // record is still returned, with the parent's family name.
  choices_.names = {"Taken"};
  CBushou* child = CreateChildBushou(parent_, kChildBushouRange);
  ASSERT_NE(child, nullptr);
  EXPECT_STREQ(child->GetGivenNameText(), "");
  EXPECT_STREQ(child->GetFamilyNameText(), "Azai");
}

// A parent marching in a unit: his new child and princess stay at the unit's home base, so
// the unit's end leaves them no reference to it.
class NewbornOfAMarchingParentTest : public army_test::ArmyEndTest {};

TEST_F(NewbornOfAMarchingParentTest, TheNewbornStaysAtTheUnitsHomeBaseAndOutlivesTheUnit) {
  CBushou* parent = Officer(60, baseA_);
  CBushou* member = Officer(61, baseA_);
  // The stocks are set before the dispatch, which asks for 1000 soldiers and for food to carry.
  baseA_->SetSoldiers(1000);
  corps_->SetSupplies(100000);
  CEntityRef to;
  to.SetKyoten(baseB_);
  CButai* unit =
      DispatchButaiFromKyoten({parent, member}, baseA_, 1000, 0, 0,
                              GetParam(ParamId::BUTAI_CARRY_FOOD_PARAM), to, true, true, true);
  ASSERT_NE(unit, nullptr);
  // Without this the test would prove nothing: the parent has to be located in the unit, not at
  // the base, when the newborns are made.
  ASSERT_EQ(parent->GetLocation().GetButaiRaw(), unit);
  CBushou* child = CreateChildBushou(parent, kChildBushouRange);
  CBushou* princess = CreateKakuuHime(parent);
  ASSERT_NE(child, nullptr);
  ASSERT_NE(princess, nullptr);
  EXPECT_EQ(child->GetLocationKyoten(), baseA_);
  EXPECT_EQ(princess->GetLocationKyoten(), baseA_);
  // Category 0 holds the serving officers, so the child must be listed there as well as have the
  // base as his location.
  const GameList<CBushou*>& residents = *baseA_->Residents(0);
  EXPECT_NE(std::find(residents.begin(), residents.end(), child), residents.end());

  // The unit ends by entering the other base, and the parent moves there with it. The unit pointer
  // is not used after this call.
  ButaiEnterKyoten(unit, baseB_, true, false);
  EXPECT_EQ(parent->GetLocationKyoten(), baseB_);
  EXPECT_EQ(child->GetLocationKyoten(), baseA_);
  // The small world holds other unsound references: only the newborns' own are read.
  const std::vector<std::string> broken = fixtures::FindBrokenReferences();
  for (const CBushou* newborn : {child, princess}) {
    // The colon closes the number, so that a search for officer 6 would not also match a line
    // about officer 60.
    const std::string holder = "CBushou " + std::to_string(newborn->GetIndex()) + ":";
    // rfind with position 0 can match only at the start of the line, so a result of 0 means that
    // the newborn himself holds the broken reference.
    for (const std::string& line : broken) EXPECT_NE(line.rfind(holder, 0), 0U) << line;
  }
}

}  // namespace

namespace {

// A tribe's new head: the template officer of the tribe's kind copied into range 11.
class KokujinLeaderTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  KokujinLeaderTest() {
    // The template's id is 2351 plus the tribe's kind, here 2355. The 4 must agree with the kind
    // that Tribe() sets.
    CBushou* model = &world_.Bushou(2351 + 4);
    model->SetFamilyName("Model");
    model->SetGivenName("Head");
    model->tousotsu = 55;
    model->kaoId = 8120;
  }
  CKokujin* Tribe(std::int32_t id, const char* name, bool namedFromTribe) {
    CKokujin* tribe = world_.World().GetKokujin(id);
    tribe->SetName(name);
    // The tribe starts without a node; a test that needs the site's name sets one afterwards.
    world_.PlaceKokujin(id, nullptr);
    tribe->SetKind(4);
    tribe->SetHeadNamedFromTribe(namedFromTribe);
    return tribe;
  }

  // The map double is built on world_, which sits in a base class and therefore exists before it
  // and outlives it.
  fixtures::MapDouble map_{world_};
};

TEST_F(KokujinLeaderTest, TheHeadIsTheTemplateNamedAfterTheTribeOrItsSite) {
  CKokujin* named = Tribe(3, "Iga", true);
  // The site has another name than the tribe, so the family name shows which of the two was used.
  named->SetNode(map_.AddVertex(50, {0, 0}, "Ueno"));
  CBushou* head = CreateKokujinLeader(named);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->GetIndex(), kBushouIdRanges[kKokujinLeaderRange].first);
  EXPECT_STREQ(head->GetFamilyNameText(), "Iga");
  EXPECT_STREQ(head->GetGivenNameText(), "Head");
  EXPECT_EQ(head->tousotsu, 55);
  EXPECT_EQ(head->kaoId, 8120);
  EXPECT_TRUE(head->IsGeneral());
  EXPECT_EQ(head->debutYear, 1559);
  EXPECT_EQ(named->GetHead(), head);

  CKokujin* bySite = Tribe(4, "Saika", false);
  bySite->SetNode(map_.AddVertex(51, {64, 0}, "Kumano"));
  CBushou* second = CreateKokujinLeader(bySite);
  ASSERT_NE(second, nullptr);
  // The first head now has a given name, so his record counts as used and the next one is taken.
  EXPECT_EQ(second->GetIndex(), head->GetIndex() + 1);
  EXPECT_STREQ(second->GetFamilyNameText(), "Kumano");
  EXPECT_EQ(bySite->GetHead(), second);
}

TEST_F(KokujinLeaderTest, AFullRangeOrAMissingTemplateLeavesTheHead) {
  CKokujin* tribe = Tribe(3, "Iga", true);
  // An existing head makes a failed creation visible: he must still be there after each refusal.
  tribe->SetHead(&world_.Bushou(70));
  const BushouIdRange& range = kBushouIdRanges[kKokujinLeaderRange];
  for (std::int32_t id = range.first; id < range.end; ++id) world_.Bushou(id).SetGivenName("Taken");
  EXPECT_EQ(CreateKokujinLeader(tribe), nullptr);
  EXPECT_EQ(tribe->GetHead(), &world_.Bushou(70));
  // Emptying the name frees one record again, so the next nullptr comes from the kind -1 and not
  // from a full range.
  world_.Bushou(range.first).SetGivenName("");
  tribe->SetKind(-1);
  EXPECT_EQ(CreateKokujinLeader(tribe), nullptr);
  EXPECT_EQ(CreateKokujinLeader(nullptr), nullptr);
  EXPECT_EQ(tribe->GetHead(), &world_.Bushou(70));
}

}  // namespace
