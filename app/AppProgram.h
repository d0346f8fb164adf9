#pragma once
// The program's window and its frame pass, apart from the loop that runs
// them, so that a benchmark can time the very passes the program makes.
#include <memory>

#include "app/AppParts.h"
#include "app/PassRate.h"

// Opens and shows the framed window with its widgets and the seeded board,
// all held by the parts returned; their board gets the board image every
// pass.
std::unique_ptr<AppParts> openProgram();

// One pass: the library's frame steps, one Life generation, the board image
// handed to the board. False when the frame loop is to end (the engine
// stops or its window thread has finished).
bool runProgramPass(RyBoard* board, PassRate& rate);

// Waits (bounded) for the window thread to end, then frees the parts.
void closeProgram(std::unique_ptr<AppParts> parts);
