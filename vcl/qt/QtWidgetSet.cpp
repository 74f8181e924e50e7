#include "QtWidgetSet.h"

#include "QtFontAnswers.h"
#include "QtForms.h"
#include "QtMessageBox.h"
#include "QtScrollBox.h"
#include "QtSessionBus.h"
#include "QtStdCtrls.h"
#include "QtText.h"
#include "QtTimer.h"
#include "QtTranslations.h"

#include "vcl/FontFace.h"
#include "vcl/Program.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QScreen>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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
        const QByteArray wayland = qgetenv("WAYLAND_DISPLAY"), display = qgetenv("DISPLAY");
        std::fprintf(stderr,
                     "%s: no window can be opened: no display could be reached (WAYLAND_DISPLAY=%s, DISPLAY=%s).\n",
                     Program.Name, wayland.isEmpty() ? "not set" : wayland.constData(),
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

// Reading the font configuration takes a good part of start-up: it runs
// while the toolkit connects to the display, and with it the answers to
// whether the program's faces and their stand-ins are installed, which the
// toolkit would give only once it had listed every font. The toolkit makes
// that list itself when the notice first needs a font: made ahead on a
// thread of its own, it held the notice back as often as it sped it (the
// two threads meet at the toolkit's font lock) and, with a desktop's
// thousands of fonts, kept a third of a megabyte more in that thread's
// heap. Fonts are looked at only once the configuration is read.
class FontWarmUp {
public:
    void StartConfiguration()
    {
        if (configured.valid() || ready)
            return;
        std::vector<const char *> families;
        for (const TFontStandIn &standIn : Program.FontStandIns)
            families.insert(families.end(), {standIn.Family, standIn.StandIn});
        configured = std::async(std::launch::async, [families] { return TFontAnswers::Ask(families); });
    }
    // Before the first font is looked at, and before the toolkit ends.
    void Wait()
    {
        if (configured.valid())
            answers = configured.get();
        ready = true;
    }
    // Empty for a family not answered ahead.
    std::optional<bool> Installed(const std::string &family) const { return answers.Installed(family); }

private:
    std::future<TFontAnswers> configured;
    TFontAnswers answers;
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

// How long a session bus that takes the program's connection may keep it
// waiting for an answer before the program goes on without a bus.
constexpr int busPatience = 5000;

// Whether the session bus answers, asked before anything of the toolkit's
// connects to it (one round trip where it answers). False when it is
// silent: the toolkit is then told of none.
bool CheckSessionBus()
{
    const char *address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address || AskSessionBus(address, busPatience) != TBusAnswer::Silent)
        return true;
    std::fprintf(stderr,
                 "%s: the session bus (%s) did not answer within %d s; the program goes on without it, so "
                 "screen readers cannot follow it.\n",
                 Program.Name, address, busPatience / 1000);
    // An address of no kind the bus library knows fails at once, where an
    // empty one would have it start a bus of its own.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    return false;
}

} // namespace

void TQtWidgetSet::RefuseScreenWithoutColour()
{
    // The toolkit draws in true colour only: on a palette display (8 bits a
    // pixel or fewer) its windows stay black, and the first field it paints
    // crashes it.
    constexpr int fewestBits = 15;
    QScreen *screen = QGuiApplication::primaryScreen();
    const int depth = screen ? screen->depth() : 32;
    if (depth >= fewestBits)
        return;
    const QByteArray display = qgetenv("DISPLAY");
    ownApp.reset();
    fontWarmUp.Wait();
    throw Exception("no window can be opened: the display's colour depth is " + IntToStr(depth) +
                    " bits (DISPLAY=" + String(display.constData()) + "), and the program needs at least " +
                    IntToStr(fewestBits) + " (thousands of colours)");
}

TQtWidgetSet::TQtWidgetSet() = default;

TQtWidgetSet::~TQtWidgetSet() = default;

void TQtWidgetSet::Initialize()
{
    if (!QApplication::instance()) {
        // The environment is settled before any thread starts: a setenv
        // while another thread reads the environment (fontconfig, the bus
        // library, the toolkit's own threads) can pull it from under it.
        // Windows scale themselves from their design density; the toolkit's
        // own scaling would do it a second time.
        if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
            qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        const bool bus = CheckSessionBus();
        fontWarmUp.StartConfiguration();
        // Once: installed again, it would pass messages on to itself.
        static const bool handling = (toolkitHandler = qInstallMessageHandler(ReportToolkitMessage), true);
        Q_UNUSED(handling);
        static char name[64];
        std::snprintf(name, sizeof name, "%s", Program.Name);
        static char platformOption[] = "-platform", platforms[] = "xcb;wayland";
        static char *argv[] = {name, nullptr, nullptr, nullptr};
        static int argc;
        argc = 1;
        // On a Wayland session with an X server beside it, the program is an
        // X11 client, as it was under Qt 5: Wayland lets no window place
        // itself or stay above others. Wayland still serves when the X
        // server cannot be reached; the user's own choice wins.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
            !qEnvironmentVariableIsEmpty("DISPLAY")) {
            argv[1] = platformOption;
            argv[2] = platforms;
            argc = 3;
        }
        argv[argc] = nullptr;
        startingToolkit = true;
        ownApp = std::make_unique<QApplication>(argc, argv);
        startingToolkit = false;
        RefuseScreenWithoutColour();
        static const bool registered = (std::atexit(EndingUnderTheToolkit), true);
        Q_UNUSED(registered);
        toolkitRunning = true;
        if (bus)
            busWarmUp.Start();
    }
    LoadToolkitTranslation();
    // The windows' class (WM_CLASS) is this name, which the desktop entry's
    // StartupWMClass matches; on Wayland the entry is named outright.
    QCoreApplication::setApplicationName(QString::fromUtf8(Program.DisplayName));
    if (Program.DesktopEntry)
        QGuiApplication::setDesktopFileName(QString::fromUtf8(Program.DesktopEntry));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(Program.Version));
    // The program ends through Terminate, not when its windows are hidden.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

void TQtWidgetSet::Finalize()
{
    fontWarmUp.Wait();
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
    EndQtMessageBoxes();
    // Qt's exit ends every loop, but outside the main loop it would keep the
    // request and end the loops of a later run at once too; the main loop
    // forgets it as it returns.
    if (running)
        QCoreApplication::exit(0);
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
    if (const std::optional<bool> installed = fontWarmUp.Installed(family.ToUtf8()))
        return *installed;
    return QFontDatabase::hasFamily(ToQString(family));
}

String TQtWidgetSet::DrawnFace(const TFont &font)
{
    // Every face here is scalable.
    return FontFace(font.Name);
}

double TQtWidgetSet::TextHeight(const TFont &font)
{
    fontWarmUp.Wait();
    return QFontMetricsF(ToQFont(font)).height();
}

TSize TQtWidgetSet::TextExtent(const TFont &font, const String &text, int wrapWidth)
{
    fontWarmUp.Wait();
    const TQtLines lines(text, ToQFont(font), wrapWidth);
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
