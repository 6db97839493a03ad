// The unit step driver: advances every army unit, base and engagement by one 2-hour game
// step in the fixed order of the step protocol.
#pragma once

class CButai;

// One game step of every unit, base and engagement.
void UpdateButaiStep();
// An active unit re-selects its commander after a change to one of its officers.
void ReselectButaiCommander(CButai* unit);
