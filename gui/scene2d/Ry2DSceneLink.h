#pragma once
// Installs this library's implementation of the GUI library's 2D link
// (gui/core/Ry2DLink.h). Every 2D item (the one a widget is realised as
// included), scene and stage calls it as it is made: the call is what brings
// the link into a program, with no link option, and no 2D object can exist
// without it. Cheap once installed; any thread.
void use2DSceneLink();
