// The one symbol a decoder module exports: its format's entry, named by LUMI_MODULE_DECODER
// when the module is built.
#include "format_module.h"
#include "module_decoders.h"

extern "C" __attribute__((visibility("default"))) const picture::FormatEntry* lumi_picture_format_entry() {
  return &picture::LUMI_MODULE_DECODER;
}

// The type the loader looks the symbol up as.
static_assert(std::is_same_v<decltype(&lumi_picture_format_entry), picture::ModuleEntryFn>);
