/*
 * Gives the data-file tests a temporary folder, whole-file reading and writing, a solid with a
 * varied edit history, and a comparison of two stores. A round-trip test fills a store with
 * zm_MakeEditedSolid, saves it into a zm_TempFolder, loads it into a second store and expects
 * zm_StoreDifferences to return an empty string. Differences are gathered as lines of text, so
 * that a failed expectation prints what went wrong.
 */
#include "kernel/solid/datafile/zm_DataFileTest_support.h"

#include <dirent.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "kernel/solid/zm_Operation.h"
#include "kernel/solid/zm_SolidFixtures_support.h"

zm_TempFolder::zm_TempFolder() {
  // mkdtemp writes the unique name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char pattern[] = "/tmp/zm_datafile_XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
  folder_ = pattern;
}

zm_TempFolder::~zm_TempFolder() {
  if (DIR* dir = opendir(folder_.c_str())) {
    // Tests should put only plain files here: unlink does not remove a folder, and the rmdir at
    // the end succeeds only once the folder is empty.
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") unlink(path(name).c_str());
    }
    closedir(dir);
  }
  rmdir(folder_.c_str());
}

// Binary mode keeps line ends and zero bytes as they are. A file that cannot be opened reads as an
// empty string.
std::string zm_ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void zm_WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  // The stream is flushed and closed when it goes out of scope, so a caller can read the file as
  // soon as this returns.
  out << bytes;
}

void zm_MakeEditedSolid(zm_DataBase& store) {
  zm_TestBody body = zm_AddTetrahedron(store);
  // The loops let go of the shell before it is erased, so that none keeps a pointer to it.
  for (zm_Loop* loop : body.loops) loop->setShell(nullptr);
  store.eraseShell(body.shell->getID());
  zm_Operation solid(&store);
  zm_Vertex* a = solid.MakeVertex(zm_Vector(2, 0.5, -0.25));
  zm_Vertex* b = solid.MakeVertex(zm_Vector(3, 1.5, 4));
  zm_Vertex* c = solid.MakeVertex(zm_Vector(-2, 8, 16));
  zm_Vertex* d = solid.MakeVertex(zm_Vector(5, 6, 7));
  zm_Edge* ab = solid.MakeEdge1(a, b);
  solid.MakeEdge1(c, d);
  // The edge goes before its end vertices. Two vertices are then deleted and one is made, which
  // leaves the pool with a reused id and one that is still free.
  solid.DeleteEdge1(ab);  // frees an edge and two half-edges
  solid.DeleteVertex(b);
  solid.DeleteVertex(a);
  solid.MakeVertex(zm_Vector(0.125, 0.25, 0.5));  // takes a's id back
  // A loop slot left dead with its values.
  zm_Loop* spare = store.newLoop();
  spare->setMaterialID(9);
  store.eraseLoop(spare->getID());
  // Materials, sizes and widths on some elements.
  store.vertexById(2)->setMaterialID(3);
  store.vertexById(2)->setMaterialMode(2);
  store.vertexById(3)->setDrawSize(2.5);
  store.edgeById(1)->setDrawWidth(4);
  store.edgeById(2)->setMaterialID(1);
  store.edgeById(2)->setMaterialMode(0);
  store.loopById(3)->setMaterialID(7);
  store.loopById(3)->setMaterialMode(255);
}

namespace {

// Compares the state of the id pools, not the elements. Two stores with equal live elements can
// still differ in the id they would hand out next, and a later edit would then number its elements
// differently.
template <class Element>
std::string poolDifferences(const zm_DataBase& a, const zm_DataBase& b, const char* kind) {
  const zm_IdPool& pa = a.tableOf<Element>().pool();
  const zm_IdPool& pb = b.tableOf<Element>().pool();
  std::string out;
  if (pa.getFreedIds() != pb.getFreedIds()) out += std::string(kind) + " freed ids differ\n";
  if (pa.peekNewId() != pb.peekNewId()) out += std::string(kind) + " next ids differ\n";
  if (a.tableOf<Element>().length() != b.tableOf<Element>().length()) {
    out += std::string(kind) + " table lengths differ\n";
  }
  return out;
}

// Walks the live elements of a and stops at the first that b lacks or that has another material.
// Elements found only in b are not visited here.
template <class Element>
std::string materialDifferences(const zm_DataBase& a, const zm_DataBase& b, const char* kind) {
  const zm_ElementTable<Element>& ta = a.tableOf<Element>();
  const zm_ElementTable<Element>& tb = b.tableOf<Element>();
  for (const Element* e = ta.next(nullptr); e; e = ta.next(e)) {
    const Element* f = tb.byId(e->getID());
    if (!f || e->getMaterialID() != f->getMaterialID() ||
        e->getMaterialMode() != f->getMaterialMode()) {
      return std::string(kind) + " " + std::to_string(e->getID()) + " material differs\n";
    }
  }
  return "";
}

// The tolerance is relative for magnitudes above 1 and absolute below: 0.001 allows a gap of 1 at
// x = 1000, but 0.001 at x = 0.5. A tolerance of 0 asks for equal values, and not-a-number is
// never near.
bool near(double x, double y, double tolerance) {
  return std::fabs(x - y) <= tolerance * std::fmax(1.0, std::fabs(x));
}

}  // namespace

std::string zm_StoreDifferences(const zm_DataBase& a, const zm_DataBase& b, double tolerance,
                                bool sizes) {
  std::string out;
  // compare takes no tolerance, so it is left out when positions may differ slightly; the walks
  // below then cover the elements one by one.
  if (tolerance == 0.0 && !a.compare(b)) out += "compare fails\n";
  out += poolDifferences<zm_Vertex>(a, b, "vertex");
  out += poolDifferences<zm_Half>(a, b, "half");
  out += poolDifferences<zm_Edge>(a, b, "edge");
  out += poolDifferences<zm_Loop>(a, b, "loop");
  out += materialDifferences<zm_Vertex>(a, b, "vertex");
  out += materialDifferences<zm_Edge>(a, b, "edge");
  out += materialDifferences<zm_Loop>(a, b, "loop");
  for (const zm_Vertex* v = a.nextVertex(nullptr); v; v = a.nextVertex(v)) {
    const zm_Vertex* w = b.vertexById(v->getID());
    // A vertex missing from b has already made the result non-empty through materialDifferences.
    if (!w) continue;
    const zm_Vector p = v->getPos();
    const zm_Vector q = w->getPos();
    if (!near(p.x, q.x, tolerance) || !near(p.y, q.y, tolerance) || !near(p.z, q.z, tolerance)) {
      out += "vertex " + std::to_string(v->getID()) + " position differs\n";
    }
    if ((sizes ? v->getDrawSize() : -1.0) != w->getDrawSize()) out += "vertex size differs\n";
    // The two stores hold separate objects, so links are compared by id and not by pointer.
    if (zm_IdOf(v->getOneH()) != zm_IdOf(w->getOneH())) out += "vertex one half differs\n";
  }
  for (const zm_Half* h = a.nextHalf(nullptr); h; h = a.nextHalf(h)) {
    const zm_Half* g = b.halfById(h->getID());
    if (!g || !h->isEqual(g)) out += "half " + std::to_string(h->getID()) + " differs\n";
  }
  for (const zm_Edge* e = a.nextEdge(nullptr); e; e = a.nextEdge(e)) {
    const zm_Edge* f = b.edgeById(e->getID());
    if (!f || !e->isEqual(f)) out += "edge differs\n";
    if (f && (sizes ? e->getDrawWidth() : -1.0) != f->getDrawWidth()) out += "edge width differs\n";
  }
  for (const zm_Loop* l = a.nextLoop(nullptr); l; l = a.nextLoop(l)) {
    const zm_Loop* m = b.loopById(l->getID());
    if (!m || !l->isEqual(m)) out += "loop differs\n";
  }
  return out;
}
