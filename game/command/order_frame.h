// What the timed domestic orders share: paying a command's workers and gold when an order
// is set up, booking the cost for the player's lord corps, and refunding it when an order
// is stopped before its work began.
#pragma once

#include "game/world/sim_presentation.h"

#include <cstdint>
#include <initializer_list>
#include <string>

class CGundan;
class CKyoten;
class CMapObject;
class CMeirei;

// The expense category of the domestic orders' command costs.
inline constexpr std::int32_t kOrderCostCategory = 3;
// The scene type of the command phase: refunds there take back the booked spending.
inline constexpr std::int32_t kCommandPhaseScene = 6;

// The corps gives the command's workers (GetCommandWorkerCount for the order's leader and
// id) and pays the gold; the player's lord corps books the gold in column 0 of the
// category. Gold and workers are clamped at 0, never checked (the candidate tests are).
void PayOrderCost(const CMeirei& order, CGundan* corps, std::int32_t command, std::int32_t gold,
                  std::int32_t category);
// Gives the gold back to the corps; for the player's lord corps the spending is taken back
// from column 0 during the command phase, else the refund is booked in column 1.
void RefundOrderCost(CGundan* corps, std::int32_t gold, std::int32_t category);

// The leader may go on working at the order's base: the order has a base and officers,
// the leader serves the paying corps and stands at the base, and the base is active and
// takes domestic work now.
bool CanOrderWorkAtBase(const CMeirei& order);

// The texts of an interrupted domestic order: the title (leader, base), and the reason
// while the base is engaged (leader), while it is busy (leader) and otherwise (leader,
// base). A reason text given as extra is appended to each reason's arguments.
struct OrderStopTexts {
  std::int32_t title;
  std::int32_t engaged;
  std::int32_t busy;
  std::int32_t noWork;
};
// The interruption notice of an order: sound effect 17 and an action-log notice at the
// base's map point with the order's clan as subject. Nothing without a leader or a base.
void ReportOrderStop(const CMeirei& order, const OrderStopTexts& texts, const char* extra);

// The ambient sound of a working site: on days 5, 15 and 25 of the month, with a draw of
// at most 35 of 100, while the map view lets positional sounds play and there is a site,
// the sound effect plays at the site's world position.
void PlayOrderWorkSound(std::int32_t se, const MapPoint* site);
// The map point at the centre of a district of a base (the mean of its outline points,
// the base's own point without an outline).
MapPoint GetKukakuCentre(const CKyoten* base, std::int32_t d);
// Message msgId expanded with the arguments, copied out of the scratch buffer.
std::string OrderMsg(std::int32_t msgId, std::initializer_list<MsgArg> args);

// The current scene type, read through a seam the scene flow installs (-1 while none is).
std::int32_t GetCurrentSceneType();
using SceneTypeSource = std::int32_t (*)();
// Installs the source; null restores the default. Answers the previous one.
SceneTypeSource SetSceneTypeSource(SceneTypeSource source);

// The report kind of the domestic orders' corps reports.
inline constexpr std::int32_t kOrderReportKind = 9;
// The corps report of a finished work: message msgId with the corps commander, the lord of
// the corps' clan and, when given, a map object (the base worked on), posted to the world's
// corps-report board at the priority. Only a corps that asks for reports posts one: an
// active corps (bit 0 of its flag byte, the corps' report flag).
void PostOrderGundanReport(CGundan* corps, std::int32_t msgId, std::int32_t priority,
                           const CMapObject* object);
// The strategy screen shows the world again after a finished work.
void RequestStrategyScreenRefresh();
