// The registered-officer store: its file, the base edition's conversion, the content
// officers, the enable limits and the deletion rules.
#include "game/save/edit_bushou_store.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/world/officers/bushou.h"
#include "platform/fs/atomic_write.h"
#include "tests/game/save/edit_data_test_support.h"

namespace {

using edit_test::EditStoreSetup;
using edit_test::NamedOfficer;
using fixtures::EditBytes;
using fixtures::EditRecordDesc;

// Runs the store against real files in a temporary home. A test writes a store file, and content
// files where it needs them, calls Load, and then checks records, ids, bits and world officers, or
// saves and compares the bytes on disk. setup_ owns the home, the world, the achievements and the
// store, and has already given the store its folders when a test begins; store_ only refers into
// it. Files have to be written before the Load that should see them, and changes reach the disk
// with Save, except where Load itself writes the store.
class EditBushouStoreTest : public ::testing::Test {
 protected:
  EditStoreSetup setup_;
  CEditBushouStore& store_ = setup_.store;

  void WriteStore(const std::vector<EditRecordDesc>& officers,
                  const fixtures::EditStoreBits& bits = {}) {
    fixtures::WriteEditBytes(setup_.StorePath(), fixtures::EditStoreFile(officers, bits));
  }
  std::vector<CBushou*> Listed(std::int32_t mode = CEditBushouStore::kListWithSpecials) {
    std::vector<CBushou*> out;
    store_.BuildOfficerList(out, mode, false);
    return out;
  }
};

TEST_F(EditBushouStoreTest, FirstLoadCreatesAStoreOfFillersAndASecondLoadReadsItEmpty) {
  store_.Load();
  const EditBytes written = fixtures::ReadEditBytes(setup_.StorePath());
  // The size is a 20-byte head, 1000 entries of 832 bytes and a 27-byte tail of bits: 20 + 832000
  // + 27. An entry without list elements takes 36 + 796 = 832 bytes.
  ASSERT_EQ(written.size(), 832047u);
  EXPECT_EQ(written, fixtures::EditStoreFile({}));
  // The first entry follows the 20-byte head at once. Its 16-byte magic is padded with blanks, so
  // the next field starts at offset 36.
  EXPECT_EQ(std::string(written.begin() + 20, written.begin() + 36), "HAZU07EDITB_V8  ");
  EXPECT_EQ(written[36], 9);
  EXPECT_EQ(store_.GetEntryCount(), 0u);

  // This time the file exists and holds 1000 filler entries. They must be dropped on reading, or
  // the store would come up full.
  store_.Load();
  EXPECT_EQ(store_.GetEntryCount(), 0u);
  EXPECT_EQ(store_.GetRegisteredCount(), 0);
  EXPECT_EQ(store_.GetCapacity(), 1000);
}

TEST_F(EditBushouStoreTest, SavedOfficersLoadBackWithTheirLifespans) {
  store_.Load();
  for (const auto& [name, birth, death] :
       {std::tuple{"Aoki", 1530, 1590}, {"Baba", 1515, 1575}, {"Chiba", 1550, 1551}}) {
    auto entry = std::make_unique<CEditBushouEntry>(std::make_unique<CEditBushouData>());
    entry->GetRecord()->SetFamilyName(name);
    // The years are set directly, without SetLifespan, so the lifespans compared below are those
    // the load works out: 61, 61 and 2.
    entry->GetRecord()->birthYear = birth;
    entry->GetRecord()->deathYear = death;
    ASSERT_NE(store_.AddImported(std::move(entry)), nullptr);
  }
  ASSERT_TRUE(store_.Save());
  // Officers without list elements are as long as the fillers they replace, so three of them leave
  // the file size as it was.
  EXPECT_EQ(fixtures::ReadEditBytes(setup_.StorePath()).size(), 832047u);

  store_.Load();
  std::vector<CEditBushouData*> records;
  store_.ListRecords(records);
  ASSERT_EQ(records.size(), 3u);
  for (const CEditBushouData* record : records) {
    EXPECT_EQ(record->lifespan, record->deathYear - record->birthYear + 1);
  }
  // Ids were handed out in the order of adding, from 10000 up, and come back from the file
  // unchanged.
  EXPECT_EQ(records[0]->editId, 10000);
  EXPECT_EQ(records[2]->editId, 10002);
  EXPECT_EQ(std::string(records[2]->familyName), "Chiba");
  EXPECT_EQ(store_.GetRecord(10001), records[1]);
  EXPECT_NE(store_.GetSlotOfficer(10001), nullptr);
  EXPECT_EQ(store_.GetEditId(store_.GetSlotOfficer(10001)), 10001);
}

TEST_F(EditBushouStoreTest, OfTwoStoreFilesTheFirstFoundIsReadAndWritten) {
  WriteStore({NamedOfficer("First", 10000)});
  const EditBytes second = fixtures::EditStoreFile({NamedOfficer("Second", 10000)});
  fixtures::WriteEditBytes(setup_.StorePath(1), second);
  store_.Load();
  EXPECT_EQ(store_.GetStoreFilePaths().size(), 2u);
  EXPECT_EQ(std::string(store_.GetRecord(10000)->familyName), "First");
  // The deletion makes the store differ from both files, so the two comparisons after Save show
  // which one was written.
  store_.DeleteOfficers({store_.GetSlotOfficer(10000)});
  ASSERT_TRUE(store_.Save());
  EXPECT_EQ(fixtures::ReadEditBytes(setup_.StorePath()), fixtures::EditStoreFile({}));
  EXPECT_EQ(fixtures::ReadEditBytes(setup_.StorePath(1)), second);
}

TEST_F(EditBushouStoreTest, AStoreFileOfAnotherKindLeavesTheStoreEmptyAndIsOverwritten) {
  // The file lies under this edition's own name but carries the base edition's magic, so it is
  // neither read nor converted.
  fixtures::WriteEditBytes(
      setup_.StorePath(),
      fixtures::EditStoreFile({NamedOfficer("Base", 10000)}, {}, fixtures::kEditBaseFileMagic));
  store_.Load();
  EXPECT_EQ(store_.GetEntryCount(), 0u);
  ASSERT_TRUE(store_.Save());
  EXPECT_EQ(fixtures::ReadEditBytes(setup_.StorePath()), fixtures::EditStoreFile({}));
}

TEST_F(EditBushouStoreTest, TheBaseEditionsStoreIsConvertedAndWrittenAtOnce) {
  fixtures::EditStoreBits bits;
  // All bits are set to make sure there is something for the conversion to drop. Fixtures with
  // clear bits would pass even if the bits were carried over.
  bits.special.fill(0xFF);
  bits.contentEnabled.fill(0xFF);
  bits.contentSeen.fill(0xFF);
  fixtures::WriteEditBytes(
      setup_.home.BaseSetData() / "EDATA000.07S",
      fixtures::EditStoreFile(
          {NamedOfficer("Ii", 10000), NamedOfficer("Oda", 10001), NamedOfficer("Ueda", 10002)},
          bits, fixtures::kEditBaseFileMagic));
  store_.Load();
  EXPECT_EQ(store_.GetEntryCount(), 3u);
  // Save has not been called: the file read here was written by Load as part of the conversion.
  const EditBytes written = fixtures::ReadEditBytes(setup_.StorePath());
  ASSERT_EQ(written.size(), 832047u);
  EXPECT_TRUE(std::all_of(written.end() - 27, written.end(), [](auto b) { return b == 0; }));
  // The specials start at 1855 and end at 1909, and the content officers follow from 1910. Both
  // questions are put for each id, so a bit found in the wrong set would show too.
  for (std::int32_t id = 1855; id < 1930; ++id) {
    EXPECT_FALSE(store_.IsSpecialEnabled(id) || store_.IsContentEnabled(id)) << id;
  }
}

TEST_F(EditBushouStoreTest, DuplicateAndMissingEditIdsGetFreeIds) {
  // A keeps 10000 as the first to claim it, B repeats it and moves to 10001, and C's 77 lies
  // outside the edit ids and counts as none, which gives 10002.
  WriteStore({NamedOfficer("A", 10000), NamedOfficer("B", 10000), NamedOfficer("C", 77)});
  store_.Load();
  std::vector<CEditBushouData*> records;
  store_.ListRecords(records);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0]->editId, 10000);
  EXPECT_EQ(records[1]->editId, 10001);
  EXPECT_EQ(records[2]->editId, 10002);
  EXPECT_EQ(store_.GetRecord(10001), records[1]);
}

TEST_F(EditBushouStoreTest, AnEntryOutOfStepKeepsTheEntriesBeforeIt) {
  EditBytes bytes = fixtures::EditStoreFile({NamedOfficer("A", 10000), NamedOfficer("B", 10001)});
  // The second entry starts behind the 20-byte head and A's 832 bytes, at 852. Spoiling its first
  // magic byte leaves the reader without a known start for what follows, so it stops there and
  // keeps A.
  const std::size_t second = 20 + fixtures::EditEntryBlock(NamedOfficer("A", 10000)).size();
  bytes[second] = 'X';
  fixtures::WriteEditBytes(setup_.StorePath(), bytes);
  store_.Load();
  EXPECT_EQ(store_.GetEntryCount(), 1u);
}

TEST_F(EditBushouStoreTest, AnOfficerWithYearsNoOfficerHoldsIsLeftOutAndTheNextOneRead) {
  // B's block is well formed and only its years are impossible, so it is read to its end and C is
  // found behind it. The lowest int is written as a difference because 2147483648 does not fit an
  // int literal.
  WriteStore({NamedOfficer("A", 10000), NamedOfficer("B", 10001, -2147483647 - 1, 2147483647),
              NamedOfficer("C", 10002)});
  store_.Load();
  ASSERT_EQ(store_.GetEntryCount(), 2u);
  EXPECT_NE(store_.GetRecord(10000), nullptr);
  EXPECT_EQ(store_.GetRecord(10001), nullptr);
  // C keeps the id from its file; the gap left by B is not closed.
  ASSERT_NE(store_.GetRecord(10002), nullptr);
  EXPECT_EQ(store_.GetRecord(10002)->lifespan, 61);
}

TEST_F(EditBushouStoreTest, EnablingIsLimitedByTheCapacity) {
  const std::vector<EditRecordDesc> officers = edit_test::NumberedOfficers("Own", 1000);
  WriteStore(officers);
  store_.Load();
  ASSERT_EQ(store_.GetEntryCount(), 1000u);
  // The officers hold 10000 to 10999, which uses up the edit ids.
  EXPECT_EQ(store_.NextFreeEditId(), kEditIdFull);
  std::vector<CBushou*> withNewRow;
  store_.BuildOfficerList(withNewRow, CEditBushouStore::kListAll, true);
  // The list was asked for with a row for a new officer, but a full store gets none and stays at
  // 1000.
  EXPECT_EQ(withNewRow.size(), 1000u);

  const std::vector<CBushou*> oneMore = {&setup_.world.Bushou(1910)};
  EXPECT_FALSE(store_.CanEnable(oneMore, true));
  // Disabling needs no room, so it is allowed at the limit as well.
  EXPECT_TRUE(store_.CanEnable(oneMore, false));
  // One achieved item makes one special officer available and raises the capacity to 1001, just
  // enough for the officer refused above.
  setup_.achievements.SetItemState(0, 1);
  EXPECT_EQ(store_.GetCapacity(), 1001);
  EXPECT_TRUE(store_.CanEnable(oneMore, true));
}

TEST_F(EditBushouStoreTest, DeletionFreesTheIdAndDropsLinksToTheOfficer) {
  std::vector<EditRecordDesc> officers = edit_test::NumberedOfficers("N", 10);
  // The index matches the id, so officers[5] is 10005. Officer 10003 is linked as father, as
  // relative and twice in one list, to cover each kind of link that has to be cut.
  officers[5].father = 10003;
  officers[6].father = 10003;
  officers[7].relative = 10003;
  officers[8].list1 = {10003, 12, 10003};
  WriteStore(officers);
  store_.Load();
  std::vector<CBushou*> listed = Listed();
  ASSERT_EQ(listed.size(), 10u);
  const std::int32_t enabledBefore = store_.GetListedEnabledCount();

  store_.DeleteOfficers({store_.GetSlotOfficer(10003)});
  // The freed id is given out again before 10010, the next one never used.
  EXPECT_EQ(store_.NextFreeEditId(), 10003);
  EXPECT_EQ(store_.GetEntryCount(), 9u);
  EXPECT_EQ(store_.GetRecord(10003), nullptr);
  EXPECT_EQ(store_.GetRecord(10005)->father, -1);
  EXPECT_EQ(store_.GetRecord(10006)->father, -1);
  EXPECT_EQ(store_.GetRecord(10007)->relative, -1);
  // Both entries for 10003 go, and the 12 between them stays.
  EXPECT_EQ(store_.GetRecord(10008)->list1, (std::vector<std::int32_t>{12}));
  EXPECT_EQ(store_.GetListedEnabledCount(), enabledBefore - 1);
}

TEST_F(EditBushouStoreTest, DisablingAnOfficerTakesHimOutOfTheOthersLists) {
  std::vector<EditRecordDesc> officers = {NamedOfficer("A", 10000), NamedOfficer("B", 10001),
                                          NamedOfficer("C", 10002)};
  officers[1].list1 = {10000, 10002};
  officers[2].list1 = {10000};
  officers[2].list2 = {10000};
  WriteStore(officers);
  store_.Load();
  std::vector<CBushou*> inList;
  store_.ListInList1Of(10000, inList);
  EXPECT_EQ(inList.size(), 2u);

  // The result counts the officers whose state changed: 1 for the first call, and 0 for the second
  // because he is disabled already.
  EXPECT_EQ(store_.SetEnabled({store_.GetSlotOfficer(10000)}, false), 1);
  EXPECT_EQ(store_.SetEnabled({store_.GetSlotOfficer(10000)}, false), 0);
  // Only the disabled officer leaves the lists. His own record stays in the store, unlike after a
  // deletion.
  EXPECT_EQ(store_.GetRecord(10001)->list1, (std::vector<std::int32_t>{10002}));
  EXPECT_TRUE(store_.GetRecord(10002)->list1.empty());
  EXPECT_TRUE(store_.GetRecord(10002)->list2.empty());
  EXPECT_EQ(store_.GetRecord(10000)->enabled, 0);
}

TEST_F(EditBushouStoreTest, ContentOfficersFollowTheirSeenBits) {
  EditRecordDesc content = NamedOfficer("Content", -1);
  content.sourceId = 1912;
  // Content file j belongs to officer 1910 + j, so file 2 fills 1912 and file 3 would fill 1913.
  fixtures::WriteEditBytes(setup_.ContentPath(2), fixtures::EditOfficerFile(content));
  EditRecordDesc taken = NamedOfficer("Taken", -1);
  taken.sourceId = 1860;
  fixtures::WriteEditBytes(setup_.ContentPath(3), fixtures::EditOfficerFile(taken));
  EditRecordDesc registered = NamedOfficer("Holder", 10000);
  registered.sourceId = 1860;
  fixtures::EditStoreBits bits;
  bits.contentEnabled[0] = 0x0F;  // officers 1910..1913 enabled
  bits.contentSeen[0] = 0x0B;     // 1910, 1911 and 1913 seen; 1912 not
  WriteStore({registered}, bits);

  store_.Load();
  // Never seen: listed disabled, and seen from now on.
  CBushou* officer2 = store_.GetContentBushou(1912);
  ASSERT_EQ(officer2, &setup_.world.Bushou(1912));
  EXPECT_TRUE(store_.IsContentSeen(1912));
  EXPECT_FALSE(store_.IsContentEnabled(1912));
  EXPECT_STREQ(officer2->familyName, "Content");  // the record went into the officer
  // Its source officer is registered already: bits cleared, kept, not filled.
  CBushou* officer3 = store_.GetContentBushou(1913);
  ASSERT_EQ(officer3, &setup_.world.Bushou(1913));
  EXPECT_FALSE(store_.IsContentSeen(1913) || store_.IsContentEnabled(1913));
  EXPECT_STRNE(officer3->familyName, "Taken");
  // No file: bits cleared, no officer.
  EXPECT_EQ(store_.GetContentBushou(1910), nullptr);
  EXPECT_FALSE(store_.IsContentSeen(1910) || store_.IsContentEnabled(1910));

  std::vector<CBushou*> listed = Listed();
  // The three are the registered Holder and the content officers 1912 and 1913. Officer 1913
  // counts although his record was not applied, and the same two content officers explain the
  // capacity of 1002.
  EXPECT_EQ(listed.size(), 3u);
  EXPECT_EQ(officer2->GetFlag3(), 0);
  EXPECT_EQ(store_.GetRegisteredCount(), 3);
  EXPECT_EQ(store_.GetCapacity(), 1002);

  // The player's choice stays from one load to the next.
  EXPECT_EQ(store_.SetEnabled({officer2}, true), 1);
  ASSERT_TRUE(store_.Save());
  store_.Load();
  // After the first load 1912 counts as seen, so this load no longer disables him and the choice
  // made above holds.
  EXPECT_TRUE(store_.IsContentEnabled(1912));
  EXPECT_TRUE(store_.IsContentSeen(1912));
}

TEST_F(EditBushouStoreTest, ContentOfficersNotPlacedAreReadAgain) {
  store_.Load();
  EXPECT_EQ(store_.GetContentBushou(1914), nullptr);
  EditRecordDesc content = NamedOfficer("Late", -1);
  fixtures::WriteEditBytes(setup_.ContentPath(4), fixtures::EditOfficerFile(content));
  fixtures::WriteEditBytes(setup_.ContentPath(5), fixtures::EditOfficerFile(content));
  CBushou* placed = &setup_.world.Bushou(1915);
  // The callback tells the store which officers are placed already. Officer 1915 has a file too,
  // but being placed he must be neither filled nor registered by the reload.
  store_.ReloadContentOfficers([&](const CBushou& officer) { return &officer == placed; });
  EXPECT_EQ(store_.GetContentBushou(1914), &setup_.world.Bushou(1914));
  EXPECT_TRUE(store_.IsContentSeen(1914));
  EXPECT_EQ(store_.GetContentBushou(1915), nullptr);
  EXPECT_STRNE(placed->familyName, "Late");
}

TEST_F(EditBushouStoreTest, AReloadedWorldGetsItsContentOfficersAndRegisteredOfficersBack) {
  EditRecordDesc content = NamedOfficer("Content", -1);
  fixtures::WriteEditBytes(setup_.ContentPath(2), fixtures::EditOfficerFile(content));
  WriteStore({NamedOfficer("Own", 10000)});
  store_.Load();
  CBushou& contentOfficer = setup_.world.Bushou(1912);
  ASSERT_STREQ(contentOfficer.familyName, "Content");
  // The scenario's load writes its own officers over them.
  std::strncpy(contentOfficer.familyName, "Scenario", sizeof contentOfficer.familyName - 1);
  CBushou* own = store_.GetSlotOfficer(10000);
  ASSERT_NE(own, nullptr);
  std::strncpy(own->familyName, "Scenario", sizeof own->familyName - 1);
  const std::int32_t registered = store_.GetRegisteredCount();
  // The store writes its records into the world's officers again, without reading a file and
  // without touching the seen bits or the counts.
  store_.ReapplyToWorld();
  EXPECT_STREQ(contentOfficer.familyName, "Content");
  EXPECT_EQ(store_.GetContentBushou(1912), &contentOfficer);
  EXPECT_STREQ(own->familyName, "Own");
  // Nothing else of the store changed.
  EXPECT_EQ(store_.GetRegisteredCount(), registered);
  EXPECT_TRUE(store_.IsContentSeen(1912));
}

TEST_F(EditBushouStoreTest, AFailedSaveLeavesThePreviousFile) {
  WriteStore({NamedOfficer("Kept", 10000)});
  store_.Load();
  const EditBytes before = fixtures::ReadEditBytes(setup_.StorePath());
  // The deletion gives the saves something new to write; with an unchanged store, an untouched
  // file would look the same as a rewritten one.
  store_.DeleteOfficers({store_.GetSlotOfficer(10000)});
  plat::fs::InjectAtomicWriteFault(plat::fs::AtomicWriteFault::WriteFails);
  EXPECT_FALSE(store_.Save());
  EXPECT_EQ(fixtures::ReadEditBytes(setup_.StorePath()), before);
  plat::fs::InjectAtomicWriteFault(plat::fs::AtomicWriteFault::BeforeRename);
  EXPECT_FALSE(store_.Save());
  EXPECT_EQ(fixtures::ReadEditBytes(setup_.StorePath()), before);
  // Each injected fault hits one save. The third save succeeds and writes the deletion, which the
  // failed attempts left in memory.
  EXPECT_TRUE(store_.Save());
  EXPECT_NE(fixtures::ReadEditBytes(setup_.StorePath()), before);
}

TEST_F(EditBushouStoreTest, SpecialBitsAndKinds) {
  fixtures::EditStoreBits bits;
  bits.special[0] = 0x01;  // 1855
  // Bit 6 of byte 6 is bit 54, and 1855 + 54 = 1909, the last special officer.
  bits.special[6] = 0x40;  // 1909
  WriteStore({}, bits);
  // Items 0 and 54 belong to the same two specials, and the states 1 and 2 both make them
  // available.
  setup_.achievements.SetItemState(0, 1);
  setup_.achievements.SetItemState(54, 2);
  store_.Load();
  EXPECT_TRUE(store_.IsSpecialEnabled(1855));
  EXPECT_TRUE(store_.IsSpecialEnabled(1909));
  EXPECT_FALSE(store_.IsSpecialEnabled(1856));
  EXPECT_EQ(store_.GetAvailableSpecialCount(), 2);
  EXPECT_EQ(store_.GetKind(&setup_.world.Bushou(1855)), CEditBushouStore::kKindSpecial);
  EXPECT_EQ(store_.GetKind(&setup_.world.Bushou(1915)), CEditBushouStore::kKindContent);
  EXPECT_EQ(store_.GetKind(&setup_.world.Bushou(100)), CEditBushouStore::kKindOwn);
  EXPECT_EQ(Listed().size(), 2u);
  EXPECT_EQ(store_.GetListedEnabledCount(), 2);
}

TEST_F(EditBushouStoreTest, ParentCandidatesAreMenOldEnoughAndAlive) {
  // For a child born in 1550, A is a man 30 years older and qualifies. B has the same years but is
  // a woman, C is only 10 years older, and Self is the officer whose father is sought.
  std::vector<EditRecordDesc> officers = {
      NamedOfficer("A", 10000, 1520, 1579), NamedOfficer("B", 10001, 1520, 1579),
      NamedOfficer("C", 10002, 1540, 1600), NamedOfficer("Self", 10003, 1500, 1590)};
  officers[1].male = 0;
  WriteStore(officers);
  store_.Load();
  CBushou& old = setup_.world.Bushou(10);
  old.birthYear = 1500;
  old.deathYear = 1580;
  CBushou& woman = setup_.world.Bushou(11);
  woman.birthYear = 1500;
  woman.deathYear = 1580;
  woman.SetFemale(1);
  CBushou& young = setup_.world.Bushou(12);
  young.birthYear = 1560;
  young.deathYear = 1620;
  std::vector<CBushou*> out;
  store_.ListParentCandidates(10003, 1550, out);
  // World officers come before registered ones, so the order of the result is part of the check.
  EXPECT_EQ(out, (std::vector<CBushou*>{&old, store_.GetSlotOfficer(10000)}));

  store_.PendingOfficers() = {store_.GetSlotOfficer(10001), store_.GetSlotOfficer(10002)};
  store_.SetPendingFather(10000);
  std::vector<CBushou*> children;
  store_.ListChildrenOf(10000, children);
  EXPECT_EQ(children, store_.PendingOfficers());
  store_.ClearFather(children);
  // children still holds two officers from the call before, so an empty result also shows that the
  // list is cleared before it is filled.
  store_.ListChildrenOf(10000, children);
  EXPECT_TRUE(children.empty());
}

}  // namespace
