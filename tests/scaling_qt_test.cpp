// What Qt's own widgets make of a scaled window: its limits, its
// introduction and its panel as at 96 pixels per inch.
#include "support/Program.h"
#include "support/qt/QtDriver.h"

#include "app/Unit1.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

using namespace vcl;

using ScalingInQt = ProgramTest;

TEST_F(ScalingInQt, TheWindowsPartsFitAsDesigned)
{
    // The scaled window is not clipped by its limits, and cannot grow past them.
    QWidget *window = WidgetOf(Form1);
    EXPECT_EQ(window->maximumSize(), window->size());
    // The introduction still fits its box, and the panel shows no scroll bars.
    auto *intro = static_cast<QTextEdit *>(WidgetOf(Form1->Memo1));
    EXPECT_LE(intro->document()->size().height(), intro->viewport()->height());
    EXPECT_LE(intro->document()->idealWidth(), intro->viewport()->width());
    auto *panel = static_cast<QScrollArea *>(WidgetOf(Form1->ScrollBox1));
    EXPECT_EQ(panel->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(panel->verticalScrollBar()->maximum(), 0);
}
