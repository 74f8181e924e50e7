// What the Qt toolkit adds of its own: its words in the user's language, and
// its looks where the program's colours would hide them.
#include "support/Program.h"
#include "support/Rows.h"
#include "support/qt/FieldMenu.h"
#include "support/qt/QtDriver.h"

#include "app/Unit1.h"
#include "app/Unit2.h"

#include "vcl/Dialogs.h"
#include "vcl/MessageIcons.h"
#include "vcl/WidgetSet.h"
#include "vcl/qt/QtFontAnswers.h"
#include "vcl/qt/QtString.h"
#include "vcl/qt/QtTranslations.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPaintDevice>
#include <QPaintEngine>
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

namespace {

struct LanguageCase {
    const char *name; // the user's locale
    const char *file; // empty: the toolkit's own English
};
// A region without a file of its own gets the language's: fr_CA takes the French one, while pt_BR
// has its own. English needs no file. "C" names no language and sw_KE is not catered for, so both
// fall back to French.
const LanguageCase languageCases[] = {
    {"fr_CA", "qtbase_fr.qm"}, {"fr_FR", "qtbase_fr.qm"}, {"de_DE", "qtbase_de.qm"},
    {"pt_BR", "qtbase_pt_BR.qm"}, {"en_US", ""},         {"C", "qtbase_fr.qm"},
    {"sw_KE", "qtbase_fr.qm"},
};

class ToolkitLanguage : public ::testing::TestWithParam<LanguageCase> {};

} // namespace

TEST_P(ToolkitLanguage, IsTheUsersOrElseFrench)
{
    const LanguageCase &c = GetParam();
    // The folder of the Qt the tests run with. The files named in the table have to be installed
    // there, or the rows for them fail.
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QString file = vcl::qt::ToolkitTranslation(QLocale(QString::fromLatin1(c.name)), dir);
    // Only the part after the last slash is compared, as the folder differs between machines. A
    // null and an empty string count as equal, so the English row passes with no file.
    EXPECT_EQ(file.isEmpty() ? QString() : file.section(QLatin1Char('/'), -1), QString::fromLatin1(c.file));
}

INSTANTIATE_TEST_SUITE_P(Table, ToolkitLanguage, ::testing::ValuesIn(languageCases), RowName());

TEST(Toolkit, AFieldsMenuIsInFrenchHere)
{
    // Tests run without a language set, so the toolkit speaks French.
    Application->Initialize();
    const QStringList texts = FieldMenuTexts();
    EXPECT_TRUE(texts.contains("Annuler")) << texts.join(", ").toStdString();
    EXPECT_TRUE(texts.contains("Coller")) << texts.join(", ").toStdString();
    // The list looks for a whole entry, so this fails only on an item that reads exactly "Paste".
    EXPECT_FALSE(texts.contains("Paste"));
    Application->Shutdown();
}

TEST(Toolkit, TheNoticeShowsTheProgramsIcon)
{
    // Made before the form, because the notice comes up inside CreateForm and has to be closed
    // from there.
    DialogAnswerer answerer;
    bool icon = false;
    // Looked up while the box is open; after CreateForm returns there is no box left to ask.
    answerer.onShown = [&](SeenDialog &) { icon = !driver::ActiveDialog()->windowIcon().isNull(); };
    Application->Initialize();
    Application->CreateForm(Form1);
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_TRUE(icon) << "shown before any window is made, the notice still has the program's icon";
    Application->Shutdown();
}

namespace {

// One kind of box: how to bring it up, which icon it must show, and a point to check. The point is
// in the drawing's own units and not in pixels.
struct IconLookCase {
    const char *name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*show)();
    TMessageIcon icon;
    TIconPoint inside; // in the first shape, clear of its outline and of the marks
};

const IconLookCase iconLooks[] = {
    {"warning", [] { MessageDlg("a", mtWarning, {mbOK}, 0); }, TMessageIcon::Warning, {10, 25}},
    {"information", [] { MessageDlg("b", mtInformation, {mbOK}, 0); }, TMessageIcon::Information, {8, 16}},
    {"error box", [] { Application->ShowException(Exception("c")); }, TMessageIcon::Error, {8, 16}},
};

} // namespace

class IconLook : public ::testing::TestWithParam<IconLookCase> {};

// The box's icon is the core's description, painted at the size it shows:
// its colours as described, nothing outside its shapes.
TEST_P(IconLook, IsTheCoresDescriptionAtItsSize)
{
    const IconLookCase &look = GetParam();
    QImage image;
    QSize shown;
    DialogAnswerer answerer;
    // The picture and the label's size are copied while the box is open. Without a label called
    // "icon" the image stays null, and the test stops at the assertion after Shutdown.
    answerer.onShown = [&](SeenDialog &) {
        if (auto *icon = driver::ActiveDialog()->findChild<QLabel *>(QStringLiteral("icon"))) {
            image = icon->pixmap().toImage();
            shown = icon->size();
        }
    };
    Application->Initialize();
    look.show();
    Application->Shutdown();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), shown);
    // From the drawing's units to pixels: were the image twice IconDesignSize wide, the point 10,
    // 25 would be looked up at pixel 20, 50.
    const double scale = image.width() / IconDesignSize;
    // Assumes that the first shape has a fill; an icon whose first shape is only an outline could
    // not be checked this way.
    const TColor fill = MessageIconDrawing(look.icon).Shapes[0].Fill.value();
    EXPECT_EQ(image.pixel(int(look.inside.X * scale), int(look.inside.Y * scale)),
              qRgb(RedOf(fill), GreenOf(fill), BlueOf(fill)));
    // The corner lies outside the shapes and must stay transparent, with no background painted
    // behind the icon.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

INSTANTIATE_TEST_SUITE_P(Toolkit, IconLook, ::testing::ValuesIn(iconLooks), RowName());

// A window stays above another on Wayland only as its transient: each box
// and the About window belong to the test window. The notice, shown before
// any window, belongs to none.
TEST(Toolkit, TheNoticeBelongsToNoWindow)
{
    DialogAnswerer answerer;
    std::vector<QWindow *> parents;
    answerer.onShown = [&](SeenDialog &) {
        QWindow *window = driver::ActiveDialog()->windowHandle();
        // An assertion in here leaves only the lambda. The comparison at the end then fails as
        // well, since the list lacks an entry.
        ASSERT_NE(window, nullptr);
        parents.push_back(window->transientParent());
    };
    Application->Initialize();
    Application->CreateForm(Form1);
    // A list with one null in it: exactly one box was shown, and it had no parent. An empty list
    // would not match.
    EXPECT_EQ(parents, std::vector<QWindow *>{nullptr});
    Application->Shutdown();
}

using ToolkitWindows = ProgramTest;

TEST_F(ToolkitWindows, EveryBoxAndTheAboutWindowBelongToTheTestWindow)
{
    // Qt gives a widget a window handle only once its native window exists, hence the check before
    // it is used.
    QWindow *testWindow = WidgetOf(Form1)->windowHandle();
    ASSERT_NE(testWindow, nullptr);
    FillFields({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    std::vector<QWindow *> parents;
    {
        // Lives in a block of its own, so it is gone before the About window is opened below.
        DialogAnswerer answerer;
        answerer.onShown = [&](SeenDialog &) {
            QWindow *window = driver::ActiveDialog()->windowHandle();
            ASSERT_NE(window, nullptr);
            parents.push_back(window->transientParent());
        };
        ClickSuite();
    }
    // Checks the number too: with these answers the suite must show 14 boxes, and the test window
    // must be the parent of each.
    EXPECT_EQ(parents, std::vector<QWindow *>(14, testWindow));

    driver::Click(Form1->Button2);
    ASSERT_TRUE(driver::Shows(Form2));
    // Asked for only after Form2 shows, as before that it may have no native window.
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
    // All the names are asked about at once, and the loop then compares each answer with what the
    // font database says by itself.
    const auto answers = vcl::qt::TFontAnswers::Ask(families);
    for (const char *family : families)
        EXPECT_EQ(answers.Installed(family), QFontDatabase::hasFamily(QString::fromUtf8(family))) << family;
    // A name that was not asked about gives no value, which is different from false. In the loop
    // above, a missing answer would therefore match neither true nor false.
    EXPECT_FALSE(answers.Installed("Not Asked About").has_value());
}

namespace {

// The caption is measured only where it could widen the dialog; wherever it
// is not, the dialog must be wide enough anyway.
struct CaptionCase {
    const char *name, *title;
    std::function<void()> show;
};
// Short and long titles are paired with short and long messages, so that in some rows the title
// needs the room and in others the text is wide enough anyway.
const CaptionCase captionCases[] = {
    {"a one-letter message", "Verolune", [] { ShowMessage("a"); }},
    {"a long title", "Verolune, un petit test révélateur", [] { ShowMessage("Vous êtes prêts???"); }},
    {"a short warning", "Verolune", [] { MessageDlg("Vous êtes prêts???", mtWarning, {mbOK}, 0); }},
    {"a long warning", "Verolune",
     [] { MessageDlg("Avant de voir les résultats faites un voeu réalisable!", mtWarning, {mbOK}, 0); }},
    {"a long information", "Verolune", [] {
         MessageDlg("SVP, entrez des réponses véridiques! Personne ne saura ce que vous écrivez sauf le "
                    "programme lui-même!", mtInformation, {mbOK}, 0);
     }},
};

class ToolkitCaption : public ::testing::TestWithParam<CaptionCase> {
protected:
    // Done for every row, so that a title set by one row meets a freshly initialized application
    // in the next.
    void SetUp() override { Application->Initialize(); }
    void TearDown() override { Application->Shutdown(); }
};

} // namespace

TEST_P(ToolkitCaption, HasRoomInTheTitleBarsFont)
{
    const CaptionCase &c = GetParam();
    // Room for the title bar's buttons: 120 pixels at 96 to the inch, and in proportion elsewhere,
    // so 180 at 144.
    const int buttons = MulDiv(120, WidgetSet().ScreenPixelsPerInch(), 96);
    // Set before the box is shown, since the caption is read from the box itself when it comes up.
    Application->Title = c.title;
    DialogAnswerer answerer;
    c.show();
    ASSERT_EQ(answerer.seen.size(), 1u);
    const SeenDialog &seen = answerer.seen[0];
    // Measures the caption the box really had, not the title in the table, should the two differ.
    const int caption = QFontMetrics(QApplication::font()).horizontalAdvance(vcl::qt::ToQString(seen.caption));
    EXPECT_GE(seen.frame.Width, caption + buttons) << seen.caption << ": " << seen.text;
}

INSTANTIATE_TEST_SUITE_P(Table, ToolkitCaption, ::testing::ValuesIn(captionCases), RowName());

using ToolkitLooks = ProgramTest;

TEST_F(ToolkitLooks, FocusShowsOnABlackWindow)
{
    Form2->Show();
    // The button has to show before it can take the focus.
    Form2->Button1->Visible = true;
    QWidget *ciao = WidgetOf(Form2->Button1);
    // Taken before the focus moves; the test compares this picture with one taken after.
    const QImage plain = ciao->grab().toImage();
    ciao->setFocus();
    // The focus arrives through the event loop, so the second picture has to wait until the button
    // has it.
    ASSERT_TRUE(driver::WaitFor([&] { return ciao->hasFocus(); }));
    const QImage focused = ciao->grab().toImage();
    // Inside the face, away from the edge where the style's ring goes.
    int changed = 0;
    // Leaves out three pixels on every side, so a change that is only at the edge counts for
    // nothing.
    for (int y = 3; y < plain.height() - 3; ++y)
        for (int x = 3; x < plain.width() - 3; ++x)
            changed += plain.pixel(x, y) != focused.pixel(x, y);
    EXPECT_GT(changed, 20) << "the focus is drawn where it shows";
}

namespace {

// A device that draws nothing and notes where each run of text is drawn, as
// the toolkit hands the runs to a paint engine: their order on the line,
// whatever faces the fonts on the machine give them.
class TextRuns : public QPaintDevice {
public:
    struct Run {
        qreal left, right;
        QString text;
    };

    // Takes the size and the resolution of the widget, so that the text is laid out here as it is
    // on the screen.
    explicit TextRuns(const QWidget *like) : size(like->size()), dpiX(like->logicalDpiX()), dpiY(like->logicalDpiY()) {}
    // The engine is mutable because this method is const, yet the painter needs an engine it can
    // change.
    QPaintEngine *paintEngine() const override { return &engine; }
    const std::vector<Run> &Runs() const { return engine.runs; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return size.width();
        case PdmHeight:
            return size.height();
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return dpiX;
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return dpiY;
        case PdmWidthMM:
            // Millimetres in whole numbers, with 25.4 to the inch written as 254 over 10: 960
            // pixels at 96 to the inch give 960 * 254 / 960 = 254.
            return size.width() * 254 / (10 * dpiX);
        case PdmHeightMM:
            return size.height() * 254 / (10 * dpiY);
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            // One device pixel to each logical one, whatever the screen has; the scaled answer
            // below says the same in Qt's fixed-point form.
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        // Claims every feature, so the painter hands things over as they are and does not work
        // them out itself.
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        // Must answer true, or the painter does not start and no text arrives.
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawTextItem(const QPointF &at, const QTextItem &item) override
        {
            // `at` is where the run starts on its baseline, so adding the run's width gives its
            // right end.
            runs.push_back({at.x(), at.x() + item.width(), item.text()});
        }
        Type type() const override { return QPaintEngine::User; }
        std::vector<Run> runs;
    };

    QSize size;
    int dpiX, dpiY;
    mutable Engine engine;
};

// True as soon as one character has the script. Blanks and punctuation belong to no single script,
// so a run of only these is neither Hebrew nor Latin.
bool HasScript(const QString &text, QChar::Script script)
{
    for (const QChar c : text)
        if (c.script() == script)
            return true;
    return false;
}

} // namespace

TEST_F(ToolkitLooks, AMessageStaysLeftToRightWhateverScriptAnAnswerIsIn)
{
    // Message 9 starts with field 6. A Hebrew answer keeps its own direction
    // inside the sentence, and the sentence stays a left-to-right paragraph:
    // the answer first, on the left, then the French words.
    const QString hebrew = QString::fromUtf8("שלום");
    // Every field gets a Latin letter, so whatever other answers the sentence contains count with
    // the French words below.
    for (int n = 1; n <= 11; ++n)
        Field(n)->Text = "x";
    Form1->Edit6->Text = FromQString(hebrew);
    std::vector<TextRuns::Run> runs;
    QString line;
    DialogAnswerer answerer;
    answerer.onShown = [&](SeenDialog &seen) {
        // The suite shows other boxes too; only the message that starts with the Hebrew answer is
        // drawn.
        if (!seen.text.StartsWith(FromQString(hebrew)))
            return;
        line = ToQString(seen.lines.empty() ? seen.text : seen.lines[0]);
        for (QWidget *child : driver::ActiveDialog()->findChildren<QWidget *>())
            if (child->accessibleName() == ToQString(seen.text)) {
                TextRuns device(child);
                // Asks for a strip one line high, as left and right can be compared only within
                // one line.
                child->render(&device, QPoint(), QRegion(0, 0, child->width(), int(child->fontMetrics().height())));
                // Copied out, because the device ends with this block.
                runs = device.Runs();
            }
    };
    ClickSuite();
    ASSERT_FALSE(runs.empty()) << "the message was drawn";
    std::vector<TextRuns::Run> answer, french;
    for (const TextRuns::Run &run : runs) {
        // A run that mixed both scripts would go into both lists and fail the comparison below,
        // since it cannot end before it starts.
        if (HasScript(run.text, QChar::Script_Hebrew))
            answer.push_back(run);
        if (HasScript(run.text, QChar::Script_Latin))
            french.push_back(run);
    }
    ASSERT_FALSE(answer.empty()) << line.toStdString();
    ASSERT_FALSE(french.empty()) << line.toStdString();
    // Every piece of the answer must end before any French begins, with half a pixel allowed for
    // rounding: an answer ending at 30.3 passes with French from 30, but not from 29.
    for (const TextRuns::Run &a : answer)
        for (const TextRuns::Run &f : french)
            EXPECT_LE(a.right, f.left + 0.5) << "the answer (" << a.text.toStdString() << " at " << a.left << "-"
                                             << a.right << ") on the left, the French after it ("
                                             << f.text.toStdString() << " at " << f.left << ")";
    // And all of the answer is drawn there.
    QString shown;
    // The answer may be split into several runs, so they are joined in the order drawn before the
    // whole word is looked for.
    for (const TextRuns::Run &a : answer)
        shown += a.text;
    EXPECT_TRUE(shown.contains(hebrew)) << shown.toStdString();
}
