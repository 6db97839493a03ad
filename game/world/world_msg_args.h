// The message arguments over the world's records: the resolver through which the message
// layer (game/resource/msg_args.h) tests an argument and shows its name. Officers and lords
// are officer records, bases base records, map objects the bases, tribes and army units on
// the map, clans, units and coalitions their records; each is valid by its record's own
// test and shows its record's display name. The program installs it at start-up.
#pragma once

#include "game/resource/msg_args.h"

class CWorldMsgArgResolver final : public IMsgArgResolver {
 public:
  bool IsValid(MsgArgKind kind, const void* entity) const override;
  std::string_view GetName(MsgArgKind kind, const void* entity) const override;
};

// The process-wide resolver over the world's records.
const IMsgArgResolver& GetWorldMsgArgResolver();
