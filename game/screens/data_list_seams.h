// What the data-list browser asks of the parts around it: the details panel host that shows
// one record with its four link buttons, the log panel, the main HUD (its disabling, its
// widget refresh and its map highlight) and the strategy-map view it picks bases and clans on
// (the active panel, the hovered object, the selection flags, the overlay, its update and
// input). The program installs its answers as those parts arrive (the game view's with the
// program's map parts);
// until then, and in tests, a recorder answers: it writes each request into its journal,
// makes plain widgets where a part would stand and answers from its fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/screens/view/game_view_screen.h"

class CGundan;
class CMapObject;
class CSeiryoku;
class widget;

// The strategy-map view's handlers the browser hands its input to in the map state.
enum class map_view_input : std::int32_t {
  kMouseMove,
  kMouseWheel,
  kLButtonDown,
  kLButtonUp,
  kRButtonDown,
  kRButtonUp,
  kMButtonDown,
  kMButtonUp,
  kRButtonDblClk,
  kKeyDown,
  kKeyUp,
  kLButtonRepeat,
  kRButtonRepeat,
  kMButtonRepeat,
};

class IDataListSeams {
 public:
  // ---- The details panel host -------------------------------------------------------------
  // Builds the host under parent; its content widget (the widget tree owns it), which the
  // browser disables outside the record state.
  virtual widget* CreateDetailsPanel(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w,
                                     std::int32_t h) = 0;
  // Shows the record in the panel of the kind (0 clan, 1 corps, 2 base, 3 unit, 4 officer,
  // 5 maiden, 7 treasure, 16 tribe).
  virtual void ShowDetails(std::int32_t kind, void* record) = 0;
  virtual void RefreshDetails(void* record) = 0;
  virtual void EnableDetailsLink(std::int32_t link, bool on) = 0;
  // The eight record filters the details panels read, all emptied.
  virtual void ClearDetailsContext() = 0;

  // ---- The log panel ------------------------------------------------------------------------
  // A panel of the size under parent at (0, 0) (the widget tree owns it).
  virtual widget* CreateLogPanel(widget* parent, std::int32_t w, std::int32_t h) = 0;
  // Builds the action-log list inside it once and fills it from the world's action log.
  virtual void ShowLogPanel(widget* panel) = 0;

  // ---- The main HUD -------------------------------------------------------------------------
  virtual void SetMainHudDisabled(bool disabled) = 0;
  virtual void RefreshHudWidgets() = 0;
  // The map highlight: one clan and one corps (null: none).
  virtual void SetHighlightedClan(CSeiryoku* clan) = 0;
  virtual CSeiryoku* GetHighlightedClan() = 0;
  virtual void SetHighlightedCorps(CGundan* corps) = 0;
  virtual CGundan* GetHighlightedCorps() = 0;

  // ---- The strategy-map view ----------------------------------------------------------------
  // The old active panel is deactivated, the new one activated.
  virtual void SetMapActivePanel(CGameViewSubPanel* panel) = 0;
  virtual CGameViewSubPanel* GetMapActivePanel() = 0;
  // The map object under the cursor; null when none.
  virtual CMapObject* GetMapHoveredObject() = 0;
  virtual std::uint32_t GetMapSelectionFlags() = 0;
  virtual void SetMapSelectionFlags(std::uint32_t flags) = 0;
  virtual void SetMapOverlay(bool on) = 0;
  virtual void UpdateMapView() = 0;
  virtual void HandleMapInput(map_view_input kind, const input_event& event) = 0;

 protected:
  ~IDataListSeams() = default;
};

// A layer over the answers installed before: every request goes on, unchanged, to them; a
// layer overrides only the requests it answers itself.
class CForwardingDataListSeams : public IDataListSeams {
 public:
  explicit CForwardingDataListSeams(IDataListSeams& inner) : inner_(inner) {}

  widget* CreateDetailsPanel(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w,
                             std::int32_t h) override {
    return inner_.CreateDetailsPanel(parent, x, y, w, h);
  }
  void ShowDetails(std::int32_t kind, void* record) override { inner_.ShowDetails(kind, record); }
  void RefreshDetails(void* record) override { inner_.RefreshDetails(record); }
  void EnableDetailsLink(std::int32_t link, bool on) override {
    inner_.EnableDetailsLink(link, on);
  }
  void ClearDetailsContext() override { inner_.ClearDetailsContext(); }
  widget* CreateLogPanel(widget* parent, std::int32_t w, std::int32_t h) override {
    return inner_.CreateLogPanel(parent, w, h);
  }
  void ShowLogPanel(widget* panel) override { inner_.ShowLogPanel(panel); }
  void SetMainHudDisabled(bool disabled) override { inner_.SetMainHudDisabled(disabled); }
  void RefreshHudWidgets() override { inner_.RefreshHudWidgets(); }
  void SetHighlightedClan(CSeiryoku* clan) override { inner_.SetHighlightedClan(clan); }
  CSeiryoku* GetHighlightedClan() override { return inner_.GetHighlightedClan(); }
  void SetHighlightedCorps(CGundan* corps) override { inner_.SetHighlightedCorps(corps); }
  CGundan* GetHighlightedCorps() override { return inner_.GetHighlightedCorps(); }
  void SetMapActivePanel(CGameViewSubPanel* panel) override { inner_.SetMapActivePanel(panel); }
  CGameViewSubPanel* GetMapActivePanel() override { return inner_.GetMapActivePanel(); }
  CMapObject* GetMapHoveredObject() override { return inner_.GetMapHoveredObject(); }
  std::uint32_t GetMapSelectionFlags() override { return inner_.GetMapSelectionFlags(); }
  void SetMapSelectionFlags(std::uint32_t flags) override { inner_.SetMapSelectionFlags(flags); }
  void SetMapOverlay(bool on) override { inner_.SetMapOverlay(on); }
  void UpdateMapView() override { inner_.UpdateMapView(); }
  void HandleMapInput(map_view_input kind, const input_event& event) override {
    inner_.HandleMapInput(kind, event);
  }

  IDataListSeams& Inner() { return inner_; }

 protected:
  ~CForwardingDataListSeams() = default;

 private:
  IDataListSeams& inner_;
};

class CDataListSeamRecorder final : public IDataListSeams {
 public:
  widget* CreateDetailsPanel(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w,
                             std::int32_t h) override;
  void ShowDetails(std::int32_t kind, void* record) override;
  void RefreshDetails(void* record) override;
  void EnableDetailsLink(std::int32_t link, bool on) override;
  void ClearDetailsContext() override { Note("details context clear"); }
  widget* CreateLogPanel(widget* parent, std::int32_t w, std::int32_t h) override;
  void ShowLogPanel(widget* panel) override;
  void SetMainHudDisabled(bool disabled) override;
  void RefreshHudWidgets() override { Note("hud refresh"); }
  void SetHighlightedClan(CSeiryoku* clan) override;
  CSeiryoku* GetHighlightedClan() override { return highlighted_clan; }
  void SetHighlightedCorps(CGundan* corps) override;
  CGundan* GetHighlightedCorps() override { return highlighted_corps; }
  void SetMapActivePanel(CGameViewSubPanel* panel) override;
  CGameViewSubPanel* GetMapActivePanel() override { return active_panel; }
  CMapObject* GetMapHoveredObject() override { return hovered; }
  std::uint32_t GetMapSelectionFlags() override { return selection_flags; }
  void SetMapSelectionFlags(std::uint32_t flags) override;
  void SetMapOverlay(bool on) override;
  // The active panel's frame, as the map view runs it.
  void UpdateMapView() override;
  // Button presses and releases go on to the active panel, as the map view hands them.
  void HandleMapInput(map_view_input kind, const input_event& event) override;

  void Note(std::string what) { journal.push_back(std::move(what)); }

  std::vector<std::string> journal;
  // The last record each operation was given, and the link buttons' states.
  widget* details_content = nullptr;
  std::int32_t details_kind = -1;
  void* details_record = nullptr;
  bool links[4] = {false, false, false, false};
  std::int32_t log_shows = 0;
  bool hud_disabled = false;
  CSeiryoku* highlighted_clan = nullptr;
  CGundan* highlighted_corps = nullptr;
  CGameViewSubPanel* active_panel = nullptr;
  CMapObject* hovered = nullptr;
  std::uint32_t selection_flags = 0;
  bool overlay = false;
  std::int32_t map_updates = 0;
  std::vector<map_view_input> map_inputs;
};

// Installs the answers (null: the process's recorder); returns the previous ones (null for
// the recorder).
IDataListSeams* SetDataListSeams(IDataListSeams* seams);
IDataListSeams& GetDataListSeams();
CDataListSeamRecorder& GetDataListSeamRecorder();
