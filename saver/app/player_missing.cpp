// Stands in for the player when this build has none: it says so instead of pretending to play.
#include <app/player_entry.h>
#include <app/product.h>

#include <cstdio>

namespace saver {

int RunPlayer() {
  std::fprintf(stderr, "%s: the full-screen player is not part of this build, so the show cannot be played.\n",
               kProductTitle);
  return 1;
}

}  // namespace saver
