// The windows follow the screen's pixels per inch (set by QT_FONT_DPI):
// exact at 96, and everything in proportion at other densities.
#include "support/Program.h"
#include "support/Tables.h"
#include "support/qt/QtDriver.h"

#include "app/Unit1.h"
#include "app/Unit2.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

#include <cmath>

using namespace vcl;

using Scaling = ProgramTest;

TEST_F(Scaling, WindowsScaleInProportionToTheScreen)
{
    const int ppi = WidgetSet().ScreenPixelsPerInch();
    ASSERT_EQ(ppi, qEnvironmentVariableIntValue("QT_FONT_DPI") ? qEnvironmentVariableIntValue("QT_FONT_DPI") : 96);
    const double wanted = ppi / 96.0;

    // Fonts follow the density itself.
    EXPECT_EQ(WidgetOf(Form1->Edit1)->font().pixelSize(), qRound(11 * wanted));
    EXPECT_EQ(WidgetOf(Form1->Label1)->font().pixelSize(), qRound(16 * wanted));
    EXPECT_EQ(WidgetOf(Form2->Label1)->font().pixelSize(), qRound(27 * wanted));

    // Sizes follow the window font's text height: one factor for all.
    QWidget *window = WidgetOf(Form1);
    const double k = window->width() / 525.0;
    if (ppi == 96) {
        EXPECT_EQ(k, 1.0);
    }
    EXPECT_NEAR(k, wanted, 0.12 * wanted);
    EXPECT_NEAR(window->height(), 279 * k, 1.0);
    struct Design {
        TControl *control;
        QRect bounds;
    };
    auto design = [](TControl *control, TForm *form) {
        const TRect r = tables::Designed(control->Name().ToUtf8(), form->Name().ToUtf8()).bounds;
        return Design{control, QRect(r.Left, r.Top, r.Width, r.Height)};
    };
    const Design controls[] = {
        design(Form1->Memo1, Form1),   design(Form1->ScrollBox1, Form1), design(Form1->Button2, Form1),
        design(Form1->Label11, Form1), design(Form1->Edit11, Form1),     design(Form2->Label2, Form2),
        design(Form2->Button1, Form2),
    };
    for (const Design &d : controls) {
        const QRect r = WidgetOf(d.control)->geometry();
        EXPECT_NEAR(r.left(), d.bounds.left() * k, 1.0) << d.control->Name();
        EXPECT_NEAR(r.top(), d.bounds.top() * k, 1.0) << d.control->Name();
        EXPECT_NEAR(r.width(), d.bounds.width() * k, 1.0) << d.control->Name();
        EXPECT_NEAR(r.height(), d.bounds.height() * k, 1.0) << d.control->Name();
    }

    // The scaled window is not clipped by its limits, and cannot grow past them.
    EXPECT_EQ(window->maximumSize(), window->size());
    // The About window keeps its place on the screen.
    Form2->Show();
    EXPECT_EQ(WidgetOf(Form2)->frameGeometry().topLeft(), QPoint(203, 167));
    EXPECT_NEAR(WidgetOf(Form2)->width(), 340 * k, 1.0);

    // The introduction still fits its box, and the panel shows no scroll bars.
    auto *intro = static_cast<QTextEdit *>(WidgetOf(Form1->Memo1));
    EXPECT_LE(intro->document()->size().height(), intro->viewport()->height());
    EXPECT_LE(intro->document()->idealWidth(), intro->viewport()->width());
    auto *panel = static_cast<QScrollArea *>(WidgetOf(Form1->ScrollBox1));
    EXPECT_EQ(panel->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(panel->verticalScrollBar()->maximum(), 0);
}
