// Destroying an army unit and the fate of the officers of a beaten unit or a fallen base:
// killed, captured or escaped.
#pragma once

#include "game/army/step_notice.h"

#include <cstdint>

class CBushou;
class CButai;
class CMapObject;

// Fate codes of DecideOfficerFate (3 is an executed daimyou inside ResolveDefeatedOfficers).
enum class OfficerFate : std::int32_t { Escapes = 0, Captured = 1, Killed = 2, Executed = 3 };

// Destroys the unit: announcements, the quest event, the march trail, the consequences of
// the defeat or dissolution, then RemoveDestroyedButai. victor may be null; notice may be
// null; announce allows speech boxes.
void DestroyButai(CButai* unit, CMapObject* victor, ButaiStepNotice* notice, bool announce);
// Experience for the victor and the fate of the unit's officers.
void OnButaiDefeated(CButai* unit, CMapObject* victor, ButaiStepNotice* notice, bool announce);
// A loss without a real victor: the officers go home (or back to their tribe).
void OnButaiDissolved(CButai* unit, bool announce);
// The fate of every officer of a defeated unit or base, the commander last.
void ResolveDefeatedOfficers(CMapObject* defeated, CMapObject* victor, ButaiStepNotice* notice);
// The fate of one officer; killedOut becomes true for a death in his clan's last base.
OfficerFate DecideOfficerFate(CBushou* officer, CMapObject* defeated, CMapObject* victor,
                              bool& killedOut);
// Popular support, released second officers, effects, the notice, then DeleteButai.
void RemoveDestroyedButai(CButai* unit, CMapObject* victor, ButaiStepNotice* notice, bool announce);
