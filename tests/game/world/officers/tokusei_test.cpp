// Trait, trait-requirement and growth-type records: fixed parts, names, requirement tests
// and the list builders over the traits.
#include "game/world/officers/tokusei.h"

#include "fixtures/world/record_bytes.h"
#include "fixtures/world/test_world.h"
#include "game/save/archive.h"
#include "game/world/officers/bushou.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Bytes of a trait's fixed part before its sort order, and after it.
constexpr std::int32_t kTraitBytesBeforeSort = 15 + 15 + 124 + 124 + 2 + 2 + 8;
// That is 67 bytes: thirty-two values of two bytes, then condition, chance and duration at one
// byte each. With the 290 bytes before the sort order and the sort byte itself, a trait takes 358
// bytes.
constexpr std::int32_t kTraitBytesAfterSort = 32 * 2 + 3;
// A 32-byte name, then one requirement byte per trait id: 279 bytes. From version 25 on, one sort
// byte follows, which makes 280.
constexpr std::int32_t kProfileBytesV24 = 32 + 247;

// One fixed-part transfer over a buffer at a data version; the bytes used, -1 on failure.
template <class Record>
std::int32_t TransferFixedAt(Record& record, std::vector<std::uint8_t>& bytes, std::int32_t mode,
                             std::int32_t version, bool typed = false) {
  // A new archive per transfer starts at position zero, so the position returned at the end is the
  // byte count of this record alone.
  CArchive archive;
  archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()), mode, typed);
  archive.SetVersion(version);
  if (!record.SerializeFixed(archive)) return -1;
  return archive.GetPosition();
}

// Saves into an oversized buffer and trims it to the bytes used, so callers can compare both
// length and content.
template <class Record>
std::vector<std::uint8_t> SaveFixedAt(Record& record, std::int32_t version, bool typed = false) {
  std::vector<std::uint8_t> bytes(4096);
  const std::int32_t used = TransferFixedAt(record, bytes, CArchive::kModeSave, version, typed);
  // A failed save reports -1. Clamping it to 0 gives an empty vector; cast directly to size_t, -1
  // would become a huge size.
  bytes.resize(static_cast<std::size_t>(std::max(used, 0)));
  return bytes;
}

class TokuseiTest : public ::testing::Test {
 protected:
  // These accessors dereference the lookup without a null check, so a test may pass only ids that
  // have a record: 0 to 246 for traits.
  CTokusei& Trait(std::int32_t id) { return *world_.World().GetTokusei(id); }
  CTokuseiJouken& Requirement(std::int32_t id) { return *world_.World().GetTokuseiJouken(id); }
  CTokuseiProfile& Profile(std::int32_t id) { return *world_.World().GetTokuseiProfile(id); }
  // strncpy fills the rest of the field with zeros, so nothing of a longer earlier name remains.
  // It adds no terminator when the text fills the field.
  void Name(CTokusei& trait, const char* first, const char* second) {
    std::strncpy(trait.name, first, sizeof trait.name);
    std::strncpy(trait.name2, second, sizeof trait.name2);
  }
  fixtures::TestWorld world_;
};

TEST_F(TokuseiTest, AFixedPartLoadsFieldByFieldAndSavesTheSameBytes) {
  fixtures::RecordBytes bytes;
  // The pattern covers the 278 bytes of the four text fields. The two-byte link ids follow, next
  // as 12 and previous as -1.
  bytes.Pattern(15 + 15 + 124 + 124).Id(12).Id(-1);
  // 0xFE sits in the worth byte, which is signed and must load as -2.
  bytes.Fixed({3, 7, 0xFE, 1, 2, 50, 1, 9});  // tier .. grade
  // 0xC8 is 200 unsigned but would be -56 if read as signed, so this value tells the two apart.
  bytes.Fixed({0xC8});                        // sort order
  // Values are stored low byte first. The last one has the bytes 1F 80, which is 0x801F, or -32768
  // + 31 as a signed 16-bit number; this checks the sign as well as the byte order.
  for (std::int32_t i = 0; i < 32; ++i)
    bytes.Fixed({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i == 31 ? 0x80 : 0)});
  bytes.Fixed({4, 30, 0xFF});  // condition, chance, duration
  std::vector<std::uint8_t> in = bytes.Bytes();
  ASSERT_EQ(in.size(), static_cast<std::size_t>(kTraitBytesBeforeSort + 1 + kTraitBytesAfterSort));

  CTokusei& trait = Trait(5);
  ASSERT_EQ(TransferFixedAt(trait, in, CArchive::kModeLoad, 34),
            static_cast<std::int32_t>(in.size()));
  // The links travel as ids and are turned into record pointers on load; -1 becomes null.
  EXPECT_EQ(trait.GetNext(), &Trait(12));
  EXPECT_EQ(trait.GetPrevious(), nullptr);
  EXPECT_EQ(trait.GetTier(), 3);
  EXPECT_EQ(trait.GetCategory(), 7);
  EXPECT_EQ(trait.GetWorth(), -2);
  EXPECT_EQ(trait.GetSkipWorth(), 1);
  EXPECT_EQ(trait.GetActivationClass(), 2);
  EXPECT_EQ(trait.GetThreshold(), 50);
  EXPECT_EQ(trait.GetKind(), 1);
  EXPECT_EQ(trait.GetByte302(), 9);
  EXPECT_EQ(trait.GetSortOrder(), 200);  // the one unsigned byte
  EXPECT_EQ(trait.GetValue(1), 1);
  EXPECT_EQ(trait.GetValue(31), -32768 + 31);
  EXPECT_EQ(trait.GetCondition(), 4);
  EXPECT_EQ(trait.GetChance(), 30);
  EXPECT_EQ(trait.GetDuration(), -1);

  // Comparing all the saved bytes also covers the names and texts, which none of the getters above
  // looks at.
  EXPECT_EQ(SaveFixedAt(trait, 34), bytes.Bytes());
  // The typed form carries the same fields.
  const std::vector<std::uint8_t> typed = SaveFixedAt(trait, 34, true);
  ASSERT_FALSE(typed.empty());
  CTokusei& copy = Trait(6);
  std::vector<std::uint8_t> typedIn = typed;
  ASSERT_EQ(TransferFixedAt(copy, typedIn, CArchive::kModeLoad, 34, true),
            static_cast<std::int32_t>(typed.size()));
  // The copy is saved in the untyped form, so the original bytes show that the fields survived the
  // typed round trip without this test knowing the typed layout.
  EXPECT_EQ(SaveFixedAt(copy, 34), bytes.Bytes());
}

TEST_F(TokuseiTest, TheSortOrderTravelsOnlyAfterDataVersion24) {
  CTokusei& trait = Trait(2);
  trait.sortOrder = 77;
  // Version 24 is the last one without the sort byte: 357 bytes here against 358 at version 25.
  EXPECT_EQ(SaveFixedAt(trait, 24).size(),
            static_cast<std::size_t>(kTraitBytesBeforeSort + kTraitBytesAfterSort));
  EXPECT_EQ(SaveFixedAt(trait, 25).size(),
            static_cast<std::size_t>(kTraitBytesBeforeSort + 1 + kTraitBytesAfterSort));
}

TEST_F(TokuseiTest, ALinkIdNamingNoTraitLoadsAsNoLink) {
  // 247 is the first id past the trait table, whose last id is 246.
  for (const std::int32_t id : {247, 0xFFFE, -1}) {
    fixtures::RecordBytes bytes;
    bytes.Zero(15 + 15 + 124 + 124).Id(id).Id(id).Zero(8 + 1 + kTraitBytesAfterSort);
    std::vector<std::uint8_t> in = bytes.Bytes();
    CTokusei& trait = Trait(1);
    // Both links start out non-null, so the nulls checked below must come from the load and not
    // from a fresh record.
    trait.next = trait.previous = &Trait(3);
    ASSERT_GT(TransferFixedAt(trait, in, CArchive::kModeLoad, 34), 0) << id;
    EXPECT_EQ(trait.GetNext(), nullptr) << id;
    EXPECT_EQ(trait.GetPrevious(), nullptr) << id;
  }
}

TEST_F(TokuseiTest, ATruncatedFixedPartFails) {
  // 300 bytes end nine bytes into the values, after the 290 leading bytes and the sort byte.
  std::vector<std::uint8_t> in(kTraitBytesBeforeSort + 10, 0);
  EXPECT_EQ(TransferFixedAt(Trait(1), in, CArchive::kModeLoad, 34), -1);
  // One byte short: only the last requirement entry is missing, and that must be enough to fail
  // the load.
  std::vector<std::uint8_t> shortProfile(kProfileBytesV24 - 1, 0);
  EXPECT_EQ(TransferFixedAt(Profile(1), shortProfile, CArchive::kModeLoad, 24), -1);
}

TEST_F(TokuseiTest, AGrowthTypeReadAtVersion24ConsumesItsNameAndRequirementsOnly) {
  // The eight surplus bytes would reveal a read past the version 24 layout, and the first of them
  // serves as the sort order 0x11 at version 25.
  std::vector<std::uint8_t> in(kProfileBytesV24 + 8, 0x11);
  // Eight bytes are the seven letters and the terminator. The rest of the 32-byte name stays 0x11
  // and must come back unchanged in the save below.
  std::memcpy(in.data(), "Warrior", 8);
  // The requirement table starts right after the name, so offset 32 + 10 is the entry of trait 10.
  in[32 + 10] = 3;
  in[32 + 11] = 255;
  CTokuseiProfile& profile = Profile(4);
  profile.sortOrder = 42;
  EXPECT_EQ(TransferFixedAt(profile, in, CArchive::kModeLoad, 24), kProfileBytesV24);
  EXPECT_EQ(profile.GetSortOrder(), 42);  // left at its previous value
  EXPECT_STREQ(profile.GetName(), "Warrior");
  EXPECT_EQ(profile.requirement[10], 3);
  EXPECT_EQ(profile.requirement[11], 255);

  EXPECT_EQ(TransferFixedAt(profile, in, CArchive::kModeLoad, 25), kProfileBytesV24 + 1);
  EXPECT_EQ(profile.GetSortOrder(), 0x11);
  EXPECT_EQ(SaveFixedAt(profile, 25), std::vector<std::uint8_t>(in.begin(), in.begin() + 280));
}

TEST_F(TokuseiTest, ARequirementsFixedPartIsItsFiveBytes) {
  // The bytes are the minimums for LEA, VAL, INT and POL, then the female-only flag. 0xFF loads as
  // -1 because the minimums are signed.
  std::vector<std::uint8_t> in = {60, 0xFF, 0, 40, 1};
  CTokuseiJouken& requirement = Requirement(7);
  ASSERT_EQ(TransferFixedAt(requirement, in, CArchive::kModeLoad, 34), 5);
  EXPECT_EQ(requirement.minLea, 60);
  EXPECT_EQ(requirement.minVal, -1);
  EXPECT_EQ(requirement.femaleOnly, 1);
  EXPECT_EQ(SaveFixedAt(requirement, 34), in);
}

TEST_F(TokuseiTest, SavedPartsTransferNothing) {
  CArchive archive;
  std::vector<std::uint8_t> buffer(16);
  archive.OpenFixedBuffer(buffer.data(), 16, CArchive::kModeSave, false);
  // Success alone would not show that nothing was written, so the position is checked after the
  // three calls. The records' data travels through SerializeFixed instead.
  EXPECT_TRUE(Trait(1).Serialize(archive));
  EXPECT_TRUE(Requirement(1).Serialize(archive));
  EXPECT_TRUE(Profile(1).Serialize(archive));
  EXPECT_EQ(archive.GetPosition(), 0);
}

TEST_F(TokuseiTest, ResetReturnsEveryRecordToItsFreshState) {
  CTokusei& trait = Trait(8);
  Name(trait, "Brave", "Heart");
  trait.next = &Trait(9);
  // This is the field GetByte302 reads, the last of the eight single bytes before the sort order.
  trait.grade = 4;
  trait.values[3] = 9;
  trait.Reset();
  EXPECT_FALSE(trait.IsValid());
  EXPECT_EQ(trait.GetNext(), nullptr);
  EXPECT_EQ(trait.GetByte302(), 0);
  EXPECT_EQ(trait.GetValue(3), 0);

  CTokuseiJouken& requirement = Requirement(2);
  EXPECT_EQ(requirement.minLea, -1);  // fresh: never satisfied
  requirement.minLea = requirement.minVal = requirement.minInt = requirement.minPol = 0;
  requirement.femaleOnly = 1;
  requirement.Reset();
  EXPECT_EQ(requirement.minPol, -1);
  EXPECT_EQ(requirement.femaleOnly, 0);
  // A requirement stays valid even with minimums that nobody can meet; validity does not depend on
  // its contents, unlike traits and growth types, which need a name.
  EXPECT_TRUE(requirement.IsValid());

  CTokuseiProfile& profile = Profile(3);
  // 255 marks a trait the growth type does not hold, so a fresh growth type must not be filled
  // with zeros: 0 would name requirement 0.
  EXPECT_EQ(profile.requirement[0], 255);
  std::strcpy(profile.name, "Scholar");
  profile.requirement[5] = 1;
  profile.sortOrder = 3;
  profile.Reset();
  EXPECT_FALSE(profile.IsValid());
  EXPECT_EQ(profile.requirement[5], 255);
  EXPECT_EQ(profile.GetSortOrder(), 0);
}

TEST_F(TokuseiTest, NamesJoinTheTwoPartsUnlessTheSecondBeginsWithABlank) {
  CTokusei& trait = Trait(10);
  Name(trait, "Iron", "Wall");
  EXPECT_STREQ(trait.GetName(), "Iron Wall");
  EXPECT_STREQ(trait.GetTwoLineName(), "Iron\nWall");
  EXPECT_STREQ(trait.GetFirstName(), "Iron");
  // A blank at the start of the second part drops both that part and the separator, in the
  // one-line and the two-line form alike.
  Name(trait, "Archer", " ");
  EXPECT_STREQ(trait.GetName(), "Archer");
  EXPECT_STREQ(trait.GetTwoLineName(), "Archer");
  // A first part that fills its 15 bytes still ends where the field ends.
  std::memcpy(trait.name, "ABCDEFGHIJKLMNO", 15);
  // The second part is still the blank set above. The first has no terminator, so the getter has
  // to stop after 15 bytes by itself.
  EXPECT_STREQ(trait.GetName(), "ABCDEFGHIJKLMNO");
}

TEST_F(TokuseiTest, GetValueAnswersZeroOutsideItsIndices) {
  CTokusei& trait = Trait(1);
  trait.values[0] = 5;
  trait.values[31] = -7;
  EXPECT_EQ(trait.GetValue(0), 5);
  EXPECT_EQ(trait.GetValue(31), -7);
  EXPECT_EQ(trait.GetValue(-1), 0);
  EXPECT_EQ(trait.GetValue(32), 0);
}

TEST_F(TokuseiTest, OrdinaryTraitsLeaveOutNineIdsCategory9AndInvalidOnes) {
  // The traits are named first because an unnamed one is invalid and never ordinary; without a
  // name, 113 would be refused for the wrong reason.
  Name(Trait(112), "A", "B");
  Name(Trait(113), "A", "B");
  Name(Trait(126), "A", "B");
  EXPECT_TRUE(Trait(112).IsOrdinary());
  EXPECT_FALSE(Trait(113).IsOrdinary());
  EXPECT_TRUE(Trait(126).IsOrdinary());
  Trait(126).category = 9;
  EXPECT_FALSE(Trait(126).IsOrdinary());
  Trait(112).name[0] = '\0';
  EXPECT_FALSE(Trait(112).IsOrdinary());
}

// Minimums and abilities share the order LEA, VAL, INT, POL. The minimums are signed because -1 is
// a meaningful value.
struct IsMetCase {
  std::int8_t minimums[4];
  std::uint8_t femaleOnly;
  std::int32_t abilities[4];
  bool female;
  bool met;
};

TEST_F(TokuseiTest, ARequirementIsMetByAbilitiesAtItsMinimums) {
  // In the last case an ability of 99 fails a minimum of -1. A plain comparison would accept it,
  // so a negative minimum has to be refused separately.
  const IsMetCase cases[] = {
      {{0, 0, 0, 0}, 0, {0, 0, 0, 0}, false, true},
      {{0, 0, 0, 0}, 1, {99, 99, 99, 99}, false, false},
      {{0, 0, 0, 0}, 1, {0, 0, 0, 0}, true, true},
      {{60, 0, 0, 40}, 0, {60, 0, 0, 40}, false, true},
      {{60, 0, 0, 40}, 0, {59, 99, 99, 99}, false, false},
      {{60, 0, 0, 40}, 0, {99, 99, 99, 39}, false, false},
      {{0, -1, 0, 0}, 0, {99, 99, 99, 99}, true, false},
  };
  // One record serves all the cases, so the loop must set all five fields; a value left over would
  // leak into the next case.
  CTokuseiJouken& requirement = Requirement(0);
  for (const IsMetCase& c : cases) {
    requirement.minLea = c.minimums[0];
    requirement.minVal = c.minimums[1];
    requirement.minInt = c.minimums[2];
    requirement.minPol = c.minimums[3];
    requirement.femaleOnly = c.femaleOnly;
    EXPECT_EQ(
        requirement.IsMet(c.abilities[0], c.abilities[1], c.abilities[2], c.abilities[3], c.female),
        c.met)
        << int{c.minimums[0]} << " " << int{c.minimums[3]} << " female " << c.female;
  }
}

TEST_F(TokuseiTest, TheRequirementTextNamesEachPositiveMinimum) {
  struct TextCase {
    std::int8_t minimums[4];
    std::uint8_t femaleOnly;
    const char* text;
  };
  // Numbers are padded to two places, so 5 gives "VAL+ 5 ", and each ability ends in a blank.
  // "Default Traits" appears when the minimums are all zero, while all -1 gives neither it nor an
  // ability.
  const TextCase cases[] = {
      {{0, 0, 0, 0}, 0, "Default Traits "},  {{0, 0, 0, 0}, 1, "Default Traits Female"},
      {{60, 0, 0, 40}, 0, "LEA+60 POL+40 "}, {{0, 5, 70, 0}, 0, "VAL+ 5 INT+70 "},
      {{-1, -1, -1, -1}, 1, "Female"},
  };
  CTokuseiJouken& requirement = Requirement(3);
  for (const TextCase& c : cases) {
    requirement.minLea = c.minimums[0];
    requirement.minVal = c.minimums[1];
    requirement.minInt = c.minimums[2];
    requirement.minPol = c.minimums[3];
    requirement.femaleOnly = c.femaleOnly;
    EXPECT_STREQ(requirement.GetText(), c.text);
  }
}

TEST_F(TokuseiTest, AGrowthTypeNamesARequirementOnlyForValidTraitsItHolds) {
  CTokuseiProfile& profile = Profile(0);
  Name(Trait(20), "Sharp", " ");
  // The table is indexed by trait id and holds a requirement id, so trait 20 asks for requirement
  // 6.
  profile.requirement[20] = 6;
  // Trait 21 has an entry but no name, while trait 22 below has a name but no entry. Each fails
  // one of the two conditions.
  profile.requirement[21] = 6;
  profile.requirement[22] = 255;
  Name(Trait(22), "Dull", " ");
  EXPECT_EQ(profile.GetRequirement(&Trait(20)), &Requirement(6));
  EXPECT_EQ(profile.GetRequirement(20), &Requirement(6));
  EXPECT_EQ(profile.GetRequirement(&Trait(21)), nullptr);  // not a valid trait
  EXPECT_EQ(profile.GetRequirement(22), nullptr);          // not in the growth type
  EXPECT_EQ(profile.GetRequirement(247), nullptr);
  EXPECT_EQ(profile.GetRequirement(-1), nullptr);
  EXPECT_EQ(profile.GetRequirement(nullptr), nullptr);
  // An entry beyond the requirement table names none.
  profile.requirement[20] = 200;
  // 200 is not the 255 marker, so it passes as an entry and must be stopped by the bounds of the
  // requirement table.
  EXPECT_EQ(profile.GetRequirement(20), nullptr);
}

TEST_F(TokuseiTest, AGrowthTypeShowsItsName) {
  CTokuseiProfile& profile = Profile(1);
  std::strcpy(profile.name, "Strategist");
  EXPECT_TRUE(profile.IsValid());
  EXPECT_STREQ(profile.GetName(), "Strategist");
  EXPECT_NE(std::string(profile.GetNameText()).find("Strategist"), std::string::npos);
  EXPECT_EQ(profile.GetIndex(), 1);
  EXPECT_EQ(Requirement(43).GetIndex(), 43);
  EXPECT_EQ(Trait(246).GetIndex(), 246);
}

TEST_F(TokuseiTest, TheOrdinaryListTakesCategoriesUpToFiveInTableOrder) {
  // 6 is just above the limit, so only traits given a lower category below can be listed. None of
  // them is named: this list goes by category and does not ask for validity.
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) Trait(id).category = 6;
  // Trait 4 is set before trait 2, yet the list must give 2 first, since its order comes from the
  // table.
  Trait(4).category = 5;
  Trait(2).category = 0;
  Trait(9).category = 9;
  Trait(10).category = 7;
  // The entry already present must be gone afterwards: the builder replaces the list and does not
  // append.
  GameList<CTokusei*> list = {&Trait(100)};
  ListOrdinaryTokusei(list);
  EXPECT_EQ(list, (GameList<CTokusei*>{&Trait(2), &Trait(4)}));
}

TEST_F(TokuseiTest, TeachableTraitsNeedTheClanTableAndAnOfficerWhoCanLearn) {
  CSeiryoku& clan = world_.Seiryoku(1);
  world_.MakeSeiryokuValid(&clan);
  CBushou& officer = world_.Bushou(30);
  officer.status = BushouStatus::General;
  std::strcpy(officer.familyName, "Ito");
  officer.gundan = world_.CorpsOf(&clan);
  // Only ids 3, 4 and 5 get a value in the clan's table, so the rule must not be asked about any
  // other trait.
  clan.AddTokuseiValue(3, 1);
  clan.AddTokuseiValue(4, 2);
  clan.AddTokuseiValue(5, 1);
  Trait(5).category = 6;  // court ranks are never taught
  std::vector<std::int32_t> asked;
  // The stub notes the traits it is asked about and accepts only trait 4 for this officer, so
  // trait 3 shows a refusal by the rule.
  world_.Contract().listRules.canLearnTokusei = [&](const CBushou* b, std::int32_t t,
                                                    std::int32_t withProfile) {
    EXPECT_EQ(withProfile, 0);
    asked.push_back(t);
    return b == &officer && t == 4;
  };
  GameList<CTokusei*> list = {&Trait(100)};
  EXPECT_EQ(ListTeachableTokusei(&clan, list), 1);
  EXPECT_EQ(list, GameList<CTokusei*>{&Trait(4)});
  // Trait 5 is absent, so its category is tested before the rule is called.
  EXPECT_EQ(asked, (std::vector<std::int32_t>{3, 4}));
}

TEST_F(TokuseiTest, GrantableOfficesAreThoseTheCourtTestAccepts) {
  CSeiryoku& clan = world_.Seiryoku(2);
  std::vector<std::int32_t> asked;
  world_.Contract().listRules.canGrantOffice = [&](const CSeiryoku* c, std::int32_t t,
                                                   std::int32_t flag, std::int32_t context) {
    EXPECT_EQ(c, &clan);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(context, 8);
    asked.push_back(t);
    // 96 is accepted here on purpose: its absence from the result shows that the builder skips it
    // whatever the rule says.
    return t == 90 || t == 96 || t == 98;
  };
  GameList<CTokusei*> list = {&Trait(1)};
  // The last two arguments must reach the rule unchanged, as its flag and context.
  ListGrantableTokusei(&clan, list, 1, 8);
  EXPECT_EQ(list, (GameList<CTokusei*>{&Trait(90), &Trait(98)}));
  EXPECT_EQ(asked.size(), static_cast<std::size_t>(kTokuseiCount - 3));  // never 95..97
}

}  // namespace
