// The menus' entries to the music screens.
#include "game/screens/extras/bgm_menu_entries.h"

#include "game/resource/download_track_list.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/extras/bgm_listening_dlg.h"
#include "game/screens/extras/change_bgm_dlg.h"

void RunMusicRoom(std::int32_t resumeBgm) {
  DownloadTrackList* tracks = ContentMusicTracks();
  {
    CBGMListeningDlg room(resumeBgm, tracks != nullptr ? *tracks : DownloadTrackList{});
    RunModalDialog(room);
  }
  // The list is kept only while the room is open.
  if (tracks != nullptr) tracks->clear();
}

std::int32_t RunChangeBgmDialog() {
  CChangeBGMDlg dialog;
  RunModalDialog(dialog);
  return dialog.GetClosing();
}
