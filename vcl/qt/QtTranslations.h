// The toolkit's own words (its menus, its standard actions) in the user's
// language where Debian's translations have it, else in French, the
// program's own language.
#pragma once

#include <QLocale>
#include <QString>

namespace vcl::qt {

// The toolkit translation file to load for `locale` from `directory`; empty
// when there is none at all.
QString ToolkitTranslation(const QLocale &locale, const QString &directory);

// Loads it for the system's locale, once for each application object.
void LoadToolkitTranslation();

} // namespace vcl::qt
