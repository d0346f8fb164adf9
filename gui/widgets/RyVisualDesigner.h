#pragma once
// A widget look: a replaceable painter and the state handed to it. A widget
// owns one look per image it can show and asks it to paint that image
// whenever the image must match the widget's size.
#include <boost/function.hpp>

#include "gui/core/RyGUICoreObject.h"

class RyImage;

// Paints the target at width x height; the last argument is the look's state.
using RyPainter = boost::function<void(RyImage*, int, int, int)>;

class RyVisualDesigner : public virtual RyGUICoreObject {
 public:
  RyVisualDesigner();  // a painter that draws nothing, state 0

  // Takes a copy of the painter and the state; paints nothing.
  void setPainter(int state, RyPainter painter);
  // Calls the painter under globalLock: it must never wait for a window
  // thread.
  void paint(RyImage* target, int width, int height);

  int getState() const { return state; }

 private:
  RyPainter painter;
  int state = 0;
};
