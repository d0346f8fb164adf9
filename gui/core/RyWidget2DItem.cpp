// Placeholders until the 2D scene gives the widget its 2D-item realisation:
// make() makes nothing, so no other call is reached.
#include "gui/core/RyWidget2DItem.h"

namespace widget2D {

// A null result is the agreed answer for "none can be made", so a caller has to test it before
// passing the item to the other functions.
Ry2DItem* make(RyWidget*, int, int, int, int) { return nullptr; }
void destroy(Ry2DItem*) {}
Ry2DItemBase* base(Ry2DItem*) { return nullptr; }
bool isLive(Ry2DItem*) { return false; }
// False means nothing was added: RyWidget::addChild() records a child and sets its parent only
// after a true answer from the realisation.
bool addWidget(Ry2DItem*, RyWidget*, bool) { return false; }
void removeWidget(Ry2DItem*, RyWidget*) {}
int invalidate(Ry2DItem*, bool) { return 0; }
void show(Ry2DItem*) {}
void hide(Ry2DItem*) {}
int moveBy(Ry2DItem*, int, int) { return 0; }
int moveTo(Ry2DItem*, int, int) { return 0; }
int setGeometry(Ry2DItem*, int, int, int, int) { return 0; }
void setFocus(Ry2DItem*) {}
void setEnabled(Ry2DItem*, bool) {}
RyEngine* engine(Ry2DItem*) { return nullptr; }
int x(Ry2DItem*) { return 0; }
int y(Ry2DItem*) { return 0; }
int absoluteX(Ry2DItem*) { return 0; }
int absoluteY(Ry2DItem*) { return 0; }
int width(Ry2DItem*) { return 0; }
int height(Ry2DItem*) { return 0; }
bool effectiveEnabled(Ry2DItem*) { return false; }
void setOpacity(Ry2DItem*, int) {}
void setImage(Ry2DItem*, RyImage*) {}
// The caption comes back by value, so an empty RyString stands for "no caption" where style() and
// base() answer null.
RyString caption(Ry2DItem*) { return RyString(); }
void setCaption(Ry2DItem*, RyString) {}
RyStringStyle* style(Ry2DItem*) { return nullptr; }
void setStyle(Ry2DItem*, RyStringStyle*) {}
void setCaptionOffset(Ry2DItem*, int, int) {}
void setPassToParent(Ry2DItem*, bool) {}

}  // namespace widget2D
