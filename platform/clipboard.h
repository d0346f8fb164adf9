#pragma once
// The desktop's clipboard (the CLIPBOARD selection), with text in CP932.
//
// Setting makes the process the clipboard's owner; a thread of the layer
// with its own connection then answers other programs' requests (the list
// of targets, UTF-8, Latin-1 and TEXT, large text in increments) for as
// long as the process runs or until another program takes the clipboard.
#include <string>

namespace plat {

// Takes the clipboard with the text (up to its first NUL byte). False when
// there is no display or the clipboard could not be taken.
bool setClipboardText(const std::string& cp932);

// The clipboard's text in CP932, up to its first NUL byte: the process's own
// when it owns the clipboard, else asked of the owner as UTF-8 (or Latin-1
// when the owner has no UTF-8). "" when nobody owns it, when the owner has
// no text or does not answer within waitMs milliseconds.
std::string getClipboardText(int waitMs = 1000);

}  // namespace plat
