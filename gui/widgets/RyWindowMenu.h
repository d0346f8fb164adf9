#pragma once
// The description of a framed window's menu: columns from left to right, each
// a title and its entries' texts, and the command id that choosing an entry
// raises (found by the entry's text; 0 when it has none). Plain values:
// copying one copies every column.
#include <map>
#include <string>
#include <vector>

#include "gui/core/RyGUICoreObject.h"
#include "gui/core/RyString.h"

class RyWindowMenuColumn : public virtual RyGUICoreObject {
 public:
  explicit RyWindowMenuColumn(RyString columnTitle = RyString(""));
  RyWindowMenuColumn(const RyWindowMenuColumn& other);
  RyWindowMenuColumn& operator=(const RyWindowMenuColumn& other);
  ~RyWindowMenuColumn() override;

  // Appends an entry; its text names the command id.
  void addItem(RyString text, int commandId);

  RyString title;
  std::vector<RyString> items;
  std::map<std::string, int> commandIds;
};

class RyWindowMenu : public virtual RyGUICoreObject {
 public:
  RyWindowMenu();
  RyWindowMenu(const RyWindowMenu& other);
  RyWindowMenu& operator=(const RyWindowMenu& other);
  ~RyWindowMenu() override;

  // Appends a column and returns it for its entries.
  RyWindowMenuColumn& addColumn(RyString title);

  std::vector<RyWindowMenuColumn> columns;
};
