#pragma once
// Number edit and number spin box.
//
// setValue(v): v equal to the held value does nothing. Otherwise the value
// is stored (clamped to the limits, if any), the text formatted, and
// OnValueChanged raised when the new text differs from the text recorded at
// the end of the last completed assignment; then the text is recorded. A
// nested assignment (made inside OnValueChanged) therefore compares with the
// text from before the outer one.

#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;
class TSpinButton;

class TNumEdit : public QWidget {
public:
    explicit TNumEdit(QWidget* parent = nullptr);
    ~TNumEdit() override;

    double Value() const { return value; }
    void setValue(double v);
    int ValueAsInt() const;  // nearest, halves to even
    QString Text() const;    // the shown text

    QString Format() const { return format; }
    // "#0.0#", "#0.#", "#0#"; reformats the shown text, raising nothing.
    void setFormat(const QString& pattern);

    // A read-only edit shows its value but cannot be typed into.
    bool TypingAllowed() const;
    void setTypingAllowed(bool on);

    // Limits apply only when set; a value outside is brought in through
    // setValue.
    void setLimits(double lo, double hi);
    bool HasLimits() const { return hasLimits; }
    double MinValue() const { return lo; }
    double MaxValue() const { return hi; }

    // A box that feeds a 32-bit float refuses a typed number beyond the
    // float range, as it refuses text; one not finite is always refused.
    bool FeedsSingle() const { return feedsSingle; }
    void setFeedsSingle(bool on) { feedsSingle = on; }

    std::function<void(QObject* Sender)> OnValueChanged;

    QLineEdit* editor() const { return edit; }
    // Typed text is taken on Enter or when the edit loses focus: as an
    // operator's assignment (errors go to the error box). Text that is not
    // a number the box can take is refused and the shown text restored.
    void commitTyped();

protected:
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;
    void fitText();  // a narrower font when the text would not fit

private:
    bool takes(double typed) const;
    void showText(const QString& text);
    QLineEdit* edit;
    double value = 0;
    QString format = "#0.0#";
    QString recorded;
    bool hasLimits = false;
    double lo = 0, hi = 0;
    bool feedsSingle = false;
};

// A number edit with up and down buttons that step by Increment, repeating
// after 500 ms every 100 ms while held.
class TNumSpin : public TNumEdit {
public:
    explicit TNumSpin(QWidget* parent = nullptr);
    double Increment() const { return increment; }
    void setIncrement(double inc) { increment = inc; }
    void StepUp();    // setValue(Value() + Increment())
    void StepDown();
    TSpinButton* Buttons() const { return buttons; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    double increment = 1;
    TSpinButton* buttons = nullptr;
};
