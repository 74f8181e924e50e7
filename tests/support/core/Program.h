// The program the core's tests register before Application->Initialize.
#pragma once

#include "vcl/Program.h"

namespace recording {

extern const vcl::TProgramInfo TestProgram;

} // namespace recording
