#include "Program.h"

namespace vcl {

const TEmbeddedFile *FindEmbeddedFile(std::string_view name)
{
    for (const TEmbeddedFile &file : Program.Files)
        if (name == file.Name)
            return &file;
    return nullptr;
}

} // namespace vcl
