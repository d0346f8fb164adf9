#pragma once

#include <cstddef>
#include <vector>

// For every vertex of a face set the faces that use it, in face order; a
// face that uses a vertex at two corners is listed twice. All the lists lie
// in one array, vertex after vertex, so that making them costs two passes
// over the corners and no allocation per vertex.
class zm_VertexFaceList {
 public:
  // The faces of one vertex.
  class Faces {
   public:
    Faces(const int* first, const int* last) : first_(first), last_(last) {}
    const int* begin() const { return first_; }
    const int* end() const { return last_; }
    std::size_t size() const { return static_cast<std::size_t>(last_ - first_); }
    bool empty() const { return first_ == last_; }
    int operator[](std::size_t k) const { return first_[k]; }
    std::vector<int> toVector() const { return std::vector<int>(first_, last_); }

   private:
    const int* first_;
    const int* last_;
  };

  // True until made, and after clear.
  bool empty() const { return start_.empty(); }
  // The number of vertices.
  std::size_t size() const { return start_.empty() ? 0 : start_.size() - 1; }
  // Pre: vertex < size().
  Faces operator[](std::size_t vertex) const {
    return {faces_.data() + start_[vertex], faces_.data() + start_[vertex + 1]};
  }
  void clear() {
    std::vector<int>().swap(start_);
    std::vector<int>().swap(faces_);
  }

  // Lists the faces of vertexCount vertices from a flat array of faceCount
  // faces of `corners` vertex indices each, every index below vertexCount.
  void make(const std::vector<int>& indices, int faceCount, int corners, int vertexCount);

 private:
  std::vector<int> start_;  // vertex v's faces from start_[v] to start_[v + 1]
  std::vector<int> faces_;
};
