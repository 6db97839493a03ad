// Trigger passes, event lists, re-arms, daily counting and the quest save section.
#include "fixtures/world/test_world.h"
#include "game/save/archive.h"
#include "game/world/quest/quest_world_effects.h"
#include "game/world/quest/quest_world_services.h"
#include "game/world/sim_presentation.h"
#include "tests/game/world/quest/quest_test_support.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace {

using fixtures::QuestCommand;
using fixtures::QuestCondition;
using fixtures::QuestEventDesc;
using fixtures::QuestScriptDesc;
using quest_test::FlagEvent;
using quest_test::QuestEngine;

QuestScriptDesc FileOf(std::int32_t index, std::vector<QuestEventDesc> events) {
  QuestScriptDesc desc;
  desc.index = index;
  desc.events = std::move(events);
  return desc;
}

// A presentation whose plain message box runs a hook: a script reaches it through command
// 200 on an absent content quest, so that tests can act in the middle of a script.
class HookPresentation final : public ISimPresentation {
 public:
  // Installing in the constructor and restoring in the destructor means that two such objects must
  // end in the reverse order of their making, as local variables do.
  HookPresentation() : previous_(SetSimPresentation(this)) {}
  ~HookPresentation() { SetSimPresentation(previous_); }
  HookPresentation(const HookPresentation&) = delete;
  HookPresentation& operator=(const HookPresentation&) = delete;

  const char* GetMsg(std::int32_t, const MsgArg*, std::int32_t) override { return ""; }
  void PlaySe(std::int32_t, std::int32_t, std::int32_t) override {}
  void PlaySystemVoice(std::int32_t) override {}
  void ShowBushouMessageAt(const char*, const CBushou*, const MapPoint*) override {}
  void PlayMapEffect(std::int32_t, MapPoint) override {}
  std::uint32_t PackArgbToned(std::uint32_t argb) override { return argb; }
  void ShowMessage(const char*) override {
    if (hook) hook();
  }

  std::function<void()> hook;

 private:
  ISimPresentation* previous_;
};

// The command that reaches the hook.
fixtures::QuestWords HookCommand() { return QuestCommand(200, {1900, 1}); }

TEST(QuestPass, EqualPrioritiesKeepFileOrder) {
  QuestEngine engine;
  engine.AddScript("three.bsf", FileOf(3, {FlagEvent(0, 10), FlagEvent(1, 20)}));
  engine.AddScript("one.bsf", FileOf(1, {FlagEvent(0, 10), FlagEvent(1, 5)}));
  engine.Load();
  std::vector<std::pair<std::int32_t, std::int32_t>> order;  // file, priority
  // File 1 precedes file 3 at priority 10 although script 3 was added first, so the order of the
  // AddScript calls does not settle a tie.
  engine.Manager().GetEventList(0).ForEach([&](const std::byte* event) {
    order.emplace_back(quest::WordAt(event, 0), quest::WordAt(event, 12));
  });
  const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {
      {3, 20}, {1, 10}, {3, 10}, {1, 5}};
  EXPECT_EQ(order, expected);
}

// Three passes give 1, 2, 2. In the first, the counting event adds 1, and the second event then
// finds counter 0 at 1 and asks for event 0 again; the re-arm brings no further run within that
// pass. The second pass runs event 0 once more. The asking event has itself fired and is not
// re-armed, so the third pass changes nothing.
TEST(QuestPass, AFiredEventWaitsForItsRearm) {
  QuestEngine engine;
  QuestEventDesc count;
  count.script0 = {QuestCommand(10, {0, 1, 1})};
  QuestEventDesc rearm;
  rearm.conditionA = QuestCondition(10, {0, 2, 1});
  // Out-of-range numbers and an event that has not fired are dropped.
  rearm.script0 = {QuestCommand(30, {0}), QuestCommand(30, {77}), QuestCommand(30, {-1}),
                   QuestCommand(30, {2})};
  QuestEventDesc idle;
  idle.trigger = 1;
  engine.AddScript("a.bsf", FileOf(0, {count, rearm, idle}));
  engine.Load();
  const QuestFileState& state = *engine.Manager().GetFileState(0);
  std::vector<std::int32_t> counts;
  for (int pass = 0; pass < 3; ++pass) {
    engine.Manager().CheckQuests(1);
    counts.push_back(state.GetCounter(0));
  }
  EXPECT_EQ(counts, (std::vector<std::int32_t>{1, 2, 2}));
  // Event 2 was already waiting in list 1 when its re-arm was asked for; a count of 1 shows that
  // it was not linked in twice.
  EXPECT_EQ(engine.Manager().GetEventList(1).Count(), 1);
  EXPECT_FALSE(state.HasFired(2));
  EXPECT_EQ(engine.Manager().GetRequestCount(), 0);
}

// The priority 10 event sets flag 0, and its hook pushes a unit request. The unit event must run
// while counter 1 is still 0, and it sets flag 1. The priority 5 event needs that flag, so it
// fires only if it is examined after the request has been served, and then puts 1 in counter 1.
TEST(QuestPass, ARequestPushedByAScriptRunsNextThenTheScanRestarts) {
  fixtures::TestWorld world;
  HookPresentation ui;
  QuestEngine engine;
  ui.hook = [&] { engine.Manager().NotifyUnitLeaving(7); };
  QuestEventDesc first = FlagEvent(0, 10);
  first.script0.push_back(HookCommand());
  // Fires only before the later type-0 event has run, and only for unit 7.
  QuestEventDesc unit = FlagEvent(1, 0, 1);
  unit.conditionA = QuestCondition(10, {1, 2, 0});
  QuestEventDesc later;
  later.priority = 5;
  later.conditionA = QuestCondition(30, {1});
  later.script0 = {QuestCommand(10, {1, 1, 0})};
  engine.AddScript("a.bsf", FileOf(0, {first, unit, later}));
  engine.Load();
  engine.Manager().CheckQuests(1);
  const QuestFileState& state = *engine.Manager().GetFileState(0);
  EXPECT_TRUE(state.TestFlag(1));
  EXPECT_EQ(state.GetCounter(1), 1);
  EXPECT_EQ(engine.Manager().GetRequestCount(), 0);
  EXPECT_FALSE(engine.Manager().IsScriptRunning());
}

// The hook calls three entry points from inside a running script. The queue then holds three
// requests, and the outer pass has emptied it by the time CheckQuests returns. A nested run of
// this event would call the hook again and give seen a second entry.
TEST(QuestPass, TriggersDuringAScriptOnlyPush) {
  fixtures::TestWorld world;
  HookPresentation ui;
  QuestEngine engine;
  std::vector<std::int32_t> seen;
  ui.hook = [&] {
    engine.Manager().CheckQuests(1);
    engine.Manager().NotifyFieldBattleEnded();
    engine.Manager().RunTriggerPass();
    seen.push_back(engine.Manager().GetRequestCount());
  };
  QuestEventDesc hook;
  hook.script0 = {HookCommand(), QuestCommand(10, {2, 1, 1})};
  engine.AddScript("a.bsf", FileOf(0, {hook}));
  engine.Load();
  engine.Manager().CheckQuests(1);
  EXPECT_EQ(seen, (std::vector<std::int32_t>{3}));
  EXPECT_EQ(engine.Manager().GetFileState(0)->GetCounter(2), 1);  // the script ran once
  EXPECT_EQ(engine.Manager().GetRequestCount(), 0);
}

TEST(QuestPass, TheThirtyThirdRequestIsDropped) {
  QuestEngine engine;
  // The loop runs i from 0 to 32. The push with i = 32 finds 32 requests waiting and is lost
  // without an error.
  for (int i = 0; i < 33; ++i) engine.Manager().PushTriggerRequest(1, i, -1);
  EXPECT_EQ(engine.Manager().GetRequestCount(), 32);
  engine.Manager().RunTriggerPass();
  EXPECT_EQ(engine.Manager().GetRequestCount(), 0);
}

TEST(QuestPass, RestrictedGamesExamineFilesZeroAndOneOnly) {
  for (const bool shuffled : {true, false}) {
    // World and engine are built anew in each round, so no mode, flag or fired mark carries over.
    // Flags belong to a file's own state, so flag 0 tells which files were examined.
    fixtures::TestWorld world;
    QuestEngine engine;
    if (shuffled) {
      world.GameState().SetShuffledGame(true);
    } else {
      world.GameState().SetRecordBlocked(true);
    }
    for (std::int32_t i = 0; i < 3; ++i)
      engine.AddScript("f" + std::to_string(i) + ".bsf", FileOf(i, {FlagEvent(0)}));
    engine.Load();
    engine.Manager().CheckQuests(1);
    EXPECT_TRUE(engine.Manager().GetFileState(0)->TestFlag(0));
    EXPECT_TRUE(engine.Manager().GetFileState(1)->TestFlag(0));
    EXPECT_FALSE(engine.Manager().GetFileState(2)->TestFlag(0));
  }
}

TEST(QuestPass, DayChangesCountVariableZero) {
  QuestEngine engine;
  QuestEventDesc stop;
  // The condition asks for variable 0 to be at least 3. Three day changes bring it there; the
  // script then stops variable 0 and starts variable 5, which days four and five raise to 2. The
  // closing CheckQuests(1) brings no day change: had it counted, variable 5 would read 3.
  stop.conditionA = QuestCondition(0, {0, 3, 3});
  stop.script0 = {QuestCommand(0, {0, 1}), QuestCommand(0, {5, 0})};
  engine.AddScript("a.bsf", FileOf(2, {stop}));
  engine.Load();
  for (int day = 0; day < 5; ++day) engine.Manager().CheckQuests(0);
  engine.Manager().CheckQuests(1);
  const QuestFileState& state = *engine.Manager().GetFileState(2);
  EXPECT_EQ(state.GetVariable(0), 3);                              // stopped on the third day
  EXPECT_EQ(state.GetVariable(5), 2);                              // counting from the third day on
  EXPECT_EQ(engine.Manager().GetFileState(3)->GetVariable(0), 0);  // no file loaded there
}

// ---- save section

std::vector<std::byte> SaveSection(CQuestManager& manager) {
  std::vector<std::byte> bytes(20'000);
  CArchive archive;
  archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                          CArchive::kModeSave, false);
  EXPECT_TRUE(manager.Serialize(archive));
  bytes.resize(static_cast<std::size_t>(archive.GetPosition()));
  return bytes;
}

bool LoadSection(CQuestManager& manager, std::vector<std::byte> bytes) {
  CArchive archive;
  archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                          CArchive::kModeLoad, false);
  // Serialize reads or writes by the archive's mode. Its result is returned rather than expected
  // here, because a truncated section has to give false.
  return manager.Serialize(archive);
}

// A file state takes 107 words, or 428 bytes: 64 variables, 2 words of counting bits, 32 counters,
// 1 word of flags and 8 words of fired bits. Thirty-two states make 13,696 bytes. Setting the last
// variable, counter and fired bit of file 1 ties the checks to the ends of those fields.
TEST(QuestSave, TheSectionHoldsThirtyTwoFileStatesInOrder) {
  QuestEngine engine;
  QuestFileState& state = *engine.Manager().GetFileState(1);
  state.SetVariable(63, 11);
  state.SetCounter(31, 22);
  state.SetFlag(4, true);
  state.SetFired(255, true);
  const std::vector<std::byte> bytes = SaveSection(engine.Manager());
  ASSERT_EQ(bytes.size(), 13'696u);
  const std::size_t file1 = 428;
  EXPECT_EQ(quest::WordAt(bytes.data(), 0 + 64 * 4), 1);  // file 0 counts variable 0
  EXPECT_EQ(quest::WordAt(bytes.data(), file1 + 63 * 4), 11);
  EXPECT_EQ(quest::WordAt(bytes.data(), file1 + (66 + 31) * 4), 22);
  EXPECT_EQ(quest::WordAt(bytes.data(), file1 + 98 * 4), 1 << 4);
  EXPECT_EQ(static_cast<std::uint32_t>(quest::WordAt(bytes.data(), file1 + 106 * 4)), 1u << 31);
}

TEST(QuestSave, ALoadKeepsFiredEventsOutOfTheLists) {
  QuestEngine engine;
  engine.AddScript("a.bsf", FileOf(0, {FlagEvent(0), FlagEvent(1), FlagEvent(2, 0, 2)}));
  engine.Load();
  engine.Manager().CheckQuests(1);  // both type-0 events fire
  engine.Manager().GetFileState(0)->PushRearm(1);
  const std::vector<std::byte> saved = SaveSection(engine.Manager());
  // Clearing the mark after the save shows that the load brings it back; otherwise event 0 would
  // return to list 0 at the next Load.
  engine.Manager().GetFileState(0)->SetFired(0, false);
  ASSERT_TRUE(LoadSection(engine.Manager(), saved));
  // Loading a section leaves even unfired event 2 out of its list. The lists fill again when the
  // scripts are loaded, and the restored fired marks then decide which events go in. The re-arm
  // asked for before the save is gone, as the section has no place for it.
  EXPECT_EQ(engine.Manager().GetEventList(0).Count(), 0);
  EXPECT_EQ(engine.Manager().GetEventList(2).Count(), 0);
  engine.Load();
  EXPECT_EQ(engine.Manager().GetEventList(0).Count(), 0);
  EXPECT_EQ(engine.Manager().GetEventList(2).Count(), 1);
  EXPECT_EQ(engine.Manager().GetFileState(0)->RearmCount(), 0);
  EXPECT_TRUE(engine.Manager().GetFileState(0)->HasFired(1));
}

TEST(QuestSave, ALoadDuringAScriptEmptiesTheRunner) {
  fixtures::TestWorld world;
  HookPresentation ui;
  QuestEngine engine;
  std::vector<std::byte> saved;
  ui.hook = [&] { EXPECT_TRUE(LoadSection(engine.Manager(), saved)); };
  QuestEventDesc hook;
  hook.script0 = {HookCommand(), QuestCommand(10, {2, 1, 1})};
  engine.AddScript("a.bsf", FileOf(0, {hook, FlagEvent(3)}));
  engine.Load();
  saved = SaveSection(engine.Manager());
  // This request is waiting when the hook loads the section, so the empty queue afterwards means
  // something. Counter 2 and flag 3 are clear in the saved state; the rest of the script would set
  // the one, the second event the other.
  engine.Manager().PushTriggerRequest(2, -1, -1);
  engine.Manager().CheckQuests(1);
  EXPECT_FALSE(engine.Manager().IsScriptRunning());
  EXPECT_EQ(engine.Manager().GetRequestCount(), 0);
  EXPECT_EQ(engine.Manager().GetFileState(0)->GetCounter(2), 0);
  EXPECT_FALSE(engine.Manager().GetFileState(0)->TestFlag(3));
}

TEST(QuestSave, ATruncatedSectionReportsAnError) {
  QuestEngine engine;
  std::vector<std::byte> bytes = SaveSection(engine.Manager());
  // 1000 bytes hold two states of 428 bytes and part of a third, so the data ends in the middle of
  // a state.
  bytes.resize(1000);
  EXPECT_FALSE(LoadSection(engine.Manager(), bytes));
}

// ---- pending base actions

class BaseServices final : public IQuestWorldServices {
 public:
  BaseServices() : previous_(SetQuestWorldServices(this)) {}
  ~BaseServices() { SetQuestWorldServices(previous_); }
  void ConvertBasePair(CKyoten* a, CKyoten* b) override {
    calls.push_back({a->GetIndex(), b->GetIndex()});
  }
  void ConvertBase(CKyoten* base, std::int32_t kind) override {
    calls.push_back({base->GetIndex(), -kind});
  }
  std::vector<std::pair<std::int32_t, std::int32_t>> calls;

 private:
  IQuestWorldServices* previous_;
};

// The first pass converts the pair 50 and 38, then base 44 with kind 5, which the host records
// negated to tell it from a pair. The second pass adds nothing, as the orders are used up. The
// third drops both of its orders, so the host sees two calls in total.
TEST(QuestPass, PendingBaseActionsRunOnceAtThePassEnd) {
  fixtures::TestWorld world;
  CSeiryoku* clan = &world.Seiryoku(1);
  world.MakeSeiryokuValid(clan);
  for (const std::int32_t id : {38, 44, 50}) world.PlaceKyoten(id, clan);
  QuestEngine engine;
  BaseServices host;
  QuestPendingBaseActions& pending = engine.Manager().GetPassState().pendingBases;
  pending.SetPair(50, 38);
  pending.SetSingle(44);
  engine.Manager().CheckQuests(1);
  engine.Manager().CheckQuests(1);
  pending.SetPair(50, 51);  // 51 is not on the map
  pending.SetSingle(50);    // not a convertible base
  engine.Manager().CheckQuests(1);
  const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {{50, 38}, {44, -5}};
  EXPECT_EQ(host.calls, expected);
}

}  // namespace

namespace {

// Building a list at once orders it as inserting its events one by one does: by descending
// priority (unsigned), equal priorities in their order, nothing beyond the capacity.
TEST(QuestEventLists, BuildingOrdersAsInsertingDoes) {
  // As a signed number 0x80000000 would come last. By index the expected order is 6, 1, 4, 0, 2,
  // 7, 5, 3: the two nines and the three fives keep their order of arrival.
  const std::vector<std::uint32_t> priorities = {5, 9, 5, 0, 9, 3, 0x80000000u, 5};
  // The lists hold pointers into these records, so the vector gets its full size at once; growing
  // it later would move the records and leave the pointers dangling.
  std::vector<std::array<std::int32_t, 10>> records(priorities.size());
  std::vector<std::byte*> events;
  for (std::size_t i = 0; i < priorities.size(); ++i) {
    records[i][3] = static_cast<std::int32_t>(priorities[i]);
    events.push_back(reinterpret_cast<std::byte*>(records[i].data()));
  }
  auto inserted = std::make_unique<QuestEventList>();
  auto built = std::make_unique<QuestEventList>();
  inserted->Reset();
  for (std::byte* event : events) inserted->Insert(event);
  built->Build(events);
  auto order = [](const QuestEventList& list) {
    std::vector<const std::byte*> out;
    list.ForEach([&out](const std::byte* event) { out.push_back(event); });
    return out;
  };
  EXPECT_EQ(order(*built), order(*inserted));
  EXPECT_EQ(order(*built).front(), events[6]);
  EXPECT_EQ(built->Count(), 8);
  // Both go on from the same free nodes.
  built->Remove(events[1]);
  // Event 1 returns behind event 4, which has the same priority 9 and was there already, so both
  // lists now begin 6, 4, 1.
  inserted->Remove(events[1]);
  built->Insert(events[1]);
  inserted->Insert(events[1]);
  EXPECT_EQ(order(*built), order(*inserted));

  const std::vector<std::byte*> many(QuestEventList::kCapacity + 5, events[0]);
  built->Build(many);
  EXPECT_EQ(built->Count(), QuestEventList::kCapacity);
  EXPECT_FALSE(built->Insert(events[1]));
}

}  // namespace
