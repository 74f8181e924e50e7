// The four texts the instruction box can show, as the tests expect them.
#pragma once

#include "Tables.h"

namespace instructions {

inline const vcl::String first = tables::Said("instruction.first").text;
inline const vcl::String ruleA = tables::Said("instruction.A").text;
inline const vcl::String ruleB = tables::Said("instruction.B").text;
inline const vcl::String ruleC = tables::Said("instruction.C").text;

} // namespace instructions
