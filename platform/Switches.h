#pragma once
// Spin button, LEDs and switches.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

using TNotifyEvent = std::function<void(QObject* Sender)>;

// A lamp as last drawn: lamps are copied, not drawn anew, while their
// colour and place stay.
struct TLampImage {
    QImage image;
    QRect box;
    QColor colour;
    QPointF centre;
    double radius = 0;
};

// Two arrow buttons; each press raises its event, repeating after 500 ms
// every 100 ms while held.
class TSpinButton : public QWidget {
public:
    explicit TSpinButton(QWidget* parent = nullptr);
    TNotifyEvent OnTopClick;
    TNotifyEvent OnBottomClick;
    void ClickTop();     // as a press of the top button (raises directly)
    void ClickBottom();

    // The held button's repeat, as the timer runs it; 0 none, 1 top, 2 bottom.
    void RepeatTick();
    int HeldButton() const { return held; }
    const QTimer& RepeatTimer() const { return repeat; }
    QSize sizeHint() const override { return {15, 21}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void changeEvent(QEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    bool fire(int button);  // guarded; false when the handler raised
    void stop();
    int held = 0;
    QTimer repeat;
};

// A lamp with a caption.
class TLed : public QWidget {
public:
    explicit TLed(QWidget* parent = nullptr);
    bool Checked() const { return checked; }
    void setChecked(bool on);
    QColor ColorOn = QColor(0, 255, 0);
    QColor ColorOff = QColor(0, 96, 0);
    void setColorOn(const QColor& c);
    void setColorOff(const QColor& c);
    QString Caption() const { return caption; }
    void setCaption(const QString& c);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPointF lampCentre() const;
    double lampRadius() const;
    bool checked = false;
    QString caption;
    TLampImage lampOn, lampOff;
};

// A large LED that shows, steadily, the colour that its index selects:
// 1 silver, 2 maroon, 3 yellow, 4 lime.
class TBlinkLed : public QWidget {
public:
    explicit TBlinkLed(QWidget* parent = nullptr);
    int ColorIndex() const { return colorIndex; }
    void setColorIndex(int i);
    QColor ShownColor() const;
    QString Caption() const { return caption; }
    void setCaption(const QString& c);
    void setCaptionFont(const QFont& f, const QColor& colour);
    TNotifyEvent OnClick;  // mouse click

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    bool pressed = false;
    int colorIndex = 1;
    QString caption;
    QFont captionFont;
    QColor captionColour = Qt::black;
    TLampImage lamp;
};

// A rocker: a click toggles it, then raises OnClick; setting it from code
// raises nothing.
class TRockerSwitch : public QWidget {
public:
    explicit TRockerSwitch(QWidget* parent = nullptr);
    bool Checked() const { return checked; }
    void setChecked(bool on);
    bool Vertical = true;
    QColor LedOnColor = QColor(0, 255, 0);
    QColor LedOffColor = QColor(0, 128, 0);
    TNotifyEvent OnClick;
    void Click();  // as a mouse click (raises directly)

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    bool pressed = false;
    bool checked = false;
};

// A toggle: OnStatusChanged only when the state changes, by click or code.
class TToggleSwitch : public QWidget {
public:
    explicit TToggleSwitch(QWidget* parent = nullptr);
    bool Checked() const { return checked; }
    void setChecked(bool on);
    QString Caption() const { return caption; }
    void setCaption(const QString& c);
    bool Vertical = true;  // on is up
    QString TextOn = "1", TextOff = "0";
    QColor ColorOn = QColor(0, 255, 0), ColorOff = QColor(255, 0, 0);
    TNotifyEvent OnStatusChanged;
    void Click();  // as a mouse click (raises directly)

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    bool pressed = false;
    bool checked = false;
    QString caption;
};

// A rotary switch with captioned positions. OnClick only for a mouse click,
// when the button is released, after moving to the clicked position, also
// when already there (pressing and dragging turns it along). Keys and the
// wheel leave it where it is; code sets it without an event.
class TRotarySwitch : public QWidget {
public:
    explicit TRotarySwitch(QWidget* parent = nullptr);
    QStringList Positions() const { return positions; }
    void setPositions(const QStringList& captions);
    int Position() const { return position; }
    void setPosition(int i);  // held within the positions
    // Degrees, clockwise from 9 o'clock (90 is 12 o'clock); the further
    // positions follow clockwise, StepAngle apart.
    double FirstAngle = 90;
    static constexpr double StepAngle = 45;
    QFont LabelFont;
    QColor LabelColor = Qt::black;
    TNotifyEvent OnClick;

    int PositionAt(QPointF p) const;  // -1 when no position is there
    void ClickAt(int i);              // as a mouse click on position i (raises directly)

    // Where the knob sits and where position i's caption is drawn.
    QPointF KnobCentre() const;
    double KnobRadius() const;
    QRectF LabelRect(int i) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    struct Layout {
        QPointF centre;
        double knob;
        std::vector<QRectF> labels;
    };
    Layout layout() const;
    double angleOf(int i) const { return FirstAngle + StepAngle * i; }
    QStringList positions;
    int position = 0;
    bool turning = false;
};
