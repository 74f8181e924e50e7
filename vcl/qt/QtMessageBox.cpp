#include "QtMessageBox.h"

#include "QtForms.h"
#include "QtString.h"
#include "QtText.h"
#include "QtWindowFrame.h"

#include "vcl/MessageIcons.h"
#include "vcl/WidgetSet.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QStyle>
#include <QTimer>

#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace vcl::qt {

namespace {

// The text, broken once; only the lines in view are drawn, so a megabyte
// costs no more to show than a sentence. Taller than its pane, it scrolls a
// line at a time: a widget as tall as the text could be no taller than the
// toolkit's limit of 16,777,215 pixels, and the rest would never show.
class MessageText : public QWidget {
public:
    MessageText(const String &text, const QFont &font, int wrapWidth) : lines(text, font, wrapWidth)
    {
        setFont(font);
    }

    // What the text needs, without a scroll bar: as tall as all its lines.
    int TextWidth() const { return int(std::ceil(lines.Width())); }
    double TextHeight() const { return lines.LineHeight() * lines.Count(); }

    // Takes up `pane`, with a scroll bar `barWidth` wide where it is given
    // one.
    void SetPane(const QRect &pane, int barWidth)
    {
        setGeometry(pane);
        if (barWidth <= 0)
            return;
        bar = new QScrollBar(Qt::Vertical, this);
        bar->setGeometry(pane.width() - barWidth, 0, barWidth, pane.height());
        const int shown = std::max(1, int(pane.height() / lines.LineHeight()));
        bar->setRange(0, std::max(0, lines.Count() - shown));
        bar->setPageStep(shown);
        bar->setSingleStep(1);
        connect(bar, &QScrollBar::valueChanged, this, [this] { update(); });
        // Tab reaches it, and the keys scroll it, as a scrolled pane's do.
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        lines.Draw(painter, event->rect(), bar ? bar->value() : 0);
    }

    void wheelEvent(QWheelEvent *event) override
    {
        if (bar)
            QCoreApplication::sendEvent(bar, event);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        const struct {
            int key;
            QAbstractSlider::SliderAction action;
        } keys[] = {{Qt::Key_Up, QAbstractSlider::SliderSingleStepSub},
                    {Qt::Key_Down, QAbstractSlider::SliderSingleStepAdd},
                    {Qt::Key_PageUp, QAbstractSlider::SliderPageStepSub},
                    {Qt::Key_PageDown, QAbstractSlider::SliderPageStepAdd},
                    {Qt::Key_Home, QAbstractSlider::SliderToMinimum},
                    {Qt::Key_End, QAbstractSlider::SliderToMaximum}};
        for (const auto &k : keys)
            if (bar && event->key() == k.key) {
                bar->triggerAction(k.action);
                return;
            }
        QWidget::keyPressEvent(event);
    }

private:
    TQtLines lines;
    QScrollBar *bar = nullptr;
};

// Drawn rather than taken from the style, whose icon-theme lookup would cost
// the first dialog, shown before any window, a tenth of its start-up; the
// marks are shapes, so no font is loaded for them either.
QPixmap DrawIcon(TMessageIcon icon, int size)
{
    const TIconDrawing &drawing = MessageIconDrawing(icon);
    if (drawing.Shapes.empty())
        return {};
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / IconDesignSize, size / IconDesignSize);
    auto colour = [](TColor c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); };
    for (const TIconShape &shape : drawing.Shapes) {
        p.setPen(shape.Stroke ? QPen(colour(*shape.Stroke), shape.StrokeWidth, Qt::SolidLine,
                                     shape.RoundCap ? Qt::RoundCap : Qt::SquareCap)
                              : QPen(Qt::NoPen));
        p.setBrush(shape.Fill ? QBrush(colour(*shape.Fill)) : QBrush(Qt::NoBrush));
        const auto at = [&](std::size_t i) { return QPointF(shape.Points[i].X, shape.Points[i].Y); };
        switch (shape.Kind) {
        case TIconShapeKind::Polygon: {
            QPolygonF corners;
            for (std::size_t i = 0; i < shape.Points.size(); ++i)
                corners << at(i);
            p.drawPolygon(corners);
            break;
        }
        case TIconShapeKind::Ellipse:
            p.drawEllipse(at(0), shape.Points[1].X, shape.Points[1].Y);
            break;
        case TIconShapeKind::Line:
            p.drawLine(at(0), at(1));
            break;
        }
    }
    return pixmap;
}

// The caption's width in the title bar's font, measured only where it could
// make the dialog wider: loading that font would hold up the notice, the
// program's first window. No character is wider than three ems.
int CaptionWidth(const TMessageBox &box, TMessageMetrics metrics, const QString &caption)
{
    const QFont font = QApplication::font();
    const double em = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * metrics.PixelsPerInch / 72;
    metrics.CaptionWidth = int(std::ceil(3 * em * double(caption.size())));
    const int widest = LayOutMessageBox(box, metrics).Client.Width;
    metrics.CaptionWidth = 0;
    if (LayOutMessageBox(box, metrics).Client.Width == widest)
        return 0;
    return QFontMetrics(font).horizontalAdvance(caption);
}

// Once the first dialog is on screen, the title bar's font is loaded while
// it is read, so that the first dialog to measure its caption need not wait.
// Not at once: what the dialog drew may still be on its way to the display.
void LoadTitleFontSoon(const QString &caption)
{
    static bool asked = false;
    if (std::exchange(asked, true))
        return;
    QTimer::singleShot(50, [caption] { QFontMetrics(QApplication::font()).horizontalAdvance(caption); });
}

class MessageDialog : public QDialog {
public:
    explicit MessageDialog(const TMessageBox &box) : box(box)
    {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint);
        setWindowModality(Qt::ApplicationModal);
        const QString caption = ToQString(box.Caption), text = ToQString(box.Text);
        setWindowTitle(caption);
        // The window manager tells the frame while the dialog is built. A
        // window of fixed size has a frame of its own (no resize handle), so
        // the dialog is fixed from the start; its size follows.
        setFixedSize(size());
        AskFrameExtents(this);
        setAccessibleName(caption);
        setAccessibleDescription(text);

        TWidgetSet &ws = WidgetSet();
        TMessageMetrics metrics;
        metrics.PixelsPerInch = ws.ScreenPixelsPerInch();
        metrics.Screen = ws.ScreenRect();
        metrics.WorkArea = ws.WorkArea();

        TFont font = MessageFont();
        font.Height = TScale::OfDensity(metrics.PixelsPerInch).FontHeight(font.Height);
        setFont(ToQFont(font));

        auto *body = new MessageText(box.Text, ToQFont(font), MessageWrapWidth(metrics.PixelsPerInch, metrics.Screen));
        body->setAccessibleName(text);
        metrics.Text = {body->TextWidth(), int(std::min(std::ceil(body->TextHeight()), double(INT_MAX / 2)))};
        auto *ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setDefault(true);
        ok->setAutoDefault(true);
        metrics.ButtonHint = {ok->sizeHint().width(), ok->sizeHint().height()};
        connect(ok, &QPushButton::clicked, this, [this] { done(1); });
        metrics.ScrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        metrics.CaptionWidth = CaptionWidth(box, metrics, caption);

        const TMessageLayout layout = LayOutMessageBox(box, metrics);
        if (box.Icon != TMessageIcon::None) {
            auto *image = new QLabel(this);
            image->setObjectName(QStringLiteral("icon"));
            image->setAccessibleName(ToQString(IconName(box.Icon)));
            image->setPixmap(DrawIcon(box.Icon, layout.Icon.Width));
            image->setGeometry(layout.Icon.Left, layout.Icon.Top, layout.Icon.Width, layout.Icon.Height);
        }
        body->setParent(this);
        body->SetPane(QRect(layout.Text.Left, layout.Text.Top, layout.Text.Width, layout.Text.Height),
                      layout.Scrolls ? metrics.ScrollBarWidth : 0);
        ok->setGeometry(layout.Button.Left, layout.Button.Top, layout.Button.Width, layout.Button.Height);
        setFixedSize(layout.Client.Width, layout.Client.Height);
        const TRect &screen = metrics.Screen, &work = metrics.WorkArea;
        setGeometry(QRect(CentredClientPosition(this, QRect(screen.Left, screen.Top, screen.Width, screen.Height),
                                                QRect(work.Left, work.Top, work.Width, work.Height)),
                          size()));
        ok->setFocus();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QDialog::paintEvent(event);
        LoadTitleFontSoon(windowTitle());
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->matches(QKeySequence::Copy)) {
            QGuiApplication::clipboard()->setText(ToQString(CopiedText(box)));
            return;
        }
        QDialog::keyPressEvent(event);
    }

private:
    // The caller's, which outlives the dialog: a message may hold whole
    // answers, and is not copied again.
    const TMessageBox &box;
};

// Screen readers speak an alert's caption and text as soon as it shows, as
// they do for the toolkit's own message boxes; plain widgets would be
// anonymous panes to them.
QAccessibleInterface *MessageAccessible(const QString &, QObject *object)
{
    if (auto *dialog = dynamic_cast<MessageDialog *>(object))
        return new QAccessibleWidget(dialog, QAccessible::AlertMessage);
    if (auto *body = dynamic_cast<MessageText *>(object))
        return new QAccessibleWidget(body, QAccessible::StaticText);
    return nullptr;
}

// The message boxes showing now, the innermost last.
std::vector<QDialog *> showing;

} // namespace

void ShowQtMessageBox(const TMessageBox &box)
{
    static const bool accessible = (QAccessible::installFactory(MessageAccessible), true);
    Q_UNUSED(accessible);
    UseProgramIcon();
    MessageDialog dialog(box);
    showing.push_back(&dialog);
    struct Leave {
        ~Leave() { showing.pop_back(); }
    } leave;
    // The box belongs to the window it speaks for, and stays above it.
    BelongTo(&dialog, OwningWindow(&dialog));
    dialog.show();
    LimitClientUnderOwnFrame(&dialog, dialog.size());
    dialog.exec();
}

void EndQtMessageBoxes()
{
    for (auto at = showing.rbegin(); at != showing.rend(); ++at)
        (*at)->done(0);
}

} // namespace vcl::qt
