// Helpers shared by the widget tests: answering modal dialogs from inside
// their loop, and a test window built the way the program builds it.
#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <ostream>

// Lets test failures show texts as text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

enum class Dismiss { Ok, Enter, Escape, CloseBox };

struct SeenDialog {
    QString caption;
    QString text;
    QString icon; // accessible name of the dialog's icon, empty when it has none
    QRect frame;    // where it stands on the screen
    QRect okButton; // its OK button, on the screen; empty when it has none
};

// While alive, notes each modal dialog that opens and dismisses it.
class DialogAnswerer {
public:
    explicit DialogAnswerer(std::function<Dismiss(int index)> how = [](int) { return Dismiss::Ok; });
    ~DialogAnswerer();

    std::vector<SeenDialog> seen;
    // Runs when a dialog opens, before it is dismissed.
    std::function<void(QWidget *dialog, SeenDialog &)> onShown;

private:
    void Poll();

    std::function<Dismiss(int)> how;
    QTimer timer;
    QPointer<QWidget> handled;
};

// Closes `widget` the way the window system's close box does.
void CloseLikeWindowManager(QWidget *widget);

// Waits, processing events, until `condition` holds or `ms` pass.
bool WaitFor(const std::function<bool()> &condition, int ms = 15000);

// Starts the program's two windows, answering the start-up notice.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

namespace vcl {
class TControl;
class TEdit;
class TForm;
} // namespace vcl

// The control named `name` on `form`; fails the test when there is none.
vcl::TControl *Find(vcl::TForm *form, const QString &name);

// Field number `n` of the test window.
vcl::TEdit *Field(int n);

// Fills the fields numbered in `numbers` with `text` and empties the others.
void FillFields(const std::vector<int> &numbers, const QString &text = QStringLiteral("x"));

// Types `text` into `widget` one key at a time, any letter included.
void TypeText(QWidget *widget, const QString &text);

// Presses Suite with a real click.
void ClickSuite();
