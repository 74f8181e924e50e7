// What a control says, told to a screen reader without moving the focus.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace vcl::qt {

// Screen readers keep quiet about text that changes away from the focus;
// what they do speak at once is a notification as it shows, with the words
// of the labels inside it (Orca: state-changed:showing of a notification,
// which is also what a web page's role="alert" becomes). So each time the
// speaker's text changes while it shows, this hidden-from-sight child shows
// again, named like its speaker and holding the new words. It takes no
// focus and no clicks, and draws nothing.
class TQtAnnouncement : public QWidget {
public:
    // `said` is the speaker's text as it is first shown: no news.
    TQtAnnouncement(QWidget *speaker, const QString &said);

    // Changes within one turn of the event loop, such as a clear before
    // the new text, make one announcement of the last of them.
    void Say(const QString &text);

private:
    void Announce();
    QLabel *words;
    QString said, next;
    bool pending = false;
};

} // namespace vcl::qt
