// The Qt backend as the program starts it: the backend makes the application
// object itself here (the other Qt tests make their own first), and a second
// run in the same process gets what the first had. It sets its environment
// before any thread runs. Here too, with no application object of the tests'
// own, a field that never asks the input method its direction.
#include "support/qt/FieldMenu.h"

#include "vcl/Application.h"

#include "vcl/LineEditor.h"
#include "vcl/qt/QtEditWidget.h"

#include <QApplication>
#include <QInputMethod>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace vcl;

namespace {

int Threads()
{
    int count = 0;
    if (DIR *tasks = opendir("/proc/self/task")) {
        while (const dirent *entry = readdir(tasks))
            count += entry->d_name[0] != '.';
        closedir(tasks);
    }
    return count;
}

// Every variable set in this process, and how many threads it had then.
struct Setting {
    std::string name;
    int threads;
};
std::vector<Setting> *settings = nullptr;

} // namespace

// Every setenv of the process, the toolkit's qputenv among them, comes here.
extern "C" int setenv(const char *name, const char *value, int overwrite)
{
    using Real = int (*)(const char *, const char *, int);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "setenv"));
    if (settings)
        settings->push_back({name, Threads()});
    return real(name, value, overwrite);
}

TEST(QtStartUp, SetsItsEnvironmentBeforeAnyThreadStarts)
{
    // A session bus that takes the connection and never answers: the
    // program then sets the bus address itself, and with no scaling asked
    // for it sets that too.
    const int bus = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(bus, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    const std::string path = "/tmp/verolune-silent-bus-" + std::to_string(getpid());
    std::strncpy(where.sun_path, path.c_str(), sizeof where.sun_path - 1);
    unlink(path.c_str());
    ASSERT_EQ(bind(bus, reinterpret_cast<const sockaddr *>(&where), sizeof where), 0);
    ASSERT_EQ(listen(bus, 4), 0);
    const char *const kept[] = {"DBUS_SESSION_BUS_ADDRESS", "QT_ENABLE_HIGHDPI_SCALING"};
    std::vector<std::string> before;
    for (const char *name : kept)
        before.push_back(std::getenv(name) ? std::getenv(name) : "");
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);
    unsetenv("QT_ENABLE_HIGHDPI_SCALING");

    std::vector<Setting> seen;
    const int threads = Threads();
    settings = &seen;
    Application->Initialize();
    settings = nullptr;
    Application->Shutdown();
    close(bus);
    unlink(path.c_str());
    for (std::size_t i = 0; i < std::size(kept); ++i)
        setenv(kept[i], before[i].c_str(), 1);

    std::vector<std::string> names;
    for (const Setting &setting : seen) {
        names.push_back(setting.name);
        EXPECT_EQ(setting.threads, threads) << setting.name << " was set with other threads running";
    }
    for (const char *name : kept)
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << " was not set";
}

TEST(QtStartUp, EachRunMakesTheApplicationAndSpeaksFrench)
{
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        ASSERT_EQ(QCoreApplication::instance(), nullptr) << "the backend makes it";
        Application->Initialize();
        ASSERT_NE(qobject_cast<QApplication *>(QCoreApplication::instance()), nullptr);
        EXPECT_EQ(QCoreApplication::applicationName(), "Verolune");
        EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed()) << "the program ends through Terminate";
        const QStringList menu = FieldMenuTexts();
        EXPECT_TRUE(menu.contains("Coller")) << menu.join(", ").toStdString();
        Application->Shutdown();
        EXPECT_EQ(QCoreApplication::instance(), nullptr) << "and ends it";
    }
}

namespace {
int directionAsked = 0;
} // namespace

// The input method's direction as the offscreen platform gives it, counted:
// a Wayland session with no seat crashes when it is asked.
Qt::LayoutDirection QInputMethod::inputDirection() const
{
    ++directionAsked;
    return Qt::LeftToRight;
}

TEST(QtField, NeverAsksTheInputMethodItsDirection)
{
    static int argc = 1;
    static char name[] = "verolune_qt_startup_tests";
    static char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    for (const char *text : {"", "Marie", "שלום"}) {
        SCOPED_TRACE(text);
        TLineEditor editor;
        qt::EditWidget field(editor);
        field.resize(200, 24);
        editor.SetText(text);
        field.show();
        field.setFocus();
        field.grab();
        QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(&field, &backspace);
        field.grab();
        EXPECT_EQ(directionAsked, 0);
    }
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
