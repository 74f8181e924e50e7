// Visual controls and the containers that hold them. Each keeps its state
// here; its native window, made by the backend when first needed, follows it.
#pragma once

#include "Classes.h"
#include "Graphics.h"
#include "Types.h"
#include "WidgetSet.h"

#include <memory>

namespace vcl {

class TWinControl;

class TControl : public TComponent {
public:
    explicit TControl(TComponent *AOwner);
    ~TControl() override;

    int GetLeft() const { return bounds.Left; }
    void SetLeft(const int &value) { SetBounds({value, bounds.Top, bounds.Width, bounds.Height}); }
    int GetTop() const { return bounds.Top; }
    void SetTop(const int &value) { SetBounds({bounds.Left, value, bounds.Width, bounds.Height}); }
    int GetWidth() const { return bounds.Width; }
    void SetWidth(const int &value) { SetBounds({bounds.Left, bounds.Top, value, bounds.Height}); }
    int GetHeight() const { return bounds.Height; }
    void SetHeight(const int &value) { SetBounds({bounds.Left, bounds.Top, bounds.Width, value}); }
    bool GetVisible() const { return visible; }
    virtual void SetVisible(const bool &value);
    bool GetEnabled() const { return enabled; }
    virtual void SetEnabled(const bool &value);
    TColor GetColor() const { return color; }
    void SetColor(const TColor &value);

    Property<&TControl::GetLeft, &TControl::SetLeft> Left{this};
    Property<&TControl::GetTop, &TControl::SetTop> Top{this};
    Property<&TControl::GetWidth, &TControl::SetWidth> Width{this};
    Property<&TControl::GetHeight, &TControl::SetHeight> Height{this};
    Property<&TControl::GetVisible, &TControl::SetVisible> Visible{this};
    Property<&TControl::GetEnabled, &TControl::SetEnabled> Enabled{this};
    Property<&TControl::GetColor, &TControl::SetColor> Color{this};

    // In designed units, as the layout gives them and the program reads and
    // writes them.
    const TRect &BoundsRect() const { return bounds; }
    virtual void SetBounds(const TRect &value);
    // How its window's designed units become the screen's pixels.
    virtual TScale Scale() const;
    // Where the control stands in its parent, in the screen's pixels.
    virtual TRect ScreenBounds() const { return Scale().ToScreen(bounds); }

    TWinControl *Parent() const { return parent; }
    void SetParent(TWinControl *value);
    int TabOrder() const { return tabOrder; }
    bool TabStop() const { return tabStop; }
    // What a screen reader calls a control that no label names.
    const String &AccessibleName() const { return accessibleName; }

    // The font drawn with: the control's own, or its parent's; its height in
    // designed pixels, and in the screen's.
    const TFont &Font() const;
    TFont ScreenFont() const;
    bool ParentFont() const { return parentFont; }

    // The native window, made on demand with its parents'.
    bool HandleAllocated() const { return handle != nullptr; }
    TWSControl *Handle() const { return handle.get(); }
    void HandleNeeded();

    bool ReadProperty(const String &name, const TLayoutValue &value) override;

protected:
    // Makes the native window inside the parent's, which exists by then.
    virtual std::unique_ptr<TWSControl> CreateHandle(TWSWinControl &parent) = 0;
    // Makes a native window of its own, for a control with no parent: only a
    // window can have one.
    virtual std::unique_ptr<TWSControl> CreateWindowHandle();
    // Runs once every handle of the window exists, for links between them.
    virtual void HandlesCreated() {}
    virtual void DestroyHandle();
    virtual void FontChanged();
    // Its window's scale changed: the native window is placed and drawn
    // again with it.
    virtual void ScaleChanged();
    void SetTabStop(bool value) { tabStop = value; }
    // The control's own font, from now on: a copy of its parent's at first.
    TFont &OwnFont();

    template <class T> T *HandleAs() const { return static_cast<T *>(handle.get()); }

    TRect bounds;
    TColor color = clBtnFace;
    TFont font;
    bool parentFont = true;
    bool visible = true;
    bool enabled = true;
    std::unique_ptr<TWSControl> handle;

private:
    friend class TWinControl;
    // HandlesCreated, and the controls watching this one told.
    void HandlesReady();

    TWinControl *parent = nullptr;
    int tabOrder = -1;
    bool tabStop = false;
    String accessibleName;
};

// A control that holds other controls.
class TWinControl : public TControl {
public:
    using TControl::TControl;
    // Its children lose their native windows with it, and their parent; they
    // are freed by their owner.
    ~TWinControl() override;

    const std::vector<TControl *> &Controls() const { return children; }

    // Children in the order Tab visits them, containers expanded in place.
    void CollectTabOrder(std::vector<TControl *> &into) const;

protected:
    // Makes this control's handle and then its children's.
    void CreateHandles(std::unique_ptr<TWSControl> own);
    void NotifyHandlesCreated();
    void DestroyHandle() override;
    void FontChanged() override;
    void ScaleChanged() override;

private:
    friend class TControl;
    std::vector<TControl *> children;
};

} // namespace vcl
