// The Qt driver's own helpers, for tests that look at Qt widgets themselves.
#pragma once

#include "../Driver.h"

#include "vcl/qt/QtHandles.h"
#include "vcl/qt/QtString.h"

#include <QString>

#include <ostream>

using vcl::qt::FromQString;
using vcl::qt::ToQString;
using vcl::qt::WidgetOf;

// Lets test failures show Qt texts as text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

#include <concepts>

namespace vcl {
// Texts of the layer and of Qt compare as their UTF-16 units. A template, so
// that a literal never converts to either side.
template <std::same_as<QString> Q> bool operator==(const String &a, const Q &b)
{
    return a == FromQString(b);
}
} // namespace vcl

namespace driver {
// The dialog that shows, or null.
QWidget *ActiveDialog();
} // namespace driver
