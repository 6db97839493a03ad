// CKoudouLog: the action log, the running record of what happened in the game world (the
// clans' actions, notices tied to a map place, relation changes). The world owns one store
// from every clear on and saves it with the game; the HUD's event log and list screens read
// it, and mark it read once they have taken what is new.
//
// The store keeps the 128 most recently posted entries, in posting order (not date order:
// an entry dated yesterday stands after today's entries). Adds are refused while the store
// itself is being saved or loaded, while recording is off, and for an empty or blank text.
#pragma once

#include "game/core/map_point.h"
#include "game/core/node_pool.h"
#include "game/world/turn/game_date.h"

#include <cstdint>

class CArchive;
class CBushou;
class CSeiryoku;

struct KoudouLogEntry {
  static constexpr std::int32_t kTextBytes = 89;    // 88 characters and a zero
  static constexpr std::int32_t kTitleBytes = 177;  // 176 characters and a zero
  static constexpr std::int32_t kSavedSize = 293;

  // Kind bits.
  static constexpr std::uint8_t kKindDetail = 1;      // a subject officer and a title given
  static constexpr std::uint8_t kKindQuiet = 2;       // left out of the event log's month list
  static constexpr std::uint8_t kKindClanReport = 4;  // no map place; without it a notice

  char text[kTextBytes] = {};
  char title[kTitleBytes] = {};
  CGameDate date;
  MapPoint point;
  std::uint32_t visibility = 0;
  std::int8_t levelBefore = -1;
  std::int8_t levelAfter = -1;
  CBushou* subject = nullptr;
  std::int16_t clanCode = -1;
  std::int16_t reserved = -1;
  std::uint8_t category = 4;
  std::uint8_t kind = kKindClanReport;

  // Transfers the 293 bytes of the saved form; the subject travels as its officer id.
  void Serialize(CArchive& archive);
};

// What an add stores besides its text and date.
struct KoudouLogPost {
  const CSeiryoku* clan = nullptr;
  MapPoint point{-1, -1};
  std::uint8_t kind = KoudouLogEntry::kKindClanReport;
  std::uint8_t category = 0;
  CBushou* subject = nullptr;
  const char* title = nullptr;
  std::int8_t levelBefore = -1;
  std::int8_t levelAfter = -1;
  std::uint32_t visibility = 0;
};

class CKoudouLog {
 public:
  static constexpr std::int32_t kMaxEntries = 128;
  static constexpr std::uint32_t kEndMark = 0xDADA1144;

  using EntryList = GameList<KoudouLogEntry*>;
  // Told of an entry just before the store deletes it: pruned, or with every other entry at a
  // load or at the store's end (the HUD's event log drops its lists when it shows that entry,
  // and its landmarks let go of it).
  using PruneListener = void (*)(const KoudouLogEntry* entry);

  CKoudouLog();
  ~CKoudouLog();
  CKoudouLog(const CKoudouLog&) = delete;
  CKoudouLog& operator=(const CKoudouLog&) = delete;

  // Adds one entry with the given date, or with the game state's current date (the zero
  // date without a game state); false when the add was refused.
  bool AddDated(const CGameDate& date, const char* text, const KoudouLogPost& post);
  bool AddCurrent(const char* text, const KoudouLogPost& post);

  // Oldest first.
  const EntryList& Entries() const { return entries_; }
  std::int32_t GetCount() const { return static_cast<std::int32_t>(entries_.size()); }
  // The entry the cursor stands on; null while it stands at the start.
  const KoudouLogEntry* GetCursorEntry() const {
    return cursor_ != entries_.end() ? *cursor_ : nullptr;
  }
  // The cursor to the newest entry (to the start when the log is empty); nothing new.
  void MarkAllRead();
  // The entries about the officer keep their texts without him: his record is wiped, and its
  // slot may be taken by another.
  void ForgetSubject(const CBushou* officer);
  bool HasNew() const { return hasNew_ != 0; }
  void SetRecording(bool on) { recording_ = on ? 1 : 0; }
  bool IsRecording() const { return recording_ != 0; }

  // hasNew, count, the entries oldest first, the cursor's index, the end mark. A load
  // replaces every entry and leaves something new; it does not prune. A count beyond 128
  // entries or beyond the bytes left counts an archive error and reads no entry. True when
  // the archive counted no error. A save leaves the log with something new; a save on the
  // save window's thread keeps that for ApplySaveMark, so it writes nothing the main thread
  // reads.
  bool Serialize(CArchive& archive);
  // On the main thread after a save on the save window's thread: the mark that save kept.
  void ApplySaveMark();

  static PruneListener SetPruneListener(PruneListener listener);

 private:
  void DeleteEntries();
  void Prune();
  bool Save(CArchive& archive);

  EntryList entries_;
  EntryList::iterator cursor_;  // entries_.end() stands for the start
  std::uint8_t hasNew_ = 0;
  std::uint8_t locked_ = 0;
  std::uint8_t recording_ = 1;
  // Written by a save on the save window's thread, read after it has ended.
  bool saveMarkPending_ = false;
};

// The world's store; null while no world exists.
CKoudouLog* GetKoudouLog();
