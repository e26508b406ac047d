#pragma once

// A window of known content for capture tests, drawn by a thread of its own on its own
// connection: a solid colour with a small square that moves every 1/30 s (so the screen
// changes 30 times a second) until frozen.

#include "support/x11/TestWindows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace qc::test {

class Painter {
public:
    // managed: let the window manager frame and place it; otherwise it sits exactly at x, y.
    Painter(int x, int y, int width, int height, std::uint32_t rgb, bool animate, bool managed = false,
            bool map = true)
    {
        thread_ = std::thread([=, this] { run(x, y, width, height, rgb, animate, managed, map); });
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return window_ != 0; });
        // Give the server and the window manager a moment to show it.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ~Painter()
    {
        quit_ = true;
        thread_.join();
    }
    Window id() const { return window_; }
    void freeze() { animate_ = false; }
    void destroy() { destroy_ = true; }
    int frames() const { return frames_; }

private:
    void run(int x, int y, int width, int height, std::uint32_t rgb, bool animate, bool managed, bool map)
    {
        animate_ = animate;
        ::Display* d = XOpenDisplay(nullptr);
        XSetWindowAttributes a{};
        a.override_redirect = managed ? False : True;
        a.background_pixel = rgb;
        Window w = XCreateWindow(d, DefaultRootWindow(d), x, y, width, height, 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
        if (managed) {
            XSizeHints hints{};
            hints.flags = PPosition | USPosition;
            hints.x = x;
            hints.y = y;
            XSetWMNormalHints(d, w, &hints);
        }
        GC gc = XCreateGC(d, w, 0, nullptr);
        if (map)
            XMapRaised(d, w);
        XSync(d, False);
        {
            std::lock_guard lock(mutex_);
            window_ = w;
        }
        ready_.notify_all();
        int step = 0;
        bool destroyed = false;
        while (!quit_) {
            if (destroy_ && !destroyed) {
                XDestroyWindow(d, w);
                XSync(d, False);
                x11::test::waitUntilReleased(d, std::uint32_t(w));
                destroyed = true;
            }
            if (!destroyed && animate_) {
                XSetForeground(d, gc, rgb);
                XFillRectangle(d, w, gc, 0, 0, width, height);
                XSetForeground(d, gc, 0xffffff ^ rgb);
                XFillRectangle(d, w, gc, (step * 7) % (width - 16), height - 20, 16, 16);
                XSync(d, False);
                ++step;
                ++frames_;
            } else if (!destroyed && step == 0) {
                XSetForeground(d, gc, rgb);
                XFillRectangle(d, w, gc, 0, 0, width, height);
                XSync(d, False);
                step = 1;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(33333));
        }
        XFreeGC(d, gc);
        if (!destroyed) {
            XDestroyWindow(d, w);
            XSync(d, False);
            x11::test::waitUntilReleased(d, std::uint32_t(w));
        }
        XCloseDisplay(d);
    }

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable ready_;
    Window window_ = 0;
    std::atomic<bool> quit_{false}, animate_{true}, destroy_{false};
    std::atomic<int> frames_{0};
};

} // namespace qc::test
