/*
 * Builds a menu as plain values: addColumn appends a column and hands it back, and addItem then
 * lists its texts in order while a map keeps the command ids by text.
 */
#include "gui/widgets/RyWindowMenu.h"

RyWindowMenuColumn::RyWindowMenuColumn(RyString columnTitle) : title(columnTitle) {
  className = "RyWindowMenuColumn";
}

RyWindowMenuColumn::RyWindowMenuColumn(const RyWindowMenuColumn& other)
    : RyGUICoreObject(), title(other.title), items(other.items), commandIds(other.commandIds) {
  className = other.className;
}

RyWindowMenuColumn& RyWindowMenuColumn::operator=(const RyWindowMenuColumn& other) {
  if (this == &other) return *this;
  className = other.className;
  title = other.title;
  items = other.items;
  commandIds = other.commandIds;
  return *this;
}

RyWindowMenuColumn::~RyWindowMenuColumn() {
  title = RyString("");
  items.clear();
  commandIds.clear();
}

void RyWindowMenuColumn::addItem(RyString text, int commandId) {
  items.push_back(text);
  // Entries with equal text share the last id given: adding one text with 1 and then 2 lists it
  // twice, both finding 2.
  commandIds[text.toStdString()] = commandId;
}

RyWindowMenu::RyWindowMenu() { className = "RyWindowMenu"; }

RyWindowMenu::RyWindowMenu(const RyWindowMenu& other) : RyGUICoreObject(), columns(other.columns) {
  className = other.className;
}

RyWindowMenu& RyWindowMenu::operator=(const RyWindowMenu& other) {
  if (this == &other) return *this;
  className = other.className;
  columns = other.columns;
  return *this;
}

RyWindowMenu::~RyWindowMenu() = default;

RyWindowMenuColumn& RyWindowMenu::addColumn(RyString title) {
  columns.emplace_back(title);
  // The reference points into the vector, so a later addColumn may invalidate it: fill one column
  // before adding the next.
  return columns.back();
}
