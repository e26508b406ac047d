#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qc::test {

// A session bus of the test's own, so nothing reaches the desktop's bus.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    const std::string& address() const { return address_; }

private:
    QProcess daemon_;
    std::string address_;
};

// Stands in for the application's end of the setup link: records each request and writes the
// reply that `reply` gives (none: no reply) to the reply file the link names.
class SetupListener : public QObject {
    Q_OBJECT
public:
    struct Received {
        std::string app;
        std::string link;
    };
    // Given a request's link, the bytes of the reply, or none.
    using Reply = std::function<std::optional<std::string>(const std::string& link)>;

    SetupListener(const std::string& busAddress, Reply reply);
    ~SetupListener() override;

    std::vector<Received> received;

public Q_SLOTS:
    void setup(const QString& app, const QString& link);

private:
    QDBusConnection connection_;
    Reply reply_;
};

} // namespace qc::test
