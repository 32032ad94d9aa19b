#include "platform/NumEdit.h"

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Finally.h"
#include "platform/Formats.h"
#include "platform/Switches.h"

#include <QEvent>
#include <QLineEdit>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

// ---- TNumEdit ---------------------------------------------------------------

TNumEdit::TNumEdit(QWidget* parent) : QWidget(parent), edit(new QLineEdit(this))
{
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setTextMargins(0, 0, 0, 0);
    // A box laid out disabled still shows a value the operator must read.
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(40, 40, 40));
    pal.setColor(QPalette::Disabled, QPalette::Base, QColor(236, 236, 232));
    edit->setPalette(pal);
    showText(FormatFloat(format, value));
    recorded = edit->text();
    setFocusProxy(edit);
    QObject::connect(edit, &QLineEdit::editingFinished, this, [this] { commitTyped(); });
    resize(64, 21);
}

// The editor loses its focus while the box is torn down; what it then
// finishes editing must not reach a half-destroyed box.
TNumEdit::~TNumEdit() { QObject::disconnect(edit, nullptr, this, nullptr); }

QString TNumEdit::Text() const { return edit->text(); }

int TNumEdit::ValueAsInt() const { return RoundHalfEven(value); }

void TNumEdit::setValue(double v)
{
    if (std::isnan(v) || v == value) return;
    if (hasLimits) v = std::clamp(v, lo, hi);
    if (v == value) return;
    value = v;
    const QString text = FormatFloat(format, value);
    showText(text);
    // The text shown when this assignment ends is what the next one is
    // compared with; a nested assignment has already recorded its own.
    Finally record{[this] { recorded = edit->text(); }};
    if (text != recorded) {
        if (auto handler = OnValueChanged) handler(this);
    }
}

void TNumEdit::setFormat(const QString& pattern)
{
    format = pattern;
    showText(FormatFloat(format, value));
    recorded = edit->text();
}

bool TNumEdit::TypingAllowed() const { return !edit->isReadOnly(); }

void TNumEdit::setTypingAllowed(bool on)
{
    edit->setReadOnly(!on);
    edit->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

void TNumEdit::setLimits(double low, double high)
{
    hasLimits = true;
    lo = std::min(low, high);
    hi = std::max(low, high);
    if (value < lo || value > hi) setValue(std::clamp(value, lo, hi));
}

bool TNumEdit::takes(double typed) const
{
    if (!std::isfinite(typed)) return false;
    return !feedsSingle || std::fabs(typed) <= std::numeric_limits<float>::max();
}

void TNumEdit::commitTyped()
{
    const QString shown = FormatFloat(format, value);
    const QString typed = edit->text().trimmed();
    if (typed == shown) return;
    bool ok = false;
    double v = QLocale().toDouble(typed, &ok);
    if (!ok) v = QLocale::c().toDouble(typed, &ok);
    if (ok && takes(v)) HandleEvent([this, v] { setValue(v); });
    // Refused text, an unchanged value or a clamped one: show the value held.
    const QString now = FormatFloat(format, value);
    if (edit->text() != now) showText(now);
}

void TNumEdit::showText(const QString& text)
{
    // The timers set the motor boxes every tick, often to values that show
    // alike: the same text needs no new font fit. While the operator is in
    // the box, setText still puts the cursor at the end.
    if (text == edit->text() && !edit->hasFocus()) return;
    edit->setText(text);
    fitText();
}

void TNumEdit::fitText()
{
    // Narrow boxes (42 pixels for "178.25") keep every digit in view.
    const QFont f = FitFont(font(), edit->text(), edit->width() - 8);
    if (f != edit->font()) edit->setFont(f);
}

void TNumEdit::resizeEvent(QResizeEvent*)
{
    edit->setGeometry(rect());
    fitText();
}

void TNumEdit::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::FontChange) fitText();
    QWidget::changeEvent(e);
}

// ---- TNumSpin ---------------------------------------------------------------

TNumSpin::TNumSpin(QWidget* parent) : TNumEdit(parent), buttons(new TSpinButton(this))
{
    // Typed text counts before a step.
    buttons->OnTopClick = [this](QObject*) {
        commitTyped();
        StepUp();
    };
    buttons->OnBottomClick = [this](QObject*) {
        commitTyped();
        StepDown();
    };
    resize(80, 21);
}

void TNumSpin::StepUp() { setValue(Value() + increment); }
void TNumSpin::StepDown() { setValue(Value() - increment); }

void TNumSpin::resizeEvent(QResizeEvent*)
{
    const int w = std::clamp(height() * 3 / 4, 13, 17);
    editor()->setGeometry(0, 0, width() - w, height());
    buttons->setGeometry(width() - w, 0, w, height());
    fitText();
}
