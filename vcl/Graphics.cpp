#include "Graphics.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>

#include <map>

namespace vcl {

namespace {

struct NamedColor {
    const char *name;
    TColor color;
};

constexpr NamedColor colorNames[] = {
    {"clBlack", clBlack},     {"clMaroon", clMaroon},   {"clGreen", clGreen},       {"clOlive", clOlive},
    {"clNavy", clNavy},       {"clPurple", clPurple},   {"clTeal", clTeal},         {"clGray", clGray},
    {"clSilver", clSilver},   {"clRed", clRed},         {"clLime", clLime},         {"clYellow", clYellow},
    {"clBlue", clBlue},       {"clFuchsia", clFuchsia}, {"clAqua", clAqua},         {"clWhite", clWhite},
    {"clBtnFace", clBtnFace}, {"clWindow", clWindow},   {"clWindowText", clWindowText},
};

} // namespace

bool IdentToColor(const String &name, TColor &color)
{
    for (const NamedColor &entry : colorNames) {
        if (name == QLatin1String(entry.name)) {
            color = entry.color;
            return true;
        }
    }
    return false;
}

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
        return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    }
}

String FontFallback(const String &family)
{
    // Faces of the same kind and, for the two standard ones, the same metrics,
    // from fonts-liberation and fonts-blankenburg.
    static const std::map<QString, QString> standIns = {
        {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("Excalibur Logotype"), QStringLiteral("Blankenburg_UNZ1A")},
    };
    static std::map<QString, QString> resolved;
    auto known = resolved.find(family);
    if (known != resolved.end())
        return known->second;
    auto standIn = standIns.find(family);
    QString face = standIn == standIns.end() || QFontDatabase::hasFamily(family) ? family : standIn->second;
    resolved.emplace(family, face);
    return face;
}

int TFont::ScaledHeight(int pixelsPerInch) const
{
    return (Height * pixelsPerInch + 48) / 96;
}

QFont TFont::ToQFont(int pixelsPerInch) const
{
    QFont font;
    font.setFamilies({FontFallback(Name)});
    font.setPixelSize(ScaledHeight(pixelsPerInch));
    font.setBold(Style.count(fsBold) != 0);
    font.setItalic(Style.count(fsItalic) != 0);
    font.setUnderline(Style.count(fsUnderline) != 0);
    font.setStrikeOut(Style.count(fsStrikeOut) != 0);
    return font;
}

} // namespace vcl
