#!/usr/bin/env python3
"""Tests check_seams.py on small trees of its own: an installer of an I... interface, of a
...Hooks class and of a hook alias each needs its row, so does the installer of a library
header the game fills, and a row that names no installer is a fault. A UI-only row of an
interface names its program layers, and every operation of the interface is overridden by
one of them or named, with its reason, as needing no answer; an answer handed to the headless
recorder answers nothing.

usage: check_seams_test.py TOOLS_FOLDER
"""

import os
import subprocess
import sys
import tempfile

HEADER = '''#pragma once
class IAnswers;
class MapViewHooks;
using FrameHook = void (*)(int);
IAnswers* SetAnswers(IAnswers* answers);
MapViewHooks* SetMapViewHooks(MapViewHooks* hooks);
FrameHook SetFrameHook(FrameHook hook);
void SetPlainValue(int value);
'''


LIBRARY_HEADER = '''#pragma once
using CoalitionCheckFn = int (*)(int* messageId);
CoalitionCheckFn SetCoalitionCheck(CoalitionCheckFn check);
'''


LAYERED_HEADER = '''#pragma once
class IPanel {
 public:
  virtual void Show(int id) = 0;
  virtual bool IsOpen() const { return false; }
  virtual int Count() = 0;
 protected:
  ~IPanel() = default;
};
IPanel* SetPanel(IPanel* panel);
class CForwardingPanel : public IPanel {
 public:
  void Show(int id) override { inner_->Show(id); }
  bool IsOpen() const override { return inner_->IsOpen(); }
  int Count() override { return inner_->Count(); }
  IPanel* inner_;
};
class CGamePanel final : public CForwardingPanel {
 public:
  // Count() override would be answered here too.
  void Show(int id) override;
};
class COtherPanel final : public CForwardingPanel {
 public:
  bool IsOpen() const override {
    return true;
  }
};
class CRecordedPanel final : public CForwardingPanel {
 public:
  bool IsOpen() const override;
  int Count() override { return GetHeadlessPanel().Count(); }
};
bool CRecordedPanel::IsOpen() const { return GetPanelRecorder().IsOpen(); }
'''


def run_layered(tools, row):
    """check_seams.py over a tree whose one installer, SetPanel, has the given row."""
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, 'game', 'part'))
        with open(os.path.join(root, 'game', 'part', 'panel.h'), 'w') as f:
            f.write(LAYERED_HEADER)
        with open(os.path.join(root, 'game', 'sim_seams.cpp'), 'w') as f:
            f.write('constexpr std::array kSimSeams = {\n' + row + '\n};\n')
        done = subprocess.run([sys.executable, os.path.join(tools, 'check_seams.py'), root],
                              capture_output=True, text=True)
        return done.returncode, done.stdout


def layered_faults(tools):
    faults = []
    whole = 'UiSeam("SetPanel", "the panel", Layers("IPanel", "CGamePanel COtherPanel", ' \
            '"Count: nothing is counted")),'
    code, out = run_layered(tools, whole)
    if code != 0:
        faults.append('layers answering every operation fail:\n' + out)
    code, out = run_layered(tools, 'UiSeam("SetPanel", "the panel"),')
    if code == 0 or 'names no program layers' not in out:
        faults.append('a UI-only row without its layers passes:\n' + out)
    code, out = run_layered(tools, 'UiSeam("SetPanel", "the panel", Layers("IPanel", '
                                   '"CGamePanel COtherPanel")),')
    if code == 0 or 'IPanel::Count' not in out:
        faults.append('an operation left to the recorder passes:\n' + out)
    code, out = run_layered(tools, 'UiSeam("SetPanel", "the panel", Layers("IPanel", '
                                   '"CGamePanel COtherPanel", "Count")),')
    if code == 0 or 'without a reason' not in out:
        faults.append('an operation named without its reason passes:\n' + out)
    code, out = run_layered(tools, 'UiSeam("SetPanel", "the panel", Layers("IPanel", '
                                   '"CGamePanel COtherPanel", "Count: none; Show: none")),')
    if code == 0 or 'Show is named as needing no answer but' not in out:
        faults.append('an answered operation named as needing none passes:\n' + out)
    code, out = run_layered(tools, 'UiSeam("SetPanel", "the panel", Layers("IPanel", '
                                   '"CGamePanel CRecordedPanel")),')
    if code == 0 or 'CRecordedPanel::Count hands' not in out or \
            'CRecordedPanel::IsOpen hands' not in out:
        faults.append('answers handed to the headless recorder pass:\n' + out)
    code, out = run_layered(tools, 'UiSeam("SetPanel", "the panel", Layers("IPanel", '
                                   '"CGamePanel CForwardingGone", "Count: none")),')
    if code == 0 or 'CForwardingGone' not in out:
        faults.append('a layer that does not exist passes:\n' + out)
    return faults


def run(tools, rows, library=False):
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, 'game', 'part'))
        with open(os.path.join(root, 'game', 'part', 'seams.h'), 'w') as f:
            f.write(HEADER)
        if library:
            folder = os.path.join(root, 'lib', 'owinsys', 'tables')
            os.makedirs(folder)
            with open(os.path.join(folder, 'advice_condition.h'), 'w') as f:
                f.write(LIBRARY_HEADER)
        with open(os.path.join(root, 'game', 'sim_seams.cpp'), 'w') as f:
            f.write('\n'.join(f'Row("{name}");' for name in rows) + '\n')
        done = subprocess.run([sys.executable, os.path.join(tools, 'check_seams.py'), root],
                              capture_output=True, text=True)
        return done.returncode, done.stdout


def main():
    tools = sys.argv[1]
    faults = []
    code, out = run(tools, ['SetAnswers', 'SetMapViewHooks', 'SetFrameHook'])
    if code != 0:
        faults.append('a table with every installer fails:\n' + out)
    code, out = run(tools, ['SetAnswers', 'SetFrameHook'])
    if code == 0 or 'SetMapViewHooks' not in out:
        faults.append('a hooks class without its row passes:\n' + out)
    code, out = run(tools, ['SetAnswers', 'SetMapViewHooks', 'SetFrameHook', 'SetGone'])
    if code == 0 or 'SetGone' not in out:
        faults.append('a row of an installer that went passes:\n' + out)
    code, out = run(tools, ['SetAnswers', 'SetMapViewHooks', 'SetFrameHook', 'SetPlainValue'])
    if code == 0 or 'SetPlainValue' not in out:
        faults.append('a plain setter is taken for an installer:\n' + out)
    code, out = run(tools, ['SetAnswers', 'SetMapViewHooks', 'SetFrameHook'], library=True)
    if code == 0 or 'SetCoalitionCheck' not in out:
        faults.append('a library installer without its row passes:\n' + out)
    code, out = run(tools, ['SetAnswers', 'SetMapViewHooks', 'SetFrameHook', 'SetCoalitionCheck'],
                    library=True)
    if code != 0:
        faults.append('a library installer with its row fails:\n' + out)
    faults += layered_faults(tools)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
