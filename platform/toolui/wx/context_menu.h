// The tools' context menu and menu bar: menus made from tables of items (a label with its
// "&" mnemonic, the command it sends, the help text), accelerators from a table of keys.
#pragma once

#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/window.h>

#include <string>
#include <vector>

namespace plat::toolui {

struct MenuItem {
  std::string label;
  int command = 0;  // 0 with children: a pop-up menu
  std::string help;
  std::vector<MenuItem> children;
};

struct AcceleratorKey {
  int modifiers = 0;  // wxACCEL_CTRL, ...
  int key = 0;        // a character code or a WXK_ key
  int command = 0;
};

// A menu bar of the top-level items: an item with children becomes a menu of its own; an item
// without makes a menu of one command that runs it when chosen.
wxMenuBar* BuildMenuBar(const std::vector<MenuItem>& items);
wxAcceleratorTable BuildAccelerators(const std::vector<AcceleratorKey>& keys);

// Shows the items as a pop-up menu at the window's client point and waits: the command
// chosen, or 0 when the menu was dismissed.
int ShowContextMenu(wxWindow* window, const std::vector<MenuItem>& items, const wxPoint& at);

}  // namespace plat::toolui
