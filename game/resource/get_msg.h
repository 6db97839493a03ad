// GetMsg: the message lookups. Each clears the calling thread's argument slots, puts every
// argument into the next slot of its kind (the n-th officer into officer slot n), and
// returns CMsgData::GetText of the message: the expanded text in a scratch text buffer.
// An argument that fails its test, or a 20th of a kind, sets the error flag instead of
// filling a slot; the text is still returned.
//
// Argument types: integers (numbers), texts (const char*, std::string), pointers to record types
// with a MsgArgTraits specialisation, and Lord(officer) for an officer who fills a lord slot.
//
// SetMsgArg fills one numbered slot of the current argument set without clearing it, for
// callers that build the set themselves before CMsgData::GetText.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>

#include "game/resource/msg_args.h"
#include "game/resource/msg_data.h"

// The argument kind of a record type, specialised by the layer that owns the type.
template <typename T>
struct MsgArgTraits;

template <typename T>
concept MsgEntity = requires {
  { MsgArgTraits<T>::kKind } -> std::convertible_to<MsgArgKind>;
};

// The records of the simulation, by the kinds they fill. Declared only: the message layer
// never looks inside them.
class CBushou;
class CKyoten;
class CMapObject;
class CSeiryoku;
class CButai;
class CRengou;
template <>
struct MsgArgTraits<CBushou> {
  static constexpr MsgArgKind kKind = MsgArgKind::Officer;
};
template <>
struct MsgArgTraits<CKyoten> {
  static constexpr MsgArgKind kKind = MsgArgKind::Base;
};
template <>
struct MsgArgTraits<CMapObject> {
  static constexpr MsgArgKind kKind = MsgArgKind::MapObject;
};
template <>
struct MsgArgTraits<CSeiryoku> {
  static constexpr MsgArgKind kKind = MsgArgKind::Clan;
};
template <>
struct MsgArgTraits<CButai> {
  static constexpr MsgArgKind kKind = MsgArgKind::Unit;
};
template <>
struct MsgArgTraits<CRengou> {
  static constexpr MsgArgKind kKind = MsgArgKind::Coalition;
};

// An officer passed as a lord.
template <MsgEntity T>
struct LordArg {
  const T* officer;
};
template <MsgEntity T>
LordArg<T> Lord(const T* officer) {
  return {officer};
}

template <MsgEntity T>
bool SetMsgArg(std::int32_t slot, const T* entity) {
  return SetMsgEntityArg(MsgArgTraits<T>::kKind, slot, entity);
}
template <MsgEntity T>
bool SetMsgArg(std::int32_t slot, LordArg<T> lord) {
  return SetMsgEntityArg(MsgArgKind::Lord, slot, lord.officer);
}
inline bool SetMsgArg(std::int32_t slot, const char* text) { return SetMsgTextArg(slot, text); }
inline bool SetMsgArg(std::int32_t slot, std::int32_t number) {
  return SetMsgNumberArg(slot, number);
}

// Puts arguments into the next slot of their kinds.
class MsgArgFiller {
 public:
  template <MsgEntity T>
  void Add(const T* entity) {
    SetMsgEntityArg(MsgArgTraits<T>::kKind, Next(MsgArgTraits<T>::kKind), entity);
  }
  template <MsgEntity T>
  void Add(LordArg<T> lord) {
    SetMsgEntityArg(MsgArgKind::Lord, Next(MsgArgKind::Lord), lord.officer);
  }
  void Add(const char* text) { SetMsgTextArg(Next(MsgArgKind::Text), text); }
  void Add(const std::string& text) { Add(text.c_str()); }
  template <typename N>
  requires std::is_integral_v<N> &&(!std::is_same_v<N, bool>)void Add(N number) {
    SetMsgNumberArg(Next(MsgArgKind::Number), static_cast<std::int32_t>(number));
  }

 private:
  // The slot number of the next argument of a kind: its running count.
  std::int32_t Next(MsgArgKind kind) { return ++counts_[static_cast<std::size_t>(kind)]; }

  std::int32_t counts_[kMsgArgKindCount] = {};
};

template <typename... Args>
const char* GetMsg(std::int32_t id, const Args&... args) {
  ResetMsgArgs();
  [[maybe_unused]] MsgArgFiller filler;
  (filler.Add(args), ...);
  return CMsgData::Instance().GetText(id);
}
