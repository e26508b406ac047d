#pragma once

#include "ui-kit/buttons/ButtonStyle.h"
#include "ui-kit/common/Spring.h"
#include "ui-kit/theme/Theme.h"

#include <QAbstractButton>

#include <memory>

namespace qc {

class OverhangEffect;

// A plain button drawn entirely by a ButtonStyle. The label is shown as given: "&" is text, not
// a shortcut marker.
class StyledButton : public QAbstractButton {
    Q_OBJECT
public:
    StyledButton(ButtonLabel label, std::shared_ptr<const ButtonStyle> style, QWidget* parent = nullptr);

    // A new look (e.g. the same style turned on); a change of its active look animates.
    void setStyle(std::shared_ptr<const ButtonStyle> style, bool animated = true);
    void setLabel(ButtonLabel label);
    const ButtonLabel& label() const { return label_; }
    bool isHovering() const { return hovering_; }
    // For a button that stands for something on or off: whether it is on.
    bool isToggle() const { return style_->isToggle(); }
    bool isOn() const { return style_->activeTarget() > 0.5; }
    ButtonState state() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr double kDisabledOpacity = Theme::kDisabledOpacity;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ButtonLabel label_;
    std::shared_ptr<const ButtonStyle> style_;
    bool hovering_ = false;
    SpringValue active_;
    OverhangEffect* glow_;
};

}  // namespace qc
