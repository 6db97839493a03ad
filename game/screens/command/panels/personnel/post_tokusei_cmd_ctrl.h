// CStrategyPostTokuseiCmdCtrl (command 44, toolkit type 316): post appointment. The trait
// teaching panel in another order: an officer of the clan (step 0), one of the clan's posts
// in stock that he can take (step 1), the confirmation sheet (step 2). The appointment takes
// the post out of the clan's stock and puts the officer's old post back into it; the grant
// check before it is the teaching panel's (an officer at the trait limit gives one up).
#pragma once

#include <cstdint>

#include "game/command/personnel/post_appointment.h"
#include "game/screens/command/panels/tokusei_cmd_ctrl.h"

namespace post_cmd {
inline constexpr std::int32_t kCommand = 44;
inline constexpr std::int32_t kBarIcon = 29207;
inline constexpr std::int32_t kOfficerGuide = 18864;
inline constexpr std::int32_t kPostGuide = 18865;
// The bar's caption of a chosen post (its rank).
inline constexpr std::int32_t kPostCaption = 17329;
// The sheet's advice for one post and one officer, and otherwise.
inline constexpr std::int32_t kAdviceOne = 15806;
inline constexpr std::int32_t kAdviceOther = 15807;
inline constexpr std::int32_t kOfficerLayout = 30;
inline constexpr std::int32_t kPostTabs = 2;

// The sheet's values.
enum SheetLabel : std::size_t {
  kPostNow = 3,
  kPostAfter = 4,
  kLoyaltyNow = 5,
  kLoyaltyAfter = 6,
  kStockNow = 7,
  kStockAfter = 8,
};
// The sheet's pictures: the officer's loyalty mark now and once appointed.
enum SheetPicture : std::size_t { kMarkNow = 0, kMarkAfter = 1 };
}  // namespace post_cmd

class CStrategyPostTokuseiCmdCtrl final : public CStrategyTokuseiCmdCtrl {
 public:
  explicit CStrategyPostTokuseiCmdCtrl(widget* parent);

  void OnActivate() override;
  void OnNext() override;
  // Step 0's officer: another officer than the one step 0 was entered with clears the post.
  void SetOfficers(const GameList<CBushou*>& officers) override;
  // Step 1's post; the trait of its line the officer gives up.
  void SetTrait(const GameList<const CTokusei*>& traits) override;

  // The grant check of the built command: an officer at the trait limit first chooses a trait
  // to give up (false), then confirms it; the sheet shows the choice.
  bool VerifyTokuseiTeaching() override;

  // The post's loyalty score for the officer once appointed.
  static std::int32_t LoyaltyAfter(const CBushou* officer, const CTokusei* post);

 protected:
  CommandRefusal CheckAvailable() override;
  void ApplyRequest() override;
  // Step 0 the officers who can take a post in stock, step 1 the posts he can take.
  void ShowFirstStep() override;
  void ShowSecondStep() override;
  CPersonnelSheet* MakeSheet() override;

 private:
  // The first officer chosen when step 0 was last entered.
  const CBushou* previousOfficer_ = nullptr;
};
