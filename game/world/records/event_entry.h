// CEventEntry: the event viewer's handle on one row of the fixed table of historical events.
// It carries no saved data; whether an event was seen lives in the system configuration's
// event-seen set.
#pragma once

#include <cstdint>
#include <span>

#include "game/resource/event_view_table.h"
#include "game/world/world_record.h"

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

  // The table the entries read: empty until the start-up installs the event view table's rows
  // (GetEventViewTable) or a test installs its own. The rows must outlive every entry.
  static std::span<const EventTableRow> GetEventTable();
  static void SetEventTable(std::span<const EventTableRow> rows);

 private:
  const EventTableRow* Row() const;

  std::int32_t m_index = kNoEvent;
};
