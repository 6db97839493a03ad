// The report lookups: slots filled per kind in order, refused arguments flagged.
#include "game/world/stratagems/report_msg.h"

#include "fixtures/world/test_world.h"
#include "game/resource/msg_args.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Looks up message 15704 with lists of officer and text arguments, then checks the finished string
// and the error flag. Named gives an officer a status and both names so that his slot has
// something to print. The flag is shared between lookups and each lookup starts it afresh, so a
// test reads it before it makes the next call.
class ReportMsgTest : public ::testing::Test {
 protected:
  CBushou& Named(std::int32_t id, const char* family, const char* given) {
    CBushou& officer = world_.Bushou(id);
    officer.SetStatus(BushouStatus::General);
    officer.SetFamilyName(family);
    officer.SetGivenName(given);
    return officer;
  }

  fixtures::TestWorld world_;
};

TEST_F(ReportMsgTest, ArgumentsFillTheNextSlotOfTheirKind) {
  const CBushou& a = Named(10, "Oda", "Nobunaga");
  const CBushou& b = Named(11, "Akechi", "Mitsuhide");
  const std::string text = GetReportMsg(
      15704, {ReportArg::B(&a), ReportArg::L(&b), ReportArg::B(&b), ReportArg::T("words")});
  // Slots are printed by kind, not in argument order. The two B arguments give a and then b,
  // although the L argument stood between them; b follows as the L slot and the text comes last.
  EXPECT_EQ(text, "msg 15704 Nobunaga Oda|Mitsuhide Akechi||Mitsuhide Akechi||words");
  EXPECT_FALSE(GetMsgErrorFlag());
}

TEST_F(ReportMsgTest, AnOfficerWhoLeftTheGameStillGivesTheTextWithTheErrorFlag) {
  const CBushou& a = Named(10, "Oda", "Nobunaga");
  CBushou& gone = Named(2500, "Imagawa", "Yoshimoto");
  gone.Reset();
  const std::string text = GetReportMsg(15704, {ReportArg::B(&gone), ReportArg::B(&a)});
  EXPECT_TRUE(GetMsgErrorFlag());
  // The message number and the other officer must survive a refused argument. What the refused
  // slot prints is left open.
  EXPECT_EQ(text.rfind("msg 15704 ", 0), 0u);
  EXPECT_NE(text.find("Nobunaga Oda"), std::string::npos);
  // The next lookup starts clean.
  GetReportMsg(15704, {ReportArg::B(&a)});
  EXPECT_FALSE(GetMsgErrorFlag());
}

TEST_F(ReportMsgTest, ATwentiethArgumentOfOneKindIsRefused) {
  const CBushou& a = Named(10, "Oda", "Nobunaga");
  // Nineteen arguments of one kind still fit, which fixes the upper edge; the call below passes
  // twenty.
  const std::initializer_list<ReportArg> nineteen = {
      ReportArg::B(&a), ReportArg::B(&a), ReportArg::B(&a), ReportArg::B(&a), ReportArg::B(&a),
      ReportArg::B(&a), ReportArg::B(&a), ReportArg::B(&a), ReportArg::B(&a), ReportArg::B(&a),
      ReportArg::B(&a), ReportArg::B(&a), ReportArg::B(&a), ReportArg::B(&a), ReportArg::B(&a),
      ReportArg::B(&a), ReportArg::B(&a), ReportArg::B(&a), ReportArg::B(&a)};
  GetReportMsg(15704, nineteen);
  EXPECT_FALSE(GetMsgErrorFlag());
  GetReportMsg(15704, {ReportArg::B(&a), ReportArg::B(&a), ReportArg::B(&a), ReportArg::B(&a),
                       ReportArg::B(&a), ReportArg::B(&a), ReportArg::B(&a), ReportArg::B(&a),
                       ReportArg::B(&a), ReportArg::B(&a), ReportArg::B(&a), ReportArg::B(&a),
                       ReportArg::B(&a), ReportArg::B(&a), ReportArg::B(&a), ReportArg::B(&a),
                       ReportArg::B(&a), ReportArg::B(&a), ReportArg::B(&a), ReportArg::B(&a)});
  EXPECT_TRUE(GetMsgErrorFlag());
}

}  // namespace
