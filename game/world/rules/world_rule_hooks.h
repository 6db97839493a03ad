// What the small world rules ask of rules that are built elsewhere: the world checks and the
// abandonment of a base that is given up, the base whose land holds a map point (the map
// keeps which base each map cell belongs to; the world does not), and the portrait sets.
// The owners install an implementation as they exist; tests install a double. While none is
// installed every call does nothing.
#pragma once

#include "game/core/map_point.h"

class CKyoten;

class IWorldRuleHooks {
 public:
  // ---- bases given up
  // The world's checks of one base, run before it is given up.
  virtual void RunKyotenChecks(CKyoten* base) = 0;
  // The base stops being a base: it leaves the map, its corps and its province.
  virtual void AbandonKyoten(CKyoten* base) = 0;
  // The base whose land holds the map point; null when none does.
  virtual CKyoten* FindKyotenAtPoint(const MapPoint& point) = 0;

  // ---- portraits
  // The alternative portrait sets A and B: each officer of the set takes the set's face
  // (apply), or goes back to his own face (not apply).
  virtual void ApplyPortraitSetA(bool apply) = 0;
  virtual void ApplyPortraitSetB(bool apply) = 0;
  // Historical officers whose face is no longer available go back to their own face.
  virtual void RestoreMissingPortraits() = 0;
  // The downloadable portraits that name their owner become those owners' faces.
  virtual void ApplyDlcPortraits() = 0;

 protected:
  ~IWorldRuleHooks() = default;
};

// The installed hooks, or null while there are none.
IWorldRuleHooks* GetWorldRuleHooks();
// Installs hooks (null removes them); returns the previous ones.
IWorldRuleHooks* SetWorldRuleHooks(IWorldRuleHooks* hooks);
