#pragma once
// The textured-rectangle 3D item a widget is realised as: it composes the
// widget's picture (a GUI or a kernel image) and caption into its texture
// image, item-sized and clear where neither covers it, shows that image on
// a rectangle texture that is its model's shape, and follows the widget's
// geometry. What the widget asks of it is in Ry3DItemRealisation.cpp.
#include "gui/core/RyRealisationOf.h"
#include "kernel/core/zm_Image.h"
#include "kernel/core/zm_RectTexture.h"
#include "kernel/render/Ry3DItemBase.h"

class Ry3DItem : public Ry3DItemBase, public RyRealisationOf<Ry3DItem, RY_TARGET_3DITEM> {
 public:
  Ry3DItem(int x, int y, int width, int height);  // hidden; sizes below 1 become 1
  ~Ry3DItem() override;

  // Besides the rectangle, the picture's alpha at the point must be above 0
  // (unless noAlphaTest is set).
  void hitTest(int x, int y, std::vector<Ry3DItemBase*>& hits, int limit) override;
  // The rectangle's size in normalised device coordinates.
  void setTextureScale(double sx, double sy) override;

  virtual int moveBy(int dx, int dy);
  virtual int moveTo(int x, int y);
  // Sizes below 1 become 1; a new size composes the texture anew. Returns 1.
  virtual int setGeometry(int x, int y, int width, int height, double scale);
  virtual int resize(int width, int height);

  // A null picture only clears the stored pointers. Either picture is not owned.
  void setImage(RyImage* image);
  void setKernelImage(zm_Image* image);
  void setCaption(RyString text);
  // The caption greys while the item is not effectively enabled.
  void setStringStyle(RyStringStyle* style);
  void setCaptionOffset(int x, int y);

  zm_Image* getTextureImage() { return &textureImage; }
  const zm_Image* getTextureImage() const { return &textureImage; }
  zm_RectTexture* getTexture() { return &texture; }

  int captionX = 0, captionY = 0;
  int pictureX = 0, pictureY = 0;  // the picture's pixel where the shown part starts
  double scale = 1.0;
  zm_Image* kernelPicture = nullptr;  // not owned

  // The widget's realisation. A change to the picture or the caption makes
  // the stage that shows the item repaint whole. The forwards are in
  // RyRealisationOf.h; those a 3D item answers otherwise are specialised
  // below.
  bool widgetIsLive() const override { return true; }
  bool widgetAddChild(RyWidget* child, bool show) override;
  void widgetRemoveChild(RyWidget* child) override;
  void widgetSetAlpha(int value) override { setAlpha(value); }
  void widgetSetImage(RyImage* image) override;
  void widgetSetCaption(RyString text) override;
  void widgetSetStyle(RyStringStyle* captionStyle) override;
  void widgetSetCaptionOffset(int x, int y) override;

 private:
  void compose();

  zm_Image textureImage;
  zm_RectTexture texture;
};

// The forwards a 3D item answers its own way (Ry3DItemRealisation.cpp).
using Ry3DItemRealisation = RyRealisationOf<Ry3DItem, RY_TARGET_3DITEM>;
template <>
int Ry3DItemRealisation::widgetInvalidate(bool whole);
template <>
int Ry3DItemRealisation::widgetShow();
template <>
int Ry3DItemRealisation::widgetHide();
template <>
int Ry3DItemRealisation::widgetSetGeometry(int x, int y, int width, int height);
template <>
RyStringStyle* Ry3DItemRealisation::widgetStyle() const;
