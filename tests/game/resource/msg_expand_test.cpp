// Expanding message texts: the tag syntax, what stays as written, and cutting to the
// caller's room.
#include "game/resource/msg_data.h"

#include <string>

#include "game/resource/msg_tag.h"
#include "lib/owinsys/text/mbcs.h"
#include "tests/game/resource/msg_test_support.h"

namespace {

// Values are bound to slots 1, 3 and 12, and slot 2 is left empty on purpose, because the cases
// below need both filled and empty slots.
class MsgExpandTest : public MsgTestBaseFixture {
 protected:
  void SetUp() override {
    // The base SetUp has to run first: it resets all message arguments, so slots filled before it
    // would be empty again.
    MsgTestBaseFixture::SetUp();
    SetMsgArg(1, &officer_);
    SetMsgArg(12, &base_);
    // Slots are numbered separately for each kind of argument, so this text does not displace the
    // officer in slot 1: {B1} still gives "Nobunaga" and {T1} gives "text".
    SetMsgArg(1, "text");
    SetMsgArg(3, -45);
  }
  std::string Expand(std::string_view text, std::size_t capacity = 2048) {
    // The '?' fill makes the terminator check below meaningful, since a NUL found there must have
    // been written by the expansion. The capacity must be at least 1.
    std::string out(capacity, '?');
    const std::size_t length = ExpandMsgText(text, out.data(), capacity);
    EXPECT_EQ(out[length], '\0');
    return out.substr(0, length);
  }

  MsgTestOfficer officer_{{"Nobunaga"}};
  MsgTestBase base_{{"Gifu"}};
};

TEST_F(MsgExpandTest, TagsAndWhatStaysAsWritten) {
  struct Case {
    const char* text;
    const char* expanded;
  };
  // A column takes up to four digits, leading zeros included, so Fnc0067 is column 67, while
  // Fnc12345 leaves its whole tag as written. With "#" the column's value is shown: 5 * 10 = 50.
  const Case cases[] = {
      {"{B1} at {C12}", "Nobunaga at Gifu"},
      {"{T1}{N3}", "text-45"},
      {"{C12.Fnc5}|{C12.Fnc5#}|{C12.Fnc0067}", "Gifu#5|50|Gifu#67"},
      {"{B2}{L1}{N1}{T2}", ""},  // empty slots
      {"{{B1}}", "{B1}}"},       // "{{" is one brace
      {"{B0}{B20}{B001}{X1}{b1}{B}{B1", "{B0}{B20}{B001}{X1}{b1}{B}{B1"},
      {"{B1.Fnc}{B1.fnc1}{T1.Fnc1}{N3.Fnc1}{C12.Fnc12345}",
       "{B1.Fnc}{B1.fnc1}{T1.Fnc1}{N3.Fnc1}"
       "{C12.Fnc12345}"},
      {"\\c1{B1}\\c0 [b1] [cuh] %s %d", "\\c1Nobunaga\\c0 [b1] [cuh] %s %d"},
      {"{", "{"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Expand(c.text), c.expanded) << c.text;
}

TEST_F(MsgExpandTest, ResultIsCutToTheRoom) {
  // The room includes the NUL: of 10 bytes 9 hold text, the 8 of the first name and one letter of
  // the second.
  EXPECT_EQ(Expand("{B1}{B1}", 10), "NobunagaN");
  EXPECT_EQ(Expand("abc{N3}", 6), "abc-4");
  EXPECT_EQ(Expand("abc", 1), "");
  char untouched = 'x';
  // With no room at all not even the NUL is written.
  EXPECT_EQ(ExpandMsgText("abc", &untouched, 0), 0u);
  EXPECT_EQ(untouched, 'x');
}

TEST_F(MsgExpandTest, TrailByteOfADoubleByteCharacterStartsNoTag) {
  // The code page is shared state, so it is put back below; the last check also relies on that, as
  // there 0x81 no longer swallows the brace.
  const std::uint32_t previous = SetRuntimeCodePage(932);
  // 0x81 0x7B is one character whose second byte is "{".
  EXPECT_EQ(Expand("\x81{B1}{B1}"), "\x81{B1}Nobunaga");
  SetRuntimeCodePage(previous);
  EXPECT_EQ(Expand("\x81{B1}{B1}"), "\x81NobunagaNobunaga");
}

TEST(MsgTagTest, ParsedTagsAndTheirLengths) {
  MsgTag tag;
  // The return value is the tag's length with both braces, so "rest" is not counted; 0 means that
  // no tag starts here.
  EXPECT_EQ(ParseMsgTag("{G19}rest", tag), 5u);
  EXPECT_EQ(tag.kind, MsgArgKind::Coalition);
  EXPECT_EQ(tag.slot, 19);
  EXPECT_EQ(tag.form, MsgTag::Form::Name);
  // The parser does not check the column against any table: 9999 parses, though the test tables
  // end at 67 and 63.
  EXPECT_EQ(ParseMsgTag("{K2.Fnc9999#}", tag), 13u);
  EXPECT_EQ(tag.kind, MsgArgKind::Clan);
  EXPECT_EQ(tag.form, MsgTag::Form::ColumnValue);
  EXPECT_EQ(tag.column, 9999);
  EXPECT_EQ(ParseMsgTag("{U3.Fnc7}", tag), 9u);
  EXPECT_EQ(tag.form, MsgTag::Form::ColumnText);
  EXPECT_EQ(ParseMsgTag("{{", tag), 0u);
  EXPECT_EQ(ParseMsgTag("B1}", tag), 0u);
}

}  // namespace
