#include "Support.h"

#include "app/Unit1.h"
#include "app/Unit2.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace vcl;

DialogAnswerer::DialogAnswerer(std::function<Dismiss(int)> how) : how(std::move(how))
{
    QObject::connect(&timer, &QTimer::timeout, [this] { Poll(); });
    timer.start(2);
}

DialogAnswerer::~DialogAnswerer() = default;

void DialogAnswerer::Poll()
{
    QWidget *dialog = QApplication::activeModalWidget();
    if (!dialog || dialog == handled.data() || !dialog->isVisible())
        return;
    handled = dialog;
    SeenDialog entry;
    entry.caption = dialog->windowTitle();
    entry.text = dialog->accessibleDescription();
    if (auto *icon = dialog->findChild<QLabel *>(QStringLiteral("icon")))
        entry.icon = icon->accessibleName();
    entry.frame = dialog->frameGeometry();
    QPushButton *ok = nullptr;
    for (auto *button : dialog->findChildren<QPushButton *>())
        if (button->text() == QLatin1String("OK"))
            ok = button;
    if (ok)
        entry.okButton = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
    if (onShown)
        onShown(dialog, entry);
    const Dismiss way = how(int(seen.size()));
    seen.push_back(entry);
    switch (way) {
    case Dismiss::Ok:
        if (ok)
            QTest::mouseClick(ok, Qt::LeftButton);
        break;
    case Dismiss::Enter:
        QTest::keyClick(dialog, Qt::Key_Return);
        break;
    case Dismiss::Escape:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    case Dismiss::CloseBox:
        CloseLikeWindowManager(dialog);
        break;
    }
}

void CloseLikeWindowManager(QWidget *widget)
{
    // A close event sent to the native window is what a window manager's
    // close request turns into.
    QCloseEvent event;
    QCoreApplication::sendEvent(widget->windowHandle(), &event);
}

bool WaitFor(const std::function<bool()> &condition, int ms)
{
    return QTest::qWaitFor(condition, ms);
}

void ProgramTest::SetUp()
{
    DialogAnswerer answerer;
    Application->Initialize();
    Application->Title = "Verolune";
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    ASSERT_EQ(answerer.seen.size(), 1u);
}

void ProgramTest::TearDown()
{
    Application->Shutdown();
}

TControl *Find(TForm *form, const QString &name)
{
    for (TComponent *component : form->Components())
        if (component->Name == name)
            if (auto *control = dynamic_cast<TControl *>(component))
                return control;
    ADD_FAILURE() << "no control " << name.toStdString();
    return nullptr;
}

TEdit *Field(int number)
{
    TEdit *fields[] = {Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->Edit4,  Form1->Edit5, Form1->Edit6,
                       Form1->Edit7, Form1->Edit8, Form1->Edit9, Form1->Edit10, Form1->Edit11};
    return fields[number - 1];
}

void FillFields(const std::vector<int> &numbers, const QString &text)
{
    for (int n = 1; n <= 11; ++n)
        Field(n)->Text = "";
    for (int n : numbers)
        Field(n)->Text = text;
}

void ClickSuite()
{
    QTest::mouseClick(Form1->Button1->Handle(), Qt::LeftButton);
}

void TypeText(QWidget *widget, const QString &text)
{
    // Qt's key tables know only ASCII letters; others go as the text they
    // produce, as an input method would deliver them.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
