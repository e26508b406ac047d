/*
 * Builds JSON rows that help an agent judge cuts against the spoken words: suggested removals of
 * fillers and retakes, and existing cuts whose edges fall within a word. Both functions work only
 * on their arguments and keep the order they are given.
 */
#include "agent/insight/TranscriptChecks.h"

#include "agent/insight/DecimalNumber.h"

namespace qc::agent {
namespace {

using Json = nlohmann::json;
using Cleanup = speech::RecordingTranscript::Cleanup;

// Recognised word edges are this loose: an edge this close to a word's own edge clips nothing.
constexpr double edgeSlack = 0.03;

// Gives the first word that holds the edge, as a pointer into the caller's list, or null. For a
// word from 1.00 to 1.40, an edge at 1.02 is within the slack and clips nothing, while 1.20 does.
// A word of 0.06 s or less can't be clipped.
const SpokenWord* clippedWord(double edge, const std::vector<SpokenWord>& words)
{
    for (const SpokenWord& word : words)
        if (word.start + edgeSlack < edge && edge < word.end - edgeSlack)
            return &word;
    return nullptr;
}

} // namespace

Json cleanupRows(const std::vector<Cleanup>& cleanup, const std::vector<double>& clickTimes, const OutputTime& out)
{
    Json rows = Json::array();
    for (const Cleanup& item : cleanup) {
        const bool retake = item.kind == Cleanup::Kind::retake;
        Json row{
            {"kind", retake ? "retake" : "filler"},
            {"t", decimal(item.start, 2)},
            {"end", decimal(item.end, 2)},
            {"out", out(item.start)},
            {"cut", item.cut},
        };
        if (item.kept)
            row["said_again_as"] = *item.kept;
        Json inside = Json::array();
        for (double t : clickTimes)
            if (t > item.start && t < item.end)
                inside.push_back(decimal(t, 2));
        // Fillers never get the warning, even with a click inside, since they have no second
        // attempt to cut instead.
        if (retake && !inside.empty()) {
            row["clicks_inside"] = std::move(inside);
            row["note"] = "the on-screen action (clicks) happens during the first attempt: cutting it loses the action "
                          "\u2014 cut the second attempt instead, or leave it";
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

Json clippedCuts(const std::vector<CutEdit>& cuts, const std::vector<SpokenWord>& words)
{
    Json rows = Json::array();
    for (const CutEdit& cut : cuts) {
        for (const bool isStart : {true, false}) {
            const double edge = isStart ? cut.start : cut.end;
            const SpokenWord* word = clippedWord(edge, words);
            if (!word)
                continue;
            const std::string wordStart = decimal(word->start, 2).dump();
            const std::string wordEnd = decimal(word->end, 2).dump();
            // The two times swap roles with the edge. For a word from 5.0 to 5.4, a cut starting
            // at 5.2 removes the whole word when moved to 5.0 and spares it at 5.4; for a cut
            // ending at 5.2 it is the reverse.
            const std::string fix = isStart
                ? "update_cut start to " + wordStart + " (cut the word) or " + wordEnd + " (keep it)"
                : "update_cut end to " + wordEnd + " (cut the word) or " + wordStart + " (keep it)";
            rows.push_back(Json{
                {"cut", cut.id.string()},
                {"edge", isStart ? "start" : "end"},
                {"at", decimal(edge, 2)},
                {"word", word->text},
                {"word_t", decimal(word->start, 2)},
                {"word_end", decimal(word->end, 2)},
                {"fix", fix},
            });
        }
    }
    // A plain string replaces the array here, so a caller must not assume rows.
    if (rows.empty())
        return "none";
    return rows;
}

} // namespace qc::agent
