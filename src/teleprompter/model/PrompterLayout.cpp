/*
 * Converts between word positions and scroll offsets by linear interpolation within a line. y
 * finds the line by word and wordPosition finds it by offset; both then take that line's extent
 * from lineSpan, and both give 0 when there are no words or lines.
 */
#include "teleprompter/model/PrompterLayout.h"

#include <algorithm>
#include <cmath>

namespace qc::teleprompter {

int PrompterLayout::lineOfWord(int word) const
{
    if (lineFirstWord.size() < 2)
        return 0;
    int lo = 0;
    int hi = int(lineFirstWord.size()) - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (word < lineFirstWord[mid])
            hi = mid - 1;
        else
            lo = mid;
    }
    return lo;
}

void PrompterLayout::lineSpan(int line, int& first, int& span, double& top, double& bottom) const
{
    first = lineFirstWord[line];
    const int next = line + 1 < int(lineFirstWord.size()) ? lineFirstWord[line + 1] : wordCount;
    span = next - first;
    top = lineTops[line];
    bottom = line + 1 < int(lineTops.size()) ? lineTops[line + 1] : top + lineHeight;
}

double PrompterLayout::y(double p) const
{
    if (wordCount < 1 || lineTops.empty())
        return 0;
    const double clamped = p > 0 ? std::min(p, double(wordCount)) : 0.0; // NaN becomes 0
    // A position equal to wordCount belongs to no word, so it uses the last word's line and lands
    // on its bottom.
    const int w = std::min(wordCount - 1, int(std::floor(clamped)));
    int first = 0, span = 0;
    double top = 0, bottom = 0;
    lineSpan(lineOfWord(w), first, span, top, bottom);
    // On a line of words 5 to 8 from 40 to 80 points, position 7 gives (7 - 5) / 4 = 0.5, so 60.
    const double f = std::clamp((clamped - first) / (span > 1 ? span : 1), 0.0, 1.0);
    return top + f * (bottom - top);
}

double PrompterLayout::wordPosition(double offset) const
{
    if (wordCount < 1 || lineTops.empty())
        return 0;
    int line = 0;
    while (line + 1 < int(lineTops.size()) && lineTops[line + 1] <= offset)
        ++line;
    int first = 0, span = 0;
    double top = 0, bottom = 0;
    lineSpan(line, first, span, top, bottom);
    double d = offset - top;
    const double h = bottom - top;
    // A line at most one point high is not divided by, which rules out a zero height.
    if (h > 1)
        d /= h;
    d = std::clamp(d, 0.0, 1.0);
    return std::min(first + d * span, double(wordCount));
}

} // namespace qc::teleprompter
