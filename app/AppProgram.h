#pragma once
// The program's window and its frame pass, apart from the loop that runs
// them, so that a benchmark can time the very passes the program makes.
#include "app/PassRate.h"

class RyBoard;
class RyExWindow;

// Opens and shows the framed window with its widgets and the seeded board;
// returns the board, which gets the board image every pass.
RyBoard* openProgram(RyExWindow*& window);

// One pass: the library's frame steps, one Life generation, the board image
// handed to the board. False when the frame loop is to end (the engine
// stops or its window thread has finished).
bool runProgramPass(RyBoard* board, PassRate& rate);

// Waits (bounded) for the window thread to end, then destroys the window.
void closeProgram(RyExWindow* window);
