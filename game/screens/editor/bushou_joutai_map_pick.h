// CJoutaiStartupMapPick: the status page's scenario choice and base picker over the start-up
// screen's strategy map. The choice is the editor's scenario list (CScenarioSelectCtrl) and
// the picker the clan choice's panel in the editor's mode (CDaimyouSelectCtrl), both made for
// the page and shown over its hidden frame. While the picker is open the base under the
// pointer is followed (sound 66 on a change, its clan shown in the picker) and a click on the
// map confirms it. The start-up scene's new-game set-up is not the editor's: while a panel of
// the pick runs no set-up scene is installed, so that the panels neither read nor write that
// set-up nor report their steps to the scene.
#pragma once

#include <cstdint>
#include <functional>

#include "game/screens/editor/bushou_joutai_dlg.h"

class CDaimyouSelectCtrl;
class INewGameSetupScene;
class CKyoten;
class CScenarioSelectCtrl;
class widget;

namespace joutai_map_pick {
inline constexpr int32_t kHoverSound = 66;
inline constexpr int32_t kConfirmSound = 35;
}  // namespace joutai_map_pick

class CJoutaiStartupMapPick final : public IJoutaiMapPick {
 public:
  // The base under the pointer; null over no base.
  using PointerBase = std::function<const CKyoten*()>;

  // The panels are made under the page; the pointer's base is the start-up screen's map
  // pick unless one is given.
  explicit CJoutaiStartupMapPick(widget* page, PointerBase pointerBase = {});
  ~CJoutaiStartupMapPick() override { Reattach(); }
  CJoutaiStartupMapPick(const CJoutaiStartupMapPick&) = delete;
  CJoutaiStartupMapPick& operator=(const CJoutaiStartupMapPick&) = delete;

  void OpenScenarioChoice() override;
  int32_t PollScenarioChoice() override;
  void OpenBasePicker() override;
  int32_t PollBasePicker() override;
  bool ConfirmBase() override;
  void CloseOpen() override;

  CScenarioSelectCtrl* ScenarioChoice() const { return scenarios_; }
  CDaimyouSelectCtrl* BasePicker() const { return picker_; }
  const CKyoten* GetHoveredBase() const { return hovered_; }

 private:
  void TrackPointer();
  void Detach();
  void Reattach();

  widget* page_;
  PointerBase pointerBase_;
  CScenarioSelectCtrl* scenarios_ = nullptr;
  CDaimyouSelectCtrl* picker_ = nullptr;
  const CKyoten* hovered_ = nullptr;
  const CKyoten* confirmed_ = nullptr;
  INewGameSetupScene* setupScene_ = nullptr;
  bool detached_ = false;
};
