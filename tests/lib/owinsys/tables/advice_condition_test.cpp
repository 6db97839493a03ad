// The coalition advice answers 15957 exactly when the availability check answers 0.
#include "lib/owinsys/tables/advice_condition.h"

#include <gtest/gtest.h>

namespace {

int32_t g_result = 0;
int32_t g_seenMessage = -1;

int32_t FakeCheck(int32_t* messageId) {
  g_seenMessage = *messageId;
  if (g_result != 0) *messageId = 18344;
  return g_result;
}

TEST(AdviceCondition, AdvisesOnlyWhenTheCommandIsAvailable) {
  SetCoalitionCheck(&FakeCheck);
  for (int32_t r = 0; r <= 6; ++r) {
    g_result = r;
    g_seenMessage = -1;
    EXPECT_EQ(AdviseCoalitionCommand(), r == 0 ? 15957 : 0) << r;
    EXPECT_EQ(g_seenMessage, 0);  // the message id starts at 0
  }
  SetCoalitionCheck(nullptr);
  EXPECT_EQ(AdviseCoalitionCommand(), 0);
}

}  // namespace
