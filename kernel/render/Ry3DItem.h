#pragma once
// The textured-rectangle 3D item a widget is realised as: it composes the
// widget's picture and caption into its texture image, item-sized, clear
// where neither covers it, and follows the widget's geometry.
#include "kernel/render/Ry3DItemBase.h"

class Ry3DItem : public Ry3DItemBase {
 public:
  Ry3DItem(int x, int y, int width, int height);  // hidden; sizes below 1 become 1
  ~Ry3DItem() override;

  virtual int moveBy(int dx, int dy);
  virtual int moveTo(int x, int y);
  // Sizes below 1 become 1; a new size composes the texture anew. Returns 1.
  virtual int setGeometry(int x, int y, int width, int height, double scale);

  // A null picture only clears the stored pointer.
  void setImage(RyImage* image);
  void setCaption(RyString text);
  // The caption greys while the item is not effectively enabled.
  void setStringStyle(RyStringStyle* style);
  void setCaptionOffset(int x, int y);

  const RyImage* getTexture() const { return texture; }

  int captionX = 0, captionY = 0;
  int pictureX = 0, pictureY = 0;
  double scale = 1.0;

 private:
  void compose();

  RyImage* texture;  // owned
};
