#pragma once
// Hooks for tests, standing in for what a virtual X server lacks (no window
// manager, no input method server) and giving access to the server's ids.
#include <cstdint>
#include <string>

#include "platform/queue.h"

namespace plat::testing {

// The X window id of a window, 0 when it is gone.
unsigned long xWindowOf(WindowId window);

// Whether a window has a context of an input method now: a server that came
// has been taken up for it.
bool hasInputContext(WindowId window);

// Delivers a result string (CP932) as the input method would commit it.
bool commitImeText(WindowId window, const std::string& cp932);

// X protocol errors that the layer's handler has absorbed so far.
unsigned long absorbedXErrors();

// Lets blits use the server's shared memory (on at start) or makes them send
// every pixel through the socket, as for a server on another machine.
void allowSharedImages(bool allow);
// Blits so far that the server read from shared memory.
unsigned long sharedBlits();
// Whether the server offers shared memory to the layer (asks it once).
bool serverSharesImages();

// Sets how long a call waits for another thread before it fails (5000 ms at
// start); returns the value before.
int setRequestWaitMs(int ms);

// Sets how long a window thread waits for its input-method server before it
// goes on without it (5000 ms at start); returns the value before.
int setImServerWaitMs(int ms);

// Calls hook (null: none) on the owning thread between a move or resize's
// request reaching the server and the owner's wait for the server to have
// done it: there another client's change gets the serial of the request.
void setMoveResizeSentHook(void (*hook)(WindowId window));

// Calls hook (null: none) on a window thread right after the server has told
// it what is held, as it catches up on releases it could not see; the thread
// then waits for the server, so that the events of what the hook did arrive
// with the answer, as input made just after the question does.
void setHeldInputReadHook(void (*hook)());

// Calls hook (null: none) on the clipboard's thread when another owner
// answers one of its reads with an incremental transfer, before the thread
// asks for the first increment.
void setIncrementalReadHook(void (*hook)());

}  // namespace plat::testing
