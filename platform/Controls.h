#pragma once
// Status bar with panels, radio group, gradient background; fitting a
// caption's font.

#include <QColor>
#include <QFont>
#include <QGroupBox>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QButtonGroup;

// `f` as a pixel size, stepped down a pixel at a time (to 7 at the least)
// until `text` fits in `room` pixels.
QFont FitFont(QFont f, const QString& text, int room);

// A group box whose children sit at laid-out coordinates from its top-left
// corner: the frame line runs at half the caption's height and the caption
// stands inset on it, so a child placed a caption's height down or more
// keeps clear of both.
class TGroupBox : public QGroupBox {
public:
    explicit TGroupBox(const QString& caption, QWidget* parent = nullptr);
    // Where the frame's top line runs and where the caption ends.
    int FrameTop() const;
    QRect CaptionRect() const;
    static constexpr int CaptionX = 8;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    // The caption's ink, measured once per caption and font: a child that
    // repaints every tick repaints the box behind it too.
    mutable struct {
        QString title;
        QFont font;
        QRect rect;
    } caption;
};

class TStatusBar : public QWidget {
public:
    explicit TStatusBar(QWidget* parent = nullptr);
    void addPanel(int width, const QString& text);
    int PanelCount() const { return int(panels.size()); }
    QString PanelText(int i) const;
    void setPanelText(int i, const QString& text);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    struct Panel { int width; QString text; };
    std::vector<Panel> panels;
};

// Setting ItemIndex from code raises nothing; a click on an item selects it
// and raises OnClick.
class TRadioGroup : public QWidget {
public:
    explicit TRadioGroup(const QString& caption, QWidget* parent = nullptr);
    void setItems(const QStringList& items);
    QStringList Items() const { return items; }
    int ItemIndex() const;
    void setItemIndex(int i);  // -1 clears; out of range selects nothing new
    std::function<void(QObject* Sender)> OnClick;
    void ClickItem(int i);     // as a mouse click on item i

private:
    QStringList items;
    QButtonGroup* group;
    QWidget* box;
};

// A two-colour gradient fill behind other controls.
class TGradient : public QWidget {
public:
    explicit TGradient(QWidget* parent = nullptr);
    QColor StartColor = Qt::white, EndColor = Qt::white;
    bool Horizontal = true;
    bool Active = true;  // off: plain StartColor

protected:
    void paintEvent(QPaintEvent*) override;
};
