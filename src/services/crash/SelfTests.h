#pragma once

#include <QStringList>

#include <vector>

class QObject;

namespace qc::crash {

// The self-tests of beta builds, which let a tester see each kind of report arrive: an error
// report ("--test-error"), a hang ("--test-hang") and a crash ("--test-crash").
enum class SelfTest { error, hang, crash };

// The self-tests the arguments ask for, in that order, each at most once; only switches spelled
// exactly count, and only in a beta build.
std::vector<SelfTest> selfTestsAsked(const QStringList& arguments, bool beta);

// Runs one on the calling thread: an error report whose code is the current Unix time, a
// four-second block, or a fatal stop.
void runSelfTest(SelfTest test);

// Runs the self-tests this beta build was asked for, three seconds after the event loop starts,
// one after another on the main thread. Nothing in other builds.
void scheduleSelfTests(const QStringList& arguments, QObject* owner);

} // namespace qc::crash
