// The engagement registry: fixed storage, the side rule, joins and searches, scratch lists
// and the saved form.
#include "game/world/kaisen/kaisen.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/test_world.h"
#include "game/save/archive.h"
#include "game/world/map/relation_cache.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Clans 1 (the player's), 2 and 4 are at war with one another; clan 3 is allied to clan 1.
class KaisenTest : public ::testing::Test {
 protected:
  // The order matters: clans, rulers and the alliance are in place before the relation cache is
  // marked stale, so the first hostility question is answered from these relations and not from
  // those of an earlier test.
  void SetUp() override {
    for (int id = 1; id <= 4; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(id));
    world_.SetSeiryokuInPlay({&Clan(1), &Clan(2), &Clan(3), &Clan(4)});
    // The alliance is entered on both clans, because each holds its own month count towards the
    // other.
    Clan(1).SetDoumeiMonths(&Clan(3), 12);
    Clan(3).SetDoumeiMonths(&Clan(1), 12);
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&Clan(1)));
    ASSERT_EQ(RelationCache::GetInstance().Init(&allocator_), 1);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
    ASSERT_TRUE(Registry().IsSetUp());
  }
  // The cache is a singleton that outlives the fixture, while the allocator it was given is a
  // member that dies with it. Releasing here hands the memory back before the allocator is
  // destroyed.
  void TearDown() override { RelationCache::GetInstance().Release(); }

  CSeiryoku& Clan(int id) { return world_.Seiryoku(id); }
  static CKaisenManager& Registry() { return GetKaisenManager(); }
  CButai* Unit(std::int32_t id, int clan) { return world_.PlaceButai(id, &Clan(clan)); }
  CKyoten* Base(std::int32_t id, int clan) { return world_.PlaceKyoten(id, &Clan(clan)); }

  // Writes into a 64 KiB scratch buffer and trims it to the archive's position, so that a test can
  // compare sizes and whole vectors byte for byte. A failed write is reported with EXPECT, since
  // ASSERT cannot be used in a function that returns a value.
  static std::vector<std::uint8_t> Save(CKaisenManager& registry, std::int32_t version) {
    std::vector<std::uint8_t> buffer(64 * 1024);
    CArchive archive(version);
    archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                            CArchive::kModeSave, false);
    EXPECT_TRUE(registry.Serialize(archive));
    buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
    return buffer;
  }
  // Takes the bytes by value, which gives the archive a writable buffer of its own and leaves the
  // caller's vector as it was for a later comparison. The result is that of Serialize, so corrupt
  // input can be tested for a refusal.
  static bool Load(CKaisenManager& registry, std::vector<std::uint8_t> bytes,
                   std::int32_t version) {
    CArchive archive(version);
    archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                            CArchive::kModeLoad, false);
    return registry.Serialize(archive);
  }

  // A saved form: little-endian words, then the tail's bytes.
  static std::vector<std::uint8_t> Bytes(std::initializer_list<std::int32_t> words,
                                         std::vector<std::uint8_t> tail) {
    std::vector<std::uint8_t> out;
    // The low byte goes first: 129 becomes 81 00 00 00 in hex, and -1 becomes four ff bytes.
    for (std::int32_t w : words)
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
  }

  fixtures::TestWorld world_;
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
};

TEST_F(KaisenTest, RecordsComeFromAFixedPoolInCreationOrder) {
  EXPECT_FALSE(Registry().Initialize());  // the world set it up already
  std::vector<CKaisen*> created;
  for (int i = 0; i < kKaisenCapacity; ++i) created.push_back(Registry().CreateKaisen());
  // An exhausted pool answers with null, so callers have to check what CreateKaisen returns.
  EXPECT_EQ(Registry().CreateKaisen(), nullptr);
  EXPECT_EQ(Registry().GetActiveCount(), kKaisenCapacity);
  EXPECT_EQ(created[0]->GetFlags(), kKaisenChanged);
  EXPECT_EQ(Registry().GetFirstKaisen(), created[0]);

  // The focus points at a record of the pool. Releasing that record has to clear the focus, or it
  // would later point at whatever engagement reuses the slot.
  Registry().SetFocus(created[5], 3);
  Registry().ReleaseKaisen(created[5]);
  EXPECT_EQ(Registry().GetFocusKaisen(), nullptr);
  // With the pool full but for one record, the next creation can get no other than created[5].
  CKaisen* again = Registry().CreateKaisen();
  EXPECT_EQ(again, created[5]);
  // The reused record joins the active list at its end.
  CKaisen* last = Registry().GetFirstKaisen();
  while (last->GetNext() != nullptr) last = last->GetNext();
  EXPECT_EQ(last, again);

  // The pool was full again here, so the creation after the reset succeeds only if the reset
  // really gave the records back.
  Registry().Reset();
  EXPECT_EQ(Registry().GetActiveCount(), 0);
  EXPECT_EQ(Registry().GetFirstKaisen(), nullptr);
  EXPECT_NE(Registry().CreateKaisen(), nullptr);
}

// Saves record each battle's slot: after a reset (a new or loaded game) the slots come in
// the order of a fresh registry, whatever the battles before freed them in.
TEST_F(KaisenTest, AResetHandsOutTheSlotsFromTheFirstAgain) {
  std::vector<CKaisen*> created;
  for (int i = 0; i < 4; ++i) created.push_back(Registry().CreateKaisen());
  // Freeing 1 and then 3 leaves gaps in an order that differs from a fresh registry's. The reset
  // has to forget it and hand out 0, 1, 2, 3.
  Registry().ReleaseKaisen(created[1]);
  Registry().ReleaseKaisen(created[3]);
  Registry().Reset();
  for (std::int32_t slot = 0; slot < 4; ++slot) {
    const CKaisen* k = Registry().CreateKaisen();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->GetSlotIndex(), slot);
  }
}

// The slots that saves record follow from the battles alive: the lowest free slot comes
// first, and a loaded battle takes back its saved slot, so that the loaded game saves it
// alike and hands out the same slots from then on.
TEST_F(KaisenTest, TheLowestFreeSlotComesFirstAndALoadKeepsEverySlot) {
  std::vector<CKaisen*> created;
  for (int i = 0; i < 6; ++i) created.push_back(Registry().CreateKaisen());
  // Slots 4, 1 and 0 are freed in falling order. The next creation takes 0, which leaves 1 and 4
  // free for the checks after the load.
  Registry().ReleaseKaisen(created[4]);
  Registry().ReleaseKaisen(created[1]);
  Registry().ReleaseKaisen(created[0]);
  EXPECT_EQ(Registry().CreateKaisen()->GetSlotIndex(), 0);
  // Active oldest first: slots 2, 3, 5, 0.
  for (CKaisen* k = Registry().GetFirstKaisen(); k != nullptr; k = k->GetNext())
    k->AddParticipant(Unit(10 + k->GetSlotIndex(), 1 + k->GetSlotIndex() % 2));
  const std::vector<std::uint8_t> saved = Save(Registry(), 34);
  // The load goes into the registry that still holds the four engagements. It replaces them: the
  // walk below finds four, not eight.
  ASSERT_TRUE(Load(Registry(), saved, 34));
  std::vector<std::int32_t> slots;
  for (const CKaisen* k = Registry().GetFirstKaisen(); k != nullptr; k = k->GetNext())
    slots.push_back(k->GetSlotIndex());
  // The order is that of creation, not of the slot numbers: slot 0 was reused last and therefore
  // stays last after the load.
  EXPECT_EQ(slots, (std::vector<std::int32_t>{2, 3, 5, 0}));
  EXPECT_EQ(Save(Registry(), 34), saved);
  // The gaps 1 and 4 are filled first. Slot 5 is taken, so the creation after them gets 6.
  EXPECT_EQ(Registry().CreateKaisen()->GetSlotIndex(), 1);
  EXPECT_EQ(Registry().CreateKaisen()->GetSlotIndex(), 4);
  EXPECT_EQ(Registry().CreateKaisen()->GetSlotIndex(), 6);
}

// Sides do not follow the order of arrival. The player's unit ends on side 0 even when the enemy
// was listed before it, and the ally follows the player's side because its clan is hostile to side
// 1.
TEST_F(KaisenTest, ThePlayersUnitIsOnSideZeroWhicheverIsAddedFirst) {
  CButai* mine = Unit(1, 1);
  CButai* enemy = Unit(2, 2);
  CButai* ally = Unit(3, 3);
  for (bool enemyFirst : {false, true}) {
    CKaisen* k = Registry().CreateKaisen();
    k->AddParticipant(enemyFirst ? enemy : mine);
    k->AddParticipant(enemyFirst ? mine : enemy);
    k->AddParticipant(ally);
    EXPECT_EQ(k->GetSideOf(mine), 0) << enemyFirst;
    EXPECT_EQ(k->GetSideOf(enemy), 1) << enemyFirst;
    EXPECT_EQ(k->GetSideOf(ally), 0) << enemyFirst;
    EXPECT_FALSE(k->IsOneSided());
    // Ending the engagement lets the second pass start with the same three units listed nowhere.
    Registry().ReleaseKaisen(k);
  }
}

// AddParticipant refuses in two cases: the list is full, or it has entries but none of them is
// active. An empty list is neither, so the first participant is accepted without anyone to compare
// it with.
TEST_F(KaisenTest, AdditionsStopAtSixtyFourParticipantsAndWithoutAnActiveOne) {
  CKaisen* k = Registry().CreateKaisen();
  CButai* first = Unit(1, 2);
  ASSERT_TRUE(k->AddParticipant(first));
  // The loop starts at 1 because the first unit already holds one of the places. The unit after
  // the loop would be one too many, and the count must stay at the limit.
  for (int i = 1; i < kKaisenMaxParticipants; ++i) ASSERT_TRUE(k->AddParticipant(Unit(100 + i, 1)));
  EXPECT_FALSE(k->AddParticipant(Unit(99, 1)));
  EXPECT_EQ(k->GetParticipantCount(), kKaisenMaxParticipants);

  CKaisen* dead = Registry().CreateKaisen();
  CButai* gone = Unit(5, 2);
  ASSERT_TRUE(dead->AddParticipant(gone));
  // The unit stays listed after it becomes inactive, so the list is not empty. The newcomer's side
  // is worked out from active participants, and here there is none.
  world_.SetInactive(gone);
  EXPECT_FALSE(dead->AddParticipant(Unit(6, 1)));  // no active participant to side with
}

TEST_F(KaisenTest, TheSharedParticipantNodesRunOutSilently) {
  // 768 nodes: twelve full engagements use them all.
  for (int e = 0; e < kKaisenParticipantNodes / kKaisenMaxParticipants; ++e) {
    // The same units are listed in engagement after engagement. What runs out is the nodes, one
    // for each listing, not the units: 12 engagements of 64 listings make 768.
    CKaisen* k = Registry().CreateKaisen();
    for (int i = 0; i < kKaisenMaxParticipants; ++i) ASSERT_TRUE(k->AddParticipant(Unit(i, 2)));
  }
  CKaisen* extra = Registry().CreateKaisen();
  // Neither limit of the engagement itself is reached, as its list is empty. The refusal comes
  // from the shared nodes, and the result of AddParticipant is the one sign of it.
  EXPECT_FALSE(extra->AddParticipant(Unit(1, 2)));
  EXPECT_FALSE(extra->HasParticipants());
  // Ending one full engagement returns its 64 nodes to the shared store, and the addition that
  // failed before now succeeds.
  Registry().ReleaseKaisen(Registry().GetFirstKaisen());
  EXPECT_TRUE(extra->AddParticipant(Unit(1, 2)));
}

// CanJoin needs two sides to choose between. A candidate hostile to one of them can be placed on
// the other; a candidate hostile to both would have no side to stand on.
TEST_F(KaisenTest, CanJoinWantsHostilityToExactlyOneSide) {
  CKaisen* k = Registry().CreateKaisen();
  k->AddParticipant(Unit(1, 1));
  EXPECT_FALSE(k->CanJoin(Unit(2, 2)));  // one-sided: nobody can join
  k->AddParticipant(Unit(2, 2));
  EXPECT_TRUE(k->CanJoin(Unit(3, 3)));   // the player's ally: hostile to side 1 only
  EXPECT_TRUE(k->CanJoin(Unit(5, 2)));   // clan 2: hostile to side 0 only
  EXPECT_FALSE(k->CanJoin(Unit(4, 4)));  // at war with both sides
}

TEST_F(KaisenTest, SplitSidesPutsTheClansFriendsFirst) {
  CKaisen* k = Registry().CreateKaisen();
  CButai* mine = Unit(1, 1);
  CButai* enemy = Unit(2, 2);
  k->AddParticipant(mine);
  k->AddParticipant(enemy);
  GameList<CMapObject*> first;
  GameList<CMapObject*> second;
  // The enemy's side byte is 1, yet its side comes first here: with a clan given, the side
  // friendly to that clan fills the first list.
  k->SplitSides(first, second, &Clan(2));
  EXPECT_EQ(first, GameList<CMapObject*>{enemy});
  EXPECT_EQ(second, GameList<CMapObject*>{mine});
  // SplitSides appends, so without clearing, the results of the first call would still be in the
  // lists.
  first.clear();
  second.clear();
  k->SplitSides(first, second, nullptr);  // no clan: by side byte
  EXPECT_EQ(first, GameList<CMapObject*>{mine});
  // Vectors receive the same split.
  std::vector<CMapObject*> firstVector;
  std::vector<CMapObject*> secondVector;
  k->SplitSides(firstVector, secondVector, &Clan(2));
  EXPECT_EQ(firstVector, std::vector<CMapObject*>{enemy});
  EXPECT_EQ(secondVector, std::vector<CMapObject*>{mine});
  // Both kinds append; a one-sided engagement adds nothing to either.
  k->SplitSides(firstVector, secondVector, nullptr);
  // Each vector holds the results of two calls: first the split for clan 2, then the split by side
  // byte, which puts the units the other way round.
  EXPECT_EQ(firstVector, (std::vector<CMapObject*>{enemy, mine}));
  EXPECT_EQ(secondVector, (std::vector<CMapObject*>{mine, enemy}));
  CButai* gone = Unit(3, 2);
  CKaisen* oneSided = Registry().CreateKaisen();
  oneSided->AddParticipant(mine);
  oneSided->AddParticipant(gone);
  // Once this unit is inactive, just one side has an active participant left. The engagement
  // counts as one-sided although its list still names both units.
  world_.SetInactive(gone);
  oneSided->SplitSides(firstVector, secondVector, nullptr);
  oneSided->SplitSides(first, second, nullptr);
  EXPECT_EQ(firstVector, (std::vector<CMapObject*>{enemy, mine}));
  EXPECT_EQ(secondVector, (std::vector<CMapObject*>{mine, enemy}));
  EXPECT_EQ(first, GameList<CMapObject*>{mine});
  EXPECT_EQ(second, GameList<CMapObject*>{enemy});

  // The list starts with an entry on purpose. CollectOpponents replaces the contents, unlike
  // SplitSides, so the entry must be gone afterwards.
  GameList<CMapObject*> opponents{enemy};
  Registry().CollectOpponents(enemy, opponents);
  EXPECT_EQ(opponents, GameList<CMapObject*>{mine});
}

// FindKaisenOf looks a base up by the engagement fought over it. For a unit, the second argument
// chooses between engagements with a base (true) and those without (false), and among several the
// one with the lowest phase wins. The phase is the age within a cycle of 36, so age 40 gives 40 -
// 36 = 4 and loses to age 2.
TEST_F(KaisenTest, SearchesFindSiegesByBaseAndFieldFightsByCycle) {
  CKyoten* castle = Base(10, 2);
  CButai* besieger = Unit(1, 1);
  CButai* rival = Unit(2, 2);
  CKaisen* siege = Registry().CreateKaisen();
  siege->AddParticipant(besieger);
  siege->AddParticipant(castle);
  siege->SetKyoten(castle);
  CKaisen* older = Registry().CreateKaisen();
  older->AddParticipant(besieger);
  older->AddParticipant(rival);
  older->SetAge(40);  // phase 4
  CKaisen* newer = Registry().CreateKaisen();
  newer->AddParticipant(besieger);
  newer->AddParticipant(rival);
  newer->SetAge(2);  // phase 2: earlier in its cycle

  // The flag makes no difference for a base: the siege is found even with false.
  EXPECT_EQ(FindKaisenOf(castle, false), siege);
  EXPECT_EQ(FindKaisenOf(besieger, true), siege);
  EXPECT_EQ(FindKaisenOf(besieger, false), newer);
  EXPECT_EQ(FindCommonKaisen(besieger, rival), newer);
  EXPECT_EQ(FindCommonKaisen(besieger, Unit(3, 3)), nullptr);  // an ally is no opponent
  world_.SetInactive(rival);
  // The rival is still listed in both field engagements, but FindCommonKaisen does not accept an
  // inactive opponent.
  EXPECT_EQ(FindCommonKaisen(besieger, rival), nullptr);

  EXPECT_TRUE(Registry().IsParticipantAnywhere(castle));
  Registry().SetFocus(siege, 2);
  // EndKaisenAt finds the engagement through its base and releases it. This clears the focus as a
  // direct release does, and the two field engagements of the besieger go on.
  Registry().EndKaisenAt(castle);
  EXPECT_EQ(FindKaisenOf(castle, false), nullptr);
  EXPECT_EQ(Registry().GetFocusKaisen(), nullptr);
  EXPECT_FALSE(Registry().IsParticipantAnywhere(castle));
  EXPECT_EQ(Registry().GetActiveCount(), 2);
}

TEST_F(KaisenTest, JoinKaisenOfAddsTheNewcomerOnceWhereTheMemberFights) {
  CButai* member = Unit(1, 2);
  CButai* newcomer = Unit(2, 2);
  CKaisen* a = Registry().CreateKaisen();
  a->AddParticipant(member);
  a->AddParticipant(Unit(3, 1));
  CKaisen* b = Registry().CreateKaisen();
  b->AddParticipant(Unit(4, 1));
  // The second call has to notice that the newcomer is already listed. AddParticipant makes no
  // such check, so without one in JoinKaisenOf the count would be 4 instead of 3.
  Registry().JoinKaisenOf(newcomer, member);
  Registry().JoinKaisenOf(newcomer, member);
  EXPECT_EQ(a->GetParticipantCount(), 3);
  EXPECT_EQ(a->GetSideOf(newcomer), a->GetSideOf(member));
  // The member does not fight in b, so b gains nobody, even though the newcomer would be hostile
  // to the unit there.
  EXPECT_FALSE(b->HasParticipant(newcomer));
}

TEST_F(KaisenTest, ADroppedParticipantLeavesEveryEngagementAndTheOthersStay) {
  CButai* gone = Unit(1, 2);
  CButai* ally = Unit(2, 2);
  CButai* enemy = Unit(3, 1);
  CKaisen* a = Registry().CreateKaisen();
  a->AddParticipant(gone);
  a->AddParticipant(enemy);
  a->AddParticipant(ally);
  CKaisen* b = Registry().CreateKaisen();
  b->AddParticipant(enemy);
  b->AddParticipant(gone);
  // An addition does not look for the object: a list may name it twice, and both go.
  b->AddParticipant(gone);
  ASSERT_EQ(b->GetParticipantCount(), 3);
  CKaisen* c = Registry().CreateKaisen();
  c->AddParticipant(ally);
  c->AddParticipant(enemy);
  // The sides are noted before the drop and compared after it: removing one participant must not
  // make the registry assign the remaining ones anew.
  const std::int32_t enemySide = a->GetSideOf(enemy);
  const std::int32_t allySide = a->GetSideOf(ally);
  ASSERT_NE(enemySide, allySide);

  Registry().DropParticipant(gone);
  // Null is accepted and changes nothing.
  Registry().DropParticipant(nullptr);

  EXPECT_FALSE(Registry().IsParticipantAnywhere(gone));
  EXPECT_EQ(a->GetParticipantCount(), 2);
  EXPECT_EQ(a->GetSideOf(enemy), enemySide);
  EXPECT_EQ(a->GetSideOf(ally), allySide);
  // Left with one side, b waits for the next step to end; nothing else changed.
  EXPECT_EQ(b->GetParticipantCount(), 1);
  EXPECT_TRUE(b->IsOneSided());
  EXPECT_EQ(c->GetParticipantCount(), 2);
  EXPECT_EQ(Registry().GetActiveCount(), 3);
}

// CountListings counts list entries, not engagements: the unit has one entry in a and two in b,
// which makes 3. Additions, removals, releases and resets each have to adjust the count, since
// lookups depend on it being current.
TEST_F(KaisenTest, TheListingCountsFollowEveryChangeToTheLists) {
  CButai* twice = Unit(1, 2);
  CButai* enemy = Unit(2, 1);
  CKyoten* base = Base(3, 1);
  CKaisen* a = Registry().CreateKaisen();
  a->AddParticipant(twice);
  a->AddParticipant(enemy);
  CKaisen* b = Registry().CreateKaisen();
  b->AddParticipant(twice);
  b->AddParticipant(twice);
  b->AddParticipant(base);
  EXPECT_EQ(Registry().CountListings(twice), 3);
  EXPECT_EQ(Registry().CountListings(enemy), 1);
  EXPECT_EQ(Registry().CountListings(base), 1);

  // RemoveParticipant takes out one entry, so a unit named twice stays in b with its other entry.
  // DropParticipant, by contrast, removes every entry.
  b->RemoveParticipant(twice);
  EXPECT_EQ(Registry().CountListings(twice), 2);
  a->RemoveParticipant(base);  // not listed there: nothing changes
  EXPECT_EQ(Registry().CountListings(base), 1);
  // The release drops the entries that b still has: one of the unit and one of the base.
  Registry().ReleaseKaisen(b);
  EXPECT_EQ(Registry().CountListings(twice), 1);
  EXPECT_EQ(Registry().CountListings(base), 0);
  EXPECT_EQ(FindKaisenOf(twice, false), a);

  // This empties the list but does not end the engagement. It stays active and takes a participant
  // again a few lines below.
  a->ReleaseParticipants();
  EXPECT_EQ(Registry().CountListings(twice), 0);
  EXPECT_EQ(FindKaisenOf(twice, false), nullptr);
  EXPECT_FALSE(Registry().IsParticipantAnywhere(enemy));
  a->AddParticipant(enemy);
  // A reset has to bring the counts of listed objects to zero as well. A count left over would
  // make the object look engaged in the next game.
  Registry().Reset();
  EXPECT_EQ(Registry().CountListings(enemy), 0);
}

// The lookups as a walk of every active list answers them: a base finds the first
// engagement fought over it.
CKaisen* WalkedKaisenOf(const CMapObject* object, bool inBases) {
  // The strict comparison below settles ties: the walk runs in creation order, and a later
  // engagement replaces the best one only with a lower phase. With phases 3 and 3 the older
  // engagement is kept.
  CKaisen* best = nullptr;
  for (CKaisen* k = GetKaisenManager().GetFirstKaisen(); k != nullptr; k = k->GetNext()) {
    if (object->IsKyoten()) {
      if (k->GetKyoten() == object) return k;
      continue;
    }
    bool listed = false;
    for (auto it = k->ParticipantsBegin(); it != k->ParticipantsEnd(); ++it)
      listed = listed || it->object == object;
    if (listed && (k->GetKyoten() != nullptr) == inBases &&
        (best == nullptr || k->GetPhase() < best->GetPhase()))
      best = k;
  }
  return best;
}

// Returns the side of the first entry that names the object, and -1 if there is none. This fixes
// the answer for an object listed twice.
std::int32_t WalkedSideOf(const CKaisen* k, const CMapObject* object) {
  for (auto it = k->ParticipantsBegin(); it != k->ParticipantsEnd(); ++it)
    if (it->object == object) return it->side;
  return -1;
}

// Adds one for each entry, so an object named twice in one engagement counts twice.
std::int32_t WalkedListings(const CMapObject* object) {
  std::int32_t n = 0;
  for (const CKaisen* k = GetKaisenManager().GetFirstKaisen(); k != nullptr; k = k->GetNext())
    for (auto it = k->ParticipantsBegin(); it != k->ParticipantsEnd(); ++it)
      n += it->object == object ? 1 : 0;
  return n;
}

// Compares the registry's answers with those of the plain walks above, object by object. The
// traces put the step and the object's index into a failure message, as the same checks run after
// many different changes.
void ExpectLookupsAsWalked(const char* after, std::initializer_list<CMapObject*> objects) {
  SCOPED_TRACE(after);
  for (CMapObject* o : objects) {
    SCOPED_TRACE(o->GetIndex());
    EXPECT_EQ(FindKaisenOf(o, false), WalkedKaisenOf(o, false));
    EXPECT_EQ(FindKaisenOf(o, true), WalkedKaisenOf(o, true));
    EXPECT_EQ(GetKaisenManager().CountListings(o), WalkedListings(o));
    EXPECT_EQ(GetKaisenManager().IsParticipantAnywhere(o), WalkedListings(o) > 0);
    // Goes through the slots and not the active list, so that records not in use are checked too:
    // what GetSideOf answers there must agree with the record's own list.
    for (std::int32_t slot = 0; slot < kKaisenCapacity; ++slot) {
      const CKaisen* k = GetKaisenManager().GetKaisenAtSlot(slot);
      EXPECT_EQ(k->GetSideOf(o), WalkedSideOf(k, o)) << "slot " << slot;
    }
  }
}

TEST_F(KaisenTest, EveryChangeToTheListsKeepsTheObjectsLookupsCurrent) {
  CButai* mine = Unit(1, 1);
  CButai* enemy = Unit(2, 2);
  CButai* helper = Unit(3, 2);
  CButai* other = Unit(4, 4);
  CKyoten* castle = Base(10, 2);
  // Checks the same five objects after each step, including those the step did not touch, because
  // a change to one object's entries must not disturb the lookups of another.
  const auto expect = [&](const char* after) {
    ExpectLookupsAsWalked(after, {mine, enemy, helper, other, castle});
  };
  expect("nothing listed");

  CKaisen* a = Registry().CreateKaisen();
  a->AddParticipant(mine);
  a->AddParticipant(enemy);
  CKaisen* siege = Registry().CreateKaisen();
  siege->AddParticipant(mine);
  siege->AddParticipant(castle);
  siege->SetKyoten(castle);
  CKaisen* c = Registry().CreateKaisen();
  c->AddParticipant(other);
  c->AddParticipant(helper);
  // The ages differ so that the phase decides: after the join below, helper is in a with phase 5
  // and in c with phase 3, and its lookup must stay with c.
  a->SetAge(5);
  c->SetAge(3);
  expect("additions");

  Registry().JoinKaisenOf(helper, enemy);
  ASSERT_TRUE(a->HasParticipant(helper));
  expect("a join");
  // This was the enemy's only listing, so the step takes the object from listed to not listed at
  // all.
  a->RemoveParticipant(enemy);
  EXPECT_FALSE(a->HasParticipant(enemy));
  expect("a leave");

  // The record freed first is handed out again, after the later ones: an equal phase goes
  // to the engagement created first, not to the lower slot.
  Registry().ReleaseKaisen(a);
  expect("an engagement ended");
  CKaisen* d = Registry().CreateKaisen();
  // Confirms the premise of this step: d really reuses the lowest slot, while c with the same
  // phase 3 is older. A lookup that went by slot order would wrongly choose d.
  ASSERT_EQ(d, a);
  d->AddParticipant(other);
  d->AddParticipant(mine);
  d->SetAge(3);
  EXPECT_EQ(FindKaisenOf(other, false), c);
  expect("a record handed out again");

  // The unit is in the siege and in d at this point, so a single call has to unlink it from two
  // lists.
  Registry().DropParticipant(mine);
  EXPECT_FALSE(Registry().IsParticipantAnywhere(mine));
  expect("a unit removed");
  // The castle alone is left in the list. EndKaisenAt goes by the base fought over and does not
  // need an opponent to be present.
  Registry().EndKaisenAt(castle);
  EXPECT_EQ(FindKaisenOf(castle, true), nullptr);
  expect("the siege ended");

  siege = Registry().CreateKaisen();
  siege->AddParticipant(enemy);
  siege->AddParticipant(castle);
  siege->AddParticipant(enemy);  // named twice
  siege->SetKyoten(castle);
  const std::vector<std::uint8_t> saved = Save(Registry(), 34);
  Registry().Reset();
  expect("a reset");
  // The load hands the entries out in another order than the play did.
  ASSERT_TRUE(Load(Registry(), saved, 34));
  expect("a load");
  EXPECT_EQ(Save(Registry(), 34), saved);
  // The old pointer still serves to read the slot: records live in a fixed pool, and the load put
  // the siege back into the slot it was saved from.
  Registry().GetKaisenAtSlot(siege->GetSlotIndex())->RemoveParticipant(enemy);
  expect("one of two listings removed");
}

TEST_F(KaisenTest, AnObjectNamedTwiceHasTheSideOfItsFirstListing) {
  CButai* a = Unit(1, 1);
  CButai* b = Unit(2, 2);
  // A saved list may name an object twice, on different sides: slot 0, age 0, unit 1 on
  // side 0, unit 2 on side 1, unit 1 again on side 1.
  ASSERT_TRUE(Load(Registry(), Bytes({1, 0, 0, 3}, {0, 1, 1, 0, 1, 1, 2, 0, 1, 1, 1, 0}), 34));
  // Each participant takes four bytes in the saved form: side, kind, then the id with its low byte
  // first. The entry 1, 1, 2, 0 is therefore unit 2 on side 1.
  CKaisen* loaded = Registry().GetFirstKaisen();
  ASSERT_EQ(loaded->GetParticipantCount(), 3);
  EXPECT_EQ(Registry().CountListings(a), 2);
  EXPECT_EQ(loaded->GetSideOf(a), 0);
  EXPECT_EQ(loaded->GetSideOf(b), 1);
  // The first entry, on side 0, is the one removed. The entry behind it now decides, so the answer
  // changes from 0 to 1, and to -1 when that one goes too.
  loaded->RemoveParticipant(a);
  EXPECT_EQ(loaded->GetSideOf(a), 1);
  EXPECT_EQ(Registry().CountListings(a), 1);
  loaded->RemoveParticipant(a);
  EXPECT_EQ(loaded->GetSideOf(a), -1);
  // Removing both entries of one unit must leave the lookup of the other unit in the same list
  // intact.
  EXPECT_EQ(FindKaisenOf(b, false), loaded);
  EXPECT_EQ(FindKaisenOf(a, false), nullptr);
}

// CountSieges counts the engagements fought over a base. None of them has a participant here,
// which shows that the count follows SetKyoten and does not depend on the lists.
TEST_F(KaisenTest, TheSiegeCountsFollowEveryEngagementsBase) {
  CKyoten* base = Base(3, 1);
  CKyoten* other = Base(4, 2);
  CKaisen* a = Registry().CreateKaisen();
  CKaisen* b = Registry().CreateKaisen();
  a->SetKyoten(base);
  b->SetKyoten(base);
  EXPECT_EQ(Registry().CountSieges(base), 2);
  EXPECT_EQ(FindKaisenOf(base, true), a);
  // Giving an engagement another base must take it from the old base's count and add it to the new
  // one's. The old base then finds b, the siege it has left.
  a->SetKyoten(other);
  EXPECT_EQ(Registry().CountSieges(base), 1);
  EXPECT_EQ(FindKaisenOf(base, true), b);
  EXPECT_EQ(FindKaisenOf(other, true), a);
  // Releasing b withdraws it from its base without a prior SetKyoten(nullptr).
  Registry().ReleaseKaisen(b);
  EXPECT_EQ(Registry().CountSieges(base), 0);
  EXPECT_EQ(FindKaisenOf(base, true), nullptr);
  Registry().Reset();
  EXPECT_EQ(Registry().CountSieges(other), 0);
  EXPECT_EQ(FindKaisenOf(other, true), nullptr);
}

TEST_F(KaisenTest, ABaseFindsTheFirstSiegeInCreationOrder) {
  CKyoten* base = Base(3, 1);
  CKaisen* a = Registry().CreateKaisen();
  CKaisen* b = Registry().CreateKaisen();
  b->SetKyoten(base);
  Registry().ReleaseKaisen(a);
  // The freed lower slot is handed out again, after b.
  CKaisen* c = Registry().CreateKaisen();
  // Makes sure the case is the intended one: c sits in a lower slot than b but was created later,
  // so slot order and creation order disagree.
  ASSERT_EQ(c, a);
  c->SetKyoten(base);
  EXPECT_EQ(Registry().CountSieges(base), 2);
  EXPECT_EQ(FindKaisenOf(base, true), b);
  // Clearing the base ends b's claim while b itself stays active. The lookup has to move on to c,
  // the next siege in creation order.
  b->SetKyoten(nullptr);
  EXPECT_EQ(FindKaisenOf(base, false), c);
  EXPECT_EQ(Registry().CountSieges(base), 1);
  ExpectLookupsAsWalked("one siege left", {base});
}

TEST_F(KaisenTest, ABaseIsFoundWhileItIsListedOrFoughtOver) {
  CKyoten* base = Base(3, 1);
  CButai* unit = Unit(1, 2);
  CKaisen* k = Registry().CreateKaisen();
  k->AddParticipant(unit);
  k->AddParticipant(base);
  k->SetKyoten(base);
  // Leaving the list does not clear the engagement's base. Being listed and being fought over are
  // two separate ties, and the lookups of a base must survive the loss of either one.
  k->RemoveParticipant(base);
  // Fought over, not listed.
  EXPECT_EQ(FindKaisenOf(base, true), k);
  EXPECT_EQ(Registry().CountListings(base), 0);
  EXPECT_EQ(Registry().CountSieges(base), 1);
  ExpectLookupsAsWalked("fought over", {base, unit});
  // Listed, not fought over.
  k->AddParticipant(base);
  // The opposite case: a base that is a mere participant is not found by FindKaisenOf, though its
  // listing still counts.
  k->SetKyoten(nullptr);
  EXPECT_EQ(FindKaisenOf(base, true), nullptr);
  EXPECT_EQ(Registry().CountSieges(base), 0);
  EXPECT_EQ(Registry().CountListings(base), 1);
  ExpectLookupsAsWalked("listed", {base, unit});
  // Neither: what the base held goes to the next object listed.
  k->RemoveParticipant(base);
  CKaisen* other = Registry().CreateKaisen();
  // A new unit and a new base are brought in to see that nothing of theirs shows up in the answers
  // for the old base, which must still be null and zero.
  other->AddParticipant(Unit(2, 1));
  other->SetKyoten(Base(4, 2));
  ExpectLookupsAsWalked("neither", {base, unit});
  EXPECT_EQ(Registry().CountSieges(base), 0);
}

// MergeKaisen ends a younger engagement when every active participant of an older one is in it as
// well. The younger one may have more: here the older needs a and b, and the list c, b, a contains
// both.
TEST_F(KaisenTest, AnEngagementAnOlderOneCoversDissolves) {
  CButai* a = Unit(1, 1);
  CButai* b = Unit(2, 2);
  CButai* c = Unit(3, 2);
  CButai* gone = Unit(4, 2);
  const auto create = [&](std::initializer_list<CButai*> units, std::uint32_t age) {
    CKaisen* k = Registry().CreateKaisen();
    for (CButai* unit : units) k->AddParticipant(unit);
    k->SetAge(age);
    return k;
  };
  // An inactive participant of the older one need not be shared.
  CKaisen* older = create({a, b, gone}, 10);
  CKaisen* covered = create({c, b, a}, 3);
  // Has a but not b, so the older engagement does not cover it.
  CKaisen* lacking = create({a, c}, 3);
  // Shares both fighters but has the same age 10. Being covered takes a strictly lower age.
  CKaisen* sameAge = create({a, b}, 10);
  CKaisen* frozen = create({a, b}, 1);
  // Age and participants would make this one dissolve; the flag alone keeps it.
  frozen->SetFlags(frozen->GetFlags() | kKaisenFrozen);
  // Must come before the merge. While this unit is active, no other engagement contains all of the
  // older one's fighters, and nothing would dissolve.
  world_.SetInactive(gone);

  Registry().MergeKaisen();

  std::vector<const CKaisen*> active;
  for (const CKaisen* k = Registry().GetFirstKaisen(); k != nullptr; k = k->GetNext())
    active.push_back(k);
  EXPECT_EQ(active, (std::vector<const CKaisen*>{older, lacking, sameAge, frozen}));
  // A dissolved engagement gives up its participants too, so their nodes return to the shared
  // store.
  EXPECT_FALSE(covered->HasParticipants());
}

// An older engagement none of whose participants fights (all gone, or tribe units) has no
// fighter that could be missing elsewhere: every younger one not frozen dissolves.
TEST_F(KaisenTest, AnOlderEngagementWithoutFightersCoversEveryYoungerOne) {
  CButai* a = Unit(1, 1);
  CButai* b = Unit(2, 2);
  CButai* gone = Unit(3, 2);
  CKaisen* empty = Registry().CreateKaisen();
  empty->AddParticipant(a);
  empty->AddParticipant(gone);
  // With this unit removed and the other made inactive below, the list still has an entry but no
  // fighter. The condition that all fighters are shared is then met by any engagement.
  empty->RemoveParticipant(a);
  empty->SetAge(10);
  CKaisen* younger = Registry().CreateKaisen();
  younger->AddParticipant(a);
  younger->AddParticipant(b);
  younger->SetAge(3);
  CKaisen* frozen = Registry().CreateKaisen();
  frozen->AddParticipant(b);
  // Its age was left at the starting value, below 10, so the flag is what saves it from the merge.
  frozen->SetFlags(frozen->GetFlags() | kKaisenFrozen);
  world_.SetInactive(gone);

  Registry().MergeKaisen();

  std::vector<const CKaisen*> active;
  for (const CKaisen* k = Registry().GetFirstKaisen(); k != nullptr; k = k->GetNext())
    active.push_back(k);
  EXPECT_EQ(active, (std::vector<const CKaisen*>{empty, frozen}));
}

TEST_F(KaisenTest, PhasesCentreAndEmptyLists) {
  CKaisen* k = Registry().CreateKaisen();
  EXPECT_EQ(Registry().GetCycleLength(), 36u);
  // One age with the two answers expected for it. Ages 0 and 36 start a cycle and are round
  // phases; 12 and 48 are both phase 12, the speech; 13 is neither, so a phase lasts for a single
  // step.
  struct Case {
    std::uint32_t age;
    bool speech;
    bool round;
  };
  for (const Case& c : {Case{0, false, true}, Case{12, true, false}, Case{36, false, true},
                        Case{48, true, false}, Case{13, false, false}}) {
    k->SetAge(c.age);
    EXPECT_EQ(k->IsSpeechPhase(), c.speech) << c.age;
    EXPECT_EQ(k->IsRoundPhase(), c.round) << c.age;
  }
  // An engagement without participants counts as one-sided, and its centre is the origin: there is
  // no number of positions to divide by.
  EXPECT_TRUE(k->IsOneSided());
  EXPECT_EQ(k->GetCenter(), (MapPoint{0, 0}));
  CButai* a = Unit(1, 1);
  CButai* b = Unit(2, 2);
  a->SetPosition({10, -4});
  b->SetPosition({3, 9});
  k->AddParticipant(a);
  k->AddParticipant(b);
  EXPECT_EQ(k->GetCenter(), (MapPoint{6, 2}));  // (13 / 2, 5 / 2), truncated
}

// A scratch list takes the lowest free key when it is built and returns it when it is destroyed.
// The lists are held by pointer so that the growing vector moves the pointers and not the lists.
TEST_F(KaisenTest, ScratchListsHandOutTheirKeysAndGiveThemBack) {
  CButai* unit = Unit(1, 1);
  {
    std::vector<std::unique_ptr<CKaisenScratchList>> lists;
    for (int i = 0; i < kKaisenScratchKeys; ++i) {
      lists.push_back(std::make_unique<CKaisenScratchList>());
      EXPECT_EQ(lists.back()->GetKey(), i);
    }
    // With every key taken, construction still succeeds but yields a list without a key. Add then
    // refuses, so callers have to be ready for a list that stores nothing.
    CKaisenScratchList none;
    EXPECT_EQ(none.GetKey(), kNoKaisenScratchKey);
    EXPECT_FALSE(none.Add(unit));
    EXPECT_TRUE(lists[3]->Add(unit));
    EXPECT_TRUE(lists[3]->Contains(unit));
    // The lists share one pool but are told apart by key: what was added under key 3 does not
    // appear under key 4.
    EXPECT_FALSE(lists[4]->Contains(unit));
  }
  // The block above has destroyed the lists, the one with an entry included. Entries must go with
  // their list, or they would turn up under the next owner of the key.
  EXPECT_EQ(Registry().ScratchPool().TotalCount(), 0);
  CKaisenScratchList again;
  EXPECT_NE(again.GetKey(), kNoKaisenScratchKey);
}

TEST_F(KaisenTest, TheSavedFormCountsItsBytesAndLoadsAsChanged) {
  CKyoten* castle = Base(10, 2);
  CButai* a = Unit(1, 1);
  CButai* b = Unit(2, 1);
  CKaisen* k = Registry().CreateKaisen();
  k->AddParticipant(castle);
  k->AddParticipant(a);
  k->AddParticipant(b);
  k->SetKyoten(castle);
  k->SetAge(7);
  // Flags that a load is expected not to bring back: the loaded engagement carries kKaisenChanged
  // and nothing else.
  k->SetFlags(kKaisenFrozen | kKaisenAnnounced);

  const std::vector<std::uint8_t> current = Save(Registry(), 34);
  // The count takes 4 bytes, and slot, age and number of participants take 12. Each participant
  // adds side, kind and a two-byte id, so three of them give 4 + 12 + 12 = 28. Version 9 leaves
  // out the side byte and comes to 25.
  EXPECT_EQ(current.size(), 4u + 12u + 3u * (1u + 1u + 2u));
  EXPECT_EQ(Save(Registry(), 9).size(), 4u + 12u + 3u * (1u + 2u));  // no side bytes

  ASSERT_TRUE(Load(Registry(), current, 34));
  ASSERT_EQ(Registry().GetActiveCount(), 1);
  const CKaisen* loaded = Registry().GetFirstKaisen();
  EXPECT_EQ(loaded->GetFlags(), kKaisenChanged);
  EXPECT_EQ(loaded->GetAge(), 7u);
  // None of the saved words names the base, so the load has to recover it from the castle's entry
  // among the participants.
  EXPECT_EQ(loaded->GetKyoten(), castle);
  EXPECT_EQ(loaded->GetSideOf(castle), 1);
  EXPECT_EQ(loaded->GetSideOf(a), 0);
  EXPECT_EQ(Save(Registry(), 34), current);

  // An older save: every participant is on side 0.
  ASSERT_TRUE(Load(Registry(), Save(Registry(), 9), 9));
  // The castle was on side 1 before. Version 9 has no byte for that, and the load does not work
  // the side out anew from the clans.
  EXPECT_EQ(Registry().GetFirstKaisen()->GetSideOf(castle), 0);
}

TEST_F(KaisenTest, CorruptCountsAndGoneParticipantsLoadSafely) {
  // A pointer to the function keeps its parameter types, so the braced lists in the calls below
  // still convert.
  const auto bytes = &KaisenTest::Bytes;
  EXPECT_FALSE(Load(Registry(), bytes({129}, {}), 34));
  EXPECT_FALSE(Load(Registry(), bytes({-1}, {}), 34));
  // The number of participants is checked as well as the number of engagements, so a huge value
  // ends the load at once.
  EXPECT_FALSE(Load(Registry(), bytes({1, 0, 0, 1'000'000'000}, {}), 34));
  // Two engagements are announced, but the data stops after the first.
  EXPECT_FALSE(Load(Registry(), bytes({2, 0, 0, 0}, {}), 34));  // truncated
  // A failed load leaves the registry empty, even when an engagement had been read before the data
  // ran out.
  EXPECT_EQ(Registry().GetActiveCount(), 0);

  // A unit id beyond the table and a tribe reference load as none and are left out.
  CButai* a = Unit(1, 1);
  // One engagement in slot 5 with age 3 and three participants. The first has the id 0xfffe, the
  // second is of kind 2, and the third is unit 1 on side 1. Entries left out are still read in
  // full, or the third would be taken from the wrong bytes.
  ASSERT_TRUE(Load(Registry(), bytes({1, 5, 3, 3}, {0, 1, 0xfe, 0xff, 1, 2, 1, 1, 1, 0}), 34));
  ASSERT_EQ(Registry().GetActiveCount(), 1);
  EXPECT_EQ(Registry().GetFirstKaisen()->GetParticipantCount(), 1);
  // The unit keeps its saved side 1 although it is now alone in the list.
  EXPECT_EQ(Registry().GetFirstKaisen()->GetSideOf(a), 1);
}

// Uses a registry of its own, not the one the fixture's world sets up. Saving writes a single
// four-byte count. Loading reads past such a count, here 7, and succeeds without creating
// anything, so the archive stands where the next reader expects it.
TEST(KaisenManagerTest, ANotSetUpRegistrySavesAndSkipsOneCount) {
  CKaisenManager registry;
  std::vector<std::uint8_t> buffer(16);
  CArchive save(34);
  save.OpenFixedBuffer(buffer.data(), 16, CArchive::kModeSave, false);
  EXPECT_TRUE(registry.Serialize(save));
  EXPECT_EQ(save.GetPosition(), 4);
  std::vector<std::uint8_t> in{7, 0, 0, 0};
  CArchive load(34);
  load.OpenFixedBuffer(in.data(), 4, CArchive::kModeLoad, false);
  EXPECT_TRUE(registry.Serialize(load));
  EXPECT_EQ(load.GetRemaining(), 0);
  EXPECT_EQ(registry.CreateKaisen(), nullptr);
}

}  // namespace
