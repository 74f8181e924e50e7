// Visual controls: a component that owns one Qt widget, and the containers
// that hold other controls.
#pragma once

#include "Classes.h"
#include "Graphics.h"

#include <QPointer>
#include <QWidget>

namespace vcl {

class TWinControl;

class TControl : public TComponent {
public:
    TControl(TComponent *AOwner, QWidget *widget);
    ~TControl() override;

    int GetLeft() const;
    void SetLeft(const int &value);
    int GetTop() const;
    void SetTop(const int &value);
    int GetWidth() const;
    void SetWidth(const int &value);
    int GetHeight() const;
    void SetHeight(const int &value);
    bool GetVisible() const;
    virtual void SetVisible(const bool &value);
    bool GetEnabled() const;
    void SetEnabled(const bool &value);
    TColor GetColor() const { return color; }
    void SetColor(const TColor &value);

    Property<&TControl::GetLeft, &TControl::SetLeft> Left{this};
    Property<&TControl::GetTop, &TControl::SetTop> Top{this};
    Property<&TControl::GetWidth, &TControl::SetWidth> Width{this};
    Property<&TControl::GetHeight, &TControl::SetHeight> Height{this};
    Property<&TControl::GetVisible, &TControl::SetVisible> Visible{this};
    Property<&TControl::GetEnabled, &TControl::SetEnabled> Enabled{this};
    Property<&TControl::GetColor, &TControl::SetColor> Color{this};

    TWinControl *Parent() const { return parent; }
    void SetParent(TWinControl *value);
    int TabOrder() const { return tabOrder; }
    bool TabStop() const { return tabStop; }

    // The Qt widget standing for this control, for the layer and for tests.
    QWidget *Handle() const { return widget; }

    bool ReadProperty(const String &name, const TLayoutValue &value) override;

    // Scales position and size by multiplier / divisor.
    virtual void ScaleBy(int multiplier, int divisor);
    // Gives the widget this control's font, or leaves it the parent's.
    virtual void ApplyFont(int pixelsPerInch);

protected:
    virtual void ApplyColor();
    virtual void FontChanged() {}
    int PixelsPerInch() const;
    void SetTabStop(bool value);

    QPointer<QWidget> widget;
    TColor color;
    TFont font;
    bool parentFont = true;

private:
    TWinControl *parent = nullptr;
    int tabOrder = -1;
    bool tabStop = false;
};

// A control that holds other controls.
class TWinControl : public TControl {
public:
    using TControl::TControl;
    // Owned controls leave the list of children while it still exists.
    ~TWinControl() override { DestroyComponents(); }

    // Where children's widgets go; their coordinates are relative to it.
    virtual QWidget *ClientWidget() const { return widget; }
    const std::vector<TControl *> &Controls() const { return children; }
    void ScaleBy(int multiplier, int divisor) override;
    void ApplyFont(int pixelsPerInch) override;

    // Children in the order Tab visits them, containers expanded in place.
    void CollectTabOrder(std::vector<TControl *> &into) const;

private:
    friend class TControl;
    std::vector<TControl *> children;
};

constexpr int MulDiv(int value, int multiplier, int divisor)
{
    // Rounds half away from zero like the integer scaling layouts were designed
    // against.
    long long product = static_cast<long long>(value) * multiplier;
    long long half = divisor / 2;
    return static_cast<int>(product >= 0 ? (product + half) / divisor : (product - half) / divisor);
}

} // namespace vcl
