// Text and colours between the layer and Qt.
#pragma once

#include "vcl/Graphics.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace vcl::qt {

inline QString ToQString(const String &text)
{
    // Unit for unit: fromUtf16 would take a leading U+FEFF or U+FFFE for a
    // byte-order mark, and drop it or swap every unit after it.
    return QString(reinterpret_cast<const QChar *>(text.Data()), text.Length());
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
