// The diplomacy proposal record.
#include "game/world/clans/gaikou_proposal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

namespace {

// Checks the values a proposal record holds after an explicit clear and after construction.
TEST(GaikouProposalTest, ClearSetsTheTenFirstFieldsToZeroTheNextThreeToMinusOneTheLastTwoToZero) {
  static_assert(std::is_trivially_copyable_v<CGaikouProposal>);
  CGaikouProposal proposal;
  // The 0x55 fill leaves no field at its expected value, so each check proves that Clear wrote it.
  // Overwriting raw bytes is allowed only because the type is trivially copyable, as asserted
  // above.
  std::memset(static_cast<void*>(&proposal), 0x55, sizeof proposal);
  proposal.Clear();
  EXPECT_EQ(proposal.object, nullptr);
  EXPECT_EQ(proposal.amount, 0);
  EXPECT_EQ(proposal.bride, nullptr);
  EXPECT_EQ(proposal.groom, nullptr);
  EXPECT_EQ(proposal.mediator, nullptr);
  EXPECT_EQ(proposal.extra5, 0);
  EXPECT_EQ(proposal.value, 0);
  EXPECT_EQ(proposal.extra7, 0);
  EXPECT_EQ(proposal.extra8, 0);
  EXPECT_EQ(proposal.thirdClan, nullptr);
  EXPECT_EQ(proposal.coalitionIndex, -1);
  EXPECT_EQ(proposal.extra11, -1);
  EXPECT_EQ(proposal.extra12, -1);
  EXPECT_EQ(proposal.mediatedClan, nullptr);
  EXPECT_EQ(proposal.value2, 0);
}

TEST(GaikouProposalTest, ANewRecordIsCleared) {
  // Nothing can be assigned to a const record afterwards, so these values must come from
  // construction.
  const CGaikouProposal proposal;
  EXPECT_EQ(proposal.coalitionIndex, -1);
  EXPECT_EQ(proposal.extra12, -1);
  EXPECT_EQ(proposal.mediatedClan, nullptr);
  EXPECT_EQ(proposal.amount, 0);
}

}  // namespace
