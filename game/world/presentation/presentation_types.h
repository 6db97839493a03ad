// The vocabulary the simulation's presentation interfaces share: a message lookup's
// arguments, the panels a wait hides and a point of the 3D world.
#pragma once

#include <cstdint>

class CBushou;
class CMapObject;
class CSeiryoku;

// One argument of a message lookup: it fills the next argument slot of its kind (officer,
// clan, map object, number, text) of the message data's lookup.
struct MsgArg {
  enum class Kind : std::int32_t { Bushou, Seiryoku, MapObject, Number, Text };
  Kind kind = Kind::Number;
  const void* record = nullptr;
  std::int32_t number = 0;
  const char* text = nullptr;

  static MsgArg Of(const CBushou* b) { return {Kind::Bushou, b, 0, nullptr}; }
  static MsgArg Of(const CSeiryoku* s) { return {Kind::Seiryoku, s, 0, nullptr}; }
  static MsgArg Of(const CMapObject* o) { return {Kind::MapObject, o, 0, nullptr}; }
  static MsgArg Number(std::int32_t n) { return {Kind::Number, nullptr, n, nullptr}; }
  static MsgArg Text(const char* t) { return {Kind::Text, nullptr, 0, t}; }
};

// The panels a timed wait hides while it runs and shows again after it: the screen panel
// of toolkit type 206 (WaitModal) and the main HUD (ModalPause).
enum class SimPanel : std::int32_t { kWaitScreen206, kMainHud };

// The message lookup of an argument list: the calling thread's argument slots filled from
// the arguments in order, then message msgId of the message data (CMsgData) expanded with
// them, in a scratch text buffer. An argument its kind refuses sets the message error flag.
const char* GetMsgOfArgs(std::int32_t msgId, const MsgArg* args, std::int32_t count);

// A point of the 3D world: x, y (height), z and w = 1.
struct WorldPoint {
  float x = -1.0f;
  float y = -1.0f;
  float z = -1.0f;
  float w = 1.0f;

  bool operator==(const WorldPoint&) const = default;
};
