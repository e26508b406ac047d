#include "platform/hotkeys/GlobalShortcuts.h"

namespace qc::hotkeys {
namespace {

// Stop first: a key that types both digits stops the take.
std::vector<KeyChord> takeChords()
{
    using namespace xkeys;
    return {{digit2, shift | control, "Ctrl+Shift+2"}, {digit1, shift | control, "Ctrl+Shift+1"}};
}

} // namespace

GlobalShortcuts::GlobalShortcuts(QObject* parent) : QObject(parent), grabs_(takeChords(), " in this take")
{
    connect(&grabs_, &KeyGrabs::activated, this,
            [this](int chord) { emit activated(chord == 0 ? ShortcutAction::stop : ShortcutAction::pause); });
}

std::vector<std::string> GlobalShortcuts::install()
{
    auto problems = grabs_.install();
    if (!grabs_.installed())
        return {"The stop and pause shortcuts don't work in this take: the X display could not be opened."};
    return problems;
}

} // namespace qc::hotkeys
