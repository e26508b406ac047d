/*
 * Turns the QC_BETA_BUILD macro into a bool; undefined counts as not beta.
 */
#include "services/build/BuildChannel.h"

#ifndef QC_BETA_BUILD
#define QC_BETA_BUILD 0
#endif

namespace qc::BuildChannel {

bool isBeta()
{
    static const bool beta = QC_BETA_BUILD == 1;
    return beta;
}

} // namespace qc::BuildChannel
