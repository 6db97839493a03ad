// CDetailsDataListSeams: the data list's details panel and log page as the program answers
// them: the details calls go to a details host standing in a content widget of the list, the
// log calls to the action-log page. The other requests go on to the answers installed before
// (the game view's layer goes over this one with the program's map parts).
#pragma once

#include <cstdint>

#include "game/screens/data_list_seams.h"

class CDetailsInfoHost;

class CDetailsDataListSeams final : public CForwardingDataListSeams {
 public:
  using CForwardingDataListSeams::CForwardingDataListSeams;

  // A content widget at the rectangle holding a details host of its size; it goes with the
  // widget tree (the list's content), and its host with it.
  widget* CreateDetailsPanel(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w,
                             std::int32_t h) override;
  // The host's panel of the kind about the record, fed each frame by RefreshDetails.
  void ShowDetails(std::int32_t kind, void* record) override;
  void RefreshDetails(void* record) override;
  // The panel's data-list button of the link (0 bases, 1 officers, 2 maidens, 3 treasures).
  void EnableDetailsLink(std::int32_t link, bool on) override;
  // The action-log page, at (0, 0) of the list's content.
  widget* CreateLogPanel(widget* parent, std::int32_t w, std::int32_t h) override;
  void ShowLogPanel(widget* panel) override;

  // The host of the newest content widget still alive; null when none.
  CDetailsInfoHost* GetHost() const;
};

// The program's answers, over the process's recorder.
CDetailsDataListSeams& GetDetailsDataListSeams();
// Whether the installed answers reach the program's (directly or under forwarding layers).
bool DetailsDataListSeamsAnswer();
