// Built without Xlib's MIT-SHM: picture boxes always present through Qt.
#include "x11_shm_surface.h"

namespace forms::detail {

struct ShmSurface::Segment {};

std::shared_ptr<ShmSurface> ShmSurface::Create(int, int, int) { return nullptr; }
ShmSurface::ShmSurface() = default;
ShmSurface::~ShmSurface() = default;
QImage ShmSurface::Image() { return {}; }
bool ShmSurface::Put(const QImage&, const QRect&, unsigned long, QPoint) { return false; }
void ShmSurface::WaitUntilAllCopied() {}
void ShmSurface::WaitForQtRequests() {}

}  // namespace forms::detail
