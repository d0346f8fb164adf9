// The framed window's menu: a bar of column titles under the caption bar and
// one drop-down popup that shows the entries of the open column. Pressing a
// title opens its column; choosing an entry raises RY_EVENT_COMMAND on the
// client stage with the entry's command id, and the drop-down closes when it
// loses the focus.
#include <algorithm>
#include <memory>
#include <mutex>

#include "gui/core/RyEngine.h"
#include "gui/core/RyEventConnector.h"
#include "gui/core/RyImage.h"
#include "gui/core/RyStringStyle.h"
#include "gui/scene2d/Ry2DItem.h"
#include "gui/scene2d/Ry2DScene.h"
#include "gui/scene2d/Ry2DStage.h"
#include "gui/widgets/RyExWindow.h"
#include "gui/widgets/RySelector.h"
#include "gui/widgets/RyVisualDesigner.h"

namespace {

constexpr int kTitlePadding = 12;
constexpr int kTitleHeight = 15;
constexpr int kEntryHeight = 20;
constexpr int kEntryPadding = 10;

int textWidth(const RyStringStyle& style, RyString text) {
  return measureText(text.toStdString().c_str(), style.font.get()).first;
}

}  // namespace

int RyExWindow::firstItemIndex(int column) const {
  int first = 0;
  int end = std::min(column, int(columnItemCounts.size()));
  for (int i = 0; i < end; ++i) first += columnItemCounts[i];
  return first;
}

void RyExWindow::clearMenu() { setMenu(RyWindowMenu()); }

// An emptied menu hides its bar: the layout runs again whenever a menu was
// there before or is there now.
void RyExWindow::setMenu(RyWindowMenu menu) {
  bool hadMenu = hasMenuBar();
  removeMenu();
  if (menu.columns.empty()) {
    if (hadMenu) layoutAgain();
    return;
  }
  RyStringStyle measuring;
  int x = 5;
  for (const RyWindowMenuColumn& column : menu.columns) {
    int tw = textWidth(measuring, column.title);
    columnTitles.push_back(std::make_unique<RySelector>(
        columnTitleGroup.get(), x, 1, tw + kTitlePadding, kTitleHeight, column.title));
    RySelector* title = columnTitles.back().get();
    menuBarItem->addWidget(title, true);
    title->setCaptionOffset(6, 0);
    x += tw + kTitlePadding;
    columnTitleConnectors.push_back(std::make_unique<RyEventConnector>(title));
    columnTitleConnectors.back()->connect(RY_EVENT_FOCUS_IN,
                                          [this](RyEventState e) { onMenuColumnFocus(e); });

    int n = int(column.items.size());
    columnItemCounts.push_back(n);
    int mw = 0;
    for (const RyString& text : column.items) mw = std::max(mw, textWidth(measuring, text));
    dropDownSizes.emplace_back(mw + kEntryPadding, n * kEntryHeight);
    columnItemGroups.push_back(std::make_unique<RySelectorGroup>());
    RySelectorGroup* group = columnItemGroups.back().get();
    int y = 2;
    for (const RyString& text : column.items) {
      menuItems.push_back(
          std::make_unique<RySelector>(group, 2, y, mw + kEntryPadding, kEntryHeight, text));
      RySelector* entry = menuItems.back().get();
      if (dropDownScene->addItem(entry->as2DItem())) entry->onAttached();
      entry->show();
      auto id = column.commandIds.find(text.toStdString());
      commandIds.push_back(id == column.commandIds.end() ? 0 : id->second);
      y += kEntryHeight;
    }
  }
  layoutAgain();
}

// Removed titles and entries leave their areas dirty, so that they are
// redrawn without them. Each goes once it is unlinked, its bindings before
// it; a column's entry group goes before its entries, which then leave no
// group behind.
void RyExWindow::removeMenu() {
  closeDropDown(false);
  for (const std::unique_ptr<RySelector>& title : columnTitles) {
    if (title->item2DRealisation()) title->item2DRealisation()->invalidate(true);
    menuBarItem->removeWidget(title.get());
  }
  columnTitleConnectors.clear();
  columnTitles.clear();
  columnItemGroups.clear();
  for (const std::unique_ptr<RySelector>& entry : menuItems) {
    entry->onDetached();
    if (Ry2DItem* item = entry->item2DRealisation()) {
      item->invalidate(true);
      dropDownScene->removeItem(item);
    }
  }
  menuItems.clear();
  commandIds.clear();
  columnItemCounts.clear();
  dropDownSizes.clear();
  menuBarItem->invalidate(true);
}

// The first column whose title is the selected one (so two columns with the
// same title open the first), or -1.
int RyExWindow::findOpenColumn() const {
  RySelector* selected = columnTitleGroup->getSelection();
  if (!selected) return -1;
  RyString text = selected->getCaption();
  for (size_t i = 0; i < columnTitles.size(); ++i)
    if (columnTitles[i]->getCaption() == text) return int(i);
  return -1;
}

void RyExWindow::closeDropDown(bool keepTitle) {
  if (!keepTitle) columnTitleGroup->select(nullptr);
  dropDownStage->hide();
  openColumn = -1;
}

void RyExWindow::onMenuColumnFocus(RyEventState event) {
  int column = findOpenColumn();
  if (column < 0 || columnItemCounts[column] == 0) {
    closeDropDown(false);
    return;
  }
  int first = firstItemIndex(column), last = first + columnItemCounts[column];
  for (int k = 0; k < int(menuItems.size()); ++k) {
    if (k >= first && k < last)
      menuItems[k]->show();
    else
      menuItems[k]->hide();
  }
  columnItemGroups[column]->select(nullptr);
  openColumn = column;
  int dw = dropDownSizes[column].first + 5, dh = dropDownSizes[column].second + 4;
  int dx = int(event.screenX - event.localX);
  int dy = int(event.screenY - event.localY) + kMenuBarHeight;
  dropDownStage->setGeometry(dx, dy, dw, dh);
  dropDownItem->resize(dw, dh);
  looks[DROP_DOWN_LOOK]->paint(dropDownImage.get(), dw, dh);
  dropDownItem->invalidate(true);
  dropDownStage->show();
  dropDownStage->setFocus();
}

// The command comes from the column that was open, never from one whose
// title was pressed meanwhile: that column's group may still hold the entry
// chosen there last time.
void RyExWindow::onMenuDropDownBlur(RyEventState) {
  if (!engine) return;
  int column = openColumn;
  if (column < 0 || column >= int(columnItemGroups.size())) {
    closeDropDown(false);
    return;
  }
  RySelector* chosen = columnItemGroups[column]->getSelection();
  int first = firstItemIndex(column), last = first + columnItemCounts[column];
  for (int k = first; chosen && k < last; ++k) {
    if (!(menuItems[k]->getCaption() == chosen->getCaption())) continue;
    RyEventState command;
    command.kind = RY_EVENT_COMMAND;
    command.stage = this;
    command.value = commandIds[k];
    engine->pushEvent(command);
    break;
  }
  columnItemGroups[column]->select(nullptr);
  RyWidget* focus;
  {
    RyLockGuard hold(globalLock);
    focus = engine->currentInput().focusWidget;
  }
  bool toTitle =
      std::any_of(columnTitles.begin(), columnTitles.end(),
                  [focus](const std::unique_ptr<RySelector>& t) { return t.get() == focus; });
  closeDropDown(toTitle);
}
