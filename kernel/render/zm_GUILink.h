#pragma once
// Installs this library's implementation of the GUI library's 3D link
// (gui/core/Ry3DLink.h). Every 3D item (the one a widget is realised as
// included) and 3D stage calls it as it is made: the call is what brings the
// link into a program, with no link option, and no 3D item or stage can
// exist without it. Cheap once installed; any thread.
void zm_useGUILink();
