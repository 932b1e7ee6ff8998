// Until the classic raster decoders are linked in, the registry sees none. Their own
// definition (src/classic/formats.cpp) overrides this weak one at link time.
#include "decoder.h"

namespace picture {

__attribute__((weak)) std::span<const FormatEntry> ClassicFormats() { return {}; }

}  // namespace picture
