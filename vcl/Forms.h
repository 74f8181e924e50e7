// Windows, the scrolling panel, the application object and the tables that
// bind a window's layout to its class.
#pragma once

#include "Controls.h"

#include <set>
#include <variant>

class QApplication;
class QScrollArea;
class QWidget;

namespace vcl {

class TForm;

// One field or handler a form offers to its layout, found there by name.
struct TPublishedField {
    String Name;
    const char *ClassName;
    std::function<bool(TComponent *)> Bind; // false when the kind differs
};

struct TPublishedHandler {
    String Name;
    std::variant<TNotifyEvent, TCloseEvent> Handler;
};

template <class T> TPublishedField PublishedField(const char *name, T *&slot)
{
    return {QString::fromLatin1(name), T::StaticClassName, [&slot](TComponent *component) {
                T *typed = dynamic_cast<T *>(component);
                slot = typed;
                return typed != nullptr;
            }};
}

template <class C> TPublishedHandler PublishedHandler(const char *name, C *self, void (C::*method)(TObject *))
{
    return {QString::fromLatin1(name), TNotifyEvent([self, method](TObject *sender) { (self->*method)(sender); })};
}

template <class C>
TPublishedHandler PublishedHandler(const char *name, C *self, void (C::*method)(TObject *, TCloseAction &))
{
    return {QString::fromLatin1(name),
            TCloseEvent([self, method](TObject *sender, TCloseAction &action) { (self->*method)(sender, action); })};
}

#define VCL_FIELD(field) ::vcl::PublishedField(#field, field)
#define VCL_HANDLER(Class, method) ::vcl::PublishedHandler(#method, this, &Class::method)

enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = std::set<TBorderIcon>;
enum TFormStyle { fsNormal, fsStayOnTop };
enum TPosition { poDesigned, poScreenCenter };
enum TBorderStyle { bsNone, bsSingle };

class TScrollBox : public TWinControl {
public:
    static constexpr const char *StaticClassName = "TScrollBox";
    explicit TScrollBox(TComponent *AOwner);
    ~TScrollBox() override;

    QWidget *ClientWidget() const override { return content; }
    bool ReadProperty(const String &name, const TLayoutValue &value) override;
    void ScaleBy(int multiplier, int divisor) override;

protected:
    void ApplyColor() override;

private:
    friend class ScrollArea;
    // The scrolled area is as large as the ranges ask, and never smaller than
    // what shows, so children stay where they were put.
    void UpdateRanges();
    QScrollArea *area() const;

    QWidget *content;
    int horzRange = 0;
    int vertRange = 0;
};

class TForm : public TWinControl {
public:
    static constexpr const char *StaticClassName = "TForm";
    explicit TForm(TComponent *AOwner);
    ~TForm() override;

    String GetCaption() const;
    void SetCaption(const String &value);
    int GetClientWidth() const;
    void SetClientWidth(const int &value);
    int GetClientHeight() const;
    void SetClientHeight(const int &value);
    void SetVisible(const bool &value) override;

    Property<&TForm::GetCaption, &TForm::SetCaption> Caption{this};
    Property<&TForm::GetClientWidth, &TForm::SetClientWidth> ClientWidth{this};
    Property<&TForm::GetClientHeight, &TForm::SetClientHeight> ClientHeight{this};

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TCloseEvent OnClose;

    void Show();
    void Hide() { Visible = false; }
    // Asks the window to close as the window system's close would.
    void Close();

    bool ReadProperty(const String &name, const TLayoutValue &value) override;
    bool BindEvent(const String &name, const TNotifyEvent &handler) override;
    bool BindEvent(const String &name, const TCloseEvent &handler) override;
    void Loaded() override;

    // Runs OnCreate, then shows the window if its layout asks for that.
    void AfterConstruction();

    // Outer size of a standard sizeable frame, which size constraints include.
    static constexpr int FrameWidth = 8;
    static constexpr int FrameHeight = 27;

protected:
    // Reads `file` from the embedded layouts and binds it to `fields` and
    // `handlers`; throws ELayoutError naming file, line and name on any
    // mismatch.
    void ReadLayout(const char *className, const String &file, std::vector<TPublishedField> fields,
                    std::vector<TPublishedHandler> handlers);
    // The same from `source` rather than an embedded file named `file`.
    void ReadLayoutText(const char *className, const String &file, const String &source,
                        std::vector<TPublishedField> fields, std::vector<TPublishedHandler> handlers);

protected:
    void ApplyColor() override;

private:
    friend class FormWidget;
    // What the window does when asked to close; false keeps it open.
    bool CloseQuery();
    void ApplyWindowFlags();
    void ApplyConstraints();
    void PlaceOnFirstShow();
    void ScaleToScreen();

    String caption;
    TBorderIcons borderIcons{biSystemMenu, biMinimize, biMaximize};
    TFormStyle formStyle = fsNormal;
    TPosition position = poDesigned;
    int designLeft = 0;
    int designTop = 0;
    int maxWidth = 0, maxHeight = 0, minWidth = 0, minHeight = 0;
    int designPixelsPerInch = 96;
    int designTextHeight = 13;
    bool visibleAfterLoad = false;
    bool placed = false;
    String iconFile;
};

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Prepares the toolkit; uses the running one when there is one already.
    void Initialize();

    String GetTitle() const { return title; }
    void SetTitle(const String &value) { title = value; }
    Property<&TApplication::GetTitle, &TApplication::SetTitle> Title{this};

    // Creates a window owned by the application; the first one becomes the
    // main window, and closing it ends the program.
    template <class T> void CreateForm(T *&Reference)
    {
        T *form = new T(this);
        Reference = form;
        if (!mainForm)
            mainForm = form;
        form->AfterConstruction();
    }

    // Processes events until Terminate, then frees every window.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated; }
    TForm *MainForm() const { return mainForm; }

    // The standard error box: application title, stop icon, the message.
    void ShowException(const std::exception &error);

    // Frees the windows, and the toolkit if Initialize started it.
    void Shutdown();

private:
    String title;
    TForm *mainForm = nullptr;
    bool terminated = false;
    std::unique_ptr<QApplication> ownApp;
};

extern TApplication *const Application;

// Pixels per inch of the screen the windows open on.
int ScreenPixelsPerInch();

} // namespace vcl
