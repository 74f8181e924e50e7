#include "Application.h"

#include "ExtCtrls.h"
#include "FontFace.h"
#include "MessageForm.h"
#include "Program.h"
#include "ScrollBox.h"
#include "StdCtrls.h"
#include "WidgetSet.h"

#include <cstdio>

namespace vcl {

namespace {

void ShowApplicationException(const std::exception &error)
{
    Application->ShowException(error);
}

void TerminateOnMainForm(TForm &form)
{
    if (Application->MainForm() == &form)
        Application->Terminate();
}

} // namespace

TApplication::TApplication() : TComponent(nullptr)
{
    RegisterClass<TButton>();
    RegisterClass<TEdit>();
    RegisterClass<TLabel>();
    RegisterClass<TMemo>();
    RegisterClass<TScrollBox>();
    RegisterClass<TTimer>();
    ShowExceptionHook = ShowApplicationException;
    CloseEndsProgramHook = TerminateOnMainForm;
}

TApplication::~TApplication()
{
    Shutdown();
}

void TApplication::Initialize()
{
    RecordLayerThread();
    terminated = false;
    mainForm = nullptr;
    if (!initialized) {
        ForgetFontFaces();
        WidgetSet().Initialize();
        initialized = true;
    }
}

void TApplication::SetTitle(const String &value)
{
    title = value;
    WidgetSet().SetApplicationTitle(value);
}

void TApplication::Run()
{
    CheckLayerThread("Application->Run");
    if (mainForm && !terminated) {
        mainForm->Visible = true;
        if (!terminated)
            WidgetSet().Run();
    }
    Shutdown();
}

void TApplication::Terminate()
{
    CheckLayerThread("Application->Terminate");
    terminated = true;
    WidgetSet().Quit();
}

void TApplication::ShowException(const std::exception &error)
{
    const auto *own = dynamic_cast<const Exception *>(&error);
    const String message = own ? own->Message : String(std::string_view(error.what()));
    if (terminated) {
        // No dialog shows any more; the error is not lost for that.
        std::fprintf(stderr, "%s: %s\n", Program.Name, message.ToUtf8().c_str());
        return;
    }
    ShowMessageForm(title, message, TMessageIcon::Error);
}

void TApplication::Shutdown()
{
    DestroyComponents();
    mainForm = nullptr;
    if (initialized) {
        WidgetSet().Finalize();
        initialized = false;
    }
}

namespace {
TApplication applicationInstance;
} // namespace

TApplication *const Application = &applicationInstance;

} // namespace vcl

