#pragma once
// The credit dialog: a modal window naming the program, its version and a
// notice, with the program's own credits and the libraries it is built
// from, over a shaded backdrop. A right double click on any framed window's
// caption bar opens it; OK (on its press) or the close button ends it. Every
// run builds it anew on the run's own engine and takes it all down again.
#include <memory>
#include <vector>

#include "gui/core/RyEventState.h"
#include "gui/core/RyString.h"
#include "gui/widgets/RyModal.h"

class Ry2DItem;
class Ry2DScene;
class Ry2DStage;
class RyEventConnector;
class RyExWindow;
class RyImage;
class RyListView;
class RyPushButton;
class RyStringStyle;
class RyTransParentLabel;

class RyCreditView : public RyModal {
 public:
  RyCreditView();
  ~RyCreditView() override;

  void onStart() override;
  // Deletes every part that exists; each pointer becomes null.
  void onEnd() override;
  // Takes the dialog down while its engine still runs, then stops the engine.
  void onOK(RyEventState event);

  // Made on the first run: a style's default face is only known once the
  // library's statics exist. They outlive every run's labels.
  std::unique_ptr<RyStringStyle> titleStyle, versionStyle, noticeStyle;
  // The parts of one run, null between runs. onEnd frees them in the
  // reverse of this order: the connectors before what they are bound to,
  // the widgets before the backdrop and the scene that hold their items,
  // the scene before its stage, and the window last.
  std::unique_ptr<RyExWindow> window;
  std::unique_ptr<Ry2DStage> stage;
  std::unique_ptr<Ry2DScene> scene;
  std::unique_ptr<Ry2DItem> backdrop;
  std::unique_ptr<RyImage> backdropPicture;
  std::unique_ptr<RyListView> libraryCreditList;
  std::unique_ptr<RyTransParentLabel> libraryHeading;
  std::unique_ptr<RyListView> applicationCreditList;
  std::unique_ptr<RyTransParentLabel> creditsHeading;
  std::unique_ptr<RyTransParentLabel> noticeLabel;
  std::unique_ptr<RyTransParentLabel> versionLabel;
  std::unique_ptr<RyTransParentLabel> titleLabel;
  std::unique_ptr<RyPushButton> okButton;
  std::unique_ptr<RyEventConnector> closeConnector;
  std::unique_ptr<RyEventConnector> okConnector;

 private:
  void buildWindow();
  void buildScene();
  void paintBackdrop();
  void buildStyles();
  void buildTexts();
  void buildLists();
  template <class W>
  std::unique_ptr<W> placeOnRoot(std::unique_ptr<W> widget);
  template <class W>
  std::unique_ptr<W> placeOnBackdrop(std::unique_ptr<W> widget, int alpha);
};

// The backdrop's picture at 500 x 400: a diagonal shade from white toward
// "main0" with seven translucent lines fanning into the bottom-right corner.
void paintCreditBackdrop(RyImage* picture);

// The library list's fixed lines, in order, with the versions of the
// libraries the program is built with (RyLibraryCredits.cpp).
std::vector<RyString> libraryCreditLines();

// Runs the dialog with the window's frame as its owner; what a framed
// window's caption runs on a right double click.
void openCreditDialog(RyExWindow* window);

extern RyCreditView creditView;
extern RyString applicationName;
extern RyString applicationVersion;
extern RyString applicationNotice;
extern std::vector<RyString> applicationCredits;
extern std::vector<RyString> extraLibraryCredits;
