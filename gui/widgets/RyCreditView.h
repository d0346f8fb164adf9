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
  RyCreditView() = default;
  ~RyCreditView() override;

  void onStart() override;
  // Deletes every part that exists; each pointer becomes null.
  void onEnd() override;
  // Takes the dialog down while its engine still runs, then stops the engine.
  void onOK(RyEventState event);

  RyExWindow* window = nullptr;
  Ry2DStage* stage = nullptr;
  Ry2DScene* scene = nullptr;
  Ry2DItem* backdrop = nullptr;
  RyImage* backdropPicture = nullptr;
  RyTransParentLabel* titleLabel = nullptr;
  RyTransParentLabel* versionLabel = nullptr;
  RyTransParentLabel* noticeLabel = nullptr;
  RyTransParentLabel* creditsHeading = nullptr;
  RyListView* applicationCreditList = nullptr;
  // Made on the first run: a style's default face is only known once the
  // library's statics exist.
  std::unique_ptr<RyStringStyle> titleStyle, versionStyle, noticeStyle;
  RyTransParentLabel* libraryHeading = nullptr;
  RyListView* libraryCreditList = nullptr;
  RyPushButton* okButton = nullptr;
  RyEventConnector* closeConnector = nullptr;
  RyEventConnector* okConnector = nullptr;

 private:
  void buildWindow();
  void buildScene();
  void paintBackdrop();
  void buildStyles();
  void buildTexts();
  void buildLists();
  template <class W>
  W* placeOnRoot(W* widget);
  template <class W>
  W* placeOnBackdrop(W* widget, int alpha);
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
