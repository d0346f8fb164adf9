#pragma once
// The program's callbacks that need no widget of their own: the main
// function connects them to its window and buttons. Each takes the event
// record by value, as every callback of the library does.
#include "gui/core/RyEventState.h"

class RyPushButton;

// The glider-direction button; its caption ("右" or "左") is the direction.
// Set when the program opens; cleared before its parts are freed.
extern RyPushButton* directionButton;

// The close button on the window's caption: asks the engine to stop, which
// ends the frame loop after the pass. Nothing while there is no engine.
void onWindowClose(RyEventState event);

// "初期化": the board cleared to opaque black and the three starting
// patterns planted again; the next picture shows their first generation.
void onInitialise(RyEventState event);

// "真っ黒": the board cleared to opaque black, where nothing lives.
void onPitchBlack(RyEventState event);

// The direction button: its caption turns from "右" to "左" and back.
void onDirectionToggle(RyEventState event);

// A left press on the board: a glider in the colour of the key held, pointed
// by the direction button, stamped at the pointer into the board's picture.
// Nothing while the board has no picture yet.
void onBoardPress(RyEventState event);

// The pointer moving over the board: while the left button is held, the
// same stamp as a press.
void onBoardDrag(RyEventState event);
