#include "kernel/solid/zm_OutlineCrossing.h"

#include "kernel/solid/zm_PassOrder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <queue>
#include <set>
#include <utility>
#include <vector>

// The sweep passes the places of the outline in the order of x, then y:
// as if its line were turned a little, so that an edge along it has one
// end before the other. The edges under the line, each the current edge of
// its chain, are kept in order from below to above. At each place the
// sweep takes out the edges that run into it or through it and puts in
// those that leave it, sorted by their direction: so the order stays right
// whatever meets there. Round the place, the edges in (from above to below)
// and those out (from below to above) give every pass of the outline
// through it twice, and passes that do not cross are nested like brackets.
// Edges crossing elsewhere are next to each other in the order just before
// the first such crossing (the classic argument for sweeping segments), so
// each new pair of neighbours is tested.
namespace {

using Point = zm_PlanePoint;

bool before(const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

// Whether edges ab and cd cross at one point inside both.
bool edgesCross(const Point& a, const Point& b, const Point& c, const Point& d) {
  return zm_Orientation(a, b, c) * zm_Orientation(a, b, d) < 0 &&
         zm_Orientation(c, d, a) * zm_Orientation(c, d, b) < 0;
}

// A run of edges along which the outline moves on in the sweep's order.
struct Chain {
  int32_t first;  // its first corner in the sweep's order
  int32_t edges;
  int32_t step;   // +1 or -1 along the ring
  int32_t at;     // its edge under the sweep, from its corner `at` on
  int32_t from;   // that edge's corners in the ring
  int32_t to;
};

constexpr int32_t probe = -1;  // in the order: the place being visited

class Sweep {
 public:
  explicit Sweep(const std::vector<Point>& p) : p_(p), n_(static_cast<int32_t>(p.size())) {}
  bool crosses();

 private:
  struct Below {
    const Sweep* sweep;
    bool operator()(int32_t a, int32_t b) const { return sweep->below(a, b); }
  };
  struct Pass {
    int32_t label;         // the corner at the place, or n + chain for an edge through it
    Point toward;          // the edge's other end
    zm_PassWalker walker;  // from the place along the ray
  };
  struct Later {
    const Sweep* sweep;
    bool operator()(const std::pair<int32_t, int32_t>& a, const std::pair<int32_t, int32_t>& b) const {
      return before(sweep->p_[b.first], sweep->p_[a.first]);
    }
  };

  void buildChains();
  int32_t after(int32_t corner, int32_t step) const {
    corner += step;
    return corner == n_ ? 0 : corner < 0 ? n_ - 1 : corner;
  }
  // The chain's current edge moves on by one.
  void advance(Chain& c) const {
    ++c.at;
    c.from = c.to;
    c.to = after(c.to, c.step);
  }
  const Point& start(int32_t chain) const { return p_[chains_[chain].from]; }
  const Point& end(int32_t chain) const { return p_[chains_[chain].to]; }
  bool below(int32_t a, int32_t b) const;
  bool visit(const Point& place, std::size_t& nextStart);
  bool passesInterleave();
  bool tiedPassesCross();
  bool pairCrosses(std::size_t a, std::size_t b) const;
  void schedule(int32_t chain) { events_.push({chains_[chain].to, chain}); }

  const std::vector<Point>& p_;
  const int32_t n_;
  std::vector<Chain> chains_;
  std::vector<int32_t> starts_;  // the chains by their first corner, in the sweep's order
  Point place_{0.0, 0.0};
  std::set<int32_t, Below> order_{Below{this}};
  std::priority_queue<std::pair<int32_t, int32_t>, std::vector<std::pair<int32_t, int32_t>>, Later>
      events_{Later{this}};  // (corner, chain): where each chain's current edge ends
  std::vector<int32_t> oldBlock_, newBlock_;
  std::vector<Pass> passes_;
  struct Chord {
    int from, to;  // the groups of a pass's two rays, from < to
  };
  std::vector<int> group_;  // of each pass's ray: the same for rays in one direction
  std::vector<int32_t> firstRay_;  // of each pass label, while its second is not yet seen; else -1
  std::vector<Chord> chords_;
  std::vector<Chord> open_;
  std::vector<std::size_t> otherRay_;  // of each ray, the other ray of its pass
  mutable zm_PassSideMemo sides_;
};

void Sweep::buildChains() {
  const auto rises = [&](int32_t i) { return before(p_[i], p_[(i + 1) % n_]); };
  int32_t s = 0;
  while (s < n_ && rises((s + n_ - 1) % n_) == rises(s)) ++s;
  // An outline always turns back somewhere, so s < n.
  for (int32_t done = 0; done < n_;) {
    const int32_t from = (s + done) % n_;
    const bool up = rises(from);
    int32_t edges = 1;
    while (done + edges < n_ && rises((from + edges) % n_) == up) ++edges;
    const int32_t first = up ? from : (from + edges) % n_, step = up ? 1 : -1;
    chains_.push_back(Chain{first, edges, step, 0, first, after(first, step)});
    done += edges;
  }
  starts_.resize(chains_.size());
  for (std::size_t k = 0; k < chains_.size(); ++k) starts_[k] = static_cast<int32_t>(k);
  std::sort(starts_.begin(), starts_.end(), [&](int32_t a, int32_t b) {
    const Point& pa = p_[chains_[a].first];
    const Point& pb = p_[chains_[b].first];
    return before(pa, pb) || (pa == pb && a < b);
  });
  firstRay_.assign(static_cast<std::size_t>(n_) + chains_.size(), -1);
}

// The order under the sweep at the place being visited. Every edge in it
// spans the place in the sweep's order; an edge through the place lies
// between those below and above it, and edges through it are ordered by
// the direction they leave it in.
bool Sweep::below(int32_t a, int32_t b) const {
  if (a == b) return false;
  if (a == probe) return zm_Orientation(start(b), end(b), place_) < 0;
  if (b == probe) return zm_Orientation(start(a), end(a), place_) > 0;
  const int sa = zm_Orientation(start(a), end(a), place_);
  const int sb = zm_Orientation(start(b), end(b), place_);
  if (sa == 0 && sb == 0) {
    const int turn = zm_Orientation(place_, end(a), end(b));
    return turn != 0 ? turn > 0 : a < b;
  }
  if (sa == 0) return sb < 0;
  if (sb == 0 || (sa > 0) != (sb > 0)) return sa > 0;
  // Both on one side of the place: compared where the later one starts.
  const bool aLater = before(start(b), start(a));
  const int32_t early = aLater ? b : a, late = aLater ? a : b;
  int side = zm_Orientation(start(early), end(early), start(late));
  if (side == 0) side = zm_Orientation(start(early), end(early), end(late));
  if (side == 0) return a < b;
  return aLater ? side < 0 : side > 0;
}

bool Sweep::crosses() {
  buildChains();
  std::size_t nextStart = 0;
  while (nextStart < starts_.size() || !events_.empty()) {
    Point place = events_.empty() ? p_[chains_[starts_[nextStart]].first] : p_[events_.top().first];
    if (nextStart < starts_.size() && before(p_[chains_[starts_[nextStart]].first], place)) {
      place = p_[chains_[starts_[nextStart]].first];
    }
    if (visit(place, nextStart)) return true;
  }
  return false;
}

// Takes out the edges that run into or through the place, puts in those
// that leave it, checks the passes round it and tests the new neighbours.
bool Sweep::visit(const Point& place, std::size_t& nextStart) {
  place_ = place;
  std::size_t arriving = 0;
  while (!events_.empty() && p_[events_.top().first] == place) {
    events_.pop();
    ++arriving;
  }
  const auto [low, high] = order_.equal_range(probe);
  oldBlock_.assign(low, high);
  passes_.clear();
  newBlock_.clear();
  std::size_t ending = 0;
  for (auto it = oldBlock_.rbegin(); it != oldBlock_.rend(); ++it) {
    const int32_t c = *it;
    const bool endsHere = end(c) == place;
    passes_.push_back({endsHere ? chains_[c].to : n_ + c, start(c), {chains_[c].from, -chains_[c].step}});
    if (!endsHere) {
      newBlock_.push_back(c);
    } else {
      ++ending;
      advance(chains_[c]);
      if (chains_[c].at < chains_[c].edges) {
        newBlock_.push_back(c);
        schedule(c);
      }
    }
  }
  // An edge that ends here but is not found here: the order was broken by
  // a crossing.
  if (ending != arriving) return true;
  for (; nextStart < starts_.size() && p_[chains_[starts_[nextStart]].first] == place; ++nextStart) {
    newBlock_.push_back(starts_[nextStart]);
    schedule(starts_[nextStart]);
  }
  std::sort(newBlock_.begin(), newBlock_.end(), [&](int32_t a, int32_t b) {
    const int turn = zm_Orientation(place_, end(a), end(b));
    return turn != 0 ? turn > 0 : a < b;
  });
  for (const int32_t c : newBlock_) {
    passes_.push_back({start(c) == place ? chains_[c].from : n_ + c, end(c), {chains_[c].to, chains_[c].step}});
  }
  if (passesInterleave()) return true;
  const auto belowIt = low == order_.begin() ? order_.end() : std::prev(low);
  const int32_t under = belowIt == order_.end() ? probe : *belowIt;
  const int32_t over = high == order_.end() ? probe : *high;
  order_.erase(low, high);
  for (const int32_t c : newBlock_) order_.insert(high, c);
  const auto cross = [&](int32_t a, int32_t b) {
    return a != probe && b != probe && edgesCross(start(a), end(a), start(b), end(b));
  };
  if (newBlock_.empty()) return cross(under, over);
  return cross(under, newBlock_.front()) || cross(newBlock_.back(), over);
}

// The passes round the place, counter-clockwise: whether two of them
// alternate, the two rays of one separating those of the other. Rays that
// leave the place in one direction (edges running on together) have no
// known order: they form one group, and two passes with a group in common
// only touch. So each pass is a chord between the groups of its rays, and
// the passes cross exactly when two chords do, between four distinct groups
// in alternation: chords sorted by their first group (and the longer first
// among those from one group) must nest like brackets, each inside the
// innermost one still open past its start. O(k log k) for k passes, at any
// count.
bool Sweep::passesInterleave() {
  const std::size_t in = passes_.size() - newBlock_.size();
  group_.assign(passes_.size(), 0);
  for (std::size_t k = 1; k < passes_.size(); ++k) {
    const bool same =
        k != in && zm_Orientation(place_, passes_[k - 1].toward, passes_[k].toward) == 0;
    group_[k] = same ? group_[k - 1] : group_[k - 1] + 1;
  }
  chords_.clear();
  for (std::size_t k = 0; k < passes_.size(); ++k) {
    int32_t& first = firstRay_[static_cast<std::size_t>(passes_[k].label)];
    if (first < 0) {
      first = static_cast<int32_t>(k);
      continue;
    }
    if (group_[static_cast<std::size_t>(first)] != group_[k]) {
      chords_.push_back({group_[static_cast<std::size_t>(first)], group_[k]});
    }
    first = -1;
  }
  std::sort(chords_.begin(), chords_.end(), [](const Chord& a, const Chord& b) {
    return a.from < b.from || (a.from == b.from && a.to > b.to);
  });
  open_.clear();
  for (const Chord& chord : chords_) {
    while (!open_.empty() && open_.back().to <= chord.from) open_.pop_back();
    if (!open_.empty() && open_.back().from < chord.from && open_.back().to < chord.to) return true;
    open_.push_back(chord);
  }
  return tiedPassesCross();
}

// Passes with a group in common, pair by pair: their rays in one group are
// put in order by the passes' order across the run they share
// (zm_PassSide; counter-clockwise round the place is from the right of the
// ray to its left), and two passes whose rays then alternate cross. Where
// the order is not told, the two only touch.
bool Sweep::tiedPassesCross() {
  otherRay_.assign(passes_.size(), 0);
  for (std::size_t k = 0; k < passes_.size(); ++k) {
    int32_t& first = firstRay_[static_cast<std::size_t>(passes_[k].label)];
    if (first < 0) {
      first = static_cast<int32_t>(k);
      continue;
    }
    otherRay_[k] = static_cast<std::size_t>(first);
    otherRay_[static_cast<std::size_t>(first)] = k;
    first = -1;
  }
  for (std::size_t start = 0; start < passes_.size();) {
    std::size_t end = start + 1;
    while (end < passes_.size() && group_[end] == group_[start]) ++end;
    for (std::size_t a = start; a < end; ++a) {
      for (std::size_t b = a + 1; b < end; ++b) {
        if (passes_[a].label != passes_[b].label && pairCrosses(a, b)) return true;
      }
    }
    start = end;
  }
  return false;
}

// Whether the passes of rays a and b (in one group) cross: the four rays
// round the place, by group and within a group by the order across, with
// those of one pass separating those of the other.
bool Sweep::pairCrosses(std::size_t a, std::size_t b) const {
  std::size_t rays[4] = {a, otherRay_[a], b, otherRay_[b]};
  bool told = true;
  const auto before = [&](std::size_t r, std::size_t q) {
    if (group_[r] != group_[q]) return group_[r] < group_[q];
    const int side = zm_PassSide(p_, place_, passes_[r].walker, passes_[q].walker, &sides_);
    told = told && side != 0;
    return side > 0;  // q left of r: r comes first counter-clockwise
  };
  std::sort(rays, rays + 4, before);
  if (!told) return false;
  const int32_t first = passes_[rays[0]].label;
  return passes_[rays[1]].label != first && passes_[rays[2]].label == first;
}

// The quick look: whether any two edges of the outline meet at all, other
// than each edge with the next at their shared corner. When none do, the
// outline is simple; when two cross, it crosses; otherwise (it touches
// itself, or the look costs too much) the sweep decides. The edges are
// filed by the cells of a grid about as fine as an edge is long, that
// their boxes cover, and only edges in one cell are compared: linear in
// the corners for an outline whose edges are short against its size, as
// finely divided ones are. Edges that meet share a point, whose cell both
// boxes cover (the cell of a coordinate only grows with it, rounding
// included), so no meeting is missed. The grid is hashed, its cells
// counted into buckets: only cells an edge covers cost memory.
enum class Look { simple, crosses, unsure };

// Beyond these the look gives up: entries per edge, entries per bucket.
constexpr std::size_t entriesPerEdge = 4;
constexpr uint32_t crowdedBucket = 48;

class QuickLook {
 public:
  QuickLook(const std::vector<Point>& p, zm_CrossingScratch& work)
      : p_(p), n_(p.size()), work_(work) {}
  Look look();

 private:
  bool anyFold() const;
  bool sizeGrid();
  template <class Visit>
  void forEachEntry(Visit visit) const;
  Look compareInBuckets() const;
  Look compare(std::size_t i, std::size_t j) const;
  // Cells next to each other in a row go to buckets next to each other, so
  // that filing the edges in their order along the outline, and comparing
  // them bucket by bucket, walk the memory mostly in order; each run of as
  // many cells as there are buckets starts at a place of its own.
  std::size_t bucketOf(uint64_t cell) const {
    const uint64_t run = cell >> (64 - shift_);
    return static_cast<std::size_t>((cell + run * 0x9E3779B97F4A7C15ULL) & (~uint64_t{0} >> shift_));
  }

  const std::vector<Point>& p_;
  const std::size_t n_;
  zm_CrossingScratch& work_;
  double left_ = 0.0, bottom_ = 0.0, cell_ = 0.0;
  uint64_t columns_ = 1;
  std::size_t entries_ = 0;
  int shift_ = 63;
};

Look QuickLook::look() {
  if (anyFold() || !sizeGrid()) {
    return Look::unsure;
  }
  std::vector<uint32_t>& start = work_.bucketStart;
  start.assign((std::size_t{1} << (64 - shift_)) + 1, 0);
  forEachEntry([&](std::size_t, uint64_t cell) { ++start[bucketOf(cell) + 1]; });
  for (std::size_t b = 1; b < start.size(); ++b) {
    if (start[b] > crowdedBucket) {
      return Look::unsure;
    }
    start[b] += start[b - 1];
  }
  work_.entryCell.resize(entries_);
  work_.entryEdge.resize(entries_);
  std::vector<uint32_t>& fill = work_.bucketFill;
  fill.assign(start.begin(), start.end() - 1);
  forEachEntry([&](std::size_t edge, uint64_t cell) {
    const uint32_t at = fill[bucketOf(cell)]++;
    work_.entryCell[at] = cell;
    work_.entryEdge[at] = static_cast<uint32_t>(edge);
  });
  return compareInBuckets();
}

// A corner where the outline turns back along itself: its two edges
// overlap, which only the sweep tells from a crossing.
bool QuickLook::anyFold() const {
  for (std::size_t k = 0; k < n_; ++k) {
    const Point& a = p_[(k + n_ - 1) % n_];
    const Point& c = p_[(k + 1) % n_];
    if (zm_IsFold(a, p_[k], c)) {
      return true;
    }
  }
  return false;
}

// Cells as wide as an edge is long on average (across plus along); false
// when the edges' boxes would fill too many.
bool QuickLook::sizeGrid() {
  double right = p_[0].x, top = p_[0].y, length = 0.0;
  left_ = right;
  bottom_ = top;
  for (std::size_t k = 0; k < n_; ++k) {
    const Point& a = p_[k];
    const Point& b = p_[(k + 1) % n_];
    left_ = std::min(left_, a.x);
    right = std::max(right, a.x);
    bottom_ = std::min(bottom_, a.y);
    top = std::max(top, a.y);
    length += std::abs(b.x - a.x) + std::abs(b.y - a.y);
  }
  if (n_ > (std::size_t{1} << 29)) {
    return false;
  }
  cell_ = length / static_cast<double>(n_);
  const double columns = (right - left_) / cell_, rows = (top - bottom_) / cell_;
  if (!(cell_ > 0.0) || !(columns < 1e9) || !(rows < 1e9)) {
    return false;
  }
  columns_ = static_cast<uint64_t>(columns) + 1;
  entries_ = 0;
  const std::size_t limit = entriesPerEdge * n_;
  bool fits = true;
  forEachEntry([&](std::size_t, uint64_t) { fits = ++entries_ <= limit; });
  if (!fits) {
    return false;
  }
  shift_ = 63;
  while (shift_ > 32 && (uint64_t{1} << (64 - shift_)) < entries_) {
    --shift_;
  }
  return true;
}

// Calls visit(edge, cell) for every cell each edge's box covers; stops
// early once the entries outgrow their limit while the grid is sized.
template <class Visit>
void QuickLook::forEachEntry(Visit visit) const {
  const std::size_t limit = entriesPerEdge * n_;
  std::size_t count = 0;
  for (std::size_t k = 0; k < n_; ++k) {
    const Point& a = p_[k];
    const Point& b = p_[(k + 1) % n_];
    const auto column = [&](double x) { return static_cast<uint64_t>((x - left_) / cell_); };
    const auto row = [&](double y) { return static_cast<uint64_t>((y - bottom_) / cell_); };
    const uint64_t c0 = column(std::min(a.x, b.x)), c1 = column(std::max(a.x, b.x));
    const uint64_t r0 = row(std::min(a.y, b.y)), r1 = row(std::max(a.y, b.y));
    if ((c1 - c0 + 1) * (r1 - r0 + 1) > limit - std::min(limit, count)) {
      visit(k, 0);  // over the limit: counted once more, and the caller gives up
      return;
    }
    count += (c1 - c0 + 1) * (r1 - r0 + 1);
    for (uint64_t r = r0; r <= r1; ++r) {
      for (uint64_t c = c0; c <= c1; ++c) {
        visit(k, r * columns_ + c);
      }
    }
  }
}

Look QuickLook::compareInBuckets() const {
  const std::vector<uint32_t>& start = work_.bucketStart;
  for (std::size_t b = 0; b + 1 < start.size(); ++b) {
    for (uint32_t e = start[b]; e < start[b + 1]; ++e) {
      for (uint32_t f = e + 1; f < start[b + 1]; ++f) {
        if (work_.entryCell[e] != work_.entryCell[f]) {
          continue;
        }
        const Look pair = compare(work_.entryEdge[e], work_.entryEdge[f]);
        if (pair != Look::simple) {
          return pair;
        }
      }
    }
  }
  return Look::simple;
}

// Whether edges i and j meet (beyond the corner two edges in a row share).
Look QuickLook::compare(std::size_t i, std::size_t j) const {
  if (i == j || (i + 1) % n_ == j || (j + 1) % n_ == i) {
    return Look::simple;
  }
  const Point& a = p_[i];
  const Point& b = p_[(i + 1) % n_];
  const Point& c = p_[j];
  const Point& d = p_[(j + 1) % n_];
  if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x) ||
      std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y)) {
    return Look::simple;
  }
  const int ac = zm_Orientation(a, b, c), ad = zm_Orientation(a, b, d);
  if (ac * ad > 0) {
    return Look::simple;
  }
  const int ca = zm_Orientation(c, d, a), cb = zm_Orientation(c, d, b);
  if (ca * cb > 0) {
    return Look::simple;
  }
  // Boxes that overlap and no edge wholly on one side of the other's line:
  // they meet, across both when no end lies on the other's line.
  return ac * ad < 0 && ca * cb < 0 ? Look::crosses : Look::unsure;
}

}  // namespace

bool zm_OutlineCrossesItself(const std::vector<zm_PlanePoint>& points, zm_CrossingScratch& scratch) {
  if (points.size() < 4) return false;
  switch (QuickLook(points, scratch).look()) {
    case Look::simple: return false;
    case Look::crosses: return true;
    case Look::unsure: break;
  }
  return Sweep(points).crosses();
}

bool zm_OutlineCrossesItself(const std::vector<zm_PlanePoint>& points) {
  zm_CrossingScratch scratch;
  return zm_OutlineCrossesItself(points, scratch);
}
