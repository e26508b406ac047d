/*
 * Opens a media file with FFmpeg and probes its streams, turning a failure at either step into a
 * sentence that names the file.
 */
#include "platform/movie/OpenInput.h"

#include "platform/movie/VideoEncoder.h"

#include <system_error>

namespace qc::movie {

std::string quotedName(const std::filesystem::path& file)
{
    // Folders are dropped: /a/b/take.mov gives "take.mov".
    return "\"" + file.filename().string() + "\"";
}

Result<InputPtr, MovieError> openInput(const std::filesystem::path& file)
{
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return fail(MovieError{"The file " + quotedName(file) + " does not exist."});
    AVFormatContext* raw = nullptr;
    int rc = avformat_open_input(&raw, file.c_str(), nullptr, nullptr);
    if (rc < 0)
        return fail(MovieError{"The file " + quotedName(file) + " could not be read (" + ffmpegError(rc) + ")."});
    // Owned only from here: a failed avformat_open_input has already freed its context and left
    // `raw` null.
    InputPtr format(raw);
    rc = avformat_find_stream_info(format.get(), nullptr);
    if (rc < 0)
        return fail(MovieError{"The file " + quotedName(file) + " could not be read (" + ffmpegError(rc) + ")."});
    return format;
}

} // namespace qc::movie
