// The world container: its tables and accessors, the officer categories, allocation of free
// records, the lists, loading through the save manager and the background save's result.
#include "game/world/world.h"

#include "fixtures/dlc/kao_store_files.h"
#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/doubles/reach_route_search_double.h"
#include "fixtures/world/doubles/save_manager_double.h"
#include "fixtures/world/doubles/world_services_double.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/resource/kao_store.h"
#include "game/save/archive.h"
#include "game/save/system_config.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_route_queries.h"
#include "game/world/map/site_history.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/name_slot.h"
#include "game/world/officers/tokusei.h"
#include "game/world/records/ending.h"
#include "game/world/records/kahou.h"
#include "game/world/records/kaihatsu_kind.h"
#include "game/world/records/kaimei.h"
#include "game/world/records/quest.h"
#include "game/world/records/seisaku_kind.h"
#include "game/world/sim_presentation.h"
#include "game/world/tactics/senpou.h"
#include "game/world/tactics/senpou_group.h"
#include "game/world/tactics/senpou_kouka.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_misc.h"
#include "game/world/world_record.h"
#include "lib/owinsys/system/worker_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using fixtures::TestWorld;

using WorldAccessor = const CWorldRecord* (*)(const CWorld&, std::int32_t);

// Pairs a table with a function that widens its accessor's result to CWorldRecord. The accessors
// return different record types, and this common form lets one loop compare them all with the
// generic lookup.
struct WorldAccessorCase {
  RecordTable table;
  // A plain function pointer: the lambdas below convert to it because they capture nothing. The
  // world is therefore passed in as an argument.
  WorldAccessor get;
};

// Every typed accessor beside the table it reads.
const WorldAccessorCase kWorldAccessors[] = {
    {RecordTable::GundanHoushin,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* {
       return w.GetGundanHoushin(id);
     }},
    {RecordTable::MapNode,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetMapNode(id); }},
    {RecordTable::ShisetsuObj,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetShisetsuObj(id); }},
    {RecordTable::Shisetsu,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetShisetsu(id); }},
    {RecordTable::Bushou,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetBushou(id); }},
    {RecordTable::Kyoten,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetKyoten(id); }},
    {RecordTable::KyotenName,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetKyotenName(id); }},
    {RecordTable::SeisakuKind,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetSeisakuKind(id); }},
    {RecordTable::Seiryoku,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetSeiryoku(id); }},
    {RecordTable::Gundan,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetGundan(id); }},
    {RecordTable::SenpouGroup,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetSenpouGroup(id); }},
    {RecordTable::Senpou,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetSenpou(id); }},
    {RecordTable::Kahou,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetKahou(id); }},
    {RecordTable::Kuni,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetKuni(id); }},
    {RecordTable::Quest,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetQuest(id); }},
    {RecordTable::Chihou,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetChihou(id); }},
    {RecordTable::Kaimei,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetKaimei(id); }},
    {RecordTable::KaihatsuKind,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetKaihatsuKind(id); }},
    {RecordTable::Seisaku,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetSeisaku(id); }},
    {RecordTable::SenpouKouka,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetSenpouKouka(id); }},
    {RecordTable::Tokusei,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetTokusei(id); }},
    {RecordTable::TokuseiJouken,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* {
       return w.GetTokuseiJouken(id);
     }},
    {RecordTable::TokuseiProfile,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* {
       return w.GetTokuseiProfile(id);
     }},
    {RecordTable::Kokujin,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetKokujin(id); }},
    {RecordTable::Kaidou,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetKaidou(id); }},
    {RecordTable::NameSlot,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetNameSlot(id); }},
    {RecordTable::SiteHistory,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetSiteHistory(id); }},
    {RecordTable::MarchTrail,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetMarchTrail(id); }},
    {RecordTable::Ending,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetEnding(id); }},
    {RecordTable::Rengou,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetRengou(id); }},
    {RecordTable::KaishuuDesign,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* {
       return w.GetKaishuuDesign(id);
     }},
    {RecordTable::GundanHoushinKouka,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* {
       return w.GetGundanHoushinKouka(id);
     }},
    {RecordTable::Butai,
     [](const CWorld& w, std::int32_t id) -> const CWorldRecord* { return w.GetButai(id); }},
};

TEST(WorldTest, EveryAccessorAnswersItsWholeTableAndNothingBeyond) {
  TestWorld world;
  const CWorld& w = world.World();
  // Collects the tables visited. A table added to the enumeration but not to the list above makes
  // the size check after the loop fail.
  std::set<RecordTable> covered;
  for (const WorldAccessorCase& c : kWorldAccessors) {
    const RecordTableInfo& info = GetRecordTableInfo(c.table);
    SCOPED_TRACE(info.className);
    covered.insert(c.table);
    // Ids run from 0 to count - 1. The values just outside, -1 and count, must give null instead
    // of memory beside the table.
    EXPECT_EQ(c.get(w, -1), nullptr);
    EXPECT_EQ(c.get(w, info.count), nullptr);
    EXPECT_EQ(w.GetRecord(c.table, info.count), nullptr);
    for (std::int32_t id = 0; id < info.count; ++id) {
      const CWorldRecord* record = c.get(w, id);
      ASSERT_NE(record, nullptr) << id;
      // Compares addresses, not contents: the typed accessor and the generic lookup must reach the
      // very same record, since callers change records through either.
      ASSERT_EQ(record, w.GetRecord(c.table, id)) << id;
    }
    // A record knows its type and its id.
    const CWorldRecord* last = w.GetRecord(c.table, info.count - 1);
    EXPECT_EQ(last->GetType(), info.type);
    const RecordTableView view = w.GetTableView(c.table);
    // At turns an id into a record and IdOf turns the record back into its id. The round trip is
    // tried on the last record, the one farthest from the base.
    EXPECT_EQ(view.IdOf(view.At(info.count - 1)), info.count - 1);
  }
  // A set drops duplicates, so a table listed twice cannot make up for one that is absent.
  EXPECT_EQ(covered.size(), kRecordTableCount);
}

TEST(WorldTest, TableSizesAreThoseOfTheGame) {
  TestWorld world;
  const std::string text = DescribeWorldTables(world.World());
  // With a start position of 0, rfind can match only at the very beginning, so this tests the
  // prefix of the text and fixes which tables come first.
  EXPECT_EQ(text.rfind("world tables: CGundanHoushin 16 CMapNode 1500 ", 0), 0u) << text;
  // The leading space ties each entry to the start of a class name, and the number directly after
  // it keeps CKyoten from matching CKyotenName.
  for (const char* entry : {" CBushou 3622", " CKyoten 601", " CSeiryoku 120", " CKahou 160",
                            " CButai 700", " CRengou 2", " CKaishuuDesign 85"}) {
    EXPECT_NE(text.find(entry), std::string::npos) << entry;
  }
}

// Every record of every table in its save form, one after another.
std::vector<std::uint8_t> SavedRecords(const CWorld& world) {
  std::vector<std::uint8_t> bytes;
  // One mebibyte of scratch space, used again for each record; a record that did not fit would
  // have to fail in Serialize, since the buffer does not grow.
  std::vector<std::uint8_t> buffer(1 << 20);
  for (std::size_t t = 0; t < kRecordTableCount; ++t) {
    const auto table = static_cast<RecordTable>(t);
    for (std::int32_t id = 0; id < GetRecordTableInfo(table).count; ++id) {
      // A new archive for each record starts at the beginning of the buffer again. Remains of a
      // longer record written earlier lie beyond GetPosition and are not copied.
      CArchive archive;
      archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                              CArchive::kModeSave, false);
      EXPECT_TRUE(world.GetRecord(table, id)->Serialize(archive))
          << GetRecordTableInfo(table).className << " " << id;
      bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + archive.GetPosition());
    }
  }
  return bytes;
}

// A world made on the storage a played and destroyed world left is the world fresh storage
// makes, record by record.
TEST(WorldTest, AWorldOnAGoneWorldsStorageIsAWorldOnFreshStorage) {
  // Storage kept from worlds of earlier tests in this process would make the first world a reused
  // one too, and the comparison would lose its fresh side.
  ReleaseKeptRecordStorage();
  std::vector<std::uint8_t> fresh;
  // The address of each table in the first world. These outlive that world and are only compared,
  // not read through.
  std::array<const std::byte*, kRecordTableCount> bases{};
  {
    // The inner scope destroys this world before the second one is made; two worlds alive together
    // could not stand on the same storage.
    TestWorld world;
    fresh = SavedRecords(world.World());
    for (std::size_t t = 0; t < kRecordTableCount; ++t)
      bases[t] = world.World().GetTableView(static_cast<RecordTable>(t)).base;
    // Changes several tables at once: a clan with its leader, a base and a unit. The relink then
    // runs over the changed records as it would in play.
    CSeiryoku& clan = world.Seiryoku(3);
    world.MakeSeiryokuValid(&clan, &world.Bushou(40));
    world.PlaceKyoten(120, &clan);
    world.PlaceButai(5, &clan);
    world.World().RelinkAllRecords();
    // Proves that the changes reach the saved bytes. If they did not, the final comparison would
    // hold even with nothing reset.
    ASSERT_FALSE(SavedRecords(world.World()) == fresh);
  }
  {
    TestWorld world;
    for (std::size_t t = 0; t < kRecordTableCount; ++t) {
      // Equal addresses show that the storage really was taken over. Without this check the test
      // could pass on newly made storage and say nothing about reuse.
      EXPECT_EQ(world.World().GetTableView(static_cast<RecordTable>(t)).base, bases[t])
          << GetRecordTableInfo(static_cast<RecordTable>(t)).className;
    }
    EXPECT_TRUE(SavedRecords(world.World()) == fresh);
  }
}

// The game state and the misc record in their save form.
std::vector<std::uint8_t> SavedGameState(CWorld& world) {
  std::vector<std::uint8_t> buffer(1 << 20);
  CArchive archive;
  archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                          CArchive::kModeSave, false);
  // The version has to be set before the first Serialize, as the archive carries it to both
  // records; the table records above are written without one.
  archive.SetVersion(static_cast<std::int32_t>(GameStateVersion::Current));
  EXPECT_TRUE(world.GetGameState()->Serialize(archive));
  // Goes into the same archive, so the misc record's bytes follow the game state's directly and
  // the result depends on this order.
  EXPECT_TRUE(world.GetMisc()->Serialize(archive));
  buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
  return buffer;
}

// A test world is made cleared without resetting its records a second time: a clear leaves
// every record, the game state and the misc record as they were made.
TEST(WorldTest, AMadeWorldIsACleared) {
  TestWorld world;
  // Both snapshots are taken before the clear, so they show the world purely as its making left
  // it.
  const std::vector<std::uint8_t> made = SavedRecords(world.World());
  const std::vector<std::uint8_t> madeState = SavedGameState(world.World());
  // The log and the registry must exist before Clear is called here, so code that uses a newly
  // made world need not clear it first.
  ASSERT_NE(world.World().GetKoudouLog(), nullptr);
  ASSERT_NE(world.World().GetMeireiRegistry(), nullptr);
  world.World().Clear();
  EXPECT_TRUE(SavedRecords(world.World()) == made);
  EXPECT_TRUE(SavedGameState(world.World()) == madeState);
}

TEST(WorldTest, OfficerCategoriesOfIds) {
  struct Case {
    std::int32_t id;
    std::int32_t category;
  };
  // The ids stand on both sides of the category borders: 1854 is the last of category 0 and 1855
  // the first of category 1. Officer 3621 is the last of the table's 3622, so 3622 has no category
  // and gives -1, as -1 itself does.
  const Case cases[] = {{-1, -1},   {0, 0},     {1854, 0},  {1855, 1},  {1909, 1},
                        {1910, 2},  {1930, 3},  {1960, 4},  {2365, 10}, {2366, 11},
                        {2621, 11}, {2622, 12}, {3621, 12}, {3622, -1}};
  for (const Case& c : cases) EXPECT_EQ(CWorld::GetBushouCategoryOfId(c.id), c.category) << c.id;
  TestWorld world;
  EXPECT_EQ(world.World().GetBushouCategory(&world.Bushou(2621)), 11);
  EXPECT_EQ(world.World().GetBushouCategory(nullptr), -1);
  // The range walks give the officers of one category in id order.
  const auto begin = world.World().BushouRangeBegin(1);
  // The end stands one past the last officer, as with standard iterators: 1855 to 1909 inclusive
  // is 1909 - 1855 + 1 = 55 officers, and the last one is read through end - 1.
  const auto end = world.World().BushouRangeEnd(1);
  ASSERT_EQ(end - begin, 55);
  EXPECT_EQ(*begin, &world.Bushou(1855));
  EXPECT_EQ(*(end - 1), &world.Bushou(1909));
  // Category 12 is the highest, so 13 must give an empty range; a loop over it then simply does
  // nothing.
  EXPECT_TRUE(world.World().BushouRangeBegin(13) == world.World().BushouRangeEnd(13));
}

TEST(WorldTest, NoMapCellHoldsAnObject) {
  TestWorld world;
  for (std::int32_t cell = 0; cell < CWorld::kCellColumns * 384; ++cell)
    ASSERT_EQ(world.World().GetCellObject(cell), nullptr) << cell;
  // Values that stand for no cell must give null too, so a caller may pass on a position it has
  // not checked.
  EXPECT_EQ(world.World().GetCellObject(CWorld::kNoCell), nullptr);
  EXPECT_EQ(world.World().GetCellObject(-1), nullptr);
}

TEST(WorldTest, NewBasesComeFromThePoolAfterTheNodeSlots) {
  TestWorld world;
  CWorld& w = world.World();
  // Base 600 is the last of the table's 601, so a search that goes on after it has nowhere to go
  // but back to the pool's start at 326.
  w.SetLastNewKyoten(600);
  EXPECT_EQ(w.AllocKyoten(nullptr), w.GetKyoten(326)) << "the search wraps to the pool's start";
  EXPECT_EQ(w.GetLastNewKyoten(), 326);
  EXPECT_EQ(w.AllocKyoten(nullptr), w.GetKyoten(327)) << "and goes on after the last one";
  // Takes the whole pool, 326 to 600, which is 275 bases. The bases below it are left alone, so a
  // null answer afterwards shows that the search does not fall back on them.
  for (std::int32_t id = 326; id <= 600; ++id) world.SetActive(w.GetKyoten(id));
  w.SetLastNewKyoten(600);
  EXPECT_EQ(w.AllocKyoten(nullptr), nullptr) << "bases 90..325 are kept for their nodes";
  // A base whose main building still stands linked to it is taken, even off the map.
  w.GetKyoten(400)->SetGundan(nullptr);
  // Being off the map is not enough to be free. These two checks make sure base 400 is off the map
  // and still has its main building, so that the null below can be put down to the building.
  ASSERT_FALSE(w.GetKyoten(400)->IsOnMap());
  ASSERT_NE(w.GetKyoten(400)->GetMainBuilding(), nullptr);
  EXPECT_EQ(w.AllocKyoten(nullptr), nullptr);
}

TEST(WorldTest, ANodeTakesItsOwnFreeSlotFirst) {
  TestWorld world;
  CWorld& w = world.World();
  CMapNode* node = w.GetMapNode(12);
  // Bases 100 and 140 both name node 12 as theirs. With 100 active, the node's search has to pass
  // over it and find 140.
  w.GetKyoten(100)->SetNodeIndex(12);
  w.GetKyoten(140)->SetNodeIndex(12);
  world.SetActive(w.GetKyoten(100));
  EXPECT_EQ(w.AllocKyoten(node), w.GetKyoten(140));
  world.SetActive(w.GetKyoten(140));
  // 90 lies below the pool. The search must still begin at 326 and not at 91, which would hand out
  // a slot kept for another node.
  w.SetLastNewKyoten(90);
  EXPECT_EQ(w.AllocKyoten(node), w.GetKyoten(326)) << "no free slot of the node: the pool";
}

TEST(WorldTest, UnitsOfTheSecondRangeNeverComeFromTheFirst) {
  TestWorld world;
  CWorld& w = world.World();
  std::set<std::int32_t> taken;
  // The second range holds 200 units, 500 to 699. With 250 tries the loop is meant to end on the
  // null answer, not on its own counter.
  for (int i = 0; i < 250; ++i) {
    CButai* unit = w.FindFreeButai(1);
    if (unit == nullptr) break;
    const std::int32_t id = unit->GetIndex();
    ASSERT_GE(id, 500);
    ASSERT_LT(id, 700);
    taken.insert(id);
    // Finding a unit does not take it. It counts as taken once it is active, which is the caller's
    // part, and the last step of this test frees one by making it inactive.
    world.SetActive(unit);
  }
  // Counts distinct ids, so this holds only if the range was handed out in full.
  EXPECT_EQ(taken.size(), 200u);
  EXPECT_EQ(w.FindFreeButai(1), nullptr) << "the first range stays free";
  EXPECT_NE(w.FindFreeButai(0), nullptr);
  // The argument picks a range, and only 0 and 1 name one.
  EXPECT_EQ(w.FindFreeButai(2), nullptr);
  // A unit taken off the map is found again by the wrapping search.
  world.SetInactive(w.GetButai(512));
  // Unit 512 is the one free unit of a full range. The search has to pass the end at 699 and come
  // round to it, wherever the last search stopped.
  EXPECT_EQ(w.FindFreeButai(1), w.GetButai(512));
}

TEST(WorldTest, ClansAndCorpsAreHandedOutFromTheFirst120) {
  TestWorld world;
  CWorld& w = world.World();
  // More tries than the 120 corps that may be handed out, so the null answer ends the loop. Each
  // corps is made valid before the next request, since a valid one is no longer free.
  for (int i = 0; i < 130; ++i) {
    CGundan* corps = w.AllocGundan();
    if (corps == nullptr) break;
    ASSERT_LE(corps->GetIndex(), 119);
    world.MakeGundanValid(corps);
  }
  EXPECT_EQ(w.AllocGundan(), nullptr);
  // The table goes on past the limit: corps 120 is a real record, yet AllocGundan gives null
  // rather than hand it out.
  EXPECT_FALSE(w.GetGundan(120)->IsValid()) << "corps beyond 119 stay free";

  // A clan is free when it is not valid and its house code is not linked.
  w.GetSeiryoku(0)->SetHouseCode(1067);
  // Clan 0 is held back by its house code alone and clan 1 by being valid. Clan 2 is the first to
  // meet both conditions.
  world.MakeSeiryokuValid(w.GetSeiryoku(1));
  EXPECT_EQ(w.AllocSeiryoku(), w.GetSeiryoku(2));
}

TEST(WorldTest, OfficersOfACategoryAndTheFreeCoalitions) {
  TestWorld world;
  CWorld& w = world.World();
  // Officers of category 0 count as valid even without a name, so none of them can be free.
  EXPECT_EQ(w.FindFreeBushou(0), nullptr) << "the first category is always valid";
  EXPECT_EQ(w.FindFreeBushou(12), &world.Bushou(2622));
  // A given name is enough to make the record valid. The search then moves from 2622, the first id
  // of category 12, to 2623.
  world.Bushou(2622).SetGivenName("Taken");
  EXPECT_EQ(w.FindFreeBushou(12), &world.Bushou(2623));
  EXPECT_EQ(w.FindFreeBushou(13), nullptr);

  // The argument names one slot and is not a starting point: once coalition 0 is valid, asking for
  // 0 gives null although coalition 1 is still free. Index 2 is past the table of two.
  EXPECT_EQ(w.GetFreeRengou(0), w.GetRengou(0));
  world.MakeRengouValid(w.GetRengou(0));
  EXPECT_EQ(w.GetFreeRengou(0), nullptr);
  EXPECT_EQ(w.GetFreeRengou(1), w.GetRengou(1));
  EXPECT_EQ(w.GetFreeRengou(2), nullptr);
}

// ---- loading -------------------------------------------------------------------------------

class WorldLoadTest : public ::testing::Test {
 protected:
  // The options belong to a process-wide object. Without this, the value set by one test would
  // still hold in the tests that run after it.
  void TearDown() override { Options().Set(CWorld::kOptionUnwedWide, wideBefore_); }
  static CSystemOptions& Options() { return CSystemConfig::GetInstance().GetOptions(); }

  // Members are made from top to bottom and destroyed in reverse. The world has to stay first,
  // because services_ takes the world's call list when it is made.
  TestWorld world_;
  fixtures::WorldServicesDouble services_{world_.Calls()};
  // Scripts the save manager: load, save, fixData and finish are the results it gives, onLoad runs
  // where a save would be read, calls records the requests, and live counts the managers not yet
  // deleted.
  fixtures::SaveManagerScript saves_;
  // Read while the fixture is being made, before a test body can change the option.
  std::int32_t wideBefore_ = Options().Get(CWorld::kOptionUnwedWide);
};

TEST_F(WorldLoadTest, AnOtherVersionSaveFailsWithItsCode) {
  saves_.load = kSaveResultOtherVersion;
  // The name makes this free record valid, so finding it invalid after the failed load proves that
  // the clear took place.
  world_.Bushou(2700).SetGivenName("Before");
  EXPECT_FALSE(world_.World().LoadGame(3, "slot"));
  // The text carries the manager's result: -6 is kSaveResultOtherVersion.
  EXPECT_EQ(world_.World().GetLastErrorText(), "msg 19497 -6");
  EXPECT_EQ(saves_.calls, (std::vector<std::string>{"fix data", "load 3 slot"}));
  // The failing path must delete its manager as well.
  EXPECT_EQ(saves_.live, 0);
  EXPECT_FALSE(world_.Bushou(2700).IsValid()) << "the world was cleared before reading";
  EXPECT_EQ(std::count(world_.Calls().begin(), world_.Calls().end(), "rebind officers"), 0)
      << "a failed load runs no post-load pass";
}

TEST_F(WorldLoadTest, AFailedFixedDataReadFailsTheLoad) {
  saves_.fixData = -3;
  EXPECT_FALSE(world_.World().LoadGame(1, "slot"));
  EXPECT_EQ(world_.World().GetLastErrorText(), "msg 19497 -3");
  EXPECT_EQ(saves_.calls, std::vector<std::string>{"fix data"}) << "the save is not read";
  // A scenario goes through the same fixed data read and reports its failure with the same
  // message.
  EXPECT_FALSE(world_.World().LoadScenario(2));
  EXPECT_EQ(world_.World().GetLastErrorText(), "msg 19497 -3");
  // The scenario number is not taken over on failure: 2 was asked for, and it still reads -1.
  EXPECT_EQ(world_.World().GetScenarioNo(), -1);
}

TEST_F(WorldLoadTest, WithoutASaveSubsystemNothingLoads) {
  // The setter returns the factory it replaces, here the scripted one, which is put back at the
  // end of the test. The checks between are EXPECTs, which do not leave the function, so the
  // restoring line is reached even when one fails.
  const SaveManagerFactory script = SetSaveManagerFactory(nullptr);
  EXPECT_FALSE(world_.World().LoadGame(1, "slot"));
  EXPECT_EQ(world_.World().GetLastErrorText(), "msg 19497 -1");
  SetSaveManagerFactory(script);
}

TEST_F(WorldLoadTest, ASuccessfulLoadRunsThePassesInOrder) {
  // Writes into the same list as the services double, so the reading of the save shows its place
  // among the service calls.
  saves_.onLoad = [this] { world_.Calls().push_back("read save"); };
  // Drops the calls made while the world was being set up, as the list is compared whole.
  world_.Calls().clear();
  ASSERT_TRUE(world_.World().LoadGame(0, "slot"));
  EXPECT_EQ(world_.World().GetLastErrorText(), "");
  // The order is the rule tested. Both resets come before the read, or they would wipe what was
  // loaded; the other passes work on the loaded records and so have to follow it.
  const std::vector<std::string> expected = {
      "reset game ui",          "reset per-game state", "read save",
      "rebind officers",        "post-load fix-up",     "rebuild map display",
      "repair base-corps links"};
  EXPECT_EQ(world_.Calls(), expected);
}

// What a save does not carry is rebuilt after the load: the provinces' neighbour lists
// follow their adjacency entries (kind 2 is no neighbour, nor a province without a main
// castle).
TEST_F(WorldLoadTest, ALoadRebuildsTheProvinceNeighbours) {
  CKuni* kuni = nullptr;
  CKuni* next = nullptr;
  CKuni* far = nullptr;
  // Runs inside LoadGame after the world has been cleared. Provinces prepared before the call
  // would be lost to that clear.
  saves_.onLoad = [&] {
    CSeiryoku* clan = &world_.Seiryoku(1);
    world_.MakeSeiryokuValid(clan);
    CKyoten* base = world_.PlaceKyoten(120, clan);
    world_.SetHonjou(base, true);
    kuni = world_.World().GetKuni(1);
    next = world_.World().GetKuni(2);
    far = world_.World().GetKuni(3);
    // All three provinces get a name and the same base, which is a main castle. The adjacency kind
    // is then all that separates next, with kind 1, from far, with kind 2.
    for (CKuni* k : {kuni, next, far}) {
      k->SetName("Kuni");
      k->AddBase(base);
    }
    kuni->Adjacency() = {{next, 1}, {far, 2}};
    kuni->Neighbours().clear();
    // A stale entry: the rebuild has to empty the old list before filling it, or far would still
    // be there beside next.
    kuni->Neighbours().push_back(far);
  };
  ASSERT_TRUE(world_.World().LoadGame(0, "slot"));
  EXPECT_EQ(std::vector<CKuni*>(kuni->Neighbours().begin(), kuni->Neighbours().end()),
            std::vector<CKuni*>{next});
}

// The provinces' reach is saved nowhere: every load asks the route search again, within
// the configured number of province steps.
TEST_F(WorldLoadTest, ALoadComputesEveryProvincesReach) {
  fixtures::ParamOverride params;
  // Sets the limit to 3 so that the same 3 can be looked for in the recorded queries.
  params.Set(ParamId::ALGO_H07_SYUTSUJIN_KEIYU_KUNI_NUM, 3);
  fixtures::ReachRouteSearchDouble search;
  search.reach = {{world_.World().GetKuni(2), 1}};
  // The double is a local of this test, so the previous search has to be installed again before
  // the double goes out of scope.
  IMapRouteSearch* previous = SetMapRouteSearch(&search);
  saves_.onLoad = [this] {
    CKyoten* base = world_.PlaceKyoten(120, &world_.Seiryoku(1));
    // Provinces 1 and 2 alone get a name and a base, which is why exactly two queries are
    // expected.
    for (std::int32_t id : {1, 2}) {
      world_.World().GetKuni(id)->SetName("Kuni");
      world_.World().GetKuni(id)->AddBase(base);
    }
  };
  ASSERT_TRUE(world_.World().LoadGame(0, "slot"));
  SetMapRouteSearch(previous);
  ASSERT_EQ(search.queries.size(), 2u);
  for (const auto& [kuni, steps] : search.queries) EXPECT_EQ(steps, 3) << kuni->GetIndex();
  // The double answers that province 2 is one step away; the load must have stored that answer in
  // province 1.
  EXPECT_EQ(world_.World().GetKuni(1)->GetDistance(world_.World().GetKuni(2)), 1);
}

// Every scenario but the first takes the faces of the portrait assignment file.
TEST_F(WorldLoadTest, AScenarioAppliesThePortraitsUnlessItIsTheFirst) {
  fixtures::CTempFolder folder;
  SetKaoStoreUserFolder(folder.Path());
  // Each officer gets face 1200 and officer 5 alone gets 1234, so a reader that is off by one
  // officer would give 1200 and be noticed.
  std::vector<std::int32_t> faces(kKaoAssignOfficers, 1200);
  faces[5] = 1234;
  ASSERT_TRUE(fixtures::WriteKaoAssignFile(folder.Path(), fixtures::MakeKaoAssignBytes(faces)));
  // The loaded face, 1000, is neither of the file's two values. The face found afterwards
  // therefore tells its source: 1000 is the scenario's own, 1234 the file's.
  saves_.onLoad = [this] {
    world_.Bushou(5).SetGivenName("Loaded");
    world_.Bushou(5).kaoId = 1000;
  };
  for (const std::int32_t n : {1, 2}) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(world_.World().LoadScenario(n));
    EXPECT_EQ(world_.World().GetScenarioNo(), n);
    EXPECT_EQ(world_.Bushou(5).kaoId, n == 1 ? 1000 : 1234);
  }
  // The folder setting outlives this test, while the temporary folder is a local of it.
  SetKaoStoreUserFolder({});
}

TEST_F(WorldLoadTest, TheOfficerListLeavesOutTheUnlistedCategory) {
  saves_.onLoad = [this] {
    // Name and status are the same for all four, so the category decides: 5 is in category 0, 2400
    // and 2621 in 11, and 2700 in 12.
    for (const std::int32_t id : {5, 2400, 2621, 2700}) {
      world_.Bushou(id).SetGivenName("Loaded");
      world_.Bushou(id).SetStatus(BushouStatus::General);
    }
    // Officer 6 needs no name to be valid, as category 0 always is, so the status alone keeps this
    // one off the list.
    world_.Bushou(6).SetStatus(BushouStatus::NotBorn);  // not born: valid but not listed
  };
  ASSERT_TRUE(world_.World().LoadGame(0, "slot"));
  // A reference to the world's own list, so the officer added by hand further down would show here
  // without asking again.
  const GameList<CBushou*>& listed = world_.World().GetBushouList();
  auto isListed = [&](std::int32_t id) {
    return std::find(listed.begin(), listed.end(), &world_.Bushou(id)) != listed.end();
  };
  EXPECT_TRUE(isListed(5));
  EXPECT_TRUE(isListed(2700));
  EXPECT_FALSE(isListed(2400)) << "category 11";
  EXPECT_FALSE(isListed(2621)) << "category 11";
  EXPECT_FALSE(isListed(6));
  // Adding by hand never lists an officer twice.
  world_.World().AddBushou(&world_.Bushou(5));
  EXPECT_EQ(std::count(listed.begin(), listed.end(), &world_.Bushou(5)), 1);
}

TEST_F(WorldLoadTest, UnwedOfficersWithOptionSixtyOffAndOn) {
  // Category 3 (1930..1959) holds maidens, category 4 (1960..2099) further officers.
  const std::int32_t maiden = 1930, marriedMaiden = 1931, general = 1960, prisoner = 1961,
                     generalOfCategory3 = 1932, ronin = 1962;
  // Runs once for each load, because every load clears the world and the officers have to be set
  // up anew.
  saves_.onLoad = [&] {
    auto make = [&](std::int32_t id, BushouStatus status) {
      world_.Bushou(id).SetGivenName("Loaded");
      world_.Bushou(id).SetStatus(status);
    };
    make(maiden, BushouStatus::Hime);
    make(marriedMaiden, BushouStatus::Hime);
    // The spouse is all that separates this maiden from the first one.
    world_.Bushou(marriedMaiden).spouse = &world_.Bushou(3);
    make(general, BushouStatus::General);
    make(prisoner, BushouStatus::Prisoner);
    make(generalOfCategory3, BushouStatus::General);
    make(ronin, BushouStatus::Ronin);
  };
  // The list is built during the load, so each setting of the option is followed by a load of its
  // own.
  for (const bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "option 60 on" : "option 60 off");
    Options().Set(CWorld::kOptionUnwedWide, wide ? 1 : 0);
    ASSERT_TRUE(world_.World().LoadGame(0, "slot"));
    std::vector<std::int32_t> unwed;
    for (const CBushou* b : world_.World().GetUnwedBushouList()) unwed.push_back(b->GetIndex());
    if (wide) {
      // In id order 1930, 1932, 1960, 1961: with the option on, generals and a prisoner join the
      // unmarried maiden. The married maiden 1931 and the ronin 1962 stay out under both settings.
      EXPECT_EQ(unwed, (std::vector<std::int32_t>{maiden, generalOfCategory3, general, prisoner}));
    } else {
      // With the option off, even the general 1932 is left out, although that id lies in the
      // maidens' category.
      EXPECT_EQ(unwed, (std::vector<std::int32_t>{maiden}));
    }
  }
}

TEST_F(WorldLoadTest, RelinkingTwiceListsEveryRecordOnce) {
  world_.PlaceKyoten(400, nullptr);
  world_.World().RelinkAllRecords();
  world_.World().RelinkAllRecords();
  const auto& bases = world_.World().GetKyotenList();
  // A relink that added to the lists without emptying them first would count base 400 twice here.
  EXPECT_EQ(std::count(bases.begin(), bases.end(), world_.World().GetKyoten(400)), 1);
  // Each listed base brings one name record with it, so the two lists must stay equally long.
  EXPECT_EQ(world_.World().GetKyotenNameList().size(), bases.size());
}

// Records that join the world's lists in play (an officer, a clan, a corps handed out again)
// stand where a load of the game lists them, in id order: the rules walk these
// lists, so a loaded game takes its records in the order the saving game did.
TEST_F(WorldLoadTest, RecordsJoiningTheListsInPlayStandWhereALoadListsThem) {
  CWorld& w = world_.World();
  w.RelinkAllRecords();
  // Added against id order on purpose: plain appending would leave 2700 before 2650, while a
  // relink lists 2650 first. The clans 9 and 3 below are reversed in the same way.
  for (const std::int32_t id : {2700, 2650}) {
    CBushou& officer = world_.Bushou(id);
    officer.SetGivenName("New");
    officer.SetStatus(BushouStatus::General);
    w.AddBushou(&officer);
  }
  CSeiryoku* clan = w.GetSeiryoku(9);
  for (const std::int32_t id : {9, 3}) {
    world_.MakeSeiryokuValid(w.GetSeiryoku(id));
    w.AddSeiryoku(w.GetSeiryoku(id));
  }
  std::vector<CGundan*> corps;
  for (std::int32_t n = 0; n < 3; ++n) {
    corps.push_back(w.AllocGundan());
    ASSERT_NE(corps.back(), nullptr);
    world_.MakeGundanValid(corps.back(), clan);
  }
  // The middle corps is dissolved and handed out again, below the last one.
  world_.SetValid(RecordTable::Gundan, corps[1]->GetIndex(), false);
  // The corps is made invalid and also taken off the list, since the next request must find it
  // free and list it afresh.
  w.RemoveGundan(corps[1]);
  // The freed corps is handed out again before any higher one. It has to return to its place
  // between its two neighbours, not to the end of the list.
  ASSERT_EQ(w.AllocGundan(), corps[1]);
  world_.MakeGundanValid(corps[1], clan);
  const auto ids = [](const auto& list) {
    std::vector<std::int32_t> out;
    for (const auto* record : list) out.push_back(record->GetIndex());
    return out;
  };
  // The three orders are copied out as plain ids before the relink, because the relink rebuilds
  // the lists they are read from.
  const std::vector<std::int32_t> officers = ids(w.GetBushouList());
  const std::vector<std::int32_t> clans = ids(w.GetSeiryokuList());
  const std::vector<std::int32_t> corpsIds = ids(w.GetGundanList());
  EXPECT_TRUE(std::is_sorted(corpsIds.begin(), corpsIds.end()));
  // Stands for a load: it lists the records from the tables again, and the order made in play has
  // to match it.
  w.RelinkAllRecords();
  EXPECT_EQ(ids(w.GetBushouList()), officers);
  EXPECT_EQ(ids(w.GetSeiryokuList()), clans);
  EXPECT_EQ(ids(w.GetGundanList()), corpsIds);
}

TEST_F(WorldLoadTest, BuildingsAreHandedOutAfterTheHighestLoadedOne) {
  saves_.onLoad = [this] {
    // Places bases 403 and 441. The ids of their buildings are not assumed here; the highest is
    // read from the world's list instead.
    for (const std::int32_t id : {3, 41}) world_.PlaceKyoten(400 + id, nullptr);
  };
  ASSERT_TRUE(world_.World().LoadGame(0, "slot"));
  std::int32_t highest = -1;
  for (const CShisetsuObj* building : world_.World().GetShisetsuObjList())
    highest = std::max(highest, building->GetIndex());
  // Guards the checks below: with no building listed, highest would still be -1 and the test would
  // say nothing about loaded ones.
  ASSERT_GE(highest, 0);
  EXPECT_EQ(world_.World().GetLastShisetsuObj(), highest);
  CShisetsuObj* next = world_.World().AllocShisetsuObj();
  ASSERT_NE(next, nullptr);
  // The search goes on from the highest loaded building, so gaps at lower ids are not filled
  // first.
  EXPECT_EQ(next->GetIndex(), highest + 1);
  EXPECT_EQ(world_.World().GetShisetsuObjList().back(), next);
}

// ---- saving ---------------------------------------------------------------------------------

TEST_F(WorldLoadTest, AFailedSaveSetsTheSaveMessage) {
  saves_.save = -4;
  // On failure SaveGame gives null and deletes its manager itself, so the caller has nothing to
  // finish.
  EXPECT_EQ(world_.World().SaveGame(2, "name", "file", nullptr), nullptr);
  EXPECT_EQ(world_.World().GetLastErrorText(), "msg 19491 -4");
  EXPECT_EQ(saves_.live, 0);
  saves_.save = 0;
  // On success the manager belongs to the caller until it is passed to FinishSave, and the earlier
  // error text is cleared.
  CSaveManager* manager = world_.World().SaveGame(2, "name", "file", nullptr);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(world_.World().GetLastErrorText(), "");
  saves_.finish = -2;
  // Returns the manager's code and deletes the manager, so the pointer must not be used after this
  // call, whatever the result.
  EXPECT_EQ(world_.World().FinishSave(manager), -2);
  EXPECT_EQ(world_.World().GetLastErrorText(), "msg 19491 -2");
  EXPECT_EQ(saves_.live, 0) << "the finished manager is deleted";
  // The cleanup runs even though finishing failed with -2.
  EXPECT_EQ(saves_.calls.back(), "cleanup");
}

TEST_F(WorldLoadTest, TheWriterThreadReportsAFailedSaveToTheMainThread) {
  WorkerThread writer;
  // The world is the finisher: the thread hands it the posted manager, so the save is finished on
  // the writer thread.
  writer.SetFinisher(&world_.World());
  writer.Start();
  saves_.finish = -5;
  CSaveManager* manager = world_.World().SaveGame(7, "name", "file", nullptr);
  ASSERT_NE(manager, nullptr);
  writer.Post(WorkerThread::kScreenSaveKey, manager);
  // Posting returns at once. Waiting for the key and then stopping the thread make sure that the
  // save is finished before its result is read.
  writer.WaitIdle(WorkerThread::kScreenSaveKey);
  writer.Stop();
  EXPECT_EQ(saves_.live, 0);
  // The writer thread only leaves the code behind; nothing is shown until the main thread asks for
  // the report.
  EXPECT_EQ(world_.World().GetPendingSaveResult(), -5);

  CSystemOptions& options = Options();
  const std::int32_t option3 = options.Get(CWorld::kOptionReportedWhileSaving);
  options.Set(CWorld::kOptionReportedWhileSaving, 1);
  CRecordingPresentation& ui = GetHeadlessPresentation();
  ui.messageLists.clear();
  // Shows the code under message 10209, not the 19491 that FinishSave sets, and then puts the code
  // back to 0, which means that nothing is pending.
  world_.World().ReportPendingSaveResult();
  ASSERT_EQ(ui.messageLists.size(), 1u) << "a message window of the presentation";
  EXPECT_EQ(ui.messageLists[0].text, "msg 10209 -5");
  EXPECT_EQ(ui.messageLists[0].style, 0);
  EXPECT_EQ(world_.World().GetPendingSaveResult(), 0);
  EXPECT_EQ(options.Get(CWorld::kOptionReportedWhileSaving), 1) << "the option is restored";
  world_.World().ReportPendingSaveResult();
  EXPECT_EQ(ui.messageLists.size(), 1u) << "nothing pending: nothing shown";
  options.Set(CWorld::kOptionReportedWhileSaving, option3);
}

TEST_F(WorldLoadTest, ResultsWrittenOnAnotherThreadAreSeenWhole) {
  std::thread writer([this] {
    // Counts down from -1 to -2000 while the main thread reads, so writes and reads overlap.
    for (std::int32_t code = -1; code >= -2000; --code) world_.World().SetPendingSaveResult(code);
  });
  for (int i = 0; i < 2000; ++i) {
    const std::int32_t seen = world_.World().GetPendingSaveResult();
    // 0 is allowed because the first read may come before the first write. A value outside 0 to
    // -2000 was never written whole.
    ASSERT_TRUE(seen <= 0 && seen >= -2000) << seen;
  }
  writer.join();
  // After the join no write is outstanding, so the last code written must be the one seen.
  EXPECT_EQ(world_.World().GetPendingSaveResult(), -2000);
  world_.World().SetPendingSaveResult(0);
}

}  // namespace
