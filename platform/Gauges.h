#pragma once
// Dial and bar gauges. A gauge draws its own value as its own hand and holds
// it within its range; hand elements are further hands on the same scale
// that take any value and raise OnChange on every assignment.

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class TCustomGauge;

class TGaugeHand {
public:
    using ChangeHandler =
        std::function<void(TGaugeHand* Sender, double AValue, double AMin, double AMax)>;

    explicit TGaugeHand(TCustomGauge* gauge);
    virtual ~TGaugeHand() = default;

    double Value() const { return value; }
    // Never clamped. Raises OnChange before returning, also when unchanged.
    void setValue(double v);
    ChangeHandler OnChange;
    TCustomGauge* Gauge() const { return gauge; }

    // Look. Lengths and the tail indent are relative to the gauge (1.0 =
    // the scale's radius or length); widths and the tail length in pixels.
    QColor Color = Qt::black;          // fully transparent allowed
    QColor SelectedColor = Qt::black;  // while selected
    QColor HotColor = Qt::white;       // under the mouse (also when selected)
    double Length = 0.9;
    double TailIndentSize = 0.0;
    double TipWidth = 3;
    double TailLength = 0;
    double TailWidth = 1;
    void setColor(const QColor& c);
    void setSelectedColor(const QColor& c);
    void setHotColor(const QColor& c);
    void setLength(double v);
    void setTailIndentSize(double v);
    void setTipWidth(double v);
    void setTailLength(double v);
    void setTailWidth(double v);

private:
    TCustomGauge* gauge;
    double value = 0;
};

class TLinearGaugeHand : public TGaugeHand {
public:
    using TGaugeHand::TGaugeHand;
};

class TCustomGauge : public QWidget {
public:
    explicit TCustomGauge(QWidget* parent = nullptr);
    ~TCustomGauge() override;

    double Min() const { return min; }
    double Max() const { return max; }
    void setRange(double lo, double hi);

    // The own value, held within the range (a value outside becomes the
    // nearer end) except while Loading.
    double Value() const { return value; }
    void setValue(double v);
    bool Loading() const { return loading; }
    void setLoading(bool on);

    QString Caption() const { return caption; }
    void setCaption(const QString& c);
    int MajorTicks() const { return majorTicks; }
    void setMajorTicks(int n);

    // The own hand.
    QColor OwnHandColor = Qt::blue;
    double OwnHandLength = 0.9;
    bool OwnHandVisible = true;
    void setOwnHandColor(const QColor& c);
    void setOwnHandLength(double v);
    void setOwnHandVisible(bool on);

    const std::vector<std::unique_ptr<TGaugeHand>>& Hands() const { return hands; }
    TGaugeHand* SelectedHand() const { return selected; }

    // The scale value under a point of the widget (clamped to the range).
    virtual double ValueAt(QPointF p) const = 0;

    void handChanged();  // a hand's look or value changed: repaint

protected:
    template <class H>
    H* addHandOf()
    {
        auto h = std::make_unique<H>(this);
        H* raw = h.get();
        hands.push_back(std::move(h));
        update();
        return raw;
    }
    // Which hand a press at p picks up, or nullptr.
    virtual TGaugeHand* handAt(QPointF p) const = 0;

    void paintEvent(QPaintEvent*) override;
    virtual void paintFace(QPainter& p) = 0;   // cached in a pixmap
    virtual void paintHands(QPainter& p) = 0;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void leaveEvent(QEvent*) override;
    void invalidateFace();

    TGaugeHand* hot = nullptr;

private:
    double min = 0, max = 100, value = 0;
    bool loading = false;
    QString caption;
    int majorTicks = 10;
    std::vector<std::unique_ptr<TGaugeHand>> hands;
    TGaugeHand* selected = nullptr;
    bool dragging = false;
    QPixmap face;
};

class TAngularGauge : public TCustomGauge {
public:
    explicit TAngularGauge(QWidget* parent = nullptr);
    TGaugeHand* addHand() { return addHandOf<TGaugeHand>(); }

    // Scale angles in degrees, counter-clockwise from 3 o'clock: 0 to 180 is
    // the upper half circle; start = end = 90 is a full circle with the
    // range's ends at 12 o'clock.
    double ScaleStart() const { return scaleStart; }
    double ScaleEnd() const { return scaleEnd; }
    void setScaleAngles(double start, double end);

    double ValueAt(QPointF p) const override;

protected:
    TGaugeHand* handAt(QPointF p) const override;
    void paintFace(QPainter& p) override;
    void paintHands(QPainter& p) override;

private:
    double scaleStart = 0, scaleEnd = 180;
};

class TLinearGauge : public TCustomGauge {
public:
    explicit TLinearGauge(QWidget* parent = nullptr);
    TLinearGaugeHand* addHand() { return addHandOf<TLinearGaugeHand>(); }
    double ValueAt(QPointF p) const override;  // vertical bar, Min at the bottom

protected:
    TGaugeHand* handAt(QPointF p) const override;
    void paintFace(QPainter& p) override;
    void paintHands(QPainter& p) override;
};
