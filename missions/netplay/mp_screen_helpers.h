// The multiplayer screens' helpers: the chat queue and the session's player list shown in menu text
// areas, and the local player's state. Each module that links them keeps its own temporary list and
// throttle counters (module-wide, game thread only: the helpers are not reentrant). They acquire NET
// (and TXT for the status texts) for each call.
#pragma once

#include "support/interfaces/net.h"

class MenuTextArea;

// The status texts by player state.
inline constexpr const char* kMpStatusTextFile = "MultiplayerStatus.str";

// Shows the newest `lines` lines of the chat queue, bottom-aligned (an empty line for each missing
// one). With throttle, at most every tenth call and only when lines were added.
void mpUpdateChatText(MenuTextArea* area, int lines, int throttle);
// Enumeration callback: the line copied into the temporary list; 1.
int mpCollectChatLine(ChatLine* line);
// The local player's data with the state set, published; 1 when NET was there.
int mpSetLocalPlayerState(int state);
// Shows "name (status)" of every player in its colour (with showCounts also "kills/losses (score)"
// at the right on the same line). 1 when every player is in expectedState, -1 when one is not, 0
// (the area left as it was) without players or for a throttled call. A state without a text shows
// its number.
int mpFillPlayerList(MenuTextArea* area, int throttle, int showCounts, int expectedState);
// Enumeration callback: the player's information and its player data (what exists of 20 bytes, the
// rest 0) copied into the temporary list; 1.
int mpCollectPlayer(PlayerRecord* player);
// The throttle counters back at 10 (a screen that opens starts afresh).
void mpResetThrottles();
