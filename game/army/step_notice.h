// The step notice: what one unit step has worth a voice cue. Routines of the settle phase
// offer {kind, officer, object}; an offer replaces the record unless its kind is lower than
// the one already held, so the most important event of the step is the one played.
#pragma once

#include <cstdint>

class CBushou;
class CMapObject;

struct ButaiStepNotice {
  // Kinds: 0 none, 1 a unit of the player's lord corps was destroyed (commander, unit),
  // 2 the player's side captured an officer, 3 an officer of the player's clan was captured,
  // 4 an officer of the player's clan was killed, 5 a daimyou was captured (officer, victor).
  std::int32_t kind = 0;
  CBushou* officer = nullptr;
  CMapObject* object = nullptr;

  void Offer(std::int32_t newKind, CBushou* newOfficer, CMapObject* newObject) {
    if (kind > newKind) return;
    kind = newKind;
    officer = newOfficer;
    object = newObject;
  }
};
