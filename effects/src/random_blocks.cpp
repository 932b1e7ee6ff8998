#include "random_blocks.h"

#include "effect_table.h"
#include "int16_math.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace zephyra {
namespace {

// Successive picks use every other state of the generator, whose period is 2^32; after 2^31
// picks without a hit the pairs repeat, so no square still to come can be reached any more.
constexpr uint32_t kPicksBeforeRepeat = 1u << 31;

struct Square {
  int x, y;
};

// The map of squares still to come and done, one flag per square. Scratch A holds the same map
// in pixels (white to come, black done), but nothing reads it while the effect runs: the picks
// read the flags, where each pixel read would be a cache miss in a screen-sized surface and the
// picks run to ten for every square. So scratch A is drawn from the flags once, when the effect
// ends or is stopped, in one pass down its rows rather than a square at a random place per frame.
class SquareMap {
 public:
  SquareMap(int width, int height, int grain)
      : grain_(grain), columns_((width + grain - 1) / grain), rows_((height + grain - 1) / grain),
        column_(size_t(width)), rowStart_(size_t(height)) {
    // The squares of each column and row looked up rather than divided out at every pick.
    for (int x = 0; x < width; ++x) column_[size_t(x)] = x / grain;
    for (int y = 0; y < height; ++y) rowStart_[size_t(y)] = (y / grain) * columns_;
    done_.assign(size_t(columns_) * size_t(rows_), 0);
  }
  bool ToCome(int x, int y) const { return !done_[Index(x, y)]; }
  void MarkDone(int x, int y) { done_[Index(x, y)] = 1; }
  void MarkToCome(int x, int y) { done_[Index(x, y)] = 0; }

  // Scratch A as the flags say, in fills that each cover the whole surface or a run of squares
  // done in one row of squares (rows done throughout go together).
  void DrawOn(const EffectFrame& f) const {
    const bool allDone = std::all_of(done_.begin(), done_.end(), [](uint8_t d) { return d != 0; });
    f.Fill(Plane::ScratchA, 0, 0, f.width, f.height, allDone ? gdi::BLACKNESS : gdi::WHITENESS);
    if (allDone) return;
    for (int row = 0; row < rows_;) {
      int last = row + 1;
      if (RowDone(row))
        while (last < rows_ && RowDone(last)) ++last;
      const int y = row * grain_, h = std::min(last * grain_, int(f.height)) - y;
      for (int column = 0; column < columns_;) {
        if (!Done(row, column)) {
          ++column;
          continue;
        }
        int end = column + 1;
        while (end < columns_ && Done(row, end)) ++end;
        const int x = column * grain_, w = std::min(end * grain_, int(f.width)) - x;
        f.Fill(Plane::ScratchA, x, y, w, h, gdi::BLACKNESS);
        column = end;
      }
      row = last;
    }
  }

 private:
  size_t Index(int x, int y) const { return size_t(rowStart_[size_t(y)] + column_[size_t(x)]); }
  uint8_t Done(int row, int column) const { return done_[size_t(row) * size_t(columns_) + size_t(column)]; }
  bool RowDone(int row) const {
    const uint8_t* first = &done_[size_t(row) * size_t(columns_)];
    return std::all_of(first, first + columns_, [](uint8_t d) { return d != 0; });
  }
  int grain_, columns_, rows_;
  std::vector<int32_t> column_, rowStart_;
  std::vector<uint8_t> done_;
};

// The squares picked and not yet drawn, oldest first; a square's rows are asked for as it comes in.
class SquareQueue {
 public:
  static constexpr int kDepth = 4;
  explicit SquareQueue(const EffectFrame& f) : f_(f) {}
  bool Empty() const { return count_ == 0; }
  void Push(Square s) {
    f_.Prefetch(Plane::New, s.x, s.y, f_.grain, f_.grain, false);
    f_.Prefetch(Plane::Screen, s.x, s.y, f_.grain, f_.grain, true);
    squares_[(first_ + count_++) % kDepth] = s;
  }
  Square Pop() {
    const Square s = squares_[first_];
    first_ = (first_ + 1) % kDepth, --count_;
    return s;
  }
  template <class Visit>
  void ForEach(Visit visit) const {
    for (int i = 0; i < count_; ++i) visit(squares_[(first_ + i) % kDepth]);
  }

 private:
  const EffectFrame& f_;
  Square squares_[kDepth]{};
  int first_ = 0, count_ = 0;
};

// Draws the map on scratch A when the effect leaves, by its end or by a stop between frames;
// squares picked ahead but not drawn yet are still to come.
class MapOnScratch {
 public:
  MapOnScratch(const EffectFrame& f, SquareMap& map, const SquareQueue& ahead) : f_(f), map_(map), ahead_(ahead) {}
  ~MapOnScratch() {
    ahead_.ForEach([&](Square s) { map_.MarkToCome(s.x, s.y); });
    map_.DrawOn(f_);
  }
  MapOnScratch(const MapOnScratch&) = delete;
  MapOnScratch& operator=(const MapOnScratch&) = delete;

 private:
  const EffectFrame& f_;
  SquareMap& map_;
  const SquareQueue& ahead_;
};

// Draws pixels until one lies in a square still to come and returns that square's corner;
// false when the generator can reach none.
bool PickSquare(const EffectFrame& f, const SquareMap& map, BlockRandom& random, Square* square) {
  for (uint32_t picks = 0; picks < kPicksBeforeRepeat; ++picks) {
    uint16_t r1, r2;
    random.NextTwo(&r1, &r2);
    const int x = int(int32_t(f.width) * r1 / 32768);
    const int y = int(int32_t(f.height) * r2 / 32768);
    if (!map.ToCome(x, y)) continue;
    *square = {x - x % f.grain, y - y % f.grain};
    return true;
  }
  return false;
}

void RandomBlocks(const EffectFrame& f) {
  RandomBlocksSeeded(f, static_cast<uint16_t>(std::time(nullptr)));
}

constexpr EffectEntry kMembers[] = {{46, "Random Blocks", RandomBlocks}};

}  // namespace

int32_t RandomBlockCount(int16_t width, int16_t height, int16_t grain) {
  if (grain <= 1) return int32_t(width) * height;
  return int32_t(width / grain) * (height / grain);
}

void RandomBlocksSeeded(const EffectFrame& f, uint16_t seed) {
  const int32_t n = RandomBlockCount(f.width, f.height, f.grain);
  BlockRandom random(seed);
  SquareMap map(f.width, f.height, f.grain);
  // A pick depends only on the squares picked before it, so the squares are picked a few frames
  // ahead of their drawing and their rows asked for then: each square's rows lie a screen row
  // apart in two surfaces, and fetched one square at a time they would keep every frame waiting.
  SquareQueue ahead(f);
  const MapOnScratch drawMapAtTheEnd(f, map, ahead);
  int32_t picked = 0;
  auto pickOne = [&] {
    Square square{};
    if (!PickSquare(f, map, random, &square)) return false;
    map.MarkDone(square.x, square.y);
    ahead.Push(square);
    ++picked;
    return true;
  };
  // The count is tested after a square is drawn, so at least one square is always drawn; no
  // square is picked beyond the n drawn, whose picks could never find one still to come.
  const int32_t wanted = std::max<int32_t>(n, 1);
  while (picked < std::min<int32_t>(wanted, SquareQueue::kDepth) && pickOne()) {}
  while (!ahead.Empty()) {
    const Square square = ahead.Pop();
    f.Copy(Plane::Screen, square.x, square.y, f.grain, f.grain, Plane::New, square.x, square.y);
    if (picked < wanted) pickOne();
    f.Wait();
  }
}

std::span<const EffectEntry> RandomBlockEffects() { return kMembers; }

}  // namespace zephyra
