// The test window as laid out: geometry, texts, colours, fonts and keyboard
// order.
#include "support/Program.h"
#include "support/Rows.h"
#include "support/Tables.h"
#include "support/qt/QtDriver.h"

#include "app/Unit1.h"

#include "vcl/FontFace.h"
#include "vcl/StdCtrls.h"
#include "vcl/qt/QtEditWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

using namespace vcl;

using LayoutTest = ProgramTest;

namespace {

// Designed positions, each relative to its parent's client area: every
// control of the test window.
std::vector<tables::Box> Designed()
{
    std::vector<tables::Box> boxes;
    for (const tables::Box &box : tables::Geometry())
        if (box.window == "Form1" && box.parent != "-")
            boxes.push_back(box);
    return boxes;
}

QRect ToQRect(const TRect &r)
{
    return QRect(r.Left, r.Top, r.Width, r.Height);
}

QRect Geometry(const std::string &name)
{
    TControl *control = Find(Form1, String(std::string_view(name)));
    return control ? WidgetOf(control)->geometry() : QRect();
}

// Every control of the test window where it was designed to stand.
void ExpectEveryControlWhereDesigned()
{
    const std::vector<tables::Box> designed = Designed();
    ASSERT_EQ(designed.size(), 27u);
    for (const tables::Box &b : designed)
        EXPECT_EQ(Geometry(b.control), ToQRect(b.bounds)) << b.control;
}

QColor Role(const char *name, QPalette::ColorRole role)
{
    TControl *control = Find(Form1, name);
    return control ? WidgetOf(control)->palette().color(role) : QColor();
}

QTextEdit *MemoWidget(TMemo *memo)
{
    return static_cast<QTextEdit *>(WidgetOf(memo));
}

} // namespace

TEST_F(LayoutTest, EveryControlStandsWhereDesigned)
{
    ExpectEveryControlWhereDesigned();
    // The grid sits inside the green panel, not on the window.
    EXPECT_EQ(WidgetOf(Form1->Edit1)->window(), WidgetOf(Form1));
    EXPECT_TRUE(WidgetOf(Form1->ScrollBox1)->isAncestorOf(WidgetOf(Form1->Edit11)));
}

TEST_F(LayoutTest, TheWindowIsCentredWithItsCaptionAndSize)
{
    QWidget *window = WidgetOf(Form1);
    EXPECT_EQ(window->windowTitle(), "Verolune!");
    EXPECT_EQ(window->size(), QSize(525, 279));
    EXPECT_EQ(window->geometry().center(), window->screen()->geometry().center());
    EXPECT_FALSE(window->windowIcon().isNull());
    // No system menu, so no caption buttons at all.
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_FALSE(flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
}

TEST_F(LayoutTest, TextsAreExact)
{
    const QStringList intro = {
        "Voici un petit jeu qui a un résultat assez amusant et ",
        "apeurant. Ne lisez pas d'avance, faites-le dans l'ordre. ",
        "Cela prend environ 3 minutes. Ça en vaut la peine. ",
        "Il fait même frissonner... P.S. Lorsque l'on vous ",
        "demande de choisir des noms, assurez-vous qu'il s'agit ",
        "de personnes que vous CONNAISSEZ RÉELLEMENT,",
        "et allez-y avec vos premiers instincts! ",
        "Répondez une question à la fois et dans l'ordre sinon",
        "sa pourrait gâcher les résultats!",
    };
    const QStringList first = {"À côté des numéros 1 et 2, écrivez ", "n'importe quel ",
                               "numéro de votre choix (0 à 9).", "Ensuite cliquez sur le bouton \"Suite\"."};
    EXPECT_EQ(MemoWidget(Form1->Memo1)->toPlainText(), intro.join('\n'));
    EXPECT_EQ(MemoWidget(Form1->Memo2)->toPlainText(), first.join('\n'));
    EXPECT_EQ(Form1->Memo2->Lines->Count(), 4);
    EXPECT_EQ(Form1->Button1->Caption(), "-V- Suite -V-");
    EXPECT_EQ(Form1->Button2->Caption(), "Quitter");
    TLabel *labels[] = {Form1->Label1, Form1->Label2, Form1->Label3, Form1->Label4,  Form1->Label5, Form1->Label6,
                        Form1->Label7, Form1->Label8, Form1->Label9, Form1->Label10, Form1->Label11};
    for (int n = 1; n <= 11; ++n) {
        EXPECT_EQ(labels[n - 1]->Caption(), QString::number(n) + ".");
        EXPECT_EQ(Field(n)->Text(), "");
        // A screen reader names each field by its number.
        EXPECT_EQ(static_cast<QLabel *>(WidgetOf(labels[n - 1]))->buddy(), WidgetOf(Field(n)));
    }
}

TEST_F(LayoutTest, Colours)
{
    EXPECT_EQ(WidgetOf(Form1)->palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_EQ(Role("Memo1", QPalette::Base), QColor(128, 0, 128));
    EXPECT_EQ(Role("Memo1", QPalette::Text), QColor(0, 255, 255));
    QWidget *panel = static_cast<QScrollArea *>(WidgetOf(Form1->ScrollBox1))->widget();
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(0, 128, 0));
    EXPECT_TRUE(panel->autoFillBackground());
}

namespace {

struct FontCase {
    const char *name; // the control's
    int pixels;
    bool bold;
    const char *family;
};
const FontCase fontCases[] = {
    {"Memo1", 11, false, "MS Sans Serif"},  {"Memo2", 11, false, "MS Sans Serif"},
    {"Button1", 11, false, "MS Sans Serif"}, {"Edit7", 11, false, "MS Sans Serif"},
    {"Label1", 16, true, "Times New Roman"}, {"Label11", 16, true, "Times New Roman"},
};

class LayoutFont : public ProgramTest, public ::testing::WithParamInterface<FontCase> {};

} // namespace

TEST_P(LayoutFont, IsTheDesignedOne)
{
    const FontCase &f = GetParam();
    const QFont font = WidgetOf(Find(Form1, f.name))->font();
    EXPECT_EQ(font.pixelSize(), f.pixels);
    EXPECT_EQ(font.bold(), f.bold);
    EXPECT_EQ(font.families().value(0), ToQString(FontFace(f.family)));
}

INSTANTIATE_TEST_SUITE_P(Table, LayoutFont, ::testing::ValuesIn(fontCases), RowName());

TEST_F(LayoutTest, TabVisitsTheFieldsInNumberOrderThenTheButtonsAndInstructionBox)
{
    QWidget *window = WidgetOf(Form1);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    WidgetOf(Form1->Edit1)->setFocus();
    std::vector<QWidget *> expected;
    for (int n = 2; n <= 11; ++n)
        expected.push_back(WidgetOf(Field(n)));
    expected.push_back(WidgetOf(Form1->Button1));
    expected.push_back(WidgetOf(Form1->Memo2));
    expected.push_back(WidgetOf(Form1->Button2));
    expected.push_back(WidgetOf(Form1->Edit1));
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    EXPECT_FALSE(WidgetOf(Form1->Memo1)->focusPolicy() & Qt::TabFocus);
}

TEST_F(LayoutTest, BothTextBoxesRefuseTyping)
{
    for (TMemo *memo : {Form1->Memo1, Form1->Memo2}) {
        QTextEdit *box = MemoWidget(memo);
        const QString before = box->toPlainText();
        box->setFocus();
        QTest::keyClicks(box, "abc");
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Delete);
        // Nor do they take what an input method composes, such as a dead key's ê.
        QInputMethodEvent compose;
        compose.setCommitString(QString::fromUtf8("ê"));
        QCoreApplication::sendEvent(box, &compose);
        EXPECT_EQ(box->toPlainText(), before);
    }
}

TEST_F(LayoutTest, TheWindowCannotGrowPastItsDesignAndShrinkingMovesNothing)
{
    QWidget *window = WidgetOf(Form1);
    window->resize(1000, 1000);
    EXPECT_EQ(window->size(), QSize(525, 279));
    window->resize(300, 150);
    EXPECT_EQ(window->size(), QSize(300, 150));
    ExpectEveryControlWhereDesigned();
}

TEST_F(LayoutTest, TheGreenPanelShowsNoScrollBars)
{
    auto *area = static_cast<QScrollArea *>(WidgetOf(Form1->ScrollBox1));
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
}

TEST_F(LayoutTest, FieldsKeepWhateverIsTypedOrPasted)
{
    auto *field = WidgetOf(Form1->Edit3);
    field->setFocus();
    driver::TypeText(Form1->Edit3, "Zoë Œuvre Ωmega ŁĐ");
    EXPECT_EQ(Form1->Edit3->Text(), "Zoë Œuvre Ωmega ŁĐ");

    // A megabyte on the clipboard goes in whole, letters outside Latin-1 too.
    const QString megabyte = QString(1024 * 1024 - 1, QLatin1Char('a')) + QChar(0x263A);
    QApplication::clipboard()->setText(megabyte);
    auto *big = WidgetOf(Form1->Edit4);
    big->setFocus();
    QTest::keyClick(big, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Form1->Edit4->Text().Length(), megabyte.size());
    EXPECT_TRUE(Form1->Edit4->Text() == megabyte);

    // Whatever units a text starts with, byte-order marks included, they go
    // to the field and from it to the messages as they are.
    for (char16_t mark : {u'\uFEFF', u'\uFFFE'}) {
        const String marked(std::u16string{mark, u'Z', u'o', u'\u00EB'});
        Form1->Edit5->Text = marked;
        EXPECT_EQ(String(static_cast<vcl::qt::EditWidget *>(WidgetOf(Form1->Edit5))->Text()),
                  String(std::u16string{mark, u'Z', u'o', u'\u00EB'}));
        for (int n = 1; n <= 11; ++n)
            if (n != 5)
                Field(n)->Text = "x";
        DialogAnswerer answerer;
        ClickSuite();
        ASSERT_EQ(answerer.seen.size(), 14u);
        EXPECT_EQ(answerer.seen[7].text, marked + " est une personne qui vous connait très bien!");
    }
}
