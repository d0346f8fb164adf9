/*
 * Builds the board and the two caption labels, which differ in what they draw behind the text. The
 * label creates its picture and look at construction but paints only when attached.
 */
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
  backgroundImage = keepImage(std::make_unique<RyImage>(width, 16));
  backgroundDesigner = std::make_unique<RyVisualDesigner>();
  backgroundDesigner->setPainter(0, &paintLabelBackground);
}

// Out of line: the header names the look's class only.
RyLabel::~RyLabel() = default;

void RyLabel::onAttached() {
  // Painted before setImage, so the widget is not handed a blank picture.
  backgroundDesigner->paint(backgroundImage, getWidth(), getHeight());
  setImage(backgroundImage);
}
