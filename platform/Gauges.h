#pragma once
// Dial and bar gauges. A gauge draws its own value as its own hand and holds
// it within its range; hand elements are further hands on the same scale
// that take any value and raise OnChange on every assignment.
//
// Angles are in degrees, clockwise from 9 o'clock (90 is 12 o'clock), and a
// dial's scale runs clockwise from ScaleStart (Min) to ScaleEnd (Max).

#include <QColor>
#include <QPainterPath>
#include <QImage>
#include <QRegion>
#include <QString>
#include <QTransform>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class TCustomGauge;

// A hand's drawn shape in its own frame (pointing along +x from the
// origin): the blade with its tail. Built once per look and size; painting
// only places it.
struct THandShape {
    QPainterPath fill;
    QRectF bounds;  // its outline's pen included
};

// The shape last built for a set of needle measures, and the hand last
// drawn with it: a hand that did not move is copied, not drawn again.
struct THandShapeCache {
    std::array<double, 6> key{};
    bool built = false;
    THandShape shape;
    struct Sprite {
        QImage image;
        QRect box;  // where it goes on the widget
        double value = 0;
        QColor colour;
        int generation = -1;
        QSize size;
    } sprite;
};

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

    // Look. Length is relative to the gauge (1.0 = the scale's radius, or a
    // bar's full reach); the tail indent is relative to the hub's radius (the
    // blade starts that far out); widths and the tail length in pixels. The
    // blade's width runs from TailWidth at the centre to TipWidth at the tip.
    // An invalid SelectedColor follows Color; an invalid HotColor is Color
    // lightened; an invalid Color counts as fully transparent.
    QColor Color = Qt::black;          // fully transparent allowed
    QColor SelectedColor;              // while selected
    QColor HotColor;                   // under the mouse (also when selected)
    double Length = 0.9;
    double TailIndentSize = 0.0;
    double TipWidth = 2;
    double TailLength = 12;
    double TailWidth = 6;
    void setColor(const QColor& c);
    void setSelectedColor(const QColor& c);
    void setHotColor(const QColor& c);
    void setLength(double v);
    void setTailIndentSize(double v);
    void setTipWidth(double v);
    void setTailLength(double v);
    void setTailWidth(double v);

    // Where hands lie on one another, a press takes (and the mouse lights)
    // the one of the highest PickOrder; among equals the one drawn on top.
    int PickOrder = 0;
    void setPickOrder(int order) { PickOrder = order; }

    // The colour the hand is drawn in now.
    QColor ShownColor() const;

private:
    friend class TCustomGauge;
    TCustomGauge* gauge;
    double value = 0;
    mutable THandShapeCache shapeCache;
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
    // The own value is held within the new range (unless Loading).
    void setRange(double lo, double hi);

    // The own value, held within the range (a value outside becomes the
    // nearer end) except while Loading; ending Loading brings it back in.
    double Value() const { return value; }
    void setValue(double v);
    bool Loading() const { return loading; }
    void setLoading(bool on);

    QString Caption() const { return caption; }
    void setCaption(const QString& c);
    // Count of labelled ticks, both ends included.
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
    TGaugeHand* HotHand() const { return hot; }

    // The scale value under a point of the widget (clamped to the range).
    virtual double ValueAt(QPointF p) const = 0;

    void handChanged();  // a hand's look changed: repaint
    // A hand moved: repaint where it stood and where it stands now.
    void handMoved(const TGaugeHand& h, double from, double to);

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
    // Which hand a press at p picks up: the one under it, else the nearest
    // on the scale; by PickOrder where several are alike. Or nullptr.
    virtual TGaugeHand* handAt(QPointF p) const;
    // The hand under the mouse at p (by PickOrder), or nullptr.
    TGaugeHand* hotAt(QPointF p) const;

    // Hand geometry: a hand's shape in its own frame (pointing along +x from
    // the origin) and the transform that places it on the widget.
    virtual QTransform handTransform(double v) const = 0;
    virtual double handScale() const = 0;  // pixels per unit of Length
    const THandShape& handShape(const TGaugeHand& h) const;
    const THandShape& ownHandShape() const;
    // The pixels a hand of this shape at v paints, its shadow included.
    QRegion handRegion(const THandShape& s, double v) const;
    QRect handBounds(const THandShape& s, double v) const;  // within the widget
    // Repaint what the own value's drawing covers at `from` and at `to`.
    virtual void ownValueMoved(double from, double to);
    bool showing() const;
    double clampToRange(double v) const;
    double fraction(double v) const;  // 0 at Min, 1 at Max, clamped
    // Draws a hand of this cache's shape at v, or copies it when it was
    // last drawn alike.
    void paintHand(QPainter& p, THandShapeCache& cache, double v, const QColor& c) const;
    void paintHand(QPainter& p, const TGaugeHand& h) const;
    void paintOwnHand(QPainter& p) const;
    // Where hands may paint (a bar's hands pass under its bezel).
    virtual QRect handClip() const { return rect(); }
    // Draws `img` with its top-left at `at`, over the repainted pixels only.
    void blit(QPainter& p, const QRegion& where, QPoint at, const QImage& img) const;
    virtual double hubRadius() const { return 0; }
    virtual bool wraps() const { return false; }  // Min and Max meet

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
    // Counts the face's invalidations: a layout cached with an older count
    // is stale.
    int FaceGeneration() const { return faceGeneration; }

    TGaugeHand* hot = nullptr;
    QRegion painting;  // what the paint under way must cover

private:
    double min = 0, max = 100, value = 0;
    bool loading = false;
    QString caption;
    int majorTicks = 10;
    std::vector<std::unique_ptr<TGaugeHand>> hands;
    TGaugeHand* selected = nullptr;
    bool dragging = false;
    QImage face;
    int faceGeneration = 0;
    mutable THandShapeCache ownShapeCache;
};

class TAngularGauge : public TCustomGauge {
public:
    explicit TAngularGauge(QWidget* parent = nullptr);
    TGaugeHand* addHand() { return addHandOf<TGaugeHand>(); }

    // Scale angles: 0 to 180 is the upper half circle with Min at 9 o'clock;
    // start = end = 90 is a full circle with both ends at 12 o'clock.
    double ScaleStart() const { return scaleStart; }
    double ScaleEnd() const { return scaleEnd; }
    void setScaleAngles(double start, double end);

    double ValueAt(QPointF p) const override;

    // Where the scale sits in the widget.
    QPointF Centre() const;
    double Radius() const;
    double Sweep() const;  // degrees, (0, 360]

protected:
    QTransform handTransform(double v) const override;
    double handScale() const override { return Radius(); }
    double hubRadius() const override;
    bool wraps() const override { return Sweep() >= 360; }
    void paintFace(QPainter& p) override;
    void paintHands(QPainter& p) override;

private:
    struct Geometry { QPointF centre; double radius; };
    Geometry geometry() const;
    double angleOf(double v) const;  // scale angle of a value
    void paintHub(QPainter& p);
    double scaleStart = 0, scaleEnd = 180;
    // The hub as last drawn, copied over the hands while the face stays.
    QImage hub;
    QRect hubBox;
    int hubGeneration = -1;
};

class TLinearGauge : public TCustomGauge {
public:
    explicit TLinearGauge(QWidget* parent = nullptr);
    TLinearGaugeHand* addHand() { return addHandOf<TLinearGaugeHand>(); }
    double ValueAt(QPointF p) const override;  // vertical bar, Min at the bottom

    // Where the scale sits: its top (Max) and bottom (Min) rows and the
    // track's left and right edges.
    double ScaleTop() const;
    double ScaleBottom() const;
    QRectF Track() const;

protected:
    QTransform handTransform(double v) const override;
    double handScale() const override;
    void ownValueMoved(double from, double to) override;
    QRect handClip() const override { return rect().adjusted(6, 6, -6, -6); }
    void paintFace(QPainter& p) override;
    void paintHands(QPainter& p) override;

private:
    struct BarLayout {
        double top, bottom;       // rows of Max and Min
        double labelRight;        // labels end here
        QRectF track;
        double base;              // the hands' bases stand here
        double captionHeight;
    };
    // Measured from the label texts once per face and size.
    const BarLayout& bar() const;
    mutable BarLayout barCache{};
    mutable int barGeneration = -1;
    mutable QSize barSize;
    double yOf(double v) const;
    double reachRight() const;  // where the hands' bases stand
};
