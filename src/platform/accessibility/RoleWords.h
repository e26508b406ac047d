#pragma once

#include <cstdint>
#include <string>

namespace qc::accessibility {

// The role word the pointer record stores for an AT-SPI role. Recordings share their role words
// with recordings made on other systems ("AXTextField", "AXButton", ...), so every AT-SPI role is
// put into that vocabulary here, once. A role without a counterpart gives "AXUnknown".
//   multiLine: the element has the multi-line state (a text view rather than a one-line field)
//   editable:  the element has the editable state (a combo box one can type into)
//   inMenuBar: the element's parent is a menu bar (a menu title rather than a submenu item)
std::string roleWord(std::uint32_t atspiRole, bool multiLine = false, bool editable = false,
                     bool inMenuBar = false);

} // namespace qc::accessibility
