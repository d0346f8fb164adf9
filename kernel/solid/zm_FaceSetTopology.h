#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "kernel/solid/zm_DataBase.h"
#include "kernel/solid/zm_IndexScratch.h"

// The ids a kind's pool will hand out next, in order: its freed ids (the most
// recently freed first), then new ones. Lets a build name the k-th element it
// is going to make before it makes any.
class zm_IdsAhead {
 public:
  explicit zm_IdsAhead(const zm_IdPool& pool);
  int32_t at(int32_t k) const;

 private:
  std::vector<int32_t> reused_;
  int32_t firstNew_;
};

// The topology of a face-set build, worked out on flat arrays of 32-bit
// indices before any element exists: a refusal then costs no elements, and
// the checks run as the faces are linked instead of in a pass over the store.
//
// Edges are numbered in the order they are made; edge e has its right half
// 2e (from its first vertex, on the face that made it) and its left half
// 2e + 1, so a half's mate is h ^ 1. Faces and vertices keep their numbers:
// face f is the f-th of the list, vertices go by store id.
//
// With checking, faces that share two vertices share one edge (see
// zm_IFSetHandle for what is refused); the refusals report as the builder
// always has, naming edges by the ids they would get (edgeIds). Without
// checking, every side gets an edge of its own whose left half runs in a
// ring against the face.
class zm_FaceSetTopology {
 public:
  // Pre: the store holds the vertices the faces name (refused otherwise);
  // it and edgeIds outlive the topology.
  zm_FaceSetTopology(const zm_DataBase& store, const zm_IdsAhead& edgeIds);

  // Post: true with every face linked and, with check, every boundary ring
  // closed and the fans found; false after the refusal's one report.
  bool build(const std::vector<std::vector<int>>& faces, bool check);

  // The fans beyond the first at vertices where several meet, each to get a
  // vertex of its own (see findFans), by the vertex they are at now.
  std::size_t extraFanCount() const { return extraFans_.size(); }
  int32_t extraFanVertex(std::size_t k) const { return extraFans_[k].first; }
  // Pre: the vertex (by store id) is new, with no half of this build. Post:
  // the halves of extra fan k leave it.
  void giveFanVertex(std::size_t k, int32_t vertex);

  int32_t edgeCount() const { return halfCount_ / 2; }
  int32_t halfCount() const { return halfCount_; }
  int32_t vertexOf(int32_t half) const { return vertex_[at(half)]; }
  int32_t nextOf(int32_t half) const { return next_[at(half)]; }
  // Pre: previousReady().
  int32_t previousOf(int32_t half) const { return previous_[at(half)]; }
  // The face whose ring holds the half, -1 for a boundary half.
  int32_t faceOf(int32_t half) const { return face_[at(half)]; }
  int32_t firstHalfOf(std::size_t face) const { return faceFirst_[face]; }
  // The last half made that leaves the vertex (by store id), -1 for none.
  int32_t lastHalfAt(int32_t vertex) const { return vertexLast_[at(vertex)]; }
  std::size_t vertexSlots() const { return vertexLast_.size(); }

  // Drops the edge index and fills the previous halves in its place; call
  // once the build succeeded.
  void makePrevious();
  // Gives back what the by-half accessors hold for the halves below the
  // given one; they are not asked about those again.
  void releaseBelow(int32_t half);
  // Gives back the by-face and by-vertex indexes (firstHalfOf, lastHalfAt);
  // they are not asked again.
  void releaseIndexes();

 private:
  static std::size_t at(int32_t index) { return static_cast<std::size_t>(index); }

  void start(std::size_t sides, std::size_t faceCount);
  bool makeFace(const std::vector<int>& face, int32_t faceIndex, bool check);
  bool defineSide(int32_t a, int32_t b, int32_t faceIndex, bool check);
  int32_t searchEdge(int32_t a, int32_t b) const;
  int32_t makeEdge(int32_t a, int32_t b, int32_t faceIndex);
  void linkRing(const std::vector<int32_t>& ring);
  bool closeBoundaries();
  bool closeBoundaryFrom(int32_t half);
  bool findFans();
  int32_t walkFan(int32_t first, bool mark, int32_t limit);
  void noteFurtherFans(int32_t vertex, int32_t first);
  void reportSharedEdge(int32_t code, const char* problem, int32_t edge) const;

  const zm_DataBase& store_;
  const zm_IdsAhead& edgeIds_;
  int32_t halfCount_ = 0;
  // By half, room for two per side.
  zm_IndexScratch vertex_;  // the vertex it leaves
  zm_IndexScratch next_;    // in its ring, -1 until linked
  zm_IndexScratch face_;    // -1 for none
  // By half: the previous half leaving the same vertex (the edge index),
  // -1 at the end; after makePrevious, the previous half in the ring.
  zm_IndexScratch byVertex_;
  int32_t* previous_ = nullptr;
  std::vector<int32_t> vertexLast_;  // by vertex id
  std::vector<int32_t> faceFirst_;   // by face: the first side's half
  std::vector<int32_t> ring_;        // the halves of the face being linked
  std::vector<int32_t> mates_;
  // The boundary halves, and per vertex those leaving it (through openNext_)
  // with whether a boundary half is linked in before them yet.
  std::vector<int32_t> open_;
  std::vector<int32_t> openHead_;
  std::vector<int32_t> openNext_;
  std::vector<unsigned char> openLinked_;
  // By half, made at the first vertex with several fans: in a fan walked.
  std::vector<unsigned char> fanSeen_;
  std::vector<std::pair<int32_t, int32_t>> extraFans_;  // vertex, a half of the fan
};
