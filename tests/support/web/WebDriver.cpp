// The driver for the web backend, in the page with the program: input goes
// in as DOM events to what the browser would give them to (driver.js), and
// each call then handles what the page queued, so that the input has been
// acted on when it returns. What shows is read from the page's elements.
#include "../Driver.h"

#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/web/WebHandles.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

extern "C" {
void vcl_driver_click(int id);
void vcl_driver_click_caption(int id);
void vcl_driver_key(int id, const char *key);
void vcl_driver_type(int id, const char16_t *text, int length);
void vcl_driver_commit(const char16_t *text, int length);
void vcl_driver_paste(int id, const char16_t *text, int length);
void vcl_driver_click_at(int id, int x, int y, int button, int twice);
void vcl_driver_copy_dialog();
void vcl_driver_close(int id);
int vcl_driver_string(const char *what, int id);
void vcl_driver_take(char16_t *into);
int vcl_driver_number(const char *what, int id);
void vcl_driver_rect(const char *what, int id, int *out);
void vcl_driver_dismiss(int id, int how);
int vcl_driver_watch(int id);
int vcl_driver_alive(int watch);
void vcl_driver_unwatch(int watch);
unsigned char *vcl_driver_dialog_text(int *size);
void vcl_driver_scroll_dialog_to_end();
int vcl_driver_text_width(int id);
int vcl_driver_font_height(int id);
}

using namespace vcl;
using vcl::web::ElementOf;
using vcl::web::ExistingElementOf;

namespace driver {

namespace {

// Handles what the page has queued by now, input and what it set off.
void Settle()
{
    while (vcl::web::HandleNextEvent(0)) {
    }
}

String PageString(const char *what, int id = 0)
{
    std::u16string units(std::size_t(vcl_driver_string(what, id)), u'\0');
    if (!units.empty())
        vcl_driver_take(units.data());
    return String(std::move(units));
}

TRect PageRect(const char *what, int id)
{
    int r[4];
    vcl_driver_rect(what, id, r);
    return {r[0], r[1], r[2], r[3]};
}

std::vector<String> SplitLines(const String &text)
{
    std::vector<String> lines;
    const std::u16string &units = text.Units();
    std::size_t start = 0;
    for (std::size_t i = 0; i <= units.size(); ++i)
        if (i == units.size() || units[i] == u'\n') {
            lines.emplace_back(units.data() + start, i - start);
            start = i + 1;
        }
    return lines;
}

} // namespace

struct DialogAnswerer::Impl {
    DialogAnswerer *owner;
    std::function<Dismiss(int)> how;
    TTimer timer{nullptr};
    int handled = 0;

    void Poll()
    {
        const int box = vcl_driver_number("topDialog", 0);
        if (!box || box == handled)
            return;
        handled = box;
        SeenDialog entry;
        entry.caption = PageString("caption", box);
        entry.text = PageString("dialogText", box);
        entry.icon = PageString("dialogIcon", box);
        entry.frame = PageRect("frame", box);
        entry.okButton = PageRect("ok", box);
        entry.scrolls = vcl_driver_number("scrolls", box) != 0;
        entry.lines = SplitLines(PageString("dialogLines", box));
        if (owner->onShown)
            owner->onShown(entry);
        const Dismiss way = how(int(owner->seen.size()));
        owner->seen.push_back(entry);
        vcl_driver_dismiss(box, int(way));
    }
};

DialogAnswerer::DialogAnswerer(std::function<Dismiss(int)> how) : impl(std::make_unique<Impl>())
{
    impl->owner = this;
    impl->how = std::move(how);
    impl->timer.Interval = 1;
    impl->timer.OnTimer = [this](TObject *) { impl->Poll(); };
}

DialogAnswerer::~DialogAnswerer() = default;

void Click(TControl *control)
{
    vcl_driver_click(ElementOf(control));
    Settle();
}

namespace {

const char *KeyName(Key key)
{
    static const char *const names[] = {
        "Return", "KeypadEnter", "Escape", "Space", "Tab", "ShiftTab", "Backspace", "Delete", "Left", "Right",
        "Home", "ShiftEnd", "End", "Up", "Down", "CtrlLeft", "CtrlRight", "CtrlShiftLeft", "CtrlA", "CtrlC", "CtrlV", "CtrlX", "CtrlZ", "CtrlShiftZ",
        "CtrlBackspace", "ShiftInsert", "AltF4", "Menu",
    };
    static_assert(std::size(names) == std::size_t(Key::Menu) + 1, "a name for every key");
    return names[int(key)];
}

} // namespace

void PressKey(TControl *control, Key key)
{
    vcl_driver_key(ElementOf(control), KeyName(key));
    Settle();
}

void PressKey(Key key)
{
    vcl_driver_key(0, KeyName(key));
    Settle();
}

void TypeText(TControl *control, const String &text)
{
    vcl_driver_type(ElementOf(control), text.Data(), text.Length());
    Settle();
}

void TypeText(const String &text)
{
    vcl_driver_type(0, text.Data(), text.Length());
    Settle();
}

void CommitText(const String &text)
{
    vcl_driver_commit(text.Data(), text.Length());
    Settle();
}

void ClickAt(TControl *control, TPoint at, Button button, bool twice)
{
    const int which = button == Button::Left ? 0 : button == Button::Middle ? 1 : 2;
    vcl_driver_click_at(ElementOf(control), at.X, at.Y, which, twice);
    Settle();
}

bool DialogShows()
{
    return vcl_driver_number("dialogShows", 0) != 0;
}

void Paste(TControl *control, const String &text)
{
    vcl_driver_paste(ElementOf(control), text.Data(), text.Length());
    Settle();
}

void CopyDialog()
{
    vcl_driver_copy_dialog();
    Settle();
}

String ClipboardText()
{
    return PageString("clipboard");
}

void CloseLikeWindowManager(TForm *form)
{
    vcl_driver_close(ElementOf(form));
    Settle();
}

void Activate(TForm *form)
{
    vcl_driver_click_caption(ElementOf(form));
    Settle();
}

bool WaitFor(const std::function<bool()> &condition, int ms)
{
    const double end = emscripten_get_now() + ms;
    while (!condition()) {
        const double left = end - emscripten_get_now();
        if (left <= 0)
            return condition();
        vcl::web::HandleNextEvent(int(left < 50 ? left + 1 : 50));
    }
    return true;
}

void Wait(int ms)
{
    const double end = emscripten_get_now() + ms;
    for (double left = ms; left > 0; left = end - emscripten_get_now())
        vcl::web::HandleNextEvent(int(left) + 1);
}

bool Shows(const TControl *control)
{
    const int id = ExistingElementOf(control);
    return id && vcl_driver_number("shows", id);
}

bool Focused(const TControl *control)
{
    const int id = ExistingElementOf(control);
    return id && vcl_driver_number("focused", id);
}

bool Active(const TForm *form)
{
    const int id = ExistingElementOf(form);
    return id && vcl_driver_number("active", id);
}

String Text(const TControl *control)
{
    const int id = ExistingElementOf(control);
    return id ? PageString("text", id) : String();
}

TRect Bounds(const TControl *control)
{
    const int id = ExistingElementOf(control);
    return id ? PageRect("bounds", id) : TRect{};
}

TRect Frame(const TForm *form)
{
    const int id = ExistingElementOf(form);
    return id ? PageRect("frame", id) : TRect{};
}

TSize ClientSize(const TForm *form)
{
    const int id = ExistingElementOf(form);
    const TRect client = id ? PageRect("client", id) : TRect{};
    return {client.Width, client.Height};
}

String Caption(const TForm *form)
{
    const int id = ExistingElementOf(form);
    return id ? PageString("caption", id) : String();
}

bool StaysOnTop(const TForm *form)
{
    const int id = ExistingElementOf(form);
    return id && vcl_driver_number("stayOnTop", id);
}

bool HasCaptionButtons(const TForm *form)
{
    const int id = ExistingElementOf(form);
    return id && vcl_driver_number("captionButtons", id);
}

std::vector<String> Lines(const TLabel *label)
{
    const int id = ExistingElementOf(label);
    return id ? SplitLines(PageString("text", id)) : std::vector<String>{};
}

int LineHeight(const TLabel *label)
{
    const int id = ExistingElementOf(label);
    return id ? vcl_driver_number("lineHeight", id) : 0;
}

int TextWidth(const TLabel *label)
{
    const int id = ExistingElementOf(label);
    return id ? vcl_driver_text_width(id) : 0;
}

int FontHeight(const TControl *control)
{
    const int id = ExistingElementOf(control);
    return id ? vcl_driver_font_height(id) : 0;
}

vcl::TImage DialogText()
{
    int size[2] = {0, 0};
    unsigned char *pixels = vcl_driver_dialog_text(size);
    vcl::TImage image;
    image.Width = size[0];
    image.Height = size[1];
    for (std::size_t i = 0; pixels && i < std::size_t(size[0]) * std::size_t(size[1]); ++i) {
        const unsigned char *p = pixels + 4 * i;
        image.Pixels.push_back(std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
    }
    std::free(pixels);
    return image;
}

void ScrollDialogToEnd()
{
    vcl_driver_scroll_dialog_to_end();
}

TRect Screen()
{
    return PageRect("screen", 0);
}

TRect WorkArea()
{
    return PageRect("work", 0);
}

struct Watch::Impl {
    int watch = 0;
};

Watch::Watch(const TControl *control) : impl(std::make_unique<Impl>())
{
    if (const int id = ExistingElementOf(control))
        impl->watch = vcl_driver_watch(id);
}

Watch::~Watch()
{
    if (impl->watch)
        vcl_driver_unwatch(impl->watch);
}

bool Watch::Alive() const
{
    return impl->watch && vcl_driver_alive(impl->watch);
}

} // namespace driver
