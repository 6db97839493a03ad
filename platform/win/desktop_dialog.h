// Message boxes through the desktop's own dialog program (zenity, then kdialog), which
// draws with the desktop's fonts, or else the X server's own box (xmessage). SDL's X11
// message box draws with the X server's core fonts, which seldom hold more than Latin text (a
// Japanese message would show as garbage), and may itself need a dialog program the desktop
// lacks: where it cannot show, these do.
#pragma once

#include <string>
#include <string_view>

#include "platform/win/window.h"

namespace plat::win {

// Whether a UTF-8 text holds a character beyond U+00FF (which core fonts seldom have).
bool HasCharactersBeyondLatin1(std::string_view utf8);

// Shows the box through the first dialog program that runs (looked up on PATH) and waits
// for it: IDYES or IDNO for MB_YESNO, else IDOK; 0 when no program could show it.
int ShowDesktopDialog(const std::string& text, const std::string& caption, UINT type);

}  // namespace plat::win
