#include "common/page_host.h"

namespace quorvex {

// Out of line, so that the interface's table of virtual functions is made in this library only.
PageHost::~PageHost() = default;

}  // namespace quorvex
