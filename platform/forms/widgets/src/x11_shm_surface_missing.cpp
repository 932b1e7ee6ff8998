// Built without Xlib's MIT-SHM: picture boxes always present through Qt.
#include "x11_shm_surface.h"

namespace forms::detail {

struct ShmSurface::Segment {};

std::shared_ptr<ShmSurface> ShmSurface::Create(int, int) { return nullptr; }
ShmSurface::ShmSurface(std::unique_ptr<Segment> segment) : segment_(std::move(segment)) {}
ShmSurface::~ShmSurface() = default;
QImage ShmSurface::Image() { return {}; }
bool ShmSurface::Put(unsigned long, int, int, int, int, int, int) { return false; }

}  // namespace forms::detail
