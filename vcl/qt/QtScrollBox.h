// The scrolling panel in Qt.
#pragma once

#include "QtControls.h"

#include "vcl/ScrollBox.h"

class QScrollArea;

namespace vcl::qt {

class TQtScrollBox : public TQtHandle<TWSScrollBox> {
public:
    TQtScrollBox(TScrollBox &box, TWSWinControl &parent);
    ~TQtScrollBox() override;
    QWidget *Client() const override { return content; }
    void SetBounds(const TRect &bounds) override;
    void SetColor(TColor color) override;

private:
    // The scrolled area is as large as the ranges ask, and never smaller than
    // what shows, so children stay where they were put.
    void UpdateRanges();
    QScrollArea *Area() const;
    TScrollBox &box;
    QPointer<QWidget> content;
};

} // namespace vcl::qt
