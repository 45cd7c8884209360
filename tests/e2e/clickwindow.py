#!/usr/bin/python3
"""A native Wayland window (GTK 3) of one colour that reports the clicks it gets.

Usage: clickwindow.py APP_ID RRGGBB WIDTH HEIGHT. Prints "ready" once the window is on the
screen, then "click X Y" for each button press, in window coordinates. Runs on the system's
Python, which has python3-gi.
"""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def main():
    app_id, colour, width, height = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    # The compositor's window rules find the window by this name (its Wayland app_id).
    GLib.set_prgname(app_id)
    window = Gtk.Window(title=app_id)
    window.set_default_size(width, height)
    window.set_decorated(False)
    # Painted by a style sheet: drawing by hand would need pycairo besides python3-gi.
    css = Gtk.CssProvider()
    css.load_from_data(("* { background-color: #%s; }" % colour).encode())
    Gtk.StyleContext.add_provider_for_screen(Gdk.Screen.get_default(), css,
                                             Gtk.STYLE_PROVIDER_PRIORITY_USER)
    area = Gtk.EventBox()

    def pressed(_widget, event):
        print("click %d %d" % (event.x, event.y), flush=True)
        return True
    area.connect("button-press-event", pressed)
    window.add(area)
    window.connect("destroy", Gtk.main_quit)
    window.connect("map-event", lambda *_: print("ready", flush=True))
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
