#!/usr/bin/env python3
"""Drops files on the X window at a screen point the way a file manager does (the XDND protocol,
offering text/uri-list), so that a Wine program receives a real drop. Exits 0 when the target took
the drop, 1 when it refused it or did not answer.

Usage: xdnd_drop.py X Y FILE...
"""
import ctypes
import ctypes.util
import os
import sys
import time
import urllib.parse

x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
Window = Atom = Time = ctypes.c_ulong


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("message_type", Atom),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class SelectionRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("owner", Window), ("requestor", Window),
                ("selection", Atom), ("target", Atom), ("property", Atom), ("time", Time)]


class SelectionNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("requestor", Window), ("selection", Atom),
                ("target", Atom), ("property", Atom), ("time", Time)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("client", ClientMessage), ("request", SelectionRequest),
                ("notify", SelectionNotify), ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE, SELECTION_REQUEST, SELECTION_NOTIFY = 33, 30, 31
PROP_MODE_REPLACE, XA_ATOM = 0, 4
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = Window
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = Atom
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XCreateSimpleWindow.restype = Window
x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, Window] + [ctypes.c_int] * 2 + [ctypes.c_uint] * 3 + \
    [ctypes.c_ulong] * 2
x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, Window, Window, ctypes.c_int, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(Window)]
x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int,
                                   Atom, ctypes.POINTER(Atom), ctypes.POINTER(ctypes.c_int),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_void_p)]
x11.XSetSelectionOwner.argtypes = [ctypes.c_void_p, Atom, Window, Time]
x11.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
x11.XChangeProperty.argtypes = [ctypes.c_void_p, Window, Atom, Atom, ctypes.c_int, ctypes.c_int,
                                ctypes.c_char_p, ctypes.c_int]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XFree.argtypes = [ctypes.c_void_p]


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    x, y, files = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3:]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("xdnd_drop: no X display")
    root = x11.XDefaultRootWindow(display)

    def atom(name):
        return x11.XInternAtom(display, name.encode(), 0)

    aware, uri_list = atom("XdndAware"), atom("text/uri-list")
    uris = "".join("file://" + urllib.parse.quote(os.path.abspath(f)) + "\r\n" for f in files).encode()

    def is_aware(window):
        kind, fmt, count, rest, data = Atom(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        x11.XGetWindowProperty(display, window, aware, 0, 1, 0, XA_ATOM, ctypes.byref(kind), ctypes.byref(fmt),
                               ctypes.byref(count), ctypes.byref(rest), ctypes.byref(data))
        if data:
            x11.XFree(data)
        return count.value > 0

    # The XDND-aware window under the point, from the root down.
    target, window = 0, root
    while window:
        tx, ty, child = ctypes.c_int(), ctypes.c_int(), Window()
        x11.XTranslateCoordinates(display, root, window, x, y, ctypes.byref(tx), ctypes.byref(ty),
                                  ctypes.byref(child))
        window = child.value
        if window and is_aware(window):
            target = window
            break
    if not target:
        sys.exit("xdnd_drop: no drop target at %d,%d" % (x, y))

    source = x11.XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0)
    selection = atom("XdndSelection")
    x11.XSetSelectionOwner(display, selection, source, 0)

    def send(name, data):
        event = Event()
        event.client.type = CLIENT_MESSAGE
        event.client.window = target
        event.client.message_type = atom(name)
        event.client.format = 32
        for i, value in enumerate(data):
            event.client.l[i] = value
        x11.XSendEvent(display, target, 0, 0, ctypes.byref(event))
        x11.XFlush(display)

    send("XdndEnter", [source, 5 << 24, uri_list, 0, 0])
    send("XdndPosition", [source, 0, (x << 16) | y, 0, atom("XdndActionCopy")])
    dropped = False
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        if not x11.XPending(display):
            time.sleep(0.01)
            continue
        event = Event()
        x11.XNextEvent(display, ctypes.byref(event))
        if event.type == SELECTION_REQUEST:
            request = event.request
            reply = Event()
            reply.notify.type = SELECTION_NOTIFY
            reply.notify.requestor = request.requestor
            reply.notify.selection = request.selection
            reply.notify.target = request.target
            reply.notify.time = request.time
            reply.notify.property = 0
            if request.target == uri_list:
                x11.XChangeProperty(display, request.requestor, request.property, uri_list, 8, PROP_MODE_REPLACE,
                                    uris, len(uris))
                reply.notify.property = request.property
            x11.XSendEvent(display, request.requestor, 0, 0, ctypes.byref(reply))
            x11.XFlush(display)
        elif event.type == CLIENT_MESSAGE and event.client.message_type == atom("XdndStatus"):
            if dropped:
                continue
            if not event.client.l[1] & 1:
                send("XdndLeave", [source, 0, 0, 0, 0])
                sys.exit("xdnd_drop: the target refused the files")
            send("XdndDrop", [source, 0, 0, 0, 0])
            dropped = True
        elif event.type == CLIENT_MESSAGE and event.client.message_type == atom("XdndFinished"):
            sys.exit(0 if dropped else 1)
    sys.exit("xdnd_drop: no answer from the target")


if __name__ == "__main__":
    main()
