#include "random_blocks.h"

#include "effect_table.h"
#include "int16_math.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace zephyra {
namespace {

constexpr gdi::COLORREF kToCome = gdi::RGB(255, 255, 255);

// Successive picks use every other state of the generator, whose period is 2^32; after 2^31
// picks without a hit the pairs repeat, so no square still to come can be reached any more.
constexpr uint32_t kPicksBeforeRepeat = 1u << 31;

struct Square {
  int x, y;
};

// What scratch A shows, one flag per square: scratch A changes only by whole squares filled
// black, so a pixel there is white exactly while its square's flag is clear. Reading the flags
// instead of A's pixels gives the same picks; each pixel read would be a cache miss in a
// screen-sized surface, and the picks run to ten for every square.
class SquareMap {
 public:
  SquareMap(int width, int height, int grain) : column_(size_t(width)), rowStart_(size_t(height)) {
    const int columns = (width + grain - 1) / grain;
    // The squares of each column and row looked up rather than divided out at every pick.
    for (int x = 0; x < width; ++x) column_[size_t(x)] = x / grain;
    for (int y = 0; y < height; ++y) rowStart_[size_t(y)] = (y / grain) * columns;
    done_.assign(size_t(columns) * size_t((height + grain - 1) / grain), 0);
  }
  bool ToCome(int x, int y) const { return !done_[Index(x, y)]; }
  void MarkDone(int x, int y) { done_[Index(x, y)] = 1; }

 private:
  size_t Index(int x, int y) const { return size_t(rowStart_[size_t(y)] + column_[size_t(x)]); }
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
    f_.Prefetch(Plane::ScratchA, s.x, s.y, f_.grain, f_.grain, true);
    squares_[(first_ + count_++) % kDepth] = s;
  }
  Square Pop() {
    const Square s = squares_[first_];
    first_ = (first_ + 1) % kDepth, --count_;
    return s;
  }

 private:
  const EffectFrame& f_;
  Square squares_[kDepth]{};
  int first_ = 0, count_ = 0;
};

// Draws pixels until one lies in a square still to come and returns that square's corner;
// false when the generator can reach none.
bool PickSquare(const EffectFrame& f, const SquareMap& map, BlockRandom& random, Square* square) {
  for (uint32_t picks = 0; picks < kPicksBeforeRepeat; ++picks) {
    const uint16_t r1 = random.Next();
    const int x = int(int32_t(f.width) * r1 / 32768);
    const uint16_t r2 = random.Next();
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
  f.Fill(Plane::ScratchA, 0, 0, f.width, f.height, gdi::WHITENESS);
  // A map that cannot be read back white would make every pick miss.
  if (f.Pixel(Plane::ScratchA, 0, 0) != kToCome) return;
  SquareMap map(f.width, f.height, f.grain);
  // A pick depends only on the squares picked before it, so the squares are picked a few frames
  // ahead of their drawing and their rows asked for then: each square's rows lie a screen row
  // apart in three surfaces, and fetched one square at a time they would keep every frame waiting.
  SquareQueue ahead(f);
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
    f.Fill(Plane::ScratchA, square.x, square.y, f.grain, f.grain, gdi::BLACKNESS);
    if (picked < wanted) pickOne();
    f.Wait();
  }
}

std::span<const EffectEntry> RandomBlockEffects() { return kMembers; }

}  // namespace zephyra
