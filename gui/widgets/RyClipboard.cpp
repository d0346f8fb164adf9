// The text box's clipboard: the desktop's clipboard through the platform,
// with text in CP932.
#include "platform/clipboard.h"
#include "gui/widgets/RyTextBox.h"

RyString getClipboardText() { return RyString(plat::getClipboardText()); }

bool setClipboardText(RyString text) { return plat::setClipboardText(text.toStdString()); }
