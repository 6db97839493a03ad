/*
 * Routes the map interface's questions and requests to one installed answerer, and falls back to a
 * recorder when none is installed. The recorder answers from public fields that its user fills in,
 * and an object without an entry gets a default answer. Requests such as starting an order are
 * written to the journal as text in call order and carry nothing out. A later question therefore
 * sees only what the fields say, except that highlights, hover targets and the hover pause also
 * update their fields.
 */
#include "game/ui/map/map_ui_seams.h"

#include <cmath>

namespace {

IMapUiSeams* g_map_ui_seams = nullptr;

// Reads one flag of a unit's mask: with mask 5, indexes 0 and 2 give true and index 1 false. The
// range test must stay before the shift, because shifting by a negative count or by 32 and more is
// undefined.
bool MapUiSeamBit(const std::map<const CButai*, uint32_t>& bits, const CButai* unit,
                  int32_t index) {
  const auto it = bits.find(unit);
  return it != bits.end() && index >= 0 && index < 32 && ((it->second >> index) & 1u) != 0;
}

}  // namespace

// Rounds to the nearest pixel, halves away from zero. With origin (100, 50), the point x 10.4, y
// 3, z 20 lands on (110, 67).
CPoint CMapUiSeamRecorder::WorldToScreen(const gfx9::D3DXVECTOR3& point) {
  return CPoint(screen_origin.x + int32_t(std::lround(point.x)),
                screen_origin.y + int32_t(std::lround(point.z - point.y)));
}

map_target_facts CMapUiSeamRecorder::DescribeTarget(const CMapObject* object) {
  const auto it = facts.find(object);
  return it != facts.end() ? it->second : map_target_facts{};
}

void CMapUiSeamRecorder::SetCastleModelHighlight(const CKyoten* base, bool on) {
  // A cleared highlight stays in the map as false, so it can be told from a model that was never
  // touched.
  highlighted[base] = on;
  journal.push_back(on ? "castle highlight on" : "castle highlight off");
}

void CMapUiSeamRecorder::SetFacilityModelHighlight(const CShisetsuObj* facility, bool on) {
  highlighted[facility] = on;
  journal.push_back(on ? "facility highlight on" : "facility highlight off");
}

void CMapUiSeamRecorder::ClearHoverTargets() {
  hovered_unit = nullptr;
  hovered_base = nullptr;
  journal.push_back("clear hover targets");
}

void CMapUiSeamRecorder::SetHoverPause(bool on) {
  hover_paused = on;
  journal.push_back(on ? "hover pause on" : "hover pause off");
}

void CMapUiSeamRecorder::NotifyHudHoverPin(bool pinned) {
  journal.push_back(pinned ? "hud pin" : "hud unpin");
}

void CMapUiSeamRecorder::ClearHudHoverText() { journal.push_back("hud clear hover text"); }

bool CMapUiSeamRecorder::GetNamePlate(const CMapObject* object, CRect* out) {
  const auto it = plates.find(object);
  if (it == plates.end()) return false;
  // A null out asks only whether a plate exists; without a plate, out keeps its old value.
  if (out != nullptr) *out = it->second;
  return true;
}

void CMapUiSeamRecorder::RegisterPlateClick(const CKyoten* base) {
  static_cast<void>(base);
  journal.push_back("plate click receiver");
}

bool CMapUiSeamRecorder::IsWarCouncilOpen(CRect* bounds) {
  // The bounds are written only while the panel is open.
  if (war_council_open && bounds != nullptr) *bounds = war_council_bounds;
  return war_council_open;
}

void CMapUiSeamRecorder::ResetWarCouncilSelection() {
  journal.push_back("war council reset selection");
}

void CMapUiSeamRecorder::UpdateWarCouncilSelection(const CKyoten* base) {
  static_cast<void>(base);
  journal.push_back("war council update selection");
}

void CMapUiSeamRecorder::TellWarCouncilOrder(int32_t kind) {
  journal.push_back("war council order " + std::to_string(kind));
}

bool CMapUiSeamRecorder::TestUnitCapability(const CButai* unit, int32_t test) {
  return MapUiSeamBit(capabilities, unit, test);
}

bool CMapUiSeamRecorder::IsOrderAllowed(const CButai* unit, int32_t kind) {
  return MapUiSeamBit(allowed_orders, unit, kind);
}

bool CMapUiSeamRecorder::IsOrderInProgress(const CButai* unit, int32_t kind) {
  return MapUiSeamBit(running_orders, unit, kind);
}

void CMapUiSeamRecorder::StartPendingOrder(int32_t kind, const CButai* unit) {
  static_cast<void>(unit);
  // running_orders is left alone, so IsOrderInProgress does not change by starting an order.
  journal.push_back("start order " + std::to_string(kind));
}

void CMapUiSeamRecorder::CancelPendingOrder() { journal.push_back("cancel order"); }

bool CMapUiSeamRecorder::AdvancePendingOrder(int32_t kind, const CButai* unit) {
  static_cast<void>(unit);
  // Ends on the first step when the kind matches ending_order, and otherwise goes on without end.
  return kind != ending_order;
}

int32_t CMapUiSeamRecorder::TestBaseQuickCommand(const CKyoten* base) {
  const auto it = quick_command_results.find(base);
  return it != quick_command_results.end() ? it->second : kBaseQuickCommandPasses;
}

void CMapUiSeamRecorder::RunBaseQuickCommand(int32_t kind, CKyoten* base,
                                             std::vector<CBushou*>& officers) {
  static_cast<void>(base);
  journal.push_back("quick command " + std::to_string(kind) + " officers " +
                    std::to_string(officers.size()));
}

void CMapUiSeamRecorder::RunBaseOfficerList(CKyoten* base, const std::vector<CBushou*>& officers) {
  static_cast<void>(base);
  journal.push_back("officer list " + std::to_string(officers.size()));
}

// Only the pointer is kept, so the answers must outlive their installation. Passing the returned
// value back, null included, restores the earlier state.
IMapUiSeams* SetMapUiSeams(IMapUiSeams* seams) {
  IMapUiSeams* previous = g_map_ui_seams;
  g_map_ui_seams = seams;
  return previous;
}

IMapUiSeams& GetMapUiSeams() {
  return g_map_ui_seams != nullptr ? *g_map_ui_seams : GetMapUiSeamRecorder();
}

CMapUiSeamRecorder& GetMapUiSeamRecorder() {
  // Built on the first call and then shared, so its journal and fields carry over from one user to
  // the next.
  static CMapUiSeamRecorder recorder;
  return recorder;
}

base_panel_cost_facts CMapUiSeamRecorder::DescribeBaseCosts(const CKyoten* base) {
  const auto it = base_costs.find(base);
  return it != base_costs.end() ? it->second : base_panel_cost_facts{};
}
