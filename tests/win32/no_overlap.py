"""Reads the window probe's dump on standard input and checks each window's controls: none lies
outside the client area, and no two overlap except a group box and a control inside it. Prints
each problem and exits 1 when there is one."""
import sys


def windows(lines):
    found = []
    for line in lines:
        kind, _, rest = line.rstrip("\n").partition(" ")
        parts = rest.split("|")
        if kind == "window":
            client = [int(v) for v in parts[3].split()[1:]]
            found.append({"name": f"{parts[0]} {parts[1]!r}", "client": client, "controls": []})
        elif kind == "control" and found and not line.rstrip().endswith("|hidden"):
            left, top, width, height = (int(v) for v in parts[3].split())
            if width > 0 and height > 0:
                found[-1]["controls"].append(
                    {"name": f"{parts[0]} {parts[2]!r}", "kind": parts[1], "box": (left, top, width, height)})
    return found


def inside(inner, outer):
    (il, it, iw, ih), (ol, ot, ow, oh) = inner, outer
    return ol <= il and ot <= it and il + iw <= ol + ow and it + ih <= ot + oh


def overlap(a, b):
    (al, at, aw, ah), (bl, bt, bw, bh) = a, b
    return al < bl + bw and bl < al + aw and at < bt + bh and bt < at + ah


def problems(window):
    width, height = window["client"]
    controls = window["controls"]
    for c in controls:
        left, top, w, h = c["box"]
        if left < 0 or top < 0 or left + w > width or top + h > height:
            yield f"{window['name']}: {c['name']} outside the client area {width}x{height}"
    for i, a in enumerate(controls):
        for b in controls[i + 1:]:
            if not overlap(a["box"], b["box"]):
                continue
            # A group box (a Button) holds the controls inside its frame.
            if (a["kind"] == "Button" and inside(b["box"], a["box"])) or (
                    b["kind"] == "Button" and inside(a["box"], b["box"])):
                continue
            yield f"{window['name']}: {a['name']} overlaps {b['name']}"


found = [p for w in windows(sys.stdin) for p in problems(w)]
for problem in found:
    print(problem)
sys.exit(1 if found else 0)
