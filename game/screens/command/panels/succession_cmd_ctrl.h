// CStrategySuccessionCmdCtrl (command 41, toolkit type 327): succession. The player's lord
// picks his successor among his heirs (step 0), after the questions about maidens of
// another lineage and marriage ties that would not outlive him, and confirms on a sheet
// that shows the lord and the successor side by side (step 1); the headship passes at once.
#pragma once

#include <cstdint>

#include "game/command/personnel/succession_command.h"
#include "game/screens/command/panels/personnel_wizard.h"

namespace succession_cmd {
inline constexpr std::int32_t kCommand = 41;
inline constexpr std::int32_t kTypeId = 327;
inline constexpr std::int32_t kListPageType = 325;
inline constexpr std::int32_t kSheetType = 326;
inline constexpr std::int32_t kConfirmStep = 1;
inline constexpr std::int32_t kExitStep = 2;
inline constexpr std::int32_t kBarIcon = 29173;
inline constexpr std::int32_t kListGuide = 18611;
inline constexpr std::int32_t kListLayout = 34;

// The sheet's labels, pictures and ability rows (four of the lord's, then four of the
// successor's).
enum SheetLabel : std::size_t { kLordCaption = 0, kLordName = 1, kHeirCaption = 2, kHeirName = 3 };
enum SheetPicture : std::size_t { kLordFace = 0, kLordCrest = 1, kHeirFace = 2, kHeirCrest = 3 };
inline constexpr std::size_t kLordRows = 0;
inline constexpr std::size_t kHeirRows = 4;
}  // namespace succession_cmd

class CStrategySuccessionCmdCtrl : public CPersonnelWizardCmdCtrl {
 public:
  explicit CStrategySuccessionCmdCtrl(widget* parent);

  void OnActivate() override;
  std::int32_t GetConfirmStep() override { return succession_cmd::kConfirmStep; }
  std::int32_t GetExitStep() override { return succession_cmd::kExitStep; }
  void OpenStepPage(std::int32_t step) override;
  void OnNext() override;
  void OnExecute() override;

  // The successor is taken (no questions), shown on the bar, and the wizard moves on.
  virtual void SetChosenSuccessors(const GameList<CBushou*>& officers);
  const GameList<CBushou*>& GetChosenSuccessors() const { return chosen_; }
  bool HasOneSuccessor() const { return chosen_.size() == 1; }
  // The lord of the acting corps' clan, or null.
  CBushou* GetLord();

 protected:
  CommandRefusal CheckAvailable() override;
  void ClearRequest() override { chosen_.clear(); }

 private:
  GameList<CBushou*> chosen_;
  std::int32_t shownStep_ = -1;
};
