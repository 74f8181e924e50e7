// The About window that slides its banner in before saying goodbye.
#pragma once

#include "vcl/ExtCtrls.h"
#include "vcl/Application.h"
#include "vcl/StdCtrls.h"

class TForm2 : public vcl::TForm {
public:
    static constexpr const char *StaticClassName = "TForm2";

    vcl::TLabel *Label1;
    // Its Tag counts the ticks, so the form needs no counter field.
    vcl::TTimer *Timer1;
    vcl::TLabel *Label2;
    vcl::TButton *Button1;
    // Started by Timer1Timer and not stopped afterwards; later ticks only set Button1 visible
    // again.
    vcl::TTimer *Timer2;

    void Timer1Timer(vcl::TObject *Sender);
    void FormShow(vcl::TObject *Sender);
    // Leaves Action unchanged, as the application is terminated anyway.
    void FormClose(vcl::TObject *Sender, vcl::TCloseAction &Action);
    void Timer2Timer(vcl::TObject *Sender);
    void Button1Click(vcl::TObject *Sender);

    explicit TForm2(vcl::TComponent *Owner);
};

extern TForm2 *Form2;
