// The program's extras.
#include "game/app/extras_program_services.h"

#include <string>

#include "game/app/app_movies.h"
#include "game/app/program_report.h"
#include "game/core/sound/sound_manager.h"
#include "game/resource/download_track_list.h"
#include "game/resource/event_view_table.h"
#include "game/screens/extras/bgm_menu_entries.h"
#include "game/screens/extras/event_viewing_dlg.h"
#include "game/screens/extras/movie_viewing_dlg.h"
#include "game/screens/extras/version_dlg.h"
#include "game/screens/startup/play_config_dlg.h"
#include "game/world/records/event_entry.h"

// Connects the program's menus to the dialogs, music and event table behind them through
// structures of callbacks. The settings menu's gallery opener builds the viewing menu, whose own
// openers run the movie and event viewers and the music room, so modal dialogs nest. The event
// table is installed and removed by a separate pair of functions.
SettingsMenuOpeners ProgramSettingsMenuOpeners() {
  SettingsMenuOpeners openers;
  openers.options = [] {
    bool changed = false;
    const bool decided = RunPlayConfigDialog(settings_menu::kOptionsMode, &changed);
    return SettingsOptionsOutcome{decided ? 1 : 0, changed};
  };
  openers.changeBgm = [] { return RunChangeBgmDialog(); };
  openers.gallery = [] {
    CViewingDlg gallery(ProgramViewingMenuOpeners());
    gallery.DoModal();
  };
  return openers;
}

ViewingMenuOpeners ProgramViewingMenuOpeners() {
  ViewingMenuOpeners openers;
  openers.movies = [] {
    MovieViewerServices services = SoundManagerMovieViewerServices();
    // Replaces just the play callback; the other services stay as the sound manager's set supplies
    // them.
    services.play = [](std::int32_t movie, std::uint8_t* flag, bool fade) {
      PlayMovieById(movie, flag, fade);
    };
    CMovieViewingDlg viewer(std::move(services));
    viewer.DoModal();
  };
  openers.events = [] {
    CEventViewingDlg viewer;
    viewer.DoModal();
  };
  openers.currentMusic = [] { return GetCurrentBgm(); };
  openers.clearContentMusic = [] {
    // With no track list there is nothing to clear, and the call does nothing.
    if (DownloadTrackList* tracks = ContentMusicTracks()) tracks->clear();
  };
  openers.scanContentMusic = &ScanContentMusic;
  openers.musicRoom = [](std::int32_t resume) { RunMusicRoom(resume); };
  return openers;
}

std::int32_t RunProgramSettingsMenu() {
  CVariousSettingMenuDlg menu(ProgramSettingsMenuOpeners());
  menu.DoModal();
  return menu.GetResult();
}

bool InstallEventViewTable() {
  std::string error;
  if (!LoadEventViewTable(&error)) ReportProgramNotice(error + "; the event viewer lists nothing");
  // Also runs after a failed load, which is only reported: the function returns true either way.
  CEventEntry::SetEventTable(GetEventViewTable());
  return true;
}

void RemoveEventViewTable() {
  // Reverse of the install: the entries get an empty table before the loaded one is released.
  CEventEntry::SetEventTable({});
  UnloadEventViewTable();
}

void RunProgramVersionDialog() {
  CVersionDlg dialog;
  dialog.DoModal();
}
