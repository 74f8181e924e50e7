// Text and colours between the layer and Qt.
#pragma once

#include "vcl/Graphics.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace vcl::qt {

inline QString ToQString(const String &text)
{
    return QString::fromUtf16(text.Data(), text.Length());
}

inline String FromQString(const QString &text)
{
    return String(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()));
}

// System colours follow the desktop's palette.
QColor ToQColor(TColor color);

// The font as Qt draws it, in the face that stands in where the named one is
// missing. Heights are already in screen pixels.
QFont ToQFont(const TFont &font);

} // namespace vcl::qt
