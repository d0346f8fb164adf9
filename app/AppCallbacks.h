#pragma once
// The program's callbacks that need no widget of their own: the main
// function connects them to its window and buttons. Each takes the event
// record by value, as every callback of the library does.
#include "gui/core/RyEventState.h"

// The close button on the window's caption: asks the engine to stop, which
// ends the frame loop after the pass. Nothing while there is no engine.
void onWindowClose(RyEventState event);

// "初期化": the board cleared to opaque black and the three starting
// patterns planted again; the next picture shows their first generation.
void onInitialise(RyEventState event);

// "真っ黒": the board cleared to opaque black, where nothing lives.
void onPitchBlack(RyEventState event);
