// What the Qt toolkit adds of its own: its words in the user's language, and
// its looks where the program's colours would hide them.
#include "support/Program.h"
#include "support/qt/FieldMenu.h"
#include "support/qt/QtDriver.h"

#include "app/Unit1.h"
#include "app/Unit2.h"

#include "vcl/Dialogs.h"
#include "vcl/WidgetSet.h"
#include "vcl/qt/QtFontAnswers.h"
#include "vcl/qt/QtString.h"
#include "vcl/qt/QtTranslations.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

using namespace vcl;

TEST(Toolkit, SpeaksTheUsersLanguageOrElseFrench)
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const struct {
        const char *locale;
        const char *file; // empty: the toolkit's own English
    } cases[] = {
        {"fr_CA", "qtbase_fr.qm"}, {"fr_FR", "qtbase_fr.qm"}, {"de_DE", "qtbase_de.qm"},
        {"pt_BR", "qtbase_pt_BR.qm"}, {"en_US", ""},         {"C", "qtbase_fr.qm"},
        {"sw_KE", "qtbase_fr.qm"},
    };
    for (const auto &c : cases) {
        const QString file = vcl::qt::ToolkitTranslation(QLocale(QString::fromLatin1(c.locale)), dir);
        EXPECT_EQ(file.isEmpty() ? QString() : file.section(QLatin1Char('/'), -1), QString::fromLatin1(c.file))
            << c.locale;
    }
}

TEST(Toolkit, AFieldsMenuIsInFrenchHere)
{
    // Tests run without a language set, so the toolkit speaks French.
    Application->Initialize();
    const QStringList texts = FieldMenuTexts();
    EXPECT_TRUE(texts.contains("Annuler")) << texts.join(", ").toStdString();
    EXPECT_TRUE(texts.contains("Coller")) << texts.join(", ").toStdString();
    EXPECT_FALSE(texts.contains("Paste"));
    Application->Shutdown();
}

TEST(Toolkit, TheNoticeShowsTheProgramsIcon)
{
    DialogAnswerer answerer;
    bool icon = false;
    answerer.onShown = [&](SeenDialog &) { icon = !driver::ActiveDialog()->windowIcon().isNull(); };
    Application->Initialize();
    Application->CreateForm(Form1);
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_TRUE(icon) << "shown before any window is made, the notice still has the program's icon";
    Application->Shutdown();
}

// A window stays above another on Wayland only as its transient: each box
// and the About window belong to the test window. The notice, shown before
// any window, belongs to none.
TEST(Toolkit, TheNoticeBelongsToNoWindow)
{
    DialogAnswerer answerer;
    std::vector<QWindow *> parents;
    answerer.onShown = [&](SeenDialog &) {
        QWindow *window = driver::ActiveDialog()->windowHandle();
        ASSERT_NE(window, nullptr);
        parents.push_back(window->transientParent());
    };
    Application->Initialize();
    Application->CreateForm(Form1);
    EXPECT_EQ(parents, std::vector<QWindow *>{nullptr});
    Application->Shutdown();
}

using ToolkitWindows = ProgramTest;

TEST_F(ToolkitWindows, EveryBoxAndTheAboutWindowBelongToTheTestWindow)
{
    QWindow *testWindow = WidgetOf(Form1)->windowHandle();
    ASSERT_NE(testWindow, nullptr);
    FillFields({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    std::vector<QWindow *> parents;
    {
        DialogAnswerer answerer;
        answerer.onShown = [&](SeenDialog &) {
            QWindow *window = driver::ActiveDialog()->windowHandle();
            ASSERT_NE(window, nullptr);
            parents.push_back(window->transientParent());
        };
        ClickSuite();
    }
    EXPECT_EQ(parents, std::vector<QWindow *>(14, testWindow));

    driver::Click(Form1->Button2);
    ASSERT_TRUE(driver::Shows(Form2));
    QWindow *about = WidgetOf(Form2)->windowHandle();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->transientParent(), testWindow);
}

TEST(Toolkit, FontsAnsweredAheadAreAnsweredAsTheToolkitAnswers)
{
    // Installed or not, aliased by fontconfig's configuration, the toolkit's
    // own generic names, and names in another case.
    const char *const families[] = {"MS Sans Serif", "Liberation Sans", "Times New Roman", "Liberation Serif",
                                    "Excalibur Logotype", "Blankenburg_UNZ1A", "DejaVu Sans", "dejavu sans",
                                    "Arial", "sans-serif", "Sans Serif", "Serif", "Monospace", "No Such Face"};
    const auto answers = vcl::qt::TFontAnswers::Ask(families);
    for (const char *family : families)
        EXPECT_EQ(answers.Installed(family), QFontDatabase::hasFamily(QString::fromUtf8(family))) << family;
    EXPECT_FALSE(answers.Installed("Not Asked About").has_value());
}

TEST(Toolkit, ADialogLeavesRoomForItsCaptionInTheTitleBarsFont)
{
    // The caption is measured only where it could widen the dialog; wherever
    // it is not, the dialog must be wide enough anyway.
    Application->Initialize();
    const struct {
        const char *title;
        std::function<void()> show;
    } cases[] = {
        {"Verolune", [] { ShowMessage("a"); }},
        {"Verolune, un petit test révélateur", [] { ShowMessage("Vous êtes prêts???"); }},
        {"Verolune", [] { MessageDlg("Vous êtes prêts???", mtWarning, {mbOK}, 0); }},
        {"Verolune", [] { MessageDlg("Avant de voir les résultats faites un voeu réalisable!", mtWarning, {mbOK}, 0); }},
        {"Verolune", [] {
             MessageDlg("SVP, entrez des réponses véridiques! Personne ne saura ce que vous écrivez sauf le "
                        "programme lui-même!", mtInformation, {mbOK}, 0);
         }},
    };
    const int buttons = MulDiv(120, WidgetSet().ScreenPixelsPerInch(), 96);
    for (const auto &c : cases) {
        Application->Title = c.title;
        DialogAnswerer answerer;
        c.show();
        ASSERT_EQ(answerer.seen.size(), 1u);
        const SeenDialog &seen = answerer.seen[0];
        const int caption = QFontMetrics(QApplication::font()).horizontalAdvance(vcl::qt::ToQString(seen.caption));
        EXPECT_GE(seen.frame.Width, caption + buttons) << seen.caption << ": " << seen.text;
    }
    Application->Shutdown();
}

using ToolkitLooks = ProgramTest;

TEST_F(ToolkitLooks, FocusShowsOnABlackWindow)
{
    Form2->Show();
    Form2->Button1->Visible = true;
    QWidget *ciao = WidgetOf(Form2->Button1);
    const QImage plain = ciao->grab().toImage();
    ciao->setFocus();
    ASSERT_TRUE(driver::WaitFor([&] { return ciao->hasFocus(); }));
    const QImage focused = ciao->grab().toImage();
    // Inside the face, away from the edge where the style's ring goes.
    int changed = 0;
    for (int y = 3; y < plain.height() - 3; ++y)
        for (int x = 3; x < plain.width() - 3; ++x)
            changed += plain.pixel(x, y) != focused.pixel(x, y);
    EXPECT_GT(changed, 20) << "the focus is drawn where it shows";
}

TEST_F(ToolkitLooks, AMessageStaysLeftToRightWhateverScriptAnAnswerIsIn)
{
    // Message 9 starts with field 6. A Hebrew answer keeps its own direction
    // inside the sentence, and the sentence stays a left-to-right paragraph:
    // the answer first, on the left, then the French words.
    const QString hebrew = QString::fromUtf8("שלום");
    for (int n = 1; n <= 11; ++n)
        Field(n)->Text = "x";
    Form1->Edit6->Text = FromQString(hebrew);
    QImage shown;
    QFont font;
    DialogAnswerer answerer;
    answerer.onShown = [&](SeenDialog &seen) {
        if (!seen.text.StartsWith(FromQString(hebrew)))
            return;
        for (QWidget *child : driver::ActiveDialog()->findChildren<QWidget *>())
            if (child->accessibleName() == ToQString(seen.text)) {
                shown = child->grab().toImage();
                font = child->font();
            }
    };
    ClickSuite();
    ASSERT_FALSE(shown.isNull());
    // The answer alone, drawn the same way, is what the left of the line shows.
    const int width = QFontMetrics(font).horizontalAdvance(hebrew);
    QImage alone(shown.size(), shown.format());
    alone.fill(WidgetOf(Form1)->palette().color(QPalette::Window));
    {
        QPainter painter(&alone);
        painter.setFont(font);
        painter.setPen(Qt::black);
        QTextLayout layout(hebrew, font, &alone);
        layout.beginLayout();
        layout.createLine().setPosition(QPointF(0, 0));
        layout.endLayout();
        layout.draw(&painter, QPointF(0, 0));
    }
    int inkAlone = 0, differing = 0;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < width && x < alone.width(); ++x) {
            const bool dark = qGray(alone.pixel(x, y)) < 128;
            inkAlone += dark;
            differing += dark != (qGray(shown.pixel(x, y)) < 128);
        }
    ASSERT_GT(inkAlone, 10);
    EXPECT_LT(differing, inkAlone / 5) << "the answer on the left, the French after it";
}
