#include "QtWidgetSet.h"

#include "QtForms.h"
#include "QtMessageBox.h"
#include "QtStdCtrls.h"
#include "QtText.h"
#include "QtTimer.h"
#include "QtTranslations.h"

#include "vcl/Program.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFontDatabase>
#include <QScreen>
#include <QTimer>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <string>
#include <thread>

namespace vcl::qt {

namespace {

QtMessageHandler toolkitHandler = nullptr;
bool startingToolkit = false;
bool toolkitRunning = false;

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
        std::fprintf(stderr, "%s: no window can be opened: no display could be reached (DISPLAY=%s).\n", Program.Name,
                     display.isEmpty() ? "not set" : display.constData());
    }
    std::fprintf(stderr, "%s: %s\n", Program.Name, qUtf8Printable(message));
    std::fflush(stderr);
    std::_Exit(1);
}

// The toolkit ends the process itself, with exit(), when the display goes
// away; nothing can be freed safely without it any more.
void EndingUnderTheToolkit()
{
    if (!toolkitRunning)
        return;
    std::fprintf(stderr, "%s: the connection to the display was lost; the program ends.\n", Program.Name);
    std::fflush(stderr);
    std::_Exit(1);
}

using FamilyNames = std::map<std::string, std::string, std::less<>>;

// The face fontconfig puts first for `family` once its configuration has had
// its say (aliases, replacements), which is how the toolkit resolves a name
// before it looks the family up.
std::string ResolvedFamily(const char *family)
{
    FcPattern *pattern = FcPatternCreate();
    if (!pattern)
        return family;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcChar8 *first = nullptr;
    std::string resolved;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &first) == FcResultMatch && first)
        resolved = reinterpret_cast<const char *>(first);
    FcPatternDestroy(pattern);
    return resolved;
}

// Reading the font configuration takes a good part of start-up; it runs
// while the toolkit connects to the display, and so does resolving the names
// of the program's faces and their stand-ins, each as dear as reading a
// window's layout. Once the toolkit runs, its own list of fonts is made on a
// second thread while the program reads its windows. Fonts are looked at only
// once the configuration is read; the toolkit guards its list itself.
class FontWarmUp {
public:
    void StartConfiguration()
    {
        if (configured.valid() || ready)
            return;
        configured = std::async(std::launch::async, [] {
                         FcInit();
                         FamilyNames names;
                         for (const TFontStandIn &standIn : Program.FontStandIns)
                             for (const char *name : {standIn.Family, standIn.StandIn})
                                 names.emplace(name, ResolvedFamily(name));
                         return names;
                     }).share();
    }
    void StartFontList()
    {
        if (configured.valid() && !listed.valid())
            listed = std::async(std::launch::async, [configured = configured] {
                configured.wait();
                QFontDatabase::families();
            });
    }
    // Before the first font is looked at.
    void Wait()
    {
        if (configured.valid()) {
            resolved = configured.get();
            configured = {};
        }
        ready = true;
    }
    // Before the toolkit ends.
    void Finish()
    {
        Wait();
        if (listed.valid())
            listed.wait();
        listed = {};
    }
    // The family `name` resolves to, when it is one resolved ahead.
    const std::string *Resolved(const std::string &name) const
    {
        auto found = resolved.find(name);
        return found == resolved.end() ? nullptr : &found->second;
    }

private:
    std::shared_future<FamilyNames> configured;
    std::future<void> listed;
    FamilyNames resolved;
    bool ready = false;
};

FontWarmUp fontWarmUp;

// On X11 the accessibility bridge connects to the session bus when the first
// window is built, and waits there for the bus's answers; connecting ahead,
// while the program reads its windows, leaves it less to wait for.
class BusWarmUp {
public:
    void Start()
    {
        if (!thread.joinable() && QGuiApplication::platformName() == QLatin1String("xcb"))
            thread = std::thread([] { QDBusConnection::sessionBus(); });
    }
    void Wait()
    {
        if (thread.joinable())
            thread.join();
    }

private:
    std::thread thread;
};

BusWarmUp busWarmUp;

} // namespace

TQtWidgetSet::TQtWidgetSet() = default;

TQtWidgetSet::~TQtWidgetSet() = default;

void TQtWidgetSet::Initialize()
{
    if (!QApplication::instance()) {
        fontWarmUp.StartConfiguration();
        // Windows scale themselves from their design density; the toolkit's
        // own scaling would do it a second time.
        if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
            qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        toolkitHandler = qInstallMessageHandler(ReportToolkitMessage);
        static int argc = 1;
        static char name[64];
        std::snprintf(name, sizeof name, "%s", Program.Name);
        static char *argv[] = {name, nullptr};
        startingToolkit = true;
        ownApp = std::make_unique<QApplication>(argc, argv);
        startingToolkit = false;
        static const bool registered = (std::atexit(EndingUnderTheToolkit), true);
        Q_UNUSED(registered);
        toolkitRunning = true;
        fontWarmUp.StartFontList();
        busWarmUp.Start();
    }
    LoadToolkitTranslation();
    QCoreApplication::setApplicationName(QString::fromUtf8(Program.DisplayName));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(Program.Version));
    // The program ends through Terminate, not when its windows are hidden.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

void TQtWidgetSet::Finalize()
{
    fontWarmUp.Finish();
    busWarmUp.Wait();
    toolkitRunning = false;
    ownApp.reset();
}

void TQtWidgetSet::Run()
{
    running = true;
    QApplication::exec();
    running = false;
}

void TQtWidgetSet::Quit()
{
    // Outside the main loop Qt would keep the request and end every modal
    // loop started afterwards at once.
    if (running)
        QCoreApplication::exit(0);
}

void TQtWidgetSet::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void TQtWidgetSet::QueueCall(std::function<void()> call)
{
    QTimer::singleShot(0, QCoreApplication::instance(), std::move(call));
}

int TQtWidgetSet::ScreenPixelsPerInch()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

namespace {

TRect ToRect(const QRect &r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

} // namespace

TRect TQtWidgetSet::ScreenRect()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? ToRect(screen->geometry()) : TRect{0, 0, 640, 480};
}

TRect TQtWidgetSet::WorkArea()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? ToRect(screen->availableGeometry()) : TRect{0, 0, 640, 480};
}

bool TQtWidgetSet::FontInstalled(const String &family)
{
    fontWarmUp.Wait();
    const std::string *resolved = fontWarmUp.Resolved(family.ToUtf8());
    if (!resolved)
        return QFontDatabase::hasFamily(ToQString(family));
    // As QFontDatabase::hasFamily looks, with the name resolved already.
    const QString wanted = QString::fromStdString(*resolved);
    const QStringList families = QFontDatabase::families();
    return std::any_of(families.begin(), families.end(), [&](const QString &listed) {
        // A family that several foundries make is listed once for each, as
        // "Family [Foundry]".
        const qsizetype foundry = listed.endsWith(QLatin1Char(']')) ? listed.lastIndexOf(QLatin1String(" [")) : -1;
        return QStringView(listed).left(foundry).compare(wanted, Qt::CaseInsensitive) == 0;
    });
}

double TQtWidgetSet::TextHeight(const TFont &font)
{
    fontWarmUp.Wait();
    return QFontMetricsF(ToQFont(font)).height();
}

TSize TQtWidgetSet::TextExtent(const TFont &font, const String &text, int wrapWidth)
{
    fontWarmUp.Wait();
    const TQtLines lines(ToQString(text), ToQFont(font), wrapWidth);
    return {int(std::ceil(lines.Width())), int(std::ceil(lines.LineHeight() * lines.Count()))};
}

void TQtWidgetSet::ShowMessageBox(const TMessageBox &box)
{
    fontWarmUp.Wait();
    ShowQtMessageBox(box);
}

std::unique_ptr<TWSForm> TQtWidgetSet::CreateForm(TForm &form)
{
    fontWarmUp.Wait();
    return std::make_unique<TQtForm>(form);
}

std::unique_ptr<TWSScrollBox> TQtWidgetSet::CreateScrollBox(TScrollBox &box, TWSWinControl &parent)
{
    return std::make_unique<TQtScrollBox>(box, parent);
}

std::unique_ptr<TWSEdit> TQtWidgetSet::CreateEdit(TEdit &edit, TWSWinControl &parent)
{
    return std::make_unique<TQtEdit>(edit, parent);
}

std::unique_ptr<TWSMemo> TQtWidgetSet::CreateMemo(TMemo &memo, TWSWinControl &parent)
{
    return std::make_unique<TQtMemo>(memo, parent);
}

std::unique_ptr<TWSLabel> TQtWidgetSet::CreateLabel(TLabel &label, TWSWinControl &parent)
{
    return std::make_unique<TQtLabel>(label, parent);
}

std::unique_ptr<TWSButton> TQtWidgetSet::CreateButton(TButton &button, TWSWinControl &parent)
{
    return std::make_unique<TQtButton>(button, parent);
}

std::unique_ptr<TWSTimer> TQtWidgetSet::CreateTimer(TTimer &timer)
{
    return std::make_unique<TQtTimer>(timer);
}

} // namespace vcl::qt

namespace vcl {

TWidgetSet &WidgetSet()
{
    // Never freed: windows may still be torn down while statics are.
    static auto *set = new qt::TQtWidgetSet;
    return *set;
}

} // namespace vcl
