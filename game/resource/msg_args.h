// The argument slots of message lookups: per kind of argument (officer, lord, base, map
// object, text, number, clan, unit, coalition) nineteen numbered slots that a message's tags
// read, and the error flag. Slots and flag belong to the calling thread, since messages are
// also looked up on the loader thread.
//
// The message layer knows no record type of the simulation: whether an entity may fill a
// slot, and the name its tag shows, come from a resolver that the simulation installs at
// start-up. Without a resolver no entity is valid.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum class MsgArgKind : std::uint8_t {
  Officer,
  Lord,
  Base,
  MapObject,
  Text,
  Number,
  Clan,
  Unit,
  Coalition,
};
inline constexpr int kMsgArgKindCount = 9;
// Slot numbers run 1..19 in every kind.
inline constexpr std::int32_t kMsgArgSlotCount = 19;

// The letter that names the kind in a message tag ("{B1}" is officer slot 1).
inline constexpr std::array<char, kMsgArgKindCount> kMsgArgTagLetters = {'B', 'L', 'C', 'M', 'T',
                                                                         'N', 'K', 'U', 'G'};

// Names and validity of the entity kinds, from the layer that owns the records.
class IMsgArgResolver {
 public:
  // True when the entity may fill a slot of its kind (a live record, an active base ...).
  // Never asked for a null entity.
  virtual bool IsValid(MsgArgKind kind, const void* entity) const = 0;
  // The name the entity's tag shows. The text must stay valid until the lookup returns.
  virtual std::string_view GetName(MsgArgKind kind, const void* entity) const = 0;

 protected:
  ~IMsgArgResolver() = default;
};

// Installs the resolver (null removes it); returns the previous one.
const IMsgArgResolver* SetMsgArgResolver(const IMsgArgResolver* resolver);
const IMsgArgResolver* GetMsgArgResolver();

// One thread's slots. Entity and text slots hold pointers that must outlive the lookup.
struct MsgArgSlots {
  // Bit n set: slot n of that kind is filled.
  std::array<std::uint32_t, kMsgArgKindCount> filled{};
  // Indexed by slot number; entry 0 is unused. Text slots hold the text pointer.
  std::array<std::array<const void*, kMsgArgSlotCount + 1>, kMsgArgKindCount> entities{};
  std::array<std::int32_t, kMsgArgSlotCount + 1> numbers{};
  bool error = false;

  bool Has(MsgArgKind kind, std::int32_t slot) const {
    return slot >= 1 && slot <= kMsgArgSlotCount &&
           (filled[static_cast<std::size_t>(kind)] >> slot & 1u) != 0;
  }
};

// The calling thread's slots.
MsgArgSlots& CurrentMsgArgs();

// Empties every slot of this thread and clears its error flag.
void ResetMsgArgs();
// This thread's error flag: an argument was refused since the last reset.
bool GetMsgErrorFlag();

// The slot setters (SetMsgEntityArg for the entity kinds). A slot number outside 1..19, a
// null or invalid entity, or a null text sets the error flag and leaves the slot as it was;
// the result tells whether it was stored.
bool SetMsgEntityArg(MsgArgKind kind, std::int32_t slot, const void* entity);
bool SetMsgTextArg(std::int32_t slot, const char* text);
bool SetMsgNumberArg(std::int32_t slot, std::int32_t number);
