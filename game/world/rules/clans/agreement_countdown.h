// The monthly countdown of the dated agreements between clans (alliances, ceasefires and
// aid periods), with the player's notices before one ends and the consequences when it
// runs out, and of the clan's other monthly counters. A clan borders another where their
// bases are in contact (CollectBorderKyoten); an alliance or ceasefire ending at the border
// is a breach (RecordAggression); an aid period that runs out is closed with its evaluation
// (ExpireReinforcement) and its envoy slots cleared (ClearEngunTies).
#pragma once

class CSeiryoku;

// Once a month, for every clan of the world's clan list in list order: its aid periods,
// ceasefires and alliances count down one month (each two-sided pair once, from its lower
// clan id; an alliance of 361 months never ends), then its grudge counter, its gift months
// (the gift points go when they run out), its scripted-attitude months and its war and
// stance-shift months.
void RunAgreementCountdown();

// The notices and endings of one pair, in either order of the two clans.
void NoticeDoumeiYearLeft(CSeiryoku* a, CSeiryoku* b);
void NoticeDoumeiEnding(CSeiryoku* a, CSeiryoku* b);
void EndDoumeiByExpiry(CSeiryoku* a, CSeiryoku* b);
void NoticeAgreementBEnding(CSeiryoku* a, CSeiryoku* b);
void EndAgreementBByExpiry(CSeiryoku* a, CSeiryoku* b);
// One month before x's aid period toward y ends.
void NoticeAgreementCEnding(CSeiryoku* x, CSeiryoku* y);
