#include "Controls.h"

#include "LayoutReader.h"

#include <algorithm>

namespace vcl {

TControl::TControl(TComponent *AOwner) : TComponent(AOwner) {}

TControl::~TControl()
{
    DestroyHandle();
    SetParent(nullptr);
}

void TControl::SetBounds(const TRect &value)
{
    if (bounds == value)
        return;
    bounds = value;
    if (handle)
        handle->SetBounds(ScreenBounds());
}

TScale TControl::Scale() const
{
    return parent ? parent->Scale() : TScale{};
}

void TControl::SetVisible(const bool &value)
{
    if (visible == value)
        return;
    visible = value;
    if (handle)
        handle->SetVisible(visible);
}

void TControl::SetEnabled(const bool &value)
{
    if (enabled == value)
        return;
    enabled = value;
    if (handle)
        handle->SetEnabled(enabled);
}

void TControl::SetColor(const TColor &value)
{
    if (color == value)
        return;
    color = value;
    if (handle)
        handle->SetColor(color);
}

const TFont &TControl::Font() const
{
    return parentFont && parent ? parent->Font() : font;
}

TFont TControl::ScreenFont() const
{
    TFont shown = Font();
    shown.Height = Scale().FontHeight(shown.Height);
    return shown;
}

void TControl::FontChanged()
{
    if (handle)
        handle->SetFont(ScreenFont());
}

void TControl::ScaleChanged()
{
    if (!handle)
        return;
    handle->SetFont(ScreenFont());
    handle->SetBounds(ScreenBounds());
}

void TControl::SetParent(TWinControl *value)
{
    if (parent == value)
        return;
    // A native window lives inside its parent's: it goes with the old one,
    // and is made in the new one at once when that has its own already, as
    // a control on a window that shows must show there.
    DestroyHandle();
    if (parent) {
        auto &siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent = value;
    if (!parent)
        return;
    parent->children.push_back(this);
    if (tabOrder < 0)
        tabOrder = int(parent->children.size()) - 1;
    if (parent->HandleAllocated()) {
        HandleNeeded();
        // The window's Tab order and labels learn of the new handles.
        TWinControl *top = parent;
        while (top->parent)
            top = top->parent;
        top->NotifyHandlesCreated();
    }
}

std::unique_ptr<TWSControl> TControl::CreateWindowHandle()
{
    throw Exception("Control '" + Name() + "' has no parent window");
}

void TControl::HandleNeeded()
{
    if (handle)
        return;
    CheckLayerThread("a control's window");
    if (parent) {
        // The parent makes its children's handles with its own.
        parent->HandleNeeded();
        if (handle)
            return;
        handle = CreateHandle(*static_cast<TWSWinControl *>(parent->handle.get()));
    } else {
        handle = CreateWindowHandle();
    }
    if (auto *container = dynamic_cast<TWinControl *>(this)) {
        container->CreateHandles(std::move(handle));
        container->NotifyHandlesCreated();
    } else {
        HandlesReady();
    }
}

void TControl::HandlesReady()
{
    HandlesCreated();
    NotifyWatchers(opHandleChanged);
}

void TControl::DestroyHandle()
{
    if (!handle)
        return;
    // Whoever keeps the native window (a label naming this control) lets go
    // of it while it still lives.
    const std::unique_ptr<TWSControl> going = std::move(handle);
    NotifyWatchers(opHandleChanged);
}

TFont &TControl::OwnFont()
{
    // A control's own font starts as its parent's: a layout that sets only
    // its colour keeps the parent's face and size.
    if (parentFont) {
        font = Font();
        parentFont = false;
    }
    return font;
}

bool TControl::ReadProperty(const String &name, const TLayoutValue &value)
{
    static const TPropertyRow<TControl> rows[] = {
        {"Left", [](TControl &c, const TLayoutValue &v) { c.Left = v.ToInteger(); }},
        {"Top", [](TControl &c, const TLayoutValue &v) { c.Top = v.ToInteger(); }},
        {"Width", [](TControl &c, const TLayoutValue &v) { c.Width = v.ToInteger(0); }},
        {"Height", [](TControl &c, const TLayoutValue &v) { c.Height = v.ToInteger(0); }},
        {"Visible", [](TControl &c, const TLayoutValue &v) { c.Visible = v.ToBoolean(); }},
        {"Enabled", [](TControl &c, const TLayoutValue &v) { c.Enabled = v.ToBoolean(); }},
        {"TabOrder", [](TControl &c, const TLayoutValue &v) { c.tabOrder = v.ToInteger(0); }},
        {"TabStop", [](TControl &c, const TLayoutValue &v) { c.SetTabStop(v.ToBoolean()); }},
        {"AccessibleName", [](TControl &c, const TLayoutValue &v) { c.accessibleName = v.ToString(); }},
        {"Color", [](TControl &c, const TLayoutValue &v) { c.Color = v.ToColor(); }},
    };
    static const TPropertyRow<TControl> fontRows[] = {
        {"Font.Name", [](TControl &c, const TLayoutValue &v) { c.OwnFont().Name = v.ToString(); }},
        {"Font.Height", [](TControl &c, const TLayoutValue &v) { c.OwnFont().Height = v.ToInteger(1, 1000); }},
        {"Font.Color", [](TControl &c, const TLayoutValue &v) { c.OwnFont().Color = v.ToColor(); }},
        {"Font.Style",
         [](TControl &c, const TLayoutValue &v) {
             TFontStyles styles;
             for (const String &style : v.ToSet())
                 styles.insert(TLayoutValue::Ident(style).ToEnum<TFontStyle>({{"fsBold", fsBold}}));
             c.OwnFont().Style = styles;
         }},
        // Text is Unicode throughout; the character set only says which code
        // page the original face covered.
        {"Font.Charset",
         [](TControl &c, const TLayoutValue &v) {
             v.ToEnum<int>({{"DEFAULT_CHARSET", 1}, {"ANSI_CHARSET", 0}});
             c.OwnFont();
         }},
    };
    if (ReadPropertyRow(rows, *this, name, value))
        return true;
    if (!ReadPropertyRow(fontRows, *this, name, value))
        return TComponent::ReadProperty(name, value);
    FontChanged();
    return true;
}

TWinControl::~TWinControl()
{
    // Children outlive their container when their owner frees it first; they
    // must not point at it any more, nor keep windows that lived in its own.
    DestroyHandle();
    while (!children.empty()) {
        TControl *child = children.back();
        children.pop_back();
        child->parent = nullptr;
    }
}

void TWinControl::CreateHandles(std::unique_ptr<TWSControl> own)
{
    handle = std::move(own);
    auto &inside = *static_cast<TWSWinControl *>(handle.get());
    for (TControl *child : children) {
        if (child->handle)
            continue;
        std::unique_ptr<TWSControl> made = child->CreateHandle(inside);
        if (auto *container = dynamic_cast<TWinControl *>(child))
            container->CreateHandles(std::move(made));
        else
            child->handle = std::move(made);
    }
}

void TWinControl::NotifyHandlesCreated()
{
    HandlesReady();
    for (TControl *child : children) {
        if (auto *container = dynamic_cast<TWinControl *>(child))
            container->NotifyHandlesCreated();
        else
            child->HandlesReady();
    }
}

void TWinControl::DestroyHandle()
{
    for (TControl *child : children)
        child->DestroyHandle();
    TControl::DestroyHandle();
}

void TWinControl::FontChanged()
{
    TControl::FontChanged();
    for (TControl *child : children)
        if (child->parentFont)
            child->FontChanged();
}

void TWinControl::ScaleChanged()
{
    TControl::ScaleChanged();
    for (TControl *child : children)
        child->ScaleChanged();
}

void TWinControl::CollectTabOrder(std::vector<TControl *> &into) const
{
    std::vector<TControl *> ordered = children;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TControl *a, const TControl *b) { return a->TabOrder() < b->TabOrder(); });
    for (TControl *child : ordered) {
        if (child->TabStop())
            into.push_back(child);
        if (auto *container = dynamic_cast<TWinControl *>(child))
            container->CollectTabOrder(into);
    }
}

} // namespace vcl
