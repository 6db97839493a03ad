// The window layer's procedure replacement, scan-code map and input method: what a text
// entry reads of the composition, its results and candidates, and the conversion status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/sdl_driver.h"
#include "platform/win/window.h"

namespace plat::win {
namespace {

std::vector<std::string> g_journal;

// Unhandled messages go on to DefWindowProc. The composition test depends on this: the default
// handling turns a result message into WM_CHAR messages, which come back here and are journalled.
LRESULT FirstProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR) g_journal.push_back("first " + std::string(1, char(wParam)));
  return DefWindowProc(window, message, wParam, lParam);
}

// Swallows everything and returns 7. Since the default handling gives 0 for WM_CHAR, the return
// value alone tells which of the two procedures ran.
LRESULT SecondProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_CHAR) g_journal.push_back("second " + std::string(1, char(wParam)));
  return 7;
}

class InputMethodTest : public ::testing::Test {
 protected:
  // The order matters: the layer is started, then the class registered, then the window made,
  // because a window of an unregistered class is refused. The journal is cleared so that each test
  // can compare it whole.
  void SetUp() override {
    Initialize(DriverKind::kNull);
    g_journal.clear();
    ASSERT_TRUE(RegisterClassEx({"IME_TEST", FirstProc}));
    window_ = CreateWindowEx("IME_TEST", "ime", WS_CAPTION, 0, 0, 640, 480);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override { Shutdown(); }
  // Runs until the queue is empty, so messages that a procedure causes to be posted during
  // dispatch are handled in the same call. Nothing is translated here, so a key message would make
  // no character.
  void PumpAll() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  HWND window_ = nullptr;
};

TEST_F(InputMethodTest, AReplacedProcedureTakesTheMessagesAndCanCallTheOneItReplaced) {
  const LONG_PTR first = GetWindowLong(window_, GWL_WNDPROC);
  EXPECT_EQ(ToWindowProc(first), &FirstProc);
  // Setting returns the value it replaced, which a replacing procedure has to keep if it wants to
  // pass messages on.
  EXPECT_EQ(SetWindowLong(window_, GWL_WNDPROC, FromWindowProc(&SecondProc)), first);
  PostMessage(window_, WM_CHAR, 'a', 0);
  PumpAll();
  // The old procedure is called directly, past the one now installed. The 0 comes from FirstProc's
  // default handling; SecondProc would have given 7.
  EXPECT_EQ(CallWindowProc(ToWindowProc(first), window_, WM_CHAR, 'b', 0), 0);
  EXPECT_EQ(g_journal, (std::vector<std::string>{"second a", "first b"}));
  // Only the procedure is kept; a null one is refused and an unknown window has none.
  EXPECT_EQ(SetWindowLong(window_, GWL_WNDPROC, 0), 0);
  EXPECT_EQ(ToWindowProc(GetWindowLong(window_, GWL_WNDPROC)), &SecondProc);
  EXPECT_EQ(GetWindowLong(window_, -16), 0);
  EXPECT_EQ(GetWindowLong(nullptr, GWL_WNDPROC), 0);
  EXPECT_EQ(CallWindowProc(nullptr, window_, WM_CHAR, 'c', 0), 0);
}

TEST(MapVirtualKey, ScanCodesGiveTheirKeysWithLeftAndRightApart) {
  struct Case {
    UINT code;
    UINT vk;
  };
  // An extended key is marked either by adding 0x100 or by the 0xE0 prefix: 0x1D is left control,
  // while 0x11D and 0xE01D are both right control. Codes 0x4B and 0x14B both give the left arrow,
  // and a code without a key gives 0.
  const Case cases[] = {
      {0x1E, 'A'},
      {0x02, '1'},
      {0x0E, VK_BACK},
      {0x0F, VK_TAB},
      {0x1C, VK_RETURN},
      {0x11C, VK_RETURN},
      {0x2A, VK_LSHIFT},
      {0x36, VK_RSHIFT},
      {0x1D, VK_LCONTROL},
      {0x11D, VK_RCONTROL},
      {0xE01D, VK_RCONTROL},
      {0x38, VK_LMENU},
      {0x138, VK_RMENU},
      {0x14B, VK_LEFT},
      {0x4B, VK_LEFT},
      {0x147, VK_HOME},
      {0x14F, VK_END},
      {0x153, VK_DELETE},
      {0x148, VK_UP},
      {0x150, VK_DOWN},
      {0x3B, VK_F1},
      {0x58, VK_F12},
      {0x7F, 0},
      {0x00, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MapVirtualKey(c.code, MAPVK_VSC_TO_VK_EX), c.vk) << std::hex << c.code;
  // The same code gave 'A' above; with a different map type the answer is 0.
  EXPECT_EQ(MapVirtualKey(0x1E, 0), 0u);
}

TEST_F(InputMethodTest, TheScriptedMethodGivesCompositionResultsInTurnAndCandidates) {
  EXPECT_EQ(ImmGetCompositionString(window_, GCS_COMPSTR), "");
  CandidateList list;
  EXPECT_FALSE(ImmGetCandidateList(window_, 0, &list));
  ImeScript script;
  script.composition = "kan";
  // The length is given because the first byte is zero; built from the bare literal, the string
  // would end there and be empty.
  script.attributes = std::string("\x00\x01\x01", 3);
  script.results = {"AB", "C"};
  script.candidates = CandidateList{2, 0, 9, {"one", "two", "three"}};
  ScriptIme(window_, script);
  EXPECT_EQ(ImmGetCompositionString(window_, GCS_COMPSTR), "kan");
  EXPECT_EQ(ImmGetCompositionString(window_, GCS_COMPATTR), script.attributes);
  ASSERT_TRUE(ImmGetCandidateList(window_, 0, &list));
  EXPECT_EQ(list.selection, 2u);
  EXPECT_EQ(list.candidates.size(), 3u);
  // The script fills list 0, so asking for list 1 fails.
  EXPECT_FALSE(ImmGetCandidateList(window_, 1, &list));
  // A result message that the window leaves to the default handling types the result's
  // characters, and once handled the next result comes.
  EXPECT_EQ(ImmGetCompositionString(window_, GCS_RESULTSTR), "AB");
  // The flag in lParam marks this as a result message. FirstProc leaves it to DefWindowProc, which
  // types "AB" as two WM_CHAR messages and moves the script on to "C".
  PostMessage(window_, WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
  PumpAll();
  EXPECT_EQ(g_journal, (std::vector<std::string>{"first A", "first B"}));
  EXPECT_EQ(ImmGetCompositionString(window_, GCS_RESULTSTR), "C");
  // Without the result flag nothing is typed and the script does not move on. "C" was already read
  // once above, so reading a result does not use it up either.
  PostMessage(window_, WM_IME_COMPOSITION, 0, GCS_COMPSTR);
  PumpAll();
  EXPECT_EQ(ImmGetCompositionString(window_, GCS_RESULTSTR), "C");
  EXPECT_EQ(ImmGetCompositionString(nullptr, GCS_COMPSTR), "");
}

TEST_F(InputMethodTest, TheConversionStatusIsReadAndSetUnlessTheScriptRefusesIt) {
  // The start values are ones the call has to overwrite, so a read that wrote nothing would show.
  DWORD conversion = 99, sentence = 99;
  ASSERT_TRUE(ImmGetConversionStatus(window_, &conversion, &sentence));
  EXPECT_EQ(conversion, DWORD(IME_CMODE_ALPHANUMERIC));
  ImeScript script;
  script.conversion = IME_CMODE_ROMAN;
  script.refusedSentences = {IME_SMODE_AUTOMATIC};
  ScriptIme(window_, script);
  // Both calls ask for the same conversion mode, so it is the sentence mode that decides between
  // refusal and success.
  EXPECT_FALSE(ImmSetConversionStatus(window_, IME_CMODE_NATIVE, IME_SMODE_AUTOMATIC));
  EXPECT_TRUE(ImmSetConversionStatus(window_, IME_CMODE_NATIVE, IME_SMODE_PHRASEPREDICT));
  EXPECT_EQ(ScriptedIme(window_).conversion, DWORD(IME_CMODE_NATIVE));
  EXPECT_EQ(ScriptedIme(window_).sentence, DWORD(IME_SMODE_PHRASEPREDICT));
  script.conversionReadable = false;
  ScriptIme(window_, script);
  EXPECT_FALSE(ImmGetConversionStatus(window_, &conversion, &sentence));
  ASSERT_TRUE(ImmSetCompositionWindow(window_, RECT{10, 20, 12, 38}));
  EXPECT_EQ(ScriptedIme(window_).compositionWindow.left, 10);
  EXPECT_EQ(ScriptedIme(window_).compositionWindow.bottom, 38);
  EXPECT_FALSE(ImmSetCompositionWindow(nullptr, RECT{}));
}

TEST(SdlDriverText, TextEventsKeepTheirCp1252CharactersAndControlKeysTypeTheirs) {
  EXPECT_EQ(Cp1252Characters("abc"), "abc");
  // e with acute and the euro sign have CP1252 bytes; a kana and an emoji have none.
  EXPECT_EQ(Cp1252Characters("\xC3\xA9\xE2\x82\xAC"), "\xE9\x80");
  // The literal is split because 'b' is a hex digit and would otherwise be read as part of the
  // escape before it.
  EXPECT_EQ(Cp1252Characters("a\xE3\x81\x8B"
                             "b\xF0\x9F\x98\x80"),
            "ab");
  // FF cannot occur in UTF-8, so it is dropped instead of being passed through as a CP1252 byte.
  EXPECT_EQ(Cp1252Characters("\xFF"), "");
  EXPECT_EQ(ControlKeyCharacter(VK_RETURN, false), '\r');
  // With the second argument set, Return gives a line feed in place of the carriage return. A key
  // that types nothing, such as the left arrow below, gives 0.
  EXPECT_EQ(ControlKeyCharacter(VK_RETURN, true), '\n');
  EXPECT_EQ(ControlKeyCharacter(VK_TAB, false), '\t');
  EXPECT_EQ(ControlKeyCharacter(VK_BACK, false), '\b');
  EXPECT_EQ(ControlKeyCharacter(VK_ESCAPE, false), 27);
  EXPECT_EQ(ControlKeyCharacter(VK_LEFT, false), 0);
}

}  // namespace
}  // namespace plat::win
