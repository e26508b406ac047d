#pragma once

#include "ui-kit/common/Binding.h"
#include "model/look/CaptionSettings.h"

#include <QString>
#include <QStringList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QLabel;

namespace qc {
class MenuLabel;
class MenuRow;
}

namespace qc::editorui {

// The font families installed on this computer, in the font database's order, without hidden
// ones; gathered once, the first time they are asked for. Main thread.
const QStringList& installedFamilies();
// The name of a built-in subtitle family: "Rounded", "Sans", "Serif", "Mono".
QString builtInName(CaptionSettings::Font font);
// The built-in families whose name holds the whole search text (any case).
std::vector<CaptionSettings::Font> matchingBuiltIns(const QString& search);
// The families whose name holds every word of the search (any case, any order).
QStringList matchingFamilies(const QStringList& families, const QString& search);

// A weight of the subtitles' 0...15 scale with its name.
struct WeightOption {
    int weight = 5;
    QString name;
    bool operator==(const WeightOption&) const = default;
};
// The weight on the 0...15 scale nearest a font database weight (100...900).
int weightOnScale(int fontWeight);
// The weights a family offers, lightest first, one per weight, from its upright faces of normal
// width (any width when it has none), named by their styles; the
// built-in weights without a family; none for a family that is not installed.
std::vector<WeightOption> weightOptions(const std::optional<std::string>& fontName);
// The weight row's label: the option nearest the stored weight (the lighter on a tie), else
// "Default".
QString weightLabel(const std::optional<int>& weight, const std::vector<WeightOption>& options);

// The searchable list of the built-in families and the installed ones, each name drawn in its
// own face. Choosing a row, or Return in the search field, writes the choice and calls `done`.
class CaptionFontPicker : public QWidget {
    Q_OBJECT
public:
    CaptionFontPicker(Binding<CaptionSettings> captions, std::function<void()> done, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return search_; }
    QListWidget* list() const { return list_; }
    // The texts of the list's rows as shown (headers included), for tests.
    QStringList rowTexts() const;
    // Chooses a built-in family (none: `family`), as a click on its row does.
    void pick(const std::optional<QString>& family, std::optional<CaptionSettings::Font> builtIn);
    void submit();

private:
    void fill();

    Binding<CaptionSettings> captions_;
    std::function<void()> done_;
    QLineEdit* search_;
    QListWidget* list_;
    QLabel* none_;
};

// "Font": the current family on a menu button that opens the picker.
class CaptionFontRow : public QWidget {
    Q_OBJECT
public:
    explicit CaptionFontRow(Binding<CaptionSettings> captions, QWidget* parent = nullptr);
    void refresh();
    MenuLabel* button() const { return button_; }
    // The open picker; none while it is closed.
    CaptionFontPicker* picker() const { return picker_.data(); }
    void toggle();

private:
    Binding<CaptionSettings> captions_;
    MenuLabel* button_;
    QPointer<CaptionFontPicker> picker_;
};

// "Weight": a menu of "Default" and the weights the chosen family offers.
MenuRow* makeCaptionWeightRow(Binding<CaptionSettings> captions);

} // namespace qc::editorui
