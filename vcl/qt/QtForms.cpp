#include "QtForms.h"

#include "QtWindowFrame.h"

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
            if (isEnabled())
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

private:
    void HandActivationOn();
};

void FormWidget::HandActivationOn()
{
    // A disabled window takes no input, so it keeps neither activation nor
    // the keyboard: they go back to the window that had them, as on the
    // original platform, where such a window cannot be activated at all.
    QWidget *next = lastActive && lastActive->isVisible() && lastActive->isEnabled() ? lastActive.data() : nullptr;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (!next && window != this && window->isVisible() && window->isEnabled() &&
            !(window->windowFlags() & Qt::Popup) && window->windowType() != Qt::ToolTip)
            next = window;
    if (next)
        next->activateWindow();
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

void TQtForm::ApplyConstraints()
{
    // The client's limits; the window manager's frame goes round them.
    const TSize max = form.Scale().ToScreen(form.MaxClientSize()), min = form.Scale().ToScreen(form.MinClientSize());
    widget->setMaximumSize(max.Width ? max.Width : QWIDGETSIZE_MAX, max.Height ? max.Height : QWIDGETSIZE_MAX);
    widget->setMinimumSize(min.Width, min.Height);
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
    widget->show();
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
