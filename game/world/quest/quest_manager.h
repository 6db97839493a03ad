// CQuestManager: the engine of the quest system. It holds the loaded quest script files in
// its pool, keeps their events in three priority-ordered lists (one per trigger type), and
// runs a trigger pass for every trigger request: the events of the request's type are
// examined in priority order, their conditions evaluated, and the script of each event
// that fires is run, until none fires any more. It also holds the per-file quest states
// that conditions and commands read and write and that the save carries.
#pragma once

#include "game/world/quest/quest_files.h"
#include "game/world/quest/quest_format.h"
#include "game/world/quest/quest_pool.h"
#include "game/world/quest/quest_world_effects.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class CArchive;

struct QuestTriggerRequest {
  std::int32_t type = -1;
  std::int32_t param1 = -1;
  std::int32_t param2 = -1;
};

// The quest state of one script file. Indexes outside their ranges read 0 (or false) and
// change nothing.
class QuestFileState {
 public:
  static constexpr std::int32_t kVariables = 64;
  static constexpr std::int32_t kCounters = 32;
  static constexpr std::int32_t kRearmCapacity = 32;
  // The saved words: variables, counting mask, counters, flags, fired events.
  static constexpr std::int32_t kSavedWords = kVariables + 2 + kCounters + 1 + 8;

  void Reset();

  static bool IsVariable(std::int32_t i) { return i >= 0 && i < kVariables; }
  static bool IsCounter(std::int32_t i) { return i >= 0 && i < kCounters; }
  static bool IsEvent(std::int32_t k) { return k >= 0 && k < quest::kMaxEvents; }

  std::int32_t GetVariable(std::int32_t i) const { return IsVariable(i) ? variables_[i] : 0; }
  void SetVariable(std::int32_t i, std::int32_t value);
  void SetCounting(std::int32_t i, bool on);
  bool IsCounting(std::int32_t i) const;
  // Every counting variable advances by one.
  void CountDay();
  std::int32_t GetCounter(std::int32_t i) const { return IsCounter(i) ? counters_[i] : 0; }
  void SetCounter(std::int32_t i, std::int32_t value);
  // The sum, stored as 0 when it is negative.
  void AddCounter(std::int32_t i, std::int32_t delta);
  bool TestFlag(std::int32_t bit) const { return (flags_ >> (bit & 31) & 1u) != 0; }
  void SetFlag(std::int32_t bit, bool on);
  bool HasFired(std::int32_t k) const;
  void SetFired(std::int32_t k, bool on);
  // Queues a re-arm; a full queue ignores it.
  void PushRearm(std::int32_t k);
  std::int32_t RearmCount() const { return rearmCount_; }
  // Takes the queued numbers in order and empties the queue.
  template <class Visit>
  void DrainRearm(Visit visit) {
    for (std::int32_t i = 0; i < rearmCount_; ++i) visit(rearm_[(rearmHead_ + i) % kRearmCapacity]);
    rearmCount_ = 0;
    rearmHead_ = 0;
  }

  void Serialize(CArchive& archive);

 private:
  std::array<std::int32_t, kRearmCapacity> rearm_{};
  std::int32_t rearmCount_ = 0;
  std::int32_t rearmHead_ = 0;
  std::array<std::int32_t, kVariables> variables_{};
  std::array<std::uint32_t, 2> countingMask_{};
  std::array<std::int32_t, kCounters> counters_{};
  std::uint32_t flags_ = 0;
  std::array<std::uint32_t, 8> firedEvents_{};
};

// A list of events in descending priority (unsigned), equal priorities in insertion order,
// over a fixed store of 4,096 nodes with a ring of free node indices.
class QuestEventList {
 public:
  static constexpr std::int32_t kCapacity = 4096;

  void Reset();
  // False when the store is full (the event is then not listed).
  bool Insert(std::byte* event);
  // Replaces the list by the events as Inserts of them in their order would list them.
  void Build(std::span<std::byte* const> events);
  void Remove(const std::byte* event);
  bool Contains(const std::byte* event) const;
  std::int32_t Count() const { return count_; }

  // The trigger pass walks the list through its scan cursor.
  void StartScan() { cursor_ = nodes_[kHead].next == kHead ? kNone : nodes_[kHead].next; }
  // The event at the cursor, advancing it; null after the last.
  std::byte* NextInScan();
  // The events in list order.
  template <class Visit>
  void ForEach(Visit visit) const {
    for (std::int32_t n = nodes_[kHead].next; n != kHead; n = nodes_[n].next)
      visit(nodes_[n].event);
  }

 private:
  static constexpr std::int32_t kHead = kCapacity;
  static constexpr std::int32_t kNone = -1;
  struct Node {
    std::byte* event = nullptr;
    std::int32_t prev = kHead;
    std::int32_t next = kHead;
  };
  void Unlink(std::int32_t node);

  std::array<Node, kCapacity + 1> nodes_{};
  std::array<std::int16_t, kCapacity> free_{};
  std::int32_t freeHead_ = 0;
  std::int32_t freeCount_ = 0;
  std::int32_t count_ = 0;
  std::int32_t cursor_ = kNone;
};

// What the game decides about loading script files, read at each LoadScripts.
struct QuestScriptRules {
  bool tutorialActive = false;
  std::uint32_t fileMask = 0xFFFFFFFFu;  // one bit per script file index
  std::int32_t option9 = 0;              // files 0 and 1 need 1
  bool option39 = false;                 // files 2..31 need it set
  bool hasPlayerClan = false;
  std::int32_t playerHouseCode = -1;
};
// The rules of the current game: the tutorial's active flag, system options 9 and 39 and
// the player clan's house code.
QuestScriptRules CurrentQuestScriptRules();

class CQuestManager {
 public:
  static constexpr std::int32_t kMaxRequests = 32;

  // 1 when the manager has been made; 0 (and no pool held) when the pool already exists
  // or the pool or the manager cannot be had.
  static int Create();
  static void Destroy();
  static CQuestManager* Instance();

  CQuestManager();
  CQuestManager(const CQuestManager&) = delete;
  CQuestManager& operator=(const CQuestManager&) = delete;

  void Reset();
  // The quest section of the world body: 32 x 107 words. A load resets the manager first.
  bool Serialize(CArchive& archive);

  // Releases every held script file, then (unless the tutorial runs) loads and selects the
  // base and downloadable script files and builds the event lists.
  void LoadScripts(const QuestScriptRules& rules);
  void LoadScripts() { LoadScripts(CurrentQuestScriptRules()); }
  void SetFileLocation(quest::QuestFileLocation location) { location_ = std::move(location); }

  // ---- triggers
  // The type-0 check: a day change (sameDay 0) first advances the counting variables; the
  // army-unit sweep (RemoveEmptyButai) ends it.
  void CheckQuests(std::int32_t sameDay);
  // An army unit about to leave the map, and the end of a field battle.
  void NotifyUnitLeaving(std::int32_t unitIndex);
  void NotifyFieldBattleEnded();
  // Pushes a request when the stack has room; otherwise it is dropped.
  void PushTriggerRequest(std::int32_t type, std::int32_t param1, std::int32_t param2);
  // Processes the request stack; a call from inside a running pass does nothing.
  void RunTriggerPass();
  bool IsScriptRunning() const { return runner_.event != nullptr; }

  // ---- what conditions and commands read
  const QuestTriggerRequest* GetCurrentRequest() const;
  const std::byte* GetCurrentEvent() const { return currentEvent_; }
  const std::byte* GetRunningEvent() const { return runner_.event; }
  // The state of a script file index; null outside 0..31.
  QuestFileState* GetFileState(std::int32_t file);
  // The state of the file that holds an event record.
  QuestFileState* GetEventFileState(const std::byte* event);
  // The state the running command (running event) or evaluated condition (current event)
  // works on; null when neither.
  QuestFileState* GetActiveFileState();

  // What the world commands of one pass share (queued base actions, the saved camera); the
  // pass end applies and restores it.
  QuestPassState& GetPassState() { return pass_; }

  // ---- inspection
  std::int32_t GetScriptFileCount() const { return scriptFileCount_; }
  const std::byte* GetScriptFile(std::int32_t index) const;
  std::int32_t GetScriptFileVersion(std::int32_t index) const;
  const QuestEventList& GetEventList(std::int32_t type) const { return lists_[type]; }
  std::int32_t GetRequestCount() const { return requestCount_; }
  const CQuestPool& GetPool() const { return pool_; }
  CQuestPool& GetPool() { return pool_; }

 private:
  struct Runner {
    std::byte* event = nullptr;
    std::int32_t branch = -1;
    std::int32_t request = -1;
    std::int32_t length = 0;
    std::int32_t done = 0;
    const std::byte* next = nullptr;
  };
  struct ScriptFile {
    std::byte* block = nullptr;
    std::size_t size = 0;
    std::int32_t version = -1;
  };

  void ResetForLoad();
  void ReleaseScripts();
  void ClearRunner() { runner_ = Runner{}; }
  void ClearRequests();
  bool Accepts(const quest::ScriptHeader& header, const QuestScriptRules& rules,
               const std::array<std::int32_t, quest::kScriptFiles>& held) const;
  void TryCandidate(std::byte* block, std::size_t size, const QuestScriptRules& rules,
                    std::array<std::int32_t, quest::kScriptFiles>& held);
  void BuildEventLists();
  std::byte* EventOf(std::int32_t file, std::int32_t k) const;
  bool Insert(std::byte* event);
  bool StartNextEvent(QuestEventList& list);
  bool IsRestrictedMode();
  void StepRunner();
  void FinishRunner();
  void ProcessRearms();
  // A load during a script empties the request stack under the pass.
  bool RequestGone() const { return currentRequest_ < 0 || currentRequest_ >= requestCount_; }

  CQuestPool pool_;
  Runner runner_;
  std::array<QuestEventList, quest::kTriggerTypes> lists_;
  std::array<QuestTriggerRequest, kMaxRequests> requests_{};
  std::int32_t requestCount_ = 0;
  std::int32_t currentRequest_ = -1;
  std::array<QuestFileState, quest::kScriptFiles> states_;
  std::array<ScriptFile, quest::kScriptFiles> files_{};
  std::int32_t scriptFileCount_ = 0;
  const std::byte* currentEvent_ = nullptr;
  bool passActive_ = false;
  QuestPassState pass_;
  quest::QuestFileLocation location_ = quest::DefaultQuestFileLocation();
};

// The type-0 entry under the name the clock and the strategy screen use; nothing without a
// manager.
void CheckQuests(std::int32_t sameDay);
// The army unit about to leave the map raises its type-1 request, processed at once unless
// a script is running; nothing without a manager.
void NotifyQuestUnitLeaving(std::int32_t unitIndex);
// The scripts of the game just set up or loaded, under the current game's rules (the
// tutorial's flag, options 9 and 39, the player's house code); nothing without a manager.
// A load calls it after the world is read; the new-game path is to call it once the
// scenario's world stands, the player's clan is chosen and the tutorial is reset.
void LoadQuestScripts();
