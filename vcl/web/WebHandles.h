// The page's elements behind the layer's controls, for the backend and for
// tests that look at what the page shows.
#pragma once

#include "vcl/Controls.h"

namespace vcl::web {

// The id of the control's element, made first if it has none yet (with its
// window's); 0 for none.
int ElementOf(TControl *control);
// The id of the control's element, or 0 while it has none.
int ExistingElementOf(const TControl *control);

// Handles the next event, waiting up to `milliseconds` for one (-1: for as
// long as it takes); false when none came.
bool HandleNextEvent(int milliseconds);

} // namespace vcl::web
