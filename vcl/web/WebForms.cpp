#include "WebForms.h"

#include "vcl/Image.h"
#include "vcl/Program.h"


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
    const TSize max = form.MaxClientSize(), min = form.MinClientSize();
    vcl_web_option(id, "maxWidth", max.Width);
    vcl_web_option(id, "maxHeight", max.Height);
    vcl_web_option(id, "minWidth", min.Width);
    vcl_web_option(id, "minHeight", min.Height);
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
    // A window's bounds are its designed place, used when it is first shown,
    // and its client size.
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
    vcl_web_show(id, first && form.Position() == poScreenCenter, first ? form.GetLeft() : -1,
                 first ? form.GetTop() : -1);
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
        TRect bounds = form.BoundsRect();
        bounds.Width = event.A;
        bounds.Height = event.B;
        form.BoundsChanged(bounds);
        break;
    }
    default:
        break;
    }
}

} // namespace vcl::web
