// Rename events and policy kinds: their saved forms byte for byte.
#include "game/world/records/kaimei.h"

#include "fixtures/world/record_bytes.h"
#include "fixtures/world/test_world.h"
#include "game/world/records/seisaku_kind.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fixtures::RecordBytes;
using fixtures::RecordPart;

// Rename events and policy kinds are loaded from patterned bytes and saved again, and the output
// must equal the input. An event also carries references, stored as ids and turned into pointers
// on loading, so its tests need a world whose records can be looked up. A policy kind is just a
// name and needs none.
TEST(KaimeiTest, SavedFormRoundTripsByteForByte) {
  fixtures::TestWorld world;
  const std::vector<std::uint8_t> bytes = RecordBytes()
                                              .Pattern(15 + 19 + 15 + 15)  // the four texts
                                              .Pattern(4)                  // year
                                              .Id(1500)                    // officer
                                              .Id(600)                     // base
                                              .Id(-1)                      // partner
                                              .Id(54)                      // context
                                              .Id(0)                       // prerequisite
                                              .Pattern(4 + 4 + 4 + 1 + 1)  // type .. blocked
                                              .Bytes();
  // 64 bytes of text, 4 for the year, five ids of two bytes each, then 4 + 4 + 4 + 1 + 1 = 14,
  // which makes 92.
  ASSERT_EQ(bytes.size(), 64u + 4 + 10 + 14);
  CKaimei& event = *world.Record<CKaimei>(3);
  EXPECT_EQ(fixtures::LoadThenSave(event, bytes, RecordPart::Saved), bytes);
  EXPECT_EQ(event.GetBushou(), &world.Bushou(1500));
  EXPECT_EQ(event.GetKyoten(), world.Record<CKyoten>(600));
  // Id -1 stands for no record and loads as null, whereas id 0 below is a real record.
  EXPECT_EQ(event.GetPartner(), nullptr);
  EXPECT_EQ(event.GetContext(), world.Record<CKaimei>(54));
  EXPECT_EQ(event.GetPrerequisite(), world.Record<CKaimei>(0));
  EXPECT_TRUE(event.IsValid());
}

TEST(KaimeiTest, AnEventWithoutOfficerOrBaseIsFree) {
  fixtures::TestWorld world;
  CKaimei& event = *world.Record<CKaimei>(4);
  EXPECT_FALSE(event.IsValid());
  std::snprintf(event.familyName, sizeof event.familyName, "Hashiba");
  std::snprintf(event.givenName, sizeof event.givenName, "Hideyoshi");
  // The two name parts are joined with no space between them.
  EXPECT_STREQ(event.GetName(), "HashibaHideyoshi");
}

TEST(SeisakuKindTest, TenNameBytesRoundTripAndATenCharacterNameHasNoTerminator) {
  const std::vector<std::uint8_t> bytes = RecordBytes().Pattern(10).Bytes();
  CSeisakuKind kind;
  EXPECT_EQ(fixtures::LoadThenSave(kind, bytes, RecordPart::Saved), bytes);
  // Exactly ten characters fill the stored name, so GetName has to supply the end of the string
  // itself.
  kind.SetName("Governance");
  EXPECT_STREQ(kind.GetName(), "Governance");
  kind.SetName("Much too long a name");
  EXPECT_STREQ(kind.GetName(), "Much too l");
  // Validity depends on the name, so emptying it frees the record.
  kind.SetName("");
  EXPECT_FALSE(kind.IsValid());
}

}  // namespace
