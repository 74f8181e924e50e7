// What any Qt Widgets program costs on this machine: one empty window the
// size of the test window, and nothing else until input arrives.
//
// It quits the ordinary way, when the window manager closes its window
// (WM_DELETE_WINDOW), so its peak memory covers a whole life with its window
// mapped and painted, as the program's does. Start-up runs are killed once
// the window is painted, like the program's.
//
// Input gives the floor the program's answers are compared with: a click
// repaints the whole window in another colour; Return opens a chain of
// fourteen modal dialogs with one OK button each, as the reveal does.
//
// With BASELINE_NOTICE set it first shows the program's start-up notice,
// dismissed by OK, in a stock QMessageBox: what a program pays to put text
// and an icon on screen first. With BASELINE_NOTICE_KIND=dialog the notice is
// instead the least a program can show as a dialog, a QDialog holding one
// QLabel and one QPushButton in a layout: the floor for a program whose first
// window is a notice.
//
// bench/benchlib.py gives the window's size and the notice from the tables in
// tests/data: BASELINE_SIZE=WIDTHxHEIGHT, BASELINE_NOTICE (the text),
// BASELINE_NOTICE_CAPTION and BASELINE_NOTICE_KIND.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {

class Window : public QWidget {
protected:
    void mouseReleaseEvent(QMouseEvent *) override
    {
        QPalette colours = palette();
        colours.setColor(QPalette::Window, (dark = !dark) ? Qt::darkCyan : Qt::lightGray);
        setPalette(colours);
        setAutoFillBackground(true);
        update();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() != Qt::Key_Return)
            return QWidget::keyPressEvent(event);
        for (int i = 0; i < 14; ++i) {
            QDialog dialog(this);
            dialog.setWindowTitle(QStringLiteral("Baseline dialog"));
            dialog.setFixedSize(300, 120);
            QPushButton ok(QStringLiteral("OK"), &dialog);
            ok.setGeometry(112, 80, 75, 23);
            ok.setDefault(true);
            connect(&ok, &QPushButton::clicked, &dialog, &QDialog::accept);
            dialog.exec();
        }
    }

private:
    bool dark = false;
};

} // namespace

int main(int argc, char **argv)
{
    const QStringList size = qEnvironmentVariable("BASELINE_SIZE").split(QLatin1Char('x'));
    if (size.size() != 2 || size[0].toInt() <= 0 || size[1].toInt() <= 0) {
        fprintf(stderr, "baseline: BASELINE_SIZE=WIDTHxHEIGHT is needed (bench/run gives it)\n");
        return 2;
    }
    QApplication app(argc, argv);
    if (qEnvironmentVariable("BASELINE_NOTICE_KIND") == QLatin1String("dialog")) {
        QDialog notice;
        notice.setWindowTitle(qEnvironmentVariable("BASELINE_NOTICE_CAPTION"));
        auto *layout = new QVBoxLayout(&notice);
        layout->addWidget(new QLabel(qEnvironmentVariable("BASELINE_NOTICE")));
        auto *ok = new QPushButton(QStringLiteral("OK"));
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &notice, &QDialog::accept);
        layout->addWidget(ok);
        notice.exec();
    } else if (qEnvironmentVariableIsSet("BASELINE_NOTICE")) {
        QMessageBox notice(QMessageBox::Information, qEnvironmentVariable("BASELINE_NOTICE_CAPTION"),
                           qEnvironmentVariable("BASELINE_NOTICE"), QMessageBox::Ok);
        notice.exec();
    }
    Window window;
    window.setWindowTitle(QStringLiteral("Verolune baseline"));
    window.resize(size[0].toInt(), size[1].toInt());
    window.show();
    return app.exec();
}
