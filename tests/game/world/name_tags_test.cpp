// Name tags expanded into the current names of a test world's officers and bases.
#include "game/world/name_tags.h"

#include "fixtures/world/test_world.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/text/mbcs.h"
#include "lib/owinsys/text/text_buffer_ring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class NameTagsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CBushou& officer = world_.Bushou(12);
    officer.SetGivenName("Nobunaga");
    officer.SetFamilyName("Oda");
    officer.SetSingleWordName(0);
    clan_ = &world_.Seiryoku(2);
    base_ = world_.PlaceKyoten(6, clan_);
    base_->SetName("Kiyosu");
  }

  std::string Expand(const char* text, bool twoLines = false) {
    std::string out(TextBufferRing::kChars, '#');
    ExpandNameTags(text, out.data(), twoLines);
    return out.c_str();
  }

  fixtures::TestWorld world_;
  CSeiryoku* clan_ = nullptr;
  CKyoten* base_ = nullptr;
};

TEST_F(NameTagsTest, TagsBecomeTheRecordsNames) {
  const std::string baseName = base_->GetName();
  struct Case {
    const char* text;
    std::string expanded;
  };
  const Case cases[] = {
      {"[bs12] rides out", "Oda rides out"},
      {"[bm12]", "Nobunaga"},
      {"[b12] of Owari", "Nobunaga Oda of Owari"},
      {"At [c6].", "At " + baseName + "."},
      {"[x] gone", " gone"},  // a tag without b or c
      {"[12]", ""},
      {"[b 1 2]", "Nobunaga Oda"},          // bytes other than digits are ignored
      {"[zb12]", "Nobunaga Oda"},           // ... also before the tag letter
      {"[b12] [b99999]", "Nobunaga Oda "},  // no such officer
      {"[c7]", ""},                         // a base off the map
      {"[cuh]", ""},                        // no player clan
      {"Ends [b3", "Ends "},                // an unclosed tag ends the text
      {"Ends [", "Ends "},
      {"plain \xA1 text", "plain \xA1 text"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Expand(c.text), c.expanded) << c.text;
  EXPECT_EQ(Expand(nullptr), "");
}

TEST_F(NameTagsTest, TheTwoLineFlagGivesTheTwoLineName) {
  EXPECT_EQ(Expand("[b12]", true), "Nobunaga\nOda");
  EXPECT_EQ(Expand("[bs12]", true), "Oda");
}

TEST_F(NameTagsTest, TheHomeBaseTagNamesThePlayersHomeBase) {
  world_.GameState().SetPlayerGundan(world_.CorpsOf(clan_));
  ASSERT_EQ(GetPlayerSeiryoku(), clan_);
  EXPECT_EQ(Expand("[cuh]"), "");  // no home base yet
  clan_->SetHomeBase(base_);
  EXPECT_EQ(Expand("Back to [cuh]!"), std::string("Back to ") + base_->GetName() + "!");
  EXPECT_EQ(Expand("[cux3]"), "");  // another byte after u: a base tag of a base off the map
  EXPECT_EQ(Expand("[cu66]"), base_->GetName());  // the byte after u goes with it
  EXPECT_EQ(Expand("[cu]"), "");
}

TEST_F(NameTagsTest, TheResultStopsAtTwoThousandFortySevenBytes) {
  std::string text;
  while (text.size() < 6000) text += "[bs12]";  // 1,000 names of 3 bytes: 3,000 bytes
  std::string out(TextBufferRing::kChars + 16, '#');
  ExpandNameTags(text.c_str(), out.data(), false);
  EXPECT_EQ(std::strlen(out.c_str()), TextBufferRing::kChars - 1);
  EXPECT_EQ(out.substr(0, 6), "OdaOda");
  EXPECT_EQ(out[TextBufferRing::kChars], '#');  // nothing written past the NUL
  const std::string plain(3000, 'x');
  ExpandNameTags(plain.c_str(), out.data(), false);
  EXPECT_EQ(std::strlen(out.c_str()), TextBufferRing::kChars - 1);
}

TEST_F(NameTagsTest, ADoubleByteCharacterIsCopiedWhole) {
  const std::uint32_t previous = SetRuntimeCodePage(932);
  // The trail byte 0x5B is a bracket in single-byte text.
  EXPECT_EQ(Expand("\x81[x[bs12]"), "\x81[xOda");
  EXPECT_EQ(Expand("a\x81"), "a\x81");  // a lead byte at the end stays and ends the text
  SetRuntimeCodePage(previous);
  // Code page 1252: every byte singly, so the bracket opens a tag that takes in the next.
  EXPECT_EQ(Expand("\x81[x[bs12]"), "\x81Oda");
}

}  // namespace
