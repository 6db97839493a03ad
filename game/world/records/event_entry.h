// CEventEntry: the event viewer's handle on one row of the fixed table of historical events.
// It carries no saved data; whether an event was seen lives in the system configuration's
// event-seen set.
#pragma once

#include <cstdint>
#include <span>

#include "game/world/world_record.h"

// One row of the event table: the event number (unique, 0..601, the bit of the event-seen
// set), the scenario year (-1: no year) and the title in the game's single-byte encoding.
struct EventTableRow {
  std::int32_t number;
  std::int32_t year;
  char title[48];
};

class CEventEntry : public CBasicRecord {
 public:
  static constexpr int kType = 38;
  static constexpr std::int32_t kNoEvent = -1;

  int GetType() const override { return kType; }
  bool IsValid() const override { return m_index != kNoEvent; }
  // The title of its row; "" when the index names no row.
  const char* GetName() const override { return GetTitle(); }

  void SetIndex(std::int32_t index) { m_index = index; }
  void Clear() { m_index = kNoEvent; }
  std::int32_t GetIndex() const { return m_index; }

  // The row's fields; -1, -1 and "" when the index names no row of the table.
  std::int32_t GetEventNumber() const;
  std::int32_t GetYear() const;
  const char* GetTitle() const;
  // The event-seen bit of the row's event number; false without a row or above 1,023.
  bool IsSeen() const;

  // The table the entries read. The rows are game content that comes with the game's data;
  // the program's own table is empty until that data exists (see the README's data gaps),
  // and a test or a loader installs rows here. The rows must outlive every entry.
  static std::span<const EventTableRow> GetEventTable();
  static void SetEventTable(std::span<const EventTableRow> rows);

 private:
  const EventTableRow* Row() const;

  std::int32_t m_index = kNoEvent;
};
