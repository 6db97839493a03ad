// The clan's month start: its adopted policies come into force, their cost is booked, the
// clan's effects are rebuilt from them, its corps and units take the new effects, and the
// game ending starts when the effects call for it; otherwise the stratagem upkeep is booked,
// four loyalty factors of its officers are recomputed and the harvest effect accumulates.
#pragma once

class CGundan;
class CSeiryoku;

// What the update asks of the army units, built elsewhere: every unit of the corps
// recomputes its values after the clan's policies changed. While none is installed the
// units keep theirs.
class IMonthlyClanServices {
 public:
  virtual void RecomputeGundanButai(CGundan* corps) = 0;

 protected:
  ~IMonthlyClanServices() = default;
};
IMonthlyClanServices* GetMonthlyClanServices();
// Installs services (null removes them); returns the previous ones.
IMonthlyClanServices* SetMonthlyClanServices(IMonthlyClanServices* services);

// The main tick's month-start pass for one clan.
void MonthlyClanUpdate(CSeiryoku* clan);
