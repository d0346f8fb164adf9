#pragma once
// A 2D item that shows a picture and a caption through the software
// rasterizer: the picture first, the caption on top, each at its own offset
// in the item. It is also the 2D item a widget is realised as; what the
// widget asks of it is in Ry2DItemRealisation.cpp.
#include <memory>

#include "gui/core/RyRealisationOf.h"
#include "gui/core/RyString.h"
#include "gui/scene2d/Ry2DItemBase.h"

class RyImage;
class RyStringStyle;

class Ry2DItem : public Ry2DItemBase, public RyRealisationOf<Ry2DItem, RY_TARGET_2DITEM> {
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
  std::unique_ptr<RyImage> captionImage;  // null while the caption is empty

  // The widget's realisation; the forwards are in RyRealisationOf.h, those
  // an item answers otherwise are specialised below.
  bool widgetIsLive() const override { return getScene() != nullptr; }
  bool widgetAddChild(RyWidget* child, bool show) override { return addWidget(child, show); }
  void widgetRemoveChild(RyWidget* child) override { removeWidget(child); }
  void widgetSetAlpha(int alpha) override;
  void widgetSetImage(RyImage* image) override;
  void widgetSetCaption(RyString text) override;
  void widgetSetStyle(RyStringStyle* style) override;
  void widgetSetCaptionOffset(int x, int y) override;

 private:
  void rasterizeWith(bool clipped, uint32_t* pixels, int width, int height, int stride, int left,
                     int top, int right, int bottom, int rowOrder);
};

// The forwards a 2D item answers its own way (Ry2DItemRealisation.cpp).
using Ry2DItemRealisation = RyRealisationOf<Ry2DItem, RY_TARGET_2DITEM>;
template <>
int Ry2DItemRealisation::widgetShow();
template <>
int Ry2DItemRealisation::widgetHide();
