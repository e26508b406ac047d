#include "platform/camera/CameraDevice.h"

#include <linux/videodev2.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

namespace qc::camera {

namespace fs = std::filesystem;

namespace {

int nodeNumber(const std::string& fileName)
{
    try {
        return std::stoi(fileName.substr(5)); // after "video"
    } catch (...) {
        return -1;
    }
}

std::string sysfsText(const std::string& node, const char* attribute)
{
    std::ifstream in("/sys/class/video4linux/" + node + "/" + attribute);
    std::string text;
    std::getline(in, text);
    return text;
}

// Whether the node captures pictures, and the driver's name for it; an empty name when the
// node could not be asked (then the caller decides from what the system tells without opening).
bool capturesVideo(const std::string& path, std::string& name)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    v4l2_capability cap{};
    const bool asked = ::ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0;
    ::close(fd);
    if (!asked)
        return false;
    const std::uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    name = reinterpret_cast<const char*>(cap.card);
    return (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING);
}

} // namespace

std::vector<CameraDevice> listCameras()
{
    std::error_code ec;
    std::map<std::string, std::string> stableLinks; // device path -> by-id link
    for (const auto& entry : fs::directory_iterator("/dev/v4l/by-id", ec)) {
        const fs::path target = fs::canonical(entry.path(), ec);
        if (!ec && !stableLinks.count(target.string()))
            stableLinks[target.string()] = entry.path().string();
    }
    std::vector<std::pair<int, CameraDevice>> found;
    for (const auto& entry : fs::directory_iterator("/dev", ec)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind("video", 0) != 0 || nodeNumber(file) < 0)
            continue;
        const std::string path = entry.path().string();
        std::string name;
        if (!capturesVideo(path, name)) {
            // A node we may not open is still offered (choosing it then says why it can't be
            // used), but only its first interface, which is where capture devices put pictures.
            if (::access(path.c_str(), R_OK | W_OK) == 0 || sysfsText(file, "index") != "0")
                continue;
            name = sysfsText(file, "name");
        }
        if (name.empty())
            name = file;
        auto link = stableLinks.find(path);
        found.push_back({nodeNumber(file), CameraDevice{link != stableLinks.end() ? link->second : path, name, path}});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CameraDevice> cameras;
    for (auto& [number, device] : found)
        cameras.push_back(std::move(device));
    return cameras;
}

} // namespace qc::camera
