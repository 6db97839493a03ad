// The historical-data store: its file, the entry versions and hostile entries, the face
// checks, the application to the world's officers and the editor's rules.
#include "game/save/hist_edit_store.h"

#include <gtest/gtest.h>

#include "game/save/edit_bushou_data.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "platform/fs/atomic_write.h"
#include "tests/game/save/edit_data_test_support.h"

namespace {

using fixtures::EditBytes;
using fixtures::HistRecordDesc;

// Drives the historical edit store from file bytes to world officers and back, with a temporary
// home folder and a test world. A test writes an HDATA file, creates the store, which reads it at
// once, and then checks the records, applies them to the officers, or edits and saves them. The
// officers must be set up before the store exists, because a record without a usable file entry
// takes its values from its officer. The tests share the global g_histEditStore, which the fixture
// releases after each one.
class HistEditStoreTest : public ::testing::Test {
 protected:
  HistEditStoreTest() {
    edit_test::GiveStartTraitProfiles(world_);
    for (std::int32_t id : {5, 7, 1148, 1943}) {
      CBushou& officer = world_.Bushou(id);
      officer.birthYear = 1540;
      officer.tousotsu = 60;
      officer.buyuu = 61;
      officer.chiryaku = 62;
      officer.seiji = 63;
      officer.giri = 40;
      officer.SetTier(2);
      officer.SetPersonality(3);
      officer.SetFlagField(32, 4, 9);
      officer.tokuseiProfile = 8;
      officer.kaoId = 1200;
    }
  }
  // Runs before the members are destroyed, so the global store goes while the folder and the world
  // still exist, and the next test starts without it.
  ~HistEditStoreTest() override { ReleaseHistEditStore(); }

  // The number is padded to three digits: 0 gives HDATA000.07H and 1 gives HDATA001.07H.
  std::filesystem::path HdataPath(std::int32_t n = 0) const {
    char name[32];
    std::snprintf(name, sizeof name, "HDATA%03d.07H", static_cast<int>(n));
    return home_.SetData() / name;
  }
  EditDataFolders Folders() const {
    return {home_.User().string(), home_.BaseUser().string(), home_.Documents().string()};
  }
  // The file has to be written first, since creating the store is what loads it. The returned
  // reference is valid only until the global store is released or replaced.
  HistEditStore& Load(const EditBytes& file) {
    fixtures::WriteEditBytes(HdataPath(), file);
    CreateHistEditStore(Folders());
    return *g_histEditStore;
  }
  // An edited and enabled record of the officer with changed abilities.
  static HistRecordDesc Edited(std::int32_t id) {
    HistRecordDesc desc;
    desc.bushouId = id;
    desc.abilities[0] = 99;
    // Two values share this byte: the low four bits hold the ideals and the high four the tier, so
    // 0x25 is ideals 5 and tier 2. The fixture's officers have personality 3 and tier 2, so only
    // the ideals differ.
    desc.attributes = 0x25;
    desc.reqLoyalty = 9;
    desc.growth = 8;
    desc.traits[0] = 3;
    desc.traits[1] = 5;
    desc.traits[2] = 9;
    desc.edited = 1;
    desc.enabled = 1;
    return desc;
  }

  fixtures::EditDataHome home_;
  fixtures::TestWorld world_;
};

TEST_F(HistEditStoreTest, AnEmptySetDataFolderGetsAFileOfUneditedRecords) {
  CreateHistEditStore(Folders());
  const EditBytes written = fixtures::ReadEditBytes(HdataPath());
  // A 20-byte header and 1960 entries of 78 bytes: 20 + 78 * 1960 = 152900.
  ASSERT_EQ(written.size(), 152900u);
  EXPECT_EQ(std::string(written.begin(), written.begin() + 16), "HAZU07EDIT_V8   ");
  for (std::size_t i = 0; i < 1960; ++i) {
    const std::size_t at = 20 + 78 * i;
    ASSERT_EQ(std::string(written.begin() + static_cast<std::ptrdiff_t>(at),
                          written.begin() + static_cast<std::ptrdiff_t>(at + 16)),
              "HAZU07EDITH_V1  ");
    EXPECT_EQ(written[at + 16], 2);
    EXPECT_EQ(written[at + 76], 0);
    EXPECT_EQ(written[at + 77], 0);
  }
  EXPECT_TRUE(g_histEditStore->GetCurrentFile().ends_with("SETDATA\\HDATA000.07H"));
  EXPECT_FALSE(g_histEditStore->HasEnabledEdits());
}

TEST_F(HistEditStoreTest, OfTwoFilesTheFirstIsLoadedAndSavedOver) {
  const EditBytes second = fixtures::HistDataFile({{5, Edited(5)}});
  fixtures::WriteEditBytes(HdataPath(1), second);
  // The first file is built with a count of 10, which still covers slot 7. The size checked after
  // the save shows that saving writes the full table whatever was loaded.
  HistEditStore& store = Load(fixtures::HistDataFile({{7, Edited(7)}}, 10));
  EXPECT_EQ(store.GetFiles().size(), 2u);
  EXPECT_EQ(store.GetRecordById(7)->Edited, 1);
  EXPECT_EQ(store.GetRecordById(5)->Edited, 0);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(fixtures::ReadEditBytes(HdataPath()).size(), 152900u);
  // Saving touches only the current file; the second one stays the same byte for byte.
  EXPECT_EQ(fixtures::ReadEditBytes(HdataPath(1)), second);
}

TEST_F(HistEditStoreTest, EntriesAreReadByVersionAndRefusedOutOfRange) {
  HistRecordDesc oldVersion = Edited(5);
  oldVersion.version = 1;
  // In a version 1 entry only the low four bits count: 0xF6 gives ideals 6, and the high F is not
  // taken as a tier, which stays at the officer's own 2.
  oldVersion.attributes = 0xF6;
  HistRecordDesc farId = Edited(7);
  // The id lies beyond the 1960 records, so the whole entry is refused and slot 7 keeps the values
  // InitFrom takes from the officer.
  farId.bushouId = 4000;
  HistEditStore& store = Load(fixtures::HistDataFile({{5, oldVersion}, {7, farId}}));
  const HistEditRecord* five = store.GetRecordById(5);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->Ideals, 6);
  EXPECT_EQ(five->Tier, 2);
  EXPECT_EQ(five->Tousotsu, 99);
  EXPECT_EQ(five->Edited, 1);
  HistEditRecord own;
  own.InitFrom(7);
  EXPECT_EQ(*store.GetRecordById(7), own);
  EXPECT_EQ(own.Tokusei[0], 3);
  EXPECT_EQ(own.Tokusei[3], -1);
}

TEST_F(HistEditStoreTest, HostileEntriesAreClampedOrSkipped) {
  HistRecordDesc nibbles = Edited(5);
  // Both halves are 15, above their ranges, and are clamped to ideals 7 and tier 3. A loyalty of 0
  // is raised to 1, and trait 300 becomes the empty place -1, while the rest of the entry is kept.
  nibbles.attributes = 0xFF;
  nibbles.reqLoyalty = 0;
  nibbles.traits[4] = 300;
  HistRecordDesc growth = Edited(7);
  // Unlike the values above, an unknown growth type is not clamped: the whole entry is skipped and
  // officer 7 stays unedited.
  growth.growth = 200;
  EditBytes file = fixtures::HistDataFile({{5, nibbles}, {7, growth}}, 1960);
  // The entry of slot 1148 is cut in the middle and nothing follows.
  file.resize(20 + 78 * 1148 + 40);
  HistEditStore& store = Load(file);
  const HistEditRecord* five = store.GetRecordById(5);
  EXPECT_EQ(five->Ideals, 7);
  EXPECT_EQ(five->Tier, 3);
  EXPECT_EQ(five->ReqLoyalty, 1);
  EXPECT_EQ(five->Tokusei[4], -1);
  EXPECT_EQ(store.GetRecordById(7)->Edited, 0);
  EXPECT_EQ(store.GetRecordById(1148)->Edited, 0);
}

TEST_F(HistEditStoreTest, AFaceThatCannotBeShownIsDroppedAtLoad) {
  // This entry repeats the officer's own values in everything but the face. Once the face is
  // dropped no difference is left, so the record must also lose its edited flag.
  HistRecordDesc onlyFace;
  onlyFace.bushouId = 5;
  HistEditRecord own;
  own.InitFrom(5);
  onlyFace.abilities[0] = own.Tousotsu;
  onlyFace.abilities[1] = own.Buyuu;
  onlyFace.abilities[2] = own.Chiryaku;
  onlyFace.abilities[3] = own.Seiji;
  onlyFace.tenet = own.Tenet;
  // Packs the two values as the file does: ideals 3 and tier 2 give 0x23.
  onlyFace.attributes = static_cast<std::uint8_t>(own.Ideals | own.Tier << 4);
  onlyFace.reqLoyalty = own.ReqLoyalty;
  onlyFace.senpou = 0xFFFF;
  onlyFace.growth = own.GrowthType;
  for (std::size_t i = 0; i < 20; ++i) onlyFace.traits[i] = own.Tokusei[i];
  onlyFace.kaoId = 10500;
  onlyFace.edited = 1;
  onlyFace.enabled = 1;
  // The values of officer 5 serve for officer 7 too, as the fixture gives both the same ones. Only
  // face 10501 is marked as in use, so it survives while 10500 becomes -1.
  HistRecordDesc kept = onlyFace;
  kept.bushouId = 7;
  kept.kaoId = 10501;
  world_.Contract().SetCustomKaoInUse(10501);
  HistEditStore& store = Load(fixtures::HistDataFile({{5, onlyFace}, {7, kept}}));
  EXPECT_EQ(store.GetRecordById(5)->KaoId, -1);
  EXPECT_EQ(store.GetRecordById(5)->Edited, 0);
  EXPECT_EQ(store.GetRecordById(7)->KaoId, 10501);
  EXPECT_EQ(store.GetRecordById(7)->Edited, 1);
}

TEST_F(HistEditStoreTest, ApplyAllCopiesEditsIntoBothSharedOfficers) {
  // Applying an edit replaces the category 0 traits, so 7 goes and 3 comes, but trait 200 of
  // category 6 is not the editor's to remove and stays.
  for (std::int32_t t : {3, 7, 200}) world_.Record<CTokusei>(t)->category = t == 200 ? 6 : 0;
  for (std::int32_t id : {1148, 1943}) {
    world_.Bushou(id).SetTokusei(7, 1);
    world_.Bushou(id).SetTokusei(200, 1);
  }
  // Officers 1148 and 1943 share one edit, stored under 1148. The face is the exception: 1943
  // keeps its own, and the different number here makes that visible.
  world_.Bushou(1943).kaoId = 7600;
  HistRecordDesc edit = Edited(1148);
  edit.kaoId = 1300;
  edit.traits = HistRecordDesc::FilledHistTraits();
  edit.traits[0] = 3;
  Load(fixtures::HistDataFile({{1148, edit}}));
  ASSERT_TRUE(g_histEditStore->HasEnabledEdits());
  // Takes no store argument and works on the global one, so Load must have run before.
  ApplyHistEdits();
  for (std::int32_t id : {1148, 1943}) {
    SCOPED_TRACE(id);
    const CBushou& officer = world_.Bushou(id);
    EXPECT_EQ(officer.tousotsu, 99);
    EXPECT_EQ(officer.GetPersonality(), 5);
    EXPECT_EQ(officer.GetTier(), 2);
    EXPECT_EQ(officer.GetFlagField(32, 4), 9);
    EXPECT_EQ(officer.HasTokusei(3), 1);
    EXPECT_EQ(officer.HasTokusei(7), 0);
    EXPECT_EQ(officer.HasTokusei(200), 1);
  }
  EXPECT_EQ(world_.Bushou(1148).kaoId, 1300);
  EXPECT_EQ(world_.Bushou(1943).kaoId, 7600);
  EXPECT_FALSE(g_histEditStore->IsEditable(1943));
}

TEST_F(HistEditStoreTest, EditorConversionsAndRules) {
  CreateHistEditStore(Folders());
  HistEditStore& store = *g_histEditStore;
  // A copy, so the changes below do not reach the store, and the later confirmation without a
  // change starts from the untouched record.
  HistEditRecord record = *store.GetRecordById(5);
  record.Tousotsu = 88;
  record.KaoId = 1250;
  CEditBushouData edit;
  HistEditRecord::ToEditData(record, edit);
  EXPECT_EQ(edit.editId, 5);
  EXPECT_EQ(edit.kaoId, 1250);
  EXPECT_EQ(edit.birthYear, 1540);  // filled from the world officer first
  EXPECT_EQ(edit.tousotsu, 88);     // then from the record
  HistEditRecord back = record;
  HistEditRecord::FromEditData(edit, back);
  EXPECT_EQ(back, record);

  // Confirming the editor without a change leaves the officer unedited.
  HistEditRecord::ToEditData(*store.GetRecordById(5), edit);
  store.CommitEdit(5, edit);
  EXPECT_EQ(store.GetRecordById(5)->Edited, 0);
  EXPECT_EQ(store.GetRecordById(5)->Enabled, 0);
  // The fixture's value is 63, so the edit data now differs from the officer, and committing sets
  // both the edited and the enabled flag.
  edit.seiji = 90;
  store.CommitEdit(5, edit);
  EXPECT_EQ(store.GetRecordById(5)->Edited, 1);
  EXPECT_EQ(store.GetRecordById(5)->Enabled, 1);
  // Commits the data of officer 5 under 7 to get a second enabled record for the switching below.
  store.CommitEdit(7, edit);
  EXPECT_TRUE(store.IsDirty());

  // Switching three times and going back restores the flags and the dirty state.
  store.SetDirty(false);
  {
    HistEditToggles toggles(store);
    toggles.Toggle(5);
    // ToggleAll enables everything unless all is already enabled. Officers 5 and 7 go from 1, 1 to
    // 0, 1 with the single toggle, then to 1, 1 here and to 0, 0 at the next call.
    toggles.ToggleAll();
    EXPECT_EQ(store.GetRecordById(5)->Enabled, 1);
    EXPECT_EQ(store.GetRecordById(7)->Enabled, 1);
    toggles.ToggleAll();
    EXPECT_EQ(store.GetRecordById(5)->Enabled, 0);
    EXPECT_EQ(store.GetRecordById(7)->Enabled, 0);
    EXPECT_TRUE(store.IsDirty());
    toggles.Revert();
  }
  EXPECT_EQ(store.GetRecordById(5)->Enabled, 1);
  EXPECT_EQ(store.GetRecordById(7)->Enabled, 1);
  EXPECT_FALSE(store.IsDirty());

  store.ResetRecords({5});
  EXPECT_EQ(store.GetRecordById(5)->Edited, 0);
  EXPECT_EQ(store.GetRecordById(5)->Enabled, 0);
}

TEST_F(HistEditStoreTest, EditableOfficers) {
  CAchievementRecord achievements;
  // The store reads the achievements through this pointer at each question, so the change of item
  // 0 below takes effect without a new store. The record must outlive the store.
  HistEditStore store(Folders(), &achievements);
  // These three get a valid birth year so that a refusal cannot come from the year, as it does for
  // officer 8 with -1. Item 0 unlocks 1855, while 1915 stays refused even then.
  world_.Bushou(1855).birthYear = 1500;
  world_.Bushou(1915).birthYear = 1500;
  world_.Bushou(1935).birthYear = 1500;
  world_.Bushou(8).birthYear = -1;
  EXPECT_TRUE(store.IsEditable(5));
  EXPECT_FALSE(store.IsEditable(8));
  EXPECT_FALSE(store.IsEditable(1855));
  achievements.SetItemState(0, 1);
  EXPECT_TRUE(store.IsEditable(1855));
  EXPECT_FALSE(store.IsEditable(1915));
  EXPECT_TRUE(store.IsEditable(1935));
  EXPECT_FALSE(store.IsEditable(1943));
  // The records run from 0 to 1959, so 1960 is the first id past the end.
  EXPECT_FALSE(store.IsEditable(1960));
  EXPECT_EQ(store.GetRecordById(8), nullptr);
}

TEST_F(HistEditStoreTest, AFailedSaveKeepsThePreviousFileAndTheDirtyState) {
  CreateHistEditStore(Folders());
  HistEditStore& store = *g_histEditStore;
  const EditBytes before = fixtures::ReadEditBytes(HdataPath());
  store.GetRecordById(5)->Tousotsu = 77;
  // Writing straight into a record does not go through CommitEdit, so the test marks the store as
  // changed itself.
  store.SetDirty(true);
  // The fault hits one write only: the first save fails and leaves the old file whole, and the
  // second succeeds without any reset.
  plat::fs::InjectAtomicWriteFault(plat::fs::AtomicWriteFault::WriteFails);
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(store.IsDirty());
  EXPECT_EQ(fixtures::ReadEditBytes(HdataPath()), before);
  EXPECT_TRUE(store.Save());
  EXPECT_NE(fixtures::ReadEditBytes(HdataPath()), before);
}

TEST_F(HistEditStoreTest, NullOfficersSortLast) {
  CBushou* a = &world_.Bushou(5);
  EXPECT_TRUE(CompareBushouName(a, nullptr));
  EXPECT_FALSE(CompareBushouName(nullptr, a));
  // Two nulls must compare as false, since a sort comparison may never put an element before its
  // equal.
  EXPECT_FALSE(CompareBushouName(nullptr, nullptr));
}

}  // namespace
