// The relation rules the plates colour by: whether another clan counts as friendly to the
// player's clan for a unit's relation icon, its soldier digits, its portrait frame and a
// base's crest frame. Each is false without a valid player clan.
#pragma once

class CSeiryoku;

// An alliance, a truce or a reinforcement agreement of the player's clan for the other.
bool HasPlateAgreement(const CSeiryoku* player, const CSeiryoku* other);
// Agreement, marriage tie, suzerain either way, or the same coalition.
bool IsFriendlyByIconRule(const CSeiryoku* player, const CSeiryoku* other);
// Agreement, marriage tie or suzerain either way.
bool IsFriendlyByDigitRule(const CSeiryoku* player, const CSeiryoku* other);
// The icon rule, or both clans under the same valid suzerain.
bool IsFriendlyByFrameRule(const CSeiryoku* player, const CSeiryoku* other);
