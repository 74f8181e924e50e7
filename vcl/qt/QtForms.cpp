#include "QtForms.h"

#include "QtWindowFrame.h"

#include "vcl/Application.h"
#include "vcl/Image.h"
#include "vcl/Program.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

namespace vcl::qt {

namespace {

// The window that last had the keyboard while it took input.
QPointer<QWidget> lastActive;

// Without the system menu the window system offers no caption buttons.
bool HasMaximizeBox(const TForm &form)
{
    return form.BorderIcons().count(biSystemMenu) && form.BorderIcons().count(biMaximize);
}

} // namespace

class FormWidget : public QWidget {
public:
    TQtForm *handle = nullptr;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate) {
            if (isEnabled() && !Blocked())
                lastActive = this;
            else
                HandActivationOn();
        }
        return QWidget::event(event);
    }

    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        // A window without a maximise box is never maximised, as on the
        // original platform; a window manager that ignores the missing
        // function (openbox does, on a double click on the caption too)
        // would move one that cannot grow to the corner of the screen. Put
        // back, it goes back where it was. Queued: the window system is still
        // reporting the change.
        if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized) && handle &&
            !HasMaximizeBox(handle->form))
            QMetaObject::invokeMethod(
                this, [this] { setWindowState(windowState() & ~Qt::WindowMaximized); }, Qt::QueuedConnection);
    }

    void closeEvent(QCloseEvent *event) override
    {
        if (handle && !handle->form.CloseQuery())
            event->ignore();
        else
            event->accept();
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The user's resizing, told to the form; its own sizes arrive here too
        // and change nothing.
        if (handle)
            handle->form.ClientResized({width(), height()});
    }

    // The window system's window, before the toolkit takes the click: a
    // click on this window while it takes no input hands the activation on
    // once more as the button goes down and as it is let go. Window systems
    // weigh a request by the input it follows (an X11 window manager by its
    // time, mutter on Wayland only a press), and the window was activated
    // before its click came in.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) &&
            watched == windowHandle() && (!isEnabled() || Blocked()))
            HandActivationOn();
        return QWidget::eventFilter(watched, event);
    }

private:
    // Under a message box: it takes no input either.
    bool Blocked() const
    {
        QWidget *modal = QApplication::activeModalWidget();
        return modal && modal != this && modal->isVisible();
    }
    void HandActivationOn();
};

void FormWidget::HandActivationOn()
{
    // A disabled or blocked window takes no input, so it keeps neither
    // activation nor the keyboard: they go to the box that blocks it, else
    // back to the window that had them, as on the original platform, where
    // such a window cannot be activated at all. Queued: on Wayland the
    // toolkit asks, while it activates this window, for this window's
    // activation again, and of two requests the later one wins.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!isActiveWindow())
                return;
            QWidget *next = QApplication::activeModalWidget();
            if (!next || next == this || !next->isVisible())
                next = lastActive && lastActive->isVisible() && lastActive->isEnabled() ? lastActive.data() : nullptr;
            for (QWidget *window : QApplication::topLevelWidgets())
                if (!next && window != this && window->isVisible() && window->isEnabled() &&
                    !(window->windowFlags() & Qt::Popup) && window->windowType() != Qt::ToolTip)
                    next = window;
            if (next)
                next->activateWindow();
        },
        Qt::QueuedConnection);
}

QWidget *OwningWindow(const QWidget *shown)
{
    const auto fits = [shown](QWidget *window) { return window && window != shown && window->isVisible(); };
    if (QWidget *modal = QApplication::activeModalWidget(); fits(modal))
        return modal;
    if (fits(lastActive))
        return lastActive;
    TForm *main = Application ? Application->MainForm() : nullptr;
    QWidget *mainWindow = main && main->HandleAllocated() ? dynamic_cast<TQtWidget &>(*main->Handle()).Widget() : nullptr;
    return fits(mainWindow) ? mainWindow : nullptr;
}

void BelongTo(QWidget *shown, QWidget *owner)
{
    // The toolkit's window is made here, as the toolkit would make it on
    // show, so that its parent is known before the window system hears of it.
    shown->winId();
    if (QWindow *window = shown->windowHandle())
        window->setTransientParent(owner ? owner->window()->windowHandle() : nullptr);
}

void LimitClientUnderOwnFrame(QWidget *window, QSize clientMax)
{
    // Under its own frame on Wayland (GNOME draws none) the toolkit sends the
    // client's limits as the window's, and the compositor applies them to
    // the whole frame: the client would lose the frame's size. Right after
    // show, so that the limits go out with the window's first picture.
    if (QGuiApplication::platformName() != QLatin1String("wayland") || !window->windowHandle())
        return;
    const QMargins frame = window->windowHandle()->frameMargins();
    if (frame.isNull())
        return;
    const auto grown = [](int limit, int by) { return limit >= QWIDGETSIZE_MAX - by ? QWIDGETSIZE_MAX : limit + by; };
    window->setMaximumSize(grown(clientMax.width(), frame.left() + frame.right()),
                           grown(clientMax.height(), frame.top() + frame.bottom()));
}

namespace {

// Screen readers expect windows, not anonymous panes.
QAccessibleInterface *FormAccessible(const QString &, QObject *object)
{
    if (auto *form = dynamic_cast<FormWidget *>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    return nullptr;
}

QIcon EmbeddedIcon(const String &name)
{
    const TEmbeddedFile *file = FindEmbeddedFile(name.ToUtf8());
    TImage image;
    if (!file || !DecodeFarbfeld(file->Bytes(), image))
        return {};
    QImage pixels(image.Width, image.Height, QImage::Format_ARGB32);
    for (int y = 0; y < image.Height; ++y)
        std::copy_n(image.Pixels.begin() + std::ptrdiff_t(y) * image.Width, image.Width,
                    reinterpret_cast<std::uint32_t *>(pixels.scanLine(y)));
    return QIcon(QPixmap::fromImage(pixels));
}

} // namespace

void UseProgramIcon()
{
    // Every window and dialog shows the program's icon unless it has one of
    // its own, the start-up notice too, shown before any window is made.
    if (!QGuiApplication::windowIcon().isNull() || !Program.Icon)
        return;
    QGuiApplication::setWindowIcon(EmbeddedIcon(Program.Icon));
}

TQtForm::TQtForm(TForm &form) : TQtHandle(form, new FormWidget), form(form)
{
    static const bool accessible = (QAccessible::installFactory(FormAccessible), true);
    Q_UNUSED(accessible);
    widget->setAttribute(Qt::WA_DeleteOnClose, false);
    widget->setAutoFillBackground(true);
    ApplyWindowFlags();
    SetCaption(form.GetCaption());
    UseProgramIcon();
    if (!form.Icon().IsEmpty())
        widget->setWindowIcon(EmbeddedIcon(form.Icon()));
    ApplyConstraints();
    Initialize(nullptr);
    static_cast<FormWidget *>(widget.data())->handle = this;
    SetMotifHints(widget);
    // The window manager tells the frame while the controls are made: the
    // window is placed with it, centred, or kept on the screen.
    AskFrameExtents(widget);
}

TQtForm::~TQtForm()
{
    if (widget)
        static_cast<FormWidget *>(widget.data())->handle = nullptr;
}

void TQtForm::SetBounds(const TRect &bounds)
{
    // A window's bounds are its designed place, used when it is first shown,
    // and its client size.
    widget->resize(bounds.Width, bounds.Height);
}

void TQtForm::SetCaption(const String &caption)
{
    widget->setWindowTitle(ToQString(caption));
}

void TQtForm::ApplyWindowFlags()
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    const TBorderIcons &icons = form.BorderIcons();
    if (icons.count(biSystemMenu)) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (icons.count(biMinimize))
            flags |= Qt::WindowMinimizeButtonHint;
        if (HasMaximizeBox(form))
            flags |= Qt::WindowMaximizeButtonHint;
    }
    if (form.FormStyle() == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    widget->setWindowFlags(flags);
}

QSize TQtForm::ClientMax() const
{
    const TSize max = form.Scale().ToScreen(form.MaxClientSize());
    return {max.Width ? max.Width : QWIDGETSIZE_MAX, max.Height ? max.Height : QWIDGETSIZE_MAX};
}

void TQtForm::ApplyConstraints()
{
    // The client's limit; the window manager's frame goes round it.
    widget->setMaximumSize(ClientMax());
}

void TQtForm::PlaceOnFirstShow()
{
    if (placed)
        return;
    placed = true;
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect whole = screen ? screen->geometry() : QRect(0, 0, 640, 480);
    const QRect work = screen ? screen->availableGeometry() : whole;
    QPoint client;
    if (form.Position() == poScreenCenter) {
        client = CentredClientPosition(widget, whole, work);
    } else {
        // The designed place is the frame's.
        const QMargins frame = FrameExtents(widget);
        client = FramePositionInWorkArea(widget, QPoint(form.GetLeft(), form.GetTop()), work) +
                 QPoint(frame.left(), frame.top());
    }
    widget->setGeometry(QRect(client, widget->size()));
}

void TQtForm::ShowWindow()
{
    PlaceOnFirstShow();
    // A secondary window belongs to the main window, as on the original
    // platform, and stays above it.
    if (Application && Application->MainForm() != &form)
        BelongTo(widget, OwningWindow(widget));
    widget->show();
    LimitClientUnderOwnFrame(widget, ClientMax());
    // Installed again, a filter is still called once.
    if (QWindow *window = widget->windowHandle())
        window->installEventFilter(widget);
}

void TQtForm::HideWindow()
{
    widget->hide();
}

void TQtForm::Activate()
{
    widget->raise();
    widget->activateWindow();
}

void TQtForm::Close()
{
    widget->close();
}

void TQtForm::SetTabOrder(const std::vector<TWSControl *> &controls)
{
    QWidget *previous = nullptr;
    for (TWSControl *control : controls) {
        QWidget *next = dynamic_cast<TQtWidget &>(*control).Widget();
        if (previous)
            QWidget::setTabOrder(previous, next);
        previous = next;
    }
}

} // namespace vcl::qt
