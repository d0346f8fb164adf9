#pragma once
// Installs this library's implementation of the GUI library's 2D link
// (gui/core/Ry2DLink.h). Every 2D item, scene and stage calls it as it is
// made: the call is what brings the link into a program, so a program that
// links this library needs no link option for it, and one that can make no
// 2D object has no link (its widgets are never realised as 2D items). Cheap
// once installed; any thread.
void use2DSceneLink();
