// The scrolling panel.
#pragma once

#include "Controls.h"

namespace vcl {

enum TBorderStyle { bsNone, bsSingle };

class TScrollBox : public TWinControl {
public:
    static constexpr const char *StaticClassName = "TScrollBox";
    explicit TScrollBox(TComponent *AOwner);

    // How far the content scrolls, in designed units; no bar shows while the
    // panel is larger.
    int HorzRange() const { return horzRange; }
    int VertRange() const { return vertRange; }
    TBorderStyle BorderStyle() const { return borderStyle; }

    bool ReadProperty(const String &name, const TLayoutValue &value) override;

protected:
    std::unique_ptr<TWSControl> CreateHandle(TWSWinControl &parent) override;

private:
    int horzRange = 0;
    int vertRange = 0;
    TBorderStyle borderStyle = bsSingle;
};

} // namespace vcl
