// CStrategyOkurimonoCmdCtrl (command 29, toolkit type 309): a treasure sent as a gift to
// another clan's lord. Step 0 picks the base where the lord stays (the attitude legend
// beside it), step 1 the treasure from the storehouse's list, step 2 confirms on the summary
// page with the delivery days, the lord's attitude and the advisor's forecast. Every rule is
// the gift command's (okurimono_command.h): the target codes and their guide lines, the
// treasure list, the days, the advice and the execution.
#pragma once

#include <cstdint>
#include <string>

#include "game/command/diplomacy/okurimono_command.h"
#include "game/screens/command/panels/diplomacy/arrival_page.h"
#include "game/screens/command/panels/diplomacy/lord_place_pick.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"

class CGaikouShinyouPanel;
class CKahou;
class CStrategyOkurimonoCmdCtrl;

namespace okurimono_panel {
inline constexpr std::int32_t kCommand = okurimono::kCommand;
inline constexpr std::int32_t kTypeId = 309;
inline constexpr std::int32_t kKahouPageTypeId = 307;
inline constexpr std::int32_t kConfirmPageTypeId = 308;
inline constexpr std::int32_t kBarIcon = 29194;
inline constexpr std::int32_t kTopBarState = 2;
inline constexpr std::int32_t kCameraMode = 3;
// The guide lines: the map step's rest line, the treasure list's.
inline constexpr std::int32_t kGuideMap = 18234;
inline constexpr std::int32_t kGuideKahou = 18229;
// The bar's captions: the target's attitude, the treasure's grade.
inline constexpr std::int32_t kAttitudeCaption = 17328;
inline constexpr std::int32_t kGradeCaption = 17329;
// The treasure list's columns.
inline constexpr std::int32_t kKahouTabs = 3;
inline constexpr std::int32_t kNoPickZoomLevel = kLordPlaceNoPickZoomLevel;
// The advisor's line of a target that still holds the score of an earlier gift.
inline constexpr std::int32_t kAdviceScoreHeld = 16209;
}  // namespace okurimono_panel

// The treasure list: its pick goes to the panel at once.
class COkurimonoKahouPage final : public CStrategySelKahouWidget {
 public:
  COkurimonoKahouPage(widget* parent, CStrategyOkurimonoCmdCtrl* panel);
  int32_t GetTypeId() const override { return okurimono_panel::kKahouPageTypeId; }
  void OnPicked(const std::vector<void*>& selection) override;

 private:
  CStrategyOkurimonoCmdCtrl* panel_;
};

// The summary page.
class COkurimonoConfirmWidget final : public CArrivalConfirmPage {
 public:
  COkurimonoConfirmWidget(widget* parent, CStrategyOkurimonoCmdCtrl* panel);
  int32_t GetTypeId() const override { return okurimono_panel::kConfirmPageTypeId; }
  void Fill() override;

 private:
  CStrategyOkurimonoCmdCtrl* panel_;
};

class CStrategyOkurimonoCmdCtrl final : public CStrategyPanelWizardCmdCtrl,
                                        public ILordPlaceCommand {
 public:
  explicit CStrategyOkurimonoCmdCtrl(widget* parent);

  int32_t GetTypeId() const override { return okurimono_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == okurimono_panel::kTypeId || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  // Only while the strategy scene is current.
  bool CanActivate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  std::int32_t GetCameraMode() override { return okurimono_panel::kCameraMode; }
  // The treasure step has no officers.
  void SetOfficers(const GameList<CBushou*>& officers) override;

  // The map step's click: nothing at zoom level 5; else target, days and the next step.
  void OnTargetPicked(CMapObject* object) override;
  void OnKahouPicked(CKahou* treasure);
  // The code of the object as the gift's target, and its guide line.
  std::int32_t CheckTarget(const CMapObject* object) const override;
  std::string GuideOf(std::int32_t code, const CMapObject* object) const override;
  const OkurimonoRequest& Request() const { return request_; }
  CMapObject* GetTargetObject() const { return targetObject_; }
  CGaikouShinyouPanel* GetLegend() const { return legend_; }

 protected:
  void OpenTargetStep() override;
  // The treasure list.
  void OpenOfficerStep() override;
  void OpenConfirmPage() override;
  const GameList<CBushou*>& RequestOfficers() const override { return noOfficers_; }
  void Execute() override;
  CommandRefusal PrepareNext() override;
  void ClearRequest() override;

 private:
  CommandRefusal CheckAvailable();

  OkurimonoRequest request_;
  CMapObject* targetObject_ = nullptr;
  GameList<CSeiryoku*> targets_;
  GameList<CBushou*> noOfficers_;
  CGaikouShinyouPanel* legend_ = nullptr;
};
