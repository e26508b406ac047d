/*
 * Ties the round teleprompter button and its settings popover to one shared Teleprompter model. A
 * click passes the current enabled and editing states through afterClick and applies both answers,
 * while a right click or the accessible menu action touches only the popover. Opening builds a new
 * TeleprompterPopover, whose rows read and write the model through getter and setter pairs. The
 * model's changed signal brings the button and the popover's switch back in step with it. The
 * model is held by reference and must outlive both widgets.
 */
#include "capturebar/views/TeleprompterButton.h"

#include "capturebar/model/BarTexts.h"
#include "capturebar/model/Teleprompter.h"
#include "capturebar/views/Popover.h"
#include "ui-kit/access/ControlAccessible.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/rows/SliderRow.h"
#include "ui-kit/rows/ToggleRow.h"
#include "ui-kit/theme/Theme.h"

#include <QAccessible>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace qc::bar {

namespace {

// Callers name T themselves, as in bind<bool>: it can't be deduced from a lambda, which turns into
// a std::function only once T is known.
template <class T>
Binding<T> bind(std::function<T()> get, std::function<void(const T&)> set)
{
    return Binding<T>{std::move(get), std::move(set)};
}

// A screen reader's own action on the button is a click, the teleprompter turned on or off with
// its popover; a second action opens the popover alone, as a right click or the menu keys do.
QAccessibleInterface* teleprompterButtonAccessible(const QString& className, QObject* object)
{
    // Qt offers objects of many classes to an installed factory, so null leaves the others to
    // their own interfaces. The name carries the namespace because the meta-object reports it that
    // way, and the cast below rests on this test.
    if (className != QLatin1String("qc::bar::TeleprompterButton") || !object || !object->isWidgetType())
        return nullptr;
    auto* button = static_cast<TeleprompterButton*>(object);
    return new ControlAccessible(button, {.role = QAccessible::Button,
                                          .checked = [button] { return std::optional<bool>(button->isChecked()); },
                                          .press = [button] { button->click(); },
                                          .showMenu = [button] { button->openPopover(); }});
}

QString wholeUnit(double value, const char* unit)
{
    // The cast drops the fraction instead of rounding: 18.9 with " pt" gives "18 pt". The unit
    // brings its own leading space.
    return QString::number(qint64(value)) + unit;
}

} // namespace

TeleprompterPopover::TeleprompterPopover(Teleprompter& teleprompter, QWidget* parent)
    : QWidget(parent), teleprompter_(teleprompter)
{
    setFixedWidth(360);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(16, 16, 16, 16);
    column_->setSpacing(12);
    Teleprompter* t = &teleprompter_;
    auto* enabled = new ToggleRow("Teleprompter",
                                  QString("Your script scrolls in a floating panel while recording. It isn't recorded."),
                                  bind<bool>([t] { return t->enabled(); }, [t](bool on) { t->setEnabled(on); }), this);
    column_->addWidget(enabled);

    editor_ = new QPlainTextEdit(this);
    // Filled before textChanged is connected below; otherwise loading the stored script would
    // count as an edit and could turn the teleprompter on.
    editor_->setPlainText(teleprompter_.script());
    editor_->setPlaceholderText(QString::fromUtf8("Write or paste your script\u2026"));
    editor_->setAccessibleName("Script");
    // Tab leaves the editor instead of typing a tab, so the rows below can be reached from the
    // keyboard.
    editor_->setTabChangesFocus(true);
    editor_->setFixedHeight(170);
    QFont font;
    font.setPointSizeF(13);
    editor_->setFont(font);
    editor_->setStyleSheet(QString("QPlainTextEdit { background: %1; border: 1px solid %2; border-radius: 9px; "
                                   "padding: 6px; color: %3; } QPlainTextEdit:focus { border-color: %4; }")
                               .arg(Theme::raised().name(QColor::HexArgb), Theme::stroke().name(QColor::HexArgb),
                                    Theme::text1().name(QColor::HexArgb),
                                    QColor(Theme::accent().red(), Theme::accent().green(), Theme::accent().blue(), 178)
                                        .name(QColor::HexArgb)));
    connect(editor_, &QPlainTextEdit::textChanged, this, [this, enabled] {
        const QString script = editor_->toPlainText();
        teleprompter_.setScript(script);
        // The script is already stored here. A differing answer is applied as on, so an edit
        // doesn't switch the teleprompter off.
        if (enabledAfterScriptEdit(teleprompter_.enabled(), script) != teleprompter_.enabled()) {
            teleprompter_.setEnabled(true);
            enabled->refresh();
        }
    });
    column_->addWidget(editor_);

    column_->addWidget(new SliderRow(
        "Text size", bind<double>([t] { return t->fontSize(); }, [t](double v) { t->setFontSize(v); }), 18, 72, 2.0,
        [](double v) { return wholeUnit(v, " pt"); }, 32.0, this));
    column_->addWidget(new ToggleRow(
        "Follow my voice",
        QString("Scrolls as you read the script aloud. Recognized on this computer, never sent anywhere."),
        bind<bool>([t] { return t->followVoice(); },
                   [this, t](bool on) {
                       // The model must change first: rebuildVoiceRows reads followVoice back from
                       // it to choose the rows.
                       t->setFollowVoice(on);
                       rebuildVoiceRows();
                   }),
        this));
    rebuildVoiceRows();
    // The row is the receiver, so the connection ends with it when the popover goes and the model
    // lives on.
    connect(&teleprompter_, &Teleprompter::changed, enabled, &ToggleRow::refresh);
}

void TeleprompterPopover::rebuildVoiceRows()
{
    // The container takes its rows with it; on the first call it is null and nothing happens. It
    // can go at once because the switch whose setter leads here is not inside it.
    delete voiceRows_;
    voiceRows_ = new QWidget(this);
    auto* rows = new QVBoxLayout(voiceRows_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    Teleprompter* t = &teleprompter_;
    if (teleprompter_.followVoice()) {
        auto* line = new QHBoxLayout;
        QFont font;
        font.setPointSizeF(12.5);
        line->addWidget(plainLabel("Language", font, Theme::text1(), voiceRows_));
        line->addStretch();
        auto* language = new QComboBox(voiceRows_);
        language->setAccessibleName("Language");
        language->addItem("English");
        language->addItem("French (beta)");
        // The indexes follow the order of the items added above: 0 is English, 1 is French.
        language->setCurrentIndex(teleprompter_.language() == PrompterLanguage::french ? 1 : 0);
        // activated reports only the user's choices, so setting the index above writes nothing
        // back to the model.
        connect(language, &QComboBox::activated, this, [t](int index) {
            t->setLanguage(index == 1 ? PrompterLanguage::french : PrompterLanguage::english);
        });
        line->addWidget(language);
        rows->addLayout(line);
    } else {
        rows->addWidget(new SliderRow(
            "Speed", bind<double>([t] { return t->speed(); }, [t](double v) { t->setSpeed(v); }), 10, 300, 5.0,
            [](double v) { return wholeUnit(v, " pt/s"); }, 40.0, voiceRows_));
    }
    QFont small;
    small.setPointSizeF(11);
    QLabel* hint = plainLabel(prompterHint(teleprompter_.followVoice()), small, Theme::text2(), voiceRows_);
    hint->setWordWrap(true);
    rows->addWidget(hint);
    column_->addWidget(voiceRows_);
    // The two sets of rows can differ in height, so the window is fitted again after each
    // exchange.
    if (window())
        window()->adjustSize();
}

TeleprompterButton::TeleprompterButton(Teleprompter& teleprompter, QWidget* parent)
    : RoundButton({"text.alignleft", "text.alignleft"}, parent), teleprompter_(teleprompter)
{
    // A static local runs this once, with the first button, however many are made.
    static const bool accessible = [] {
        QAccessible::installFactory(teleprompterButtonAccessible);
        return true;
    }();
    (void)accessible;
    setAccessibleName("Teleprompter");
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Both answers come from the state before the click, so applying the first can't sway the
        // second.
        const auto next = afterClick({teleprompter_.enabled(), editing()});
        teleprompter_.setEnabled(next.enabled);
        setEditing(next.editing);
        refresh();
    });
    connect(this, &RoundButton::rightClicked, this, &TeleprompterButton::openPopover);
    connect(&teleprompter_, &Teleprompter::changed, this, &TeleprompterButton::refresh);
    refresh();
}

void TeleprompterButton::openPopover()
{
    setEditing(afterRightClick({teleprompter_.enabled(), editing()}).editing);
}

void TeleprompterButton::refresh()
{
    // The checked state is copied from the model, whatever the click itself did to the button.
    setChecked(teleprompter_.enabled());
    setToolTip(plainToolTip(prompterHelp(teleprompter_.enabled())));
}

void TeleprompterButton::setEditing(bool editing)
{
    // Past this test a closing call has a popover to close, and an opening call has none yet.
    if (editing == this->editing())
        return;
    if (!editing) {
        // Cleared first, so close() can't call back into this button halfway through.
        popover_->closed = nullptr;
        popover_->close();
        popover_ = nullptr;
        return;
    }
    auto* popover = new Popover(this);
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new TeleprompterPopover(teleprompter_, popover);
    layout->addWidget(content);
    // Covers a popover that closes by itself: editing() turns false, and the next click starts
    // from the true state.
    popover->closed = [this] { popover_ = nullptr; };
    popover_ = popover;
    popover->open();
    // The keyboard starts in the script, although the switch comes first in the column.
    content->editor()->setFocus(Qt::PopupFocusReason);
}

} // namespace qc::bar
