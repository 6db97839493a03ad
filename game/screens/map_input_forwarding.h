// A full-screen dialog that, while it shows the strategy map, hands each input event to the
// map view first (through the map answers of data_list_seams.h) and then handles it itself, so
// that the player scrolls and clicks the map under it. The right release stays the dialog's
// own: each dialog decides what it does on the map and off it (ForwardToMap tells).
#pragma once

#include "game/screens/data_list_seams.h"

template <class Base>
class CMapInputForwardingDlg : public Base {
 public:
  using Base::Base;

  void OnMouseMove(const input_event& event) override {
    ForwardToMap(map_view_input::kMouseMove, event);
    Base::OnMouseMove(event);
  }
  void OnMouseWheel(const input_event& event) override {
    ForwardToMap(map_view_input::kMouseWheel, event);
    Base::OnMouseWheel(event);
  }
  void OnLButtonDown(const input_event& event) override {
    ForwardToMap(map_view_input::kLButtonDown, event);
    Base::OnLButtonDown(event);
  }
  void OnLButtonUp(const input_event& event) override {
    ForwardToMap(map_view_input::kLButtonUp, event);
    Base::OnLButtonUp(event);
  }
  void OnRButtonDown(const input_event& event) override {
    ForwardToMap(map_view_input::kRButtonDown, event);
    Base::OnRButtonDown(event);
  }
  void OnMButtonDown(const input_event& event) override {
    ForwardToMap(map_view_input::kMButtonDown, event);
    Base::OnMButtonDown(event);
  }
  void OnMButtonUp(const input_event& event) override {
    ForwardToMap(map_view_input::kMButtonUp, event);
    Base::OnMButtonUp(event);
  }
  void OnRButtonDblClk(const input_event& event) override {
    ForwardToMap(map_view_input::kRButtonDblClk, event);
    Base::OnRButtonDblClk(event);
  }
  void OnKeyDown(const input_event& event) override {
    ForwardToMap(map_view_input::kKeyDown, event);
    Base::OnKeyDown(event);
  }
  void OnKeyUp(const input_event& event) override {
    ForwardToMap(map_view_input::kKeyUp, event);
    Base::OnKeyUp(event);
  }
  void OnLButtonRepeat() override {
    ForwardToMap(map_view_input::kLButtonRepeat, {});
    Base::OnLButtonRepeat();
  }
  void OnRButtonRepeat() override {
    ForwardToMap(map_view_input::kRButtonRepeat, {});
    Base::OnRButtonRepeat();
  }
  void OnMButtonRepeat() override {
    ForwardToMap(map_view_input::kMButtonRepeat, {});
    Base::OnMButtonRepeat();
  }

 protected:
  // Whether the dialog shows the map now.
  virtual bool IsOnMap() const = 0;
  // The event to the map view while the dialog shows the map; true when it went there.
  bool ForwardToMap(map_view_input input, const input_event& event) {
    if (!IsOnMap()) return false;
    GetDataListSeams().HandleMapInput(input, event);
    return true;
  }
};
