// Layouts that cannot be read or bound stop with file, line and name.
#include "support/Rows.h"
#include "support/Program.h"

#include "vcl/Application.h"
#include "vcl/LayoutReader.h"
#include "vcl/StdCtrls.h"

using namespace vcl;

namespace {

class TTestForm : public TForm {
public:
    TEdit *Edit1 = nullptr;
    TButton *Button1 = nullptr;
    int clicks = 0;

    void Button1Click(TObject *) { ++clicks; }
    void FormClose(TObject *, TCloseAction &) {}

    TTestForm(TComponent *owner, const std::string &source) : TForm(owner)
    {
        ReadLayoutText("TTestForm", "test.form", source, {VCL_FIELD(Edit1), VCL_FIELD(Button1)},
                       {VCL_HANDLER(TTestForm, Button1Click), VCL_HANDLER(TTestForm, FormClose)});
    }
};

// A layout that binds, with `{edit}` and `{button}` standing for extra lines
// inside those objects.
std::string Layout(const std::string &edit = {}, const std::string &button = {})
{
    return "object TestForm: TTestForm\n" // 1
           "  Caption = 'Test'\n"         // 2
           "  object Edit1: TEdit\n"      // 3
           "    Left = 8\n" +             // 4
           edit +                         // 5
           "  end\n"
           "  object Button1: TButton\n"
           "    OnClick = Button1Click\n" +
           button +
           "  end\n"
           "end\n";
}

std::string Replaced(std::string text, const std::string &from, const std::string &to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

struct BadLayout {
    const char *name;
    std::string source;
    String message;
};

} // namespace

class Reader : public ::testing::Test {
protected:
    void SetUp() override { Application->Initialize(); }
    void TearDown() override { Application->Shutdown(); }
};

TEST_F(Reader, AGoodLayoutBindsFieldsAndHandlers)
{
    auto *form = new TTestForm(Application, Layout("    Text = 'it''s'\n", "    Caption = 'Go' + ' on'\n"));
    ASSERT_NE(form->Edit1, nullptr);
    ASSERT_NE(form->Button1, nullptr);
    EXPECT_EQ(form->Edit1->Text(), "it's");
    EXPECT_EQ(form->Button1->Caption(), "Go on");
    EXPECT_EQ(form->Caption(), "Test");
    form->Button1->Click();
    EXPECT_EQ(form->clicks, 1);
}

namespace {

const BadLayout badLayouts[] = {
    {"unknown class", Replaced(Layout(), "Edit1: TEdit", "Edit1: TEditt"),
     "test.form:3: TEditt: unknown class for Edit1"},
    {"unknown property", Layout("    Lfet = 3\n"), "test.form:5: Lfet: TEdit has no such property"},
    {"number expected", Layout("    Width = abc\n"), "test.form:5: Width: expects a whole number"},
    {"unknown colour", Layout("    Color = clSilverr\n"), "test.form:5: Color: 'clSilverr' is not a colour"},
    {"unknown enum value", Layout("    Visible = Yes\n"), "test.form:5: Visible: 'Yes' is not a value it can take"},
    {"set twice", Layout("    Left = 9\n"), "test.form:5: Left: set twice in Edit1"},
    {"field missing from the form", Replaced(Layout(), "Edit1: TEdit", "Edit2: TEdit"),
     "test.form:3: Edit2: TTestForm has no field of that name"},
    {"object missing from the layout",
     Replaced(Layout(), "  object Edit1: TEdit\n    Left = 8\n  end\n", ""),
     "test.form:1: Edit1: TTestForm declares Edit1 but the layout has no object of that name"},
    {"wrong kind of control", Replaced(Layout(), "Edit1: TEdit", "Edit1: TButton"),
     "test.form:3: Edit1: TTestForm declares it as TEdit, the layout as TButton"},
    {"unknown handler", Replaced(Layout(), "= Button1Click", "= Button1Clik"),
     "test.form:7: Button1Clik: TTestForm has no handler of that name"},
    {"handler of the wrong kind", Replaced(Layout(), "= Button1Click", "= FormClose"),
     "test.form:7: OnClick: TButton has no such event taking the parameters of FormClose"},
    {"event the class lacks", Layout("    OnClick = Button1Click\n"),
     "test.form:5: OnClick: TEdit has no such event taking the parameters of Button1Click"},
    {"layout of another form", Replaced(Layout(), ": TTestForm", ": TForm9"),
     "test.form:1: TForm9: the layout is for TForm9, not TTestForm"},
    {"text not closed", Layout("    Text = 'open\n"), "test.form:5: ': text not closed on its line"},
    {"missing end", Layout().substr(0, Layout().size() - 4), "test.form:9: (end of file): expected a property, an object or 'end' in TestForm"},
    {"text after the end", Layout() + "end\n", "test.form:10: end: text after the last 'end'"},
    {"controls inside an edit", Layout("    object Button2: TButton\n    end\n"),
     "test.form:5: Button2: Edit1 cannot hold other objects"},
};

} // namespace

class Mismatch : public Reader, public ::testing::WithParamInterface<BadLayout> {};

TEST_P(Mismatch, NamesFileLineAndName)
{
    const BadLayout &bad = GetParam();
    try {
        new TTestForm(Application, bad.source);
        ADD_FAILURE() << "read without complaint";
    } catch (const ELayoutError &error) {
        EXPECT_EQ(error.Message, bad.message);
    }
    EXPECT_TRUE(Application->Components().empty()) << "a form that failed to load is freed";
}

INSTANTIATE_TEST_SUITE_P(Table, Mismatch, ::testing::ValuesIn(badLayouts), RowName());

TEST_F(Reader, EmbeddedLayoutsAreFound)
{
    EXPECT_TRUE(LoadLayoutResource("Unit1.form").starts_with("//"));
    try {
        LoadLayoutResource("Missing.form");
        ADD_FAILURE() << "no error for a missing layout";
    } catch (const ELayoutError &error) {
        EXPECT_EQ(error.Message, "Missing.form:0: Missing.form: no such layout is embedded in the program");
    }
}

TEST_F(Reader, AnExceptionFromAHandlerIsShownAndTheProgramGoesOn)
{
    auto *form = new TTestForm(Application, Layout());
    int calls = 0;
    form->Button1->OnClick = [&](TObject *) {
        ++calls;
        if (calls == 1)
            throw Exception("Le fichier est introuvable");
        throw std::runtime_error("plain failure");
    };
    Application->Title = "Verolune";
    DialogAnswerer answerer;
    form->Show();
    driver::Click(form->Button1);
    driver::Click(form->Button1);
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(answerer.seen.size(), 2u);
    EXPECT_EQ(answerer.seen[0].caption, "Verolune");
    EXPECT_EQ(answerer.seen[0].icon, "Error");
    EXPECT_EQ(answerer.seen[0].text, "Le fichier est introuvable");
    EXPECT_EQ(answerer.seen[1].text, "plain failure");
    EXPECT_TRUE(driver::Shows(form));
}
