#pragma once
// What the widget base asks of its 2D-item realisation; the 2D scene graph
// (gui/scene2d) gives these their bodies.
#include "gui/core/RyString.h"

class Ry2DItem;
class Ry2DItemBase;
class RyEngine;
class RyImage;
class RyStringStyle;
class RyWidget;

namespace widget2D {

// A new 2D item (z-key 1000) at the geometry whose owning widget is the
// widget; null when none can be made.
Ry2DItem* make(RyWidget* widget, int x, int y, int width, int height);
// Through the item's deleting destructor.
void destroy(Ry2DItem* item);
Ry2DItemBase* base(Ry2DItem* item);
// Whether the item belongs to a scene, directly or through its parents.
bool isLive(Ry2DItem* item);
// Realises the child as a 2D item, adds it, calls its onAttached, then
// shows or hides it; false when nothing was added.
bool addWidget(Ry2DItem* item, RyWidget* child, bool show);
// Calls the child's onDetached, then removes its 2D item.
void removeWidget(Ry2DItem* item, RyWidget* child);

int invalidate(Ry2DItem* item, bool whole);
void show(Ry2DItem* item);  // visible, then invalidated
void hide(Ry2DItem* item);  // invalidated, then invisible
int moveBy(Ry2DItem* item, int dx, int dy);
int moveTo(Ry2DItem* item, int x, int y);
int setGeometry(Ry2DItem* item, int x, int y, int width, int height);
void setFocus(Ry2DItem* item);
void setEnabled(Ry2DItem* item, bool flag);
RyEngine* engine(Ry2DItem* item);
int x(Ry2DItem* item);  // relative to the parent item
int y(Ry2DItem* item);
int absoluteX(Ry2DItem* item);
int absoluteY(Ry2DItem* item);
int width(Ry2DItem* item);
int height(Ry2DItem* item);
bool effectiveEnabled(Ry2DItem* item);
void setOpacity(Ry2DItem* item, int alpha);  // not clamped; invalidates
void setImage(Ry2DItem* item, RyImage* image);
RyImage* image(Ry2DItem* item);
RyString caption(Ry2DItem* item);
void setCaption(Ry2DItem* item, RyString text);
RyStringStyle* style(Ry2DItem* item);
void setStyle(Ry2DItem* item, RyStringStyle* style);
void setCaptionOffset(Ry2DItem* item, int x, int y);
void setPassToParent(Ry2DItem* item, bool flag);

}  // namespace widget2D
