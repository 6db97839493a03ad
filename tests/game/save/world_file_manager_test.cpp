// Saves, scenarios and the fixed data of the world, through the world's own load and save
// operations and the playable world of the fixture builders.
#include "game/save/world_file_manager.h"
#include "game/world/quest/quest_manager.h"
#include "game/world/tutorial.h"

#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/quest_files.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/battle/kaisen_resume_store.h"
#include "game/save/archive.h"
#include "game/save/archive_services.h"
#include "game/save/save_header.h"
#include "game/save/scenario_header.h"
#include "game/save/system_config.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_node.h"
#include "game/world/world.h"
#include "lib/owinsys/system/diag_log.h"
#include "platform/store/store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads the raw file from disk, past the save manager and its decompression. A file that cannot be
// opened gives an empty vector, so callers check the size before they index into it.
std::vector<std::uint8_t> ReadCloudFileBytes(const fixtures::CTempCloud& cloud,
                                             const std::string& name) {
  std::ifstream in(cloud.PathOf(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A failed ASSERT leaves only this helper; the calling test runs on.
void WriteCloudFileBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  ASSERT_TRUE(plat::store::FileWrite(name, bytes.data(), static_cast<std::int32_t>(bytes.size())));
}

// Gives each test its own cloud, scenario folder and world, with the world file manager installed.
// The world is declared after the two folders, so it is destroyed before them.
class WorldFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Passing null is a way to get the factory in force, which TearDown puts back.
    previousFactory_ = SetSaveManagerFactory(nullptr);
    InstallWorldFileManager();
    fixtures::UseScenarioFolder(folder_.Path());
    GetCarriedBlock() = {};
    CSystemConfig::GetInstance().ResetToDefaults();
  }
  void TearDown() override {
    // The fault, the factory, the scenario folder, the carried block and the resume ring are
    // process-wide. Resetting them here covers tests that an ASSERT ended early, since TearDown
    // still runs then.
    plat::store::InjectFault(plat::store::Fault::None);
    SetSaveManagerFactory(previousFactory_);
    SetScenarioFolder("");
    GetCarriedBlock() = {};
    GetResumeStore().Reset();
  }

  // Builds the playable world, writes its files and loads scenario 1 into a cleared world.
  void LoadPlayableScenario(const fixtures::ScenarioFileDesc& desc = {}) {
    fixtures::BuildPlayableWorld(world_, desc);
    ASSERT_TRUE(fixtures::WritePlayableScenarioFiles(folder_.Path(), desc));
    ASSERT_TRUE(world_.World().LoadScenario(desc.number)) << world_.World().GetLastErrorText();
  }

  // Runs both halves of a save. -100 means that SaveGame gave no manager; otherwise the result is
  // the one from FinishSave, where 0 is success.
  std::int32_t SaveToSlot(std::int32_t slot, const std::string& comment = {}) {
    CSaveManager* manager = world_.World().SaveGame(slot, nullptr, comment.c_str(), nullptr);
    if (manager == nullptr) return -100;
    return world_.World().FinishSave(manager);
  }

  fixtures::CTempCloud cloud_;
  fixtures::CTempFolder folder_;
  fixtures::TestWorld world_;
  SaveManagerFactory previousFactory_ = nullptr;
};

TEST_F(WorldFilesTest, ScenarioOneLoadsThePlayableWorld) {
  LoadPlayableScenario();
  CWorld& world = world_.World();
  for (std::int32_t clan : fixtures::kPlayableClans) {
    EXPECT_TRUE(world.GetSeiryoku(clan)->IsValid()) << clan;
  }
  EXPECT_FALSE(world.GetSeiryoku(3)->IsValid());
  EXPECT_STREQ(world.GetKyotenName(0)->name, "Takane");
  for (std::int32_t base : fixtures::kPlayableBases) {
    EXPECT_TRUE(world.GetKyoten(base)->IsValid()) << base;
  }
  // Comparing pointers shows that the loaded ids were resolved to the world's own records, not
  // just to records with equal contents.
  EXPECT_EQ(world.GetKyoten(0)->GetSeiryoku(), world.GetSeiryoku(fixtures::kPlayableClanPlayer));
  EXPECT_STREQ(world.GetBushou(0)->GetFamilyNameText(), "Aki");
  EXPECT_EQ(world.GetSeiryoku(1)->GetDaimyou(), world.GetBushou(4));
  EXPECT_EQ(world.GetScenarioNo(), 1);
  // SetUp cleared the carried block, so its contents can only have come from the load.
  EXPECT_EQ(GetCarriedBlock(), fixtures::ScenarioFileDesc::DefaultCarriedBlock());
}

// Every base of the loaded scenario finds its province through its map node, the three
// provinces border one another, and every clan's corps starts with gold and rice.
TEST_F(WorldFilesTest, ScenarioOneBindsTheBasesToBorderingProvincesAndStocksTheCorps) {
  LoadPlayableScenario();
  CWorld& world = world_.World();
  for (std::int32_t base : fixtures::kPlayableBases) {
    const CKyoten* kyoten = world.GetKyoten(base);
    const CKuni* province = kyoten->GetKuni();
    ASSERT_NE(province, nullptr) << base;
    // The link is checked from both ends: the base names its province, and the province must list
    // both that base and the base's map node.
    EXPECT_NE(std::find(province->Bases().begin(), province->Bases().end(), kyoten),
              province->Bases().end())
        << base;
    const CMapNode* node = world.GetMapNode(kyoten->GetNodeIndex());
    EXPECT_NE(std::find(province->Nodes().begin(), province->Nodes().end(), node),
              province->Nodes().end())
        << base;
  }
  for (std::int32_t p = 0; p < fixtures::kPlayableProvinceCount; ++p) {
    const CKuni* province = world.GetKuni(p);
    // With three provinces, two neighbours that are not the province itself mean that it borders
    // both others. The search below then checks that each border is known from the other side too.
    EXPECT_EQ(province->Neighbours().size(), 2u) << p;
    EXPECT_EQ(province->Adjacency().size(), 2u) << p;
    for (const CKuni* next : province->Neighbours()) {
      EXPECT_NE(next, province) << p;
      EXPECT_NE(std::find(next->Neighbours().begin(), next->Neighbours().end(), province),
                next->Neighbours().end())
          << p;
    }
  }
  for (std::int32_t clan : fixtures::kPlayableClans) {
    for (const CGundan* corps : world.GetSeiryoku(clan)->GetGundanList()) {
      if (corps == nullptr) continue;
      EXPECT_GT(corps->GetGold(), 0) << clan;
      EXPECT_GT(corps->GetSupplies(), 0) << clan;
    }
  }
}

TEST_F(WorldFilesTest, SaveToSlotThreeHasTheHeaderAndARepeatableBody) {
  LoadPlayableScenario();
  ASSERT_EQ(SaveToSlot(3), 0) << world_.World().GetLastErrorText();
  const std::vector<std::uint8_t> file = ReadCloudFileBytes(cloud_, "savedaZVEN03.h07");
  // 374 bytes of header and the first 4 of the body must be there before the fixed offsets below
  // are read.
  ASSERT_GT(file.size(), 378u);
  std::int32_t version = 0;
  std::memcpy(&version, file.data(), 4);
  EXPECT_EQ(version, 34);
  // The text has 15 characters, so comparing 16 bytes takes in its terminator.
  EXPECT_EQ(std::memcmp(file.data() + 4, "HZ07ZVVERSION00", 16), 0);
  EXPECT_EQ(file[248], 3);
  EXPECT_EQ(file[252], 12);  // the player clan's crest
  const std::uint8_t codecMagic[4] = {0x4C, 0x57, 0x43, 0x1A};
  // The compressed body starts straight after the header, at 374, and opens with these four bytes.
  EXPECT_EQ(std::memcmp(file.data() + 374, codecMagic, 4), 0);
  const CarriedBlock carried = fixtures::ScenarioFileDesc::DefaultCarriedBlock();
  EXPECT_EQ(std::memcmp(file.data() + 332, carried.data(), carried.size()), 0);
  // The leader's name has a 34-byte field at offset 20. The bounded length keeps the read inside
  // it even if no terminator is found.
  const std::string leader(reinterpret_cast<const char*>(file.data() + 20),
                           strnlen(reinterpret_cast<const char*>(file.data() + 20), 34));
  EXPECT_EQ(leader, world_.World().GetBushou(0)->GetName());
  std::int16_t face = 0;
  std::memcpy(&face, file.data() + 262, 2);
  EXPECT_EQ(face, 100);
  std::int16_t castles = 0;
  std::memcpy(&castles, file.data() + 276, 2);
  EXPECT_EQ(castles, 1);
  // From offset 153 there is one byte per base: a crest number for a main castle, 255 for a branch
  // castle.
  EXPECT_EQ(file[153], 12);   // base 0: the player's main castle
  EXPECT_EQ(file[154], 255);  // base 1: a branch castle

  // Save, load and save again must give the same body, so whatever the save writes is also
  // restored by the load. The expanded bodies are compared and not the files, because the header
  // holds the slot number, 3 in one and 4 in the other.
  const std::vector<std::uint8_t> first = fixtures::ReadSaveFileBody("savedaZVEN03.h07");
  ASSERT_FALSE(first.empty());
  // Cleared so that the comparison after the load proves the block was read from the file.
  GetCarriedBlock() = {};
  ASSERT_TRUE(world_.World().LoadGame(3, nullptr)) << world_.World().GetLastErrorText();
  EXPECT_EQ(GetCarriedBlock(), carried);
  ASSERT_EQ(SaveToSlot(4), 0);
  const std::vector<std::uint8_t> second = fixtures::ReadSaveFileBody("savedaZVEN04.h07");
  EXPECT_EQ(first.size(), second.size());
  EXPECT_TRUE(first == second);
  const std::vector<std::uint8_t> again = ReadCloudFileBytes(cloud_, "savedaZVEN04.h07");
  ASSERT_GT(again.size(), 374u);
  EXPECT_EQ(std::memcmp(again.data() + 332, carried.data(), carried.size()), 0);
}

// The clan figure is the player clan's officer count (clan column 25), in the header's bytes and
// read back from the file.
TEST_F(WorldFilesTest, TheClanFigureIsThePlayerClansOfficerCount) {
  LoadPlayableScenario();
  // The clans reach their bases through their corps, as a started game links them.
  for (std::int32_t id : fixtures::kPlayableBases) {
    CKyoten* base = world_.World().GetKyoten(id);
    CGundan* corps = base->GetGundan();
    // Both links are added only where they are absent, so a corps does not list a base twice and a
    // clan keeps the corps it already has.
    if (!corps->HasMemberBase(base)) corps->AddMemberBase(base);
    CSeiryoku* clan = corps->GetSeiryoku();
    if (clan->GetGundanCount() == 0) clan->AddGundan(corps, false);
  }
  const CSeiryoku* player = world_.World().GetSeiryoku(fixtures::kPlayableClanPlayer);
  std::int16_t officers = 0;
  for (auto it = player->BushouBegin(0), end = player->BushouEnd(0); it != end; ++it) ++officers;
  // A count of zero would also match a header field that was never filled in.
  ASSERT_GT(officers, 0);
  ASSERT_EQ(SaveToSlot(5), 0) << world_.World().GetLastErrorText();
  const std::vector<std::uint8_t> file = ReadCloudFileBytes(cloud_, "savedaZVEN05.h07");
  ASSERT_GT(file.size(), 282u);
  std::int16_t figure = 0;
  std::memcpy(&figure, file.data() + 280, 2);
  EXPECT_EQ(figure, officers);

  CArchive archive(kWorldDataVersion);
  ASSERT_TRUE(archive.Open("savedaZVEN05.h07", CArchive::kModeLoad, false));
  // The version word comes before the header and is not part of CSaveHeader::Serialize, so it has
  // to be taken from the archive first.
  std::int32_t version = 0;
  archive.Transfer(version);
  CSaveHeader header;
  ASSERT_TRUE(header.Serialize(archive));
  EXPECT_EQ(header.clanFigure, officers);
  EXPECT_EQ(header.castles, 1);
}

// The ring of battle resume records is the last item of a save's body; a scenario file
// (a typed archive) holds none, and every load starts from an empty ring.
TEST_F(WorldFilesTest, TheBattleResumeRecordsTravelWithTheSaveButNotTheScenario) {
  LoadPlayableScenario();
  CKaisenResumeStore& ring = GetResumeStore();
  KaisenResumeRecord& record = ring.Record(2);
  record.unitCount = 1;
  record.units[0].officerIds = {3, -1, -1};
  record.units[0].troops = 4500;
  record.gauge0 = 77;
  record.date.Set(1560, 5, 2, 0);
  ring.SetNextIndex(3);
  ASSERT_EQ(SaveToSlot(3), 0);

  ring.Reset();
  // A stale record in a place the save left free: if the load only filled in saved records, record
  // 5 would still be in use afterwards.
  ring.Record(5).unitCount = 1;
  ASSERT_TRUE(world_.World().LoadGame(3, nullptr)) << world_.World().GetLastErrorText();
  EXPECT_EQ(ring.Record(2).unitCount, 1);
  EXPECT_EQ(ring.Record(2).units[0].officerIds[0], 3);
  EXPECT_EQ(ring.Record(2).units[0].troops, 4500);
  EXPECT_EQ(ring.Record(2).gauge0, 77);
  EXPECT_EQ(ring.Record(2).date.month, 5);
  EXPECT_TRUE(ring.Record(5).IsFree());
  EXPECT_EQ(ring.GetNextIndex(), 3);

  // The body ends with the ring (one bare snapshot in it), the scene section and 42.
  const std::vector<std::uint8_t> body = fixtures::ReadSaveFileBody("savedaZVEN03.h07");
  std::int32_t end = 0;
  std::memcpy(&end, body.data() + body.size() - 4, 4);
  EXPECT_EQ(end, 42);

  ASSERT_TRUE(world_.World().LoadScenario(1)) << world_.World().GetLastErrorText();
  EXPECT_TRUE(ring.Record(2).IsFree());
  EXPECT_EQ(ring.GetNextIndex(), 0);
}

// A save of an earlier data version carries the ring in that version's layout: sixteen full
// records from version 31, four from 20, four without the structure strengths and modes
// before that, none at 12 and below.
TEST_F(WorldFilesTest, SavesOfEarlierVersionsCarryTheResumeRecordsOfTheirLayout) {
  // What should come back for one data version: firstKept is record 0 at all, fullFirst its
  // opening mode and structure strength, sixthKept record 5. Version 30 holds four records, so
  // record 0 returns complete and record 5 is lost; version 19 returns record 0 with its troops of
  // 4500 but with mode and strength 0.
  struct Case {
    std::int32_t version;
    bool firstKept;
    bool fullFirst;
    bool sixthKept;
  };
  constexpr Case kCases[] = {{34, true, true, true},
                             {30, true, true, false},
                             {19, true, false, false},
                             {12, false, false, false}};
  LoadPlayableScenario();
  CKaisenResumeStore& ring = GetResumeStore();
  for (const Case& c : kCases) {
    ring.Reset();
    // Record 0 fits in both ring sizes, while record 5 fits only in the ring of sixteen.
    for (const std::int32_t r : {0, 5}) {
      KaisenResumeRecord& record = ring.Record(r);
      record.unitCount = 1;
      record.units[0].officerIds = {3, -1, -1};
      record.units[0].troops = 4500 + r;
      record.gauge0 = 77;
      record.openingMode = 2;
      record.structureStrength[0] = 9;
    }
    // The world takes the manager over and deletes it once the save is finished.
    auto* manager = new CWorldFileManager;
    // The version must be set before SaveGame, which already writes the body with it. After
    // FinishSave the pointer is dead and must not be used.
    manager->SetDataVersion(c.version);
    ASSERT_EQ(world_.World().SaveGame(4, nullptr, nullptr, manager), manager) << c.version;
    ASSERT_EQ(world_.World().FinishSave(manager), 0) << c.version;

    // Emptied again, so that a record found after the load was read from the file.
    ring.Reset();
    ASSERT_TRUE(world_.World().LoadGame(4, nullptr))
        << c.version << ": " << world_.World().GetLastErrorText();
    EXPECT_EQ(!ring.Record(0).IsFree(), c.firstKept) << c.version;
    if (c.firstKept) {
      EXPECT_EQ(ring.Record(0).units[0].troops, 4500) << c.version;
      EXPECT_EQ(ring.Record(0).gauge0, 77) << c.version;
      EXPECT_EQ(ring.Record(0).openingMode, c.fullFirst ? 2 : 0) << c.version;
      EXPECT_EQ(ring.Record(0).structureStrength[0], c.fullFirst ? 9 : 0) << c.version;
    }
    EXPECT_EQ(!ring.Record(5).IsFree(), c.sixthKept) << c.version;
  }
}

TEST_F(WorldFilesTest, WatchModeHeaderAndALongComment) {
  LoadPlayableScenario();
  // Without a player corps the header has no clan to describe: the name becomes a fixed text, the
  // crest 255 and the face -1.
  world_.GameState().SetPlayerGundan(nullptr);
  const std::string comment(80, 'c');
  ASSERT_EQ(SaveToSlot(255, comment), 0);
  const std::vector<std::uint8_t> file = ReadCloudFileBytes(cloud_, "autosavedaZVEN.h07");
  ASSERT_GT(file.size(), 374u);
  // Ten bytes are compared, the nine characters and their terminator.
  EXPECT_EQ(std::memcmp(file.data() + 20, "Demo Play\0", 10), 0);
  EXPECT_EQ(file[252], 255);
  std::int16_t face = 0;
  std::memcpy(&face, file.data() + 262, 2);
  EXPECT_EQ(face, -1);
  // The comment field runs from 82 up to the base bytes at 153, which is 71 bytes. The 80
  // characters are cut to fill it completely, so a reader cannot count on a terminator.
  for (std::size_t i = 82; i < 153; ++i) EXPECT_EQ(file[i], 'c') << i;
  EXPECT_EQ(file[248], 255);
  // This range takes in the castle count at 276 and the clan figure at 280, both zero when there
  // is no player clan.
  for (std::size_t i = 272; i < 302; ++i) EXPECT_EQ(file[i], 0) << i;
}

// A refused load leaves the world as a refused load leaves a new one: cleared, with the
// fixed data read, whatever game stood before it: its battle resume records, tutorial steps
// and unit-search cursors (which a save writes) included.
TEST_F(WorldFilesTest, ARefusedLoadLeavesNothingOfTheGameBeforeIt) {
  fixtures::BuildPlayableWorld(world_, {});
  ASSERT_TRUE(fixtures::WritePlayableScenarioFiles(folder_.Path(), {}));
  // A single byte cannot even hold the 4-byte version, so slot 9 is refused at each load.
  WriteCloudFileBytes("savedaZVEN09.h07", {0xFF});
  ASSERT_FALSE(world_.World().LoadGame(9, nullptr));
  // The reference picture is taken after a refused load with no game loaded before it. The same
  // refusal is repeated below after a real game, and the two bodies must match.
  const fixtures::WorldBodyImage fresh = fixtures::CaptureWorldBody();

  ASSERT_TRUE(world_.World().LoadScenario(1)) << world_.World().GetLastErrorText();
  KaisenResumeRecord& record = GetResumeStore().Record(2);
  record.unitCount = 1;
  record.units[0].officerIds = {3, -1, -1};
  record.units[0].troops = 4500;
  record.gauge0 = 77;
  record.date.Set(1560, 5, 2, 0);
  GetResumeStore().SetNextIndex(3);
  // The game is saved and loaded once more, so the state to be cleared includes what a successful
  // load brings in, such as the filled ring.
  ASSERT_EQ(SaveToSlot(3), 0);
  ASSERT_TRUE(world_.World().LoadGame(3, nullptr)) << world_.World().GetLastErrorText();
  ASSERT_FALSE(world_.World().LoadGame(9, nullptr));
  const fixtures::WorldBodyImage refused = fixtures::CaptureWorldBody();
  // Each differing part is reported as its own failure, so one run shows them all.
  for (const std::string& line : fixtures::DescribeBodyDifferences(fresh, refused))
    ADD_FAILURE() << line;
  EXPECT_EQ(GetResumeStore().Record(2).gauge0, 0);
  EXPECT_EQ(GetResumeStore().GetNextIndex(), 0);
  EXPECT_EQ(world_.World().GetLastButai(0), 0);
  EXPECT_EQ(world_.World().GetTutorial().GetCurrentStep(), CTutorial::kNoStep);
}

// Slot 255 is the autosave; other slots are padded to two digits.
TEST_F(WorldFilesTest, SaveFileNames) {
  EXPECT_EQ(GetSaveFileName(255), "autosavedaZVEN.h07");
  EXPECT_EQ(GetSaveFileName(7), "savedaZVEN07.h07");
  EXPECT_EQ(GetSaveFileName(3), "savedaZVEN03.h07");
}

TEST_F(WorldFilesTest, TruncatedSavesFailToLoadWithMinusTwo) {
  LoadPlayableScenario();
  ASSERT_EQ(SaveToSlot(3), 0);
  const std::vector<std::uint8_t> file = ReadCloudFileBytes(cloud_, "savedaZVEN03.h07");
  ASSERT_GT(file.size(), 400u);
  // Cuts are spread from 375, the header and one body byte, up to nine tenths of the rest. For a
  // file of 1375 bytes the span is 1000 and the cuts are 375, 475 and so on to 1275, so the full
  // file is never among them.
  const std::size_t span = file.size() - 375;
  for (std::size_t k = 0; k < 10; ++k) {
    const std::size_t cut = 375 + span * k / 10;
    WriteCloudFileBytes("savedaZVEN09.h07",
                        {file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut)});
    CWorldFileManager manager;
    EXPECT_EQ(manager.Load(9, nullptr), kSaveResultLoadFailed) << cut;
  }
  EXPECT_FALSE(world_.World().LoadGame(9, nullptr));
  EXPECT_FALSE(world_.World().GetLastErrorText().empty());
  // The world reports the manager's code inside its error text, so the number can be looked for
  // there.
  EXPECT_NE(world_.World().GetLastErrorText().find("-2"), std::string::npos)
      << world_.World().GetLastErrorText();
}

// SetUp points at a new folder and writes nothing to it, so scenario and fixed data are absent
// alike. Number 40 has no file name at all and still gives the same code as a file that is not
// there.
TEST_F(WorldFilesTest, MissingFilesGiveMinusOne) {
  CWorldFileManager manager;
  EXPECT_EQ(manager.Load(12, nullptr), kSaveResultNoFile);
  EXPECT_EQ(manager.SlotExists(12, nullptr), kSaveResultNoFile);
  EXPECT_EQ(manager.LoadScenario(25), kSaveResultNoFile);
  EXPECT_EQ(manager.LoadScenario(40), kSaveResultNoFile);
  EXPECT_EQ(manager.LoadFixData(), kSaveResultNoFile);
}

TEST_F(WorldFilesTest, SlotExistsAfterASave) {
  LoadPlayableScenario();
  ASSERT_EQ(SaveToSlot(5), 0);
  CWorldFileManager manager;
  EXPECT_EQ(manager.SlotExists(5, nullptr), 0);
  // SlotExists also sets the manager's file name, though this manager has neither saved nor
  // loaded.
  EXPECT_EQ(manager.GetFileName(), "savedaZVEN05.h07");
}

// A pool that gives no memory: an archive cannot open for a save.
class DryArchiveMemory final : public CArchiveMemory {
 public:
  void* Alloc(size_t) override { return nullptr; }
  // Nothing is ever handed out, so there is nothing to give back.
  void Free(void*) override {}
};

TEST_F(WorldFilesTest, FinishAfterAFailedSaveStoresNothing) {
  LoadPlayableScenario();
  DryArchiveMemory dry;
  SetArchiveMemory(&dry);
  CWorldFileManager manager;
  const std::int32_t saved = manager.Save(6, nullptr);
  // The pointer is global and dry is a local, so it is taken back before anything else runs.
  // Finish then has to repeat the earlier failure and not store a file.
  SetArchiveMemory(nullptr);
  EXPECT_EQ(saved, kSaveResultSaveFailed);
  EXPECT_EQ(manager.Finish(), kSaveResultSaveFailed);
  EXPECT_FALSE(plat::store::FileExists("savedaZVEN06.h07"));
}

TEST_F(WorldFilesTest, AFailedStoreKeepsThePreviousSave) {
  LoadPlayableScenario();
  ASSERT_EQ(SaveToSlot(3), 0);
  const std::vector<std::uint8_t> before = ReadCloudFileBytes(cloud_, "savedaZVEN03.h07");
  // Changes the world so that the second save would differ from the first. With an unchanged
  // world, a replaced file could look the same as a kept one.
  world_.World().GetKyoten(0)->SetSoldiers(1234);
  plat::store::InjectFault(plat::store::Fault::BeforeRename);
  // The fault shows up in the result of FinishSave; had SaveGame given no manager, the value would
  // be -100.
  EXPECT_EQ(SaveToSlot(3), kSaveResultSaveFailed);
  plat::store::InjectFault(plat::store::Fault::None);
  EXPECT_EQ(ReadCloudFileBytes(cloud_, "savedaZVEN03.h07"), before);
}

// One table section read from bytes: a count and nothing more.
std::int32_t ReadTableSectionErrors(RecordTable table, std::int32_t count) {
  std::uint8_t bytes[4];
  std::memcpy(bytes, &count, 4);
  CArchive archive(kWorldDataVersion);
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function has one to
  // return.
  EXPECT_TRUE(archive.OpenFixedBuffer(bytes, 4, CArchive::kModeLoad, false));
  CWorldFileManager::SerializeTable(archive, table, false);
  return archive.GetErrorCount();
}

TEST_F(WorldFilesTest, TableCountsBeyondTheTableFailTheRead) {
  EXPECT_GT(ReadTableSectionErrors(RecordTable::Kuni, 77), 0);
  EXPECT_GT(ReadTableSectionErrors(RecordTable::Bushou, 1000000000), 0);
  EXPECT_GT(ReadTableSectionErrors(RecordTable::Seiryoku, -1), 0);
  // A count of 0 asks for no rows, so the four bytes are a complete section and read without
  // error.
  EXPECT_EQ(ReadTableSectionErrors(RecordTable::Rengou, 0), 0);
}

TEST_F(WorldFilesTest, ScenarioNamesAndEntryTexts) {
  const std::string five = GetScenarioFileNameText(5);
  EXPECT_NE(five.find("SCENARIO_ZV\\sceda05.h07"), std::string::npos) << five;
  EXPECT_EQ(five.find('/'), std::string::npos) << five;
  EXPECT_EQ(GetScenarioFileNameText(40), "");
  EXPECT_NE(GetFixDataFileName().find("SCENARIO_ZV\\fixdata.h07"), std::string::npos);

  CScenarioHeader header;
  header.startMonth = 4;
  header.startYear = 1560;
  std::strcpy(header.title, "Abc");
  header.category = 1;
  // The title is padded to 12 characters: Abc gets nine spaces, while the next title has exactly
  // 12 and gets none. Category 6 leaves out the date.
  EXPECT_EQ(GetScenarioEntryText(header), "4/1560 Abc" + std::string(9, ' '));
  std::strcpy(header.title, "Twelve chars");
  EXPECT_EQ(GetScenarioEntryText(header), "4/1560 Twelve chars");
  header.category = 6;
  EXPECT_EQ(GetScenarioEntryText(header), "Twelve chars");
}

TEST_F(WorldFilesTest, TheScanListsOnlyScenariosThatPassItsChecks) {
  fixtures::BuildPlayableWorld(world_);
  // The number in the file name and the one in the header are given separately, so that a file can
  // contradict its own name.
  auto writeAs = [&](std::int32_t fileNumber, std::int32_t headerNumber, std::uint8_t category) {
    fixtures::ScenarioFileDesc desc;
    desc.number = headerNumber;
    desc.category = category;
    desc.title = "Scan " + std::to_string(fileNumber);
    desc.compressed = false;
    ASSERT_TRUE(fixtures::WriteWorldScenarioFile(
        fixtures::ScenarioFilePath(folder_.Path(), fileNumber), desc));
  };
  writeAs(1, 1, 1);
  writeAs(2, 2, 3);  // a category outside the filter
  writeAs(3, 3, 2);
  writeAs(5, 6, 1);  // the file of 5 says 6
  writeAs(7, 7, 1);  // needs the play record
  const std::string logPath = folder_.Path() + "/diag.txt";
  std::ofstream(logPath).close();
  DiagLog log;
  log.OpenPath(logPath);

  std::vector<CScenarioHeader> list;
  // The last number is not scanned. Files 4, 6 and 8 are absent and give the three Open lines
  // below; 9 is absent too but gives none.
  ScanScenarioHeaders(list, {1, 2}, 1, 9, &log);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].GetScenarioNumber(), 1);
  EXPECT_EQ(list[1].GetScenarioNumber(), 3);
  EXPECT_EQ(GetScenarioEntryText(list[0]), "4/1560 Scan 1      ");
  // The log is still open here, so the comparison needs its lines to have reached the file
  // already.
  std::ifstream in(logPath);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(text,
            "error: filter not found\n"
            "error: Open\n"
            "error: no much index 5\n"
            "error: Open\n"
            "error: PlayRecord\n"
            "error: Open\n");

  // The play record is written outside a tutorial game (play mode 1 blocks records).
  world_.GameState().PlayMode = 0;
  // Record 0 is what scenario 7 was waiting for; the same file that gave the PlayRecord line is
  // now listed. It is set back at the end because the configuration is shared by the process.
  CSystemConfig::GetInstance().GetAchievements().SetRecordInt(0, 1);
  list.clear();
  ScanScenarioHeaders(list, {1, 2}, 7, 8, &log);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].GetScenarioNumber(), 7);
  CSystemConfig::GetInstance().GetAchievements().SetRecordInt(0, 0);
}

// Mutated saves: every load either succeeds or fails with a code, never crashes. Bytes of
// the header, of the compressed body, and of a plain body (saved uncompressed) are hit.
TEST_F(WorldFilesTest, MutatedSavesLoadOrFailWithACode) {
  LoadPlayableScenario();
  ASSERT_EQ(SaveToSlot(3), 0);
  std::vector<std::uint8_t> compressed = ReadCloudFileBytes(cloud_, "savedaZVEN03.h07");
  // The same save with a plain body: the compressed byte cleared, the expanded body after.
  std::vector<std::uint8_t> plain(compressed.begin(), compressed.begin() + 374);
  plain[255] = 0;
  const std::vector<std::uint8_t> body = fixtures::ReadSaveFileBody("savedaZVEN03.h07");
  plain.insert(plain.end(), body.begin(), body.end());
  CWorldFileManager check;
  WriteCloudFileBytes("savedaZVEN08.h07", plain);
  // The rebuilt plain file must load before it is damaged, or the failures below would prove
  // nothing.
  ASSERT_EQ(check.Load(8, nullptr), 0);

  // A fixed seed gives the same edits on each run, so a failing round can be repeated. The lowest
  // bits of such a generator repeat after few steps, which is why the result drops eight of them.
  std::uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  constexpr int kRounds = 60;
  for (int round = 0; round < kRounds; ++round) {
    // Even rounds take the compressed file and odd ones the plain file; every third round hits the
    // header, the others the body. Round 0 is compressed header, 1 plain body, 2 compressed body,
    // 3 plain header.
    std::vector<std::uint8_t> bytes = round % 2 == 0 ? compressed : plain;
    const int edits = 1 + static_cast<int>(next() % 4);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = round % 3 == 0 ? next() % 374 : 374 + next() % (bytes.size() - 374);
      bytes[at] = static_cast<std::uint8_t>(next());
    }
    WriteCloudFileBytes("savedaZVEN08.h07", bytes);
    CWorldFileManager manager;
    const std::int32_t result = manager.Load(8, nullptr);
    // The file is there in each round, so the code for an absent file would be wrong here.
    EXPECT_TRUE(result == 0 || result == kSaveResultLoadFailed) << round << " " << result;
  }
}

// A plain save whose first table count (tactic groups, after the data version and the
// markers 1 and 2) is replaced.
TEST_F(WorldFilesTest, HostileTableCountsInASaveLoadWithMinusTwo) {
  LoadPlayableScenario();
  ASSERT_EQ(SaveToSlot(3), 0);
  const std::vector<std::uint8_t> file = ReadCloudFileBytes(cloud_, "savedaZVEN03.h07");
  std::vector<std::uint8_t> plain(file.begin(), file.begin() + 374);
  plain[255] = 0;
  const std::vector<std::uint8_t> body = fixtures::ReadSaveFileBody("savedaZVEN03.h07");
  plain.insert(plain.end(), body.begin(), body.end());
  std::int32_t stored = 0;
  // The body starts at 374 and holds three 4-byte words first, so the count is at 12. Checking for
  // 31 makes sure that the right word is overwritten; 32 is then just one more than the real
  // count.
  std::memcpy(&stored, plain.data() + 374 + 12, 4);
  ASSERT_EQ(stored, 31);
  for (const std::int32_t count : {32, 1000000000, -5}) {
    std::memcpy(plain.data() + 374 + 12, &count, 4);
    WriteCloudFileBytes("savedaZVEN08.h07", plain);
    CWorldFileManager manager;
    EXPECT_EQ(manager.Load(8, nullptr), kSaveResultLoadFailed) << count;
  }
}

// A plain save whose battle resume ring (before the tail) holds a count beyond its record.
TEST_F(WorldFilesTest, HostileResumeRecordCountsInASaveLoadWithMinusTwo) {
  LoadPlayableScenario();
  ASSERT_EQ(SaveToSlot(3), 0);
  const std::vector<std::uint8_t> file = ReadCloudFileBytes(cloud_, "savedaZVEN03.h07");
  std::vector<std::uint8_t> plain(file.begin(), file.begin() + 374);
  plain[255] = 0;
  const std::vector<std::uint8_t> body = fixtures::ReadSaveFileBody("savedaZVEN03.h07");
  plain.insert(plain.end(), body.begin(), body.end());
  // The tail's size, from the same serializer on its own.
  std::vector<std::uint8_t> tail(64 * 1024);
  // The tail is written to a spare buffer only to learn its length from the archive position. The
  // ring is then found by counting back from the end of the body.
  CArchive tailArchive(kWorldDataVersion);
  ASSERT_TRUE(tailArchive.OpenFixedBuffer(tail.data(), static_cast<std::int32_t>(tail.size()),
                                          CArchive::kModeSave, false));
  CWorldFileManager::SerializeTail(tailArchive);
  // An empty ring: sixteen records of 165 bytes and the ring position.
  constexpr std::size_t kEmptyRingBytes = 16 * 165 + 4;
  const std::size_t ring =
      plain.size() - static_cast<std::size_t>(tailArchive.GetPosition()) - kEmptyRingBytes;
  // The ring follows the tutorial's section and its marker 42.
  std::int32_t marker = 0;
  std::memcpy(&marker, plain.data() + ring - 4, 4);
  // Confirms the computed ring position before anything is patched relative to it.
  ASSERT_EQ(marker, 42);
  CWorldFileManager check;
  WriteCloudFileBytes("savedaZVEN08.h07", plain);
  ASSERT_EQ(check.Load(8, nullptr), 0);
  for (const std::int32_t count : {19, 1000000000, -1}) {
    // A new copy for each count, so only the one word differs from the file that loaded above.
    std::vector<std::uint8_t> bytes = plain;
    std::memcpy(bytes.data() + ring + 165, &count, 4);  // record 1's snapshot count
    WriteCloudFileBytes("savedaZVEN08.h07", bytes);
    CWorldFileManager manager;
    EXPECT_EQ(manager.Load(8, nullptr), kSaveResultLoadFailed) << count;
    EXPECT_TRUE(GetResumeStore().Record(0).IsFree());
  }
}

TEST_F(WorldFilesTest, TheFullSizeWorldSurvivesASaveAndALoad) {
  fixtures::BuildFullSizeWorld(world_);
  // No scenario files are written for this world, so the fixed data file is written on its own.
  ASSERT_TRUE(fixtures::WriteWorldFixDataFile(fixtures::FixDataFilePath(folder_.Path()), {}));
  world_.World().RelinkAllRecords();
  const std::size_t listed = world_.World().GetBushouList().size();
  ASSERT_EQ(SaveToSlot(2), 0);
  ASSERT_TRUE(world_.World().LoadGame(2, nullptr)) << world_.World().GetLastErrorText();
  CWorld& world = world_.World();
  std::int32_t clans = 0;
  // All clan places are counted, so a clan too many would show up as well. Bases and corps are
  // counted only over the places that the builder filled.
  for (std::int32_t c = 0; c < CSeiryoku::kCount; ++c) clans += world.GetSeiryoku(c)->IsValid();
  EXPECT_EQ(clans, fixtures::kFullSizeClans);
  std::int32_t bases = 0;
  for (std::int32_t b = 0; b < fixtures::kFullSizeBases; ++b)
    bases += world.GetKyoten(b)->IsValid();
  EXPECT_EQ(bases, fixtures::kFullSizeBases);
  std::int32_t corps = 0;
  for (std::int32_t g = 0; g < fixtures::kFullSizeCorps; ++g)
    corps += world.GetGundan(g)->IsValid();
  EXPECT_EQ(corps, fixtures::kFullSizeCorps);
  EXPECT_EQ(world.GetBushouList().size(), listed);
  // A name from a high index shows that the far end of the officer table came back in its own
  // place.
  EXPECT_STREQ(world.GetBushou(3621)->GetGivenNameText(), "Given3621");
}

}  // namespace

namespace {

// The quest section: marker 40, the 32 quest file states (13,696 bytes), marker 41, only
// while the quest manager exists; then the tutorial's 12 bytes and marker 42.
TEST_F(WorldFilesTest, TheQuestAndTutorialSectionsFollowMarkerForty) {
  LoadPlayableScenario();
  ASSERT_EQ(SaveToSlot(3), 0);
  const std::vector<std::uint8_t> without = fixtures::ReadSaveFileBody("savedaZVEN03.h07");
  ASSERT_EQ(CQuestManager::Create(), 1);
  CQuestManager::Instance()->SetFileLocation({folder_.Path(), nullptr});
  CQuestManager::Instance()->GetFileState(31)->SetCounter(31, 0x1234567);
  ASSERT_EQ(SaveToSlot(4), 0);
  const std::vector<std::uint8_t> with = fixtures::ReadSaveFileBody("savedaZVEN04.h07");
  // Marker 40 is in both bodies; the states and marker 41 are the difference. One state is 428
  // bytes: 64 variables and 32 counters of 4 bytes, two counting words, the flags word and 8
  // fired-event words, and 32 of them make 13,696.
  ASSERT_EQ(with.size(), without.size() + 13'696 + 4);
  // File 31's last counter is followed by its flags word and 8 fired-event words.
  std::size_t at = 0;
  const std::int32_t counter = 0x1234567;
  // The search moves by single bytes and keeps the last match, so an earlier chance match does not
  // matter. Zero then means that nothing was found.
  for (std::size_t i = 0; i + 4 <= with.size(); ++i)
    if (std::memcmp(with.data() + i, &counter, 4) == 0) at = i;
  ASSERT_NE(at, 0u);
  // 4 bytes of counter, 4 of flags and 8 * 4 of fired events make 40, which leads to the end of
  // the last state.
  const std::size_t end = at + 40;
  auto word = [&](std::size_t offset) {
    std::int32_t value = 0;
    std::memcpy(&value, with.data() + offset, 4);
    return value;
  };
  EXPECT_EQ(word(end - 13'696 - 4), 40);
  EXPECT_EQ(word(end), 41);
  const CTutorial& tutorial = world_.World().GetTutorial();
  EXPECT_EQ(word(end + 4), tutorial.IsActive() ? 1 : 0);
  EXPECT_EQ(word(end + 8), tutorial.GetCurrentStep());
  EXPECT_EQ(word(end + 12), tutorial.GetArmedStep());
  EXPECT_EQ(word(end + 16), 42);
  // Cleared in memory so that the value checked after the load must come from the file.
  CQuestManager::Instance()->GetFileState(31)->SetCounter(31, 0);
  ASSERT_TRUE(world_.World().LoadGame(4, nullptr)) << world_.World().GetLastErrorText();
  EXPECT_EQ(CQuestManager::Instance()->GetFileState(31)->GetCounter(31), 0x1234567);
  // While the manager exists, saves carry the quest states, so it must not live on into tests that
  // expect a body without them.
  CQuestManager::Destroy();
}

}  // namespace

namespace {

// The quest and tutorial sections of a saved world equal the bytes the fixture writer
// makes from the same states: they end where the battle resume ring begins.
TEST_F(WorldFilesTest, TheQuestAndTutorialSectionsEqualTheWrittenGolden) {
  LoadPlayableScenario();
  ASSERT_EQ(CQuestManager::Create(), 1);
  CQuestManager& quests = *CQuestManager::Instance();
  quests.SetFileLocation({folder_.Path(), nullptr});
  std::array<fixtures::QuestSavedFileState, 32> golden{};
  QuestFileState& first = *quests.GetFileState(0);
  first.SetVariable(0, 5);
  first.SetCounting(3, true);
  first.SetCounter(2, 7);
  golden[0].variables[0] = 5;
  // Counting bit 0 is already on in a new state, so turning on bit 3 gives 1 + 8 = 9. File 17 has
  // to turn bit 0 off to reach 0.
  golden[0].countingMask[0] = 1u | 1u << 3;
  golden[0].counters[2] = 7;
  QuestFileState& middle = *quests.GetFileState(17);
  middle.SetFlag(9, true);
  middle.SetFired(200, true);
  middle.SetCounting(0, false);
  golden[17].flags = 1u << 9;
  // Event 200 is 6 * 32 + 8, so it is bit 8 of word 6. In the same way counting number 40 in file
  // 31 is bit 8 of word 1.
  golden[17].firedEvents[6] = 1u << 8;
  golden[17].countingMask[0] = 0;
  QuestFileState& last = *quests.GetFileState(31);
  last.SetVariable(63, -4);
  last.SetCounting(40, true);
  last.SetCounter(31, 0x1234567);
  last.SetFired(0, true);
  golden[31].variables[63] = -4;
  golden[31].countingMask[1] = 1u << 8;
  golden[31].counters[31] = 0x1234567;
  golden[31].firedEvents[0] = 1;
  // A game saved at tutorial step 12 with step 13 armed.
  std::array<std::int32_t, 3> tutorialWords = {1, 12, 13};
  CArchive tutorialIn;
  ASSERT_TRUE(tutorialIn.OpenFixedBuffer(tutorialWords.data(), 12, CArchive::kModeLoad, false));
  // The tutorial is put into this state through its own load path, from three plain words.
  ASSERT_TRUE(world_.World().GetTutorial().Serialize(tutorialIn));
  const std::vector<std::byte> expected =
      fixtures::WriteQuestSaveSections(golden, fixtures::TutorialSavedState{1, 12, 13});
  ASSERT_EQ(expected.size(), 4 + 13'696 + 4 + 12 + 4u);

  ASSERT_EQ(SaveToSlot(5), 0);
  const std::vector<std::uint8_t> body = fixtures::ReadSaveFileBody("savedaZVEN05.h07");
  std::vector<std::uint8_t> tail(64 * 1024);
  CArchive tailArchive(kWorldDataVersion);
  ASSERT_TRUE(tailArchive.OpenFixedBuffer(tail.data(), static_cast<std::int32_t>(tail.size()),
                                          CArchive::kModeSave, false));
  CWorldFileManager::SerializeTail(tailArchive);
  constexpr std::size_t kEmptyRingBytes = 16 * 165 + 4;
  const std::size_t ring =
      body.size() - static_cast<std::size_t>(tailArchive.GetPosition()) - kEmptyRingBytes;
  // The sizes are unsigned, so without this check a body that is too short would make the
  // subtraction below wrap round.
  ASSERT_GE(ring, expected.size());
  EXPECT_EQ(std::memcmp(body.data() + ring - expected.size(), expected.data(), expected.size()), 0);
  CQuestManager::Destroy();
}

}  // namespace

// The body comparison names each part that differs, and only those.
TEST(SaveBodyComparison, NamesThePartsThatDiffer) {
  fixtures::WorldBodyImage before;
  before.bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // A part runs from its mark to the next one, so head is bytes 0 to 3, rows 0 is 4 to 7 and rows
  // 1 is 8 to 11.
  before.marks = {{"head", -1, 0}, {"rows", 0, 4}, {"rows", 1, 8}};
  EXPECT_TRUE(fixtures::DescribeBodyDifferences(before, before).empty());
  EXPECT_EQ(fixtures::SummarizeBodyDifferences(before, before), "");

  fixtures::WorldBodyImage changed = before;
  // Flipping all bits is sure to change a byte. Bytes 9 and 11 are offsets 1 and 3 within rows 1,
  // hence two differences with the first at +1.
  changed.bytes[9] ^= 0xFF;
  changed.bytes[11] ^= 0xFF;
  const std::vector<std::string> lines = fixtures::DescribeBodyDifferences(before, changed);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("rows 1: 2 bytes differ, first at +1 ")) << lines[0];

  fixtures::WorldBodyImage longer = before;
  // The extra byte makes rows 0 five bytes long and moves rows 1 to 9. Parts are compared by their
  // own contents, so rows 1 is not reported merely for having moved.
  longer.bytes.insert(longer.bytes.begin() + 4, 0);
  longer.marks[1].position = 4;
  longer.marks[2].position = 9;
  const std::vector<std::string> grown = fixtures::DescribeBodyDifferences(before, longer);
  ASSERT_EQ(grown.size(), 1u);
  EXPECT_TRUE(grown[0].starts_with("rows 0: 4 bytes before, 5 after;")) << grown[0];
  // The summary gives the part's name without its index.
  EXPECT_EQ(fixtures::SummarizeBodyDifferences(before, longer), "rows");
}
