#pragma once

#include <QWidget>

namespace qc::settingsui {

// A page whose settings this build can't offer: one sentence that says so.
class UnavailablePage : public QWidget {
public:
    UnavailablePage(const QString& name, const QString& sentence, QWidget* parent = nullptr);
};

} // namespace qc::settingsui
