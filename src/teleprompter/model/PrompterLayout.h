#pragma once

#include <vector>

namespace qc::teleprompter {

// The map between script word positions (fractional word indexes) and scroll offsets in points
// from the top of the laid-out script. One entry per text line on which a word begins.
struct PrompterLayout {
    std::vector<double> lineTops;
    std::vector<int> lineFirstWord;
    double lineHeight = 0;
    int wordCount = 0;
    friend bool operator==(const PrompterLayout&, const PrompterLayout&) = default;

    // The offset that puts a word position on the reading line.
    double y(double wordPosition) const;
    // The word position on the reading line at an offset.
    double wordPosition(double y) const;

private:
    int lineOfWord(int word) const;
    void lineSpan(int line, int& first, int& span, double& top, double& bottom) const;
};

} // namespace qc::teleprompter
