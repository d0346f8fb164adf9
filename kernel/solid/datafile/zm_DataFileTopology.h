#pragma once

#include <cstdint>
#include <vector>

class zm_DataBase;

// A topology file as read, before it touches any data base: the four tables'
// records in slot order and the freed ids of the four pools. The reader fills
// it from either form; placing it into a data base checks that the file
// describes a sound solid, so a file that does not is refused whole.
struct zm_DataFileTopology {
  struct VertexRecord {
    int32_t materialId, materialMode, oneHalf;
    double x, y, z, drawSize;
  };
  struct HalfRecord {
    int32_t vertex, next, previous, loop;
  };
  struct EdgeRecord {
    int32_t materialId, materialMode, left, right;
    double drawWidth;
  };
  struct LoopRecord {
    int32_t materialId, materialMode, oneHalf;
  };

  // Slot counts of the vertex, half-edge, edge and loop tables.
  int32_t counts[4] = {0, 0, 0, 0};
  std::vector<VertexRecord> vertices;
  std::vector<HalfRecord> halves;
  std::vector<EdgeRecord> edges;
  std::vector<LoopRecord> loops;
  // Per kind, in the order they were freed, oldest first.
  std::vector<int32_t> freed[4];

  // Whether a link read from a record of the table of kind `kind` could name
  // an element: -1 (none) or an id of that table.
  bool isLinkInRange(int kind, int32_t id) const {
    return id == -1 || (id >= 1 && id <= counts[kind]);
  }
  // Whether the freed ids of a kind lie in their table, each once.
  bool areFreedIdsSound(int kind) const;

  // Pre: every record is read and every link in range. Post on true: the
  // data base holds exactly the file's solid: tables of the file's lengths,
  // the freed ids released in file order as deleting would (their records
  // unapplied), every live element set from its record. On false the data
  // base is empty: a link names a dead element, an edge lacks one of its two
  // halves, a half is no edge's half, a ring or a fan is broken, or the
  // store's own checks fail.
  bool placeInto(zm_DataBase& store) const;

 private:
  void applyRecords(zm_DataBase& store, const std::vector<unsigned char>* dead) const;
};

// Whether every link of a data base names a live element and the half-edge
// structure holds: each live edge has two distinct live halves naming it,
// each live half lies on a ring of next and previous halves, starts at a live
// vertex with a one half, and its next half starts where its mate does; each
// loop's ring is made of the halves that name the loop; the walk around each
// vertex from its one half meets every half leaving it; no loop lies on both
// sides of an edge. Walks over such a store (rings, fans) always come back to
// where they started, and the operators can work on all of it.
bool zm_IsSoundTopology(const zm_DataBase& store);
