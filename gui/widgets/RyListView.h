#pragma once
// A list of single-line texts in rows 18 pixels high with a scroll bar on
// its right edge, drawn whole into one picture of its own. A row is
// selected by a press or by Up and Down; Ctrl with Up or Down moves the
// selected text. An editable list offers an extra last row, the add-row,
// takes Delete, and opens a text box over the selected row on Enter or on a
// second press: its text replaces the row's, or, on the add-row, is
// appended.
#include <cstdint>
#include <memory>
#include <vector>

#include "gui/core/RyEventState.h"
#include "gui/core/RyWidget.h"

class RyEventConnector;
class RyImage;
class RyTextBox;
class RyVScroll;

// Fills the image, at its own size, with the theme's "main2", opaque.
void paintListEditorBackground(RyImage* image, int width, int height, int state);

class RyListView : public RyWidget {
 public:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;
  static constexpr int kRowHeight = 18;

  // At (10, y), 480 wide; the picture keeps this size.
  RyListView(int y, int height);
  ~RyListView() override;

  void addItem(RyString text);
  // The last item when the index is past the end; nothing on an empty list.
  void removeItem(uint32_t index);
  RyString getItem(uint32_t index) const;  // "" past the end
  void setItem(RyString text, uint32_t index);
  RyString getSelectedText() const;  // "" for none and the add-row
  void redraw();

  void onAttached() override;
  void onResized(int width, int height) override;
  void onEnabledChanged(bool enabled) override;

  void onClick(RyEventState event);
  void onKeyDown(RyEventState event);
  void onScrolled(RyEventState event);
  void onEditorFocusOut(RyEventState event);
  void onEditorKeyDown(RyEventState event);

  // The row drawn under a local y, or -1 above row 0.
  int rowAt(double localY) const;
  uint32_t getSelected() const { return selected; }
  void select(uint32_t row) { selected = row; }
  bool isEditing() const { return editorShown; }
  RyVScroll* getScrollBar() const { return scrollBar.get(); }
  RyTextBox* getEditor() const { return editor.get(); }
  const RyImage* getListImage() const { return listImage; }

  std::vector<RyString> items;  // clients may append and then redraw
  bool editable = false;

 private:
  uint32_t count() const { return uint32_t(items.size()); }
  bool isRow(uint32_t row) const { return row < count() || (editable && row == count()); }
  int scrollPosition() const;
  void keepSelectionInList();
  void moveUp(bool ctrl);
  void moveDown(bool ctrl);
  void swapItems(uint32_t a, uint32_t b);
  void openEditor();
  void closeEditor();
  void commitEdit();
  void drawBand(int w, int pos);
  void drawTexts(int first, int last, int pos);
  void drawBorder(int w, int h);

  uint32_t selected = kNone;
  bool editorShown = false;
  // Freed bottom-up, before the item texts: the connectors first (they name
  // the parts' realisations), then the scroll bar, the editor.
  std::unique_ptr<RyTextBox> editor;
  std::unique_ptr<RyVScroll> scrollBar;
  RyImage* listImage;  // kept by the widget
  // Made on the first attach.
  std::unique_ptr<RyEventConnector> editorConnector;
  std::unique_ptr<RyEventConnector> scrollConnector;
  std::unique_ptr<RyEventConnector> listConnector;
};
