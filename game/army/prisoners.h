// Prisoners brought to a base: the capturing corps recruits, executes or releases each. The
// player decides through dialogs; computer corps by fixed rules with one keyed draw: the
// corps keeps the officers the planners count as valuable (IsValuableOfficer), and a clan
// whose AI grade is above 2 (GetClanAiGrade: a lord of grade 3 or more, or one of the last
// two clans) is ready to execute the others.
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
