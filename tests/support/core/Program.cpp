// The program the core's tests run as: no files, and stand-ins for each way
// a face can be found or missed.
#include "Program.h"

namespace {

constexpr vcl::TFontStandIn standIns[] = {
    {"Times New Roman", "Liberation Serif", "Debian package fonts-liberation"},
    {"Arial", "Missing Sans", "Debian package fonts-missing"},
    {"Excalibur Logotype", "Old English Text MT", nullptr},
    {"Excalibur Logotype", "Blankenburg_UNZ1A", "Debian package fonts-blankenburg"},
    {"Courier", "Missing Mono", nullptr},
};

} // namespace

namespace recording {

const vcl::TProgramInfo TestProgram = {"coretest", "CoreTest", "0", standIns, {}, nullptr};

} // namespace recording
