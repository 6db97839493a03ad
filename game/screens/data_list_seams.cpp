// The recorder and the installer of the data-list browser's seams.
#include "game/screens/data_list_seams.h"

#include <string>

#include "game/ui/controls/transition_widget.h"
#include "game/ui/core/widget.h"

namespace {

// Not owned. Null stands for the recorder, so GetDataListSeams has an answer even before anything
// is installed.
IDataListSeams* g_dataListSeams = nullptr;

}  // namespace

widget* CDataListSeamRecorder::CreateDetailsPanel(widget* parent, std::int32_t x, std::int32_t y,
                                                  std::int32_t w, std::int32_t h) {
  Note("details create " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) +
       " " + std::to_string(h));
  details_content = new widget(parent, x, y, w, h, widget_state::kInput);
  return details_content;
}

void CDataListSeamRecorder::ShowDetails(std::int32_t kind, void* record) {
  details_kind = kind;
  details_record = record;
  Note("details show " + std::to_string(kind));
}

void CDataListSeamRecorder::RefreshDetails(void* record) {
  // Only the record changes; details_kind keeps the value of the last ShowDetails.
  details_record = record;
  Note("details refresh");
}

void CDataListSeamRecorder::EnableDetailsLink(std::int32_t link, bool on) {
  // A link outside 0..3 is journaled but not stored: link 5 writes "details link 5 on" and leaves
  // links as it was.
  if (link >= 0 && link < 4) links[link] = on;
  Note("details link " + std::to_string(link) + (on ? " on" : " off"));
}

widget* CDataListSeamRecorder::CreateLogPanel(widget* parent, std::int32_t w, std::int32_t h) {
  Note("log create");
  return new transition_widget(parent, 0, 0, w, h, 1);
}

void CDataListSeamRecorder::ShowLogPanel(widget*) {
  ++log_shows;
  Note("log show");
}

void CDataListSeamRecorder::SetMainHudDisabled(bool disabled) {
  hud_disabled = disabled;
  Note(disabled ? "hud disable" : "hud enable");
}

void CDataListSeamRecorder::SetHighlightedClan(CSeiryoku* clan) {
  highlighted_clan = clan;
  Note(clan != nullptr ? "highlight clan" : "highlight clan clear");
}

void CDataListSeamRecorder::SetHighlightedCorps(CGundan* corps) {
  highlighted_corps = corps;
  Note(corps != nullptr ? "highlight corps" : "highlight corps clear");
}

void CDataListSeamRecorder::SetMapActivePanel(CGameViewSubPanel* panel) {
  // Setting the panel that is already active does nothing, not even a journal line, so its
  // OnActivate is not run twice. Otherwise the old panel is deactivated first, and the pointer is
  // switched before OnActivate, so a panel that asks for the active one from there finds itself.
  // The panel is not owned: it has to be replaced or cleared before it is destroyed, because input
  // and updates are called through this pointer.
  if (panel == active_panel) return;
  if (active_panel != nullptr) active_panel->OnDeactivate();
  active_panel = panel;
  if (active_panel != nullptr) active_panel->OnActivate();
  Note(panel != nullptr ? "map panel set" : "map panel none");
}

void CDataListSeamRecorder::SetMapSelectionFlags(std::uint32_t flags) {
  selection_flags = flags;
  Note("map selection " + std::to_string(flags));
}

void CDataListSeamRecorder::SetMapOverlay(bool on) {
  overlay = on;
  Note(on ? "map overlay on" : "map overlay off");
}

// As the map view does, the buttons' presses and releases go on to the active panel.
void CDataListSeamRecorder::HandleMapInput(map_view_input kind, const input_event& event) {
  // The kind is recorded even with no active panel. At most one of the tests below matches, so
  // active_panel is not used again after a handler returns, and a handler may itself change the
  // active panel.
  map_inputs.push_back(kind);
  if (active_panel == nullptr) return;
  if (kind == map_view_input::kLButtonDown) active_panel->OnLButtonDown(event);
  if (kind == map_view_input::kLButtonUp) active_panel->OnLButtonUp(event);
  if (kind == map_view_input::kRButtonDown) active_panel->OnRButtonDown(event);
  if (kind == map_view_input::kRButtonUp) active_panel->OnRButtonUp(event);
}

void CDataListSeamRecorder::UpdateMapView() {
  // Counts each request, including those made while no panel is there to refresh.
  ++map_updates;
  if (active_panel != nullptr) active_panel->Refresh();
}

IDataListSeams* SetDataListSeams(IDataListSeams* seams) {
  // Returns the stored pointer as it is, null included, so a caller can hand it back later to
  // restore the earlier state: installing over the recorder returns null, and passing that null
  // brings the recorder back.
  IDataListSeams* previous = g_dataListSeams;
  g_dataListSeams = seams;
  return previous;
}

IDataListSeams& GetDataListSeams() {
  return g_dataListSeams != nullptr ? *g_dataListSeams : GetDataListSeamRecorder();
}

CDataListSeamRecorder& GetDataListSeamRecorder() {
  // Made at the first call and shared by the whole process, so its journal and fields carry over
  // from one user to the next.
  static CDataListSeamRecorder recorder;
  return recorder;
}
