// The additional winning-over offer: the scene flow offers the player, tribe by tribe, to
// pay gold so that a tribe's support swings further toward his clan. The offer is one
// question and, on Yes, the payment and the result, spoken by the officer who works on the
// tribe (or the lord corps' best officer).
#pragma once

class CBushou;
class CKokujin;
class CSeiryoku;

// The first participant of the last running winning-over order on the tribe (whichever
// clan pays it); without one the best officer of the player's lord corps; null without a
// player clan.
CBushou* PickTsuikaKaijuuSpeaker(const CKokujin* tribe);

// Offers the additional winning-over of the tribe to the paying clan (the player's clan).
// Nothing happens without a player clan, or when the clan's slot-0 corps cannot pay the
// price (CalcExtraWinOverCost): no question is asked then. Otherwise sound 12 and the
// question 15648 (speaker, lord, tribe, price); on Yes the speaker says 15649, the corps
// pays, the player's lord corps books the gold taken in ledger category 5, and the tribe is
// marked as paid for this month. True when the offer was paid.
bool OfferTsuikaKaijuu(CKokujin* tribe, CSeiryoku* clan);
