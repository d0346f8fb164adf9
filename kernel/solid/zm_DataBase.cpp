/*
 * Holds the parts of the element store that work on whole tables: printing, checking, clearing,
 * resizing and comparing. Each per-kind print or check hands its table to a shared template, which
 * turns an id the table does not know into an error report under the method's name. The id -1
 * stands for the whole table, and printAll and checkAll are built on that.
 */
#include "kernel/solid/zm_DataBase.h"

#include "kernel/core/zm_ReportError.h"

zm_DataBase::zm_DataBase() { clearAll(); }

zm_DataBase::~zm_DataBase() { clearAll(); }

namespace {

template <class Element>
void printKind(const zm_ElementTable<Element>& table, int32_t id, const char* method,
               const char* message) {
  if (!table.print(id)) {
    zm_ReportError("zm_DataBase", method, 1, message);
  }
}

// An unknown id and an unsound element are separate outcomes: the table clears known through the
// reference for the first and returns the verdict for the second. Only the unknown id is reported
// here, and the table's verdict is returned either way.
template <class Element>
bool checkKind(const zm_ElementTable<Element>& table, int32_t id, const char* method,
               const char* message) {
  bool known = true;
  const bool sound = table.check(id, known);
  if (!known) {
    zm_ReportError("zm_DataBase", method, 1, message);
  }
  return sound;
}

}  // namespace

void zm_DataBase::VPrint(int32_t id) const {
  printKind(vertices_, id, "VPrint", "Vertex Admin Error.");
}
void zm_DataBase::HPrint(int32_t id) const {
  printKind(halves_, id, "HPrint", "Half Edge Admin Error.");
}
void zm_DataBase::EPrint(int32_t id) const { printKind(edges_, id, "EPrint", "Edge Admin Error."); }
void zm_DataBase::LPrint(int32_t id) const { printKind(loops_, id, "LPrint", "Loop Admin Error."); }
void zm_DataBase::SPrint(int32_t id) const {
  printKind(shells_, id, "SPrint", "Shell Admin Error.");
}

bool zm_DataBase::VCheck(int32_t id) const {
  return checkKind(vertices_, id, "VCheck", "Vertex Admin Error.");
}
bool zm_DataBase::HCheck(int32_t id) const {
  return checkKind(halves_, id, "HCheck", "Half Edge Admin Error.");
}
bool zm_DataBase::ECheck(int32_t id) const {
  return checkKind(edges_, id, "ECheck", "Edge Admin Error.");
}
// The loop and shell messages have never had a final period.
bool zm_DataBase::LCheck(int32_t id) const {
  return checkKind(loops_, id, "LCheck", "Loop Admin Error");
}
bool zm_DataBase::SCheck(int32_t id) const {
  return checkKind(shells_, id, "SCheck", "Shell Admin Error");
}

void zm_DataBase::printAll() const {
  VPrint(-1);
  HPrint(-1);
  EPrint(-1);
  LPrint(-1);
  SPrint(-1);
}

bool zm_DataBase::checkAll() const {
  // Each result goes into its own variable because a chain of calls joined by && would stop at the
  // first failure and leave later kinds unchecked.
  const bool vertices = VCheck(-1);
  const bool halves = HCheck(-1);
  const bool edges = ECheck(-1);
  const bool loops = LCheck(-1);
  const bool shells = SCheck(-1);
  return vertices && halves && edges && loops && shells;
}

void zm_DataBase::clearAll() {
  vertices_.clear();
  halves_.clear();
  edges_.clear();
  loops_.clear();
  shells_.clear();
}

void zm_DataBase::resizeTables(int32_t vertexCount, int32_t halfCount, int32_t edgeCount,
                               int32_t loopCount) {
  // There is no shell count to pass, so the shell table keeps its elements whatever the other four
  // become.
  vertices_.resize(vertexCount);
  halves_.resize(halfCount);
  edges_.resize(edgeCount);
  loops_.resize(loopCount);
}

void zm_DataBase::resizeTablesLike(const zm_DataBase& other) {
  // Takes the table lengths, not the live counts, so the ids here reach as far as the other
  // store's tables do.
  resizeTables(other.vertices_.length(), other.halves_.length(), other.edges_.length(),
               other.loops_.length());
}

bool zm_DataBase::compare(const zm_DataBase& other) const {
  // Stops at the first kind that differs. Freed ids play no part, so two stores that compare equal
  // may still hand out different next ids.
  return vertices_.compare(other.vertices_) && halves_.compare(other.halves_) &&
         edges_.compare(other.edges_) && loops_.compare(other.loops_) &&
         shells_.compare(other.shells_);
}
