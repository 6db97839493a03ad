// CStrategyGundanDissolveCmdCtrl (command 46, toolkit type 272): the dissolution of one of
// the player clan's corps into the lord's corps. Step 0 picks the corps by one of its bases on
// the map (CGundanDissolveMapInput; a base of an inactive corps is refused with 17707), step 1
// shows the corps change confirmation (CGundanDissolveConfirmWidget); execution is the built
// ExecuteGundanDissolve. The chosen corps stays the preselection for the next opening.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/screens/command/panels/base_pick_handler.h"
#include "game/screens/command/panels/corps/gundan_cmd_ctrl.h"
#include "game/screens/command/panels/corps/gundan_confirm_page.h"

class CGundan;
class CStrategyGundanDissolveCmdCtrl;

namespace gundan_dissolve_panel {
inline constexpr std::int32_t kCommand = 46;
inline constexpr std::int32_t kTypeId = 272;
inline constexpr std::int32_t kPickStep = 0;
inline constexpr std::int32_t kConfirmStep = 1;
inline constexpr std::int32_t kExitStep = 2;
inline constexpr std::int32_t kBarIcon = 29491;
inline constexpr std::int32_t kBarPageCount = 2;
inline constexpr std::int32_t kTopBarState = 16;
// Guide texts: nothing under the pointer, a corps that can be dissolved.
inline constexpr std::int32_t kGuideNothing = 17721;
inline constexpr std::int32_t kGuideCandidate = 17722;
}  // namespace gundan_dissolve_panel

// The corps pick of step 0.
class CGundanDissolveMapInput final : public CBasePickHandler {
 public:
  explicit CGundanDissolveMapInput(CStrategyGundanDissolveCmdCtrl* panel);

 protected:
  bool Offer(CKyoten* under) override;
  void Pick(CKyoten* base, std::int32_t x, std::int32_t y) override;

 private:
  CStrategyGundanDissolveCmdCtrl* panel_;
};

class CGundanDissolveConfirmWidget final : public CGundanChangeConfirmPage {
 public:
  CGundanDissolveConfirmWidget(widget* parent, CStrategyGundanDissolveCmdCtrl* owner);

 protected:
  GundanCommandRequest Request() const override;

 private:
  CStrategyGundanDissolveCmdCtrl* panel_;
};

class CStrategyGundanDissolveCmdCtrl final : public CGundanCmdCtrl {
 public:
  explicit CStrategyGundanDissolveCmdCtrl(widget* parent);

  int32_t GetTypeId() const override { return gundan_dissolve_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == gundan_dissolve_panel::kTypeId || CGundanCmdCtrl::IsKindOf(id);
  }
  void Initialize() override;
  void OnActivate() override;
  void OpenStepPage(std::int32_t step) override;
  std::int32_t GetCameraMode() override { return 1; }
  std::int32_t GetConfirmStep() override { return gundan_dissolve_panel::kConfirmStep; }
  std::int32_t GetExitStep() override { return gundan_dissolve_panel::kExitStep; }
  bool IsMapCandidate(const CEntityRef& entity, bool report) override;

  // A base whose corps can be dissolved; with show a refusal's reason becomes the guide text.
  bool IsDissolveCandidate(const CKyoten* base, bool show);
  // The map pick's choice; the wizard moves on.
  void SetDissolveGundan(CGundan* corps);

  CGundan* GetChosenGundan() const { return corps_; }
  const std::vector<CKyoten*>& Candidates() const { return candidates_; }
  CGundanDissolveMapInput* Picker() const { return picker_; }

 protected:
  bool CheckPossible(std::string* reason) override;
  void Execute() override;

 private:
  CGundan* corps_ = nullptr;
  std::vector<CKyoten*> candidates_;
  CGundanDissolveMapInput* picker_ = nullptr;
};
