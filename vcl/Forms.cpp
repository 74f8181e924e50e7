#include "Forms.h"

#include "LayoutReader.h"
#include "MessageForm.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFontMetrics>
#include <QIcon>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vcl {

// ---------------------------------------------------------------- TScrollBox

class ScrollArea : public QScrollArea {
public:
    TScrollBox *box = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QScrollArea::resizeEvent(event);
        if (box)
            box->UpdateRanges();
    }
};

TScrollBox::TScrollBox(TComponent *AOwner) : TWinControl(AOwner, new ScrollArea), content(new QWidget)
{
    static_cast<ScrollArea *>(widget.data())->box = this;
    color = clBtnFace;
    QScrollArea *scroll = area();
    scroll->setWidgetResizable(false);
    scroll->setWidget(content);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    UpdateRanges();
}

TScrollBox::~TScrollBox()
{
    // The area outlives this part of the object while it is torn down.
    static_cast<ScrollArea *>(widget.data())->box = nullptr;
}

QScrollArea *TScrollBox::area() const
{
    return static_cast<QScrollArea *>(widget.data());
}

void TScrollBox::UpdateRanges()
{
    const QSize shown = area()->maximumViewportSize();
    content->resize(std::max(horzRange, shown.width()), std::max(vertRange, shown.height()));
}

void TScrollBox::ApplyColor()
{
    QPalette palette = area()->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    area()->setPalette(palette);
    area()->viewport()->setAutoFillBackground(true);
    content->setAutoFillBackground(true);
}

void TScrollBox::ScaleBy(int multiplier, int divisor)
{
    horzRange = MulDiv(horzRange, multiplier, divisor);
    vertRange = MulDiv(vertRange, multiplier, divisor);
    TWinControl::ScaleBy(multiplier, divisor);
    UpdateRanges();
}

bool TScrollBox::ReadProperty(const String &name, const TLayoutValue &value)
{
    if (name == QLatin1String("HorzScrollBar.Range"))
        horzRange = value.ToInteger(0);
    else if (name == QLatin1String("VertScrollBar.Range"))
        vertRange = value.ToInteger(0);
    else if (name == QLatin1String("AutoScroll")) {
        // Ranges come from the layout; working them out from the children is
        // not offered.
        if (value.ToBoolean())
            TLayoutValue::Throw(QStringLiteral("only False is supported"));
    } else if (name == QLatin1String("BorderStyle")) {
        TBorderStyle style = value.ToEnum<TBorderStyle>({{"bsNone", bsNone}, {"bsSingle", bsSingle}});
        area()->setFrameStyle(style == bsNone ? QFrame::NoFrame : QFrame::WinPanel | QFrame::Sunken);
    } else
        return TWinControl::ReadProperty(name, value);
    UpdateRanges();
    return true;
}

// --------------------------------------------------------------------- TForm

class FormWidget : public QWidget {
public:
    TForm *form = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (form && !form->CloseQuery())
            event->ignore();
        else
            event->accept();
    }
};

namespace {

// Screen readers expect windows, not anonymous panes.
QAccessibleInterface *FormAccessible(const QString &, QObject *object)
{
    if (auto *form = dynamic_cast<FormWidget *>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    return nullptr;
}

} // namespace

TForm::TForm(TComponent *AOwner) : TWinControl(AOwner, new FormWidget)
{
    static const bool accessible = (QAccessible::installFactory(FormAccessible), true);
    Q_UNUSED(accessible);
    static_cast<FormWidget *>(widget.data())->form = this;
    color = clBtnFace;
    widget->setAttribute(Qt::WA_DeleteOnClose, false);
    ApplyWindowFlags();
}

TForm::~TForm()
{
    static_cast<FormWidget *>(widget.data())->form = nullptr;
}

String TForm::GetCaption() const
{
    return caption;
}

void TForm::SetCaption(const String &value)
{
    caption = value;
    widget->setWindowTitle(value);
}

int TForm::GetClientWidth() const
{
    return widget->width();
}

void TForm::SetClientWidth(const int &value)
{
    widget->resize(value, widget->height());
}

int TForm::GetClientHeight() const
{
    return widget->height();
}

void TForm::SetClientHeight(const int &value)
{
    widget->resize(widget->width(), value);
}

void TForm::SetVisible(const bool &value)
{
    if (Loading()) {
        visibleAfterLoad = value;
        return;
    }
    if (!value) {
        widget->hide();
        return;
    }
    if (!widget->isHidden())
        return;
    PlaceOnFirstShow();
    Dispatch([this] {
        if (OnShow)
            OnShow(this);
    });
    widget->show();
}

void TForm::Show()
{
    Visible = true;
    widget->raise();
    widget->activateWindow();
}

void TForm::Close()
{
    widget->close();
}

bool TForm::CloseQuery()
{
    TCloseAction action = caHide;
    Dispatch([&] {
        if (OnClose)
            OnClose(this, action);
    });
    if (action == caNone)
        return false;
    if (Application->MainForm() == this) {
        Application->Terminate();
        return true;
    }
    switch (action) {
    case caMinimize:
        widget->showMinimized();
        return false;
    case caFree:
        // Freed once the close has finished; the widget guards the call.
        QTimer::singleShot(0, widget, [this] { delete this; });
        return true;
    default:
        return true;
    }
}

void TForm::ApplyWindowFlags()
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // Without the system menu the window system offers no caption buttons.
    if (borderIcons.count(biSystemMenu)) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (borderIcons.count(biMinimize))
            flags |= Qt::WindowMinimizeButtonHint;
        if (borderIcons.count(biMaximize))
            flags |= Qt::WindowMaximizeButtonHint;
    }
    if (formStyle == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    widget->setWindowFlags(flags);
}

void TForm::ApplyConstraints()
{
    // Limits are for the outer window; the client gets what a standard
    // sizeable frame leaves of them.
    const int unlimited = QWIDGETSIZE_MAX;
    widget->setMaximumSize(maxWidth ? std::max(0, maxWidth - FrameWidth) : unlimited,
                           maxHeight ? std::max(0, maxHeight - FrameHeight) : unlimited);
    widget->setMinimumSize(minWidth ? std::max(0, minWidth - FrameWidth) : 0,
                           minHeight ? std::max(0, minHeight - FrameHeight) : 0);
}

void TForm::PlaceOnFirstShow()
{
    if (placed)
        return;
    placed = true;
    if (position == poScreenCenter) {
        QScreen *screen = QGuiApplication::primaryScreen();
        QRect area = screen ? screen->geometry() : QRect(0, 0, 640, 480);
        QRect client(QPoint(0, 0), widget->size());
        client.moveCenter(area.center());
        widget->setGeometry(client);
    } else {
        widget->move(designLeft, designTop);
    }
}

void TForm::ScaleToScreen()
{
    const int ppi = ScreenPixelsPerInch();
    if (ppi == designPixelsPerInch)
        return;
    // Sizes follow the window font's text height, measured in whatever face
    // is installed, so the design density gives exactly the designed height.
    const qreal designed = QFontMetricsF(font.ToQFont(designPixelsPerInch)).height();
    const qreal scaled = QFontMetricsF(font.ToQFont(ppi)).height();
    const int multiplier = qRound(designTextHeight * scaled / designed);
    const int divisor = designTextHeight;
    const QSize client = widget->size();
    for (TControl *child : Controls())
        child->ScaleBy(multiplier, divisor);
    auto scaleLimit = [&](int &limit, int frame) {
        if (limit)
            limit = MulDiv(limit - frame, multiplier, divisor) + frame;
    };
    scaleLimit(maxWidth, FrameWidth);
    scaleLimit(maxHeight, FrameHeight);
    scaleLimit(minWidth, FrameWidth);
    scaleLimit(minHeight, FrameHeight);
    ApplyConstraints();
    widget->resize(MulDiv(client.width(), multiplier, divisor), MulDiv(client.height(), multiplier, divisor));
}

bool TForm::ReadProperty(const String &name, const TLayoutValue &value)
{
    auto size = [&] { return value.ToInteger(0); };
    if (name == QLatin1String("Left"))
        designLeft = value.ToInteger();
    else if (name == QLatin1String("Top"))
        designTop = value.ToInteger();
    else if (name == QLatin1String("Caption"))
        Caption = value.ToString();
    else if (name == QLatin1String("ClientWidth"))
        ClientWidth = size();
    else if (name == QLatin1String("ClientHeight"))
        ClientHeight = size();
    else if (name == QLatin1String("Constraints.MaxWidth"))
        maxWidth = size();
    else if (name == QLatin1String("Constraints.MaxHeight"))
        maxHeight = size();
    else if (name == QLatin1String("Constraints.MinWidth"))
        minWidth = size();
    else if (name == QLatin1String("Constraints.MinHeight"))
        minHeight = size();
    else if (name == QLatin1String("BorderIcons")) {
        borderIcons.clear();
        for (const QString &icon : value.ToSet()) {
            TLayoutValue item;
            item.kind = TLayoutValue::Identifier;
            item.text = icon;
            borderIcons.insert(item.ToEnum<TBorderIcon>(
                {{"biSystemMenu", biSystemMenu}, {"biMinimize", biMinimize}, {"biMaximize", biMaximize}, {"biHelp", biHelp}}));
        }
        ApplyWindowFlags();
    } else if (name == QLatin1String("FormStyle")) {
        formStyle = value.ToEnum<TFormStyle>({{"fsNormal", fsNormal}, {"fsStayOnTop", fsStayOnTop}});
        ApplyWindowFlags();
    } else if (name == QLatin1String("Position"))
        position = value.ToEnum<TPosition>({{"poDesigned", poDesigned}, {"poScreenCenter", poScreenCenter}});
    else if (name == QLatin1String("AutoScroll")) {
        if (value.ToBoolean())
            TLayoutValue::Throw(QStringLiteral("only False is supported"));
    } else if (name == QLatin1String("PixelsPerInch"))
        designPixelsPerInch = value.ToInteger(24, 960);
    else if (name == QLatin1String("TextHeight"))
        designTextHeight = value.ToInteger(1, 1000);
    else if (name == QLatin1String("Icon")) {
        const QString path = QStringLiteral(":/icons/") + value.ToString();
        // Named as PNG so that no image plugin is loaded to guess the format.
        QIcon icon(QPixmap(path, "PNG"));
        if (icon.isNull())
            TLayoutValue::Throw(QStringLiteral("no PNG icon '%1' is embedded in the program").arg(value.text));
        widget->setWindowIcon(icon);
        // The first window's icon is the program's, which its dialogs and
        // other windows show too.
        if (QGuiApplication::windowIcon().isNull())
            QGuiApplication::setWindowIcon(icon);
    } else if (name == QLatin1String("Visible"))
        Visible = value.ToBoolean();
    else
        return TWinControl::ReadProperty(name, value);
    return true;
}

bool TForm::BindEvent(const String &name, const TNotifyEvent &handler)
{
    if (name == QLatin1String("OnCreate"))
        OnCreate = handler;
    else if (name == QLatin1String("OnShow"))
        OnShow = handler;
    else
        return false;
    return true;
}

bool TForm::BindEvent(const String &name, const TCloseEvent &handler)
{
    if (name != QLatin1String("OnClose"))
        return false;
    OnClose = handler;
    return true;
}

void TForm::ApplyColor()
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void TForm::Loaded()
{
    parentFont = false;
    ApplyFont(ScreenPixelsPerInch());
    ApplyConstraints();
    ScaleToScreen();

    std::vector<TControl *> tabs;
    CollectTabOrder(tabs);
    for (std::size_t i = 1; i < tabs.size(); ++i)
        QWidget::setTabOrder(tabs[i - 1]->Handle(), tabs[i]->Handle());

    for (TComponent *component : Components())
        component->Loaded();
    TWinControl::Loaded();
}

void TForm::AfterConstruction()
{
    Dispatch([this] {
        if (OnCreate)
            OnCreate(this);
    });
    if (visibleAfterLoad)
        Visible = true;
}

namespace {

class LayoutBinder {
public:
    LayoutBinder(const String &file, const char *className, std::vector<TPublishedField> &fields,
                 std::vector<TPublishedHandler> &handlers)
        : file(file), formClass(QString::fromLatin1(className)), fields(fields), handlers(handlers)
    {
    }

    void Bind(TForm *form, const TLayoutObject &root)
    {
        if (root.ClassName != formClass)
            Fail(root.Line, root.ClassName, QStringLiteral("the layout is for %1, not %2").arg(root.ClassName, formClass));
        form->Name = root.Name;
        form->BeginLoading();
        read.push_back({form, &root});
        for (const TLayoutObject &child : root.Children)
            Create(form, form, child);
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (!bound[i])
                Fail(root.Line, fields[i].Name,
                     QStringLiteral("%1 declares %2 but the layout has no object of that name").arg(formClass, fields[i].Name));
        // Every object exists before any property is read, so properties may
        // name objects further down.
        for (const auto &[component, object] : read)
            ReadProperties(component, *object);
    }

private:
    [[noreturn]] void Fail(int line, const String &name, const String &problem)
    {
        throw ELayoutError(file, line, name, problem);
    }

    void Create(TForm *form, TWinControl *container, const TLayoutObject &object)
    {
        auto field = std::find_if(fields.begin(), fields.end(),
                                  [&](const TPublishedField &f) { return f.Name == object.Name; });
        if (field == fields.end())
            Fail(object.Line, object.Name, QStringLiteral("%1 has no field of that name").arg(formClass));
        std::size_t index = std::size_t(field - fields.begin());
        if (bound[index])
            Fail(object.Line, object.Name, QStringLiteral("a second object of that name"));
        TComponent *component = CreateComponent(object.ClassName, form);
        if (!component)
            Fail(object.Line, object.ClassName, QStringLiteral("unknown class for %1").arg(object.Name));
        component->Name = object.Name;
        component->BeginLoading();
        if (!field->Bind(component))
            Fail(object.Line, object.Name,
                 QStringLiteral("%1 declares it as %2, the layout as %3").arg(formClass, QString::fromLatin1(field->ClassName),
                                                                            object.ClassName));
        bound[index] = true;
        read.push_back({component, &object});
        auto *control = dynamic_cast<TControl *>(component);
        if (control)
            control->SetParent(container);
        if (!object.Children.empty()) {
            auto *holder = dynamic_cast<TWinControl *>(component);
            if (!holder)
                Fail(object.Children.front().Line, object.Children.front().Name,
                     QStringLiteral("%1 cannot hold other objects").arg(object.Name));
            for (const TLayoutObject &child : object.Children)
                Create(form, holder, child);
        }
    }

    TComponent *Named(const String &name) const
    {
        for (const auto &[component, object] : read)
            if (object->Name == name)
                return component;
        return nullptr;
    }

    void ReadProperties(TComponent *component, const TLayoutObject &object)
    {
        for (const TLayoutProperty &prop : object.Properties) {
            if (prop.Name.startsWith(QLatin1String("On")) && prop.Value.kind == TLayoutValue::Identifier) {
                BindHandler(component, object, prop);
                continue;
            }
            try {
                TLayoutValue value = prop.Value;
                value.Resolve = [this](const String &name) { return Named(name); };
                if (!component->ReadProperty(prop.Name, value))
                    Fail(prop.Line, prop.Name, QStringLiteral("%1 has no such property").arg(object.ClassName));
            } catch (const ELayoutValue &error) {
                Fail(prop.Line, prop.Name, error.Message);
            }
        }
    }

    void BindHandler(TComponent *component, const TLayoutObject &object, const TLayoutProperty &prop)
    {
        const String name = prop.Value.text;
        auto handler = std::find_if(handlers.begin(), handlers.end(),
                                    [&](const TPublishedHandler &h) { return h.Name == name; });
        if (handler == handlers.end())
            Fail(prop.Line, name, QStringLiteral("%1 has no handler of that name").arg(formClass));
        bool ok = std::visit([&](const auto &h) { return component->BindEvent(prop.Name, h); }, handler->Handler);
        if (!ok)
            Fail(prop.Line, prop.Name,
                 QStringLiteral("%1 has no such event taking the parameters of %2").arg(object.ClassName, name));
    }

    String file;
    String formClass;
    std::vector<TPublishedField> &fields;
    std::vector<TPublishedHandler> &handlers;
    std::vector<bool> bound = std::vector<bool>(fields.size());
    std::vector<std::pair<TComponent *, const TLayoutObject *>> read;
};

} // namespace

void TForm::ReadLayout(const char *className, const String &file, std::vector<TPublishedField> fields,
                       std::vector<TPublishedHandler> handlers)
{
    ReadLayoutText(className, file, LoadLayoutResource(file), std::move(fields), std::move(handlers));
}

void TForm::ReadLayoutText(const char *className, const String &file, const String &source,
                           std::vector<TPublishedField> fields, std::vector<TPublishedHandler> handlers)
{
    const TLayoutObject root = ParseLayout(file, source);
    LayoutBinder(file, className, fields, handlers).Bind(this, root);
    Loaded();
}

// -------------------------------------------------------------- TApplication

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication()
{
    if (ownApp) {
        // The toolkit is ending the process before the main loop returned, as
        // it does when the display goes away; nothing can be freed safely
        // without it any more.
        std::fputs("verolune: the connection to the display was lost; the program ends.\n", stderr);
        std::_Exit(1);
    }
    Shutdown();
}

namespace {

QtMessageHandler toolkitHandler = nullptr;
bool startingToolkit = false;

// The toolkit aborts on what it cannot recover from; end with a message and
// an exit code instead of a crash.
void ReportToolkitMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        if (toolkitHandler)
            toolkitHandler(type, context, message);
        return;
    }
    if (startingToolkit) {
        const QByteArray display = qgetenv("DISPLAY");
        std::fprintf(stderr, "verolune: no window can be opened: no display could be reached (DISPLAY=%s).\n",
                     display.isEmpty() ? "not set" : display.constData());
    }
    std::fprintf(stderr, "verolune: %s\n", qUtf8Printable(message));
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

void TApplication::Initialize()
{
    terminated = false;
    mainForm = nullptr;
    if (!QApplication::instance()) {
        // Windows scale themselves from their design density; the toolkit's
        // own scaling would do it a second time.
        if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
            qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        toolkitHandler = qInstallMessageHandler(ReportToolkitMessage);
        static int argc = 1;
        static char name[] = "verolune";
        static char *argv[] = {name, nullptr};
        startingToolkit = true;
        ownApp = std::make_unique<QApplication>(argc, argv);
        startingToolkit = false;
    }
    QCoreApplication::setApplicationName(QStringLiteral("Verolune"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
    // The program ends through Terminate, not when its windows are hidden.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

void TApplication::Run()
{
    if (mainForm && !terminated) {
        mainForm->Visible = true;
        if (!terminated)
            QApplication::exec();
    }
    Shutdown();
}

void TApplication::Terminate()
{
    terminated = true;
    QCoreApplication::exit(0);
}

void TApplication::ShowException(const std::exception &error)
{
    const auto *own = dynamic_cast<const Exception *>(&error);
    ShowMessageForm(title, own ? own->Message : QString::fromLocal8Bit(error.what()), TMessageIcon::Error);
}

void TApplication::Shutdown()
{
    DestroyComponents();
    mainForm = nullptr;
    ownApp.reset();
}

namespace {
TApplication applicationInstance;
} // namespace

TApplication *const Application = &applicationInstance;

int ScreenPixelsPerInch()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

} // namespace vcl
