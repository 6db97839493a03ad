// CKoudouLog: the action-log store and its saved form.
#include "game/world/records/koudou_log.h"

#include "game/save/archive.h"
#include "game/save/save_in_progress.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_transfer.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>

namespace {

// Keeps a bounded log of heap entries that the store owns. Each accepted add is copied into a new
// entry, appended, and followed by a prune that drops the oldest ones over the limit. The listener
// is one pointer shared by every store, and it is called before an entry is freed so that outside
// holders can let go of it. A cursor marks how far the log has been read, and both pruning and
// loading must keep it off deleted entries.
CKoudouLog::PruneListener gKoudouLogPruneListener = nullptr;

// Empty, or only spaces, tabs and line feeds.
bool IsBlankLogText(const char* text) {
  if (text == nullptr) return true;
  for (; *text != '\0'; ++text) {
    if (*text != ' ' && *text != '\t' && *text != '\n') return false;
  }
  return true;
}

// The text cut to the field, always terminated; all zeros for none.
template <std::size_t N>
void CopyLogText(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  // At most N - 1 characters are copied over the zeroed field, so the last byte stays zero: a text
  // of 100 characters keeps 88 in the 89-byte field.
  if (text != nullptr) std::strncpy(field, text, N - 1);
}

}  // namespace

void KoudouLogEntry::Serialize(CArchive& archive) {
  archive.TransferArray(text);
  archive.TransferArray(title);
  // A loaded text never runs past its field (a save writes nothing into the entry).
  if (archive.IsLoading()) {
    // The bytes come straight from the archive and may lack a terminator, so the last one is
    // forced to zero before anything reads the field as a string.
    text[kTextBytes - 1] = '\0';
    title[kTitleBytes - 1] = '\0';
  }
  date.Serialize(archive);
  archive.Transfer(point.x);
  archive.Transfer(point.y);
  archive.Transfer(visibility);
  archive.Transfer(levelBefore);
  archive.Transfer(levelAfter);
  TransferRecordRef(archive, subject);
  archive.Transfer(clanCode);
  archive.Transfer(reserved);
  archive.Transfer(category);
  archive.Transfer(kind);
}

CKoudouLog::CKoudouLog() : cursor_(entries_.end()) {}

CKoudouLog::~CKoudouLog() { DeleteEntries(); }

CKoudouLog::PruneListener CKoudouLog::SetPruneListener(PruneListener listener) {
  return std::exchange(gKoudouLogPruneListener, listener);
}

void CKoudouLog::DeleteEntries() {
  for (KoudouLogEntry* entry : entries_) {
    if (gKoudouLogPruneListener != nullptr) gKoudouLogPruneListener(entry);
    delete entry;
  }
  entries_.clear();
  cursor_ = entries_.end();
}

bool CKoudouLog::AddDated(const CGameDate& date, const char* text, const KoudouLogPost& post) {
  // Every refusal comes before the allocation, so a refused add leaves the list, the cursor and
  // the new mark unchanged.
  if (locked_ != 0 || IsBlankLogText(text) || recording_ == 0) return false;
  auto* entry = new (std::nothrow) KoudouLogEntry;
  if (entry == nullptr) return false;
  CopyLogText(entry->text, text);
  CopyLogText(entry->title, post.title);
  entry->date.Assign(date);
  entry->point = post.point;
  entry->visibility = post.visibility;
  entry->levelBefore = post.levelBefore;
  entry->levelAfter = post.levelAfter;
  entry->category = post.category;
  entry->kind = post.kind;
  entry->subject = post.subject;
  // The clan is kept as a house code rather than a pointer, so the entry does not depend on the
  // clan record afterwards; -1 means no clan.
  entry->clanCode =
      post.clan != nullptr ? static_cast<std::int16_t>(post.clan->GetHouseCode()) : -1;
  entry->reserved = -1;
  entries_.push_back(entry);
  // Pruning follows the append, so the list briefly holds 129 entries when full and then loses its
  // oldest.
  Prune();
  hasNew_ = 1;
  return true;
}

bool CKoudouLog::AddCurrent(const char* text, const KoudouLogPost& post) {
  CGameDate today;
  const CWorld* world = GetWorld();
  if (world != nullptr && world->GetGameState() != nullptr)
    today.Assign(world->GetGameState()->GetCurrentDate());
  return AddDated(today, text, post);
}

void CKoudouLog::Prune() {
  while (entries_.size() > static_cast<std::size_t>(kMaxEntries)) {
    const auto oldest = entries_.begin();
    if (gKoudouLogPruneListener != nullptr) gKoudouLogPruneListener(*oldest);
    // The cursor must step off the node before it is erased, or it would dangle. A next entry
    // exists because the list holds more than 128 here.
    if (cursor_ == oldest) ++cursor_;
    delete *oldest;
    entries_.erase(oldest);
  }
}

void CKoudouLog::MarkAllRead() {
  // The end iterator cannot be dereferenced, so the cursor goes to the entry just before it.
  cursor_ = entries_.empty() ? entries_.end() : std::prev(entries_.end());
  hasNew_ = 0;
}

void CKoudouLog::ForgetSubject(const CBushou* officer) {
  if (officer == nullptr) return;
  for (KoudouLogEntry* entry : entries_)
    if (entry->subject == officer) entry->subject = nullptr;
}

bool CKoudouLog::Serialize(CArchive& archive) {
  if (!archive.IsLoading()) return Save(archive);
  // Blocks adds while the list is being replaced. Failures below leave the loop by break instead
  // of returning, so the unlock at the end is always reached.
  locked_ = 1;
  // Read to keep the archive in step; the value is overwritten with 1 at the end of the load.
  archive.Transfer(hasNew_);
  DeleteEntries();
  const std::int32_t count =
      TransferBoundedCount(archive, 0, kMaxEntries, KoudouLogEntry::kSavedSize);
  for (std::int32_t i = 0; i < count && archive.GetErrorCount() == 0; ++i) {
    auto* entry = new (std::nothrow) KoudouLogEntry;
    if (entry == nullptr) {
      archive.CountError();
      break;
    }
    entry->Serialize(archive);
    entries_.push_back(entry);
  }
  std::uint32_t index = 0;
  archive.Transfer(index);
  // An index past the loaded entries, as after a load cut short, leaves the cursor at the end,
  // where DeleteEntries put it.
  if (index < entries_.size()) cursor_ = std::next(entries_.begin(), index);
  std::uint32_t endMark = kEndMark;
  archive.Transfer(endMark);  // read and ignored
  hasNew_ = 1;
  locked_ = 0;
  return archive.GetErrorCount() == 0;
}

bool CKoudouLog::Save(CArchive& archive) {
  // A local copy is passed so that the archive never gets a reference to the member, which the
  // main thread may be reading.
  std::uint8_t hasNew = hasNew_;
  archive.Transfer(hasNew);
  TransferBoundedCount(archive, GetCount(), kMaxEntries, KoudouLogEntry::kSavedSize);
  for (KoudouLogEntry* entry : entries_) entry->Serialize(archive);
  auto index = static_cast<std::uint32_t>(
      cursor_ == entries_.end() ? 0 : std::distance(entries_.begin(), cursor_));
  archive.Transfer(index);
  std::uint32_t endMark = kEndMark;
  archive.Transfer(endMark);
  // On the save thread only the pending flag is written; ApplySaveMark later turns it into the new
  // mark on the main thread.
  if (IsOnSaveThread())
    saveMarkPending_ = true;
  else
    hasNew_ = 1;
  return archive.GetErrorCount() == 0;
}

void CKoudouLog::ApplySaveMark() {
  if (!saveMarkPending_) return;
  saveMarkPending_ = false;
  hasNew_ = 1;
}

CKoudouLog* GetKoudouLog() {
  CWorld* world = GetWorld();
  return world != nullptr ? world->GetKoudouLog() : nullptr;
}
