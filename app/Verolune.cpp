/*
 * Creates both forms before the main loop, so Button2Click can show Form2 directly.
 */
#include "Verolune.h"

#include "Unit1.h"
#include "Unit2.h"

using namespace vcl;

int VeroluneMain()
{
    Application->Initialize();
    Application->Title = "Verolune";
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->Run();
    return 0;
}
