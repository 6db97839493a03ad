// CStrategyMarriageCmdCtrl (command 40, toolkit type 324): marriage. The player picks a groom
// among his clan's officers (step 0), a bride among the clan's maidens he may marry (step 1)
// and confirms on a sheet that shows the groom's loyalty now and after the marriage (step 2);
// the marriage takes effect at once. Choosing another groom empties the chosen bride.
#pragma once

#include <cstdint>

#include "game/command/personnel/marriage_command.h"
#include "game/screens/command/panels/personnel_wizard.h"

namespace marriage_cmd {
inline constexpr std::int32_t kCommand = 40;
inline constexpr std::int32_t kTypeId = 324;
inline constexpr std::int32_t kGroomPageType = 321;
inline constexpr std::int32_t kBridePageType = 322;
inline constexpr std::int32_t kSheetType = 323;
inline constexpr std::int32_t kConfirmStep = 2;
inline constexpr std::int32_t kExitStep = 3;
inline constexpr std::int32_t kBarIcon = 29145;
inline constexpr std::int32_t kGroomGuide = 18616;
inline constexpr std::int32_t kBrideGuide = 18617;
// The officer list's layouts of the groom and the bride pages.
inline constexpr std::int32_t kGroomLayout = 31;
inline constexpr std::int32_t kBrideLayout = 39;

// The sheet's labels and pictures.
enum SheetLabel : std::size_t { kCaption = 0, kGroomName = 1, kLoyaltyNow = 2, kLoyaltyAfter = 3 };
enum SheetPicture : std::size_t { kFace = 0, kCrest = 1, kIconNow = 2, kIconAfter = 3 };
}  // namespace marriage_cmd

class CStrategyMarriageCmdCtrl : public CPersonnelWizardCmdCtrl {
 public:
  explicit CStrategyMarriageCmdCtrl(widget* parent);

  void OnActivate() override;
  std::int32_t GetConfirmStep() override { return marriage_cmd::kConfirmStep; }
  std::int32_t GetExitStep() override { return marriage_cmd::kExitStep; }
  void OpenStepPage(std::int32_t step) override;
  void OnNext() override;
  void OnExecute() override;

  virtual void SetGroom(const GameList<CBushou*>& grooms);
  virtual void SetBride(const GameList<CBushou*>& brides);
  const GameList<CBushou*>& GetGrooms() const { return request_.grooms; }
  const GameList<CBushou*>& GetBrides() const { return request_.brides; }
  bool IsComplete() const { return request_.IsComplete(); }

 protected:
  CommandRefusal CheckAvailable() override;
  void ClearRequest() override;

 private:
  CMarriageRequest request_;
  // The groom chosen when the groom page was last opened.
  const CBushou* rememberedGroom_ = nullptr;
  std::int32_t shownStep_ = -1;
};
