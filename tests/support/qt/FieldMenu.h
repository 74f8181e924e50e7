// The words of a text field's context menu, as the toolkit shows them.
#pragma once

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QStringList>

#include <memory>

inline QStringList FieldMenuTexts()
{
    QLineEdit field;
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    return texts;
}
