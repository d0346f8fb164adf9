#pragma once
// A caption that can be chosen with the mouse, like an entry of a menu, and
// the group that keeps at most one of its selectors chosen. A selector shows
// its highlight while the pointer is over it and the same picture fully
// opaque while it is its group's selection. A press makes it the selection
// and gives it the focus, so a client hears of a choice through the
// selector's focus-in event and reads the chosen caption from the group.
#include <memory>
#include <vector>

#include "gui/core/RyEventState.h"
#include "gui/core/RyGUICoreObject.h"
#include "gui/widgets/RyLabels.h"

class RyEventConnector;
class RyImage;
class RySelectorGroup;
class RyVisualDesigner;

class RySelector : public RyTransParentLabel {
 public:
  // The group is required; the selector joins it.
  RySelector(RySelectorGroup* group, int x, int y, int width, int height, RyString caption);
  // Leaves its group first.
  ~RySelector() override;

  // Makes its own connector on the first attach, paints the highlight at the
  // current size and shows no picture; as a 2D item its whole rectangle is hit.
  void onAttached() override;
  // Repaints the highlight (with the painter's own alpha); shows it while
  // selected.
  void onResized(int width, int height) override;

  void onPress(RyEventState event);
  void onEnter(RyEventState event);
  void onLeave(RyEventState event);

  bool isSelected() const { return selected; }
  RySelectorGroup* getGroup() const { return group; }
  const RyImage* getHighlightImage() const { return highlightImage; }

 private:
  friend class RySelectorGroup;
  // Sets every pixel's alpha of the highlight.
  void setHighlightAlpha(int alpha);
  void paintHighlight();

  RySelectorGroup* group;
  bool selected = false;
  // Freed bottom-up: the connector, the look.
  std::unique_ptr<RyVisualDesigner> designer;
  std::unique_ptr<RyEventConnector> connector;  // made on the first attach
  RyImage* highlightImage;  // kept by the widget
};

class RySelectorGroup : public virtual RyGUICoreObject {
 public:
  RySelectorGroup();
  // Its selectors stay, without a group.
  ~RySelectorGroup() override;

  // Clears the selection, then makes the selector (when a member) the
  // selection: opaque highlight shown, focus given. Null only clears.
  void select(RySelector* selector);
  // The selection's caption, or "".
  RyString getSelectedText() const;
  // The selector leaves the group; when it was the selection, the group has
  // none and the selector returns to its plain look.
  void remove(RySelector* selector);

  RySelector* getSelection() const { return selection; }
  const std::vector<RySelector*>& getMembers() const { return members; }

 private:
  friend class RySelector;
  void deselect(RySelector* selector);

  std::vector<RySelector*> members;  // not owned, in construction order
  RySelector* selection = nullptr;   // not owned
};
