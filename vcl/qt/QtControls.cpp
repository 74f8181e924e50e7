#include "QtControls.h"

#include "vcl/FontFace.h"

#include <QApplication>
#include <QPalette>

namespace vcl::qt {

QColor ToQColor(TColor color)
{
    const QPalette palette = QApplication::palette();
    switch (color) {
    case clBtnFace:
        return palette.color(QPalette::Button);
    case clWindow:
        return palette.color(QPalette::Base);
    case clWindowText:
        return palette.color(QPalette::WindowText);
    default:
        return QColor(RedOf(color), GreenOf(color), BlueOf(color));
    }
}

QFont ToQFont(const TFont &font)
{
    QFont qfont;
    qfont.setFamilies({ToQString(FontFace(font.Name))});
    qfont.setPixelSize(font.Height);
    qfont.setBold(font.Style.count(fsBold) != 0);
    return qfont;
}

void ApplyFont(QWidget *widget, const TFont &font)
{
    widget->setFont(ToQFont(font));
    QPalette palette = widget->palette();
    const QColor text = ToQColor(font.Color);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, text);
    widget->setPalette(palette);
}

void SetBaseColor(QWidget *widget, TColor color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, ToQColor(color));
    widget->setPalette(palette);
}

void SetWindowColor(QWidget *widget, TColor color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    widget->setPalette(palette);
}

TQtWidget::~TQtWidget()
{
    delete widget.data();
}

} // namespace vcl::qt
