// Prisoners brought to a base: the capturing corps recruits, executes or releases each. The
// player decides through dialogs; computer corps by fixed rules with one keyed draw.
#pragma once

#include <vector>

class CBushou;
class CGundan;

// Makes the three lists for the prisoners and applies them; nothing for an empty list.
void DecidePrisoners(const std::vector<CBushou*>& prisoners, CGundan* corps);
// Carries out the decisions, with their messages, sounds and action-log entries. Released
// officers are set free when the unit's prisoner list is released.
void ApplyPrisonerDecisions(const std::vector<CBushou*>& recruit,
                            const std::vector<CBushou*>& execute,
                            const std::vector<CBushou*>& release, CGundan* corps);

class CSeiryoku;

// What the prisoner rules ask of the AI evaluations: whether the corps wants the officer and
// the clan's readiness to execute. The default wants the officers the planners count as
// valuable (IsValuableOfficer) and has readiness 0; tests install a double.
class IPrisonerJudgement {
 public:
  virtual bool IsWantedBushou(const CGundan* corps, const CBushou* officer) = 0;
  virtual int GetExecutionReadiness(const CSeiryoku* clan) = 0;

 protected:
  ~IPrisonerJudgement() = default;
};
IPrisonerJudgement& GetPrisonerJudgement();
// Installs a judgement (null restores the default); returns the previous one.
IPrisonerJudgement* SetPrisonerJudgement(IPrisonerJudgement* judgement);
