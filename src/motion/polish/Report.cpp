/*
 * Joins the counts of a polish into one sentence, leaving out those that are zero.
 */
#include "motion/polish/Report.h"

namespace qc::CursorPolish {

std::string Report::summary() const
{
    std::string out;
    // The noun brings its own leading space and the plural is only an ending, so 2 with " click"
    // and "s" gives "2 clicks". Commas go only between pieces.
    const auto piece = [&](int n, const char* noun, const char* plural, const std::string& rest) {
        if (n <= 0)
            return;
        if (!out.empty())
            out += ", ";
        out += std::to_string(n) + noun + (n != 1 ? plural : "") + rest;
    };
    piece(clicksMoved, " click", "s", " moved to where the text starts");
    // The verb takes its ending when the noun doesn't: "1 typing stretch ends", "2 typing
    // stretches end".
    piece(endsPlaced, " typing stretch", "es",
          std::string(" end") + (endsPlaced == 1 ? "s" : "") + " with the cursor at the end of the text");
    piece(driftRemoved, " move", "s", " while typing held still");
    piece(straysIgnored, " stray click", "s", " left out");
    piece(hidesExtended, " cursor hide", "s", " stretched to cover the move to the end of the text");
    piece(hiddenRemoved, " point", "s", " inside cuts removed");
    piece(circlesCleaned, " circling motion", "s", " redrawn as a clean circle");
    piece(hesitationsRemoved, " hesitation", "s", " smoothed");
    return out.empty() ? "The cursor path was already clean." : out + ".";
}

} // namespace qc::CursorPolish
