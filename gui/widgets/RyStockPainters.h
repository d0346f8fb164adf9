#pragma once
// The looks the widgets install: one painter per kind of image, drawing in
// the theme's colours with a fixed pixel geometry. Each makes the image
// width x height before drawing and does nothing when either is below 1,
// except the scroll-bar track, which still makes the image at least 1 x 1.
// The state argument is not read.
class RyImage;

void paintButtonNormal(RyImage* image, int width, int height, int state);
void paintButtonHover(RyImage* image, int width, int height, int state);
void paintButtonPressed(RyImage* image, int width, int height, int state);
void paintLabelBackground(RyImage* image, int width, int height, int state);
void paintVScrollPart(RyImage* image, int width, int height, int state);
void paintVScrollUpNormal(RyImage* image, int width, int height, int state);
void paintVScrollUpHover(RyImage* image, int width, int height, int state);
void paintVScrollUpPressed(RyImage* image, int width, int height, int state);
void paintVScrollDownNormal(RyImage* image, int width, int height, int state);
void paintVScrollDownHover(RyImage* image, int width, int height, int state);
void paintVScrollDownPressed(RyImage* image, int width, int height, int state);
void paintSelector(RyImage* image, int width, int height, int state);
void paintTextBoxFrame(RyImage* image, int width, int height, int state);
void paintTextBoxFrameHighlight(RyImage* image, int width, int height, int state);
void paintWindowFrame(RyImage* image, int width, int height, int state);
void paintWindowFrameLeft(RyImage* image, int width, int height, int state);
void paintWindowFrameRight(RyImage* image, int width, int height, int state);
void paintWindowFrameBottom(RyImage* image, int width, int height, int state);
void paintWindowMenuBar(RyImage* image, int width, int height, int state);
void paintWindowMenuDrop(RyImage* image, int width, int height, int state);

// Fades every pixel of the width x height area whose alpha is not 0 three
// quarters of the way toward the theme background; alpha stays.
void dimToBackground(RyImage* image, int width, int height);
