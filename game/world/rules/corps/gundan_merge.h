// Corps merging: a dissolved corps' bases, officers, stocks and ties pass to another corps
// of the same clan.
#pragma once

class CGundan;

// S's bases, officers and stocks go to T (none: the clan's nearest corps for the lord's own
// corps, else the lord's own corps), every link to S is cleared and S is freed. Nothing for
// S equal to T or when no target is found.
void MergeGundanInto(CGundan* source, CGundan* target);
// The corps of S's clan whose bases lie nearest (by province distance) to S's; ties by the
// lower slot; none when S or every other corps has no bases.
CGundan* ChooseMergeTarget(const CGundan* source);
// S's officer list moves to T; the four stocks move when each corps is the lord's own or
// active (the gold's real rise on the player's main corps goes to ledger total 4).
void MergeGundanResidents(CGundan* source, CGundan* target);
// Every clan with two or more corps merges them into its lord's own corps.
void MergeAllGundanIntoMain();
// The corps' designated bases, operation mode, setting A and links 1 and 2 are cleared.
void ClearGundanDesignations(CGundan* corps);
