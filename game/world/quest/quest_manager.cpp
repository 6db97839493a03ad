// The quest manager: script loading, event lists, trigger passes and the quest section.
#include "game/world/quest/quest_manager.h"

#include "game/army/butai_cleanup.h"
#include "game/resource/dlc_file.h"
#include "game/save/archive.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/quest/quest_commands.h"
#include "game/world/quest/quest_conditions.h"
#include "game/world/turn/game_state.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace {

using quest::EventWord;
using quest::WordAt;

// Runs scripted quest events in answer to trigger requests. LoadScripts keeps the accepted script
// files in pool blocks, and BuildEventLists sorts their unfired events into one list per trigger
// type. CheckQuests and the Notify methods push requests; RunTriggerPass takes the newest, lets
// StartNextEvent test conditions, and has StepRunner and FinishRunner play the script and delist
// its event. Each script file has a QuestFileState with its variables, counters and fired events.
// Lists and runner hold raw pointers into the blocks, so they must be emptied before blocks are
// released.
std::unique_ptr<CQuestManager>& ManagerInstance() {
  static std::unique_ptr<CQuestManager> manager;
  return manager;
}

// The enum value is a word index, each word taking four bytes: word 3 is read at byte 12 of the
// event.
std::int32_t EventField(const std::byte* event, EventWord w) {
  return WordAt(event, 4 * static_cast<std::size_t>(w));
}

}  // namespace

// ---- QuestFileState ---------------------------------------------------------------------

void QuestFileState::Reset() {
  *this = QuestFileState{};
  // Variable 0 counts the days from the reset.
  countingMask_[0] = 1;
}

void QuestFileState::SetVariable(std::int32_t i, std::int32_t value) {
  if (IsVariable(i)) variables_[i] = value;
}

// One bit per variable, 32 to a word: variable 37 is bit 5 of word 1. Indices out of range are
// ignored.
void QuestFileState::SetCounting(std::int32_t i, bool on) {
  if (!IsVariable(i)) return;
  const std::uint32_t bit = 1u << (i & 31);
  std::uint32_t& word = countingMask_[static_cast<std::size_t>(i / 32)];
  word = on ? word | bit : word & ~bit;
}

bool QuestFileState::IsCounting(std::int32_t i) const {
  return IsVariable(i) && (countingMask_[static_cast<std::size_t>(i / 32)] >> (i & 31) & 1u) != 0;
}

void QuestFileState::CountDay() {
  for (std::int32_t i = 0; i < kVariables; ++i)
    if (IsCounting(i)) ++variables_[i];
}

void QuestFileState::SetCounter(std::int32_t i, std::int32_t value) {
  if (IsCounter(i)) counters_[i] = value;
}

// The sum is formed in 64 bits and held to 0..INT32_MAX, so it neither wraps nor goes negative: 3
// plus -5 gives 0. SetCounter has no such limit.
void QuestFileState::AddCounter(std::int32_t i, std::int32_t delta) {
  if (!IsCounter(i)) return;
  const std::int64_t sum = static_cast<std::int64_t>(counters_[i]) + delta;
  counters_[i] = sum < 0 ? 0 : static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
}

// Only the low five bits of the number count, so bit 33 addresses the same flag as bit 1.
void QuestFileState::SetFlag(std::int32_t bit, bool on) {
  const std::uint32_t mask = 1u << (bit & 31);
  flags_ = on ? flags_ | mask : flags_ & ~mask;
}

bool QuestFileState::HasFired(std::int32_t k) const {
  return IsEvent(k) && (firedEvents_[static_cast<std::size_t>(k / 32)] >> (k & 31) & 1u) != 0;
}

void QuestFileState::SetFired(std::int32_t k, bool on) {
  if (!IsEvent(k)) return;
  const std::uint32_t bit = 1u << (k & 31);
  std::uint32_t& word = firedEvents_[static_cast<std::size_t>(k / 32)];
  word = on ? word | bit : word & ~bit;
}

// Adds at the tail of a ring, so numbers come out in the order they went in. A full queue drops
// the new number. ProcessRearms empties it at the end of a pass.
void QuestFileState::PushRearm(std::int32_t k) {
  if (rearmCount_ >= kRearmCapacity) return;
  rearm_[static_cast<std::size_t>((rearmHead_ + rearmCount_) % kRearmCapacity)] = k;
  ++rearmCount_;
}

// The order of the transfers is the layout of the saved data, used for both saving and loading.
// The rearm queue is not part of it.
void QuestFileState::Serialize(CArchive& archive) {
  for (std::int32_t& v : variables_) archive.Transfer(v);
  for (std::uint32_t& w : countingMask_) archive.Transfer(w);
  for (std::int32_t& c : counters_) archive.Transfer(c);
  archive.Transfer(flags_);
  for (std::uint32_t& w : firedEvents_) archive.Transfer(w);
}

// ---- QuestEventList ---------------------------------------------------------------------

void QuestEventList::Reset() {
  // Insert and the walks rely on a cleared head node linking to itself, which is how an empty list
  // looks.
  nodes_.fill(Node{});
  for (std::int32_t i = 0; i < kCapacity; ++i)
    free_[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i);
  freeHead_ = 0;
  freeCount_ = kCapacity;
  count_ = 0;
  cursor_ = kNone;
}

// Keeps the list in descending priority, compared as unsigned, so a negative value ranks above the
// positive ones. The test with >= puts a newcomer behind its equals: a 5 added to 9, 5, 5, 2 lands
// just before the 2. Returns false when no node is free.
bool QuestEventList::Insert(std::byte* event) {
  if (freeCount_ == 0) return false;
  const std::int32_t node = free_[static_cast<std::size_t>(freeHead_)];
  freeHead_ = (freeHead_ + 1) % kCapacity;
  --freeCount_;
  const auto priority = static_cast<std::uint32_t>(EventField(event, quest::kEventPriority));
  std::int32_t before = nodes_[kHead].next;
  while (before != kHead && static_cast<std::uint32_t>(EventField(
                                nodes_[before].event, quest::kEventPriority)) >= priority)
    before = nodes_[before].next;
  Node& n = nodes_[node];
  n.event = event;
  n.next = before;
  n.prev = nodes_[before].prev;
  nodes_[n.prev].next = node;
  nodes_[before].prev = node;
  ++count_;
  return true;
}

void QuestEventList::Build(std::span<std::byte* const> events) {
  Reset();
  const std::size_t n = std::min(events.size(), static_cast<std::size_t>(kCapacity));
  // Descending priority, equal priorities in the given order: the order n Inserts give,
  // sorted once instead of walked once per event.
  std::array<std::uint64_t, kCapacity> keys;
  for (std::size_t i = 0; i < n; ++i) {
    const auto priority = static_cast<std::uint32_t>(EventField(events[i], quest::kEventPriority));
    // The inverted priority in the high half makes an ascending sort yield descending priorities;
    // the index in the low half breaks ties and finds the event again. Priorities 5, 9, 5 come out
    // as events 1, 0, 2.
    keys[i] = static_cast<std::uint64_t>(~priority) << 32 | i;
  }
  std::sort(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(n));
  // Nodes are taken from the free ring in order, as Insert takes them.
  std::int32_t previous = kHead;
  for (std::size_t j = 0; j < n; ++j) {
    // Reset has just filled the free ring with 0, 1, 2 and so on, so the j-th node taken is node
    // j.
    const auto node = static_cast<std::int32_t>(j);
    nodes_[node] = {events[keys[j] & 0xFFFFFFFFu], previous, kHead};
    nodes_[previous].next = node;
    nodes_[kHead].prev = node;
    previous = node;
  }
  // The remainder matters for a full list, where the ring's head wraps to 0.
  freeHead_ = static_cast<std::int32_t>(n) % kCapacity;
  freeCount_ = kCapacity - static_cast<std::int32_t>(n);
  count_ = static_cast<std::int32_t>(n);
}

void QuestEventList::Unlink(std::int32_t node) {
  Node& n = nodes_[node];
  // The scan moves on before the node is wiped; otherwise the cursor would stay on a freed node
  // and the rest of the list would be lost to the scan.
  if (cursor_ == node) cursor_ = n.next == kHead ? kNone : n.next;
  nodes_[n.prev].next = n.next;
  nodes_[n.next].prev = n.prev;
  n = Node{};
  // The freed node joins the tail of the ring and is reused after those already free.
  free_[static_cast<std::size_t>((freeHead_ + freeCount_) % kCapacity)] =
      static_cast<std::int16_t>(node);
  ++freeCount_;
  --count_;
}

// Compares addresses, not contents, and does nothing when the event is not listed. It must return
// after Unlink, because the node's links are cleared by then.
void QuestEventList::Remove(const std::byte* event) {
  for (std::int32_t n = nodes_[kHead].next; n != kHead; n = nodes_[n].next) {
    if (nodes_[n].event != event) continue;
    Unlink(n);
    return;
  }
}

bool QuestEventList::Contains(const std::byte* event) const {
  for (std::int32_t n = nodes_[kHead].next; n != kHead; n = nodes_[n].next)
    if (nodes_[n].event == event) return true;
  return false;
}

std::byte* QuestEventList::NextInScan() {
  if (cursor_ == kNone) return nullptr;
  std::byte* event = nodes_[cursor_].event;
  // The cursor steps ahead before the event is handed out, so the caller may remove that event
  // without losing its place.
  cursor_ = nodes_[cursor_].next == kHead ? kNone : nodes_[cursor_].next;
  return event;
}

// ---- CQuestManager ----------------------------------------------------------------------

QuestScriptRules CurrentQuestScriptRules() {
  QuestScriptRules rules;
  rules.tutorialActive = IsTutorialRunning();
  const CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  rules.option9 = options.Get(9);
  rules.option39 = options.Get(39) != 0;
  CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  // Each link may be missing, for instance when there is no world. The rules then report no player
  // clan and house code -1, and Accepts takes only files open to any house.
  const CSeiryoku* player = state != nullptr ? state->GetPlayerSeiryoku() : nullptr;
  rules.hasPlayerClan = player != nullptr;
  rules.playerHouseCode = player != nullptr ? player->GetHouseCode() : -1;
  return rules;
}

int CQuestManager::Create() {
  auto& instance = ManagerInstance();
  if (instance != nullptr) return 0;
  std::unique_ptr<CQuestManager> manager(new (std::nothrow) CQuestManager);
  // The manager becomes the instance only once its pool exists; on failure it is deleted here and
  // a later Create can try again.
  if (manager == nullptr || !manager->pool_.Create()) return 0;
  instance = std::move(manager);
  return 1;
}

void CQuestManager::Destroy() {
  auto& instance = ManagerInstance();
  if (instance == nullptr) return;
  // The blocks go back while the pool still exists; Destroy must follow, not precede.
  instance->ReleaseScripts();
  instance->pool_.Destroy();
  instance.reset();
}

CQuestManager* CQuestManager::Instance() { return ManagerInstance().get(); }

CQuestManager::CQuestManager() { Reset(); }

void CQuestManager::ClearRequests() {
  requests_.fill(QuestTriggerRequest{});
  requestCount_ = 0;
  currentRequest_ = -1;
}

void CQuestManager::Reset() {
  for (QuestFileState& state : states_) state.Reset();
  for (QuestEventList& list : lists_) list.Reset();
  ClearRequests();
  ClearRunner();
  // Forgets the blocks without returning them to the pool, so any that are held must be released
  // beforehand.
  files_.fill(ScriptFile{});
  scriptFileCount_ = 0;
  currentEvent_ = nullptr;
  pass_ = QuestPassState{};
}

// Clears progress and pending work but, unlike Reset, keeps the script blocks. The lists stay
// empty until BuildEventLists runs again and leaves out what the loaded state marks as fired.
void CQuestManager::ResetForLoad() {
  if (IsScriptRunning()) {
    // The type is found through the runner's request, so this has to happen before ClearRequests.
    const std::int32_t type = requests_[static_cast<std::size_t>(runner_.request)].type;
    if (type >= 0 && type < quest::kTriggerTypes) lists_[type].Remove(runner_.event);
    ClearRunner();
  }
  for (QuestFileState& state : states_) state.Reset();
  for (QuestEventList& list : lists_) list.Reset();
  ClearRequests();
  currentEvent_ = nullptr;
  pass_ = QuestPassState{};
}

// Only the per-file states are stored. Lists, requests and the running script are not, so loading
// first discards them.
bool CQuestManager::Serialize(CArchive& archive) {
  if (archive.IsLoading()) ResetForLoad();
  for (QuestFileState& state : states_) state.Serialize(archive);
  return archive.IsHealthy();
}

void CQuestManager::ReleaseScripts() {
  for (ScriptFile& file : files_) {
    pool_.Release(file.block);
    file = ScriptFile{};
  }
  scriptFileCount_ = 0;
}

bool CQuestManager::Accepts(const quest::ScriptHeader& header, const QuestScriptRules& rules,
                            const std::array<std::int32_t, quest::kScriptFiles>& held) const {
  if (header.index < 0 || header.index >= quest::kScriptFiles) return false;
  // An equal version is refused too: with 4 held, another 4 is turned away and a 5 is taken. The
  // held versions start at -1, so a first file of version 0 passes.
  if (header.version <= held[static_cast<std::size_t>(header.index)]) return false;
  if ((rules.fileMask >> header.index & 1u) == 0) return false;
  // Files 0 and 1 depend on option 9 alone; the others need option 39 and a matching house code.
  if (header.index <= 1) return rules.option9 == 1;
  if (!rules.option39) return false;
  return header.houseCode == quest::kAnyHouse ||
         (rules.hasPlayerClan && rules.playerHouseCode == header.houseCode);
}

// Takes over the block: it is either stored in files_ or released, so the caller must not use it
// afterwards.
void CQuestManager::TryCandidate(std::byte* block, std::size_t size, const QuestScriptRules& rules,
                                 std::array<std::int32_t, quest::kScriptFiles>& held) {
  const auto header = quest::ValidateScriptFile({block, size});
  if (!header || !Accepts(*header, rules, held)) {
    pool_.Release(block);
    return;
  }
  ScriptFile& slot = files_[static_cast<std::size_t>(header->index)];
  if (slot.block != nullptr) {
    // The replaced block is released here, and the file count grows only when the slot was empty.
    pool_.Release(slot.block);
  } else {
    ++scriptFileCount_;
  }
  slot = {block, size, header->version};
  held[static_cast<std::size_t>(header->index)] = header->version;
}

namespace {

// Reads a whole file into a pool block; null when it does not open, does not fit or
// cannot be read. The caller owns the block.
std::byte* ReadIntoPool(CQuestPool& pool, const std::string& path, std::uint32_t key,
                        std::size_t& size) {
  DLCFile file;
  if (!file.OpenToRead(path, key, 0)) return nullptr;
  const std::int64_t length = file.GetSize();
  // An empty file gives no block, and the length is held to the pool's capacity before it is
  // narrowed for Read.
  std::byte* block = length > 0 && length <= static_cast<std::int64_t>(CQuestPool::kCapacity)
                         ? pool.Allocate(static_cast<std::size_t>(length))
                         : nullptr;
  if (block != nullptr &&
      file.Read(block, static_cast<std::int32_t>(length)) != static_cast<std::int32_t>(length)) {
    pool.Release(block);
    block = nullptr;
  }
  file.Close();
  size = static_cast<std::size_t>(length);
  return block;
}

}  // namespace

// Folder files are tried before content files, but the version decides: a content file replaces a
// folder file only when its version is higher.
void CQuestManager::LoadScripts(const QuestScriptRules& rules) {
  // The lists and the runner point into the released blocks: a second load without a world
  // load between (a new game after a game) would otherwise list stale events.
  ClearRunner();
  for (QuestEventList& list : lists_) list.Reset();
  ReleaseScripts();
  // Comes after the release, so a running tutorial leaves the manager without scripts or listed
  // events.
  if (rules.tutorialActive) return;
  std::array<std::int32_t, quest::kScriptFiles> held;
  held.fill(-1);
  for (const std::string& path : quest::ListScriptFiles(location_.folder)) {
    std::size_t size = 0;
    if (std::byte* block = ReadIntoPool(pool_, path, 0, size))
      TryCandidate(block, size, rules, held);
  }
  if (location_.content) {
    const dlc::ContentKindInfo* kind = dlc::FindContentKind(dlc::ContentKind::kQuestScript);
    for (std::int32_t n = kind->first; n <= kind->last; ++n) {
      const auto file = location_.content(dlc::ContentKind::kQuestScript, n);
      if (!file) continue;
      std::size_t size = 0;
      if (std::byte* block = ReadIntoPool(pool_, file->path, file->key, size))
        TryCandidate(block, size, rules, held);
    }
  }
  BuildEventLists();
}

// Behind the header lies a table of offsets counted from the start of the block; for k = 3 the
// entry is 12 bytes into it. The file must be loaded and k below its event count, as neither is
// checked here.
std::byte* CQuestManager::EventOf(std::int32_t file, std::int32_t k) const {
  const ScriptFile& f = files_[static_cast<std::size_t>(file)];
  const auto offset = WordAt(f.block, quest::kScriptHeaderSize + 4 * static_cast<std::size_t>(k));
  return f.block + offset;
}

bool CQuestManager::Insert(std::byte* event) {
  const std::int32_t type = EventField(event, quest::kEventTrigger);
  return type >= 0 && type < quest::kTriggerTypes && lists_[type].Insert(event);
}

void CQuestManager::BuildEventLists() {
  // Each list takes its events in file and event order, those beyond its capacity dropped.
  std::array<std::array<std::byte*, QuestEventList::kCapacity>, quest::kTriggerTypes> listed;
  std::array<std::size_t, quest::kTriggerTypes> counts{};
  for (std::int32_t i = 0; i < quest::kScriptFiles; ++i) {
    const ScriptFile& f = files_[static_cast<std::size_t>(i)];
    if (f.block == nullptr) continue;
    const std::int32_t count = WordAt(f.block, quest::kScriptEventCountAt);
    for (std::int32_t k = 0; k < count; ++k) {
      std::byte* event = EventOf(i, k);
      // Must be done before the fired check below, which finds the event's state through this
      // number.
      std::memcpy(event, &i, sizeof i);  // the record learns the file that holds it
      const std::int32_t type = EventField(event, quest::kEventTrigger);
      if (type < 0 || type >= quest::kTriggerTypes) continue;
      std::size_t& n = counts[static_cast<std::size_t>(type)];
      if (n < QuestEventList::kCapacity) listed[static_cast<std::size_t>(type)][n++] = event;
    }
  }
  for (std::size_t type = 0; type < lists_.size(); ++type)
    lists_[type].Build({listed[type].data(), counts[type]});
  for (QuestEventList& list : lists_) {
    // Fired events are collected first and removed afterwards, because removing one clears the
    // links ForEach is walking.
    std::array<std::byte*, QuestEventList::kCapacity> fired{};
    std::size_t n = 0;
    list.ForEach([&](std::byte* event) {
      const QuestFileState* state = GetEventFileState(event);
      if (state != nullptr && state->HasFired(EventField(event, quest::kEventNumber)))
        fired[n++] = event;
    });
    for (std::size_t i = 0; i < n; ++i) list.Remove(fired[i]);
  }
}

// Requests form a stack, with the newest handled first. Once kMaxRequests are waiting, further
// ones are dropped.
void CQuestManager::PushTriggerRequest(std::int32_t type, std::int32_t param1,
                                       std::int32_t param2) {
  if (requestCount_ >= kMaxRequests) return;
  requests_[static_cast<std::size_t>(requestCount_++)] = {type, param1, param2};
}

void CQuestManager::CheckQuests(std::int32_t sameDay) {
  // Only a check with sameDay 0 advances the day variables, so repeated checks on one day do not
  // count it twice.
  if (sameDay == 0) {
    for (std::int32_t i = 0; i < quest::kScriptFiles; ++i)
      if (files_[static_cast<std::size_t>(i)].block != nullptr)
        states_[static_cast<std::size_t>(i)].CountDay();
  }
  // Pushed before the early return, so a pass already under way still finds the request.
  PushTriggerRequest(0, -1, -1);
  // A check raised by a running script waits for that script's pass.
  if (IsScriptRunning() || passActive_) return;
  RunTriggerPass();
  // The army-unit sweep ends the check; a unit it removes raises its own type-1 request.
  RemoveEmptyButai();
}

void CQuestManager::NotifyUnitLeaving(std::int32_t unitIndex) {
  // If a script is running, the request just waits on the stack, and the active pass picks it up
  // when that script ends.
  PushTriggerRequest(1, unitIndex, -1);
  if (!IsScriptRunning()) RunTriggerPass();
}

void CQuestManager::NotifyFieldBattleEnded() {
  PushTriggerRequest(2, -1, -1);
  if (!IsScriptRunning()) RunTriggerPass();
}

const QuestTriggerRequest* CQuestManager::GetCurrentRequest() const {
  return currentRequest_ >= 0 ? &requests_[static_cast<std::size_t>(currentRequest_)] : nullptr;
}

QuestFileState* CQuestManager::GetFileState(std::int32_t file) {
  return file >= 0 && file < quest::kScriptFiles ? &states_[static_cast<std::size_t>(file)]
                                                 : nullptr;
}

QuestFileState* CQuestManager::GetEventFileState(const std::byte* event) {
  return event != nullptr ? GetFileState(EventField(event, quest::kEventFile)) : nullptr;
}

// currentEvent_ is set only while conditions are being tested and takes precedence then; at other
// times the running script's event decides. With neither, the result is null.
QuestFileState* CQuestManager::GetActiveFileState() {
  if (currentEvent_ != nullptr) return GetEventFileState(currentEvent_);
  return GetEventFileState(runner_.event);
}

const std::byte* CQuestManager::GetScriptFile(std::int32_t index) const {
  return index >= 0 && index < quest::kScriptFiles ? files_[static_cast<std::size_t>(index)].block
                                                   : nullptr;
}

std::int32_t CQuestManager::GetScriptFileVersion(std::int32_t index) const {
  return GetScriptFile(index) != nullptr ? files_[static_cast<std::size_t>(index)].version : -1;
}

bool CQuestManager::IsRestrictedMode() {
  CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  return state != nullptr && (state->IsRecordBlocked() || state->IsShuffledGame());
}

// Resumes at the list's cursor and loads the runner with the first event whose condition A holds.
// Condition B then picks the script: branch 0 when true, 1 when false. Returns false when the scan
// is exhausted.
bool CQuestManager::StartNextEvent(QuestEventList& list) {
  const bool restricted = IsRestrictedMode();
  while (std::byte* event = list.NextInScan()) {
    const std::int32_t file = EventField(event, quest::kEventFile);
    // In restricted mode only events from files 0 and 1 may fire; the others are passed over but
    // stay listed.
    if (restricted && file != 0 && file != 1) continue;
    const std::byte* block = files_[static_cast<std::size_t>(file)].block;
    // Offsets count from the start of the file's block, and 0 means the event has no such part.
    auto at = [&](EventWord w) -> const std::byte* {
      const std::int32_t offset = EventField(event, w);
      return offset != 0 ? block + offset : nullptr;
    };
    // Set around both evaluations so that GetActiveFileState answers for the event being tested,
    // and cleared before a script can start.
    currentEvent_ = event;
    const QuestFileState* state = &states_[static_cast<std::size_t>(file)];
    const bool fires = EvaluateQuestCondition(at(quest::kEventConditionA), state);
    const bool branch0 = fires && EvaluateQuestCondition(at(quest::kEventConditionB), state);
    currentEvent_ = nullptr;
    if (!fires) continue;
    runner_.event = event;
    runner_.branch = branch0 ? 0 : 1;
    runner_.request = currentRequest_;
    runner_.length =
        EventField(event, branch0 ? quest::kEventScript0Length : quest::kEventScript1Length);
    runner_.next = at(branch0 ? quest::kEventScript0 : quest::kEventScript1);
    runner_.done = 0;
    // Marked before the script runs, so anything reading the state during the script already sees
    // the event as fired.
    states_[static_cast<std::size_t>(file)].SetFired(EventField(event, quest::kEventNumber), true);
    return true;
  }
  return false;
}

void CQuestManager::StepRunner() {
  // A command that loads a game clears the runner; the script then ends there.
  while (runner_.event != nullptr && runner_.done < runner_.length) {
    // Each command returns the address of the one after it; length counts commands, not bytes.
    runner_.next = ExecuteQuestCommand(runner_.next);
    ++runner_.done;
  }
}

// Delists the event so that a new scan cannot start it again. The request must still be on the
// stack, since its type names the list.
void CQuestManager::FinishRunner() {
  if (runner_.event == nullptr) return;
  const std::int32_t type = requests_[static_cast<std::size_t>(runner_.request)].type;
  if (type >= 0 && type < quest::kTriggerTypes) lists_[type].Remove(runner_.event);
  ClearRunner();
}

void CQuestManager::RunTriggerPass() {
  // Commands run inside a pass may raise triggers themselves. Their nested calls end here, and the
  // outer loop handles what they pushed.
  if (passActive_) return;
  passActive_ = true;
  if (IsScriptRunning()) {
    StepRunner();
    FinishRunner();
  }
  while (requestCount_ > 0) {
    // Always the top of the stack. If a script for request 0 pushes another, that becomes request
    // 1, is handled and popped, and then request 0 is scanned again from the start of its list.
    currentRequest_ = requestCount_ - 1;
    const std::int32_t type = requests_[static_cast<std::size_t>(currentRequest_)].type;
    bool restart = false;
    if (type >= 0 && type < quest::kTriggerTypes) {
      QuestEventList& list = lists_[type];
      list.StartScan();
      const std::int32_t pushedBefore = requestCount_;
      while (StartNextEvent(list)) {
        StepRunner();
        FinishRunner();
        if (RequestGone()) break;
        // A script that pushed requests interrupts the scan, so the new ones are dealt with before
        // further events of this type.
        if (requestCount_ > pushedBefore) {
          restart = true;
          break;
        }
      }
    }
    if (restart) continue;
    // A load during the script has emptied the stack already.
    if (RequestGone()) continue;
    // Reached when the scan is exhausted or the type has no list, so an unknown type is dropped
    // instead of blocking the stack.
    requests_[static_cast<std::size_t>(currentRequest_)] = QuestTriggerRequest{};
    --requestCount_;
  }
  currentRequest_ = -1;
  if (CWorld* world = GetWorld()) {
    RestoreQuestCamera(*world, pass_);
    ::ApplyPendingBaseActions(*world, pass_);
  }
  pass_.inTriggerPass = false;
  // Rearming waits until all requests are done; otherwise an event that rearms itself could fire
  // again and again within one pass.
  ProcessRearms();
  passActive_ = false;
}

void CQuestManager::ProcessRearms() {
  for (std::int32_t i = 0; i < quest::kScriptFiles; ++i) {
    const ScriptFile& f = files_[static_cast<std::size_t>(i)];
    QuestFileState& state = states_[static_cast<std::size_t>(i)];
    // A file that is not loaded keeps its queued numbers.
    if (f.block == nullptr) continue;
    const std::int32_t events = WordAt(f.block, quest::kScriptEventCountAt);
    state.DrainRearm([&](std::int32_t k) {
      // A number beyond the file's events names no event.
      if (k < 0 || k >= events || !state.HasFired(k)) return;
      // Clearing the mark first keeps duplicates out: with 4 queued twice, the second finds event
      // 4 no longer fired and is skipped.
      state.SetFired(k, false);
      // The event returns to its place by priority, behind its equals, and can fire again from the
      // next pass on.
      Insert(EventOf(i, k));
    });
  }
}

// Like the two functions below, a wrapper for callers without a manager at hand; before Create and
// after Destroy it does nothing.
void CheckQuests(std::int32_t sameDay) {
  if (CQuestManager* manager = CQuestManager::Instance()) manager->CheckQuests(sameDay);
}

void NotifyQuestUnitLeaving(std::int32_t unitIndex) {
  if (CQuestManager* manager = CQuestManager::Instance()) manager->NotifyUnitLeaving(unitIndex);
}

void LoadQuestScripts() {
  if (CQuestManager* manager = CQuestManager::Instance()) manager->LoadScripts();
}
