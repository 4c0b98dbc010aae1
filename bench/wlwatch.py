#!/usr/bin/env python3
"""Start and memory of programs on a sway compositor (Wayland, no X server), for scripts/bench.sh.

Usage: wlwatch.py RUNS NAME=PROGRAM[@FOLDER]...

Starts sway on its headless backend (one 1600 × 1200 output at scale 1, no Xwayland) in a runtime folder of
its own below XDG_RUNTIME_DIR; sway refuses to run as root, so scripts/bench.sh runs this through
tests/wayland/run_in_sway.sh. PROGRAM and FOLDER are relative to this script's folder. For each run, and each program in a turning order: the time from just before the program is started to
sway's "new window" event for it, which sway sends when the window is mapped, that is when the program
commits its first buffer (its first painted frame); then, 300 ms later, its peak memory (VmHWM) and its
threads. One line of name=value pairs per run on standard output, as bench/xwatch writes them.
"""
import json
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time


def events(out):
    """Sway's window events as (arrival time, event), read from `swaymsg -t subscribe -m`."""
    watcher = subprocess.Popen(["swaymsg", "-t", "subscribe", "-m", '["window"]'], stdout=subprocess.PIPE, text=True)

    def read():
        decoder = json.JSONDecoder()
        text = ""
        for line in watcher.stdout:
            arrived = time.monotonic()
            text += line
            try:
                event, end = decoder.raw_decode(text.strip())
            except ValueError:
                continue
            text = ""
            out.put((arrived, event))

    threading.Thread(target=read, daemon=True).start()
    time.sleep(0.3)  # subscribed
    return watcher


def status_value(pid, key):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return -1


def run_once(name, program, folder, incoming):
    while not incoming.empty():
        incoming.get_nowait()
    started = time.monotonic()
    process = subprocess.Popen([program], cwd=folder or None, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mapped = None
    deadline = started + 10
    while mapped is None and time.monotonic() < deadline:
        try:
            arrived, event = incoming.get(timeout=0.5)
        except queue.Empty:
            continue
        if event.get("change") == "new" and event.get("container", {}).get("pid") == process.pid:
            mapped = arrived
    line = f"program={name} mode=wayland-start"
    if mapped is None:
        line += " error=no-window"
    else:
        time.sleep(0.3)
        line += f" first_frame_ms={(mapped - started) * 1000:.2f}"
        line += f" peak_rss_kib={status_value(process.pid, 'VmHWM')} threads={status_value(process.pid, 'Threads')}"
    process.terminate()
    process.wait()
    return line


def start_sway():
    """Starts sway and points the programs started from now on at it; returns its process."""
    folder = tempfile.mkdtemp(prefix="sway.", dir=os.environ["XDG_RUNTIME_DIR"])
    os.makedirs(os.path.join(folder, "sway"))
    with open(os.path.join(folder, "sway", "config"), "w") as config:
        config.write("output HEADLESS-1 resolution 1600x1200 scale 1\n"
                     "for_window [app_id=\".*\"] floating enable\n"
                     "default_border none\n")
    environment = dict(os.environ, XDG_RUNTIME_DIR=folder, XDG_CONFIG_HOME=folder, WLR_BACKENDS="headless",
                       WLR_RENDERER="pixman", WLR_LIBINPUT_NO_DEVICES="1")
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK"):
        environment.pop(name, None)
    sway = subprocess.Popen(["sway"], env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline and sway.poll() is None:
        names = os.listdir(folder)
        sockets = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
        ipc = [n for n in names if n.startswith("sway-ipc.") and n.endswith(".sock")]
        if sockets and ipc:
            os.environ.update(XDG_RUNTIME_DIR=folder, WAYLAND_DISPLAY=sockets[0], SWAYSOCK=os.path.join(folder, ipc[0]))
            os.environ.pop("DISPLAY", None)
            if subprocess.run(["swaymsg", "-t", "get_version"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                return sway
        time.sleep(0.05)
    sys.exit("wlwatch: sway did not start")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    runs = int(sys.argv[1])
    programs = []
    for spec in sys.argv[2:]:
        name, _, rest = spec.partition("=")
        program, _, folder = rest.partition("@")
        programs.append((name, os.path.join(here, program), os.path.join(here, folder) if folder else ""))
    sway = start_sway()
    incoming = queue.Queue()
    watcher = events(incoming)
    try:
        for i in range(runs):
            # The order turns each round, so that no program always runs first after a pause.
            turned = programs[i % len(programs):] + programs[:i % len(programs)]
            for name, program, folder in turned:
                print(run_once(name, program, folder, incoming), flush=True)
                time.sleep(0.2)
    finally:
        watcher.terminate()
        sway.terminate()
        sway.wait()
        shutil.rmtree(os.environ["XDG_RUNTIME_DIR"], ignore_errors=True)


if __name__ == "__main__":
    main()
