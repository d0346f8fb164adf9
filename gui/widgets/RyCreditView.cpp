/*
 * Assembles the credit dialog's parts on a stage, paints its backdrop and takes everything down
 * again. openCreditDialog starts a run; onStart then calls the builders in a fixed order, because
 * the scene needs the window, the labels need the scene and the styles, and the lists and OK
 * button need the backdrop. A builder makes a part only while its pointer is null, so the pointers
 * themselves record what exists. The OK press and the close event both end in onOK, which frees
 * the parts and stops the engine. The three styles are the exception and stay for the next run.
 */
#include "gui/widgets/RyCreditView.h"

#include "gui/core/RyEngine.h"
#include "gui/core/RyEventConnector.h"
#include "gui/core/RyImage.h"
#include "gui/core/RyStringStyle.h"
#include "gui/core/RyTheme.h"
#include "gui/scene2d/Ry2DItem.h"
#include "gui/scene2d/Ry2DScene.h"
#include "gui/scene2d/Ry2DStage.h"
#include "gui/widgets/RyExWindow.h"
#include "gui/widgets/RyLabels.h"
#include "gui/widgets/RyListView.h"
#include "gui/widgets/RyPainterColours.h"
#include "gui/widgets/RyPushButton.h"
#include "platform/cp932.h"
#include "platform/desktop.h"

RyCreditView creditView;
// These strings and the credit vectors below are read while the widgets are being built, so a
// change made during a run shows only the next time the dialog opens.
RyString applicationName("Pelm Application");
RyString applicationVersion("1.0.0");
RyString applicationNotice("Copyright (C) the Pelm Library developers. All rights reserved.");
std::vector<RyString> applicationCredits;
std::vector<RyString> extraLibraryCredits;

namespace {

constexpr int kClientWidth = 500, kClientHeight = 400;

RyString sjis(const char* utf8) { return RyString(plat::utf8ToCp932(utf8)); }

}  // namespace

void openCreditDialog(RyExWindow* window) {
  // A null window gives a dialog without an owner.
  creditView.runModal(window ? window->frame : nullptr);
}

RyCreditView::RyCreditView() = default;

// After a finished run onEnd finds only null pointers here; it matters when the object goes while
// parts still exist.
RyCreditView::~RyCreditView() { onEnd(); }

// In the reverse of the parts' declaration order. The backdrop lets go of
// its picture and the stage of its scene before either is freed.
void RyCreditView::onEnd() {
  // Resetting a null pointer does nothing, so this also copes with a dialog that is partly built
  // or already down. Only the two links cut by hand below need a check first.
  okConnector.reset();
  closeConnector.reset();
  okButton.reset();
  titleLabel.reset();
  versionLabel.reset();
  noticeLabel.reset();
  creditsHeading.reset();
  applicationCreditList.reset();
  libraryHeading.reset();
  libraryCreditList.reset();
  if (backdrop) backdrop->picture = nullptr;
  backdropPicture.reset();
  backdrop.reset();
  if (stage) stage->attachScene(nullptr);
  scene.reset();
  stage.reset();
  window.reset();
}

void RyCreditView::onOK(RyEventState) {
  onEnd();
  // onEnd does not touch the engine pointer, so it can still be read after the parts are gone.
  if (engine) engine->requestStop();
}

void RyCreditView::onStart() {
  buildWindow();
  buildScene();
  buildStyles();
  buildTexts();
  buildLists();
  if (!closeConnector) {
    // Bound to the client stage, not the frame: RyExWindow raises the close event there for its
    // own button and for a close from outside alike.
    closeConnector = std::make_unique<RyEventConnector>(static_cast<RyStageBase*>(window.get()));
    closeConnector->connect(RY_EVENT_CLOSE, [this](RyEventState e) { onOK(e); });
  }
  // On the press, not the release.
  if (!okConnector) {
    okConnector = std::make_unique<RyEventConnector>(okButton.get());
    okConnector->connect(RY_EVENT_LEFT_DOWN, [this](RyEventState e) { onOK(e); });
  }
  // buildWindow opened the window hidden, so it appears only now, with all its parts in place.
  window->show();
}

// Centred in the work area; only the close button stays.
void RyCreditView::buildWindow() {
  if (window) return;
  plat::Rect area = plat::workArea();
  int width = area.right - area.left, height = area.bottom - area.top;
  // On a 1920 x 1040 work area this gives 960 - 250 = 710 and 520 - 200 = 320. No width is passed
  // because a new RyExWindow starts with a client 500 wide, which kClientWidth has to match.
  window = std::make_unique<RyExWindow>(width / 2 - kClientWidth / 2,
                                        height / 2 - kClientHeight / 2, kClientHeight,
                                        sjis("クレジット情報"));
  window->frame->modalOwner = runOwner;
  window->openTopLevel(false, engine ? engine->mainStage.load() : nullptr, engine);
  window->disableResize();
  window->disableMaximize();
  window->disableMinimize();
}

void RyCreditView::buildScene() {
  if (!stage) {
    stage = std::make_unique<Ry2DStage>(kClientWidth, kClientHeight, RyString("2DStage"));
    window->addChild(stage.get(), true);
  }
  if (!scene) {
    scene = std::make_unique<Ry2DScene>();
    scene->setBackgroundColor(255, 255, 255, 0);
    stage->attachScene(scene.get());
  }
  // The window thread writes the stage's size when others resize it.
  int width, height;
  {
    RyLockGuard hold(globalLock);
    width = stage->w;
    height = stage->h;
  }
  if (!backdrop) {
    backdrop = std::make_unique<Ry2DItem>(0, 0, 0, width, height);
    scene->addItem(backdrop.get());
  }
  if (!backdropPicture) {
    backdropPicture = std::make_unique<RyImage>(width, height);
    backdrop->picture = backdropPicture.get();
    backdrop->invalidate(true);
    paintCreditBackdrop(backdropPicture.get());
  }
}

void paintCreditBackdrop(RyImage* picture) {
  const uint32_t main0 = getThemeColor("main0");
  const int m[3] = {int(main0 >> 16 & 0xFF), int(main0 >> 8 & 0xFF), int(main0 & 0xFF)};
  for (int y = 0; y < picture->height; ++y)
    for (int x = 0; x < picture->width; ++x) {
      // v is the weight of main0 out of 1024 and white gets the rest, so no channel can pass 255.
      // It runs from 0 at the top left (pure white) to 220 * 898 / 900 = 219 at (499, 399), about
      // a fifth of the theme colour.
      int v = 220 * (x + y) / 900;
      int c[3];
      for (int k = 0; k < 3; ++k) c[k] = (m[k] * v + 255 * (1024 - v)) >> 10;
      picture->setPixelAlpha(x, y, c[0], c[1], c[2], 255);
    }
  for (int i = 0; i <= 6; ++i) {
    // From i = 0 to 6 the alpha grows from 32 to 60 and the last argument from 3 to 7. The first
    // line runs from (505, -5) to (455, 405), the last from (505, 355) to (95, 405); the ends lie
    // outside the 500 x 400 picture, so no line end shows.
    uint32_t alpha = uint32_t(32 + 1920 * i / 400);
    picture->drawLine(alpha << 24 | (main0 & 0xFFFFFF), 505, 60 * i - 5, 455 - 60 * i, 405,
                      3 + 300 * i / 400);
  }
}

void RyCreditView::buildStyles() {
  // titleStyle answers for all three styles, which are made together. They survive onEnd, so the
  // text colour is the one the theme had on the first run.
  if (titleStyle) return;
  titleStyle = std::make_unique<RyStringStyle>();
  versionStyle = std::make_unique<RyStringStyle>();
  noticeStyle = std::make_unique<RyStringStyle>();
  const uint32_t text = getThemeColor("text");
  bool vista = getWindowsVersion() == 7;
  int heights[3] = {vista ? 32 : 23, vista ? 20 : 16, vista ? 19 : 14};
  RyStringStyle* styles[3] = {titleStyle.get(), versionStyle.get(), noticeStyle.get()};
  for (int i = 0; i < 3; ++i) {
    styles[i]->setColor(text >> 16 & 0xFF, text >> 8 & 0xFF, text & 0xFF);
    styles[i]->setHeight(heights[i]);
    styles[i]->setBold(i == 0);
    styles[i]->createFont();
  }
}

template <class W>
std::unique_ptr<W> RyCreditView::placeOnRoot(std::unique_ptr<W> widget) {
  // The scene gets only a raw pointer and ownership returns to the caller, so the result must be
  // stored in a member that onEnd frees before the scene.
  scene->addItem(widget->as2DItem());
  widget->onAttached();
  widget->show();
  return widget;
}

template <class W>
std::unique_ptr<W> RyCreditView::placeOnBackdrop(std::unique_ptr<W> widget, int alpha) {
  backdrop->addWidget(widget.get(), true);
  widget->setAlpha(alpha);
  return widget;
}

void RyCreditView::buildTexts() {
  if (!titleLabel) {
    titleLabel =
        placeOnRoot(std::make_unique<RyTransParentLabel>(10, 20, 480, 35, applicationName));
    titleLabel->setStringStyle(titleStyle.get());
  }
  if (!versionLabel) {
    versionLabel = placeOnRoot(std::make_unique<RyTransParentLabel>(
        10, 55, 480, 20, makeVersionText(applicationVersion)));
    versionLabel->setStringStyle(versionStyle.get());
  }
  if (!noticeLabel) {
    noticeLabel =
        placeOnRoot(std::make_unique<RyTransParentLabel>(10, 85, 480, 40, applicationNotice));
    noticeLabel->setStringStyle(noticeStyle.get());
  }
  if (!creditsHeading)
    creditsHeading =
        placeOnRoot(std::make_unique<RyTransParentLabel>(10, 130, 480, 16, sjis("クレジット")));
  if (!libraryHeading)
    libraryHeading = placeOnRoot(std::make_unique<RyTransParentLabel>(
        10, 246, 480, 16, sjis("本プログラムでは,以下の著作物を利用しています.")));
}

void RyCreditView::buildLists() {
  if (!applicationCreditList) {
    // 146 is the credits heading's top plus its height, 130 + 16; the library list's 262 is
    // likewise 246 + 16.
    applicationCreditList = placeOnBackdrop(std::make_unique<RyListView>(146, 90), 200);
    for (const RyString& line : applicationCredits) applicationCreditList->addItem(line);
  }
  if (!libraryCreditList) {
    libraryCreditList = placeOnBackdrop(std::make_unique<RyListView>(262, 98), 200);
    for (const RyString& line : libraryCreditLines()) libraryCreditList->addItem(line);
    for (const RyString& line : extraLibraryCredits) libraryCreditList->addItem(line);
  }
  if (!okButton)
    okButton = placeOnBackdrop(
        std::make_unique<RyPushButton>(390, 370, 100, 20, RyString("OK")), 220);
}
