// Trespass questions: before a unit of the player's main corps marches through places of a
// clan the player may treat as an enemy, the player is asked whether to go on (costing
// friendship and setting a period entry between the clans) or, for a list of clans, whether
// every unit of the player should avoid their bases.
#pragma once

#include <cstdint>
#include <vector>

class CButai;
class CMapGraphElement;
class CMapObject;
class CSeiryoku;

// The half-day look ahead along the routes of the player's main corps' units.
void CheckPlayerTrespass();
// Handles the clans found at one element of the unit's route.
void ConfirmTrespassForClans(const std::vector<CSeiryoku*>& clans, CMapGraphElement* element,
                             CButai* unit);
// Handles one object of another clan that the unit met.
void ConfirmTrespassForObject(CMapObject* object, CButai* unit, bool askList);
// The single question; 1 when the player chose to go on.
std::int32_t AskTrespassForClan(CSeiryoku* clan, CMapObject* object, CButai* unit, bool moveCamera);
// The list question; 1 when the player chose to avoid the clans.
std::int32_t AskTrespassForClanList(const std::vector<CSeiryoku*>& clans, CSeiryoku* firstClan,
                                    CButai* unit, bool moveCamera);
