#include "QtScrollBox.h"

#include <QScrollArea>

#include <algorithm>
#include <functional>

namespace vcl::qt {

namespace {

class ScrollAreaWidget : public QScrollArea {
public:
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QScrollArea::resizeEvent(event);
        if (resized)
            resized();
    }
};

} // namespace

TQtScrollBox::TQtScrollBox(TScrollBox &box, TWSWinControl &parent)
    : TQtHandle(box, new ScrollAreaWidget), box(box), content(new QWidget)
{
    QScrollArea *area = Area();
    area->setWidgetResizable(false);
    area->setWidget(content);
    area->setFocusPolicy(Qt::NoFocus);
    area->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    static_cast<ScrollAreaWidget *>(area)->resized = [this] { UpdateRanges(); };
    Initialize(&parent);
    UpdateRanges();
}

TQtScrollBox::~TQtScrollBox()
{
    // The area outlives this object while it is deleted.
    if (widget)
        static_cast<ScrollAreaWidget *>(widget.data())->resized = nullptr;
}

QScrollArea *TQtScrollBox::Area() const
{
    return static_cast<QScrollArea *>(widget.data());
}

void TQtScrollBox::SetBounds(const TRect &bounds)
{
    TQtHandle::SetBounds(bounds);
    UpdateRanges();
}

void TQtScrollBox::UpdateRanges()
{
    const QSize shown = Area()->maximumViewportSize();
    const TScale scale = box.Scale();
    content->resize(std::max(scale.ToScreen(box.HorzRange()), shown.width()),
                    std::max(scale.ToScreen(box.VertRange()), shown.height()));
}

void TQtScrollBox::SetColor(TColor color)
{
    SetWindowColor(widget, color);
    Area()->viewport()->setAutoFillBackground(true);
    content->setAutoFillBackground(true);
}

} // namespace vcl::qt
