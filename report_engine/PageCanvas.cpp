#include "report_engine/PageCanvas.h"

namespace pelrep {

// Out of line so each interface has one key function in this library.
PageCanvas::~PageCanvas() = default;
PageBackend::~PageBackend() = default;

} // namespace pelrep
