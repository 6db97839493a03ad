// The treasure and trait column contexts.
#include "game/world/columns/record_column_contexts.h"

namespace {

const CBushou* gKahouColumnReceiver = nullptr;
tokusei_column_context gTokuseiColumnContext;

}  // namespace

const CBushou* KahouColumnReceiver() { return gKahouColumnReceiver; }

void SetKahouColumnReceiver(const CBushou* officer) { gKahouColumnReceiver = officer; }

tokusei_column_context& TokuseiColumnContext() { return gTokuseiColumnContext; }

void ResetTokuseiColumnContext() { gTokuseiColumnContext = tokusei_column_context{}; }
