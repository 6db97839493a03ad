// The column references of the message texts over the column tables.
#include "game/world/columns/msg_column_tables.h"

#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/columns/butai_columns.h"
#include "game/world/columns/kokujin_columns.h"
#include "game/world/columns/kyoten_columns.h"
#include "game/world/columns/seiryoku_columns.h"
#include "game/world/tribes/kokujin.h"

namespace {

// How many leading columns of each table the references reach.
constexpr std::int32_t kMsgBaseColumns = 68;
constexpr std::int32_t kMsgClanColumns = 64;
constexpr std::int32_t kMsgUnitColumns = 26;
constexpr std::int32_t kMsgTribeColumns = 5;

// Joins a table's lookup with the record that table can read; the two must always be set as a
// pair. A default target has a null lookup and means that nothing can be read.
struct msg_column_target {
  column_lookup_fn lookup = nullptr;
  std::int32_t reach = 0;
  // The record the table's getters read.
  void* record = nullptr;
};

// Removes const only because the column getters take a plain void pointer. The conversion goes
// through the concrete record type, so the address is the one of that type.
template <class Record>
void* MsgRecord(const Record* record) {
  return const_cast<Record*>(record);
}

// Asks the object for its real type and casts down to it before the pointer loses its type.
// Passing the CMapObject address on directly could give the getters a wrong address if the base
// part does not lie at the start of the object.
msg_column_target MsgMapObjectTarget(const CMapObject* object) {
  if (object == nullptr) return {};
  if (object->IsKyoten())
    return {GetKyotenColumn, kMsgBaseColumns, MsgRecord(static_cast<const CKyoten*>(object))};
  if (object->IsButai())
    return {GetButaiColumn, kMsgUnitColumns, MsgRecord(static_cast<const CButai*>(object))};
  if (object->IsKokujin())
    return {GetKokujinColumn, kMsgTribeColumns, MsgRecord(static_cast<const CKokujin*>(object))};
  return {};
}

// The caller must pass an entity that matches kind, as the static_cast checks nothing. For
// MapObject the pointer must have been a CMapObject pointer before it became void.
msg_column_target MsgColumnTarget(MsgArgKind kind, const void* entity) {
  if (entity == nullptr) return {};
  switch (kind) {
    case MsgArgKind::Base:
      return {GetKyotenColumn, kMsgBaseColumns, MsgRecord(static_cast<const CKyoten*>(entity))};
    case MsgArgKind::Clan:
      return {GetClanColumn, kMsgClanColumns, MsgRecord(static_cast<const CSeiryoku*>(entity))};
    case MsgArgKind::Unit:
      return {GetButaiColumn, kMsgUnitColumns, MsgRecord(static_cast<const CButai*>(entity))};
    case MsgArgKind::MapObject:
      return MsgMapObjectTarget(static_cast<const CMapObject*>(entity));
    default:
      return {};
  }
}

// The descriptor a reference reads; null beyond the reach of its kind.
const column_desc* MsgColumn(const msg_column_target& target, std::int32_t column) {
  // Checking the reach before the lookup keeps references out of the later columns: for a base,
  // column 67 is looked up and column 68 gives null, so columns 68 to 119 cannot be reached from a
  // message.
  if (target.lookup == nullptr || column < 0 || column >= target.reach) return nullptr;
  return target.lookup(column);
}

}  // namespace

std::optional<std::int32_t> CWorldMsgColumnSource::GetColumnValue(MsgArgKind kind,
                                                                  const void* entity,
                                                                  std::int32_t column) const {
  const msg_column_target target = MsgColumnTarget(kind, entity);
  const column_desc* desc = MsgColumn(target, column);
  // A column without a value getter gives no value, though its text can still be read. A special
  // number returned by a getter, such as COLUMN_NO_VALUE, passes through as an ordinary value.
  if (desc == nullptr || desc->value_getter == nullptr) return std::nullopt;
  return desc->value_getter(target.record);
}

std::optional<std::string_view> CWorldMsgColumnSource::GetColumnText(MsgArgKind kind,
                                                                     const void* entity,
                                                                     std::int32_t column) const {
  const msg_column_target target = MsgColumnTarget(kind, entity);
  const column_desc* desc = MsgColumn(target, column);
  if (desc == nullptr) return std::nullopt;
  // The result is a view and not a copy, so the caller has to use it while the cell text is still
  // in place.
  return std::string_view(GetColumnCellText(*desc, target.record));
}

const IMsgColumnSource& GetWorldMsgColumnSource() {
  // Created on the first call and shared by all later ones, so the returned reference may be kept.
  static const CWorldMsgColumnSource source;
  return source;
}
