// The scripted-succession step of a computer corps' strategy turn: a few lords of the
// scenario data hand their clan to a fixed heir once he serves the clan as one of their kin.
#pragma once

class CBushou;
class CGundan;

void AiPlanScripted(CGundan* corps);
// The clan's lord is at a base outside any engagement, and the clan's own delay of three to
// nine months since the start of play has passed.
bool IsScriptedSuccessionDue(const CGundan* corps);
// Tries the fixed successions in order; the first whose heir qualifies is carried out.
void RunScriptedSuccession(const CGundan* corps);
// The heir becomes the lord of his clan through the succession command, without messages.
void IssueScriptedSuccession(CBushou* heir);
