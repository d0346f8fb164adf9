// The widget operations that forward to the realisation, one switch each:
// stage item (kind 1), 2D item (kind 4), 3D item (kind 5), or the stored
// values while the widget is not realised.
#include <mutex>

#include "gui/core/Ry2DLink.h"
#include "gui/core/Ry3DLink.h"
#include "gui/core/RyStageItem.h"
#include "gui/core/RyThread.h"
#include "gui/core/RyWidget.h"

int RyWidget::invalidate(bool whole) {
  for (RyWidget* child : children) child->invalidate(whole);
  switch (kind) {
    case RY_TARGET_STAGE: return stage->invalidate(whole);
    case RY_TARGET_2DITEM: return link2D().invalidate(item2D, whole);
    case RY_TARGET_3DITEM: return link3D().requestRedraw(item3D, whole);
    default: return 0;
  }
}

int RyWidget::show() {
  onShow();
  switch (kind) {
    case RY_TARGET_STAGE: return stage->show();
    case RY_TARGET_2DITEM: link2D().show(item2D); return 1;
    case RY_TARGET_3DITEM: link3D().setVisible(item3D, true); return 1;
    default: return 0;
  }
}

int RyWidget::hide() {
  onHide();
  switch (kind) {
    case RY_TARGET_STAGE: return stage->hide();
    case RY_TARGET_2DITEM: link2D().hide(item2D); return 1;
    case RY_TARGET_3DITEM: link3D().setVisible(item3D, false); return 1;
    default: return 0;
  }
}

RyEngine* RyWidget::getEngine() const {
  switch (kind) {
    case RY_TARGET_STAGE: return stage->engine;
    case RY_TARGET_2DITEM: return link2D().engine(item2D);
    case RY_TARGET_3DITEM: return link3D().engine(link3D().base(item3D));
    default: return nullptr;
  }
}

// The window thread writes a stage's geometry when others move its window.
int RyWidget::getX() const {
  switch (kind) {
    case RY_TARGET_STAGE: {
      RyLockGuard hold(globalLock);
      return stage->x;
    }
    case RY_TARGET_2DITEM: return link2D().absoluteX(item2D);
    case RY_TARGET_3DITEM: return link3D().absoluteX(link3D().base(item3D));
    default: return x;
  }
}

int RyWidget::getY() const {
  switch (kind) {
    case RY_TARGET_STAGE: {
      RyLockGuard hold(globalLock);
      return stage->y;
    }
    case RY_TARGET_2DITEM: return link2D().absoluteY(item2D);
    case RY_TARGET_3DITEM: return link3D().absoluteY(link3D().base(item3D));
    default: return y;
  }
}

int RyWidget::getWidth() const {
  switch (kind) {
    case RY_TARGET_STAGE: {
      RyLockGuard hold(globalLock);
      return stage->w;
    }
    case RY_TARGET_2DITEM: return link2D().width(item2D);
    case RY_TARGET_3DITEM: return link3D().width(item3D);
    default: return width;
  }
}

int RyWidget::getHeight() const {
  switch (kind) {
    case RY_TARGET_STAGE: {
      RyLockGuard hold(globalLock);
      return stage->h;
    }
    case RY_TARGET_2DITEM: return link2D().height(item2D);
    case RY_TARGET_3DITEM: return link3D().height(item3D);
    default: return height;
  }
}

bool RyWidget::isEnabled() const {
  switch (kind) {
    case RY_TARGET_STAGE: return stage->effectiveEnabled();
    case RY_TARGET_2DITEM: return link2D().effectiveEnabled(item2D);
    case RY_TARGET_3DITEM: return link3D().effectiveEnabled(link3D().base(item3D));
    default: return enabled;
  }
}

// A child window has no alpha of its own; only a top-level stage takes it.
void RyWidget::setAlpha(int alpha) {
  switch (kind) {
    case RY_TARGET_STAGE:
      if (stage->parent) return;
      stage->alpha = alpha;
      if (stage->created) stage->invalidate(true);
      return;
    case RY_TARGET_2DITEM: link2D().setOpacity(item2D, alpha); return;
    case RY_TARGET_3DITEM: link3D().setAlpha(item3D, alpha); return;
    default: return;
  }
}

void RyWidget::setImage(RyImage* picture) {
  switch (kind) {
    case RY_TARGET_STAGE: {
      RyLockGuard hold(globalLock);
      stage->picture = picture;
      stage->redraw();
    }
      stage->invalidate(true);
      return;
    case RY_TARGET_2DITEM: link2D().setImage(item2D, picture); return;
    case RY_TARGET_3DITEM:
      link3D().setImage(item3D, picture);
      link3D().requestRedraw(item3D, 1);
      return;
    default: image = picture; return;
  }
}

RyImage* RyWidget::getImage() const {
  switch (kind) {
    case RY_TARGET_STAGE: {
      RyLockGuard hold(globalLock);
      return stage->picture;
    }
    case RY_TARGET_2DITEM: return link2D().image(item2D);
    case RY_TARGET_3DITEM: return link3D().picture(item3D);
    default: return image;
  }
}

RyString RyWidget::getCaption() const {
  switch (kind) {
    case RY_TARGET_STAGE: {
      RyLockGuard hold(globalLock);
      return stage->caption;
    }
    case RY_TARGET_2DITEM: return link2D().caption(item2D);
    case RY_TARGET_3DITEM: return link3D().caption(item3D);
    default: return caption;
  }
}

void RyWidget::setCaption(RyString text) {
  switch (kind) {
    case RY_TARGET_STAGE: {
      RyLockGuard hold(globalLock);
      stage->setCaption(text);
      return;
    }
    case RY_TARGET_2DITEM: link2D().setCaption(item2D, text); return;
    case RY_TARGET_3DITEM:
      link3D().setCaption(item3D, text);
      link3D().requestRedraw(item3D, 1);
      return;
    default: caption = text; return;
  }
}

RyStringStyle* RyWidget::getStringStyle() const {
  switch (kind) {
    case RY_TARGET_STAGE: return stage->captionStyle;
    case RY_TARGET_2DITEM: return link2D().style(item2D);
    case RY_TARGET_3DITEM: return link3D().style(item3D);
    default: return stringStyle;
  }
}

void RyWidget::setStringStyle(RyStringStyle* style) {
  switch (kind) {
    case RY_TARGET_STAGE: {
      RyLockGuard hold(globalLock);
      stage->captionStyle = style;
      stage->redraw();
    }
      stage->invalidate(true);
      return;
    case RY_TARGET_2DITEM: link2D().setStyle(item2D, style); return;
    case RY_TARGET_3DITEM:
      link3D().setStringStyle(item3D, style);
      link3D().requestRedraw(item3D, 1);
      return;
    default: stringStyle = style; return;
  }
}

// Not stored while unrealised: it must be set again after realisation.
void RyWidget::setCaptionOffset(int cx, int cy) {
  switch (kind) {
    case RY_TARGET_STAGE: {
      RyLockGuard hold(globalLock);
      stage->captionX = cx;
      stage->captionY = cy;
      stage->redraw();
    }
      stage->invalidate(true);
      return;
    case RY_TARGET_2DITEM: link2D().setCaptionOffset(item2D, cx, cy); return;
    case RY_TARGET_3DITEM:
      link3D().setCaptionOffset(item3D, cx, cy);
      link3D().requestRedraw(item3D, 1);
      return;
    default: return;
  }
}

void RyWidget::setPassToParent(bool flag) {
  switch (kind) {
    case RY_TARGET_STAGE: stage->passToParent = flag; return;
    case RY_TARGET_2DITEM: link2D().setPassToParent(item2D, flag); return;
    case RY_TARGET_3DITEM: link3D().setPassToParent(item3D, flag); return;
    default: passToParent = flag; return;
  }
}
