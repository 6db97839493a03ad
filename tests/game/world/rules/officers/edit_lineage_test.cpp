// The father and lineage links of officers made from registered records: fathers named by a
// record key, lineages inherited along chains of registered fathers, and lineage references
// resolved to the officers the in-use records become.
#include "game/world/rules/officers/edit_lineage.h"

#include "fixtures/world/test_world.h"
#include "game/save/edit_bushou_data.h"
#include "game/save/edit_bushou_entry.h"
#include "game/save/edit_bushou_store.h"
#include "game/world/officers/bushou.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

class EditLineageTest : public ::testing::Test {
 protected:
  EditLineageTest() {
    world_.World().Clear();
    CEditBushouStore::Instance().Clear();
  }
  ~EditLineageTest() override { CEditBushouStore::Instance().Clear(); }

  // A record of the store with the key, its father and lineage references.
  CEditBushouData* Record(std::int32_t key, std::int32_t father, std::int32_t relative = -1,
                          bool inUse = true, std::int32_t storedId = -1) {
    auto data = std::make_unique<CEditBushouData>();
    data->father = father;
    data->relative = relative;
    data->enabled = inUse ? 1 : 0;
    data->sourceId = storedId;
    CEditBushouData* record = data.get();
    CEditBushouStore::Instance().AddEntry(std::make_unique<CEditBushouEntry>(std::move(data), key));
    return record;
  }
  CBushou* Officer(std::int32_t id, std::int16_t lineage) {
    CBushou* officer = &world_.Bushou(id);
    officer->SetLineage(lineage);
    return officer;
  }

  fixtures::TestWorld world_;
};

TEST_F(EditLineageTest, AFatherKeyNamesTheOfficerCreatedForIt) {
  CBushou* father = Officer(2622, 410);
  CBushou* son = Officer(2623, 411);
  const std::vector<EditCreatedBushou> created = {{10000, father}, {10001, son}};
  LinkEditFather(Record(10001, 10000), 2623, created);
  EXPECT_EQ(son->father, father);
  // A key that was not created leaves him without a father.
  LinkEditFather(Record(10002, 10007), 2623, created);
  EXPECT_EQ(son->father, nullptr);
  // A world officer as father, or none, is not this rule's business.
  son->SetFather(father);
  LinkEditFather(Record(10003, 57), 2623, created);
  LinkEditFather(Record(10004, -1), 2623, created);
  LinkEditFather(nullptr, 2623, created);
  EXPECT_EQ(son->father, father);
}

TEST_F(EditLineageTest, TheLineageComesFromTheNearestAncestorThatExists) {
  Officer(57, 300);
  CBushou* first = Officer(2622, 410);
  const std::vector<EditCreatedBushou> created = {{10000, first}};
  Record(10000, 57);
  Record(10001, 10000);  // not created: its father is looked up further
  Record(10004, 57);     // not created, fathered by a world officer
  Record(10005, 10006);  // a cycle without any created officer
  Record(10006, 10005);
  struct Case {
    const char* what;
    std::int32_t father;
    std::int16_t lineage;
  };
  const Case cases[] = {
      {"a created father", 10000, 410},
      {"through a record that was not created", 10001, 410},
      {"up to a world officer", 10004, 300},
      {"a world officer father", 57, 300},
      {"a key in no record", 10009, 999},
      {"a cycle ends after its links", 10005, 999},
      {"no father", -1, 999},
  };
  for (const Case& c : cases) {
    CBushou* officer = Officer(2630, 999);
    InheritEditLineage(Record(10100, c.father), 2630, created);
    EXPECT_EQ(officer->lineage, c.lineage) << c.what;
  }
}

TEST_F(EditLineageTest, ALineageKeyStandsForTheOfficerItsRecordBecomes) {
  Record(10000, -1);                  // officer 2622
  Record(10001, -1, -1, false);       // not in use: no officer
  Record(10002, -1, -1, true, 1900);  // in use with a stored officer id
  Record(10003, -1);                  // officer 2623
  Record(10004, -1);                  // officer 2624
  Officer(2623, 555);
  Officer(2624, 556);
  Officer(60, 321);
  struct Case {
    const char* what;
    std::int32_t relative, father;
    std::int16_t lineage;
  };
  const Case cases[] = {
      {"an in-use key", 10003, -1, 555},
      {"the next new record", 10004, 10000, 556},
      {"a world officer", 60, -1, 321},
      {"a key not in use", 10001, -1, 900},
      {"a key in no record", 10050, -1, 900},
      {"a world officer as father keeps the lineage", 10003, 57, 900},
  };
  for (const Case& c : cases) {
    CBushou* officer = Officer(2630, 900);
    CBushou* sameOld = Officer(2631, 900);
    CBushou* other = Officer(2632, 901);
    std::vector<CBushou*> placed = {sameOld, other};
    LinkEditLineage(Record(10100, c.father, c.relative), 2630, placed);
    EXPECT_EQ(officer->lineage, c.lineage) << c.what;
    EXPECT_EQ(sameOld->lineage, c.lineage) << c.what << ": the placed officers follow";
    EXPECT_EQ(other->lineage, 901) << c.what;
    EXPECT_EQ(placed, (std::vector<CBushou*>{sameOld, other, officer})) << c.what;
  }
  std::vector<CBushou*> placed;
  LinkEditLineage(nullptr, 2630, placed);
  EXPECT_TRUE(placed.empty());
}

}  // namespace
