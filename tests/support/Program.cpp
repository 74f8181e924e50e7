#include "Program.h"

#include "app/Unit1.h"
#include "app/Unit2.h"

using namespace vcl;

void ProgramTest::SetUp()
{
    DialogAnswerer answerer;
    Application->Initialize();
    Application->Title = "Verolune";
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    ASSERT_EQ(answerer.seen.size(), 1u);
}

void ProgramTest::TearDown()
{
    Application->Shutdown();
}

TControl *Find(TForm *form, const String &name)
{
    for (TComponent *component : form->Components())
        if (component->Name == name)
            if (auto *control = dynamic_cast<TControl *>(component))
                return control;
    ADD_FAILURE() << "no control " << name;
    return nullptr;
}

TEdit *Field(int number)
{
    TEdit *fields[] = {Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->Edit4,  Form1->Edit5, Form1->Edit6,
                       Form1->Edit7, Form1->Edit8, Form1->Edit9, Form1->Edit10, Form1->Edit11};
    return fields[number - 1];
}

void FillFields(const std::vector<int> &numbers, const String &text)
{
    for (int n = 1; n <= 11; ++n)
        Field(n)->Text = "";
    for (int n : numbers)
        Field(n)->Text = text;
}

void ClickSuite()
{
    driver::Click(Form1->Button1);
}
