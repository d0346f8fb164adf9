#include "kernel/solid/zm_WeakSimplicity_support.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <utility>

namespace {

using Q = mpq_class;
using QPoint = zm_RationalPoint;

bool same(const QPoint& a, const QPoint& b) { return a.x == b.x && a.y == b.y; }

Q cross(const QPoint& a, const QPoint& b, const QPoint& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

int turn(const QPoint& a, const QPoint& b, const QPoint& c) { return sgn(cross(a, b, c)); }

bool onSegment(const QPoint& a, const QPoint& b, const QPoint& q) {
  return turn(a, b, q) == 0 && std::min(a.x, b.x) <= q.x && q.x <= std::max(a.x, b.x) &&
         std::min(a.y, b.y) <= q.y && q.y <= std::max(a.y, b.y);
}

// The outline as a closed walk in the plane graph of its own arrangement:
// its nodes are its corners and every point where two of its edges meet,
// its edges the pieces between nodes. Moved apart, the passes along one
// piece lie side by side in some order, the same all along it (nothing
// meets it inside); round each node every pass joins its way in to its way
// out. The outline can be made simple exactly when some order of the
// passes on every piece lets the passes round every node nest like
// brackets: then the moved passes are disjoint simple curves, and as they
// form one walk, one simple closed curve. Every order is tried.
class WalkReference {
 public:
  explicit WalkReference(const std::vector<QPoint>& corners);
  bool weaklySimple();

 private:
  int node(const QPoint& q);
  void addCrossings(const std::vector<QPoint>& corners);
  void walkPieces(const std::vector<QPoint>& corners);
  bool tryFrom(std::size_t piece);
  bool nests(int at) const;

  struct Piece {
    int low, high;          // nodes, low < high
    std::vector<int> steps;  // of the walk along it
  };
  std::vector<QPoint> nodes_;
  std::vector<int> walk_;        // nodes in order round the walk
  std::vector<int> pieceOf_;     // of each step
  std::vector<int> rank_;        // of each step among its piece's, left to right from low to high
  std::vector<Piece> pieces_;
  std::vector<std::vector<int>> around_;  // of each node: its pieces counter-clockwise
  std::vector<std::vector<int>> ready_;   // of each piece: the nodes whose pieces all have an order once it has
};

int WalkReference::node(const QPoint& q) {
  for (std::size_t k = 0; k < nodes_.size(); ++k) {
    if (same(nodes_[k], q)) return static_cast<int>(k);
  }
  nodes_.push_back(q);
  return static_cast<int>(nodes_.size()) - 1;
}

void WalkReference::addCrossings(const std::vector<QPoint>& c) {
  const std::size_t n = c.size();
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      const QPoint &a = c[i], &b = c[(i + 1) % n], &p = c[j], &q = c[(j + 1) % n];
      const QPoint d1{b.x - a.x, b.y - a.y}, d2{q.x - p.x, q.y - p.y};
      const Q den = d1.x * d2.y - d1.y * d2.x;
      if (den == 0) continue;
      const Q t = ((p.x - a.x) * d2.y - (p.y - a.y) * d2.x) / den;
      const Q u = ((p.x - a.x) * d1.y - (p.y - a.y) * d1.x) / den;
      if (t >= 0 && t <= 1 && u >= 0 && u <= 1) node({a.x + t * d1.x, a.y + t * d1.y});
    }
  }
}

void WalkReference::walkPieces(const std::vector<QPoint>& c) {
  const std::size_t n = c.size();
  for (std::size_t i = 0; i < n; ++i) {
    const QPoint &a = c[i], &b = c[(i + 1) % n];
    std::vector<std::pair<Q, int>> along;
    for (std::size_t k = 0; k < nodes_.size(); ++k) {
      if (onSegment(a, b, nodes_[k]) && !same(nodes_[k], b)) {
        along.push_back({(nodes_[k].x - a.x) * (b.x - a.x) + (nodes_[k].y - a.y) * (b.y - a.y),
                         static_cast<int>(k)});
      }
    }
    std::sort(along.begin(), along.end());
    for (const auto& [distance, k] : along) walk_.push_back(k);
  }
  std::map<std::pair<int, int>, int> pieceIds;
  const std::size_t m = walk_.size();
  for (std::size_t s = 0; s < m; ++s) {
    const int u = walk_[s], v = walk_[(s + 1) % m];
    const std::pair<int, int> key{std::min(u, v), std::max(u, v)};
    if (pieceIds.count(key) == 0) {
      pieceIds[key] = static_cast<int>(pieces_.size());
      pieces_.push_back({key.first, key.second, {}});
    }
    pieceOf_.push_back(pieceIds[key]);
    pieces_[pieceIds[key]].steps.push_back(static_cast<int>(s));
  }
  rank_.assign(m, 0);
}

WalkReference::WalkReference(const std::vector<QPoint>& corners) {
  for (const QPoint& q : corners) node(q);
  addCrossings(corners);
  walkPieces(corners);
  around_.resize(nodes_.size());
  for (std::size_t e = 0; e < pieces_.size(); ++e) {
    around_[pieces_[e].low].push_back(static_cast<int>(e));
    around_[pieces_[e].high].push_back(static_cast<int>(e));
  }
  ready_.resize(pieces_.size());
  for (std::size_t w = 0; w < nodes_.size(); ++w) {
    const QPoint& x = nodes_[w];
    const auto direction = [&](int e) {
      const QPoint& o = nodes_[pieces_[e].low == static_cast<int>(w) ? pieces_[e].high : pieces_[e].low];
      return QPoint{o.x - x.x, o.y - x.y};
    };
    const auto upper = [](const QPoint& d) { return d.y > 0 || (d.y == 0 && d.x > 0); };
    std::sort(around_[w].begin(), around_[w].end(), [&](int e, int f) {
      const QPoint a = direction(e), b = direction(f);
      if (upper(a) != upper(b)) return upper(a);
      return a.x * b.y - a.y * b.x > 0;
    });
    if (!around_[w].empty()) ready_[*std::max_element(around_[w].begin(), around_[w].end())].push_back(static_cast<int>(w));
  }
}

// Round node `at`, counter-clockwise: each piece's passes, from the right
// of the way out along it to its left; each labelled by the pass through
// `at` it belongs to. They must pair off like brackets.
bool WalkReference::nests(int at) const {
  const auto m = static_cast<int>(walk_.size());
  std::vector<int> order;
  for (const int e : around_[at]) {
    const Piece& piece = pieces_[e];
    std::vector<std::pair<int, int>> ends;  // (place across, pass)
    for (const int s : piece.steps) {
      const int k = static_cast<int>(piece.steps.size());
      const int across = at == piece.low ? k - 1 - rank_[s] : rank_[s];
      const int pass = walk_[(s + 1) % m] == at ? s : (s + m - 1) % m;
      ends.push_back({across, pass});
    }
    std::sort(ends.begin(), ends.end());
    for (const auto& [across, pass] : ends) order.push_back(pass);
  }
  std::vector<int> stack;
  for (const int pass : order) {
    if (!stack.empty() && stack.back() == pass) {
      stack.pop_back();
    } else {
      stack.push_back(pass);
    }
  }
  return stack.empty();
}

bool WalkReference::tryFrom(std::size_t piece) {
  if (piece == pieces_.size()) return true;
  const std::vector<int>& steps = pieces_[piece].steps;
  std::vector<int> order(steps.size());
  std::iota(order.begin(), order.end(), 0);
  do {
    for (std::size_t k = 0; k < steps.size(); ++k) rank_[steps[k]] = order[k];
    bool fine = true;
    for (const int w : ready_[piece]) fine = fine && nests(w);
    if (fine && tryFrom(piece + 1)) return true;
  } while (std::next_permutation(order.begin(), order.end()));
  return false;
}

bool WalkReference::weaklySimple() { return tryFrom(0); }

}  // namespace

bool zm_IsWeaklySimple(const std::vector<zm_RationalPoint>& corners) {
  return WalkReference(corners).weaklySimple();
}
