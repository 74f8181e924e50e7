// The application object: starts the window system, owns the windows, runs
// the message loop.
#pragma once

#include "Forms.h"

namespace vcl {

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Prepares the window system, or uses the one already running.
    void Initialize();

    String GetTitle() const { return title; }
    void SetTitle(const String &value);
    Property<&TApplication::GetTitle, &TApplication::SetTitle> Title{this};

    // Creates a window owned by the application and points `Reference` at
    // it until it is freed; the first one becomes the main window, and
    // closing it ends the program.
    template <class T> void CreateForm(T *&Reference)
    {
        T *form = new T(this);
        Reference = form;
        form->NotifyWhenFreed([this, form, &Reference] {
            if (Reference == form)
                Reference = nullptr;
            if (mainForm == form)
                mainForm = nullptr;
        });
        if (!mainForm)
            mainForm = form;
        form->AfterConstruction();
    }

    // Processes messages until Terminate, then frees every window.
    void Run();
    // Ends the program: the main loop and every dialog showing now return
    // once the current message is handled, and a dialog shown afterwards
    // returns at once without showing, as if dismissed. Run then frees the
    // windows; Terminated stays true until the next Initialize.
    void Terminate();
    bool Terminated() const { return terminated; }
    TForm *MainForm() const { return mainForm; }

    // The standard error box: application title, stop icon, the message;
    // once the program is ending, the message goes to standard error.
    void ShowException(const std::exception &error);

    // Frees the windows, and ends the window system's side.
    void Shutdown();

private:
    String title;
    TForm *mainForm = nullptr;
    bool terminated = false;
    bool initialized = false;
};

extern TApplication *const Application;

} // namespace vcl
