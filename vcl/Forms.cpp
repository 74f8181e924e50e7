#include "Forms.h"

#include "FontFace.h"
#include "LayoutReader.h"
#include "Program.h"

#include <algorithm>
#include <cmath>

namespace vcl {

namespace {

void NeverEndsProgram(TForm &) {}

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

void (*CloseEndsProgramHook)(TForm &form) = NeverEndsProgram;

TForm::TForm(TComponent *AOwner) : TWinControl(AOwner)
{
    bounds = {0, 0, 320, 240};
    color = clBtnFace;
    visible = false;
    parentFont = false;
}

TForm::~TForm()
{
    for (const std::function<void()> &notify : freed)
        notify();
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
    Dispatch(OnShow, this);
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
    CloseEndsProgramHook(*this);
    visible = false;
    return true;
}

void TForm::ScaleToDensity(int ppi)
{
    if (ppi == pixelsPerInch)
        return;
    pixelsPerInch = ppi;
    textHeight = designTextHeight;
    // Fonts follow the density; places and sizes the window font's text
    // height at its new height against its designed one, both measured in
    // the face drawn at the new height, so that text and window grow alike.
    // The layout gives the designed height for its own face; a stand-in's is
    // measured at the design size. At the design's density nothing changes.
    // What the program reads and writes stays in designed units.
    if (ppi != designPixelsPerInch) {
        TWidgetSet &ws = WidgetSet();
        const TFont shown = ScreenFont();
        TFont designed = font;
        designed.Name = ws.DrawnFace(shown);
        const double designedHeight = designed.Name == font.Name ? designTextHeight : ws.TextHeight(designed);
        const double height = ws.TextHeight(shown);
        // A face that cannot be measured scales by the density.
        textHeight = designedHeight > 0 && height > 0
                         ? std::max(1, int(std::lround(designTextHeight * height / designedHeight)))
                         : MulDiv(designTextHeight, ppi, designPixelsPerInch);
    }
    ScaleChanged();
}

TScale TForm::Scale() const
{
    if (!pixelsPerInch)
        return {designPixelsPerInch, designPixelsPerInch, designTextHeight, designTextHeight};
    return {pixelsPerInch, designPixelsPerInch, textHeight, designTextHeight};
}

TRect TForm::ScreenBounds() const
{
    // The window keeps its place on the screen at any density.
    const TSize client = Scale().ToScreen(TSize{bounds.Width, bounds.Height});
    return {bounds.Left, bounds.Top, client.Width, client.Height};
}

void TForm::ClientResized(const TSize &pixels)
{
    // Its own size, told back, changes nothing.
    if (pixels == Scale().ToScreen(TSize{bounds.Width, bounds.Height}))
        return;
    const TSize client = Scale().FromScreen(pixels);
    bounds.Width = client.Width;
    bounds.Height = client.Height;
}

bool TForm::ReadProperty(const String &name, const TLayoutValue &value)
{
    static const TPropertyRow<TForm> rows[] = {
        {"Left", [](TForm &f, const TLayoutValue &v) { f.Left = v.ToInteger(); }},
        {"Top", [](TForm &f, const TLayoutValue &v) { f.Top = v.ToInteger(); }},
        {"Caption", [](TForm &f, const TLayoutValue &v) { f.Caption = v.ToString(); }},
        {"ClientWidth", [](TForm &f, const TLayoutValue &v) { f.ClientWidth = v.ToInteger(0); }},
        {"ClientHeight", [](TForm &f, const TLayoutValue &v) { f.ClientHeight = v.ToInteger(0); }},
        {"Constraints.MaxWidth", [](TForm &f, const TLayoutValue &v) { f.maxSize.Width = v.ToInteger(0); }},
        {"Constraints.MaxHeight", [](TForm &f, const TLayoutValue &v) { f.maxSize.Height = v.ToInteger(0); }},
        {"Constraints.FrameWidth", [](TForm &f, const TLayoutValue &v) { f.designFrame.Width = v.ToInteger(0); }},
        {"Constraints.FrameHeight", [](TForm &f, const TLayoutValue &v) { f.designFrame.Height = v.ToInteger(0); }},
        {"BorderIcons",
         [](TForm &f, const TLayoutValue &v) {
             f.borderIcons.clear();
             for (const String &item : v.ToSet())
                 f.borderIcons.insert(TLayoutValue::Ident(item).ToEnum<TBorderIcon>({{"biSystemMenu", biSystemMenu},
                                                                                     {"biMinimize", biMinimize},
                                                                                     {"biMaximize", biMaximize},
                                                                                     {"biHelp", biHelp}}));
         }},
        {"FormStyle",
         [](TForm &f, const TLayoutValue &v) {
             f.formStyle = v.ToEnum<TFormStyle>({{"fsNormal", fsNormal}, {"fsStayOnTop", fsStayOnTop}});
         }},
        {"Position",
         [](TForm &f, const TLayoutValue &v) {
             f.position = v.ToEnum<TPosition>({{"poDesigned", poDesigned}, {"poScreenCenter", poScreenCenter}});
         }},
        {"AutoScroll",
         [](TForm &, const TLayoutValue &v) {
             if (v.ToBoolean())
                 TLayoutValue::Throw("only False is supported");
         }},
        {"PixelsPerInch", [](TForm &f, const TLayoutValue &v) { f.designPixelsPerInch = v.ToInteger(24, 960); }},
        {"TextHeight", [](TForm &f, const TLayoutValue &v) { f.designTextHeight = v.ToInteger(1, 1000); }},
        {"Icon",
         [](TForm &f, const TLayoutValue &v) {
             f.icon = v.ToString();
             if (!FindEmbeddedFile(f.icon.ToUtf8()))
                 TLayoutValue::Throw("no icon '" + f.icon + "' is embedded in the program");
         }},
        {"Visible", [](TForm &f, const TLayoutValue &v) { f.Visible = v.ToBoolean(); }},
    };
    return ReadPropertyRow(rows, *this, name, value) || TWinControl::ReadProperty(name, value);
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
    auto client = [](int limit, int frame) { return limit ? std::max(0, limit - frame) : 0; };
    maxClient = {client(maxSize.Width, designFrame.Width), client(maxSize.Height, designFrame.Height)};
    ScaleToDensity(WidgetSet().ScreenPixelsPerInch());
    for (TComponent *component : Components())
        component->Loaded();
    TWinControl::Loaded();
}

void TForm::AfterConstruction()
{
    Dispatch(OnCreate, this);
    if (visibleAfterLoad)
        Visible = true;
}

std::unique_ptr<TWSControl> TForm::CreateHandle(TWSWinControl &)
{
    throw Exception("a window cannot be put inside another control");
}

std::unique_ptr<TWSControl> TForm::CreateWindowHandle()
{
    // A window built without a layout is drawn for the screen it opens on.
    if (!pixelsPerInch)
        ScaleToDensity(WidgetSet().ScreenPixelsPerInch());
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
