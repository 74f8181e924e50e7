// The test window.
#pragma once

#include "vcl/Application.h"
#include "vcl/ScrollBox.h"
#include "vcl/StdCtrls.h"

// Keeps no state beyond the control pointers: progress is read from the edit boxes at each click.
class TForm1 : public vcl::TForm {
public:
    static constexpr const char *StaticClassName = "TForm1";

    // The constructor passes each control pointer below to ReadLayout, and the handlers then use
    // them without null checks.
    vcl::TMemo *Memo1;
    vcl::TScrollBox *ScrollBox1;
    vcl::TEdit *Edit1;
    vcl::TLabel *Label1;
    vcl::TEdit *Edit2;
    vcl::TEdit *Edit3;
    vcl::TEdit *Edit4;
    vcl::TEdit *Edit5;
    vcl::TEdit *Edit6;
    vcl::TLabel *Label2;
    vcl::TLabel *Label3;
    vcl::TLabel *Label4;
    vcl::TLabel *Label5;
    vcl::TLabel *Label6;
    vcl::TEdit *Edit7;
    vcl::TEdit *Edit8;
    vcl::TEdit *Edit9;
    vcl::TEdit *Edit10;
    vcl::TEdit *Edit11;
    vcl::TLabel *Label7;
    vcl::TLabel *Label8;
    vcl::TLabel *Label9;
    vcl::TLabel *Label10;
    vcl::TLabel *Label11;
    vcl::TButton *Button1;
    vcl::TMemo *Memo2;
    vcl::TButton *Button2;

    void FormCreate(vcl::TObject *Sender);
    void Button1Click(vcl::TObject *Sender);
    void Button2Click(vcl::TObject *Sender);

    explicit TForm1(vcl::TComponent *Owner);

private:
    void ShowInstruction(const vcl::String &text);
    // Quotes the answers without checking them, so Button1Click calls it only once all eleven
    // boxes are filled.
    void ShowResults();
};

extern TForm1 *Form1;
