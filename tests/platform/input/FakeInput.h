#pragma once

// Drives the X display's pointer and keyboard the way a person would, through XTest, so that the
// server makes the same raw events it makes for real devices (warping the pointer makes none).
// Header-only so that every test folder that needs a user can include it.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace qc::test {

class FakeInput {
public:
    FakeInput() : display_(XOpenDisplay(nullptr))
    {
        if (display_ == nullptr)
            throw std::runtime_error("no X display for the fake input");
    }
    ~FakeInput() { XCloseDisplay(display_); }
    FakeInput(const FakeInput&) = delete;
    FakeInput& operator=(const FakeInput&) = delete;

    void moveTo(int x, int y) { XTestFakeMotionEvent(display_, -1, x, y, CurrentTime); sync(); }
    void button(unsigned int xButton, bool down) { XTestFakeButtonEvent(display_, xButton, down, CurrentTime); sync(); }
    void click(unsigned int xButton = 1)
    {
        button(xButton, true);
        button(xButton, false);
    }
    // Both clicks reach the server in one request, so a busy machine cannot stretch the time
    // between them past the double-click interval. With a gap, the server itself holds the
    // second press back that many milliseconds after the first click, as a person's hand would.
    void doubleClick(unsigned int xButton = 1, unsigned long gapMs = CurrentTime)
    {
        for (int i = 0; i < 2; ++i) {
            XTestFakeButtonEvent(display_, xButton, True, i == 0 ? CurrentTime : gapMs);
            XTestFakeButtonEvent(display_, xButton, False, CurrentTime);
        }
        sync();
    }
    void key(KeySym sym, bool down)
    {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, sym), down, CurrentTime);
        sync();
    }
    void tap(KeySym sym)
    {
        key(sym, true);
        key(sym, false);
    }
    // A key pressed while another is held, like Control+C.
    void chord(KeySym held, KeySym sym)
    {
        key(held, true);
        tap(sym);
        key(held, false);
    }
    static void pause(double seconds)
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
    Display* display() const { return display_; }

private:
    void sync() { XSync(display_, False); }
    Display* display_;
};

} // namespace qc::test
