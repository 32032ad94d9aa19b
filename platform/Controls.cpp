/*
 * Implements a painted status bar, a group box that draws its own caption, a radio group and a
 * gradient fill, plus FitFont. The status bar and the group box draw their frames in paintEvent
 * from the palette. The group box caches its caption's measured rectangle, so frequent child
 * repaints skip measuring the text, and skip drawing it when they miss the caption. The radio
 * group wraps a QButtonGroup whose button ids are the item indexes, and only clicks reach OnClick,
 * through HandleEvent.
 */
#include "platform/Controls.h"

#include "platform/Application.h"

#include <QButtonGroup>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

QFont FitFont(QFont f, const QString& text, int room)
{
    // The size is turned into pixels first, so a font given in points still steps a pixel at a
    // time: a 12-pixel font that is too wide tries 11, then 10, and so on until the text fits or
    // the size reaches 7.
    int px = QFontInfo(f).pixelSize();
    f.setPixelSize(px);
    while (px > 7 && QFontMetrics(f).horizontalAdvance(text) > room) f.setPixelSize(--px);
    return f;
}

// ---- TStatusBar

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
}

void TStatusBar::addPanel(int width, const QString& text)
{
    panels.push_back({width, text});
    update();
}

QString TStatusBar::PanelText(int i) const
{
    return i >= 0 && i < PanelCount() ? panels[i].text : QString();
}

void TStatusBar::setPanelText(int i, const QString& text)
{
    // An out-of-range index is ignored, and an unchanged text skips the repaint.
    if (i < 0 || i >= PanelCount() || panels[i].text == text)
        return;
    panels[i].text = text;
    update();
}

void TStatusBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette pal = palette();
    int x = 0;
    for (int i = 0; i < PanelCount(); ++i) {
        // The last panel takes the rest of the bar.
        const int w = i == PanelCount() - 1 ? std::max(panels[i].width, width() - x) : panels[i].width;
        // Leaves two pixels between neighbouring panels.
        const QRect r(x, 0, w - 2, height());
        // Sunken: dark above and left, light below and right.
        p.setPen(pal.color(QPalette::Dark));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        p.setPen(pal.color(QPalette::WindowText));
        const QRect textRect = r.adjusted(3, 1, -2, -1);
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(panels[i].text, Qt::ElideRight, textRect.width()));
        x += w;
    }
}

// ---- TGroupBox

TGroupBox::TGroupBox(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

// The frame's top line runs through the middle of the caption's line height.
int TGroupBox::FrameTop() const { return fontMetrics().height() / 2; }

QRect TGroupBox::CaptionRect() const
{
    // An empty title has no caption area, so paintEvent draws no caption.
    if (title().isEmpty())
        return {};
    // The caption's ink with a pixel of air, so a child just below the
    // caption's line is not counted as touching it.
    if (caption.rect.isNull() || caption.title != title() || caption.font != font()) {
        const QFontMetrics fm = fontMetrics();
        caption = {title(), font(),
                   fm.tightBoundingRect(title()).translated(CaptionX, fm.ascent()).adjusted(-1, -1, 1, 1)};
    }
    return caption.rect;
}

void TGroupBox::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    const QPalette& pal = palette();
    // An etched frame: a dark line with a light one inside it.
    const QRect r = rect().adjusted(0, FrameTop(), -2, -2);
    p.setPen(pal.color(QPalette::Mid));
    p.drawRect(r);
    p.setPen(pal.color(QPalette::Light));
    p.drawRect(r.translated(1, 1));
    // A child's repaint (an LED that flips every tick) seldom reaches the caption.
    const QRect caption = CaptionRect();
    // The caption is redrawn only when the repaint area comes within three pixels of it.
    if (caption.isEmpty() || !e->rect().intersects(caption.adjusted(-3, -3, 3, 3)))
        return;
    // The window colour, one pixel wider on each side, blanks the frame line where it would cross
    // the caption.
    p.fillRect(caption.adjusted(-1, 0, 1, 0), pal.color(QPalette::Window));
    p.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(QPoint(CaptionX, fontMetrics().ascent()), title());
}

// ---- TRadioGroup

TRadioGroup::TRadioGroup(const QString& caption, QWidget* parent)
    : QWidget(parent), group(new QButtonGroup(this)), box(new QGroupBox(caption, this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box);
    // An inner layout owned by the box, which setItems fills with buttons.
    new QVBoxLayout(box);
    // Only the operator's click reaches OnClick; setChecked from code emits no click.
    QObject::connect(group, &QButtonGroup::idClicked, this, [this](int) {
        HandleEvent([this] {
            if (OnClick)
                OnClick(this);
        });
    });
}

void TRadioGroup::setItems(const QStringList& newItems)
{
    // Remembers the checked index (-1 when none is checked) so the same position is checked again
    // if it still exists.
    const int old = ItemIndex();
    for (QAbstractButton* b : group->buttons()) {
        group->removeButton(b);
        // Each button is deleted, not only removed from the group, since its parent is the box.
        delete b;
    }
    items = newItems;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box);
        box->layout()->addWidget(b);
        // Ids equal the item indexes, so checkedId and button(i) map straight to items.
        group->addButton(b, i);
    }
    if (old >= 0 && old < items.size())
        setItemIndex(old);
}

int TRadioGroup::ItemIndex() const { return group->checkedId(); }

void TRadioGroup::setItemIndex(int i)
{
    if (i == -1) {
        if (QAbstractButton* b = group->checkedButton()) {
            // An exclusive group does not let its checked button be unchecked, so exclusivity is
            // lifted for that one change.
            group->setExclusive(false);
            b->setChecked(false);
            group->setExclusive(true);
        }
        return;
    }
    // Any other index with no button leaves the selection unchanged.
    if (QAbstractButton* b = group->button(i))
        b->setChecked(true);
}

void TRadioGroup::ClickItem(int i)
{
    // click emits idClicked, so OnClick runs as it does for the operator; an index with no button
    // does nothing.
    if (QAbstractButton* b = group->button(i))
        b->click();
}

// ---- TGradient

TGradient::TGradient(QWidget* parent) : QWidget(parent) {}

void TGradient::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!Active) {
        p.fillRect(rect(), StartColor);
        return;
    }
    // The gradient spans the full width when Horizontal is set, otherwise the full height.
    QLinearGradient g(0, 0, Horizontal ? width() : 0, Horizontal ? 0 : height());
    g.setColorAt(0, StartColor);
    g.setColorAt(1, EndColor);
    p.fillRect(rect(), g);
}
