// The message lookups of the stratagem and defection reports: each clears the message
// argument slots, fills the next slot of each argument's kind in order (officer, lord, base,
// map object, text) and returns the expanded text of the message in a scratch text.
//
// An argument that fails its validity test, or a 20th argument of one kind, sets the message
// error flag instead of filling a slot; the text is returned all the same.
#pragma once

#include <cstdint>
#include <initializer_list>

class CBushou;
class CKyoten;
class CMapObject;

struct ReportArg {
  enum class Kind : std::uint8_t { Officer, Lord, Base, MapObject, Text };
  Kind kind = Kind::Text;
  const void* entity = nullptr;

  static ReportArg B(const CBushou* officer) { return {Kind::Officer, officer}; }
  static ReportArg L(const CBushou* lord) { return {Kind::Lord, lord}; }
  static ReportArg C(const CKyoten* base) { return {Kind::Base, base}; }
  static ReportArg M(const CMapObject* object) { return {Kind::MapObject, object}; }
  static ReportArg T(const char* text) { return {Kind::Text, text}; }
};

const char* GetReportMsg(std::int32_t msgId, std::initializer_list<ReportArg> args);
