#pragma once
// Installs this library's implementation of the GUI library's 3D link
// (gui/core/Ry3DLink.h). Every 3D item and 3D stage calls it as it is made:
// the call is what brings the link into a program, so a program that links
// this library needs no link option for it, and one that makes no 3D item or
// stage has no link (its widgets are never realised as 3D items). Cheap once
// installed; any thread.
void zm_useGUILink();
