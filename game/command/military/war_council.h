// The war council and the corps instructions: the troop needs a panel shows for a target,
// the assessments its advisor comments on (codes that become message ids), the lists of
// bases a panel offers (sortie bases, relief sources, bases under the player's command,
// coalition partners' bases), the ordering of sortie bases by route, and the handling of
// the preview units a panel raises while the player plans.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>
#include <string>

class CButai;
class CGundan;
class CKyoten;
class CMapObject;
class CRengou;
class CSeiryoku;
struct CSortiePlan;

// The plan of one instruction panel.
struct CShijiPlan {
  std::int32_t selection = -1;      // -1: nothing chosen
  std::int32_t need = 0;            // troops the plan needs
  GameList<CKyoten*> reliefBases;   // bases whose sortie troops add to the target's side
  GameList<CKyoten*> sortieBases;   // the acting corps' bases that sortie
  GameList<CMapObject*> committed;  // objects whose soldiers add to the acting side
  CGundan* corps = nullptr;         // the acting corps
  CMapObject* target = nullptr;     // what the plan is aimed at
};

// The panel commands: 63 the war council, 64 attack, 65 support, 66 defence, 67 attack
// from the corps panel.
inline constexpr std::int32_t kCommandGungi = 63;
inline constexpr std::int32_t kCommandShijiAttack = 64;
inline constexpr std::int32_t kCommandShijiSupport = 65;
inline constexpr std::int32_t kCommandShijiDefence = 66;
inline constexpr std::int32_t kCommandGundanAttack = 67;

// The message of an assessment code c (0..8) on the command's panel; 0 (none) for another
// code or command.
std::int32_t GetShijiMessageId(std::int32_t command, std::int32_t code);

// Capture need: the main building's durability (-1 without one) + soldiers x
// "GUNGI_KOURYAKU_NEED_PARAM" / 100.
std::int32_t CalcKouryakuNeed(const CMapObject* object);
std::int32_t CalcKouryakuTroopNeed(const CMapObject* object);
// Defence need: the base's maximum soldiers + its alert x "GUNGI_BOUEI_NEED_PARAM" / 100.
std::int32_t CalcBoueiNeed(CKyoten* base);
// Support need: soldiers x "GUNGI_SHIEN_NEED_PARAM" / 100, at least "GUNGI_SHIEN_MIN_PARAM".
std::int32_t CalcShienNeed(const CMapObject* object);

// 5 when the corps' units heading for the target carry at least the need; otherwise 6 for
// a base target, 5 for another.
std::int32_t AssessShijiTarget(const CShijiPlan& plan);
// 6 (a base) or 7 when the units heading for the target fall short of the need (a tribe
// whose tribe-usable test fails is judged on); then 4 with fewer committed objects than
// relief bases, else 8 when both sides together exceed "GUNGI_GEKISEN_PARAM", else 5.
std::int32_t AssessGungiTarget(const CShijiPlan& plan);
// 0 without a corps; 3 when the sortie bases hold more soldiers than the corps' food; 2
// below "GUNGI_KYOTEN_HEISUU_PARAM" per sortie base; 1 with every member base sortieing;
// else 0.
std::int32_t AssessGungiForces(const CShijiPlan& plan);

// The bases of the base's clan other than it that can relieve it now and are on the front
// line (out emptied first); their count.
std::int32_t ListReinforcementSources(GameList<CKyoten*>& out, const CKyoten* base);
// The clan's active bases under an active corps; refusals write 17569 (another clan's base)
// or 17769 (a corps outside control) into reason when given.
std::int32_t ListCommandableKyoten(const CSeiryoku* clan, GameList<CKyoten*>* out,
                                   std::string* reason);
// For the leading clan of a coalition: the partners' active bases it may use.
std::int32_t ListRengouKyoten(const CSeiryoku* clan, GameList<CKyoten*>* out, std::string* reason);
// Whether the clan may use the object: its own under an active corps without a coalition
// (17769, or 18591 with one), another clan's only as a member of the given coalition
// (17569 without one, 17921 not a member).
bool CanRengouTarget(const CSeiryoku* clan, const CRengou* coalition, const CMapObject* object,
                     std::string* reason);
// The corps' member bases that can sortie now at their front-line class and are not under
// alert; appended to out when given.
std::int32_t ListSortieKyoten(const CGundan* corps, GameList<CKyoten*>* out);
// Orders the bases by route days to the target (no route within 30 days last), then by
// more soldiers, then by lower id; stable.
void SortKyotenByRoute(GameList<CKyoten*>& bases, CMapObject* target, bool routeA, bool routeB,
                       bool blockEnds);

// The first active object of the list whose base is the given base (a base answers itself,
// a unit its home base); null when none.
CMapObject* FindUnitOfKyoten(const GameList<CMapObject*>& list, const CKyoten* base);
bool HasUnitOfKyoten(const GameList<CMapObject*>& list, const CKyoten* base);
std::int32_t SumObjectSoldiers(const GameList<CMapObject*>& list);
// Puts the first active unit of the base back into its base quietly and drops it from the
// list.
void RecallUnitOfKyoten(GameList<CMapObject*>& list, const CKyoten* base);
// Clears the tray markers, puts every active unit back into its base and empties the list;
// without a world (it went first) only empties the list.
void RecallAllUnits(GameList<CMapObject*>& list);
// Fills the sortie plan from the base's preview unit on the list: its goal, or without one
// its destination, becomes the plan's goal; nothing when none.
void MakeSortiePlanFromUnit(CSortiePlan& plan, const GameList<CMapObject*>& list, CKyoten* base);
