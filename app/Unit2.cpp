/*
 * Plays a timed farewell: showing the form starts Timer1, whose ticks slide Label1 left, then
 * reveal Label2 and hand over to Timer2, which shows Button1. Button1Click and closing the form
 * both end the whole program.
 */
#include "Unit2.h"

using namespace vcl;

TForm2 *Form2;

TForm2::TForm2(TComponent *Owner) : TForm(Owner)
{
    ReadLayout(StaticClassName, "Unit2.form",
               {VCL_FIELD(Label1), VCL_FIELD(Timer1), VCL_FIELD(Label2), VCL_FIELD(Button1), VCL_FIELD(Timer2)},
               {VCL_HANDLER(TForm2, Timer1Timer), VCL_HANDLER(TForm2, FormShow), VCL_HANDLER(TForm2, FormClose),
                VCL_HANDLER(TForm2, Timer2Timer), VCL_HANDLER(TForm2, Button1Click)});
}

void TForm2::Timer1Timer(TObject *)
{
    Label1->Left = Label1->Left - 7;
    Timer1->Tag = Timer1->Tag + 1;
    // From a Tag of 0, the twentieth tick ends the slide after 20 * 7 = 140 pixels.
    if (Timer1->Tag == 20) {
        Label2->Visible = true;
        Timer2->Enabled = true;
        Timer1->Enabled = false;
    }
}

void TForm2::FormShow(TObject *)
{
    Timer1->Enabled = true;
}

void TForm2::FormClose(TObject *, TCloseAction &)
{
    Application->Terminate();
}

void TForm2::Timer2Timer(TObject *)
{
    Button1->Visible = true;
}

void TForm2::Button1Click(TObject *)
{
    Application->Terminate();
}
