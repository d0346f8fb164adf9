#pragma once

#include <cstdint>
#include <cstdio>

#include "kernel/solid/zm_ElementBase.h"
#include "kernel/solid/zm_ElementLink.h"

class zm_Loop;

// A connected part of a solid, named by one of its loops.
class zm_Shell : public zm_ElementBase {
 public:
  explicit zm_Shell(int32_t id);

  // Starts the shell over under the id, without a first loop.
  void init(int32_t id);
  // How the store revives a shell under its old id (undo): only the id
  // returns, with the old first loop.
  void reviveWithId(int32_t id) { setID(id); }

  zm_Loop* getFirstLoop() const { return firstLoop_; }
  // Returns the loop it replaced.
  zm_Loop* setFirstLoop(zm_Loop* loop);

  // Writes "\ts\t<id>\t<first loop id>\n" (-1 for no first loop).
  void writeLine(std::FILE* file) const;

  // Equal ids and first loops of equal ids. Two dead shells are equal.
  bool isEqual(const zm_Shell* other) const;
  void Print() const;
  // Reports a first loop that names another shell.
  bool Check() const;

 private:
  zm_ElementLink<zm_Loop> firstLoop_;
};

static_assert(sizeof(zm_Shell) == 8, "a shell is 8 bytes");
