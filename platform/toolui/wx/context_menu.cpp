// The tools' menus.
#include "platform/toolui/wx/context_menu.h"

namespace plat::toolui {
namespace {

// Turns tables of MenuItem into wx menus, calling itself for nested children, and the bar and the
// pop-up are both built on it. Each menu is allocated on the heap and needs one owner: a sub-menu
// passes to its parent, a bar's menu to the bar, and ShowContextMenu deletes its own after use. An
// item with children opens a sub-menu, and its command number is not used.
wxMenu* BuildMenu(const std::vector<MenuItem>& items) {
  auto* menu = new wxMenu;
  for (const MenuItem& item : items) {
    const wxString label = wxString::FromUTF8(item.label);
    if (!item.children.empty())
      menu->AppendSubMenu(BuildMenu(item.children), label, wxString::FromUTF8(item.help));
    else
      menu->Append(item.command, label, wxString::FromUTF8(item.help));
  }
  return menu;
}

}  // namespace

wxMenuBar* BuildMenuBar(const std::vector<MenuItem>& items) {
  auto* bar = new wxMenuBar;
  for (const MenuItem& item : items) {
    // The toolkit's bar holds menus only: a command of the bar is the one item of its menu.
    wxMenu* menu = item.children.empty() ? BuildMenu({item}) : BuildMenu(item.children);
    bar->Append(menu, wxString::FromUTF8(item.label));
  }
  return bar;
}

wxAcceleratorTable BuildAccelerators(const std::vector<AcceleratorKey>& keys) {
  std::vector<wxAcceleratorEntry> entries;
  for (const AcceleratorKey& key : keys) entries.emplace_back(key.modifiers, key.key, key.command);
  return wxAcceleratorTable(int(entries.size()), entries.data());
}

int ShowContextMenu(wxWindow* window, const std::vector<MenuItem>& items, const wxPoint& at) {
  if (window == nullptr) return 0;
  wxMenu* menu = BuildMenu(items);
  // Blocks until the user chooses or dismisses. Dismissal is reported as 0, so an item whose
  // command is 0 could not be told apart from it.
  const int chosen = window->GetPopupMenuSelectionFromUser(*menu, at);
  delete menu;
  return chosen == wxID_NONE ? 0 : chosen;
}

}  // namespace plat::toolui
