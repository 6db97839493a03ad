// What the defence think modules share: the operation codes and AI state bits they write on
// army units, the corps tests and proposal counters they read, raising a unit at a base,
// sending a unit to a new goal, the corps reports and yes/no questions of the player's
// computer-run corps, and the orderings by record id.
#pragma once

#include "game/core/map_point.h"
#include "game/core/node_pool.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class CBushou;
class CButai;
class CEntityRef;
class CGundan;
class CKyoten;
class CMapGraphElement;
class CMapObject;
class CSeiryoku;

// Operation codes of the think modules (the unit's mission byte). 9 is a unit no module has
// taken yet (a new one, or one released to the player).
inline constexpr std::uint8_t kOpCapture = 0;
inline constexpr std::uint8_t kOpIntercept = 1;
inline constexpr std::uint8_t kOpHold = 2;
inline constexpr std::uint8_t kOpSupply = 3;
inline constexpr std::uint8_t kOpRetreat = 4;
inline constexpr std::uint8_t kOpRaid = 5;
inline constexpr std::uint8_t kOpGuard = 6;
inline constexpr std::uint8_t kOpFrontPost = 7;

// AI state word masks (the unit's AI flag word).
inline constexpr std::uint16_t kAiState1 = 0x01;
inline constexpr std::uint16_t kAiState2 = 0x02;
inline constexpr std::uint16_t kAiState4 = 0x04;
inline constexpr std::uint16_t kAiState8 = 0x08;
inline constexpr std::uint16_t kAiStateExcluded = 0x10;
inline constexpr std::uint16_t kAiStateSupport = 0x20;

// Unit status bits 4, 5, 10 and 22: busy or fixed units the modules leave alone.
inline constexpr std::uint32_t kThinkBusyMask = 0x400430;
// Base flag bits the modules test.
inline constexpr std::int32_t kBaseBitBesieged = 2;
inline constexpr std::int32_t kBaseBitExcludedA = 17;
inline constexpr std::int32_t kBaseBitExcludedB = 18;
inline constexpr std::int32_t kBaseBitSortieAnyway = 26;
// The relief mark: units were pulled back into the base; the front-line module sends none
// out of it again until its alert has fallen below 3.
inline constexpr std::int32_t kBaseBitReliefMark = 29;

// Proposal counters of the corps (its proposal countdowns).
inline constexpr std::int32_t kTeianCapture = 0;
inline constexpr std::int32_t kTeianSupport = 1;
inline constexpr std::int32_t kTeianRelief = 2;

// Corps report kind and priority of the think modules.
inline constexpr std::int32_t kThinkReportKind = 7;
inline constexpr std::int32_t kThinkReportPriority = 2;

std::uint8_t GetOperation(const CButai* unit);
void SetOperation(CButai* unit, std::uint8_t op);
bool HasAiState(const CButai* unit, std::uint16_t mask);
// Sets the bits of set, then clears those of clear.
void ChangeAiState(CButai* unit, std::uint16_t set, std::uint16_t clear);
// The unit is busy or fixed, or excluded from the modules' moves.
bool IsThinkUnitHeld(const CButai* unit);

// A corps of the player's clan that the computer runs (its report flag, bit 0).
bool IsPlayerSideCorps(const CGundan* corps);
// The unit limit leaves room for one more unit of the corps.
bool CanCreateButai(const CGundan* corps);
// The corps' rice stock.
std::int32_t GetRiceStock(const CGundan* corps);
// The base the clan agreed to help defend for the other clan; null when none or inactive.
CKyoten* GetEngunKyoten(const CSeiryoku* clan, const CSeiryoku* other);
// The active bases the clan agreed to help defend, in the order of the world's clan list.
void ListEngunKyoten(const CSeiryoku* clan, GameList<CKyoten*>& out);
// The agreement targets the clan owes an attack: for every other clan whose running
// request the clan serves poorly (grade 2), the active base that request names, in the
// order of the world's clan list.
void ListAgreementTargetBases(const CSeiryoku* clan, GameList<CKyoten*>& out);

// Game setting 13 (0..3), the level the attack modules read.
std::int32_t ThinkSetting13();
// The game state's count of days since the game began; 0 without a game.
std::int32_t ThinkDayCounter();
// The capture cycle of modules 15 and 16: with n = the long interval / the think interval
// (at least 1), true when (corps index + day counter / think interval) mod n is the
// remainder (0 for the capture sortie, 1 for the support capture).
bool IsThinkCaptureCycle(const CGundan* corps, std::int32_t remainder);
// The straight distance between two map points: the integer root of the squared
// differences, both halved together while either exceeds 32,766 and the root shifted back.
std::int64_t ThinkStraightDistance(MapPoint a, MapPoint b);
// The officers a capture unit takes from the base: its generals, one fewer on the front
// line, at most 3.
std::vector<CBushou*> ChooseCaptureOfficers(const CKyoten* base);

// Ascending base id; a stable sort.
bool LessKyotenId(const CKyoten* a, const CKyoten* b);
void SortKyotenListById(GameList<CKyoten*>& bases);
bool LessButaiId(const CButai* a, const CButai* b);

// Every unit stationed at a base of the corps, corps list order then base order.
void ListCorpsStationedUnits(const CGundan* corps, std::vector<CButai*>& out);
// The units of the clan's corps with the operation code.
void ListClanUnitsWithOperation(const CSeiryoku* clan, std::uint8_t op, std::vector<CButai*>& out);

// The element the unit's goal names (a network element, or a base's vertex), or null.
CMapGraphElement* GoalElement(const CButai* unit);
// The base the unit's goal names, or null.
CKyoten* GoalKyoten(const CButai* unit);
// The base's network vertex; null without one.
CMapGraphElement* KyotenVertex(const CKyoten* base);
// The element is one of the (up to four) neighbours of the vertex.
bool IsNeighbourOf(const CMapGraphElement* vertex, const CMapGraphElement* element);
// The unit stands on the base's vertex, on one of the points, or on a road between the
// base's vertex and one of the points.
bool IsOnBaseOrApproach(const CButai* unit, const CKyoten* base,
                        const std::vector<CMapGraphElement*>& points);
// Soldiers of the objects registered on the element that belong to valid clans hostile to
// the clan.
std::int32_t HostileSoldiersOn(CMapGraphElement* element, const CSeiryoku* clan);
// Fewer than three units hostile to the base are registered at its node.
bool HasFewBesiegers(const CKyoten* base);

// How a think module sets a unit's destination: as a new route to plan (CButai::SetDestination),
// or as a march straight to it (CButai::OrderMarch), at whose end the unit enters the base of
// its clan it reaches: a unit sent back to a base is taken in there.
enum class ThinkMarch : std::uint8_t { kReroute, kDirect };
// Sends the unit to a new goal: via points cleared, destination and goal set, the operation
// code, the AI state bits set and cleared.
void SendThinkUnit(CButai* unit, const CEntityRef& goal, std::uint8_t op, std::uint16_t set,
                   std::uint16_t clear, ThinkMarch march = ThinkMarch::kReroute);
// Raises a unit of soldiers at the base toward the target with the chosen officers, the
// horses and guns the soldiers carry and the food parameter; null when none was raised.
CButai* RaiseThinkUnit(CGundan* corps, CKyoten* base, const std::vector<CBushou*>& officers,
                       std::int32_t soldiers, const CEntityRef& target);
// Up to n officers chosen from the candidates for a unit leaving the origin.
std::vector<CBushou*> ChooseThinkOfficers(const CMapObject* origin, GameList<CBushou*> candidates,
                                          std::int32_t n);
// The generals present at the base.
GameList<CBushou*> GeneralsAt(const CKyoten* base);

// A corps report of the modules: the message with the commander, the lord and the object
// (or a third officer).
void PostThinkReport(CGundan* corps, std::int32_t msgId, const CMapObject* object,
                     std::int32_t priority = kThinkReportPriority);
void PostThinkReportNaming(CGundan* corps, std::int32_t msgId, const CBushou* third,
                           std::int32_t priority);
// The yes/no question of a proposal in the commander's name; true for yes.
bool AskThinkProposal(CGundan* corps, std::int32_t msgId, const CBushou* third);
bool AskThinkProposalAbout(CGundan* corps, std::int32_t msgId, const CMapObject* object);
