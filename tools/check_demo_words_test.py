#!/usr/bin/env python3
"""Tests check_demo_words.py on a small tree of its own: constants named for messages (by a kMsg
prefix or a message word anywhere), a table of ids named for messages, a table of tables and a
table of rows whose fields are named so each name their empty messages, and so do a title
passed to a message's reader and titles passed on with a text; a table of pictures, a run's
first id or base, a text its function stores as a picture or sets as an image, a title whose
number a picture's table holds, titles a variable takes to a picture, a table a builder reads
and the ids the demo data words (by a source line, a table row, a run or a builder's constant)
are no fault.

usage: check_demo_words_test.py TOOLS_FOLDER
"""

import os
import re
import subprocess
import sys
import tempfile

DEMO = '''namespace fixtures {
std::string_view Source() {
  return R"(@file 10000 19999 msg.h07
10001 Worded by a source line.
)";
}
constexpr std::array<std::int32_t, 2> kReadByTheBuilder = {0, 0};
constexpr std::int32_t kFinishedLine = 11040;
std::vector<std::pair<std::int32_t, std::string>> Rows() {
  std::vector<std::pair<std::int32_t, std::string>> texts = {{10002, "Worded by a row."}};
  for (std::int32_t id = 10010; id <= 10019; ++id) texts.emplace_back(id, "Worded by a run.");
  texts.emplace_back(kFinishedLine, "Worded by a constant of the builder's.");
  texts.emplace_back(kMsgNotice, "Worded by the game's name for it.");
  return texts;
}
}  // namespace fixtures
'''

GAME = '''namespace {
constexpr std::int32_t kMsgWorded = 10001;
constexpr std::int32_t kMsgEmpty = 11001;
constexpr std::int32_t kLogOutsideTheFiles = 25001;
// Refusals by code: one worded, one empty, a number that is no id.
constexpr std::array<std::int32_t, 3> kRefusalMsgs = {10002, 11002, 3};
constexpr std::int32_t kSpeech[2] = {10011, 11003};
constexpr std::array<std::int32_t, 2> kTitleImages = {11900, 11901};
constexpr std::array<std::int32_t, 2> kSelectTitles = {11902, 11903};
constexpr std::int32_t kFirstStockMessage = 11904;
constexpr std::array<std::int32_t, 2> kReadByTheBuilder = {11905, 11906};
struct KindRow {
  SupplyGoods goods;
  std::int32_t picture;
  std::int32_t boxMsg, logMsg;
  std::int32_t firstMessage;
  int Count() const { return 11907; }
};
constexpr std::array<KindRow, 2> kKinds = {{
    {SupplyGoods::Rice, 11910, 10012, 11004, 11911},
    {SupplyGoods::Guns, 11912, 11005, 10013, 11913},
}};
struct ReasonText {
  std::int32_t reason;
  std::int32_t text;
};
constexpr ReasonText kReasons[] = {{.reason = 11920, .text = 11006}, {11921, 10014}};
// Ids a builder words by its own constant and by the game's name.
constexpr std::int32_t kFinishedQuestMessage = 11040;
constexpr std::int32_t kMsgNotice = 11041;
// Constants named for messages anywhere in their names, plain int32_t too.
constexpr std::int32_t kRefusalNoTargetMsg = 11007;
inline constexpr int32_t kBackQuestion = 11008;
// A title is a message when a use passes it to a message's reader.
const char* GetMsg(std::int32_t msgId, const MsgArg* args, std::int32_t count);
constexpr std::int32_t kFallTitle = 11009;
std::string FallTitle() { return GetMsg(kFallTitle, nullptr, 0); }
// A text whose function stores it as a picture, a text set as an image, a run's base.
struct Request {
  std::int32_t headerPicture = -1;
};
void SelectOfficers(std::int32_t titleText) {
  Request request;
  request.headerPicture = titleText;
}
constexpr std::int32_t kChoiceTitleText = 11930;
constexpr std::int32_t kBannerText = 11931;
constexpr std::int32_t kRecordTitleMsg = 11932;
void Show(std::int32_t n) {
  SelectOfficers(kChoiceTitleText);
  banner->SetImage(kBannerText);
  GetMsg(kRecordTitleMsg + n, nullptr, 0);
}
// A title whose number a picture's table holds, passed under a parameter named for a text.
bool ConfirmOfficers(std::int32_t titleText);
constexpr std::int32_t kConfirmTitle = 11933;
constexpr std::int32_t kTreatTitleImage[2] = {11933, 11934};
bool Confirm() { return ConfirmOfficers(kConfirmTitle); }
// A table of tables of texts, its titles passed on with a text taken from it, and titles
// that a variable takes to a picture.
void PassLog(std::int32_t titleId, std::int32_t textId);
void Pass(std::size_t k, std::size_t r) {
  static constexpr std::array<std::int32_t, 2> kTitles = {11012, 10016};
  static constexpr std::array<std::array<std::int32_t, 2>, 2> kTexts = {{
      {10015, 11010},
      {11011, -1},
  }};
  const std::int32_t text = kTexts[k][r];
  PassLog(kTitles[k], text);
}
constexpr std::int32_t kComTitles[2] = {11935, 11936};
void ShowKind(std::size_t kind) {
  const std::int32_t title = kComTitles[kind];
  if (title >= 0) picture->SetImage(title);
}
}  // namespace
'''


def main():
    tools = sys.argv[1]
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, 'fixtures', 'msg'))
        os.makedirs(os.path.join(root, 'game', 'ai'))
        with open(os.path.join(root, 'fixtures', 'msg', 'demo.cpp'), 'w') as f:
            f.write(DEMO)
        with open(os.path.join(root, 'game', 'ai', 'tables.cpp'), 'w') as f:
            f.write(GAME)
        done = subprocess.run([sys.executable, os.path.join(tools, 'check_demo_words.py'), root],
                              capture_output=True, text=True, check=False)
    named = sorted(' '.join(m.groups()) for m in re.finditer(
        r': (k\w+) (?:names|holds) message (\d+), which', done.stdout))
    expected = sorted(['kMsgEmpty 11001', 'kRefusalMsgs 11002', 'kSpeech 11003', 'kKinds 11004',
                       'kKinds 11005', 'kReasons 11006', 'kRefusalNoTargetMsg 11007',
                       'kBackQuestion 11008', 'kFallTitle 11009', 'kTexts 11010', 'kTexts 11011',
                       'kTitles 11012'])
    faults = []
    if done.returncode != 1:
        faults.append(f'exit status {done.returncode}, expected 1')
    if named != expected:
        faults.append(f'named {named}, expected {expected}\n{done.stdout}{done.stderr}')
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
