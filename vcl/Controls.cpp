#include "Controls.h"

#include "Forms.h"
#include "LayoutReader.h"

#include <QWidget>

#include <algorithm>

namespace vcl {

TControl::TControl(TComponent *AOwner, QWidget *widget) : TComponent(AOwner), widget(widget), color(clBtnFace) {}

TControl::~TControl()
{
    // Children first: their widgets belong to ours.
    DestroyComponents();
    SetParent(nullptr);
    delete widget.data();
}

int TControl::GetLeft() const
{
    return widget->x();
}

void TControl::SetLeft(const int &value)
{
    widget->move(value, widget->y());
}

int TControl::GetTop() const
{
    return widget->y();
}

void TControl::SetTop(const int &value)
{
    widget->move(widget->x(), value);
}

int TControl::GetWidth() const
{
    return widget->width();
}

void TControl::SetWidth(const int &value)
{
    widget->resize(value, widget->height());
}

int TControl::GetHeight() const
{
    return widget->height();
}

void TControl::SetHeight(const int &value)
{
    widget->resize(widget->width(), value);
}

bool TControl::GetVisible() const
{
    return !widget->isHidden();
}

void TControl::SetVisible(const bool &value)
{
    widget->setVisible(value);
}

bool TControl::GetEnabled() const
{
    return widget->isEnabledTo(widget->parentWidget());
}

void TControl::SetEnabled(const bool &value)
{
    widget->setEnabled(value);
}

void TControl::SetColor(const TColor &value)
{
    color = value;
    ApplyColor();
}

void TControl::ApplyColor() {}

void TControl::SetParent(TWinControl *value)
{
    if (parent == value)
        return;
    if (parent) {
        auto &siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent = value;
    if (parent) {
        parent->children.push_back(this);
        QRect bounds = widget->geometry();
        widget->setParent(parent->ClientWidget());
        widget->setGeometry(bounds);
        if (tabOrder < 0)
            tabOrder = int(parent->children.size()) - 1;
    }
}

void TControl::SetTabStop(bool value)
{
    tabStop = value;
    widget->setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
}

int TControl::PixelsPerInch() const
{
    return ScreenPixelsPerInch();
}

bool TControl::ReadProperty(const String &name, const TLayoutValue &value)
{
    auto coordinate = [&] { return value.ToInteger(); };
    if (name == QLatin1String("Left"))
        Left = coordinate();
    else if (name == QLatin1String("Top"))
        Top = coordinate();
    else if (name == QLatin1String("Width"))
        Width = value.ToInteger(0);
    else if (name == QLatin1String("Height"))
        Height = value.ToInteger(0);
    else if (name == QLatin1String("Visible"))
        Visible = value.ToBoolean();
    else if (name == QLatin1String("Enabled"))
        Enabled = value.ToBoolean();
    else if (name == QLatin1String("TabOrder"))
        tabOrder = value.ToInteger(0);
    else if (name == QLatin1String("TabStop"))
        SetTabStop(value.ToBoolean());
    else if (name == QLatin1String("AccessibleName"))
        // What a screen reader calls a control that no label names.
        widget->setAccessibleName(value.ToString());
    else if (name == QLatin1String("Color")) {
        TColor parsed;
        if (!IdentToColor(value.ToIdentifier(), parsed))
            TLayoutValue::Throw(QStringLiteral("'%1' is not a colour").arg(value.text));
        Color = parsed;
    } else if (name.startsWith(QLatin1String("Font."))) {
        parentFont = false;
        if (name == QLatin1String("Font.Name"))
            font.Name = value.ToString();
        else if (name == QLatin1String("Font.Height"))
            font.Height = value.ToInteger(1, 1000);
        else if (name == QLatin1String("Font.Color")) {
            if (!IdentToColor(value.ToIdentifier(), font.Color))
                TLayoutValue::Throw(QStringLiteral("'%1' is not a colour").arg(value.text));
        } else if (name == QLatin1String("Font.Style")) {
            font.Style.clear();
            for (const QString &style : value.ToSet()) {
                TLayoutValue item;
                item.kind = TLayoutValue::Identifier;
                item.text = style;
                font.Style.insert(item.ToEnum<TFontStyle>(
                    {{"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline}, {"fsStrikeOut", fsStrikeOut}}));
            }
        } else if (name == QLatin1String("Font.Charset")) {
            // Text is Unicode throughout; the character set only says which
            // code page the original face covered.
            value.ToEnum<int>({{"DEFAULT_CHARSET", 1}, {"ANSI_CHARSET", 0}});
        } else
            return false;
    } else
        return TComponent::ReadProperty(name, value);
    return true;
}

void TControl::ApplyFont(int pixelsPerInch)
{
    if (parentFont)
        return;
    widget->setFont(font.ToQFont(pixelsPerInch));
    QPalette palette = widget->palette();
    const QColor text = ToQColor(font.Color);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, text);
    widget->setPalette(palette);
    FontChanged();
}

void TControl::ScaleBy(int multiplier, int divisor)
{
    const QRect r = widget->geometry();
    widget->setGeometry(MulDiv(r.left(), multiplier, divisor), MulDiv(r.top(), multiplier, divisor),
                        MulDiv(r.width(), multiplier, divisor), MulDiv(r.height(), multiplier, divisor));
}

void TWinControl::ScaleBy(int multiplier, int divisor)
{
    TControl::ScaleBy(multiplier, divisor);
    for (TControl *child : children)
        child->ScaleBy(multiplier, divisor);
}

void TWinControl::ApplyFont(int pixelsPerInch)
{
    TControl::ApplyFont(pixelsPerInch);
    for (TControl *child : children)
        child->ApplyFont(pixelsPerInch);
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
