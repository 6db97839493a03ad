// The message-argument resolver over the world's records.
#include "game/world/world_msg_args.h"

#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/tribes/kokujin.h"

namespace {

// The record behind a map object: a base, an army unit or a tribe.
const CWorldRecord* MsgMapObjectRecord(const CMapObject* object) {
  if (object->IsKyoten()) return static_cast<const CKyoten*>(object);
  if (object->IsButai()) return static_cast<const CButai*>(object);
  if (object->IsKokujinSide()) return static_cast<const CKokujin*>(object);
  return nullptr;
}

// The record an argument of a kind points to (the message layer passes each kind's own
// record type); null for the kinds that are no record.
const CWorldRecord* MsgArgRecord(MsgArgKind kind, const void* entity) {
  switch (kind) {
    case MsgArgKind::Officer:
    case MsgArgKind::Lord:
      return static_cast<const CBushou*>(entity);
    case MsgArgKind::Base:
      return static_cast<const CKyoten*>(entity);
    case MsgArgKind::MapObject:
      return MsgMapObjectRecord(static_cast<const CMapObject*>(entity));
    case MsgArgKind::Clan:
      return static_cast<const CSeiryoku*>(entity);
    case MsgArgKind::Unit:
      return static_cast<const CButai*>(entity);
    case MsgArgKind::Coalition:
      return static_cast<const CRengou*>(entity);
    case MsgArgKind::Text:
    case MsgArgKind::Number:
      break;
  }
  return nullptr;
}

}  // namespace

bool CWorldMsgArgResolver::IsValid(MsgArgKind kind, const void* entity) const {
  return IsValidRecord(MsgArgRecord(kind, entity));
}

std::string_view CWorldMsgArgResolver::GetName(MsgArgKind kind, const void* entity) const {
  const CWorldRecord* record = MsgArgRecord(kind, entity);
  const char* name = record != nullptr ? record->GetName() : nullptr;
  return name != nullptr ? name : "";
}

const IMsgArgResolver& GetWorldMsgArgResolver() {
  static const CWorldMsgArgResolver resolver;
  return resolver;
}
