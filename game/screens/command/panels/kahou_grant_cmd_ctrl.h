// CStrategyKahouGrantCmdCtrl (command 39, toolkit type 320): treasure grant. The player picks
// an officer of his clan (step 0), one of the clan's treasures he would value (step 1),
// ordered by the loyalty he would have with it, and confirms on a sheet of the loyalty, the
// clan's treasure count and the treasure the officer hands back (step 2). Execute-and-
// continue starts again at step 0 while the command stays available.
#pragma once

#include <cstdint>

#include "game/command/personnel/kahou_grant.h"
#include "game/screens/command/panels/personnel_wizard.h"

class CKahou;

namespace kahou_grant_cmd {
inline constexpr std::int32_t kCommand = 39;
inline constexpr std::int32_t kTypeId = 320;
inline constexpr std::int32_t kRecipientPageType = 317;
inline constexpr std::int32_t kTreasurePageType = 318;
inline constexpr std::int32_t kSheetType = 319;
inline constexpr std::int32_t kConfirmStep = 2;
inline constexpr std::int32_t kExitStep = 3;
inline constexpr std::int32_t kBarIcon = 29176;
// The bar's worker field.
inline constexpr std::uint32_t kBarFields = 1u << 2;
inline constexpr std::int32_t kSheetButtonState = 8;
inline constexpr std::int32_t kRecipientGuide = 18641;
inline constexpr std::int32_t kTreasureGuide = 18642;
inline constexpr std::int32_t kTreasureCaption = 17329;
inline constexpr std::int32_t kRecipientLayout = 32;
// The treasure list's "Main" with its "New Loyalty" column.
inline constexpr std::int32_t kTreasureTabs = 4;

enum SheetLabel : std::size_t {
  kLoyaltyNow = 3,
  kLoyaltyAfter = 4,
  kCountNow = 5,
  kCountAfter = 6,
  kReturned = 7,
};
enum SheetPicture : std::size_t { kIconNow = 0, kIconAfter = 1 };
}  // namespace kahou_grant_cmd

class CStrategyKahouGrantCmdCtrl : public CPersonnelWizardCmdCtrl {
 public:
  explicit CStrategyKahouGrantCmdCtrl(widget* parent);

  void OnActivate() override;
  std::int32_t GetConfirmStep() override { return kahou_grant_cmd::kConfirmStep; }
  std::int32_t GetExitStep() override { return kahou_grant_cmd::kExitStep; }
  std::int32_t GetButtonState() override;
  void OpenStepPage(std::int32_t step) override;
  void OnNext() override;
  void OnExecute() override;
  void OnExecuteAndContinue() override;

  virtual void SetRecipients(const GameList<CBushou*>& recipients);
  virtual void SetTreasures(const GameList<CKahou*>& treasures);
  const GameList<CBushou*>& GetRecipients() const { return params_.recipients; }
  const GameList<CKahou*>& GetTreasures() const { return params_.treasures; }
  bool IsComplete() const { return params_.IsComplete(); }

 protected:
  CommandRefusal CheckAvailable() override;
  void ClearRequest() override;

 private:
  KahouGrantParams params_;
  // The recipient chosen when step 0 was last entered.
  const CBushou* previousRecipient_ = nullptr;
  std::int32_t shownStep_ = -1;
};
