// What the layer needs to know of the program it runs: its names, version,
// font stand-ins and embedded files, which the program hands it as it starts
// (RegisterProgram).
#pragma once

#include "System.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace vcl {

// A file built into the program (see vcl_embed_files in vcl/Embed.cmake).
struct TEmbeddedFile {
    const char *Name;
    const unsigned char *Data;
    std::size_t Size;

    std::string_view Bytes() const { return {reinterpret_cast<const char *>(Data), Size}; }
};

// A face that stands in for one the layouts name, where that one is not
// installed; several for a family are tried in their order.
struct TFontStandIn {
    const char *Family;
    const char *StandIn;
    // Where the stand-in comes from, for the message when it is missing too
    // ("Debian package ..."); null when the window system's own substitute
    // will do.
    const char *Where;
};

struct TProgramInfo {
    // The command's name, as messages on standard error start with it and the
    // window system's class for the windows.
    const char *Name;
    // As the desktop names the program.
    const char *DisplayName;
    const char *Version;
    std::span<const TFontStandIn> FontStandIns;
    std::span<const TEmbeddedFile> Files;
    // The embedded picture every window and dialog shows as the program's
    // icon, where the window system does not take it from elsewhere; null
    // for none.
    const char *Icon;
    // The desktop entry's name, without ".desktop", by which a dock finds the
    // program's name and icon for its windows (Wayland's application id).
    const char *DesktopEntry = nullptr;
};

// What the program registered; until it does, a program with no files and
// no stand-ins, named "program".
extern const TProgramInfo &Program;

// Hands the layer the program's description (copied; what it points at must
// live as long as the program), before Application->Initialize: the program
// does it as it starts, and the layer's own tests each their own.
void RegisterProgram(const TProgramInfo &program);

// The embedded file called `name`; null when there is none.
const TEmbeddedFile *FindEmbeddedFile(std::string_view name);

} // namespace vcl
