#include "QtAnnouncement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QTimer>

namespace vcl::qt {

namespace {

QAccessibleInterface *AnnouncementAccessible(const QString &, QObject *object)
{
    if (auto *announcement = dynamic_cast<TQtAnnouncement *>(object))
        return new QAccessibleWidget(announcement, QAccessible::Notification);
    return nullptr;
}

} // namespace

TQtAnnouncement::TQtAnnouncement(QWidget *speaker, const QString &said)
    : QWidget(speaker), words(new QLabel(this)), said(said)
{
    static const bool accessible = (QAccessible::installFactory(AnnouncementAccessible), true);
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    words->setTextFormat(Qt::PlainText);
    hide();
}

void TQtAnnouncement::Say(const QString &text)
{
    next = text;
    if (!pending) {
        pending = true;
        QTimer::singleShot(0, this, [this] { Announce(); });
    }
}

void TQtAnnouncement::Announce()
{
    pending = false;
    if (next == said)
        return;
    said = next;
    // Nothing to hear from a box out of sight, nor from one emptied.
    if (!QAccessible::isActive() || !parentWidget()->isVisible() || said.isEmpty())
        return;
    hide();
    if (accessibleName() != parentWidget()->accessibleName())
        setAccessibleName(parentWidget()->accessibleName());
    words->setText(said);
    show();
}

} // namespace vcl::qt
