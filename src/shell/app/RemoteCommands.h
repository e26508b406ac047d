#pragma once

#include <QUrl>

namespace qc {
class AppModel;
}

namespace qc::shell {

// Carries out a URL of the "quellcast" scheme: "record" sets up the area and starts a take,
// "stop" ends the running take and saves it. A refused command only writes its log line and
// changes nothing. The first "record" asks the user whether other programs may start takes,
// and the answer holds until it is changed in Settings; a take a link starts always shows the
// capture bar. True when the URL was one of these commands, whatever came of it. Main thread.
bool handleRemote(AppModel& model, const QUrl& url);

} // namespace qc::shell
