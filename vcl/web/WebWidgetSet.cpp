#include "WebWidgetSet.h"

#include "WebControls.h"
#include "WebForms.h"
#include "WebHandles.h"
#include "WebMessageBox.h"
#include "WebScrollBox.h"
#include "WebStdCtrls.h"
#include "WebText.h"
#include "WebTimer.h"

#include "vcl/Classes.h"
#include "vcl/FontFace.h"

#include <emscripten.h>

// The two places the program waits for the page; ASYNCIFY unwinds the
// program's stack there and the browser goes on.
EM_ASYNC_JS(int, vcl_web_wait, (int milliseconds, int *out), { return await Module.desktop.wait(milliseconds, out); });
EM_ASYNC_JS(void, vcl_web_fonts_ready, (), { await Module.desktop.fontsReady(); });

namespace vcl::web {

TWebWidgetSet &WebWidgetSet()
{
    return static_cast<TWebWidgetSet &>(WidgetSet());
}

void TWebWidgetSet::Initialize()
{
    vcl_web_start();
    // No window shows text in a face that stands in for the page's own until
    // they are there; they load while the program does, and have mostly
    // arrived before it, when waiting for them would only cost time.
    if (!fontsLoaded) {
        if (!vcl_web_fonts_settled())
            vcl_web_fonts_ready();
        fontsLoaded = true;
    }
}

void TWebWidgetSet::Finalize()
{
    vcl_web_finish();
}

void TWebWidgetSet::RunLoop(const bool &done)
{
    bool ended = false;
    loops.push_back(&ended);
    while (!done && !ended)
        HandleNext(-1);
    loops.pop_back();
}

void TWebWidgetSet::Run()
{
    const bool never = false;
    RunLoop(never);
}

void TWebWidgetSet::Quit()
{
    // Every loop running now ends, as the window system's quit does; loops
    // started later run as usual.
    for (bool *ended : loops)
        *ended = true;
    if (!loops.empty())
        vcl_web_wake();
}

bool TWebWidgetSet::HandleNext(int milliseconds)
{
    int event[4];
    int kind = vcl_web_poll(event);
    if (!kind && milliseconds != 0)
        kind = vcl_web_wait(milliseconds, event);
    if (!kind)
        return false;
    Dispatch(event);
    return true;
}

void TWebWidgetSet::Dispatch(const int (&event)[4])
{
    const TWebEvent e{TWebEventKind(event[0]), event[1], event[2], event[3]};
    switch (e.Kind) {
    case TWebEventKind::Timer:
        TWebTimer::Tick(e.Target);
        break;
    case TWebEventKind::Call:
        if (!calls.empty()) {
            std::function<void()> call = std::move(calls.front());
            calls.pop_front();
            try {
                call();
            } catch (const std::exception &error) {
                ShowExceptionHook(error);
            }
        }
        break;
    case TWebEventKind::Wake:
    case TWebEventKind::None:
        break;
    default:
        if (TWebElement *element = TWebElement::Find(e.Target))
            element->Handle(e);
        break;
    }
}

void TWebWidgetSet::QueueCall(std::function<void()> call)
{
    calls.push_back(std::move(call));
    vcl_web_post_call();
}

void TWebWidgetSet::SetApplicationTitle(const String &title)
{
    // The page's tab stands for the program's taskbar button.
    vcl_web_title(title.Data(), title.Length());
}

int TWebWidgetSet::ScreenPixelsPerInch()
{
    // A CSS pixel is a 96th of an inch: the windows show at their design
    // size, and the page scales the desktop where the viewport is small.
    return 96;
}

TRect TWebWidgetSet::ScreenRect()
{
    int screen[4];
    vcl_web_screen(screen);
    return {screen[0], screen[1], screen[2], screen[3]};
}

TRect TWebWidgetSet::WorkArea()
{
    // No taskbar takes any of it.
    return ScreenRect();
}

bool TWebWidgetSet::FontInstalled(const String &family)
{
    return vcl_web_font_loaded(family.Data(), family.Length()) != 0;
}

String TWebWidgetSet::DrawnFace(const TFont &font)
{
    // The page's faces are all scalable.
    return FontFace(font.Name);
}

double TWebWidgetSet::TextHeight(const TFont &font)
{
    return TWebTextMeasure(font).LineHeight();
}

TSize TWebWidgetSet::TextExtent(const TFont &font, const String &text, int wrapWidth)
{
    return TWebLines(text, font, wrapWidth).Extent();
}

void TWebWidgetSet::ShowMessageBox(const TMessageBox &box)
{
    ShowWebMessageBox(box);
}

std::unique_ptr<TWSForm> TWebWidgetSet::CreateForm(TForm &form)
{
    return std::make_unique<TWebForm>(form);
}

std::unique_ptr<TWSScrollBox> TWebWidgetSet::CreateScrollBox(TScrollBox &box, TWSWinControl &parent)
{
    return std::make_unique<TWebScrollBox>(box, parent);
}

std::unique_ptr<TWSEdit> TWebWidgetSet::CreateEdit(TEdit &edit, TWSWinControl &parent)
{
    return std::make_unique<TWebEdit>(edit, parent);
}

std::unique_ptr<TWSMemo> TWebWidgetSet::CreateMemo(TMemo &memo, TWSWinControl &parent)
{
    return std::make_unique<TWebMemo>(memo, parent);
}

std::unique_ptr<TWSLabel> TWebWidgetSet::CreateLabel(TLabel &label, TWSWinControl &parent)
{
    return std::make_unique<TWebLabel>(label, parent);
}

std::unique_ptr<TWSButton> TWebWidgetSet::CreateButton(TButton &button, TWSWinControl &parent)
{
    return std::make_unique<TWebButton>(button, parent);
}

std::unique_ptr<TWSTimer> TWebWidgetSet::CreateTimer(TTimer &timer)
{
    return std::make_unique<TWebTimer>(timer);
}

bool HandleNextEvent(int milliseconds)
{
    return WebWidgetSet().HandleNext(milliseconds);
}

} // namespace vcl::web

namespace vcl {

TWidgetSet &WidgetSet()
{
    // Never freed: windows may still be torn down while statics are.
    static auto *set = new web::TWebWidgetSet;
    return *set;
}

} // namespace vcl
