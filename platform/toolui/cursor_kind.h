// The cursors the tools show: the arrow, the hand over something to move, the north-west to
// south-east sizing arrows and the wait cursor.
#pragma once

namespace plat::toolui {

enum class CursorKind { Arrow, Hand, SizeNwse, Wait };

}  // namespace plat::toolui
