// The Qt backend as the program starts it: the backend makes the application
// object itself here (the other Qt tests make their own first), and a second
// run in the same process gets what the first had.
#include "support/qt/FieldMenu.h"

#include "vcl/Application.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

using namespace vcl;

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

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
