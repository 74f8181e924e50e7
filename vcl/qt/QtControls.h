// The Qt widgets standing for the layer's controls: one small class a kind,
// each made from its control's state and reporting what the user does.
#pragma once

#include "QtString.h"

#include "vcl/Controls.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>

namespace vcl::qt {

// What every Qt handle has: its widget, and where child widgets go.
class TQtWidget {
public:
    virtual ~TQtWidget();
    QWidget *Widget() const { return widget; }
    virtual QWidget *Client() const { return widget; }

protected:
    QPointer<QWidget> widget;
};

// System colours follow the desktop's palette.
QColor ToQColor(TColor color);

// The font as Qt draws it, in the face that stands in where the named one is
// missing. Heights are already in screen pixels.
QFont ToQFont(const TFont &font);

// Gives `widget` the font, and its text the font's colour.
void ApplyFont(QWidget *widget, const TFont &font);
// The colour behind a text box's text.
void SetBaseColor(QWidget *widget, TColor color);
// The colour behind a window or panel.
void SetWindowColor(QWidget *widget, TColor color);

template <class Interface> class TQtHandle : public Interface, public TQtWidget {
public:
    void SetBounds(const TRect &b) override { widget->setGeometry(b.Left, b.Top, b.Width, b.Height); }
    void SetVisible(bool visible) override { widget->setVisible(visible); }
    void SetEnabled(bool enabled) override { widget->setEnabled(enabled); }
    void SetColor(TColor) override {}
    void SetFont(const TFont &font) override
    {
        // A control with its parent's font gets it from the parent's widget,
        // as Qt passes fonts and palettes down.
        if (!control.ParentFont())
            ApplyFont(widget, font);
    }

protected:
    TQtHandle(TControl &control, QWidget *made) : control(control) { widget = made; }

    // Puts the widget in its parent's and gives it the control's state; each
    // kind calls it once its own widget is set up.
    void Initialize(TWSWinControl *parent)
    {
        if (parent)
            widget->setParent(dynamic_cast<TQtWidget &>(*parent).Client());
        SetBounds(control.ScreenBounds());
        SetColor(control.GetColor());
        SetFont(control.ScreenFont());
        if (!control.GetEnabled())
            widget->setEnabled(false);
        if (!control.AccessibleName().IsEmpty())
            widget->setAccessibleName(ToQString(control.AccessibleName()));
        if (parent)
            widget->setVisible(control.GetVisible());
    }

    TControl &control;
};

} // namespace vcl::qt
