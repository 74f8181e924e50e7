// At any density the windows look and move as they were designed at 96
// pixels per inch, scaled: fonts by the density over 96, every place and size
// by the window font's text height there over its designed 13, while the
// program reads and writes designed units. The density is set for each run
// (QT_FONT_DPI on Linux, LogPixels in the Wine prefix) and told in
// VEROLUNE_DENSITY.
#include "support/Program.h"
#include "support/Rows.h"
#include "support/Tables.h"

#include "app/Unit1.h"
#include "app/Unit2.h"

#include <cstdlib>
#include <string>

using namespace vcl;

using Scaling = ProgramTest;

namespace {

// The window font's text height at each density, measured in the face
// drawn there: Liberation Sans, standing in for MS Sans Serif on Linux at
// every height and under Wine at every height but 11, where Wine's own
// raster face has letters; 12.28 pixels at 11, 15.64 at 14, 19.00 at 17,
// 24.58 at 22. Sizes scale by it over 13.
struct Density {
    const char *name;
    int pixelsPerInch;
    int textHeight;
};
constexpr Density densities[] = {
    {"as designed", 96, 13},
    {"a quarter denser", 120, 17},
    {"half as dense again", 144, 20},
    {"twice as dense", 192, 26},
};

const Density &RunDensity()
{
    const char *told = std::getenv("VEROLUNE_DENSITY");
    const int pixelsPerInch = told ? std::atoi(told) : 96;
    for (const Density &row : densities)
        if (row.pixelsPerInch == pixelsPerInch)
            return row;
    ADD_FAILURE() << "no row for " << pixelsPerInch << " pixels per inch";
    return densities[0];
}

TScale RunScale()
{
    const Density &density = RunDensity();
    return {density.pixelsPerInch, 96, density.textHeight, 13};
}

TForm *Window(const std::string &name)
{
    return name == "Form1" ? static_cast<TForm *>(Form1) : static_cast<TForm *>(Form2);
}

// Each row of the layout's table, named by its window and control.
struct NamedBox {
    std::string name;
    tables::Box box;
};

std::vector<NamedBox> Boxes()
{
    std::vector<NamedBox> boxes;
    for (const tables::Box &box : tables::Geometry())
        boxes.push_back({box.window + " " + box.control, box});
    return boxes;
}

void PrintTo(const NamedBox &row, std::ostream *out)
{
    *out << row.name;
}

class ScalingBox : public ProgramTest, public ::testing::WithParamInterface<NamedBox> {};

} // namespace

TEST_P(ScalingBox, StandsWhereItsLayoutSaysScaled)
{
    const tables::Box &box = GetParam().box;
    const TScale scale = RunScale();
    ASSERT_EQ(WidgetSet().ScreenPixelsPerInch(), scale.ScreenPixelsPerInch);
    SCOPED_TRACE(RunDensity().name);
    TForm *form = Window(box.window);
    if (box.parent == "-") {
        form->HandleNeeded();
        const TSize client{box.bounds.Width, box.bounds.Height};
        EXPECT_EQ(driver::ClientSize(form), scale.ToScreen(client));
        EXPECT_EQ((TSize{form->ClientWidth, form->ClientHeight}), client) << "as the program reads";
        return;
    }
    TControl *control = Find(form, String(box.control.c_str()));
    ASSERT_TRUE(control);
    control->HandleNeeded();
    EXPECT_EQ(driver::Bounds(control), scale.ToScreen(box.bounds));
    EXPECT_EQ(control->BoundsRect(), box.bounds) << "as the program reads it";
    // Its text grows by the density (a panel has none of its own).
    if (!dynamic_cast<TWinControl *>(control)) {
        EXPECT_EQ(driver::FontHeight(control), scale.FontHeight(control->Font().Height));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ScalingBox, ::testing::ValuesIn(Boxes()), RowName());

TEST_F(Scaling, TheWindowsScaleAndTheirTextsFit)
{
    const TScale scale = RunScale();
    ASSERT_EQ(WidgetSet().ScreenPixelsPerInch(), scale.ScreenPixelsPerInch);
    SCOPED_TRACE(RunDensity().name);
    EXPECT_EQ(Form1->Scale(), scale);
    EXPECT_EQ(Form2->Scale(), scale);
    // The numbers beside the fields keep their dots.
    for (TLabel *label : {Form1->Label1, Form1->Label2, Form1->Label3, Form1->Label4, Form1->Label5, Form1->Label6,
                          Form1->Label7, Form1->Label8, Form1->Label9, Form1->Label10, Form1->Label11})
        EXPECT_LE(driver::TextWidth(label), driver::Bounds(label).Width) << label->Caption();
    // The credits break into their four lines, which their label holds, as
    // at 96: the window grows as its text does.
    Form2->Label2->HandleNeeded();
    const std::vector<String> credits = driver::Lines(Form2->Label2);
    ASSERT_EQ(credits.size(), 4u);
    for (const auto &[line, start] : {std::pair{1, "E-Mail"}, {2, "ICQ"}, {3, "Envoyez"}})
        EXPECT_TRUE(credits[std::size_t(line)].StartsWith(start)) << credits[std::size_t(line)];
    EXPECT_LE(driver::LineHeight(Form2->Label2) * 4, driver::Bounds(Form2->Label2).Height);
}

TEST_F(Scaling, TheBannerSlidesAsDesignedScaled)
{
    const TScale scale = RunScale();
    struct Step {
        int designed, shown;
    };
    std::vector<Step> steps;
    const TNotifyEvent slide = Form2->Timer1->OnTimer;
    Form2->Timer1->OnTimer = [&](TObject *sender) {
        slide(sender);
        steps.push_back({Form2->Label1->Left(), driver::Bounds(Form2->Label1).Left});
    };
    driver::Click(Form1->Button2);
    ASSERT_TRUE(driver::WaitFor([] { return Form2->Button1->Visible(); }));
    ASSERT_EQ(steps.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        const int designed = tables::Designed("Label1", "Form2").bounds.Left - 7 * (i + 1);
        EXPECT_EQ(steps[std::size_t(i)].designed, designed) << "step " << i + 1;
        EXPECT_EQ(steps[std::size_t(i)].shown, scale.ToScreen(designed)) << "step " << i + 1;
    }
    EXPECT_EQ(driver::Bounds(Form2->Label1).Left, scale.ToScreen(60)) << "where the banner stops";
    EXPECT_EQ(driver::Bounds(Form2->Button1), scale.ToScreen(tables::Designed("Button1", "Form2").bounds));
    EXPECT_TRUE(driver::Shows(Form2->Label2));
    EXPECT_TRUE(driver::Shows(Form2->Button1));
    // The About window at its designed place, where it fits there.
    const TRect frame = driver::Frame(Form2), work = driver::WorkArea();
    const TRect designed = tables::Designed("Form2", "Form2").bounds;
    if (designed.Left + frame.Width <= work.Right() && designed.Top + frame.Height <= work.Bottom()) {
        EXPECT_EQ(frame.Left, designed.Left);
        EXPECT_EQ(frame.Top, designed.Top);
    } else {
        EXPECT_GE(frame.Left, work.Left);
        EXPECT_GE(frame.Top, work.Top);
    }
}
