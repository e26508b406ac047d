/*
 * Evaluates a spring's motion in closed form and plays it on a Qt animation. The animation counts
 * elapsed seconds from 0 to the settle time, and each tick maps them through progress() onto the
 * stretch between from_ and target_. The settle time is computed once, as it does not depend on
 * the distance.
 */
#include "ui-kit/common/Spring.h"

#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace qc {

double Spring::progress(double t) const
{
    if (t <= 0) return 0;
    const double w0 = 2 * std::numbers::pi / response;
    const double z = damping;
    if (z >= 1.0) {
        // Critical damping needs its own formula: in the general one below, r1 and r2 would be
        // equal and the division would be by zero.
        if (z == 1.0) return 1 - (1 + w0 * t) * std::exp(-w0 * t);
        const double s = w0 * std::sqrt(z * z - 1);
        const double r1 = -z * w0 + s, r2 = -z * w0 - s;
        return 1 - (r2 * std::exp(r1 * t) - r1 * std::exp(r2 * t)) / (r2 - r1);
    }
    const double wd = w0 * std::sqrt(1 - z * z);
    return 1 - std::exp(-z * w0 * t) * (std::cos(wd * t) + z * w0 / wd * std::sin(wd * t));
}

double Spring::settleTime() const
{
    // Step until the last excursion beyond the tolerance lies a full response behind.
    double last = 0;
    // The time limit ends the search for springs that hardly settle.
    for (double t = 0; t < 10 * response + 1; t += 0.001) {
        // One sample within tolerance proves nothing, since an underdamped spring crosses 1 while
        // still swinging.
        if (std::abs(1 - progress(t)) > 0.001) last = t;
        else if (t - last > response) break;
    }
    return last + 0.001;
}

SpringValue::SpringValue(QObject* owner, Spring spring, double initial, std::function<void()> onStep)
    : spring_(spring), value_(initial), from_(initial), target_(initial), onStep_(std::move(onStep)),
      animation_(new QVariantAnimation(owner))
{
    const double seconds = spring_.settleTime();
    animation_->setStartValue(0.0);
    animation_->setEndValue(seconds);
    animation_->setDuration(int(std::ceil(seconds * 1000)));
    QObject::connect(animation_, &QVariantAnimation::valueChanged, animation_, [this](const QVariant& v) {
        const double t = v.toDouble();
        // Lands exactly on the target, where the formula would still be up to a thousandth short.
        const double p = t >= animation_->endValue().toDouble() ? 1.0 : spring_.progress(t);
        value_ = from_ + (target_ - from_) * p;
        if (onStep_) onStep_();
    });
}

SpringValue::~SpringValue()
{
    // The animation belongs to the owner, which may outlive this value for a moment.
    QObject::disconnect(animation_, nullptr, nullptr, nullptr);
    // The callback captures this value, hence the disconnect before stopping. The animation must
    // still exist here; it does when the value is a member of its owner, as members are destroyed
    // before QObject deletes its children.
    animation_->stop();
}

bool SpringValue::running() const { return animation_->state() == QAbstractAnimation::Running; }

void SpringValue::setTarget(double target, bool animated)
{
    // A repeated target leaves a running move alone instead of starting its clock again.
    if (target == target_ && (running() || value_ == target)) return;
    // Stopping first matters, because start() does nothing on a running animation. A move reversed
    // at 0.6 then sets out from 0.6, at rest, without a jump.
    animation_->stop();
    target_ = target;
    from_ = value_;
    if (!animated) {
        value_ = target;
        if (onStep_) onStep_();
        return;
    }
    animation_->start();
}

}  // namespace qc
