// CStrategyTsuihouCmdCtrl (command 42, toolkit type 330): officer banishment. The player
// chooses any number of the clan's generals but the lord (step 0), answers the questions
// the choice raises (busy officers, corps left without a commander, marriage links with other
// clans; a No keeps the officer page and its selection), sees the clan's officer, kin and
// treasure counts before and after (step 1) and executes; the officers leave the clan.
#pragma once

#include <cstdint>

#include "game/command/personnel/tsuihou_command.h"
#include "game/screens/command/panels/personnel_wizard.h"

namespace tsuihou_cmd {
inline constexpr std::int32_t kCommand = 42;
inline constexpr std::int32_t kTypeId = 330;
inline constexpr std::int32_t kSelectPageType = 328;
inline constexpr std::int32_t kSheetType = 329;
inline constexpr std::int32_t kConfirmStep = 1;
inline constexpr std::int32_t kExitStep = 2;
inline constexpr std::int32_t kBarIcon = 29242;
inline constexpr std::int32_t kGuide = 18621;
inline constexpr std::int32_t kOfficerLayout = 30;

// The sheet's values: officers, kin and treasures before and after.
enum SheetLabel : std::size_t {
  kOfficersBefore = 3,
  kKinBefore = 4,
  kTreasuresBefore = 5,
  kOfficersAfter = 6,
  kKinAfter = 7,
  kTreasuresAfter = 8,
};
}  // namespace tsuihou_cmd

class CStrategyTsuihouCmdCtrl final : public CPersonnelWizardCmdCtrl {
 public:
  explicit CStrategyTsuihouCmdCtrl(widget* parent);

  void OnActivate() override;
  std::int32_t GetConfirmStep() override { return tsuihou_cmd::kConfirmStep; }
  std::int32_t GetExitStep() override { return tsuihou_cmd::kExitStep; }
  void OpenStepPage(std::int32_t step) override;
  // On the officer page: the chosen officers through the questions, then the sheet.
  void OnNext() override;
  // Banishes the request's officers; the command ends.
  void OnExecute() override;

  // The officers chosen on the page, checked by the built questions; false (the page and its
  // selection stay) on a No.
  bool OnOfficersChosen(const std::vector<CBushou*>& chosen);
  const TsuihouRequest& GetRequest() const { return request_; }

 protected:
  CommandRefusal CheckAvailable() override;
  void ClearRequest() override;

 private:
  TsuihouRequest request_;
};
