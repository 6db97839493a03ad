// The negotiation reply dialog the frame benchmarks open: a computer clan's proposal of an
// alliance put to the player, the same dialog over an empty root (koushou_com_frame_bench) as
// over the program's map (program_frame_bench).
#pragma once

#include <memory>

#include "game/screens/diplomacy/koushou_com_dlg.h"
#include "game/world/clans/gaikou_proposal.h"

class CSeiryoku;

// `computer`'s alliance proposal (kind 1) to `player`, set up for yes or no; the caller pushes
// and initializes it.
inline std::unique_ptr<koushou_com_dlg> MakeAllianceReplyDialog(CSeiryoku* computer,
                                                                CSeiryoku* player) {
  CGaikouProposal proposal;
  proposal.Clear();
  proposal.amount = 1;
  auto dialog = std::make_unique<koushou_com_dlg>();
  dialog->Setup(computer, player, 1, &proposal, false);
  return dialog;
}
