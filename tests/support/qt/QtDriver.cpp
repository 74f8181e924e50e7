#include "QtDriver.h"

#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/qt/QtEditWidget.h"
#include "vcl/qt/QtText.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QCloseEvent>
#include <QLabel>
#include <QTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cmath>

using namespace vcl;
using vcl::qt::ExistingWidgetOf;

namespace driver {

namespace {

TRect ToRect(const QRect &r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

// The bar a dialog's text scrolls with, or null.
QScrollBar *TextScrollBar(QWidget *dialog)
{
    for (auto *bar : dialog->findChildren<QScrollBar *>())
        if (bar->orientation() == Qt::Vertical && !bar->isHidden())
            return bar;
    return nullptr;
}

} // namespace

QWidget *ActiveDialog()
{
    return QApplication::activeModalWidget();
}

struct DialogAnswerer::Impl {
    DialogAnswerer *owner;
    std::function<Dismiss(int)> how;
    QTimer timer;
    QPointer<QWidget> handled;

    void Poll()
    {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || dialog == handled.data() || !dialog->isVisible())
            return;
        handled = dialog;
        SeenDialog entry;
        entry.caption = FromQString(dialog->windowTitle());
        entry.text = FromQString(dialog->accessibleDescription());
        if (auto *icon = dialog->findChild<QLabel *>(QStringLiteral("icon")))
            entry.icon = FromQString(icon->accessibleName());
        entry.frame = ToRect(dialog->frameGeometry());
        const QScrollBar *bar = TextScrollBar(dialog);
        entry.scrolls = bar != nullptr;
        QPushButton *ok = nullptr;
        for (auto *button : dialog->findChildren<QPushButton *>())
            if (button->text() == QLatin1String("OK"))
                ok = button;
        if (ok)
            entry.okButton = ToRect(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size()));
        // The body is broken at its own width, which the widest line sets,
        // beside its scroll bar.
        for (QWidget *child : dialog->findChildren<QWidget *>())
            if (child->accessibleName() == dialog->accessibleDescription() && !child->accessibleName().isEmpty()) {
                const vcl::qt::TQtLines lines(FromQString(child->accessibleName()), child->font(),
                                              child->width() - (bar ? bar->width() : 0));
                for (int i = 0; i < lines.Count(); ++i)
                    entry.lines.push_back(FromQString(lines.Line(i)));
                break;
            }
        if (owner->onShown)
            owner->onShown(entry);
        const Dismiss way = how(int(owner->seen.size()));
        owner->seen.push_back(entry);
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
        case Dismiss::CloseBox: {
            QCloseEvent event;
            QCoreApplication::sendEvent(dialog->windowHandle(), &event);
            break;
        }
        case Dismiss::Leave:
            break;
        }
    }
};

DialogAnswerer::DialogAnswerer(std::function<Dismiss(int)> how) : impl(std::make_unique<Impl>())
{
    impl->owner = this;
    impl->how = std::move(how);
    QObject::connect(&impl->timer, &QTimer::timeout, [this] { impl->Poll(); });
    impl->timer.start(2);
}

DialogAnswerer::~DialogAnswerer() = default;

void Click(TControl *control)
{
    QTest::mouseClick(WidgetOf(control), Qt::LeftButton);
}

namespace {

struct Chord {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

Chord ChordOf(Key key)
{
    switch (key) {
    case Key::Return: return {Qt::Key_Return, {}};
    case Key::KeypadEnter: return {Qt::Key_Enter, Qt::KeypadModifier};
    case Key::Escape: return {Qt::Key_Escape, {}};
    case Key::Space: return {Qt::Key_Space, {}};
    case Key::Tab: return {Qt::Key_Tab, {}};
    case Key::ShiftTab: return {Qt::Key_Backtab, Qt::ShiftModifier};
    case Key::Backspace: return {Qt::Key_Backspace, {}};
    case Key::Delete: return {Qt::Key_Delete, {}};
    case Key::Left: return {Qt::Key_Left, {}};
    case Key::Right: return {Qt::Key_Right, {}};
    case Key::Home: return {Qt::Key_Home, {}};
    case Key::ShiftEnd: return {Qt::Key_End, Qt::ShiftModifier};
    case Key::End: return {Qt::Key_End, {}};
    case Key::Up: return {Qt::Key_Up, {}};
    case Key::Down: return {Qt::Key_Down, {}};
    case Key::CtrlLeft: return {Qt::Key_Left, Qt::ControlModifier};
    case Key::CtrlRight: return {Qt::Key_Right, Qt::ControlModifier};
    case Key::CtrlShiftLeft: return {Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier};
    case Key::CtrlA: return {Qt::Key_A, Qt::ControlModifier};
    case Key::CtrlC: return {Qt::Key_C, Qt::ControlModifier};
    case Key::CtrlV: return {Qt::Key_V, Qt::ControlModifier};
    case Key::CtrlX: return {Qt::Key_X, Qt::ControlModifier};
    case Key::CtrlZ: return {Qt::Key_Z, Qt::ControlModifier};
    case Key::CtrlShiftZ: return {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier};
    case Key::CtrlBackspace: return {Qt::Key_Backspace, Qt::ControlModifier};
    case Key::ShiftInsert: return {Qt::Key_Insert, Qt::ShiftModifier};
    case Key::AltF4: return {Qt::Key_F4, Qt::AltModifier};
    case Key::Menu: return {Qt::Key_Menu, {}};
    }
    return {Qt::Key_unknown, {}};
}

// Where the window system sends keys: the window with the focus.
QWindow *KeyWindow()
{
    if (QWindow *focused = QGuiApplication::focusWindow())
        return focused;
    QWidget *active = QApplication::activeWindow();
    return active ? active->windowHandle() : nullptr;
}

void TypeInto(QWindow *window, const String &text)
{
    // Qt's key tables know only ASCII letters; others go as the text they
    // produce, as an input method would deliver them.
    for (QChar c : ToQString(text))
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

void PressKey(TControl *control, Key key)
{
    QWidget *widget = WidgetOf(control);
    widget->setFocus();
    const Chord chord = ChordOf(key);
    QTest::keyClick(widget, chord.key, chord.modifiers);
}

void PressKey(Key key)
{
    const Chord chord = ChordOf(key);
    if (QWindow *window = KeyWindow())
        QTest::keyClick(window, chord.key, chord.modifiers);
}

void TypeText(TControl *control, const String &text)
{
    QWidget *widget = WidgetOf(control);
    widget->setFocus();
    for (QChar c : ToQString(text))
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void TypeText(const String &text)
{
    if (QWindow *window = KeyWindow())
        TypeInto(window, text);
}

void CommitText(const String &text)
{
    QObject *target = QGuiApplication::focusObject();
    if (!target)
        return;
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(target, &query);
    if (!query.value(Qt::ImEnabled).toBool())
        return;
    QInputMethodEvent commit;
    commit.setCommitString(ToQString(text));
    QCoreApplication::sendEvent(target, &commit);
}

void ClickAt(TControl *control, TPoint at, Button button, bool twice)
{
    QWidget *widget = WidgetOf(control);
    QWidget *window = widget->window();
    if (!window->windowHandle())
        return;
    const Qt::MouseButton which =
        button == Button::Left ? Qt::LeftButton : button == Button::Right ? Qt::RightButton : Qt::MiddleButton;
    const QPoint point = widget->mapTo(window, QPoint(at.X, at.Y));
    if (twice)
        QTest::mouseDClick(window->windowHandle(), which, {}, point);
    else
        QTest::mouseClick(window->windowHandle(), which, {}, point);
}

bool DialogShows()
{
    return QApplication::activeModalWidget() != nullptr;
}

void Paste(TControl *control, const String &text)
{
    QApplication::clipboard()->setText(ToQString(text));
    QWidget *widget = WidgetOf(control);
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
}

void CopyDialog()
{
    if (QWidget *dialog = ActiveDialog())
        QTest::keyClick(dialog, Qt::Key_C, Qt::ControlModifier);
}

vcl::TImage DialogText()
{
    vcl::TImage image;
    QWidget *dialog = ActiveDialog();
    if (!dialog)
        return image;
    for (QWidget *child : dialog->findChildren<QWidget *>())
        if (child->accessibleName() == dialog->accessibleDescription() && !child->accessibleName().isEmpty()) {
            // What of it the dialog shows, where a pane scrolls it.
            const QRect visible = child->visibleRegion().boundingRect();
            const QImage shown = child->grab(visible).toImage().convertToFormat(QImage::Format_ARGB32);
            image.Width = shown.width();
            image.Height = shown.height();
            for (int y = 0; y < shown.height(); ++y) {
                const auto *row = reinterpret_cast<const std::uint32_t *>(shown.constScanLine(y));
                image.Pixels.insert(image.Pixels.end(), row, row + shown.width());
            }
            break;
        }
    return image;
}

void ScrollDialogToEnd()
{
    // Where dragging the bar's thumb to the bottom leaves it.
    if (QWidget *dialog = ActiveDialog())
        if (QScrollBar *bar = TextScrollBar(dialog))
            bar->setValue(bar->maximum());
}

String ClipboardText()
{
    return FromQString(QApplication::clipboard()->text());
}

void CloseLikeWindowManager(TForm *form)
{
    // A close event sent to the native window is what a window manager's
    // close request turns into.
    QCloseEvent event;
    QCoreApplication::sendEvent(WidgetOf(form)->windowHandle(), &event);
}

void Activate(TForm *form)
{
    WidgetOf(form)->activateWindow();
}

bool Active(const TForm *form)
{
    QWidget *widget = ExistingWidgetOf(form);
    return widget && QApplication::activeWindow() == widget;
}

String Text(const TControl *control)
{
    QWidget *widget = ExistingWidgetOf(control);
    if (auto *field = dynamic_cast<vcl::qt::EditWidget *>(widget))
        return String(field->Text());
    if (auto *text = qobject_cast<QTextEdit *>(widget))
        return FromQString(text->toPlainText());
    if (auto *label = qobject_cast<QLabel *>(widget))
        return FromQString(label->text());
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return FromQString(button->text());
    return {};
}

bool WaitFor(const std::function<bool()> &condition, int ms)
{
    return QTest::qWaitFor(condition, ms);
}

void Wait(int ms)
{
    QTest::qWait(ms);
}

bool Shows(const TControl *control)
{
    QWidget *widget = ExistingWidgetOf(control);
    return widget && widget->isVisible();
}

bool Focused(const TControl *control)
{
    QWidget *widget = ExistingWidgetOf(control);
    return widget && QApplication::focusWidget() == widget;
}

TRect Bounds(const TControl *control)
{
    QWidget *widget = ExistingWidgetOf(control);
    return widget ? ToRect(widget->geometry()) : TRect{};
}

TRect Frame(const TForm *form)
{
    QWidget *widget = ExistingWidgetOf(form);
    return widget ? ToRect(widget->frameGeometry()) : TRect{};
}

TSize ClientSize(const TForm *form)
{
    QWidget *widget = ExistingWidgetOf(form);
    return widget ? TSize{widget->width(), widget->height()} : TSize{};
}

String Caption(const TForm *form)
{
    QWidget *widget = ExistingWidgetOf(form);
    return widget ? FromQString(widget->windowTitle()) : String();
}

bool StaysOnTop(const TForm *form)
{
    QWidget *widget = ExistingWidgetOf(form);
    return widget && (widget->windowFlags() & Qt::WindowStaysOnTopHint);
}

bool HasCaptionButtons(const TForm *form)
{
    QWidget *widget = ExistingWidgetOf(form);
    return widget && (widget->windowFlags() & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                              Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

std::vector<String> Lines(const TLabel *label)
{
    auto *widget = qobject_cast<QLabel *>(ExistingWidgetOf(label));
    if (!widget)
        return {};
    const vcl::qt::TQtLines lines(FromQString(widget->text()), widget->font(), label->WordWrap() ? widget->width() : 0);
    std::vector<String> shown;
    for (int i = 0; i < lines.Count(); ++i)
        shown.push_back(FromQString(lines.Line(i)));
    return shown;
}

int LineHeight(const TLabel *label)
{
    QWidget *widget = ExistingWidgetOf(label);
    return widget ? int(std::ceil(QFontMetricsF(widget->font()).height())) : 0;
}

int TextWidth(const TLabel *label)
{
    QWidget *widget = ExistingWidgetOf(label);
    auto *shown = qobject_cast<QLabel *>(widget);
    return shown ? int(std::ceil(vcl::qt::TQtLines(FromQString(shown->text()), widget->font(), 0).Width())) : 0;
}

int FontHeight(const TControl *control)
{
    QWidget *widget = ExistingWidgetOf(control);
    return widget ? widget->font().pixelSize() : 0;
}

TRect Screen()
{
    return ToRect(QGuiApplication::primaryScreen()->geometry());
}

TRect WorkArea()
{
    return ToRect(QGuiApplication::primaryScreen()->availableGeometry());
}

struct Watch::Impl {
    QPointer<QWidget> widget;
};

Watch::Watch(const TControl *control) : impl(std::make_unique<Impl>())
{
    impl->widget = ExistingWidgetOf(control);
}

Watch::~Watch() = default;

bool Watch::Alive() const
{
    return !impl->widget.isNull();
}

} // namespace driver
