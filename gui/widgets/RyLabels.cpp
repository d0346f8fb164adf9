#include "gui/widgets/RyLabels.h"

#include "gui/core/RyImage.h"
#include "gui/widgets/RyStockPainters.h"
#include "gui/widgets/RyVisualDesigner.h"

RyBoard::RyBoard(int x, int y, int width, int height) : RyWidget(x, y, width, height) {
  className = "RyBoard";
}

RyTransParentLabel::RyTransParentLabel(int x, int y, int width, int height, RyString text)
    : RyWidget(x, y, width, height) {
  className = "RyTransParentLabel";
  RyWidget::setCaption(text);
}

RyLabel::RyLabel(int x, int y, int width, RyString text)
    : RyTransParentLabel(x, y, width, 16, text) {
  className = "RyLabel";
  backgroundImage = std::make_unique<RyImage>(width, 16);
  backgroundDesigner = std::make_unique<RyVisualDesigner>();
  backgroundDesigner->setPainter(0, &paintLabelBackground);
}

RyLabel::~RyLabel() {
  // The realisation (deleted later by the widget base) must not keep
  // pointing at the freed picture.
  setImage(nullptr);
}

void RyLabel::onAttached() {
  backgroundDesigner->paint(backgroundImage.get(), getWidth(), getHeight());
  setImage(backgroundImage.get());
}
