// The clan-relation and base rules that the banishment and demolition commands call and that
// the succession-and-ties subsystem owns: the contact test between two clans, the penalty
// and attitude refresh after a tie was broken, and the dismantling of a base. That
// subsystem installs the implementation; tests install a double. While none is installed
// the clans are never in contact and the other calls do nothing.
#pragma once

class CKyoten;
class CSeiryoku;

class IPersonnelChangeRules {
 public:
  // Some corps of a reaches a base of b over the road network.
  virtual bool TestClanContact(const CSeiryoku* a, const CSeiryoku* b) = 0;
  // Records the broken tie and adjusts every officer of a but the lord by his character.
  virtual void ApplyTieBreakPenalty(CSeiryoku* a, CSeiryoku* b) = 0;
  // Recomputes the clan's attitude toward the player.
  virtual void RefreshAttitude(CSeiryoku* clan) = 0;
  // Dismantles the base: its orders end, its officers go elsewhere, the map is refreshed.
  virtual void DemolishKyoten(CKyoten* base) = 0;

 protected:
  ~IPersonnelChangeRules() = default;
};

// The installed rules, or null. SetPersonnelChangeRules returns the previous ones.
IPersonnelChangeRules* GetPersonnelChangeRules();
IPersonnelChangeRules* SetPersonnelChangeRules(IPersonnelChangeRules* rules);
