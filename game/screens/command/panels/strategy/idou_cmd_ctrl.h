// CStrategyIdouCmdCtrl (command 21, toolkit type 254): the officer transfer. A group of the
// player clan's officers moves from one of its bases to another under one kind-7 order:
//
//   step 0  the new base, picked on the map among the clan's free bases that some other base
//           can send an officer to (CIdouMapInput, mode 0);
//   step 1  the old base, picked on the map among the bases that can send someone there
//           (mode 1); a refused base explains itself in the guide text;
//   step 2  the officers on the two-list page (CIdouSelBushouWidget): the new base's
//           residents on the left, the old base's candidates on the right, the leader marked;
//   step 3  the new base's future residents (CIdouConfirmWidget);
//   4       done, -1 after quitting.
//
// The panel only fills the built IdouRequest: the checks after the choice are
// ConfirmIdouOfficers, the execution ExecuteIdou. Another new base clears the old base and
// the officers, another old base the officers.
#pragma once

#include <cstdint>
#include <vector>

#include "game/command/strategy/idou_command.h"
#include "game/screens/command/panels/base_pick_handler.h"
#include "game/screens/command/panels/personnel_wizard.h"
#include "game/screens/command/wizard/strategy_2list_sel_bushou.h"

class CKyoten;
class CListCtrlBase;
class CStrategyIdouCmdCtrl;

namespace idou_panel {
inline constexpr std::int32_t kCommand = 21;
inline constexpr std::int32_t kTypeId = 254;
inline constexpr std::int32_t kOfficerPageTypeId = 252;
inline constexpr std::int32_t kConfirmTypeId = 329;
inline constexpr std::int32_t kNewBaseStep = 0;
inline constexpr std::int32_t kOldBaseStep = 1;
inline constexpr std::int32_t kOfficerStep = 2;
inline constexpr std::int32_t kConfirmStep = 3;
inline constexpr std::int32_t kExitStep = 4;
inline constexpr std::int32_t kBarIcon = 29159;
inline constexpr std::int32_t kBarPageCount = 4;
inline constexpr std::int32_t kTopBarState = 9;
inline constexpr std::int32_t kMapCameraMode = 2;
inline constexpr std::int32_t kListLayout = 1;
// Guide texts: the panel's first text, no base hovered (new, old), a pickable base hovered
// (new, old), a destination nobody can be sent to, the officer page.
inline constexpr std::int32_t kFirstText = 18650;
inline constexpr std::int32_t kGuideNoNewBase = 18653;
inline constexpr std::int32_t kGuideNoOldBase = 18652;
inline constexpr std::int32_t kGuideNewBase = 18822;
inline constexpr std::int32_t kGuideOldBase = 18821;
inline constexpr std::int32_t kGuideNobody = 18763;
inline constexpr std::int32_t kGuideOfficers = 18654;
inline constexpr std::int32_t kIgnoredZoomLevel = 5;
inline constexpr std::int32_t kConfirmButtons = 7;
inline constexpr std::int32_t kConfirmAndContinueButtons = 8;
}  // namespace idou_panel

// The map pick of steps 0 (mode 0, the new base) and 1 (mode 1, the old base).
class CIdouMapInput final : public CBasePickHandler {
 public:
  explicit CIdouMapInput(CStrategyIdouCmdCtrl* panel);

  // The base pick's refresh; while the new base is chosen the map's marks leave out the bases
  // a transfer of the player's clan is already bound for (they stay pickable).
  void Refresh() override;

 protected:
  bool Offer(CKyoten* under) override;
  void Pick(CKyoten* base, std::int32_t x, std::int32_t y) override;

 private:
  CStrategyIdouCmdCtrl* panel_;
};

class CIdouSelBushouWidget final : public CStrategy2ListSelBushouWidget {
 public:
  CIdouSelBushouWidget(widget* parent, CStrategyIdouCmdCtrl* owner, std::int32_t candidateMax);

  int32_t GetTypeId() const override { return idou_panel::kOfficerPageTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == idou_panel::kOfficerPageTypeId || CStrategy2ListSelBushouWidget::IsKindOf(id);
  }
};

// The new base's future residents, listed once officers are chosen for an active base.
class CIdouConfirmWidget final : public CResidentsConfirmSheet {
 public:
  CIdouConfirmWidget(widget* parent, CStrategyIdouCmdCtrl* owner);

  bool IsRequestComplete() const override;

 protected:
  const IdouRequest& Request() const override;
  std::vector<CBushou*> CollectResidents() const override;
  void SortListed(std::vector<CBushou*>& officers) const override;
  bool ListsOnlyAMove() const override { return true; }

 private:
  CStrategyIdouCmdCtrl* panel_;
};

class CStrategyIdouCmdCtrl final : public CPersonnelWizardCmdCtrl {
 public:
  explicit CStrategyIdouCmdCtrl(widget* parent);

  void Initialize() override;
  void OnActivate() override;
  void OnDeactivate() override;
  std::int32_t GetButtonState() override;
  std::int32_t GetCameraMode() override;
  std::int32_t GetConfirmStep() override { return idou_panel::kConfirmStep; }
  std::int32_t GetExitStep() override { return idou_panel::kExitStep; }
  void OpenStepPage(std::int32_t step) override;
  // On the officer step: the checks after the choice (ConfirmIdouOfficers).
  void OnNext() override;
  void OnExecute() override;
  void OnExecuteAndContinue() override;
  bool IsMapCandidate(const CEntityRef& entity, bool report) override;

  // The map steps' results (ignored at the farthest zoom level).
  void SetNewBase(CKyoten* base);
  void SetOldBase(CKyoten* base);
  void ShowGuide(std::int32_t msgId, const CKyoten* base = nullptr);

  const IdouRequest& Request() const { return request_; }
  CKyoten* GetOldBase() const { return oldBase_; }
  const std::vector<CKyoten*>& Candidates() const { return candidates_; }
  // The new base's residents in the left list's order.
  std::vector<CBushou*> CollectResidents() const;
  CIdouMapInput* Picker() const { return picker_; }

 protected:
  CommandRefusal CheckAvailable() override { return CheckIdouAvailable(); }
  void ClearRequest() override;

 private:
  void CollectCandidates(std::int32_t step);
  void OpenOfficerPage();

  IdouRequest request_;
  CKyoten* oldBase_ = nullptr;
  // The base of the running map step: a pick of another one clears what depends on it.
  CKyoten* mapStepBase_ = nullptr;
  std::vector<CKyoten*> candidates_;
  CIdouMapInput* picker_ = nullptr;
  std::int32_t shownStep_ = -1;
};
