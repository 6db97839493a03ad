// The construction command (command 9) once its choices are made: the availability test
// the panel opens with, the execution that the construction panel and the construction
// planner share, and the facility kind under consideration that the officer list columns
// read while the panel shows construction days.
#pragma once

#include "game/command/command_refusal.h"

#include <string>

class CShisetsu;
struct KenchikuRequest;

// Creates, registers and starts the kind-8 order: the first officer's base pays the
// workers and the facility's gold (booked for the player's lord corps), the officers'
// development posts are released, and the HUD refreshes. For a leader of the player's lord
// corps the action log gets 19106 when a facility is chosen; with report, in the command
// phase, the leader also reports (sound 22, then 16849 with the workers when they fall
// below H07NUMWOKER_CMDNAISEIKENCHIKU, else 16773). Nothing at all when no order can be
// made or set up (no leader at a base, no district).
void IssueConstructionOrder(const KenchikuRequest& request, bool report);

// Whether the player's corps can use the construction command now. The first failure
// writes its refusal into text: no base can take a construction even with gold not counted
// (16771), none the corps can pay for (16770), too few workers (16805). False without
// text when there is no player corps.
CommandRefusal CheckConstructionCommand();

// The facility kind the construction panel is considering (null for none).
void SetConstructionFacilityGlobal(CShisetsu* facility);
CShisetsu* GetConstructionFacilityGlobal();
