#pragma once
// A 2D item that shows a picture and a caption through the software
// rasterizer: the picture first, the caption on top, each at its own offset
// in the item. It is also the 2D item a widget is realised as; what the
// widget asks of it is in Ry2DItemRealisation.cpp.
#include "gui/core/RyRealisation.h"
#include "gui/core/RyString.h"
#include "gui/scene2d/Ry2DItemBase.h"

class RyImage;
class RyStringStyle;

class Ry2DItem : public Ry2DItemBase, public RyRealisation {
 public:
  // Sizes below 1 become 1; the item is free and invisible.
  Ry2DItem(int zKey, int x, int y, int w, int h);
  ~Ry2DItem() override;

  void setEnabled(bool flag) override;
  void hitTest(int x, int y, std::vector<Ry2DItemBase*>& hits, int maximum) override;
  // Also empties the item: geometry (0, 0, 1, 1), no picture, no caption.
  void detach() override;
  void rasterize(uint32_t* pixels, int width, int height, int stride, int left, int top,
                 int right, int bottom, int rowOrder) override;
  void rasterizeClipped(uint32_t* pixels, int width, int height, int stride, int left, int top,
                        int right, int bottom, int rowOrder) override;

  virtual bool moveBy(int dx, int dy);
  virtual bool moveTo(int x, int y);
  // False when nothing changes. Raises RY_EVENT_MOVED and RY_EVENT_RESIZED
  // for what changed while a 2D stage shows the item's scene.
  virtual bool setGeometry(int x, int y, int w, int h);
  virtual bool resize(int w, int h);

  void setCaption(RyString text);
  bool setCaptionStyle(RyStringStyle* style);
  // Makes the caption image: the style's colour everywhere, the text's
  // coverage in its alpha; greyed while the item is not effectively enabled.
  void renderCaption(RyString text, RyStringStyle* style);

  RyImage* picture = nullptr;  // not owned
  int pictureOffsetX = 0, pictureOffsetY = 0;
  RyString caption;
  RyStringStyle* captionStyle = nullptr;  // not owned; null: the default style
  int captionOffsetX = 0, captionOffsetY = 0;
  RyImage* captionImage = nullptr;  // owned; null while the caption is empty

  // The widget's realisation.
  RyTargetKind widgetKind() const override { return RY_TARGET_2DITEM; }
  Ry2DItem* widget2DItem() override { return this; }
  void widgetTarget(RyEventState& event) override { event.item2D = this; }
  bool widgetIsLive() const override { return getScene() != nullptr; }
  bool widgetAddChild(RyWidget* child, bool show) override { return addWidget(child, show); }
  void widgetRemoveChild(RyWidget* child) override { removeWidget(child); }
  int widgetInvalidate(bool whole) override { return invalidate(whole); }
  int widgetShow() override;
  int widgetHide() override;
  RyEngine* widgetEngine() const override { return getEngine(); }
  RyWidgetRect widgetRect(bool absolute) const override;
  int widgetSetGeometry(int x, int y, int width, int height) override {
    return setGeometry(x, y, width, height);
  }
  int widgetMoveBy(int dx, int dy) override { return moveBy(dx, dy); }
  int widgetMoveTo(int x, int y) override { return moveTo(x, y); }
  void widgetSetFocus() override { setFocus(); }
  void widgetSetEnabled(bool flag) override { setEnabled(flag); }
  bool widgetEnabled() const override { return effectiveEnabled(); }
  void widgetSetAlpha(int alpha) override;
  void widgetSetPassToParent(bool flag) override { passToParent = flag; }
  RyImage* widgetImage() const override { return picture; }
  void widgetSetImage(RyImage* image) override;
  RyString widgetCaption() const override { return caption; }
  void widgetSetCaption(RyString text) override;
  RyStringStyle* widgetStyle() const override { return captionStyle; }
  void widgetSetStyle(RyStringStyle* style) override;
  void widgetSetCaptionOffset(int x, int y) override;

 private:
  void rasterizeWith(bool clipped, uint32_t* pixels, int width, int height, int stride, int left,
                     int top, int right, int bottom, int rowOrder);
  void deleteCaptionImage();
};
