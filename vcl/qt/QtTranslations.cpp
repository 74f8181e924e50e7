#include "QtTranslations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace vcl::qt {

QString ToolkitTranslation(const QLocale &locale, const QString &directory)
{
    QStringList wanted;
    for (QString language : locale.uiLanguages()) {
        language.replace(QLatin1Char('-'), QLatin1Char('_'));
        // Debian's files are named like qtbase_pt_BR.qm and qtbase_fr.qm.
        wanted << language << language.section(QLatin1Char('_'), 0, 0).toLower();
    }
    wanted << QStringLiteral("fr");
    for (const QString &language : wanted) {
        // English is what the toolkit speaks untranslated.
        if (language == QLatin1String("en"))
            return {};
        const QString file = directory + QStringLiteral("/qtbase_") + language + QStringLiteral(".qm");
        if (QFileInfo::exists(file))
            return file;
    }
    return {};
}

void LoadToolkitTranslation()
{
    // The application object owns it: a later run's application loads it
    // again.
    static QPointer<QTranslator> translator;
    if (translator)
        return;
    const QString file = ToolkitTranslation(QLocale::system(), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    translator = new QTranslator(QCoreApplication::instance());
    if (!file.isEmpty() && translator->load(file))
        QCoreApplication::installTranslator(translator);
}

} // namespace vcl::qt
