#include "Forms.h"

#include "LayoutReader.h"
#include "Program.h"

#include <cmath>

namespace vcl {

namespace {

bool NeverEndsProgram(TForm &)
{
    return false;
}

// Every face a window draws with, so that a missing one is found while the
// window loads, before anything shows.
void CheckFonts(const TControl &control)
{
    FontFace(control.Font().Name);
    if (auto *container = dynamic_cast<const TWinControl *>(&control))
        for (const TControl *child : container->Controls())
            CheckFonts(*child);
}

} // namespace

bool (*CloseEndsProgramHook)(TForm &form) = NeverEndsProgram;

TForm::TForm(TComponent *AOwner) : TWinControl(AOwner)
{
    bounds = {0, 0, 320, 240};
    color = clBtnFace;
    visible = false;
    parentFont = false;
}

TForm::~TForm()
{
    *alive = false;
}

void TForm::SetCaption(const String &value)
{
    if (caption == value)
        return;
    caption = value;
    if (handle)
        HandleAs<TWSForm>()->SetCaption(caption);
}

void TForm::SetVisible(const bool &value)
{
    if (Loading()) {
        visibleAfterLoad = value;
        return;
    }
    if (!value) {
        visible = false;
        if (handle)
            HandleAs<TWSForm>()->HideWindow();
        return;
    }
    if (visible)
        return;
    // Native windows are made when first shown, as the window is placed.
    HandleNeeded();
    Dispatch([this] {
        if (OnShow)
            OnShow(this);
    });
    visible = true;
    HandleAs<TWSForm>()->ShowWindow();
}

void TForm::Show()
{
    Visible = true;
    if (handle)
        HandleAs<TWSForm>()->Activate();
}

void TForm::Close()
{
    if (handle)
        HandleAs<TWSForm>()->Close();
    else
        CloseQuery();
}

bool TForm::CloseQuery()
{
    TCloseAction action = caHide;
    Dispatch([&] {
        if (OnClose)
            OnClose(this, action);
    });
    if (action == caNone)
        return false;
    if (CloseEndsProgramHook(*this)) {
        visible = false;
        return true;
    }
    switch (action) {
    case caMinimize:
        if (handle)
            HandleAs<TWSForm>()->Minimize();
        return false;
    case caFree:
        // Freed once the close has finished.
        WidgetSet().QueueCall([this, alive = std::weak_ptr<bool>(alive)] {
            if (auto still = alive.lock(); still && *still)
                delete this;
        });
        break;
    default:
        break;
    }
    visible = false;
    return true;
}

void TForm::ScaleToDensity(int ppi)
{
    if (!pixelsPerInch) {
        pixelsPerInch = designPixelsPerInch;
        scale = designTextHeight;
    }
    if (ppi == pixelsPerInch)
        return;
    // Fonts follow the density itself; sizes follow the window font's text
    // height against its designed one. The layout gives that height for its
    // own face; a stand-in's is measured at the design size, so that the
    // design density still scales by exactly one.
    if (!designedHeight)
        designedHeight = FontFace(font.Name) == font.Name ? designTextHeight : WidgetSet().TextHeight(font);
    ScaleFont(ppi, pixelsPerInch);
    const double scaled = WidgetSet().TextHeight(font);
    const int multiplier = int(std::lround(designTextHeight * scaled / designedHeight));
    const int divisor = scale;
    for (TControl *child : Controls())
        child->ScaleBy(multiplier, divisor);
    auto scaleLimit = [&](int &limit, int frame) {
        if (limit)
            limit = MulDiv(limit - frame, multiplier, divisor) + frame;
    };
    scaleLimit(maxSize.Width, FrameWidth);
    scaleLimit(maxSize.Height, FrameHeight);
    scaleLimit(minSize.Width, FrameWidth);
    scaleLimit(minSize.Height, FrameHeight);
    pixelsPerInch = ppi;
    scale = multiplier;
    // The window keeps its place on the screen.
    SetBounds({bounds.Left, bounds.Top, MulDiv(bounds.Width, multiplier, divisor),
               MulDiv(bounds.Height, multiplier, divisor)});
}

bool TForm::ReadProperty(const String &name, const TLayoutValue &value)
{
    auto size = [&] { return value.ToInteger(0); };
    if (name == "Left")
        Left = value.ToInteger();
    else if (name == "Top")
        Top = value.ToInteger();
    else if (name == "Caption")
        Caption = value.ToString();
    else if (name == "ClientWidth")
        ClientWidth = size();
    else if (name == "ClientHeight")
        ClientHeight = size();
    else if (name == "Constraints.MaxWidth")
        maxSize.Width = size();
    else if (name == "Constraints.MaxHeight")
        maxSize.Height = size();
    else if (name == "Constraints.MinWidth")
        minSize.Width = size();
    else if (name == "Constraints.MinHeight")
        minSize.Height = size();
    else if (name == "BorderIcons") {
        borderIcons.clear();
        for (const String &item : value.ToSet())
            borderIcons.insert(TLayoutValue::Ident(item).ToEnum<TBorderIcon>(
                {{"biSystemMenu", biSystemMenu}, {"biMinimize", biMinimize}, {"biMaximize", biMaximize}, {"biHelp", biHelp}}));
    } else if (name == "FormStyle")
        formStyle = value.ToEnum<TFormStyle>({{"fsNormal", fsNormal}, {"fsStayOnTop", fsStayOnTop}});
    else if (name == "Position")
        position = value.ToEnum<TPosition>({{"poDesigned", poDesigned}, {"poScreenCenter", poScreenCenter}});
    else if (name == "AutoScroll") {
        if (value.ToBoolean())
            TLayoutValue::Throw("only False is supported");
    } else if (name == "PixelsPerInch")
        designPixelsPerInch = value.ToInteger(24, 960);
    else if (name == "TextHeight")
        designTextHeight = value.ToInteger(1, 1000);
    else if (name == "Icon") {
        icon = value.ToString();
        if (!FindEmbeddedFile(icon.ToUtf8()))
            TLayoutValue::Throw("no icon '" + icon + "' is embedded in the program");
    } else if (name == "Visible")
        Visible = value.ToBoolean();
    else
        return TWinControl::ReadProperty(name, value);
    return true;
}

bool TForm::BindEvent(const String &name, const TNotifyEvent &handler)
{
    if (name == "OnCreate")
        OnCreate = handler;
    else if (name == "OnShow")
        OnShow = handler;
    else
        return false;
    return true;
}

bool TForm::BindEvent(const String &name, const TCloseEvent &handler)
{
    if (name != "OnClose")
        return false;
    OnClose = handler;
    return true;
}

void TForm::Loaded()
{
    CheckFonts(*this);
    ScaleToDensity(WidgetSet().ScreenPixelsPerInch());
    for (TComponent *component : Components())
        component->Loaded();
    TWinControl::Loaded();
}

void TForm::AfterConstruction()
{
    Dispatch([this] {
        if (OnCreate)
            OnCreate(this);
    });
    if (visibleAfterLoad)
        Visible = true;
}

std::unique_ptr<TWSControl> TForm::CreateHandle(TWSWinControl &)
{
    throw Exception("a window cannot be put inside another control");
}

std::unique_ptr<TWSControl> TForm::CreateWindowHandle()
{
    return WidgetSet().CreateForm(*this);
}

void TForm::HandlesCreated()
{
    std::vector<TControl *> tabs;
    CollectTabOrder(tabs);
    std::vector<TWSControl *> handles;
    for (TControl *control : tabs)
        handles.push_back(control->Handle());
    HandleAs<TWSForm>()->SetTabOrder(handles);
}

void TForm::ReadLayout(const char *className, const String &file, const std::vector<TPublishedField> &fields,
                       const std::vector<TPublishedHandler> &handlers)
{
    ReadLayoutText(className, file, LoadLayoutResource(file), fields, handlers);
}

void TForm::ReadLayoutText(const char *className, const String &file, std::string_view source,
                           const std::vector<TPublishedField> &fields, const std::vector<TPublishedHandler> &handlers)
{
    BindLayout(*this, className, file, source, fields, handlers);
    Loaded();
}

} // namespace vcl
