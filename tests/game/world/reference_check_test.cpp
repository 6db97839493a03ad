// The reference checker on a small world: each reference the save writes is live, empty,
// stale and kept on purpose (with its reason) or broken (named by holder, kind and id); and
// the observer seam it stands on hears references only while the world is saved.
#include "fixtures/world/checks/reference_check.h"

#include "fixtures/world/test_world.h"
#include "game/save/archive.h"
#include "game/world/entity_ref.h"
#include "game/world/object_handle.h"
#include "game/world/saved_reference_observer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using fixtures::CheckedReference;
using fixtures::KindOf;
using fixtures::ReferenceClass;
using fixtures::ReferenceForm;
using fixtures::TestWorld;

constexpr std::int32_t kCheckedOfficer = 10;

// The helpers read one walk of the world (fixtures::CheckReferences): a walk saves the whole
// world, so each state of a test is walked once and every check of that state reads it.

// The references of the walk held by the holder, of a form and kind.
std::vector<CheckedReference> ReferencesOf(const std::vector<CheckedReference>& checked,
                                           const std::string& holder, ReferenceForm form,
                                           std::int32_t kind) {
  std::vector<CheckedReference> found;
  for (const CheckedReference& c : checked)
    if (c.holder == holder && c.form == form && c.kind == kind) found.push_back(c);
  return found;
}

// The one reference of the officer of that form and kind.
CheckedReference OfficerReference(const std::vector<CheckedReference>& checked, ReferenceForm form,
                                  std::int32_t kind) {
  const std::vector<CheckedReference> found =
      ReferencesOf(checked, "CBushou " + std::to_string(kCheckedOfficer), form, kind);
  EXPECT_EQ(found.size(), 1u);
  return found.empty() ? CheckedReference{} : found.front();
}

bool HasBrokenLine(const std::vector<CheckedReference>& checked, const std::string& line) {
  const std::vector<std::string> lines = fixtures::FindBrokenReferences(checked);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(ReferenceCheckTest, APointerToAValidRecordIsLiveAndBrokenOnceTheRecordIsFree) {
  TestWorld world;
  CSeiryoku* clan = &world.Seiryoku(4);
  world.MakeSeiryokuValid(clan);
  world.Bushou(kCheckedOfficer).SetHolderSeiryoku(clan);

  CheckedReference held = OfficerReference(fixtures::CheckReferences(), ReferenceForm::kRecord,
                                           KindOf(RecordTable::Seiryoku));
  EXPECT_EQ(held.referenceClass, ReferenceClass::kLive);
  EXPECT_EQ(held.id, 4);

  world.SetValid(RecordTable::Seiryoku, 4, false);
  const std::vector<CheckedReference> freed = fixtures::CheckReferences();
  held = OfficerReference(freed, ReferenceForm::kRecord, KindOf(RecordTable::Seiryoku));
  EXPECT_EQ(held.referenceClass, ReferenceClass::kBroken);
  EXPECT_TRUE(HasBrokenLine(
      freed,
      "CBushou 10: CSeiryoku pointer id 4: the record is not valid (dead, empty or off the map)"));
}

TEST(ReferenceCheckTest, NullPointersAndEmptyReferencesAreEmpty) {
  TestWorld world;
  world.Bushou(kCheckedOfficer).SetHolderSeiryoku(nullptr);
  world.Bushou(kCheckedOfficer).CopyLocation(CEntityRef());
  const std::vector<CheckedReference> checked = fixtures::CheckReferences();
  EXPECT_EQ(OfficerReference(checked, ReferenceForm::kRecord, KindOf(RecordTable::Seiryoku))
                .referenceClass,
            ReferenceClass::kEmpty);
  EXPECT_EQ(
      OfficerReference(checked, ReferenceForm::kEntity, KindOf(EntityKind::Empty)).referenceClass,
      ReferenceClass::kEmpty);
  EXPECT_EQ(OfficerReference(checked, ReferenceForm::kOrder, 0).referenceClass,
            ReferenceClass::kEmpty);
  // Every reference falls into exactly one class.
  const fixtures::ReferenceCensus census = fixtures::CountReferences(checked);
  std::int32_t classified = 0;
  for (const std::int32_t count : census.byClass) classified += count;
  EXPECT_EQ(classified, static_cast<std::int32_t>(checked.size()));
  EXPECT_GT(census.Count(ReferenceClass::kEmpty), 0);
}

TEST(ReferenceCheckTest, AUnitReferenceIsLiveOnTheMapAndBrokenOffIt) {
  TestWorld world;
  CSeiryoku* clan = &world.Seiryoku(2);
  world.MakeSeiryokuValid(clan);
  CButai* unit = world.PlaceButai(30, clan);
  world.Bushou(kCheckedOfficer).SetLocationButai(unit);
  CheckedReference at = OfficerReference(fixtures::CheckReferences(), ReferenceForm::kEntity,
                                         KindOf(EntityKind::Butai));
  EXPECT_EQ(at.referenceClass, ReferenceClass::kLive);
  EXPECT_EQ(at.id, 30);

  world.SetInactive(unit);
  const std::vector<CheckedReference> offTheMap = fixtures::CheckReferences();
  at = OfficerReference(offTheMap, ReferenceForm::kEntity, KindOf(EntityKind::Butai));
  EXPECT_EQ(at.referenceClass, ReferenceClass::kBroken);
  EXPECT_TRUE(HasBrokenLine(offTheMap,
                            "CBushou 10: unit (entity 4) id 30: the record is not valid (dead, "
                            "empty or off the map)"));
}

// A reference to an order that ended, or that left the registry, is kept on purpose: the save
// writes it as an order reference with no id and loads it back so.
TEST(ReferenceCheckTest, AReferenceToAnEndedOrUnregisteredOrderIsStaleAndKept) {
  TestWorld world;
  CMeirei* order = world.Registry().AddOrder(7);
  CEntityRef away;
  away.SetMeirei(order);
  world.Bushou(kCheckedOfficer).CopyLocation(away);
  CheckedReference at = OfficerReference(fixtures::CheckReferences(), ReferenceForm::kEntity,
                                         KindOf(EntityKind::Meirei));
  EXPECT_EQ(at.referenceClass, ReferenceClass::kLive);
  EXPECT_EQ(at.id, 7);

  world.Registry().Remove(order);
  at = OfficerReference(fixtures::CheckReferences(), ReferenceForm::kEntity,
                        KindOf(EntityKind::Meirei));
  EXPECT_EQ(at.referenceClass, ReferenceClass::kStaleKept);
  EXPECT_EQ(at.why, fixtures::kStaleReferenceRules[0].reason);
  EXPECT_EQ(at.id, -1);

  CObjectHandle::NotifyDestroyed(order);
  const std::vector<CheckedReference> destroyed = fixtures::CheckReferences();
  at = OfficerReference(destroyed, ReferenceForm::kEntity, KindOf(EntityKind::Meirei));
  EXPECT_EQ(at.referenceClass, ReferenceClass::kStaleKept);
  for (const std::string& line : fixtures::FindBrokenReferences(destroyed))
    EXPECT_EQ(line.find("CBushou 10:"), std::string::npos) << line;
  const fixtures::ReferenceCensus census = fixtures::CountReferences(destroyed);
  EXPECT_EQ(census.Count(ReferenceClass::kStaleKept), 1);
  EXPECT_EQ(census.byStaleReason.at(fixtures::kStaleReferenceRules[0].reason), 1);
  EXPECT_NE(census.ToString().find("1 stale kept"), std::string::npos) << census.ToString();
}

// An officer's own order pointer is no handle: once the order has left the registry nothing
// can tell whether it still exists, so a rule must have cleared it.
TEST(ReferenceCheckTest, AnOfficersOrderPointerIsBrokenOnceTheOrderLeftTheRegistry) {
  TestWorld world;
  CMeirei* order = world.Registry().AddOrder(12);
  world.Bushou(kCheckedOfficer).SetMeirei(order);
  CheckedReference held = OfficerReference(fixtures::CheckReferences(), ReferenceForm::kOrder, 0);
  EXPECT_EQ(held.referenceClass, ReferenceClass::kLive);
  EXPECT_EQ(held.id, 12);

  world.Registry().Remove(order);
  const std::vector<CheckedReference> unregistered = fixtures::CheckReferences();
  EXPECT_EQ(OfficerReference(unregistered, ReferenceForm::kOrder, 0).referenceClass,
            ReferenceClass::kBroken);
  EXPECT_TRUE(HasBrokenLine(unregistered,
                            "CBushou 10: order pointer id -1: the order is not in the registry"));
  world.Bushou(kCheckedOfficer).ClearMeirei();
}

// The seam: an installed observer hears what a save writes, at the position it is written,
// and nothing of a load.
class ReferenceCheckCountingObserver final : public ISavedReferenceObserver {
 public:
  void OnEntityRef(const CEntityRef& ref, std::int32_t position) override {
    entities.push_back({static_cast<std::int32_t>(ref.GetKind()), position});
  }
  void OnRecordRef(RecordTable, const void*, std::int32_t) override { ++records; }
  void OnOrderRef(const CMeirei*, std::int32_t) override { ++orders; }
  std::vector<std::pair<std::int32_t, std::int32_t>> entities;
  std::int32_t records = 0;
  std::int32_t orders = 0;
};

TEST(ReferenceCheckTest, TheObserverHearsEntityReferencesAsTheyAreSavedAndNotWhenLoaded) {
  TestWorld world;
  CEntityRef ref;
  ref.SetKyoten(world.PlaceKyoten(3, nullptr));
  ReferenceCheckCountingObserver observer;
  ISavedReferenceObserver* previous = SetSavedReferenceObserver(&observer);
  std::vector<std::uint8_t> buffer(16);
  CArchive save;
  save.OpenFixedBuffer(buffer.data(), 16, CArchive::kModeSave, false);
  std::uint8_t lead = 0;
  save.Transfer(lead);
  ASSERT_TRUE(ref.Serialize(save));
  CArchive load;
  load.OpenFixedBuffer(buffer.data() + 1, 15, CArchive::kModeLoad, false);
  CEntityRef loaded;
  ASSERT_TRUE(loaded.Serialize(load));
  EXPECT_EQ(SetSavedReferenceObserver(previous), &observer);
  EXPECT_EQ(observer.entities, (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 1}}));
  EXPECT_EQ(observer.records, 0);
  EXPECT_EQ(loaded.GetKyotenRaw(), ref.GetKyotenRaw());
}

}  // namespace
