# A GTK 3 application for the caret tests: one window with a focused text view, at the scale
# GDK_SCALE sets. Once the view is focused it prints "ready X Y W H", the view's frame in
# screen pixels; after every move of the caret, "caret X Y H", where GTK itself draws the caret,
# in screen pixels. Runs until it is killed. Its font size in points is the first argument
# (14 when none); "dark" among the others gives it light text on a dark ground, "green" a green
# caret (which the caret benchmark and tests read from the recorded frames), "WxH" the window's
# size in GTK's units (900x600 when none).
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402

points = int(sys.argv[1]) if len(sys.argv) > 1 else 14
style = "textview { font: %dpt DejaVu Sans; }" % points
if "dark" in sys.argv[2:]:
    style += " textview text { background-color: #1e1e1e; color: #d8d8d8; }"
if "green" in sys.argv[2:]:
    style += " textview text { caret-color: #00ff00; }"
window = Gtk.Window(title="GTK text")
view = Gtk.TextView()
view.set_wrap_mode(Gtk.WrapMode.WORD_CHAR)
provider = Gtk.CssProvider()
provider.load_from_data(style.encode())
view.get_style_context().add_provider(provider, Gtk.STYLE_PROVIDER_PRIORITY_APPLICATION)
window.add(view)
size = next((a for a in sys.argv[2:] if "x" in a and a.replace("x", "").isdigit()), "900x600")
window.set_default_size(*(int(side) for side in size.split("x")))
window.move(150, 120)
window.show_all()


def on_screen(x, y):
    scale = view.get_scale_factor()
    wx, wy = view.buffer_to_window_coords(Gtk.TextWindowType.TEXT, x, y)
    _, ox, oy = view.get_window(Gtk.TextWindowType.TEXT).get_origin()
    return (ox + wx) * scale, (oy + wy) * scale, scale


def report_caret():
    buffer = view.get_buffer()
    strong, _ = view.get_cursor_locations(buffer.get_iter_at_mark(buffer.get_insert()))
    x, y, scale = on_screen(strong.x, strong.y)
    print("caret %d %d %d" % (x, y, strong.height * scale), flush=True)
    return False


def report_ready():
    if not window.is_active() or not view.has_focus():
        window.present()
        view.grab_focus()
        return True
    _, ox, oy = view.get_window(Gtk.TextWindowType.WIDGET).get_origin()
    scale = view.get_scale_factor()
    allocation = view.get_allocation()
    print("ready %d %d %d %d" % (ox * scale, oy * scale, allocation.width * scale, allocation.height * scale),
          flush=True)
    view.get_buffer().connect("notify::cursor-position", lambda *_: GLib.idle_add(report_caret))
    return False


GLib.timeout_add(20, report_ready)
Gtk.main()
