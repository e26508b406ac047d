#include "platform/x11/LostDisplay.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace qc::x11 {
namespace {

std::mutex watchedMutex;
std::vector<::Display*> watched;
XIOErrorHandler previousHandler = nullptr;

// Lets watched connections through to their exit handler, which returns instead of exiting.
int ioError(::Display* display)
{
    {
        std::lock_guard lock(watchedMutex);
        if (std::find(watched.begin(), watched.end(), display) != watched.end())
            return 0;
    }
    return previousHandler ? previousHandler(display) : 0;
}

} // namespace

LostDisplay::LostDisplay(::Display* display) : display_(display)
{
    static std::once_flag installed;
    std::call_once(installed, [] { previousHandler = XSetIOErrorHandler(&ioError); });
    {
        std::lock_guard lock(watchedMutex);
        watched.push_back(display);
    }
    XSetIOErrorExitHandler(display, &LostDisplay::wentAway, this);
}

LostDisplay::~LostDisplay()
{
    std::lock_guard lock(watchedMutex);
    watched.erase(std::remove(watched.begin(), watched.end(), display_), watched.end());
}

void LostDisplay::wentAway(::Display*, void* self)
{
    // Returning, instead of exiting as Xlib's default does, leaves the connection marked broken.
    auto* watch = static_cast<LostDisplay*>(self);
    ++watch->keptLocks_;
    watch->lost_ = true;
}

void LostDisplay::release()
{
    for (; keptLocks_ > 0; --keptLocks_)
        XUnlockDisplay(display_);
}

} // namespace qc::x11
