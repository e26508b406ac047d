/*
 * Opens a V4L2 device, agrees on a picture format with its driver and streams from memory-mapped
 * buffers on a worker thread. open() settles everything that outlasts a stop: descriptor, format,
 * converter and wake-up eventfd. start() maps and queues the buffers, switches the stream on and
 * launches the worker, which converts each filled buffer, gives it back and hands the picture to
 * the observers. stop() wakes and joins the worker before it takes the buffers away, because the
 * worker reads them without a lock.
 */
#include "platform/camera/V4l2Camera.h"

#include "base/jobs/CaughtWork.h"
#include "platform/camera/FrameConverter.h"
#include "platform/clock/HostClock.h"

#include <linux/videodev2.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

namespace qc::camera {

namespace {

// Only a request: the driver may grant another number, and mapBuffers() works with whatever it
// gets from two upwards.
constexpr int kBufferCount = 4;
constexpr int kFramesPerSecond = 30;

// Repeats a request that a signal interrupted, so callers see only real results and errors.
int xioctl(int fd, unsigned long request, void* arg)
{
    int rc;
    do {
        rc = ::ioctl(fd, request, arg);
    } while (rc < 0 && errno == EINTR);
    return rc;
}

// Both JPEG codes map to one PixelCode, so the way back to a driver code is ambiguous; open()
// settles it with the list of codes the driver offered.
std::optional<PixelCode> codeOf(std::uint32_t fourcc)
{
    switch (fourcc) {
    case V4L2_PIX_FMT_YUYV:
        return PixelCode::yuyv;
    case V4L2_PIX_FMT_MJPEG:
    case V4L2_PIX_FMT_JPEG:
        return PixelCode::mjpeg;
    default:
        return std::nullopt;
    }
}

// Collects a CameraFormat for each size of each layout we can convert, and puts the driver's own
// codes for those layouts in `fourccs`. The driver ends each enumeration by failing the request
// for an index past the last entry.
std::vector<CameraFormat> offeredFormats(int fd, std::vector<std::uint32_t>& fourccs)
{
    std::vector<CameraFormat> offered;
    for (std::uint32_t i = 0;; ++i) {
        v4l2_fmtdesc desc{};
        desc.index = i;
        desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (xioctl(fd, VIDIOC_ENUM_FMT, &desc) < 0)
            break;
        const auto code = codeOf(desc.pixelformat);
        if (!code)
            continue;
        fourccs.push_back(desc.pixelformat);
        for (std::uint32_t s = 0;; ++s) {
            v4l2_frmsizeenum size{};
            size.index = s;
            size.pixel_format = desc.pixelformat;
            if (xioctl(fd, VIDIOC_ENUM_FRAMESIZES, &size) < 0)
                break;
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                offered.push_back({*code, int(size.discrete.width), int(size.discrete.height)});
            } else {
                // A range: its largest size, which chooseFormat bounds.
                const int w = int(std::min<std::uint32_t>(size.stepwise.max_width, 1920));
                // Width and height are capped separately: a range up to 3840 × 2160 is entered as
                // 1920 × 1080, one up to 1280 × 960 stays as it is. Without the cap,
                // chooseFormat() would pass over the larger range.
                const int h = int(std::min<std::uint32_t>(size.stepwise.max_height, 1080));
                offered.push_back({*code, w, h});
                break;
            }
        }
    }
    return offered;
}

} // namespace

struct V4l2Camera::Impl {
    std::string name;
    int fd = -1;
    int wake = -1; // eventfd that ends the streaming thread
    CameraFormat format;
    struct Mapped {
        void* start = MAP_FAILED;
        std::size_t length = 0;
    };
    std::vector<Mapped> buffers;
    std::unique_ptr<FrameConverter> converter;
    std::thread worker;
    // Set from start() until stop(), even if the worker has ended by itself meanwhile; stop() must
    // still join it and release the buffers.
    bool streaming = false;
    // Not owned. The camera's destructor stops the worker first, so the pointer is valid for as
    // long as run() uses it.
    V4l2Camera* owner = nullptr;

    ~Impl()
    {
        // Must come before the descriptor is closed, since giving the buffers back is a request on
        // it.
        releaseBuffers();
        if (wake >= 0)
            ::close(wake);
        if (fd >= 0)
            ::close(fd);
    }

    void run();
    Result<void, std::string> mapBuffers();
    // A stopped camera holds no buffers, so another user may open the device meanwhile.
    void releaseBuffers()
    {
        // The mappings go first, because a driver may refuse to free buffers that are still
        // mapped. Asking for a count of 0 then frees them, and clearing the list makes a second
        // call harmless.
        for (Mapped& m : buffers)
            if (m.start != MAP_FAILED)
                ::munmap(m.start, m.length);
        if (!buffers.empty()) {
            v4l2_requestbuffers none{};
            none.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            none.memory = V4L2_MEMORY_MMAP;
            xioctl(fd, VIDIOC_REQBUFS, &none);
        }
        buffers.clear();
    }
};

// Asks the driver for buffers, maps each one and queues it, so that all of them are ready to be
// filled when streaming starts. On failure the mappings made so far are undone.
Result<void, std::string> V4l2Camera::Impl::mapBuffers()
{
    v4l2_requestbuffers req{};
    req.count = kBufferCount;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    // A grant of fewer than two buffers is no failed call and leaves no errno to report, so it is
    // presented as a lack of memory.
    if (xioctl(fd, VIDIOC_REQBUFS, &req) < 0 || req.count < 2)
        return fail(CameraError::fromErrno(req.count < 2 ? ENOMEM : errno, name).message);
    for (std::uint32_t i = 0; i < req.count; ++i) {
        v4l2_buffer buf{};
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        buf.index = i;
        Mapped m;
        if (xioctl(fd, VIDIOC_QUERYBUF, &buf) == 0) {
            m.length = buf.length;
            m.start = ::mmap(nullptr, buf.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, buf.m.offset);
        }
        if (m.start == MAP_FAILED) {
            // The cleanup makes system calls of its own that could overwrite errno, so the code is
            // saved first.
            const int code = errno;
            releaseBuffers();
            return fail(CameraError::fromErrno(code, name).message);
        }
        // Listed before it is queued, so that releaseBuffers() also unmaps this one if queueing
        // fails.
        buffers.push_back(m);
        if (xioctl(fd, VIDIOC_QBUF, &buf) < 0) {
            const int code = errno;
            releaseBuffers();
            return fail(CameraError::fromErrno(code, name).message);
        }
    }
    return {};
}

// The worker's loop: wait, take a filled buffer, convert, give it back, deliver. It returns on a
// wake-up or on an error it can't wait out, and leaves joining and cleanup to stop().
void V4l2Camera::Impl::run()
{
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
        // No timeout: the thread sleeps until a picture is ready, the device reports a problem or
        // stop() writes to the eventfd.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Checked before the camera, so a stop wins even when a picture is waiting.
        if (fds[1].revents)
            return;
        if (fds[0].revents & (POLLERR | POLLHUP))
            return; // unplugged: the recorder finishes with what it has
        v4l2_buffer buf{};
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        if (xioctl(fd, VIDIOC_DQBUF, &buf) < 0) {
            // The descriptor is non-blocking, so a wake-up without a filled buffer shows as EAGAIN
            // and the loop just waits again.
            if (errno == EAGAIN)
                continue;
            return;
        }
        // The time of taking the buffer out is the fallback. A driver's monotonic stamp lies
        // closer to the capture and replaces it unless it is zero: 12 s and 500000 µs become 12.5.
        double time = HostClock::now();
        if ((buf.flags & V4L2_BUF_FLAG_TIMESTAMP_MASK) == V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC
            && (buf.timestamp.tv_sec != 0 || buf.timestamp.tv_usec != 0))
            time = double(buf.timestamp.tv_sec) + double(buf.timestamp.tv_usec) * 1e-6;
        std::optional<CameraFrame> frame;
        // A buffer flagged as faulty or one that won't convert costs only this picture; it is
        // still queued again below, or the driver would run out of buffers.
        if (!(buf.flags & V4L2_BUF_FLAG_ERROR) && buf.index < buffers.size()) {
            auto converted = converter->convert(static_cast<const std::uint8_t*>(buffers[buf.index].start),
                                                buf.bytesused, time);
            if (converted)
                frame = std::move(*converted);
        }
        // The picture is converted into pixels of its own, so the buffer goes back at once.
        if (xioctl(fd, VIDIOC_QBUF, &buf) < 0)
            return;
        // Delivered after the buffer is back, so time spent in observers doesn't hold it away from
        // the driver.
        if (frame)
            owner->deliver(*frame);
    }
}

V4l2Camera::V4l2Camera(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) { impl_->owner = this; }

// The worker must be joined before Impl goes, because it uses its descriptors, buffers and
// converter.
V4l2Camera::~V4l2Camera() { stop(); }

const std::string& V4l2Camera::name() const { return impl_->name; }
const CameraFormat& V4l2Camera::format() const { return impl_->format; }

// Each early return destroys `impl`, which closes whatever was opened up to there. No buffers are
// requested yet; that is left to start().
Result<std::unique_ptr<V4l2Camera>, CameraError> V4l2Camera::open(const CameraDevice& device)
{
    auto impl = std::make_unique<Impl>();
    impl->name = device.name.empty() ? device.path : device.name;
    // The stable link follows the camera to whichever node it got this time.
    const std::string& node = device.id.rfind("/dev/", 0) == 0 ? device.id : device.path;
    impl->fd = ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (impl->fd < 0)
        return fail(CameraError::fromErrno(errno, impl->name));
    v4l2_capability cap{};
    if (xioctl(impl->fd, VIDIOC_QUERYCAP, &cap) < 0)
        return fail(CameraError::fromErrno(errno, impl->name));
    // `capabilities` covers the whole device, `device_caps` just this node. Where the driver fills
    // the latter it decides, so that a metadata node of a camera isn't taken for its picture node.
    const std::uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING))
        return fail(CameraError::unsupported(impl->name));

    std::vector<std::uint32_t> fourccs;
    const auto chosen = chooseFormat(offeredFormats(impl->fd, fourccs));
    if (!chosen)
        return fail(CameraError::unsupported(impl->name));
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.width = std::uint32_t(chosen->width);
    fmt.fmt.pix.height = std::uint32_t(chosen->height);
    fmt.fmt.pix.pixelformat = chosen->code == PixelCode::yuyv ? V4L2_PIX_FMT_YUYV : V4L2_PIX_FMT_MJPEG;
    // The choice says only MJPEG; if the driver listed just the plain JPEG code, that is the one
    // to ask for.
    if (chosen->code == PixelCode::mjpeg
        && std::find(fourccs.begin(), fourccs.end(), std::uint32_t(V4L2_PIX_FMT_MJPEG)) == fourccs.end())
        fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_JPEG;
    fmt.fmt.pix.field = V4L2_FIELD_NONE;
    if (xioctl(impl->fd, VIDIOC_S_FMT, &fmt) < 0)
        return fail(CameraError::fromErrno(errno, impl->name));
    // The driver may have adjusted the request; what it answers is what comes.
    const auto agreed = codeOf(fmt.fmt.pix.pixelformat);
    if (!agreed)
        return fail(CameraError::unsupported(impl->name));
    impl->format = {*agreed, int(fmt.fmt.pix.width), int(fmt.fmt.pix.height)};
    // The converter takes YUYV rows as packed: at a width of 640 a row must be 1280 bytes, and a
    // driver that pads it to 1344 is turned down, as the picture would come out slanted. A value
    // of 0 counts as no statement and passes.
    if (impl->format.code == PixelCode::yuyv && fmt.fmt.pix.bytesperline != 0
        && fmt.fmt.pix.bytesperline != std::uint32_t(impl->format.width) * 2)
        return fail(CameraError::unsupported(impl->name));

    // A steady 30 frames a second where the camera lets us choose; a camera that can't keep
    // its own choice.
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(impl->fd, VIDIOC_G_PARM, &parm) == 0 && (parm.parm.capture.capability & V4L2_CAP_TIMEPERFRAME)) {
        parm.parm.capture.timeperframe = {1, kFramesPerSecond};
        // The result is ignored on purpose of the rule above: a refused rate leaves the camera
        // usable at its own.
        xioctl(impl->fd, VIDIOC_S_PARM, &parm);
    }

    auto converter = FrameConverter::create(impl->format);
    if (!converter)
        return fail(CameraError{CameraError::Kind::failed,
                                "The camera \"" + impl->name + "\" could not start (" + converter.error() + ")."});
    impl->converter = std::move(*converter);
    impl->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (impl->wake < 0)
        return fail(CameraError::fromErrno(errno, impl->name));
    return std::unique_ptr<V4l2Camera>(new V4l2Camera(std::move(impl)));
}

// The order matters: buffers are mapped and queued, then the stream is switched on, and only then
// does the worker start, so it never polls a device that isn't streaming.
Result<void, std::string> V4l2Camera::start()
{
    Impl& d = *impl_;
    if (d.streaming)
        return {};
    if (auto mapped = d.mapBuffers(); !mapped)
        return mapped;
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(d.fd, VIDIOC_STREAMON, &type) < 0) {
        const int code = errno;
        d.releaseBuffers();
        return fail(CameraError::fromErrno(code, d.name).message);
    }
    d.streaming = true;
    // A camera that stops on an error ends as an unplugged one does: the recorder finishes with
    // what it has, and the log says why.
    d.worker = std::thread([&d] { runCaught("The camera", [&d] { d.run(); }, [](const std::string&) {}); });
    return {};
}

void V4l2Camera::stop()
{
    Impl& d = *impl_;
    if (!d.streaming)
        return;
    const std::uint64_t one = 1;
    // Makes the eventfd readable, which ends the worker's endless poll; if the worker has already
    // returned, the join simply completes.
    [[maybe_unused]] auto written = ::write(d.wake, &one, sizeof one);
    if (d.worker.joinable())
        d.worker.join();
    // The eventfd stays readable until it is read. Left undrained, it would end the next start()'s
    // worker on its first poll.
    std::uint64_t drained = 0;
    [[maybe_unused]] auto read = ::read(d.wake, &drained, sizeof drained);
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    xioctl(d.fd, VIDIOC_STREAMOFF, &type); // also takes every buffer back from the driver
    d.releaseBuffers();
    d.streaming = false;
}

} // namespace qc::camera
