// Text between the layer and Qt.
#pragma once

#include "vcl/System.h"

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

} // namespace vcl::qt
