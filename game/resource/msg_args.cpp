// The per-thread argument slots of message lookups and the installed resolver.
#include "game/resource/msg_args.h"

#include <atomic>

namespace {

// Shared by all threads, unlike the slots, hence atomic. Only the pointer is kept, so the resolver
// must live as long as it is installed.
std::atomic<const IMsgArgResolver*> g_msgArgResolver{nullptr};

bool IsMsgSlotNumber(std::int32_t slot) { return slot >= 1 && slot <= kMsgArgSlotCount; }

// Callers must have checked the slot number, since it serves as both array index and shift count.
// Slot 3 sets bit 0x8. The pointer is stored without copying what it points to.
void FillMsgSlot(MsgArgSlots& slots, MsgArgKind kind, std::int32_t slot, const void* value) {
  const auto k = static_cast<std::size_t>(kind);
  slots.entities[k][static_cast<std::size_t>(slot)] = value;
  slots.filled[k] |= 1u << slot;
}

}  // namespace

const IMsgArgResolver* SetMsgArgResolver(const IMsgArgResolver* resolver) {
  return g_msgArgResolver.exchange(resolver);
}

const IMsgArgResolver* GetMsgArgResolver() { return g_msgArgResolver.load(); }

MsgArgSlots& CurrentMsgArgs() {
  thread_local MsgArgSlots slots;
  return slots;
}

void ResetMsgArgs() {
  MsgArgSlots& slots = CurrentMsgArgs();
  // Clearing the bits is enough to empty the slots; old pointers and numbers stay behind, so
  // readers must ask Has first.
  slots.filled.fill(0);
  slots.error = false;
}

bool GetMsgErrorFlag() { return CurrentMsgArgs().error; }

bool SetMsgEntityArg(MsgArgKind kind, std::int32_t slot, const void* entity) {
  MsgArgSlots& slots = CurrentMsgArgs();
  // Loaded once, so the null test and the IsValid call use the same resolver even if another
  // thread swaps it meanwhile.
  const IMsgArgResolver* resolver = g_msgArgResolver.load();
  if (kind == MsgArgKind::Text || kind == MsgArgKind::Number || !IsMsgSlotNumber(slot) ||
      entity == nullptr || resolver == nullptr || !resolver->IsValid(kind, entity)) {
    slots.error = true;
    return false;
  }
  FillMsgSlot(slots, kind, slot, entity);
  return true;
}

bool SetMsgTextArg(std::int32_t slot, const char* text) {
  MsgArgSlots& slots = CurrentMsgArgs();
  if (!IsMsgSlotNumber(slot) || text == nullptr) {
    slots.error = true;
    return false;
  }
  FillMsgSlot(slots, MsgArgKind::Text, slot, text);
  return true;
}

bool SetMsgNumberArg(std::int32_t slot, std::int32_t number) {
  MsgArgSlots& slots = CurrentMsgArgs();
  if (!IsMsgSlotNumber(slot)) {
    slots.error = true;
    return false;
  }
  // Numbers have their own array, so this stores value and bit itself instead of going through
  // FillMsgSlot.
  slots.numbers[static_cast<std::size_t>(slot)] = number;
  slots.filled[static_cast<std::size_t>(MsgArgKind::Number)] |= 1u << slot;
  return true;
}
