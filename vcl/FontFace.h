// Which installed face draws a font the layouts name: the window system says
// what is installed, the program which faces stand in for missing ones.
#pragma once

#include "System.h"

namespace vcl {

// The installed face to draw `family` with: the family itself, else the
// first installed stand-in the program lists for it. Throws when none is and
// the window system's substitute would not do.
String FontFace(const String &family);

// Answers are kept while the window system runs: a window system started
// again (Application->Initialize after Shutdown) may have other faces, and
// another program other stand-ins.
void ForgetFontFaces();

// The first installed stand-in the program lists for `family`, for where the
// family's own face cannot be drawn at the size asked (a raster face, at
// another density); empty when none is installed.
String StandInFace(const String &family);

} // namespace vcl
