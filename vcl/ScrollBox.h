// The scrolling panel.
#pragma once

#include "Controls.h"

namespace vcl {

class TScrollBox : public TWinControl {
public:
    static constexpr const char *StaticClassName = "TScrollBox";
    explicit TScrollBox(TComponent *AOwner);

    // How far the content scrolls, in designed units; no bar shows while the
    // panel is larger.
    int HorzRange() const { return horzRange; }
    int VertRange() const { return vertRange; }

    bool ReadProperty(const String &name, const TLayoutValue &value) override;

protected:
    std::unique_ptr<TWSControl> CreateHandle(TWSWinControl &parent) override;

private:
    int horzRange = 0;
    int vertRange = 0;
};

} // namespace vcl
