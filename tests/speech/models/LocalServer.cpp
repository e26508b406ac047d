/*
 * Runs the helper web server in a child python3 process and makes the files that tests put through
 * it. The constructor starts the script and learns its port from the first line it prints; url()
 * and hits() both build on that port. The free functions write zip archives, repeatable text and
 * plain files, and compute a file's digest.
 */
#include "LocalServer.h"

#include "speech/models/Transfer.h"

#include <QStringList>

#include <archive.h>
#include <archive_entry.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>

namespace qc::speech::test {

std::filesystem::path serverScript()
{
    // Without QC_SOURCE_DIR the path is relative to the current directory.
    const char* source = std::getenv("QC_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests" / "speech" / "models" / "speechserver.py";
}

LocalServer::LocalServer(const std::filesystem::path& root)
{
    process_.start("python3", {QString::fromStdString(serverScript().string()), "serve", QString::fromStdString(root.string())});
    if (!process_.waitForStarted(30000))
        return;
    // Ends at a full line, or when a wait fails because 30 seconds pass without output or the
    // process ends.
    while (!process_.canReadLine() && process_.waitForReadyRead(30000)) {
    }
    // With no line to read this gives 0, which running() reports as not running.
    port_ = QString::fromUtf8(process_.readLine()).trimmed().toInt();
}

LocalServer::~LocalServer()
{
    process_.kill();
    // Waits for the killed child to end before process_ is destroyed.
    process_.waitForFinished(5000);
}

std::string LocalServer::url(const std::string& name) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + name;
}

int LocalServer::hits(const std::string& name) const
{
    std::string body;
    auto fetched = fetchBody(url("hits/" + name), nullptr);
    // -1 means the request itself failed, so it can't be mistaken for a count of 0.
    return fetched ? std::atoi(fetched->second.c_str()) : -1;
}

bool makeZip(const std::filesystem::path& out, const std::vector<std::string>& entries)
{
    // Written with libarchive rather than a script: the tests start no extra interpreter per
    // archive, and the writer keeps names as given ("../x", "/x"), which the unpacking must refuse.
    std::unique_ptr<struct archive, decltype(&archive_write_free)> writer(archive_write_new(), archive_write_free);
    archive_write_set_format_zip(writer.get());
    if (archive_write_open_filename(writer.get(), out.c_str()) != ARCHIVE_OK)
        return false;
    for (const std::string& e : entries) {
        std::unique_ptr<struct archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), archive_entry_free);
        std::string name;
        std::string body;
        // Tested first, so "a=b->c" is a link named "a=b" to "c".
        if (auto link = e.find("->"); link != std::string::npos) {
            name = e.substr(0, link);
            archive_entry_set_filetype(entry.get(), AE_IFLNK);
            archive_entry_set_symlink(entry.get(), e.substr(link + 2).c_str());
            archive_entry_set_size(entry.get(), 0);
        } else {
            if (auto zeros = e.find("@zeros="); zeros != std::string::npos) {
                name = e.substr(0, zeros);
                // "big@zeros=1000" becomes "big" holding 1000 zero bytes.
                body.assign(std::stoul(e.substr(zeros + 7)), '\0');
            } else {
                // The first '=' splits, so "a=b=c" is "a" holding "b=c".
                const auto eq = e.find('=');
                name = e.substr(0, eq);
                body = e.substr(eq + 1);
            }
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            archive_entry_set_size(entry.get(), la_int64_t(body.size()));
        }
        archive_entry_set_pathname(entry.get(), name.c_str());
        archive_entry_set_perm(entry.get(), 0644);
        if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK)
            return false;
        if (!body.empty() && archive_write_data(writer.get(), body.data(), body.size()) < 0)
            return false;
    }
    // Closing writes the zip's central directory, so its result counts too; freeing the writer
    // alone would lose a failure here.
    return archive_write_close(writer.get()) == ARCHIVE_OK;
}

std::string randomText(std::size_t length)
{
    // The fixed seed gives the same text for the same length on every run.
    std::mt19937 random(43);
    std::string out(length, 'a');
    for (char& c : out)
        c = char('a' + random() % 26);
    return out;
}

std::string sha256Of(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    Sha256 hash;
    hash.add(bytes.data(), bytes.size());
    return hash.hex();
}

void writeText(const std::filesystem::path& file, const std::string& text)
{
    // The temporary stream closes at the end of the statement, so the text is flushed before
    // returning.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

} // namespace qc::speech::test
