// The quest information table: index, record cache and the reads over them.
#include "game/world/quest/quest_info_table.h"

#include "game/resource/dlc_file.h"

#include <algorithm>
#include <vector>

namespace {

using quest::kInfoHeaderSize;
using quest::kInfoRecordSize;
using quest::QuestInfoRecord;

// Serves quest texts, categories, deadlines and targets from one chosen record file. Load picks
// that file and passes its records to BuildIndex, which notes where each quest's group starts, how
// long it is and which parent it names. The getters go through Line to GetRecords, which answers
// from the cache or has EvictFor make room and ReadGroup reopen the file. cache_, cachedCount_ and
// cacheSlot_ describe one packed run of groups and must change together.
std::unique_ptr<CQuestInfoTable>& InfoTableInstance() {
  static std::unique_ptr<CQuestInfoTable> table;
  return table;
}

// One static record shared by the failing lookups, so a reference to it stays valid, unlike one
// into the cache.
const QuestInfoRecord& ClearedRecord() {
  static const QuestInfoRecord record = quest::ClearedInfoRecord();
  return record;
}

struct InfoFile {
  DLCFile file;
  std::int32_t version = 0;
  std::int32_t records = 0;  // the header's count, bounded by the file's size
};

// Opens an information file and reads its header. The record count is kept to what the
// file's size can hold.
bool OpenInfoFile(InfoFile& info, const std::string& path, std::uint32_t key) {
  if (!info.file.OpenToRead(path, key, 0)) return false;
  std::int32_t header[2] = {};
  if (info.file.Read(header, sizeof header) != static_cast<std::int32_t>(sizeof header)) {
    info.file.Close();
    return false;
  }
  const std::int64_t size = info.file.GetSize();
  // Whole records that fit behind the header: a file with room for two and a half gives 2, and one
  // no longer than its header gives 0.
  const std::int64_t room =
      size > static_cast<std::int64_t>(kInfoHeaderSize)
          ? (size - static_cast<std::int64_t>(kInfoHeaderSize)) / kInfoRecordSize
          : 0;
  info.version = header[0];
  // A negative count in the header becomes 0, and one beyond room is cut down, so the vector sized
  // from it never exceeds the file.
  info.records = static_cast<std::int32_t>(std::clamp<std::int64_t>(header[1], 0, room));
  return true;
}

// Continues from where OpenInfoFile stopped, just behind the header, so it must be the first read
// after it. A short read gives an empty vector, never a partly filled one.
std::vector<QuestInfoRecord> ReadAllRecords(InfoFile& info) {
  std::vector<QuestInfoRecord> records(static_cast<std::size_t>(info.records));
  const auto bytes = static_cast<std::int32_t>(records.size() * kInfoRecordSize);
  if (bytes > 0 && info.file.Read(records.data(), bytes) != bytes) records.clear();
  return records;
}

}  // namespace

// Registers the table before loading it and keeps the data source it displaced for Destroy. The
// result is true even when Load finds no file; the table is then empty.
bool CQuestInfoTable::Create(quest::QuestFileLocation location) {
  auto& instance = InfoTableInstance();
  if (instance != nullptr) return false;
  instance = std::make_unique<CQuestInfoTable>(std::move(location));
  instance->previousData_ = SetQuestData(instance.get());
  instance->Load();
  return true;
}

void CQuestInfoTable::Destroy() {
  auto& instance = InfoTableInstance();
  if (instance == nullptr) return;
  // The earlier source goes back first, so the world's quest data does not point at a deleted
  // table.
  SetQuestData(instance->previousData_);
  instance.reset();
}

CQuestInfoTable* CQuestInfoTable::Instance() { return InfoTableInstance().get(); }

CQuestInfoTable::CQuestInfoTable(quest::QuestFileLocation location)
    : location_(std::move(location)) {
  // The index and slot arrays have no initializers of their own; this gives them their empty
  // values, so lookups work before Load.
  BuildIndex(nullptr, 0);
}

CQuestInfoTable::~CQuestInfoTable() = default;

void CQuestInfoTable::Load() {
  // A load that finds no file leaves an empty table, not the index of an earlier file.
  BuildIndex(nullptr, 0);
  source_ = -1;
  sourcePath_.clear();
  sourceKey_ = 0;
  InfoFile base;
  const std::string basePath = location_.folder + "/" + quest::kQuestInfoFileName;
  // Without the base file the content slots are not tried at all.
  if (!OpenInfoFile(base, basePath, 0)) return;
  BuildIndex(ReadAllRecords(base).data(), base.records);
  base.file.Close();
  source_ = -1;
  sourcePath_ = basePath;
  sourceKey_ = 0;
  std::int32_t best = base.version;
  if (!location_.content) return;
  for (std::int32_t slot = kContentSlots - 1; slot >= 0; --slot) {
    const auto file = location_.content(dlc::ContentKind::kQuestInfo, slot);
    if (!file) continue;
    InfoFile content;
    if (!OpenInfoFile(content, file->path, file->key)) continue;
    // Only a strictly higher version replaces the current choice. With base 3, slot 49 at 5, slot
    // 10 at 5 and slot 2 at 6, slot 49 is taken, slot 10 is passed over and slot 2 wins.
    if (content.version > best) {
      const std::vector<QuestInfoRecord> records = ReadAllRecords(content);
      BuildIndex(records.data(), static_cast<std::int32_t>(records.size()));
      source_ = slot;
      sourcePath_ = file->path;
      sourceKey_ = file->key;
      best = content.version;
    }
    content.file.Close();
  }
}

// Groups are runs of neighbouring records with the same quest id. If an id comes back later, its
// last run replaces the earlier one: ids 5, 5, 7, 5 leave quest 5 with first record 3 and count 1.
void CQuestInfoTable::BuildIndex(const QuestInfoRecord* records, std::int32_t count) {
  index_.firstRecord.fill(-1);
  index_.recordCount.fill(0);
  index_.parentQuest.fill(-1);
  // A new index invalidates whatever the cache held.
  cache_.fill(quest::ClearedInfoRecord());
  cachedCount_ = 0;
  cacheSlot_.fill(-1);
  std::int32_t previous = -1;
  for (std::int32_t r = 0; r < count; ++r) {
    const std::int32_t q = records[r].questId;
    const bool newGroup = r == 0 || q != previous;
    // Updated before the range check, so a record with an unusable id also ends the run before it.
    previous = q;
    // The index has one entry per quest id; other ids describe nothing.
    if (q < 0 || q >= quest::kQuests) continue;
    if (newGroup) {
      index_.firstRecord[q] = r;
      index_.recordCount[q] = 0;
      index_.parentQuest[q] = records[r].parentQuest;
    }
    ++index_.recordCount[q];
  }
}

bool CQuestInfoTable::HasQuest(std::int32_t quest) const {
  return quest >= 0 && quest < quest::kQuests && index_.firstRecord[quest] != -1;
}

// Drops whole groups from the front, where the oldest lie, until at least the given number of
// records is gone, then closes the gap. With groups of 80, 70 and 40 cached and 30 needed, the 80
// go, the others move to slots 0 and 70, and cachedCount_ falls from 190 to 110.
void CQuestInfoTable::EvictFor(std::int32_t records) const {
  std::int32_t evicted = 0;
  while (evicted < records && evicted < cachedCount_) {
    const std::int32_t q = cache_[evicted].questId;
    const std::int32_t n = q >= 0 && q < quest::kQuests ? index_.recordCount[q] : 1;
    if (q >= 0 && q < quest::kQuests) cacheSlot_[q] = -1;
    // Counting at least one record per turn keeps the loop moving.
    evicted += std::max(n, 1);
  }
  evicted = std::min(evicted, cachedCount_);
  std::copy(cache_.begin() + evicted, cache_.begin() + cachedCount_, cache_.begin());
  std::fill(cache_.begin() + (cachedCount_ - evicted), cache_.begin() + cachedCount_,
            quest::ClearedInfoRecord());
  // Evicted quests are already at -1, so the shift touches only the groups that stayed.
  for (std::int32_t& slot : cacheSlot_)
    if (slot != -1) slot -= evicted;
  cachedCount_ -= evicted;
}

bool CQuestInfoTable::ReadGroup(std::int32_t first, std::int32_t count,
                                QuestInfoRecord* out) const {
  DLCFile file;
  if (!file.OpenToRead(sourcePath_, sourceKey_, 0)) return false;
  // Counted once the file is open, so a read that fails afterwards is included.
  ++groupReads_;
  const auto at = static_cast<std::int64_t>(kInfoHeaderSize) +
                  static_cast<std::int64_t>(kInfoRecordSize) * first;
  const auto bytes = static_cast<std::int32_t>(kInfoRecordSize) * count;
  const bool read = file.Seek(at, 0) == at && file.Read(out, bytes) == bytes;
  file.Close();
  if (!read) return false;
  for (std::int32_t i = 0; i < count; ++i) quest::TerminateInfoTexts(out[i]);
  return true;
}

// The pointer leads into the cache and holds only until a later miss, which may move or overwrite
// the records.
const QuestInfoRecord* CQuestInfoTable::GetRecords(std::int32_t quest) const {
  if (!HasQuest(quest)) return nullptr;
  if (cacheSlot_[quest] != -1) return &cache_[static_cast<std::size_t>(cacheSlot_[quest])];
  const std::int32_t n = index_.recordCount[quest];
  if (n > kCacheRecords) return &ClearedRecord();
  // A group that fits exactly evicts nothing: 190 cached plus 10 makes 200.
  if (cachedCount_ + n > kCacheRecords) EvictFor(n);
  QuestInfoRecord* slots = &cache_[static_cast<std::size_t>(cachedCount_)];
  if (!ReadGroup(index_.firstRecord[quest], n, slots)) {
    // A failed read may have left partial data here. The slots are cleared but not entered in the
    // cache, so the next call tries the file again.
    std::fill(slots, slots + n, quest::ClearedInfoRecord());
    return slots;
  }
  cacheSlot_[quest] = cachedCount_;
  cachedCount_ += n;
  return slots;
}

// The null test must come first: it also covers quest ids outside the index, which would make the
// recordCount lookup invalid.
const QuestInfoRecord& CQuestInfoTable::Line(std::int32_t quest, std::int32_t line) const {
  const QuestInfoRecord* records = GetRecords(quest);
  // Only a cached group holds its later lines; a cleared stand-in has none.
  if (records == nullptr || line < 0 || line >= index_.recordCount[quest] ||
      (line > 0 && cacheSlot_[quest] == -1))
    return ClearedRecord();
  return records[line];
}

const char* CQuestInfoTable::GetTitle(std::int32_t quest) const { return Line(quest, 0).title; }

const char* CQuestInfoTable::GetDescription(std::int32_t quest) const {
  return Line(quest, 0).description;
}

std::int32_t CQuestInfoTable::GetCategory(std::int32_t quest) const {
  return Line(quest, 0).category;
}

std::int32_t CQuestInfoTable::GetDeadlineYear(std::int32_t quest) const {
  return Line(quest, 0).deadlineYear;
}

std::int32_t CQuestInfoTable::GetDeadlineMonthOrDays(std::int32_t quest) const {
  return Line(quest, 0).deadlineMonthOrDays;
}

// Answered from the index alone, so it never reads the file or disturbs the cache.
std::int32_t CQuestInfoTable::GetParentQuest(std::int32_t quest) const {
  return quest >= 0 && quest < quest::kQuests ? index_.parentQuest[quest] : -1;
}

const char* CQuestInfoTable::GetLineTextA(std::int32_t quest, std::int32_t line) const {
  return Line(quest, line).lineA;
}

const char* CQuestInfoTable::GetLineTextB(std::int32_t quest, std::int32_t line) const {
  return Line(quest, line).lineB;
}

std::int32_t CQuestInfoTable::GetTargetKind(std::int32_t quest, std::int32_t line) const {
  return Line(quest, line).targetKind;
}

std::int32_t CQuestInfoTable::GetTargetId(std::int32_t quest, std::int32_t line) const {
  return Line(quest, line).targetId;
}

// Stops at the first line that fails the test, so later ones do not count: texts "a", "b", "", "d"
// give 2.
template <class Test>
std::int32_t CQuestInfoTable::CountLeading(std::int32_t quest, Test test) const {
  const std::int32_t n = GetRecordCount(quest);
  std::int32_t count = 0;
  while (count < n && test(Line(quest, count))) ++count;
  return count;
}

std::int32_t CQuestInfoTable::CountLineTextsA(std::int32_t quest) const {
  return CountLeading(quest, [](const QuestInfoRecord& r) { return r.lineA[0] != '\0'; });
}

std::int32_t CQuestInfoTable::CountLineTextsB(std::int32_t quest) const {
  return CountLeading(quest, [](const QuestInfoRecord& r) { return r.lineB[0] != '\0'; });
}

std::int32_t CQuestInfoTable::CountTargets(std::int32_t quest) const {
  return CountLeading(quest, [](const QuestInfoRecord& r) { return r.targetKind != -1; });
}

std::int32_t CQuestInfoTable::GetRecordCount(std::int32_t quest) const {
  return HasQuest(quest) ? index_.recordCount[quest] : 0;
}

std::int32_t CQuestInfoTable::GetStepValue(std::int32_t quest, std::int32_t step) const {
  return step >= 0 && step < GetRecordCount(quest) ? quest : -1;
}

std::int32_t CQuestInfoTable::GetTargets(std::int32_t quest, QuestTarget* out,
                                         std::int32_t max) const {
  const std::int32_t n = std::min(CountTargets(quest), max);
  for (std::int32_t i = 0; i < n; ++i) out[i] = {GetTargetKind(quest, i), GetTargetId(quest, i)};
  return n;
}
