// Message lookups over the world's records: the resolver's validity tests and names for
// every kind, and the presentation's lookup, which is the message data's.
#include "game/world/world_msg_args.h"

#include "fixtures/msg/msg_data_builder.h"
#include "fixtures/world/test_world.h"
#include "game/resource/get_msg.h"
#include "game/world/sim_presentation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

constexpr std::int32_t kMsgOfficersAndLord = 10940;
constexpr std::int32_t kMsgNineteenOfficersAndLord = 10941;
constexpr std::int32_t kMsgEveryKind = 10943;
constexpr std::int32_t kMsgPresented = 10944;

class WorldMsgArgsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("world_msg_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder_);
    std::string tags;
    for (int i = 1; i <= 19; ++i) tags += "{B" + std::to_string(i) + "}|";
    fixtures::MsgDataBuilder builder;
    builder.File("world_msg.h07", 10930, 10999)
        .Message(kMsgOfficersAndLord, "{B2}, {B1} and {L1}.")
        .Message(kMsgNineteenOfficersAndLord, tags + "{L1}")
        .Message(kMsgEveryKind, "{B1}|{L1}|{C1}|{M1}|{M2}|{M3}|{K1}|{U1}|{G1}")
        .Message(kMsgPresented, "{B1} of the {K1} at {M1}: {N1} {T1}");
    ASSERT_TRUE(builder.Write(folder_.string()));
    ASSERT_EQ(CMsgData::Instance().Load(folder_.string()), MsgLoadError::None);
    GetHeadlessPresentation().Clear();
  }
  void TearDown() override {
    GetHeadlessPresentation().Clear();
    std::filesystem::remove_all(folder_);
  }

  CBushou& Named(std::int32_t id, const char* given, const char* family) {
    CBushou& officer = world_.Bushou(id);
    officer.SetGivenName(given);
    officer.SetFamilyName(family);
    return officer;
  }

  fixtures::TestWorld world_;
  std::filesystem::path folder_;
};

TEST_F(WorldMsgArgsTest, TheWorldResolverIsInstalledWhileATestWorldLives) {
  EXPECT_EQ(GetMsgArgResolver(), &GetWorldMsgArgResolver());
}

TEST_F(WorldMsgArgsTest, OfficersAndALordFillTheirPlacesAndAnInvalidOfficerSetsTheFlag) {
  const CBushou& b1 = Named(1900, "Nobunaga", "Oda");
  const CBushou& b2 = Named(1901, "Hideyoshi", "Hashiba");
  const CBushou& l1 = Named(1902, "Ieyasu", "Tokugawa");
  EXPECT_STREQ(GetMsg(kMsgOfficersAndLord, &b1, &b2, Lord(&l1)),
               "Hideyoshi Hashiba, Nobunaga Oda and Ieyasu Tokugawa.");
  EXPECT_FALSE(GetMsgErrorFlag());

  // An officer slot without a name is a free record: not valid.
  const CBushou& free = world_.Bushou(3100);
  ASSERT_FALSE(free.IsValid());
  EXPECT_STREQ(GetMsg(kMsgOfficersAndLord, &b1, &free, Lord(&l1)),
               ", Nobunaga Oda and Ieyasu Tokugawa.");
  EXPECT_TRUE(GetMsgErrorFlag());
  ResetMsgArgs();
  EXPECT_FALSE(GetMsgErrorFlag());
  // Nor may a free record stand as a lord.
  EXPECT_STREQ(GetMsg(kMsgOfficersAndLord, &b1, &b2, Lord(&free)),
               "Hideyoshi Hashiba, Nobunaga Oda and .");
  EXPECT_TRUE(GetMsgErrorFlag());
}

// Every name comes in a scratch buffer of its own: twenty of them in one message pass the
// scratch ring's twenty buffers, and the result must still be whole.
TEST_F(WorldMsgArgsTest, TwentyNamesInOneMessageComeBackWhole) {
  std::vector<const CBushou*> officers;
  std::string expected;
  for (int i = 0; i < 20; ++i) {
    const std::string given = "G" + std::to_string(i);
    officers.push_back(&Named(1800 + i, given.c_str(), "F"));
    expected += given + " F" + (i < 19 ? "|" : "");
  }
  auto o = [&officers](int i) { return officers[static_cast<std::size_t>(i)]; };
  EXPECT_EQ(
      GetMsg(kMsgNineteenOfficersAndLord, o(0), o(1), o(2), o(3), o(4), o(5), o(6), o(7), o(8),
             o(9), o(10), o(11), o(12), o(13), o(14), o(15), o(16), o(17), o(18), Lord(o(19))),
      expected);
  EXPECT_FALSE(GetMsgErrorFlag());
  // A twentieth officer is left out and sets the flag.
  EXPECT_EQ(
      GetMsg(kMsgNineteenOfficersAndLord, o(0), o(1), o(2), o(3), o(4), o(5), o(6), o(7), o(8),
             o(9), o(10), o(11), o(12), o(13), o(14), o(15), o(16), o(17), o(18), o(19)),
      expected.substr(0, expected.rfind('|') + 1));
  EXPECT_TRUE(GetMsgErrorFlag());
}

TEST_F(WorldMsgArgsTest, EveryKindShowsItsRecordsName) {
  const CBushou& officer = Named(1900, "Nobunaga", "Oda");
  CSeiryoku& clan = world_.Seiryoku(5);
  world_.MakeSeiryokuValid(&clan, &world_.Bushou(1900));
  clan.SetName("Oda");
  CKyoten* base = world_.PlaceKyoten(100, &clan);
  world_.World().GetKyotenName(100)->SetName("Kiyosu");
  CKokujin* tribe = world_.PlaceKokujin(7, &clan);
  tribe->SetName("Iga");
  CButai* unit = world_.PlaceButai(3, &clan);
  CRengou* coalition = world_.World().GetRengou(0);
  world_.MakeRengouValid(coalition, &clan);
  const CMapObject* baseObject = base;
  const CMapObject* tribeObject = tribe;
  const CMapObject* unitObject = unit;
  // Units and coalitions have no display name of their own yet: their tags show "".
  EXPECT_STREQ(GetMsg(kMsgEveryKind, coalition, unit, &clan, unitObject, tribeObject, baseObject,
                      base, Lord(&officer), &officer),
               "Nobunaga Oda|Nobunaga Oda|Kiyosu Castle||Iga Tribe|Kiyosu Castle|Oda Clan||");
  EXPECT_FALSE(GetMsgErrorFlag());
}

// Each kind's own validity test: a record out of play sets the flag and leaves its place
// empty, and the rest of the text stays.
TEST_F(WorldMsgArgsTest, RecordsOutOfPlaySetTheFlag) {
  const CBushou& officer = Named(1900, "Nobunaga", "Oda");
  CSeiryoku& clan = world_.Seiryoku(5);
  world_.MakeSeiryokuValid(&clan, &world_.Bushou(1900));
  CKyoten* base = world_.PlaceKyoten(100, &clan);
  CKokujin* tribe = world_.PlaceKokujin(7, &clan);
  CButai* unit = world_.PlaceButai(3, &clan);
  world_.SetInactive(base);
  world_.SetInactive(tribe);
  world_.SetInactive(unit);
  const CMapObject* baseObject = base;
  const CMapObject* tribeObject = tribe;
  const CMapObject* unitObject = unit;
  const CMapObject* noObject = nullptr;
  CSeiryoku& freeClan = world_.Seiryoku(6);
  CRengou* freeCoalition = world_.World().GetRengou(1);
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"base", GetMsg(kMsgEveryKind, &officer, base)},
      {"base as map object", GetMsg(kMsgEveryKind, &officer, baseObject)},
      {"tribe", GetMsg(kMsgEveryKind, &officer, tribeObject)},
      {"unit as map object", GetMsg(kMsgEveryKind, &officer, unitObject)},
      {"null map object", GetMsg(kMsgEveryKind, &officer, noObject)},
      {"unit", GetMsg(kMsgEveryKind, &officer, static_cast<const CButai*>(unit))},
      {"clan", GetMsg(kMsgEveryKind, &officer, &freeClan)},
      {"coalition", GetMsg(kMsgEveryKind, &officer, freeCoalition)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, "Nobunaga Oda||||||||") << c.name;
  // The flag belongs to the last lookup.
  EXPECT_TRUE(GetMsgErrorFlag());
  const CWorldMsgArgResolver resolver;
  EXPECT_FALSE(resolver.IsValid(MsgArgKind::Base, base));
  EXPECT_FALSE(resolver.IsValid(MsgArgKind::MapObject, tribeObject));
  EXPECT_FALSE(resolver.IsValid(MsgArgKind::Unit, unit));
  EXPECT_FALSE(resolver.IsValid(MsgArgKind::Clan, &freeClan));
  EXPECT_FALSE(resolver.IsValid(MsgArgKind::Coalition, freeCoalition));
  EXPECT_TRUE(resolver.IsValid(MsgArgKind::Clan, &clan));
}

// The presentation's lookup is the message data's: the recorder keeps the request and
// answers with the expanded text.
TEST_F(WorldMsgArgsTest, ThePresentationLooksUpTheMessageData) {
  CBushou& officer = Named(1900, "Nobunaga", "Oda");
  CSeiryoku& clan = world_.Seiryoku(5);
  world_.MakeSeiryokuValid(&clan, &officer);
  clan.SetName("Oda");
  CKyoten* base = world_.PlaceKyoten(100, &clan);
  world_.World().GetKyotenName(100)->SetName("Kiyosu");
  const MsgArg args[] = {MsgArg::Of(&officer), MsgArg::Of(&clan), MsgArg::Of(base),
                         MsgArg::Number(-3), MsgArg::Text("now")};
  EXPECT_STREQ(GetSimPresentation().GetMsg(kMsgPresented, args, 5),
               "Nobunaga Oda of the Oda Clan at Kiyosu Castle: -3 now");
  EXPECT_FALSE(GetMsgErrorFlag());
  const CRecordingPresentation& recorder = GetHeadlessPresentation();
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].msgId, kMsgPresented);
  EXPECT_EQ(recorder.messages[0].args.size(), 5u);
  // A null text sets the flag like any refused argument; an id no file names gives "".
  const MsgArg noText[] = {MsgArg::Of(&officer), MsgArg::Text(nullptr)};
  EXPECT_STREQ(GetMsgOfArgs(kMsgPresented, noText, 2), "Nobunaga Oda of the  at :  ");
  EXPECT_TRUE(GetMsgErrorFlag());
  EXPECT_STREQ(GetMsgOfArgs(10999, args, 5), "");
  EXPECT_STREQ(GetSimPresentation().GetMsg(kMsgPresented, nullptr, 0), " of the  at :  ");
}

}  // namespace
