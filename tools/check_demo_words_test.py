#!/usr/bin/env python3
"""Tests check_demo_words.py on a small tree of its own: a constant, a table of ids named for
messages and a table of rows whose fields are named so each name their empty messages; a table
of pictures, a run's first id, a table a builder reads and the ids the demo data words (by a
source line, a table row or a run) are no fault.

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
std::vector<std::pair<std::int32_t, std::string>> Rows() {
  std::vector<std::pair<std::int32_t, std::string>> texts = {{10002, "Worded by a row."}};
  for (std::int32_t id = 10010; id <= 10019; ++id) texts.emplace_back(id, "Worded by a run.");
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
                       'kKinds 11005', 'kReasons 11006'])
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
