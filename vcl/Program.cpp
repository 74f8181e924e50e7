#include "Program.h"

namespace vcl {

namespace {

// Constant-initialized, so that it is there for a registration made while
// statics are being made.
constinit TProgramInfo registered = {"program", "Program", "", {}, {}, nullptr};

} // namespace

const TProgramInfo &Program = registered;

void RegisterProgram(const TProgramInfo &program)
{
    registered = program;
}

const TEmbeddedFile *FindEmbeddedFile(std::string_view name)
{
    for (const TEmbeddedFile &file : Program.Files)
        if (name == file.Name)
            return &file;
    return nullptr;
}

} // namespace vcl
