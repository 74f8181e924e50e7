#include "WebForms.h"

#include "vcl/Image.h"
#include "vcl/Program.h"

#include <algorithm>

namespace vcl::web {

namespace {

// Caption buttons, as desktop.js draws them.
enum CaptionButtons { CloseBox = 1, MinimizeBox = 2, MaximizeBox = 4 };

int CaptionButtonsOf(const TForm &form)
{
    // Without the system menu the window system offers no caption buttons.
    const TBorderIcons &icons = form.BorderIcons();
    if (!icons.count(biSystemMenu))
        return 0;
    return CloseBox | (icons.count(biMinimize) ? MinimizeBox : 0) | (icons.count(biMaximize) ? MaximizeBox : 0);
}

} // namespace

TWebForm::TWebForm(TForm &form) : TWebHandle(form, TWebKind::Form, nullptr), form(form)
{
    vcl_web_option(id, "captionButtons", CaptionButtonsOf(form));
    vcl_web_option(id, "stayOnTop", form.FormStyle() == fsStayOnTop);
    // The client's limits; the page's frame goes round them.
    const TSize max = form.Scale().ToScreen(form.MaxClientSize());
    vcl_web_option(id, "maxWidth", max.Width);
    vcl_web_option(id, "maxHeight", max.Height);
    SetCaption(form.GetCaption());
    if (const TEmbeddedFile *file = form.Icon().IsEmpty() ? nullptr : FindEmbeddedFile(form.Icon().ToUtf8())) {
        TImage image;
        if (DecodeFarbfeld(file->Bytes(), image))
            vcl_web_icon(id, image.Pixels.data(), image.Width, image.Height);
    }
    Initialize();
}

void TWebForm::SetBounds(const TRect &bounds)
{
    // A window's bounds are its place, used when it is first shown, and its
    // client size, in the page's pixels.
    vcl_web_bounds(id, -1, -1, bounds.Width, bounds.Height);
}

void TWebForm::SetColor(TColor color)
{
    vcl_web_color(id, CssColor(color));
}

void TWebForm::SetCaption(const String &caption)
{
    web::SetText(id, caption);
}

void TWebForm::ShowWindow()
{
    const bool first = !placed;
    placed = true;
    // The page grows to hold the whole window where it was designed to
    // stand, its top left corner on the page.
    vcl_web_show(id, first && form.Position() == poScreenCenter, first ? std::max(0, form.GetLeft()) : -1,
                 first ? std::max(0, form.GetTop()) : -1);
}

void TWebForm::HideWindow()
{
    vcl_web_hide(id);
}

void TWebForm::Activate()
{
    vcl_web_activate(id);
}

void TWebForm::Close()
{
    if (form.CloseQuery())
        vcl_web_hide(id);
}

void TWebForm::SetTabOrder(const std::vector<TWSControl *> &controls)
{
    std::vector<int> ids;
    for (TWSControl *control : controls)
        ids.push_back(dynamic_cast<TWebElement &>(*control).Id());
    vcl_web_tab_order(id, ids.data(), int(ids.size()));
}

void TWebForm::Handle(const TWebEvent &event)
{
    switch (event.Kind) {
    case TWebEventKind::Close:
        // The page's close request, as a window manager's: Alt+F4 on it.
        Close();
        break;
    case TWebEventKind::Resized: {
        // The user's resizing, told to the form.
        form.ClientResized({event.A, event.B});
        break;
    }
    default:
        break;
    }
}

} // namespace vcl::web
