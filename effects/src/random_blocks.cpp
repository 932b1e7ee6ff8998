#include "random_blocks.h"

#include "effect_table.h"
#include "int16_math.h"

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
  int32_t drawn = 0;
  Square square{};
  // The count is tested after a square is drawn, so at least one square is always drawn.
  do {
    if (!PickSquare(f, map, random, &square)) return;
    f.Copy(Plane::Screen, square.x, square.y, f.grain, f.grain, Plane::New, square.x, square.y);
    f.Fill(Plane::ScratchA, square.x, square.y, f.grain, f.grain, gdi::BLACKNESS);
    map.MarkDone(square.x, square.y);
    f.Wait();
    ++drawn;
  } while (drawn < n);
}

std::span<const EffectEntry> RandomBlockEffects() { return kMembers; }

}  // namespace zephyra
