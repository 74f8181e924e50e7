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
    // Faces of the same kind and, for the two standard ones, the same metrics.
    struct StandIn {
        const char *face;
        const char *package;
    };
    static const std::map<QString, StandIn> standIns = {
        {QStringLiteral("MS Sans Serif"), {"Liberation Sans", "fonts-liberation"}},
        {QStringLiteral("Times New Roman"), {"Liberation Serif", "fonts-liberation"}},
        {QStringLiteral("Excalibur Logotype"), {"Blankenburg_UNZ1A", "fonts-blankenburg"}},
    };
    static std::map<QString, QString> resolved;
    auto known = resolved.find(family);
    if (known != resolved.end())
        return known->second;
    auto standIn = standIns.find(family);
    QString face = family;
    if (standIn != standIns.end() && !QFontDatabase::hasFamily(family)) {
        face = QString::fromLatin1(standIn->second.face);
        // Any other face would change how the windows look and wrap.
        if (!QFontDatabase::hasFamily(face))
            throw Exception(QStringLiteral("neither the font \"%1\" nor \"%2\", which stands in for it, is "
                                           "installed (Debian package %3)")
                                .arg(family, face, QString::fromLatin1(standIn->second.package)));
    }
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
