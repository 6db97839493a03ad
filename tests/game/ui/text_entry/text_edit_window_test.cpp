// The text entry: typing into the box, the editing rules, the main window's procedure and
// the text-entry flag around it, and the input method's composition, results, candidates and
// conversion modes, all with scripted messages.
#include "game/ui/text_entry/text_edit_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/resource/glyph_widths.h"
#include "game/ui/elements/shape_element.h"
#include "lib/owinsys/app/d3dapp.h"
#include "tests/game/ui/text_entry/text_entry_fixture.h"

namespace {

using namespace text_entry_test;

using TextEditWindowTest = TextEntryTest;

// The box opens holding "xyz" with all of it selected, so the first typed byte replaces the lot.
// Were it not selected, the limit of 4 would leave room for one more byte. Of the five typed bytes
// "ABCD" goes in and "E" is refused.
TEST_F(TextEditWindowTest, TypedBytesReplaceTheSelectedInitialTextUpToTheLimitAndEndTheEntry) {
  struct Case {
    const char* name;
    std::vector<EntryMessage> messages;
    const char* text;
    bool tab;
  };
  std::vector<EntryMessage> typed = Chars("ABCDE");
  // Both lists begin with the same typed bytes, so the two cases differ only in the key that ends
  // them.
  std::vector<EntryMessage> enter = typed;
  enter.push_back(Key(win::VK_RETURN));
  std::vector<EntryMessage> tab = typed;
  tab.push_back(Key(win::VK_TAB));
  const Case cases[] = {
      {"Enter ends it", enter, "ABCD", false},
      {"Tab ends it and says so", tab, "ABCD", true},
      {"a click outside the box ends it unchanged",
       {{win::WM_MOUSEMOVE, 0, toolkit_test::PackPoint(50, 50)},
        {win::WM_LBUTTONDOWN, win::MK_LBUTTON, toolkit_test::PackPoint(50, 50)},
        {win::WM_LBUTTONUP, 0, toolkit_test::PackPoint(50, 50)}},
       "xyz",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    text_edit_window entry(100, 100, 200, 24, 4, 1, "xyz", text_input_mode::kKana);
    // Run gives true only if the entry ended before the guard at step 6 had to end it.
    EXPECT_TRUE(Run(entry, c.messages));
    EXPECT_EQ(entry.GetResultText(), c.text);
    // Tab alone sets the continue flag; Enter and the outside click leave it clear.
    EXPECT_EQ(entry.GetContinueFlag(), c.tab);
  }
}

// Each case opens a fresh entry, plays its messages and compares the text, the caret and whether
// the entry ended on its own. Most cases type an "x" after moving the caret, which shows in the
// text itself where the caret stood.
TEST_F(TextEditWindowTest, EditingRulesAsTheyApplyToRunsOfMessages) {
  struct Case {
    const char* name;
    const char* initial;
    int32_t maxBytes;
    int32_t maxLines;
    int32_t mode;
    std::vector<EntryMessage> messages;
    std::string text;
    // A byte offset into the text, not a count of characters: a two-byte character moves it by 2,
    // and a line break counts as one byte, so "a\nb\nc" ends at 5.
    int32_t caret;
    // False means that the guard in Run ended the entry; its text and caret are checked all the
    // same.
    bool endsItself;
  };
  // Enter as a character: a key's character would come behind the other messages.
  const std::vector<EntryMessage> threeLines = {Char('a'), Char(13),  Char('b'),
                                                Char(13),  Char('c'), Char(13)};
  const Case cases[] = {
      {"a byte above 0x7F that is no character is refused",
       "",
       8,
       1,
       text_input_mode::kKana,
       {Char(0xA0), Char('a')},
       "a",
       1,
       false},
      {"a space is refused in mode 3", "", 8, 1, text_input_mode::kAlphanumeric, Chars("a b"), "ab",
       2, false},
      {"a lead byte and its trail byte go in as one character",
       "",
       8,
       1,
       text_input_mode::kKana,
       {Char(0x82), Char(0xA0)},
       "\x82\xA0",
       2,
       false},
      {"Left steps over a two-byte character whole",
       "",
       8,
       1,
       text_input_mode::kKana,
       {Char(0x82), Char(0xA0), Key(win::VK_LEFT), Char('x')},
       "x\x82\xA0",
       1,
       false},
      {"Enter breaks lines until there are three, then ends", "", 20, 3, text_input_mode::kKana,
       threeLines, "a\nb\nc", 5, true},
      {"a line feed breaks even a single-line box",
       "",
       8,
       1,
       text_input_mode::kKana,
       {Char('a'), Char(10), Char('b')},
       "a\nb",
       3,
       false},
      {"Left at the start stays",
       "ab",
       8,
       1,
       text_input_mode::kKana,
       {Key(win::VK_HOME), Key(win::VK_LEFT), Char('x')},
       "xab",
       1,
       false},
      {"Right at the end stays",
       "ab",
       8,
       1,
       text_input_mode::kKana,
       {Key(win::VK_END), Key(win::VK_RIGHT), Char('x')},
       "abx",
       3,
       false},
      {"Backspace erases left of the caret, Delete right of it",
       "abcd",
       8,
       1,
       text_input_mode::kKana,
       {Key(win::VK_END), Key(win::VK_LEFT), Key(win::VK_BACK), Key(win::VK_DELETE)},
       "ab",
       2,
       false},
      {"an initial text past the limit keeps its first bytes",
       "abcdef",
       3,
       1,
       text_input_mode::kKana,
       {},
       "abc",
       3,
       false},
      {"a narrow byte after a wide one that did not fit is still taken",
       "WWWWWWWWWi",
       20,
       1,
       text_input_mode::kKana,
       {},
       "WWWWWWWWi",
       9,
       false},
      {"with no byte allowed nothing is typed", "ab", 0, 1, text_input_mode::kKana, Chars("cd"), "",
       0, false},
  };
  // Eight "W" and an "i" fill the box: a ninth "W" does not fit.
  const int32_t boxWidth = 8 * GetGlyphWidth('W', 18) + GetGlyphWidth('i', 18);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The width is the same for every case, so the texts of the other cases have to fit it too.
    // The height grows by 24 pixels for each allowed line.
    text_edit_window entry(100, 100, boxWidth, 24 * c.maxLines, c.maxBytes, c.maxLines, c.initial,
                           c.mode);
    EXPECT_EQ(Run(entry, c.messages), c.endsItself);
    EXPECT_EQ(entry.GetResultText(), c.text);
    EXPECT_EQ(entry.GetCaret(), c.caret);
  }
}

// The callback runs before the messages of its step are pumped, so what one step posts is seen by
// the next. "abc" is there at step 2, the selection at step 3, and "z" replaces it after that.
TEST_F(TextEditWindowTest, ShiftExtendsTheSelectionAndPasswordsShowAsStars) {
  text_edit_window entry(100, 100, 200, 24, 8, 1, "ab", text_input_mode::kPassword);
  // Nothing here ends the entry, so the guard does and Run gives false. End first drops the
  // selection of the initial text; without it "c" would replace "ab" instead of following it.
  EXPECT_FALSE(Run(entry, {Key(win::VK_END), Char('c')}, [&](int32_t step) {
    if (step == 2) {
      EXPECT_STREQ(entry.GetShownText(), "***");
      // A posted key carries no Shift state, so the key is held down separately and must stay down
      // until Home is pumped later in this step.
      win::SetKeyDown(win::VK_SHIFT, true);
      Post(Key(win::VK_HOME));
    }
    if (step == 3) {
      // Released before "z" is posted, so that the character arrives as plain typing.
      win::SetKeyDown(win::VK_SHIFT, false);
      EXPECT_EQ(entry.GetCaret(), 0);
      // The anchor stays where the caret was when Shift went down, after the three bytes of "abc",
      // while the caret moves to 0.
      EXPECT_EQ(entry.GetAnchor(), 3);
      Post(Char('z'));
    }
  }));
  EXPECT_EQ(entry.GetResultText(), "z");
}

// Offsets in "abc\nde": the first line is 0 to 3, the break is byte 3, and "de" starts at 4 and
// ends at 6. Up from 6 is column 2 of the first line, offset 2; Right then goes to 3, a column
// that "de" does not have.
TEST_F(TextEditWindowTest, UpAndDownKeepTheColumnOfTheLineAboveOrBelow) {
  text_edit_window entry(100, 100, 200, 66, 20, 3, "abc\nde", text_input_mode::kKana);
  std::vector<int32_t> carets;
  Run(entry, {Key(win::VK_END)}, [&](int32_t step) {
    if (step == 2) {
      carets.push_back(entry.GetCaret());
      Post(Key(win::VK_UP));
    }
    if (step == 3) {
      carets.push_back(entry.GetCaret());
      Post(Key(win::VK_RIGHT));
      Post(Key(win::VK_DOWN));
    }
    // Right and Down were both pumped in step 3, so this is the caret after the two of them.
    if (step == 4) carets.push_back(entry.GetCaret());
  });
  // From the end of "de" (column 2) up to "ab|c"; from "abc|" down, "de" is shorter: it stays.
  EXPECT_EQ(carets, (std::vector<int32_t>{6, 2, 3}));
}

// The application's window procedure, and what the program hears of a close.
std::vector<win::UINT> g_programMessages;
// The window's procedure and the text-entry flag as the program heard the close.
win::LONG_PTR g_procAtClose = 0;
// Starts true, and the procedure above starts at 0, so a close that never reaches the hook fails
// both checks.
bool g_textEntryAtClose = true;
// Takes the place of the fixture's hook and hands every message on to the same handler, so the
// toolkit behaves as before while the test listens.
win::LRESULT RecordProgramMessages(win::HWND window, win::UINT message, win::WPARAM wParam,
                                   win::LPARAM lParam) {
  // Only these two are kept, since the lists are compared whole and any other message would spoil
  // the match.
  if (message == win::WM_CLOSE || message == win::WM_LBUTTONDOWN)
    g_programMessages.push_back(message);
  if (message == win::WM_CLOSE) {
    // Read while the close is being handled: this proves that the entry put both back before
    // passing the close on, not merely some time later.
    g_procAtClose = win::GetWindowLong(window, win::GWL_WNDPROC);
    g_textEntryAtClose = od3d_app::GetInstance()->m_text_entry;
  }
  return HandleWidgetMessage(window, message, wParam, lParam);
}

TEST_F(TextEditWindowTest, TheMainWindowsProcedureAndTheTextEntryFlagComeBackOnEveryWayOut) {
  app_->SetMessageHook(&RecordProgramMessages);
  const win::HWND main = app_->GetWindow();
  // Read before any entry opens, as the value that each way out must restore.
  const win::LONG_PTR program = win::GetWindowLong(main, win::GWL_WNDPROC);
  const win::LONG_PTR entryProc = win::FromWindowProc(&text_edit_window::TextEditWindowProc);
  struct Case {
    const char* name;
    bool close;
  };
  for (const Case c : {Case{"Enter", false}, Case{"a close request", true}}) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so that Enter's case can demand an empty list.
    g_programMessages.clear();
    text_edit_window entry(100, 100, 200, 24, 8, 1, "", text_input_mode::kKana);
    std::vector<win::LONG_PTR> procs;
    std::vector<bool> flags;
    Run(entry, {}, [&](int32_t step) {
      procs.push_back(win::GetWindowLong(main, win::GWL_WNDPROC));
      flags.push_back(app_->m_text_entry);
      if (step == 1) {
        // Another entry while this one is open is refused and leaves this one in place.
        text_edit_window nested(0, 0, 50, 24, 8, 1, "n", text_input_mode::kKana);
        // Has to return at once: a nested entry that ran would drive the same host and call this
        // callback again from inside itself.
        nested.DoModal();
        EXPECT_FALSE(nested.HasState(widget_state::kInitialized));
        // A device reset while the entry is open changes nothing of it.
        app_->RestoreAfterReset(false);
        // Pumped later in this same step, so step 2 is the first to see its effect.
        Post(c.close ? EntryMessage{win::WM_CLOSE, 0, 0} : Key(win::VK_RETURN));
      }
      // The close hands the window back but does not end the entry, so the test ends it here. Step
      // 2 therefore still sees a running entry with the program's procedure in place.
      if (step == 3 && c.close) entry.modal_window::EndModal();
    });
    ASSERT_FALSE(procs.empty());
    EXPECT_EQ(procs[0], entryProc);
    EXPECT_TRUE(flags[0]);
    // The close reached the program, which has its procedure back while the entry still
    // runs; Enter was no click.
    if (c.close) {
      // Stops the test before the second elements are read, should the loop have ended after one
      // step.
      ASSERT_GE(procs.size(), 2u);
      EXPECT_EQ(procs[1], program);
      EXPECT_FALSE(flags[1]);
      EXPECT_EQ(g_procAtClose, program);
      EXPECT_FALSE(g_textEntryAtClose);
    }
    EXPECT_EQ(g_programMessages,
              c.close ? std::vector<win::UINT>{win::WM_CLOSE} : std::vector<win::UINT>{});
    EXPECT_EQ(win::GetWindowLong(main, win::GWL_WNDPROC), program);
    EXPECT_FALSE(app_->m_text_entry);
    EXPECT_EQ(text_edit_window::FindEntry(main), nullptr);
  }
  // With the flag clear Enter on the main window is a left click at the cursor.
  g_programMessages.clear();
  Post(Key(win::VK_RETURN));
  // The second pump takes whatever the first one left or caused to be posted.
  Pump();
  Pump();
  EXPECT_EQ(g_programMessages, std::vector<win::UINT>{win::WM_LBUTTONDOWN});
}

// With a limit of 4, "AB" leaves two bytes free after End, so "XYZ" is cut to "XY". With the
// initial text still selected it is replaced first, and all three bytes fit.
TEST_F(TextEditWindowTest, ACommittedResultGoesInAtTheCaretAndIsCutToTheLimit) {
  struct Case {
    const char* name;
    std::vector<EntryMessage> messages;
    const char* text;
    int32_t caret;
  };
  const Case cases[] = {
      {"after End", {Key(win::VK_END), Composition(win::GCS_RESULTSTR)}, "ABXY", 4},
      {"over the selected text", {Composition(win::GCS_RESULTSTR)}, "XYZ", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    text_edit_window entry(100, 100, 200, 24, 4, 1, "AB", text_input_mode::kAny);
    Run(entry, c.messages, [&](int32_t step) {
      // The message says only that a result exists; the string is fetched from the script. The
      // message is already posted but is not pumped until this callback returns, so the script is
      // in place in time.
      if (step == 1) {
        win::ImeScript ime;
        ime.results = {"XYZ"};
        win::ScriptIme(app_->GetWindow(), ime);
      }
    });
    EXPECT_EQ(entry.GetResultText(), c.text);
    EXPECT_EQ(entry.GetCaret(), c.caret);
  }
}

// At most 32 of the 40 bytes are kept. A pair at 30 and 31 just fits; a pair at 31 and 32 would be
// split, so 31 bytes stay; a pair at 29 and 30 is kept whole, again with 31 bytes.
TEST_F(TextEditWindowTest, ALongCompositionIsCutWithoutSplittingATwoByteCharacter) {
  struct Case {
    int32_t lead;
    size_t shown;
  };
  for (const Case c : {Case{30, 32}, Case{31, 31}, Case{29, 31}}) {
    SCOPED_TRACE(c.lead);
    std::string composition(40, 'a');
    composition[size_t(c.lead)] = '\x82';
    composition[size_t(c.lead) + 1] = '\xA0';
    // The limit of 10 bytes applies to the text and not to the composition, which is longer here.
    text_edit_window entry(100, 100, 600, 24, 10, 1, "", text_input_mode::kAny);
    std::string stored;
    Run(entry, {Composition(win::GCS_COMPSTR)}, [&](int32_t step) {
      if (step == 1) {
        win::ImeScript ime;
        ime.composition = composition;
        // One attribute for each byte of the composition.
        ime.attributes = std::string(40, char(win::ATTR_TARGET_CONVERTED));
        win::ScriptIme(app_->GetWindow(), ime);
      }
      // Taken while the entry is still running, before the guard ends it.
      if (step == 2) stored = entry.GetComposition();
    });
    EXPECT_EQ(stored, composition.substr(0, c.shown));
    // The composition never entered the text.
    EXPECT_EQ(entry.GetResultText(), "");
  }
}

TEST_F(TextEditWindowTest, WhileComposingTheEditingKeysWaitAndTabCommitsAndEnds) {
  text_edit_window entry(100, 100, 200, 24, 10, 1, "ab", text_input_mode::kAny);
  std::string during;
  // End matters here: it drops the selection, so the committed composition follows "ab" instead of
  // replacing it.
  Run(entry,
      {Key(win::VK_END), Composition(win::GCS_COMPSTR), Key(win::VK_BACK), Key(win::VK_DELETE),
       ImeKey(0x0E)},
      [&](int32_t step) {
        if (step == 1) {
          win::ImeScript ime;
          ime.composition = "kan";
          // The length is given because the first attribute is a zero byte, at which a plain C
          // string would end.
          ime.attributes = std::string("\x00\x01\x01", 3);
          win::ScriptIme(app_->GetWindow(), ime);
        }
        if (step == 2) {
          // By now both editing keys and a key taken by the input method with another scan code
          // than Tab's have been handled, and none has changed the text or committed the
          // composition.
          during = entry.GetResultText();
          EXPECT_EQ(entry.GetComposition(), "kan");
          // Tab as the input method delivers it: key 229 with Tab's scan code.
          Post(ImeKey(0x0F));
        }
      });
  EXPECT_EQ(during, "ab");
  EXPECT_EQ(entry.GetResultText(), "abkan");
  EXPECT_TRUE(entry.GetContinueFlag());
}

// A selection on the first page shows the list from 0. Past it the page starts at the selection
// itself, but no later than the last full page: 20 of 25 with 9 rows starts at 25 - 9 = 16, while
// 9 starts at 9. A requested size of 12 comes back as 10, and a list shorter than the page gives
// its own count.
TEST_F(TextEditWindowTest, TheCandidatePageFollowsTheSelectionUntilTheLastPage) {
  struct Case {
    int32_t count, pageSize, selection, start, size;
  };
  const Case cases[] = {
      {25, 9, 20, 16, 9}, {25, 9, 3, 0, 9},     {25, 9, 9, 9, 9},
      {5, 9, 4, 0, 5},    {30, 12, 15, 15, 10}, {0, 9, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const ime_candidate_page page = ime_candidate_window::PageOf(c.count, c.pageSize, c.selection);
    EXPECT_EQ(page.start, c.start) << c.count << " " << c.selection;
    EXPECT_EQ(page.size, c.size) << c.count << " " << c.selection;
  }
  text_edit_window entry(100, 100, 200, 24, 10, 1, "", text_input_mode::kAny);
  std::vector<std::string> rows;
  // Starts true so that the check at the end fails if step 2 is never reached.
  bool lastRowShown = true;
  Run(entry, {Char('a')}, [&](int32_t step) {
    if (step == 1) {
      win::ImeScript ime;
      win::CandidateList list;
      list.selection = 20;
      list.pageSize = 9;
      for (int32_t i = 0; i < 25; ++i) list.candidates.push_back("cand" + std::to_string(i));
      ime.candidates = list;
      win::ScriptIme(app_->GetWindow(), ime);
    }
    if (step == 2) {
      const ime_candidate_window& window = entry.GetCandidateWindow();
      // Rows count from the top of the page, not of the list: row 0 is candidate 16.
      for (int32_t k = 0; k < 9; ++k) rows.push_back(window.GetRowText(k));
      lastRowShown = window.IsRowShown(9);
      EXPECT_TRUE(window.IsShown());
      // The highlight is on the selected candidate's row, 6 bytes of 9 pixels wide.
      EXPECT_FALSE(window.GetHighlight().IsHidden());
      // Candidate 20 on a page starting at 16 is row 4; rows are 20 pixels high and the highlight
      // sits 2 pixels into its row.
      EXPECT_EQ(window.GetHighlight().GetY(), float(window.GetAnchor().y + 4 * 20 + 2));
      EXPECT_EQ(window.GetHighlight().GetWidth(), 54);
      // Nine rows of 20 pixels.
      EXPECT_EQ(window.GetBackground().GetHeight(), 180);
    }
  });
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows.front(), "cand16");
  EXPECT_EQ(rows.back(), "cand24");
  EXPECT_FALSE(lastRowShown);
}

// Modes 1 and 3 open the input method and set its conversion; modes 0 and 2 close it and leave
// conversion and sentence as they were.
TEST_F(TextEditWindowTest, TheInputModeSetsTheConversionOrClosesTheInputMethod) {
  struct Case {
    const char* name;
    int32_t mode;
    win::DWORD conversion;  // before
    win::DWORD sentence;    // before
    // Sentence modes the scripted input method will not accept, which makes the entry go on to its
    // next choice.
    std::vector<win::DWORD> refused;
    bool open;
    // In mode 1 the roman bit is carried over from the earlier conversion: 0x19 when it was set,
    // 0x09 when it was not. Mode 3 clears the native bit and ends at 0.
    win::DWORD wantConversion;
    win::DWORD wantSentence;
  };
  const Case cases[] = {
      {"mode 1 with roman input",
       text_input_mode::kAny,
       win::IME_CMODE_ROMAN,
       0,
       {},
       true,
       0x19,
       win::IME_SMODE_AUTOMATIC},
      {"mode 1 keeps an accepted sentence mode",
       text_input_mode::kAny,
       0,
       win::IME_SMODE_SINGLECONVERT,
       {},
       true,
       0x09,
       win::IME_SMODE_SINGLECONVERT},
      {"mode 1 tries the next sentence mode",
       text_input_mode::kAny,
       0,
       0,
       {win::IME_SMODE_AUTOMATIC},
       true,
       0x09,
       win::IME_SMODE_PHRASEPREDICT},
      {"mode 3 alphanumeric",
       text_input_mode::kAlphanumeric,
       win::IME_CMODE_NATIVE,
       win::IME_SMODE_AUTOMATIC,
       {},
       true,
       0,
       win::IME_SMODE_AUTOMATIC},
      {"mode 0 closes it",
       text_input_mode::kKana,
       win::IME_CMODE_NATIVE,
       0,
       {},
       false,
       win::IME_CMODE_NATIVE,
       0},
      {"mode 2 closes it",
       text_input_mode::kPassword,
       win::IME_CMODE_NATIVE,
       0,
       {},
       false,
       win::IME_CMODE_NATIVE,
       0},
  };
  const win::HWND main = app_->GetWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win::ImeScript ime;
    ime.conversion = c.conversion;
    ime.sentence = c.sentence;
    ime.refusedSentences = c.refused;
    // Scripted before the entry opens, unlike in the tests above, so that it finds these modes as
    // the earlier state.
    win::ScriptIme(main, ime);
    text_edit_window entry(100, 100, 200, 24, 10, 1, "", c.mode);
    // Starts as the opposite of what is wanted, so a step that never runs cannot pass.
    bool open = !c.open;
    Run(entry, {}, [&](int32_t step) {
      // Asked while the entry runs, because afterwards the input method is closed in every case.
      if (step == 1) open = win::ImmGetOpenStatus(main);
    });
    EXPECT_EQ(open, c.open);
    EXPECT_EQ(win::ScriptedIme(main).conversion, c.wantConversion);
    EXPECT_EQ(win::ScriptedIme(main).sentence, c.wantSentence);
    // The entry closes the input method when it ends.
    EXPECT_FALSE(win::ImmGetOpenStatus(main));
  }
}

}  // namespace
