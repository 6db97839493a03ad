// The officer's death, the lord's succession and a clan's fall, which the death-and-
// succession rules carry out. The rules here call them through this seam; the owner installs
// an implementation, tests install a double. While none is installed the calls do nothing
// and ChooseSuccessor answers null.
#pragma once

#include <cstdint>

class CBushou;
class CGundan;
class CKyoten;
class CSeiryoku;

// What KillBushou is asked to do.
struct KillBushouRequest {
  CBushou* officer = nullptr;
  CBushou* successorHint = nullptr;
  bool keepLordship = false;  // no successor is chosen
  std::int32_t word = 1;      // set by callers, not read
  bool keepLordship2 = false;
  CBushou* speaker = nullptr;  // of the death report; null: the officer himself
  std::uint8_t report = 0;
};

class IDeathRules {
 public:
  // The officer leaves the game.
  virtual void KillBushou(const KillBushouRequest& request) = 0;
  // Chooses (when heir is null), announces and installs the former lord's successor.
  virtual CBushou* ChooseSuccessor(CBushou* formerLord, CBushou* heir) = 0;
  // The clan that lost its last base falls (clan and corps may be null).
  virtual void DestroySeiryoku(CSeiryoku* clan, CGundan* corps, CKyoten* base, CBushou* officer,
                               bool show) = 0;

 protected:
  ~IDeathRules() = default;
};

IDeathRules* GetDeathRules();
// Installs the rules (null removes them); returns the previous ones.
IDeathRules* SetDeathRules(IDeathRules* rules);

void KillBushou(const KillBushouRequest& request);
CBushou* ChooseSuccessor(CBushou* formerLord, CBushou* heir);
void DestroySeiryoku(CSeiryoku* clan, CGundan* corps, CKyoten* base, CBushou* officer, bool show);
