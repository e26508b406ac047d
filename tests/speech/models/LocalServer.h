#pragma once

#include <QProcess>

#include <filesystem>
#include <string>
#include <vector>

namespace qc::speech::test {

// speechserver.py serving a folder on 127.0.0.1 for the life of the value.
class LocalServer {
public:
    explicit LocalServer(const std::filesystem::path& root);
    ~LocalServer();
    bool running() const { return port_ > 0; }
    std::string url(const std::string& name = "") const;
    // How many times the server was asked for `name`.
    int hits(const std::string& name) const;

private:
    QProcess process_;
    int port_ = 0;
};

std::filesystem::path serverScript();
// Writes a zip archive; an entry is NAME=TEXT, NAME@zeros=COUNT (zero bytes, which compress to
// almost nothing) or NAME->TARGET (a symbolic link).
bool makeZip(const std::filesystem::path& out, const std::vector<std::string>& entries);
// Letters that barely compress, so a part takes a while to trickle from the slow server.
std::string randomText(std::size_t length);
std::string sha256Of(const std::filesystem::path& file);
void writeText(const std::filesystem::path& file, const std::string& text);

} // namespace qc::speech::test
