#include "agent/recordings/PointerRecord.h"

#include "agent/recordings/KeptPerVersion.h"

namespace qc::agent {
namespace {

// A long take's record takes seconds to parse; an agent works on one or two takes at a time.
KeptPerVersion<std::shared_ptr<const CursorTrack>> keptRecords(3);

} // namespace

Result<std::shared_ptr<const CursorTrack>, McpError> pointerRecord(const RecordingProject& project)
{
    return keptRecords.get(project.url(RecordingProject::DataFile::cursor),
                    [](const std::filesystem::path& file) -> Result<std::shared_ptr<const CursorTrack>, McpError> {
                        auto read = CursorTrack::read(file);
                        if (!read)
                            return fail(McpError{read.error().message});
                        return std::make_shared<const CursorTrack>(std::move(*read));
                    });
}

} // namespace qc::agent
