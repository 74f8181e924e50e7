#include "WebControls.h"
#include "WebHandles.h"

#include "vcl/FontFace.h"

#include <unordered_map>

namespace vcl::web {

namespace {

std::unordered_map<int, TWebElement *> &Elements()
{
    static auto *elements = new std::unordered_map<int, TWebElement *>;
    return *elements;
}

} // namespace

int CssColor(TColor color)
{
    switch (color) {
    case clBtnFace:
        return 0xC0C0C0;
    case clWindow:
        return 0xFFFFFF;
    case clWindowText:
        return 0x000000;
    default:
        return RedOf(color) << 16 | GreenOf(color) << 8 | BlueOf(color);
    }
}

TWebElement::TWebElement(TWebKind kind, int parent) : id(vcl_web_create(int(kind), parent))
{
    Elements()[id] = this;
}

TWebElement::TWebElement(Adopt, int id) : id(id)
{
    Elements()[id] = this;
}

TWebElement::~TWebElement()
{
    Elements().erase(id);
    vcl_web_destroy(id);
}

TWebElement *TWebElement::Find(int id)
{
    auto found = Elements().find(id);
    return found == Elements().end() ? nullptr : found->second;
}

void SetText(int id, const String &text)
{
    vcl_web_text(id, text.Data(), text.Length());
}

String GetText(int id)
{
    std::u16string units(std::size_t(vcl_web_text_length(id)), u'\0');
    if (!units.empty())
        vcl_web_copy_text(id, units.data());
    return String(std::move(units));
}

void ApplyFont(int id, const TFont &font)
{
    const String face = FontFace(font.Name);
    vcl_web_measure_font(face.Data(), face.Length(), font.Height, font.Bold());
    vcl_web_font(id, face.Data(), face.Length(), font.Height, vcl_web_font_height(), font.Bold(), CssColor(font.Color));
}

int ExistingElementOf(const TControl *control)
{
    auto *element = control ? dynamic_cast<TWebElement *>(control->Handle()) : nullptr;
    return element ? element->Id() : 0;
}

int ElementOf(TControl *control)
{
    control->HandleNeeded();
    return ExistingElementOf(control);
}

} // namespace vcl::web
